/*
 * Gives sunrise and sunset in two independent ways. One is a day table: BuildSunInfo copies one
 * city's weekly samples into g_SunDayTable, fills the days between them by interpolation, and the
 * SunTable getters then read the result, so a build has to come first. The other is
 * ComputeSunRiseSet, which keeps no state: it samples the sine of the sun's altitude through one
 * local day, fits parabolas and takes their zero crossings as the events. The day table is a
 * single global, so building another city replaces the previous one.
 */
#include "calendar/SunTimes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/messages/UserMessage.h"

// Static storage starts zeroed, so built is false and the first BuildSunInfo call does a full
// build; until then the getters return 0.
SunDayTable g_SunDayTable;

namespace {

constexpr double kRad = 0.0174532925;
constexpr double kPi2 = 6.283185307179586;
// Index 0 is a filler so that the month number indexes directly. February has 28 days because 29
// February is filled separately, after interpolation.
constexpr int kRealMonthDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A day never exceeds 31, so 32 slots a month keep months apart and let the slot be split again:
// 12 March is 3 * 32 + 12 = 108, and 108 / 32 = 3, 108 % 32 = 12. The largest slot, 31 December,
// is 415, the last index of the table.
int Slot(int month, int day) { return month * 32 + day; }

// Walking the slots in order also meets numbers that are no date, such as day 0 or 31 April. They
// must be left out, or they would count as days in the interpolation weights.
bool IsRealDay(int slot) {
  int month = slot / 32, day = slot % 32;
  return month >= 1 && month <= 12 && day >= 1 && day <= kRealMonthDays[month];
}

// The digits are split, not scaled: 650 gives 6 * 3600 + 50 * 60 = 24600 seconds.
int HhmmToSeconds(int hhmm) { return hhmm / 100 * 3600 + hhmm % 100 * 60; }

// Fills the sunrise (which = 0) or sunset (1) of the days between samples by linear
// interpolation, weighted by the days to each neighbouring sample.
void Interpolate(int which) {
  SunDayRecord* days = g_SunDayTable.days;
  // Returns a reference, so the same lambda reads the samples and stores the result, and one loop
  // serves both fields.
  auto value = [&](int slot) -> int& { return which == 0 ? days[slot].sunrise : days[slot].sunset; };
  const int first = Slot(1, 1), last = Slot(12, 31);
  for (int slot = first; slot <= last; ++slot) {
    // A value of 1 or more is a sample's own time and stays as it is; 0 means still to be filled.
    if (!IsRealDay(slot) || value(slot) >= 1) continue;
    // b becomes the distance in days to the previous sample. The count includes the day itself and
    // stops before the sample, so holes between months add nothing. Days filled earlier in this
    // loop have a null location, so an interpolated value is never taken as a neighbour.
    int before = -1, b = 0;
    for (int s = slot; s >= first; --s) {
      if (!IsRealDay(s)) continue;
      if (days[s].location && s != slot) {
        before = s;
        break;
      }
      ++b;
    }
    // The same walk forward: a is the distance in days to the next sample.
    int after = -1, a = 0;
    for (int s = slot; s <= last; ++s) {
      if (!IsRealDay(s)) continue;
      if (days[s].location && s != slot) {
        after = s;
        break;
      }
      ++a;
    }
    // A day without a sample on both sides keeps 0, since nothing is extrapolated. This is why a
    // city needs samples on 1 January and 31 December.
    if (before < 0 || after < 0 || a + b == 0) continue;
    // Each neighbour is weighted by the distance to the other one, so the nearer counts more. Tel
    // Aviv sunset on 12 January lies between the 9th (60780) and the 16th (61200): b = 3, a = 4,
    // giving (60780 * 4 + 61200 * 3) / 7 = 60960, or 16:56. Integer division drops fractions of a
    // second.
    value(slot) = (value(before) * a + value(after) * b) / (a + b);
  }
}

}  // namespace

// BuildSunInfo also returns true for a name without samples, so callers need this check to tell
// real times from a table of zeros.
bool SunTableHasEntries() { return g_SunDayTable.hasEntries; }

int SunTableSunrise(int month, int day) {
  // The check keeps the index inside the table. A date that passes it but does not exist, such as
  // 30 February, reads a slot the build leaves at 0.
  if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return g_SunDayTable.days[Slot(month, day)].sunrise;
}

int SunTableSunset(int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return g_SunDayTable.days[Slot(month, day)].sunset;
}

// Switches the global table to a location. Names are compared exactly, including case, and null
// counts as the empty name, which matches no sample.
bool BuildSunInfo(const char* location) {
  if (!location) location = "";
  // Asking again for the current location costs one comparison, so callers may call this before
  // each lookup.
  if (g_SunDayTable.built && std::strncmp(g_SunDayTable.location, location, kSunLocationNameSize) == 0) return true;
  g_SunDayTable.hasEntries = false;
  // Cleared before the work starts and set again only at the end, so a build that stops halfway is
  // not taken for a finished one and the next call starts over.
  g_SunDayTable.built = false;
  std::memset(g_SunDayTable.days, 0, sizeof g_SunDayTable.days);
  bool matching = false;
  // Row order matters here: a row without a name inherits the match result of the last named row,
  // so a city's rows must stay together and begin with a named one. kSunSampleCount must equal the
  // number of rows, because surplus rows would be zero-filled, continue the last city and fail the
  // date check below.
  for (const SunSample& row : SunSampleTable) {
    if (row.location && row.location[0]) matching = std::strcmp(row.location, location) == 0;
    if (!matching) continue;
    g_SunDayTable.hasEntries = true;
    if (row.day < 1 || row.day > 31 || row.month < 1 || row.month > 12) {
      char text[96];
      std::snprintf(text, sizeof text, "Invalid date %d/%d while calling BuildSunInfo!", row.day, row.month);
      ShowUserMessage(text);
      return false;
    }
    SunDayRecord& r = g_SunDayTable.days[Slot(row.month, row.day)];
    // The empty string is stored instead of null because Interpolate recognises a sample by a
    // non-null location. The pointer refers to the static sample table, so nothing is owned or
    // freed.
    r.location = row.location && row.location[0] ? row.location : "";
    r.day = row.day;
    r.month = row.month;
    r.sunrise = HhmmToSeconds(row.sunrise);
    r.sunset = HhmmToSeconds(row.sunset);
  }
  // Numbers the days that had no sample as well. Location is left alone, since setting it would
  // turn those days into samples for Interpolate.
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= kRealMonthDays[month]; ++day) {
      g_SunDayTable.days[Slot(month, day)].day = day;
      g_SunDayTable.days[Slot(month, day)].month = month;
    }
  // Without samples there is nothing to interpolate from, and the times stay 0.
  if (g_SunDayTable.hasEntries) {
    Interpolate(0);
    Interpolate(1);
    // The table has no 29 February; that day takes the times of the 28th.
    SunDayRecord& leapDay = g_SunDayTable.days[Slot(2, 29)];
    // Copied after both Interpolate calls, because the 28th is usually not a sample and has no
    // times before them. The copy also brings the 28th's location and day, which the next two
    // lines correct.
    leapDay = g_SunDayTable.days[Slot(2, 28)];
    leapDay.location = nullptr;
    leapDay.day = 29;
  }
  std::snprintf(g_SunDayTable.location, kSunLocationNameSize, "%s", location);
  g_SunDayTable.built = true;
  return true;
}

// ---- Astronomical sunrise and sunset ----------------------------------------------------------------

double FractionalPart(double x) {
  // floor rounds towards minus infinity, so negative input also lands in the range from 0 to 1:
  // -0.25 gives 0.75. The angle formulas rely on this for dates before 2000.
  x -= std::floor(x);
  if (x < 0) x += 1;
  return x;
}

// Counts days so that 1 January 2000 gives 51544: it is treated as month 13 of 1999, b is 4 - 19 +
// 499 = 484, and 729635 - 679004 + 484 + 428 + 1 = 51544. The result is for midnight at the start
// of the day.
double ModifiedJulianDate(int year, int month, int day) {
  // The date as one number, year month day, for the calendar test below. It must be formed before
  // January and February are moved to the previous year.
  double a = 10000.0 * year + 100.0 * month + day;
  // Starting the year in March puts the leap day at its end, so the month term needs no leap-year
  // case.
  if (month <= 2) {
    month += 12;
    --year;
  }
  double b;
  if (a <= 15821004.1) b = -2 + std::floor((year + 4716) / 4.0) - 1179;  // the Julian calendar
  else b = std::floor(year / 400.0) - std::floor(year / 100.0) + std::floor(year / 4.0);
  return 365.0 * year - 679004.0 + b + std::floor(30.6001 * (month + 1)) + day;
}

void MiniSun(double t, double* declination, double* rightAscension) {
  const double cosEps = 0.91748, sinEps = 0.39778;
  // The sun's mean anomaly in radians; t is in Julian centuries from noon of 1 January 2000.
  double m = kPi2 * FractionalPart(0.993133 + 99.997361 * t);
  // The correction for the elliptical orbit, in arcseconds. Dividing by 1296000, the arcseconds in
  // a full circle, turns it into a fraction of a turn in the next line.
  double dl = 6893.0 * std::sin(m) + 72.0 * std::sin(2 * m);
  double l = kPi2 * FractionalPart(0.7859453 + m / kPi2 + (6191.2 * t + dl) / 1296000.0);
  double sl = std::sin(l);
  // The unit vector to the sun, rotated from the ecliptic to the equator by the obliquity whose
  // cosine and sine are given above.
  double x = std::cos(l), y = cosEps * sl, z = sinEps * sl;
  double rho = std::sqrt(1.0 - z * z);
  *declination = (360.0 / kPi2) * std::atan(z / rho);
  // This is the half-angle form of the arctangent, hence 48 and not 24 hours per turn. It covers
  // the full circle without a quadrant test; negative results are moved into 0 to 24 below.
  double ra = (48.0 / kPi2) * std::atan(y / (x + rho));
  if (ra < 0) ra += 24.0;
  *rightAscension = ra;
}

double LocalMeanSiderealTime(double mjd, double longitude) {
  double d = mjd - 51544.5;
  double t = d / 36525.0;
  double theta = 280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0;
  // fmod keeps the sign of its argument, so dates before 2000 can give a negative angle, which the
  // next line lifts by a full turn.
  theta = std::fmod(theta, 360.0);
  if (theta < 0) theta += 360.0;
  double lmst = theta / 15.0 + longitude / 15.0;
  // One correction is enough for longitudes from -180 to 180, which shift the time by at most 12
  // hours: 23 h at 30 degrees east becomes 25 h, then 1 h.
  if (lmst >= 24.0) lmst -= 24.0;
  if (lmst < 0) lmst += 24.0;
  return lmst;
}

double SunAltitudeSine(double mjd0, double hour, double longitude, double cosLatitude, double sinLatitude) {
  double mjd = mjd0 + hour / 24.0;
  double t = (mjd - 51544.5) / 36525.0;
  double dec = 0, ra = 0;
  MiniSun(t, &dec, &ra);
  // The hour angle in degrees, at 15 degrees an hour. It may fall outside a half turn either way,
  // which the cosine below does not mind.
  double tau = 15.0 * (LocalMeanSiderealTime(mjd, longitude) - ra);
  return sinLatitude * std::sin(kRad * dec) + cosLatitude * std::cos(kRad * dec) * std::cos(kRad * tau);
}

namespace {
// Wraps the hours into one day and cuts to whole seconds: 24.5 becomes 00:30:00. Whether the time
// fell on the day before or after is lost.
void ToTimeOfDay(double hours, TimeOfDay* out) {
  *out = TimeOfDay();
  while (hours < 0) hours += 24.0;
  while (hours >= 24.0) hours -= 24.0;
  int seconds = static_cast<int>(hours * 3600.0);
  // Hours just below 24 can round up to 86400 in the multiplication, which would give hour 24.
  if (seconds >= 86400) seconds = 86399;
  out->hour = seconds / 3600;
  out->minute = seconds % 3600 / 60;
  out->second = seconds % 60;
}
}  // namespace

bool ComputeSunRiseSet(double latitude, double longitude, int year, int month, int day, double timeZone,
                       double summerHours, double altitude, TimeOfDay* rise, TimeOfDay* set) {
  *rise = TimeOfDay();
  *set = TimeOfDay();
  // The parameters count west as positive, while the sidereal time needs east as positive. The
  // time zone is turned the same way, so UTC+2 arrives as -2 and becomes 2.
  longitude = -longitude;
  timeZone = -timeZone;
  // The instant of local midnight in universal time, so hour in the search below is local standard
  // time.
  double mjd0 = ModifiedJulianDate(year, month, day) - timeZone / 24.0;
  // Subtracting this sine from each altitude sine makes rise and set the points where the curve
  // crosses zero.
  double sinH0 = std::sin(kRad * altitude);
  double sinPhi = std::sin(kRad * latitude), cosPhi = std::cos(kRad * latitude);
  double hour = 1.0;
  double yMinus = SunAltitudeSine(mjd0, hour - 1.0, longitude, cosPhi, sinPhi) - sinH0;
  bool foundRise = false, foundSet = false;
  double riseTime = 0, setTime = 0;
  // Each pass covers two hours, from hour - 1 to hour + 1, so centres 1, 3 and on to 23 cover the
  // day without gaps. The search stops early once both events are found.
  while (hour < 25.0 && !(foundRise && foundSet)) {
    double y0 = SunAltitudeSine(mjd0, hour, longitude, cosPhi, sinPhi) - sinH0;
    double yPlus = SunAltitudeSine(mjd0, hour + 1.0, longitude, cosPhi, sinPhi) - sinH0;
    // A parabola through (-1, y-), (0, y0), (1, y+) and its roots within the interval.
    double a = 0.5 * (yPlus + yMinus) - y0;
    // Example at hour 7 with y- = -0.3, y0 = -0.1 and y+ = 0.2: a = 0.05, b = 0.25, c = -0.1. The
    // roots are about -5.37 and 0.37; the second lies in the interval and the curve starts
    // negative, so the sun rises at about 7.37, or 07:22.
    double b = 0.5 * (yPlus - yMinus);
    double c = y0;
    int roots = 0;
    double r1 = 0, r2 = 0, ye = 0;
    if (a != 0) {
      double xe = -b / (2.0 * a);
      // The curve's value at its extremum, whose sign later decides the order of two events in one
      // interval.
      ye = (a * xe + b) * xe + c;
      double dis = b * b - 4.0 * a * c;
      if (dis > 0) {
        double dx = 0.5 * std::sqrt(dis) / std::fabs(a);
        r1 = xe - dx;
        r2 = xe + dx;
        if (std::fabs(r1) <= 1.0) ++roots;
        if (std::fabs(r2) <= 1.0) ++roots;
        // When the left root lies outside, the right one takes its place, so the single-root case
        // below can read r1 alone.
        if (r1 < -1.0) r1 = r2;
      }
    }
    if (roots == 1) {
      // Starting below the horizon altitude, one crossing has to be upward, a sunrise; starting
      // above it, a sunset.
      if (yMinus < 0) {
        riseTime = hour + r1;
        foundRise = true;
      } else {
        setTime = hour + r1;
        foundSet = true;
      }
    } else if (roots == 2) {
      // A negative extremum between two crossings is a dip, so the sun sets first and rises later.
      // Otherwise it is a peak, and the rise comes first.
      if (ye < 0) {
        riseTime = hour + r2;
        setTime = hour + r1;
      } else {
        riseTime = hour + r1;
        setTime = hour + r2;
      }
      foundRise = foundSet = true;
    }
    // The right edge of this interval is the left edge of the next, which saves one altitude
    // computation a pass.
    yMinus = yPlus;
    hour += 2.0;
  }
  // At high latitudes the sun may stay up or down all day. The outputs were zeroed on entry, so
  // they are zero here even if one event was found.
  if (!(foundRise && foundSet)) return false;
  // Summer time is added after the search, which runs in standard time; a sum past midnight is
  // wrapped.
  ToTimeOfDay(riseTime + summerHours, rise);
  ToTimeOfDay(setTime + summerHours, set);
  return true;
}

// Sunrise and sunset samples about once a week, HHMM in local standard time (UTC+2).
const SunSample SunSampleTable[kSunSampleCount] = {
    {"TEL AVIV", 1, 1, 650, 1647},
    {"", 2, 1, 651, 1648},
    {"", 9, 1, 651, 1653},
    {"", 16, 1, 651, 1700},
    {"", 23, 1, 648, 1706},
    {"", 30, 1, 645, 1713},
    {"TEL AVIV", 6, 2, 640, 1719},
    {"", 13, 2, 634, 1725},
    {"", 20, 2, 627, 1731},
    {"", 27, 2, 620, 1737},
    {"TEL AVIV", 6, 3, 612, 1742},
    {"", 13, 3, 603, 1747},
    {"", 20, 3, 555, 1752},
    {"", 27, 3, 546, 1757},
    {"TEL AVIV", 3, 4, 537, 1802},
    {"", 10, 4, 528, 1806},
    {"", 17, 4, 519, 1811},
    {"", 24, 4, 511, 1816},
    {"TEL AVIV", 1, 5, 504, 1821},
    {"", 8, 5, 458, 1826},
    {"", 15, 5, 453, 1831},
    {"", 22, 5, 448, 1836},
    {"", 29, 5, 445, 1840},
    {"TEL AVIV", 5, 6, 443, 1844},
    {"", 12, 6, 443, 1847},
    {"", 19, 6, 443, 1850},
    {"", 26, 6, 445, 1851},
    {"TEL AVIV", 3, 7, 448, 1851},
    {"", 10, 7, 451, 1850},
    {"", 17, 7, 455, 1847},
    {"", 24, 7, 459, 1844},
    {"", 31, 7, 504, 1839},
    {"TEL AVIV", 7, 8, 509, 1833},
    {"", 14, 8, 513, 1826},
    {"", 21, 8, 518, 1819},
    {"", 28, 8, 523, 1810},
    {"TEL AVIV", 4, 9, 527, 1802},
    {"", 11, 9, 531, 1753},
    {"", 18, 9, 536, 1744},
    {"", 25, 9, 540, 1734},
    {"TEL AVIV", 2, 10, 544, 1725},
    {"", 9, 10, 549, 1716},
    {"", 16, 10, 554, 1708},
    {"", 23, 10, 559, 1700},
    {"", 30, 10, 605, 1653},
    {"TEL AVIV", 6, 11, 610, 1647},
    {"", 13, 11, 616, 1642},
    {"", 20, 11, 623, 1639},
    {"", 27, 11, 629, 1636},
    {"TEL AVIV", 4, 12, 635, 1636},
    {"", 11, 12, 640, 1636},
    {"", 18, 12, 644, 1639},
    {"", 26, 12, 648, 1643},
    {"", 31, 12, 650, 1646},
    {"BEER SHEVA", 1, 1, 639, 1649},
    {"", 2, 1, 640, 1650},
    {"", 9, 1, 640, 1655},
    {"", 16, 1, 640, 1701},
    {"", 23, 1, 638, 1708},
    {"", 30, 1, 634, 1714},
    {"BEER SHEVA", 6, 2, 630, 1720},
    {"", 13, 2, 624, 1726},
    {"", 20, 2, 618, 1732},
    {"", 27, 2, 610, 1738},
    {"BEER SHEVA", 6, 3, 602, 1743},
    {"", 13, 3, 554, 1748},
    {"", 20, 3, 546, 1752},
    {"", 27, 3, 537, 1757},
    {"BEER SHEVA", 3, 4, 528, 1801},
    {"", 10, 4, 519, 1806},
    {"", 17, 4, 511, 1810},
    {"", 24, 4, 504, 1815},
    {"BEER SHEVA", 1, 5, 457, 1820},
    {"", 8, 5, 450, 1824},
    {"", 15, 5, 445, 1829},
    {"", 22, 5, 441, 1834},
    {"", 29, 5, 438, 1838},
    {"BEER SHEVA", 5, 6, 436, 1842},
    {"", 12, 6, 436, 1845},
    {"", 19, 6, 437, 1847},
    {"", 26, 6, 438, 1849},
    {"BEER SHEVA", 3, 7, 441, 1849},
    {"", 10, 7, 444, 1848},
    {"", 17, 7, 448, 1846},
    {"", 24, 7, 452, 1842},
    {"", 31, 7, 457, 1837},
    {"BEER SHEVA", 7, 8, 501, 1832},
    {"", 14, 8, 506, 1825},
    {"", 21, 8, 510, 1818},
    {"", 28, 8, 514, 1810},
    {"BEER SHEVA", 4, 9, 519, 1801},
    {"", 11, 9, 523, 1752},
    {"", 18, 9, 527, 1744},
    {"", 25, 9, 531, 1734},
    {"BEER SHEVA", 2, 10, 535, 1726},
    {"", 9, 10, 540, 1717},
    {"", 16, 10, 544, 1709},
    {"", 23, 10, 549, 1701},
    {"", 30, 10, 555, 1654},
    {"BEER SHEVA", 6, 11, 600, 1648},
    {"", 13, 11, 606, 1644},
    {"", 20, 11, 612, 1640},
    {"", 27, 11, 618, 1638},
    {"BEER SHEVA", 4, 12, 624, 1638},
    {"", 11, 12, 629, 1638},
    {"", 18, 12, 633, 1641},
    {"", 26, 12, 637, 1645},
    {"", 31, 12, 639, 1648},
    {"HAIFA", 1, 1, 642, 1644},
    {"", 2, 1, 643, 1645},
    {"", 9, 1, 643, 1651},
    {"", 16, 1, 642, 1657},
    {"", 23, 1, 640, 1704},
    {"", 30, 1, 636, 1710},
    {"HAIFA", 6, 2, 631, 1717},
    {"", 13, 2, 625, 1724},
    {"", 20, 2, 618, 1730},
    {"", 27, 2, 611, 1736},
    {"HAIFA", 6, 3, 602, 1741},
    {"", 13, 3, 554, 1746},
    {"", 20, 3, 545, 1751},
    {"", 27, 3, 536, 1756},
    {"HAIFA", 3, 4, 526, 1801},
    {"", 10, 4, 517, 1806},
    {"", 17, 4, 509, 1811},
    {"", 24, 4, 501, 1816},
    {"HAIFA", 1, 5, 453, 1821},
    {"", 8, 5, 447, 1826},
    {"", 15, 5, 441, 1832},
    {"", 22, 5, 437, 1836},
    {"", 29, 5, 434, 1841},
    {"HAIFA", 5, 6, 432, 1845},
    {"", 12, 6, 431, 1848},
    {"", 19, 6, 432, 1851},
    {"", 26, 6, 433, 1852},
    {"HAIFA", 3, 7, 436, 1852},
    {"", 10, 7, 440, 1851},
    {"", 17, 7, 444, 1848},
    {"", 24, 7, 448, 1844},
    {"", 31, 7, 453, 1840},
    {"HAIFA", 7, 8, 458, 1833},
    {"", 14, 8, 502, 1826},
    {"", 21, 8, 507, 1819},
    {"", 28, 8, 512, 1810},
    {"HAIFA", 4, 9, 517, 1802},
    {"", 11, 9, 521, 1752},
    {"", 18, 9, 526, 1743},
    {"", 25, 9, 530, 1734},
    {"HAIFA", 2, 10, 535, 1724},
    {"", 9, 10, 540, 1715},
    {"", 16, 10, 545, 1706},
    {"", 23, 10, 550, 1658},
    {"", 30, 10, 556, 1651},
    {"HAIFA", 6, 11, 602, 1645},
    {"", 13, 11, 608, 1640},
    {"", 20, 11, 614, 1636},
    {"", 27, 11, 620, 1634},
    {"HAIFA", 4, 12, 626, 1633},
    {"", 11, 12, 632, 1634},
    {"", 18, 12, 636, 1636},
    {"", 26, 12, 640, 1640},
    {"", 31, 12, 642, 1644},
    {"JERUSALEM", 1, 1, 640, 1651},
    {"", 2, 1, 640, 1652},
    {"", 9, 1, 641, 1657},
    {"", 16, 1, 640, 1703},
    {"", 23, 1, 638, 1710},
    {"", 30, 1, 635, 1716},
    {"JERUSALEM", 6, 2, 630, 1723},
    {"", 13, 2, 624, 1729},
    {"", 20, 2, 617, 1735},
    {"", 27, 2, 610, 1740},
    {"JERUSALEM", 6, 3, 602, 1746},
    {"", 13, 3, 554, 1751},
    {"", 20, 3, 545, 1756},
    {"", 27, 3, 536, 1800},
    {"JERUSALEM", 3, 4, 527, 1805},
    {"", 10, 4, 518, 1809},
    {"", 17, 4, 510, 1814},
    {"", 24, 4, 502, 1819},
    {"JERUSALEM", 1, 5, 455, 1824},
    {"", 8, 5, 449, 1829},
    {"", 15, 5, 443, 1834},
    {"", 22, 5, 439, 1838},
    {"", 29, 5, 436, 1843},
    {"JERUSALEM", 5, 6, 434, 1847},
    {"", 12, 6, 434, 1850},
    {"", 19, 6, 434, 1852},
    {"", 26, 6, 436, 1853},
    {"JERUSALEM", 3, 7, 439, 1854},
    {"", 10, 7, 442, 1852},
    {"", 17, 7, 446, 1850},
    {"", 24, 7, 450, 1846},
    {"", 31, 7, 455, 1842},
    {"JERUSALEM", 7, 8, 500, 1836},
    {"", 14, 8, 504, 1829},
    {"", 21, 8, 509, 1822},
    {"", 28, 8, 513, 1813},
    {"JERUSALEM", 4, 9, 517, 1805},
    {"", 11, 9, 522, 1756},
    {"", 18, 9, 526, 1747},
    {"", 25, 9, 530, 1738},
    {"JERUSALEM", 2, 10, 535, 1729},
    {"", 9, 10, 539, 1720},
    {"", 16, 10, 544, 1711},
    {"", 23, 10, 549, 1704},
    {"", 30, 10, 555, 1657},
    {"JERUSALEM", 6, 11, 600, 1651},
    {"", 13, 11, 606, 1646},
    {"", 20, 11, 612, 1642},
    {"", 27, 11, 618, 1640},
    {"JERUSALEM", 4, 12, 624, 1640},
    {"", 11, 12, 629, 1641},
    {"", 18, 12, 634, 1643},
    {"", 26, 12, 638, 1647},
    {"", 31, 12, 640, 1651},
};
