/*
 * Inserts invisible direction marks so that paths and addresses keep their order in right-to-left
 * text. Mixed UTF-8 text is cut into lines, then blank-separated words; a word that starts a run
 * is stretched over later words, and the original bytes are all copied through in order. The other
 * two functions treat their whole input as one run, the path one in single-byte Windows-1255.
 */
#include "foundation/messages/BidiText.h"

#include <cstddef>

namespace {

bool IsAsciiWordStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

bool HasSeparator(std::string_view word) { return word.find_first_of("/\\") != std::string_view::npos; }

// A word made only of leading marks arrives here empty. The last test also accepts "and/or", but
// not a Hebrew word with a slash inside, whose first UTF-8 byte is not ASCII.
bool StartsRun(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '/' || word[0] == '\\' || word.substr(0, 2) == "~/") return true;
  const bool letter = (word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z');
  if (letter && word.size() >= 3 && word[1] == ':' && (word[2] == '\\' || word[2] == '/')) return true;
  if (word.find("://") != std::string_view::npos || word.substr(0, 4) == "www.") return true;
  return IsAsciiWordStart(word[0]) && HasSeparator(word);
}

bool IsLeadingMark(char c) { return c == '"' || c == '\'' || c == '(' || c == '[' || c == '{' || c == '<'; }
bool IsTrailingMark(char c) {
  return c == '.' || c == ',' || c == ':' || c == ';' || c == '!' || c == '?' || c == ')' || c == ']' || c == '}' ||
         c == '"' || c == '\'' || c == '>';
}

std::string IsolateLine(std::string_view line) {
  // Keeps a second pass over the same text from nesting isolates.
  if (line.find(kLeftToRightIsolate) != std::string_view::npos) return std::string(line);
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      out += line[i++];
      continue;
    }
    std::size_t wordEnd = line.find_first_of(" \t", i);
    if (wordEnd == std::string_view::npos) wordEnd = line.size();
    std::size_t start = i;
    while (start < wordEnd && IsLeadingMark(line[start])) ++start;
    if (!StartsRun(line.substr(start, wordEnd - start))) {
      out.append(line.substr(i, wordEnd - i));
      i = wordEnd;
      continue;
    }
    // Further words with a separator belong to the same path.
    std::size_t end = wordEnd;
    // end moves only past an accepted word, so blanks before a refused one are left to the outer
    // loop. In "(/a/b c/d), ok" the run takes in "c/d),", stops at "ok", and isolates "/a/b c/d".
    for (;;) {
      std::size_t next = end;
      while (next < line.size() && (line[next] == ' ' || line[next] == '\t')) ++next;
      if (next >= line.size()) break;
      std::size_t nextEnd = line.find_first_of(" \t", next);
      if (nextEnd == std::string_view::npos) nextEnd = line.size();
      if (!HasSeparator(line.substr(next, nextEnd - next))) break;
      end = nextEnd;
    }
    std::size_t runEnd = end;
    while (runEnd > start && IsTrailingMark(line[runEnd - 1])) --runEnd;
    out.append(line.substr(i, start - i));
    if (runEnd > start) {
      out += kLeftToRightIsolate;
      // Bytes of multi-byte UTF-8 characters are 0x80 or above, so none is mistaken for a
      // separator.
      for (char c : line.substr(start, runEnd - start)) {
        out += c;
        if (c == '/' || c == '\\') out += kLeftToRightMark;
      }
      out += kPopDirectionalIsolate;
    }
    out.append(line.substr(runEnd, end - runEnd));
    i = end;
  }
  return out;
}

}  // namespace

std::string IsolateLeftToRightRuns(std::string_view utf8) {
  std::string out;
  std::size_t at = 0;
  // After a final line break, at equals the size: one empty line is handled and the break below
  // ends the loop.
  while (at <= utf8.size()) {
    std::size_t end = utf8.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = utf8.size();
    out += IsolateLine(utf8.substr(at, end - at));
    if (end == utf8.size()) break;
    out += utf8[end];
    at = end + 1;
  }
  return out;
}

std::string IsolateLeftToRight(std::string_view utf8) {
  if (utf8.empty()) return {};
  std::string out(kLeftToRightIsolate);
  out.append(utf8);
  out += kPopDirectionalIsolate;
  return out;
}

std::string MarkLeftToRightPath(std::string_view path) {
  if (path.empty()) return {};
  std::string out(1, kLeftToRightMark1255);
  for (char c : path) {
    out += c;
    if (c == '/' || c == '\\') out += kLeftToRightMark1255;
  }
  return out;
}
