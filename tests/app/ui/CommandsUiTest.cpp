// The main window's keys, command ids and menus on the sample library: real key presses, command
// events sent to the window, the file-menu button, a tab's menu, dropped files, and the real
// popup menus (with a screenshot of each when DI7_MENU_SHOT_DIR names a folder).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "calendar/DebugPanelDlg.h"
#include "downloads/DownloadsImportDlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "personal/BookmarkFile.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

class CommandsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    oldOpener_ = SetMainShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
    oldTracker_ = SetMainMenuTracker([this](const std::vector<MenuEntry>& menu) {
      menus_.push_back(menu);
      return choice_;
    });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetMainShellOpener(oldOpener_);
    SetMainMenuTracker(oldTracker_);
  }

  // Shows a book of the sample (1001 or 1002) in a pane and waits for its text.
  void Open(int uniqueId, int pane = 0) {
    std::string shown;
    ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(uniqueId), nullptr, pane, -1, 0));
    const std::string text = H(uniqueId == 1001 ? "בראשית ברא" : "מאימתי");
    ASSERT_TRUE(WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(pane));
          return view && view->IsLoadDone(100000) && view->GetLocationURL().find("#EntryPoint") != std::string::npos &&
                 PageText(view).find(text) != std::string::npos;
        },
        15000));
  }

  // Shows a book in the first pane's current tab and waits for a text of it (UTF-8).
  void ShowAndWait(BookInfo* book, const std::string& textUtf8) {
    std::string shown;
    ASSERT_TRUE(RenderBook(shown, book, nullptr, 0, -1, 0));
    ASSERT_TRUE(WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(0));
          return view && view->IsLoadDone(100000) && PageText(view).find(H(textUtf8)) != std::string::npos;
        },
        15000))
        << textUtf8;
  }
  // Sends a command id to the window as a menu choice would; true when it went on past the
  // window to the application (the window's default handling).
  bool Send(int id) {
    bool reachedApp = false;
    auto probe = [&](wxCommandEvent& e) {
      if (e.GetId() == id) reachedApp = true;
      e.Skip();
    };
    wxTheApp->Bind(wxEVT_MENU, probe);
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    wxTheApp->Unbind(wxEVT_MENU, probe);
    return reachedApp;
  }

  // Real keys: the mouse over the book tree (without a window manager the keys go to the
  // window under the pointer), a click there, then the key.
  void FocusTree() {
    wxUIActionSimulator sim;
    wxTreeCtrl* tree = dlg_->BookTree();
    sim.MouseMove(tree->ClientToScreen(wxPoint(tree->GetClientSize().x / 2, tree->GetClientSize().y - 20)));
    Pump(60);
    sim.MouseClick();
    Pump(60);
  }
  // Letters are given small: the simulator would add Shift to a capital.
  void Press(int wxKey, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(wxKey, modifiers);
    Pump(120);
  }

  bool Called(const std::string& line) const {
    const std::vector<std::string>& c = dlg_->PageCommandCalls();
    return std::find(c.begin(), c.end(), line) != c.end();
  }
  std::size_t Calls() const { return dlg_->PageCommandCalls().size(); }

  std::vector<std::string> opened_;
  std::vector<std::vector<MenuEntry>> menus_;
  int choice_ = 0;
  MainShellOpener oldOpener_;
  MainMenuTracker oldTracker_;
};

TEST_F(CommandsUi, PressedKeysReachTheirOwners) {
  CDi7Dlg* dlg = Start();
  FocusTree();
  g_OpenNextPageInNewTab = true;
  Press('z', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return dlg->GetPane(0)->GetTabTitle(-1) == H("תוכן המאגר"); }, 3000));
  EXPECT_FALSE(g_OpenNextPageInNewTab);
  // Ctrl+I: the study statistics page in the active pane.
  Press('i', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return dlg->GetActivePane()->GetTabTitle(-1) == H("מעקב לימוד"); }, 3000));
  // The study keys open the daily texts of today.
  std::vector<std::string> studies;
  dlg->dayInfoStudyOpened = [&](int kind, int offset) {
    studies.push_back(std::to_string(kind) + "," + std::to_string(offset));
  };
  Press('4', wxMOD_CONTROL);
  Press('h', wxMOD_CONTROL);
  Press('8', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return studies.size() >= 3; }, 3000));
  EXPECT_EQ(studies, (std::vector<std::string>{"3,0", "3,0", "7,0"}));
  dlg->dayInfoStudyOpened = nullptr;
  // F8 and F9 are the bookmarks' own now (BookmarksUiTest): on the start page, which shows no
  // book, they store nothing and record no call.
  const int bookmarks = g_Bookmarks.GetInt("General", "Size");
  std::size_t before = Calls();
  Press(WXK_F8);
  Press(WXK_F9);
  Pump(200);
  EXPECT_EQ(Calls(), before);
  EXPECT_EQ(g_Bookmarks.GetInt("General", "Size"), bookmarks);
  // The editors' keys do nothing outside the editing modes; in developer mode they work.
  before = Calls();
  Press('d', wxMOD_CONTROL);
  Press('e', wxMOD_CONTROL);
  EXPECT_EQ(Calls(), before);
  // Ctrl+D: the maintenance menu in developer mode, not in co-editor mode alone.
  g_CoEditorMode = true;
  std::size_t menus = menus_.size();
  Press('d', wxMOD_CONTROL);
  Pump(200);
  EXPECT_EQ(menus_.size(), menus);
  g_CoEditorMode = false;
  g_DebugMode = true;
  Press('d', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return menus_.size() > menus; }, 3000));
  if (menus_.size() > menus) {
    EXPECT_EQ(menus_.back().size(), BuildMaintenanceMenu(true, false).size());
  }
  Press('e', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return Called("OnlineReplaceSelection(0)"); }, 3000));
  // F2 only while the link-editing button is on show.
  Press(WXK_F2);
  EXPECT_FALSE(Called("MarkSelectionAsLinkBlock()"));
  Send(maincmd::kLinkEditMode);
  EXPECT_TRUE(dlg->IsLnkButtonShown());
  FocusTree();
  Press(WXK_F2);
  EXPECT_TRUE(WaitFor([&] { return Called("MarkSelectionAsLinkBlock()"); }, 3000));
}

TEST_F(CommandsUi, TheSearchLineKeepsItsOwnKeysAndEnterSearches) {
  CDi7Dlg* dlg = Start();
  Open(1001);
  // The search panel's search line.
  auto* line = dynamic_cast<wxComboBox*>(dlg->FindWindow(CDi7Dlg::kSearchLineId));
  ASSERT_NE(line, nullptr);
  Pump(50);
  CHHCtrl* view = CurrentView(dlg->GetPane(0));
  // A selection in the page goes into the search line with Ctrl+M, and is marked.
  Script(view,
         "(function(){var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);var n;"
         "while((n=w.nextNode())){var i=n.data.indexOf('" +
             std::string("בראשית ברא") +
             "');"
             "if(i>=0){var r=document.createRange();r.setStart(n,i);r.setEnd(n,i+10);"
             "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return 'ok';}}return 'none';})()");
  FocusTree();
  Press('m', wxMOD_CONTROL);
  // Marked: the state is saved by the page's rebuild.
  EXPECT_TRUE(
      WaitFor([&] { return g_UserSearchesConfig.GetString("CurrentState", "Text", "") == H("בראשית ברא"); }, 3000));
  EXPECT_EQ(plat::FromWx(line->GetValue()), H("בראשית ברא"));

  // In the search line, Enter searches and Ctrl+Z is the line's own.
  wxUIActionSimulator sim;
  sim.MouseMove(line->ClientToScreen(wxPoint(line->GetClientSize().x / 2, line->GetClientSize().y / 2)));
  Pump(60);
  sim.MouseClick();
  Pump(100);
  ASSERT_TRUE(WaitFor(
      [&] {
        return wxWindow::FindFocus() && (wxWindow::FindFocus() == line || wxWindow::FindFocus()->GetParent() == line);
      },
      3000));
  std::size_t before = Calls();
  Press('z', wxMOD_CONTROL);
  EXPECT_EQ(Calls(), before);
  Press(WXK_RETURN);
  // The line is searched: the search is added to the history.
  EXPECT_TRUE(WaitFor([&] { return g_UserSearchesConfig.GetInt("General", "Size", "0") == 1; }, 15000));
  // Outside it Enter is nobody's.
  FocusTree();
  before = Calls();
  Press(WXK_RETURN);
  EXPECT_EQ(Calls(), before);
}

TEST_F(CommandsUi, CommandIdsEndOrGoOnByTheRangeRule) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  const int tabs = pane->GetItemCount();
  // 29002 ends its handling: a new tab, and nothing reaches the application.
  EXPECT_FALSE(Send(maincmd::kNewTab));
  EXPECT_EQ(pane->GetItemCount(), tabs + 1);
  EXPECT_FALSE(Send(maincmd::kCloseTab));
  EXPECT_EQ(pane->GetItemCount(), tabs);
  // A tool on the shown book: with no book nothing runs, and the command goes on.
  std::size_t before = Calls();
  EXPECT_TRUE(Send(29221));
  EXPECT_EQ(Calls(), before);
  Open(1001);
  EXPECT_TRUE(Send(29221));
  EXPECT_TRUE(Called("MergeOlim(1001)"));
  // The tab menu's "close the others" keeps the current tab only.
  Send(maincmd::kNewTab);
  Send(maincmd::kNewTab);
  MyCTabCtrl* active = dlg->GetActivePane();
  ASSERT_EQ(active->GetItemCount(), 3);
  active->SetCurSel(1);
  Send(maincmd::kCloseOtherTabs);
  ASSERT_EQ(active->GetItemCount(), 1);
  EXPECT_EQ(active->GetCurSel(), 0);
  // Ids outside the range, and the debug panel's command, go on as well.
  EXPECT_TRUE(Send(29256));
  EXPECT_TRUE(Send(kDebugPanelCommand));
  ASSERT_NE(g_StatisticsDebugPanel, nullptr);
  DebugPanelDlg* panel = g_StatisticsDebugPanel;
  EXPECT_TRUE(panel->IsShown());
  panel->Hide();
  Send(maincmd::kDebugPanel);
  EXPECT_EQ(g_StatisticsDebugPanel, panel);  // made once, shown again
  EXPECT_TRUE(panel->IsShown());
}

TEST_F(CommandsUi, TheWindowsOwnCommandsOnTheShownBook) {
  CDi7Dlg* dlg = Start();
  Open(1002);
  BookInfo* book = GlobalFindBookByUniqueId(1002);
  // Opening the book's file with the shell.
  Send(maincmd::kOpenBookFile);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], book->owner->path);
  // Selecting it in the tree does not open it again.
  dlg->BookTree()->UnselectAll();
  const std::string page = dlg->GetActivePane()->GetPage(-1)->pageFile;
  Send(maincmd::kSelectInTree);
  EXPECT_EQ(dlg->BookTree()->GetSelection().GetID(), reinterpret_cast<void*>(book->treeItem));
  Pump(100);
  EXPECT_EQ(dlg->GetActivePane()->GetPage(-1)->pageFile, page);
  // The input files of the user-data folder.
  std::string path;
  ASSERT_TRUE(dlg->OpenUserTextFile(path, true));
  EXPECT_EQ(path, plat::JoinPath(g_UserDataFolder, "input.txt"));
  EXPECT_TRUE(plat::FileExists(path));
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_FALSE(dlg->OpenUserTextFile(path, false, "../escape.txt"));
  EXPECT_EQ(path, "");
  Send(maincmd::kOpenInput2);
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1], plat::JoinPath(g_UserDataFolder, "input2.txt"));
}

// The user's books read again while a tab shows one whose file was removed: the tab keeps its
// page, the commands that need the book say that it is gone and touch no other book, and a
// refresh shows the page again.
TEST_F(CommandsUi, ATabWhoseUserBookWasRemovedKeepsItsPageAndSaysSo) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetPane(0);
  BookInfo* notes = GlobalFindBookByUniqueId(20000);
  ASSERT_NE(notes, nullptr);
  ShowAndWait(notes, "טקסט שלי");
  ASSERT_TRUE(plat::RemoveFile(notes->owner->path));
  Send(maincmd::kRebuildTree);
  ASSERT_EQ(GlobalFindBookByUniqueId(20000), nullptr);
  TabPage* tab = pane->GetPage(-1);
  EXPECT_EQ(tab->pageSource.book, nullptr);
  EXPECT_TRUE(tab->pageSource.bookGone);
  const TabHistory& history = pane->GetHistory(-1)->history;
  for (int e = 0; e <= history.Last(); ++e) EXPECT_EQ(history.Source(e).book, nullptr) << e;

  MessageCatcher messages;
  Send(maincmd::kOpenBookFile);
  EXPECT_TRUE(opened_.empty());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], H("הספר שהוצג בלשונית זו אינו קיים עוד"));
  dlg->RefreshActivePage(1);
  Pump(300);
  ASSERT_TRUE(WaitFor([&] { return CurrentView(pane)->IsLoadDone(100000); }, 15000));
  EXPECT_EQ(pane->GetPage(-1), tab);
  EXPECT_NE(PageText(CurrentView(pane)).find(H("טקסט שלי")), std::string::npos);
}

// Two user's books in two tabs; the first one's file is removed and the second slides into its
// record of the table. The second tab follows its book; the first is not taken for it.
TEST_F(CommandsUi, ATabFollowsItsUserBookIntoItsNewRecord) {
  const std::string second = plat::JoinPath(userData_, H("MyBooks/0001_second.txt"));
  WriteBytes(second, "\r\n\r\n@ " + H("פרק א") + "\r\n" + H("טקסט שני") + "\r\n");
  CDi7Dlg* dlg = Start();
  BookInfo* notes = GlobalFindBookByUniqueId(20000);
  BookInfo* other = GlobalFindBookByUniqueId(20001);
  ASSERT_TRUE(notes && other);
  ASSERT_LT(notes->tableIndex, other->tableIndex);
  MyCTabCtrl* pane = dlg->GetPane(0);
  ShowAndWait(notes, "טקסט שלי");
  const int notesTab = pane->GetCurSel();
  g_OpenNextPageInNewTab = true;
  ShowAndWait(other, "טקסט שני");
  const int otherTab = pane->GetCurSel();
  ASSERT_NE(notesTab, otherTab);

  ASSERT_TRUE(plat::RemoveFile(notes->owner->path));
  Send(maincmd::kRebuildTree);
  BookInfo* moved = GlobalFindBookByUniqueId(20001);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->tableIndex, notes->tableIndex);  // the record the removed book had
  EXPECT_EQ(pane->GetPage(otherTab)->pageSource.book, moved);
  EXPECT_EQ(pane->GetPage(otherTab)->pageSource.owner, moved->owner);
  EXPECT_EQ(pane->GetPage(notesTab)->pageSource.book, nullptr);
  const TabHistory& followed = pane->GetHistory(otherTab)->history;
  for (int e = 0; e <= followed.Last(); ++e)
    if (followed.Source(e).book) {
      EXPECT_EQ(followed.Source(e).book, moved) << e;
    }

  Send(maincmd::kOpenBookFile);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], second);
  dlg->SetActivePane(pane, notesTab);
  MessageCatcher messages;
  Send(maincmd::kOpenBookFile);
  EXPECT_EQ(opened_.size(), 1u);  // the book that took the record is not opened for this tab
  EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(CommandsUi, SysInfoIsShownInATab) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  Send(maincmd::kSysInfo);
  EXPECT_EQ(pane->GetTabTitle(-1), "SysInfo");
  CHHCtrl* view = CurrentView(pane);
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(g_TempFolder, "SysInfo.html")));
  ASSERT_TRUE(WaitFor([&] { return PageText(view).find(g_TempFolder) != std::string::npos; }, 5000)) << PageText(view);
  EXPECT_NE(PageText(view).find(g_ProgramFolder), std::string::npos);
}

TEST_F(CommandsUi, TheFileMenuButtonAndTheTabMenu) {
  CDi7Dlg* dlg = Start();
  wxWindow* button = dlg->FindWindow(CDi7Dlg::kFileMenuButtonId);
  ASSERT_TRUE(button && button->IsShown());
  // A real click on the button; the choice of the menu runs.
  choice_ = maincmd::kClearSearchHistory;
  std::string asked;
  UserMessageHandler old = SetUserMessageHandler([&](std::string_view, std::string_view title, unsigned) {
    asked = title;
    return static_cast<int>(kIdNo);
  });
  wxUIActionSimulator sim;
  sim.MouseMove(button->ClientToScreen(wxPoint(20, 10)));
  Pump(60);
  sim.MouseClick();
  EXPECT_TRUE(WaitFor([&] { return asked == H("מחיקת היסטורית חיפוש"); }, 3000));
  SetUserMessageHandler(old);
  ASSERT_EQ(menus_.size(), 1u);
  // In developer mode the button opens the maintenance menu.
  g_DebugMode = true;
  choice_ = 0;
  dlg->OnFileMenuButton();
  ASSERT_EQ(menus_.size(), 2u);
  EXPECT_EQ(menus_.back().size(), BuildMaintenanceMenu(true, false).size());
  g_DebugMode = false;

  // A tab's menu: the tab becomes current in its pane, and closing it closes that one.
  if (!g_SplitScreen) dlg->OnSplitOld();
  Open(1001, 1);
  Open(1002, 1);
  MyCTabCtrl* lower = dlg->GetPane(1);
  ASSERT_EQ(lower->GetItemCount(), 1);
  g_OpenNextPageInNewTab = true;
  Open(1001, 1);
  ASSERT_EQ(lower->GetItemCount(), 2);
  dlg->SetActivePane(dlg->GetPane(0));
  choice_ = maincmd::kCloseTab;
  dlg->ShowTabMenu(lower, 0, wxDefaultPosition);
  EXPECT_EQ(dlg->GetActivePane(), lower);
  ASSERT_EQ(lower->GetItemCount(), 1);
  EXPECT_EQ(lower->GetTabTitle(0), H("בראשית"));
  // The menu offered what a book tab can do.
  const std::vector<MenuEntry>& menu = menus_.back();
  auto entry = [&](int id) {
    return std::find_if(menu.begin(), menu.end(), [id](const MenuEntry& e) { return e.id == id; });
  };
  ASSERT_NE(entry(maincmd::kSelectInTree), menu.end());
  EXPECT_TRUE(entry(maincmd::kSelectInTree)->enabled);
  EXPECT_TRUE(entry(maincmd::kTabBack)->enabled);  // 1001, then 1002 in that tab
}

TEST_F(CommandsUi, DroppedPackagesAndApply) {
  CDi7Dlg* dlg = Start();
  // The event owns its array of names.
  auto* files = new wxString[2]{plat::ToWx(temp_.Sub("a.txt")), plat::ToWx(temp_.Sub("חבילה.LMD"))};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
  // The downloads import opens modally over the bundle only: a timer notes it and closes it.
  std::vector<std::string> imports;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* import = dynamic_cast<DownloadsImportDlg*>(w); import && import->IsModal()) {
        imports.push_back(import->m_bundlePath.empty() ? "?" : import->m_bundlePath);
        import->EndModal(wxID_CANCEL);
        return;
      }
  });
  timer.Start(50);
  dlg->GetEventHandler()->ProcessEvent(drop);
  timer.Stop();
  EXPECT_EQ(imports, std::vector<std::string>{temp_.Sub("חבילה.LMD")});
  for (const std::string& call : dlg->PageCommandCalls())
    EXPECT_EQ(call.find("DownloadsImportDlg("), std::string::npos);

  Open(1001);
  const std::string settings = plat::JoinPath(userData_, "UserConfig.txt");
  plat::RemoveFile(settings);
  CHHCtrl* view = CurrentView(dlg->GetActivePane());
  view->StartLoadWait();
  plat::RemoveFile(g_UserSearchesPath);
  dlg->OnApply();
  EXPECT_TRUE(plat::FileExists(g_UserSearchesPath));
  EXPECT_TRUE(plat::FileExists(settings));
  EXPECT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
}

// The maintenance menu's callers, where it stands, and the history arrow.
TEST_F(CommandsUi, TheMaintenanceMenuAndTheBandButtons) {
  CDi7Dlg* dlg = Start();
  Open(1001);
  g_CoEditorMode = true;
  // Beside the file-menu button, shown.
  wxWindow* maintenance = dlg->FindWindow(CDi7Dlg::kMaintenanceButtonId);
  wxWindow* arrow = dlg->FindWindow(CDi7Dlg::kHistoryArrowButtonId);
  wxWindow* file = dlg->FindWindow(CDi7Dlg::kFileMenuButtonId);
  ASSERT_TRUE(maintenance && arrow && file);
  EXPECT_TRUE(maintenance->IsShown() && arrow->IsShown());
  EXPECT_EQ(maintenance->GetLabel(), wxString::FromUTF8("כלי תחזוקה"));  // the skin's caption
  EXPECT_EQ(maintenance->GetPosition().y, file->GetPosition().y);
  EXPECT_LT(maintenance->GetRect().GetRight(), file->GetPosition().x);
  EXPECT_LT(arrow->GetRect().GetRight(), maintenance->GetPosition().x);
  // Neither covers another control of the band.
  for (wxWindow* child : dlg->GetChildren()) {
    if (child == maintenance || child == arrow || !child->IsShown()) continue;
    EXPECT_FALSE(child->GetRect().Intersects(maintenance->GetRect())) << child->GetLabel();
    EXPECT_FALSE(child->GetRect().Intersects(arrow->GetRect())) << child->GetLabel();
  }

  // The menu stands at the mouse moved 32 right and 20 down.
  dlg->SetMouseReader([] { return wxPoint(300, 200); });
  std::vector<wxPoint> points;
  SetMainMenuTracker([&](const std::vector<MenuEntry>& menu) {
    menus_.push_back(menu);
    points.push_back(dlg->MenuPoint());
    return 0;
  });
  const std::function<void()> callers[] = {
      [&] { Send(maincmd::kMaintenanceMenu); },
      [&] {
        wxCommandEvent click(wxEVT_BUTTON, CDi7Dlg::kMaintenanceButtonId);
        click.SetEventObject(maintenance);
        maintenance->GetEventHandler()->ProcessEvent(click);
      },
      [&] { dlg->OnFileMenuButton(); },
  };
  for (const auto& call : callers) {
    menus_.clear();
    points.clear();
    call();
    ASSERT_EQ(menus_.size(), 1u);
    EXPECT_EQ(menus_[0].size(), BuildMaintenanceMenu(false, true).size());
    EXPECT_EQ(points[0], wxPoint(332, 220));
  }
  EXPECT_EQ(dlg->MenuPoint(), wxDefaultPosition);
  // Without the mouse's position nothing comes up.
  dlg->SetMouseReader([] { return wxDefaultPosition; });
  menus_.clear();
  dlg->ShowMaintenanceMenu();
  EXPECT_TRUE(menus_.empty());
  dlg->SetMouseReader({});

  // The first entry opens the regular file menu, and the modes are on again afterwards.
  int round = 0;
  SetMainMenuTracker([&](const std::vector<MenuEntry>& menu) {
    menus_.push_back(menu);
    return ++round == 1 ? maincmd::kRegularFileMenu : 0;
  });
  g_DebugMode = true;
  menus_.clear();
  dlg->ShowMaintenanceMenu();
  ASSERT_EQ(menus_.size(), 2u);
  EXPECT_EQ(menus_[0].size(), BuildMaintenanceMenu(true, true).size());
  EXPECT_EQ(menus_[1].size(), BuildFileMenu({}).size());
  EXPECT_TRUE(g_DebugMode && g_CoEditorMode);

  // The history arrow offers the active tab's history: back to the first book.
  g_OpenNextPageInNewTab = false;
  Open(1002);
  std::size_t offered = 0;
  dlg->historyPicker = [&](const std::vector<HistoryMenuItem>& items, int) {
    offered = items.size();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == HistoryMenuItem::kBack && items[i].title == H("בראשית")) return static_cast<int>(i);
    return -1;
  };
  wxCommandEvent click(wxEVT_BUTTON, CDi7Dlg::kHistoryArrowButtonId);
  click.SetEventObject(arrow);
  arrow->GetEventHandler()->ProcessEvent(click);
  EXPECT_GE(offered, 2u);
  EXPECT_TRUE(WaitFor([&] { return dlg->GetPaneBook(nullptr) && dlg->GetPaneBook(nullptr)->uniqueId == 1001; }, 15000));
  dlg->historyPicker = {};
}

// The real popup menus: shown, photographed when asked, closed with Escape.
TEST_F(CommandsUi, TheRealMenusComeUpAndCloseWithEscape) {
  CDi7Dlg* dlg = Start();
  Open(1001);
  SetMainMenuTracker({});
  const char* shots = std::getenv("DI7_MENU_SHOT_DIR");
  auto showAndClose = [&](const std::function<void()>& show, const char* name) {
    wxTimer timer;
    int step = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (++step == 1) {
        if (shots) wxExecute(wxString::Format("import -window root %s/%s.png", shots, name), wxEXEC_SYNC);
        wxUIActionSimulator().Char(WXK_ESCAPE);
      } else if (step > 20) {
        timer.Stop();
      }
    });
    timer.Start(600);
    std::size_t before = Calls();
    show();
    timer.Stop();
    EXPECT_EQ(Calls(), before) << name;  // closed without a choice
  };
  wxWindow* button = dlg->FindWindow(CDi7Dlg::kFileMenuButtonId);
  wxUIActionSimulator sim;
  sim.MouseMove(button->ClientToScreen(wxPoint(20, 20)));
  Pump(60);
  showAndClose([&] { dlg->OnFileMenuButton(); }, "file-menu");
  MyCTabCtrl* pane = dlg->GetActivePane();
  showAndClose([&] { dlg->ShowTabMenu(pane, 0, pane->ClientToScreen(wxPoint(60, 14))); }, "tab-menu");
  EXPECT_TRUE(dlg->IsShown());
}

}  // namespace
