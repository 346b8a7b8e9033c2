/*
 * Gives a book's words the pointed spelling found in a second file by walking both texts in step.
 * MergeNikud reads the two files, PrepareSecondaryText reduces the second to words and separators,
 * and MergeNikudLines pairs the words in order. One read position runs through the whole secondary
 * text, so the pairing depends on word order alone and line breaks need not agree. The step that
 * can replace the book runs only after the merged work file has been written.
 */
#include "authoring/VowelPointCopy.h"

#include <cstdlib>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

bool IsHebrewLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }
// In cp1255 this range also holds the maqaf (0xCE), so words joined by it count as one word in
// both texts.
bool IsPoint(unsigned char c) { return c >= 0xC0 && c <= 0xD3; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks from an '@' mark on, as its number says; false when the marking is to stop.
void BlankAtMarks(std::string& t) {
  std::size_t at = t.find('@');
  while (at != std::string::npos) {
    std::size_t p = at + 1;
    // A bare '@' leaves 0 and acts like "@0"; the cap keeps a long run of digits from overflowing.
    long number = 0;
    while (p < t.size() && IsDigit(t[p]) && number < 100000) number = number * 10 + (t[p++] - '0');
    if (number == 0 || number == 10 || number == 30) {
      const std::size_t lf = t.find('\n', at);
      if (lf == std::string::npos) return;
      for (std::size_t i = at; i <= lf; ++i) t[i] = ' ';
      at = t.find('@', lf + 1);
    } else if (number == 40) {
      const std::size_t next = t.find('@', at + 1);
      if (next == std::string::npos) return;
      for (std::size_t i = at; i <= next; ++i) t[i] = ' ';
      // The closing '@' is used up: in "@40abc@10" the second mark ends the span and its 10 is not
      // acted on.
      at = t.find('@', next + 1);
    } else {
      at = t.find('@', at + 1);
    }
  }
}

// Blanks from each open character up to (not including) the next close character.
void BlankEnclosed(std::string& t, char open, char close) {
  for (std::size_t at = t.find(open); at != std::string::npos;) {
    std::size_t end = t.find(close, at);
    // An unclosed bracket blanks to the end of the whole text, not just of its line.
    if (end == std::string::npos) end = t.size();
    for (std::size_t i = at; i < end; ++i) t[i] = ' ';
    at = end < t.size() ? t.find(open, end) : std::string::npos;
  }
}

// Tells how far a word runs once a letter has begun it; signs and digits inside it are replaced
// along with it.
bool InBookWord(char c) {
  const auto u = static_cast<unsigned char>(c);
  return IsHebrewLetter(u) || IsPoint(u) || c == '+' || c == '\\' || c == '&' || c == '#' || IsDigit(c) || c == '\'';
}

}  // namespace

std::string PrepareSecondaryText(std::string_view raw) {
  std::string t(raw);
  // Marks and brackets go before the filter below, which wipes the very characters that delimit
  // these spans and would leave their letters behind as words.
  BlankAtMarks(t);
  BlankEnclosed(t, '(', ')');
  BlankEnclosed(t, '[', ']');
  for (char& c : t) {
    const auto u = static_cast<unsigned char>(c);
    // A CR becomes a blank here, so it never sticks to a word.
    if (!(IsPoint(u) || c == '\'' || c == ' ' || IsHebrewLetter(u) || c == '\n')) c = ' ';
  }
  return t;
}

std::vector<std::string> MergeNikudLines(const std::vector<std::string>& bookLines, std::string_view secondary) {
  std::vector<std::string> out;
  out.reserve(bookLines.size());
  std::size_t pos = 0;
  int failures = 0;
  int tolerated = 0;
  auto nextSecondaryWord = [&]() {
    while (pos < secondary.size() && (secondary[pos] == ' ' || secondary[pos] == '\n')) ++pos;
    const std::size_t start = pos;
    while (pos < secondary.size() && secondary[pos] != ' ' && secondary[pos] != '\n') ++pos;
    return secondary.substr(start, pos - start);
  };
  for (const std::string& line : bookLines) {
    // These lines take no secondary word, so the read position stays where it is.
    if (line.size() <= 2 || std::string_view("&!~@#$^").find(line[0]) != std::string_view::npos) {
      out.push_back(line);
      continue;
    }
    std::string result;
    result.reserve(line.size() + line.size() / 2);
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == '(' || c == '[') {
        std::size_t end = line.find(c == '(' ? ')' : ']', i);
        if (end == std::string::npos) end = line.size();
        // The closing bracket is left for the next pass, which copies it as an ordinary character.
        result.append(line, i, end - i);
        i = end;
        continue;
      }
      if (!IsHebrewLetter(static_cast<unsigned char>(c))) {
        result += c;
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      while (end < line.size() && InBookWord(line[end])) ++end;
      const std::string_view bookWord(line.data() + i, end - i);
      const std::string_view secondaryWord = nextSecondaryWord();
      const bool same = !secondaryWord.empty() && StripNiqqud(bookWord) == StripNiqqud(secondaryWord);
      if (failures == 0 && same) {
        result += secondaryWord;
        tolerated = 0;
      } else if (failures == 0 && !secondaryWord.empty() && tolerated < 3) {
        result += secondaryWord;
        ++tolerated;
      } else {
        if (failures == 0) result += "??";
        ++failures;
        result += bookWord;
      }
      i = end;
    }
    out.push_back(std::move(result));
  }
  return out;
}

bool MergeNikud(ToolHost& host, const std::string& bookPath, const std::string& secondaryPath) {
  bool replace = false;
  if (host.CtrlHeld()) {
    const int answer =
        host.Message(cp1255::W("האם לעדכן קבצים קבועים ?"), cp1255::W("האם לעדכן קבצים אמיתיים - בכל מקרה בוצע גיבוי"),
                     kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft);
    replace = answer == kIdYes;
  }
  if (GetFileSize(secondaryPath) < 2) {
    host.Tell("ERROR: bad input file!");
    return false;
  }
  std::string raw;
  if (!plat::ReadFile(secondaryPath, raw) || raw.size() < 2) {
    host.Tell("ERROR: fail to read secondary input file!");
    return false;
  }
  std::vector<std::string> lines;
  if (!ReadBookTextLines(bookPath, lines)) {
    host.Tell("ERROR: fail to read input file!");
    return false;
  }
  std::string prepared = PrepareSecondaryText(raw);
  // The inspection copy, in text mode.
  const std::string inspection = ScratchPath("xxxx.txt");
  if (!inspection.empty()) {
    // The CRLF change is made on a copy because the merge splits words only at blanks and LFs. A
    // failed write of this copy does not stop the run.
    std::string copy = prepared;
    ReplaceAll(copy, "\n", "\r\n");
    WriteWorkFile(inspection, copy);
  }
  const std::string workFile = BookRewrite::WorkFilePath("MergeNikud.tmp.txt");
  if (!WriteWorkFile(workFile, JoinTextLines(MergeNikudLines(lines, prepared)))) {
    host.Tell("ERROR: fail to write output file!");
    return false;
  }
  return BookRewrite::SchemeABackupAlways(host, bookPath, workFile, replace);
}
