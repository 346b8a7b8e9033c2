// bench_workbench: the conversion workbench's "Find anywhere and replace" with four plain pairs
// over a 15 MB Windows-1255 book made from the Tanakh corpus, against GNU sed with the same four
// substitutions (fixed strings, escaped, byte locale) over the same file, in the same run.
// Target: at most sed's time. With a display (run under xvfb-run), also the time to put the
// input into a multi-line text control, as the input pane holds it, and to read it back.
//
// bench_workbench [corpus folder]
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "authoring/TextConvertModes.h"
#include "bench/BenchTiming.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

constexpr std::size_t kBookBytes = 15 * 1000 * 1000;

std::string MakeBook(const std::string& corpus) {
  std::string all;
  for (const plat::FolderEntry& e : plat::ListFolder(corpus + "/*.txt")) {
    std::string utf8;
    if (!plat::ReadFile(plat::JoinPath(corpus, e.name), utf8)) continue;
    std::string text = cp1255::FromUtf8(utf8);
    std::string clean;
    for (char c : text)
      if (c != '?' && c != '\r') clean += c == '\n' ? std::string("\r\n") : std::string(1, c);
    all += clean;
  }
  if (all.empty()) return all;
  std::string book;
  book.reserve(kBookBytes + all.size());
  while (book.size() < kBookBytes) book += all;
  book.resize(kBookBytes);
  return book.substr(0, book.rfind('\n') + 1);
}

std::string SedEscape(const std::string& s, bool replacement) {
  std::string out;
  for (char c : s) {
    if (replacement ? (c == '\\' || c == '/' || c == '&')
                    : std::string_view("\\/.[]*^$").find(c) != std::string_view::npos)
      out += '\\';
    out += c;
  }
  return out;
}

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  const std::string corpus = argc > 1 ? argv[1] : std::string(DI7_SOURCE_DIR) + "/samples/corpus/tanakh";
  const std::string book = MakeBook(corpus);
  if (book.empty()) {
    std::fprintf(stderr, "no corpus at %s\n", corpus.c_str());
    return 1;
  }
  ConvertParams p;
  const char* pairs[4][2] = {{"־", "-"}, {"׃", ":"}, {"\t", " "}, {"יְהוָה", "ה'"}};
  for (int i = 0; i < 4; ++i) {
    p[2 * i] = cp1255::W(pairs[i][0]);
    p[2 * i + 1] = cp1255::W(pairs[i][1]);
  }
  const std::string dir = DI7_BENCH_DIR;
  const std::string input = dir + "/workbench-input.txt", script = dir + "/workbench.sed";
  plat::WriteFileAtomic(input, book);
  std::string sed;
  for (int i = 0; i < 4; ++i) sed += "s/" + SedEscape(p[2 * i], false) + "/" + SedEscape(p[2 * i + 1], true) + "/g\n";
  plat::WriteFileAtomic(script, sed);

  std::size_t outBytes = 0;
  const double ours = Best(3, [&] { outBytes = ConvertText(0, p, book).output.size(); });
  const std::string command = "LC_ALL=C sed -f '" + script + "' '" + input + "' > /dev/null";
  int rc = 0;
  const double peer = Best(3, [&] { rc = std::system(command.c_str()); });
  std::printf("input %zu bytes, output %zu bytes\n", book.size(), outBytes);
  std::printf("workbench mode 0: %.3f s\n", ours);
  std::printf("sed (4 substitutions): %.3f s%s\n", peer, rc == 0 ? "" : " (sed failed)");
  std::printf("ratio workbench/sed: %.2f (target: at most 1)\n", ours / peer);

  if (std::getenv("DISPLAY") && wxEntryStart(argc, argv)) {
    wxTheApp->CallOnInit();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* pane = new wxTextCtrl(frame, wxID_ANY, {}, wxDefaultPosition, wxSize(600, 400), wxTE_MULTILINE | wxHSCROLL);
    frame->Show();
    std::string lf;
    for (char c : book)
      if (c != '\r') lf += c;
    std::size_t back = 0;
    const double t0 = Now();
    pane->ChangeValue(plat::ToWx(lf));
    const double t1 = Now();
    back = plat::FromWx(pane->GetValue()).size();
    const double t2 = Now();
    std::printf("input pane: fill %.3f s, read back %.3f s (%zu bytes)\n", t1 - t0, t2 - t1, back);
    frame->Destroy();
    wxEntryCleanup();
  } else {
    std::printf("input pane: no display (run under xvfb-run to time it)\n");
  }
  plat::RemoveFile(input);
  return 0;
}
