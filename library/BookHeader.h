// The header line of a book file: an optional first line of "&key=value" pairs, such as
// "&UniqueId=1001&CosmeticsType=#nik=1#". A pair starts only at an '&' that is followed by a
// key of ASCII letters, digits and '_' and then '='; its value runs to the next pair start or
// to the end of the line. So a value may itself hold '&' ("#ip2=&nbsp;#" stays whole).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class BookHeader {
 public:
  struct Pair {
    std::string key;
    std::string value;
  };

  // Whether a book's first line is a header line: after leading blanks and tabs it begins
  // with '&', and it holds a pair. The line may still carry its line end.
  static bool IsHeaderLine(std::string_view line);
  // The pairs of a line, in their order. Text before the first pair is ignored; the line end
  // (CR, LF) is not part of the last value.
  static BookHeader Parse(std::string_view line);

  const std::vector<Pair>& Pairs() const { return pairs_; }
  bool Empty() const { return pairs_.empty(); }
  // Keys are matched without regard to ASCII letter case; the first pair with the key counts.
  bool Has(std::string_view key) const;
  // The value, or an empty text when the key is missing.
  std::string Get(std::string_view key) const;
  // The value read as a decimal number, or the default when the key is missing or holds none.
  int GetInt(std::string_view key, int defaultValue) const;

 private:
  const Pair* Find(std::string_view key) const;
  std::vector<Pair> pairs_;
};

// Reads a decimal number at the start of a text (blanks first and a sign allowed); the
// default when there are no digits. Values beyond the int range are clamped.
int ParseDecimal(std::string_view text, int defaultValue);

// The UniqueId written in the header line of a book file, 0 when the file has no header line
// with that key or cannot be read.
int ReadBookUniqueId(std::string_view path);
