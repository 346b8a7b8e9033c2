// What the calendar asks of a table of daily times (zmanim): one time of one column for one
// location on one Gregorian day. The program's binary zmanim table implements it; tests use
// small tables of their own.
#pragma once

#include <string>

class ZmanimSource {
 public:
  virtual ~ZmanimSource() = default;
  // Seconds after midnight, in the location's standard time, of the column's time at the
  // location on that Gregorian day; -1 when the location, the year or the value is missing.
  // With anyYear a year outside the table is answered from a substitute year.
  virtual int GetTimeForDate(const std::string& locationName, int year, int month, int day, int column,
                             bool anyYear) = 0;
};
