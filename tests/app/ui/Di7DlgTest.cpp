// The main window on a small sample library, made in the test process (the words say "direct",
// so that no other process is touched).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/FullDisk.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

// Starts the main window over a small library and follows it from start-up to closing: its panes,
// book tree, check marks, timer, page commands and the files it leaves behind. Settings and
// damaged files are put in place before the window is made, because they are read during start-up.
// Closing is done with OnCancel, after which the tests look at globals, timers and the disk. Page
// content arrives through the event loop, so it is waited for and not read at once. Tree items and
// books point at each other, which lets tests go from a unique id to an item and back.
std::string TreeText(wxTreeCtrl* tree, wxTreeItemId item) { return plat::FromWx(tree->GetItemText(item)); }

// Gives the direct children only, in tree order. The cookie carries the position from one call to
// the next, so both calls must share it.
std::vector<wxTreeItemId> Children(wxTreeCtrl* tree, wxTreeItemId item) {
  std::vector<wxTreeItemId> out;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
    out.push_back(c);
  return out;
}

// The Start here hides the fixture's own, so a test that reads page content has to wait for the
// load itself.
class Di7DlgTest : public MainWindowTest<> {
 protected:
  // The window made and shown, without waiting for its pages.
  CDi7Dlg* Start(const std::function<void(CDi7Dlg*)>& beforeInit = {}) { return StartWindow(beforeInit); }
};

TEST_F(Di7DlgTest, PanesShowTheirStartPage) {
  CDi7Dlg* dlg = Start();
  for (int p = 0; p < 2; ++p) {
    MyCTabCtrl* pane = dlg->GetPane(p);
    ASSERT_TRUE(pane);
    ASSERT_GE(pane->GetItemCount(), 1);
    EXPECT_EQ(pane->GetTabTitle(0), cp1255::W("ברוכים הבאים"));
    CHHCtrl* view = pane->GetPage(0)->GetView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsShown());
    wxRect r = view->GetRect();
    // Compared directly because pane and view give their positions in the same coordinates; a view
    // laid out at the wrong place would start outside its pane.
    EXPECT_TRUE(pane->GetRect().Contains(r.GetTopLeft())) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    // The page shows from its own navigation (laying the panes out does not reload a view):
    // the history copy has loaded and holds the start page's text.
    EXPECT_TRUE(WaitFor(
        [&] { return view->GetLocationURL().find("his_temp") != std::string::npos && view->IsLoadDone(100000); },
        15000))
        << view->GetLastURL() << " browser " << (view->GetBrowser() != nullptr) << " file "
        << pane->GetPage(0)->pageFile;
    wxString text;
    // The body is tested inside the script, so a page without one gives an empty text instead of a
    // script error.
    ASSERT_TRUE(view->GetBrowser()->RunScript("document.body ? document.body.innerText : ''", &text));
    EXPECT_NE(plat::FromWx(text).find(cp1255::W("ברוכים הבאים")), std::string::npos);
  }
}

// A book opened from the tree as soon as the window is on the screen, before its start pages
// were shown (on a loaded machine the click comes first): the book stays in its tab, the start
// page that was waiting does not take its place.
TEST_F(Di7DlgTest, ABookOpenedBeforeTheStartPagesWereShownStays) {
  // The window is built step by step here instead of through Start, so that no event is pumped
  // between Show and the opening of the book. The paths and skin folders must be set before the
  // window is created.
  g_AppPaths = MakeAppPaths(lib_.program, ChooseUserDataFolder(lib_.program, temp_.Sub("docs")));
  XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", userData_ + "/Skins/");
  CommandLineWords words;
  words.direct = true;
  dlg_ = new CDi7Dlg(words);
  ASSERT_TRUE(dlg_->CreateMainWindow());
  dlg_->Show();
  BookInfo* book = GlobalFindBookByUniqueId(1001);
  ASSERT_NE(book, nullptr);
  // Called straight after Show, while the work queued for the start pages is still waiting.
  dlg_->OpenBookOfTreeItem(wxTreeItemId(reinterpret_cast<void*>(book->treeItem)));
  MyCTabCtrl* pane = dlg_->GetPane(0);
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* view = CurrentView(pane);
        return view && view->IsLoadDone(100000) && !view->GetLocationURL().empty();
      },
      15000));
  // Whatever was queued when the window showed has run by now.
  Pump(300);
  // The view is fetched again, since the queued work may have changed what the tab shows.
  CHHCtrl* view = CurrentView(pane);
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  // Both are checked: the tab must still belong to the book, and its view must not show the start
  // page's text.
  EXPECT_EQ(pane->GetPage(0)->pageSource.book, book);
  EXPECT_EQ(PageText(view).find(cp1255::W("ברוכים הבאים")), std::string::npos) << view->GetLocationURL();
}

TEST_F(Di7DlgTest, TheBookTreeHasTheLibrarysFoldersAndTheUsersBooks) {
  CDi7Dlg* dlg = Start();
  wxTreeCtrl* tree = dlg->BookTree();
  std::vector<wxTreeItemId> roots = Children(tree, tree->GetRootItem());
  ASSERT_EQ(roots.size(), 4u);
  const char* folders[] = {"תנ''ך", "משנה", "עזרה", "הספרים שלי"};
  // The number beside each title is its index in the book table. It runs on from folder to folder,
  // 0 to 5, and does not start again in each one.
  std::vector<std::vector<std::pair<std::string, int>>> books = {
      {{"בראשית", 0}, {"תורה בטעמים", 1}}, {{"משנה ברכות", 2}, {"טיוטה", 3}}, {{"עזרה", 4}}, {{"הערות שלי", 5}}};
  for (std::size_t i = 0; i < roots.size(); ++i) {
    EXPECT_EQ(TreeText(tree, roots[i]), H(folders[i]));
    // A folder is marked by the bit 0x8000 in its item data, while a book's data is just its table
    // index.
    EXPECT_NE(dlg->GetTreeItemData(roots[i]) & 0x8000, 0);
    EXPECT_EQ(dlg->GetTreeItemImage(roots[i]), 0);
    EXPECT_EQ(dlg->GetBookOfTreeItem(roots[i]), nullptr);
    std::vector<wxTreeItemId> kids = Children(tree, roots[i]);
    ASSERT_EQ(kids.size(), books[i].size()) << i;
    for (std::size_t k = 0; k < kids.size(); ++k) {
      EXPECT_EQ(TreeText(tree, kids[k]), H(books[i][k].first));
      EXPECT_EQ(dlg->GetTreeItemData(kids[k]), books[i][k].second);
      // An unmarked book has image 8 and an unmarked folder image 0; a mark is added in the low
      // bits, so a marked book has 8 + 1 = 9.
      EXPECT_EQ(dlg->GetTreeItemImage(kids[k]), 8);
      BookInfo* book = dlg->GetBookOfTreeItem(kids[k]);
      ASSERT_TRUE(book);
      EXPECT_EQ(book->tableIndex, books[i][k].second);
      // The link also has to lead back from the book to this item, as other code finds the item
      // through the book.
      EXPECT_EQ(book->treeItem, reinterpret_cast<BookTreeItem>(kids[k].GetID()));
    }
  }
  EXPECT_EQ(GlobalFindBookByUniqueId(20000)->title, H("הערות שלי"));
  EXPECT_EQ(GetBookFromTreeItem(roots[1]), nullptr);
  EXPECT_EQ(GetBookFromTreeItem(Children(tree, roots[1])[0]), GlobalFindBookByUniqueId(1002));
  EXPECT_TRUE(GlobalSelectBookInTree(1002));
  // Without an argument the lookup uses the selected item, so this shows that the call above
  // really moved the selection.
  EXPECT_EQ(dlg->GetBookOfTreeItem(), GlobalFindBookByUniqueId(1002));
  // An id that no book has gives false.
  EXPECT_FALSE(GlobalSelectBookInTree(4242));
}

TEST_F(Di7DlgTest, CheckStatesOfBooksAndTheirFolders) {
  CDi7Dlg* dlg = Start();
  wxTreeCtrl* tree = dlg->BookTree();
  auto itemOf = [](int id) { return wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(id)->treeItem)); };
  wxTreeItemId tanach = Children(tree, tree->GetRootItem())[0];
  // The folder holds two books, 1001 and 1003. One marked gives the folder image 3, partly marked;
  // both give 1; clearing one brings it back to 3.
  dlg->SetTreeCheck(true, itemOf(1001));
  EXPECT_EQ(dlg->GetTreeItemImage(itemOf(1001)), 9);
  EXPECT_EQ(dlg->GetTreeItemImage(tanach), 3);
  dlg->SetTreeCheck(true, itemOf(1003));
  EXPECT_EQ(dlg->GetTreeItemImage(tanach), 1);
  dlg->SetTreeCheck(false, itemOf(1001));
  EXPECT_EQ(dlg->GetTreeItemImage(tanach), 3);
  // Everything, then nothing.
  std::function<void(wxTreeItemId, int)> expectAll = [&](wxTreeItemId item, int state) {
    // Goes down through all levels. Masking with 3 leaves the mark alone, so books and folders
    // compare alike: 9 & 3 and 1 & 3 are both 1, 8 & 3 is 0.
    for (wxTreeItemId c : Children(tree, item)) {
      EXPECT_EQ(dlg->GetTreeItemImage(c) & 3, state) << TreeText(tree, c);
      expectAll(c, state);
    }
  };
  dlg->SetTreeCheckRecursive(true, tree->GetRootItem());
  expectAll(tree->GetRootItem(), 1);
  dlg->SetTreeCheckRecursive(false, tree->GetRootItem());
  expectAll(tree->GetRootItem(), 0);
  // A special item (image 11 and more) is left alone.
  wxTreeItemId special = tree->AppendItem(tree->GetRootItem(), "tool", 12, 12);
  dlg->SetTreeCheckRecursive(true, tree->GetRootItem());
  EXPECT_EQ(tree->GetItemImage(special), 12);
}

TEST_F(Di7DlgTest, NewTabsAtTheEndOfEachPaneWhenAskedFor) {
  // Written before Start, since the window reads the setting while it is being made.
  WriteBytes(plat::JoinPath(userData_, "UserConfig.txt"), "[General]\r\nEnableAutoNewTab=1\r\n");
  CDi7Dlg* dlg = Start();
  for (int p = 0; p < 2; ++p) {
    MyCTabCtrl* pane = dlg->GetPane(p);
    ASSERT_EQ(pane->GetItemCount(), 2);
    EXPECT_EQ(pane->GetTabTitle(0), cp1255::W("ברוכים הבאים"));
    EXPECT_EQ(pane->GetTabTitle(1), NewTabTitle());
    // The added tab must not take the selection away from the start page.
    EXPECT_EQ(pane->GetCurSel(), 0);
  }
  // Called again, nothing more is added.
  dlg->EnsureNewPageTab();
  // The call can be repeated without harm: a pane that already ends in a new tab keeps its two
  // tabs.
  EXPECT_EQ(dlg->GetPane(0)->GetItemCount(), 2);
  // The link page the new tab offers.
  std::string link = dlg->WriteLinkPage();
  ASSERT_FALSE(link.empty());
  EXPECT_NE(ReadBytes(link).find("#dbindex_open!"), std::string::npos);
}

TEST_F(Di7DlgTest, WithoutAutoNewTabNoPaneGetsANewTab) {
  CDi7Dlg* dlg = Start();
  for (int p = 0; p < 2; ++p) EXPECT_EQ(dlg->GetPane(p)->GetItemCount(), 1);
}

TEST_F(Di7DlgTest, TimerTicksDoNothingMoreUntilStartUpIsComplete) {
  // Both start with the opposite of what is expected, so the test also fails if the hook is never
  // called.
  std::int64_t ticksInBox = -1;
  bool completeInBox = true;
  CDi7Dlg* dlg = Start([&](CDi7Dlg* d) {
    // A message box during start-up: its loop lets the timer tick.
    d->SetStartupHook([d, &ticksInBox, &completeInBox] {
      // The sleep and the twenty rounds of 5 ms give the timer time to fire inside the hook, where
      // the count must still stay 0.
      wxMilliSleep(30);
      for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
      }
      ticksInBox = d->PollTicks();
      completeInBox = d->StartupComplete();
    });
  });
  EXPECT_FALSE(completeInBox);
  EXPECT_EQ(ticksInBox, 0);
  EXPECT_TRUE(dlg->StartupComplete());
  // Once start-up is complete the same timer counts its ticks, which shows that the zero above
  // came from the start-up state and not from a dead timer.
  EXPECT_TRUE(WaitFor([&] { return dlg->PollTicks() > 0; }, 2000));
  EXPECT_TRUE(dlg->IsDialogTimerRunning(CDi7Dlg::kPollTimerId));
}

TEST_F(Di7DlgTest, APendingCommandOfAPaneReachesTheDispatcher) {
  CDi7Dlg* dlg = Start();
  std::string page = plat::JoinPath(g_TempFolder, "cmd.htm");
  WriteBytes(page, "<html><body><a id=x href=\"#daily_test!\">x</a></body></html>");
  MyCTabCtrl* pane = dlg->GetPane(1);
  CHHCtrl* view = pane->GetPage(0)->GetView();
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  // Called before ShowPage, so that the next wait is for the new page and is not satisfied by the
  // page already loaded.
  view->StartLoadWait();
  pane->ShowPage(page, 0);
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  // The click arrives later as a pending command of the pane. The link "#daily_test!" reaches the
  // dispatcher as "daily_test", without the '#' and the '!'.
  view->GetBrowser()->RunScript("document.getElementById('x').click();");
  EXPECT_TRUE(WaitFor([&] { return dlg->LastPageCommand() == "daily_test"; }, 5000)) << dlg->LastPageCommand();
}

TEST_F(Di7DlgTest, ClosingSavesTheSettingsAndEmptiesOnlyTheTempFolder) {
  // An empty settings file, so the values found after closing come from the program's defaults and
  // the window itself.
  WriteBytes(plat::JoinPath(userData_, "UserConfig.txt"), "");
  CDi7Dlg* dlg = Start();
  WriteBytes(plat::JoinPath(g_TempFolder, "left.htm"), "x");
  WriteBytes(plat::JoinPath(userData_, "Notes.txt"), "keep");
  std::string before = ReadBytes(plat::JoinPath(userData_, "Book1001.txt"));
  dlg->OnCancel();
  EXPECT_TRUE(g_AppClosing);
  // Timers must be stopped by closing, or a tick could still reach a window that is going away.
  EXPECT_FALSE(dlg->IsDialogTimerRunning(CDi7Dlg::kPollTimerId));
  EXPECT_FALSE(dlg->IsDialogTimerRunning(XDialogCore::kSkinTimerId));
  EXPECT_TRUE(plat::ListFolder(g_TempFolder).empty());
  EXPECT_EQ(ReadBytes(plat::JoinPath(userData_, "Notes.txt")), "keep");
  // Neither the user's notes and paragraph comments nor the user's own book may be touched; only
  // the temporary folder is emptied.
  EXPECT_EQ(ReadBytes(plat::JoinPath(userData_, "Book1001.txt")), before);
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(userData_, "MyBooks/" + H("0000_הערות שלי.txt"))));
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(plat::JoinPath(userData_, "UserConfig.txt")));
  // The fallback "missing" tells a key that was not saved from one saved with the default of 100.
  EXPECT_STREQ(saved.GetString("General", "HistorySize", "missing"), "100");
  EXPECT_STRNE(saved.GetString("General", "WindowPlacement", ""), "");
}

// Quitting on a full disk: the settings that cannot be saved are told once, and the settings
// file keeps what it held.
TEST_F(Di7DlgTest, QuittingOnAFullDiskTellsOnceThatTheSettingsAreLost) {
  const std::string config = plat::JoinPath(userData_, "UserConfig.txt");
  const std::string before = "[General]\r\nHistorySize=77\r\n";
  WriteBytes(config, before);
  CDi7Dlg* dlg = Start();
  MessageCatcher messages;
  // Switched on only after Start, so writes made during start-up still succeed and the one message
  // comes from closing.
  plat::FailEveryReplacingWrite();
  dlg->OnCancel();
  plat::FailReplacingWrite(0);
  EXPECT_EQ(ReadBytes(config), before);
  int told = 0;
  // Each comparison adds 0 or 1, which counts the messages that name the settings file. The total
  // is checked as well, so no other message may appear.
  for (const std::string& m : messages.Messages()) told += m.find("UserConfig.txt") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(messages.Messages().size(), 1u);
  // A failed save must also clear away its temporary file.
  for (const plat::FolderEntry& e : plat::ListFolder(userData_))
    EXPECT_EQ(e.name.find(".tmp"), std::string::npos) << e.name;
}

TEST_F(Di7DlgTest, AnEmptyTempFolderPathDeletesNothingAtClosing) {
  CDi7Dlg* dlg = Start();
  std::string keep = plat::JoinPath(g_TempFolder, "keep.htm");
  WriteBytes(keep, "x");
  std::string temp = g_TempFolder;
  // Only the path is emptied while the folder stays on disk. An empty path must not be taken for
  // the root or the current folder when closing deletes files.
  g_TempFolder.clear();
  dlg->OnCancel();
  EXPECT_TRUE(plat::FileExists(keep));
  // The path is a global and is put back for whatever uses it afterwards.
  g_TempFolder = temp;
}

TEST_F(Di7DlgTest, BadSettingsAndAnEmptyLibraryAreToldAndNoFileIsLost) {
  // The length is given because the text holds zero bytes; without it the string would end at the
  // first of them.
  std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  std::string config = plat::JoinPath(lib_.program, "Config.txt");
  WriteBytes(config, binary);
  // UserConfig.txt as a folder cannot be read, whoever runs the test.
  std::string userConfig = plat::JoinPath(userData_, "UserConfig.txt");
  plat::MakeFolders(userConfig);
  WriteBytes(plat::JoinPath(userConfig, "inside.txt"), "x");
  std::string books = plat::JoinPath(lib_.program, "Books");
  // The star stands outside the quotes so that the shell expands it. The Books folder itself
  // stays, but empty.
  std::system(("rm -rf '" + books + "'/*").c_str());
  MessageCatcher messages;
  CDi7Dlg* dlg = Start();
  // The messages may come after Start has returned, so they are waited for.
  ASSERT_TRUE(WaitFor([&] { return !messages.Messages().empty(); }, 3000));
  // Joined into one text, so that neither the order of the messages nor their number matters.
  std::string all;
  for (const std::string& m : messages.Messages()) all += m;
  EXPECT_NE(all.find("Config.txt"), std::string::npos) << all;
  EXPECT_NE(all.find("UserConfig.txt"), std::string::npos) << all;
  EXPECT_NE(all.find("/Books"), std::string::npos) << all;
  EXPECT_TRUE(dlg->IsShown());
  std::vector<wxTreeItemId> roots = Children(dlg->BookTree(), dlg->BookTree()->GetRootItem());
  EXPECT_EQ(roots.size(), 1u);  // only the user's own books
  // Closing normally saves settings; files that could not be read must be left as they are and not
  // replaced with defaults.
  dlg->OnCancel();
  EXPECT_EQ(ReadBytes(config), binary);
  EXPECT_EQ(ReadBytes(plat::JoinPath(userConfig, "inside.txt")), "x");
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(userData_, "Book1001.txt")));
}

TEST_F(Di7DlgTest, TheMaintenanceObjectFollowsTheDeveloperMarker) {
  // The marker file is looked for in the current folder, so the test moves to its own temporary
  // folder, which has no marker yet.
  std::string cwd = plat::CurrentFolder();
  ASSERT_TRUE(plat::SetCurrentFolder(temp_.Path()));
  CDi7Dlg* dlg = Start();
  EXPECT_FALSE(dlg->IsSkinObjectShown("maint"));
  // The skin's objects come from the main window's own skin file.
  EXPECT_NE(dlg->XdlPath().find("CDi7Dlg.xdl"), std::string::npos);
  XDialogObject* header = dlg->FindObject("Dialog.header", false);
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->IsPlaced());
  XDialogObject* maint = dlg->FindObject("Dialog.maint", false);
  ASSERT_TRUE(maint);
  // A hidden object is still found by name but is given no place, unlike the header above.
  EXPECT_FALSE(maint->IsPlaced());
  dlg->Destroy();
  // Cleared so that the destroyed window is not used again. The marker is read while a window
  // starts, so its effect needs a second window.
  dlg_ = nullptr;
  WriteBytes(temp_.Sub("debug.txt"), "");
  dlg = Start();
  EXPECT_TRUE(g_DebugMode);
  EXPECT_TRUE(dlg->IsSkinObjectShown("maint"));
  // The current folder and the debug mode belong to the whole process, so both are put back for
  // the tests that follow.
  plat::SetCurrentFolder(cwd);
  g_DebugMode = false;
}

}  // namespace
