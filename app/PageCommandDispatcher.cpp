/*
 * Sorts the text of a clicked page link into a kind by its prefix or shape and calls the matching
 * method of the targets object. Dispatch refuses bad bytes first, then normalises the text,
 * classifies it and parses it again for its arguments; both stages use the same parse functions,
 * so the second parse cannot disagree with the first. Free functions beside it read and build
 * letter-skip, search-hit and bookmark texts. The recording targets log calls as lines, unless an
 * installed edit-line or link-edit handler takes the command. The dispatcher remembers the last
 * reference and the last link-edit pane between calls.
 */
#include "app/PageCommandDispatcher.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/browser/PageCommand.h"
#include "foundation/pages/HtmlReport.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/BibleBookIds.h"

namespace {

// substr clamps the count to the text's length, so a text shorter than the prefix compares unequal
// and needs no length check first.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes that Windows-1255 leaves without a character.
bool IsUndefinedByte(unsigned char b) {
  switch (b) {
    case 0x81:
    case 0x8A:
    case 0x8C:
    case 0x8D:
    case 0x8E:
    case 0x8F:
    case 0x90:
    case 0x9A:
    case 0x9C:
    case 0x9D:
    case 0x9E:
    case 0x9F:
    case 0xCA:
    case 0xD9:
    case 0xDA:
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
    case 0xFB:
    case 0xFC:
    case 0xFF: return true;
    default: return false;
  }
}

// A decimal number (with an optional '-') at the start of text; advances past it.
bool TakeNumber(std::string_view& text, long long& value) {
  // At most 18 digits are taken, which fits a long long. A 19th digit stays in the text, so a
  // caller that expects a separator or the end next will reject the number.
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t digits = i;
  while (i < text.size() && IsDigit(text[i]) && i - digits < 18) ++i;
  // A lone '-' or no digit at all fails here, before value or text is touched.
  if (i == digits) return false;
  // strtoll needs a terminating zero, which a view does not promise, hence the copy into a string.
  value = std::strtoll(std::string(text.substr(0, i)).c_str(), nullptr, 10);
  text.remove_prefix(i);
  return true;
}

// On a mismatch the text stays as it was; on a match exactly one byte is consumed.
bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text[0] != c) return false;
  text.remove_prefix(1);
  return true;
}

std::string Num(long long v) { return std::to_string(v); }

}  // namespace

const char* PageCommandKindName(PageCommandKind kind) {
  switch (kind) {
    case PageCommandKind::kRefused: return "refused";
    case PageCommandKind::kBookmark: return "bookmark";
    case PageCommandKind::kContentsPage: return "contents page";
    case PageCommandKind::kUserComment: return "user comment";
    case PageCommandKind::kDailyLearning: return "daily learning";
    case PageCommandKind::kDayInfo: return "day info";
    case PageCommandKind::kDiary: return "diary";
    case PageCommandKind::kStatistics: return "statistics";
    case PageCommandKind::kQuiz: return "quiz";
    case PageCommandKind::kLetterSkip: return "letter skip";
    case PageCommandKind::kHelp: return "help";
    case PageCommandKind::kTargumDictionary: return "targum dictionary";
    case PageCommandKind::kEditLine: return "edit line";
    case PageCommandKind::kLinkEdit: return "link edit";
    case PageCommandKind::kDownloadManager: return "download manager";
    case PageCommandKind::kSearchHit: return "search hit";
    case PageCommandKind::kContentsAnchor: return "contents anchor";
    case PageCommandKind::kReference: return "reference";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

bool IsAcceptablePageCommand(std::string_view command) {
  if (command.empty() || command.size() > kMaxPageCommandLength) return false;
  for (char ch : command) {
    // Where char is signed, a Hebrew letter such as 0xE0 would be -32 and fall under the 0x20
    // test; the cast keeps it at 224.
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F || IsUndefinedByte(b)) return false;
  }
  return true;
}

std::string NormalisePageCommand(std::string_view command) { return ConvertSpaces(command, false); }

bool ParseUserCommentCommand(std::string_view command, std::string& key) {
  // Seven bytes is the shortest form, with one byte of key: "NOTE3:a" gives "a". The length test
  // comes before the two index reads, and key is left alone on failure.
  if (!StartsWith(command, "NOTE") || command.size() < 7 || !IsDigit(command[4]) || command[5] != ':') return false;
  key = std::string(command.substr(6));
  return true;
}

bool ParseLinkEditCommand(std::string_view command, int& line) {
  if (!StartsWith(command, "LnkEdit")) return false;
  std::string_view rest = command.substr(7);
  long long v = 0;
  if (rest.empty() || !IsDigit(rest[0]) || !TakeNumber(rest, v)) return false;
  line = static_cast<int>(v);
  return true;
}

// Reads five numbers joined by '_': "dilug_3_50_-2_7_1" gives 3, 50, -2, 7 and 1. Text after the
// fifth number is ignored. On failure the numbers read so far have already been stored, so the
// array counts only when the result is true.
bool ParseLetterSkipCommand(std::string_view command, int (&values)[5]) {
  if (!StartsWith(command, "dilug_")) return false;
  std::string_view rest = command.substr(6);
  for (int i = 0; i < 5; ++i) {
    long long v = 0;
    if (i > 0 && !TakeChar(rest, '_')) return false;
    // The range is tested on the long long, before the cast to int could change the value.
    if (!TakeNumber(rest, v) || v < INT32_MIN || v > INT32_MAX) return false;
    values[i] = static_cast<int>(v);
  }
  return true;
}

// What follows the action word is dropped, so "statistics_next_5" gives "next". The empty result
// also serves ClassifyPageCommand as the sign that this is no statistics command. No action word
// is the beginning of another, so their order in the list does not matter.
std::string StatisticsAction(std::string_view command) {
  if (!StartsWith(command, "statistics_")) return {};
  std::string_view rest = command.substr(11);
  for (const char* action : {"enable", "disable", "prev", "next", "reset", "period"})
    if (StartsWith(rest, action)) return action;
  return {};
}

// The inverse of ParseLetterSkipCommand: the values 3, 50, -2, 7, 1 give "dilug_3_50_-2_7_1",
// which parses back to the same five.
std::string LetterSkipCommand(const int (&v)[5]) {
  return "dilug_" + Num(v[0]) + "_" + Num(v[1]) + "_" + Num(v[2]) + "_" + Num(v[3]) + "_" + Num(v[4]);
}

std::string LetterSkipReportTitle(const int (&v)[5]) {
  // Only the skip at index 1 and the offset at index 2 appear in the title; the other three values
  // do not.
  return cp1255::W("דילוג ") + Num(v[1]) + cp1255::W(" באופסט ") + Num(v[2]);
}

bool FindLetterSkipParameters(std::string_view pageText, std::string_view& fromComment) {
  std::size_t at = pageText.find("<!-- parameters: ");
  if (at == std::string_view::npos) return false;
  // The view starts at the comment marker itself and points into pageText, so the caller must keep
  // the page's buffer alive while using it.
  fromComment = pageText.substr(at);
  return true;
}

std::string StartLetterSkipReport(const int (&values)[5], const std::string& researchPage,
                                  const std::string& outputPath, const LetterSkipReportWriter& writer) {
  // fromComment will point into this string, so the string has to live until the writer has
  // returned.
  std::string page;
  std::string_view fromComment;
  // All of these are tested before BeginPage, so a missing writer or an unreadable research page
  // leaves outputPath untouched. The file must be read before the marker is looked for in it.
  if (!writer || researchPage.empty() || !plat::ReadFile(researchPage, page) ||
      !FindLetterSkipParameters(page, fromComment))
    return {};
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = outputPath;
  params.title = LetterSkipReportTitle(values);
  if (!report.BeginPage(params)) return {};
  const bool written = writer(LetterSkipCommand(values), report, fromComment);
  // The page is ended even when the writer returned false, so that it is finished before the file
  // is removed below.
  const bool ended = report.EndPage();
  if (written && ended) return outputPath;
  // Nothing to show: the begun page is not left behind.
  plat::RemoveFile(outputPath);
  return {};
}

// Looks at what follows the last blank: "x 12" passes, while "x 12a", "x " and a bare "12" without
// a blank do not.
bool IsParagraphReference(std::string_view reference) {
  std::size_t blank = reference.rfind(' ');
  if (blank == std::string_view::npos || blank + 1 >= reference.size()) return false;
  for (char c : reference.substr(blank + 1))
    if (!IsDigit(c)) return false;
  return true;
}

// Example: "E12,3,Head^^45:2" gives table 12, block 3, heading "Head", position 45 and file 2.
// Without "^^" the rest is all heading, and position and file keep their defaults of -1 and 0. The
// result is built in a local and moved to out at the end, so a failed parse leaves out unchanged.
bool ParseSearchHit(std::string_view command, SearchHitTarget& out) {
  // The digit after 'E' keeps an ordinary reference that begins with that letter from being read
  // as a hit.
  if (command.size() < 2 || command[0] != 'E' || !IsDigit(command[1])) return false;
  std::string_view rest = command.substr(1);
  long long table = 0, block = 0;
  if (!TakeNumber(rest, table) || !TakeChar(rest, ',') || !TakeNumber(rest, block) || !TakeChar(rest, ','))
    return false;
  if (table < 0 || table > INT32_MAX || block < 0 || block > INT32_MAX) return false;
  SearchHitTarget t;
  t.tableIndex = static_cast<int>(table);
  t.blockIndex = static_cast<int>(block);
  // The last mark is the one that counts, so a heading may itself contain "^^"; it may contain
  // commas too, since only the first two are consumed above.
  std::size_t mark = rest.rfind("^^");
  if (mark == std::string_view::npos) {
    t.heading = std::string(rest);
  } else {
    t.heading = std::string(rest.substr(0, mark));
    std::string_view place = rest.substr(mark + 2);
    long long position = -1;
    if (!TakeNumber(place, position)) return false;
    // Any negative position is folded to -1, the value for opening at the heading.
    t.position = position < 0 ? -1 : position;
    if (TakeChar(place, ':')) {
      long long file = 0;
      if (!TakeNumber(place, file) || file < 0 || file > 255) return false;
      t.file = static_cast<int>(file);
    }
    // Leftover text after the position or the file rejects the whole command.
    if (!place.empty()) return false;
  }
  out = std::move(t);
  return true;
}

std::vector<std::string> ParseSearchTexts(std::string_view pageText) {
  std::vector<std::string> words;
  static constexpr std::string_view kMarker = "<!--SEARCH_TEXTS=";
  std::size_t at = pageText.find(kMarker);
  if (at == std::string_view::npos) return words;
  std::string_view rest = pageText.substr(at + kMarker.size());
  // A marker that is never closed yields no words, rather than the remainder of the page.
  std::size_t end = rest.find("-->");
  if (end == std::string_view::npos) return words;
  rest = rest.substr(0, end);
  while (!rest.empty() && static_cast<int>(words.size()) < kMaxSearchTextWords) {
    std::size_t bar = rest.find('|');
    // When no bar is left, the count is npos and the word is everything that remains; the loop
    // then stops. "a||b" gives "a" and "b", and the dropped empty word does not count towards the
    // limit.
    std::string_view word = rest.substr(0, bar);
    if (!word.empty()) words.emplace_back(word);
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return words;
}

// Swaps the id in front of the '-' and keeps the rest: if 12 is not installed but maps to an
// installed 345, "0000012-p" becomes "0000345-p". A key of another shape is returned as it came.
std::string MapBookmarkKeyToInstalledBook(std::string_view key, const std::function<bool(int id)>& installed) {
  constexpr std::size_t kIdDigits = 7;
  if (key.size() <= kIdDigits || key[kIdDigits] != '-') return std::string(key);
  int id = 0;
  for (std::size_t i = 0; i < kIdDigits; ++i) {
    if (!IsDigit(key[i])) return std::string(key);
    // Seven digits reach at most 9999999, so the sum stays within an int.
    id = id * 10 + (key[i] - '0');
  }
  if (id == 0 || !installed || installed(id)) return std::string(key);
  // The forward mapping is tried first, then the reverse one. A result of 0 counts as no mapping,
  // and a mapped id that is not installed is passed over as well.
  for (bool reverse : {false, true}) {
    int mapped = MapBibleBookId(id, reverse, false);
    if (mapped == 0 || !installed(mapped)) continue;
    char digits[16];
    // Zero padding restores the seven digits that the key format, and the check at the top of this
    // function, depend on.
    std::snprintf(digits, sizeof digits, "%07d", mapped);
    return digits + std::string(key.substr(kIdDigits));
  }
  return std::string(key);
}

// The order of the tests decides overlaps. "daily_" is searched for anywhere, so
// "day_info_daily_1" is daily learning, while "bm:daily_1" is a bookmark because that prefix is
// tested earlier. A text with a known prefix but a malformed body, such as "dilug_3", falls
// through to a reference.
PageCommandKind ClassifyPageCommand(std::string_view command) {
  if (!IsAcceptablePageCommand(command)) return PageCommandKind::kRefused;
  // A navigation to a numbered contents anchor hands over its whole URL, which may hold any
  // of the words below in its path: it is recognised first.
  if (command.find("#HtmpReportNum") != std::string_view::npos) return PageCommandKind::kContentsAnchor;
  std::string key;
  int numbers[5];
  int line = 0;
  SearchHitTarget hit;
  if (StartsWith(command, "bm:")) return PageCommandKind::kBookmark;
  if (StartsWith(command, "dbindex_")) return PageCommandKind::kContentsPage;
  if (ParseUserCommentCommand(command, key)) return PageCommandKind::kUserComment;
  if (command.find("daily_") != std::string_view::npos) return PageCommandKind::kDailyLearning;
  if (StartsWith(command, "day_info_")) return PageCommandKind::kDayInfo;
  if (StartsWith(command, "mare_")) return PageCommandKind::kDiary;
  if (!StatisticsAction(command).empty()) return PageCommandKind::kStatistics;
  if (StartsWith(command, "trivia_")) return PageCommandKind::kQuiz;
  if (ParseLetterSkipCommand(command, numbers)) return PageCommandKind::kLetterSkip;
  if (StartsWith(command, "show_help=")) return PageCommandKind::kHelp;
  if (StartsWith(command, "debug_build_tora_targum_dict_")) return PageCommandKind::kTargumDictionary;
  if (StartsWith(command, "edlin_")) return PageCommandKind::kEditLine;
  if (ParseLinkEditCommand(command, line)) return PageCommandKind::kLinkEdit;
  if (StartsWith(command, "open_download_manager_")) return PageCommandKind::kDownloadManager;
  if (ParseSearchHit(command, hit)) return PageCommandKind::kSearchHit;
  return PageCommandKind::kReference;
}

PageCommandKind PageCommandDispatcher::Dispatch(std::string_view raw, int pane, bool ctrlHeld) {
  // The raw text is tested before conversion, so the length limit applies to the command as it
  // arrived. ClassifyPageCommand repeats the test on the converted text.
  if (!IsAcceptablePageCommand(raw)) return PageCommandKind::kRefused;
  const std::string command = NormalisePageCommand(raw);
  const PageCommandKind kind = ClassifyPageCommand(command);
  PageCommandTargets& t = m_targets;
  switch (kind) {
    case PageCommandKind::kRefused:
    case PageCommandKind::kContentsAnchor: break;
    case PageCommandKind::kBookmark:
      // A link to a Bible book under a numbering this library does not carry opens the
      // edition it does carry.
      t.GoToBookmark(MapBookmarkKeyToInstalledBook(command.substr(3),
                                                   [](int id) { return GlobalFindBookByUniqueId(id) != nullptr; }),
                     pane, false);
      break;
    case PageCommandKind::kContentsPage: t.OnContentsPageCommand(command, pane); break;
    case PageCommandKind::kUserComment: {
      std::string key;
      ParseUserCommentCommand(command, key);
      t.EditUserComment(key, pane);
      break;
    }
    case PageCommandKind::kDailyLearning: t.OnDailyLearningCommand(command, pane); break;
    case PageCommandKind::kDayInfo: t.OnDayInfoCommand(command, pane); break;
    case PageCommandKind::kDiary: t.OnDiaryCommand(command, pane); break;
    case PageCommandKind::kStatistics:
      // The action runs before the rebuild, so that the rebuilt page can show its effect.
      t.OnStatisticsCommand(StatisticsAction(command), pane);
      t.RebuildStatisticsPage(pane);
      break;
    case PageCommandKind::kQuiz:
      // The tab is opened again only when the quiz target asks for it by returning true.
      if (t.OnQuizCommand(command, t.GetPaneBook(pane))) t.ReopenCurrentTab(pane);
      break;
    case PageCommandKind::kLetterSkip: {
      int values[5] = {};
      ParseLetterSkipCommand(command, values);
      // The link names book index, skip, offset, expression length and result number.
      if (values[1] != 0) t.StartLetterSkipReport(values, pane);
      else t.RunFocusedDilugReport(true);
      break;
    }
    // The offset is the length of the prefix "show_help=", so the topic is what follows it; 29
    // below does the same for the dictionary prefix.
    case PageCommandKind::kHelp: t.ShowHelpTopic(command.substr(10)); break;
    case PageCommandKind::kTargumDictionary: t.TargumDictionaryCommand(command.substr(29)); break;
    case PageCommandKind::kEditLine: t.HandleEditLineCommand(command, pane); break;
    case PageCommandKind::kLinkEdit: {
      int line = 0;
      ParseLinkEditCommand(command, line);
      // Stored before the call, so a target that asks for LastLinkEditPane during the edit already
      // gets this pane.
      m_lastLinkEditPane = pane;
      t.OnLnkEditCommand(line, command, pane);
      break;
    }
    case PageCommandKind::kDownloadManager: t.OpenDownloadManager(); break;
    case PageCommandKind::kSearchHit: {
      SearchHitTarget hit;
      ParseSearchHit(command, hit);
      t.OpenLinkTarget(hit, pane);
      break;
    }
    case PageCommandKind::kReference:
      // Stored whichever branch follows. With Ctrl held, a paragraph reference goes whole to the
      // comment editor as its key; any other reference opens the menu even with Ctrl.
      m_lastReference = command;
      if (ctrlHeld && IsParagraphReference(command)) t.EditUserComment(command, pane);
      else t.ShowBookContextMenu(command, pane);
      break;
  }
  return kind;
}

// ---- The recording targets ----------------------------------------------------------------

void RecordingPageCommandTargets::GoToBookmark(const std::string& id, int pane, bool fromList) {
  // Example line: GoToBookmark(0000012-p,1,false).
  Record("GoToBookmark(" + id + "," + Num(pane) + "," + (fromList ? "true" : "false") + ")");
}
void RecordingPageCommandTargets::OnContentsPageCommand(const std::string& command, int pane) {
  Record("OnContentsPageCommand(" + command + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::EditUserComment(const std::string& key, int pane) {
  Record("EditUserComment(" + key + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::OnDailyLearningCommand(const std::string& command, int pane) {
  Record("OnDailyLearningCommand(" + command + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::OnDayInfoCommand(const std::string& command, int pane) {
  Record("OnDayInfoCommand(" + command + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::OnDiaryCommand(const std::string& command, int pane) {
  Record("OnDiaryCommand(" + command + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::OnStatisticsCommand(const std::string& action, int pane) {
  Record("OnStatisticsCommand(" + action + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::RebuildStatisticsPage(int pane) {
  Record("RebuildStatisticsPage(" + Num(pane) + ")");
}
// Returning false means the dispatcher does not go on to ReopenCurrentTab. GetPaneBook below
// returns null, so the book is logged as "null" unless a derived class supplies one.
bool RecordingPageCommandTargets::OnQuizCommand(const std::string& command, BookInfo* book) {
  Record("OnQuizCommand(" + command + "," + (book ? std::to_string(book->uniqueId) : std::string("null")) + ")");
  return false;
}
void RecordingPageCommandTargets::StartLetterSkipReport(const int (&v)[5], int pane) {
  Record("StartLetterSkipReport(" + Num(v[0]) + "," + Num(v[1]) + "," + Num(v[2]) + "," + Num(v[3]) + "," + Num(v[4]) +
         "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::RunFocusedDilugReport(bool fromPage) {
  Record(std::string("RunFocusedDilugReport(") + (fromPage ? "true" : "false") + ")");
}
void RecordingPageCommandTargets::ShowHelpTopic(const std::string& topic) { Record("ShowHelpTopic(" + topic + ")"); }
void RecordingPageCommandTargets::TargumDictionaryCommand(const std::string& rest) {
  Record("TargumDictionaryCommand(" + rest + ")");
}
namespace {
// One handler for the whole process, shared by all recording targets. As a function-local static
// it is constructed on first use, so it can be installed during the start-up of another source
// file.
EditLineCommandHandler& EditLineHandler() {
  static EditLineCommandHandler handler;
  return handler;
}
LnkEditCommandHandler& LnkEditHandler() {
  static LnkEditCommandHandler handler;
  return handler;
}
}  // namespace

// Assigning replaces the handler installed before; an empty one makes the recording targets log
// these commands again.
void InstallEditLineCommandHandler(EditLineCommandHandler handler) { EditLineHandler() = std::move(handler); }
void InstallLnkEditCommandHandler(LnkEditCommandHandler handler) { LnkEditHandler() = std::move(handler); }

bool RecordingPageCommandTargets::HandleEditLineCommand(const std::string& command, int pane) {
  // The handler's answer is passed on as it is, and nothing is logged even when that answer is
  // false.
  if (EditLineHandler()) return EditLineHandler()(command, pane);
  Record("HandleEditLineCommand(" + command + "," + Num(pane) + ")");
  return false;
}
void RecordingPageCommandTargets::OnLnkEditCommand(int line, const std::string& command, int pane) {
  // An installed handler takes the place of the log line here as well.
  if (LnkEditHandler()) return LnkEditHandler()(line, command, pane);
  Record("OnLnkEditCommand(" + Num(line) + "," + command + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::OpenDownloadManager() { Record("OpenDownloadManager()"); }
void RecordingPageCommandTargets::OpenLinkTarget(const SearchHitTarget& t, int pane) {
  Record("OpenLinkTarget(" + Num(t.tableIndex) + "," + Num(t.blockIndex) + "," + t.heading + "," + Num(t.position) +
         "," + Num(t.file) + "," + Num(pane) + ")");
}
void RecordingPageCommandTargets::ShowBookContextMenu(const std::string& reference, int pane) {
  Record("ShowBookContextMenu(" + reference + "," + Num(pane) + ")");
}
BookInfo* RecordingPageCommandTargets::GetPaneBook(int) { return nullptr; }
void RecordingPageCommandTargets::ReopenCurrentTab(int pane) { Record("ReopenCurrentTab(" + Num(pane) + ")"); }
