/*
 * Checks how typed text becomes a date and a description, with the clock held at one day so that
 * "today" and a missing year have fixed answers. Parse calls the engine once and gathers the kind,
 * date and text it gives back. A kind of 3 means a full date, 2 a month, 1 a year and 0 a refusal,
 * and an accepted date comes back in the Hebrew calendar even when it was typed as a Gregorian
 * one. Later tests try the month names, numerals and token reader by themselves, and the last one
 * feeds in broken text.
 */
#include "CalendarPagesSupport.h"
#include "calendar/DateInput.h"

namespace {

using namespace caltest;

class DateInput : public CalendarTest {
 protected:
  // Today is Wednesday 12 March 2008 = 5 Adar II 5768.
  NoonClock clock{2008, 3, 12};
};

// The defaults show what a refused input leaves alone, such as an empty description.
struct Parsed {
  int kind = -1, day = 0, month = 0, year = 0;
  bool isHebrew = false;
  std::string description;
};

Parsed Parse(const std::string& input) {
  Parsed p;
  HebrewCalendar engine;
  p.kind = engine.ParseDateText(input, &p.day, &p.month, &p.year, &p.isHebrew, &p.description);
  return p;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size is compared first, since the subtraction would wrap round for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(DateInput, TodayAndOffsets) {
  Parsed p = Parse(W("היום"));
  EXPECT_EQ(p.kind, 3);
  EXPECT_EQ(p.description, W("היום"));
  EXPECT_EQ((CalendarDate{p.day, p.month, p.year}), (CalendarDate{5, 7, 5768}));
  EXPECT_FALSE(p.isHebrew);

  p = Parse("today+7");
  EXPECT_EQ(p.kind, 3);
  // An offset turns the flag to Hebrew, while plain "today" leaves it false. Seven days on from 5
  // Adar II is the 12th, again a Wednesday.
  EXPECT_TRUE(p.isHebrew);
  EXPECT_EQ((CalendarDate{p.day, p.month, p.year}), (CalendarDate{12, 7, 5768}));
  EXPECT_EQ(p.description.find(W("יום ד'")), 0u) << p.description;

  p = Parse(W("היום - 3"));
  EXPECT_EQ(p.kind, 3);
  // Three days back from Wednesday is Sunday, and 5 - 3 = 2 stays within the month.
  EXPECT_EQ((CalendarDate{p.day, p.month, p.year}), (CalendarDate{2, 7, 5768}));
  EXPECT_EQ(p.description.find(W("יום א'")), 0u);
}

TEST_F(DateInput, KindsAndDates) {
  struct Case {
    const char* input;
    int kind, day, month, year;
    bool isHebrew;
  };
  // A missing day or month counts as the first, and a missing year is the current one, so Nisan
  // alone is 1 Nisan 5768. Months count from Tishri, and in this leap year the two Adars are 6 and
  // 7, which makes Nisan 8.
  const Case cases[] = {
      {"12.3.2008", 3, 5, 7, 5768, false},
      {"12/3/08", 3, 5, 7, 5768, false},
      {"12 mar 2008", 3, 5, 7, 5768, false},
      {"12.mar.2008", 3, 5, 7, 5768, false},
      {"12 MARCH 2008", 3, 5, 7, 5768, false},
      {"3/2008", 2, 24, 6, 5768, false},  // 1 March 2008 = 24 Adar I
      {"5 2008", 2, 26, 8, 5768, false},  // 1 May 2008 = 26 Nisan
      {"2008", 1, 23, 4, 5768, false},    // 1 January 2008 = 23 Tevet
      {"5768", 1, 1, 1, 5768, true},
      {"טו שבט תשסח", 3, 15, 5, 5768, true},
      {"אדר ב תשסח", 2, 1, 7, 5768, true},
      {"אדר-ב תשסח", 2, 1, 7, 5768, true},
      {"#5768 ניסן", 2, 1, 8, 5768, true},
      {"טו ניסן", 3, 15, 8, 5768, true},
      {"ניסן", 2, 1, 8, 5768, true},
      {"1.1.2000 2.2.2001 3.3.2002 4.4.2003 12.3.2008 xyz", 3, 5, 7, 5768, false},  // the sixth is never read
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(W(c.input));
    EXPECT_EQ(p.kind, c.kind) << c.input;
    EXPECT_EQ((CalendarDate{p.day, p.month, p.year}), (CalendarDate{c.day, c.month, c.year})) << c.input;
    EXPECT_EQ(p.isHebrew, c.isHebrew) << c.input;
  }
}

TEST_F(DateInput, Errors) {
  const char* const inputs[] = {"אדר תשסח", "אדר א תשסז", "ה תשסח", "ניסן 2008", "31.2.2008", "12 mar 2008 xyz"};
  for (const char* input : inputs) EXPECT_EQ(Parse(W(input)).kind, 0) << input;
  // An invalid date gives the help text; a refused token leaves the description as passed.
  EXPECT_EQ(Parse("31.2.2008").description, W("dd.mm.yy  יום חודש שנה"));
  EXPECT_EQ(Parse(W("ה תשסח")).description, "");
  const Parsed mixed = Parse(W("ה תשסח"));
  // The year was read before the input was refused and stays set, so the numbers mean nothing
  // until the kind is known not to be 0.
  EXPECT_EQ(mixed.year, 5768);
}

// Gregorian dates past the last Hebrew year the engine knows (7000, which ends in September
// 3240) are refused with the help text, like any other date that is not one.
TEST_F(DateInput, GregorianDatesBeyondTheHebrewYears) {
  for (const char* input : {"1.1.3333", "1/1/3333", "23.4.3333", "1.12.3240", "12 mar 3500"}) {
    const Parsed p = Parse(input);
    EXPECT_EQ(p.kind, 0) << input;
    EXPECT_EQ(p.description, W("dd.mm.yy  יום חודש שנה")) << input;
  }
  const Parsed last = Parse("1.1.3240");
  EXPECT_EQ(last.kind, 3);
  // January 3240 still belongs to 7000 (3240 + 3760), while December, after the new year in
  // autumn, is in 7001 and is refused above.
  EXPECT_EQ(last.year, 7000);
}

TEST_F(DateInput, Descriptions) {
  std::string d = Parse("12.3.2008").description;
  EXPECT_EQ(d.find(W("יום ד' ")), 0u) << d;
  // The bar parts the Hebrew text from the Gregorian one. A year or month of one calendar overlaps
  // two of the other, so that side is given as a range.
  EXPECT_TRUE(EndsWith(d, "|12.3.2008")) << d;
  d = Parse("5768").description;
  EXPECT_TRUE(EndsWith(d, "|2007 ... 2008")) << d;
  EXPECT_EQ(d.find('|'), W("ה'תשס\"ח").size()) << d;
  d = Parse("2008").description;
  EXPECT_EQ(d, W("ה'תשס\"ח... ה'תשס\"ט|2008"));
  d = Parse("3/2008").description;
  EXPECT_TRUE(EndsWith(d, "|3.2008")) << d;
  EXPECT_EQ(d.find(W("אדר-א ... ")), 0u) << d;
  d = Parse(W("#5768 ניסן")).description;
  EXPECT_TRUE(EndsWith(d, "|4.2008 ... 5 2008")) << d;
  // An omer day says its count.
  d = Parse("1.5.2008").description;  // 26 Nisan 5768: the 11th day
  // The count begins on 16 Nisan, so 26 Nisan is day 26 - 15 = 11.
  EXPECT_TRUE(EndsWith(d, W("    (י\"א לעומר)"))) << d;
}

TEST_F(DateInput, DescribeDateInputFoldsBlanks) {
  EXPECT_EQ(DescribeDateInput(""), W("היום"));
  EXPECT_EQ(DescribeDateInput("12.3.2008"), DescribeDateInput("12.3.2008"));
  EXPECT_EQ(DescribeDateInput("12  mar  2008"), Parse("12 mar 2008").description);
  EXPECT_EQ(DescribeDateInput(W("ה תשסח")), "");
}

TEST_F(DateInput, MonthNames) {
  EXPECT_EQ(GregorianMonthFromName("JANUARY"), 1);
  EXPECT_EQ(GregorianMonthFromName(W("דצמבר")), 12);
  EXPECT_EQ(GregorianMonthFromName("xyz"), 0);
  EXPECT_EQ(HebrewMonthFromName(W("סיוון")), 9);
  // Names are numbered as in a year of twelve months, so Iyar is 8 here. In a leap year the months
  // after Adar move up by one, which is why Nisan is 8 in the parsed dates of 5768.
  EXPECT_EQ(HebrewMonthFromName(W("אייר")), 8);
  EXPECT_EQ(HebrewMonthFromName(W("אלול")), 12);
  EXPECT_EQ(HebrewCalendar::HebrewYearFromText(W("תשסח")), 5768);
  // The same letters are a valid numeral, 15, but not a year, so a day of the month is not
  // mistaken for one.
  EXPECT_EQ(HebrewCalendar::HebrewYearFromText(W("טו")), 0);
  EXPECT_EQ(ParseHebrewNumeral(W("טו"), false), 15);
}

TEST_F(DateInput, Tokens) {
  const char* text = "  a \"b c\" d";
  const char* cursor = text;
  std::string token;
  std::vector<std::string> tokens;
  while (HebrewCalendar::NextToken(&cursor, &token, " ", "d")) tokens.push_back(token);
  // Quotes keep the blank inside a token and remain part of it; leading blanks give no empty
  // token.
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "\"b c\"", "d"}));
}

TEST_F(DateInput, BadInputNeverBreaks) {
  std::string bytes;
  // Starts at 1 because a NUL could end the text early and hide the bytes behind it.
  for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
  const std::string inputs[] = {std::string(2000, '7'),
                                std::string(2000, 'x') + " 5",
                                "1 2 3 4 5 6",
                                "# - ///",
                                "#",
                                "-",
                                "///",
                                bytes,
                                "today+99999999999",
                                "today-",
                                "99999999999999999.3.4",
                                "1.1.-5",
                                W("אדר ב"),
                                ":::::"};
  for (const std::string& input : inputs) {
    const Parsed p = Parse(input);
    EXPECT_GE(p.kind, 0);
    EXPECT_LE(p.kind, 3);
    // The result is not looked at: the call just has to come back for such input.
    DescribeDateInput(input);
  }
}

}  // namespace
