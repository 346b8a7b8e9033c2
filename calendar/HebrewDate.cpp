/*
 * Keeps a Hebrew day, month and year with a time of day, and leaves the calendar arithmetic to the
 * engine that engine_ points to. Anything that needs the civil date, such as the zmanim lookups,
 * converts a copy on demand through GregorianCopy, so no Gregorian value is stored. Moves by days
 * all end in AddDays, which changes the date but neither the time nor the invalid flag. The texts
 * of the day go into a caller's string, mostly from study, portion and memorial helpers. Sun and
 * zmanim times also depend on shared settings: the table, the location and the sunrise flags.
 */
#include "calendar/HebrewDate.h"

#include <cstdio>

#include "calendar/CalendarText.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/MemorialDays.h"
#include "calendar/ParashaYear.h"
#include "calendar/StudyCycles.h"
#include "calendar/SunTimes.h"
#include "calendar/ZmanimSource.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace {

// The abbreviated tractate names of the study texts and their full names.
void ExpandTractateNames(std::string* text, bool mishnaNames) {
  static const char* const kTalmud[][2] = {
      {"ע''ז", "עבודה זרה"}, {"ב''ק", "בבא קמא"}, {"ב''מ", "בבא מציעא"}, {"ב''ב", "בבא בתרא"}};
  static const char* const kMishna[][2] = {{"ר''ה", "ראש השנה"}, {"מעשר.ש", "מעשר שני"}, {"מועד.ק", "מועד קטן"}};
  // The Talmud pairs are replaced in both modes; the flag only adds the Mishna pairs after them.
  for (const auto& pair : kTalmud) ReplaceAll(*text, cp1255::W(pair[0]), cp1255::W(pair[1]));
  if (mishnaNames)
    for (const auto& pair : kMishna) ReplaceAll(*text, cp1255::W(pair[0]), cp1255::W(pair[1]));
}

// The hour on the clock now, not the hour_ stored in a date.
int LocalHour() { return plat::LocalTime(plat::WallTime()).tm_hour; }

}  // namespace

// ---- Construction and setting -----------------------------------------------------------------

HebrewDate::HebrewDate() {
  // Must come first: engine_ starts as a null pointer and the conversion below calls through it.
  Reset();
  std::tm now = plat::LocalTime(plat::WallTime());
  // std::tm counts months from 0 and years from 1900, so tm_mon 0 and tm_year 124 mean January
  // 2024.
  int d = now.tm_mday, m = now.tm_mon + 1, y = now.tm_year + 1900;
  if (engine_->GregorianToHebrew(&d, &m, &y, true)) {
    day_ = d;
    month_ = m;
    year_ = y;
  } else {
    day_ = month_ = year_ = 0;
    invalid_ = 1;
  }
  // The time is filled in even when the conversion failed, so only the date part is zero then.
  hour_ = now.tm_hour;
  minute_ = now.tm_min;
  second_ = now.tm_sec;
}

// Unlike assignment, the defaulted copy constructor takes the engine along, so a new copy
// calculates with the same engine as its source.
HebrewDate& HebrewDate::operator=(const HebrewDate& other) {
  if (this != &other) CopyFrom(other);
  return *this;
}

// Callers that want midnight must clear the time themselves, as SetFromDate does.
void HebrewDate::Reset() {
  engine_ = &g_DefaultCalendar;
  invalid_ = 0;
  day_ = 1;
  month_ = 1;
  year_ = 1;
}

void HebrewDate::SetFromDate(int day, int month, int year, bool isHebrew) {
  // This also puts back the default engine, dropping one given through SetEngine; TrySet keeps the
  // current engine.
  Reset();
  if (!isHebrew) engine_->GregorianToHebrew(&day, &month, &year, true);
  day_ = day;
  month_ = month;
  year_ = year;
  hour_ = minute_ = second_ = 0;
}

bool HebrewDate::TrySet(int day, int month, int year, bool isHebrew) {
  // The conversion works on the by-value parameters, so a failure leaves the stored date and time
  // as they were.
  if (!isHebrew && !engine_->GregorianToHebrew(&day, &month, &year, true)) {
    invalid_ = 1;
    return false;
  }
  day_ = day;
  month_ = month;
  year_ = year;
  hour_ = minute_ = second_ = 0;
  invalid_ = 0;
  return true;
}

void HebrewDate::SetFromDateTime(const DateRecord& record) {
  Reset();
  day_ = record.day;
  month_ = record.month;
  year_ = record.year;
  hour_ = record.hour;
  minute_ = record.minute;
  second_ = record.second;
}

void HebrewDate::CopyFrom(const HebrewDate& other) {
  day_ = other.day_;
  month_ = other.month_;
  year_ = other.year_;
  hour_ = other.hour_;
  minute_ = other.minute_;
  second_ = other.second_;
  invalid_ = other.invalid_;
}

// ---- Reading, comparing and moving -----------------------------------------------------------------

int HebrewDate::GetDayOfWeek() const { return engine_->GetWeekday(day_, month_, year_); }

// The year goes first here, while GetWeekday takes the day first. All are plain ints, so the
// compiler would not notice a swap.
bool HebrewDate::IsSummerTime() const { return engine_->IsSummerTime(year_, month_, day_); }
bool HebrewDate::IsLeapYear() const { return g_DefaultCalendar.IsLeapYear(year_); }

// Months are numbered from Tishri, the start of the year, so comparing year, month and day numbers
// in turn gives calendar order.
int HebrewDate::Compare(const HebrewDate& other) const {
  if (year_ != other.year_) return year_ > other.year_ ? 1 : -1;
  if (month_ != other.month_) return month_ > other.month_ ? 1 : -1;
  if (day_ != other.day_) return day_ > other.day_ ? 1 : -1;
  return 0;
}

void HebrewDate::AddDays(int n) {
  // Negating INT_MIN would overflow, so that one value steps back INT_MAX days instead. Zero
  // leaves the date alone.
  if (n > 0) engine_->StepHebrewForward(&day_, &month_, &year_, n);
  else if (n < 0) engine_->StepHebrewBack(&day_, &month_, &year_, n == INT_MIN ? INT_MAX : -n);
}

HebrewDate& HebrewDate::NextDay() {
  AddDays(1);
  return *this;
}

HebrewDate& HebrewDate::PreviousDay() {
  AddDays(-1);
  return *this;
}

HebrewDate& HebrewDate::operator+=(int n) {
  AddDays(n);
  return *this;
}

HebrewDate& HebrewDate::operator-=(int n) {
  // The same overflow guard as in AddDays. A negative n moves forward: subtracting -3 adds 3 days.
  AddDays(n == INT_MIN ? INT_MAX : -n);
  return *this;
}

HebrewDate HebrewDate::Plus(int n) const {
  HebrewDate d(*this);
  d.AddDays(n);
  return d;
}

HebrewDate HebrewDate::Minus(int n) const {
  HebrewDate d(*this);
  d -= n;
  return d;
}

int HebrewDate::DaysSince(const HebrewDate& other) const {
  return engine_->HebrewDayDifference(day_, month_, year_, other.day_, other.month_, other.year_);
}

// ---- Gregorian side ---------------------------------------------------------------------------------

bool HebrewDate::GregorianCopy(int* day, int* month, int* year) const {
  *day = day_;
  *month = month_;
  *year = year_;
  // The engine converts in place, which is why the outputs are loaded with the Hebrew date first.
  // Callers use them only when this returns true.
  return engine_->HebrewToGregorian(day, month, year, true);
}

void HebrewDate::ToGregorian(DateRecord* out) const {
  int d, m, y;
  *out = DateRecord();
  // Set takes the year first, the reverse of the order used by GregorianCopy.
  if (GregorianCopy(&d, &m, &y)) out->Set(y, m, d, 0, 0, 0);
}

// Zero stands for a failed conversion. Each of these three getters converts anew, so ToGregorian
// is cheaper when more than one part is needed.
int HebrewDate::GetGregorianYear() const {
  int d, m, y;
  return GregorianCopy(&d, &m, &y) ? y : 0;
}

int HebrewDate::GetGregorianMonth() const {
  int d, m, y;
  return GregorianCopy(&d, &m, &y) ? m : 0;
}

int HebrewDate::GetGregorianDay() const {
  int d, m, y;
  return GregorianCopy(&d, &m, &y) ? d : 0;
}

// A date that cannot be converted comes out as "0/0/0".
void HebrewDate::FormatGregorian(std::string* out) const {
  DateRecord g;
  ToGregorian(&g);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d/%d/%d", g.day, g.month, g.year);
  *out = buf;
}

// ---- Texts ------------------------------------------------------------------------------------------------

void HebrewDate::Format(std::string* out, bool weekday, bool year, bool month, bool day) const {
  if (invalid_) {
    *out = "ERROR";
    return;
  }
  out->clear();
  // Holds what must precede the next part and stays empty until one is written, so the text never
  // starts with a separator whichever parts are chosen.
  std::string separator;
  if (weekday) {
    int w = GetDayOfWeek();
    // A weekday outside 1 to 7 is left out together with its comma.
    if (w >= 1 && w <= 7) {
      *out += cp1255::W("יום ");
      *out += HebrewWeekdayName(w);
      separator = ", ";
    }
  }
  std::string part;
  if (day) {
    HebrewCalendar::FormatDayOfMonth(&part, day_);
    *out += separator + part;
    separator = " ";
  }
  if (month) {
    engine_->GetMonthName(&part, year_, month_);
    *out += separator + part;
    separator = ", ";
  }
  if (year) {
    HebrewCalendar::FormatYear(&part, year_);
    *out += separator + part;
  }
}

void HebrewDate::FormatWithOmer(std::string* out, bool weekday) const {
  std::string date, omer;
  Format(&date, weekday, true, true, true);
  // The clock decides, even when the date is not today. For 15 Nisan, nothing is added at 10:00,
  // but at 17:00 the next day, 16 Nisan, gives count 1 for the coming night.
  if (LocalHour() < 16) {
    GetOmerText(&omer, false);
    *out = omer.empty() ? date : date + " (" + omer + cp1255::W(" לעומר)");
  } else {
    Plus(1).GetOmerText(&omer, false);
    *out = omer.empty() ? date : date + cp1255::W(" (בלילה סופרים ") + omer + cp1255::W(" לעומר)");
  }
}

void HebrewDate::FormatTime(std::string* out, bool seconds) const {
  char buf[48];
  if (seconds) std::snprintf(buf, sizeof buf, "%d:%02d:%02d", hour_, minute_, second_);
  else std::snprintf(buf, sizeof buf, "%d:%02d", hour_, minute_);
  *out = buf;
}

// ---- Molad ------------------------------------------------------------------------------------------------

int HebrewDate::GetMoladTime() const { return engine_->GetMoladTime(*this); }

void HebrewDate::FormatMoladTime(std::string* out) const { engine_->FormatMoladTime(out, *this); }

// ---- Times of day -------------------------------------------------------------------------------------------

int HebrewDate::GetZmanTime(int column, bool anyYear) const {
  // Bit 0 of the flags swaps the visible sunrise for column 18; bit 1 is read separately in
  // FormatZmanTime.
  if (column == kZmanSunriseVisible && (g_VisibleSunriseFlags & 1)) column = kZmanSunriseVisiblePlus;
  if (column == kZmanCandleLighting) {
    int sunset = GetZmanTime(kZmanSunsetSeaLevel, true);
    // With sunset at 18:00 (64800) and 40 minutes, the result is 62400, or 17:20. The summer hour
    // is already in the sunset value, and -1 is passed on unchanged.
    return sunset == -1 ? -1 : sunset - g_CandleLightingMinutes * 60;
  }
  bool summer = IsSummerTime();
  int d, m, y;
  if (!GregorianCopy(&d, &m, &y)) return 0;
  if (!g_CalendarZmanimTable) return -1;
  if (d < 1 || d > 31 || m < 1 || m > 12) return 0;
  int t = g_CalendarZmanimTable->GetTimeForDate(g_CalendarLocationName, y, m, d, column, anyYear);
  // The marker -1 must not be shifted, or it would look like a real time. Otherwise 21600 (6:00)
  // becomes 25200 (7:00) in summer.
  if (t != -1 && summer) t += 3600;
  return t;
}

void HebrewDate::FormatZmanTime(std::string* out, int column, bool anyYear) const {
  // Tests the column as the caller gave it, before GetZmanTime may swap it for column 18.
  bool seconds = column == kZmanSunriseVisible && (g_VisibleSunriseFlags & 2);
  FormatTimeOfDay(out, GetZmanTime(column, anyYear), seconds);
}

// Tries the zmanim table, then the sun table, then a calculation from the coordinates. Summer time
// is applied once on each path: inside GetZmanTime, by the added 3600, or through the offset
// passed to ComputeSunRiseSet.
int HebrewDate::GetSunrise() const {
  if (g_CalendarZmanimTable) return GetZmanTime(kZmanSunriseVisible, true);
  bool summer = IsSummerTime();
  int d, m, y;
  if (!GregorianCopy(&d, &m, &y)) return 0;
  if (SunTableHasEntries()) {
    if (d < 1 || d > 31 || m < 1 || m > 12) return 0;
    return SunTableSunrise(m, d) + (summer ? 3600 : 0);
  }
  TimeOfDay rise, set;
  ComputeSunRiseSet(g_CalendarLatitude, g_CalendarLongitude, y, m, d, g_CalendarTimeZone, summer ? 1.0 : 0.0, -0.833,
                    &rise, &set);
  return rise.hour * 3600 + rise.minute * 60 + rise.second;
}

// Uses the same three sources as GetSunrise, but a failed conversion gives -1 rather than 0.
// GetSunsetTime treats both as no time.
int HebrewDate::GetSunset() const {
  if (g_CalendarZmanimTable) return GetZmanTime(kZmanSunsetSeaLevel, true);
  bool summer = IsSummerTime();
  int d, m, y;
  if (!GregorianCopy(&d, &m, &y)) return -1;
  if (SunTableHasEntries()) {
    if (d < 1 || d > 31 || m < 1 || m > 12) return 0;
    return SunTableSunset(m, d) + (summer ? 3600 : 0);
  }
  TimeOfDay rise, set;
  ComputeSunRiseSet(g_CalendarLatitude, g_CalendarLongitude, y, m, d, g_CalendarTimeZone, summer ? 1.0 : 0.0, -0.833,
                    &rise, &set);
  return set.hour * 3600 + set.minute * 60 + set.second;
}

void HebrewDate::GetSunriseTime(TimeOfDay* out, bool seconds) const {
  *out = TimeOfDay();
  int t = GetSunrise();
  if (t <= 0) return;
  SplitSecondsHMS(t, &out->hour, &out->minute, &out->second);
  // Seconds are cut off, not rounded: 6:12:48 becomes 6:12:00.
  if (!seconds) out->second = 0;
}

void HebrewDate::GetSunsetTime(TimeOfDay* out) const {
  *out = TimeOfDay();
  int t = GetSunset();
  if (t <= 0) return;
  SplitSecondsHM(t, &out->hour, &out->minute);
}

// ---- Descriptions of the day --------------------------------------------------------------------------------------

void HebrewDate::GetOmerText(std::string* out, bool asHtml) const {
  out->clear();
  // Months in plain-year numbering: Nisan 7, Iyar 8, Sivan 9.
  int month = month_;
  // A leap year has an extra Adar, which moves Nisan from 7 to 8. Without the shift, 16 Adar II
  // (month 7) would be taken for the first omer day.
  if (engine_->IsLeapYear(year_) && month >= 7) --month;
  int n = 0;
  // 16 Nisan gives 1 and 30 Nisan 15; 1 Iyar gives 16 and 29 Iyar 44; 1 Sivan gives 45 and 5 Sivan
  // 49.
  if (month == 7 && day_ >= 16) n = day_ - 15;
  else if (month == 8) n = day_ + 15;
  else if (month == 9 && day_ <= 5) n = day_ + 44;
  if (n < 1 || n > 49) return;
  std::string numeral;
  // The day-of-month formatter is borrowed for the numeral, so here it receives numbers up to 49.
  HebrewCalendar::FormatDayOfMonth(&numeral, n);
  if (!asHtml) {
    *out = numeral;
    return;
  }
  *out =
      "<div style='width=25; border-width: 0px;border-style:solid; border-color=RGB(255,255,255);  "
      "background-color:#ffffff; padding:0px; margin:0px; font-size:15px;'><b>" +
      numeral + "</b><br><small><small>" + cp1255::W("לעומר") + "</small></small></div>";
}

void HebrewDate::GetParashaText(std::string* out) const {
  out->clear();
  if (GetDayOfWeek() == 7) g_ParashaYear.GetName(out, day_, month_, year_);
}

// The leading :: is needed because the member of the same name would otherwise hide the free
// function.
void HebrewDate::GetMemorialText(std::string* out) const { ::GetMemorialText(out, *this); }

void HebrewDate::GetDafYomiText(std::string* out, bool expand, int* bookId) const {
  GetDafYomiForDate(out, *this, bookId);
  // Mishna-only abbreviations stay as they are in this text, since the flag is false.
  if (expand) ExpandTractateNames(out, false);
}

void HebrewDate::GetYerushalmiDafText(std::string* out) const { GetYerushalmiDafForDate(out, *this); }

void HebrewDate::GetDailyMishnaText(std::string* out, bool expand, MishnaRef* first, MishnaRef* second) const {
  GetDailyMishnayot(out, *this, " - ", false, first, second);
  if (expand) ExpandTractateNames(out, true);
}

void HebrewDate::GetMishnaBeruraText(std::string* out) const { GetMishnaBeruraForDate(out, *this); }
