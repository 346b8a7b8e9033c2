/*
 * Turns key presses, menu choices and command ids into calls on m_host, which stands for the
 * window, its tabs and its tools. A key goes through DecideKey, which picks the first fitting row
 * of a table, and RunKey then carries out the decision. A command id goes through Run, which finds
 * its row in Rows() and hands it to RunRow; the menus are built as plain data and their choice
 * comes back into Run. Tools can install their own action for a command or a key in tables shared
 * by the whole program, and such an action goes before the recorded call. The functions at the end
 * write the files and report pages that the commands open.
 */
#include "app/MainCommands.h"
#include "personal/BookmarkFile.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/AppSettings.h"
#include "downloads/UpdateChecker.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "library/BookInfo.h"
#include "library/BookLibrary.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"

namespace {

// The update check runs with AutoUpgrade 2 (offers the downloaded version) and 3 (keeps it).
bool UpdateCheckOn() { return g_AutoUpgrade == 2 || g_AutoUpgrade == 3; }

// ---- The key table -------------------------------------------------------------------------

// What a row asks of the context besides the key.
enum KeyNeeds : unsigned {
  // The values are bits and a row may combine several; Meets asks for all of them together. A new
  // need takes the next free bit and a test of its own in Meets.
  kAnyTime = 0,
  kEditingMode = 1,  // developer or co-editor mode
  kDeveloper = 2,
  kLnkShown = 4,
  kCtrlXOperation = 8,
  kInSearchLine = 16,
  kNotInTextEntry = 32,  // a text field keeps its own meaning of the key (cut, undo)
  kAccessibility = 64,   // the accessibility mode is on
};

// Key and modifiers are compared for equality, so Ctrl+Shift+1 does not match the row for Ctrl+1.
// The arg is passed on unread and has a meaning only for its action, such as 0 or 1 for the two
// ways of kOnlineReplace.
struct KeyRow {
  int key;
  unsigned modifiers;
  unsigned needs;
  KeyAction action;
  int arg;
};

using mainkeys::kEscape;
using mainkeys::kF2;
using mainkeys::kF8;
using mainkeys::kF9;
using mainkeys::kLeft;
using mainkeys::kReturn;
using mainkeys::kRight;

// First match wins.
constexpr KeyRow kKeyRows[] = {
    {kLeft, kModAlt, kAnyTime, KeyAction::kGoBack, 0},
    {kRight, kModAlt, kAnyTime, KeyAction::kGoForward, 0},
    {kEscape, kModNone, kAccessibility, KeyAction::kAccessKeyMenu, 0},
    {kEscape, kModNone, kAnyTime, KeyAction::kStopSearch, 0},
    {kReturn, kModNone, kInSearchLine, KeyAction::kFind, 0},
    {'F', kModCtrl, kAnyTime, KeyAction::kFocusSearchLine, 0},
    {'M', kModCtrl, kAnyTime, KeyAction::kMarkSelection, 0},
    {kF8, kModNone, kAnyTime, KeyAction::kFloatingBookmark, 0},
    {kF8, kModCtrl, kAnyTime, KeyAction::kFloatingBookmark, 1},
    {kF9, kModNone, kAnyTime, KeyAction::kRememberPlace, 0},
    {'Z', kModCtrl, kNotInTextEntry, KeyAction::kShowContents, 0},
    {'1', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 0},
    {'2', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 1},
    {'3', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 2},
    {'4', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 3},
    {'H', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 3},
    {'5', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 5},
    {'7', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 6},
    {'8', kModCtrl, kAnyTime, KeyAction::kDayInfoStudy, 7},
    {'I', kModCtrl, kAnyTime, KeyAction::kStatisticsPage, 0},
    {'E', kModCtrl, kEditingMode, KeyAction::kOnlineReplace, 0},
    {'X', kModCtrl, kEditingMode | kCtrlXOperation | kNotInTextEntry, KeyAction::kOnlineReplace, 1},
    {'X', kModCtrl, kNotInTextEntry, KeyAction::kOpenBookEditor, 0},
    {kF2, kModNone, kDeveloper | kLnkShown, KeyAction::kMarkLinkBlock, 0},
    {'D', kModCtrl, kDeveloper, KeyAction::kMaintenanceMenu, 0},
    {'P', kModCtrl, kAnyTime, KeyAction::kPrint, 0},
    {'J', kModCtrl, kAnyTime, KeyAction::kContentsJump, 0},
    {'A', kModCtrl | kModShift, kAnyTime, KeyAction::kChooseTab, 0},
    {'1', kModCtrl | kModShift, kAnyTime, KeyAction::kAccessibilityOn, 0},
};

// Each set bit can only refuse, so a row without needs fits in any context. For Ctrl+X a co-editor
// with ctrlXOperation on gets the first row, kOnlineReplace with 1. With ctrlXOperation off that
// row is refused and the next one, kOpenBookEditor, fits. With the focus in a text field both are
// refused and the field keeps its cut.
bool Meets(unsigned needs, const KeyContext& c) {
  if ((needs & kEditingMode) && !(c.developer || c.coEditor)) return false;
  if ((needs & kDeveloper) && !c.developer) return false;
  if ((needs & kLnkShown) && !c.lnkButtonShown) return false;
  if ((needs & kCtrlXOperation) && !c.ctrlXOperation) return false;
  if ((needs & kInSearchLine) && !c.focusInSearchLine) return false;
  // The one need that asks for something to be absent, hence the test without a negation.
  if ((needs & kNotInTextEntry) && c.focusInTextEntry) return false;
  if ((needs & kAccessibility) && !c.accessibility) return false;
  return true;
}

// ---- The command table ---------------------------------------------------------------------

using K = CommandKind;
using R = RefreshRule;

// Built at the first call and not changed afterwards, so pointers into it, as FindMainCommand
// returns them, stay good until the program ends. A row gives the id, the kind, a name, whether a
// shown book is needed and the refresh rule. The name is read according to the kind: a call text
// for kToolCall, a file name for kOpenUserText, "1" or "0" for kShowPlayer. The rows whose call
// holds %b also ask for a book, so no 0 is written in place of its id.
const std::vector<CommandRow>& Rows() {
  static const std::vector<CommandRow> rows = {
      // The main window's own.
      {maincmd::kCloseTab, K::kCloseTab},
      {maincmd::kNewTab, K::kNewTab},
      {maincmd::kLinkEditMode, K::kLinkEditMode},
      {maincmd::kBookProperties, K::kBookProperties},
      {maincmd::kOpenBookFile, K::kOpenBookFile, "", true},
      {maincmd::kRefresh, K::kRefresh},
      {maincmd::kExportBook, K::kExportBook, "", true},
      {maincmd::kSysInfo, K::kSysInfo},
      {29111, K::kReloadDictionaries},
      {29112, K::kOpenDictionary},
      {maincmd::kSelectInTree, K::kSelectInTree, "", true},
      {maincmd::kDailySettings, K::kDailySettings, "", true},
      {maincmd::kBookConfigCopier, K::kBooksConfigCopier},
      {maincmd::kFloatingBookmark, K::kFloatingBookmark},
      {29222, K::kShowPlayer, "1"},
      {29223, K::kShowPlayer, "0"},
      {29229, K::kSiteCreator},
      {maincmd::kOpenInput, K::kOpenUserText, "input.txt"},
      {maincmd::kDebugPanel, K::kDebugPanel},
      {maincmd::kRegularFileMenu, K::kRegularFileMenu},
      {maincmd::kOpenInput2, K::kOpenUserText, "input2.txt"},
      {29241, K::kBuildFinalDictionary},
      {maincmd::kHiddenBooksInfo, K::kHiddenBooksInfo},
      {maincmd::kUninstall, K::kUninstall},
      // The file menu.
      {maincmd::kContentsPage, K::kContentsPage},
      {maincmd::kStatisticsPage, K::kStatisticsPage},
      {maincmd::kDownloadsManager, K::kDownloadsManager},
      {maincmd::kCheckForUpdateNow, K::kCheckForUpdateNow},
      {maincmd::kOpenNewVersionsFolder, K::kOpenNewVersionsFolder},
      {maincmd::kRebuildTree, K::kRebuildTree},
      {maincmd::kClearSearchHistory, K::kClearSearchHistory},
      {maincmd::kBookEditor, K::kBookEditor},
      {maincmd::kSplitScreen, K::kSplitScreen},
      {maincmd::kMaintenanceMenu, K::kMaintenanceMenu},
      {maincmd::kExit, K::kExit},
      // The tab menu.
      {maincmd::kCloseOtherTabs, K::kCloseOtherTabs},
      {maincmd::kRefreshTab, K::kRefreshTab},
      {maincmd::kTabBack, K::kTabBack},
      {maincmd::kTabForward, K::kTabForward},
      {maincmd::kTabHistory, K::kTabHistory},
      {maincmd::kPrint, K::kPrint},
      // The editors' tools.
      {29100, K::kEditorTool, "ShowSetDictionaryDlg"},
      {29102, K::kToolCall, "OnToraOrReport()"},
      {29107, K::kToolCall, "MergeCorrectionsFile()", false, R::kOnSuccess},
      {29108, K::kToolCall, "MarkHeadingSequenceBreaks()"},
      {29109, K::kToolCall, "AutoDesignBrackets()", false, R::kOnSuccess},
      {29113, K::kToolCall, "BuildAbbreviationsList()"},
      {29115, K::kToolCall, "RemoveLongBold()", false, R::kOnSuccess},
      {29117, K::kEditorTool, "ForEachMarkedBook(u)"},
      {29120, K::kEditorTool, "GlobalReplacerDlg"},
      {29122, K::kToolCall, "CleanHeadingLines()"},
      {29123, K::kToolCall, "CheckVerseOrder()"},
      {29219, K::kToolCall, "OpenPdfConvert()"},
      {29221, K::kToolCall, "MergeOlim(%b)", true},
      {29224, K::kToolCall, "RunNikudRestorerTest()"},
      {29225, K::kToolCall, "BuildTaamimBooks(%b)", true},
      {29226, K::kToolCall, "AddTargumToZohar(%b)", true},
      {29227, K::kToolCall, "MergeCommentaryInputs(%b)", true},
      {29228, K::kToolCall, "BuildNikudSources(%b)", true},
      {29230, K::kEditorTool, "AddMareiMekomot", true, R::kAlways},
      {29231, K::kToolCall, "MergeSecondaryNotes()"},
      {29233, K::kEditorTool, "RemoveScopeContents", true, R::kOnSuccess},
      {29236, K::kHtmlImprover},
      {29237, K::kEditorTool, "MergeNikud", true, R::kOnSuccess},
      {29242, K::kBuildTargumDictionary},
      {29243, K::kToolCall, "SplitNumberedInput(%b)", true},
      {29247, K::kEditorTool, "AddParashaStumaPtucha(add)"},
      {29248, K::kEditorTool, "AddParashaStumaPtucha(remove)"},
      {29249, K::kToolCall, "UpdateFromTanachHok()"},
      {29250, K::kEditorTool, "AddCounters", true, R::kOnSuccess},
      {29251, K::kEditorTool, "TitlePrefixMergerDlg", true, R::kOnSuccess},
      {29252, K::kToolCall, "CheckNewEditionCompatibility()"},
      {29253, K::kToolCall, "WriteMarkedFilesList()"},
  };
  return rows;
}

// The ids whose own action ends the handling.
bool EndsHere(int id) {
  // The answer depends on the id alone, not on whether a row was found or its action succeeded.
  switch (id) {
    case 29001:
    case 29002:
    case 29112:
    case 29114:
    case 29116:
    case 29121:
    case 29208:
    case 29214:
    case 29241: return true;
    // The range is inclusive: 29102 ends the handling, while 29107 falls outside it and is not
    // listed above.
    default: return id >= 29100 && id <= 29106;
  }
}

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  // The second loop stops at b, so a text of nothing but blanks gives an empty string.
  return std::string(s.substr(b, e - b));
}

// Keeps a name to one file directly inside the folder it is joined to. The test for two dots is
// broad: a harmless name such as a..b.txt is refused as well.
bool HasForbiddenPart(std::string_view name) {
  if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos) return true;
  return name == "." || name.find("..") != std::string_view::npos;
}

// Works byte by byte and leaves the single quote as it is, so the result may stand in text or in
// an attribute written with double quotes, as the report pages do.
std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A folder as a file URL; characters that end or break an address are written as escapes.
std::string FolderUrl(std::string_view folder) {
  std::string out = "file://";
  if (folder.empty() || folder[0] != '/') out += '/';
  for (char c : plat::NormalizeSeparators(folder)) {
    // The byte is made unsigned first. As a negative char, a letter above 0x7F would count as less
    // than 0x20 and be escaped with too many digits.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '#' || c == '%' || c == '?' || c == '"' || c == ' ' || u < 0x20) {
      // Room for the percent sign, two hex digits and the closing zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  // The closing slash marks the address as a folder.
  if (out.back() != '/') out += '/';
  return out;
}

// The text is converted once, at the first call, and the reference stays good afterwards.
const std::string& UninstallMessage() {
  static const std::string text = cp1255::W("הסרת גרסאות קודמות אינה זמינה בגרסה זו");
  return text;
}

}  // namespace

// ---- Keys ----------------------------------------------------------------------------------

KeyDecision DecideKey(int key, unsigned modifiers, const KeyContext& context) {
  // The table holds capital letters, so 'f' (102) becomes 'F' (70) before the search. The shift
  // state has to come in through modifiers, since the letter's case is lost here.
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  // The order of the rows decides between two that fit: Escape with accessibility on is found
  // before the plain Escape row, which would otherwise hide it.
  for (const KeyRow& row : kKeyRows)
    if (row.key == key && row.modifiers == modifiers && Meets(row.needs, context)) return {row.action, row.arg};
  // No row fits, either because the key is unknown or because its needs are not met here.
  return {};
}

// Lists the key combinations without looking at the context, so a key may be handed over although
// its needs are not met at that moment. DecideKey still makes the choice when the key arrives.
std::vector<std::pair<int, unsigned>> KeysAPageHandsOver() {
  std::vector<std::pair<int, unsigned>> keys;
  for (const KeyRow& row : kKeyRows) {
    // Enter means something only in the search line.
    if (row.needs & kInSearchLine) continue;
    const std::pair<int, unsigned> key{row.key, row.modifiers};
    // Escape and Ctrl+X have two rows each but are listed once.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

// The switch has no default, so a compiler that checks enumerations can point out an action added
// without a name here. The question mark is left for a value outside the enumeration.
const char* KeyActionName(KeyAction action) {
  switch (action) {
    case KeyAction::kNone: return "none";
    case KeyAction::kGoBack: return "back";
    case KeyAction::kGoForward: return "forward";
    case KeyAction::kStopSearch: return "stop search";
    case KeyAction::kFind: return "find";
    case KeyAction::kFocusSearchLine: return "focus search line";
    case KeyAction::kMarkSelection: return "mark selection";
    case KeyAction::kFloatingBookmark: return "floating bookmark";
    case KeyAction::kRememberPlace: return "remember place";
    case KeyAction::kShowContents: return "contents";
    case KeyAction::kDayInfoStudy: return "day study";
    case KeyAction::kStatisticsPage: return "statistics";
    case KeyAction::kOpenBookEditor: return "book editor";
    case KeyAction::kOnlineReplace: return "online replace";
    case KeyAction::kMarkLinkBlock: return "link block";
    case KeyAction::kMaintenanceMenu: return "maintenance menu";
    case KeyAction::kPrint: return "print";
    case KeyAction::kContentsJump: return "contents jump";
    case KeyAction::kChooseTab: return "choose tab";
    case KeyAction::kAccessibilityOn: return "accessibility on";
    case KeyAction::kAccessKeyMenu: return "accessibility key menu";
  }
  return "?";
}

std::string SelectionForSearchLine(std::string_view selected) {
  // Trimming comes first, so line ends around the selection do not turn into blanks or count
  // towards the length.
  std::string text = Trim(selected);
  // One line: a selection across lines joins them with blanks.
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // A carriage return with its line feed counts as one line end: "ab\r\ncd" gives "ab cd". Two
      // line feeds in a row give two blanks.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      line += ' ';
    } else {
      line += c;
    }
  }
  // The limits are 2 and 100 bytes, both allowed, measured after the lines are joined. A longer
  // text is refused, not cut, and the empty answer makes RunKey leave the search line as it was.
  if (line.size() < 2 || line.size() > 100 || line.find('?') != std::string::npos) return {};
  return line;
}

std::string FloatingBookmarkText(bool ctrlHeld, bool presentationEdit, double playerSeconds, int pane) {
  // Ctrl goes before the presentation: with it held the user is asked for a text and no player
  // position is written.
  if (ctrlHeld) return "<?>";
  if (!presentationEdit) return {};
  char buf[96];
  // With 12.34 seconds and pane 1 the text is "@@@@ tm=12.3; tp=1; pa=1;". The position keeps one
  // decimal place.
  std::snprintf(buf, sizeof buf, "@@@@ tm=%1.1f; tp=%d; pa=%d;", playerSeconds, 1, pane);
  return buf;
}

// ---- Command ids ---------------------------------------------------------------------------

bool IsMainCommandId(int id) { return id >= kFirstMainCommand && id <= kLastMainCommand; }

// Searches from the top, so the first row with the id wins. Null means that no row has it, and the
// caller has to test for that.
const CommandRow* FindMainCommand(int id) {
  for (const CommandRow& row : Rows())
    if (row.id == id) return &row;
  return nullptr;
}

const std::vector<CommandRow>& MainCommandRows() { return Rows(); }

// An id outside the main command range answers false before its number is looked at.
bool CommandEndsHandling(int id) { return IsMainCommandId(id) && EndsHere(id); }

// ---- Tools that take over their rows --------------------------------------------------------

namespace {

// Made at first use, so an install that runs while other static objects are still being set up
// finds a ready table. There is one table for the program, shared by all MainCommands objects.
std::vector<std::pair<int, CommandAction>>& CommandActions() {
  static std::vector<std::pair<int, CommandAction>> actions;
  return actions;
}

// The counterpart for keys, made at first use for the same reason.
std::vector<std::pair<KeyAction, KeyActionHandler>>& KeyActions() {
  static std::vector<std::pair<KeyAction, KeyActionHandler>> actions;
  return actions;
}

// Removes an entry for the key before adding the new one, so a key has at most one. An empty
// function just removes, which is how a tool gives its place back.
template <typename Key, typename Fn>
void Install(std::vector<std::pair<Key, Fn>>& table, Key key, Fn fn) {
  auto it = std::find_if(table.begin(), table.end(), [key](const auto& e) { return e.first == key; });
  if (it != table.end()) table.erase(it);
  if (fn) table.emplace_back(key, std::move(fn));
}

// The pointer leads into the table and is good only until the next Install on it, which may move
// the entries. An action must therefore not install or remove anything in its own table while it
// runs.
template <typename Key, typename Fn>
const Fn* Find(const std::vector<std::pair<Key, Fn>>& table, Key key) {
  for (const auto& e : table)
    if (e.first == key) return &e.second;
  return nullptr;
}

}  // namespace

// An empty action gives the command back to its row's own handling. The id is not checked against
// the rows.
void InstallCommandAction(int id, CommandAction action) { Install(CommandActions(), id, std::move(action)); }
const CommandAction* FindCommandAction(int id) { return Find(CommandActions(), id); }
// RunKey looks for a handler only with kOnlineReplace and kMarkLinkBlock; the other actions go
// straight to the host.
void InstallKeyAction(KeyAction action, KeyActionHandler handler) { Install(KeyActions(), action, std::move(handler)); }
const KeyActionHandler* FindKeyAction(KeyAction action) { return Find(KeyActions(), action); }

// ---- Menus ---------------------------------------------------------------------------------

std::vector<MenuEntry> BuildMaintenanceMenu(bool developer, bool coEditor) {
  using cp1255::W;
  // These entries come in both editing modes. An entry with id 0 and no text divides the groups,
  // and 0 is also the answer for no choice, so a divider cannot start a command.
  std::vector<MenuEntry> menu = {
      {maincmd::kRegularFileMenu, W("התפריט הרגיל - או לחץ ביחד עם CTRL")},
      {0, {}},
      {maincmd::kLinkEditMode, W("ערוך קישורים \\ בטל")},
      {maincmd::kRefresh, W("רענן ספר")},
      {maincmd::kExportBook, W("יצא ספר (בפורמט בסיסי)")},
  };
  // Converts the texts of a group of rows and appends them in order; a divider gets an empty text
  // without a conversion.
  auto add = [&menu](std::initializer_list<std::pair<int, const char*>> rows) {
    for (const auto& [id, text] : rows) menu.push_back({id, id ? W(text) : std::string()});
  };
  // Developer mode goes first: with both modes on, the co-editor's list is not added. With
  // neither, only the common entries remain.
  if (developer) {
    add({
        {maincmd::kBookProperties, "הגדרות ספר"},
        {maincmd::kOpenBookFile, "פתח קובץ ספר"},
        {29109, "עיצוב סוגריים אוטומטי"},
        {0, ""},
        {29111, "טען מילון מחדש"},
        {29112, "ערוך מילון"},
        {29241, "בנה מילון משולב מכל המילונים"},
        {29113, "בנה ראשי תיבות מכל המאגר"},
        {0, ""},
        {maincmd::kSysInfo, "SysInfo"},
        {maincmd::kHiddenBooksInfo, "SysBooksHiddenInfo"},
        {29115, "Remove Long Bold"},
        {29123, "בדוק סדר פסוקים ! דווח לפי כותרות ~"},
        {0, ""},
        {maincmd::kBookConfigCopier, "Book config copier"},
        {29120, "Text replacer"},
        {29224, "תקן ניקוד וטעמים לפי התנך"},
        {29230, "הוסף {{מראי מקומות}} לפסוקים {בסוגריים כאלה}"},
        {29231, "שלב {הערות} משובצות בטקסט, עם {הערות} מקובץ משני {{בסוף כל פיסקה}}}"},
        {29237,
         "העתק ליעד ניקוד - מקובץ משני זהה מנוקד - מחק מהמקור עד המקום שהצליח - התעלם מכותרות ומילים לא מנוקדות"},
        {maincmd::kOpenInput, "פתח קובץ קלט משני"},
        {maincmd::kOpenInput2, "פתח קובץ קלט משני 2"},
        {29233, "מחק תוכן היקף SCOPE מסויים"},
        {29250, "הוסף נומרטורים להערות"},
        {29242, "בנה מילון מתרגום דורניק"},
        {29251, "הוספת קידומת כותרות מרמה יותר גבוהה - פתח חלון"},
        {29229, "בנה אתר לומרית אונליין"},
        {29253, "צור רשימת קבצים מספרים מסומנים"},
    });
  } else if (coEditor) {
    // Not just a shorter developer list: 29247, 29248 and 29249 are offered here and are missing
    // above.
    add({
        {maincmd::kOpenBookFile, "פתח קובץ ספר"},
        {maincmd::kSysInfo, "SysInfo"},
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
    });
  }
  return menu;
}

std::vector<MenuEntry> BuildFileMenu(const FileMenuModes& modes) {
  using cp1255::W;
  std::vector<MenuEntry> menu;
  // Without file access the menu holds the exit entry alone, with no divider before it.
  if (!modes.noFileAccess) {
    menu = {
        {maincmd::kContentsPage, W("תוכן המאגר")},
        {maincmd::kStatisticsPage, W("מעקב לימוד")},
        {0, {}},
        {maincmd::kDownloadsManager, W("מנהל ההורדות")},
        {maincmd::kOpenNewVersionsFolder, W("פתח את תקיית הורדת הגירסאות האוטומטית")},
        {maincmd::kRebuildTree, W("רענן את עץ הספרים")},
        {maincmd::kClearSearchHistory, W("מחק היסטורית חיפוש")},
        {maincmd::kBookEditor, W("עורך הספרים שלי")},
        {0, {}},
        {maincmd::kSplitScreen, W("הצג \\ הסתר את החלון השני")},
    };
    // The position is counted from the list above: the entry at 4 is the one that opens the folder
    // of new versions, so the update check lands between it and the downloads manager. An entry
    // added among the first four needs this number changed too.
    if (modes.updateCheckOn)
      menu.insert(menu.begin() + 4, {maincmd::kCheckForUpdateNow, W("בדוק כעת אם יש גירסה חדשה")});
    // Either editing mode is enough, and the entry opens the same menu as the Ctrl+D key does for
    // a developer.
    if (modes.developer || modes.coEditor) {
      menu.push_back({0, {}});
      menu.push_back({maincmd::kMaintenanceMenu, W("תפריט תחזוקה")});
    }
    menu.push_back({0, {}});
  }
  menu.push_back({maincmd::kExit, W("יציאה")});
  return menu;
}

std::vector<MenuEntry> BuildTabMenu(const TabMenuState& s) {
  using cp1255::W;
  // The third value says when an entry has something to work on: closing the other tabs needs more
  // than one tab, the history needs a page before or after this one, and printing needs a page
  // that is not protected. Run does not see this state, so a command that must be refused is
  // tested again there, as kPrint is.
  return {
      {maincmd::kNewTab, W("לשונית חדשה")},
      {maincmd::kCloseTab, W("סגור לשונית")},
      {maincmd::kCloseOtherTabs, W("סגור את שאר הלשוניות"), s.tabCount > 1},
      {0, {}},
      {maincmd::kTabBack, W("הקודם"), s.canGoBack},
      {maincmd::kTabForward, W("הבא"), s.canGoForward},
      {maincmd::kTabHistory, W("היסטוריית הלשונית"), s.canGoBack || s.canGoForward},
      {maincmd::kRefreshTab, W("רענן דף"), s.hasPage},
      {maincmd::kPrint, W("הדפס"), s.hasPage && !s.printProtected},
      {0, {}},
      {maincmd::kSelectInTree, W("הצג את הספר בעץ הספרים"), s.hasBook},
      {maincmd::kDailySettings, W("הגדרות לימוד יומי לספר זה"), s.hasBook, s.dailyLearning},
      {maincmd::kFloatingBookmark, W("צור סימניה צפה - שאינה קשורה לכותרת"), s.hasBook},
  };
}

// ---- Running them --------------------------------------------------------------------------

std::string MainCommands::Expand(const char* call, const BookInfo* book) {
  // Replaces %b by the book's unique id and %p by the active pane. "MergeOlim(%b)" with book 120
  // becomes "MergeOlim(120)"; without a book it would be "MergeOlim(0)". A percent sign before any
  // other character is copied as it stands.
  std::string out;
  for (const char* p = call; *p; ++p) {
    // Reading p[1] stays inside the text, because after the last character it is the closing zero.
    // The extra step on p passes the letter, and the loop passes the percent sign.
    if (p[0] == '%' && p[1] == 'b') {
      out += std::to_string(book ? book->uniqueId : 0);
      ++p;
    } else if (p[0] == '%' && p[1] == 'p') {
      out += std::to_string(m_host.ActivePane());
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// For a bookmark that does not remember the place; RememberMyPlace passes true instead. The text
// "<?>" asks the user for one.
void MainCommands::AddFloatingBookmark(const std::string& text) { m_host.AddFloatingBookmark(false, text); }

// The empty path stands for the general file. The titles are compared first, so a general file
// that is already current is not opened again.
void MainCommands::SwitchToGeneralBookmarkFile() {
  if (g_BookmarksFileTitle != GeneralBookmarksTitle()) m_host.OpenBookmarkFile("");
}

void MainCommands::RememberMyPlace() {
  // The remember-my-place bookmarks live in the general bookmark file.
  SwitchToGeneralBookmarkFile();
  // Has to follow the switch, since the bookmark goes into the current file. The general file
  // stays current afterwards; the file used before is not opened again.
  m_host.AddFloatingBookmark(true, "");
}

const std::string& BookGoneMessage() {
  static const std::string text = cp1255::W("הספר שהוצג בלשונית זו אינו קיים עוד");
  return text;
}

// The result says whether the command's handling ends here, not whether the command worked;
// RunRow's own answer is dropped. The debug panel's command is tested before the range, so it
// works wherever its id lies.
bool MainCommands::Run(int id) {
  if (id == kDebugPanelCommand) {
    m_host.ShowDebugPanel();
    return false;
  }
  if (!IsMainCommandId(id)) return false;
  // An id in the range without a row runs nothing, but the answer below is still given for it.
  if (const CommandRow* row = FindMainCommand(id)) RunRow(*row);
  return CommandEndsHandling(id);
}

// Checks the row's need for a book, then runs an installed action if there is one, and otherwise
// the case for the row's kind. The result is true when the command was carried out, and for some
// kinds it is the tool's own answer.
bool MainCommands::RunRow(const CommandRow& row) {
  BookInfo* book = m_host.ShownBook();
  // The user is told only when the tab's book has gone; with no book at all the command is quietly
  // dropped. The test comes before the installed actions, so they too get a book when their row
  // asks for one.
  if (row.needsBook && !book) {
    // The tab keeps its page, but the book behind it is no longer there to work on.
    if (m_host.ShownBookGone()) ShowUserMessage(BookGoneMessage(), FailureTitle());
    return false;
  }
  // A tool that has taken over its row runs in place of the row's own action or recorded call,
  // under the row's rules.
  if (const CommandAction* action = FindCommandAction(row.id)) {
    // The book is null when none is shown and the row does not ask for one, so an action on such a
    // row has to allow for that.
    const bool ok = (*action)(book);
    // The follow-up call is recorded only after success. The field is read without a null test, so
    // a row without a follow-up holds an empty string.
    if (ok && *row.onSuccess) m_host.RecordToolCall(Expand(row.onSuccess, book));
    // kAlways refreshes even after a failure, kOnSuccess only when the action returned true.
    if (row.refresh == R::kAlways || (row.refresh == R::kOnSuccess && ok)) {
      // Cleared before the refresh, so that an earlier wish for a new tab does not carry over to
      // the page shown again.
      g_OpenNextPageInNewTab = false;
      m_host.RefreshActivePage(1);
    }
    return ok;
  }
  // Stays empty when there is no book or it has no owner; the two cases that use the path test for
  // that.
  const std::string bookFile = book && book->owner ? book->owner->path : std::string();
  switch (row.kind) {
    case K::kNone: return false;
    case K::kCloseTab: m_host.CloseCurrentTab(); return true;
    case K::kNewTab: m_host.NewTab(); return true;
    case K::kLinkEditMode: {
      // With the link settings window on show the command switches the mode; otherwise it
      // sets the mode and shows the window.
      const bool before = g_LnkMode != 0;
      if (m_host.LinkSettingsVisible()) {
        g_LnkMode = before ? 0 : 1;
      } else {
        g_LnkMode = 1;
        m_host.ShowLinkSettings();
      }
      m_host.ShowLnkButton(true);
      m_host.RedrawWindow();
      // The page is shown again only if the mode really changed. With the mode on and the window
      // hidden, the command just brings up the window: before is true, g_LnkMode stays 1 and
      // nothing is refreshed. With the mode on and the window visible it goes to 0 and the page is
      // refreshed.
      if (before != (g_LnkMode != 0)) m_host.RefreshActivePage(1);
      return true;
    }
    case K::kOpenBookFile:
      if (bookFile.empty() || !m_host.ShellOpen(bookFile))
        ShowUserMessage(cp1255::W("הפעולה נכשלה !!!"), FailureTitle());
      return true;
    case K::kRefresh:
      m_host.RedrawWindow();
      m_host.RefreshActivePage(1);
      return true;
    case K::kExportBook: {
      if (bookFile.empty()) return false;
      std::optional<std::string> target =
          BrowseForFile(false, "*.txt", cp1255::W("בחר שם ליצוא ספר").c_str(), nullptr, nullptr);
      // Cancelled, or no file dialogs in this edition.
      if (!target || target->empty()) return false;
      // The book's file is copied as it is to the chosen name, and a failure is reported once.
      if (!ExportBookFile(bookFile, *target)) {
        ShowUserMessage(cp1255::W("הפעולה נכשלה !!!"), FailureTitle());
        return false;
      }
      return true;
    }
    case K::kSysInfo: {
      // An empty path means that the page could not be written, so there is nothing to show.
      std::string page = WriteSysInfoPage(g_TempFolder, g_ProgramFolder, g_UserDataFolder);
      if (page.empty()) {
        ShowUserMessage(cp1255::W("הפעולה נכשלה !!!"), FailureTitle());
        return false;
      }
      m_host.ShowPage(page, "SysInfo");
      return true;
    }
    case K::kSelectInTree: m_host.SelectShownBookInTree(); return true;
    case K::kOpenUserText: {
      // The file is made if it is not there yet, so the first use of the command opens an empty
      // text.
      std::string path = PrepareUserTextFile(g_UserDataFolder, row.name);
      if (path.empty() || !m_host.ShellOpen(path)) {
        ShowUserMessage(cp1255::W("הפעולה נכשלה !!!"), FailureTitle());
        return false;
      }
      return true;
    }
    case K::kOpenDictionary: {
      // With Ctrl held the four dictionary files are normalized first, before the first one is
      // opened, so the user sees it in its new form. Without Ctrl the files are left alone.
      if (m_host.CtrlHeld())
        for (int i = 1; i <= 4; ++i)
          m_host.NormalizeDictionaryFile(plat::ResolveCase(
              plat::JoinPath(g_ProgramFolder, "Dictionaries/dictionary" + std::to_string(i) + ".txt")));
      std::string path = plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "Dictionaries/dictionary1.txt"));
      if (!plat::FileExists(path) || !m_host.ShellOpen(path)) {
        ShowUserMessage(cp1255::W("הפעולה נכשלה !!!"), FailureTitle());
        return false;
      }
      return true;
    }
    case K::kReloadDictionaries: m_host.ReloadDictionaries(); return true;
    case K::kBuildFinalDictionary: m_host.BuildFinalDictionary(); return true;
    case K::kBuildTargumDictionary: m_host.BuildTargumDictionary(); return true;
    case K::kSiteCreator: m_host.RunSiteCreator(); return true;
    case K::kDownloadsManager: m_host.OpenDownloadsManager(); return true;
    case K::kBooksConfigCopier: {
      // The parameters are written only when the copier changed them: a file that could not be
      // read at start-up is never saved over with nothing.
      if (!m_host.RunBookConfigCopier()) return false;
      BookLibrary& library = BookLibrary::Instance();
      // The folder comes from the library, whose parameters are being saved. If it is not known,
      // that counts as a failed save, since the file name alone would lead to the current folder.
      const std::string& program = library.Folders().programFolder;
      if (program.empty() || !library.BooksConfig().Save(plat::JoinPath(program, "BooksConfig.txt"))) {
        ShowUserMessage(cp1255::W("הפעולה נכשלה !!!"), FailureTitle());
        return false;
      }
      return true;
    }
    case K::kBookProperties: m_host.ToggleBookProperties(); return true;
    case K::kHiddenBooksInfo: {
      std::string page = WriteHiddenBooksPage(g_TempFolder);
      if (page.empty()) {
        ShowUserMessage(cp1255::W("הפעולה נכשלה !!!"), FailureTitle());
        return false;
      }
      m_host.ShowPage(page, "SysBooksHiddenInfo");
      return true;
    }
    case K::kHtmlImprover: m_host.ShowHtmlImprover(); return true;
    case K::kRegularFileMenu: {
      // The regular menu is built and tracked as it is without the editing modes and without
      // the restricted edition; the downloads manager's copy of developer mode keeps its value.
      const bool developer = g_DebugMode, coEditor = g_CoEditorMode, noFiles = g_NoFileAccess;
      g_DebugModeAtStart = developer;
      // All three modes are off only while the menu is built and shown, so code that runs during
      // the tracking sees the regular program too.
      g_DebugMode = g_CoEditorMode = g_NoFileAccess = false;
      FileMenuModes regular;
      regular.updateCheckOn = UpdateCheckOn();
      int chosen = m_host.TrackMenu(BuildFileMenu(regular));
      // The modes are put back before the choice is run; otherwise the chosen command would work
      // with all three off.
      g_DebugMode = developer;
      g_CoEditorMode = coEditor;
      g_NoFileAccess = noFiles;
      // The choice arrives as a command of its own once the menu is gone.
      if (chosen) Run(chosen);
      return true;
    }
    case K::kUninstall: ShowUserMessage(UninstallMessage(), FailureTitle()); return true;
    case K::kRebuildTree: m_host.RebuildBookTree(); return true;
    case K::kBookEditor: m_host.OpenBookEditor(true, 0); return true;
    // Resetting the time is all this command does; it neither waits for a check nor reports a
    // result.
    case K::kCheckForUpdateNow: ResetUpdateCheckTime(); return true;
    case K::kOpenNewVersionsFolder: {
      // The update check names the folder when it starts; before that it is found the same way.
      std::string folder = g_NewVersionsFolder;
      if (folder.empty()) folder = plat::JoinPath(g_UserDataFolder, "Downloads/NewVersions");
      // The folder may not exist before the first download, so it is made before it is opened.
      plat::MakeFolders(folder);
      m_host.ShellOpen(folder);
      return true;
    }
    case K::kStatisticsPage: m_host.ShowStatisticsPage(); return true;
    case K::kDebugPanel: m_host.ShowDebugPanel(); return true;
    case K::kContentsPage: m_host.ShowContentsPage(); return true;
    case K::kSplitScreen: m_host.ToggleSplitScreen(); return true;
    // The row's name holds the argument: 29222 has "1" and shows the player, 29223 has "0" and
    // hides it. The string view makes this a comparison of texts instead of pointers.
    case K::kShowPlayer: m_host.ShowPlayer(std::string_view(row.name) == "1"); return true;
    case K::kExit: m_host.CloseProgram(); return true;
    case K::kCloseOtherTabs: m_host.CloseOtherTabs(); return true;
    case K::kRefreshTab: m_host.RefreshActivePage(1); return true;
    case K::kTabBack: return m_host.GoBack();
    case K::kTabForward: return m_host.GoForward();
    case K::kTabHistory: m_host.ShowTabHistory(); return true;
    case K::kPrint:
      // The same test as for the print key, so neither way gets past protected printing.
      if (!g_ProtectPrinting) m_host.PrintActivePage();
      return true;
    // Unlike F8 in a presentation, the menu command adds no player position; without Ctrl the text
    // is empty.
    case K::kFloatingBookmark: AddFloatingBookmark(m_host.CtrlHeld() ? "<?>" : ""); return true;
    case K::kDailySettings: m_host.OpenDailyLearningSettings(); return true;
    case K::kEditorTool: {
      // The host picks the tool by the row's id; the row's name is not passed on. An installed
      // action for the same id has been tried further up and does not get here.
      const bool ok = m_host.RunEditorTool(row.id, book);
      if (row.refresh == R::kAlways || (row.refresh == R::kOnSuccess && ok)) {
        g_OpenNextPageInNewTab = false;
        m_host.RefreshActivePage(1);
      }
      return ok;
    }
    case K::kClearSearchHistory: m_host.ClearSearchHistory(); return true;
    case K::kMaintenanceMenu: ShowMaintenanceMenu(); return true;
    case K::kToolCall: {
      // For 29107 the text "MergeCorrectionsFile()" is recorded, and the page is refreshed if the
      // host answers true. For 29108 the row has no refresh rule, so the page stays as it is.
      bool ok = m_host.RecordToolCall(Expand(row.name, book));
      if (ok && *row.onSuccess) m_host.RecordToolCall(Expand(row.onSuccess, book));
      if (row.refresh == R::kAlways || (row.refresh == R::kOnSuccess && ok)) {
        g_OpenNextPageInNewTab = false;
        m_host.RefreshActivePage(1);
      }
      return ok;
    }
  }
  // Reached only by a kind that has no case above.
  return false;
}

// In the editing modes a plain click opens the maintenance menu, and Ctrl leads to the file menu.
// That one still follows the real modes, while the maintenance menu's kRegularFileMenu entry shows
// it with the modes turned off.
void MainCommands::OnFileMenuButton() {
  if ((g_DebugMode || g_CoEditorMode) && !m_host.CtrlHeld()) {
    ShowMaintenanceMenu();
    return;
  }
  ShowFileMenu();
}

void MainCommands::ShowMaintenanceMenu() {
  // Read anew at every opening: a mode switched since takes effect now.
  const int chosen = m_host.TrackMenuNearMouse(BuildMaintenanceMenu(g_DebugMode, g_CoEditorMode), 32, 20);
  // Zero means that the menu was left without a choice.
  if (chosen) Run(chosen);
}

// The modes are passed in the order of FileMenuModes: developer, co-editor, no file access, update
// check. A choice of the maintenance menu runs through Run and opens the second menu from within
// this call, after the first has closed.
void MainCommands::ShowFileMenu() {
  int chosen = m_host.TrackMenu(BuildFileMenu({g_DebugMode, g_CoEditorMode, g_NoFileAccess, UpdateCheckOn()}));
  if (chosen) Run(chosen);
}

// The state serves only to build the menu; the chosen command asks the host again for the tab and
// the book it works on.
void MainCommands::ShowTabMenu(const TabMenuState& state) {
  int chosen = m_host.TrackMenu(BuildTabMenu(state));
  if (chosen) Run(chosen);
}

// The handler gets the whole decision, so one handler can tell Ctrl+E, with 0, from Ctrl+X, with
// 1. The recorded line is used only when no tool owns the action.
void MainCommands::KeyToolCall(const KeyDecision& decision, const std::string& line) {
  // A tool that owns the key runs in place of its recorded call.
  if (const KeyActionHandler* handler = FindKeyAction(decision.action)) (*handler)(decision);
  else m_host.RecordToolCall(line);
}

// True means that the key is used up, even if its action had nothing to do, as with protected
// printing or an unfit selection. False comes back for kNone, so the caller can let the key go on
// to the focused control.
bool MainCommands::RunKey(const KeyDecision& d, const KeyContext& context) {
  const std::string pane = std::to_string(m_host.ActivePane());
  switch (d.action) {
    case KeyAction::kNone: return false;
    case KeyAction::kGoBack: m_host.GoBack(); return true;
    case KeyAction::kGoForward: m_host.GoForward(); return true;
    case KeyAction::kStopSearch:
      // Escape stops the search; it does not close the program.
      m_host.StopCurrentSearchTask();
      return true;
    case KeyAction::kFind: m_host.OnFind(); return true;
    case KeyAction::kFocusSearchLine: m_host.FocusSearchLine(); return true;
    case KeyAction::kMarkSelection: {
      std::string text = SelectionForSearchLine(m_host.SelectedText());
      // An unfit selection, such as one of 101 bytes or one with a question mark, changes neither
      // the search line nor the marking.
      if (!text.empty()) {
        m_host.SetSearchLineText(text);
        m_host.MarkSearchLine();
      }
      return true;
    }
    case KeyAction::kFloatingBookmark: {
      // The player's position comes through a function that may not be set; the time is then 0.0.
      // The value gets into the bookmark only when a presentation is being edited and Ctrl is not
      // held.
      double seconds = g_PlayerPositionSeconds ? g_PlayerPositionSeconds() : 0.0;
      AddFloatingBookmark(FloatingBookmarkText(d.arg != 0, context.presentationEdit, seconds, m_host.ActivePane()));
      return true;
    }
    case KeyAction::kRememberPlace: RememberMyPlace(); return true;
    case KeyAction::kShowContents:
      // Cleared so that the contents page is shown in the present tab, not in a new one asked for
      // earlier.
      g_OpenNextPageInNewTab = false;
      m_host.ShowContentsPage();
      return true;
    case KeyAction::kDayInfoStudy: m_host.OpenDayInfoStudy(d.arg, 0); return true;
    case KeyAction::kStatisticsPage: m_host.ShowStatisticsPage(); return true;
    case KeyAction::kOpenBookEditor: m_host.OpenBookEditor(false, 0); return true;
    case KeyAction::kOnlineReplace: {
      // The editor or the recorded call has to come before the refresh, which shows the page with
      // its changes.
      KeyToolCall(d, "OnlineReplaceSelection(" + std::to_string(d.arg) + ")");
      // "Rfrsh" as the line editor left it: the editor that just closed may have switched it.
      const bool refresh = FindKeyAction(d.action) ? g_OnlineEditSettings.refresh : context.refreshAfterOnlineEdit;
      // With a handler installed the setting is read after it has run; without one the value from
      // the context is used, taken before the key was handled.
      if (refresh) {
        g_OpenNextPageInNewTab = false;
        m_host.RefreshActivePage(1);
      }
      return true;
    }
    case KeyAction::kMarkLinkBlock: KeyToolCall(d, "MarkSelectionAsLinkBlock()"); return true;
    case KeyAction::kMaintenanceMenu: ShowMaintenanceMenu(); return true;
    case KeyAction::kPrint:
      // Protected printing keeps the pages from the printer; the key then does nothing.
      if (!g_ProtectPrinting) m_host.PrintActivePage();
      return true;
    case KeyAction::kContentsJump: m_host.OpenContentsJump(); return true;
    case KeyAction::kChooseTab: m_host.ChooseOpenTab(); return true;
    case KeyAction::kAccessibilityOn: m_host.SetAccessibilityMode(true); return true;
    case KeyAction::kAccessKeyMenu:
      // Escape keeps stopping a running search.
      m_host.StopCurrentSearchTask();
      m_host.ShowAccessKeyMenu();
      return true;
  }
  return false;
}

// ---- Files ---------------------------------------------------------------------------------

std::string PrepareUserTextFile(const std::string& userDataFolder, const char* name) {
  // A null name means input.txt. The result is the full path, or an empty string when the file
  // cannot be had.
  std::string file = name ? name : "input.txt";
  if (userDataFolder.empty() || HasForbiddenPart(file)) return {};
  std::string path = plat::JoinPath(userDataFolder, file);
  // A file that is already there is returned untouched, so the user's text survives. Only a
  // missing one goes on to the writing below.
  if (plat::FileExists(path)) return path;
  if (plat::PathExists(path)) return {};  // a folder of that name
  // Makes the empty file; a folder that cannot be written to shows itself here.
  if (!plat::WriteFileAtomic(path, "")) return {};
  return path;
}

std::string WriteSysInfoPage(const std::string& tempFolder, const std::string& programFolder,
                             const std::string& userDataFolder) {
  if (tempFolder.empty()) return {};
  // The name is fixed, so each call replaces the page of the one before.
  std::string path = plat::JoinPath(tempFolder, "SysInfo.html");
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = path;
  params.title = "SysInfo";
  if (!report.BeginPage(params)) return {};
  report.WriteText("<div dir=ltr><h3>SysInfo</h3>\n");
  // The pointers lead to the parameters, which outlive the loop, so the folder names are not
  // copied.
  const std::pair<const char*, const std::string*> rows[] = {
      {"Program folder", &programFolder}, {"User data folder", &userDataFolder}, {"Temp folder", &tempFolder}};
  for (const auto& [label, folder] : rows) {
    report.WriteText(std::string(label) + ": <a href=\"" + Html(FolderUrl(*folder)) + "\">" + Html(*folder) +
                     "</a><br>\n");
  }
  report.WriteText("</div>\n");
  // The path is given only when the page was finished, so a page that failed halfway is not shown.
  if (!report.EndPage()) return {};
  return path;
}

std::string WriteHiddenBooksPage(const std::string& tempFolder) {
  if (tempFolder.empty()) return {};
  std::string path = plat::JoinPath(tempFolder, "SysBooksHiddenInfo.html");
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = path;
  params.title = "SysBooksHiddenInfo";
  if (!report.BeginPage(params)) return {};
  // The rows are gathered first because the number of books stands above the table and is known
  // only after the loop.
  std::string rows;
  int count = 0;
  // The link uses the position i in the table, not the unique id: the third record gives #E2,0,!.
  // It leads to the right book only as long as the table keeps its order.
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    const BookRecord& record = g_BookTable[i];
    // Records without a block are left out, and so are books that are not hidden.
    if (record.blockCount < 1 || record.info.hiddenFromIndex == 0) continue;
    const int value = record.info.hiddenFromIndex;
    // Only the value 2 has a meaning of its own; the other values that get this far read as
    // hidden. The number is written beside the word, so they can still be told apart.
    const char* meaning = value == 2 ? "hidden, shown online" : "hidden";
    // The title opens the book as a search hit at its start does.
    rows += "<tr><td>" + std::to_string(record.info.uniqueId) + "</td><td>" + std::to_string(value) + " (" + meaning +
            ")</td><td><a href=\"#E" + std::to_string(i) + ",0,!\">" + Html(record.info.title) +
            "</a></td><td dir=ltr>" + Html(record.path) + "</td></tr>\n";
    ++count;
  }
  report.WriteText("<div dir=ltr><h3>SysBooksHiddenInfo</h3>\n<p>Books with HiddenFromIndex: " + std::to_string(count) +
                   "</p>\n");
  // With no hidden books the page shows the count of 0 and no empty table.
  if (count > 0)
    report.WriteText(
        "<table border=1 cellpadding=3><tr><th>UniqueId</th><th>HiddenFromIndex</th><th>Title</th>"
        "<th>File</th></tr>\n" +
        rows + "</table>\n");
  report.WriteText("</div>\n");
  if (!report.EndPage()) return {};
  return path;
}

// Copies the bytes without converting them. The whole file is read before the target is written,
// so a book that cannot be read leaves an existing target as it was. An empty name on either side
// is refused.
bool ExportBookFile(const std::string& bookFile, const std::string& target) {
  if (bookFile.empty() || target.empty()) return false;
  std::string text;
  if (!plat::ReadFile(bookFile, text)) return false;
  return plat::WriteFileAtomic(target, text);
}

bool IsDownloadsPackage(std::string_view path) {
  // Keeps the subtraction below from wrapping round on a path shorter than the extension.
  if (path.size() < 4) return false;
  std::string ext(path.substr(path.size() - 4));
  // Only A to Z are lowered, by 32, so the test does not depend on the locale: "Books.LMD" is
  // accepted, "books.lmd.txt" is not.
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".lmd";
}
