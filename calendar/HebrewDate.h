// One day of the Hebrew calendar with an optional time of day: the value that the calendar
// pages, the daily-learning pages, the diary and the statistics pass around, move by days,
// compare and turn into text. Every date points to an engine (g_DefaultCalendar after
// construction) that does the arithmetic; the date itself owns nothing.
#pragma once

#include <string>

class HebrewCalendar;
struct MishnaRef;

// Six ints; a Gregorian date, or (as TimeOfDay) a time of day in hour, minute and second.
struct DateRecord {
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  void Set(int year_, int month_, int day_, int hour_, int minute_, int second_) {
    year = year_;
    month = month_;
    day = day_;
    hour = hour_;
    minute = minute_;
    second = second_;
  }
};
using TimeOfDay = DateRecord;
using DateTimeRecord = DateRecord;

// Columns of the zmanim table.
enum ZmanimColumn : int {
  kZmanAlotHashachar = 1,
  kZmanTalitVetefilin = 2,
  kZmanSunriseSeaLevel = 3,
  kZmanSunriseVisible = 4,
  kZmanSofShemaMagen = 5,
  kZmanSofShemaGra = 6,
  kZmanSofZmanTefila = 7,
  kZmanChatzot = 8,
  kZmanMinchaGedola = 9,
  kZmanMinchaKetana = 10,
  kZmanPelagHamincha = 11,
  kZmanCandleLighting = 12,
  kZmanSunsetSeaLevel = 13,
  kZmanTzetHakochavim = 14,
  kZmanSiyumTaanit = 15,
  kZmanMotzaeiShabbat = 16,
  kZmanMotzaeiShabbat2 = 17,
  kZmanSunriseVisiblePlus = 18,
  kZmanMolad = 27,
};

class HebrewDate {
 public:
  // Today by the local clock; all zero and invalid when the date cannot be converted.
  HebrewDate();
  HebrewDate(const HebrewDate&) = default;
  // Copies the date, the time and the invalid flag; the engine stays.
  HebrewDate& operator=(const HebrewDate& other);

  // The default engine, 1 Tishri of year 1, valid; the time stays as it is.
  void Reset();
  // A Hebrew date, or the Hebrew date of a Gregorian one (the conversion is not checked);
  // time 0.
  void SetFromDate(int day, int month, int year, bool isHebrew);
  // As SetFromDate without the reset; false (and only the invalid flag set) when a Gregorian
  // date cannot be converted.
  bool TrySet(int day, int month, int year, bool isHebrew);
  // A Hebrew date with its time, taken as it is.
  void SetFromDateTime(const DateRecord& record);
  void CopyFrom(const HebrewDate& other);

  HebrewCalendar* GetEngine() const { return engine_; }
  void SetEngine(HebrewCalendar* engine) { engine_ = engine; }

  int GetDay() const { return day_; }
  int GetMonth() const { return month_; }
  int GetYear() const { return year_; }
  bool IsInvalid() const { return invalid_ != 0; }
  int GetDayOfWeek() const;  // 1 (Sunday) - 7
  int GetSecondsOfDay() const { return hour_ * 3600 + minute_ * 60 + second_; }
  bool IsSummerTime() const;
  // Whether the Hebrew year of the date has 13 months (by the default engine).
  bool IsLeapYear() const;

  // 1 when this date is later, -1 when earlier, 0 on the same day (the time is ignored).
  int Compare(const HebrewDate& other) const;
  bool operator==(const HebrewDate& other) const { return Compare(other) == 0; }
  bool operator<(const HebrewDate& other) const { return Compare(other) < 0; }
  bool operator>(const HebrewDate& other) const { return Compare(other) > 0; }
  bool operator<=(const HebrewDate& other) const { return Compare(other) <= 0; }
  bool operator>=(const HebrewDate& other) const { return Compare(other) >= 0; }

  void AddDays(int n);
  HebrewDate& NextDay();
  HebrewDate& PreviousDay();
  HebrewDate& operator+=(int n);
  HebrewDate& operator-=(int n);
  HebrewDate& operator++() { return NextDay(); }
  HebrewDate& operator--() { return PreviousDay(); }
  HebrewDate Plus(int n) const;
  HebrewDate Minus(int n) const;
  HebrewDate operator+(int n) const { return Plus(n); }
  HebrewDate operator-(int n) const { return Minus(n); }
  // Days from other to this date (positive when this one is later).
  int DaysSince(const HebrewDate& other) const;

  // The Gregorian date ({day, month, year, 0, 0, 0}, all zero when it cannot be converted).
  void ToGregorian(DateRecord* out) const;
  int GetGregorianYear() const;
  int GetGregorianMonth() const;
  int GetGregorianDay() const;
  void FormatGregorian(std::string* out) const;  // "%d/%d/%d", day first

  // "יום שני, ט"ו אדר-ב, ה'תשפ"ד" with the parts asked for; "ERROR" for an invalid date.
  void Format(std::string* out, bool weekday, bool year, bool month, bool day) const;
  // The date with the omer count of the day, or from 16:00 on that of the coming night.
  void FormatWithOmer(std::string* out, bool weekday) const;
  void FormatTime(std::string* out, bool seconds) const;

  int GetMoladTime() const;  // seconds after midnight of the molad on this day, -1 when none
  void FormatMoladTime(std::string* out) const;

  // The time of a zmanim column at the calendar location: seconds after midnight, -1 when
  // there is no zmanim table or no value, 0 when the date cannot be used.
  int GetZmanTime(int column, bool anyYear) const;
  void FormatZmanTime(std::string* out, int column, bool anyYear) const;
  int GetSunrise() const;  // seconds after midnight
  int GetSunset() const;
  void GetSunriseTime(TimeOfDay* out, bool seconds) const;
  void GetSunsetTime(TimeOfDay* out) const;

  // Descriptions of the day.
  // The day of the omer count as a day numeral (empty on other days); asHtml wraps it in a
  // small box with "לעומר".
  void GetOmerText(std::string* out, bool asHtml) const;
  void GetParashaText(std::string* out) const;  // on a Sabbath the portion, else empty
  void GetMemorialText(std::string* out) const;
  // The daily study texts; with expand the abbreviated tractate names are written out.
  void GetDafYomiText(std::string* out, bool expand, int* bookId) const;
  void GetYerushalmiDafText(std::string* out) const;
  void GetDailyMishnaText(std::string* out, bool expand, MishnaRef* first, MishnaRef* second) const;
  void GetMishnaBeruraText(std::string* out) const;
  // The portion of a Sabbath as a text (empty on other days).
  std::string GetParashaName() const {
    std::string s;
    GetParashaText(&s);
    return s;
  }

  // ---- Day texts of the calendar pages ----
  // The day's events as page text: festivals, fasts, new-moon days, Hanukkah, memorial days,
  // special Sabbaths and (unless withoutParasha) the Sabbath's portion. A leading '*' marks a
  // day with minor events only. With haftara, a non-empty text also sets it to the day's
  // haftara (empty when none).
  void GetDayEvents(std::string* out, std::string* haftara, bool withoutParasha) const;
  void DescribeDay(std::string* out, std::string* haftara, bool withoutParasha) const {
    GetDayEvents(out, haftara, withoutParasha);
  }
  // The haftara that GetDayEvents finds for the day (with the portion); empty when none.
  void GetHaftara(std::string* out) const;
  void GetHaftaraText(std::string* out) const { GetHaftara(out); }
  // The fast of the day, "... דחוי" on the day after a fast date that is a Sabbath.
  void GetFastText(std::string* out, int flag = 0) const;
  bool IsHolidayEve() const;
  bool IsHolidayEnd() const;
  // Candle lighting on a Friday or a festival eve, the end times of the Sabbath (labelled by
  // the MotsashMode setting) and of a festival. False, with the outputs untouched, without a
  // zmanim table or on a day without such times.
  bool FormatShabbatHolidayTimes(std::string* time1, std::string* time2, std::string* label1,
                                 std::string* label2) const;
  // As FormatShabbatHolidayTimes, except that on the Sabbath it always gives both end times
  // (columns 16 and 17) with two empty labels, the form the day-information page shows.
  bool GetShabbatTimes(std::string* time1, std::string* time2, std::string* label1, std::string* label2) const;
  // Not marked invalid, and day, month and year all above 0.
  bool IsValid() const { return !invalid_ && year_ > 0 && day_ > 0 && month_ > 0; }

 private:
  // Converts a copy to Gregorian (remembering the pair); false when it cannot be converted.
  bool GregorianCopy(int* day, int* month, int* year) const;

  HebrewCalendar* engine_ = nullptr;
  int day_ = 1;
  int month_ = 1;
  int year_ = 1;
  int invalid_ = 0;
  int hour_ = 0;
  int minute_ = 0;
  int second_ = 0;
};
