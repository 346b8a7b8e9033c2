/*
 * Runs three line-based tools over heading lines and keeps each tool's text rule apart from its
 * file handling. A pure function turns lines into cleaned, reported or marked lines, and a wrapper
 * reads the input, calls that function and writes or shows the outcome. The cleaning and the verse
 * check work on a book through BookRewrite::SchemeB, whose callback fills the work text. The
 * sequence check reads a plain file and writes its own copy beside it.
 */
#include "bibletools/HeadingTools.h"

#include <cstdio>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/text/HebrewNumber.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Replacing pairs of blanks in one sweep merely halves a long run, so the replacement is repeated:
// 5 blanks become 3, then 2, then 1.
constexpr int kDoubleBlankPasses = 6;

bool ReadBook(ToolHost& host, std::FILE* book, std::string& text) {
  if (bibletools::ReadRest(book, text)) return true;
  host.Tell("ERROR: fail to open input file!");
  return false;
}

}  // namespace

bool IsHeadingLineForCleaning(std::string_view line) {
  // Brackets are skipped here because they are still in the line at this point: "[~Title" counts
  // as a heading by its '~'. A line of nothing but blanks and brackets gives npos and is not a
  // heading.
  const std::size_t first = line.find_first_not_of(" \t[{()}]");
  return first != std::string_view::npos && std::string_view("!~@#").find(line[first]) != std::string_view::npos;
}

std::string CleanHeadingLine(std::string line) {
  if (!IsHeadingLineForCleaning(line)) return line;
  std::string out;
  // The few spare bytes are for double quotes, each of which grows into two characters.
  out.reserve(line.size() + 8);
  for (char c : line) {
    if (std::string_view("[({])}").find(c) != std::string_view::npos) continue;
    if (c == '"') out += "''";
    else out += c;
  }
  // This comes after the brackets are gone, since their removal can bring two blanks together: "!
  // a [ b" first becomes "! a  b" and then "! a b". Tabs are left as they are.
  for (int pass = 0; pass < kDoubleBlankPasses; ++pass) ReplaceAll(out, "  ", " ");
  return out;
}

bool CleanHeadingLines(ToolHost& host, const std::string& bookPath) {
  return BookRewrite::SchemeB(host, bookPath, BookRewrite::Outcome::kProposes, false,
                              [&](std::FILE* book, std::string& work) {
                                std::string text;
                                if (!ReadBook(host, book, text)) return false;
                                // Byte mode: each line keeps its own line end.
                                for (std::string& line : bibletools::SplitLines(text, true)) {
                                  // The line end is cut off before cleaning and put back byte for
                                  // byte, so CR LF, a lone LF and a last line without an end all
                                  // survive.
                                  const std::size_t body = line.find_first_of("\r\n");
                                  const std::string end = body == std::string::npos ? "" : line.substr(body);
                                  work += CleanHeadingLine(line.substr(0, body)) + end;
                                }
                                return true;
                              });
}

std::vector<std::string> VerseOrderReport(const std::vector<std::string>& lines) {
  // The number starts at the first of these letters, so signs between the '!' and the number, such
  // as " {", are passed over.
  static const std::string letters = cp1255::W("אבגדהוזחטיכלמנסעפצקרשת");
  static const std::string instead = cp1255::W(" במקום ");
  std::vector<std::string> report;
  std::string heading;
  int previous = 0;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == '~' || line[0] == '@' || line[0] == '#') {
      heading = line;
      // Numbering starts again under a heading, so the first verse there is expected to be 1.
      previous = 0;
      continue;
    }
    if (line[0] != '!') continue;
    const std::size_t at = line.find_first_of(letters);
    // A '!' line without such a letter is left out of the count and does not change the expected
    // number.
    if (at == std::string::npos) continue;
    const int number = GematriaOfWord(std::string_view(line).substr(at), false);
    if (number != previous + 1)
      report.push_back((heading.empty() ? std::string() : heading.substr(1)) + "   -  " + HebrewNumber(number) +
                       instead + HebrewNumber(previous + 1));
    // The found number becomes the new base even after a break. A gap is thus reported once (1, 2,
    // 4, 5 gives one line, for 4), while a stray number is reported twice (1, 2, 7, 3 gives lines
    // for 7 and for 3).
    previous = number;
  }
  return report;
}

bool CheckVerseOrder(ToolHost& host, const std::string& bookPath) {
  return BookRewrite::SchemeB(host, bookPath, BookRewrite::Outcome::kProposes, false,
                              [&](std::FILE* book, std::string& work) {
                                std::string text;
                                if (!ReadBook(host, book, text)) return false;
                                for (const std::string& line : VerseOrderReport(bibletools::SplitLines(text)))
                                  work += line + "\r\n";
                                return true;
                              });
}

std::vector<std::string> MarkHeadingSequenceBreakLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  int previous = 0, breaksInARow = 0;
  for (const std::string& line : lines) {
    const bool heading = !line.empty() && line[0] == '!';
    // The number is read from the third byte on, past the '!' and the byte after it. A shorter '!'
    // line gets 0, which never fits the sequence.
    const int number = line.size() > 2 ? GematriaOfWord(std::string_view(line).substr(2), true) : 0;
    // A 1 is accepted anywhere, as the start of a new sequence.
    const bool inOrder = !heading || number == previous + 1 || number == 1;
    out.push_back(inOrder ? line : "*" + line);
    if (!heading) continue;
    breaksInARow = inOrder ? 0 : breaksInARow + 1;
    // After a first break the old base stays: in 1, 2, 9, 3 the 9 alone is marked. In 1, 2, 7, 8,
    // 9 both 7 and 8 are marked, then 8 becomes the base and 9 fits.
    if (inOrder || breaksInARow > 1) previous = number;
  }
  return out;
}

bool MarkHeadingSequenceBreaks(ToolHost& host, const std::string& path) {
  std::vector<std::string> lines;
  if (!bibletools::ReadFileLines(path, lines)) {
    host.Tell("Open error");
    return false;
  }
  const std::string copy = path + ".2.txt";
  std::string text;
  for (const std::string& line : MarkHeadingSequenceBreakLines(lines)) text += line + "\r\n";
  // The copy is written in full before either file is opened, so a failed write opens nothing.
  if (!plat::WriteFileAtomic(copy, text)) {
    host.Tell("Open2 error");
    return false;
  }
  host.OpenWithDesktop(path);
  host.OpenWithDesktop(copy);
  return true;
}
