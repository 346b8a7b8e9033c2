/*
 * Turns the calendar form's values into an HTML calendar written straight to a report channel. A
 * run applies the location settings, reads the options, parses the requested date and then has one
 * HebrewCalendar write either month grids or week sheets. The parsed date is held in Hebrew
 * numbering even when it was typed as a Gregorian one, so the Gregorian branches convert it first.
 * An anchor is put just before the page that holds the requested date. The text goes only to the
 * channel, and the returned string is empty on every path.
 */
#include "calendar/CalendarService.h"

#include <cstdint>

#include "calendar/CalendarSettings.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "platform/CodePage.h"

namespace {

using cp1255::W;

constexpr const char* kParameters = "Parameters";
constexpr const char* kAnchor = "<a name=\"entry_point\"></a>";
constexpr const char* kSeparator = "<br><br><hr><br>";

// The code is both the column number handed to the month grid and a bit position in a 32-bit mask,
// so it must stay within 1 to 31 and be unique. Gaps are harmless.
struct ColumnParameter {
  const char* key;
  int code;
};
constexpr ColumnParameter kColumnParameters[] = {
    {"TMT_ALOT_HASACHAR", 1},   {"TMT_TALIT_VETFILIN", 2}, {"TMT_ZRICHA_MISHOR", 3},    {"TMT_ZRICHA_VISIBLE", 4},
    {"TMT_SOF_SHEMA_MAGEN", 5}, {"TMT_SOF_SHEMA_GRA", 6},  {"TMT_SOF_ZEMAN_TEFILA", 7}, {"TMT_HATSOT", 8},
    {"TMT_MINCHA_GEDOLA", 9},   {"TMT_MINCHA_KETANA", 10}, {"TMT_PELAG_HAMINCHA", 11},  {"TMT_SHKIYA_MISHOR", 13},
    {"TMT_KOCHAVIM", 14},       {"DAF_YOMI_BAVLI", 28},    {"DAF_YOMI_YER", 29},        {"MISHNA_YOMIT", 30},
    {"MISHNA_BRURA_YOMI", 31},
};

void Put(std::FILE* out, const std::string& text) {
  if (out) std::fwrite(text.data(), 1, text.size(), out);
}

// A date moved back to the Sunday of its week.
void BackToSunday(HebrewDate* d) {
  while (d->GetDayOfWeek() > 1) d->AddDays(-1);
}

}  // namespace

// Fills columns in ascending code order, whatever the order of the table, and returns how many
// were written. The caller's array must have room for every table entry. With codes 1 and 14
// checked the mask is 0x4002, columns starts 1, 14 and the result is 2. Null values give 0.
int CalendarServiceColumns(ConfigFile* values, int* columns) {
  // The check boxes as bits of a mask; a value other than 0 or 1 is not a checked box.
  std::uint32_t mask = 0;
  for (const ColumnParameter& p : kColumnParameters)
    if (values && values->GetInt(kParameters, p.key, "0") == 1) mask |= 1u << p.code;
  int count = 0;
  for (int code = 1; code <= 31; ++code)
    if (mask & (1u << code)) columns[count++] = code;
  return count;
}

void CalendarServiceOnLoad(ConfigFile* definition, int serviceType) {
  if (serviceType == kCalendarServiceType && definition) PrepareCalendarServiceForm(definition);
}

std::string RunCalendarService(const std::string&, const std::string&, std::FILE*, HtmlReport* report,
                               ConfigFile* values, int, const std::string&, std::string*, const std::string&) {
  // 1.-2. The location and options, the output and this run's engine.
  std::string location;
  if (!ApplyCalendarSettings(values, &location)) location.clear();
  std::FILE* out = report ? report->GetChannelFile(kServiceReportChannel) : nullptr;
  if (!out || !values) return {};
  HebrewCalendar engine;
  // 3. The parameters.
  const char* searched = values->GetString(kParameters, "SearchedValue", "");
  const std::string input = searched ? searched : "";
  const bool showAll = values->GetInt(kParameters, "ShowAll", "1") != 0;
  const bool hebrewSingleMonth = values->GetInt(kParameters, "HebrewSingleMonth", "1") != 0;
  // 0 selects month grids and 1 week sheets; another value leaves only the heading text.
  const int luachType = values->GetInt(kParameters, "LuachType", "0");
  const int compact = values->GetInt(kParameters, "CompactTimesInWeekLuach", "0");
  const bool fixedWidth = values->GetInt(kParameters, "DyanmicTableWidth", "0") == 0;
  int columns[32] = {};
  const int columnCount = CalendarServiceColumns(values, columns);
  // 4.-5. The width block and the credit.
  if (fixedWidth) Put(out, "<center><div style='width:620;'>");
  Put(out, "<br><small><small><center>" +
               W("הזמנים בלוח זה מחושבים בחישוב אסטרונומי לפי קווי הרוחב והאורך של המיקום, במחולל הזמנים של "
                 "התוכנה.<br>הזמנים עשויים לסטות מהזמן המדויק בדקה או שתיים.") +
               "</center></small></small><hr><br><br>");
  // 6.-7. The date; a date that cannot be read makes no pages.
  int day = 0, month = 0, year = 0;
  bool isHebrew = false;
  std::string description;
  const int kind = engine.ParseDateText(input, &day, &month, &year, &isHebrew, &description);
  DateRecord selected;
  // The day is kept only for a full date (kind 3); otherwise it is 0, so the pages receive a year
  // and month without a selected day.
  selected.Set(year, month, kind == 3 ? day : 0, 0, 0, 0);
  // Every exit after the width block has been opened must go through here, or its tags stay
  // unclosed.
  auto finish = [&]() {
    if (fixedWidth) Put(out, "</center></div>");
    return std::string();
  };
  if (year < 1 || kind == 0) {
    Put(out, W("<center style='color:red;'>לא ניתן ליצר לוח לתאריך המצויין</center>"));
    return finish();
  }
  // 8. The location title.
  const std::string title = location.find(W("לא מוגדר")) != std::string::npos ? W("- מיקום לא מוגדר -") : location;
  // One month or week is enough only if the input names a month (kind 2) or a day (kind 3);
  // otherwise the whole year is laid out.
  const bool single = !showAll && (kind == 2 || kind == 3);

  if (luachType == 0) {
    // 9. Month grids.
    if (!isHebrew && single) {
      // A full Gregorian date may be shown on the page of its Hebrew month, in which case the
      // parsed numbers are used unconverted.
      const bool hebrewMonth = hebrewSingleMonth && kind == 3;
      int d = day, m = month, y = year;
      // The conversion overwrites its arguments, hence the copies.
      if (!hebrewMonth) engine.HebrewToGregorian(&d, &m, &y, true);
      Put(out, kAnchor);
      engine.WriteMonthPage(out, y, m, true, selected, hebrewMonth, title, columnCount, columns);
    } else if (!isHebrew) {
      int d = day, m = month, y = year;
      engine.HebrewToGregorian(&d, &m, &y, true);
      for (int g = 1; g <= 12; ++g) {
        if (g == m) Put(out, kAnchor);
        engine.WriteMonthPage(out, y, g, true, selected, false, title, columnCount, columns);
        Put(out, kSeparator);
      }
    } else if (single) {
      Put(out, kAnchor);
      engine.WriteMonthPage(out, year, month, true, selected, true, title, columnCount, columns);
    } else {
      // A Hebrew year has 12 or 13 months, so the count must be asked for each year.
      const int months = engine.GetMonthCount(year);
      for (int m = 1; m <= months; ++m) {
        if (m == month) Put(out, kAnchor);
        engine.WriteMonthPage(out, year, m, true, selected, true, title, columnCount, columns);
        Put(out, kSeparator);
      }
    }
  } else if (luachType == 1) {
    // 10. Week sheets.
    HebrewDate d;
    d.SetEngine(&engine);
    if (kind == 3 && !showAll) {
      Put(out, kAnchor);
      d.SetFromDate(day, month, year, true);
      BackToSunday(&d);
      engine.WriteWeekPage(out, d, false, selected, title, compact);
    } else if (!isHebrew && kind == 2 && !showAll) {
      int gd = day, gm = month, gy = year;
      engine.HebrewToGregorian(&gd, &gm, &gy, true);
      d.SetFromDate(1, gm, gy, false);
      // The first Sunday may still lie in the previous month, so the loop stops on reaching the
      // following month rather than on leaving this one. December gives 12 % 12 + 1 = 1.
      const int next = gm % 12 + 1;
      BackToSunday(&d);
      Put(out, kAnchor);
      while (d.GetGregorianMonth() != next && d.IsValid()) {
        engine.WriteWeekPage(out, d, false, selected, title, compact);
        d.AddDays(7);
      }
    } else if (isHebrew && kind == 2 && !showAll) {
      d.SetFromDate(1, month, year, true);
      // The same wrap for Hebrew months: the last one, 12 or 13 by year, is followed by 1.
      const int next = month % engine.GetMonthCount(year) + 1;
      BackToSunday(&d);
      Put(out, kAnchor);
      while (d.GetMonth() != next && d.IsValid()) {
        engine.WriteWeekPage(out, d, false, selected, title, compact);
        d.AddDays(7);
      }
    } else {
      HebrewDate target;
      target.SetFromDate(day, month, year, true);
      int endYear = 0;
      if (!isHebrew) {
        int gd = day, gm = month, gy = year;
        engine.HebrewToGregorian(&gd, &gm, &gy, true);
        if (showAll) gd = gm = 1;
        d.SetFromDate(gd, gm, gy, false);
        endYear = gy + 1;
      } else {
        d.SetFromDate(1, 1, year, true);
        endYear = year + 1;
      }
      BackToSunday(&d);
      bool placed = false;
      auto yearOf = [&](const HebrewDate& x) { return isHebrew ? x.GetYear() : x.GetGregorianYear(); };
      // A week belongs to the year of its Sunday. For all of 2025 the sheets run from Sunday 29
      // December 2024 to the week of 28 December 2025; testing for equality with the year would
      // end the loop at that first Sunday.
      while (d.IsValid() && yearOf(d) < endYear) {
        const HebrewDate end = d.Plus(6);
        if (kind == 3 && d <= target && end >= target) Put(out, kAnchor);
        // Once the target is reached this stays true for all later weeks, so placed keeps the
        // anchor unique. The day test above needs no flag, as just one week contains the target.
        if (kind == 2 && end >= target && !placed) {
          Put(out, kAnchor);
          placed = true;
        }
        engine.WriteWeekPage(out, d, false, selected, title, compact);
        d.AddDays(7);
      }
    }
  }
  // 11.-12.
  return finish();
}
