/*
 * Searches a book file for lines whose letters fit a value and writes each hit to an HTML report
 * as a link and a highlighted line. Two services share Acronym, which compares the value with the
 * first or last letters of consecutive words; the third looks for lines that begin and end with
 * given letters. Each rewinds the file, follows the headings for the links and writes its section
 * title only at the first hit. HighlightServiceHit marks the matched words or letters. The
 * services return an empty string, so results are found only in the report.
 */
#include "research/AcronymServices.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "platform/CodePage.h"
#include "research/ServiceExecutor.h"

using cp1255::W;

namespace {

// The leading blank stands in for the one that separates the words.
constexpr const char* kHitMark = " <span style='background-color:#FFF532';>";

bool IsLetter(char c) { return cp1255::IsHebrewLetter(static_cast<unsigned char>(c)); }

// The final forms and their ordinary letters.
struct FinalForms {
  // The two strings pair by position, final mem with mem at index 0, so their order must stay the
  // same.
  std::string finals = W("םןץףך");
  std::string ordinary = W("מנצפכ");
};
const FinalForms& Finals() {
  static const FinalForms forms;
  return forms;
}

char ToOrdinary(char c) {
  const std::size_t at = Finals().finals.find(c);
  return at == std::string::npos ? c : Finals().ordinary[at];
}

char ToFinal(char c) {
  const std::size_t at = Finals().ordinary.find(c);
  return at == std::string::npos ? c : Finals().finals[at];
}

// Reduces each line to one letter a word and looks for the value in that string, so a position in
// it is also a word number. A null report or file, or a value with no letters left, gives no
// output.
std::string Acronym(const std::string& bookId, std::FILE* bookFile, HtmlReport* report, ConfigFile* request,
                    const std::string& searched, std::string* pendingHeader, bool headLetters) {
  if (!report || !bookFile) return {};
  // 1.-2.
  std::rewind(bookFile);
  // Without a request the order of the letters does not matter.
  const bool keepOrder = request && request->GetInt("Parameters", "KeepOrder", "0") != 0;
  std::string value;
  // Quotes and apostrophes go, so that an abbreviation written with them compares as bare letters.
  for (char c : searched)
    if (c != '"' && c != '\'') value += c;
  // 3. The section title.
  std::string what;
  if (headLetters) what = keepOrder ? W("ראשי תיבות לערך") : W("ראשי תיבות <small>(לא לפי הסדר)</small> לערך");
  else what = keepOrder ? W("סופי תיבות לערך") : W("סופי תיבות <small>(לא לפי הסדר)</small> לערך");
  // Built before the letters are converted below, so the title shows them as they were typed.
  const std::string title =
      "<br><a href=\"#xxxxxx\"><Big><Big><b>" + what + " " + value + "</b></big></big></a><BR><BR><BR>";
  // 4. The value as the letters are compared.
  for (char& c : value) c = headLetters ? ToOrdinary(c) : ToFinal(c);
  if (!keepOrder) {
    if (value.size() > kAcronymMaxUnorderedValue) return {};
    // Sorting makes the comparison independent of order; the windows below must be sorted by the
    // same rule.
    std::sort(value.begin(), value.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
  }
  const std::size_t length = value.size();
  if (length == 0) return {};
  // 5. The scan.
  bool titled = false;
  ServiceTextScan scan(bookFile);
  std::string line, word, letters, window;
  const int kind = headLetters ? 2 : 3;
  // p is the first matched word. The highlighter splits the line again, so both splits must number
  // the words alike.
  auto hit = [&](std::size_t p) {
    WritePendingServiceHeader(*report, pendingHeader);
    if (!titled) WriteServiceText(*report, title);
    titled = true;
    WriteServiceText(*report, FormatServiceHitLink(bookId, scan.Level2(), scan.Level1()));
    WriteServiceText(*report, HighlightServiceHit(kind, line, static_cast<int>(p), static_cast<int>(p + length - 1)) +
                                  ":<br><br><BR>");
  };
  while (scan.Next(line)) {
    letters.clear();
    const char* cursor = line.c_str();
    // Words beyond kAcronymMaxWords are not searched. Empty words add no letter, which keeps the
    // numbering right.
    while (letters.size() < kAcronymMaxWords && NextServiceWord(cursor, word, " ", "", ""))
      if (!word.empty()) letters += headLetters ? word.front() : word.back();
    if (letters.size() < length) continue;
    if (keepOrder) {
      // Going on from p + 1 finds overlapping hits: "aa" in "aaa" is reported at 0 and at 1, each
      // with its own copy of the line.
      for (std::size_t p = letters.find(value); p != std::string::npos; p = letters.find(value, p + 1)) hit(p);
    } else {
      for (std::size_t p = 0; p + length <= letters.size(); ++p) {
        // For the value "cab", sorted to "abc", the letters "xbcay" match at p = 1, where "bca"
        // sorts to "abc".
        window.assign(letters, p, length);
        std::sort(window.begin(), window.end(),
                  [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
        if (window == value) hit(p);
      }
    }
  }
  return {};
}

// The words of a text split at blanks.
std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    // find gives npos for the last word, and min turns that into the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Characters that stay with the letter before them when HighlightServiceHit encloses it.
bool IsPointMark(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return cp1255::IsNiqqud(u) || c == '+' || c == '\\' || c == '&' || c == '#' || (c >= '0' && c <= '9');
}

}  // namespace

std::string RunHeadAcronymService(const std::string&, const std::string& bookId, std::FILE* bookFile,
                                  HtmlReport* report, ConfigFile* request, int, const std::string& value,
                                  std::string* pendingHeader, const std::string&) {
  return Acronym(bookId, bookFile, report, request, value, pendingHeader, true);
}

std::string RunEndAcronymService(const std::string&, const std::string& bookId, std::FILE* bookFile, HtmlReport* report,
                                 ConfigFile* request, int, const std::string& value, std::string* pendingHeader,
                                 const std::string&) {
  return Acronym(bookId, bookFile, report, request, value, pendingHeader, false);
}

std::string RunVerseEdgeLettersService(const std::string&, const std::string& bookId, std::FILE* bookFile,
                                       HtmlReport* report, ConfigFile*, int, const std::string& value,
                                       std::string* pendingHeader, const std::string&) {
  if (!report || !bookFile) return {};
  // 1.-3.
  std::rewind(bookFile);
  // Only the first and last characters of the value are used, so at least two are needed.
  if (value.size() < 2) return {};
  const char first = value.front();
  const char last = ToFinal(value.back());
  const std::string title = "<br><a href=\"#xxxxxx\"><Big><Big><b>" + W("פסוק במתחיל ומסתיים באותיות") + " " +
                            std::string(1, first) + "-" + std::string(1, last) + "</b></big></big></a><BR><BR><BR>";
  bool titled = false, started = false;
  std::string level2, level1, line;
  ServiceLineReader reader(bookFile);
  // 4.-5.
  while (reader.Next(line)) {
    if (!line.empty() && line[0] == '^') continue;
    // The verse ends at the first colon, semicolon or line break; what follows is ignored.
    const std::size_t cut = line.find_first_of("\r\n:;");
    if (cut != std::string::npos) line.resize(cut);
    // Lines before the first '~' heading are not searched.
    if (!started) {
      if (line.empty() || line[0] != '~') continue;
      started = true;
    }
    // The heading's text starts at its third character; a shorter line gives an empty heading.
    if (!line.empty() && (line[0] == '~' || line[0] == '@' || line[0] == '#')) {
      level2 = line.size() > 2 ? line.substr(2) : std::string();
      continue;
    }
    if (line.size() > 1 && line[0] == '!') {
      // The size test above keeps 2 within the line, at most at its end, as substr requires.
      level1 = line.substr(2);
      continue;
    }
    if (line.empty() || line[0] != first) continue;
    // Steps back over points and punctuation to the last letter. The loop can stop at 0 without
    // finding one, hence the test after it.
    std::size_t at = line.size() - 1;
    while (at > 0 && !IsLetter(line[at])) --at;
    if (!IsLetter(line[at]) || line[at] != last) continue;
    WritePendingServiceHeader(*report, pendingHeader);
    if (!titled) WriteServiceText(*report, title);
    titled = true;
    WriteServiceText(*report, FormatServiceHitLink(bookId, level2, level1));
    WriteServiceText(*report, HighlightServiceHit(4, line, 0, 0) + ":<br><br><BR>");
  }
  return {};
}

// Kind 4 marks the first and last letters of the line and ignores first and last. Other kinds
// enclose the words first .. last in a coloured span; kind 2 also enlarges each one's first letter
// and kind 3 its last. Runs of blanks shrink to one.
std::string HighlightServiceHit(int kind, const std::string& line, int first, int last) {
  if (kind == 4) {
    if (line.size() < 2) return line;
    const auto firstLetter = std::find_if(line.begin(), line.end(), IsLetter);
    if (firstLetter == line.end()) return line;
    const std::size_t start = static_cast<std::size_t>(firstLetter - line.begin());
    // The first letter takes its points and marks along into the bold part.
    std::size_t end = start + 1;
    while (end < line.size() && IsPointMark(line[end])) ++end;
    // Needs no lower bound, since a letter was found above.
    std::size_t tail = line.size() - 1;
    while (!IsLetter(line[tail])) --tail;
    std::string out = line.substr(0, start) + "<b><big>" + line.substr(start, end - start) + "</big></b>";
    // A line whose only letter is its first keeps its tail unmarked.
    if (tail < end) return out + line.substr(end);
    return out + line.substr(end, tail - end) + "<b><big>" + line.substr(tail) + "</big></b>";
  }
  std::vector<std::string> words = SplitAtBlanks(line);
  last = std::min(last, static_cast<int>(words.size()) - 1);
  // -1 matches no word index, so a range outside the line leaves it unmarked.
  if (first < 0 || first > last) first = last = -1;
  for (int i = first; i >= 0 && i <= last && i < static_cast<int>(words.size()); ++i) {
    std::string& w = words[static_cast<std::size_t>(i)];
    // SplitAtBlanks gives no empty words, so a first and a last character exist.
    if (kind == 2) w = "<big><b>" + w.substr(0, 1) + "</b></big>" + w.substr(1);
    else if (kind == 3) w = w.substr(0, w.size() - 1) + "<big><b>" + w.substr(w.size() - 1) + "</b></big>";
  }
  // " w0 w1 ... " with the marked words enclosed, less one blank at each end.
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    out += static_cast<int>(i) == first ? kHitMark : " ";
    out += words[i];
    if (static_cast<int>(i) == last) out += "</span>";
  }
  out += ' ';
  if (!out.empty() && out.front() == ' ') out.erase(0, 1);
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
