// Sunrise and sunset at the calendar location when no zmanim table is in use: a built-in
// table of weekly samples for four cities, interpolated to every day of the year, and for
// any other place an astronomical computation from its coordinates.
#pragma once

#include "calendar/HebrewDate.h"

// One built-in sample: times as HHMM in local standard time (650 = 06:50). An empty name
// continues the location of the last named row.
struct SunSample {
  const char* location;
  int day;
  int month;
  int sunrise;
  int sunset;
};
constexpr int kSunSampleCount = 216;
extern const SunSample SunSampleTable[kSunSampleCount];

// One day of the day table: times in seconds after midnight, local standard time. location
// is set on the days that come from a sample.
struct SunDayRecord {
  const char* location;
  int day;
  int month;
  int sunrise;
  int sunset;
};

// The day table of one location, indexed by month * 32 + day (Gregorian, February of 28
// days; 29 February repeats 28 February).
constexpr int kSunDayTableSize = 13 * 32;
constexpr int kSunLocationNameSize = 256;
struct SunDayTable {
  SunDayRecord days[kSunDayTableSize];
  bool hasEntries;  // some sample matched the location
  bool built;       // location holds the last location built
  char location[kSunLocationNameSize];
};
extern SunDayTable g_SunDayTable;

// Builds the day table for a location name; true when the name is the one built last or the
// build completed. A name that no sample carries leaves the table without entries.
bool BuildSunInfo(const char* location);
bool SunTableHasEntries();
// The table's sunrise and sunset of a Gregorian day (seconds, standard time); 0 outside.
int SunTableSunrise(int month, int day);
int SunTableSunset(int month, int day);

// The astronomical sunrise and sunset of a day: longitude and time zone in the stored
// convention (west positive, hours west of Greenwich), summerHours added to both times,
// altitude the sun's altitude at rise and set in degrees (-0.833 for the standard horizon).
// False, with both records zero, when the sun does not both rise and set that day.
bool ComputeSunRiseSet(double latitude, double longitude, int year, int month, int day, double timeZone,
                       double summerHours, double altitude, TimeOfDay* rise, TimeOfDay* set);
double ModifiedJulianDate(int year, int month, int day);
// The sine of the sun's altitude at hour after mjd0 at a longitude (east positive).
double SunAltitudeSine(double mjd0, double hour, double longitude, double cosLatitude, double sinLatitude);
// Low-precision solar coordinates: declination in degrees, right ascension in hours.
void MiniSun(double centuries, double* declination, double* rightAscension);
// Local mean sidereal time in hours at a longitude (east positive).
double LocalMeanSiderealTime(double mjd, double longitude);
double FractionalPart(double x);
