// The in-page command dispatcher: a click on a link whose address ends in '!' leaves the text
// between its first '#' and the final '!' as a pending command of the view; the main window's
// poll takes it and hands it here. The command's prefix names its owner (bookmarks, contents
// pages, comments, daily learning, the diary, statistics, quizzes, research, help, the editors'
// tools, downloads, search hits); anything else is a book or paragraph reference, which opens
// the book's context menu.
//
// Text is Windows-1255. A command that is too long, holds control bytes or bytes that are no
// Windows-1255 character is refused before any owner sees it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct BookInfo;

// Longer commands are refused (no link of the program's pages comes near it).
inline constexpr std::size_t kMaxPageCommandLength = 2048;
// At most this many words of a page's "SEARCH_TEXTS" marker are highlighted.
inline constexpr int kMaxSearchTextWords = 64;

enum class PageCommandKind {
  kRefused,           // too long, empty, or bytes that are not Windows-1255 text
  kBookmark,          // "bm:"
  kContentsPage,      // "dbindex_"
  kUserComment,       // "NOTE" digit ':' key
  kDailyLearning,     // contains "daily_"
  kDayInfo,           // "day_info_"
  kDiary,             // "mare_"
  kStatistics,        // "statistics_enable" / "_disable" / "_prev" / "_next" / "_reset" / "_period"
  kQuiz,              // "trivia_"
  kLetterSkip,        // "dilug_%d_%d_%d_%d_%d"
  kHelp,              // "show_help="
  kTargumDictionary,  // "debug_build_tora_targum_dict_"
  kEditLine,          // "edlin_"
  kLinkEdit,          // "LnkEdit" + line number
  kDownloadManager,   // "open_download_manager_"
  kSearchHit,         // 'E' and a digit
  kContentsAnchor,    // a whole URL holding "#HtmpReportNum"
  kReference,         // anything else: a book or paragraph reference
};

// A readable name of a kind (for logs and test messages).
const char* PageCommandKindName(PageCommandKind kind);

// Whether a command may be dispatched at all: not empty, at most kMaxPageCommandLength bytes,
// no control bytes and no byte that Windows-1255 leaves undefined.
bool IsAcceptablePageCommand(std::string_view command);
// The command as the owners get it: "%20" read as a blank.
std::string NormalisePageCommand(std::string_view command);
// The owner of a command (after NormalisePageCommand); kRefused for unacceptable text.
PageCommandKind ClassifyPageCommand(std::string_view command);

// A search hit "E<table index>,<block index>,<heading>^^<position>[:<file>]".
struct SearchHitTarget {
  int tableIndex = -1;
  int blockIndex = 0;
  std::string heading;         // the heading the hit stands under
  std::int64_t position = -1;  // -1: open at the heading; else the byte position from the first '$'
  int file = 0;                // the layer of a combined book
};
bool ParseSearchHit(std::string_view command, SearchHitTarget& out);

// "NOTE<digit>:<key>": the key (the digit is not used); false for another form.
bool ParseUserCommentCommand(std::string_view command, std::string& key);
// "LnkEdit<line>" and what follows; false without a line number.
bool ParseLinkEditCommand(std::string_view command, int& line);
// "dilug_<skip>_<offset>_<a>_<b>_<c>": the five numbers.
bool ParseLetterSkipCommand(std::string_view command, int (&values)[5]);
// The statistics action after "statistics_" ("enable", "disable", "prev", "next", "reset",
// "period"); empty for anything else.
std::string StatisticsAction(std::string_view command);
// "dilug_<skip>..." once more from its five numbers: book index, skip, offset, expression
// length and result number. A skip of 0 asks for the focused report.
std::string LetterSkipCommand(const int (&values)[5]);
// The title of a result link's detail report: "דילוג <skip> באופסט <offset>".
std::string LetterSkipReportTitle(const int (&values)[5]);
// A research page's text from its "<!-- parameters: " comment on (the values of its search and
// its list of books follow there); false for a page without one.
bool FindLetterSkipParameters(std::string_view pageText, std::string_view& fromComment);

class HtmlReport;
// The detail report of one result: writes into the begun page from the command and the research
// page's text (from its parameters comment on); true when it wrote the report.
using LetterSkipReportWriter =
    std::function<bool(const std::string& command, HtmlReport& page, std::string_view pageText)>;
// Begins the detail report page of a result link (at outputPath, titled LetterSkipReportTitle),
// reads the research page it was clicked in and hands both to the writer. The page to show when
// the writer wrote it; empty, with no page left at outputPath, when the research page cannot be
// read or has no parameters comment (the writer is not called), the page cannot be begun, or
// the writer wrote nothing.
std::string StartLetterSkipReport(const int (&values)[5], const std::string& researchPage,
                                  const std::string& outputPath, const LetterSkipReportWriter& writer);

// A paragraph reference ends in a blank and the paragraph's number ("ספר בראשית - פרק א 1").
bool IsParagraphReference(std::string_view reference);

// A bookmark key "<7-digit id>-<place>" whose book is not installed, for a book of the Hebrew
// Bible under another of its numberings: the key with the id of the installed edition (the
// third numbering of a pointed or unpointed id, else the pointed id of a third-numbering id).
// Any other key, or when no numbering names an installed book, comes back unchanged.
std::string MapBookmarkKeyToInstalledBook(std::string_view key, const std::function<bool(int id)>& installed);

// The words of the first "<!--SEARCH_TEXTS=a|b|...-->" marker of a page: split at '|',
// empty words dropped, at most kMaxSearchTextWords.
std::vector<std::string> ParseSearchTexts(std::string_view pageText);

// The owners of the commands. The main window implements them all over the recording targets
// below, whose log keeps what reaches no installed tool.
class PageCommandTargets {
 public:
  virtual ~PageCommandTargets() = default;
  virtual void GoToBookmark(const std::string& id, int pane, bool fromList) = 0;
  virtual void OnContentsPageCommand(const std::string& command, int pane) = 0;
  virtual void EditUserComment(const std::string& key, int pane) = 0;
  virtual void OnDailyLearningCommand(const std::string& command, int pane) = 0;
  virtual void OnDayInfoCommand(const std::string& command, int pane) = 0;
  virtual void OnDiaryCommand(const std::string& command, int pane) = 0;
  // Performs a statistics action; the dispatcher then rebuilds the statistics page.
  virtual void OnStatisticsCommand(const std::string& action, int pane) = 0;
  virtual void RebuildStatisticsPage(int pane) = 0;
  // True when the pane's current tab is to be opened again.
  virtual bool OnQuizCommand(const std::string& command, BookInfo* book) = 0;
  // A letter-skip result link (skip not 0): its detail report is begun and written.
  virtual void StartLetterSkipReport(const int (&values)[5], int pane) = 0;
  virtual void RunFocusedDilugReport(bool fromPage) = 0;
  virtual void ShowHelpTopic(const std::string& topic) = 0;
  virtual void TargumDictionaryCommand(const std::string& rest) = 0;
  // True when the command was claimed.
  virtual bool HandleEditLineCommand(const std::string& command, int pane) = 0;
  virtual void OnLnkEditCommand(int line, const std::string& command, int pane) = 0;
  virtual void OpenDownloadManager() = 0;
  virtual void OpenLinkTarget(const SearchHitTarget& target, int pane) = 0;
  virtual void ShowBookContextMenu(const std::string& reference, int pane) = 0;

  // What the dispatcher reads of the main window.
  virtual BookInfo* GetPaneBook(int pane) = 0;
  virtual void ReopenCurrentTab(int pane) = 0;
};

// The page commands that an editors' tool owns: the line editor's commands of a book page and
// the link-editing commands of a line. A tool installs its handler (an empty one takes it away)
// and the recording targets below hand those commands to it in place of recording them.
using EditLineCommandHandler = std::function<bool(const std::string& command, int pane)>;
using LnkEditCommandHandler = std::function<void(int line, const std::string& command, int pane)>;
void InstallEditLineCommandHandler(EditLineCommandHandler handler);
void InstallLnkEditCommandHandler(LnkEditCommandHandler handler);

// Every target recorded as a line "Name(arguments)" in `calls`, and nothing done: the targets
// of the dispatcher's tests, and the base of the main window's own.
class RecordingPageCommandTargets : public PageCommandTargets {
 public:
  std::vector<std::string> calls;

  void GoToBookmark(const std::string& id, int pane, bool fromList) override;
  void OnContentsPageCommand(const std::string& command, int pane) override;
  void EditUserComment(const std::string& key, int pane) override;
  void OnDailyLearningCommand(const std::string& command, int pane) override;
  void OnDayInfoCommand(const std::string& command, int pane) override;
  void OnDiaryCommand(const std::string& command, int pane) override;
  void OnStatisticsCommand(const std::string& action, int pane) override;
  void RebuildStatisticsPage(int pane) override;
  bool OnQuizCommand(const std::string& command, BookInfo* book) override;
  void StartLetterSkipReport(const int (&values)[5], int pane) override;
  void RunFocusedDilugReport(bool fromPage) override;
  void ShowHelpTopic(const std::string& topic) override;
  void TargumDictionaryCommand(const std::string& rest) override;
  bool HandleEditLineCommand(const std::string& command, int pane) override;
  void OnLnkEditCommand(int line, const std::string& command, int pane) override;
  void OpenDownloadManager() override;
  void OpenLinkTarget(const SearchHitTarget& target, int pane) override;
  void ShowBookContextMenu(const std::string& reference, int pane) override;
  BookInfo* GetPaneBook(int pane) override;
  void ReopenCurrentTab(int pane) override;

 protected:
  void Record(std::string line) { calls.push_back(std::move(line)); }
};

class PageCommandDispatcher {
 public:
  explicit PageCommandDispatcher(PageCommandTargets& targets) : m_targets(targets) {}

  // Hands a command taken from a pane's view (pane 0 or 1) to its owner; ctrlHeld: Ctrl was
  // held at the click. Returns the kind handled (kRefused: nobody saw it).
  PageCommandKind Dispatch(std::string_view command, int pane, bool ctrlHeld);

  // The text of the book reference followed last (the dictionary poll leaves it alone).
  const std::string& LastFollowedReference() const { return m_lastReference; }
  // The pane of the last "LnkEdit" command (-1: none yet): its page is refreshed after an edit.
  int LastLinkEditPane() const { return m_lastLinkEditPane; }

 private:
  PageCommandTargets& m_targets;
  std::string m_lastReference;
  int m_lastLinkEditPane = -1;
};
