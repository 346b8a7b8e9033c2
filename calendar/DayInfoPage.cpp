/*
 * Writes the daily information page as HTML for one day and answers the commands behind its links.
 * The day is today plus an offset that outlives the page: the arrow commands change it, and the
 * next writing of the page reads it. Links have the form "#name!", and the same names are searched
 * for when a command comes back, so both sides must change together. A study command yields a kind
 * number, which the study search turns into a book and a heading for the same day. A separate
 * check, based on the location and the minute last seen, tells when the page is due to be written
 * again.
 */
#include "calendar/DayInfoPage.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "calendar/CalendarText.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "calendar/ParashaYear.h"
#include "calendar/StudyCycles.h"
#include "calendar/ZmanimGenerator.h"
#include "calendar/ZmanimTableFile.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

// Days from today to the shown day, negative for the past. It keeps its value between page writes
// until a command changes it.
int g_DayInfoOffset = 0;
// Until a first page has been started, DayInfoRefreshDue answers false.
bool g_DayInfoPageBuilt = false;

namespace {

using cp1255::W;

// The format must take exactly one int; a result longer than 63 characters is cut.
std::string Printf(const char* format, int value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

COLORREF PageTextColour() { return CurrentDailyPageLook().textColour; }

std::string HtmlColour(COLORREF colour) {
  std::string s;
  ColorToHtml(&s, colour);
  return s;
}

// Leaves the span open, so whoever uses it must add the closing tag.
const std::string& AccentOpen() {
  static const std::string t = "<span style='color:RGB(176,0,107);'>";
  return t;
}

// A link of the page: "#<command>!" with a title, in the page's black.
std::string CommandLink(const char* command, std::string_view title, std::string_view text) {
  // The title goes between single quotes as it stands, so it must not contain one itself.
  std::string s = "<a href='#";
  s += command;
  s += "!' style='text-decoration:none; color:black;' title='";
  s += title;
  s += "'>";
  s += text;
  s += "</a>";
  return s;
}

// Rows of the times table and the class of their count-down colour.
struct ZmanRow {
  int column;
  // Colour of the count-down in its last half hour: 1 is red, any other value purple.
  int reminderClass;
};
// The order is the order on the page. Five rows make a column, so these fifteen fill three.
constexpr ZmanRow kZmanRows[] = {{1, 1}, {2, 1},  {3, 1},  {4, 1},  {5, 2},  {6, 2},  {7, 2}, {8, 2},
                                 {9, 1}, {10, 1}, {11, 1}, {13, 2}, {14, 1}, {17, 1}, {27, 1}};

// Names the night that belongs to a weekday from 1 to 7, where 7 is Shabbat; any other number
// gives an empty note. A night counts with the day that follows it, which is why an evening is
// passed as the next weekday.
std::string NightNote(int weekday) {
  static const char* const kNights[] = {"&nbsp(ליל א')",
                                        "&nbsp(ליל ב')",
                                        "&nbsp(ליל ג')",
                                        "&nbsp(ליל ד')",
                                        "&nbsp(ליל ה')",
                                        "&nbsp(ליל ו')",
                                        "<small>&nbsp(ליל שבת)</small>"};
  if (weekday < 1 || weekday > 7) return {};
  return W(kNights[weekday - 1]);
}

int NextWeekday(int weekday) { return weekday % 7 + 1; }

// The molad's time text and its night note.
void MoladRow(const HebrewDate& day, std::string* time, std::string* note) {
  // A molad after sunset gets the night of the next weekday, one before sunrise the night of its
  // own weekday, and one in daytime no note. On weekday 2, a molad after sunset is thus marked as
  // the night of 3.
  day.FormatMoladTime(time);
  const int molad = day.GetMoladTime();
  const int sunset = day.GetZmanTime(kZmanSunsetSeaLevel, true);
  const int sunrise = day.GetZmanTime(kZmanSunriseSeaLevel, true);
  const int weekday = day.GetDayOfWeek();
  // A negative time stands for none. The checks on sunset and sunrise follow the same rule, so
  // without those times the molad is shown with no note.
  if (molad >= 0) {
    if (sunset >= 0 && molad >= sunset) {
      *note = NightNote(NextWeekday(weekday));
    } else if (sunrise >= 0 && molad < sunrise) {
      *note = NightNote(weekday);
    }
    return;
  }
  // With no molad today, one that comes tomorrow before sunrise is still shown, because it falls
  // in the night that begins this evening. Today's sunrise serves as the limit.
  const HebrewDate tomorrow = day + 1;
  const int next = tomorrow.GetMoladTime();
  if (next >= 0 && sunrise >= 0 && next < sunrise) {
    tomorrow.FormatMoladTime(time);
    *note = NightNote(NextWeekday(weekday));
  }
}

// Blue from 31 minutes up, then the colour of the class: 30 minutes with class 1 is red.
std::string CountDownNote(int minutes, int reminderClass) {
  const char* colour = minutes >= 31 ? "blue" : reminderClass == 1 ? "red" : "RGB(155,0,155)";
  char buf[160];
  std::snprintf(buf, sizeof buf, "&nbsp<small style='color:%s;'>(%s<b> %d </b>%s)</small>", colour, W("עוד").c_str(),
                minutes, W("ד'").c_str());
  return buf;
}

std::string& LastRefreshLocation() {
  static std::string location;
  return location;
}
// Zero means no refresh has been recorded, which makes the next check find one due.
std::time_t& LastRefreshTime() {
  static std::time_t t = 0;
  return t;
}

}  // namespace

const std::string& DayInfoPageTitle() {
  static const std::string title = W("מידע יומי");
  return title;
}

// ---- Pieces of the page ----------------------------------------------------------------------

std::string DayInfoRow(std::string_view label, std::string_view value, int labelWidth, int fontSize, COLORREF colour) {
  // A colour of -1 asks for the text colour of the current page look.
  if (colour == static_cast<COLORREF>(-1)) colour = PageTextColour();
  char head[200];
  std::snprintf(head, sizeof head,
                "<table style='padding:0px; margin:0px; font-size:%dpx; color:%s; valign:top;' ><tbody>", fontSize,
                HtmlColour(colour).c_str());
  std::string s = head;
  s += "<tr>";
  s += Printf("<td width=%dpx>", labelWidth);
  s += label;
  s += "</td><td>";
  s += value;
  s += "</td></tr></tbody></table>";
  return s;
}

// Tells text from bare markup, since tags hold no bytes from 0xE0 to 0xFA. The bytes are read as
// unsigned, because signed ones would be negative and never match.
int CountHebrewLetters(std::string_view text) {
  int n = 0;
  for (unsigned char c : text)
    if (c >= 0xE0 && c <= 0xFA) ++n;
  return n;
}

std::string ZmanRowTable(std::string_view label, std::string_view time, std::string_view extra) {
  const std::string colour = HtmlColour(PageTextColour());
  std::string s = "<table width=200px style='padding:0px; margin:0px;' border='0' ><tbody><tr>";
  s += "<td width=78 style='color:" + colour + ";'>";
  s += label;
  s += "</td><td width=52 style='text-align:left; color:" + colour + "'>";
  s += time;
  s += "</td><td width=55 style='text-align:right; color:" + colour + "'>";
  // A blank entity keeps the third cell from being empty when there is no note.
  s += extra.empty() ? std::string_view("&nbsp") : extra;
  s += "</td></tr></tbody></table>";
  return s;
}

// Today is returned plain, and every other day is wrapped in the accent colour. One and two days
// either way have words of their own; from three on the number of days is written out.
std::string RelativeDayText(int offset) {
  std::string text;
  switch (offset) {
    case 0: return W("היום");
    case 1: text = W("מחר"); break;
    case 2: text = W("מחרותיים"); break;
    case -1: text = W("אתמול"); break;
    case -2: text = W("שלשום"); break;
    default: {
      const bool ahead = offset > 0;
      // Widened before the sign is turned, because the lowest int has no positive counterpart.
      const long long days = ahead ? offset : -static_cast<long long>(offset);
      text = "<small><small>" + W(ahead ? "בעוד " : "לפני ") + std::to_string(days) + W(" ימים") + "</small></small>";
    }
  }
  return AccentOpen() + text + "</span>";
}

std::string DafYomiLink(std::string_view text) {
  return CommandLink("day_info_open_bavli", W("לחץ כאן להצגת הדף היומי"), text);
}

std::string YerushalmiLink(std::string_view text) { return CommandLink("day_info_open_yerushalmi", "", text); }

std::string MishnaLinks(std::string_view text) {
  const std::size_t dash = text.find(" - ");
  // Without a dash the length is npos, so the whole text becomes the first link and no second one
  // is made.
  const std::string_view first = text.substr(0, dash);
  std::string s = CommandLink("day_info_open_mishna", W("הצג את המשנה היומית הראשונה"), first);
  if (dash != std::string_view::npos) {
    s += " - ";
    s += CommandLink("day_info_open_2nd_mishna", W("הצג את המשנה היומית השניה"), text.substr(dash + 3));
  }
  return s;
}

// The portion itself links to the text with cantillation, and the small grey letter after it to
// the plain one.
std::string PortionLinks(std::string_view text) {
  std::string s = CommandLink("day_info_open_taamim_hok", W("הצג חוק לישראל של יום זה"), text);
  s += "<a href='#day_info_open_norm_hok!' style='text-decoration:none; color:RGB(165,165,165);' title='" +
       W("להצגה ללא טעמים") + "'> &nbsp <small>(" + W("ל") + ")</small></a>";
  return s;
}

// Decides whether WriteDayInfoPage shows the times or the red request to set a location.
bool DayInfoHasZmanim() {
  if (!g_CalendarZmanimTable) return false;
  // The program's table answers only for its own locations; another source (a generator's)
  // gives the times of any location it is handed.
  if (auto* file = dynamic_cast<ZmanimTableFile*>(g_CalendarZmanimTable))
    return file->FindLocation(g_CalendarLocationName, true) >= 0;
  // The times computed for a place given by coordinates belong to that place, whatever its name.
  if (dynamic_cast<SunZmanimSource*>(g_CalendarZmanimTable)) return true;
  return !g_CalendarLocationName.empty();
}

// Collects the rows and the Shabbat line in one string and writes it to the file in a single call.
// countDown is meant for today, since the remaining minutes are measured against the clock time
// held in day.
void WriteDayInfoZmanim(std::FILE* file, const HebrewDate& day, bool countDown) {
  if (!file) return;
  std::string out = "<table width = 600px > <tbody> <tr> <td width=100px>";
  const int now = day.GetSecondsOfDay();
  const int rowCount = static_cast<int>(std::size(kZmanRows));
  for (int i = 0; i < rowCount; ++i) {
    const ZmanRow& row = kZmanRows[i];
    std::string label = ZmanimShortName(row.column);
    std::string time;
    std::string extra;
    if (row.column == kZmanMolad) {
      MoladRow(day, &time, &extra);
    } else {
      day.FormatZmanTime(&time, row.column, true);
      const int at = day.GetZmanTime(row.column, true);
      if (countDown && at >= 0 && at > now) {
        // Both times are cut to whole minutes first, so the count agrees with a clock that shows
        // no seconds: from 10:00:59 to 10:05:00 it gives 5, where dividing the difference would
        // give 4.
        const int minutes = at / 60 - now / 60;
        if (minutes <= 60) extra = CountDownNote(minutes, row.reminderClass);
      }
    }
    // Turns " 5:12" into "05:12", so that all times have the same width.
    if (!time.empty() && time[0] == ' ') time[0] = '0';
    // A row without a time loses its label but is still written, which keeps five rows in each
    // column.
    if (time.empty()) label.clear();
    const std::string open = "<span style='line-height:14px; font-size:22px;'>";
    out += ZmanRowTable(open + label + "</span>", open + time + "</span>", extra);
    // Starts a new column after every fifth row, but not after the last, where the table is closed
    // instead.
    if (i % 5 == 4 && i + 1 < rowCount) out += "</td><td  width=50px></td><td width=100px>";
  }
  out += "</td></tr></tbody></table>";

  std::string time1, time2, label1, label2;
  if (day.GetShabbatTimes(&time1, &time2, &label1, &label2)) {
    out += "<hr>";
    const std::string colour = HtmlColour(PageTextColour());
    // Without labels the two times are those of the end of Shabbat. The texts carry a fixed colour
    // name, which is replaced by the page's own so that they stay readable on its background.
    if (label1.empty() && label2.empty()) {
      ReplaceAll(time1, "white", colour);
      ReplaceAll(time2, "white", colour);
      out += "&nbsp<big>" + W("מוצ''ש: ") + time1 + " &nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp" + W("ר''ת: ") + time2 +
             "</big>";
    } else {
      ReplaceAll(time1, "black", colour);
      ReplaceAll(time2, "black", colour);
      // Labelled times are left out on Shabbat itself. On other days one is shown, the second if
      // it has a label and the first otherwise.
      if (day.GetDayOfWeek() != 7) {
        if (!label2.empty()) out += "&nbsp<big>" + label2 + ": " + time2 + "</big>";
        else out += "&nbsp<big>" + label1 + ": " + time1 + "</big>";
      }
    }
  }
  std::fwrite(out.data(), 1, out.size(), file);
}

// ---- The page --------------------------------------------------------------------------------

bool WriteDayInfoPage(const std::string& path, const DailyPageLook& look) {
  // Set before anything can fail, so a page that could not be written still counts as started and
  // is asked for again by the refresh check.
  g_DayInfoPageBuilt = true;
  HtmlReport page;
  HtmlReportParams params;
  params.outputPath = path;
  params.title = DayInfoPageTitle();
  params.linkColor = "blue";
  params.activeLinkColor = "purple";
  params.fontFamily = look.fontFamily;
  if (!page.BeginPage(params)) return false;
  page.SetZoom(look.zoom);
  page.OpenColorSpan(look.textColour);

  // One copy serves the whole page, so the date, the heading and the count-down speak of the same
  // day.
  const int offset = g_DayInfoOffset;
  HebrewDate day;
  day.AddDays(offset);
  const HebrewDate tomorrow = day + 1;
  // Black text would give too dark a box, so a grey (0x646464) is blended with the background in
  // its place.
  const COLORREF boxBase = look.textColour == 0 ? static_cast<COLORREF>(6579300) : look.textColour;
  const std::string boxColour = HtmlColour(BlendColors(boxBase, look.background, 80));

  page.WriteText("<div style='font-size:24px;'>");
  page.WriteText("<div style='width:620px; background-color:" + boxColour +
                 "; padding-left:4; padding-right:4; padding-top:0; padding-bottom:0; margin-bottom:10px; "
                 "border-style:solid; border-width:1px;'>");
  page.WriteText("<table width=617 style='width:617; padding:0px; margin:0px;  border-size:1px; valign:top;'>");
  page.WriteText("<tbody style='padding:0px; margin-bottom:0px; valign:top;'>");
  page.WriteText("<tr style='padding:0px; margin-bottom:0px; valign:top;'>");

  // The arrows and the reset.
  page.WriteText("<td width=16 valign='top' style='width:16px; valign:top;'>");
  page.WriteText("<BR style='line-height:11px;'><a href=\"#day_info_fore!\"><img title='" + W("יום קדימה") +
                 "' src='..\\pics\\fore.gif' style='border:none;' align=middle></a> ");
  page.WriteText("<a href=\"#day_info_back!\"><img title='" + W("יום אחורה") +
                 "' src='..\\pics\\back.gif' style='border:none;' align=middle></a> ");
  page.WriteText("<br style='line-height:8px;'>");
  // The reset appears only when the page has moved away from today.
  if (offset != 0)
    page.WriteText("<a href=\"#day_info_reset!\"><img title='" + W("איפוס") +
                   "' src='..\\pics\\reset.gif' style='border:none;' align=middle></a> ");
  page.WriteText("</td><td width=600px; style='width:600px; padding:0px; margin-bottom:0px;'>");

  // The head's texts.
  std::string date;
  day.FormatWithOmer(&date, true);
  std::string description;
  day.DescribeDay(&description, nullptr, true);
  ReplaceAll(description, "<br>", " ");
  ReplaceAll(description, "</small>", "</small> &nbsp&nbsp");
  // A description made of tags alone is dropped, and its row with it. An asterisk in the text is
  // not shown; it makes the whole description smaller.
  if (CountHebrewLetters(description) == 0) {
    description.clear();
  } else if (description.find('*') != std::string::npos) {
    ReplaceAll(description, "*", "");
    description = "<small><small>" + description + "</small></small>";
  } else {
    description = "<small>" + description + "</small>";
  }
  const int seconds = day.GetSecondsOfDay();
  char clock[32];
  // 3905 seconds give 1:05, as 65 whole minutes leave 5 after the hour.
  std::snprintf(clock, sizeof clock, "%d:%02d", seconds / 3600, seconds / 60 % 60);
  std::string gregorian;
  day.FormatGregorian(&gregorian);
  const std::string clockRow = std::string("<small><b>") + clock + "</b>&nbsp&nbsp&nbsp&nbsp" + gregorian + "</small>";
  std::string memorial;
  day.GetMemorialText(&memorial);
  std::string tomorrowMemorial;
  // Tomorrow's names are added for today alone, as the word in front of them would be wrong on a
  // moved page. They start on a line of their own when today has names too.
  if (offset == 0) {
    std::string text;
    tomorrow.GetMemorialText(&text);
    if (!text.empty())
      tomorrowMemorial = memorial.empty() ? " <b>" + W("מחר") + "</b>: " + text
                                          : "<br><b>" + W("מחר") + "</b>: <small><small>" + text + "</small></small>";
  }

  // The head's rows.
  const std::string relative = RelativeDayText(offset);
  // The Omer count in brackets moves to a second line, and the clock row is put in front of it
  // there. The brackets must be replaced first, because the last step looks for the line break
  // that they leave behind.
  if (date.find(W("עומר")) != std::string::npos) {
    ReplaceAll(date, "(", "<br><small><small>(");
    ReplaceAll(date, ")", ")</small></small>");
    ReplaceAll(date, "<br>", "<br>" + clockRow + "&nbsp&nbsp");
    page.WriteText(DayInfoRow("<small>" + relative + ":</small><br>&nbsp", date, 120, 32, look.textColour));
  } else {
    page.WriteText(DayInfoRow("<small>" + relative + ":</small>", date, 120, 32, look.textColour));
    page.WriteText(DayInfoRow("&nbsp", clockRow, 120, 32, look.textColour));
  }
  if (!description.empty()) page.WriteText(DayInfoRow("&nbsp", description, 120, 32, look.textColour));

  page.WriteText(
      "</td><td align='left' valign='top' width=30px; style='width:30px; padding:0px; padding-top:12px; "
      "margin-bottom:0px;'>");
  page.WriteText("<a href=\"#day_info_open_book!\"><img title='" + W("פתח אחד מספרי הלימוד היומי") +
                 "' src='..\\pics\\open_book.PNG' style='border:none;' align=middle></a> ");
  page.WriteText("</td></tr></tbody></table>");
  page.WriteText("</div>");

  // The portion and the haftara: of the shown day, or of the first day after it that has them.
  std::string portion, haftara;
  bool portionToday = false, haftaraToday = false;
  // Looks at the shown day and up to 14 days after it. The flag holds for the last day tried, so
  // it is true only when day 0 already had a portion.
  for (int i = 0; i <= 14 && portion.empty(); ++i) {
    (day + i).GetParashaText(&portion);
    portionToday = i == 0;
  }
  // Searched apart from the portion, since the two may be found on different days.
  for (int i = 0; i <= 14 && haftara.empty(); ++i) {
    (day + i).GetHaftaraText(&haftara);
    haftaraToday = i == 0;
  }
  if (!haftara.empty()) {
    // Braces mark the part to be set in bold: "{name} source" becomes a bold name followed by the
    // source in small brackets.
    ReplaceAll(haftara, "{", "<b>");
    ReplaceAll(haftara, "}", "</b> <small>(");
    haftara += ")</small>";
  }
  std::string daf;
  int dafBook = 0;
  day.GetDafYomiText(&daf, true, &dafBook);
  std::string yerushalmi;
  day.GetYerushalmiDafText(&yerushalmi);
  std::string mishna;
  MishnaRef first, second;
  day.GetDailyMishnaText(&mishna, true, &first, &second);
  std::string mishnaBerura;
  day.GetMishnaBeruraText(&mishnaBerura);

  // The label passes through W here, while the value must already be finished page text.
  auto study = [&](const char* label, const std::string& value) {
    page.WriteText(DayInfoRow(W(label), value, 130, 20, look.textColour));
  };
  page.WriteText("<small><small><small>");
  study(portionToday ? "פרשה:" : "פרשה הבאה:", "<b>" + PortionLinks(portion) + "</b>");
  study(haftaraToday ? "הפטרה:" : "הפטרה הבאה:", haftara);
  study("דף יומי בבלי:", "<b>" + DafYomiLink(daf) + "</b>");
  study("דף ירושלמי:", "<b>" + YerushalmiLink(yerushalmi) + "</b>");
  study("משנה יומית:", "<b>" + MishnaLinks(mishna) + "</b>");
  study("משנה ברורה:", "<b>" + YerushalmiLink(mishnaBerura) + "</b>");
  if (!memorial.empty() || !tomorrowMemorial.empty())
    study("צדיקים:", "<small>" + memorial + tomorrowMemorial + "</small>");
  page.WriteText("</small></small></small>");
  page.WriteText("<br>");

  // The times.
  if (DayInfoHasZmanim()) {
    const std::string heading =
        offset == 0 ? W("זמנים ב") : W("זמנים ") + AccentOpen() + "(" + relative + ")</span> " + W("ב");
    page.WriteText("<div style='width:620px; background-color:" + boxColour +
                   "; padding:10; margin-bottom:10px; border-style:solid; border-width:1px;'>");
    page.WriteText("<center>" + heading + g_CalendarLocationName + " &nbsp<small><small>" + W("(לפי חישוב אסטרונומי)") +
                   "</small></small></center>");
    page.WriteText("</div>");
    // Goes straight to the page's file, so the call has to stay between the heading and the note
    // below for the times to appear there.
    WriteDayInfoZmanim(page.GetChannelFile(0), day, offset == 0);
    page.WriteText("<small><small><small><br></br></small></small></small>");
    page.WriteText("<div style='width:620px; padding:10; margin-bottom:10px; border-style:dotted; border-width:1px;'>");
    page.WriteText("<small><small><center>" +
                   W("מסיבות טכניות שונות עלולים להיות אי דיוקים בזמנים ולכן אין לסמוך על הזמנים בצמצום") +
                   "</center></small></small>");
    page.WriteText("</div>");
  } else {
    page.WriteText("<small><span style='color:red;'>" + W("יש להגדיר מיקום גיאוגרפי בדפית ") + "<b>'" +
                   W("שונות-לוח שנה") + "'</b>" + W(" כדי לקבל טבלאת זמנים") + "</span></small>");
  }
  page.WriteText("</div>");
  if (!page.EndPage()) return false;
  // The pictures load from the program folder's pictures folder, as it is spelled on disk.
  FixHtmlPicturePaths(path);
  // Recorded only after the page was finished, so a failed attempt does not count as drawn today.
  g_UserConfig.SetInt("General", "LastDrawTime", TodayAsNumber());
  return true;
}

// A true answer is also recorded, so asking again within the same minute gives false. The caller
// should therefore ask only when it is ready to write the page.
bool DayInfoRefreshDue(bool force) {
  if (!g_DayInfoPageBuilt) return false;
  // A new location makes the page due at once, whatever the time.
  if (g_CalendarLocationName != LastRefreshLocation()) {
    LastRefreshLocation() = g_CalendarLocationName;
    force = true;
  }
  const std::time_t now = plat::WallTime();
  if (!force) {
    const std::time_t last = LastRefreshTime();
    // Both tests are needed: 21 seconds may cross into a new minute, and then the clock on the
    // page is out of date. From second 100 to 119 nothing is due, but at 121 it is. A clock set
    // back to another minute also makes it due.
    if (now - last < 60 && now / 60 == last / 60) return false;
  }
  LastRefreshTime() = now;
  return true;
}

// Forgets the last refresh, so the next check finds one due, provided a page was started before.
void ResetDayInfoRefresh() {
  LastRefreshLocation().clear();
  LastRefreshTime() = 0;
}

// ---- Commands --------------------------------------------------------------------------------

DayInfoCommand ApplyDayInfoCommand(std::string_view command) {
  DayInfoCommand result;
  // Searches anywhere in the text, so an address in front of the name and the "!" after it do no
  // harm.
  auto has = [&](const char* part) { return command.find(part) != std::string_view::npos; };
  // The numbers are the kinds that FindDayInfoStudy takes. No name here is part of another, so the
  // order of the tests does not matter.
  if (has("day_info_open_bavli")) result.studyKind = 2;
  else if (has("day_info_open_mishna")) result.studyKind = 0;
  else if (has("day_info_open_2nd_mishna")) result.studyKind = 1;
  else if (has("day_info_open_norm_hok")) result.studyKind = 4;
  else if (has("day_info_open_taamim_hok")) result.studyKind = 3;
  // A study link leaves the offset alone; the book is looked up for the day on the page.
  if (result.studyKind >= 0) return result;
  // The offset stays within a day count the calendar can step through.
  constexpr int kMaxOffset = 1000000;
  if (has("day_info_fore") && g_DayInfoOffset < kMaxOffset) ++g_DayInfoOffset;
  if (has("day_info_back") && g_DayInfoOffset > -kMaxOffset) --g_DayInfoOffset;
  // Comes after the steps, so a reset wins over an arrow in the same text.
  if (has("day_info_reset")) g_DayInfoOffset = 0;
  result.openMenu = has("day_info_open_book");
  return result;
}

// Each number is one above the kind of the same study in FindDayInfoStudy. The plain text without
// cantillation, kind 4, has no entry, which is why 5 is missing.
std::vector<DayInfoMenuItem> DayInfoStudyMenu(int dayOffset) {
  const HebrewDate day = HebrewDate() + dayOffset;
  std::string mishna, daf;
  MishnaRef first, second;
  day.GetDailyMishnaText(&mishna, true, &first, &second);
  int book = 0;
  day.GetDafYomiText(&daf, true, &book);
  const std::size_t dash = mishna.find(" - ");
  const std::string one = mishna.substr(0, dash);
  // With a single mishna the second entry stays in the menu, with nothing after its title.
  const std::string two = dash == std::string::npos ? std::string() : mishna.substr(dash + 3);
  return {{1, W("CTRL+1 - משנה ") + one},         {2, W("CTRL+2 - משנה ") + two},
          {3, W("CTRL+3 - תלמוד בבלי ") + daf},   {4, W("CTRL+4 - חוק לישראל")},
          {6, W("CTRL+5 - סדר מעמדות")},          {7, W("CTRL+7 - תהילים לפי יום בשבוע")},
          {8, W("CTRL+8 - תהילים לפי יום בחודש")}};
}

// Finds the book and heading for a study kind on the day at dayOffset. An empty target is the
// answer whenever the day has no such study, the kind is unknown or the book is not found.
DayInfoStudyTarget FindDayInfoStudy(int kind, int dayOffset, bool cantillationFont, const DailyBookLookup& findBook) {
  DayInfoStudyTarget target;
  // Cantillation marks need their font; without it the plain edition is opened instead.
  if (kind == 3 && !cantillationFont) kind = 4;
  const HebrewDate day = HebrewDate() + dayOffset;
  // An empty lookup function finds nothing instead of throwing when called.
  auto find = [&](int id) { return findBook ? findBook(id) : nullptr; };
  const int weekday = day.GetDayOfWeek();
  switch (kind) {
    case 0:
    case 1: {
      std::string text;
      MishnaRef refs[2];
      day.GetDailyMishnaText(&text, true, &refs[0], &refs[1]);
      const MishnaRef& ref = refs[kind];
      // All three numbers must be positive, otherwise the day has no such mishna.
      if (ref.bookId <= 0 || ref.chapter <= 0 || ref.mishna <= 0) return target;
      target.book = find(ref.bookId);
      target.heading = W("פרק ") + HebrewNumber(ref.chapter) + " - " + W("משנה ") + HebrewNumber(ref.mishna);
      target.withoutPageHook = true;
      break;
    }
    case 2: {
      std::string text;
      int id = 0;
      day.GetDafYomiText(&text, true, &id);
      // The page is the last word of the text, after the name of the tractate, which may itself
      // have several words. The heading always points to the first side.
      const std::size_t blank = text.rfind(' ');
      const std::string pageText = blank == std::string::npos ? std::string() : text.substr(blank + 1);
      if (pageText.empty() || id <= 0) return target;
      target.book = FindGroupBookInFolder(id);
      target.heading = W("דף ") + pageText + W(" - א");
      target.withoutPageHook = true;
      break;
    }
    case 3:
    case 4: {
      // This study exists for weekdays 1 to 6, and the test also keeps the index into the six day
      // names in range.
      if (weekday < 1 || weekday > 6) return target;
      std::string portion;
      // The same search as on the page, so the book opened belongs to the portion shown there.
      for (int i = 0; i <= 14 && portion.empty(); ++i) (day + i).GetParashaText(&portion);
      std::string name;
      int plain = 0, cantillation = 0;
      if (portion.empty() || !MapParashaToBooks(portion, &name, &plain, &cantillation)) return target;
      static const char* const kDays[] = {"ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי"};
      target.book = find(kind == 3 ? cantillation : plain);
      target.heading = name + W(" יום ") + W(kDays[weekday - 1]) + W("   תורה");
      target.fromDailyPage = true;
      break;
    }
    case 5:
    case 6: {
      // Guards the index into the two lists of seven names.
      if (weekday < 1 || weekday > 7) return target;
      static const char* const kWatches[] = {"ראשון", "שני", "שלישי", "רביעי", "חמישי", "ששי", "השבת"};
      static const char* const kPsalms[] = {"ראשון", "שני", "שלישי", "רביעי", "חמישי", "השישי", "השבת"};
      target.book = find(kind == 5 ? 1797 : 1795);
      target.heading = kind == 5 ? W("מעמד ליום ") + W(kWatches[weekday - 1]) : W("ליום ") + W(kPsalms[weekday - 1]);
      target.fromDailyPage = true;
      break;
    }
    case 7:
      target.book = find(1796);
      target.heading = HebrewNumber(day.GetDay()) + W(" לחודש");
      target.fromDailyPage = true;
      break;
    default: return target;
  }
  // Clears the heading and the flags as well, so a caller never gets a heading without its book.
  if (!target.book) target = DayInfoStudyTarget{};
  return target;
}

// Accepts both kinds of slash and leaves out the last one. A path without a slash gives an empty
// folder, so two bare file names count as being in the same one.
std::string ParentFolder(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Finds the first available book, in table order, that shares the group and the folder of the
// given one; this may be the given book itself. The pointer leads into the table's own record, so
// the caller must not delete it. Null means that the id is unknown, has no record, or has no
// match.
BookInfo* FindGroupBookInFolder(int uniqueId) {
  BookInfo* given = GlobalFindBookByUniqueId(uniqueId);
  if (!given || !given->owner) return nullptr;
  const std::string folder = ParentFolder(given->owner->path);
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    BookRecord* record = g_BookTable.At(i);
    if (!record || !record->isAvailable) continue;
    const BookInfo& info = record->info;
    // Ids up to 9 and from 20000 to 22000, both ends included, are passed over even if group and
    // folder fit.
    if (info.uniqueId <= 9 || (info.uniqueId >= 20000 && info.uniqueId <= 22000)) continue;
    if (info.groupId != given->groupId) continue;
    if (ParentFolder(record->path) != folder) continue;
    return &record->info;
  }
  return nullptr;
}
