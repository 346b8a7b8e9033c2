// The book context menu on the main window: a click on a heading of a real book page brings up
// the popup, whose entries then run; and a letter-skip result link clicked in a research page.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/BookContextMenu.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "foundation/AppGlobals.h"
#include "foundation/HHCTRL.h"
#include "foundation/MyCTabCtrl.h"
#include "foundation/TabGlobals.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using cp1255::W;

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (done()) return true;
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  return done();
}

void Pump(int ms) { WaitFor([] { return false; }, ms); }

std::string Script(CHHCtrl* view, const std::string& js) {
  wxString out;
  if (!view->GetBrowser()->RunScript(wxString::FromUTF8(js), &out)) return "<script failed>";
  return plat::FromWx(out);
}

class BookMenuUi : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = WriteSampleLibrary(temp_.Path());
    userData_ = plat::JoinPath(lib_.program, kUserDataFolderName);
    ASSERT_TRUE(plat::RenameFile(lib_.userData, userData_));
    g_AppClosing = false;
    g_SafeMode = false;
    g_AutoNewTabActive = false;
    g_OpenNextPageInNewTab = false;
    g_ExportingBookHtml = 0;
    g_SplitScreen = false;
    g_DebugMode = g_CoEditorMode = false;
  }
  void TearDown() override {
    if (dlg_) dlg_->Destroy();
    Pump(20);
    SetMainMenuTracker({});
    g_DebugMode = g_CoEditorMode = false;
    g_SplitScreen = false;
  }

  CDi7Dlg* Start() {
    g_AppPaths = MakeAppPaths(lib_.program, ChooseUserDataFolder(lib_.program, temp_.Sub("docs")));
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", userData_ + "/Skins/");
    CommandLineWords words;
    words.direct = true;
    dlg_ = new CDi7Dlg(words);
    EXPECT_TRUE(dlg_->CreateMainWindow());
    dlg_->Show();
    Pump(50);
    CHHCtrl* view = Current(dlg_->GetPane(0));
    EXPECT_TRUE(view && WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
    return dlg_;
  }

  static CHHCtrl* Current(MyCTabCtrl* pane) {
    TabPage* page = pane ? pane->GetPage(-1) : nullptr;
    return page ? page->GetView() : nullptr;
  }

  bool WaitForPage(MyCTabCtrl* pane, const std::string& part) {
    return WaitFor([&] {
      CHHCtrl* v = Current(pane);
      return v && v->IsLoadDone(100000) && v->GetLocationURL().find(part) != std::string::npos;
    }, 15000);
  }

  // Waits until the current view of the pane has loaded a page that shows text.
  bool WaitForText(MyCTabCtrl* pane, const std::string& text) {
    return WaitFor([&] {
      CHHCtrl* v = Current(pane);
      return v && v->IsLoadDone(100000) &&
             Script(v, "document.body ? document.body.innerText : ''").find(text) != std::string::npos;
    }, 15000);
  }

  static void ClickAt(wxWindow* window, wxPoint client) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(client));
    Pump(60);
    sim.MouseClick();
    Pump(60);
  }

  void ClickBook(int uniqueId) {
    wxTreeCtrl* tree = dlg_->BookTree();
    wxTreeItemId item(reinterpret_cast<void*>(GlobalFindBookByUniqueId(uniqueId)->treeItem));
    tree->EnsureVisible(item);
    Pump(30);
    wxRect r;
    ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
    ClickAt(tree, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }

  // Clicks the first link whose href begins with hrefStart and whose text holds text.
  void ClickLink(CHHCtrl* view, const std::string& hrefStart, const std::string& textUtf8) {
    std::string js =
        "(function(){var a=document.getElementsByTagName('a');for(var i=0;i<a.length;i++){"
        "var h=a[i].getAttribute('href')||'';if(h.indexOf('" + hrefStart + "')==0 && a[i].innerText.indexOf('" +
        textUtf8 + "')>=0){a[i].scrollIntoView();var r=a[i].getBoundingClientRect();"
        "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);}}return '';})()";
    std::string at = Script(view, js);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(at.c_str(), "%d,%d", &x, &y), 2) << "no link " << hrefStart << " / " << at;
    ClickAt(view->GetBrowser(), wxPoint(x, y));
  }

  bool Called(const std::string& call) const {
    const std::vector<std::string>& calls = dlg_->PageCommandCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  std::size_t Calls() const { return dlg_->PageCommandCalls().size(); }

  TempFolder temp_;
  SampleLibrary lib_;
  std::string userData_;
  CDi7Dlg* dlg_ = nullptr;
};

TEST_F(BookMenuUi, AHeadingClickOpensTheMenuAndItsEntriesRun) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  CHHCtrl* view = Current(pane);

  // 1. The real popup at the mouse: photographed when asked, then its first entry (the
  // comment) chosen with the keyboard.
  const char* shot = std::getenv("DI7_BOOKMENU_SHOT");
  wxTimer timer;
  int step = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++step;
    if (step == 1) {
      if (shot) wxExecute(wxString::Format("import -window root %s", shot), wxEXEC_SYNC);
      wxUIActionSimulator sim;
      sim.Char(WXK_DOWN);
      wxMilliSleep(100);
      sim.Char(WXK_RETURN);
    } else if (step > 20) {
      timer.Stop();
    }
  });
  timer.Start(800);
  ClickLink(view, "#פרק", "פרק א");
  EXPECT_TRUE(WaitFor([&] { return Called(W("EditUserComment(פרק א,0)")); }, 8000));
  timer.Stop();
  EXPECT_GE(step, 1);
  // The menu went to the book's menu, not to the stand-in that was there before.
  EXPECT_FALSE(Called(W("ShowBookContextMenu(פרק א,0)")));

  // 2. The other entries, chosen by a tracker, in developer mode (the editors' entries too).
  g_DebugMode = true;
  std::vector<std::vector<MenuEntry>> menus;
  int choice = 0;
  SetMainMenuTracker([&](const std::vector<MenuEntry>& menu) {
    menus.push_back(menu);
    return choice;
  });
  struct Case {
    int choice;
    std::vector<std::string> calls;
  };
  const bool general = g_BookmarksFileTitle == W("סימניות כלליות");
  std::vector<std::string> remember = {W("AddBookmarkAtSelection(פרקBא,0,true,false,)")};
  if (!general) remember.insert(remember.begin(), "OpenBookmarkFile()");
  const Case cases[] = {
      {bookmenu::kPlaceBookmark, {W("AddBookmarkAtSelection(פרקBא,0,false,false,)")}},
      {bookmenu::kRememberHere, remember},
      {bookmenu::kFloatingBookmark, {"AddFloatingBookmark(0,)"}},
      {29241, {"BuildFinalDictionary()"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    choice = c.choice;
    const std::size_t before = Calls();
    ClickLink(view, "#פרק", "פרק א");
    ASSERT_TRUE(WaitFor([&] { return Calls() >= before + c.calls.size() && menus.size() > 0; }, 5000)) << c.choice;
    Pump(100);
    const std::vector<std::string>& all = dlg->PageCommandCalls();
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.calls) << c.choice;
    menus.clear();
  }
  // The menu offers the editors' entries in developer mode.
  ClickLink(view, "#פרק", "פרק א");
  ASSERT_TRUE(WaitFor([&] { return !menus.empty(); }, 5000));
  std::vector<int> ids;
  for (const MenuEntry& e : menus.back()) ids.push_back(e.id);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 29111), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), bookmenu::kUserComment), ids.end());
}

TEST_F(BookMenuUi, ALetterSkipResultLinkBeginsItsReport) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  const std::string comment = "<!-- parameters: be:0 eo:0 el:5 mins:1 maxs:9, book: a;b;-->";
  auto research = [&](const std::string& name, const std::string& head) {
    std::string path = plat::JoinPath(g_TempFolder, name);
    WriteBytes(path, "<html><head><meta charset=\"windows-1255\"></head><body>" + head +
                         "<a href=\"#dilug_0_7_130_5_1!\">0001</a> <a href=\"#dilug_0_0_0_0_0!\">focus</a>"
                         "</body></html>");
    return path;
  };
  // A research page with its parameters comment: the report's writer is called with the title
  // of the page begun for it and the comment; it writes nothing yet, so no tab is opened.
  dlg->Navigate(research("research1.htm", comment), "research", false);
  ASSERT_TRUE(WaitForText(pane, "0001"));
  const int tabs = pane->GetItemCount();
  ClickLink(Current(pane), "#dilug_0_7", "0001");
  const std::string expected = "WriteDilugResultReport(dilug_0_7_130_5_1," + W("דילוג 7 באופסט 130") + "," + comment + ")";
  EXPECT_TRUE(WaitFor([&] { return Called(expected); }, 5000));
  EXPECT_EQ(pane->GetItemCount(), tabs);
  // The focused report's link.
  ClickLink(Current(pane), "#dilug_0_0", "focus");
  EXPECT_TRUE(WaitFor([&] { return Called("RunFocusedDilugReport(true)"); }, 5000));

  // Without the comment there is nothing to report on: the writer is not called.
  dlg->Navigate(research("research2.htm", "<!-- other -->other"), "research", false);
  ASSERT_TRUE(WaitForText(pane, "other"));
  const std::size_t before = Calls();
  ClickLink(Current(pane), "#dilug_0_7", "0001");
  Pump(500);
  EXPECT_EQ(Calls(), before);
}

}  // namespace
