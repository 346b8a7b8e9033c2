/*
 * Checks the text steps a book goes through on its way to the page, with exact input and output
 * strings. Cantillation codes get the most weight: Six builds them, a table pins their numbers,
 * and a slow decoder written here is the reference for thousands of generated texts. Text that
 * only resembles a code, a font mark or a macro call has to come back unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "render/BookTextFilters.h"

namespace {

// Writes a code as six symbols, lowest bit first, '+' for 1 and a backslash for 0. Code 5 (binary
// 101) gives '+', backslash, '+', then three backslashes. Bits above the sixth are lost, so codes
// stay below 64.
std::string Six(int code) {
  std::string s;
  for (int i = 0; i < 6; ++i) s += (code >> i) & 1 ? '+' : '\\';
  return s;
}

// Two ranges map by a fixed offset: 25 to 55 add 1400, 1 to 10 add 1470. The cases take both ends
// of them and neighbours just outside, which give 0, the sign for no mark.
TEST(TaamCodeToUnicode, ForwardAndReverseRanges) {
  struct {
    int value;
    bool reverse;
    int result;
  } cases[] = {{25, false, 1425}, {55, false, 1455}, {1, false, 1471}, {10, false, 1480}, {0, false, 0},
               {11, false, 0},    {24, false, 0},    {56, false, 0},   {1425, true, 25},  {1455, true, 55},
               {1471, true, 1},   {1480, true, 10},  {1456, true, 0},  {1470, true, 0},   {25, true, 0}};
  for (const auto& c : cases) EXPECT_EQ(TaamCodeToUnicode(c.value, c.reverse), c.result) << c.value;
}

TEST(TaamimCodes, RunsOfSixAfterALetterOrPointBecomeMarks) {
  const std::string bet = cp1255::W("ב"), qamats = cp1255::W("\u05b8");
  EXPECT_EQ(Six(25), "+\\\\++\\");
  EXPECT_EQ(DecodeTaamimCodes(bet + Six(25)), bet + "&#1425;");
  EXPECT_EQ(DecodeTaamimCodes(bet + qamats + Six(25) + Six(5)), bet + qamats + "&#1425;&#1475;");
  EXPECT_EQ(StripTaamimCodes(bet + qamats + Six(25) + Six(5) + " x"), bet + qamats + " x");
  // Not after a letter, or not a multiple of six: text.
  EXPECT_EQ(DecodeTaamimCodes("1+1=2 " + Six(25)), "1+1=2 " + Six(25));
  EXPECT_EQ(DecodeTaamimCodes(bet + "+++"), bet + "+++");
  // Seven symbols: the length of the whole run decides, so the valid code at its start is kept as
  // text too.
  EXPECT_EQ(StripTaamimCodes(bet + Six(25) + "+"), bet + Six(25) + "+");
  // A code with no mark is dropped.
  EXPECT_EQ(DecodeTaamimCodes(bet + Six(0)), bet);
}

// The reading of the codes byte by byte, as the rule says it: a run of symbols right after a
// letter or point whose length is a multiple of six becomes its marks.
std::string DecodeByteByByte(std::string_view t, bool keepMarks) {
  std::string out;
  for (std::size_t i = 0; i < t.size();) {
    const bool symbol = t[i] == '+' || t[i] == '\\';
    const unsigned char before = i ? static_cast<unsigned char>(t[i - 1]) : 0;
    // The byte before is taken from the input. Inside a rejected run it is itself a symbol,
    // outside 0xC0 to 0xFA, so the rest of that run is copied as text too.
    if (!symbol || !(i > 0 && before >= 0xC0 && before <= 0xFA)) {
      out += t[i++];
      continue;
    }
    std::size_t j = i;
    while (j < t.size() && (t[j] == '+' || t[j] == '\\')) ++j;
    if ((j - i) % 6 != 0) {
      out.append(t.substr(i, j - i));
    } else if (keepMarks) {
      for (std::size_t k = i; k < j; k += 6) {
        int v = 0;
        for (int b = 0; b < 6; ++b) v |= (t[k + static_cast<std::size_t>(b)] == '+') << b;
        if (int code = TaamCodeToUnicode(v, false)) out += "&#" + std::to_string(code) + ";";
      }
    }
    i = j;
  }
  return out;
}

TEST(TaamimCodes, DecodingAgreesWithTheByteByByteReadingAnywhereInTheText) {
  // Texts of letters, points, symbols and other bytes, so that runs start and end at every
  // place of the eight-byte words the decoder reads.
  const char alphabet[] = {'\xE1', '\xC8', '+', '\\', '+', '\\', 'a', ' '};
  // A fixed seed makes a failure repeatable. Symbols fill half of the alphabet so that runs of six
  // turn up, and the index comes from the top byte because the low bits of such a generator repeat
  // quickly.
  std::uint32_t seed = 12345;
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    const int length = n % 41;
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      text += alphabet[(seed >> 24) % sizeof alphabet];
    }
    ASSERT_EQ(DecodeTaamimCodes(text), DecodeByteByByte(text, true)) << n;
    ASSERT_EQ(StripTaamimCodes(text), DecodeByteByByte(text, false)) << n;
  }
  const std::string bet = cp1255::W("ב");
  // Padding of 0 to 16 bytes moves the run across two whole words, and runs of 6, 12 and 18
  // symbols end at different places in them. With no padding the run also ends the text.
  for (std::size_t pad = 0; pad < 17; ++pad)
    for (int runs = 1; runs <= 3; ++runs) {
      std::string text = std::string(pad, 'x') + bet;
      for (int r = 0; r < runs; ++r) text += Six(25 + r);
      text += std::string(pad, 'y');
      EXPECT_EQ(DecodeTaamimCodes(text), DecodeByteByByte(text, true)) << pad << " " << runs;
    }
}

TEST(TaamimFontMarks, BecomeASpanOrVanish) {
  // The chosen face first, then installed faces that carry the marks (none twice).
  EXPECT_EQ(ApplyTaamimFontMarks("<TF>a</TF> b", "Ezra SIL SR"),
            "<span style=\"font-family:'Ezra SIL SR', 'Taamey Frank CLM', 'Keter YG';\">a</span> b");
  EXPECT_EQ(ApplyTaamimFontMarks("<TF>a</TF>", "Missing Face"),
            "<span style=\"font-family:'Missing Face', 'Ezra SIL SR', 'Taamey Frank CLM', 'Keter YG';\">a</span>");
  EXPECT_EQ(ApplyTaamimFontMarks("<TF>a</TF>", ""), "a");
  EXPECT_EQ(ApplyTaamimFontMarks("xTF> y", "F"), "xTF> y");
}

// A call is '@', a name that starts with a letter or underscore, and a parenthesis directly after
// it. A blank before the parenthesis, a leading digit or a missing close leaves the text alone;
// parentheses inside quotes do not end the call.
TEST(StripMacroCalls, RemovesCallsAndKeepsEverythingElse) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a @Pic(1, \"x(y)\") b", "a  b"},
      {"@_m2() end", " end"},
      {"mail@host (not a call)", "mail@host (not a call)"},
      {"@9x(1)", "@9x(1)"},
      {"@open(never closed", "@open(never closed"},
      {"@ heading", "@ heading"},
      {"@a(1)@b(2)", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripMacroCalls(c.in), c.out) << c.in;
}

TEST(UnscrambleBookText, RestoresEveryLineAndKeepsTheHeaderAndLineEnds) {
  std::string a = "First line, with text!", b = "# second 2";
  std::string sa = a, sb = b;
  ScrambleText(sa, false);
  ScrambleText(sb, false);
  // Covers both orders of the line-end pair and a last line with none.
  std::string text = "&UniqueId=5&CosmeticsType=#orp=1#\r\n" + sa + "\r\n" + sb + "\n\r" + sa;
  UnscrambleBookText(text, true);
  EXPECT_EQ(text, "&UniqueId=5&CosmeticsType=#orp=1#\r\n" + a + "\r\n" + b + "\n\r" + a);
}

TEST(NameHelpers, SpacesToBAndTransliteration) {
  EXPECT_EQ(SpacesToB(cp1255::W("פרק א")), cp1255::W("פרקBא"));
  // Vowel points vanish, and a run of blanks and punctuation becomes one underscore, with none
  // left at the end.
  std::string name = cp1255::W("שִׁיר השירים (א) - \"פרק\": ל'?*");
  TransliterateToLatinName(name);
  EXPECT_EQ(name, "shyr_hshyrym_a_prk_l");
  std::string latin = "Book  Name";
  TransliterateToLatinName(latin);
  EXPECT_EQ(latin, "book_name");
}

}  // namespace
