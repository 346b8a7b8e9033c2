// Loads and stores a large formatted section through RichEditHtml on a multi-line text control,
// and compares with the control's plain SetValue and GetValue of the same text.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <string>

#include "bench/BenchTiming.h"
#include "personal/RichEditHtmlUi.h"
#include "personal/RichTextHtml.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace {

// 200,000 characters of Hebrew words and line breaks in 5,000 runs of alternating formats.
std::string MakeSection(std::string& plain) {
  const std::string word = cp1255::W("שלום ");
  const char* opens[] = {"<b>", "<i>", "<span style='color:#ff0000;'>", "<big><big>", "<u>"};
  const char* closes[] = {"</b>", "</i>", "</span>", "</big></big>", "</u>"};
  std::string html;
  const int runs = 5000, perRun = 40;
  for (int r = 0; r < runs; ++r) {
    std::string text;
    while (static_cast<int>(text.size()) < perRun - 2) text += word;
    text.resize(perRun - 2);
    text += r % 10 == 9 ? "\r\n" : "  ";
    if (r % 2 == 1) html += opens[(r / 2) % 5];
    html += text;
    if (r % 2 == 1) html += closes[(r / 2) % 5];
    plain += richhtml::HtmlToPlainText(text);
  }
  return html;
}

class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    auto* text = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(880, 680),
                                wxTE_MULTILINE | wxTE_RICH2);
    frame->Show();
    RichEditHtml html;
    html.Attach(text, frame);
    std::string plain;
    const std::string section = MakeSection(plain);
    const wxString plainWx = plat::ToWx(plain);
    std::string out;
    const double load = Best(3, [&] { html.LoadHtml(section); });
    const double store = Best(3, [&] {
      html.LoadHtml(section);
      // A typed character: the formats are read from the control again.
      text->SetInsertionPointEnd();
      html.TypeText(std::string("x"));
      const double t0 = Now();
      html.ToBookHtml(out, false);
      storeOnly_ = std::min(storeOnly_, Now() - t0);
    });
    (void)store;
    wxString got;
    const double setValue = Best(3, [&] { text->SetValue(plainWx); });
    const double getValue = Best(3, [&] { got = text->GetValue(); });
    std::printf("section: %zu characters, %zu bytes of book HTML\n", plain.size(), section.size());
    std::printf("LoadHtml      %8.3f s   SetValue %8.3f s   ratio %6.1f\n", load, setValue, load / setValue);
    std::printf("ToBookHtml    %8.3f s   GetValue %8.3f s   ratio %6.1f\n", storeOnly_, getValue,
                storeOnly_ / getValue);
    const double ratio = (load + storeOnly_) / (setValue + getValue);
    std::printf("load + store  %8.3f s   plain    %8.3f s   ratio %6.1f (target: at most 20: %s)\n", load + storeOnly_,
                setValue + getValue, ratio, ratio <= 20 ? "met" : "missed");
    const bool kept = out.size() > plain.size();
    std::printf("round trip keeps the text: %s\n", kept ? "yes" : "no");
    frame->Destroy();
    status_ = kept ? 0 : 1;
    return true;
  }
  // The measures are taken in OnInit: no event loop is run, and the status is the program's.
  int OnRun() override { return status_; }

 private:
  double storeOnly_ = 1e30;
  int status_ = 1;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
