/*
 * Converts a text line by line in one of the numbered modes and returns the result in memory,
 * leaving files and windows to the caller. ConvertText picks the mode, and WalkLines cuts the
 * input into lines without their breaks and hands them in order to that mode's lambda, which
 * appends to the output and puts CR LF back. What must last from line to line, such as a heading,
 * a counter or the current book, lives in locals of the mode, in XmlBibleConverter or in
 * FixCommentaryLine. Text is handled as single-byte Windows-1255, so lengths and offsets count
 * characters as well as bytes.
 */
#include "authoring/TextConvertModes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kBoldLineLimit = 100000;  // a line longer than this less 1,000 stays as it is
constexpr std::size_t kDashBoldReach = 256;     // a first dash further in starts no bold run
constexpr std::size_t kTruncateWidth = 80;

bool IsLetter(char c) { return cp1255::IsHebrewLetter(static_cast<unsigned char>(c)); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// An empty prefix matches each line. Mode 8 refuses an empty field for that reason, while mode 11
// then applies to the whole text.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool StartsWithAny(std::string_view s, std::string_view marks) {
  return !s.empty() && marks.find(s[0]) != std::string_view::npos;
}
bool StartsWithNoCase(std::string_view s, std::string_view p) {
  if (s.size() < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(p[i]))) return false;
  return true;
}
bool EqualsNoCase(std::string_view s, std::string_view p) { return s.size() == p.size() && StartsWithNoCase(s, p); }

// The count of Hebrew letters at the start of text (up to max + 1, so that too many shows).
std::size_t LeadingLetters(std::string_view text, std::size_t from = 0) {
  std::size_t n = 0;
  while (from + n < text.size() && IsLetter(text[from + n])) ++n;
  return n;
}

// The value of the first run of digits in text; false when there is none.
bool FirstNumber(std::string_view text, int& value) {
  std::size_t at = 0;
  while (at < text.size() && !IsDigit(text[at])) ++at;
  if (at == text.size()) return false;
  long long v = 0;
  // The cap is applied at each digit, so v * 10 cannot overflow however long the run is, and the
  // result still fits an int.
  for (; at < text.size() && IsDigit(text[at]); ++at) v = std::min<long long>(v * 10 + (text[at] - '0'), 1 << 30);
  value = static_cast<int>(v);
  return true;
}

// Mode 16: the Bible from its XML edition.
class XmlBibleConverter {
 public:
  // The tens digit chooses which word elements are taken and the units digit which marks are kept:
  // "21" gives k_ = 2 and n_ = 1. An empty or non-numeric field gives 0 and 0.
  explicit XmlBibleConverter(std::string_view form) {
    const std::string a(form);
    const int v = std::atoi(a.c_str());
    k_ = v / 10;
    n_ = v % 10;
  }
  // Handles one element per line, the first tag found. Until a "hebrewname" element has set book_,
  // everything else is ignored, since the chapter headings need the book's name.
  void Line(std::string_view line, std::string& out) {
    const std::size_t lt = line.find('<');
    if (lt == std::string_view::npos) return;
    const std::size_t gt = line.find('>', lt);
    if (gt == std::string_view::npos) return;
    const std::string_view tag = line.substr(lt + 1, gt - lt - 1);
    if (!book_.empty()) {
      const bool chapter = StartsWithNoCase(tag, "c n="), verse = StartsWithNoCase(tag, "v n=");
      if (chapter || verse) {
        int number = 0;
        if (!FirstNumber(tag, number)) return;
        // The next word opens the verse, so it gets no space before it; later words each put one
        // in front of themselves.
        verseStart_ = true;
        if (chapter) {
          out += kCrLf;
          // The chapter heading already ends with an empty line. So only later chapters need a
          // second break here, and verse 1 below needs none at all.
          if (number > 1) out += kCrLf;
          out += "~ " + book_ + cp1255::W(" פרק-") + HebrewNumber(number) + "\r\n\r\n";
        } else {
          if (number > 1) out += kCrLf;
          out += "! {" + HebrewNumber(number) + "}\r\n";
        }
        return;
      }
    }
    const std::size_t end = line.find('<', gt + 1);
    if (end == std::string_view::npos) return;
    const std::string_view content = line.substr(gt + 1, end - gt - 1);
    if (EqualsNoCase(tag, "hebrewname")) {
      book_ = std::string(content);
      out += "$ " + book_ + "\r\n\r\n";
      return;
    }
    if (book_.empty() || tag.empty() || content.empty()) return;
    const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(tag[0])));
    // "w" elements are taken under any form. With k_ at 0 the "k" words join them, with 1 the "q"
    // words, and with 2 both, the "k" word in parentheses.
    const bool taken = kind == 'w' || (kind == 'k' && k_ != 1) || (kind == 'q' && k_ != 0);
    if (!taken) return;
    if (!verseStart_) out += ' ';
    verseStart_ = false;
    const bool parens = k_ == 2 && tag[0] == 'k';
    if (parens) out += '(';
    // Filters the word byte by byte. Letters and colons stay, and 0xD3 becomes a colon. A nonzero
    // n_ also keeps 0xC0 to 0xD2 except 0xCD, 0xCE and 0xD0, as well as digits and the four signs;
    // only n_ = 2 keeps those three too. Anything else is dropped.
    for (char ch : content) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == 0xD3) out += ':';
      else if (IsLetter(ch) || ch == ':') out += ch;
      else if (n_ != 0 && c >= 0xC0 && c <= 0xD2 && c != 0xCD && c != 0xCE && c != 0xD0) out += ch;
      else if (n_ != 0 && (ch == '+' || ch == '\\' || ch == '&' || ch == '#' || IsDigit(ch))) out += ch;
      else if (n_ == 2 && (c == 0xCD || c == 0xCE || c == 0xD0)) out += ch;
    }
    if (parens) out += ')';
  }

 private:
  int k_ = 0, n_ = 0;
  std::string book_;
  bool verseStart_ = true;
};

// Copies text, putting every run of digits on a line of its own as "! <digits>".
void CopyWithNumberLines(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    out += "\r\n! ";
    out += text.substr(i, end - i);
    out += kCrLf;
    i = end;
  }
}

}  // namespace

// The views passed on point into text, so they stay valid as long as it does. A line ends at LF
// and is cut at its first CR, so lone CRs must be turned into CR LF beforehand, as LoadFile does.
void WalkLines(std::string_view text, bool finalBreakEndsLine, const std::function<void(std::string_view)>& line) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', at);
    std::string_view part = text.substr(at, lf == std::string_view::npos ? std::string_view::npos : lf - at);
    const std::size_t cr = part.find('\r');
    if (cr != std::string_view::npos) part = part.substr(0, cr);
    if (lf == std::string_view::npos) {
      // For "a" with CR LF the callback gets "a" alone when the final break ends the line,
      // otherwise "a" and an empty line. Empty text gives one empty line either way, because of
      // the test at > 0.
      if (!(finalBreakEndsLine && at == text.size() && at > 0)) line(part);
      return;
    }
    line(part);
    at = lf + 1;
  }
}

// Applied to the write fields, where a line break cannot be typed. A capital C or T in them
// therefore cannot come out as itself.
std::string ExpandLineBreakLetters(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == 'C') out += kCrLf;
    else if (c == 'T') out += '\t';
    else out += c;
  }
  return out;
}

// Compares token by token, so which separators stand between the words does not matter. "*"
// accepts any one token and "!" demands that the line end there. "a *" matches both "a b" and "a b
// c", while "a * !" matches only the first.
bool MatchLinePattern(std::string_view line, std::string_view pattern) {
  static constexpr std::string_view kSeparators = " ,-.:/[]()";
  const std::string l(line), p(pattern);
  const char* lc = l.c_str();
  const char* pc = p.c_str();
  std::string lt, pt;
  bool compared = false;
  while (NextToken(pc, pt, kSeparators, "", "")) {
    if (pt == "!") return !NextToken(lc, lt, kSeparators, "", "");
    if (!NextToken(lc, lt, kSeparators, "", "")) return false;
    if (pt != "*" && pt != lt) return false;
    compared = true;
  }
  // A pattern without tokens matches nothing, which keeps the unused fields of mode 1 from
  // matching each line.
  return compared;
}

// Bolds from the line's start to the first period, and again from a colon to the next period. "a.
// b: c. d" becomes " <B>a</B>. b:<B> c</B>. d".
std::string TextConvertModes::BoldLemma(std::string_view line) {
  if (line.size() + 1000 > kBoldLineLimit) return std::string(line);
  std::string out = " <B>";
  int open = 1;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '.' && open > 0) {
      out += "</B>.";
      --open;
    } else if (c == ':' && i + 1 < line.size() && line[i + 1] != ')') {
      const std::size_t next = line.find_first_of(":.", i + 1);
      if (next == std::string_view::npos || line[next] == '.') {
        out += ":<B>";
        ++open;
      } else {
        out += ':';
      }
    } else {
      out += c;
    }
  }
  // A colon can open a run while another is still open, as in "a: b", so open counts the tags and
  // each gets its closing one here.
  for (; open > 0; --open) out += "</B>";
  return out;
}

// Like BoldLemma, with the dash as the closing mark, but it opens a run only when a dash is the
// next mark ahead. "ab - cd: ef - gh" becomes " <B>ab </B>- cd:<B> ef </B>- gh", and a line
// without a dash comes back unchanged.
std::string TextConvertModes::BoldLemmaByDash(std::string_view line) {
  if (line.size() + 1000 > kBoldLineLimit) return std::string(line);
  std::string out;
  int open = 0;
  const std::size_t first = line.find_first_of(":-");
  if (first != std::string_view::npos && line[first] == '-' && first < kDashBoldReach) {
    out = " <B>";
    open = 1;
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '-' && open > 0) {
      out += "</B>-";
      --open;
    } else if (c == ':' && i + 1 < line.size()) {
      const std::size_t next = line.find_first_of(":-", i + 1);
      if (next != std::string_view::npos && line[next] == '-') {
        out += ":<B>";
        ++open;
      } else {
        out += ':';
      }
    } else {
      out += c;
    }
  }
  for (; open > 0; --open) out += "</B>";
  return out;
}

void TextConvertModes::FixCommentaryLine::Reset() {
  g_CommentaryTitle.clear();
  g_CommentaryChapter.clear();
  g_CommentaryNextVerse = 1;
}

// An empty result tells the caller to drop the line. That happens to all lines before the first
// "$" title, and after it until a "~" chapter with a readable number.
std::string TextConvertModes::FixCommentaryLine::operator()(std::string_view line) {
  if (!line.empty() && line[0] == '$') {
    Reset();
    // Skips "$ "; the min keeps substr from throwing on a line of "$" alone.
    g_CommentaryTitle = std::string(line.substr(std::min<std::size_t>(2, line.size())));
    return std::string(line);
  }
  if (g_CommentaryTitle.empty() || line.empty() || (g_CommentaryChapter.empty() && line[0] != '~')) return {};
  if (line[0] == '~') {
    if (line == g_CommentaryChapter) return {};
    // The number stands where mode 16 writes it: "~ ", the title, " פרק-", the number.
    const std::size_t at = g_CommentaryTitle.size() + 7;
    auto number = [at](std::string_view heading) {
      return heading.size() > at ? GematriaOfWord(heading.substr(at), false) : 0;
    };
    const int next = number(line);
    // Chapters must rise. A repeated or lower heading is dropped and the verse count goes on, so
    // the text below it stays in the current chapter.
    if (g_CommentaryChapter.empty() || next > number(g_CommentaryChapter)) {
      if (next == 0) return {};
      g_CommentaryChapter = std::string(line);
      g_CommentaryNextVerse = 1;
      return std::string(line);
    }
    return {};
  }
  if (line[0] == '!') {
    const int verse = GematriaOfWord(line, true);
    // A verse heading already passed is dropped, but the text after it is kept and falls under the
    // verse before.
    if (verse == 0 || verse < g_CommentaryNextVerse) return {};
    std::string out;
    // Fills the gap with placeholder verses: if 2 is expected and 5 comes, headings 2, 3 and 4 are
    // written, each with a "---" line, and 6 is expected next. The result then holds several
    // lines, only the last without its CR LF.
    for (int v = g_CommentaryNextVerse; v < verse; ++v) out += "! {" + HebrewNumber(v) + "}\r\n---\r\n";
    g_CommentaryNextVerse = verse + 1;
    return out + std::string(line);
  }
  // This also lets the "---" placeholders through unchanged when the output is converted again.
  if (line.find("--") != std::string_view::npos) return std::string(line);
  return BoldLemma(line);
}

// The even fields of p are mostly what to find and the odd ones what to write. A mode out of range
// returns before ran is set, and RunConversion then changes nothing.
ConvertResult ConvertText(int mode, const ConvertParams& p, std::string_view input, bool finalBreakEndsLine) {
  ConvertResult r;
  if (mode < 0 || mode >= kConvertModeCount) return r;
  r.ran = true;
  r.writesOutput = true;
  std::string& out = r.output;
  auto walk = [&](const std::function<void(std::string_view)>& fn) { WalkLines(input, finalBreakEndsLine, fn); };
  auto writeLine = [&out](std::string_view line) {
    out += line;
    out += kCrLf;
  };
  switch (mode) {
    // The pairs run in order on the same line, so a later pair also sees what an earlier one
    // wrote: x to y followed by y to z turns x into z.
    case 0: {
      std::array<std::string, 4> writes;
      for (int i = 0; i < 4; ++i) writes[i] = ExpandLineBreakLetters(p[2 * i + 1]);
      walk([&](std::string_view line) {
        std::string s(line);
        for (int i = 0; i < 4; ++i)
          if (!p[2 * i].empty()) s = ReplaceAllText(s, p[2 * i], writes[i]);
        writeLine(s);
      });
      break;
    }
    // The first of the four patterns that matches puts its write text before the line; the line
    // itself is kept.
    case 1:
      walk([&](std::string_view line) {
        for (int i = 0; i < 4; ++i)
          if (MatchLinePattern(line, p[2 * i])) {
            out += ExpandLineBreakLetters(p[2 * i + 1]);
            break;
          }
        writeLine(line);
      });
      break;
    // Joins broken lines into paragraphs, which needs the following line and so collects them all
    // first. A break survives only beside a line starting with a mark: "$ T", "a", "b", "! x"
    // becomes "$ T", "a b", "! x".
    case 2: {
      std::vector<std::string_view> lines;
      walk([&](std::string_view line) { lines.push_back(line); });
      constexpr std::string_view kJoinStops = "$@#~!";
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        for (std::size_t c = 0; c < line.size(); ++c)
          if (!(line[c] == ' ' && c + 1 < line.size() && line[c + 1] == ' ')) out += line[c];
        if (i + 1 == lines.size()) break;
        if (!StartsWithAny(lines[i + 1], kJoinStops) && !StartsWithAny(line, kJoinStops)) out += ' ';
        else out += kCrLf;
      }
      break;
    }
    // Reverses each line but leaves a heading mark and its space in front: "~ abc" becomes "~
    // cba".
    case 3:
      walk([&](std::string_view line) {
        std::size_t keep = 0;
        if (StartsWithAny(line, "~@#$")) keep = line.size() > 1 && line[1] == ' ' ? 2 : 1;
        std::string s(line.substr(keep));
        std::reverse(s.begin(), s.end());
        out += line.substr(0, keep);
        writeLine(s);
      });
      break;
    case 4: {
      TextConvertModes::FixCommentaryLine fix;
      fix.Reset();
      walk([&](std::string_view line) {
        const std::string s = fix(line);
        if (!s.empty()) writeLine(s);
      });
      break;
    }
    // A line holding "~" is not written but becomes the prefix of those after it: "~ A" then "x"
    // gives "~ A ** x". If two such lines follow each other, the second is written as text under
    // the first.
    case 5: {
      std::string prefix;
      bool lastBecamePrefix = false;
      walk([&](std::string_view line) {
        const std::string_view cut = line.substr(0, kTruncateWidth);
        if (line.find('~') != std::string_view::npos && !lastBecamePrefix) {
          prefix = std::string(cut) + " ** ";
          lastBecamePrefix = true;
          return;
        }
        lastBecamePrefix = false;
        out += prefix;
        writeLine(cut);
      });
      break;
    }
    case 6:
    case 13:
      walk([&](std::string_view line) {
        const std::string s = StartsWithAny(line, "$~!#@") ? std::string(line)
                              : mode == 6                  ? TextConvertModes::BoldLemma(line)
                                                           : TextConvertModes::BoldLemmaByDash(line);
        // In mode 13 an empty line converts to an empty string, so blank lines disappear.
        if (!s.empty()) writeLine(s);
      });
      break;
    // Each "$" line starts a new file and is its first line; what precedes the first one is
    // dropped. With "x" in the first field the names run "x_001.txt", "x_002.txt". The output pane
    // keeps its old text.
    case kSplitBooksMode: {
      r.writesOutput = false;
      r.message = "I take file name prefix from the left top field, result files on out folder";
      walk([&](std::string_view line) {
        if (!line.empty() && line[0] == '$') {
          char number[16];
          std::snprintf(number, sizeof number, "%03d", static_cast<int>(r.files.size() + 1));
          r.files.push_back({p[0] + "_" + number + ".txt", {}});
        }
        if (!r.files.empty()) {
          r.files.back().content += line;
          r.files.back().content += kCrLf;
        }
      });
      break;
    }
    case 8: {
      if (p[0].empty()) {
        r.writesOutput = false;
        r.message = "ERROR: missing find text!";
        break;
      }
      const std::string write = ExpandLineBreakLetters(p[1]);
      walk([&](std::string_view line) {
        // The whole line is replaced and no break is added, so the write field needs a C to keep
        // the next line apart.
        if (StartsWith(line, p[0])) out += write;
        else writeLine(line);
      });
      break;
    }
    // Carries the last higher heading into the lower ones. With A "$ ", B ", " and C "~ ", the
    // lines "$ Gen" and "~ 1" give "~ Gen, 1" for the second. B is used as typed, without
    // expanding C and T.
    case 9: {
      if (p[0].empty() || p[2].empty() || p[1].empty()) {
        r.writesOutput = false;
        r.message = "You have to specify the higer level prefix A and the lower level prefix C and middle text B";
        break;
      }
      std::string higher;
      walk([&](std::string_view line) {
        if (StartsWith(line, p[0])) higher = std::string(line);
        if (StartsWith(line, p[2])) {
          out += p[2];
          if (higher.size() > p[0].size()) out += higher.substr(p[0].size());
          out += p[1];
          writeLine(line.substr(p[2].size()));
        } else {
          writeLine(line);
        }
      });
      break;
    }
    // Numbers the first text line after a blank line or a heading. Headings restart the count,
    // blank lines do not: "~ x", "a", "b", "", "c" numbers a as 1 and c as 2, while b stays plain.
    case 10: {
      int counter = 1;
      bool heading = false;
      walk([&](std::string_view line) {
        if (IsBlankLine(line)) {
          out += kCrLf;
          heading = true;
        } else if (StartsWithAny(line, "~@#$")) {
          counter = 1;
          writeLine(line);
          heading = true;
        } else if (heading) {
          out += "! {" + HebrewNumber(counter++) + "} \r\n";
          out += line;
          out += "\r\n ";
          heading = false;
        } else {
          writeLine(line);
        }
      });
      break;
    }
    case 11: {
      const std::string write = ExpandLineBreakLetters(p[1]);
      walk([&](std::string_view line) {
        if (StartsWith(line, p[0])) out += write;
        writeLine(line);
      });
      break;
    }
    // Turns a leading mark of one to four letters into a verse line. Mode 12 expects a period
    // after the letters; mode 14 expects ")", with or without "(" before them. The rest of the
    // line follows on its own line, and longer words are left alone.
    case 12:
    case 14:
      walk([&](std::string_view line) {
        std::size_t from = mode == 14 && !line.empty() && line[0] == '(' ? 1 : 0;
        const std::size_t n = LeadingLetters(line, from);
        const char close = mode == 12 ? '.' : ')';
        if (n >= 1 && n <= 4 && from + n < line.size() && line[from + n] == close) {
          out += "! {";
          out += line.substr(from, n);
          out += "}\r\n";
          writeLine(line.substr(from + n + 1));
        } else {
          writeLine(line);
        }
      });
      break;
    case 15: {
      const std::string write = ExpandLineBreakLetters(p[1]);
      walk([&](std::string_view line) {
        out += line;
        // The write text goes after the line's text but before its break. An empty find field is
        // found in each line.
        if (line.find(p[0]) != std::string_view::npos) out += write;
        out += kCrLf;
      });
      break;
    }
    case 16: {
      XmlBibleConverter bible(p[0]);
      walk([&](std::string_view line) { bible.Line(line, out); });
      break;
    }
    case 17: {
      const std::string chapterMark = cp1255::W("סימן ");
      walk([&](std::string_view line) {
        if (line.find("UniqueId") != std::string_view::npos) return writeLine(line);
        if (StartsWith(line, chapterMark) && line.find('-', chapterMark.size()) != std::string_view::npos)
          out += "<BR>\r\n~ ";
        std::string_view rest = line;
        const std::size_t dot = line.find('.');
        // One to three characters before a period are bolded on a new line. Only the rest, from
        // the period on, goes through the number split, so "12. x" gives a bold 12 and no "! 12"
        // line.
        if (dot >= 1 && dot <= 3 && dot != std::string_view::npos) {
          out += "\r\n<B>";
          out += line.substr(0, dot);
          out += "</B>";
          rest = line.substr(dot);
        }
        CopyWithNumberLines(rest, out);
        out += kCrLf;
      });
      break;
    }
    // Splits off a number that starts the line: "12 abc" becomes an empty line, "! 12" and " abc".
    case 18:
      walk([&](std::string_view line) {
        if (line.find("UniqueId") == std::string_view::npos && !line.empty() && IsDigit(line[0])) {
          std::size_t end = 0;
          while (end < line.size() && IsDigit(line[end])) ++end;
          out += "\r\n! ";
          out += line.substr(0, end);
          out += kCrLf;
          line = line.substr(end);
        }
        writeLine(line);
      });
      break;
    case 19:
      walk([&](std::string_view line) {
        // These lines hold Latin lower-case letters, which the shift below would turn into Hebrew.
        if (line.find("UniqueId") != std::string_view::npos) return writeLine(line);
        std::string s(line);
        for (char& c : s) {
          const unsigned char u = static_cast<unsigned char>(c);
          // Moves 0x60 to 0x7A up to 0xE0 to 0xFA, where Windows-1255 has the Hebrew letters, so
          // "a" (0x61) becomes 0xE1.
          if (u >= 0x60 && u <= 0x7A) c = static_cast<char>(u + 0x80);
        }
        writeLine(s);
      });
      break;
  }
  return r;
}
