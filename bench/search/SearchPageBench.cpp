// bench_search_page: a large results page, written and shown. A search over the sample library
// for a common word writes a page of about 10,000 results (the limit), which the program's
// browser view then loads and lays out (done when its load-wait ends and the page has answered
// a question on its height). In the same run a plain web view loads a plain HTML page of the
// same size (the results page's text in paragraphs, no other markup) the same way. Prints both
// times and their ratio.
//
//   xvfb-run -a build/test/bench/search/bench_search_page [RESULTS] [PAGE_TO_LOAD]
//
// RESULTS: the result limit (10000). PAGE_TO_LOAD: a page file to load in place of a search
// (for looking at a page kept from elsewhere).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/pages/HtmlReport.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "search/SearchResultsPage.h"
#include "search/ThreadsSearchManager.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  const double end = Now() + seconds;
  while (!done()) {
    if (Now() > end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(1);
  }
  return true;
}

// The search as a launcher runs it; the number of results, or -1.
int WriteResultsPage(const std::string& page, int limit) {
  g_ProgramFolder = DI7_SAMPLES;
  g_UserDataFolder = plat::JoinPath(DI7_BENCH_DIR, "ZidizavUserData");
  g_TempFolder = DI7_BENCH_DIR;
  LibraryFolders folders{g_ProgramFolder, g_UserDataFolder, plat::JoinPath(g_UserDataFolder, "MyBooks")};
  if (!BookLibrary::Instance().Load(folders)) return -1;
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    BookRecord& r = g_BookTable[i];
    r.searchGroup = r.isTextBook && !r.isHtmlBook ? 0 : 255;
  }
  ThreadsSearchManager m;
  SearchRunParameters& p = m.Parameters();
  p.words = {cp1255::W("אשר")};
  p.origins = {0};
  p.minWords = 1;
  p.snippetWidth = 150;
  p.maxDistance = 200;
  p.resultLimit = limit;
  m.CopyScope();
  if (!BeginSearchResultsPage(m.page, page, p.words[0], "")) return -1;
  SearchPageHead head;
  head.searchText = p.words[0];
  head.words = p.words;
  WriteSearchPageHead(m.page, m, head);
  if (!m.Start(SearchWorkerCountForThisMachine())) return -1;
  m.WaitForCompletion();
  if (!FinishSearchResultsPage(m.page, m)) return -1;
  return m.GetTotalHits();
}

// The peer's page: the text of the results page in paragraphs, as long as the page.
bool WritePlainPage(const std::string& from, const std::string& to) {
  std::string html, text;
  if (!plat::ReadFile(from, html)) return false;
  HtmlReport::StripTags(text, html);
  std::string out =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1255\"></head>"
      "<body dir=\"rtl\">\n";
  std::size_t at = 0;
  while (out.size() < html.size() && !text.empty()) {
    out += "<p>";
    out.append(text, at, 300);
    out += "</p>\n";
    at += 300;
    if (at >= text.size()) at = 0;
  }
  out += "</body></html>\n";
  return plat::WriteFileAtomic(to, out);
}

class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    CallAfter([this] { Run(); });
    return true;
  }

  void Run() {
    const int limit = argc > 1 ? std::atoi(argv[1].utf8_str()) : 10000;
    std::string page = plat::JoinPath(DI7_BENCH_DIR, "results-page.htm");
    plat::MakeFolders(DI7_BENCH_DIR);
    const double t0 = Now();
    int results = -1;
    if (argc > 2) {
      page = plat::FromWx(argv[2]);
    } else {
      results = WriteResultsPage(page, limit > 0 ? limit : 10000);
      if (results < 0) return Quit(1);
    }
    const double written = Now() - t0;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "results", wxPoint(0, 0), wxSize(1000, 800));
    auto* view = new CHHCtrl;
    if (!view->CreateDefault(frame)) return Quit(2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    std::string height;
    const double t1 = Now();
    view->StartLoadWait();
    view->Navigate2(page);
    if (!WaitFor([&] { return view->IsLoadDone(100000); }, 600)) return Quit(3);
    view->RunScript("document.documentElement.scrollHeight", &height);
    const double shown = Now() - t1;
    if (const char* probe = std::getenv("DI7_BENCH_PROBE")) {
      std::string answer;
      view->RunScript(probe, &answer);
      std::printf("probe: %s\n", answer.c_str());
    }

    const std::string plain = plat::JoinPath(DI7_BENCH_DIR, "plain-page.htm");
    if (!WritePlainPage(page, plain)) return Quit(4);
    auto* peerFrame = new wxFrame(nullptr, wxID_ANY, "peer", wxPoint(0, 0), wxSize(1000, 800));
    wxWebView* web = wxWebView::New(peerFrame, wxID_ANY);
    peerFrame->Show();
    bool loaded = false;
    wxString wanted = "about:blank";
    web->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent& event) {
      if (event.GetURL() == wanted) loaded = true;
    });
    web->LoadURL(wanted);
    WaitFor([&] { return loaded; }, 20);
    loaded = false;
    const double t2 = Now();
    wanted = wxString::FromUTF8(ToBrowserUrl(plain));
    web->LoadURL(wanted);
    if (!WaitFor([&] { return loaded; }, 600)) return Quit(5);
    wxString peerHeight;
    web->RunScript("document.documentElement.scrollHeight", &peerHeight);
    const double peer = Now() - t2;

    std::string data;
    plat::ReadFile(page, data);
    if (results >= 0)
      std::printf("results page: %d results, %.1f MB, written in %.3f s\n", results, data.size() / 1e6, written);
    std::printf("  shown in the browser view  %8.3f s (height %s px)\n", shown, height.c_str());
    std::printf("  plain page, same size      %8.3f s (height %s px)\n", peer, peerHeight.utf8_str().data());
    std::printf("  written and shown / plain  %8.2f\n", peer > 0 ? (written + shown) / peer : 0.0);
    peerFrame->Destroy();
    frame->Destroy();
    Quit(0);
  }

  void Quit(int rc) {
    if (rc) std::printf("bench_search_page failed (%d)\n", rc);
    m_rc = rc;
    ExitMainLoop();
  }
  int OnExit() override { return m_rc; }

 private:
  int m_rc = 0;
};

}  // namespace

wxIMPLEMENT_APP(BenchApp);
