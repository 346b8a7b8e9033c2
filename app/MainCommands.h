// The keys, command ids and menus of the main window, without the window: which key does what
// in which mode, what each command id of the main window's range runs and whether the command
// then goes on to the window's default handling, the entries of the file menu and of a tab's
// menu, the user's own text files in the user-data folder and the system-information page.
// The window (Di7DlgCommandsUi.cpp) gives these a MainCommandHost and shows the menus.
//
// Text is Windows-1255.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/config/ProgramSettings.h"

struct BookInfo;

// ---- Keys ----------------------------------------------------------------------------------

// Key codes of the table: letters as their capitals 'A'..'Z', digits '0'..'9', and these.
namespace mainkeys {
inline constexpr int kEscape = 27;
inline constexpr int kReturn = 13;
inline constexpr int kF2 = 0x1002;
inline constexpr int kF8 = 0x1008;
inline constexpr int kF9 = 0x1009;
inline constexpr int kLeft = 0x1101;
inline constexpr int kRight = 0x1102;
}  // namespace mainkeys

// Modifiers, combined with '|'. A row of the key table matches its modifiers exactly.
enum KeyModifiers : unsigned { kModNone = 0, kModCtrl = 1, kModAlt = 2, kModShift = 4 };

// What the key handler knows of the program's state when a key comes.
struct KeyContext {
  bool developer = false;               // g_DebugMode
  bool coEditor = false;                // g_CoEditorMode
  bool presentationEdit = false;        // g_PresentationEditMode
  bool lnkButtonShown = false;          // the "Lnk" button of link editing is on show
  bool ctrlXOperation = false;          // the line editor's "Ctrl+X oper" setting
  bool refreshAfterOnlineEdit = false;  // the line editor's "Rfrsh" setting
  bool focusInSearchLine = false;       // the focus is in the search line or its edit
  bool focusInTextEntry = false;        // the focus is in a text field (the search line too)
  bool accessibility = false;           // the accessibility mode (ExtendedEscapeMode) is on
};

enum class KeyAction {
  kNone,              // not a key of the main window: it goes on to the focused window
  kGoBack,            // Alt+Left
  kGoForward,         // Alt+Right
  kStopSearch,        // Escape
  kFind,              // Enter in the search line
  kFocusSearchLine,   // Ctrl+F
  kMarkSelection,     // Ctrl+M: the page's selection into the search line, then marked
  kFloatingBookmark,  // F8 (arg 1: Ctrl held)
  kRememberPlace,     // F9
  kShowContents,      // Ctrl+Z
  kDayInfoStudy,      // Ctrl+1..8, Ctrl+H (arg: the study kind)
  kStatisticsPage,    // Ctrl+I
  kOpenBookEditor,    // Ctrl+X
  kOnlineReplace,     // Ctrl+E, Ctrl+X in the editing modes (arg: the line editor's mode)
  kMarkLinkBlock,     // F2 in developer mode while "Lnk" is on show
  kMaintenanceMenu,   // Ctrl+D in developer mode
  kPrint,             // Ctrl+P: the active pane's page printed
  kContentsJump,      // Ctrl+J: the contents of the active page, to jump to a heading
  kChooseTab,         // Ctrl+Shift+A: the list of the open tabs, to bring one to the front
  kAccessibilityOn,   // Ctrl+Shift+1: the accessibility mode switched on
  kAccessKeyMenu,     // Escape in the accessibility mode: its key menu
};

struct KeyDecision {
  KeyAction action = KeyAction::kNone;
  int arg = 0;
};

// The first row of the key table that the key, its modifiers and the context match.
KeyDecision DecideKey(int key, unsigned modifiers, const KeyContext& context);
// The keys of the table (key, modifiers) that a focused page hands to the window: every row's
// key but those that mean something only in the search line.
std::vector<std::pair<int, unsigned>> KeysAPageHandsOver();
// A readable name of an action (test messages).
const char* KeyActionName(KeyAction action);

// The selected text of a page as the search line takes it: blanks and line ends trimmed at both
// ends, line ends inside made blanks; empty when what is left is shorter than 2 or longer than
// 100 characters or holds a '?'.
std::string SelectionForSearchLine(std::string_view selected);
// The text of the bookmark F8 makes: "<?>" (ask the user) while Ctrl is held, else in
// presentation edit mode the presentation event "@@@@ tm=%1.1f; tp=%d; pa=%d;" of the player's
// time, type 1 and the pane, else nothing.
std::string FloatingBookmarkText(bool ctrlHeld, bool presentationEdit, double playerSeconds, int pane);

// ---- Command ids ---------------------------------------------------------------------------

inline constexpr int kFirstMainCommand = 29001;
inline constexpr int kLastMainCommand = 29255;
// The command that shows the debug panel (outside the range).
inline constexpr int kDebugPanelCommand = 233;

namespace maincmd {
inline constexpr int kCloseTab = 29001;
inline constexpr int kNewTab = 29002;
inline constexpr int kLinkEditMode = 29101;
inline constexpr int kBookProperties = 29103;
inline constexpr int kOpenBookFile = 29104;
inline constexpr int kRefresh = 29105;
inline constexpr int kExportBook = 29106;
inline constexpr int kSysInfo = 29110;
inline constexpr int kBookConfigCopier = 29118;
inline constexpr int kHiddenBooksInfo = 29246;
inline constexpr int kSelectInTree = 29114;
inline constexpr int kDailySettings = 29116;
inline constexpr int kFloatingBookmark = 29121;
inline constexpr int kOpenInput = 29232;
inline constexpr int kDebugPanel = 29234;
inline constexpr int kRegularFileMenu = 29235;
inline constexpr int kOpenInput2 = 29240;
inline constexpr int kUninstall = 29255;
// The file menu.
inline constexpr int kContentsPage = 29198;
inline constexpr int kStatisticsPage = 29199;
inline constexpr int kDownloadsManager = 29200;
inline constexpr int kCheckForUpdateNow = 29201;
inline constexpr int kOpenNewVersionsFolder = 29203;
inline constexpr int kRebuildTree = 29202;
inline constexpr int kClearSearchHistory = 29204;
inline constexpr int kBookEditor = 29205;
inline constexpr int kSplitScreen = 29206;
inline constexpr int kMaintenanceMenu = 29207;
inline constexpr int kExit = 29254;
// The tab menu.
inline constexpr int kCloseOtherTabs = 29210;
inline constexpr int kRefreshTab = 29211;
inline constexpr int kTabBack = 29212;
inline constexpr int kTabForward = 29213;
inline constexpr int kTabHistory = 29239;
inline constexpr int kPrint = 29215;
}  // namespace maincmd

// What a command id runs.
enum class CommandKind {
  kNone,  // no row: nothing is run
  kCloseTab,
  kNewTab,
  kLinkEditMode,
  kOpenBookFile,
  kRefresh,  // redraw the window and refresh the page
  kExportBook,
  kSysInfo,
  kSelectInTree,
  kOpenUserText,    // the user's text file `file` in the user-data folder, with the shell
  kOpenDictionary,  // "Dictionaries/dictionary1.txt" with the shell (Ctrl: normalised first)
  kReloadDictionaries,
  kBuildFinalDictionary,
  kBuildTargumDictionary,  // the translation dictionary builder of a Torah book
  kSiteCreator,            // the site creator, modal
  kBookProperties,         // shows or hides the book-properties window
  kBooksConfigCopier,
  kHiddenBooksInfo,  // the page of the books left out of the contents page
  kHtmlImprover,     // the HTML improver's window: made on first use, then shown
  kRegularFileMenu,
  kUninstall,
  kRebuildTree,
  kBookEditor,  // the user-books editor's tab, kept when it is open
  kSplitScreen,
  kExit,
  kCloseOtherTabs,
  kRefreshTab,
  kTabBack,
  kTabForward,
  kTabHistory,
  kPrint,                  // the active pane's page printed (nothing while printing is protected)
  kContentsPage,           // the library contents page in the active pane's current tab
  kStatisticsPage,         // the study statistics page in the active pane
  kDebugPanel,             // the statistics' developer panel
  kFloatingBookmark,       // the floating bookmark ("<?>" as its text while Ctrl is held)
  kCheckForUpdateNow,      // the update check checks at its next turn
  kOpenNewVersionsFolder,  // the folder of the downloaded versions, with the shell
  kClearSearchHistory,     // asks, then empties the search history
  kDailySettings,          // the daily-learning schedule of the shown book
  kDownloadsManager,       // the downloads manager, modal
  kToolCall,               // an editors' tool installed from outside the window (InstallCommandAction);
                           // without one, its call `name` is recorded
  kShowPlayer,             // the player pane shown (`name` "1") or hidden ("0")
  kEditorTool,             // an editors' tool (`name` for the reader), run through the window
  kMaintenanceMenu,        // the maintenance menu at the mouse
};

// When the page is refreshed after a tool.
enum class RefreshRule { kNever, kAlways, kOnSuccess };

// A tool's call is written as "Name(arguments)", where "%b" stands for the shown book's
// UniqueId and "%p" for the active pane.
struct CommandRow {
  int id = 0;
  CommandKind kind = CommandKind::kNone;
  const char* name = "";   // the tool's call; kOpenUserText: the file name
  bool needsBook = false;  // does nothing when the active pane shows no book
  RefreshRule refresh = RefreshRule::kNever;
  const char* onSuccess = "";  // a further tool call when the first reports success
};

bool IsMainCommandId(int id);
// The row of an id of the range; null for an id without one.
const CommandRow* FindMainCommand(int id);
// Every row (tests walk it).
const std::vector<CommandRow>& MainCommandRows();
// Whether the command's own action ends its handling; false: it goes on to the default
// handling (always so for ids outside the range).
bool CommandEndsHandling(int id);

// ---- Tools that take over their rows --------------------------------------------------------

// A tool's action for a command id: run with the shown book (null when the active pane shows
// none); true when the tool reports success (the row's refresh rule and its further call
// follow it). A row with an action runs it in place of its recorded call (or of the window's
// own action for the id); a row without one records its call.
using CommandAction = std::function<bool(BookInfo* shownBook)>;
// Installs the action of an id (an empty action takes it away again).
void InstallCommandAction(int id, CommandAction action);
// The action installed for an id; null for none.
const CommandAction* FindCommandAction(int id);

// A tool's action for a key of the table: run with what the key decided; in place of the
// key's recorded call. The key table's other rules (modes, refresh after the online edit)
// stay the dispatcher's.
using KeyActionHandler = std::function<void(const KeyDecision& decision)>;
void InstallKeyAction(KeyAction action, KeyActionHandler handler);
const KeyActionHandler* FindKeyAction(KeyAction action);

// ---- Menus ---------------------------------------------------------------------------------

struct MenuEntry {
  int id = 0;        // 0 for a separator
  std::string text;  // Windows-1255
  bool enabled = true;
  bool checked = false;  // shown with a check mark
  bool IsSeparator() const { return id == 0; }
};

struct FileMenuModes {
  bool developer = false;
  bool coEditor = false;
  bool noFileAccess = false;   // the restricted edition: the exit command only
  bool updateCheckOn = false;  // AutoUpgrade is 2 or 3: "check now" is offered
};
std::vector<MenuEntry> BuildFileMenu(const FileMenuModes& modes);

// The maintenance menu of the editing modes: five entries in every mode, then the developer's
// block (developer mode, whether or not co-editor mode is on too) or the co-editor's block
// (co-editor mode alone).
std::vector<MenuEntry> BuildMaintenanceMenu(bool developer, bool coEditor);

struct TabMenuState {
  bool hasBook = false;  // the tab shows a book
  bool canGoBack = false;
  bool canGoForward = false;
  int tabCount = 1;             // tabs of the pane
  bool hasPage = false;         // the tab shows a page file
  bool dailyLearning = false;   // the tab's book is in daily learning
  bool printProtected = false;  // g_ProtectPrinting: pages are not printed
};
std::vector<MenuEntry> BuildTabMenu(const TabMenuState& state);

// ---- What the commands and keys do through the window --------------------------------------

// What a command that works on the shown book says when that book has left the table.
const std::string& BookGoneMessage();

// The window's side of the commands and keys; pane numbers are 0 (first) and 1 (second).
class MainCommandHost {
 public:
  virtual ~MainCommandHost() = default;
  virtual int ActivePane() = 0;
  // The book of the active pane's current tab; null for none.
  virtual BookInfo* ShownBook() = 0;
  // The active pane's current tab showed a book that has left the table since (a user's book
  // whose file was removed before the books were read again).
  virtual bool ShownBookGone() { return false; }
  virtual void CloseCurrentTab() = 0;
  virtual void NewTab() = 0;
  virtual void CloseOtherTabs() = 0;
  virtual void RefreshActivePage(int flags) = 0;
  virtual void RedrawWindow() = 0;
  virtual bool GoBack() = 0;
  virtual bool GoForward() = 0;
  virtual void ShowTabHistory() = 0;
  virtual void SelectShownBookInTree() = 0;
  virtual void RebuildBookTree() = 0;
  // The user-books editor: its tab opened, or (without keepIfOpen) closed when it is open;
  // bookId (not 0) is opened in it first.
  virtual void OpenBookEditor(bool /*keepIfOpen*/, int /*bookId*/) {}
  // The HTML improver's window, made on first use and then shown.
  virtual void ShowHtmlImprover() {}
  virtual void ToggleSplitScreen() = 0;
  // The player pane shown or hidden.
  virtual void ShowPlayer(bool /*show*/) {}
  virtual void CloseProgram() = 0;
  // Shows a page in the active pane's current tab.
  virtual void ShowPage(const std::string& path, const std::string& title) = 0;
  // Shows a popup menu at the mouse and waits for the choice: the chosen id, 0 for none.
  virtual int TrackMenu(const std::vector<MenuEntry>& menu) = 0;
  // The same with the menu at the mouse moved by (dx, dy); 0 without a menu when the mouse's
  // position cannot be read.
  virtual int TrackMenuNearMouse(const std::vector<MenuEntry>& menu, int /*dx*/, int /*dy*/) { return TrackMenu(menu); }
  virtual void ShowLnkButton(bool show) = 0;
  // The link settings window: whether it is on show, and showing it.
  virtual bool LinkSettingsVisible() { return false; }
  virtual void ShowLinkSettings() {}
  // The selected text of the active pane's page ('?' kept).
  virtual std::string SelectedText() = 0;
  virtual void SetSearchLineText(const std::string& text) = 0;
  // Ctrl+F: the focus into the search line. Ctrl+M after the text went in: its words marked in
  // the rebuilt page. The file menu's "מחק היסטורית חיפוש".
  virtual void FocusSearchLine() {}
  virtual void MarkSearchLine() {}
  virtual void ClearSearchHistory() {}
  virtual bool CtrlHeld() = 0;
  // Opens a file or folder with the user's default program.
  virtual bool ShellOpen(const std::string& path) = 0;
  // The floating bookmark on the active page's selection (rememberLocation: the F9 kind).
  virtual void AddFloatingBookmark(bool rememberLocation, const std::string& text) = 0;
  // Makes a bookmark file current (empty: the general file).
  virtual void OpenBookmarkFile(const std::string& path) = 0;
  // A tool call that no installed tool took, one line "Name(arguments)"; it reports no success
  // (false). The program installs every tool, so only tests without them see these calls.
  virtual bool RecordToolCall(const std::string& line) = 0;
  // The dictionary's editors' commands: the combined dictionary loaded again and the pane's
  // page rebuilt; one dictionary file normalised (meanings merged, headwords not folded); the
  // combined dictionary built from its sources.
  virtual void ReloadDictionaries() {}
  virtual void NormalizeDictionaryFile(const std::string& /*path*/) {}
  virtual void BuildFinalDictionary() {}
  virtual void BuildTargumDictionary() {}
  virtual void RunSiteCreator() {}
  virtual void OpenDownloadsManager() {}
  // Shows the book-properties window with the shown book, or hides it when it is shown.
  // Enter in the search line: the line is searched. Escape: the running search stops.
  virtual void OnFind() = 0;
  virtual void StopCurrentSearchTask() = 0;
  virtual void ToggleBookProperties() = 0;
  // The library contents page built into the active pane's current tab.
  virtual void ShowContentsPage() = 0;
  // Runs the parameter copier modally (the shown book to the checked books); true when it
  // changed the parameters of at least one book.
  virtual bool RunBookConfigCopier() = 0;
  // The daily-learning schedule dialog of the shown book.
  virtual void OpenDailyLearningSettings() = 0;
  // Ctrl+1 to Ctrl+8: a daily study text of today + dayOffset days.
  virtual void OpenDayInfoStudy(int kind, int dayOffset) = 0;
  // Ctrl+I and the file menu: the study statistics page in the active pane.
  virtual void ShowStatisticsPage() {}
  // Commands 233 and 29234: the statistics' developer panel (made once, then shown again).
  virtual void ShowDebugPanel() {}
  // Ctrl+P and the tab menu: the active pane's page printed (the print dialog).
  virtual void PrintActivePage() {}
  // Ctrl+J: the contents jump dialog over the active page; the pane jumps to the chosen heading.
  virtual void OpenContentsJump() {}
  // Ctrl+Shift+A: the open tabs of both panes listed; the chosen one comes to the front.
  virtual void ChooseOpenTab() {}
  // Ctrl+Shift+1: the accessibility mode on (and saved); Escape in it: its key menu, whose
  // chosen key's action is then carried out.
  virtual void SetAccessibilityMode(bool /*on*/) {}
  virtual void ShowAccessKeyMenu() {}
  // Runs the editors' tool of a command id over the shown book (null for a tool that needs
  // none), with the window as the tool's host; true when the tool reports success.
  virtual bool RunEditorTool(int id, BookInfo* book) = 0;
};

// The commands and keys of one main window, with the little they remember (the modeless
// windows made so far).
class MainCommands {
 public:
  explicit MainCommands(MainCommandHost& host) : m_host(host) {}
  // Runs a command id (233 and the range); true when the handling ends here, false when the
  // window's default handling follows.
  bool Run(int id);
  // Runs what a key decided; false for kNone (the key goes on).
  bool RunKey(const KeyDecision& decision, const KeyContext& context);
  // The file-menu button: in developer or co-editor mode without Ctrl the maintenance menu,
  // otherwise the file menu of the present modes; the chosen command is then run.
  void OnFileMenuButton();
  void ShowFileMenu();
  // The maintenance menu of the present modes, below and right of the mouse; the chosen
  // command is then run.
  void ShowMaintenanceMenu();
  // A tab's menu (the tab is the active pane's current one by now); the choice is run.
  void ShowTabMenu(const TabMenuState& state);
  // The floating bookmark of F8 and of the menus' entry: on the active page's selection, not
  // hanging on a heading, with the text to go with it ("<?>": ask the user).
  void AddFloatingBookmark(const std::string& text);
  // Makes the general bookmark file the current one, unless it is.
  void SwitchToGeneralBookmarkFile();
  // F9 and the menus' remember-my-place entry: in the general file, on the selection.
  void RememberMyPlace();

 private:
  bool RunRow(const CommandRow& row);
  void KeyToolCall(const KeyDecision& decision, const std::string& line);
  std::string Expand(const char* call, const BookInfo* book);

  MainCommandHost& m_host;
};

// ---- The user's text files and the system-information page ---------------------------------

// "<user-data>/<name>" ("input.txt" without a name), created empty when it is missing; empty
// (nothing made) for a name that is empty, holds a path separator, a drive colon or "..", or
// when the file cannot be made.
std::string PrepareUserTextFile(const std::string& userDataFolder, const char* name);
// Writes "SysInfo.html" in the temporary folder: the program, user-data and temporary folders
// as links to the folders. The page's path, or empty when it could not be written.
std::string WriteSysInfoPage(const std::string& tempFolder, const std::string& programFolder,
                             const std::string& userDataFolder);
// Writes "SysBooksHiddenInfo.html" in the temporary folder: every book of the table whose
// HiddenFromIndex is not 0, with its id, its value, its title as a link that opens the book and
// its file. The page's path, or empty when it could not be written.
std::string WriteHiddenBooksPage(const std::string& tempFolder);
// Copies a book file to the chosen path (a temporary file renamed over it); false on failure.
bool ExportBookFile(const std::string& bookFile, const std::string& target);
// Whether a dropped file is a downloads package (".lmd", any letter case).
bool IsDownloadsPackage(std::string_view path);
