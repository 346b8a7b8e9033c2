#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

TEST(CodePage, EveryByteRoundTripsThroughUtf8AndUtf32) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::size_t bad = 0;
  EXPECT_EQ(cp1255::FromUtf8(cp1255::ToUtf8(all), &bad), all);
  EXPECT_EQ(bad, 0u);
  EXPECT_EQ(cp1255::FromUtf32(cp1255::ToUtf32(all)), all);
  EXPECT_EQ(cp1255::ToUtf32(all).size(), 256u);  // one code point a byte
}

TEST(CodePage, KnownMappings) {
  struct Case {
    unsigned char byte;
    char32_t cp;
  } cases[] = {
      {0xE0, 0x05D0}, {0xFA, 0x05EA}, {0xC0, 0x05B0}, {0xD3, 0x05C3}, {0xCE, 0x05BE}, {0x80, 0x20AC},
      {0xA4, 0x20AA}, {0xAA, 0x00D7}, {0xBA, 0x00F7}, {0xFD, 0x200E}, {0xFE, 0x200F}, {0x41, 0x41},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp1255::ToCodePoint(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(cp1255::FromCodePoint(c.cp), c.byte) << int(c.byte);
  }
}

TEST(CodePage, PointsStaySeparateFromLetters) {
  // bet with dagesh: two code points, never a presentation form
  std::string s = "\xE1\xCC";
  EXPECT_EQ(cp1255::ToUtf32(s), (std::u32string{0x05D1, 0x05BC}));
  EXPECT_EQ(cp1255::W("\xD7\x91\xD6\xBC"), s);  // from UTF-8 source text
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarksAndAreCounted) {
  std::size_t bad = 0;
  // Greek alpha, an emoji, a truncated sequence
  std::string out = cp1255::FromUtf8(
      "a\xCE\xB1"
      "b\xF0\x9F\x98\x80"
      "c\xD7",
      &bad);
  EXPECT_EQ(out, "a?b?c?");
  EXPECT_EQ(bad, 3u);
  // An encoded presentation form (U+FB31) is not decomposed silently: it is counted.
  bad = 0;
  EXPECT_EQ(cp1255::FromUtf32(std::u32string{0xFB31}, &bad), "?");
  EXPECT_EQ(bad, 1u);
}

TEST(CodePage, RejectsOverlongAndSurrogateSequences) {
  std::size_t bad = 0;
  EXPECT_EQ(cp1255::FromUtf8("\xC0\xAF", &bad), "??");       // overlong '/'
  EXPECT_EQ(cp1255::FromUtf8("\xED\xA0\x80", &bad), "???");  // surrogate
  EXPECT_EQ(bad, 5u);
}

}  // namespace
