/*
 * Checks the turning of numbers into Hebrew letter numerals and the adding up of letter values. A
 * table of fixed numerals comes first, then a round trip through both sums, then the sums on mixed
 * text.
 */
#include "foundation/text/HebrewNumber.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

using cp1255::W;

TEST(HebrewNumber, Numerals) {
  struct Case {
    int n;
    const char* numeral;
  } cases[] = {
      {15, "טו"},  {16, "טז"},  {115, "קטו"}, {30, "ל"},      {1234, "רלד"}, {0, ""},      {-7, ""},     {1000, ""},
      {1, "א"},    {10, "י"},   {99, "צט"},   {100, "ק"},     {400, "ת"},    {415, "תטו"}, {500, "תק"},  {600, "תר"},
      {700, "תש"}, {800, "תת"}, {900, "תתק"}, {999, "תתקצט"}, {516, "תקטז"}, {1015, "טו"}, {314, "שיד"}, {2026, "כו"},
  };
  for (const Case& c : cases) EXPECT_EQ(HebrewNumber(c.n), W(c.numeral)) << c.n;
}

TEST(HebrewNumber, EveryNumeralAddsUpToItsNumber) {
  // The range stops at 999 because thousands are dropped: 1015 gives the numeral of 15, whose
  // letters add up to 15.
  for (int n = 1; n < 1000; ++n) {
    std::string s = HebrewNumber(n);
    EXPECT_EQ(GematriaOfText(s), n) << n;
    EXPECT_EQ(GematriaOfWord(s, false), n) << n;
  }
}

TEST(HebrewNumber, Gematria) {
  EXPECT_EQ(GematriaOfWord(W(" שלום"), false), 0);
  // The flag lets the sum pass over what stands before the word: 300 + 30 + 6 + 40 = 376.
  EXPECT_EQ(GematriaOfWord(W(" שלום"), true), 376);
  EXPECT_EQ(GematriaOfWord(W("שלום עולם"), false), 376);  // the first word only
  EXPECT_EQ(GematriaOfWord(W("12 אב"), true), 3);
  EXPECT_EQ(GematriaOfWord("", true), 0);
  // Points, digits and blanks are ignored; final letters count as their plain forms.
  EXPECT_EQ(GematriaOfText(W("שָׁלוֹם 12 עוֹלָם")), 376 + 146);
  EXPECT_EQ(GematriaOfText(W("ךםןףץ")), GematriaOfText(W("כמנפצ")));
  EXPECT_EQ(GematriaOfText(W("ךםןףץ")), 280);
  EXPECT_EQ(GematriaOfText("abc 123"), 0);
}

}  // namespace
