#include <chrono>
#include <cstdint>
#include <random>
#include <set>

#include "CalendarTestSupport.h"
#include "calendar/CalendarText.h"

namespace {

using namespace caltest;

struct KnownDay {
  int gd, gm, gy;  // Gregorian
  int hd, hm, hy;  // Hebrew
  int weekday;
};

// Dates of the Jewish calendar as printed calendars give them.
const KnownDay kKnownDays[] = {
    {16, 9, 2004, 1, 1, 5765, 5},  // Rosh Hashana 5765
    {3, 10, 2024, 1, 1, 5785, 5},  // Rosh Hashana 5785, a Thursday
    {16, 9, 2023, 1, 1, 5784, 7},  // Rosh Hashana 5784
    {23, 9, 2025, 1, 1, 5786, 3},  // Rosh Hashana 5786
    {26, 9, 2022, 1, 1, 5783, 2},   {7, 9, 2021, 1, 1, 5782, 3},
    {19, 9, 2020, 1, 1, 5781, 7},   {30, 9, 2019, 1, 1, 5780, 2},
    {14, 9, 1939, 1, 1, 5700, 5},   {11, 9, 1999, 1, 1, 5760, 7},
    {12, 10, 2024, 10, 1, 5785, 7},  // Yom Kippur 5785
    {26, 12, 2024, 25, 3, 5785, 5},  // Hanukkah 5785
    {14, 3, 2025, 14, 6, 5785, 6},   // Purim 5785
    {24, 3, 2024, 14, 7, 5784, 1},   // Purim 5784 falls in Adar II
    {23, 4, 2024, 15, 8, 5784, 3},   // Pesach 5784 (Nisan is month 8 in a leap year)
    {13, 4, 2025, 15, 7, 5785, 1},   // Pesach 5785
    {6, 4, 2023, 15, 7, 5783, 5},   {9, 4, 2020, 15, 7, 5780, 5},
    {14, 5, 1948, 5, 9, 5708, 6},   // 5 Iyar 5708 (a leap year: Iyar is month 9)
    {13, 8, 2024, 9, 12, 5784, 3},  // 9 Av 5784
    {3, 8, 2025, 9, 11, 5785, 1},   // 9 Av 5785
    {29, 2, 2024, 20, 6, 5784, 5},  // 20 Adar I
    {1, 1, 2000, 23, 4, 5760, 7},
};

TEST(HebrewCalendar, KnownDatesConvertBothWays) {
  HebrewCalendar cal;
  for (const KnownDay& k : kKnownDays) {
    int d = k.gd, m = k.gm, y = k.gy;
    ASSERT_TRUE(cal.GregorianToHebrew(&d, &m, &y, false));
    EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{k.hd, k.hm, k.hy})) << k.gd << "/" << k.gm << "/" << k.gy;
    d = k.hd, m = k.hm, y = k.hy;
    ASSERT_TRUE(cal.HebrewToGregorian(&d, &m, &y, false));
    EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{k.gd, k.gm, k.gy})) << k.hd << "/" << k.hm << "/" << k.hy;
    EXPECT_EQ(cal.GetWeekday(k.hd, k.hm, k.hy), k.weekday) << k.hd << "/" << k.hm << "/" << k.hy;
  }
  EXPECT_EQ(cal.GetNewYearWeekday(5785), 5);
}

TEST(HebrewCalendar, LeapYearsAndMonthLengths) {
  HebrewCalendar cal;
  EXPECT_TRUE(cal.IsLeapYear(5784));
  EXPECT_FALSE(cal.IsLeapYear(5785));
  EXPECT_EQ(cal.GetMonthCount(5784), 13);
  EXPECT_EQ(cal.GetMonthCount(5785), 12);
  EXPECT_EQ(cal.GetYearLength(5784), 383);
  const int months5784[] = {30, 29, 29, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29};
  for (int m = 1; m <= 13; ++m) EXPECT_EQ(cal.GetMonthLength(5784, m), months5784[m - 1]) << m;
  EXPECT_EQ(cal.GetYearLength(5785), 355);
  EXPECT_EQ(cal.GetMonthLength(5785, 2), 30);
  EXPECT_EQ(cal.GetMonthLength(5785, 3), 30);
  EXPECT_EQ(cal.GetMonthLength(5785, 13), 0);
  EXPECT_EQ(cal.GetMonthLength(5785, 0), 0);
  std::string name;
  cal.GetMonthName(&name, 5785, 13);
  EXPECT_EQ(name, "???");
  cal.GetMonthName(&name, 5784, 7);
  EXPECT_EQ(name, W("אדר-ב"));
  cal.GetMonthName(&name, 5785, 6);
  EXPECT_EQ(name, W("אדר"));
  cal.GetMonthName(&name, 5784, 8);
  EXPECT_EQ(name, W("ניסן"));
  // The leap years of a 19-year cycle are its years 3, 6, 8, 11, 14, 17 and 19.
  std::set<int> leapPositions;
  for (int y = 5777; y < 5777 + 19; ++y)
    if (cal.IsLeapYear(y)) leapPositions.insert((y - 1) % 19 + 1);
  EXPECT_EQ(leapPositions, (std::set<int>{3, 6, 8, 11, 14, 17, 19}));
}

// The arithmetic of the calendar in the form of the standard reference formulas (months and
// parts counted from the epoch, the two remaining postponements found from the year
// lengths), with its own epoch: an independent check of molad, postponements and lengths.
long long ReferenceElapsedDays(long long year) {
  long long months = (235 * year - 234) / 19;
  long long parts = 12084 + 13753 * months;
  long long days = 29 * months + parts / 25920;
  return (3 * (days + 1)) % 7 < 3 ? days + 1 : days;
}

long long ReferenceNewYear(long long year) {
  const long long epoch = -1373427;  // day 1 counted from 1 January of the year 1
  long long ny0 = ReferenceElapsedDays(year - 1), ny1 = ReferenceElapsedDays(year),
            ny2 = ReferenceElapsedDays(year + 1);
  int correction = ny2 - ny1 == 356 ? 2 : (ny1 - ny0 == 382 ? 1 : 0);
  return epoch + ny1 + correction;
}

TEST(HebrewCalendar, NewYearsAndLengthsMatchTheReferenceFormulasForEveryYear) {
  HebrewCalendar cal;
  const long long fixedOf1970 = 719163;
  std::set<int> lengths;
  for (int y = 3762; y <= 7000; ++y) {
    int d = 1, m = 1, yy = y;
    ASSERT_TRUE(cal.HebrewToGregorian(&d, &m, &yy, false)) << y;
    ASSERT_EQ(ChronoDays(d, m, yy) + fixedOf1970, ReferenceNewYear(y)) << y;
    int length = cal.GetYearLength(y);
    lengths.insert(length);
    int sum = 0;
    for (int month = 1; month <= cal.GetMonthCount(y); ++month) sum += cal.GetMonthLength(y, month);
    ASSERT_EQ(sum, length) << y;
    ASSERT_EQ(ReferenceNewYear(y + 1) - ReferenceNewYear(y), length) << y;
    // 1 Tishri is never a Sunday, Wednesday or Friday; Pesach never a Monday, Wednesday or Friday.
    int w = cal.GetNewYearWeekday(y);
    ASSERT_TRUE(w != 1 && w != 4 && w != 6) << y;
    int pesach = cal.GetWeekday(15, cal.IsLeapYear(y) ? 8 : 7, y);
    ASSERT_TRUE(pesach != 2 && pesach != 4 && pesach != 6) << y;
  }
  EXPECT_EQ(lengths, (std::set<int>{353, 354, 355, 383, 384, 385}));
}

// Each postponement rule, on years where its condition holds: the day of 1 Tishri follows
// the molad's day (counted from the evening) by the expected number of days.
TEST(HebrewCalendar, PostponementRules) {
  HebrewCalendar cal;
  struct Seen {
    int adu = 0, zaken = 0, zakenTwoDays = 0, gatarad = 0, betutakpat = 0, none = 0;
  } seen;
  for (int y = 2; y <= 7000; ++y) {
    // Months before the year, and the molad of Tishri with hours counted from 18:00.
    long long months = 12LL * (y - 1) + 7 * ((y - 1) / 19);
    const int pattern[19] = {0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1};
    for (int i = 0; i < (y - 1) % 19; ++i) months += pattern[i];
    long long parts = months * 793 + 204;
    long long hours = months * 12 + 5 + parts / 1080;
    parts %= 1080;
    long long dayNumber = months * 29 + 2 + hours / 24;
    hours %= 24;
    int weekday = static_cast<int>(dayNumber % 7);  // 1 = Sunday, 0 = Sabbath
    bool leap = cal.IsLeapYear(y), previousLeap = cal.IsLeapYear(y - 1);
    int expected;
    if (weekday == 1 || weekday == 4 || weekday == 6) {
      expected = 1;
      ++seen.adu;
    } else if (hours >= 18) {
      int next = (weekday + 1) % 7;
      expected = (next == 1 || next == 4 || next == 6) ? 2 : 1;
      ++(expected == 2 ? seen.zakenTwoDays : seen.zaken);
    } else if (!leap && weekday == 3 && (hours > 9 || (hours == 9 && parts >= 204))) {
      expected = 2;
      ++seen.gatarad;
    } else if (previousLeap && weekday == 2 && (hours > 15 || (hours == 15 && parts >= 589))) {
      expected = 1;
      ++seen.betutakpat;
    } else {
      expected = 0;
      ++seen.none;
    }
    int newYearWeekday = cal.GetNewYearWeekday(y) % 7;
    ASSERT_EQ((newYearWeekday - weekday + 7) % 7, expected) << y;
  }
  EXPECT_GT(seen.adu, 0);
  EXPECT_GT(seen.zaken, 0);
  EXPECT_GT(seen.zakenTwoDays, 0);
  EXPECT_GT(seen.gatarad, 0);
  EXPECT_GT(seen.betutakpat, 0);
  EXPECT_GT(seen.none, 0);
}

TEST(HebrewCalendar, YearOneHasNoPreviousYearToLookUp) {
  HebrewCalendar cal;
  EXPECT_FALSE(cal.IsLeapYear(1));
  EXPECT_EQ(cal.GetMonthCount(1), 12);
  int length = cal.GetYearLength(1);
  EXPECT_TRUE(length == 353 || length == 354 || length == 355) << length;
  EXPECT_EQ(cal.GetNewYearWeekday(1), 2);  // the first molad fell on a Monday
  // The day before 1 Tishri of year 1 lies in a year 0 computed from the same cycle.
  int d = 1, m = 1, y = 1;
  cal.StepHebrewBack(&d, &m, &y, 1);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(d, cal.GetMonthLength(0, m));
}

// Every day of Gregorian years 1 to 4000 converts to the next Hebrew day of the day before,
// and back to itself; the Gregorian side walks with the standard library.
TEST(HebrewCalendar, RoundTripOfEveryDayOverFourThousandYears) {
  HebrewCalendar cal;
  using namespace std::chrono;
  sys_days day = sys_days{std::chrono::year{1} / January / 1};
  const sys_days last = sys_days{std::chrono::year{4000} / December / 31};
  int pd = 0, pm = 0, py = 0;
  bool first = true;
  for (; day <= last; day += days{1}) {
    year_month_day ymd{day};
    int gd = static_cast<int>(unsigned(ymd.day())), gm = static_cast<int>(unsigned(ymd.month())), gy = int(ymd.year());
    int d = gd, m = gm, y = gy;
    ASSERT_TRUE(cal.GregorianToHebrew(&d, &m, &y, true)) << gd << "/" << gm << "/" << gy;
    if (!first) {
      // The next Hebrew day after the one before.
      int nd = pd + 1, nm = pm, ny = py;
      if (nd > cal.GetMonthLength(py, pm)) {
        nd = 1;
        if (++nm > cal.GetMonthCount(py)) {
          nm = 1;
          ++ny;
        }
      }
      ASSERT_EQ((CalendarDate{d, m, y}), (CalendarDate{nd, nm, ny})) << gd << "/" << gm << "/" << gy;
    }
    first = false;
    pd = d, pm = m, py = y;
    if (y <= 7000) {
      int bd = d, bm = m, by = y;
      ASSERT_TRUE(cal.HebrewToGregorian(&bd, &bm, &by, true));
      ASSERT_EQ((CalendarDate{bd, bm, by}), (CalendarDate{gd, gm, gy}));
    }
  }
}

TEST(HebrewCalendar, DayDifferencesBothWays) {
  HebrewCalendar cal;
  std::mt19937 rng(5785);
  std::uniform_int_distribution<int> year(1, 4000), month(1, 12), day(1, 31);
  for (int i = 0; i < 20000; ++i) {
    int y1 = year(rng), m1 = month(rng), d1 = std::min(day(rng), HebrewCalendar::GetGregorianMonthLength(y1, m1));
    int y2 = year(rng), m2 = month(rng), d2 = std::min(day(rng), HebrewCalendar::GetGregorianMonthLength(y2, m2));
    long long expected = ChronoDays(d1, m1, y1) - ChronoDays(d2, m2, y2);
    ASSERT_EQ(cal.GregorianDayDifference(d1, m1, y1, d2, m2, y2), expected);
    ASSERT_EQ(cal.GregorianDayDifference(d2, m2, y2, d1, m1, y1), -expected);
    int h1d = d1, h1m = m1, h1y = y1, h2d = d2, h2m = m2, h2y = y2;
    ASSERT_TRUE(cal.GregorianToHebrew(&h1d, &h1m, &h1y, false));
    ASSERT_TRUE(cal.GregorianToHebrew(&h2d, &h2m, &h2y, false));
    if (h1y > 7000 || h2y > 7000) continue;
    ASSERT_EQ(cal.HebrewDayDifference(h1d, h1m, h1y, h2d, h2m, h2y), expected);
    ASSERT_EQ(cal.HebrewDayDifference(h2d, h2m, h2y, h1d, h1m, h1y), -expected);
    // Stepping by the difference lands on the other date.
    int sd = h2d, sm = h2m, sy = h2y;
    if (expected > 0) cal.StepHebrewForward(&sd, &sm, &sy, static_cast<int>(expected));
    else cal.StepHebrewBack(&sd, &sm, &sy, static_cast<int>(-expected));
    ASSERT_EQ((CalendarDate{sd, sm, sy}), (CalendarDate{h1d, h1m, h1y}));
    int gd = d2, gm = m2, gy = y2;
    if (expected > 0) cal.StepGregorianForward(&gd, &gm, &gy, static_cast<int>(expected));
    else cal.StepGregorianBack(&gd, &gm, &gy, static_cast<int>(-expected));
    ASSERT_EQ((CalendarDate{gd, gm, gy}), (CalendarDate{d1, m1, y1}));
  }
  // Thirty years apart: the plain count of days.
  EXPECT_EQ(cal.GregorianDayDifference(1, 1, 2030, 1, 1, 2000), 10958);
  EXPECT_EQ(cal.HebrewDayDifference(1, 1, 5790, 1, 1, 5760), 10957);
  EXPECT_EQ(cal.HebrewDayDifference(1, 1, 5760, 1, 1, 5790), -10957);
}

TEST(HebrewCalendar, InvalidDates) {
  HebrewCalendar cal;
  struct Case {
    int d, m, y;
    bool valid;
  } gregorian[] = {{29, 2, 2023, false}, {29, 2, 2024, true},  {29, 2, 1900, false}, {29, 2, 2000, true},
                   {1, 1, 4001, false},  {31, 12, 4000, true}, {1, 1, 0, false},     {31, 4, 2024, false},
                   {0, 1, 2024, false},  {1, 13, 2024, false}};
  for (const Case& c : gregorian)
    EXPECT_EQ(HebrewCalendar::IsValidGregorianDate(c.d, c.m, c.y), c.valid) << c.d << "/" << c.m << "/" << c.y;
  Case hebrew[] = {{30, 6, 5784, true},  {30, 6, 5785, false}, {1, 13, 5785, false}, {29, 13, 5784, true},
                   {30, 2, 5784, false}, {1, 1, 7001, false},  {1, 1, 7000, true},   {0, 1, 5785, false}};
  for (const Case& c : hebrew)
    EXPECT_EQ(cal.IsValidHebrewDate(c.d, c.m, c.y), c.valid) << c.d << "/" << c.m << "/" << c.y;
  int d = 29, m = 2, y = 2023;
  EXPECT_FALSE(cal.GregorianToHebrew(&d, &m, &y, true));
  EXPECT_EQ(cal.GregorianDayDifference(29, 2, 2023, 1, 1, 2023), kInvalidDayDifference);
  EXPECT_EQ(cal.HebrewDayDifference(1, 13, 5785, 1, 1, 5785), kInvalidDayDifference);
  // A Hebrew date before the Gregorian range converts to no valid date.
  d = 1, m = 1, y = 3000;
  EXPECT_FALSE(cal.HebrewToGregorian(&d, &m, &y, false));
  // A negative day counts as its absolute value.
  d = -15, m = 8, y = 5784;
  EXPECT_TRUE(cal.HebrewToGregorian(&d, &m, &y, false));
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{23, 4, 2024}));
}

TEST(HebrewCalendar, SteppingAcrossMonthsAndYears) {
  HebrewCalendar cal;
  int d = 1, m = 1, y = 5785;
  cal.StepHebrewBack(&d, &m, &y, 1);
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{29, 13, 5784}));  // 29 Elul of a leap year
  d = 30, m = 6, y = 5784;
  cal.StepHebrewForward(&d, &m, &y, 1);
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{1, 7, 5784}));  // 30 Adar I -> 1 Adar II
  d = 29, m = 12, y = 5785;
  cal.StepHebrewForward(&d, &m, &y, 1);
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{1, 1, 5786}));
  d = 1, m = 1, y = 5785;
  cal.StepHebrewForward(&d, &m, &y, 0);
  cal.StepHebrewBack(&d, &m, &y, -5);
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{1, 1, 5785}));
  d = 31, m = 12, y = 2024;
  cal.StepGregorianForward(&d, &m, &y, 1);
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{1, 1, 2025}));
  d = 1, m = 3, y = 2024;
  cal.StepGregorianBack(&d, &m, &y, 1);
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{29, 2, 2024}));
  // A day past the month's end is carried into the next month first.
  d = 30, m = 2, y = 5784;  // Heshvan 5784 has 29 days
  cal.StepHebrewForward(&d, &m, &y, 2);
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{2, 3, 5784}));
  // Long steps.
  d = 1, m = 1, y = 5600;
  cal.StepHebrewForward(&d, &m, &y, cal.HebrewDayDifference(1, 1, 6200, 1, 1, 5600));
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{1, 1, 6200}));
}

TEST(HebrewCalendar, RememberedPairsFollowRememberingConversionsOnly) {
  HebrewCalendar cal;
  int d = 23, m = 4, y = 2024;
  ASSERT_TRUE(cal.GregorianToHebrew(&d, &m, &y, true));
  EXPECT_EQ(g_LastGregorianPair.from, (CalendarDate{23, 4, 2024}));
  EXPECT_EQ(g_LastGregorianPair.to, (CalendarDate{15, 8, 5784}));
  d = 1, m = 1, y = 2000;
  ASSERT_TRUE(cal.GregorianToHebrew(&d, &m, &y, false));
  EXPECT_EQ(g_LastGregorianPair.from, (CalendarDate{23, 4, 2024}));
  d = 1, m = 1, y = 5785;
  ASSERT_TRUE(cal.HebrewToGregorian(&d, &m, &y, true));
  EXPECT_EQ(g_LastHebrewPair.from, (CalendarDate{1, 1, 5785}));
  EXPECT_EQ(g_LastHebrewPair.to, (CalendarDate{3, 10, 2024}));
  // Another engine shares the pairs and gives the same results.
  HebrewCalendar other;
  d = 3, m = 10, y = 2024;
  ASSERT_TRUE(other.GregorianToHebrew(&d, &m, &y, true));
  EXPECT_EQ((CalendarDate{d, m, y}), (CalendarDate{1, 1, 5785}));
  EXPECT_EQ(g_LastGregorianPair.from, (CalendarDate{3, 10, 2024}));
}

TEST(HebrewCalendar, MoladOfTheFirstMonthAndMonthlyRhythm) {
  int weekday, hour, parts, minutes, seconds;
  ComputeMolad(0, &weekday, &hour, &parts, &minutes, &seconds);
  // The first molad: Sunday evening 23:11:20 (Monday by the evening-to-evening day).
  EXPECT_EQ(weekday, 1);
  EXPECT_EQ(hour, 23);
  EXPECT_EQ(parts, 204);
  EXPECT_EQ(minutes, 11);
  EXPECT_EQ(seconds, 20);
  ComputeMolad(1, &weekday, &hour, &parts, nullptr, nullptr);
  // 29 days 12 hours 793 parts later.
  EXPECT_EQ(weekday, 3);
  EXPECT_EQ(hour, 11);
  EXPECT_EQ(parts, 997);
  HebrewCalendar cal;
  std::string text;
  cal.FormatMolad(&text, 1);
  EXPECT_EQ(text, W("שני  23:11:20 (204 חלקים)"));
}

TEST(HebrewCalendar, TextFormatters) {
  struct DayCase {
    int n;
    const char* text;
  } days[] = {{1, "א"},     {9, "ט"},  {10, "י"},    {11, "י\"א"}, {15, "ט\"ו"},
              {16, "ט\"ז"}, {20, "כ"}, {29, "כ\"ט"}, {30, "ל"}};
  for (const DayCase& c : days) {
    std::string s;
    HebrewCalendar::FormatDayOfMonth(&s, c.n);
    EXPECT_EQ(s, W(c.text)) << c.n;
  }
  struct YearCase {
    int y;
    const char* text;
  } years[] = {{5785, "ה'תשפ\"ה"}, {5784, "ה'תשפ\"ד"}, {5780, "ה'תש\"פ"},   {5703, "ה'תש\"ג"},  {5800, "ה'תת"},
               {5715, "ה'תשט\"ו"}, {5716, "ה'תשט\"ז"}, {5999, "ה'תתקצ\"ט"}, {5765, "ה'תשס\"ה"}, {5810, "ה'תת\"י"}};
  for (const YearCase& c : years) {
    std::string s;
    HebrewCalendar::FormatYear(&s, c.y);
    EXPECT_EQ(s, W(c.text)) << c.y;
  }
  struct PlainCase {
    int n;
    const char* text;
  } plain[] = {{2, "ב"},    {15, "טו"},   {16, "טז"},    {21, "כא"}, {164, "קסד"},
               {270, "רע"}, {115, "קטו"}, {1234, "רלד"}, {0, ""}};
  for (const PlainCase& c : plain) EXPECT_EQ(HebrewNumberPlain(c.n), W(c.text)) << c.n;
  struct ParseCase {
    const char* text;
    bool withThousands;
    int year;
  } parses[] = {{"התשפה", true, 5785},  {"ה'תשפ\"ה", true, 5785}, {"תשפה", true, 5785},   {"תתקפ", true, 5980},
                {"5785", true, 5785},   {"5785", false, 5785},    {"תשהפ", true, 0},      {"תשפa", true, 0},
                {"תשט\"ו", true, 5715}, {"תשט\"ז", true, 5716},   {"תשוט", true, 0},      {"תשפה", false, 785},
                {"", true, 0},          {"תשש", true, 0},         {"ד'תשפה", true, 4785}, {"'\"", true, 0}};
  for (const ParseCase& c : parses)
    EXPECT_EQ(HebrewCalendar::ParseHebrewYear(W(c.text), c.withThousands), c.year) << c.text;
}

TEST(HebrewCalendar, TimesOfDayAndColours) {
  bool saved = g_TimeFormat24;
  struct Case {
    int seconds;
    bool withSeconds, format24;
    const char* text;
  } cases[] = {{45030, false, true, "12:31"},  {47100, false, false, " 1:05"}, {47100, true, false, " 1:05:00"},
               {86385, false, true, " 0:00"},  {86385, false, false, " 0:00"}, {-1, false, true, ""},
               {3599, true, true, " 0:59:59"}, {3599, false, true, " 1:00"},   {47100, false, true, "13:05"},
               {43200, false, false, "12:00"}};
  for (const Case& c : cases) {
    g_TimeFormat24 = c.format24;
    EXPECT_EQ(FormatTimeOfDay(c.seconds, c.withSeconds), c.text) << c.seconds;
  }
  g_TimeFormat24 = saved;
  int h, m, s;
  SplitSecondsHMS(45030, &h, &m, &s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 123030);
  std::string colour;
  ColorToHtml(&colour, RGB(0x12, 0xAB, 0xEF));
  EXPECT_EQ(colour, "#12abef");
  EXPECT_EQ(HebrewWeekdayName(0), "");
  EXPECT_EQ(HebrewWeekdayName(0, "?"), "?");
  HebrewCalendar cal;
  std::string name;
  cal.GetNewYearWeekdayName(&name, 5785);
  EXPECT_EQ(name, W("חמישי"));
}

class SummerTime : public CalendarTest {};

TEST_F(SummerTime, CurrentRuleOfIsrael) {
  HebrewCalendar cal;
  g_SummerTimeMode = kSummerTimeAuto;
  struct Case {
    int gd, gm, gy;
    bool summer;
  } cases[] = {
      {26, 10, 2024, true}, {27, 10, 2024, false},  // the last Sunday of October
      {27, 3, 2025, false}, {28, 3, 2025, true},    // the Friday before the last Sunday of March
      {5, 10, 2024, true},  {15, 1, 2025, false},  {15, 7, 2025, true},  {25, 10, 2025, true}, {26, 10, 2025, false},
      {26, 3, 2026, false}, {27, 3, 2026, true},   {22, 3, 2024, false}, {29, 3, 2024, true},  {1, 9, 2024, true},
  };
  for (const Case& c : cases) {
    int d = c.gd, m = c.gm, y = c.gy;
    ASSERT_TRUE(cal.GregorianToHebrew(&d, &m, &y, false));
    EXPECT_EQ(cal.IsSummerTime(y, m, d), c.summer) << c.gd << "/" << c.gm << "/" << c.gy;
  }
}

TEST_F(SummerTime, RuleBefore2013AndFixedModes) {
  HebrewCalendar cal;
  g_SummerTimeMode = kSummerTimeRuleBefore2013;
  struct Case {
    int gd, gm, gy;
    bool summer;
  } cases[] = {
      {5, 10, 2024, true},  {6, 10, 2024, false},  // the Sunday between Rosh Hashana and Yom Kippur
      {27, 3, 2025, false}, {28, 3, 2025, true},   // the last Friday before 2 April
      {15, 7, 2025, true},  {27, 10, 2024, false},
      {1, 4, 2011, true},   {31, 3, 2011, false},  // 1 April 2011 was a Friday
  };
  for (const Case& c : cases) {
    int d = c.gd, m = c.gm, y = c.gy;
    ASSERT_TRUE(cal.GregorianToHebrew(&d, &m, &y, false));
    EXPECT_EQ(cal.IsSummerTime(y, m, d), c.summer) << c.gd << "/" << c.gm << "/" << c.gy;
  }
  g_SummerTimeMode = kSummerTimeNever;
  EXPECT_FALSE(cal.IsSummerTime(5785, 11, 1));
  g_SummerTimeMode = kSummerTimeAlways;
  EXPECT_TRUE(cal.IsSummerTime(5785, 4, 1));
  // A mode with no rule of its own uses the current rule.
  g_SummerTimeMode = 7;
  int d = 27, m = 10, y = 2024;
  cal.GregorianToHebrew(&d, &m, &y, false);
  EXPECT_FALSE(cal.IsSummerTime(y, m, d));
  d = 26, m = 10, y = 2024;
  cal.GregorianToHebrew(&d, &m, &y, false);
  EXPECT_TRUE(cal.IsSummerTime(y, m, d));
}

class MoladTable : public CalendarTest {};

// The moladot of consecutive months lie 29 days 12 hours 793 parts apart; each month of a
// year has its molad on one day, and the time follows summer time.
TEST_F(MoladTable, OneMoladAMonthAtTheRightDistance) {
  HebrewCalendar& cal = g_DefaultCalendar;
  g_SummerTimeMode = kSummerTimeNever;
  g_MoladDayTable.year = 0;
  std::vector<double> moments;
  for (int y = 5780; y <= 5790; ++y) {
    int found = 0;
    for (int m = 1; m <= cal.GetMonthCount(y); ++m)
      for (int d = 1; d <= cal.GetMonthLength(y, m); ++d) {
        int t = Hebrew(d, m, y).GetMoladTime();
        if (t < 0) continue;
        ++found;
        moments.push_back(static_cast<double>(cal.HebrewDayNumber(d, m, y)) * 86400 + t);
      }
    EXPECT_GE(found, 12) << y;
    EXPECT_LE(found, 14) << y;
  }
  const double month = 29 * 86400.0 + 12 * 3600.0 + 793 * 10 / 3.0;
  for (std::size_t i = 1; i < moments.size(); ++i) EXPECT_NEAR(moments[i] - moments[i - 1], month, 1.5) << i;
  // In summer time the molad is shown an hour later.
  HebrewDate tammuz;
  for (int d = 1; d <= 30; ++d) {
    HebrewDate h = Hebrew(d, 10, 5785);
    if (h.GetMoladTime() >= 0) tammuz = h;
  }
  int winter = tammuz.GetMoladTime();
  g_SummerTimeMode = kSummerTimeAlways;
  g_MoladDayTable.year = 0;
  int summer = tammuz.GetMoladTime();
  if (winter < 23 * 3600) {
    EXPECT_EQ(summer, winter + 3600);
  }
  std::string text;
  tammuz.FormatMoladTime(&text);
  EXPECT_EQ(text, FormatTimeOfDay(summer, false));
  Hebrew(15, 10, 5785).FormatMoladTime(&text);
  EXPECT_EQ(text, "");
}

}  // namespace
