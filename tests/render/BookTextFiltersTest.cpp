#include <gtest/gtest.h>

#include <string>

#include "foundation/utils.h"
#include "platform/CodePage.h"
#include "render/BookTextFilters.h"

namespace {

std::string Six(int code) {
  std::string s;
  for (int i = 0; i < 6; ++i) s += (code >> i) & 1 ? '+' : '\\';
  return s;
}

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
  EXPECT_EQ(StripTaamimCodes(bet + Six(25) + "+"), bet + Six(25) + "+");
  // A code with no mark is dropped.
  EXPECT_EQ(DecodeTaamimCodes(bet + Six(0)), bet);
}

TEST(TaamimFontMarks, BecomeASpanOrVanish) {
  EXPECT_EQ(ApplyTaamimFontMarks("<TF>a</TF> b", "Ezra SIL SR"),
            "<span style=\"font-family:'Ezra SIL SR';\">a</span> b");
  EXPECT_EQ(ApplyTaamimFontMarks("<TF>a</TF>", ""), "a");
  EXPECT_EQ(ApplyTaamimFontMarks("xTF> y", "F"), "xTF> y");
}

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
  std::string text = "&UniqueId=5&CosmeticsType=#orp=1#\r\n" + sa + "\r\n" + sb + "\n\r" + sa;
  UnscrambleBookText(text, true);
  EXPECT_EQ(text, "&UniqueId=5&CosmeticsType=#orp=1#\r\n" + a + "\r\n" + b + "\n\r" + a);
}

TEST(NameHelpers, SpacesToBAndTransliteration) {
  EXPECT_EQ(SpacesToB(cp1255::W("פרק א")), cp1255::W("פרקBא"));
  std::string name = cp1255::W("שִׁיר השירים (א) - \"פרק\": ל'?*");
  TransliterateToLatinName(name);
  EXPECT_EQ(name, "shyr_hshyrym_a_prk_l");
  std::string latin = "Book  Name";
  TransliterateToLatinName(latin);
  EXPECT_EQ(latin, "book_name");
}

}  // namespace
