/*
 * Checks the date object that calendar screens would read: its start from the clock, its
 * arithmetic, its texts and its sun and prayer times. Expected values come from known pairs of
 * Gregorian and Hebrew dates, a fake clock and a small in-memory table of times. Clock and
 * settings are shared state outside the date objects, so a test installs them first and the dates
 * then answer according to whatever is in force at the call. The time tests therefore change
 * settings midway and ask the same date again. Where the two calendars meet, 3 October 2024 is
 * 1/1/5785 and 23 April 2024 is 15/8/5784.
 */
#include <ctime>
#include <map>
#include <tuple>

#include "CalendarTestSupport.h"
#include "calendar/CalendarText.h"
#include "calendar/SunTimes.h"
#include "calendar/ZmanimSource.h"
#include "platform/Clock.h"

namespace {

using namespace caltest;

// A zmanim table of a few values; it notes what it was asked.
class SmallZmanimTable : public ZmanimSource {
 public:
  // The date in the key is Gregorian: 13 July 2025 at sunset is {2025, 7, 13,
  // kZmanSunsetSeaLevel}. Values are standard time, without the summer hour, which the date object
  // adds.
  std::map<std::tuple<int, int, int, int>, int> times;  // (year, month, day, column) -> seconds
  std::string lastLocation;
  int lastColumn = 0;
  bool lastAnyYear = false;
  // Records the question before looking up, so a test can check which column was asked for even
  // when the answer is -1, the mark for a missing entry. The anyYear flag is only noted; the
  // lookup still needs the exact year.
  int GetTimeForDate(const std::string& location, int year, int month, int day, int column, bool anyYear) override {
    lastLocation = location;
    lastColumn = column;
    lastAnyYear = anyYear;
    auto it = times.find({year, month, day, column});
    return it == times.end() ? -1 : it->second;
  }
};

// A fake clock set to a local date and time.
class LocalClock {
 public:
  // std::tm counts years from 1900 and months from 0, hence the two subtractions. Seconds stay 0
  // from the value initialisation, and tm_isdst = -1 lets mktime decide whether daylight saving
  // applies in the machine's zone.
  LocalClock(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    clock_.wall = std::mktime(&tm);
    plat::SetClock(&clock_);
  }
  // The constructor registered the address of a member, so the registration is replaced before
  // that member is destroyed. Keep the object in scope for as long as the test needs the fixed
  // time.
  ~LocalClock() { plat::SetClock(nullptr); }

 private:
  plat::FakeClock clock_;
};

class HebrewDateTest : public CalendarTest {};

TEST_F(HebrewDateTest, TodayComesFromTheLocalClock) {
  LocalClock clock(2024, 10, 3, 10, 30);
  HebrewDate today;
  EXPECT_FALSE(today.IsInvalid());
  EXPECT_EQ((CalendarDate{today.GetDay(), today.GetMonth(), today.GetYear()}), (CalendarDate{1, 1, 5785}));
  std::string time;
  today.FormatTime(&time, true);
  EXPECT_EQ(time, "10:30:00");
  today.FormatTime(&time, false);
  EXPECT_EQ(time, "10:30");
  EXPECT_EQ(today.GetSecondsOfDay(), 10 * 3600 + 30 * 60);
  EXPECT_EQ(today.GetEngine(), &g_DefaultCalendar);
}

TEST_F(HebrewDateTest, SettingComparingAndMoving) {
  HebrewDate a = FromGregorian(23, 4, 2024);
  EXPECT_EQ((CalendarDate{a.GetDay(), a.GetMonth(), a.GetYear()}), (CalendarDate{15, 8, 5784}));
  // Set takes year, month, day and then the time, the reverse of the day-first order used by the
  // Hebrew and FromGregorian helpers. 20:00:05 is 20 * 3600 + 5 = 72005 seconds.
  DateRecord r;
  r.Set(5784, 8, 15, 20, 0, 5);
  HebrewDate b;
  b.SetFromDateTime(r);
  EXPECT_EQ(a.Compare(b), 0);  // the time does not count
  EXPECT_TRUE(a == b);
  EXPECT_EQ(b.GetSecondsOfDay(), 72005);
  // Plus leaves its operand alone: a is still the earlier date in the comparisons that follow.
  HebrewDate c = a.Plus(1);
  EXPECT_EQ(c.Compare(a), 1);
  EXPECT_EQ(a.Compare(c), -1);
  EXPECT_TRUE(a < c && c > a && a <= b && a >= b && a != c);
  EXPECT_EQ(c.DaysSince(a), 1);
  EXPECT_EQ(a.DaysSince(c), -1);

  HebrewDate d = Hebrew(1, 1, 5785);
  d.AddDays(-1);
  EXPECT_EQ((CalendarDate{d.GetDay(), d.GetMonth(), d.GetYear()}), (CalendarDate{29, 13, 5784}));
  d = Hebrew(30, 6, 5784);
  d.AddDays(1);
  EXPECT_EQ((CalendarDate{d.GetDay(), d.GetMonth(), d.GetYear()}), (CalendarDate{1, 7, 5784}));
  d += 365;
  d -= 365;
  EXPECT_EQ((CalendarDate{d.GetDay(), d.GetMonth(), d.GetYear()}), (CalendarDate{1, 7, 5784}));
  // One step forward and two back is a net step of -1, which crosses from the first day of month 7
  // into the 30-day month 6 of the leap year.
  ++d;
  --d;
  --d;
  EXPECT_EQ((CalendarDate{d.GetDay(), d.GetMonth(), d.GetYear()}), (CalendarDate{30, 6, 5784}));
  HebrewDate e = d - 30;
  EXPECT_EQ(d.DaysSince(e), 30);
  EXPECT_EQ((d + 0).Compare(d), 0);

  // Assignment keeps the engine of the target.
  HebrewDate service;
  service.SetEngine(&g_ServiceCalendar);
  service = a;
  EXPECT_EQ(service.GetEngine(), &g_ServiceCalendar);
  EXPECT_EQ(service.Compare(a), 0);
}

TEST_F(HebrewDateTest, InvalidDatesAndTheGregorianSide) {
  HebrewDate bad;
  // The last argument names the calendar of the numbers: false reads them as Gregorian, true as
  // Hebrew. A failed call marks the object invalid, and a later successful one clears the mark.
  EXPECT_FALSE(bad.TrySet(29, 2, 2023, false));
  EXPECT_TRUE(bad.IsInvalid());
  std::string text;
  bad.Format(&text, true, true, true, true);
  EXPECT_EQ(text, "ERROR");
  EXPECT_TRUE(bad.TrySet(1, 1, 5785, true));
  EXPECT_FALSE(bad.IsInvalid());
  EXPECT_TRUE(bad.TrySet(3, 10, 2024, false));
  EXPECT_EQ((CalendarDate{bad.GetDay(), bad.GetMonth(), bad.GetYear()}), (CalendarDate{1, 1, 5785}));

  HebrewDate pesach = Hebrew(15, 8, 5784);
  DateRecord g;
  pesach.ToGregorian(&g);
  EXPECT_EQ((CalendarDate{g.day, g.month, g.year}), (CalendarDate{23, 4, 2024}));
  // Packs three getters into one number: 23 * 10000 + 4 * 100 + 2024 % 100 = 230424.
  EXPECT_EQ(pesach.GetGregorianDay() * 10000 + pesach.GetGregorianMonth() * 100 + pesach.GetGregorianYear() % 100,
            230424);
  pesach.FormatGregorian(&text);
  EXPECT_EQ(text, "23/4/2024");
  HebrewDate early = Hebrew(1, 1, 3000);  // before the Gregorian range
  early.FormatGregorian(&text);
  EXPECT_EQ(text, "0/0/0");
  EXPECT_EQ(early.GetGregorianYear(), 0);
}

TEST_F(HebrewDateTest, DateTexts) {
  HebrewDate d = Hebrew(15, 7, 5784);  // 15 Adar II 5784, a Monday
  // The separators depend on which parts are present: a comma follows the weekday and stands
  // between month and year, but a day directly followed by the year gets only a space. With
  // nothing selected the text is empty.
  struct Case {
    bool weekday, year, month, day;
    const char* text;
  } cases[] = {
      {true, true, true, true, "יום שני, ט\"ו אדר-ב, ה'תשפ\"ד"},
      {false, true, true, false, "אדר-ב, ה'תשפ\"ד"},
      {true, false, false, false, "יום שני"},
      {false, false, false, true, "ט\"ו"},
      {false, true, false, true, "ט\"ו ה'תשפ\"ד"},
      {true, false, true, false, "יום שני, אדר-ב"},
      {false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    d.Format(&text, c.weekday, c.year, c.month, c.day);
    EXPECT_EQ(text, W(c.text)) << c.text;
  }
  std::string sunday;
  Hebrew(15, 7, 5785).Format(&sunday, true, false, false, false);  // 13 April 2025
  EXPECT_EQ(sunday, W("יום ראשון"));
}

TEST_F(HebrewDateTest, OmerCount) {
  // The count runs 49 days from 16 Nisan. Nisan has 30 days, so its last day is 15, the first of
  // the next month is 16, the 29th is 30 - 15 + 29 = 44, and the 5th of the month after is 49.
  // Nisan is month 7 in 5785 but month 8 in 5784, so 16/7/5784 has no count.
  struct Case {
    int day, month, year;
    const char* omer;
  } cases[] = {
      {15, 7, 5785, ""},     {16, 7, 5785, "א"},   {30, 7, 5785, "ט\"ו"}, {1, 8, 5785, "ט\"ז"},
      {29, 8, 5785, "מ\"ד"}, {5, 9, 5785, "מ\"ט"}, {6, 9, 5785, ""},      {16, 8, 5784, "א"},  // Nisan of a leap year
      {16, 7, 5784, ""},     {1, 9, 5784, "ט\"ז"},
  };
  for (const Case& c : cases) {
    std::string text;
    Hebrew(c.day, c.month, c.year).GetOmerText(&text, false);
    EXPECT_EQ(text, W(c.omer)) << c.day << "/" << c.month << "/" << c.year;
  }
  std::string box;
  Hebrew(16, 7, 5785).GetOmerText(&box, true);
  EXPECT_NE(box.find("<b>" + W("א") + "</b>"), std::string::npos);
  EXPECT_NE(box.find(W("לעומר")), std::string::npos);
  Hebrew(6, 9, 5785).GetOmerText(&box, true);
  EXPECT_EQ(box, "");
}

TEST_F(HebrewDateTest, DateWithOmerForTheTitle) {
  HebrewDate pesach = Hebrew(15, 7, 5785);
  std::string date, text;
  pesach.Format(&date, true, true, true, true);
  {
    // 15 Nisan has no count of its own; at 20:00 the title announces the one that begins that
    // night, which belongs to the 16th.
    LocalClock evening(2025, 4, 13, 20, 0);
    pesach.FormatWithOmer(&text, true);
    EXPECT_EQ(text, date + W(" (בלילה סופרים א לעומר)"));
  }
  {
    // In the morning the date's own count is shown, if it has one. The 16th shows its count
    // although the clock stands on the day before.
    LocalClock morning(2025, 4, 13, 10, 0);
    pesach.FormatWithOmer(&text, true);
    EXPECT_EQ(text, date);
    HebrewDate next = Hebrew(16, 7, 5785);
    next.Format(&date, true, true, true, true);
    next.FormatWithOmer(&text, true);
    EXPECT_EQ(text, date + W(" (א לעומר)"));
  }
  {
    LocalClock afternoon(2025, 6, 1, 16, 0);  // from 16:00 the night's count; none after 5 Sivan
    HebrewDate last = Hebrew(5, 9, 5785);
    last.Format(&date, false, true, true, true);
    last.FormatWithOmer(&text, false);
    EXPECT_EQ(text, date);
  }
}

class ZmanTimes : public CalendarTest {
 protected:
  // ApplySettings is handed this object's address, so it is a fixture member and lives through the
  // whole test body.
  SmallZmanimTable table;
};

TEST_F(ZmanTimes, TableLookupsWithSummerTimeAndCandleLighting) {
  // 13 January 2025 (winter) and 13 July 2025 (summer).
  table.times[{2025, 1, 13, kZmanSunsetSeaLevel}] = 16 * 3600 + 10 * 60;
  table.times[{2025, 7, 13, kZmanSunsetSeaLevel}] = 18 * 3600 + 10 * 60;
  table.times[{2025, 7, 13, kZmanSunriseVisiblePlus}] = 4 * 3600 + 40 * 60 + 30;
  table.times[{2025, 7, 13, kZmanSunriseVisible}] = 4 * 3600 + 38 * 60;
  // East is negative here: Jerusalem's longitude is passed as -35.21 and its zone, two hours ahead
  // of UTC, as -2. The 20 is the minutes of candle lighting before sunset.
  ApplySettings(W("ירושלים"), kSummerTimeAuto, 31.77, -35.21, -2, &table, 20, "", 0, 1);
  HebrewDate winter = FromGregorian(13, 1, 2025), summer = FromGregorian(13, 7, 2025);
  EXPECT_EQ(winter.GetZmanTime(kZmanSunsetSeaLevel, false), 16 * 3600 + 10 * 60);
  EXPECT_EQ(table.lastLocation, W("ירושלים"));
  EXPECT_FALSE(table.lastAnyYear);
  // Summer time adds exactly one hour to a table time, and nothing to a missing one.
  EXPECT_EQ(summer.GetZmanTime(kZmanSunsetSeaLevel, false), 19 * 3600 + 10 * 60);
  EXPECT_EQ(summer.GetZmanTime(kZmanChatzot, false), -1);
  // Candle lighting: sunset (asked for any year) less the minutes.
  EXPECT_EQ(summer.GetZmanTime(kZmanCandleLighting, false), 18 * 3600 + 50 * 60);
  EXPECT_EQ(table.lastColumn, kZmanSunsetSeaLevel);
  EXPECT_TRUE(table.lastAnyYear);
  EXPECT_EQ(FromGregorian(14, 7, 2025).GetZmanTime(kZmanCandleLighting, false), -1);
  // The visible sunrise comes from the column with 2.5 minutes added when bit 0 is set.
  EXPECT_EQ(summer.GetZmanTime(kZmanSunriseVisible, true), 5 * 3600 + 40 * 60 + 30);
  EXPECT_EQ(table.lastColumn, kZmanSunriseVisiblePlus);
  std::string text;
  // 4:40:30 plus the summer hour is 5:40:30, which the display without seconds rounds up to 5:41.
  summer.FormatZmanTime(&text, kZmanSunriseVisible, true);
  EXPECT_EQ(text, " 5:41");
  // With 2 as the last argument the plain visible column is used, 4:38 plus an hour, and the text
  // shows seconds.
  ApplySettings(W("ירושלים"), kSummerTimeAuto, 31.77, -35.21, -2, &table, 20, "", 0, 2);
  EXPECT_EQ(summer.GetZmanTime(kZmanSunriseVisible, true), 5 * 3600 + 38 * 60);
  summer.FormatZmanTime(&text, kZmanSunriseVisible, true);
  EXPECT_EQ(text, " 5:38:00");
  summer.FormatZmanTime(&text, kZmanChatzot, true);
  EXPECT_EQ(text, "");
  // With a table, sunrise and sunset are its columns.
  EXPECT_EQ(summer.GetSunset(), 19 * 3600 + 10 * 60);
  EXPECT_EQ(summer.GetSunrise(), 5 * 3600 + 38 * 60);
  // A date that cannot be converted gives 0.
  EXPECT_EQ(Hebrew(1, 1, 3000).GetZmanTime(kZmanSunsetSeaLevel, true), 0);
}

TEST_F(ZmanTimes, NoTableMeansNoZmanim) {
  // No settings are applied here, so the result rests on the state the fixture provides. Candle
  // lighting is missing too, as it is derived from the table's sunset.
  HebrewDate d = FromGregorian(13, 7, 2025);
  EXPECT_EQ(d.GetZmanTime(kZmanSunsetSeaLevel, true), -1);
  EXPECT_EQ(d.GetZmanTime(kZmanCandleLighting, true), -1);
}

TEST_F(ZmanTimes, SunriseFromTheBuiltInTable) {
  ApplySettings("JERUSALEM");
  HebrewDate first = FromGregorian(1, 1, 2025);
  // 24000 seconds is 6:40:00, so the 24025 of 5 January is 6:40:25, packed below as 64025.
  EXPECT_EQ(first.GetSunrise(), 24000);
  EXPECT_EQ(first.GetSunset(), 16 * 3600 + 51 * 60);
  EXPECT_EQ(FromGregorian(5, 1, 2025).GetSunrise(), 24025);
  TimeOfDay t;
  FromGregorian(5, 1, 2025).GetSunriseTime(&t, true);
  EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 64025);
  FromGregorian(5, 1, 2025).GetSunriseTime(&t, false);
  EXPECT_EQ(t.second, 0);
  // Summer time adds an hour to the table's standard time.
  EXPECT_EQ(FromGregorian(15, 7, 2025).GetSunset(), SunTableSunset(7, 15) + 3600);
  // 29 February takes the times of the 28th.
  EXPECT_EQ(FromGregorian(29, 2, 2024).GetSunrise(), FromGregorian(28, 2, 2023).GetSunrise());
}

TEST_F(ZmanTimes, SunriseComputedForCoordinates) {
  ApplySettings("", kSummerTimeAuto, 31.7683, -35.2137, -2);
  HebrewDate midsummer = FromGregorian(21, 6, 2024);
  ASSERT_TRUE(midsummer.IsSummerTime());
  // 5:34 includes the summer hour. The same sunrise is expected at 4:34 further down, once summer
  // time is switched off, and the 90 is a tolerance in seconds.
  EXPECT_NEAR(midsummer.GetSunrise(), 5 * 3600 + 34 * 60, 90);
  EXPECT_NEAR(midsummer.GetSunset(), 19 * 3600 + 47 * 60, 90);
  TimeOfDay set;
  midsummer.GetSunsetTime(&set);
  EXPECT_EQ(set.hour, 19);
  EXPECT_EQ(set.second, 0);
  // A name that no sample carries also computes.
  ApplySettings(W("מקום אחר"), kSummerTimeNever, 31.7683, -35.2137, -2);
  // The date was created under the earlier settings, yet it must answer by the new ones: times are
  // worked out at the call and not kept in the object.
  EXPECT_NEAR(midsummer.GetSunrise(), 4 * 3600 + 34 * 60, 90);
  // In a polar night there is neither.
  ApplySettings("", kSummerTimeNever, 80.0, -15.0, -1);
  HebrewDate winter = FromGregorian(21, 12, 2024);
  // An absent sunrise or sunset is 0 here, unlike the -1 of a missing table entry.
  EXPECT_EQ(winter.GetSunrise(), 0);
  EXPECT_EQ(winter.GetSunset(), 0);
  // The variable still holds the 19 hours of the earlier sunset, so this also shows that the call
  // overwrites it with zeros.
  winter.GetSunriseTime(&set, true);
  EXPECT_EQ(set.hour + set.minute + set.second, 0);
}

}  // namespace
