// One search word compiled once per search: it finds the same occurrences as FindWordInText
// (foundation/pages/HtmlReport.h) with the wildcard '*', but looks for the word's rarest
// letter with memchr and checks the word around it, instead of trying every position. The
// compiled word is read-only after construction, so the search's workers share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters as the matcher sees them (Windows-1255).
inline bool IsSearchHebrewLetter(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }
// The points stepped over between letters: vowel points and accents (0xC0-0xD3) except the
// maqaf (0xCE), which parts words, and the markup characters '+', '\', '&', '#' and digits.
inline bool IsSearchPoint(unsigned char c) {
  return (c >= 0xC0 && c <= 0xD3 && c != 0xCE) || c == '+' || c == '\\' || c == '&' || c == '#' ||
         (c >= '0' && c <= '9');
}
// A blank or a maqaf: what a blank of a search word matches.
inline bool IsSearchWordBreak(unsigned char c) { return c == ' ' || c == 0xCE; }

class SearchWordMatcher {
 public:
  static constexpr char kWildcard = '*';

  SearchWordMatcher() = default;
  SearchWordMatcher(std::string word, bool skipPoints);

  const std::string& Word() const { return word_; }
  bool SkipsPoints() const { return skipPoints_; }

  // The first occurrence starting at or after from, or npos; *length gets the bytes it spans
  // (the word's length and the points stepped over).
  std::size_t Find(std::string_view text, std::size_t from, std::size_t* length) const;

 private:
  bool Allowed(std::size_t k, unsigned char c) const {
    const unsigned char w = static_cast<unsigned char>(word_[k]);
    return w == c || (w == kWildcard && hasWildcard_) || (w == ' ' && c == 0xCE);
  }
  // The match of the word starting at s (FindWordInText's step), or false.
  bool MatchAt(std::string_view text, std::size_t s, std::size_t* length) const;
  std::size_t FindByAnchor(std::string_view text, std::size_t from, std::size_t* length) const;
  std::size_t FindByPair(std::string_view text, std::size_t from, std::size_t* length) const;
  std::size_t FindByTrying(std::string_view text, std::size_t from, std::size_t* length) const;

  std::string word_;
  bool skipPoints_ = false;
  bool hasWildcard_ = false;
  bool usable_ = false;  // false: the word finds nothing (empty, or a wildcard word over 256)
  // The letter looked for first and its index in the word; -1 when the word has no letter the
  // anchor search can rely on, or when points inside the word make the walk back ambiguous.
  int anchor_ = -1;
  // Without points stepped over, the word's bytes stand at fixed distances: two of its rarest
  // bytes (a second anchor, pair_ its index, -1 when the word has no second) are looked for
  // together, sixteen positions at a time, and the word is compared only where both stand.
  int pair_ = -1;
};
