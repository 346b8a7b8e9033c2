// The arithmetic core of the Hebrew calendar: the set-up of a Hebrew year (molad of Tishri,
// postponements, year and month lengths), conversions between Gregorian and Hebrew dates,
// moving dates by days, day differences, weekdays, the molad of each month and summer time.
// It also holds the program-wide calendar settings that the sun-time and zman lookups read.
//
// Months: Tishri = 1 ... Adar = 6, Nisan = 7 ... Elul = 12 in a plain year; in a leap year
// Adar I = 6, Adar II = 7, Nisan = 8 ... Elul = 13. Weekdays: 1 = Sunday ... 7 = Sabbath.
//
// Conversions work through day numbers, so that one conversion costs the same however far the
// date lies from the last one. Each engine caches one Hebrew year and one Gregorian month
// (the last ones asked for), so that the conversions of nearby days cost a few additions.
// Engines are for the user-interface thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

class HebrewDate;
class ZmanimSource;
struct DateRecord;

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
extern double g_CalendarLatitude;   // degrees north
extern double g_CalendarLongitude;  // degrees, west positive (east longitudes are negative)
extern int g_CalendarTimeZone;      // hours west of Greenwich (-2 is UTC+2)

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
  void SetYear(int year) {
    if (!hasYear_ || year != year_) ComputeYear(year);
  }
  bool IsLeapYear(int year) {
    SetYear(year);
    return leap_;
  }
  int GetMonthCount(int year) {  // 12 or 13
    SetYear(year);
    return monthTable_[kMonthCountSlot];
  }
  int GetYearLength(int year) {  // 353-355 or 383-385
    SetYear(year);
    return monthTable_[kYearLengthSlot];
  }
  int GetNewYearWeekday(int year);
  void GetNewYearWeekdayName(std::string* out, int year);
  int GetMonthLength(int year, int month) {  // 0 outside the year's months
    SetYear(year);
    if (month < 1 || month > monthTable_[kMonthCountSlot]) return 0;
    return monthTable_[(leap_ ? kLeapBase : kPlainBase) + month];
  }
  void GetMonthName(std::string* out, int year, int month);  // "???" outside the year's months
  // "%s  %02d:%02d:%02d (%d חלקים)": weekday, clock time and parts of the molad of Tishri.
  void FormatMolad(std::string* out, int year);

  // ---- Gregorian calendar ----
  static bool IsGregorianLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }
  static int GetGregorianYearLength(int year) { return IsGregorianLeapYear(year) ? 366 : 365; }
  static int GetGregorianMonthLength(int year, int month) {  // 0 outside 1-12
    static constexpr int kLengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kLengths[month];
  }
  static bool IsValidGregorianDate(int day, int month, int year) {  // years 1-4000
    return year >= 1 && year <= 4000 && month >= 1 && month <= 12 && day >= 1 &&
           day <= GetGregorianMonthLength(year, month);
  }
  bool IsValidHebrewDate(int day, int month, int year) {  // years 1-7000
    if (day < 1 || month < 1 || year < 1 || year > 7000) return false;
    return month <= GetMonthCount(year) && day <= GetMonthLength(year, month);
  }

  // ---- Conversion and arithmetic (dates are changed in place) ----
  // False for an invalid Gregorian date.
  bool GregorianToHebrew(int* day, int* month, int* year, bool remember) {
    // A day of the month and the year converted last takes a few additions.
    if (hasGregorianMonth_ && *month == gregorianMonth_ && *year == gregorianYear_ && gregorianInRange_ && *day >= 1 &&
        *day <= gregorianMonthLength_ && hasYear_) {
      const std::int64_t number = gregorianMonthStart_ + (*day - 1);
      const std::int64_t offset = number - startDay_;
      if (offset >= 0 && offset < monthTable_[kYearLengthSlot]) {
        const CalendarDate given{*day, *month, *year};
        const int m = monthOfDay_[offset];
        *day = static_cast<int>(offset) - monthStart_[m] + 1;
        *month = m;
        *year = year_;
        if (remember) g_LastGregorianPair = {given, {*day, *month, *year}};
        return true;
      }
    }
    return ConvertGregorianToHebrew(day, month, year, remember);
  }
  // A negative day counts as its absolute value. False for an invalid Hebrew date or when the
  // Gregorian result lies outside years 1-4000.
  bool HebrewToGregorian(int* day, int* month, int* year, bool remember) {
    // A day of the year and the Gregorian month converted last takes a few additions.
    const int m = *month;
    if (hasYear_ && *year == year_ && *year >= 1 && m >= 1 && m <= monthTable_[kMonthCountSlot] && *day >= 1 &&
        *day <= monthStart_[m + 1] - monthStart_[m] && *year <= 7000 && hasGregorianMonth_ && gregorianInRange_) {
      const std::int64_t offset = startDay_ + monthStart_[m] + (*day - 1) - gregorianMonthStart_;
      if (offset >= 0 && offset < gregorianMonthLength_) {
        const CalendarDate given{*day, m, *year};
        *day = static_cast<int>(offset) + 1;
        *month = gregorianMonth_;
        *year = gregorianYear_;
        if (remember) g_LastHebrewPair = {given, {*day, *month, *year}};
        return true;
      }
    }
    return ConvertHebrewToGregorian(day, month, year, remember);
  }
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
  bool SetCalendarSettings(const std::string& locationName, int summerTimeMode, double latitude, double longitude,
                           int timeZone, ZmanimSource* zmanimTable, int candleLightingMinutes, bool timeFormat24,
                           int motsashMode, int haftaraCommunity, int tooltipMode, const std::string& haftarotPath,
                           int visibleSunriseFlags);
  // The settings hand-over under the name the calendar settings use; the same arguments.
  bool ApplyOptions(const std::string& locationName, int summerTimeMode, double latitude, double longitude,
                    int timeZone, ZmanimSource* zmanimTable, int candleLightingMinutes, bool timeFormat24,
                    int motsashMode, int haftaraCommunity, int tooltipMode, const std::string& haftarotPath,
                    int visibleSunriseFlags) {
    return SetCalendarSettings(locationName, summerTimeMode, latitude, longitude, timeZone, zmanimTable,
                               candleLightingMinutes, timeFormat24, motsashMode, haftaraCommunity, tooltipMode,
                               haftarotPath, visibleSunriseFlags);
  }

  // ---- Texts ----
  // A day of the month with its double-quote mark: 1 -> א, 11 -> י"א, 15 -> ט"ו, 30 -> ל.
  static void FormatDayOfMonth(std::string* out, int day);
  // A year with its thousands and double-quote mark: 5785 -> ה'תשפ"ה, 5800 -> ה'תת.
  static void FormatYear(std::string* out, int year);
  // A year typed in Hebrew letters (or digits); 0 when the text is no valid numeral. With
  // withThousands a first letter א-ה (or any letter followed by "'") gives the thousands,
  // otherwise 5000 is added.
  static int ParseHebrewYear(const std::string& text, bool withThousands);

  // ---- Date input ----
  // Reads a typed date, month or year (Hebrew or Gregorian, numerals or names, "היום" or
  // "today" with an optional offset in days) into a Hebrew date. Returns the kind: 0 an error,
  // 1 a year, 2 a month, 3 a day. description receives "<Hebrew text>|<Gregorian text>", "היום",
  // or the help text for an input that cannot be read; a token that no rule takes leaves it
  // (and isHebrew) as the caller passed them.
  int ParseDateText(const std::string& input, int* day, int* month, int* year, bool* isHebrew,
                    std::string* description);
  // The next token at *cursor: separator characters are skipped (a double-quote character stops
  // the skip); a character of singles is a token of its own; a token that begins with a
  // double-quote character runs through the closing one when there is one. False at the end.
  static bool NextToken(const char** cursor, std::string* token, const char* separators, const char* singles);
  // A year in Hebrew letters (the first three bytes must be letters), else 0.
  static int HebrewYearFromText(const std::string& text);

  // ---- Calendar pages ----
  // One month grid (a Hebrew month of the engine's numbering with hebrewMonth, else a Gregorian
  // month) written to out; selected is the Hebrew date to mark (day 0: none). columns lists
  // what each day cell shows under its line: zmanim columns 1-18 and study codes 28-31.
  bool WriteMonthPage(std::FILE* out, int year, int month, bool writeHead, const DateRecord& selected, bool hebrewMonth,
                      const std::string& locationTitle, int columnCount, const int* columns);
  // The week sheet of the seven days from firstDay (a Sunday). False when firstDay is not valid
  // (nothing is written) or when the self-check fails after the sheet.
  bool WriteWeekPage(std::FILE* out, const HebrewDate& firstDay, bool writeHead, const DateRecord& selected,
                     const std::string& locationTitle, int compactTimes);
  // Whether 1 Tishri 5765 converts to 16 September 2004; tells the user otherwise.
  bool SelfCheck();

  // ---- Day numbers ----
  // A running count of days shared by both calendars (its weekday is number mod 7, 1 being
  // Sunday and 0 the Sabbath). Hebrew dates must have a month of the year; any day is
  // counted from the month's first day.
  std::int64_t HebrewDayNumber(int day, int month, int year) {
    SetYear(year);
    int m = month < 1 ? 1 : (month > 14 ? 14 : month);
    return startDay_ + monthStart_[m] + (day - 1);
  }
  void HebrewFromDayNumber(std::int64_t number, int* day, int* month, int* year) {
    if (!hasYear_ || number < startDay_ || number >= startDay_ + monthTable_[kYearLengthSlot])
      SetYearOfDayNumber(number);
    const int offset = static_cast<int>(number - startDay_);
    int m = monthOfDay_[offset];
    *day = offset - monthStart_[m] + 1;
    *month = m;
    *year = year_;
  }
  static std::int64_t GregorianDayNumber(int day, int month, int year);
  static void GregorianFromDayNumber(std::int64_t number, int* day, int* month, int* year);

 private:
  static constexpr int kPlainBase = 0;
  static constexpr int kLeapBase = 13;
  static constexpr int kGregorianBase = 28;
  static constexpr int kYearLengthSlot = 42;
  static constexpr int kMonthCountSlot = 43;

  void ComputeYear(int year);
  bool ConvertGregorianToHebrew(int* day, int* month, int* year, bool remember);
  bool ConvertHebrewToGregorian(int* day, int* month, int* year, bool remember);
  // Gregorian day numbers through a cache of the last month converted, so that conversions
  // of nearby days cost a few additions.
  std::int64_t CachedGregorianNumber(int day, int month, int year) {
    if (!hasGregorianMonth_ || month != gregorianMonth_ || year != gregorianYear_) CacheGregorianMonth(month, year);
    return gregorianMonthStart_ + (day - 1);
  }
  void CachedGregorianFromNumber(std::int64_t number, int* day, int* month, int* year) {
    if (!hasGregorianMonth_ || number < gregorianMonthStart_ || number >= gregorianMonthStart_ + gregorianMonthLength_)
      CacheGregorianMonthOf(number);
    *day = static_cast<int>(number - gregorianMonthStart_) + 1;
    *month = gregorianMonth_;
    *year = gregorianYear_;
  }
  void CacheGregorianMonth(int month, int year);
  void CacheGregorianMonthOf(std::int64_t number);
  void SetYearOfDayNumber(std::int64_t number);
  bool IsWellFormedHebrew(int day, int month, int year);
  void ComputeSummerDates();

  // Month lengths: [1..12] the plain year, [14..26] the leap year, [29..40] the Gregorian
  // months; [42] the current year's length, [43] its month count. Heshvan and Kislev of both
  // halves follow the current year.
  int monthTable_[44];
  bool hasYear_ = false;
  int year_ = 0;
  bool leap_ = false;
  std::int64_t startDay_ = 0;           // day number of 1 Tishri
  int monthStart_[15] = {};             // days before month m of the year (m = 1..14)
  unsigned char monthOfDay_[386] = {};  // the month of each day of the year (0-based)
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
  bool hasGregorianMonth_ = false;
  bool gregorianInRange_ = false;  // the cached month lies in years 1-4000
  int gregorianMonth_ = 0, gregorianYear_ = 0, gregorianMonthLength_ = 0;
  std::int64_t gregorianMonthStart_ = 0;
};

// A numeral as a day (letters summed) or as a year (thousands from a first letter א-ה).
inline int ParseHebrewNumeral(const std::string& text, bool asYear) {
  return HebrewCalendar::ParseHebrewYear(text, asYear);
}

// The default engine, used by every HebrewDate, and the engine of the calendar service pages.
extern HebrewCalendar g_DefaultCalendar;
extern HebrewCalendar g_ServiceCalendar;

// The molad of the month that begins monthIndex months after the first molad: weekday (1-7),
// clock hour (0-23), parts (0-1079), minutes and seconds of the parts.
void ComputeMolad(int monthIndex, int* weekday, int* hour, int* parts, int* minutes, int* seconds);
