// Escapes of action texts, the tokenizer, the trimmer and the splitter.
#include <gtest/gtest.h>

#include "replacer/engine/TextHelpers.h"

namespace replacer {
namespace {

// $A to $H give the bytes 0x0E to 0x15, $a to $h 0x16 to 0x1D, and $1 to $8 0x01 to 0x08. A letter
// or digit outside these, or a lone $ or backslash at the end, stays as it is.
TEST(DecodeEscapesTest, Table) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"$$A", "$$A"},  // "$$" protects and stays
      {"\\n", "\n"},
      {"\\r\\t", "\r\t"},
      {"\\\\n", "\\n"},  // a doubled backslash protects and gives one
      {"\\\\\\n", "\\\n"},
      {"$H", "\x15"},
      {"$A$B$C$D$E$F$G$H", "\x0E\x0F\x10\x11\x12\x13\x14\x15"},
      {"$a$h", "\x16\x1D"},
      {"$1$8", "\x01\x08"},
      {"$$$A", "$$\x0E"},
      {"$I $9 $0 $", "$I $9 $0 $"},
      {"\\x\\", "\\x\\"},
      {"\\$A", "\\\x0E"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    DecodeEscapes(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(DecodeEscapesTest, BasicEscapesDecodeOnceMore) {
  std::string s = "a\\nb\\\\t";
  DecodeBasicEscapes(s);
  EXPECT_EQ(s, "a\nb\\\t");
}

// Separators are dropped, and two in a row give no empty token. The pair <= comes out whole at 7,
// while the < at 10 stands alone.
TEST(NextTokenTest, SeparatorsOperatorsAndPairs) {
  std::string_view text = "  ab,,c<=d< e";
  std::size_t cur = 0, start = 0;
  std::string tok;
  std::vector<std::string> got;
  std::vector<std::size_t> starts;
  while (NextToken(text, &cur, tok, " ,", "<=", "<=", &start)) {
    got.push_back(tok);
    starts.push_back(start);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"ab", "c", "<=", "d", "<", "e"}));
  EXPECT_EQ(starts, (std::vector<std::size_t>{2, 6, 7, 9, 10, 12}));
  // The loop above has moved cur on, so the next text needs it back at 0.
  cur = 0;
  EXPECT_FALSE(NextToken("  ,", &cur, tok, " ,"));
}

TEST(TrimSpacesTest, LeadingBlanksAndTrailingControlBytes) {
  EXPECT_EQ(TrimSpaces(" \t a b \r\n\x01"), "a b");
  // The byte 0xE0 must be compared as unsigned: as a negative char it would count as lower than a
  // blank and be cut off too.
  EXPECT_EQ(TrimSpaces("\xE0 "), "\xE0");
  EXPECT_EQ(TrimSpaces("\n a"), "\n a");  // only blanks and TABs go at the start
  EXPECT_EQ(TrimSpaces(""), "");
}

TEST(SplitStringTest, EmptyPartsAndMaximum) {
  std::vector<std::string> out;
  EXPECT_EQ(SplitString("a|b||", "|", out, 10), 4);
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "", ""}));
  EXPECT_EQ(SplitString("", "|", out, 10), 1);
  // Parts beyond the maximum are dropped, not joined to the last one: c is gone and b stays b.
  EXPECT_EQ(SplitString("a|b|c", "|", out, 2), 2);
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace replacer
