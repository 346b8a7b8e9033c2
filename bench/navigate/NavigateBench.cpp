// bench_navigate: di7's main window on the sample library; the ten largest books are opened one
// after another in the active pane's current tab (the tree selection, as a click makes it) and
// each is timed until its page has loaded. In the same run a plain web view loads the same ten
// rendered pages directly. Prints both totals and their ratio.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "skin/XDialogCore.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
  double end = Now() + seconds;
  while (!done()) {
    if (Now() > end) return false;
    wxTheApp->Yield(true);
    wxMilliSleep(1);
  }
  return true;
}

class BenchApp : public wxApp {
 public:
  bool OnInit() override {
    CallAfter([this] { Run(); });
    return true;
  }

  void Run() {
    const std::string program = DI7_SAMPLES;
    // The user data in a folder of the build tree, never inside the samples.
    const std::string userData = plat::JoinPath(DI7_BENCH_DIR, "ZidizavUserData");
    plat::MakeFolders(userData);
    g_AppPaths = MakeAppPaths(program, userData);
    XDialogCore::SetSkinFolders(DI7_SKINS, g_AppPaths.userDataFolder + "/Skins/");
    CommandLineWords words;
    words.direct = true;
    auto* dlg = new CDi7Dlg(words);
    if (!dlg->CreateMainWindow()) return Quit(1);
    dlg->Show();
    MyCTabCtrl* pane = dlg->GetActivePane();
    CHHCtrl* view = pane->GetPage(-1)->GetView();
    // The start page's own history copy has loaded (the window shows it once it is on screen).
    WaitFor([&] { return view->GetLocationURL().find("his_temp") != std::string::npos && view->IsLoadDone(100000); },
            20);

    // The ten largest books of the table.
    std::vector<std::pair<long long, BookInfo*>> books;
    for (int i = 0; i < g_BookTable.Count(); ++i) {
      std::string data;
      BookRecord& r = g_BookTable[i];
      if (r.info.treeItem && plat::ReadFile(r.path, data))
        books.push_back({static_cast<long long>(data.size()), &r.info});
    }
    std::sort(books.begin(), books.end(), [](auto& a, auto& b) { return a.first > b.first; });
    if (books.size() > 10) books.resize(10);

    std::vector<std::string> pages;
    double di7 = 0;
    for (auto& [size, book] : books) {
      const std::string before = view->GetLocationURL();
      double t0 = Now();
      view->StartLoadWait();
      dlg->BookTree()->SelectItem(wxTreeItemId(reinterpret_cast<void*>(book->treeItem)));
      // Done when the view shows the book's own page (a history copy of its own) and has loaded it.
      if (!WaitFor([&] { return view->GetLocationURL() != before && view->IsLoadDone(100000); }, 60)) return Quit(2);
      di7 += Now() - t0;
      // The pane's page file is written anew for every book: the peer gets a copy of each.
      std::string shown(CutAnchor(view->GetCurrentFilePath(false))), data;
      std::string copy = plat::JoinPath(DI7_BENCH_DIR, "page" + std::to_string(pages.size()) + ".htm");
      if (!plat::ReadFile(shown, data) || !plat::WriteFileAtomic(copy, data)) return Quit(4);
      pages.push_back(copy);
    }

    // The peer: the same pages, loaded directly.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "peer", wxDefaultPosition, wxSize(900, 700));
    wxWebView* web = wxWebView::New(frame, wxID_ANY);
    frame->Show();
    bool loaded = false;
    wxString wanted = "about:blank";
    // Only the completion of the page asked for counts (not a late event of the one before).
    web->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent& event) {
      if (event.GetURL() == wanted) loaded = true;
    });
    web->LoadURL(wanted);
    WaitFor([&] { return loaded; }, 20);
    double peer = 0;
    for (const std::string& page : pages) {
      loaded = false;
      double t0 = Now();
      std::string path(CutAnchor(page));
      wanted = wxString::FromUTF8("file://" + plat::ToSystemPath(path));
      web->LoadURL(wanted);
      if (!WaitFor([&] { return loaded; }, 60)) return Quit(3);
      peer += Now() - t0;
      if (std::getenv("DI7_BENCH_VERBOSE")) std::fprintf(stderr, "peer %s %.3f\n", path.c_str(), Now() - t0);
    }
    std::printf("di7, ten books from the tree click to load completion: %.3f s\n", di7);
    std::printf("web view, the same ten pages loaded directly:        %.3f s\n", peer);
    std::printf("ratio: %.2f (target: at most 2)\n", peer > 0 ? di7 / peer : 0.0);
    frame->Destroy();
    dlg->OnCancel();
    dlg->Destroy();
    Quit(0);
  }

  void Quit(int rc) {
    if (rc) std::printf("bench_navigate failed (%d)\n", rc);
    m_rc = rc;
    ExitMainLoop();
  }
  int OnExit() override { return m_rc; }

 private:
  int m_rc = 0;
};

}  // namespace

wxIMPLEMENT_APP(BenchApp);
