// The program's own source of zmanim tables: the daily times of a location computed from the
// sun's position (ComputeSunRiseSet), the parsing of a location list, and the writing of a
// table file for a list of locations and a range of years.
//
// Definitions of the stored columns (one common published definition each):
//   1  dawn                      the sun 16.1 degrees below the horizon, morning
//   2  earliest tallit/tefillin  the sun 11.5 degrees below the horizon, morning
//   3  sea-level sunrise         the sun's upper limb on the sea-level horizon (centre at
//                                -0.833 degrees: refraction and the sun's radius)
//   4  visible sunrise           the same as 3: the relief of the horizon is not known here
//   5  latest shema (dawn day)   3 proportional hours after dawn, of the day from dawn (1) to
//                                the sun 16.1 degrees below the horizon in the evening (17)
//   6  latest shema              3 proportional hours after sunrise, of the day from sea-level
//                                sunrise (3) to sea-level sunset (13)
//   7  latest morning prayer     4 proportional hours after sunrise (same day)
//   8  midday                    6 proportional hours after sunrise: midway between 3 and 13
//   9  earliest afternoon prayer 6.5 proportional hours after sunrise
//   10 lesser afternoon prayer   9.5 proportional hours after sunrise
//   11 plag of the afternoon     10.75 proportional hours after sunrise
//   13 sea-level sunset          as 3, evening
//   14 nightfall                 the sun 6.45 degrees below the horizon, evening
//   15 end of a fast             the sun 7.083 degrees below the horizon, evening
//   16 end of the Sabbath        the sun 8.5 degrees below the horizon, evening
//   17 end of the Sabbath (late) the sun 16.1 degrees below the horizon, evening
//   18 visible sunrise + 2.5 min column 4 + 150 seconds
// Column 12 (candle lighting) is not stored: the calendar derives it from column 13.
//
// Stored values are whole minutes: seconds rounded to the nearest minute, 30 seconds and more
// up; column 18 is the rounded column 4 plus 150 seconds.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calendar/ZmanimSource.h"
#include "calendar/ZmanimTableFile.h"

// One location in the calendar's stored conventions: latitude north positive, longitude west
// positive (east negative), time zone in hours west of Greenwich (UTC+2 is -2).
struct ZmanimPlace {
  std::string name;  // Windows-1255
  double latitude = 0;
  double longitude = 0;
  int timeZone = 0;
};

// The times of one day in the location's standard time, in seconds after midnight before
// rounding, indexed by column number (0 and 12 are always empty). An empty entry means that
// the time does not occur that day (the sun does not reach that depression, or does not both
// reach and leave it within the day).
struct ZmanimDay {
  std::array<std::optional<int>, kZmanimColumnCount + 1> seconds{};
};

// The stored columns of a generated table, in stored order.
extern const std::vector<int> kGeneratedZmanimColumns;

ZmanimDay ComputeZmanimDay(const ZmanimPlace& place, int year, int month, int day);
// Seconds rounded to the nearest whole minute, 30 seconds and more up.
int RoundZmanToMinute(int seconds);
// The value that a table stores for a column of the day (the rounding rule above).
std::optional<int> StoredZmanimValue(const ZmanimDay& day, int column);

// The times of one place computed from the sun, column by column as a generated table stores
// them (rounded the same way), for any year: what the calendar uses for a place given by its
// coordinates. The location name it is asked for is not looked at.
class SunZmanimSource : public ZmanimSource {
 public:
  void SetPlace(const ZmanimPlace& place);
  int GetTimeForDate(const std::string& locationName, int year, int month, int day, int column, bool anyYear) override;

 private:
  ZmanimPlace place_;
  // The day computed last: a page asks for many columns of one day.
  int cachedYear_ = 0, cachedMonth_ = 0, cachedDay_ = 0;
  ZmanimDay cached_;
};

// Reads a location list (UTF-8 text). Each line: name, latitude, longitude, time zone, separated
// by commas: latitude north positive, longitude east positive, the zone as the offset of
// standard time from UTC in hours (2 for UTC+2). Blank lines and lines beginning with '#' are
// skipped. Names hold no digit and no '-', and at most 49 bytes in Windows-1255. False with a
// message naming the line (UTF-8, quoting the line) at the first bad line or a repeated name. The places come back
// sorted by the byte value of their names, in the stored conventions.
bool ParseZmanimLocationList(const std::string& utf8Text, std::vector<ZmanimPlace>* places, std::string* error);

// The layout of a generated table of these places (sorted) and years, with its three texts.
ZmanimTableLayout GeneratedZmanimLayout(const std::vector<ZmanimPlace>& places, int firstYear, int lastYear);

// Computes the days of the places for the writer; refuses a day without a time and a step of
// more than 250 seconds from one day to the next, with a message that names the location,
// the column and the date.
class GeneratedZmanimColumns : public ZmanimColumnProvider {
 public:
  explicit GeneratedZmanimColumns(const std::vector<ZmanimPlace>& places) : places_(places) {}
  bool GetColumn(int locationIndex, int year, int column, int yearDays, int* values, std::string* error) override;

 private:
  const std::vector<ZmanimPlace>& places_;
  int cachedLocation_ = -1;
  int cachedYear_ = 0;
  std::vector<ZmanimDay> days_;
};

// Writes the generated table of the places and years to path (replacing it only on success).
// A refusal's message names the location in Windows-1255.
bool WriteGeneratedZmanimTable(std::string_view path, const std::vector<ZmanimPlace>& places, int firstYear,
                               int lastYear, std::string* error);
