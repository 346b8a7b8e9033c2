// Analyze and EmitHtml of Replacer's rich-text model over a 2 MB document of formatted runs,
// against the rich-text buffer's HTML export of the same runs, in the same run. Prints both
// and the ratio (target: at most 2).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/richtext/richtexthtml.h>
#include <wx/sstream.h>

#include <climits>
#include <cstdio>
#include <string>

#include "bench/BenchTiming.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichTextModel.h"
#include "replacer/rich/RtfDocument.h"

namespace {

using namespace replacer;

// About 2,000,000 characters: Hebrew words in runs of 60 characters whose formats change in
// turn (bold, a colour, a size, italic), a line break every tenth run.
void MakeDocument(RichRunsDocument& doc) {
  const std::string word = cp1255::W("שלום עולם ");
  const int runs = 2000000 / 60;
  for (int r = 0; r < runs; ++r) {
    std::string text;
    while (text.size() < 58) text += word;
    text.resize(58);
    text += r % 10 == 9 ? "\n" : "  ";
    RichFormat f;
    f.height = 240;
    f.bold = r % 2 == 1;
    f.color = r % 3 == 1 ? RGB(255, 0, 0) : 0;
    f.italic = r % 5 == 2;
    if (r % 7 == 3) f.height = 210;
    doc.Append(text, f);
  }
}

class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    RichRunsDocument doc;
    MakeDocument(doc);
    // The same runs in the rich-text buffer, each a paragraph as AddParagraph makes it: the
    // buffer's default style (the run's, between BeginStyle and EndStyle) split into the
    // paragraph's and the text's. AddParagraph itself renumbers every paragraph after each one
    // it adds, which took this set-up minutes; the paragraphs are numbered once at the end.
    wxRichTextBuffer buffer;
    for (const RichRun& run : doc.Runs()) {
      wxRichTextAttr attr;
      attr.SetFontWeight(run.format.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
      attr.SetFontStyle(run.format.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
      attr.SetFontPointSize(run.format.height / 20);
      attr.SetTextColour(
          wxColour(GetRValue(run.format.color), GetGValue(run.format.color), GetBValue(run.format.color)));
      attr.SetFontFaceName("Arial");
      buffer.BeginStyle(attr);
      wxRichTextAttr paragraphStyle, textStyle;
      wxRichTextSplitParaCharStyles(buffer.GetDefaultStyle(), paragraphStyle, textStyle);
      buffer.AppendChild(new wxRichTextParagraph(plat::ToWx(run.text), &buffer, &paragraphStyle, &textStyle));
      buffer.EndStyle();
    }
    buffer.UpdateRanges();
    buffer.Modify();
    std::string page;
    RichConvertSettings settings;
    const double ours = Best(3, [&] {
      g_RichTextModel.Analyze(&doc);
      g_RichTextModel.EmitHtml(page, false, 0, INT_MAX, false, false, &settings);
    });
    std::size_t exported = 0;
    const double theirs = Best(3, [&] {
      wxRichTextHTMLHandler handler;
      wxStringOutputStream out;
      handler.SaveFile(&buffer, out);
      exported = out.GetString().size();
    });
    std::printf("document: %ld characters in %zu runs\n", doc.Length(), doc.Runs().size());
    std::printf("Analyze + EmitHtml  %8.3f s   (%zu bytes of page)\n", ours, page.size());
    std::printf("HTML export         %8.3f s   (%zu characters)\n", theirs, exported);
    std::printf("ratio %6.2f (target: at most 2)\n", ours / theirs);
    status_ = page.empty() || exported == 0 ? 1 : 0;
    return true;
  }
  // The measures are taken in OnInit: no event loop is run, and the status is the program's.
  int OnRun() override { return status_; }

 private:
  int status_ = 1;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
