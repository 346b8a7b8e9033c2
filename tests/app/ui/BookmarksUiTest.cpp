// The bookmarks in the main window: F8 and F9 on a selection, following keys and "bm:" links,
// the start-up bookmarks, the favourites tree and the properties dialog.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/FavoritesPanelUi.h"
#include "app/MainCommands.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/TabHistory.h"
#include "foundation/text/utils.h"
#include "personal/BookmarkFile.h"
#include "personal/FavoritesDlg.h"
#include "personal/FavoritesModel.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using cp1255::W;
using mainwin::CurrentView;
using mainwin::Pump;
using mainwin::WaitFor;

// Fixture for the tests below: every message box is answered with OK and its text kept, so a test
// can drive the window with keys, links and tree clicks and then compare the messages, the
// bookmarks in memory and the books shown in each pane.
class BookmarksUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The recorder returns at once, so no message stops a test to wait for a person. onMessage
    // runs while the program is still inside the call that raised the message, which lets a test
    // read state that is gone afterwards.
    old_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      if (onMessage) onMessage();
      return static_cast<int>(kIdOk);
    });
  }
  // The handler holds a pointer to this fixture, so the old one must be back before the fixture
  // ends; it stays in place through the base teardown to catch messages raised there. The edit
  // mode flag is global and would otherwise carry over into the next test.
  void TearDown() override {
    MainWindowTest::TearDown();
    SetUserMessageHandler(old_);
    g_PresentationEditMode = false;
  }
  std::string BookmarksPath() const { return plat::JoinPath(userData_, "Bookmarks.txt"); }
  // The tests call this before the window starts, because the favourites tree and the start-up
  // pages are built from this file.
  void WriteBookmarks(const std::string& utf8) { WriteBytes(BookmarksPath(), H(utf8)); }
  // Reads the bookmarks held in memory. Where a test must know that they were also saved, it loads
  // the file into a ConfigFile of its own.
  std::string Value(int index, const char* key) { return BookmarkValue(g_Bookmarks, index, key); }
  bool Called(const std::string& line) const {
    const std::vector<std::string>& c = dlg_->PageCommandCalls();
    return std::find(c.begin(), c.end(), line) != c.end();
  }
  // Opens a book from the tree and selects a word of its page.
  CHHCtrl* OpenAndSelect(int uniqueId, const std::string& utf8Word) {
    // The steps depend on each other: the pane must hold the book before its page can be awaited,
    // and the view is taken only after the page is there. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    ClickBook(uniqueId);
    MyCTabCtrl* pane = dlg_->GetActivePane();
    EXPECT_TRUE(WaitFor([&] { return dlg_->GetPaneBook(pane) && dlg_->GetPaneBook(pane)->uniqueId == uniqueId; }));
    EXPECT_TRUE(WaitForPage(pane, "#EntryPoint"));
    CHHCtrl* view = CurrentView(pane);
    // Found and selected once the page's text is there.
    EXPECT_TRUE(WaitFor([&] { return view && view->FindTextInPage(H(utf8Word), false, true); }, 8000)) << utf8Word;
    return view;
  }
  // A pane with no book counts as not showing it, so this can be polled while the book is still
  // opening.
  bool ShowsBook(MyCTabCtrl* pane, int id) {
    return dlg_->GetPaneBook(pane) && dlg_->GetPaneBook(pane)->uniqueId == id;
  }

  std::vector<std::string> messages_;
  // Optional; left empty, messages are only recorded.
  std::function<void()> onMessage;
  UserMessageHandler old_;
};

// Follows the count of bookmarks through both keys: F9 makes one, F9 in the same book keeps it at
// one, F9 in a second book makes two, F8 without a selection leaves two and F8 with one makes
// three.
TEST_F(BookmarksUi, F9RemembersThePlaceOncePerBookAndF8NeedsASelection) {
  CDi7Dlg* dlg = Start();
  // The general file is current: its title shows, and F9 needs no switch of file.
  XDialogObject* name = dlg->FindObject("Dialog.simaniya_name", false);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->runtimeText, W("סימניות כלליות"));

  OpenAndSelect(1001, "היתה");
  dlg->HandleKey(mainkeys::kF9, kModNone);
  ASSERT_EQ(g_Bookmarks.GetInt("General", "Size"), 1);
  EXPECT_FALSE(Called("OpenBookmarkFile()"));
  EXPECT_EQ(Value(0, "RememberMyLocation"), "1");
  EXPECT_EQ(Value(0, "LoadingMode"), "1");
  EXPECT_EQ(Value(0, "ExactText"), H("היתה"));
  // The key starts with the book's id padded to seven digits and a dash: 1001 gives "0001001-",
  // which is the eight characters compared.
  EXPECT_EQ(Value(0, "bookmark").substr(0, 8), "0001001-");
  EXPECT_EQ(dlg->FavoritesTree()->GetCount(), 1u);
  // A fresh load proves that F9 saved the bookmark and did not just change g_Bookmarks.
  ConfigFile disk;
  ASSERT_TRUE(disk.Load(BookmarksPath()));
  EXPECT_STREQ(disk.GetString("Bookmark0", "LoadingMode", ""), "1");

  // Again in the same book: the same bookmark moves, its loading mode kept.
  g_Bookmarks.SetString("Bookmark0", "LoadingMode", "2");
  // A different word is selected so that the move can be seen: ExactText must change while Size
  // stays 1. The mode was set to 2 just before, since F9 gives a new bookmark 1 and a kept value
  // could not be told from a rewritten one.
  CurrentView(dlg->GetActivePane())->FindTextInPage(H("ובהו"), false, true);
  dlg->HandleKey(mainkeys::kF9, kModNone);
  EXPECT_EQ(g_Bookmarks.GetInt("General", "Size"), 1);
  EXPECT_EQ(Value(0, "LoadingMode"), "2");
  EXPECT_EQ(Value(0, "ExactText"), H("ובהו"));
  EXPECT_EQ(dlg->FavoritesTree()->GetCount(), 1u);
  // In another book: a second one.
  OpenAndSelect(1002, "מאימתי");
  // Cleared after the book is open, so the empty list below speaks for F9 alone.
  messages_.clear();
  dlg->HandleKey(mainkeys::kF9, kModNone);
  EXPECT_EQ(messages_, std::vector<std::string>{});
  EXPECT_EQ(g_Bookmarks.GetInt("General", "Size"), 2);
  EXPECT_EQ(dlg->FavoritesTree()->GetCount(), 2u);

  // F8 without a selection tells how to make one, and stores nothing.
  CurrentView(dlg->GetActivePane())->GetBrowser()->RunScript("window.getSelection().removeAllRanges()");
  messages_.clear();
  dlg->HandleKey(mainkeys::kF8, kModNone);
  ASSERT_EQ(messages_.size(), 1u);
  // rfind with position 0 tests only the start of the message, so the instructions that follow it
  // are free to change.
  EXPECT_EQ(messages_[0].rfind(W("כדי ליצור סימניה צפה (שאינה קשורה לכותרת) חובה לסמן קטע תחילה"), 0), 0u);
  EXPECT_EQ(g_Bookmarks.GetInt("General", "Size"), 2);
  // With a selection, a plain floating bookmark.
  CurrentView(dlg->GetActivePane())->FindTextInPage(H("בערבית"), false, true);
  dlg->HandleKey(mainkeys::kF8, kModNone);
  EXPECT_EQ(g_Bookmarks.GetInt("General", "Size"), 3);
  EXPECT_EQ(Value(2, "RememberMyLocation"), "0");
  EXPECT_EQ(Value(2, "LoadingMode"), "0");
}

TEST_F(BookmarksUi, NoFloatingBookmarksOnTheDailyPages) {
  // Written before the start so that the book with id 3 is in the book table when it is looked up
  // below.
  WriteBytes(lib_.Book("09_יומי/לימוד יומי.txt"), "&UniqueId=3\r\n$ " + H("לימוד יומי") + "\r\n");
  CDi7Dlg* dlg = Start();
  BookInfo* daily = GlobalFindBookByUniqueId(3);
  ASSERT_NE(daily, nullptr);
  std::string shown;
  RenderBook(shown, daily, nullptr, 0, -1);
  MyCTabCtrl* pane = dlg->GetPane(0);
  // The pane gets its book before its text can be searched, so the book and the page text are
  // awaited one after the other; F8 pressed too early would not be tested against the daily page.
  ASSERT_TRUE(WaitFor([&] { return ShowsBook(pane, 3); }));
  // The daily-learning page stands in the tab.
  ASSERT_TRUE(WaitFor([&] { return CurrentView(pane)->FindTextInPage(H("הלימוד היומי"), false, false); }, 8000));
  dlg->HandleKey(mainkeys::kF8, kModNone);
  EXPECT_EQ(messages_, std::vector<std::string>{W("לא ניתן להוסיף סימניות על דף הלימוד היומי ולא על המידע היומי")});
  EXPECT_EQ(g_Bookmarks.GetInt("General", "Size"), 0);
}

TEST_F(BookmarksUi, KeysAndLinksLeadToTheirPlaces) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  // A page with a link made by FormatBookmarkLink's form.
  const std::string page = plat::JoinPath(g_TempFolder, "links.htm");
  // The page declares its character set because the Hebrew heading in the link is stored as single
  // bytes, and the target must come through the browser unchanged.
  WriteBytes(page, "<html><head><meta charset=\"windows-1255\"></head><body dir=rtl><a href=\"#bm:0001002-#" +
                       H("פרק א") + "!\">link</a></body></html>");
  dlg->Navigate(page, "links", false);
  ASSERT_TRUE(WaitFor([&] { return mainwin::PageText(CurrentView(pane)).find("link") != std::string::npos; }, 8000));
  ClickLink(CurrentView(pane), "#bm:", "link");
  ASSERT_TRUE(WaitFor([&] { return ShowsBook(pane, 1002); }, 8000));
  // The link names the heading with a space, while the address that was opened has a B in its
  // place.
  EXPECT_NE(CurrentView(pane)->GetLastURL().find("#" + H("פרקBא")), std::string::npos)
      << CurrentView(pane)->GetLastURL();

  // Malformed keys are refused: the empty one, and one that has a book id but no dash and place
  // after it.
  EXPECT_FALSE(dlg->GoToBookmark("", pane, false));
  EXPECT_FALSE(dlg->GoToBookmark("0001002", pane, false));
  // The list starts empty here, so the comparison below shows that the missing book is reported
  // exactly once.
  messages_.clear();
  EXPECT_FALSE(dlg->GoToBookmark("0424242-#x", pane, false));
  EXPECT_EQ(messages_, std::vector<std::string>{W("הספר המבוקש לא נמצא - אתכם הסליחה")});
  // A media key goes to the player, which shows its pane first; this one names no recording.
  EXPECT_TRUE(dlg->GoToBookmark("9999991-lesson.mp3&1&2", pane, false));
  EXPECT_TRUE(dlg->IsShowPlayerChecked());
  EXPECT_NE(dlg->Player(), nullptr);
  EXPECT_FALSE(Called("PlayMediaSegment("));
  // The media key never asked the book table.
  EXPECT_EQ(messages_, (std::vector<std::string>{W("הספר המבוקש לא נמצא - אתכם הסליחה"), W("קטע המולטימדיה לא נמצא")}));
}

// A jump inside the page already shown must only move the selection; view, address and tab history
// stay as they were.
TEST_F(BookmarksUi, ASelectionBookmarkInTheBookShownJumpsWithoutANewNavigation) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  CHHCtrl* view = OpenAndSelect(1001, "ובהו");
  // Unlike F8 and F9, this call hands back the key for the selected word without adding a
  // bookmark, which gives the test a real key to follow later.
  const std::string key = dlg->Favorites().AddBookmarkAtSelection("", pane, false, true, "");
  ASSERT_EQ(key.substr(0, 8), "0001001-");
  EXPECT_EQ(g_Bookmarks.GetInt("General", "Size"), 0);  // the key alone, nothing stored
  // Moves the selection to other words first. Without this the bookmarked word would still be
  // selected and the last check would pass even if the jump did nothing.
  ASSERT_TRUE(view->FindTextInPage(H("ברא אלהים"), true, false));
  const std::string lastUrl = view->GetLastURL();
  TabHistory* history = pane->GetPage(-1)->GetTabHistory();
  ASSERT_NE(history, nullptr);
  // Both values are kept: a new navigation could add an entry, and a step back or forward could
  // move the current one without adding any.
  const int last = history->Last(), current = history->Current();
  ASSERT_TRUE(dlg->GoToBookmark(key, pane, false));
  // Leaves time for an unwanted navigation to begin before the state is compared.
  Pump(300);
  EXPECT_EQ(CurrentView(pane), view);
  EXPECT_EQ(view->GetLastURL(), lastUrl);
  EXPECT_EQ(history->Last(), last);
  EXPECT_EQ(history->Current(), current);
  EXPECT_EQ(view->GetSelectionText(false, false, false), H("ובהו"));
}

// Four remembered bookmarks cover the cases: two with mode 2 open in the second pane, one with
// mode 0 stays closed, and one points to a book that does not exist.
TEST_F(BookmarksUi, StartupBookmarksOpenInTheirPanesOnce) {
  WriteBookmarks(
      "[General]\r\nSize=4\r\n"
      "[Bookmark0]\r\nname=a\r\nbookmark=0001001-#פרקBב\r\nBookUniqueId=1001\r\nRememberMyLocation=1\r\nLoadingMode="
      "2\r\n"
      "[Bookmark1]\r\nname=b\r\nbookmark=0001002-#פרקBא\r\nBookUniqueId=1002\r\nRememberMyLocation=1\r\nLoadingMode="
      "2\r\n"
      "[Bookmark2]\r\nname=c\r\nbookmark=0001003-#פרקBא\r\nBookUniqueId=1003\r\nRememberMyLocation=1\r\nLoadingMode="
      "0\r\n"
      "[Bookmark3]\r\nname=d\r\nbookmark=0424242-#x\r\nBookUniqueId=424242\r\nRememberMyLocation=1\r\nLoadingMode="
      "7\r\n");
  // The second pane hidden at start: the first bookmark for it switches it on, the second
  // finds it on (switched twice, it would be hidden again).
  WriteBytes(plat::JoinPath(userData_, "UserConfig.txt"), "[General]\r\nSplitScreen=0\r\n");
  bool openingWhileMessage = false;
  // The flag is read at the moment of the message, because it is already false again by the time
  // the wait below returns.
  onMessage = [&] { openingWhileMessage = g_OpeningStartupPages; };
  bool splitAtStart = true;
  // The hook records the split state before the bookmarks change it, so the test can tell that the
  // pane was hidden first and switched on by them.
  CDi7Dlg* dlg = StartWindow([&](CDi7Dlg* d) { d->SetStartupHook([&] { splitAtStart = g_SplitScreen; }); });
  ASSERT_TRUE(WaitFor([&] { return !messages_.empty(); }, 15000));
  EXPECT_FALSE(splitAtStart);
  EXPECT_TRUE(openingWhileMessage);  // the missing book of Bookmark3, told while they open
  EXPECT_FALSE(g_OpeningStartupPages);
  EXPECT_TRUE(g_SplitScreen);
  MyCTabCtrl* lower = dlg->GetPane(1);
  int ids[CDi7Dlg::kMaxPaneBookIds];
  ASSERT_TRUE(WaitFor([&] { return dlg->GetPaneBookIds(lower, ids) == 2; }, 8000));
  // The sum is compared so that either order of the two books passes: 1001 + 1002 = 2003.
  EXPECT_EQ(ids[0] + ids[1], 1001 + 1002);
  EXPECT_EQ(dlg->GetPaneBookIds(dlg->GetPane(0), ids), 0);
  // The tree lists all four, including the one that is not opened and the one whose book is
  // missing.
  EXPECT_EQ(dlg->FavoritesTree()->GetCount(), 4u);
}

// Modes 1 and 7 both lead to the first pane, where the daily page joins them when books are
// enabled for it.
TEST_F(BookmarksUi, TheFirstPaneAndTheDailyLearningPageAtStartup) {
  WriteBookmarks(
      "[General]\r\nSize=2\r\n"
      "[Bookmark0]\r\nname=a\r\nbookmark=0001001-#פרקBב\r\nBookUniqueId=1001\r\nRememberMyLocation=1\r\nLoadingMode="
      "1\r\n"
      "[Bookmark1]\r\nname=b\r\nbookmark=0001002-#פרקBא\r\nBookUniqueId=1002\r\nRememberMyLocation=1\r\nLoadingMode="
      "7\r\n");
  WriteBytes(lib_.Book("09_יומי/לימוד יומי.txt"), "&UniqueId=3\r\n$ " + H("לימוד יומי") + "\r\n");
  // The list holds an empty entry and one that is not a number; neither keeps the daily page from
  // opening.
  WriteBytes(plat::JoinPath(userData_, "DailyLearning.cfg"), "[General]\r\nEnabledBooks=12,,x34\r\n");
  CDi7Dlg* dlg = StartWindow();
  MyCTabCtrl* upper = dlg->GetPane(0);
  int ids[CDi7Dlg::kMaxPaneBookIds];
  ASSERT_TRUE(WaitFor([&] { return dlg->GetPaneBookIds(upper, ids) == 3; }, 15000)) << dlg->GetPaneBookIds(upper, ids);
  // Here the order matters: the bookmarks in the order of the file, then the daily page with id 3.
  EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{1001, 1002, 3}));
  EXPECT_EQ(dlg->GetPaneBookIds(dlg->GetPane(1), ids), 0);
}

TEST_F(BookmarksUi, WithoutEnabledBooksNoDailyLearningPage) {
  WriteBytes(lib_.Book("09_יומי/לימוד יומי.txt"), "&UniqueId=3\r\n$ " + H("לימוד יומי") + "\r\n");
  WriteBytes(plat::JoinPath(userData_, "DailyLearning.cfg"), "[General]\r\nEnabledBooks=\r\n");
  CDi7Dlg* dlg = Start();
  // That nothing opens cannot be waited for, so the window gets half a second in which a page
  // could wrongly appear.
  Pump(500);
  int ids[CDi7Dlg::kMaxPaneBookIds];
  EXPECT_EQ(dlg->GetPaneBookIds(dlg->GetPane(0), ids), 0);
}

// The file has a very long name, a key without a place, no section for index 1 and a section
// beyond Size. The program must start, open nothing from the bad entries and leave the file as it
// is.
TEST_F(BookmarksUi, DamagedFilesStartAndOpenNothingWrong) {
  const std::string big(300 * 1024, 'n');
  WriteBookmarks(
      "[General]\r\nSize=3\r\n"
      "[Bookmark0]\r\nname=" +
      big +
      "\r\nbookmark=12\r\n"
      "[Bookmark2]\r\nname=ok\r\nbookmark=0001001-#פרקBא\r\n"
      "[Bookmark7]\r\nname=stray\r\nbookmark=0001002-#פרקBא\r\n");
  const std::string before = ReadBytes(BookmarksPath());
  CDi7Dlg* dlg = Start();
  FavoritesTreeCtrl* tree = dlg->FavoritesTree();
  // Size decides here: the missing Bookmark1 still has its row and Bookmark7 has none.
  ASSERT_EQ(tree->GetCount(), 3u);
  MyCTabCtrl* pane = dlg->GetActivePane();
  const std::size_t calls = dlg->PageCommandCalls().size();
  // Index 0 has the key "12", with no dash, and index 1 has no key at all. Opening either must not
  // even issue a page command, which the count taken above shows.
  for (int index : {0, 1}) {
    dlg->Favorites().OpenBookmark(index, pane, false);
    Pump(200);
    EXPECT_EQ(dlg->GetPaneBook(pane), nullptr) << index;
  }
  EXPECT_EQ(dlg->PageCommandCalls().size(), calls);
  EXPECT_EQ(ReadBytes(BookmarksPath()), before);
  // A Size far beyond the sections starts at once with the sections there are.
  dlg->Destroy();
  dlg_ = nullptr;
  // wxWidgets deletes a destroyed top-level window only later, from the event loop, so events must
  // run before the file is replaced and a second window starts.
  Pump(50);
  WriteBookmarks("[General]\r\nSize=2000000000\r\n[Bookmark0]\r\nname=one\r\nbookmark=0001001-#פרקBא\r\n");
  dlg = Start();
  EXPECT_EQ(dlg->FavoritesTree()->GetCount(), 1u);
}

// Runs the properties dialog that the next call opens: fields changed by edit, then OK.
void ConfirmNextProperties(const std::function<void(FavoritesDlg&)>& edit, bool* seen = nullptr) {
  // Must be called before the dialog is opened: the opening call does not return until the dialog
  // closes, so the timer has to act from inside the dialog's own event loop. The target of seen
  // must still exist then.
  auto* timer = new wxTimer;
  timer->Bind(wxEVT_TIMER, [timer, edit, seen](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dlg = dynamic_cast<FavoritesDlg*>(w); dlg && dlg->IsShown()) {
        // Stopped before the edit, so a tick that arrives while the dialog is being changed cannot
        // confirm it twice.
        timer->Stop();
        if (seen) *seen = true;
        edit(*dlg);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        // The timer is deleted later from the event loop, because its own handler is still running
        // here.
        wxTheApp->CallAfter([timer] { delete timer; });
        return;
      }
  });
  // Repeats every 200 ms, so a dialog that takes longer to appear is found on a later tick.
  timer->Start(200);
}

TEST_F(BookmarksUi, TheTreeMovesChecksAndEditsBookmarks) {
  WriteBookmarks(
      "[General]\r\nSize=4\r\n"
      "[Bookmark0]\r\nname=a\r\nbookmark=0001001-#פרקBא\r\nBookUniqueId=1001\r\nRememberMyLocation=1\r\nLoadingMode="
      "2\r\n"
      "[Bookmark1]\r\nname=b\r\nbookmark=9999991-x\r\nbook=http://host/l.mp3\r\n"
      "[Bookmark2]\r\nname=a\r\nbookmark=0001001-#פרקBא\r\nBookUniqueId=1001\r\n"
      "[Bookmark3]\r\nname=e@@@@ tm=4; tp=1;\r\nbookmark=0001001-#פרקBב\r\nBookUniqueId=1001\r\n");
  const char* shot = std::getenv("DI7_FAVORITES_WINDOW_SHOT");
  // The program's own icons, as the sample program folder has them.
  for (const std::string& f : BookmarkIconFiles()) {
    // The icons are copied before the window is made, so that they are in place when the tree
    // loads its images. Files absent from the samples are skipped.
    const std::string from = plat::JoinPath(std::string(DI7_SOURCE_DIR) + "/samples", f);
    if (plat::FileExists(from)) WriteBytes(plat::JoinPath(lib_.program, f), ReadBytes(from));
  }
  CDi7Dlg* dlg = StartWindow();
  ASSERT_TRUE(WaitFor([&] { return dlg->StartupComplete(); }));
  FavoritesTreeCtrl* tree = dlg->FavoritesTree();
  ASSERT_EQ(tree->GetCount(), 4u);
  // Looks the row up by bookmark index on each use, since moves change which bookmark stands at an
  // index.
  auto item = [&](int i) { return tree->FindBookmarkItem(i); };
  // Kinds: the audio bookmark; a later duplicate of key and name.
  dlg->Favorites().CheckBookmarksByKind(true, 3);
  EXPECT_TRUE(tree->IsChecked(item(1)));
  dlg->Favorites().CheckBookmarksByKind(true, 5);
  EXPECT_FALSE(tree->IsChecked(item(0)));
  // Bookmarks 0 and 2 share both key and name, and only the later one is marked, so deleting the
  // checked ones would leave one copy.
  EXPECT_TRUE(tree->IsChecked(item(2)));
  dlg->Favorites().SetAllBookmarkChecks(false);
  EXPECT_FALSE(tree->IsChecked(item(1)));
  // Only b is checked, so after the moves below the check shows whether it followed the bookmark
  // or stayed with the row.
  tree->SetChecked(item(1), true);
  if (shot) {
    dlg->SetSize(0, 0, 1180, 900);
    Pump(1500);
    std::system((std::string("import -window root ") + shot).c_str());
  }

  // The first item cannot move up; moving carries the check with the bookmark.
  tree->SelectItem(item(0));
  dlg->Favorites().OnBookmarkUp();
  EXPECT_EQ(Value(0, "name"), "a");
  tree->SelectItem(item(1));
  dlg->Favorites().OnBookmarkUp();
  // The names go from a, b, a, e to b, a, a, e; the check and the selection must now be on row 0.
  EXPECT_EQ(Value(0, "name"), "b");
  EXPECT_EQ(Value(1, "name"), "a");
  EXPECT_TRUE(tree->IsChecked(item(0)));
  EXPECT_FALSE(tree->IsChecked(item(1)));
  EXPECT_EQ(tree->GetSelection(), item(0));
  // The lowest bit is masked off, so images 22 and 23 both pass and the check state does not
  // affect the comparison.
  EXPECT_EQ(tree->GetItemImage(item(0)) & ~1, 22);
  dlg->Favorites().OnBookmarkDown();
  EXPECT_EQ(Value(1, "name"), "b");
  EXPECT_TRUE(tree->IsChecked(item(1)));
  ConfigFile disk;
  // The moves must be saved as they happen: b is back at index 1 in the file too, with no separate
  // save call.
  ASSERT_TRUE(disk.Load(BookmarksPath()));
  EXPECT_STREQ(disk.GetString("Bookmark1", "name", ""), "b");
  tree->SelectItem(item(3));
  dlg->Favorites().OnBookmarkDown();  // the last one stays
  EXPECT_EQ(Value(3, "name"), "e@@@@ tm=4; tp=1;");

  // The properties of the remember-my-place bookmark: confirmed with the box set, LoadingMode 2
  // becomes 1.
  bool seen = false;
  // Set up first, because EditBookmark returns only after the dialog has been confirmed.
  ConfirmNextProperties([](FavoritesDlg& d) { d.NameEdit()->SetValue(wxString::FromUTF8("שם חדש")); }, &seen);
  dlg->EditBookmark(item(0), false);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Value(0, "LoadingMode"), "1");
  EXPECT_EQ(Value(0, "name"), W("שם חדש"));
  EXPECT_EQ(plat::FromWx(tree->GetItemText(item(0))), W("שם חדש"));
  ASSERT_TRUE(disk.Load(BookmarksPath()));
  EXPECT_EQ(std::string(disk.GetString("Bookmark0", "name", "")), W("שם חדש"));
  // The skin's "favorites_page" brings the favourites into view, also from a hidden panel.
  dlg->HideRightPanelBox()->SetValue(true);
  // Setting a wxCheckBox from code sends no event, so the handler is called directly.
  dlg->OnHideRightPanel();
  ASSERT_FALSE(dlg->IsRightPanelShown());
  XDialogObject* page = dlg->FindObject("Dialog.favorites_page", false);
  ASSERT_NE(page, nullptr);
  dlg->ActivateObject(page, false, 0, false);
  EXPECT_TRUE(dlg->IsRightPanelShown());
  // Checks the tree's parents as well: a tree on a page that is not selected, or in a hidden
  // panel, would fail.
  EXPECT_TRUE(tree->IsShownOnScreen());
  // A presentation bookmark outside edit mode is not edited here.
  messages_.clear();
  dlg->EditBookmark(item(3), false);
  ASSERT_EQ(messages_.size(), 1u);
  // Exactly one message, and no properties dialog: no timer was set this time, so an open dialog
  // would have nothing to confirm it.
  EXPECT_EQ(messages_[0].rfind(W("עריכת סימניה זו אפשרית רק במצב עריכת מצגת"), 0), 0u);
}

}  // namespace
