// The zmanim generator: its day times against an independent computation of the sun (the
// equations of the NOAA solar calculator, written here from scratch), the generator program
// run as a process, and the sample program folder's table that it writes.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ZmanimFixture.h"
#include "calendar/HebrewDate.h"
#include "calendar/ZmanimGenerator.h"

namespace {

using namespace caltest;

// ---- The reference computation ---------------------------------------------------------------

constexpr double kPi = 3.14159265358979323846;
double Rad(double d) { return d * kPi / 180.0; }
double Deg(double r) { return r * 180.0 / kPi; }

// Julian day of 0h UTC of a Gregorian date.
double JulianDay(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, so that the leap day ends
  // the counted year and the month formula below needs no special case.
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  // The correction for century years that are not leap years. For 1 January 2000 the year is now
  // 1999 and the month 13, so a = 19 and b = 2 - 19 + 4 = -13. The sum is 2452653 + 428 + 1 - 13 -
  // 1524.5 = 2451544.5, half a day before the epoch that SunAt subtracts.
  const int a = year / 100;
  const int b = 2 - a + a / 4;
  return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b - 1524.5;
}

struct SunPosition {
  double declination;     // radians
  double equationOfTime;  // minutes
};

// t counts Julian centuries from noon of 1 January 2000. The angles l0, m, c, omega and obliq are
// in degrees and go through Rad before a trigonometric function; e is a plain ratio. The Julian
// day has to be in UTC, which is why NoaaEvent takes the offset off first.
SunPosition SunAt(double julianDay) {
  const double t = (julianDay - 2451545.0) / 36525.0;
  const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
  const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
  const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
  const double c = std::sin(Rad(m)) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                   std::sin(Rad(2 * m)) * (0.019993 - 0.000101 * t) + std::sin(Rad(3 * m)) * 0.000289;
  const double trueLong = l0 + c;
  const double omega = 125.04 - 1934.136 * t;
  const double appLong = trueLong - 0.00569 - 0.00478 * std::sin(Rad(omega));
  const double meanObliq = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
  const double obliq = meanObliq + 0.00256 * std::cos(Rad(omega));
  SunPosition p;
  p.declination = std::asin(std::sin(Rad(obliq)) * std::sin(Rad(appLong)));
  const double y = std::pow(std::tan(Rad(obliq / 2)), 2);
  // The bracket gives radians. Deg makes them degrees, and the earth turns one degree in 4
  // minutes, hence the factor 4 for a result in minutes of time.
  p.equationOfTime = 4.0 * Deg(y * std::sin(2 * Rad(l0)) - 2 * e * std::sin(Rad(m)) +
                               4 * e * y * std::sin(Rad(m)) * std::cos(2 * Rad(l0)) -
                               0.5 * y * y * std::sin(4 * Rad(l0)) - 1.25 * e * e * std::sin(2 * Rad(m)));
  return p;
}

// East is positive here for both longitude and offset, the reverse of ZmanimPlace, so a Place has
// to pass through StoredPlace before the generator gets it.
struct Place {
  const char* name;
  double latitude;   // north
  double longitude;  // east
  int utcOffset;     // hours
  bool strict;       // every day has both events
};

// The event in seconds after local midnight (standard time); rising or setting at the zenith
// angle; none when the sun does not reach it.
std::optional<double> NoaaEvent(const Place& p, int year, int month, int day, double zenith, bool rising) {
  const double jd0 = JulianDay(year, month, day);
  double fraction = 0.5;  // first evaluation at local noon
  std::optional<double> minutes;
  // The first pass takes the sun at noon, the second at the time the first one found, because
  // declination and equation of time drift during the day.
  for (int pass = 0; pass < 2; ++pass) {
    // fraction is a share of the local day, and taking off the offset gives UTC: noon in Jerusalem
    // is 0.5 - 2/24, or 10:00 UTC.
    const SunPosition s = SunAt(jd0 + fraction - p.utcOffset / 24.0);
    const double cosH = std::cos(Rad(zenith)) / (std::cos(Rad(p.latitude)) * std::cos(s.declination)) -
                        std::tan(Rad(p.latitude)) * std::tan(s.declination);
    // Above 1 the sun stays below the wanted altitude all day, below -1 it stays above it. acos
    // has no result for either, and both passes can end here.
    if (cosH < -1 || cosH > 1) return std::nullopt;
    const double hourAngle = Deg(std::acos(cosH));
    // Minutes after local midnight at which the sun crosses the meridian, at 4 minutes a degree.
    // For Jerusalem that is 720 - 140.85 + 120 = 699.15 less the equation of time, about 11:39.
    const double noon = 720 - 4 * p.longitude - s.equationOfTime + p.utcOffset * 60;
    minutes = rising ? noon - 4 * hourAngle : noon + 4 * hourAngle;
    fraction = *minutes / 1440.0;
  }
  return *minutes * 60.0;
}

// Distance on a 24-hour clock, since NoaaEvent may give times before 0 or past 86400. For 86390
// and 20 the plain difference is 86370, and the result is 86400 - 86370 = 30.
double CircleDistance(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 86400.0);
  return std::min(d, 86400.0 - d);
}

ZmanimPlace StoredPlace(const Place& p) {
  ZmanimPlace z;
  z.name = W(p.name);
  z.latitude = p.latitude;
  z.longitude = -p.longitude;
  z.timeZone = -p.utcOffset;
  return z;
}

// The days of a year as (month, day).
std::vector<std::pair<int, int>> DaysOf(int year) {
  // A date's position in this list is also the zero-based day of the year that the table lookups
  // take: 29 February is at 59. The order by date must stay.
  std::vector<std::pair<int, int>> days;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= HebrewCalendar::GetGregorianMonthLength(year, m); ++d) days.emplace_back(m, d);
  return days;
}

// Compares one column with the reference event over a year. Days where the reference has the
// event on the day and both neighbours must agree within 60 s; days where it has none on the
// day and both neighbours must have none. Within two days of a day without the event the sun
// only grazes the altitude, and a hundredth of a degree moves the time by minutes: there the
// two computations are compared only for having the event at all (the day at each edge may
// differ).
void CompareColumn(const Place& place, int year, int column, double zenith, bool rising) {
  const ZmanimPlace z = StoredPlace(place);
  const auto days = DaysOf(year);
  std::vector<std::optional<double>> ref;
  std::vector<std::optional<int>> ours;
  for (auto [m, d] : days) {
    ref.push_back(NoaaEvent(place, year, m, d, zenith, rising));
    ours.push_back(ComputeZmanimDay(z, year, m, d).seconds[column]);
  }
  int compared = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // The first and last day of the year lack a neighbour in the vectors and are judged by
    // themselves. A day that differs from a neighbour in having the event sets neither flag and is
    // not compared.
    const bool neighbours = i > 0 && i + 1 < days.size();
    const bool allHave = ref[i] && (!neighbours || (ref[i - 1] && ref[i + 1]));
    const bool noneHave = !ref[i] && (!neighbours || (!ref[i - 1] && !ref[i + 1]));
    const std::string where = std::string(place.name) + " column " + std::to_string(column) + " " +
                              std::to_string(year) + "-" + std::to_string(days[i].first) + "-" +
                              std::to_string(days[i].second);
    if (place.strict) {
      ASSERT_TRUE(ref[i]) << where;
    }
    bool nearEdge = false;
    // Looks two days back and two ahead, cut off at both ends of the year. The start needs the
    // condition because i - 2 would wrap round for an unsigned i below 2.
    for (std::size_t j = i >= 2 ? i - 2 : 0; j <= i + 2 && j < days.size(); ++j)
      if (!ref[j]) nearEdge = true;
    if (allHave && nearEdge) {
      if (i >= 1 && i + 1 < days.size() && ref[i - 1] && ref[i + 1]) {
        // Fails when our computation lacks the event on this day but has it on the day before and
        // the day after: an edge may move by a day, but a single gap inside a run is an error.
        EXPECT_TRUE(ours[i].has_value() || !ours[i - 1] || !ours[i + 1]) << where;
      }
    } else if (allHave) {
      ASSERT_TRUE(ours[i].has_value()) << where;
      EXPECT_LE(CircleDistance(*ours[i], *ref[i]), 60.0) << where;
      ++compared;
    } else if (noneHave) {
      EXPECT_FALSE(ours[i].has_value()) << where;
    }
  }
  // Without this, a reference that gave no events at all would let the comparison pass.
  EXPECT_GT(compared, 0);
}

const Place kJerusalem{"ירושלים", 31.7683, 35.2137, 2, true};
const Place kBneiBrak{"בני ברק", 32.0807, 34.8338, 2, true};
const Place kNewYork{"ניו יורק", 40.7128, -74.0060, -5, true};
const Place kLondon{"לונדון", 51.5074, -0.1278, 0, false};
const Place kTromso{"טרומסו", 69.6492, 18.9553, 1, false};

// Column 3 is sunrise and column 13 sunset. The zenith is 90 degrees plus 0.833 for refraction and
// the sun's radius. The years are both ends of the shipped table's range and one between.
TEST(ZmanimAgainstReference, SunriseAndSunset) {
  for (const Place& p : {kJerusalem, kBneiBrak, kNewYork, kLondon, kTromso}) {
    for (int year : {2000, 2024, 2050}) {
      CompareColumn(p, year, 3, 90.833, true);
      CompareColumn(p, year, 13, 90.833, false);
    }
  }
}

TEST(ZmanimAgainstReference, TromsoHasNoTimesInTheMidnightSunAndThePolarNight) {
  const ZmanimPlace z = StoredPlace(kTromso);
  struct Case {
    int month, day;
    bool hasTimes;
  };
  const Case cases[] = {{6, 21, false}, {7, 1, false}, {12, 21, false}, {1, 5, false},
                        {3, 21, true},  {9, 22, true}, {5, 1, true},    {2, 10, true}};
  for (const Case& c : cases) {
    const ZmanimDay d = ComputeZmanimDay(z, 2024, c.month, c.day);
    EXPECT_EQ(d.seconds[3].has_value(), c.hasTimes) << c.month << "/" << c.day;
    EXPECT_EQ(d.seconds[13].has_value(), c.hasTimes) << c.month << "/" << c.day;
    EXPECT_EQ(d.seconds[8].has_value(), c.hasTimes);  // proportional hours need both
  }
}

TEST(ZmanimAgainstReference, DepressionAngles) {
  struct Column {
    int column;
    double depression;
    bool morning;
  };
  // Degrees of the sun below the horizon. CompareColumn wants a zenith angle, so column 1 is
  // compared at 90 + 16.1 = 106.1 degrees.
  const Column columns[] = {{1, 16.1, true},    {2, 11.5, true},  {14, 6.45, false},
                            {15, 7.083, false}, {16, 8.5, false}, {17, 16.1, false}};
  for (const Place& p : {kJerusalem, kBneiBrak, kNewYork, kLondon})
    for (const Column& c : columns)
      for (int year : {2000, 2024, 2050}) CompareColumn(p, year, c.column, 90.0 + c.depression, c.morning);
  // London's June nights are too light for dawn at 16 degrees.
  const ZmanimDay june = ComputeZmanimDay(StoredPlace(kLondon), 2024, 6, 21);
  // Column 5 is reckoned from the dawn in column 1, as the next test shows, so it goes missing
  // together with it, while sunrise in column 3 does not depend on dawn.
  EXPECT_FALSE(june.seconds[1].has_value());
  EXPECT_FALSE(june.seconds[5].has_value());
  EXPECT_TRUE(june.seconds[3].has_value());
}

TEST(ZmanimGenerator, ProportionalHoursAndRounding) {
  const ZmanimDay d = ComputeZmanimDay(StoredPlace(kJerusalem), 2024, 3, 20);
  const int rise = *d.seconds[3], set = *d.seconds[13];
  // A proportional hour is a twelfth of the time from sunrise to sunset, so column 8, at 6 hours,
  // is the middle of the day. Column 5 below uses the longer day from column 1 to column 17
  // instead.
  const double hour = (set - rise) / 12.0;
  struct Case {
    int column;
    double hours;
  };
  for (const Case& c : {Case{6, 3}, Case{7, 4}, Case{8, 6}, Case{9, 6.5}, Case{10, 9.5}, Case{11, 10.75}})
    EXPECT_NEAR(*d.seconds[c.column], rise + c.hours * hour, 1.0) << c.column;
  const double dawnHour = (*d.seconds[17] - *d.seconds[1]) / 12.0;
  EXPECT_NEAR(*d.seconds[5], *d.seconds[1] + 3 * dawnHour, 1.0);
  EXPECT_EQ(d.seconds[4], d.seconds[3]);
  EXPECT_EQ(*d.seconds[18], *d.seconds[4] + 150);
  EXPECT_FALSE(d.seconds[12].has_value());
  EXPECT_EQ(RoundZmanToMinute(29), 0);
  EXPECT_EQ(RoundZmanToMinute(30), 60);
  EXPECT_EQ(RoundZmanToMinute(3659), 3660);
  // Column 4 is rounded first and 150 added afterwards. With column 4 at 20029 this gives 20040 +
  // 150 = 20190, where rounding the sum 20179 would give 20160. The shipped table keeps its exact
  // difference of 150 through this order.
  EXPECT_EQ(*StoredZmanimValue(d, 18), RoundZmanToMinute(*d.seconds[4]) + 150);
}

// ---- The generator program ---------------------------------------------------------------------

class GeneratorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/di7_zmgen_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { testfs::RemoveTree(dir); }

  // Runs the program; its standard error in *err.
  int Run(const std::string& list, const std::string& first, const std::string& last, const std::string& out,
          std::string* err) {
    const std::string errPath = dir + "/stderr.txt";
    // A shell splits this line. The paths stand in single quotes, so they may hold spaces but no
    // single quote; the years go in bare.
    const std::string cmd = std::string("'") + DI7_MAKE_ZMANIM_TABLE + "' '" + list + "' " + first + " " + last + " '" +
                            out + "' 2>'" + errPath + "'";
    const int status = std::system(cmd.c_str());
    err->clear();
    plat::ReadFile(errPath, *err);
    // A program ended by a signal gives -1, which differs from the exit codes expected in these
    // tests.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string WriteList(const std::string& utf8) {
    const std::string path = dir + "/list.txt";
    EXPECT_TRUE(plat::WriteFileAtomic(path, utf8));
    return path;
  }
  std::string dir;
};

const std::string kRepositoryList = std::string(DI7_SOURCE_DIR) + "/resources/calendar/ZmanimLocations.txt";
// This has to be what the generator makes from the list above for 2000 to 2050, byte for byte. A
// change to the list, the day times or the file format calls for writing it again.
const std::string kShippedTable = std::string(DI7_SOURCE_DIR) + "/samples/LuachData/Zivtar.bin";

TEST_F(GeneratorProgram, WritesTheShippedTableTheSameEachTime) {
  std::string err, shipped, first, second;
  const std::string out = dir + "/Zivtar.bin";
  ASSERT_EQ(Run(kRepositoryList, "2000", "2050", out, &err), 0) << err;
  ASSERT_TRUE(plat::ReadFile(out, first));
  ASSERT_EQ(Run(kRepositoryList, "2000", "2050", out, &err), 0) << err;
  ASSERT_TRUE(plat::ReadFile(out, second));
  ASSERT_TRUE(plat::ReadFile(kShippedTable, shipped));
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first == shipped);
}

TEST_F(GeneratorProgram, RefusesAPlaceWithoutTimesAndKeepsTheOldFile) {
  const std::string out = dir + "/out.bin";
  ASSERT_TRUE(plat::WriteFileAtomic(out, "old"));
  std::string err;
  EXPECT_EQ(Run(WriteList("טרומסו, 69.6492, 18.9553, 1\n"), "2024", "2024", out, &err), 1);
  // The first stored column and day that cannot be written, found here from the day times.
  const ZmanimPlace z = StoredPlace(kTromso);
  std::string expectedDate;
  int expectedColumn = 0;
  for (int column : kGeneratedZmanimColumns) {
    // Starts empty for each column, so that its first day is not measured against a day of the
    // column before.
    std::optional<int> previous;
    for (auto [m, d] : DaysOf(2024)) {
      std::optional<int> v = StoredZmanimValue(ComputeZmanimDay(z, 2024, m, d), column);
      // A day cannot be stored if it has no time, or if it lies more than 250 s from the day
      // before, a step the column codec refuses. The search goes through the days of one column
      // before the next column, because the program is expected to name the first failure in that
      // order.
      if (!v || (previous && std::abs(*v - *previous) > 250)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "2024-%02d-%02d", m, d);
        expectedDate = buf;
        break;
      }
      previous = v;
    }
    if (!expectedDate.empty()) {
      expectedColumn = column;
      break;
    }
  }
  ASSERT_FALSE(expectedDate.empty());
  EXPECT_NE(err.find("טרומסו"), std::string::npos) << err;
  // The blank after the number keeps column 1 from matching column 13.
  EXPECT_NE(err.find("column " + std::to_string(expectedColumn) + " "), std::string::npos) << err;
  EXPECT_NE(err.find(expectedDate), std::string::npos) << err;
  std::string after;
  ASSERT_TRUE(plat::ReadFile(out, after));
  EXPECT_EQ(after, "old");
}

TEST_F(GeneratorProgram, BadInputNamesTheLineAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::string list;
    const char* first;
    const char* last;
    const char* expected;  // in the message
  };
  const std::string good = "# comment\nירושלים, 31.7683, 35.2137, 2\n";
  const Case cases[] = {
      {"a digit in the name", good + "עיר 2, 31, 35, 2\n", "2024", "2024", "line 3"},
      {"a '-' in the name", good + "תל-אביב, 32, 34.7, 2\n", "2024", "2024", "line 3"},
      {"a name of 60 bytes", good + std::string(60, 'a') + ", 32, 34.7, 2\n", "2024", "2024", "line 3"},
      {"a latitude of 91", good + "צפון, 91, 34.7, 2\n", "2024", "2024", "line 3"},
      {"three fields", good + "חיפה, 32.79, 34.98\n", "2024", "2024", "line 3"},
      {"a repeated name", good + "\nירושלים, 31.7, 35.2, 2\n", "2024", "2024", "line 4"},
      {"a letter without a Windows-1255 byte", good + "Tromsø, 69.6, 18.9, 1\n", "2024", "2024", "line 3"},
      {"years before 2000", good, "1999", "2010", "1999"},
      {"years after 2050", good, "2040", "2051", "2051"},
  };
  const std::string out = dir + "/out.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(plat::WriteFileAtomic(out, "old"));
    std::string err;
    EXPECT_EQ(Run(WriteList(c.list), c.first, c.last, out, &err), 1);
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    std::string after;
    ASSERT_TRUE(plat::ReadFile(out, after));
    EXPECT_EQ(after, "old");
  }
}

TEST(ZmanimLocationList, ConventionsAndOrder) {
  std::vector<ZmanimPlace> places;
  std::string error;
  // The list mixes a CRLF ending, an empty line, an indented comment, commas without blanks and a
  // last line without a newline; three places must come out of it.
  ASSERT_TRUE(
      ParseZmanimLocationList("תל אביב יפו, 32.0853, 34.7818, 2\r\n\n  # x\nאילת,29.5577,34.9519,2\n"
                              "ניו יורק, 40.7128, -74.0060, -5",
                              &places, &error))
      << error;
  ASSERT_EQ(places.size(), 3u);
  // The places come back sorted by the bytes of their names, as the table writer requires, not in
  // the order of the list.
  EXPECT_EQ(places[0].name, W("אילת"));
  EXPECT_EQ(places[1].name, W("ניו יורק"));
  EXPECT_EQ(places[2].name, W("תל אביב יפו"));
  EXPECT_DOUBLE_EQ(places[1].latitude, 40.7128);
  EXPECT_DOUBLE_EQ(places[1].longitude, 74.0060);  // west positive
  EXPECT_EQ(places[1].timeZone, 5);                // hours west
  EXPECT_EQ(places[0].timeZone, -2);
  EXPECT_FALSE(ParseZmanimLocationList("# nothing\n", &places, &error));
}

// ---- The shipped table ---------------------------------------------------------------------------

std::vector<ZmanimPlace> RepositoryPlaces() {
  std::string text;
  EXPECT_TRUE(plat::ReadFile(kRepositoryList, text));
  std::vector<ZmanimPlace> places;
  std::string error;
  EXPECT_TRUE(ParseZmanimLocationList(text, &places, &error)) << error;
  return places;
}

TEST_F(CalendarTest, TheShippedTableHoldsTheGeneratedTimes) {
  auto table = LoadZmanimTableFile(kShippedTable);
  ASSERT_NE(table, nullptr);
  const std::vector<ZmanimPlace> places = RepositoryPlaces();
  ASSERT_EQ(table->LocationCount(), static_cast<int>(places.size()));
  EXPECT_EQ(table->FirstYear(), 2000);
  EXPECT_EQ(table->LastYear(), 2050);
  for (const ZmanimPlace& p : places) {
    const auto days = DaysOf(2024);
    for (std::size_t i = 0; i < days.size(); ++i) {
      const ZmanimDay day = ComputeZmanimDay(p, 2024, days[i].first, days[i].second);
      for (int column : {3, 13})
        ASSERT_EQ(table->GetTime(p.name, 2024, static_cast<int>(i), column, false),
                  RoundZmanToMinute(*day.seconds[column]))
            << cp1255::ToUtf8(p.name) << " " << column << " " << i;
    }
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(CalendarTest, TheShippedTableIsWhole) {
  auto table = LoadZmanimTableFile(kShippedTable);
  ASSERT_NE(table, nullptr);
  for (int l = 0; l < table->LocationCount(); ++l) {
    const std::string name = table->LocationName(l);
    for (int year = 2000; year <= 2050; ++year) {
      const int days = HebrewCalendar::GetGregorianYearLength(year);
      for (int d = 0; d < days; ++d) {
        // If both lookups found nothing, each would give -1 and the difference would be 0, so this
        // check also fails on a gap in the table.
        ASSERT_EQ(table->GetTime(name, year, d, 18, false) - table->GetTime(name, year, d, 4, false), 150)
            << l << " " << year << " " << d;
        for (int column : kGeneratedZmanimColumns) {
          const int v = table->GetTime(name, year, d, column, false);
          ASSERT_GE(v, 0) << l << " " << year << " " << column << " " << d;
          if (d > 0) {
            ASSERT_LE(std::abs(v - table->GetTime(name, year, d - 1, column, false)), 250);
          }
        }
      }
    }
  }
}

TEST_F(ProgramFolderTest, JerusalemOnTheLongestDayThroughTheEngine) {
  // Points the engine at the samples instead of the scratch folder. TearDown removes dir, not
  // g_ProgramFolder, so the samples are not deleted with it.
  g_ProgramFolder = std::string(DI7_SOURCE_DIR) + "/samples";
  ConfigFile values;
  values.SetString("Parameters", "Location", W("ירושלים"));
  values.SetInt("Parameters", "SummerClock", 1);
  ASSERT_TRUE(ApplyCalendarSettings(&values, nullptr));
  EXPECT_TRUE(messages.empty());  // the haftarot file and the table are there
  const HebrewDate day = FromGregorian(21, 6, 2024);
  // 5:34 and 19:47 are summer time, an hour later than the standard time that the table stores.
  EXPECT_NEAR(day.GetZmanTime(3, false), 5 * 3600 + 34 * 60, 60);
  EXPECT_NEAR(day.GetZmanTime(13, false), 19 * 3600 + 47 * 60, 60);
  EXPECT_EQ(day.GetZmanTime(12, false), day.GetZmanTime(13, false) - 40 * 60);
}

}  // namespace
