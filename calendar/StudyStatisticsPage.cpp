// The "מעקב לימוד" page: the head with the recording button and the period bar, the days going
// back from today with a bar for every book read, and the summary by categories of books.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "calendar/HebrewDate.h"
#include "calendar/StudyStatistics.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

// Turns the stored study times into an HTML page. BuildStudyStatisticsPage loads the category
// table, clears its sums, writes the head, then walks back day by day through the year images.
// Every book line it prints is drawn by FormatStudyTimeBar and also added to the categories, so
// the summary can be made only after the days are done. The period setting and
// g_StatisticsPeriodIndex together choose the stretch of days, and the period bar and the day walk
// must compute it alike. OnStatisticsCommand only changes that shared state; its caller rebuilds
// the page.
int g_StatisticsDbaseClearTime = kStatisticsPeriodAll;
// Caps the entries examined per day, not the lines printed: an entry skipped for a missing book or
// too short a time still uses up a place.
int g_StatisticsDayDisplayQuantity = 30;
// In seconds. Entries below it are left out of the day's total, the book lines and therefore the
// summary.
int g_StatisticsMinimalRelevantTime = 1;
bool g_StatisticsShowEmptyDays = false;
bool g_StatisticsShowSeconds = true;
// 0 shows the time as text only, 1 draws the bar relative to the caller's reference, and any other
// value is itself the number of seconds that fills the bar.
int g_StatisticsGraphMode = 1;
bool g_StatisticsShowPercents = true;
// 0 leaves the summary out, 2 appends it after the days in the same block, and 1 writes it as a
// block of its own.
int g_StatisticsShowTotalMode = 1;
bool g_StatisticsHidePredefinedTotals = false;
std::string g_StatisticsAdditionalCategories;

StatisticsCategory g_StatisticsCategories[kStatisticsCategoryCapacity];
// Rows 0 to this count minus one come from the configuration; the last of them is the "all the
// rest" row. The user's own rows start at this index.
int g_StatisticsPredefinedCount = 0;
int g_StatisticsCategoryCount = 0;
// How many whole periods the page is moved back from today; 0 is the period that ends today.
int g_StatisticsPeriodIndex = 0;

namespace {

// The tokens of a text separated by ',', ';' or '|', trimmed, empty ones left out.
std::vector<std::string> SplitTokens(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    std::string t = TrimSpaces(cur);
    if (!t.empty()) out.push_back(t);
    cur.clear();
  };
  for (char c : text) {
    if (c == ',' || c == ';' || c == '|') flush();
    else cur += c;
  }
  // The last token has no separator after it, so it needs its own flush. For example " a ;,b"
  // gives "a" and "b".
  flush();
  return out;
}

// Keeps the configuration from being read again on each page, until ResetStatisticsCategories
// clears it.
bool g_PredefinedLoaded = false;

std::string DateText(const HebrewDate& d) {
  std::string s;
  d.Format(&s, true, true, true, true);
  return s;
}

const char* kDots =
    "................................................................................................................"
    "................................................................................................................"
    "................................................................................................................"
    "................................................................................................................"
    "................................................................";

// This string constructor copies the given number of characters without looking for the end of the
// literal, so the clamp must not exceed the length of kDots.
std::string Dots(int n) { return std::string(kDots, static_cast<std::size_t>(std::clamp(n, 0, 512))); }

}  // namespace

const std::string& StatisticsPageTitle() { return W1255("מעקב לימוד"); }

// Its own page file, so that a statistics tab and a diary tab never share one.
std::string StatisticsPagePath() {
  std::string path = MakeTempHtmlPath();
  ReplaceAll(path, "TempHtm", "StatisticsTempHtm");
  return path;
}

// ---- Categories ---------------------------------------------------------------------------------

void ResetStatisticsCategories() {
  // The old rows stay in the array, but with both counts at 0 no loop reaches them, and the next
  // load overwrites them from index 0.
  g_PredefinedLoaded = false;
  g_StatisticsPredefinedCount = 0;
  g_StatisticsCategoryCount = 0;
}

void LoadStatisticsCategories() {
  const char* kSection = "StatisticsCategories";
  if (!g_PredefinedLoaded) {
    g_PredefinedLoaded = true;
    int n = 0;
    auto& t = g_StatisticsCategories;
    // Row 0 collects the time of all categorised books. Its type keeps it from being matched by
    // text; AddBookTimeToCategories adds to it directly.
    t[n++] = StatisticsCategory{"", g_ProgramConfig.GetString(kSection, "DispName0", ""), 999, 0};
    const int size = g_ProgramConfig.GetInt(kSection, "size", "0");
    // "size" counts entry 0 as well, so the searchable categories run from 1 to size - 1. Each
    // search token gets a row of its own under the shared display name, and the summary merges
    // them again. With size 3 and the texts "a,b" and "c", the tokens take rows 1 to 3, the rest
    // row is 4 and the predefined count is 5.
    for (int c = 1; c < size; ++c) {
      const std::string name = g_ProgramConfig.GetString(kSection, "DispName" + std::to_string(c), "");
      const int type = g_ProgramConfig.GetInt(kSection, "Type" + std::to_string(c), "0");
      for (const std::string& token :
           SplitTokens(g_ProgramConfig.GetString(kSection, "SrchText" + std::to_string(c), "")))
        if (n < kStatisticsCategoryCapacity - 1) t[n++] = StatisticsCategory{token, name, type, 0};
    }
    // The token loop stops one row short of the capacity, so there is always room for this one. It
    // must stay last among the predefined rows, because the summary finds it by that position.
    t[n++] = StatisticsCategory{"", W1255("כל השאר"), 999, 0};
    g_StatisticsPredefinedCount = n;
  }
  // The user's rows are rebuilt on every call, over the previous ones, so a changed setting shows
  // on the next page without a reset. Each token serves as both search text and name, and type 0
  // lets it match the path, the title or the display name. Tokens beyond the table's capacity are
  // dropped.
  int n = g_StatisticsPredefinedCount;
  for (const std::string& token : SplitTokens(g_StatisticsAdditionalCategories))
    if (n < kStatisticsCategoryCapacity) g_StatisticsCategories[n++] = StatisticsCategory{token, token, 0, 0};
  g_StatisticsCategoryCount = n;
}

void AddBookTimeToCategories(const BookInfo* book, int seconds) {
  // A book that is null, or whose path has no underscore, adds to no row, not even to the grand
  // total in row 0.
  if (!book) return;
  StatisticsHost* host = GetStatisticsHost();
  const std::string path = host ? host->BookPathFromBooks(book) : std::string();
  const std::size_t underscore = path.find('_');
  if (underscore == std::string::npos) return;
  // The segment ends at the next folder separator of either kind.
  const std::size_t end = path.find_first_of("\\/", underscore + 1);
  // The text between the first underscore and the next separator, or the end of the path if there
  // is none: "Books\03_abc\x.txt" gives "abc".
  const std::string segment =
      path.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
  // Paths containing this title are compared by whole segment in type 1 rows. By substring, a
  // search text such as "משנה" would match them too, since the title itself contains that word.
  const bool legalCode = path.find(W1255("משנה תורה")) != std::string::npos;
  if (g_StatisticsCategoryCount > 0) g_StatisticsCategories[0].seconds += seconds;
  // There is no stop at the first match, so one book can add its time to several rows. An empty
  // search text would match every path, but SplitTokens drops empty tokens, so only the rows of
  // type 999 have one.
  for (int i = 1; i < g_StatisticsCategoryCount; ++i) {
    StatisticsCategory& c = g_StatisticsCategories[i];
    bool match = false;
    if (c.type == 1) {
      match = legalCode ? plat::EqualNoCase(c.searchText, segment) : path.find(c.searchText) != std::string::npos;
    } else if (c.type == 0) {
      match = path.find(c.searchText) != std::string::npos || book->title.find(c.searchText) != std::string::npos ||
              book->displayName.find(c.searchText) != std::string::npos;
    }
    if (match) c.seconds += seconds;
  }
}

// ---- Pieces -------------------------------------------------------------------------------------

void FormatStudyTimeBar(std::string& out, int seconds, int reference, const std::string& colour, int width,
                        bool padded) {
  std::string time;
  if (g_StatisticsShowSeconds) {
    time = StringPrintf(padded ? "%02d:%02d:%02d" : "%2d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  } else {
    // Rounds to the nearest minute: 89 seconds give 0:01 and 90 give 0:02.
    const int m = (seconds + 30) / 60;
    time = StringPrintf(padded ? "%02d:%02d" : "%2d:%02d", m / 60, m % 60);
  }
  // A day or summary without any time would otherwise divide by zero.
  const int ref = std::max(reference, 1);
  auto badge = [](int percent) {
    return StringPrintf(
        "&nbsp <small><small><span style='padding-top:1; border-style:solid; border-width:1; "
        "border-color:RGB(96,134,219); background-color:RGB(205,228,255); color:RGB(96,134,219); "
        "font-size:11; '> &nbsp <b>%02d%%</b> &nbsp </span></small></small>",
        percent);
  };
  // The text-only form still measures its percentage against the reference. The product is taken
  // in 64 bits because seconds * 100 passes the 32-bit range above 21,474,836 seconds.
  if (g_StatisticsGraphMode == 0) {
    out = time;
    if (g_StatisticsShowPercents)
      out += badge(static_cast<int>(std::min<std::int64_t>(std::int64_t{seconds} * 100 / ref, 100)));
    return;
  }
  // With mode 3600, for instance, 1800 seconds fill half the bar whatever the reference is.
  std::int64_t percent = g_StatisticsGraphMode == 1 ? std::int64_t{seconds} * 100 / ref
                                                    : std::int64_t{seconds} * 100 / g_StatisticsGraphMode;
  std::string barColour = colour;
  // More than a full bar is drawn as full, and the red colour is what shows that the limit was
  // passed. The badge below then also says 100.
  if (percent > 100) {
    percent = 100;
    barColour = "red";
  }
  // Rounds to the nearest dot: 37 percent of width 20 is 7.4, so 7 dots are filled and 13 are
  // empty. The lower bound keeps the split valid for a negative percentage.
  int filled = static_cast<int>((percent * width + 50) / 100);
  filled = std::max(filled, 0);
  int empty = width - filled;
  std::string separator;
  // The white divider takes the place of one filled dot, so the bar keeps its width: 6 + 1 + 13 =
  // 20. When either side has one dot or none, it is left out so that a tiny part does not vanish.
  if (filled > 1 && empty > 1) {
    --filled;
    separator = "<span style='color:RGB(255,255,255); background-color:RGB(255,255,255);'>|</span>";
  }
  // The dots have the same colour as their background, so they only give the span its length and
  // the eye sees a solid bar.
  out = time + "&nbsp " +
        StringPrintf("<small><span style='line-height:25px; background-color:%s; color:%s;'>%s</span>",
                     barColour.c_str(), barColour.c_str(), Dots(filled).c_str()) +
        separator +
        StringPrintf("<span style='line-height:25px; background-color:%s; color:%s;'>%s</span></small>", "#bbbbbb",
                     "#bbbbbb", Dots(empty).c_str());
  if (g_StatisticsShowPercents) out += badge(static_cast<int>(percent));
}

void BuildStatisticsPeriodBar(std::string& out) {
  const int period = g_StatisticsDbaseClearTime;
  // With no period length there is nothing to step by, so a leftover index is dropped.
  if (period == kStatisticsPeriodAll) g_StatisticsPeriodIndex = 0;
  HebrewDate date = StatisticsToday();
  if (period != kStatisticsPeriodAll) date.AddDays(-g_StatisticsPeriodIndex * period);
  std::string from, to;
  if (period == kStatisticsPeriodAll) {
    from = W1255("התחלה");
    to = W1255("היום");
  } else {
    to = g_StatisticsPeriodIndex == 0 ? W1255("היום") : DateText(date);
    // Both ends are included, hence period - 1. With period 7 and index 2 the range ends 14 days
    // before today and starts 20 days before it, the same days that BuildStudyStatisticsPage
    // walks.
    from = DateText(date.Minus(period - 1));
  }
  const std::string range = "<b>" + from + "</b>  --> <b>" + to + "</b>";
  std::string links;
  // "prev" lowers the index and so moves towards today, which is why it carries the label for
  // forward; "next" goes further into the past.
  if (period != kStatisticsPeriodAll)
    links =
        "&nbsp  <span style='color:white'><a href='#statistics_reset!' style='color:RGB(255,150,150); "
        "text-decoration:none;'><small><b>X</b></small></a> &nbsp <a href='#statistics_prev!' style='color:white; "
        "'><small>" +
        W1255("קדימה") + "</small></a> &nbsp <a href='#statistics_next!' style='color:white; '><small>" +
        W1255("אחורה") + "</small></a>  </span>";
  std::string name;
  switch (period) {
    case 1: name = W1255("יום"); break;
    case 7: name = W1255("שבוע"); break;
    case 14: name = W1255("שבועיים"); break;
    case 30: name = W1255("חודש"); break;
    case 60: name = W1255("חודשיים"); break;
    case 180: name = W1255("חצי שנה"); break;
    case 390: name = W1255("שנה"); break;
    case kStatisticsPeriodAll: name = W1255("הכל"); break;
    default: name = W1255("תקופה"); break;
  }
  out =
      "<br><div height=20 style='height:20px; background-color:RGB(101,129,190); color:white;'><center><table "
      "width=100%> <tbody> <tr><td width=5px> &nbsp; </td><td style='color:white; font-size:16px;'> " +
      range + " </td> <td width=200 style='text-align:left; color:white;'> " + links + " &nbsp<b>(" +
      std::to_string(g_StatisticsPeriodIndex) +
      "-)</b> &nbsp <a href='#statistics_period!' style='font-size:13px; color:RGB(200,255,255);' title='" +
      W1255("מספר הימים להצגה בדוח") + "'>" + name + "</a> </td></tr></tbody></table></center></div>";
  // The steps from here on edit the finished markup, so their patterns must fit only the intended
  // text. The parentheses keep "(10-)" from being taken for index 0.
  ReplaceAll(out, "(0-)", "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp");
  // The trailing space matters: it strips the word from dates but spares "היום" and the one-day
  // period name, which are followed directly by a tag.
  ReplaceAll(out, W1255("יום "), "");
  // Must come after the removal of the day word, so that a Saturday date ends as the short form
  // alone.
  ReplaceAll(out, W1255("שבת"), W1255("מוצ&quot;ש"));
  if (g_StatisticsPeriodIndex == 0) {
    // In the newest period there is nothing to reset or to go forward to. Only the link texts are
    // emptied; the anchors stay. The replacement covers the whole bar, so no other text or markup
    // in it may contain a capital X.
    ReplaceAll(out, "X", "");
    ReplaceAll(out, W1255("קדימה"), "");
  }
}

// ---- Commands -----------------------------------------------------------------------------------

bool OnStatisticsCommand(const std::string& action) {
  StatisticsHost* host = GetStatisticsHost();
  // True means that the action was recognised, not that something changed; a cancelled period menu
  // returns true as well.
  if (action == "enable" || action == "disable") {
    g_StatisticsEnable = action == "enable";
    if (host) {
      host->SaveSettings();
      host->RedrawWindow();
    }
    return true;
  }
  if (action == "prev") {
    // Stops at 0, so the page cannot move past the period that ends today.
    g_StatisticsPeriodIndex = std::max(0, g_StatisticsPeriodIndex - 1);
    return true;
  }
  if (action == "next") {
    ++g_StatisticsPeriodIndex;
    return true;
  }
  if (action == "reset") {
    g_StatisticsPeriodIndex = 0;
    return true;
  }
  if (action == "period") {
    // Runs parallel to the menu items below: the chosen index picks the length in days, so both
    // lists must keep the same order and size.
    static const int kDays[] = {1, 7, 14, 30, 60, 180, 390, kStatisticsPeriodAll};
    const std::vector<std::string> items = {W1255("הצג יום אחד"), W1255("הצג שבוע"),    W1255("הצג שבועיים"),
                                            W1255("הצג חודש"),    W1255("הצג חודשיים"), W1255("הצג חצי שנה"),
                                            W1255("הצג שנה"),     W1255("הצג הכל")};
    // Without a host nothing can be picked, which is handled like a cancelled menu: the period
    // stays as it was.
    const int chosen = host ? host->PickFromMenu(items) : -1;
    if (chosen < 0 || chosen >= static_cast<int>(items.size())) return true;
    g_StatisticsDbaseClearTime = kDays[chosen];
    if (host) {
      host->SaveSettings();
      host->RedrawWindow();
    }
    return true;
  }
  return false;
}

std::string StepDebugDayOffset(const std::string& text, bool up, bool ctrl) {
  const int step = ctrl ? 10 : 1;
  // Text that is not a number counts as 0. "5" stepped up with Ctrl gives 15, which at once
  // becomes the offset that StatisticsToday uses.
  const int value = std::atoi(text.c_str()) + (up ? step : -step);
  g_DebugDayOffset = value;
  return std::to_string(value);
}

// ---- The page -----------------------------------------------------------------------------------

std::string BuildStudyStatisticsPage(bool buildOnly, int pane, int tab) {
  StatisticsHost* host = GetStatisticsHost();
  const int period = g_StatisticsDbaseClearTime;
  if (period == kStatisticsPeriodAll) g_StatisticsPeriodIndex = 0;
  LoadStatisticsCategories();
  // Predefined rows are kept between pages, so without this the sums of the previous page would be
  // added to the new ones. It has to follow the load, which sets the row count.
  for (int i = 0; i < g_StatisticsCategoryCount; ++i) g_StatisticsCategories[i].seconds = 0;

  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = StatisticsPagePath();
  params.title = StatisticsPageTitle();
  params.linkColor = "blue";
  params.activeLinkColor = "purple";
  if (host) params.fontFamily = host->PageFontFamily();
  // The output is opened before any data is gathered, so a failure here leaves the stored days
  // untouched.
  if (!report.BeginPage(params)) {
    ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                    kMsgOk | kMsgRightToLeft);
    return {};
  }

  // Head.
  std::string head =
      "<div height=100 style='height:100px; background-color:RGB(224,238,255); border-style:solid; border-width:1; "
      "border-color:RGB(101,129,190);'>";
  const std::string button =
      g_StatisticsEnable ? "<center><a href='#statistics_disable!'><image src='../pics/buttons/80/stat_disable.bmp' "
                           "style='border-style:none;'></a></center>"
                         : "<center><a href='#statistics_enable!'><image src='../pics/buttons/80/stat_enable.bmp' "
                           "style='border-style:none;'></a></center>";
  head += "<table height=95 width=100%><tbody><tr><td width=90 style='text-align:middle;'> " + button + "</td><td>";
  head += "<big style='font-size:42px; font-family:arial; color:RGB(64,83,126);'>";
  head += "<center>";
  head += "<b>" + W1255("מעקב לימוד") + "</b></big></big>";
  head += "<br><small>" + W1255("במסך זה יוצג כמה למדת בכל יום בכל ספר - לתכנון ומעקב אחר הלימוד") + "</small>";
  head += "<br>";
  head += "<small>" + W1255("ניתן להציג דף זה מכל מקום (במקום הספר המוצג) על ידי לחיצה על &nbsp; CTRL+I") +
          "</small></center>";
  head += "</td> <td width=90>  </td></tr></tbody></table>";
  std::string bar;
  BuildStatisticsPeriodBar(bar);
  head += bar;
  head += "</div>";
  head += "<div style='padding:40px;'>";
  report.Write(head, 3);

  // Days.
  std::string body;
  HebrewDate date = StatisticsToday();
  // The same shift as in the period bar, so the days listed agree with the range shown in the
  // head.
  date.AddDays(-g_StatisticsPeriodIndex * (period == kStatisticsPeriodAll ? 0 : period));
  // A tick is run when no current day is held, and the pointer is tested again afterwards. Its
  // absence is reported only while recording is switched on.
  if (!g_StatisticsCurrentDay) MinuteElapsed(false);
  if (!g_StatisticsCurrentDay && g_StatisticsEnable)
    body += "<center>" + W1255("תקלה פנימית - לא ניתן לגשת לקבצי המידע") + "</center>";
  // The page reads year images only, so today's counters have to be folded in first or the latest
  // study time would not appear.
  if (g_StatisticsCurrentDay) SaveCurrentDayToYearFile();

  int lines = 0, emptyDays = 0, written = 0;
  const std::string emptyLine = "&nbsp;&nbsp;&nbsp;&nbsp; <span style='color:RGB(200,200,200);'>" +
                                W1255("לא קיים מידע עבור יום זה") + "</span><br>";
  // The date steps back in the loop header, so each "continue" below still moves on to the day
  // before. The number of passes counts calendar days, not days shown.
  for (int n = 0; n < period; ++n, date.PreviousDay()) {
    // The first year that cannot be loaded ends the whole walk, even if older years exist. This is
    // what lets the "everything" period use a huge day count.
    if (!LoadStatisticsYear(date.GetYear())) break;
    // Valid for this pass only, since the next load may put another year in its place.
    const StatisticsYear& y = *g_StatisticsLoadedYear;
    const StatisticsDayRecord* r = y.Record(date.GetMonth(), date.GetDay());
    if (!r) continue;
    // Days before the year's first entry are skipped, so that showing empty days does not list the
    // time before recording began. Days run from 1 to 30, so month * 30 + day keeps the calendar
    // order: month 1 day 30 gives 60 and month 2 day 1 gives 61.
    if (date.GetMonth() * 30 + date.GetDay() < y.firstMonth * 30 + y.firstDay) continue;
    // Sums all qualifying entries of the day, including those beyond the display limit, so each
    // book's percentage is its share of the whole day and the lines shown may add up to less than
    // 100.
    std::int64_t total = 0;
    for (int e = 0; e < r->count; ++e)
      if (r->entries[e].uniqueId >= kStatisticsFirstStoredId &&
          r->entries[e].seconds >= g_StatisticsMinimalRelevantTime)
        total += r->entries[e].seconds;
    if (total == 0 && !g_StatisticsShowEmptyDays) continue;
    std::string text = DateText(date);
    ReplaceAll(text, W1255("יום שבת"), W1255("מוצאי שבת"));
    // The rule goes before every printed day except the first, so skipped days leave no stray
    // separators.
    if (written > 0) body += g_StatisticsShowEmptyDays ? "<br><hr><br>" : "<br><hr>";
    ++written;
    if (total > 0) {
      body += "<br><BIG><BIG><B>" + text + "</B></BIG></BIG><br><br>";
    } else {
      body += "<br><BIG><BIG><B style='color:RGB(200,200,200);'>" + text + "</B></BIG></BIG><br><br>" + emptyLine;
      ++emptyDays;
    }
    const int shown = std::min<int>(r->count, g_StatisticsDayDisplayQuantity);
    for (int e = 0; e < shown; ++e) {
      const StatisticsEntry& entry = r->entries[e];
      BookInfo* book = host ? host->FindBook(entry.uniqueId) : nullptr;
      // Also covers a missing host, which gives a null book; the host is used below without a
      // further test.
      if (!book) continue;
      if (entry.seconds < g_StatisticsMinimalRelevantTime) continue;
      std::string timeBar;
      FormatStudyTimeBar(timeBar, entry.seconds, static_cast<int>(total), "RGB(0,110,203)", 20, false);
      body += "&nbsp;&nbsp;&nbsp;&nbsp; " + timeBar + " &nbsp;&nbsp; " + host->BookTitle(book) + "<br>";
      ++lines;
      // Only printed lines reach the categories, so books cut off by the display limit are absent
      // from the summary too.
      AddBookTimeToCategories(book, entry.seconds);
    }
  }
  if (lines == 0 && emptyDays == 0)
    body += "<br><br><br><br><span style='color:gray;'><center>" + W1255("לא נמצא מידע להצגה") + "</center></span><br>";

  // Summary.
  if (g_StatisticsShowTotalMode != 0) {
    std::string sum;
    if (g_StatisticsShowTotalMode == 2) sum += "<br><hr>";
    // Row 0 holds the sum of the books passed to AddBookTimeToCategories that had a category
    // segment in their path.
    const int totalSeconds = g_StatisticsCategoryCount > 0 ? static_cast<int>(g_StatisticsCategories[0].seconds) : 0;
    std::string timeText;
    if (g_StatisticsShowSeconds) {
      timeText = StringPrintf("%d:%02d:%02d", totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60);
    } else {
      const int m = (totalSeconds + 30) / 60;
      timeText = StringPrintf("%d:%02d", m / 60, m % 60);
    }
    if (g_StatisticsShowTotalMode == 2) sum += "<BR>";
    sum += "<BIG><BIG><B>" + W1255("סיכום כללי") + " &nbsp;<small>(" + timeText + ")</small></B></BIG></BIG><br><br>";
    // Starting at the user's rows skips the predefined ones together with the rest row.
    const int first = g_StatisticsHidePredefinedTotals ? g_StatisticsPredefinedCount : 1;
    std::int64_t listed = 0;
    // FormatStudyTimeBar reads the mode from the global setting, so it is swapped for the length
    // of the loop. Leaving the loop without restoring it would change the user's setting.
    const int savedMode = g_StatisticsGraphMode;
    g_StatisticsGraphMode = 1;  // the summary's bars are always relative
    for (int l = first; l < g_StatisticsCategoryCount; ++l) {
      const bool additional = l >= g_StatisticsPredefinedCount;
      if (additional && l == g_StatisticsPredefinedCount && !g_StatisticsHidePredefinedTotals) sum += "<br>";
      // Names are merged only within their own group, so a user row keeps its own line even if a
      // predefined category has the same name.
      const int groupStart = additional ? g_StatisticsPredefinedCount : 1;
      const int groupEnd = additional ? g_StatisticsCategoryCount : g_StatisticsPredefinedCount;
      const StatisticsCategory& c = g_StatisticsCategories[l];
      bool repeated = false;
      // An earlier row of the same name has already taken in this row's seconds, so printing it
      // again would count them twice.
      for (int k = groupStart; k < l; ++k)
        if (g_StatisticsCategories[k].displayName == c.displayName) repeated = true;
      if (repeated) continue;
      std::int64_t seconds;
      // Works only because every other predefined row has been listed by now: with a total of 3600
      // and rows of 1200 and 900, it shows 1500. The user's rows come later and do not reduce it.
      if (l == g_StatisticsPredefinedCount - 1) {
        seconds = totalSeconds - listed;  // the rest
      } else {
        seconds = c.seconds;
        for (int k = l + 1; k < groupEnd; ++k)
          if (g_StatisticsCategories[k].displayName == c.displayName) seconds += g_StatisticsCategories[k].seconds;
      }
      listed += seconds;
      std::string timeBar;
      FormatStudyTimeBar(timeBar, static_cast<int>(seconds), totalSeconds,
                         additional ? "RGB(255,141,0)" : "RGB(165,45,127)", 80, true);
      sum += "&nbsp;&nbsp;&nbsp;&nbsp; " + timeBar + " &nbsp;&nbsp; " + c.displayName + " " +
             (additional ? "<small>(" + W1255("לבקשת המשתמש") + ")</small>" : std::string()) + "<br>";
    }
    g_StatisticsGraphMode = savedMode;
    if (g_StatisticsShowTotalMode == 1) {
      sum += "<br><hr>";
      report.Write(sum, 2);
    } else {
      body += sum;
    }
  }
  // Closes the padded div opened at the end of the head.
  body += "</div>";
  report.Write(body, 0);
  // An empty result tells the caller that there is no finished page to show.
  if (!report.EndPage(false)) {
    ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                    kMsgOk | kMsgRightToLeft);
    return {};
  }
  // The pictures load from the program folder's pictures folder, as it is spelled on disk.
  FixHtmlPicturePaths(params.outputPath);
  // The path is returned even when nothing is shown, so a caller that asked only for the build can
  // use the file itself.
  if (!buildOnly && host) host->ShowStatisticsPage(params.outputPath, StatisticsPageTitle(), pane, tab);
  return params.outputPath;
}
