// The arithmetic core of the Hebrew calendar: the set-up of a Hebrew year (molad of Tishri,
// postponements, year and month lengths), conversions between Gregorian and Hebrew dates,
// moving dates by days, day differences, weekdays, the molad of each month and summer time.
// It also holds the program-wide calendar settings that the sun-time and zman lookups read.
//
// Months: Tishri = 1 ... Adar = 6, Nisan = 7 ... Elul = 12 in a plain year; in a leap year
// Adar I = 6, Adar II = 7, Nisan = 8 ... Elul = 13. Weekdays: 1 = Sunday ... 7 = Sabbath.
//
// Conversions work through day numbers, so that one conversion costs the same however far the
// date lies from the last one. Each engine caches one Hebrew year (the last one asked for).
// Engines are for the user-interface thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

class HebrewDate;
class ZmanimSource;

// One date of either calendar.
struct CalendarDate {
  int day = 0;
  int month = 0;
  int year = 0;
  bool operator==(const CalendarDate&) const = default;
};

// A date of one calendar and the date of the other calendar on the same day.
struct ConversionPair {
  CalendarDate from;
  CalendarDate to;
};

// ---- Program-wide calendar settings (written only by HebrewCalendar::SetCalendarSettings) ---

// The location: a name of the zmanim table, a name of the built-in sun table, empty for a
// location given by coordinates, or "* " for the default location.
extern std::string g_CalendarLocationName;
extern double g_CalendarLatitude;    // degrees north
extern double g_CalendarLongitude;   // degrees, west positive (east longitudes are negative)
extern int g_CalendarTimeZone;       // hours west of Greenwich (-2 is UTC+2)

// Summer time: never, always, by the rule of Israel in force since 2013 (from the Friday
// before the last Sunday of March to the last Sunday of October), or by the rule of
// 2005-2012 (from the last Friday before 2 April to the Sunday before Yom Kippur). Any value
// other than these counts as the current rule.
constexpr int kSummerTimeNever = 0;
constexpr int kSummerTimeAlways = 1;
constexpr int kSummerTimeAuto = 2;
constexpr int kSummerTimeRuleBefore2013 = 3;
extern int g_SummerTimeMode;

extern ZmanimSource* g_CalendarZmanimTable;  // the zmanim table in use, or null
extern int g_CandleLightingMinutes;          // minutes before sunset
extern bool g_TimeFormat24;
extern int g_MotsashMode;
extern int g_TooltipMode;
// Bit 0: the visible sunrise (column 4) is read from column 18; bit 1: it is shown with seconds.
extern int g_VisibleSunriseFlags;

// The last converted pairs: Gregorian -> Hebrew and Hebrew -> Gregorian. Both start at
// 16 September 2004 = 1 Tishri 5765 and move with every conversion asked to remember.
extern ConversionPair g_LastGregorianPair;
extern ConversionPair g_LastHebrewPair;

// The time of the molad that falls on each day of one Hebrew year, in seconds after midnight
// (summer time included), or -1; indexed by month * 30 + day. year 0: built for no year.
constexpr int kMoladDayTableSize = 465;
struct MoladDayTable {
  int year = 0;
  int seconds[kMoladDayTableSize] = {};
};
extern MoladDayTable g_MoladDayTable;

// The result of a day difference when either date is invalid.
constexpr int kInvalidDayDifference = INT_MAX;

class HebrewCalendar {
 public:
  HebrewCalendar();
  ~HebrewCalendar();
  HebrewCalendar(const HebrewCalendar&) = delete;
  HebrewCalendar& operator=(const HebrewCalendar&) = delete;

  // ---- Year set-up (each computes the year first when it is not the cached one) ----
  void SetYear(int year);
  bool IsLeapYear(int year);
  int GetMonthCount(int year);   // 12 or 13
  int GetYearLength(int year);   // 353-355 or 383-385
  int GetNewYearWeekday(int year);
  void GetNewYearWeekdayName(std::string* out, int year);
  int GetMonthLength(int year, int month);  // 0 outside the year's months
  void GetMonthName(std::string* out, int year, int month);  // "???" outside the year's months
  // "%s  %02d:%02d:%02d (%d חלקים)": weekday, clock time and parts of the molad of Tishri.
  void FormatMolad(std::string* out, int year);

  // ---- Gregorian calendar ----
  static bool IsGregorianLeapYear(int year);
  static int GetGregorianYearLength(int year);
  static int GetGregorianMonthLength(int year, int month);  // 0 outside 1-12
  static bool IsValidGregorianDate(int day, int month, int year);  // years 1-4000
  bool IsValidHebrewDate(int day, int month, int year);            // years 1-7000

  // ---- Conversion and arithmetic (dates are changed in place) ----
  // False for an invalid Gregorian date.
  bool GregorianToHebrew(int* day, int* month, int* year, bool remember);
  // A negative day counts as its absolute value. False for an invalid Hebrew date or when the
  // Gregorian result lies outside years 1-4000.
  bool HebrewToGregorian(int* day, int* month, int* year, bool remember);
  // Move a date count days; count <= 0 does nothing.
  void StepHebrewForward(int* day, int* month, int* year, int count);
  void StepHebrewBack(int* day, int* month, int* year, int count);
  void StepGregorianForward(int* day, int* month, int* year, int count);
  void StepGregorianBack(int* day, int* month, int* year, int count);
  // Days from the second date to the first (positive when the first is later);
  // kInvalidDayDifference when either date is invalid.
  int GregorianDayDifference(int d1, int m1, int y1, int d2, int m2, int y2);
  int HebrewDayDifference(int d1, int m1, int y1, int d2, int m2, int y2);
  int GetWeekday(int day, int month, int year);  // 1-7 of a Hebrew date

  // ---- Molad and summer time ----
  // Seconds after midnight of the molad that falls on the day, -1 when none falls on it.
  int GetMoladTime(const HebrewDate& day);
  // The molad time without seconds, or an empty text.
  void FormatMoladTime(std::string* out, const HebrewDate& day);
  // Whether the Hebrew date lies in summer time under g_SummerTimeMode.
  bool IsSummerTime(int year, int month, int day);

  // ---- Settings ----
  // Stores every value into its program-wide setting, reads the haftarot file of the
  // community (and the memorial days beside it), builds the sun table of the location and
  // forgets the molad table. Always true.
  bool SetCalendarSettings(const std::string& locationName, int summerTimeMode, double latitude,
                           double longitude, int timeZone, ZmanimSource* zmanimTable,
                           int candleLightingMinutes, bool timeFormat24, int motsashMode,
                           int haftaraCommunity, int tooltipMode, const std::string& haftarotPath,
                           int visibleSunriseFlags);

  // ---- Texts ----
  // A day of the month with its double-quote mark: 1 -> א, 11 -> י"א, 15 -> ט"ו, 30 -> ל.
  static void FormatDayOfMonth(std::string* out, int day);
  // A year with its thousands and double-quote mark: 5785 -> ה'תשפ"ה, 5800 -> ה'תת.
  static void FormatYear(std::string* out, int year);
  // A year typed in Hebrew letters (or digits); 0 when the text is no valid numeral. With
  // withThousands a first letter א-ה (or any letter followed by "'") gives the thousands,
  // otherwise 5000 is added.
  static int ParseHebrewYear(const std::string& text, bool withThousands);

  // ---- Day numbers ----
  // A running count of days shared by both calendars (its weekday is number mod 7, 1 being
  // Sunday and 0 the Sabbath). Hebrew dates must have a month of the year; any day is
  // counted from the month's first day.
  std::int64_t HebrewDayNumber(int day, int month, int year);
  void HebrewFromDayNumber(std::int64_t number, int* day, int* month, int* year);
  static std::int64_t GregorianDayNumber(int day, int month, int year);
  static void GregorianFromDayNumber(std::int64_t number, int* day, int* month, int* year);

 private:
  bool IsWellFormedHebrew(int day, int month, int year);
  void ComputeSummerDates();

  // Month lengths: [1..12] the plain year, [14..26] the leap year, [29..40] the Gregorian
  // months; [42] the current year's length, [43] its month count. Heshvan and Kislev of both
  // halves follow the current year.
  int monthTable_[44];
  bool hasYear_ = false;
  int year_ = 0;
  bool leap_ = false;
  std::int64_t startDay_ = 0;  // day number of 1 Tishri
  int monthStart_[15] = {};    // days before month m of the year (m = 1..14)
  std::int64_t monthsElapsed_ = 0;
  // The molad of Tishri: clock hour, minute, second, weekday and parts.
  int moladHour_ = 0, moladMinute_ = 0, moladSecond_ = 0, moladWeekday_ = 0, moladParts_ = 0;
  int newYearWeekday_ = 0;
  // Summer time of the current year: the day winter time begins in the autumn and the day
  // summer time begins in the spring (day numbers).
  bool summerComputed_ = false;
  std::int64_t summerEndDay_ = 0;
  std::int64_t summerStartDay_ = 0;
  int summerRule_ = 0;
};

// The default engine, used by every HebrewDate, and the engine of the calendar service pages.
extern HebrewCalendar g_DefaultCalendar;
extern HebrewCalendar g_ServiceCalendar;

// The molad of the month that begins monthIndex months after the first molad: weekday (1-7),
// clock hour (0-23), parts (0-1079), minutes and seconds of the parts.
void ComputeMolad(int monthIndex, int* weekday, int* hour, int* parts, int* minutes, int* seconds);
