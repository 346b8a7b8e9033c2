// The printable calendar pages: the month grid, the week sheet and their layout pieces. The
// pages are written straight into an open page file; every text is Windows-1255.
#include "calendar/CalendarPages.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "calendar/CalendarText.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "calendar/MemorialDays.h"
#include "calendar/StudyCycles.h"
#include "calendar/ZmanimTableFile.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"

namespace {

// Fixed texts converted once: the pages ask for the same few hundred texts many times.
const std::string& W(const char* utf8) {
  // The key is the pointer, not the text, so callers must pass string literals or other texts that
  // stay at their address for the whole run; a reused address would return an earlier text. The
  // returned reference stays good as the map grows, because an unordered_map does not move its
  // elements.
  static std::unordered_map<const char*, std::string> converted;
  auto it = converted.find(utf8);
  if (it == converted.end()) it = converted.emplace(utf8, cp1255::W(utf8)).first;
  return it->second;
}

constexpr COLORREF kWeekdayBackground = RGB(0xcb, 0xdd, 0xff);
constexpr COLORREF kSabbathBackground = RGB(0x5d, 0x8d, 0xd2);
// "Own" is the number of the calendar the page is laid out by, "Other" that of the second
// calendar. The month page swaps the two when it is laid out by Gregorian months.
constexpr COLORREF kWeekdayOwnNumber = RGB(0x00, 0x3b, 0x80);
constexpr COLORREF kSabbathOwnNumber = RGB(0xff, 0xff, 0xff);
constexpr COLORREF kWeekdayOtherNumber = RGB(0x5d, 0x7f, 0xba);
constexpr COLORREF kSabbathOtherNumber = RGB(0xb7, 0xcb, 0xff);
constexpr COLORREF kMajorDayBackground = RGB(0x9a, 0xc4, 0xff);
constexpr COLORREF kWeekdaySelected = RGB(0xff, 0xff, 0xc4);
constexpr COLORREF kSabbathSelected = RGB(0x39, 0x6d, 0xb4);
// The most codes a month grid's column list holds, the closing 0 included.
constexpr int kMaxColumnCodes = 64;

// These are column numbers of the zmanim table, in the order the week sheet lists them.
// BuildWeekDayCell has their counts, 14 and 7, and the column break after the seventh written in
// as numbers, so a change here needs one there.
constexpr int kFullWeekTimes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 17};
constexpr int kCompactWeekTimes[] = {4, 5, 6, 8, 9, 13, 14};

// The empty entry 0 lets a month number from 1 to 12 serve as the index.
const char* const kGregorianMonthNames[13] = {"",     "ינואר",  "פברואר", "מרץ",     "אפריל",  "מאי",  "יוני",
                                              "יולי", "אוגוסט", "ספטמבר", "אוקטובר", "נובמבר", "דצמבר"};
const char* const kGridWeekdayNames[7] = {"ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי", "שבת"};
const char* const kSheetWeekdayLabels[7] = {"יום א", "יום ב", "יום ג", "יום ד", "יום ה", "יום ו", "שבת"};

std::string Html(COLORREF c) {
  std::string text;
  ColorToHtml(&text, c);
  return text;
}

// Month 0 is what the callers treat as a failed conversion; it gives an empty name instead of an
// index outside the names.
std::string GregorianMonthName(int month) {
  return month >= 1 && month <= 12 ? W(kGregorianMonthNames[month]) : std::string();
}

// The text is written as it is, so a single percent sign as in width='100%' is right here. Texts
// that go through StringPrintf need it doubled.
void Put(std::FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

// Each channel moved by delta and held within 0-255.
COLORREF ShiftChannels(COLORREF c, int delta) {
  // Without the clamp a channel could spill over into its neighbour. The weekday background (0xcb,
  // 0xdd, 0xff) moved by -0x1e becomes (0xad, 0xbf, 0xe1).
  auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  return RGB(clamp(GetRValue(c) + delta), clamp(GetGValue(c) + delta), clamp(GetBValue(c) + delta));
}

// The Hebrew day numeral without its double-quote mark.
std::string DayNumeral(const HebrewDate& date) {
  std::string numeral;
  // Of the four flags the last asks for the day, the one before it for the month and the one
  // before that for the year, as the next two helpers and the page titles use them.
  date.Format(&numeral, false, false, false, true);
  std::string kept;
  for (char c : numeral)
    if (c != '"') kept += c;
  return kept;
}

std::string MonthName(const HebrewDate& date) {
  std::string name;
  date.Format(&name, false, false, true, false);
  return name;
}

std::string YearNumeral(const HebrewDate& date) {
  std::string year;
  date.Format(&year, false, true, false, false);
  return year;
}

// Opens the document and leaves body open. The page functions write the closing tags under the
// same writeHead flag, so with the flag off a caller can put several pages into one document.
void WritePageHead(std::FILE* out, bool rightToLeft) {
  Put(out, "<html>\n<head>\n\t<meta http-equiv=Content-Type content=\"text/html; charset=windows-1255\">\n</head>\n");
  Put(out,
      "<style body-\"text/css\">body{border-width: 1px;border-style:solid;border-color: #e6f1ff; background-color: "
      "#ffffff}\nhr{height:2; color:rgb(220,220,247)}\n</style>\n");
  Put(out, "<title>" + W("לוח שנה") + "</title>\n");
  Put(out,
      "<body lang=EN-US link=\"RGB(43,99,168)\" vlink=\"RGB(43,99,168)\" alink=\"RGB(204,0,204)\" "
      "style=\"tab-interval:36.0pt;background-image: url(../pics/); font-family: David;\" >\n");
  Put(out, "    <div class=Section1 dir=LTR>\n");
  Put(out, rightToLeft ? "<div class=Section2 dir=RTL>\n" : "<div class=Section2 dir=LTR>\n");
}

std::string LocationTitleText(const std::string& locationTitle) {
  return "&nbsp<big><big><b style='color:RGB(124,152,255);'>" + locationTitle + "</b></big></big>&nbsp";
}

std::string GregorianRangeText(const DateRecord& g1, const DateRecord& g2) {
  // A month of 0 on either side means that there is no usable Gregorian date, and the heading cell
  // then stays empty. Otherwise the year shown is that of g1.
  if (g1.month == 0 || g2.month == 0) return {};
  if (g1.month != g2.month)
    return StringPrintf(
        "&nbsp <big><big> <b>%s - %s</b> </big></big>(%d,%d)<big><big> <b "
        "style='font-size:20px;'>%d</b></big></big>",
        GregorianMonthName(g1.month).c_str(), GregorianMonthName(g2.month).c_str(), g1.month, g2.month, g1.year);
  return StringPrintf(
      "&nbsp <big><big> <b>%s</b> </big></big>(%d)<big><big> <b "
      "style='font-size:20px;'>%d</b></big></big>",
      GregorianMonthName(g1.month).c_str(), g1.month, g1.year);
}

// The red line of a grid or sheet whose dates lie outside the exact years of the zmanim table.
std::string TableWarning(const HebrewDate& a, const HebrewDate& b) {
  if (!g_CalendarZmanimTable) return {};
  // With false as its second argument GetZmanTime gives -1 for a date outside the exact years; the
  // calls that show times pass true instead. Only the two end dates are tested, not the days
  // between them.
  if (a.GetZmanTime(kZmanSunsetSeaLevel, false) != -1 && b.GetZmanTime(kZmanSunsetSeaLevel, false) != -1) return {};
  return W(
      "<center><small style='color:red;'><b>מסיבות טכניות הזמנים בלוח זה עלולים לסטות מהזמן המדויק ב 2 "
      "דקות</b></small></center>");
}

// The day's events with the haftara as the cells show it; major tells a day with a major event.
void DayEvents(const HebrewDate& date, std::string* events, std::string* haftara, bool* major) {
  // The haftara is cleared first so that a text left from another day cannot remain when this day
  // has none.
  haftara->clear();
  date.GetDayEvents(events, haftara, false);
  *major = !events->empty() && (*events)[0] != '*';
  // A leading '*' marks a minor event and is not meant for display: "*abc" gives "abc" with major
  // false. An empty text is not major either, so the first character is read only when there is
  // one.
  if (!events->empty() && !*major) events->erase(0, 1);
}

std::string EventsBox(const std::string& events, bool major, COLORREF colour) {
  // A day without events gets an empty box of the same 36 pixels, which keeps the lines below it
  // level across a row.
  if (events.empty()) return "<div style='height:36px;'>&nbsp </div>";
  return MakeHeightBox(major ? events : "<small>" + events + "</small>", true, 36, colour);
}

std::string ShabbatHolidayTimes(const HebrewDate& date, bool sabbath, bool rightToLeft) {
  std::string time1, time2, label1, label2;
  // A day without such times gets a line break in place of the table.
  if (!date.FormatShabbatHolidayTimes(&time1, &time2, &label1, &label2)) return "<br style='line-height:30px';>";
  const char* word = sabbath ? "yellow" : "blue";
  const std::string t1 =
      StringPrintf("<small><small style='color:%s;'>%s<br></small></small>%s", word, label1.c_str(), time1.c_str());
  const std::string t2 =
      StringPrintf("<small><small style='color:%s;'>%s<br></small></small>%s", word, label2.c_str(), time2.c_str());
  // The second time is passed first because MakeTwoCellTable puts its first argument at the left.
  // The first time therefore stands at the right in both directions.
  return MakeTwoCellTable(t2, t1, rightToLeft);
}

std::string TimeRow(const HebrewDate& date, int column, bool sabbath, bool rightToLeft) {
  // The chosen text is itself a format with one %s, used once for the time and once for its name.
  // Both variants must keep that single %s.
  const char* wrap = sabbath ? "<small style='color:white; line-height:7px;'>%s</small>"
                             : "<small style='color:RGB(0,47,107); line-height:7px;'>%s</small>";
  std::string time;
  date.FormatZmanTime(&time, column, true);
  return MakeTwoCellTable(StringPrintf(wrap, time.c_str()), StringPrintf(wrap, ZmanimShortName(column).c_str()),
                          rightToLeft);
}

std::string Time(const HebrewDate& date, int column) {
  return FormatSecondsOfDay(date.GetZmanTime(column, true), false);
}

// The tooltip of a month-grid cell: every time of the day, the studies, the haftara, the
// memorial day and the molad.
std::string Tooltip(HebrewCalendar* engine, const HebrewDate& date, const std::string& haftara) {
  // Any mode other than 1 and 2 turns the tooltips off and saves working out all the texts below
  // for each cell.
  if (g_TooltipMode != 1 && g_TooltipMode != 2) return {};
  std::string lines;
  if (!haftara.empty()) lines += W("\n הפטרה: ") + haftara + "  ";
  std::string memorial = MemorialDayText(date);
  if (!memorial.empty()) lines += "\n" + std::string(72, '.') + "\n " + memorial + "  ";
  // The month page puts the tooltip into a title attribute in single quotes, so an apostrophe
  // would end it early. A double quote becomes two apostrophes here and &quot at the end: a"b
  // turns into a''b and then a&quotb. The apostrophes must be replaced first, or this step would
  // also hit the pairs made by the next one.
  ReplaceAll(lines, "'", "&#39");
  ReplaceAll(lines, "\"", "''");
  std::string molad;
  engine->FormatMoladTime(&molad, date);
  if (!molad.empty()) lines += W("\n מולד הלבנה: ") + molad;
  std::string text;
  if (g_CalendarZmanimTable) {
    // These are the same fourteen columns as in kFullWeekTimes, each with its label. The '*'
    // inside the labels stands for a double quote and is replaced near the end of the function.
    text = W(" עלות השחר:  ") + Time(date, 1) + W("\n טלית ותפילין:  ") + Time(date, 2) + W("\n זריחה מישורית: ") +
           Time(date, 3) + W("\n זריחה נראית: ") + Time(date, 4) + W("\n סו*ז ק*ש מג*א:  ") + Time(date, 5) +
           W("\n סו*ז ק*ש הגר*א:  ") + Time(date, 6) + W(" \n סו*ז תפילה:  ") + Time(date, 7) + W("\n חצות:  ") +
           Time(date, 8) + W("\n מנחה גדולה:  ") + Time(date, 9) + W("\n מנחה קטנה:  ") + Time(date, 10) +
           W("\n פלג המנחה:  ") + Time(date, 11) + W("\n שקיעה: ") + Time(date, 13) + W(" \n צאת הכוכבים:  ") +
           Time(date, 14) + W(" \n צאת הכוכבים ר*ת:  ") + Time(date, 17) + "\n";
  }
  text += W(" דף יומי: ") + DafYomiText(date) + W("\n דף ירושלמי: ") + YerushalmiDafText(date) + W("\n משנה יומית: ") +
          MishnaYomitText(date, " - ", false) + W("\n משנה ברורה: ") + MishnaBeruraYomiText(date) + " " + lines;
  // This runs over the finished text, so an asterisk from any of the texts put together above is
  // turned into a quote too.
  ReplaceAll(text, "*", "&quot");
  ReplaceAll(text, "''", "&quot");
  return text;
}

}  // namespace

std::string MakeTwoCellTable(const std::string& a, const std::string& b, bool rightToLeft) {
  std::string text = "<table width='100%' style='padding:0px; margin:0px;' border='0' ><tbody><tr>";
  // In a right-to-left table the first cell is the rightmost. Writing b first there keeps a at the
  // left and b at the right in both directions, so callers can think in terms of left and right.
  if (rightToLeft) text += "<td>" + b + "</td><td style='text-align:left;'>" + a + "</td>";
  else text += "<td>" + a + "</td><td style='text-align:right;'>" + b + "</td>";
  return text + "</tr></tbody></table>";
}

std::string MakeThreeCellTable(const std::string& a, const std::string& b, const std::string& c, bool rightToLeft) {
  std::string text = "<table width='100%' style='padding:0px; margin:0px;' border='0' ><tbody><tr>";
  // As in the two-cell table, a ends up at the left and c at the right whichever way the page
  // runs.
  if (rightToLeft)
    text +=
        "<td >" + c + "</td><td style='text-align:center;'>" + b + "</td><td style='text-align:left;'>" + a + "</td>";
  else
    text +=
        "<td >" + a + "</td><td style='text-align:center;'>" + b + "</td><td style='text-align:right;'>" + c + "</td>";
  return text + "</tr></tbody></table>";
}

std::string MakeThreeCellTableFixed(const std::string& a, const std::string& b, const std::string& c,
                                    bool rightToLeft) {
  std::string text = "<table width='100%' style='padding:0px; margin:0px;' border='0' ><tbody><tr>";
  // The widths of 33, 34 and 33 percent hold the middle text in the centre even when the side
  // texts differ in length. The month cells use this for the omer count between the two day
  // numbers.
  if (rightToLeft)
    text += "<td width=33%>" + c + "</td><td width=34% style='text-align:center;'>" + b +
            "</td><td width=33% style='text-align:left;'>" + a + "</td>";
  else
    text += "<td width=33% >" + a + "</td><td width=34% style='text-align:center;'>" + b +
            "</td><td width=33% style='text-align:right;'>" + c + "</td>";
  return text + "</tr></tbody></table>";
}

std::string MakeHeightBox(const std::string& content, bool centred, int height, COLORREF colour) {
  std::string box = StringPrintf(
      "<table height=%dpx;><tbody><tr><td style='padding:0px; color:%s;'><center> %s "
      "</center></td></tr></tbody></table>",
      height, Html(colour).c_str(), content.c_str());
  // The content is centred inside the box in either case; the flag centres the box itself within
  // its surroundings.
  return centred ? "<center>" + box + "</center>" : box;
}

bool HebrewCalendar::SelfCheck() {
  // Checks the conversion against one known pair: 1 Tishri 5765 was 16 September 2004.
  // HebrewToGregorian overwrites the three variables with its result, which is why they are
  // compared afterwards.
  int day = 1, month = 1, year = 5765;
  if (HebrewToGregorian(&day, &month, &year, false) && day == 16 && month == 9 && year == 2004) return true;
  ShowUserMessage(W("שגיאה פנימית - התאריכים המוצגים אינם נכונים!"));
  return false;
}

// The year and month are Hebrew or Gregorian according to hebrewMonth, which also sets the page's
// direction and which day number is the main one. One date walks through the grid and moves on
// only in cells that belong to the month, so the blank cells before the first day and after the
// last use up no days.
bool HebrewCalendar::WriteMonthPage(std::FILE* out, int year, int month, bool writeHead, const DateRecord& selected,
                                    bool hebrewMonth, const std::string& locationTitle, int columnCount,
                                    const int* columns) {
  // 1.-3. The page break, the first day, the column list padded to an even length.
  Put(out, "<table style='page-break-before: always'> <tr><td></td></tr></table>");
  HebrewDate first;
  first.SetFromDate(1, month, year, hebrewMonth);
  const int w1 = first.GetDayOfWeek();
  const int length = hebrewMonth ? GetMonthLength(year, month) : GetGregorianMonthLength(year, month);
  int codes[kMaxColumnCodes] = {};
  if (columnCount < 0) columnCount = 0;
  // The count is held to 63 so that one slot is left for the closing 0. The array starts out
  // zeroed, so a shorter list is closed as well.
  if (columnCount > kMaxColumnCodes - 1) columnCount = kMaxColumnCodes - 1;
  for (int i = 0; i < columnCount; ++i) codes[i] = columns[i];
  // Three codes become four with codes[3] = 0. With 63 codes the count becomes 64, the size of the
  // array, and the loop that reads them tests the index before the element.
  if (columnCount % 2) codes[columnCount++] = 0;
  // 4. The warning for dates outside the table's exact years.
  std::string warning = TableWarning(first, first.Plus(30));
  // 5. The week rows.
  int rows = w1 != 1 ? 1 : 0;
  // A row starts at each Sunday in the month, and the days before the first Sunday have a row of
  // their own, counted above. With 30 days from a Sabbath (w1 = 7), Sundays fall at i = 1, 8, 15,
  // 22 and 29, so there are 1 + 5 = 6 rows.
  for (int i = 0; i < length; ++i)
    if ((w1 - 1 + i) % 7 == 0) ++rows;
  // 6.-7. The head and the header row.
  if (writeHead) WritePageHead(out, hebrewMonth);
  const bool rtl = hebrewMonth;
  DateRecord g1, g2;
  first.ToGregorian(&g1);
  if (hebrewMonth) {
    // The last day is length - 1 days after the first: day 30 of a 30-day month is the first plus
    // 29.
    first.Plus(length - 1).ToGregorian(&g2);
    std::string title;
    first.Format(&title, false, true, true, false);
    Put(out, MakeThreeCellTable(GregorianRangeText(g1, g2), LocationTitleText(locationTitle),
                                "<big><big><b style='color:RGB(38,69,155);'>" + title + "</b></big></big>", true));
  } else {
    const HebrewDate last = first.Plus(length - 1);
    std::string own;
    if (g1.month != 0)
      own = StringPrintf(
          "&nbsp<big><big><b>%s</b></big></big> (%d) <big><big><b "
          "style='font-size:20px;'>%d</b></big></big>",
          GregorianMonthName(g1.month).c_str(), g1.month, g1.year);
    std::string heb;
    // A Gregorian month usually touches two Hebrew months, and then both names are shown with the
    // year of the first day. The year is compared too, so equal month numbers of different years
    // do not pass for one month.
    if (first.GetMonth() == last.GetMonth() && first.GetYear() == last.GetYear())
      heb = MonthName(first) + " &nbsp " + YearNumeral(first);
    else heb = MonthName(first) + " - " + MonthName(last) + " &nbsp " + YearNumeral(first);
    Put(out, MakeThreeCellTable(own, LocationTitleText(locationTitle),
                                "<big><big><b style='color:RGB(38,69,155);'>" + heb + "</b></big></big>", false));
  }
  // 8. The grid and its weekday row.
  Put(out,
      "<table width='100%'  style ='border-width:0px; border-style:solid; border-color:RGB(93,141,210);' "
      "><tbody>\n<tr  border=0; height=24px;>");
  for (int c = 0; c < 7; ++c)
    Put(out,
        "<td width='14%'   style='border-style: none; background-color:#26459b; color:#ffffff; border-width:0px; "
        "border-style:solid; border-color:#26459b;'   ><b><big><center>" +
            W(kGridWeekdayNames[c]) + "</center></big></b></td>");
  Put(out, "</tr>\n");
  // 9. The day cells.
  HebrewDate selectedDate;
  // The selected date is read as a Hebrew date even on a page of a Gregorian month, so its fields
  // are compared with the Hebrew day, month and year of each cell.
  selectedDate.SetFromDate(selected.day, selected.month, selected.year, true);
  HebrewDate date = first;
  bool started = false, ended = false, otherMonth = false;
  for (int row = 0; row < rows; ++row) {
    Put(out, "<tr  height='80px'>");
    for (int c = 0; c < 7; ++c) {
      if (started) {
        // This looks for the first of a month in the other calendar, from which the cells take a
        // second shade. At the cell of the page's own first day started is still false, so a month
        // that begins in both calendars on that day does not change the shade.
        const int otherDay = hebrewMonth ? date.GetGregorianDay() : date.GetDay();
        if (otherDay == 1) otherMonth = true;
      }
      // The column matches again in every later row, which does no harm because started is never
      // reset.
      if (c + 1 == w1) started = true;
      const bool inMonth = started && !ended;
      const bool sabbath = c == 6;
      const COLORREF ownNumber = sabbath ? kSabbathOwnNumber : kWeekdayOwnNumber;
      const COLORREF otherNumber = sabbath ? kSabbathOtherNumber : kWeekdayOtherNumber;
      const COLORREF hebrewColour = hebrewMonth ? ownNumber : otherNumber;
      const COLORREF gregorianColour = hebrewMonth ? otherNumber : ownNumber;
      COLORREF background = sabbath ? kSabbathBackground : kWeekdayBackground;
      // A selected.day of 0 means that no day is selected. The inMonth test matters because date
      // already holds a real day while the blank cells are written.
      const bool isSelected = inMonth && selected.day != 0 && date.GetDay() == selectedDate.GetDay() &&
                              date.GetMonth() == selectedDate.GetMonth() && date.GetYear() == selectedDate.GetYear();
      std::string events, haftara;
      bool major = false;
      DayEvents(date, &events, &haftara, &major);
      // DayEvents was asked about date in blank cells too, so a major day waiting there must not
      // colour the blank cell.
      major = major && inMonth;
      // The cell keeps only the part up to the closing brace, and the opening brace becomes a
      // blank: "{A}B" is reduced to " A". The week sheet shows the whole text instead.
      const std::size_t brace = haftara.find('}');
      if (brace != std::string::npos) haftara.erase(brace);
      const std::size_t open = haftara.find('{');
      if (open != std::string::npos) haftara[open] = ' ';
      // The Sabbath column keeps its own background even on a major day.
      if (major && !sabbath) background = kMajorDayBackground;
      // The low byte of a COLORREF is red, so this raises red alone. The three possible
      // backgrounds go from 0xcb to 0xdf, 0x5d to 0x71 and 0x9a to 0xae, which never carries into
      // green.
      if (otherMonth) background += 0x14;
      const std::string tooltip = inMonth ? Tooltip(this, date, haftara) : std::string();
      // An ordinary cell has a border in its own background colour, so no line shows while the
      // space is kept.
      if (!isSelected) {
        Put(out, StringPrintf("<td   title='%s' valign=top; style='padding=3; border-style: none;  "
                              "background-color:%s; "
                              "color:%s; valign:top; border-width:1px; border-style:solid; border-color:%s'>",
                              tooltip.c_str(), Html(background).c_str(), Html(hebrewColour).c_str(),
                              Html(background).c_str()));
      } else {
        // The selection colour replaces the major-day colour and the second shade. It is stored in
        // background because the line above the times takes its colour from there.
        background = sabbath ? kSabbathSelected : kWeekdaySelected;
        Put(out, StringPrintf(sabbath ? "<td   title='%s' valign=top; style='padding=0; border-style: solid; "
                                        "border-color:RGB(255,207,0); background-color:%s; color:%s; valign:top;'>"
                                      : "<td   title='%s'  valign=top; style='padding=0; border-style: solid; "
                                        "border-color:RGB(255,207,0); background-color:%s; color:%s; valign:top;'>",
                              tooltip.c_str(), Html(background).c_str(), Html(hebrewColour).c_str()));
      }
      if (!inMonth) {
        // The first blank cell carries the warning, and clearing it keeps the later ones from
        // repeating it.
        if (!warning.empty()) {
          Put(out, warning);
          warning.clear();
        }
        Put(out, "&nbsp</td>");
        // Skipping the rest of the loop also skips the step to the next day, so date stays on the
        // first of the month until its column is reached.
        continue;
      }
      // Day numbers, the page's own first in reading order, with the omer count between them.
      const std::string heb = DayNumeral(date);
      const int greg = date.GetGregorianDay();
      std::string big, small;
      // In both branches big holds the Hebrew numeral and small the Gregorian number. Only the
      // Hebrew page makes them differ in size; the other page gives both 20 pixels.
      if (hebrewMonth) {
        big =
            StringPrintf("<b><big><big style='color:%s;'>%s</big></big></b>", Html(hebrewColour).c_str(), heb.c_str());
        small = StringPrintf("<b style='color:%s;'>%d</b>", Html(gregorianColour).c_str(), greg);
      } else {
        big = StringPrintf("<big><b style='color:%s; font-size:20px;'>  %s </b></big>", Html(hebrewColour).c_str(),
                           heb.c_str());
        small = StringPrintf("<b>  <big style='color:%s; font-size:20px;'>%d</big></b>", Html(gregorianColour).c_str(),
                             greg);
      }
      std::string omer;
      date.GetOmerText(&omer, true);
      // An empty omer text means a day outside the count, and the two numbers then share the width
      // without a middle cell.
      Put(out, omer.empty() ? MakeTwoCellTable(small, big, rtl) : MakeThreeCellTableFixed(small, omer, big, rtl));
      Put(out, EventsBox(events, major, hebrewColour));
      Put(out, ShabbatHolidayTimes(date, sabbath, rtl));
      // The chosen times and studies under a line.
      if (codes[0] != 0 || columnCount > 0) {
        // The line is made lighter than the dark Sabbath background and darker than the light
        // weekday one, so it stays visible on both. It follows the selection colour as well.
        if (columnCount > 0)
          Put(out, StringPrintf("<hr style='color:%s; height:1px;'>",
                                Html(ShiftChannels(background, sabbath ? 0x1e : -0x1e)).c_str()));
        bool firstStudy = true;
        // A 0 ends the list wherever it stands, so the padding is not drawn and any codes after a
        // 0 are ignored.
        for (int i = 0; i < columnCount && codes[i] != 0; ++i) {
          const int k = codes[i];
          std::string item;
          // Codes 28 to 31 choose study texts rather than columns of times: 28 the daf yomi, 29
          // the Yerushalmi, 30 the Mishna and 31 the Mishna Berura. Every other code goes to
          // TimeRow as a column number.
          if (k == 28) item = W("<small><small>ב</small> ") + DafYomiText(date) + "</small>";
          else if (k == 29) item = W("<small><small>י</small> ") + YerushalmiDafText(date) + "</small>";
          else if (k == 31) item = W("<small><small>מב</small> ") + MishnaBeruraYomiText(date) + "</small>";
          else if (k == 30) item = "<small>" + MishnaYomitText(date, "<br>", true) + "</small>";
          if (k >= 28 && k <= 31) {
            // The break comes only between studies. Time rows are tables and start on a line of
            // their own.
            if (!firstStudy) Put(out, "<br>");
            Put(out, item);
            firstStudy = false;
          } else {
            Put(out, TimeRow(date, k, sabbath, rtl));
          }
        }
      }
      ++date;
      // The test runs after the step to the next day, so ended takes effect from the following
      // cell. A Gregorian month is over when its day number is 1 again, a Hebrew one when the
      // month differs from that of the first day.
      ended = hebrewMonth ? date.GetMonth() != first.GetMonth() : date.GetGregorianDay() == 1;
      Put(out, "</td>");
    }
    Put(out, "</tr>\n");
  }
  Put(out, "</tbody></table>\n");
  if (writeHead) Put(out, "</body></html>\n");
  return true;
}

// Builds the inside of one day's cell and hands back its two colours, because the caller needs
// them for the opening td tag that it writes before this text. The result is not complete HTML on
// its own: the caller adds the td around it.
std::string BuildWeekDayCell(const HebrewDate& day, bool isSelected, COLORREF* background, COLORREF* foreground,
                             int compactTimes) {
  const int weekday = day.GetDayOfWeek();
  // For a date out of range the text is empty and neither colour is set, so the caller must give
  // both a value beforehand. The weekday is tested because it is used below as an index into the
  // labels.
  if (day.GetDay() < 1 || day.GetMonth() < 1 || day.GetYear() < 1 || weekday < 1 || weekday > 7) return {};
  const bool sabbath = weekday == 7;
  *background = sabbath ? kSabbathBackground : kWeekdayBackground;
  *foreground = sabbath ? kSabbathOwnNumber : kWeekdayOwnNumber;
  const COLORREF other = sabbath ? kSabbathOtherNumber : kWeekdayOtherNumber;
  std::string events, haftara;
  bool major = false;
  DayEvents(day, &events, &haftara, &major);
  if (major && !sabbath) *background = kMajorDayBackground;
  // The order decides which colour wins: the selection replaces the major-day colour, which
  // replaces the plain one.
  if (isSelected) *background = sabbath ? kSabbathSelected : kWeekdaySelected;
  // The box with the day numbers is set off from the rest of the cell by blending the background
  // with black on the Sabbath and with white on weekdays.
  const COLORREF box =
      sabbath ? BlendColors(*background, RGB(0, 0, 0), 10) : BlendColors(*background, RGB(255, 255, 255), 40);
  std::string text = StringPrintf(
      "<table width=100%%><tbody><tr><td width=96px; style='background-color:%s; border-width:1px; "
      "border-style:solid; border-color:%s'>",
      Html(box).c_str(), Html(box).c_str());
  // The weekday label, with the omer count at the left.
  const std::string labelColour = sabbath ? "#ffffff" : "#000000";
  // The omer text is asked for with false here and with true in the month cell; this sheet adds
  // its own word after the count.
  std::string omer;
  day.GetOmerText(&omer, false);
  const std::string label =
      "<small style='color:" + labelColour + ";'>" + W(kSheetWeekdayLabels[weekday - 1]) + "</small>";
  if (omer.empty()) text += label;
  else
    text +=
        MakeTwoCellTable("<small style='color:" + labelColour + ";'>" + omer + W(" לעומר") + "</small>", label, true);
  // The sheet is laid out by the Hebrew calendar, so the Hebrew numeral stands large at the right
  // and the Gregorian number small at the left.
  text += MakeTwoCellTable(StringPrintf("<b style='color:%s;'>%d</b>", Html(other).c_str(), day.GetGregorianDay()),
                           StringPrintf("<b><big><big style='color:%s;'>%s</big></big></b>", Html(*foreground).c_str(),
                                        DayNumeral(day).c_str()),
                           true);
  text += EventsBox(events, major, *foreground);
  text += ShabbatHolidayTimes(day, sabbath, true);
  // The times of the day in two columns.
  text += "</td><td width=10px></td><td width=80px>";
  const int* list = compactTimes ? kCompactWeekTimes : kFullWeekTimes;
  const int count = compactTimes ? 7 : 14;
  for (int i = 0; i < count; ++i) {
    // The full list is split into two columns of seven, while the compact list of seven stays in
    // one. The break is written even when no table is loaded, so the layout stays the same without
    // times.
    if (!compactTimes && i == 7) text += "</td><td  width=10px></td><td width=80px>";
    if (g_CalendarZmanimTable) text += TimeRow(day, list[i], sabbath, true);
  }
  text += "</td>";
  // The readings of the day.
  std::vector<std::string> readings;
  if (!haftara.empty()) {
    std::string h = haftara;
    // The braces mark the part shown in bold, followed by a comma: "{A}B" becomes "<b>A</b>,B".
    ReplaceAll(h, "{", "<b>");
    ReplaceAll(h, "}", "</b>,");
    readings.push_back(StringPrintf(
        sabbath ? "<span style='padding:0px; color:white;'>%s</span>" : "<span style='padding:0px;'>%s</span>",
        (W("הפטרה: ") + h).c_str()));
  }
  // A label is added only when it has a value, so a day without a molad, for example, gets neither
  // the word nor a separator.
  auto add = [&readings](const std::string& label, const std::string& value) {
    if (!value.empty()) readings.push_back(label + value);
  };
  add(W("דף יומי: "), DafYomiText(day));
  add(W("דף ירושלמי: "), YerushalmiDafText(day));
  add(W("משנה יומית: "), MishnaYomitText(day, " - ", false));
  add(W("משנ\"ב: "), MishnaBeruraYomiText(day));
  std::string molad;
  day.FormatMoladTime(&molad);
  add(W("מולד הלבנה: "), molad);
  add("", MemorialDayText(day));
  std::string info;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    // The index test leaves out the separator before the first reading. On the Sabbath each
    // reading has a line of its own; on weekdays they run on with asterisks between them to fit
    // the narrower cell.
    if (sabbath)
      info += (i ? "<br>" : "") + std::string("<span style='padding:0px; color:white;'>") + readings[i] + "</span>";
    else info += (i ? " * " : "") + std::string("<small>") + readings[i] + "</small>";
  }
  // On weekdays the table with the numbers and times is closed first and the readings go below it
  // across the cell. The Sabbath cell spans the whole sheet, so its readings fit in another column
  // beside the times.
  if (!sabbath)
    text +=
        "</tr><tr><td colspan='10' style='font-family:arial; font-size:14px;'><td></tr></tbody></table><div "
        "style='padding:0,4,0,4; '>" +
        info + "</div>";
  else
    text +=
        "<td>&nbsp</td><td width=400px style='font-family:arial; font-size:14px; valign:top;'><div "
        "style='padding:8px;'><center>" +
        info + "</center></div></td</tr></tbody></table>";
  return text;
}

// The seventh day always gets the full-width row at the bottom, so firstDay has to be a Sunday for
// that row to be the Sabbath. An invalid date returns false before anything is written.
bool HebrewCalendar::WriteWeekPage(std::FILE* out, const HebrewDate& firstDay, bool writeHead,
                                   const DateRecord& selected, const std::string& locationTitle, int compactTimes) {
  if (!firstDay.IsValid()) return false;
  const HebrewDate last = firstDay.Plus(6);
  const std::string warning = TableWarning(firstDay, last);
  if (writeHead) WritePageHead(out, true);
  Put(out, "<table style='page-break-before: always'> <tr><td></td></tr></table>");
  if (!warning.empty()) Put(out, warning);
  // The header: the Hebrew month (or both months), the location and the Gregorian months.
  DateRecord g1, g2;
  firstDay.ToGregorian(&g1);
  last.ToGregorian(&g2);
  std::string title;
  firstDay.Format(&title, false, true, true, false);
  // The title is built again when the week runs into another month, with both names and the year
  // of the first day.
  if (last.GetMonth() != firstDay.GetMonth() || last.GetYear() != firstDay.GetYear())
    title = MonthName(firstDay) + "-" + MonthName(last) + ", " + YearNumeral(firstDay);
  Put(out, MakeThreeCellTable(GregorianRangeText(g1, g2), LocationTitleText(locationTitle),
                              "<big><big><b style='color:RGB(38,69,155);'>" + title + "</b></big></big>", true));
  Put(out,
      "<table width='100%' border='0' style ='border-style:solid; border-width:2px; border-color:RGB(154,196,255); ' "
      "><tbody>\n");
  HebrewDate selectedDate;
  selectedDate.SetFromDate(selected.day, selected.month, selected.year, true);
  HebrewDate date = firstDay;
  // Writes the cell for date and then moves date on by a day, so the order of the calls is the
  // order of the days. The argument chooses only the shape of the outer cell; the colours and the
  // Sabbath layout inside follow from the date itself.
  auto cell = [&](bool sabbathRow) {
    const bool sel = selected.day != 0 && date.GetDay() == selectedDate.GetDay() &&
                     date.GetMonth() == selectedDate.GetMonth() && date.GetYear() == selectedDate.GetYear();
    // Both start at 0 because BuildWeekDayCell leaves them alone for a date it rejects; the cell
    // would then be an empty black one.
    COLORREF background = 0, foreground = 0;
    const std::string text = BuildWeekDayCell(date, sel, &background, &foreground, compactTimes);
    const std::string bg = Html(background), fg = Html(foreground);
    if (sabbathRow)
      Put(out, sel ? StringPrintf("<td colspan='10' style='width:99%%; background-color:%s; "
                                  "color:%s; border-style:solid; "
                                  "border-color:RGB(255,196,0);'>",
                                  bg.c_str(), fg.c_str())
                   : StringPrintf("<td colspan='10' style='width:99%%; background-color:%s; "
                                  "color:%s; border-width:1px; "
                                  "border-style:solid; border-color:%s;'>",
                                  bg.c_str(), fg.c_str(), bg.c_str()));
    else
      Put(out, sel ? StringPrintf("<td valign=top; style='width:50%%; background-color:%s; "
                                  "color:%s; border-style:solid; "
                                  "border-color:RGB(255,196,0);'>",
                                  bg.c_str(), fg.c_str())
                   : StringPrintf("<td valign=top; style='width:50%%; background-color:%s; "
                                  "color:%s; border-width:1px; "
                                  "border-style:solid; border-color:%s; '>",
                                  bg.c_str(), fg.c_str(), bg.c_str()));
    Put(out, text + "</td>");
    ++date;
  };
  // Three rows of two cells take the first six days, and the row after them takes the seventh.
  for (int row = 0; row < 3; ++row) {
    Put(out, "<tr  height='40px'>");
    cell(false);
    cell(false);
    Put(out, "</td></tr>\n");
  }
  Put(out, "<tr  height='40px'>");
  cell(true);
  Put(out, "</td></tr>\n");
  Put(out, "</tbody></table>\n");
  if (writeHead) Put(out, "</body></html>\n");
  Put(out, "<br><br><br>\n");
  // The check comes after the page has been written, so false here does not mean an incomplete
  // file: the page is there, but the user has been told that its dates are wrong.
  return SelfCheck();
}
