/*
 * Checks sunrise and sunset at three levels: the built-in weekly samples, the day table
 * interpolated from them, and the times computed from the sun's position. BuildSunInfo fills one
 * shared table for a named city, and the lookups by month and day read whatever the last call left
 * there, so the order of calls matters. The computation needs no table: it takes coordinates, a
 * date and a time zone, and its date and sidereal-time helpers are tested against known
 * astronomical values.
 */
#include <cstring>
#include <set>
#include <string>

#include "CalendarTestSupport.h"
#include "calendar/SunTimes.h"

namespace {

using namespace caltest;

class SunTimes : public CalendarTest {};

TEST_F(SunTimes, SampleTableHoldsFourCitiesOfWeeklySamples) {
  const char* const cities[] = {"TEL AVIV", "BEER SHEVA", "HAIFA", "JERUSALEM"};
  int city = -1, rows = 0, lastMonth = 0, lastDayOfYear = 0;
  // Days before each month in a common year; slot 0 is unused so that months index directly. 31
  // December gives 334 + 31 = 365.
  const int before[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (const SunSample& s : SunSampleTable) {
    if (s.location[0]) {
      // A repeated name only marks a new month; a different one starts the next city. The row
      // count of the finished city is checked here, and that of the last city after the loop.
      if (city < 0 || std::strcmp(s.location, cities[city]) != 0) {
        if (city >= 0) {
          EXPECT_EQ(rows, 54) << cities[city];
        }
        ++city;
        ASSERT_LT(city, 4);
        EXPECT_STREQ(s.location, cities[city]);
        rows = 0;
        lastMonth = 0;
        lastDayOfYear = 0;
      }
    }
    ++rows;
    // The name is repeated on the first row of each month, and only there.
    EXPECT_EQ(s.location[0] != 0, s.month != lastMonth) << cities[city] << " " << s.day << "/" << s.month;
    int dayOfYear = before[s.month] + s.day;
    EXPECT_GT(dayOfYear, lastDayOfYear);
    // Allows no gap of more than eight days, and also requires the first sample to fall by 8
    // January.
    EXPECT_LE(dayOfYear - lastDayOfYear, 8);
    EXPECT_GT(s.sunrise, 400);
    EXPECT_LT(s.sunrise, 700);
    EXPECT_GT(s.sunset, 1600);
    EXPECT_LT(s.sunset, 1900);
    lastMonth = s.month;
    lastDayOfYear = dayOfYear;
  }
  EXPECT_EQ(city, 3);
  EXPECT_EQ(rows, 54);
  // Packs both times of the first row into one number: 6501647 is 650 and 1647, meaning 6:50 and
  // 16:47.
  EXPECT_EQ(SunSampleTable[0].sunrise * 10000 + SunSampleTable[0].sunset, 6501647);
}

TEST_F(SunTimes, DayTableInterpolatesBetweenSamples) {
  ASSERT_TRUE(BuildSunInfo("JERUSALEM"));
  ASSERT_TRUE(SunTableHasEntries());
  EXPECT_EQ(SunTableSunrise(1, 1), 24000);
  EXPECT_EQ(SunTableSunset(1, 1), 16 * 3600 + 51 * 60);
  EXPECT_EQ(SunTableSunrise(1, 2), 24000);
  EXPECT_EQ(SunTableSunrise(1, 9), 24060);
  // 5 January lies three days after the sample of the 2nd and four before that of the 9th, so they
  // weigh 4 and 3. Integer division gives 168180 / 7 = 24025 seconds.
  EXPECT_EQ(SunTableSunrise(1, 5), (24000 * 4 + 24060 * 3) / 7);
  EXPECT_EQ(SunTableSunset(12, 31), 16 * 3600 + 51 * 60);
  // Every day of the year has both times, changing little from day to day.
  int previousRise = 0, previousSet = 0;
  const int lengths[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= lengths[m]; ++d) {
      int rise = SunTableSunrise(m, d), set = SunTableSunset(m, d);
      ASSERT_GT(rise, 4 * 3600) << d << "/" << m;
      ASSERT_GT(set, 16 * 3600) << d << "/" << m;
      // Zero means there is no previous day yet, so 1 January is not compared.
      if (previousRise) {
        EXPECT_LE(std::abs(rise - previousRise), 150) << d << "/" << m;
        EXPECT_LE(std::abs(set - previousSet), 150) << d << "/" << m;
      }
      previousRise = rise;
      previousSet = set;
    }
  EXPECT_EQ(SunTableSunrise(2, 29), SunTableSunrise(2, 28));
  EXPECT_EQ(SunTableSunrise(2, 30), 0);
  // The name must match exactly; others leave the table empty.
  EXPECT_TRUE(BuildSunInfo("jerusalem"));
  EXPECT_FALSE(SunTableHasEntries());
  EXPECT_EQ(SunTableSunrise(1, 1), 0);
  EXPECT_TRUE(BuildSunInfo("TEL AVIV"));
  EXPECT_TRUE(SunTableHasEntries());
  EXPECT_EQ(SunTableSunrise(12, 26), 6 * 3600 + 48 * 60);
}

TEST_F(SunTimes, AstronomicalComputation) {
  TimeOfDay rise, set;
  // Longitude and zone are positive to the west, so Jerusalem has -35.2137 and -2. The next
  // argument adds the summer hour, and -0.833 degrees is the usual altitude for refraction and the
  // sun's radius.
  ASSERT_TRUE(ComputeSunRiseSet(31.7683, -35.2137, 2024, 6, 21, -2, 1, -0.833, &rise, &set));
  EXPECT_EQ(rise.hour * 100 + rise.minute, 534);
  EXPECT_EQ(set.hour * 100 + set.minute, 1947);
  ASSERT_TRUE(ComputeSunRiseSet(31.7683, -35.2137, 2024, 12, 21, -2, 0, -0.833, &rise, &set));
  EXPECT_EQ(rise.hour, 6);
  EXPECT_EQ(set.hour, 16);
  // West of Greenwich: New York on 21 June, UTC-4 in summer.
  ASSERT_TRUE(ComputeSunRiseSet(40.7128, 74.0060, 2024, 6, 21, 5, 1, -0.833, &rise, &set));
  EXPECT_EQ(rise.hour * 100 + rise.minute / 10 * 10, 520);
  EXPECT_EQ(set.hour * 100 + set.minute / 10 * 10, 2030);
  // Polar night and midnight sun: neither rise nor set.
  EXPECT_FALSE(ComputeSunRiseSet(80.0, -15.0, 2024, 12, 21, -1, 0, -0.833, &rise, &set));
  // A failed call clears both results, so times from the call before do not linger.
  EXPECT_EQ(rise.hour + rise.minute + rise.second + set.hour + set.minute + set.second, 0);
  EXPECT_FALSE(ComputeSunRiseSet(80.0, -15.0, 2024, 6, 21, -1, 0, -0.833, &rise, &set));
  // Near the polar circle a short day rises and sets within one two-hour step.
  ASSERT_TRUE(ComputeSunRiseSet(67.2, -40.7, 2024, 12, 21, -2, 0, -0.833, &rise, &set));
  int r = rise.hour * 3600 + rise.minute * 60 + rise.second, s = set.hour * 3600 + set.minute * 60 + set.second;
  EXPECT_GT(r, 10 * 3600);
  EXPECT_LT(s, 12 * 3600);
  EXPECT_LT(r, s);
}

TEST_F(SunTimes, AstronomicalHelpers) {
  EXPECT_DOUBLE_EQ(ModifiedJulianDate(1858, 11, 17), 0.0);
  // Midnight of 1 January 2000; the epoch used below is noon that day, hence 51544.5.
  EXPECT_DOUBLE_EQ(ModifiedJulianDate(2000, 1, 1), 51544.0);
  EXPECT_DOUBLE_EQ(ModifiedJulianDate(2024, 3, 1) - ModifiedJulianDate(2024, 2, 28), 2.0);
  // Julian calendar before the reform: 4 October 1582 is followed by 15 October.
  EXPECT_DOUBLE_EQ(ModifiedJulianDate(1582, 10, 15) - ModifiedJulianDate(1582, 10, 4), 1.0);
  EXPECT_NEAR(LocalMeanSiderealTime(51544.5, 0.0), 18.697374558, 1e-6);
  EXPECT_NEAR(FractionalPart(-0.25), 0.75, 1e-12);
  double dec = 0, ra = 0;
  // MiniSun takes Julian centuries since that epoch. At the June solstice the sun stands near
  // 23.44 degrees declination and 6 hours right ascension.
  MiniSun((ModifiedJulianDate(2024, 6, 21) - 51544.5) / 36525.0, &dec, &ra);
  EXPECT_NEAR(dec, 23.44, 0.05);
  EXPECT_NEAR(ra, 6.0, 0.05);
}

}  // namespace
