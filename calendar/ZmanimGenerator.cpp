/*
 * Turns the sun's altitude into the numbered times of a day and supplies them in two ways.
 * ComputeZmanimDay fills one day in raw seconds and StoredZmanimValue applies the rounding, so a
 * live lookup through SunZmanimSource and a table written through GeneratedZmanimColumns agree for
 * the same place and day. Both classes keep what they computed last: one day in the former, one
 * location's year in the latter. ParseZmanimLocationList prepares places for the writer by turning
 * the signs round and sorting the names.
 */
#include "calendar/ZmanimGenerator.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "calendar/HebrewCalendar.h"
#include "calendar/SunTimes.h"
#include "platform/CodePage.h"

// The position in this list is the column's stored index: 1 to 11 take indices 0 to 10, and 13
// follows at 11 because 12 is left out.
const std::vector<int> kGeneratedZmanimColumns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18};

namespace {

// In degrees. This one is a signed altitude and is passed on as it stands; the depressions below
// are positive and get their minus sign in ComputeZmanimDay.
constexpr double kHorizonAltitude = -0.833;
constexpr double kDawnDepression = 16.1;
constexpr double kTallitDepression = 11.5;
constexpr double kNightfallDepression = 6.45;
constexpr double kFastEndDepression = 7.083;
constexpr double kSabbathEndDepression = 8.5;
constexpr double kLateSabbathEndDepression = 16.1;
constexpr int kVisiblePlusSeconds = 150;

int Seconds(const TimeOfDay& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

// The morning and evening times at which the sun stands at the altitude; both empty when it
// does not both reach and leave it within the day.
void AtAltitude(const ZmanimPlace& p, int year, int month, int day, double altitude, std::optional<int>* morning,
                std::optional<int>* evening) {
  TimeOfDay rise, set;
  if (ComputeSunRiseSet(p.latitude, p.longitude, year, month, day, p.timeZone, 0.0, altitude, &rise, &set)) {
    *morning = Seconds(rise);
    *evening = Seconds(set);
  } else {
    // Cleared rather than left alone, because ComputeZmanimDay passes the same scratch variable to
    // several calls.
    morning->reset();
    evening->reset();
  }
}

// The time `hours` proportional hours (a twelfth of the span each) after start.
std::optional<int> ProportionalHours(const std::optional<int>& start, const std::optional<int>& end, double hours) {
  // A missing end or a span that isn't positive gives no time. Otherwise, with a start of 21600
  // and an end of 64800, 3 hours give 21600 + 43200 * 3 / 12 = 32400.
  if (!start || !end || *end <= *start) return std::nullopt;
  return static_cast<int>(std::lround(*start + (*end - *start) * hours / 12.0));
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// The whole field has to be consumed, so "31.5x" fails. The finite check is needed because strtod
// also accepts "inf" and "nan". On failure *out keeps its old value.
bool ParseNumber(const std::string& field, double* out) {
  if (field.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(field.c_str(), &end);
  if (errno != 0 || end != field.c_str() + field.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

std::string DateText(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

}  // namespace

ZmanimDay ComputeZmanimDay(const ZmanimPlace& p, int year, int month, int day) {
  ZmanimDay d;
  auto& s = d.seconds;
  std::optional<int> unused;
  // Columns 1, 3, 13 and 17 have to be filled before the proportional hours further down, which
  // take them as the ends of their day.
  AtAltitude(p, year, month, day, kHorizonAltitude, &s[3], &s[13]);
  s[4] = s[3];
  AtAltitude(p, year, month, day, -kDawnDepression, &s[1], &unused);
  AtAltitude(p, year, month, day, -kTallitDepression, &s[2], &unused);
  AtAltitude(p, year, month, day, -kNightfallDepression, &unused, &s[14]);
  AtAltitude(p, year, month, day, -kFastEndDepression, &unused, &s[15]);
  AtAltitude(p, year, month, day, -kSabbathEndDepression, &unused, &s[16]);
  AtAltitude(p, year, month, day, -kLateSabbathEndDepression, &unused, &s[17]);
  // Needs both 16.1-degree times. Where the sun doesn't sink that far this column stays empty,
  // while 6 to 11, which rest on sunrise and sunset, can still have values.
  s[5] = ProportionalHours(s[1], s[17], 3);
  s[6] = ProportionalHours(s[3], s[13], 3);
  s[7] = ProportionalHours(s[3], s[13], 4);
  s[8] = ProportionalHours(s[3], s[13], 6);
  s[9] = ProportionalHours(s[3], s[13], 6.5);
  s[10] = ProportionalHours(s[3], s[13], 9.5);
  s[11] = ProportionalHours(s[3], s[13], 10.75);
  // Unrounded, like the rest of the array. StoredZmanimValue doesn't read this entry but starts
  // again from column 4.
  if (s[4]) s[18] = *s[4] + kVisiblePlusSeconds;
  return d;
}

// Integer division drops the remainder after half a minute is added: 21629 becomes 21600, and
// 21630 becomes 21660.
int RoundZmanToMinute(int seconds) { return (seconds + 30) / 60 * 60; }

std::optional<int> StoredZmanimValue(const ZmanimDay& day, int column) {
  if (column < 1 || column > kZmanimColumnCount) return std::nullopt;
  // Rounding comes before the 150 seconds, so the result ends on a half minute: 21610 gives 21600
  // + 150 = 21750, where rounding the sum 21760 would give 21780. Differences between days
  // therefore stay whole minutes.
  if (column == 18) {
    if (!day.seconds[4]) return std::nullopt;
    return RoundZmanToMinute(*day.seconds[4]) + kVisiblePlusSeconds;
  }
  if (!day.seconds[column]) return std::nullopt;
  return RoundZmanToMinute(*day.seconds[column]);
}

void SunZmanimSource::SetPlace(const ZmanimPlace& place) {
  place_ = place;
  // Year 0 marks the cached day as stale, so the next request for an ordinary year is computed for
  // the new place.
  cachedYear_ = 0;
}

int SunZmanimSource::GetTimeForDate(const std::string&, int year, int month, int day, int column, bool) {
  if (year != cachedYear_ || month != cachedMonth_ || day != cachedDay_) {
    cached_ = ComputeZmanimDay(place_, year, month, day);
    cachedYear_ = year;
    cachedMonth_ = month;
    cachedDay_ = day;
  }
  const std::optional<int> v = StoredZmanimValue(cached_, column);
  return v && *v >= 0 && *v <= kZmanimMaxValue ? *v : -1;
}

bool ParseZmanimLocationList(const std::string& utf8Text, std::vector<ZmanimPlace>* places, std::string* error) {
  places->clear();
  int lineNumber = 0;
  std::size_t pos = 0;
  // Clears the places already read, so a failed call doesn't hand back part of a list.
  auto fail = [&](const std::string& line, const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNumber) + " (\"" + Trim(line) + "\"): " + why;
    places->clear();
    return false;
  };
  // The <= lets the loop run once for an empty text and once more after a final newline; the blank
  // line seen there is skipped.
  while (pos <= utf8Text.size()) {
    std::size_t eol = utf8Text.find('\n', pos);
    if (eol == std::string::npos) eol = utf8Text.size();
    const std::string line = utf8Text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNumber;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
      // Empty fields are kept, so a comma after the time zone makes a fifth field and the line is
      // refused.
      std::size_t comma = trimmed.find(',', start);
      fields.push_back(Trim(trimmed.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (fields.size() != 4)
      return fail(line,
                  "expected 4 fields (name, latitude, longitude, time zone), found " + std::to_string(fields.size()));
    const std::string& name = fields[0];
    if (name.empty()) return fail(line, "the name is empty");
    // The cast is needed because bytes of UTF-8 letters can be negative as char, which isdigit
    // doesn't allow.
    for (char c : name)
      if (std::isdigit(static_cast<unsigned char>(c)) || c == '-')
        return fail(line, "a name may not contain a digit or '-'");
    std::size_t unmappable = 0;
    std::string name1255 = cp1255::FromUtf8(name, &unmappable);
    if (unmappable != 0) return fail(line, "the name has letters that Windows-1255 cannot hold");
    // Measured after conversion, since the limit is in Windows-1255 bytes: a Hebrew letter takes
    // two bytes in UTF-8 but one here.
    if (name1255.size() > static_cast<std::size_t>(kZmanimMaxNameLength))
      return fail(line, "the name has " + std::to_string(name1255.size()) + " bytes in Windows-1255, at most 49");
    double latitude = 0, longitude = 0, zone = 0;
    if (!ParseNumber(fields[1], &latitude) || latitude < -90 || latitude > 90)
      return fail(line, "the latitude must be a number from -90 to 90");
    if (!ParseNumber(fields[2], &longitude) || longitude < -180 || longitude > 180)
      return fail(line, "the longitude must be a number from -180 to 180");
    if (!ParseNumber(fields[3], &zone) || zone != std::floor(zone) || zone < -12 || zone > 14)
      return fail(line, "the time zone must be a whole number of hours from -12 to 14");
    for (const ZmanimPlace& other : *places)
      if (other.name == name1255) return fail(line, "the name is listed twice");
    ZmanimPlace p;
    p.name = std::move(name1255);
    p.latitude = latitude;
    // East and zones ahead of UTC are positive in the list but negative in ZmanimPlace: 35.2
    // becomes -35.2, and zone 2 becomes -2.
    p.longitude = -longitude;
    p.timeZone = -static_cast<int>(zone);
    places->push_back(std::move(p));
  }
  if (places->empty()) {
    if (error) *error = "the list holds no location";
    return false;
  }
  // std::string compares bytes as unsigned, which is the order BuildZmanimTableImage insists on.
  std::sort(places->begin(), places->end(), [](const ZmanimPlace& a, const ZmanimPlace& b) { return a.name < b.name; });
  return true;
}

ZmanimTableLayout GeneratedZmanimLayout(const std::vector<ZmanimPlace>& places, int firstYear, int lastYear) {
  ZmanimTableLayout layout;
  layout.firstYear = firstYear;
  layout.lastYear = lastYear;
  layout.columns = kGeneratedZmanimColumns;
  // Names keep the order of places, so a location index in the table is also the index
  // GeneratedZmanimColumns uses into its list.
  for (const ZmanimPlace& p : places) layout.names.push_back(p.name);
  layout.notice = "Daily times of day (zmanim) for " + std::to_string(places.size()) + " locations, Gregorian years " +
                  std::to_string(firstYear) + " to " + std::to_string(lastYear) +
                  ", in seconds after midnight in the standard time of each location, rounded to whole minutes. "
                  "Computed from the position of the sun by the program's own zmanim-table generator.";
  layout.rights = "Computed data, made by the program's own generator; no other table was copied.";
  layout.description =
      "Sun below horizon: 1,17 16.1deg; 2 11.5; 14 6.45; 15 7.083; 16 8.5. 3,13 sea level -0.833; 4 = 3 (no "
      "relief); 18 = 4+150s. Proportional hours: 5 3h of 1-17; of 3-13: 6 3h, 7 4h, 8 6h, 9 6.5h, 10 9.5h, 11 "
      "10.75h. Minutes rounded, 30s up.";
  return layout;
}

bool GeneratedZmanimColumns::GetColumn(int locationIndex, int year, int column, int yearDays, int* values,
                                       std::string* error) {
  if (locationIndex < 0 || locationIndex >= static_cast<int>(places_.size())) return false;
  const ZmanimPlace& place = places_[locationIndex];
  // The writer asks for the columns of one location and year in turn, so the days are computed
  // once and serve them all.
  if (locationIndex != cachedLocation_ || year != cachedYear_) {
    days_.clear();
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= HebrewCalendar::GetGregorianMonthLength(year, month); ++day)
        days_.push_back(ComputeZmanimDay(place, year, month, day));
    cachedLocation_ = locationIndex;
    cachedYear_ = year;
  }
  auto fail = [&](int dayIndex, const std::string& why) {
    // Turns a zero-based day of the year into a date: in a common year, 59 less 31 for January and
    // 28 for February leaves 0, which is March 1.
    int month = 1, rest = dayIndex;
    while (rest >= HebrewCalendar::GetGregorianMonthLength(year, month))
      rest -= HebrewCalendar::GetGregorianMonthLength(year, month++);
    if (error)
      *error = place.name + ": column " + std::to_string(column) + " (" + ZmanimColumnName(column, true) + "), " +
               DateText(year, month, rest + 1) + ": " + why;
    return false;
  };
  for (int i = 0; i < yearDays && i < static_cast<int>(days_.size()); ++i) {
    std::optional<int> v = StoredZmanimValue(days_[i], column);
    if (!v) return fail(i, "no time on this day");
    if (*v < 0 || *v > kZmanimMaxValue) return fail(i, "the time lies outside the day");
    // Compares rounded values. EncodeZmanimColumn also refuses steps above kZmanimMaxStep, but
    // here the message can name the place and date.
    if (i > 0 && std::abs(*v - values[i - 1]) > kZmanimMaxStep)
      return fail(i, "the time moves by " + std::to_string(std::abs(*v - values[i - 1])) +
                         " seconds from the day before, more than 250");
    values[i] = *v;
  }
  return true;
}

bool WriteGeneratedZmanimTable(std::string_view path, const std::vector<ZmanimPlace>& places, int firstYear,
                               int lastYear, std::string* error) {
  if (firstYear < kZmanimEarliestYear || lastYear > kZmanimLatestYear || firstYear > lastYear) {
    if (error)
      *error = "the years " + std::to_string(firstYear) + " to " + std::to_string(lastYear) +
               " lie outside 2000 to 2050 (or the first is after the last)";
    return false;
  }
  // The provider holds a reference to places, not a copy, so the list has to outlive it.
  GeneratedZmanimColumns provider(places);
  return WriteZmanimTableFile(path, GeneratedZmanimLayout(places, firstYear, lastYear), provider, error);
}
