// The main window's key table, command table and menus, run against a recording window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/EditorToolCommands.h"
#include "app/MainCommands.h"
#include "app/PageCommandDispatcher.h"
#include "authoring/ToolHost.h"
#include "downloads/UpdateChecker.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/FileDialogs.h"
#include "library/BookLibrary.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "personal/BookmarkFile.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/ScopedGlobal.h"

namespace {

using mainkeys::kEscape;
using mainkeys::kF2;
using mainkeys::kF8;
using mainkeys::kF9;
using mainkeys::kLeft;
using mainkeys::kReturn;
using mainkeys::kRight;

// The window: its own actions are logged as "[action]", tool calls as their call.
class FakeWindow : public MainCommandHost {
 public:
  // Window actions and recorded tool calls share this one list, so a comparison with it checks the
  // order of steps as well as their presence. It grows for the whole test; a test that runs
  // several commands clears it between them.
  std::vector<std::string> log;
  // Not owned. Null stands for a tab without a book; most tests that need one point it at the
  // fixture's record_.info, which outlives the command.
  BookInfo* book = nullptr;
  // Kept apart from book because a null book has two meanings. With this false a tool that needs a
  // book is silently skipped; with it true the user is told that the book is gone.
  bool bookGone = false;
  int pane = 0;
  bool ctrl = false;
  // The answer given by both RecordToolCall and RunEditorTool. It starts false, so commands that
  // refresh the page after a success stay at a single log entry unless a test turns this on.
  bool toolCallsSucceed = false;
  std::string selection;
  // Plays the user in front of an open menu: it gets the entries and returns the chosen id. The
  // default 0 is a menu closed without a choice, after which nothing should run.
  std::function<int(const std::vector<MenuEntry>&)> track = [](const std::vector<MenuEntry>&) { return 0; };
  // Copies of the menus in the order they were tracked, so a test can inspect them after the
  // command has returned and count how many were opened.
  std::vector<std::vector<MenuEntry>> menus;
  // Runs when a command reaches the window (a tool call, or the clearing of the search history).
  std::function<void()> onToolCall;

  int ActivePane() override { return pane; }
  BookInfo* ShownBook() override { return book; }
  bool ShownBookGone() override { return bookGone; }
  void CloseCurrentTab() override { log.push_back("[close tab]"); }
  void OpenBookmarkFile(const std::string& path) override { log.push_back("OpenBookmarkFile(" + path + ")"); }
  void NewTab() override { log.push_back("[new tab]"); }
  void CloseOtherTabs() override { log.push_back("[close others]"); }
  void RefreshActivePage(int flags) override { log.push_back("[refresh " + std::to_string(flags) + "]"); }
  void RedrawWindow() override { log.push_back("[redraw]"); }
  bool GoBack() override {
    log.push_back("[back]");
    return true;
  }
  bool GoForward() override {
    log.push_back("[forward]");
    return true;
  }
  void ShowTabHistory() override { log.push_back("[history]"); }
  void SelectShownBookInTree() override { log.push_back("[select in tree]"); }
  void RebuildBookTree() override { log.push_back("[rebuild tree]"); }
  void OpenBookEditor(bool keepIfOpen, int bookId) override {
    log.push_back("[book editor " + std::to_string(keepIfOpen) + "," + std::to_string(bookId) + "]");
  }
  void ShowHtmlImprover() override { log.push_back("[html improver]"); }
  void ShowContentsPage() override { log.push_back("ShowContentsPage(" + std::to_string(pane) + ")"); }
  void ShowStatisticsPage() override { log.push_back("ShowStatisticsPage(" + std::to_string(pane) + ")"); }
  void ShowDebugPanel() override { log.push_back("ShowDebugPanel()"); }
  void OpenDailyLearningSettings() override { log.push_back("[daily settings]"); }
  void OpenDayInfoStudy(int kind, int dayOffset) override {
    log.push_back("OpenDayInfoStudy(" + std::to_string(kind) + "," + std::to_string(dayOffset) + ")");
  }
  void ToggleSplitScreen() override { log.push_back("[split]"); }
  void ShowPlayer(bool show) override { log.push_back(show ? "[show player]" : "[hide player]"); }
  void CloseProgram() override { log.push_back("[close program]"); }
  void ShowPage(const std::string& path, const std::string& title) override {
    log.push_back("[show " + title + "]");
    shownPage = path;
  }
  // The menu is stored and "[menu]" logged before the callback answers. Whatever the choice then
  // runs is logged after it, and a callback that opens a second menu finds the first one already
  // recorded.
  int TrackMenu(const std::vector<MenuEntry>& menu) override {
    menus.push_back(menu);
    log.push_back("[menu]");
    return track(menu);
  }
  void ShowLnkButton(bool show) override { log.push_back(show ? "[lnk shown]" : "[lnk hidden]"); }
  // ShowLinkSettings only logs and does not raise this flag, so a test sets the visibility it
  // wants before every run of the command.
  bool linkSettingsVisible = false;
  bool LinkSettingsVisible() override { return linkSettingsVisible; }
  void ShowLinkSettings() override { log.push_back("[link settings shown]"); }
  std::string SelectedText() override { return selection; }
  void SetSearchLineText(const std::string& text) override { log.push_back("[search line " + text + "]"); }
  void FocusSearchLine() override { log.push_back("FocusSearchLine()"); }
  void MarkSearchLine() override { log.push_back("OnMark()"); }
  // The callback runs inside the call, while the command is still at work. A test can thus see the
  // values the globals have at that moment, which may differ from those after the command
  // returned.
  void ClearSearchHistory() override {
    log.push_back("ClearSearchHistory()");
    if (onToolCall) onToolCall();
  }
  bool CtrlHeld() override { return ctrl; }
  bool ShellOpen(const std::string& path) override {
    log.push_back("[open " + path + "]");
    return openSucceeds;
  }
  void AddFloatingBookmark(bool rememberLocation, const std::string& text) override {
    log.push_back(std::string("AddFloatingBookmark(") + (rememberLocation ? "1" : "0") + "," + text + ")");
  }
  // Receives the text of a call for a command or key with no installed action, such as
  // "OnlineReplaceSelection(1)". The line is logged unchanged, then onToolCall runs, and the
  // answer decides about a refresh after success.
  bool RecordToolCall(const std::string& line) override {
    log.push_back(line);
    if (onToolCall) onToolCall();
    return toolCallsSucceed;
  }
  void OnFind() override { log.push_back("[find]"); }
  void StopCurrentSearchTask() override { log.push_back("[stop search]"); }
  void ToggleBookProperties() override { log.push_back("[book properties]"); }
  // The suffix tells whether a book pointer was passed: id 29230 with a book gives "[tool 29230 on
  // the book]", and 29247 with null gives "[tool 29247]".
  bool RunEditorTool(int id, BookInfo* shown) override {
    log.push_back("[tool " + std::to_string(id) + (shown ? " on the book]" : "]"));
    return toolCallsSucceed;
  }
  // The callback changes the loaded parameters before the answer is returned. The caller therefore
  // decides about saving after the change is in memory, and copierChanges can deny a change that
  // the callback did make.
  bool RunBookConfigCopier() override {
    log.push_back("[copier]");
    if (copier) copier();
    return copierChanges;
  }

  bool copierChanges = false;
  std::function<void()> copier;

  void ReloadDictionaries() override { log.push_back("[reload dictionaries]"); }
  void NormalizeDictionaryFile(const std::string& path) override { log.push_back("[normalise " + path + "]"); }
  void BuildFinalDictionary() override { log.push_back("[build dictionary]"); }
  void BuildTargumDictionary() override { log.push_back("[targum dictionary]"); }

  // The log entry of ShowPage holds just the title. The path is kept here so that a test can read
  // the page that was written.
  std::string shownPage;
  bool openSucceeds = true;
};

// The globals the commands read, reset around every test.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Globals are changed through globals_, which gives TearDown what it needs to put the earlier
    // values back. A test may then assign to the same globals directly.
    for (bool* flag : {&g_DebugMode, &g_CoEditorMode, &g_NoFileAccess, &g_DebugModeAtStart}) globals_.Set(*flag, false);
    globals_.Set(g_LnkMode, 0);
    globals_.Set(g_OpenNextPageInNewTab, false);
    globals_.Set(g_PresentationEditMode, false);
    globals_.Set(g_PlayerPositionSeconds, nullptr);
    // With this title F9 regards the general bookmark file as the open one and adds the bookmark
    // at once. A test of the switch to that file has to set another title first.
    globals_.Set(g_BookmarksFileTitle, cp1255::W("סימניות כלליות"));
    // Saved without a new value: these two keep whatever they held, so a test that depends on them
    // sets them itself.
    globals_.Save(g_OnlineEditSettings);
    globals_.Save(g_AutoUpgrade);
    // The temporary folder lies inside the user-data folder, so making the former provides the
    // latter too. The paths must be set before MakeFolders uses them.
    globals_.Set(g_UserDataFolder, temp_.Sub("user"));
    globals_.Set(g_TempFolder, temp_.Sub("user/Temp"));
    globals_.Set(g_ProgramFolder, temp_.Sub("program"));
    plat::MakeFolders(g_TempFolder);
    plat::MakeFolders(g_ProgramFolder);
    record_.path = temp_.Sub("program/Books/book.txt");
    plat::MakeFolders(temp_.Sub("program/Books"));
    // A real file on disk, because the export test compares its bytes with those of the copy.
    WriteBytes(record_.path, "&UniqueId=1001\r\n$ " + H("בראשית") + "\r\n");
    // Commands get the BookInfo from the window and reach the file path through its owner, so this
    // link has to be in place before a command opens or exports the book. The id 1001 is the
    // number that appears in recorded tool calls.
    record_.info.owner = &record_;
    record_.info.uniqueId = 1001;
  }
  // The dialog runner is cleared because a test's runner may capture its local variables by
  // reference, and it would outlive them if left installed.
  void TearDown() override {
    SetFileDialogRunner({});
    globals_.Restore();
  }

  testsupport::SavedGlobals globals_;
  TempFolder temp_;
  BookRecord record_;
  // Declared before commands_, which is built on a reference to it. Members are destroyed in
  // reverse order, so the window also outlives the commands.
  FakeWindow window_;
  MainCommands commands_{window_};
};

// ---- The key table -------------------------------------------------------------------------

struct KeyCase {
  // Printed when a row fails; the loop over the table has no other way to tell which row it was.
  const char* what;
  int key;
  unsigned mods;
  KeyContext context;
  KeyAction action;
  // Its meaning depends on the action: the kind of study for kDayInfoStudy (Ctrl+4 and Ctrl+H both
  // give 3, Ctrl+5 gives 5), and 1 for the Ctrl variant of kFloatingBookmark.
  int arg;
};

KeyContext Dev() {
  KeyContext c;
  c.developer = true;
  return c;
}
KeyContext Co() {
  KeyContext c;
  c.coEditor = true;
  return c;
}
// Takes the context by value, so the caller's copy is unchanged and one base can serve many rows.
// Calls can be combined: With(Co(), &KeyContext::ctrlXOperation) is a co-editor with that setting
// on.
KeyContext With(KeyContext c, bool KeyContext::* flag) {
  c.*flag = true;
  return c;
}

// The rows pair a key with its near misses: the same key without its modifier, with an extra one,
// with focus in a text field, or in a mode that lacks the action. Ctrl+X shows why both conditions
// count: ctrlXOperation alone still opens the book editor, and together with co-editor or
// developer mode it becomes the online replacement with argument 1.
TEST(KeyTable, EachKeyInEachMode) {
  const KeyContext none;
  const KeyCase cases[] = {
      {"Alt+Left", kLeft, kModAlt, none, KeyAction::kGoBack, 0},
      {"Alt+Right", kRight, kModAlt, none, KeyAction::kGoForward, 0},
      {"Left alone", kLeft, kModNone, none, KeyAction::kNone, 0},
      {"Escape", kEscape, kModNone, none, KeyAction::kStopSearch, 0},
      {"Enter outside the search line", kReturn, kModNone, none, KeyAction::kNone, 0},
      {"Enter in the search line", kReturn, kModNone, With(none, &KeyContext::focusInSearchLine), KeyAction::kFind, 0},
      {"Ctrl+F", 'F', kModCtrl, none, KeyAction::kFocusSearchLine, 0},
      {"Ctrl+M", 'M', kModCtrl, none, KeyAction::kMarkSelection, 0},
      {"F8", kF8, kModNone, none, KeyAction::kFloatingBookmark, 0},
      {"Ctrl+F8", kF8, kModCtrl, none, KeyAction::kFloatingBookmark, 1},
      {"Shift+F8", kF8, kModShift, none, KeyAction::kNone, 0},
      {"F9", kF9, kModNone, none, KeyAction::kRememberPlace, 0},
      {"Ctrl+Z", 'Z', kModCtrl, none, KeyAction::kShowContents, 0},
      {"Ctrl+z (small letter)", 'z', kModCtrl, none, KeyAction::kShowContents, 0},
      {"Ctrl+Shift+Z", 'Z', kModCtrl | kModShift, none, KeyAction::kNone, 0},
      {"Ctrl+Z in a text field is its undo", 'Z', kModCtrl, With(none, &KeyContext::focusInTextEntry), KeyAction::kNone,
       0},
      {"Z alone", 'Z', kModNone, none, KeyAction::kNone, 0},
      {"Ctrl+1", '1', kModCtrl, none, KeyAction::kDayInfoStudy, 0},
      {"Ctrl+2", '2', kModCtrl, none, KeyAction::kDayInfoStudy, 1},
      {"Ctrl+3", '3', kModCtrl, none, KeyAction::kDayInfoStudy, 2},
      {"Ctrl+4", '4', kModCtrl, none, KeyAction::kDayInfoStudy, 3},
      {"Ctrl+H", 'H', kModCtrl, none, KeyAction::kDayInfoStudy, 3},
      {"Ctrl+5", '5', kModCtrl, none, KeyAction::kDayInfoStudy, 5},
      {"Ctrl+6 has no study", '6', kModCtrl, none, KeyAction::kNone, 0},
      {"Ctrl+7", '7', kModCtrl, none, KeyAction::kDayInfoStudy, 6},
      {"Ctrl+8", '8', kModCtrl, none, KeyAction::kDayInfoStudy, 7},
      {"Ctrl+9", '9', kModCtrl, none, KeyAction::kNone, 0},
      {"Ctrl+I", 'I', kModCtrl, none, KeyAction::kStatisticsPage, 0},
      {"Ctrl+X", 'X', kModCtrl, none, KeyAction::kOpenBookEditor, 0},
      {"Ctrl+X in a text field is its cut", 'X', kModCtrl, With(none, &KeyContext::focusInTextEntry), KeyAction::kNone,
       0},
      {"Ctrl+X, co-editor, without the line editor's setting", 'X', kModCtrl, Co(), KeyAction::kOpenBookEditor, 0},
      {"Ctrl+X, co-editor, with it", 'X', kModCtrl, With(Co(), &KeyContext::ctrlXOperation), KeyAction::kOnlineReplace,
       1},
      {"Ctrl+X, developer, with it", 'X', kModCtrl, With(Dev(), &KeyContext::ctrlXOperation), KeyAction::kOnlineReplace,
       1},
      {"Ctrl+X, the setting alone", 'X', kModCtrl, With(none, &KeyContext::ctrlXOperation), KeyAction::kOpenBookEditor,
       0},
      {"Ctrl+E", 'E', kModCtrl, none, KeyAction::kNone, 0},
      {"Ctrl+E, co-editor", 'E', kModCtrl, Co(), KeyAction::kOnlineReplace, 0},
      {"Ctrl+E, developer", 'E', kModCtrl, Dev(), KeyAction::kOnlineReplace, 0},
      {"F2, developer, Lnk hidden", kF2, kModNone, Dev(), KeyAction::kNone, 0},
      {"F2, developer, Lnk shown", kF2, kModNone, With(Dev(), &KeyContext::lnkButtonShown), KeyAction::kMarkLinkBlock,
       0},
      {"F2, co-editor, Lnk shown", kF2, kModNone, With(Co(), &KeyContext::lnkButtonShown), KeyAction::kNone, 0},
      {"Ctrl+D", 'D', kModCtrl, none, KeyAction::kNone, 0},
      {"Ctrl+D, co-editor", 'D', kModCtrl, Co(), KeyAction::kNone, 0},
      {"Ctrl+D, developer", 'D', kModCtrl, Dev(), KeyAction::kMaintenanceMenu, 0},
  };
  for (const KeyCase& c : cases) {
    KeyDecision d = DecideKey(c.key, c.mods, c.context);
    // Names are compared instead of enum values so that a failure prints readable text. Making one
    // side a std::string ensures a comparison of characters.
    EXPECT_EQ(KeyActionName(d.action), std::string(KeyActionName(c.action))) << c.what;
    // The argument is compared only when the action matched, since the argument of a different
    // action means something else and would add a confusing second failure.
    if (d.action == c.action) {
      EXPECT_EQ(d.arg, c.arg) << c.what;
    }
  }
}

// The text is trimmed first and measured afterwards: " x " has three characters but one is left,
// so it is refused. Two to 100 characters are accepted, a question mark rules the text out, and a
// line break becomes one space whether it is CR LF or LF alone. An empty result means that the
// selection is not usable.
TEST(KeyTable, SelectedTextForTheSearchLine) {
  const struct {
    std::string in, out;
  } cases[] = {
      {H("א"), ""},
      {H("אב"), H("אב")},
      {"  " + H("שלום") + " \r\n", H("שלום")},
      {" x ", ""},  // one character once trimmed
      {H("מה") + "?", ""},
      {"a\r\nb\nc", "a b c"},
      {std::string(100, 'a'), std::string(100, 'a')},
      {std::string(101, 'a'), ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectionForSearchLine(c.in), c.out) << c.in;
}

// The arguments are the Ctrl choice, presentation edit mode, the player's position in seconds and
// the pane. The position is written with one decimal, so 12.34 gives tm=12.3 and 0 gives tm=0.0,
// and the pane ends up in pa. Without either flag the text is empty and the numbers are ignored.
TEST(KeyTable, TheFloatingBookmarksText) {
  EXPECT_EQ(FloatingBookmarkText(false, false, 12.34, 1), "");
  EXPECT_EQ(FloatingBookmarkText(false, true, 12.34, 1), "@@@@ tm=12.3; tp=1; pa=1;");
  EXPECT_EQ(FloatingBookmarkText(false, true, 0, 0), "@@@@ tm=0.0; tp=1; pa=0;");
  // Ctrl asks the user for the text, in presentation edit mode too.
  EXPECT_EQ(FloatingBookmarkText(true, true, 12.34, 1), "<?>");
  EXPECT_EQ(FloatingBookmarkText(true, false, 0, 0), "<?>");
}

// ---- What the keys run ---------------------------------------------------------------------

TEST_F(CommandsTest, KeysRunTheirOwners) {
  // A pane other than the default 0, so the pane number in the statistics entry can be told from
  // an untouched one.
  window_.pane = 1;
  const KeyContext none;
  // Decisions are built by hand here, which tests RunKey apart from DecideKey. No key action is
  // installed, so the online replacement and the link block arrive as recorded calls; the
  // maintenance menu logs just "[menu]" because the window answers 0.
  struct {
    KeyDecision d;
    std::vector<std::string> log;
  } cases[] = {
      {{KeyAction::kStopSearch}, {"[stop search]"}},
      {{KeyAction::kFind}, {"[find]"}},
      {{KeyAction::kFocusSearchLine}, {"FocusSearchLine()"}},
      {{KeyAction::kFloatingBookmark, 0}, {"AddFloatingBookmark(0,)"}},
      {{KeyAction::kFloatingBookmark, 1}, {"AddFloatingBookmark(0,<?>)"}},
      {{KeyAction::kDayInfoStudy, 6}, {"OpenDayInfoStudy(6,0)"}},
      {{KeyAction::kStatisticsPage}, {"ShowStatisticsPage(1)"}},
      {{KeyAction::kOpenBookEditor}, {"[book editor 0,0]"}},
      {{KeyAction::kOnlineReplace, 1}, {"OnlineReplaceSelection(1)"}},
      {{KeyAction::kMarkLinkBlock}, {"MarkSelectionAsLinkBlock()"}},
      {{KeyAction::kMaintenanceMenu}, {"[menu]"}},
      {{KeyAction::kGoBack}, {"[back]"}},
      {{KeyAction::kGoForward}, {"[forward]"}},
  };
  for (const auto& c : cases) {
    window_.log.clear();
    EXPECT_TRUE(commands_.RunKey(c.d, none)) << KeyActionName(c.d.action);
    EXPECT_EQ(window_.log, c.log) << KeyActionName(c.d.action);
  }
  window_.log.clear();
  // False reports that nothing ran. The actions above return true, so a caller can tell a handled
  // key from one it should pass on.
  EXPECT_FALSE(commands_.RunKey({KeyAction::kNone}, none));
  EXPECT_TRUE(window_.log.empty());
}

// DecideKey turns Ctrl into argument 1, and RunKey then builds the text from that argument and the
// context. The mode comes from the context: g_PresentationEditMode is still false from SetUp, yet
// plain F8 yields an event.
TEST_F(CommandsTest, F8InPresentationEditModeMakesAPresentationEvent) {
  window_.pane = 1;
  // 75.25 lies exactly halfway between the two one-decimal values and is exact in binary, so the
  // expected tm=75.2 shows the tie going to the even digit. A lambda without captures converts to
  // the plain function pointer assumed here.
  g_PlayerPositionSeconds = [] { return 75.25; };
  KeyContext c;
  c.presentationEdit = true;
  commands_.RunKey(DecideKey(kF8, kModNone, c), c);
  commands_.RunKey(DecideKey(kF8, kModCtrl, c), c);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"AddFloatingBookmark(0,@@@@ tm=75.2; tp=1; pa=1;)",
                                                   "AddFloatingBookmark(0,<?>)"}));
}

TEST_F(CommandsTest, F9SwitchesToTheGeneralBookmarkFileFirst) {
  const KeyContext none;
  commands_.RunKey({KeyAction::kRememberPlace}, none);
  EXPECT_EQ(window_.log, std::vector<std::string>{"AddFloatingBookmark(1,)"});
  window_.log.clear();
  // Any title other than the general one makes F9 open the bookmark file first. The order in the
  // log matters: a bookmark added before the switch would go into the file that was open until
  // then.
  g_BookmarksFileTitle = H("שיעורים");
  commands_.RunKey({KeyAction::kRememberPlace}, none);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"OpenBookmarkFile()", "AddFloatingBookmark(1,)"}));
}

TEST_F(CommandsTest, CtrlZClearsTheNewTabFlagAndShowsTheContents) {
  // Raised beforehand so that the command has something to clear. If it stayed set, the request
  // for a new tab would still be pending for the next page.
  g_OpenNextPageInNewTab = true;
  window_.pane = 1;
  commands_.RunKey({KeyAction::kShowContents}, {});
  EXPECT_FALSE(g_OpenNextPageInNewTab);
  EXPECT_EQ(window_.log, std::vector<std::string>{"ShowContentsPage(1)"});
}

// The refresh and the clearing of g_OpenNextPageInNewTab go together: without the setting neither
// happens, with it both do. As no tool is installed here, the setting is taken from the context
// handed to RunKey.
TEST_F(CommandsTest, OnlineReplacementRefreshesOnlyWithTheLineEditorsSetting) {
  KeyContext c = Co();
  g_OpenNextPageInNewTab = true;
  commands_.RunKey({KeyAction::kOnlineReplace, 0}, c);
  EXPECT_EQ(window_.log, std::vector<std::string>{"OnlineReplaceSelection(0)"});
  EXPECT_TRUE(g_OpenNextPageInNewTab);
  window_.log.clear();
  c.refreshAfterOnlineEdit = true;
  commands_.RunKey({KeyAction::kOnlineReplace, 0}, c);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"OnlineReplaceSelection(0)", "[refresh 1]"}));
  EXPECT_FALSE(g_OpenNextPageInNewTab);
}

// With the tool installed, "Rfrsh" is read after the line editor closed: ticking it in the editor
// refreshes the page of that very edit, unticking it keeps the page.
TEST_F(CommandsTest, TheLineEditorsRefreshSettingIsReadAfterTheEdit) {
  KeyContext c = Co();
  g_OnlineEditSettings = {};
  bool tick = true;
  // The lambda plays the line editor, with the user ticking or unticking the setting while it is
  // open. It holds tick by reference, so it has to be removed again before the test ends.
  InstallKeyAction(KeyAction::kOnlineReplace, [&](const KeyDecision&) { g_OnlineEditSettings.refresh = tick; });
  commands_.RunKey({KeyAction::kOnlineReplace, 0}, c);
  EXPECT_EQ(window_.log, std::vector<std::string>{"[refresh 1]"});
  window_.log.clear();
  tick = false;
  // The context still says that a refresh is wanted, as it did when the key was pressed, while the
  // editor leaves the setting off. No refresh follows, so the value after the edit wins over the
  // earlier one.
  c.refreshAfterOnlineEdit = true;
  commands_.RunKey({KeyAction::kOnlineReplace, 0}, c);
  EXPECT_TRUE(window_.log.empty());
  InstallKeyAction(KeyAction::kOnlineReplace, {});
  g_OnlineEditSettings = {};
}

TEST_F(CommandsTest, TheSelectionGoesIntoTheSearchLineOnlyWhenItFits) {
  window_.selection = H("מה") + "?";
  // The key counts as handled even though the selection is refused. The search line is then left
  // alone: no text is set and nothing is marked.
  EXPECT_TRUE(commands_.RunKey({KeyAction::kMarkSelection}, {}));
  EXPECT_TRUE(window_.log.empty());
  // The text is set trimmed, without the leading space and the line break, and only then marked;
  // marking first would apply to the old contents.
  window_.selection = " " + H("בראשית ברא") + "\n";
  commands_.RunKey({KeyAction::kMarkSelection}, {});
  EXPECT_EQ(window_.log, (std::vector<std::string>{"[search line " + H("בראשית ברא") + "]", "OnMark()"}));
}

// ---- The command table ---------------------------------------------------------------------

TEST(CommandTable, WhichIdsEndTheirHandling) {
  // The full set of ids that end their handling, together with the range added below. The loop
  // starts before the first command id and runs past the last one, so an id that ends its handling
  // without being in this set is noticed as well.
  std::set<int> ends = {29001, 29002, 29112, 29114, 29116, 29121, 29208, 29214, 29241};
  for (int id = 29100; id <= 29106; ++id) ends.insert(id);
  for (int id = 28990; id <= 29265; ++id) EXPECT_EQ(CommandEndsHandling(id), ends.count(id) == 1) << id;
  EXPECT_FALSE(CommandEndsHandling(kDebugPanelCommand));
  // The range includes both of its ends, 29001 and 29255. The neighbours on either side are tested
  // to catch a bound that is off by one.
  EXPECT_FALSE(IsMainCommandId(29000));
  EXPECT_TRUE(IsMainCommandId(29001));
  EXPECT_TRUE(IsMainCommandId(29255));
  EXPECT_FALSE(IsMainCommandId(29256));
}

// Checks the table's own consistency, so a new row is covered without a change here. Its id must
// be in range and unique, and its kind set; a recorded call must end with a closing bracket.
TEST(CommandTable, RowsAreInTheRangeAndUnique) {
  std::set<int> seen;
  for (const CommandRow& row : MainCommandRows()) {
    EXPECT_TRUE(IsMainCommandId(row.id)) << row.id;
    // insert reports false in second when the id was already in the set, which is how a duplicate
    // row shows up.
    EXPECT_TRUE(seen.insert(row.id).second) << "twice: " << row.id;
    EXPECT_NE(row.kind, CommandKind::kNone) << row.id;
    if (row.kind == CommandKind::kToolCall) {
      std::string name = row.name;
      EXPECT_TRUE(!name.empty() && name.back() == ')') << row.id;
      // A row that works on the shown book names it in its call, and the other way round.
      EXPECT_EQ(name.find("%b") != std::string::npos, row.needsBook) << row.id;
    }
  }
  // The ids of the menus that the window offers all have rows.
  for (const std::vector<MenuEntry>& menu :
       {BuildFileMenu({true, false, false}), BuildTabMenu({}), BuildMaintenanceMenu(true, false),
        BuildMaintenanceMenu(true, true), BuildMaintenanceMenu(false, true), BuildMaintenanceMenu(false, false)})
    for (const MenuEntry& e : menu)
      if (!e.IsSeparator()) {
        // A menu hands back the chosen id and the command table has to know it; an entry without a
        // row would do nothing when picked. Separators are skipped because they carry no command.
        EXPECT_NE(FindMainCommand(e.id), nullptr) << e.id;
      }
}

// Walks the table instead of a fixed list, so a new row marked needsBook is tested at once. The
// first run has no book and must leave the log empty; the second is made for recorded calls alone,
// since other kinds do not write the book's id.
TEST_F(CommandsTest, ToolsOnTheShownBookDoNothingWithoutOne) {
  for (const CommandRow& row : MainCommandRows()) {
    if (!row.needsBook) continue;
    window_.log.clear();
    window_.book = nullptr;
    commands_.Run(row.id);
    EXPECT_TRUE(window_.log.empty()) << row.id << ": " << (window_.log.empty() ? "" : window_.log[0]);
    if (row.kind != CommandKind::kToolCall) continue;
    window_.book = &record_.info;
    commands_.Run(row.id);
    ASSERT_FALSE(window_.log.empty()) << row.id;
    // The opening bracket is part of the search, so 1001 has to be the first argument of the call.
    // Looking at the first entry leaves room for a refresh logged after it.
    EXPECT_NE(window_.log[0].find("(1001"), std::string::npos) << window_.log[0];
  }
}

TEST_F(CommandsTest, EditorToolsRunThroughTheWindowWithTheirBookRule) {
  const struct {
    int id;
    bool withBook;
    const char* call;
  } cases[] = {
      {29230, true, "[tool 29230 on the book]"},
      {29237, true, "[tool 29237 on the book]"},
      {29247, false, "[tool 29247]"},
      {29248, false, "[tool 29248]"},
  };
  for (const auto& c : cases) {
    const CommandRow* row = FindMainCommand(c.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, CommandKind::kEditorTool) << c.id;
    EXPECT_EQ(row->needsBook, c.withBook) << c.id;
    window_.log.clear();
    // Tools that need no book are run with null, which also proves that its absence does not stop
    // them. The recorded suffix then shows which pointer arrived.
    window_.book = c.withBook ? &record_.info : nullptr;
    commands_.Run(c.id);
    ASSERT_FALSE(window_.log.empty()) << c.id;
    // Only the first entry is compared, because 29230 refreshes the page after the tool has run
    // whatever the tool answered.
    EXPECT_EQ(window_.log[0], c.call);
  }
}

// The tools behind the ids, with a host of their own: a tool that needs a book gets none, and
// an id without a tool runs nothing.
TEST_F(CommandsTest, EditorToolCommandsOverTheirFiles) {
  // Collects the texts of the messages and answers OK to each, so a tool never waits for a user
  // and its complaints can be compared.
  class Host : public PlainToolHost {
   public:
    std::vector<std::string> shown;
    int Message(std::string_view text, std::string_view, unsigned) override {
      shown.emplace_back(text);
      return kIdOk;
    }
  } host;
  // The first two ids need a book and get null; 29231 gets a book but has no tool behind it here.
  // All three answer false without a message, unlike the failures below, where a tool did start
  // and reports what it could not read.
  EXPECT_FALSE(RunEditorToolCommand(29230, host, nullptr));
  EXPECT_FALSE(RunEditorToolCommand(29237, host, nullptr));
  EXPECT_FALSE(RunEditorToolCommand(29231, host, &record_.info));
  EXPECT_TRUE(host.shown.empty());
  // "input.txt" of the user-data folder is the secondary file.
  EXPECT_FALSE(RunEditorToolCommand(29237, host, &record_.info));
  EXPECT_EQ(host.shown, std::vector<std::string>{"ERROR: bad input file!"});
  host.shown.clear();
  // This tool works without a book, so null is accepted and it gets as far as its table, which the
  // fixture's folders do not contain.
  EXPECT_FALSE(RunEditorToolCommand(29248, host, nullptr));
  EXPECT_EQ(host.shown, std::vector<std::string>{"ERROR: fail to open file Tables\\StumotPtuchotList.txt !"});
}

// A tab whose book has left the table since it was shown: the tools say so, once each, and do
// nothing else.
TEST_F(CommandsTest, ToolsOnABookThatIsGoneSaySo) {
  // Stands in for the message boxes from here to the end of the test. It has to exist before the
  // first command, or that command's message would not be recorded.
  MessageCatcher messages;
  window_.book = nullptr;
  window_.bookGone = true;
  int needing = 0;
  for (const CommandRow& row : MainCommandRows()) {
    if (!row.needsBook) continue;
    ++needing;
    window_.log.clear();
    commands_.Run(row.id);
    EXPECT_TRUE(window_.log.empty()) << row.id << ": " << (window_.log.empty() ? "" : window_.log[0]);
  }
  // If no row needed a book, the loop would check nothing and the equality below would compare
  // zero with zero.
  ASSERT_GT(needing, 0);
  // One message for each such row: a tool that stays silent or speaks twice changes the total.
  ASSERT_EQ(messages.Messages().size(), static_cast<std::size_t>(needing));
  for (const std::string& m : messages.Messages()) EXPECT_EQ(m, H("הספר שהוצג בלשונית זו אינו קיים עוד"));
}

TEST_F(CommandsTest, RefreshAfterToolsByTheirRule) {
  window_.book = &record_.info;
  // What the tools answer: recorded calls report no success, and then a tool that has one.
  for (bool success : {false, true}) {
    // Both recorded calls and editor tools return this value, so a single switch covers the rule
    // for either kind.
    window_.toolCallsSucceed = success;
    // Built anew for each value of success because some expectations depend on it: 29233 refreshes
    // only after a success, whereas 29230 does so either way and 29221 in neither case.
    const struct {
      int id;
      bool refreshes;
    } cases[] = {
        {29230, true},                                                         // always, even when nothing changed
        {29233, success},                                                      // when the book was replaced
        {29237, success}, {29250, success}, {29251, success}, {29221, false},  // never
        {29243, false},
    };
    for (const auto& c : cases) {
      window_.log.clear();
      g_OpenNextPageInNewTab = true;
      commands_.Run(c.id);
      // Exactly one refresh counts. A command that refreshed twice would come out as false here
      // and fail the rows that expect a refresh.
      bool refreshed = std::count(window_.log.begin(), window_.log.end(), "[refresh 1]") == 1;
      EXPECT_EQ(refreshed, c.refreshes) << c.id << " success " << success;
      // The flag was raised before the command and is cleared only along with a refresh. A command
      // without one leaves the pending request for a new tab alone.
      EXPECT_EQ(g_OpenNextPageInNewTab, !c.refreshes) << c.id;
    }
  }
}

// The logs must hold a single entry, which works because toolCallsSucceed is false: a success
// would add "[refresh 1]" for 29233, 29250 and 29251. The second loop leaves out 29100, 29117 and
// 29120, so this test says nothing about those without a book.
TEST_F(CommandsTest, TheMarkedBooksAndBookRewriteToolsRunThroughTheWindow) {
  window_.book = &record_.info;
  for (int id : {29100, 29117, 29120, 29233, 29250, 29251}) {
    window_.log.clear();
    commands_.Run(id);
    EXPECT_EQ(window_.log, std::vector<std::string>{"[tool " + std::to_string(id) + " on the book]"}) << id;
  }
  // The tools on the shown book do nothing without one.
  window_.book = nullptr;
  for (int id : {29233, 29250, 29251}) {
    window_.log.clear();
    commands_.Run(id);
    EXPECT_TRUE(window_.log.empty()) << id;
  }
}

TEST_F(CommandsTest, TheWindowsOwnCommands) {
  window_.book = &record_.info;
  window_.pane = 1;
  // In each row, ends is the value Run must return and log the complete list of window actions.
  // The two are independent: 29208 ends its handling though it runs nothing, while 29222 shows the
  // player and still lets the handling go on.
  const struct {
    int id;
    bool ends;
    std::vector<std::string> log;
  } cases[] = {
      {29001, true, {"[close tab]"}},
      {29002, true, {"[new tab]"}},
      {29105, true, {"[redraw]", "[refresh 1]"}},
      {29114, true, {"[select in tree]"}},
      {29104, true, {"[open " + record_.path + "]"}},
      {29116, true, {"[daily settings]"}},
      {29121, true, {"AddFloatingBookmark(0,)"}},
      {29111, false, {"[reload dictionaries]"}},
      {29241, true, {"[build dictionary]"}},
      {29242, false, {"[targum dictionary]"}},
      {29222, false, {"[show player]"}},
      {29223, false, {"[hide player]"}},
      {29198, false, {"ShowContentsPage(1)"}},
      {29204, false, {"ClearSearchHistory()"}},
      {29202, false, {"[rebuild tree]"}},
      {29206, false, {"[split]"}},
      {29254, false, {"[close program]"}},
      {29210, false, {"[close others]"}},
      {29212, false, {"[back]"}},
      {29239, false, {"[history]"}},
      {29208, true, {}},  // ends, with nothing to run
      {29150, false, {}},
  };
  for (const auto& c : cases) {
    window_.log.clear();
    EXPECT_EQ(commands_.Run(c.id), c.ends) << c.id;
    EXPECT_EQ(window_.log, c.log) << c.id;
  }
}

TEST_F(CommandsTest, EditingTheDictionaryWithCtrlNormalisesTheFourFilesFirst) {
  const std::string folder = plat::JoinPath(g_ProgramFolder, "Dictionaries");
  plat::MakeFolders(folder);
  // Only the first of the four files exists. With Ctrl the window is nevertheless asked to
  // normalise all four names, in order, and the editor is opened last so that it shows the
  // normalised text.
  WriteBytes(plat::JoinPath(folder, "dictionary1.txt"), "a=b\r\n");
  window_.ctrl = true;
  EXPECT_TRUE(commands_.Run(29112));
  std::vector<std::string> expected;
  for (int i = 1; i <= 4; ++i)
    expected.push_back("[normalise " + plat::JoinPath(folder, "dictionary" + std::to_string(i) + ".txt") + "]");
  expected.push_back("[open " + plat::JoinPath(folder, "dictionary1.txt") + "]");
  EXPECT_EQ(window_.log, expected);
  window_.log.clear();
  window_.ctrl = false;
  EXPECT_TRUE(commands_.Run(29112));
  EXPECT_EQ(window_.log, std::vector<std::string>{"[open " + plat::JoinPath(folder, "dictionary1.txt") + "]"});
}

TEST_F(CommandsTest, TheParameterCopierSavesTheBookParametersOnlyAfterAChange) {
  SampleLibrary lib = WriteSampleLibrary(temp_.Sub("lib"));
  const std::string file = plat::JoinPath(lib.program, "BooksConfig.txt");
  // Written before Load, so the library starts from this value and a later save is recognisable by
  // the word "changed".
  WriteBytes(file, "[1001]\r\nSuffix=x\r\n");
  ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
  // Changes the loaded parameters in memory only. Since it runs each time, an unchanged file after
  // the command proves that the save was skipped or failed, and not that there was nothing to
  // save.
  window_.copier = [] { BookLibrary::Instance().BooksConfig().SetString("1001", "Suffix", "changed"); };
  // The copier changed no book (cancelled, or nothing to copy): the file stays as it is.
  commands_.Run(maincmd::kBookConfigCopier);
  EXPECT_EQ(window_.log, std::vector<std::string>{"[copier]"});
  EXPECT_EQ(ReadBytes(file), "[1001]\r\nSuffix=x\r\n");
  window_.copierChanges = true;
  {
    // A save that fails says so and leaves the file.
    plat::FailingWrite fail;
    // Writes fail while the object above is alive. The old contents must survive the attempt, so a
    // failed save may not leave an empty or shortened file behind.
    EXPECT_FALSE(commands_.Run(maincmd::kBookConfigCopier));
    EXPECT_EQ(ReadBytes(file), "[1001]\r\nSuffix=x\r\n");
  }
  // The failing object is gone by now, so the same command succeeds and the change that was held
  // in memory reaches the file.
  commands_.Run(maincmd::kBookConfigCopier);
  EXPECT_NE(ReadBytes(file).find("changed"), std::string::npos);
  // The library is a single instance shared by the whole test program. Loading it without folders
  // keeps this sample library out of later tests.
  BookLibrary::Instance().Load({});
}

TEST_F(CommandsTest, TheHiddenBooksPageListsEachHiddenBookWithALinkThatOpensIt) {
  SampleLibrary lib = WriteSampleLibrary(temp_.Sub("lib"));
  // One of the sample books gets the setting before the library is loaded. With the value 2 the
  // page must count one hidden book and describe it as "2 (hidden, shown online)".
  WriteBytes(plat::JoinPath(lib.program, "BooksConfig.txt"), "[1002]\r\nHiddenFromIndex=2\r\n");
  ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
  EXPECT_FALSE(commands_.Run(maincmd::kHiddenBooksInfo));
  EXPECT_EQ(window_.log, std::vector<std::string>{"[show SysBooksHiddenInfo]"});
  const std::string page = ReadBytes(window_.shownPage);
  BookInfo* hidden = GlobalFindBookByUniqueId(1002);
  ASSERT_NE(hidden, nullptr);
  EXPECT_NE(page.find("Books with HiddenFromIndex: 1<"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>1002</td><td>2 (hidden, shown online)</td>"), std::string::npos) << page;
  // The link carries the book's index in the table, not its unique id. It therefore fits the
  // library as it is loaded now, and the expected text has to be built from the index found above.
  EXPECT_NE(page.find("<a href=\"#E" + std::to_string(hidden->tableIndex) + ",0,!\">"), std::string::npos) << page;
  EXPECT_NE(page.find(hidden->owner->path), std::string::npos);
  // A book without the setting must not get a row.
  EXPECT_EQ(page.find("<td>1001</td>"), std::string::npos);
  // The link is a search hit at the book's start: it opens the book.
  const std::string link = "E" + std::to_string(hidden->tableIndex) + ",0,";
  SearchHitTarget hit;
  ASSERT_TRUE(ParseSearchHit(link, hit));
  EXPECT_EQ(hit.tableIndex, hidden->tableIndex);
  EXPECT_TRUE(hit.heading.empty());
  BookLibrary::Instance().Load({});
}

// Two different ids lead to the debug panel, and the log counts three calls because the first
// expectation already runs one of them. The statistics page uses pane 0, the window's default.
TEST_F(CommandsTest, TheDebugPanelAndTheStatisticsPageReachTheWindow) {
  EXPECT_FALSE(commands_.Run(kDebugPanelCommand));  // goes on to the default handling
  commands_.Run(maincmd::kDebugPanel);
  commands_.Run(kDebugPanelCommand);
  commands_.Run(maincmd::kStatisticsPage);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"ShowDebugPanel()", "ShowDebugPanel()", "ShowDebugPanel()",
                                                   "ShowStatisticsPage(0)"}));
  window_.log.clear();
  // Run twice to show that the command passes each request to the window and keeps no memory of an
  // earlier one.
  commands_.Run(29236);
  commands_.Run(29236);
  // The improver's window is the main window's to make once and show each time.
  EXPECT_EQ(window_.log, (std::vector<std::string>{"[html improver]", "[html improver]"}));
}

TEST_F(CommandsTest, LinkEditingModeShowsItsWindowThenSwitchesTheMode) {
  // Hidden window: the mode is set and the window shown; the page refreshed when the mode
  // changed. With the window on show the command switches the mode off and on again.
  const struct {
    // With a hidden window the mode becomes 1 whatever it was, and with a visible one it flips.
    // The second row goes from 1 to 1, so there is no refresh; the other three change the mode and
    // have one. The button is shown in all four, also where the mode goes to 0.
    bool visible;
    int modeBefore, modeAfter;
    std::vector<std::string> log;
  } cases[] = {
      {false, 0, 1, {"[link settings shown]", "[lnk shown]", "[redraw]", "[refresh 1]"}},
      {false, 1, 1, {"[link settings shown]", "[lnk shown]", "[redraw]"}},
      {true, 1, 0, {"[lnk shown]", "[redraw]", "[refresh 1]"}},
      {true, 0, 1, {"[lnk shown]", "[redraw]", "[refresh 1]"}},
  };
  for (const auto& c : cases) {
    window_.log.clear();
    window_.linkSettingsVisible = c.visible;
    g_LnkMode = c.modeBefore;
    commands_.Run(maincmd::kLinkEditMode);
    EXPECT_EQ(g_LnkMode, c.modeAfter) << c.visible << c.modeBefore;
    EXPECT_EQ(window_.log, c.log) << c.visible << c.modeBefore;
  }
  g_LnkMode = 0;
}

TEST_F(CommandsTest, ExportingTheShownBook) {
  MessageCatcher messages;
  window_.book = &record_.info;
  // Its folder is made in advance, unlike that of the later path, so the first destination can be
  // written and the second cannot.
  std::string target = temp_.Sub("out/copy.txt");
  plat::MakeFolders(temp_.Sub("out"));
  std::vector<FileDialogRequest> asked;
  // The runner holds this by reference, so assigning to it changes what the next dialog returns.
  // Without a value the user has cancelled.
  std::optional<std::string> answer;
  SetFileDialogRunner([&](const FileDialogRequest& r) {
    asked.push_back(r);
    return answer;
  });
  // Cancelled: nothing written, nothing said.
  commands_.Run(maincmd::kExportBook);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].open);
  EXPECT_EQ(asked[0].title, H("בחר שם ליצוא ספר"));
  EXPECT_NE(asked[0].filter.find("*.txt"), std::string::npos);
  EXPECT_FALSE(plat::FileExists(target));
  EXPECT_TRUE(messages.Messages().empty());
  // Chosen: the book's bytes as they are.
  answer = target;
  commands_.Run(maincmd::kExportBook);
  // A comparison of raw bytes: the line breaks and the header line must come through without
  // conversion.
  EXPECT_EQ(ReadBytes(target), ReadBytes(record_.path));
  EXPECT_TRUE(messages.Messages().empty());
  // A place that cannot be written.
  answer = temp_.Sub("missing/folder/copy.txt");
  commands_.Run(maincmd::kExportBook);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], H("הפעולה נכשלה !!!"));
  // No book on show: no dialog at all.
  window_.book = nullptr;
  commands_.Run(maincmd::kExportBook);
  // Three requests for four runs: cancelled, chosen, and the place that cannot be written. The run
  // without a book adds none, so the book is checked before the user is asked for a name.
  EXPECT_EQ(asked.size(), 3u);
}

// The path is handed to the system, and its refusal is the only sign of trouble; the command turns
// that answer into one message, the same text that a failed export uses.
TEST_F(CommandsTest, ABookFileThatCannotBeOpenedIsTold) {
  MessageCatcher messages;
  window_.book = &record_.info;
  window_.openSucceeds = false;
  commands_.Run(maincmd::kOpenBookFile);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], H("הפעולה נכשלה !!!"));
}

// The page is written into the temporary folder and its path passed to the window. Each folder
// appears twice: as the visible text of a link and, with a slash added, as its address.
TEST_F(CommandsTest, SysInfoShowsThePageOfTheThreeFolders) {
  commands_.Run(maincmd::kSysInfo);
  EXPECT_EQ(window_.log, std::vector<std::string>{"[show SysInfo]"});
  EXPECT_EQ(window_.shownPage, plat::JoinPath(g_TempFolder, "SysInfo.html"));
  std::string page = ReadBytes(window_.shownPage);
  for (const std::string& folder : {g_ProgramFolder, g_UserDataFolder, g_TempFolder}) {
    EXPECT_NE(page.find(">" + folder + "</a>"), std::string::npos) << folder;
    EXPECT_NE(page.find("href=\"file://" + folder + "/\""), std::string::npos) << folder;
  }
}

TEST_F(CommandsTest, SysInfoLinksSurviveHebrewAndAnchorCharacters) {
  // A space, a number sign and a percent sign in one folder name, next to Hebrew letters. The
  // visible text keeps the name as it is and only the address is escaped: the space becomes %20,
  // "#1" becomes %231 and "100%" becomes 100%25, while the Hebrew letters stay as they are.
  std::string odd = temp_.Sub("תיקיה #1 100%");
  std::string page = WriteSysInfoPage(g_TempFolder, odd, g_UserDataFolder);
  ASSERT_FALSE(page.empty());
  std::string text = ReadBytes(page);
  EXPECT_NE(text.find(">" + odd + "</a>"), std::string::npos);
  // '#' would cut the address at an anchor, '%' would start an escape.
  EXPECT_NE(text.find(H("תיקיה") + "%20%231%20100%25/\""), std::string::npos) << text;
  // Without a folder to write to there is no page, and the empty result tells the caller not to
  // show one.
  EXPECT_EQ(WriteSysInfoPage("", g_ProgramFolder, g_UserDataFolder), "");
}

TEST_F(CommandsTest, TheInputFiles) {
  commands_.Run(maincmd::kOpenInput);
  commands_.Run(maincmd::kOpenInput2);
  const std::string input = plat::JoinPath(g_UserDataFolder, "input.txt");
  const std::string input2 = plat::JoinPath(g_UserDataFolder, "input2.txt");
  EXPECT_EQ(window_.log, (std::vector<std::string>{"[open " + input + "]", "[open " + input2 + "]"}));
  // SetUp made no such file, so the command created it empty before asking the system to open it.
  EXPECT_TRUE(plat::FileExists(input));
  EXPECT_EQ(ReadBytes(input), "");
}

TEST_F(CommandsTest, UserTextFilesStayInTheUserDataFolder) {
  const std::string folder = g_UserDataFolder;
  // A null name selects the default input.txt, whereas an empty name is refused further down; the
  // two are not interchangeable.
  EXPECT_EQ(PrepareUserTextFile(folder, nullptr), plat::JoinPath(folder, "input.txt"));
  EXPECT_EQ(PrepareUserTextFile(folder, H("רשימה.txt").c_str()), plat::JoinPath(folder, H("רשימה.txt")));
  // An existing file keeps what it holds.
  WriteBytes(plat::JoinPath(folder, "notes.txt"), "kept\r\n");
  EXPECT_EQ(PrepareUserTextFile(folder, "notes.txt"), plat::JoinPath(folder, "notes.txt"));
  EXPECT_EQ(ReadBytes(plat::JoinPath(folder, "notes.txt")), "kept\r\n");
  // A name has to be a plain file name. Path separators of either kind, a drive letter and two
  // dots in a row are refused, the last even inside a harmless name such as "x..txt". The answer
  // is then an empty path.
  for (const char* bad : {"", "..", "../x.txt", "a/b.txt", "a\\b.txt", "C:x.txt", "x..txt", "/etc/passwd"})
    EXPECT_EQ(PrepareUserTextFile(folder, bad), "") << bad;
  // The user-data folder is a direct child of the temporary one, so "../x.txt" would have created
  // this file. Its absence shows that the name was refused before anything was written.
  EXPECT_FALSE(plat::FileExists(temp_.Sub("x.txt")));
  // A folder of that name is not a text file.
  plat::MakeFolders(plat::JoinPath(folder, "dir.txt"));
  EXPECT_EQ(PrepareUserTextFile(folder, "dir.txt"), "");
  EXPECT_EQ(PrepareUserTextFile("", "input.txt"), "");
}

TEST_F(CommandsTest, UninstallIsNotAvailable) {
  MessageCatcher messages;
  EXPECT_FALSE(commands_.Run(maincmd::kUninstall));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0], H("הסרת גרסאות קודמות אינה זמינה בגרסה זו"));
}

// ---- Menus ---------------------------------------------------------------------------------

std::vector<int> Ids(const std::vector<MenuEntry>& menu) {
  // Drops the separators and keeps the order, so two menus can be compared by their commands and
  // the last id is the last real entry.
  std::vector<int> ids;
  for (const MenuEntry& e : menu)
    if (!e.IsSeparator()) ids.push_back(e.id);
  return ids;
}

bool Has(const std::vector<MenuEntry>& menu, int id) {
  std::vector<int> ids = Ids(menu);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first two flags are the editing modes, and either is enough for the maintenance entry. The
// third restricts the menu to the exit command and wins over the other two.
TEST(Menus, TheFileMenuByMode) {
  std::vector<MenuEntry> plain = BuildFileMenu({});
  EXPECT_TRUE(Has(plain, maincmd::kClearSearchHistory));
  EXPECT_FALSE(Has(plain, maincmd::kMaintenanceMenu));
  EXPECT_EQ(Ids(plain).back(), maincmd::kExit);
  EXPECT_FALSE(plain.front().IsSeparator());
  EXPECT_FALSE(plain.back().IsSeparator());
  // Separators may neither start nor end the menu nor follow one another. That matters when
  // entries are left out by mode, since a group that loses all its entries could leave two of them
  // together.
  for (std::size_t i = 1; i < plain.size(); ++i) EXPECT_FALSE(plain[i].IsSeparator() && plain[i - 1].IsSeparator());
  for (const MenuEntry& e : plain)
    if (e.id == maincmd::kClearSearchHistory) {
      EXPECT_EQ(e.text, H("מחק היסטורית חיפוש"));
    }
  EXPECT_TRUE(Has(BuildFileMenu({true, false, false}), maincmd::kMaintenanceMenu));
  EXPECT_TRUE(Has(BuildFileMenu({false, true, false}), maincmd::kMaintenanceMenu));
  // The restricted edition: the exit command only, in every mode.
  EXPECT_EQ(Ids(BuildFileMenu({false, false, true})), std::vector<int>{maincmd::kExit});
  EXPECT_EQ(Ids(BuildFileMenu({true, true, true})), std::vector<int>{maincmd::kExit});
}

TEST(Menus, TheTabMenuGreysWhatTheTabCannotDo) {
  // A missing entry is reported as a failure. Returning false alone would make it look greyed and
  // let the EXPECT_FALSE checks below pass for an entry that is not there.
  auto enabled = [](const std::vector<MenuEntry>& menu, int id) {
    for (const MenuEntry& e : menu)
      if (e.id == id) return e.enabled;
    ADD_FAILURE() << "no entry " << id;
    return false;
  };
  std::vector<MenuEntry> bare = BuildTabMenu({});
  for (int id : {maincmd::kNewTab, maincmd::kCloseTab, maincmd::kSelectInTree, maincmd::kDailySettings,
                 maincmd::kFloatingBookmark})
    EXPECT_TRUE(Has(bare, id)) << id;
  EXPECT_TRUE(enabled(bare, maincmd::kCloseTab));
  EXPECT_FALSE(enabled(bare, maincmd::kSelectInTree));
  EXPECT_FALSE(enabled(bare, maincmd::kCloseOtherTabs));
  EXPECT_FALSE(enabled(bare, maincmd::kTabBack));
  EXPECT_FALSE(enabled(bare, maincmd::kRefreshTab));
  // A state in which these commands are possible except going forward, so one entry stays grey
  // while its neighbours are enabled.
  std::vector<MenuEntry> full = BuildTabMenu({true, true, false, 3, true});
  EXPECT_TRUE(enabled(full, maincmd::kSelectInTree));
  EXPECT_TRUE(enabled(full, maincmd::kDailySettings));
  EXPECT_TRUE(enabled(full, maincmd::kCloseOtherTabs));
  EXPECT_TRUE(enabled(full, maincmd::kTabBack));
  EXPECT_FALSE(enabled(full, maincmd::kTabForward));
  EXPECT_TRUE(enabled(full, maincmd::kRefreshTab));
  // The daily-learning entry is checked for a book in daily learning only.
  auto checked = [](const std::vector<MenuEntry>& menu, int id) {
    for (const MenuEntry& e : menu)
      if (e.id == id) return e.checked;
    return false;
  };
  EXPECT_FALSE(checked(full, maincmd::kDailySettings));
  TabMenuState daily{true, false, false, 1, true};
  daily.dailyLearning = true;
  EXPECT_TRUE(checked(BuildTabMenu(daily), maincmd::kDailySettings));
  for (const MenuEntry& e : BuildTabMenu(daily))
    if (e.id != maincmd::kDailySettings) {
      EXPECT_FALSE(e.checked) << e.id;
    }
}

TEST_F(CommandsTest, TheFileMenuButtonInEachMode) {
  // The window returns this id whichever menu it is given, even one that does not list it. The log
  // is therefore the same in every mode, and the recorded menu is what tells the cases apart.
  window_.track = [](const std::vector<MenuEntry>&) { return maincmd::kClearSearchHistory; };
  commands_.OnFileMenuButton();
  EXPECT_EQ(window_.log, (std::vector<std::string>{"[menu]", "ClearSearchHistory()"}));
  EXPECT_FALSE(Has(window_.menus.back(), maincmd::kMaintenanceMenu));
  // The editing modes open the maintenance menu instead, unless Ctrl is held.
  for (bool developer : {true, false}) {
    // Exactly one of the two editing modes is on in each round. Without Ctrl the button gives the
    // maintenance menu of that mode; with Ctrl it gives the file menu, recognised by its entry
    // leading to maintenance.
    g_DebugMode = developer;
    g_CoEditorMode = !developer;
    window_.log.clear();
    window_.ctrl = false;
    commands_.OnFileMenuButton();
    EXPECT_EQ(window_.log, (std::vector<std::string>{"[menu]", "ClearSearchHistory()"}));
    EXPECT_EQ(Ids(window_.menus.back()), Ids(BuildMaintenanceMenu(developer, !developer)));
    window_.log.clear();
    window_.ctrl = true;
    commands_.OnFileMenuButton();
    EXPECT_EQ(window_.log, (std::vector<std::string>{"[menu]", "ClearSearchHistory()"}));
    EXPECT_TRUE(Has(window_.menus.back(), maincmd::kMaintenanceMenu));
  }
}

TEST_F(CommandsTest, TheRegularFileMenuIsBuiltWithoutTheModesAndRunsItsChoiceWithThem) {
  g_DebugMode = true;
  g_CoEditorMode = true;
  g_NoFileAccess = true;
  g_DebugModeAtStart = false;
  // Starts with the value that would fail, as modesWhenRun does below, so a callback that never
  // ran cannot pass for a good result.
  bool modesWhileTracked = true;
  window_.track = [&](const std::vector<MenuEntry>&) {
    modesWhileTracked = g_DebugMode || g_CoEditorMode || g_NoFileAccess;
    return maincmd::kClearSearchHistory;
  };
  bool modesWhenRun = false;
  // Runs inside ClearSearchHistory, which is after the choice was made. All three modes must be
  // back by then; a command run without them could behave as in the regular edition.
  window_.onToolCall = [&] { modesWhenRun = g_DebugMode && g_CoEditorMode && g_NoFileAccess; };
  EXPECT_FALSE(commands_.Run(maincmd::kRegularFileMenu));
  EXPECT_FALSE(modesWhileTracked);
  EXPECT_TRUE(modesWhenRun);
  // It was false before the command, so the command itself set it while developer mode was on.
  EXPECT_TRUE(g_DebugModeAtStart);
  ASSERT_EQ(window_.menus.size(), 1u);
  // The whole regular menu, not the exit command alone, and no way back into maintenance.
  EXPECT_EQ(Ids(window_.menus[0]), Ids(BuildFileMenu({})));
  EXPECT_EQ(window_.log, (std::vector<std::string>{"[menu]", "ClearSearchHistory()"}));
}

// The file menu's two entries of the update check: "check now" only while the check runs,
// the folder of the downloaded versions always (the offer's text tells the user to find it).
TEST_F(CommandsTest, TheUpdateCommands) {
  const std::vector<int> off = Ids(BuildFileMenu({}));
  FileMenuModes on;
  on.updateCheckOn = true;
  const std::vector<MenuEntry> menu = BuildFileMenu(on);
  // Gives the position of an id, or the length of the list when it is absent. With the check off,
  // the folder entry directly follows the downloads manager; with it on, "check now" takes that
  // place.
  auto at = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_EQ(at(off, maincmd::kOpenNewVersionsFolder), at(off, maincmd::kDownloadsManager) + 1);
  EXPECT_FALSE(Has(BuildFileMenu({}), maincmd::kCheckForUpdateNow));
  EXPECT_EQ(at(Ids(menu), maincmd::kCheckForUpdateNow), at(Ids(menu), maincmd::kDownloadsManager) + 1);
  for (const MenuEntry& e : menu)
    if (e.id == maincmd::kOpenNewVersionsFolder) {
      EXPECT_EQ(e.text, H("פתח את תקיית הורדת הגירסאות האוטומטית"));
    }
  EXPECT_FALSE(Has(BuildFileMenu({false, false, true, true}), maincmd::kCheckForUpdateNow));

  // The entry appears for modes 2 and 3 and not for 0 and 1. The values on both sides of the limit
  // are tested through the real menu, which reads the global.
  for (int mode : {0, 1, 2, 3}) {
    g_AutoUpgrade = mode;
    window_.menus.clear();
    commands_.ShowFileMenu();
    ASSERT_EQ(window_.menus.size(), 1u);
    EXPECT_EQ(Has(window_.menus[0], maincmd::kCheckForUpdateNow), mode >= 2) << mode;
  }
  g_AutoUpgrade = 1;

  // The update checker has state of its own that globals_ does not cover. It is reset here to
  // begin without a started check, and at the end so that no later test finds this test's folder
  // in it.
  ResetUpdateChecker();
  window_.log.clear();
  // Before the check has started the folder is found (and made) all the same.
  commands_.Run(maincmd::kOpenNewVersionsFolder);
  const std::string folder = g_UserDataFolder + "/Downloads/NewVersions";
  EXPECT_TRUE(plat::FolderExists(folder));
  SetUpdateCheckMode(999, g_UserDataFolder);
  // Any value other than 0 serves. The command puts the time back to 0, which makes the last check
  // look long past and the next one due.
  g_UpdateLastCheckTime = 12345;
  commands_.Run(maincmd::kCheckForUpdateNow);
  EXPECT_EQ(g_UpdateLastCheckTime.load(), 0);
  commands_.Run(maincmd::kOpenNewVersionsFolder);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"[open " + folder + "]", "[open " + folder + "]"}));
  ResetUpdateChecker();
}

TEST_F(CommandsTest, TheTabMenuRunsItsChoice) {
  window_.book = &record_.info;
  window_.track = [](const std::vector<MenuEntry>&) { return maincmd::kSelectInTree; };
  commands_.ShowTabMenu({true});
  EXPECT_EQ(window_.log, (std::vector<std::string>{"[menu]", "[select in tree]"}));
  window_.log.clear();
  // The menu is opened but no command follows, although a book is on show and the first run proved
  // that the command works.
  window_.track = [](const std::vector<MenuEntry>&) { return 0; };  // closed without a choice
  commands_.ShowTabMenu({true});
  EXPECT_EQ(window_.log, std::vector<std::string>{"[menu]"});
}

// The maintenance menu's rows, as the editors see them (UTF-8 here; 0 is a separator).
struct MenuRow {
  int id;
  const char* text;
};
// The opening rows shared by all modes. In neither editing mode they are the whole menu, and the
// rows of a mode are appended to them.
const MenuRow kAlwaysRows[] = {
    {29235, "התפריט הרגיל - או לחץ ביחד עם CTRL"},
    {0, ""},
    {29101, "ערוך קישורים \\ בטל"},
    {29105, "רענן ספר"},
    {29106, "יצא ספר (בפורמט בסיסי)"},
};
// The order here is the order in the menu, separators included, so moving an entry in the program
// means moving it here too.
const MenuRow kDeveloperRows[] = {
    {29103, "הגדרות ספר"},
    {29104, "פתח קובץ ספר"},
    {29109, "עיצוב סוגריים אוטומטי"},
    {0, ""},
    {29111, "טען מילון מחדש"},
    {29112, "ערוך מילון"},
    {29241, "בנה מילון משולב מכל המילונים"},
    {29113, "בנה ראשי תיבות מכל המאגר"},
    {0, ""},
    {29110, "SysInfo"},
    {29246, "SysBooksHiddenInfo"},
    {29115, "Remove Long Bold"},
    {29123, "בדוק סדר פסוקים ! דווח לפי כותרות ~"},
    {0, ""},
    {29118, "Book config copier"},
    {29120, "Text replacer"},
    {29224, "תקן ניקוד וטעמים לפי התנך"},
    {29230, "הוסף {{מראי מקומות}} לפסוקים {בסוגריים כאלה}"},
    {29231, "שלב {הערות} משובצות בטקסט, עם {הערות} מקובץ משני {{בסוף כל פיסקה}}}"},
    {29237, "העתק ליעד ניקוד - מקובץ משני זהה מנוקד - מחק מהמקור עד המקום שהצליח - התעלם מכותרות ומילים לא מנוקדות"},
    {29232, "פתח קובץ קלט משני"},
    {29240, "פתח קובץ קלט משני 2"},
    {29233, "מחק תוכן היקף SCOPE מסויים"},
    {29250, "הוסף נומרטורים להערות"},
    {29242, "בנה מילון מתרגום דורניק"},
    {29251, "הוספת קידומת כותרות מרמה יותר גבוהה - פתח חלון"},
    {29229, "בנה אתר לומרית אונליין"},
    {29253, "צור רשימת קבצים מספרים מסומנים"},
};
// Several ids also occur in the developer rows but in another order and grouping, so this list is
// written out in full and not derived from the other.
const MenuRow kCoEditorRows[] = {
    {29104, "פתח קובץ ספר"},
    {29110, "SysInfo"},
    {29230, "הוסף {{מראי מקומות}} לפסוקים {בסוגריים כאלה}"},
    {0, ""},
    {29111, "טען מילון מחדש"},
    {29112, "ערוך מילון"},
    {29241, "בנה מילון משולב מכל המילונים"},
    {0, ""},
    {29247, "הוסף סימון פרשות פתוחות סתומות"},
    {29248, "הסר סימון פרשות פתוחות סתומות"},
    {29249, "עדכן חוק לישראל מהתנ''ך"},
    {0, ""},
    {29242, "בנה מילון מתרגום דורניק"},
    {29229, "בנה אתר לומרית אונליין"},
    {29250, "הוסף נומרטורים להערות"},
    {29253, "צור רשימת קבצים מספרים מסומנים"},
};

TEST(Menus, TheMaintenanceMenuByMode) {
  // Joins blocks of rows into the form the menu is compared in. Texts are converted with H; a
  // separator has id 0 and gets an empty text, so the conversion is skipped for it.
  auto rows = [](std::initializer_list<std::pair<const MenuRow*, std::size_t>> blocks) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [first, count] : blocks)
      for (std::size_t i = 0; i < count; ++i) out.push_back({first[i].id, first[i].id ? H(first[i].text) : ""});
    return out;
  };
  const auto always = std::make_pair(kAlwaysRows, std::size(kAlwaysRows));
  const auto developerRows = rows({always, {kDeveloperRows, std::size(kDeveloperRows)}});
  const auto coEditorRows = rows({always, {kCoEditorRows, std::size(kCoEditorRows)}});
  const struct {
    bool developer, coEditor;
    const std::vector<std::pair<int, std::string>>& expected;
    // Written out as a number, so an entry dropped from both the menu and the table above is still
    // noticed. Separators count: 5 shared rows and 28 developer rows make 33, and 5 with 16
    // co-editor rows make 21.
    std::size_t count;
  } cases[] = {
      {true, false, developerRows, 33},
      {true, true, developerRows, 33},
      {false, true, coEditorRows, 21},
      {false, false, rows({always}), 5},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int, std::string>> got;
    for (const MenuEntry& e : BuildMaintenanceMenu(c.developer, c.coEditor)) {
      got.push_back({e.id, e.text});
      EXPECT_TRUE(e.enabled);
    }
    EXPECT_EQ(got.size(), c.count) << c.developer << c.coEditor;
    EXPECT_EQ(got, c.expected) << c.developer << c.coEditor;
  }
  // The co-editor's own three never come with developer mode; the book settings only with it.
  for (int id : {29247, 29248, 29249}) EXPECT_FALSE(Has(BuildMaintenanceMenu(true, true), id)) << id;
  EXPECT_FALSE(Has(BuildMaintenanceMenu(false, true), maincmd::kBookProperties));
}

TEST_F(CommandsTest, TheMaintenanceMenuComesFromEveryCallerAndRunsItsChoice) {
  // The menu button opens the maintenance menu only in an editing mode, so developer mode has to
  // be on for it to behave like the other three callers.
  g_DebugMode = true;
  window_.track = [](const std::vector<MenuEntry>&) { return 29246; };  // a tool not built yet
  const std::function<void()> callers[] = {
      [&] { commands_.RunKey({KeyAction::kMaintenanceMenu}, {}); },
      [&] { commands_.OnFileMenuButton(); },
      [&] { commands_.Run(maincmd::kMaintenanceMenu); },
      [&] { commands_.ShowMaintenanceMenu(); },
  };
  for (const auto& call : callers) {
    window_.log.clear();
    window_.menus.clear();
    call();
    ASSERT_EQ(window_.menus.size(), 1u);
    EXPECT_EQ(Ids(window_.menus[0]), Ids(BuildMaintenanceMenu(true, false)));
    EXPECT_EQ(window_.log, (std::vector<std::string>{"[menu]", "[show SysBooksHiddenInfo]"}));
  }
  // Its first entry opens the regular file menu, with the modes back on afterwards.
  int round = 0;
  // The first menu answers with the entry for the regular file menu and the second is closed
  // without a choice. Without the counter each regular menu would ask for another one, with no
  // end.
  window_.track = [&](const std::vector<MenuEntry>&) { return ++round == 1 ? maincmd::kRegularFileMenu : 0; };
  window_.menus.clear();
  commands_.ShowMaintenanceMenu();
  ASSERT_EQ(window_.menus.size(), 2u);
  EXPECT_EQ(Ids(window_.menus[1]), Ids(BuildFileMenu({})));
  EXPECT_TRUE(g_DebugMode);
  // A closed menu runs nothing.
  window_.track = [](const std::vector<MenuEntry>&) { return 0; };
  window_.log.clear();
  commands_.ShowMaintenanceMenu();
  EXPECT_EQ(window_.log, std::vector<std::string>{"[menu]"});
}

// A tool takes over its row: the action runs in place of the recorded call, under the row's rules.
TEST_F(CommandsTest, AnInstalledActionRunsInPlaceOfTheRecordedCall) {
  // Collects the book pointer given to each call, so the test can check both whether the action
  // ran and what it received.
  std::vector<BookInfo*> seen;
  bool answer = false;
  auto action = [&](BookInfo* book) {
    seen.push_back(book);
    window_.log.push_back("[action]");
    return answer;
  };
  // Two expected logs for a row, one for each answer of the action. Row 29233 occurs twice:
  // without a book the action does not run at all, whatever it would answer, and with one it
  // refreshes after a success.
  const struct {
    int id;
    bool withBook;
    std::vector<std::string> failed, succeeded;
  } cases[] = {
      // Needs no book: runs without one too.
      {29108, false, {"[action]"}, {"[action]"}},
      // Refreshes when the tool reports success.
      {29109, false, {"[action]"}, {"[action]", "[refresh 1]"}},
      // Needs the shown book: nothing without one.
      {29233, false, {}, {}},
      {29233, true, {"[action]"}, {"[action]", "[refresh 1]"}},
      // The replacer walks the marked books itself, and refreshes nothing.
      {29120, false, {"[action]"}, {"[action]"}},
      // The improver's window: the tool's own window in its place.
      {29236, false, {"[action]"}, {"[action]"}},
  };
  for (const auto& c : cases) {
    InstallCommandAction(c.id, action);
    window_.book = c.withBook ? &record_.info : nullptr;
    for (bool success : {false, true}) {
      answer = success;
      seen.clear();
      window_.log.clear();
      commands_.Run(c.id);
      EXPECT_EQ(window_.log, success ? c.succeeded : c.failed) << c.id << " success " << success;
      // Rows that were skipped for want of a book have nothing to compare. Where the action did
      // run, it must get exactly what the window shows, which is null for tools that need no book.
      if (!seen.empty()) {
        EXPECT_EQ(seen[0], window_.book) << c.id;
      }
    }
    // Taken away again: the call is recorded again.
    InstallCommandAction(c.id, {});
    EXPECT_EQ(FindCommandAction(c.id), nullptr);
    window_.log.clear();
    window_.book = &record_.info;
    commands_.Run(c.id);
    ASSERT_FALSE(window_.log.empty()) << c.id;
    // The expected call is derived from the table's own name, with %b replaced by the id of the
    // shown book. The improver and the editor tools do not go through a recorded call, so their
    // entries are put in its place.
    std::string call = FindMainCommand(c.id)->name;
    if (std::size_t at = call.find("%b"); at != std::string::npos) call.replace(at, 2, "1001");
    if (FindMainCommand(c.id)->kind == CommandKind::kHtmlImprover) call = "[html improver]";
    if (FindMainCommand(c.id)->kind == CommandKind::kEditorTool)
      call = "[tool " + std::to_string(c.id) + " on the book]";
    EXPECT_EQ(window_.log[0], call) << c.id;
  }
}

TEST_F(CommandsTest, AnInstalledKeyActionRunsInPlaceOfTheKeysRecordedCall) {
  std::vector<int> args;
  InstallKeyAction(KeyAction::kOnlineReplace, [&](const KeyDecision& d) { args.push_back(d.arg); });
  // The context passed below is empty, so the refresh can come only from this global setting,
  // which is the one that counts when an action is installed.
  g_OnlineEditSettings.refresh = true;
  commands_.RunKey({KeyAction::kOnlineReplace, 2}, {});
  EXPECT_EQ(args, std::vector<int>{2});
  // The key's other rule stays: the refresh of the line editor's setting.
  EXPECT_EQ(window_.log, std::vector<std::string>{"[refresh 1]"});
  g_OnlineEditSettings = {};
  InstallKeyAction(KeyAction::kOnlineReplace, {});
  // With the action removed and the settings back at their defaults, the same key is recorded
  // again as text and no refresh follows.
  window_.log.clear();
  commands_.RunKey({KeyAction::kOnlineReplace, 2}, {});
  EXPECT_EQ(window_.log, std::vector<std::string>{"OnlineReplaceSelection(2)"});
}

// Installed handlers are shared by all targets and take precedence over recording: while they are
// in place, the calls list stays empty. The handler's true is passed back to the caller, and
// without a handler the answer is false.
TEST(PageCommands, AnInstalledHandlerTakesTheToolsPageCommands) {
  RecordingPageCommandTargets targets;
  std::vector<std::string> got;
  InstallEditLineCommandHandler([&](const std::string& command, int pane) {
    got.push_back(command + "/" + std::to_string(pane));
    return true;
  });
  InstallLnkEditCommandHandler([&](int line, const std::string& command, int pane) {
    got.push_back(std::to_string(line) + "/" + command + "/" + std::to_string(pane));
  });
  EXPECT_TRUE(targets.HandleEditLineCommand("x", 1));
  targets.OnLnkEditCommand(7, "y", 0);
  EXPECT_EQ(got, (std::vector<std::string>{"x/1", "7/y/0"}));
  EXPECT_TRUE(targets.calls.empty());
  // Both handlers hold the local list by reference and would outlive it. Removing them also makes
  // the following calls fall back to being recorded.
  InstallEditLineCommandHandler({});
  InstallLnkEditCommandHandler({});
  EXPECT_FALSE(targets.HandleEditLineCommand("x", 1));
  targets.OnLnkEditCommand(7, "y", 0);
  EXPECT_EQ(targets.calls, (std::vector<std::string>{"HandleEditLineCommand(x,1)", "OnLnkEditCommand(7,y,0)"}));
}

// The extension is compared without regard to case and has to come last, dot included: "a.lmd.txt"
// and "almd" are refused. A name shorter than the extension and an empty one are tested too, since
// a comparison from the end must not reach before the start.
TEST(Drops, DownloadsPackagesByTheirExtension) {
  EXPECT_TRUE(IsDownloadsPackage("/x/a.lmd"));
  EXPECT_TRUE(IsDownloadsPackage("/x/A.LMD"));
  EXPECT_TRUE(IsDownloadsPackage(H("/x/ספרים.Lmd")));
  EXPECT_FALSE(IsDownloadsPackage("/x/a.lmd.txt"));
  EXPECT_FALSE(IsDownloadsPackage("/x/almd"));
  EXPECT_FALSE(IsDownloadsPackage(".lm"));
  EXPECT_FALSE(IsDownloadsPackage(""));
}

}  // namespace
