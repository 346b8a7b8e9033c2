/*
 * Cuts texts into tokens and parts and turns typed escapes into the bytes the engine works with.
 * The routines keep no state of their own: the tokenizer's position belongs to the caller, who
 * passes the same cursor again until the result is false. Wildcards are written as "$" and a
 * letter until decoding makes them single codes, so the wildcard tests are meaningful only on
 * decoded text.
 */
#include "replacer/engine/TextHelpers.h"
#include "foundation/text/utils.h"

#include <cstdio>

namespace replacer {

bool NextToken(std::string_view text, std::size_t* cursor, std::string& token, std::string_view separators,
               std::string_view operators, std::string_view pairs, std::size_t* start) {
  std::size_t i = *cursor;
  while (i < text.size() && separators.find(text[i]) != std::string_view::npos) ++i;
  if (i >= text.size()) {
    *cursor = i;
    return false;
  }
  // The byte here is no separator, so each successful call takes at least one byte and a loop over
  // the tokens ends.
  std::size_t begin = i;
  if (!operators.empty() && operators.find(text[i]) != std::string_view::npos) {
    ++i;
    if (i < text.size() && operators.find(text[i]) != std::string_view::npos &&
        pairs.find(text[i - 1]) != std::string_view::npos && pairs.find(text[i]) != std::string_view::npos)
      ++i;
  } else {
    while (i < text.size() && separators.find(text[i]) == std::string_view::npos &&
           operators.find(text[i]) == std::string_view::npos)
      ++i;
  }
  token.assign(text.substr(begin, i - begin));
  if (start) *start = begin;
  *cursor = i;
  return true;
}

std::string TrimSpaces(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
  // The end stops at b, so a text of blanks alone gives an empty result.
  std::size_t e = text.size();
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  return std::string(text.substr(b, e - b));
}

int SplitString(std::string_view text, std::string_view delimiters, std::vector<std::string>& out, int maxCount) {
  out.clear();
  if (maxCount <= 0) return 0;
  std::size_t start = 0;
  // Reaching maxCount drops the rest: "a,b,c" with a limit of 2 gives "a" and "b".
  while (static_cast<int>(out.size()) < maxCount) {
    std::size_t d = text.find_first_of(delimiters, start);
    if (d == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      break;
    }
    out.emplace_back(text.substr(start, d - start));
    start = d + 1;
  }
  return static_cast<int>(out.size());
}

// Works from left to right and copies unknown escapes unchanged. Two typed backslashes and an "n"
// give a backslash and "n", not a line feed.
std::string DecodedEscapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    char n = i + 1 < s.size() ? s[i + 1] : '\0';
    if (c == '\\' && i + 1 < s.size()) {
      if (n == '\\') {
        out += '\\';
        ++i;
        continue;
      }
      if (n == 'n' || n == 'r' || n == 't') {
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\t';
        ++i;
        continue;
      }
    } else if (c == '$' && i + 1 < s.size()) {
      if (n == '$') {
        out += "$$";
        ++i;
        continue;
      }
      if (n >= 'A' && n <= 'H') {
        // "$C" gives 0x0E + 2 = 0x10.
        out += static_cast<char>(0x0E + (n - 'A'));
        ++i;
        continue;
      }
      if (n >= 'a' && n <= 'h') {
        out += static_cast<char>(0x16 + (n - 'a'));
        ++i;
        continue;
      }
      if (n >= '1' && n <= '8') {
        out += static_cast<char>(0x01 + (n - '1'));
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

void DecodeEscapes(std::string& text) { text = DecodedEscapes(text); }

// Has no rule for a double backslash, unlike DecodedEscapes: two backslashes and an "n" give a
// backslash and LF.
void DecodeBasicEscapes(std::string& text) {
  if (text.find('\\') == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      char n = text[i + 1];
      if (n == 'n' || n == 'r' || n == 't') {
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\t';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  text = std::move(out);
}

bool ContainsWildcardCode(std::string_view text) {
  for (char c : text)
    if (IsWildcardCode(static_cast<unsigned char>(c))) return true;
  return false;
}

bool StartsWithWildcardCode(std::string_view text) {
  return text.empty() || IsWildcardCode(static_cast<unsigned char>(text[0]));
}

// A message longer than 255 bytes is cut.
std::string LineMessage(const char* format, int lineNumber) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format, lineNumber);
  return buf;
}

void MakeBlanksVisible(std::string& text) {
  for (char& c : text)
    if (c == ' ') c = '\x95';
  // Comes after the blanks were replaced, so the blank added behind each dash stays a real one.
  text = ReplaceAllText(text, "-", "\x96 ");
}

}  // namespace replacer
