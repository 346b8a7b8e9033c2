/*
 * Carries vowel points from a pointed source text over to a book by walking the words of both in
 * step. The source is first reduced to an ordered word list, then the book is copied byte by byte
 * while one index advances through that list, one entry for each book word compared. The two scans
 * must cut words alike, so both rely on the same character classes and length limit. Bracket state
 * decides which words count and how a remark missing from the book is passed over. The entry point
 * reads both files, runs the two scans in that order, and writes and opens the result.
 */
#include "bibletools/NikudSources.h"

#include <string_view>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t kLongestWord = 32;

// The range is the Hebrew letters alef to tav in Windows-1255; the apostrophe counts as a letter,
// so it does not split a word.
bool IsLetter(unsigned char c) { return (c >= 0xE0 && c <= 0xFA) || c == '\''; }
bool IsMark(unsigned char c) {
  return (c >= 0xC0 && c <= 0xD3) || c == '+' || c == '\\' || c == '&' || c == '#' || (c >= '0' && c <= '9');
}
bool IsWordChar(char c) { return IsLetter(static_cast<unsigned char>(c)) || IsMark(static_cast<unsigned char>(c)); }

std::size_t WordEnd(std::string_view line, std::size_t at) {
  while (at < line.size() && IsWordChar(line[at])) ++at;
  return at;
}

}  // namespace

// Nesting depth is kept across lines, so a round bracket may close on a later line, while the
// square bracket flag starts afresh on each line.
std::vector<NikudSourceWord> CollectNikudSourceWords(ToolHost& host, const std::string& source) {
  std::vector<NikudSourceWord> words;
  int depth = 0;
  bibletools::ForEachLine(source, [&](std::string_view line) {
    bool squareBrackets = false;
    std::size_t at = 0;
    while (at < line.size()) {
      const char c = line[at];
      if (IsWordChar(c) && !squareBrackets) {
        const std::size_t end = WordEnd(line, at);
        const std::string_view word = line.substr(at, end - at);
        at = end;
        if (word.size() > kLongestWord) {
          host.Tell("BIG WORDLEN!!!");
          return;
        }
        int letters = 0, marks = 0;
        for (char w : word) (IsLetter(static_cast<unsigned char>(w)) ? letters : marks)++;
        const bool apostrophe = word.find('\'') != std::string_view::npos;
        // Outside brackets a word needs both letters and marks: plain letters or a bare number
        // such as 12 are dropped, unless an apostrophe is present.
        if ((marks == 0 || letters == 0) && depth == 0 && !apostrophe) continue;
        words.push_back({std::string(word), depth > 0});
        continue;
      }
      if (c == '(') ++depth;
      else if (c == ')') --depth;
      else if (c == '[') squareBrackets = true;
      else if (c == ']') squareBrackets = false;
      // Word characters inside square brackets also come through here, one byte at a time, so they
      // never reach the list.
      ++at;
    }
  });
  return words;
}

std::string ApplyNikudSource(ToolHost& host, const std::string& book, const std::vector<NikudSourceWord>& words) {
  std::string out;
  out.reserve(book.size() + book.size() / 2);
  std::size_t next = 0;
  // These three outlast a line: stopped holds to the end of the book, skipping until a closing
  // round bracket outside braces, inBraces until the closing brace.
  bool stopped = false, skipping = false, inBraces = false;
  bibletools::ForEachLine(book, [&](std::string_view line) {
    const char first = line.empty() ? '\0' : line[0];
    // A text-mode line is its text and its line end: an empty line is shorter than 2 bytes.
    if (line.empty() || first == '/' || first == '$' || first == '&' || first == '~' || first == '!' || first == '^') {
      out.append(line);
      out += "\r\n";
      return;
    }
    bool inParentheses = false;
    std::size_t at = 0;
    while (at < line.size()) {
      const char c = line[at];
      if (c == '{' || c == '}') {
        inBraces = c == '{';
        out += c;
        ++at;
        continue;
      }
      if (inBraces || !IsWordChar(c)) {
        if (!inBraces && c == '(') inParentheses = true;
        if (!inBraces && c == ')') inParentheses = skipping = false;
        out += c;
        ++at;
        continue;
      }
      const std::size_t end = WordEnd(line, at);
      const std::string_view word = line.substr(at, end - at);
      at = end;
      if (word.size() > kLongestWord) {
        host.Tell("BIG WORDLEN!!!");
        return;  // the rest of the line and its line end are not written
      }
      const std::string letters = StripNiqqud(word);
      // No source word is used up here, so the index still points at the word expected after the
      // bracket.
      if (stopped || skipping) {
        out += letters;
        continue;
      }
      // The index moves on even when the comparison then fails; an exhausted list gives null,
      // which ends in the stop branch below.
      const NikudSourceWord* source = next < words.size() ? &words[next++] : nullptr;
      const std::string sourceLetters = source ? StripNiqqud(source->word) : std::string();
      if (source && sourceLetters == letters) {
        out += source->word;
      } else if (source && source->parenthesised && inParentheses) {
        // A remark only the source has: pass over it and the book's bracketed words.
        while (next < words.size() && words[next].parenthesised) ++next;
        // With source "(a b) c" and book "(x y) c", a fails against x, the loop passes b, x and y
        // are written bare, the bracket ends the skipping, and c meets c.
        skipping = true;
        out += letters;
      } else {
        stopped = true;
        host.Tell((source ? source->word : std::string()) + " != " + letters);
        out += letters;
      }
    }
    out += "\r\n";
  });
  return out;
}

bool BuildNikudSources(ToolHost& host, const BookInfo* book) {
  if (!book) return false;
  const std::string id = std::to_string(book->uniqueId);
  const std::string folder = plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "NikudSourcesDontDelete"));
  const std::string sourcePath = plat::ResolveCase(plat::JoinPath(folder, id + ".txt"));
  const std::string outputFolder = plat::ResolveCase(plat::JoinPath(folder, "output"));
  const std::string resultPath = plat::JoinPath(outputFolder, "out_" + id + ".txt");
  plat::MakeFolders(outputFolder);

  std::string bookText, sourceText;
  // A book without an owner gives an empty path, which is reported like an unreadable file.
  const std::string bookPath = book->owner ? book->owner->path : std::string();
  if (bookPath.empty() || !plat::ReadFile(bookPath, bookText)) {
    host.Tell("ERROR: fail to read book file!");
    return false;
  }
  if (!plat::ReadFile(sourcePath, sourceText)) {
    host.Tell("ERROR: fail to read input file '" + sourcePath + "'!");
    return false;
  }
  const std::vector<NikudSourceWord> words = CollectNikudSourceWords(host, sourceText);
  const std::string result = ApplyNikudSource(host, bookText, words);
  if (!WriteWorkFile(resultPath, result)) {
    host.Tell("ERROR: fail to read input file '" + sourcePath + "'!");
    return false;
  }
  host.OpenWithDesktop(resultPath);
  return true;
}
