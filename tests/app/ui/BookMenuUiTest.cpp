// The book context menu on the main window: a click on a heading of a real book page brings up
// the popup, whose entries then run; and a letter-skip result link clicked in a research page.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/modalhook.h>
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
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "library/BookTable.h"
#include "personal/BookmarkFile.h"
#include "personal/EditUserCommentDlg.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "research/DilugResearchDlg.h"
#include "research/SkipResearchService.h"
#include "skin/XDialogCore.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

using cp1255::W;

class BookMenuUi : public MainWindowTest<> {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    SetMainMenuTracker({});
  }

  // Waits until the current view of the pane has loaded a page that shows text.
  bool WaitForText(MyCTabCtrl* pane, const std::string& text) {
    return WaitFor(
        [&] {
          CHHCtrl* v = CurrentView(pane);
          return v && v->IsLoadDone(100000) && PageText(v).find(text) != std::string::npos;
        },
        15000);
  }

  bool Called(const std::string& call) const {
    const std::vector<std::string>& calls = dlg_->PageCommandCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  std::size_t Calls() const { return dlg_->PageCommandCalls().size(); }
};

TEST_F(BookMenuUi, AHeadingClickOpensTheMenuAndItsEntriesRun) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  CHHCtrl* view = CurrentView(pane);

  // 1. The real popup at the mouse: photographed when asked, then its first entry (the
  // comment) chosen with the keyboard; the comment editor it opens is cancelled unseen.
  std::string editorTitle;
  struct EditorCancel : wxModalDialogHook {
    std::string* title;
    explicit EditorCancel(std::string* t) : title(t) { Register(); }
    ~EditorCancel() override { Unregister(); }
    int Enter(wxDialog* d) override {
      auto* editor = dynamic_cast<EditUserCommentDlg*>(d);
      if (!editor) return wxID_NONE;
      *title = editor->m_Title;
      return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
  } cancel(&editorTitle);
  const char* shot = std::getenv("DI7_BOOKMENU_SHOT");
  // The keys go to the menu once it is on the screen (the window hears of it as it opens); a
  // tick of the timer, within the menu's own loop, sends them.
  bool menuOpen = false;
  dlg->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    menuOpen = true;
    event.Skip();
  });
  wxTimer timer;
  int step = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!menuOpen || step > 0) return;
    ++step;
    if (shot) wxExecute(wxString::Format("import -window root %s", shot), wxEXEC_SYNC);
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    sim.Char(WXK_RETURN);
  });
  timer.Start(200);
  ClickLink(view, "#ספר בראשית - פרק", "פרק א");
  EXPECT_TRUE(WaitFor([&] { return editorTitle == W(" ערוך הערה - ספר בראשית - פרק א "); }, 30000));
  timer.Stop();
  EXPECT_EQ(step, 1);
  // The menu went to the book's menu, not recorded as a call.
  EXPECT_FALSE(Called(W("ShowBookContextMenu(ספר בראשית - פרק א,0)")));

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
    int bookmarksAdded;
    const char* remember;  // RememberMyLocation of the bookmark added
  };
  // The link settings window is offered every key first; hidden, it takes none.
  const Case cases[] = {
      {bookmenu::kPlaceBookmark, {}, 1, "0"},
      {bookmenu::kRememberHere, {}, 1, "1"},
      {bookmenu::kFloatingBookmark, {}, 0, ""},  // no selection: only the message
      {29111, {}, 0, ""},                        // the dictionary loaded again: the window's own, nothing recorded
      {0, {}, 0, ""},
  };
  for (const Case& c : cases) {
    choice = c.choice;
    const std::size_t before = Calls();
    const int sizeBefore = g_Bookmarks.GetInt("General", "Size");
    ClickLink(view, "#ספר בראשית - פרק", "פרק א");
    ASSERT_TRUE(WaitFor([&] { return Calls() >= before + c.calls.size() && menus.size() > 0; }, 5000)) << c.choice;
    Pump(100);
    const std::vector<std::string>& all = dlg->PageCommandCalls();
    EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.calls) << c.choice;
    const int size = g_Bookmarks.GetInt("General", "Size");
    EXPECT_EQ(size - sizeBefore, c.bookmarksAdded) << c.choice;
    if (c.bookmarksAdded) {
      const std::string section = "Bookmark" + std::to_string(size - 1);
      // The heading's whole path of headings, as its paragraphs' keys have it; the name shows it
      // as the reader reads it.
      EXPECT_EQ(std::string(g_Bookmarks.GetString(section, "bookmark", "")), W("0001001-#ספרBבראשיתB-BפרקBא"));
      EXPECT_NE(std::string(g_Bookmarks.GetString(section, "name", "")).find(W("ספר בראשית - פרק א")),
                std::string::npos);
      EXPECT_EQ(std::string(g_Bookmarks.GetString(section, "ItsALink", "")), "1");
      EXPECT_EQ(std::string(g_Bookmarks.GetString(section, "RememberMyLocation", "")), c.remember);
      EXPECT_EQ(dlg->FavoritesTree()->GetCount(), static_cast<unsigned>(size));
    }
    menus.clear();
  }
  // The menu offers the editors' entries in developer mode.
  ClickLink(view, "#ספר בראשית - פרק", "פרק א");
  ASSERT_TRUE(WaitFor([&] { return !menus.empty(); }, 5000));
  std::vector<int> ids;
  for (const MenuEntry& e : menus.back()) ids.push_back(e.id);
  EXPECT_NE(std::find(ids.begin(), ids.end(), 29111), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), bookmenu::kUserComment), ids.end());
}

TEST_F(BookMenuUi, ALetterSkipResultLinkOpensItsDetailReport) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  // A book of an external-books folder, which the research lists.
  std::string letters;
  for (int i = 0; i < 400; ++i) letters += static_cast<char>(0xE0 + (i * 7 + i / 13) % 27);
  const std::string book = plat::JoinPath(ExternalBooksFolder('A'), "book.txt");
  plat::MakeFolders(ExternalBooksFolder('A'));
  WriteBytes(book, letters);
  const std::string comment =
      "<!-- parameters: be:0 eo:399 el:5 mins:1 maxs:9 minl:3 maxl:4 winw:20 winh:20 mdd:2 mdm:2 subgt:5.0e-01 "
      "sengt:5.0e-01 tfs:14 tls:95 imf:0 cdic:0 uil:0 rpor:1 iifr:1 os:0 SM:0.0e+00 SmT:1.0e-01 SMn:4 SMx:4, book: "
      ";;-->\n";
  auto research = [&](const std::string& name, const std::string& head) {
    std::string path = plat::JoinPath(g_TempFolder, name);
    WriteBytes(path, "<html><head><meta charset=\"windows-1255\"></head><body>" + head +
                         "<a href=\"#dilug_0_7_130_5_3!\">0003</a> <a href=\"#dilug_0_0_0_0_0!\">focus</a>"
                         "</body></html>");
    return path;
  };
  // The page of a run: the detail report opens in a tab of its own, numbered as its link.
  dlg->Navigate(research("research1.htm", comment + "<!-- BookFile0=" + book + ";BookName0=B; -->"), "research", false);
  ASSERT_TRUE(WaitForText(pane, "0003"));
  const int tabs = pane->GetItemCount();
  ClickLink(CurrentView(pane), "#dilug_0_7", "0003");
  ASSERT_TRUE(WaitFor([&] { return pane->GetItemCount() == tabs + 1; }, 10000));
  EXPECT_TRUE(WaitForText(pane, W("דוח דילוג בהקבלה")));
  EXPECT_TRUE(WaitForText(pane, "0003"));
  // The focused report's link opens the focus dialog (cancelled here), not a recorded call.
  dlg->Navigate(research("research1.htm", comment + "<!-- BookFile0=" + book + ";BookName0=B; -->"), "research", false);
  ASSERT_TRUE(WaitForText(pane, "0003"));
  bool focusDialog = false;
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<DilugAdditionaFocusSettingsDlg*>(w); d && d->IsModal()) {
        focusDialog = true;
        d->EndModal(wxID_CANCEL);
      }
  });
  closer.Start(100);
  ClickLink(CurrentView(pane), "#dilug_0_0", "focus");
  Pump(1500);
  closer.Stop();
  EXPECT_FALSE(Called("RunFocusedDilugReport(true)"));

  // Without the book comments, without the comment, or with a book the research never lists
  // (the user's settings file), nothing is read and no tab opens.
  for (const std::string& head :
       {comment, std::string("<!-- other -->"),
        comment + "<!-- BookFile0=" + plat::JoinPath(g_UserDataFolder, "UserConfig.txt") + ";BookName0=B; -->"}) {
    dlg->Navigate(research("research2.htm", head + "other"), "research", false);
    ASSERT_TRUE(WaitForText(pane, "other"));
    const int before = pane->GetItemCount();
    ClickLink(CurrentView(pane), "#dilug_0_7", "0003");
    Pump(500);
    EXPECT_EQ(pane->GetItemCount(), before);
  }
}

}  // namespace
