/*
 * Turns Hebrew and Gregorian dates into one running day number and back, so conversions, day
 * steps, differences and weekdays become plain additions. A Hebrew year begins at its computed
 * molad of Tishri plus a postponement, and its length is the distance to the next year's start.
 * The engine caches one such year, with month starts and a day-to-month table, and replaces it
 * whenever another year is asked for, so code that changes years midway must first copy what it
 * needs. Summer dates hang on the cached year, while the molad table is shared by the engines. The
 * last part reads and writes Hebrew numerals.
 */
#include "calendar/HebrewCalendar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calendar/CalendarText.h"
#include "calendar/HaftarotFile.h"
#include "calendar/HebrewDate.h"
#include "calendar/MemorialDays.h"
#include "calendar/SunTimes.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

// Settings start as the default location until the calendar settings are applied.
std::string g_CalendarLocationName = "* ";
double g_CalendarLatitude = 32.08;
double g_CalendarLongitude = -34.82;
int g_CalendarTimeZone = -2;
int g_SummerTimeMode = kSummerTimeAuto;
ZmanimSource* g_CalendarZmanimTable = nullptr;
int g_CandleLightingMinutes = 30;
bool g_TimeFormat24 = false;
int g_MotsashMode = 0;
int g_TooltipMode = 0;
int g_VisibleSunriseFlags = 1;

ConversionPair g_LastGregorianPair = {{16, 9, 2004}, {1, 1, 5765}};
ConversionPair g_LastHebrewPair = {{1, 1, 5765}, {16, 9, 2004}};

MoladDayTable g_MoladDayTable;

namespace {

using i64 = std::int64_t;

// Index 0 is cycle year 1, so the ones mark cycle years 3, 6, 8, 11, 14, 17 and 19. For 5784, 5783
// mod 19 is 7, a leap year; 5785 gives 8, a plain one.
constexpr int kLeapPattern[19] = {0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1};

// Heshvan (29) and Kislev (30) are starting values here; ComputeYear overwrites them in the
// engine's own table for the year at hand.
constexpr int kPlainMonths[13] = {0, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29};
constexpr int kLeapMonths[14] = {0, 30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29};
constexpr int kGregorianMonths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Rounds toward minus infinity, where C++ division rounds toward zero. Years before 1 and negative
// day numbers need this: FloorDiv(-1, 19) is -1 and FloorMod(-1, 19) is 18, a usable table index,
// while -1 % 19 would be -1.
constexpr i64 FloorDiv(i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
constexpr i64 FloorMod(i64 a, i64 b) { return a - FloorDiv(a, b) * b; }

// The 19-year cycle, extended to every year (the year before year 1 is cycle year 19).
constexpr bool IsLeap(i64 year) { return kLeapPattern[FloorMod(year - 1, 19)] != 0; }

// Leap years among the first n years of a cycle.
constexpr int kLeapsBefore[19] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6};

// Twelve months a year, seven leap months per full cycle, and those of the cycle begun. For 5765,
// y is 5764, which is 303 cycles and 7 years: 69168 + 2121 + 2 = 71291 months.
constexpr i64 MonthsBeforeYear(i64 year) {
  i64 y = year - 1;
  return 12 * y + 7 * FloorDiv(y, 19) + kLeapsBefore[FloorMod(y, 19)];
}

// The molad of Tishri, with hours counted from 18:00 of the evening before its day.
struct TishriMolad {
  i64 day = 0;      // day number (weekday = day mod 7, 1 = Sunday, 0 = Sabbath)
  int hours = 0;    // 0-23 from 18:00
  int parts = 0;    // 0-1079
  int weekday = 0;  // 0-6
};

// Adds 29 days, 12 hours and 793 parts (1080 to the hour) per month to the first molad, day 2 at 5
// hours 204 parts. Parts must be carried into hours before hours are carried into days. With 71291
// months elapsed the result is day 2105267, 19 hours, 287 parts, weekday 3.
constexpr TishriMolad MoladOfMonthsElapsed(i64 elapsed) {
  TishriMolad m;
  i64 parts = elapsed * 793 + 204;
  i64 hours = elapsed * 12 + 5 + FloorDiv(parts, 1080);
  m.parts = static_cast<int>(FloorMod(parts, 1080));
  m.day = elapsed * 29 + 2 + FloorDiv(hours, 24);
  m.hours = static_cast<int>(FloorMod(hours, 24));
  m.weekday = static_cast<int>(FloorMod(m.day, 7));
  return m;
}

// Days by which 1 Tishri follows the day of its molad (0, 1 or 2).
constexpr int Postponement(const TishriMolad& m, bool leap, bool previousLeap) {
  // The new year may not fall on a Sunday, Wednesday or Friday.
  auto adu = [](int w) { return w == 1 || w == 4 || w == 6; };
  // Besides those weekdays, a molad at 18 hours (noon) or later postpones. The Tuesday limit in a
  // plain year prevents a year of 356 days, and the Monday limit after a leap year prevents one of
  // 382. Both stop at 17 hours because later moladot are already caught.
  bool postpone =
      adu(m.weekday) || m.hours >= 18 ||
      (!leap && m.weekday == 3 && ((m.hours == 9 && m.parts >= 204) || (m.hours >= 10 && m.hours <= 17))) ||
      (previousLeap && m.weekday == 2 && ((m.hours == 15 && m.parts >= 589) || (m.hours >= 16 && m.hours <= 17)));
  if (!postpone) return 0;
  // One day's delay may itself land on a forbidden weekday, which costs a second day. The molad of
  // Tishri 5765 is on a Tuesday at 19 hours; Wednesday is forbidden, so the year begins on
  // Thursday, two days later.
  return adu((m.weekday + 1) % 7) ? 2 : 1;
}

// Needs no engine and leaves the cached year alone, so neighbouring years can be probed freely.
// For 5765 it gives 2105267 + 2 = 2105269.
constexpr i64 YearStartDay(i64 year) {
  TishriMolad m = MoladOfMonthsElapsed(MonthsBeforeYear(year));
  return m.day + Postponement(m, IsLeap(year), IsLeap(year - 1));
}

// Gregorian day numbers: days since 1 January 1970 of the proleptic Gregorian calendar.
constexpr i64 DaysFromCivil(i64 y, int m, int d) {
  // Counting years from 1 March puts the leap day last, so month offsets do not depend on leap
  // years. January and February therefore belong to the year before.
  y -= m <= 2 ? 1 : 0;
  const i64 era = FloorDiv(y, 400);
  const i64 yoe = y - era * 400;
  // Months from March on repeat a pattern of 153 days per five months, which this integer formula
  // reproduces.
  const i64 doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. The 719468 days move the origin from 1 January 1970 to 1 March of
// year 0, where the 400-year periods of 146097 days begin.
void CivilFromDays(i64 z, int* day, int* month, int* year) {
  z += 719468;
  const i64 era = FloorDiv(z, 146097);
  const unsigned doe = static_cast<unsigned>(z - era * 146097);  // 0-146096
  // Takes out the leap days gathered so far before dividing by 365. The last term keeps the final
  // day of the 400-year period in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *day = d;
  *month = m;
  *year = static_cast<int>(static_cast<i64>(yoe) + era * 400 + (m <= 2 ? 1 : 0));
}

// Hebrew day number minus Gregorian day number of the same day, fixed by the pair
// 16 September 2004 = 1 Tishri 5765.
constexpr i64 kHebrewDayOffset = YearStartDay(5765) - DaysFromCivil(2004, 9, 16);
// Checks at compile time that the molad and postponement arithmetic still gives a known weekday in
// another year than the one that fixes the offset.
static_assert(FloorMod(YearStartDay(5785), 7) == 5, "1 Tishri 5785 is a Thursday");

// A year near a day number (exact or one off).
i64 EstimateYear(i64 number) {
  // The mean year is 235 months of 765,433 parts over 19 years; 25,920 parts make a day.
  return 1 + FloorDiv((number - YearStartDay(1)) * 19 * 25920, 235LL * 765433);
}

// The years within which a date that names no day of its year is carried day by day.
constexpr i64 kMaxYear = 1000000;

}  // namespace

// The engines must stay below the settings: their constructors read g_CalendarLocationName, and
// objects in one source file are initialised in order of definition.
HebrewCalendar g_DefaultCalendar;
HebrewCalendar g_ServiceCalendar;

HebrewCalendar::HebrewCalendar() {
  // Slots that the loops below do not fill need a value too; the year length and month count stay
  // 0 until ComputeYear runs.
  for (int& v : monthTable_) v = 0;
  for (int m = 1; m <= 12; ++m) monthTable_[kPlainBase + m] = kPlainMonths[m];
  for (int m = 1; m <= 13; ++m) monthTable_[kLeapBase + m] = kLeapMonths[m];
  monthTable_[27] = 8888;
  for (int m = 1; m <= 12; ++m) monthTable_[kGregorianBase + m] = kGregorianMonths[m];
  monthTable_[41] = 9999;
  BuildSunInfo(g_CalendarLocationName.c_str());
}

HebrewCalendar::~HebrewCalendar() = default;

// ---- Year set-up ----------------------------------------------------------------------------

void HebrewCalendar::ComputeYear(int year) {
  if (!SunTableHasEntries()) BuildSunInfo(g_CalendarLocationName.c_str());
  // The summer dates are derived from startDay_, so a new year makes them stale.
  summerComputed_ = false;
  hasYear_ = true;
  year_ = year;
  leap_ = IsLeap(year);
  monthsElapsed_ = MonthsBeforeYear(year);
  TishriMolad molad = MoladOfMonthsElapsed(monthsElapsed_);
  startDay_ = molad.day + Postponement(molad, leap_, IsLeap(year - 1));
  // The length follows from two year starts, and the variable months are then fitted to it. A
  // plain year of 355 days, such as 5785, gives Heshvan 30 days; a leap year of 383, such as 5784,
  // cuts Kislev to 29.
  int length = static_cast<int>(YearStartDay(static_cast<i64>(year) + 1) - startDay_);
  int base = leap_ ? 384 : 354;
  int heshvan = 29, kislev = 30;
  if (length == base + 1) heshvan = 30;
  if (length == base - 1) kislev = 29;
  monthTable_[kPlainBase + 2] = monthTable_[kLeapBase + 2] = heshvan;
  monthTable_[kPlainBase + 3] = monthTable_[kLeapBase + 3] = kislev;
  monthTable_[kYearLengthSlot] = length;
  monthTable_[kMonthCountSlot] = leap_ ? 13 : 12;
  int count = leap_ ? 13 : 12;
  int tableBase = leap_ ? kLeapBase : kPlainBase;
  monthStart_[0] = 0;
  monthStart_[1] = 0;
  // Runs to month 13 even in a plain year, so that entries 13 and 14 both hold the year's length.
  // HebrewDayNumber clamps months to 14 and may read them.
  for (int m = 1; m <= 13; ++m) monthStart_[m + 1] = monthStart_[m] + (m <= count ? monthTable_[tableBase + m] : 0);
  // Entries past this year's length can remain from a longer year, so readers must check the
  // offset against the length first.
  for (int m = 1; m <= count; ++m)
    std::memset(monthOfDay_ + monthStart_[m], m, static_cast<std::size_t>(monthStart_[m + 1] - monthStart_[m]));
  // Hours from 18:00 become clock hours: 19 becomes 13, and 5 becomes 23. The weekday stays that
  // of the Hebrew day, so an evening molad carries the next day's weekday.
  moladHour_ = static_cast<int>(FloorMod(molad.hours - 6, 24));
  // A minute has 18 parts: 287 parts are 15 minutes and 56 seconds.
  moladMinute_ = molad.parts * 60 / 1080;
  moladSecond_ = molad.parts * 3600 / 1080 % 60;
  moladWeekday_ = molad.weekday == 0 ? 7 : molad.weekday;
  moladParts_ = molad.parts;
  int w = static_cast<int>(FloorMod(startDay_, 7));
  newYearWeekday_ = w == 0 ? 7 : w;
}

int HebrewCalendar::GetNewYearWeekday(int year) {
  SetYear(year);
  return newYearWeekday_;
}

void HebrewCalendar::GetNewYearWeekdayName(std::string* out, int year) {
  *out = HebrewWeekdayName(GetNewYearWeekday(year), "?");
}

void HebrewCalendar::GetMonthName(std::string* out, int year, int month) {
  *out = HebrewMonthName(month, IsLeapYear(year));
}

void HebrewCalendar::FormatMolad(std::string* out, int year) {
  SetYear(year);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s  %02d:%02d:%02d (%d ", HebrewWeekdayName(moladWeekday_, "?").c_str(), moladHour_,
                moladMinute_, moladSecond_, moladParts_);
  *out = buf;
  *out += cp1255::W("חלקים)");
}

// Wider than IsValidHebrewDate: years at or below 0 pass. The year limit comes first so that no
// year beyond it is set up by GetMonthCount.
bool HebrewCalendar::IsWellFormedHebrew(int day, int month, int year) {
  if (year < -kMaxYear || year > kMaxYear || day < 1 || month < 1) return false;
  return month <= GetMonthCount(year) && day <= GetMonthLength(year, month);
}

// ---- Day numbers ------------------------------------------------------------------------------

void HebrewCalendar::SetYearOfDayNumber(std::int64_t number) {
  // Postponements and leap months move real year starts off the mean, so the loops correct the
  // estimate until the number lies between this year's start and the next. HebrewFromDayNumber
  // relies on that when it indexes monthOfDay_.
  i64 y = EstimateYear(number);
  while (YearStartDay(y + 1) <= number) ++y;
  while (YearStartDay(y) > number) --y;
  SetYear(static_cast<int>(y));
}

// The day is added to the first of the month, so a day past the month's end runs on into the next
// month. The offset places the result on the Hebrew scale: 16 September 2004 gives 2105269.
std::int64_t HebrewCalendar::GregorianDayNumber(int day, int month, int year) {
  return DaysFromCivil(year, month, 1) + (day - 1) + kHebrewDayOffset;
}

void HebrewCalendar::GregorianFromDayNumber(std::int64_t number, int* day, int* month, int* year) {
  CivilFromDays(number - kHebrewDayOffset, day, month, year);
}

void HebrewCalendar::CacheGregorianMonth(int month, int year) {
  hasGregorianMonth_ = true;
  gregorianMonth_ = month;
  gregorianYear_ = year;
  gregorianMonthLength_ = GetGregorianMonthLength(year, month);
  gregorianMonthStart_ = GregorianDayNumber(1, month, year);
  // A month outside years 1-4000 may be cached as the result of a Hebrew date; this flag keeps it
  // from being accepted as conversion input.
  gregorianInRange_ = year >= 1 && year <= 4000;
}

void HebrewCalendar::CacheGregorianMonthOf(std::int64_t number) {
  int d, m, y;
  GregorianFromDayNumber(number, &d, &m, &y);
  CacheGregorianMonth(m, y);
}

// ---- Conversion and arithmetic ------------------------------------------------------------------

bool HebrewCalendar::ConvertGregorianToHebrew(int* day, int* month, int* year, bool remember) {
  // An invalid date returns before the cached month is replaced.
  if (!hasGregorianMonth_ || *month != gregorianMonth_ || *year != gregorianYear_) {
    if (!IsValidGregorianDate(*day, *month, *year)) return false;
    CacheGregorianMonth(*month, *year);
  }
  // The cached month skips the validation above, so the day and the range are tested here for both
  // paths.
  if (*day < 1 || *day > gregorianMonthLength_ || !gregorianInRange_) return false;
  // Copied now because the conversion overwrites the caller's values in place.
  const CalendarDate given{*day, *month, *year};
  HebrewFromDayNumber(gregorianMonthStart_ + (*day - 1), day, month, year);
  if (remember) g_LastGregorianPair = {given, {*day, *month, *year}};
  return true;
}

bool HebrewCalendar::ConvertHebrewToGregorian(int* day, int* month, int* year, bool remember) {
  if (*day < 0) *day = -*day;
  // Checked before SetYear. A year in this range can still fail at the end: Hebrew year 1 begins
  // in Gregorian year -3760.
  if (*year < 1 || *year > 7000) return false;
  SetYear(*year);
  const int m = *month;
  if (m < 1 || m > monthTable_[kMonthCountSlot] || *day < 1 || *day > monthStart_[m + 1] - monthStart_[m]) return false;
  const CalendarDate given{*day, m, *year};
  CachedGregorianFromNumber(startDay_ + monthStart_[m] + (*day - 1), day, month, year);
  if (remember) g_LastHebrewPair = {given, {*day, *month, *year}};
  // A day number always gives a well-formed Gregorian date; only its year can be out of range.
  return *year >= 1 && *year <= 4000;
}

// Carrying an ill-formed date uses up part of count, and the rest is added as a day number. From
// 31 Tishri 5785 with count 3, one step gives 1 Heshvan and the other two give 3 Heshvan.
void HebrewCalendar::StepHebrewForward(int* day, int* month, int* year, int count) {
  if (count <= 0) return;
  // A date that names no day of its year is first carried over day by day, as a calendar
  // page would (a day past the month's end moves to the next month).
  for (int guard = 0; count > 0 && !IsWellFormedHebrew(*day, *month, *year) && guard < 64; ++guard, --count) {
    if (*year < -kMaxYear || *year > kMaxYear) return;
    // No Hebrew month is shorter than 29 days, so smaller days skip the lookup. A month beyond the
    // year has length 0 and so rolls over into the next year.
    if (*day > 28 && *day >= GetMonthLength(*year, *month)) {
      *day = 1;
      if (*month >= GetMonthCount(*year)) {
        *month = 1;
        ++*year;
      } else {
        ++*month;
      }
    } else {
      ++*day;
    }
  }
  // A date still ill-formed after 64 steps stays where the carrying left it.
  if (count <= 0 || !IsWellFormedHebrew(*day, *month, *year)) return;
  HebrewFromDayNumber(HebrewDayNumber(*day, *month, *year) + count, day, month, year);
}

void HebrewCalendar::StepHebrewBack(int* day, int* month, int* year, int count) {
  if (count <= 0) return;
  for (int guard = 0; count > 0 && !IsWellFormedHebrew(*day, *month, *year) && guard < 64; ++guard, --count) {
    if (*year < -kMaxYear || *year > kMaxYear) return;
    // Day 0 of Tishri 5785 with count 1 becomes the last day of month 13 of the leap year 5784, 29
    // Elul. A day too large for its month is instead counted down until it fits.
    if (*day < 2) {
      if (*month <= 1) {
        --*year;
        *month = GetMonthCount(*year);
      } else if (*month > GetMonthCount(*year)) {
        *month = GetMonthCount(*year);
      } else {
        --*month;
      }
      *day = GetMonthLength(*year, *month);
    } else {
      --*day;
    }
  }
  if (count <= 0 || !IsWellFormedHebrew(*day, *month, *year)) return;
  HebrewFromDayNumber(HebrewDayNumber(*day, *month, *year) - count, day, month, year);
}

namespace {
// Allows years far outside the 1-4000 of IsValidGregorianDate, so stepping can start or end beyond
// the range that conversion accepts.
bool IsWellFormedGregorian(int day, int month, int year) {
  return year >= -kMaxYear && year <= kMaxYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= HebrewCalendar::GetGregorianMonthLength(year, month);
}
}  // namespace

void HebrewCalendar::StepGregorianForward(int* day, int* month, int* year, int count) {
  if (count <= 0) return;
  for (int guard = 0; count > 0 && !IsWellFormedGregorian(*day, *month, *year) && guard < 64; ++guard, --count) {
    if (*year < -kMaxYear || *year > kMaxYear) return;
    // 28 is the shortest month length, so smaller days need no lookup. 30 February 2024 moves to 1
    // March in one step.
    if (*day > 27 && *day >= GetGregorianMonthLength(*year, *month)) {
      *day = 1;
      if (*month >= 12) {
        *month = 1;
        ++*year;
      } else {
        ++*month;
      }
    } else {
      ++*day;
    }
  }
  if (count <= 0 || !IsWellFormedGregorian(*day, *month, *year)) return;
  GregorianFromDayNumber(GregorianDayNumber(*day, *month, *year) + count, day, month, year);
}

void HebrewCalendar::StepGregorianBack(int* day, int* month, int* year, int count) {
  if (count <= 0) return;
  for (int guard = 0; count > 0 && !IsWellFormedGregorian(*day, *month, *year) && guard < 64; ++guard, --count) {
    if (*year < -kMaxYear || *year > kMaxYear) return;
    // Day 0 of March 2024 goes back to 29 February, since the length is looked up after the month
    // has changed.
    if (*day < 2) {
      if (*month <= 1) {
        --*year;
        *month = 12;
      } else if (*month > 12) {
        *month = 12;
      } else {
        --*month;
      }
      *day = GetGregorianMonthLength(*year, *month);
    } else {
      --*day;
    }
  }
  if (count <= 0 || !IsWellFormedGregorian(*day, *month, *year)) return;
  GregorianFromDayNumber(GregorianDayNumber(*day, *month, *year) - count, day, month, year);
}

// Valid dates lie within 4000 years, under 1.5 million days, so a real difference cannot equal
// kInvalidDayDifference.
int HebrewCalendar::GregorianDayDifference(int d1, int m1, int y1, int d2, int m2, int y2) {
  if (!IsValidGregorianDate(d1, m1, y1) || !IsValidGregorianDate(d2, m2, y2)) return kInvalidDayDifference;
  return static_cast<int>(GregorianDayNumber(d1, m1, y1) - GregorianDayNumber(d2, m2, y2));
}

int HebrewCalendar::HebrewDayDifference(int d1, int m1, int y1, int d2, int m2, int y2) {
  if (!IsValidHebrewDate(d1, m1, y1) || !IsValidHebrewDate(d2, m2, y2)) return kInvalidDayDifference;
  // A day number does not depend on the cached year, so the second call may switch years without
  // spoiling it.
  i64 first = HebrewDayNumber(d1, m1, y1);
  return static_cast<int>(first - HebrewDayNumber(d2, m2, y2));
}

// Does not validate: a month outside 1-14 is clamped and the day is counted from the month's
// start. Remainder 0, the Sabbath, is reported as 7.
int HebrewCalendar::GetWeekday(int day, int month, int year) {
  int w = static_cast<int>(FloorMod(HebrewDayNumber(day, month, year), 7));
  return w == 0 ? 7 : w;
}

// ---- Molad -------------------------------------------------------------------------------------

void ComputeMolad(int monthIndex, int* weekday, int* hour, int* parts, int* minutes, int* seconds) {
  // Widened before multiplying, so a large month index does not overflow int.
  i64 m = monthIndex;
  i64 p = m * 793 + 204;
  // Here hours run from midnight, so the first molad is at 23 hours on a Sunday with 204 parts,
  // 23:11:20. MoladOfMonthsElapsed places the same moment on weekday 2 because its day starts at
  // 18:00.
  i64 h = m * 12 + FloorDiv(p, 1080) + 23;
  int w = static_cast<int>(FloorMod(m * 29 + FloorDiv(h, 24) + 1, 7));
  int pp = static_cast<int>(FloorMod(p, 1080));
  if (weekday) *weekday = w == 0 ? 7 : w;
  if (hour) *hour = static_cast<int>(FloorMod(h, 24));
  if (parts) *parts = pp;
  if (minutes) *minutes = pp * 60 / 1080;
  if (seconds) *seconds = pp * 3600 / 1080 % 60;
}

int HebrewCalendar::GetMoladTime(const HebrewDate& day) {
  const int year = day.GetYear();
  SetYear(year);
  // Year 0 marks an empty table, so a request for that year rebuilds it each time.
  if (g_MoladDayTable.year != year || year == 0) {
    g_MoladDayTable.year = year;
    for (int& v : g_MoladDayTable.seconds) v = -1;
    // Copied because the date lookups in the loop can move the engine to a neighbouring year.
    const i64 elapsed = monthsElapsed_;
    const int count = monthTable_[kMonthCountSlot];
    // The moladot from this Tishri's to the next one's: each is kept on the day it falls on
    // when that day belongs to this year.
    for (int i = 0; i <= count; ++i) {
      i64 m = elapsed + i;
      i64 p = m * 793 + 204;
      i64 h = m * 12 + FloorDiv(p, 1080) + 23;
      i64 number = m * 29 + 1 + FloorDiv(h, 24);
      int hour = static_cast<int>(FloorMod(h, 24));
      int parts = static_cast<int>(FloorMod(p, 1080));
      int d, mo, y;
      HebrewFromDayNumber(number, &d, &mo, &y);
      if (IsSummerTime(y, mo, d)) {
        // The added summer hour can push a molad past midnight, and it then belongs to the next
        // date.
        if (++hour == 24) {
          hour = 0;
          HebrewFromDayNumber(++number, &d, &mo, &y);
        }
      }
      // The molad of Tishri 5765 falls on day 2105267, two days before that year begins. The table
      // of 5765 skips it, and that of 5764 picks it up in the loop's last turn.
      if (y != year) continue;
      // Day 30 of one month shares its index with day 0 of the next, which no date has, so entries
      // do not collide. The highest index, day 30 of month 13, would be 420.
      int index = mo * 30 + d;
      if (index >= 0 && index < kMoladDayTableSize)
        g_MoladDayTable.seconds[index] = parts * 60 / 1080 * 60 + parts * 3600 / 1080 % 60 + hour * 3600;
    }
  }
  int index = day.GetMonth() * 30 + day.GetDay();
  if (index < 0 || index >= kMoladDayTableSize) return -1;
  return g_MoladDayTable.seconds[index];
}

void HebrewCalendar::FormatMoladTime(std::string* out, const HebrewDate& day) {
  int t = GetMoladTime(day);
  if (t == -1) {
    out->clear();
    return;
  }
  FormatTimeOfDay(out, t, false);
}

// ---- Summer time ----------------------------------------------------------------------------------

void HebrewCalendar::ComputeSummerDates() {
  int rule = g_SummerTimeMode == kSummerTimeRuleBefore2013 ? kSummerTimeRuleBefore2013 : kSummerTimeAuto;
  // The year is covered by ComputeYear clearing the flag, the rule by this comparison.
  if (summerComputed_ && summerRule_ == rule) return;
  summerRule_ = rule;
  int gd, gm, gy;
  // Winter time starts in the Gregorian year in which this Hebrew year begins and ends in the
  // following one.
  GregorianFromDayNumber(startDay_, &gd, &gm, &gy);
  if (rule == kSummerTimeRuleBefore2013) {
    // Winter time from the Sunday between Rosh Hashana and Yom Kippur to the last Friday
    // before 2 April.
    i64 end = startDay_ + 8;
    while (FloorMod(end, 7) != 1) --end;
    // The search starts at 9 Tishri. 5765 begins on a Thursday, so it starts on a Friday and stops
    // at 4 Tishri, 19 September 2004.
    summerEndDay_ = end;
    i64 start = GregorianDayNumber(1, 4, gy + 1);
    while (FloorMod(start, 7) != 6) --start;
    summerStartDay_ = start;
  } else {
    // Winter time from the last Sunday of October to the Friday before the last Sunday of
    // March.
    i64 end = GregorianDayNumber(31, 10, gy);
    while (FloorMod(end, 7) != 1) --end;
    // For 5785 this is 27 October 2024.
    summerEndDay_ = end;
    i64 lastSunday = GregorianDayNumber(31, 3, gy + 1);
    while (FloorMod(lastSunday, 7) != 1) --lastSunday;
    // For 5785 the last Sunday of March is 30 March 2025, so summer time begins on Friday the
    // 28th.
    summerStartDay_ = lastSunday - 2;
  }
  summerComputed_ = true;
}

bool HebrewCalendar::IsSummerTime(int year, int month, int day) {
  if (g_SummerTimeMode == kSummerTimeNever) return false;
  if (g_SummerTimeMode == kSummerTimeAlways) return true;
  // Must come before ComputeSummerDates, which works from the cached year's start.
  SetYear(year);
  ComputeSummerDates();
  i64 date = HebrewDayNumber(day, month, year);
  // The clocks change at night, so the day winter time begins is a winter day and the day
  // summer time begins is a summer day.
  return !(date >= summerEndDay_ && date < summerStartDay_);
}

// ---- Settings ---------------------------------------------------------------------------------------

bool HebrewCalendar::SetCalendarSettings(const std::string& locationName, int summerTimeMode, double latitude,
                                         double longitude, int timeZone, ZmanimSource* zmanimTable,
                                         int candleLightingMinutes, bool timeFormat24, int motsashMode,
                                         int haftaraCommunity, int tooltipMode, const std::string& haftarotPath,
                                         int visibleSunriseFlags) {
  g_CalendarLocationName = locationName;
  g_SummerTimeMode = summerTimeMode;
  g_CalendarLatitude = latitude;
  g_CalendarLongitude = longitude;
  g_CalendarTimeZone = timeZone;
  g_CalendarZmanimTable = zmanimTable;
  g_CandleLightingMinutes = candleLightingMinutes;
  g_TimeFormat24 = timeFormat24;
  g_MotsashMode = motsashMode;
  g_TooltipMode = tooltipMode;
  g_VisibleSunriseFlags = visibleSunriseFlags;
  g_HaftarotFile.Read(haftarotPath.c_str(), haftaraCommunity);
  // The memorial days lie beside the haftarot in the calendar's data folder.
  LoadMemorialDaysOnce(haftarotPath.empty() ? std::string()
                                            : plat::JoinPath(plat::FolderOf(haftarotPath), kMemorialDaysFileName));
  BuildSunInfo(g_CalendarLocationName.c_str());
  // The stored molad times include the summer hour, so a changed summer mode makes them wrong.
  g_MoladDayTable.year = 0;
  // Reaches this engine alone; another engine notices a change of rule through summerRule_.
  summerComputed_ = false;
  return true;
}

// ---- Texts ---------------------------------------------------------------------------------------------

void HebrewCalendar::FormatDayOfMonth(std::string* out, int day) {
  out->clear();
  if (day < 0) return;
  int n = day % 100;
  if (n < 10) {
    *out = HebrewUnitsLetter(n);
    return;
  }
  // By custom 15 and 16 are written as 9 + 6 and 9 + 7, not as 10 + 5 and 10 + 6.
  if (n == 15 || n == 16) {
    *out = HebrewUnitsLetter(9) + "\"" + HebrewUnitsLetter(n - 9);
    return;
  }
  *out = HebrewTensLetter(n / 10);
  if (n % 10 != 0) *out += "\"" + HebrewUnitsLetter(n % 10);
}

void HebrewCalendar::FormatYear(std::string* out, int year) {
  out->clear();
  if (year < 0) return;
  if (year > 999) {
    *out += HebrewUnitsLetter(year / 1000 % 10);
    *out += "'";
  }
  *out += HebrewHundreds(year % 1000 / 100);
  // The mark goes before the last letter: 5785 has it between 80 and 5, and 5780 before the 80.
  // With no tens or units, as in 5800, none is written.
  int r = year % 100;
  if (r == 15 || r == 16) {
    *out += HebrewUnitsLetter(9) + "\"" + HebrewUnitsLetter(r - 9);
  } else if (r != 0 && r % 10 == 0) {
    *out += "\"" + HebrewTensLetter(r / 10);
  } else if (r != 0) {
    if (r >= 10) *out += HebrewTensLetter(r / 10);
    *out += "\"" + HebrewUnitsLetter(r % 10);
  }
}

int HebrewCalendar::ParseHebrewYear(const std::string& text, bool withThousands) {
  if (text.empty()) return 0;
  // Digits are taken as the full year, with no thousands added: "785" gives 785 even when
  // withThousands is set.
  if (text[0] >= '0' && text[0] <= '9') return std::atoi(text.c_str());
  std::size_t i = 0;
  int thousands = 0;
  bool anyLetter = false;
  if (withThousands) {
    thousands = 5000;
    int first = HebrewLetterValue(static_cast<unsigned char>(text[0]));
    bool apostrophe = text.size() > 1 && text[1] == '\'';
    // A first letter above 5 without an apostrophe belongs to the number itself. Letters worth
    // 400, 300, 80 and 5 thus give 785 + 5000, while a leading 5 with an apostrophe sets the
    // thousands and is skipped.
    if (first > 0 && (apostrophe || first <= 5)) {
      thousands = first * 1000;
      i = apostrophe ? 2 : 1;
      anyLetter = true;
    }
  }
  int sum = 0;
  // Higher than the values compared with it at the start, so the first letter is not refused for
  // its order.
  int previous = 1000;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\'' || c == '"') continue;
    int v = HebrewLetterValue(c);
    // Letters must not rise in value, apart from which a character that is no numeral letter ends
    // the parse with 0.
    if (v == 0 || v > previous) return 0;
    // Only 400 may repeat, since larger hundreds are built from it: 400 + 400 is 800.
    if (v == previous && v != 400) return 0;
    // Two units in a row only as 9 + 6 and 9 + 7, the way 15 and 16 are written.
    if (v < 10 && previous < 10 && !(previous == 9 && (v == 6 || v == 7))) return 0;
    sum += v;
    previous = v;
    anyLetter = true;
  }
  // Text made of quote marks alone is no numeral; without this test it would return the default
  // 5000.
  if (!anyLetter) return 0;
  return sum + thousands;
}
