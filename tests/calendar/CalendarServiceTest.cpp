/*
 * Runs the calendar service from a set of stored values into a real report file, then reads the
 * file back and counts marks in it. The values decide what is built: SearchedValue names a day,
 * month or year, ShowAll and HebrewSingleMonth choose between a whole year and one month of either
 * calendar, and LuachType chooses month grids, week sheets or no sheets. Values stay set from one
 * Run to the next inside a test, so a later run builds on the earlier ones. The last two tests
 * check the shipped form definition against the calendar's own defaults and the city list added to
 * it when it loads.
 */
#include <set>

#include "CalendarPagesSupport.h"
#include "ZmanimFixture.h"
#include "calendar/CalendarService.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "platform/Files.h"

namespace {

using namespace caltest;

// Opens a sheet, whether month grid or week sheet, so its count is the number of sheets in the
// report.
const char kPage[] = "<table style='page-break-before: always'>";
// Marks the place in the report of the month or week that was asked for; its position among the
// sheets shows which one was picked.
const char kAnchor[] = "<a name=\"entry_point\"></a>";

// Gives a test the fixture table, a location found in it and 24-hour times. SearchedValue stays
// unset, which the service reads as a request for the current Hebrew year.
class CalendarService : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    WriteFixture();
    Set("Location", W("ירושלים"));
    Set("TimeFormat24", "1");
  }
  void Set(const char* key, const std::string& value) { values.SetString("Parameters", key, value); }
  // The report page's text after the run.
  std::string Run() {
    // The page has to be begun before the service writes into it and ended before the file is
    // read. The checks are EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    HtmlReport report;
    HtmlReportParams params;
    params.outputPath = dir + "/report.html";
    params.title = "T";
    EXPECT_TRUE(report.BeginPage(params));
    // The service returns an empty text even for a date it rejects; that message goes into the
    // page instead.
    EXPECT_EQ(RunCalendarService("", "", nullptr, &report, &values, 0, "", nullptr, ""), "");
    EXPECT_TRUE(report.EndPage());
    std::string text;
    EXPECT_TRUE(plat::ReadFile(params.outputPath, text));
    return text;
  }
  ConfigFile values;
};

TEST_F(CalendarService, ColumnList) {
  const char* const keys[] = {"TMT_ALOT_HASACHAR",   "TMT_TALIT_VETFILIN", "TMT_ZRICHA_MISHOR",    "TMT_ZRICHA_VISIBLE",
                              "TMT_SOF_SHEMA_MAGEN", "TMT_SOF_SHEMA_GRA",  "TMT_SOF_ZEMAN_TEFILA", "TMT_HATSOT",
                              "TMT_MINCHA_GEDOLA",   "TMT_MINCHA_KETANA",  "TMT_PELAG_HAMINCHA",   "TMT_SHKIYA_MISHOR",
                              "TMT_KOCHAVIM",        "DAF_YOMI_BAVLI",     "DAF_YOMI_YER",         "MISHNA_YOMIT",
                              "MISHNA_BRURA_YOMI"};
  // The function is not told the size of this array, so it must have room for the whole list; the
  // seventeen keys fit.
  int columns[32];
  for (const char* key : keys) Set(key, "1");
  int n = CalendarServiceColumns(&values, columns);
  // The columns come in rising order with gaps: no key here gives 12 or 15 to 27.
  EXPECT_EQ(std::vector<int>(columns, columns + n),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 28, 29, 30, 31}));
  ConfigFile one;
  one.SetString("Parameters", "TMT_HATSOT", "1");
  // Text that is not a number and a negative number both leave a column out, so TMT_HATSOT alone
  // remains, as column 8.
  one.SetString("Parameters", "TMT_KOCHAVIM", "x");
  one.SetString("Parameters", "TMT_ALOT_HASACHAR", "-5");
  n = CalendarServiceColumns(&one, columns);
  EXPECT_EQ(std::vector<int>(columns, columns + n), std::vector<int>{8});
}

TEST_F(CalendarService, WidthBlockAndCredit) {
  Set("SearchedValue", "5785");
  std::string page = Run();
  // The fixed width is what a report gets when DyanmicTableWidth is not set.
  EXPECT_EQ(CountOf(page, "<center><div style='width:620;'>"), 1);
  EXPECT_EQ(CountOf(page, "</center></div>"), 1);
  EXPECT_EQ(CountOf(page, "</center></small></small><hr><br><br>"), 1);
  // The key is spelled this way in the form definition too, so both must change together.
  Set("DyanmicTableWidth", "1");
  page = Run();
  EXPECT_EQ(CountOf(page, "<center><div style='width:620;'>"), 0);
  // The closing tags must go along with the opening ones, or the page would close a block it never
  // opened.
  EXPECT_EQ(CountOf(page, "</center></div>"), 0);
}

TEST_F(CalendarService, YearsOfGrids) {
  // Stands for the whole test, since the runs below take the current year and day from this clock;
  // its destructor puts the clock back.
  NoonClock clock(2024, 10, 3);  // 1 Tishri 5785
  // An empty value: the Hebrew months of this Hebrew year, the anchor before Tishri.
  std::string page = Run();
  // 5785 is not a leap year, so it has twelve months.
  EXPECT_EQ(CountOf(page, kPage), 12);
  EXPECT_EQ(CountOf(page, kAnchor), 1);
  EXPECT_LT(page.find(kAnchor), page.find(kPage));
  EXPECT_NE(page.find("background-color:#ffffc4"), std::string::npos);  // today, a Thursday
  // "today": the twelve Gregorian months, the anchor before October.
  Set("SearchedValue", W("היום"));
  page = Run();
  EXPECT_EQ(CountOf(page, kPage), 12);
  // January to September come before the anchor, which puts it right in front of October, the
  // month of the clock's day.
  EXPECT_EQ(CountOf(page.substr(0, page.find(kAnchor)), kPage), 9);
  EXPECT_NE(page.find(W("<b>ינואר</b></big></big> (1) ")), std::string::npos);
  // A leap year.
  Set("SearchedValue", "5784");
  EXPECT_EQ(CountOf(Run(), kPage), 13);
}

TEST_F(CalendarService, SingleMonths) {
  Set("SearchedValue", "12.3.2008");
  // Without this the date would bring the grids of its whole year; with it one month remains.
  Set("ShowAll", "0");
  std::string page = Run();
  EXPECT_EQ(CountOf(page, kPage), 1);
  // 12 March 2008 is 5 Adar II 5768, and a single month is a Hebrew one unless HebrewSingleMonth
  // says otherwise.
  EXPECT_NE(page.find(W("אדר-ב, ה'תשס\"ח")), std::string::npos);
  // The day asked for is highlighted here, not today; no clock is set in this test.
  EXPECT_NE(page.find("background-color:#ffffc4"), std::string::npos);
  // The same date now gives the Gregorian month that holds it, with the same day highlighted.
  Set("HebrewSingleMonth", "0");
  page = Run();
  EXPECT_EQ(CountOf(page, kPage), 1);
  EXPECT_NE(page.find(W("<b>מרץ</b></big></big> (3) ")), std::string::npos);
  EXPECT_NE(page.find("background-color:#ffffc4"), std::string::npos);
}

TEST_F(CalendarService, WeekSheetsOfAMonth) {
  Set("SearchedValue", "3/2008");
  Set("ShowAll", "0");
  Set("LuachType", "1");
  const std::string page = Run();
  // 1 March 2008 is a Sabbath, so its week starts in February. The Sundays are 24 February and 2,
  // 9, 16, 23 and 30 March, which makes six sheets.
  EXPECT_EQ(CountOf(page, kPage), 6);
  // The first sheet begins on Sunday 24 February, the last on Sunday 30 March.
  EXPECT_NE(page.find(W("<b>פברואר - מרץ</b> </big></big>(2,3)")), std::string::npos);
  // The last week runs to 5 April, so its heading names both months.
  EXPECT_NE(page.find(W("<b>מרץ - אפריל</b> </big></big>(3,4)")), std::string::npos);
  EXPECT_EQ(CountOf(page, kAnchor), 1);
}

TEST_F(CalendarService, WeekSheetsOfAYear) {
  Set("SearchedValue", "5785");
  Set("LuachType", "1");
  const std::string page = Run();
  // From Sunday 29 Sep 2024 (before 1 Tishri 5785) to Sunday 21 Sep 2025 (28 Elul): 52 weeks.
  EXPECT_EQ(CountOf(page, kPage), 52);
  EXPECT_EQ(CountOf(page, kAnchor), 0);  // a year request has no anchor
}

TEST_F(CalendarService, NoPages) {
  Set("SearchedValue", "5785");
  Set("LuachType", "2");
  std::string page = Run();
  EXPECT_EQ(CountOf(page, kPage), 0);
  // The closing credit is written even when no sheet is.
  EXPECT_EQ(CountOf(page, "</center></small></small><hr><br><br>"), 1);
  // A type that is not known builds no sheets, just as type 2 does.
  Set("LuachType", "9");
  EXPECT_EQ(CountOf(Run(), kPage), 0);
  // A rejected date with a year is not built as a year.
  Set("LuachType", "0");
  // The text has a day and a year but no month between them.
  Set("SearchedValue", W("ה תשסח"));
  page = Run();
  EXPECT_EQ(CountOf(page, kPage), 0);
  EXPECT_EQ(CountOf(page, W("לא ניתן ליצר לוח לתאריך המצויין")), 1);
  // The width block is closed on the rejected path as well, so the page stays well formed.
  EXPECT_EQ(CountOf(page, "</center></div>"), 1);
}

TEST_F(CalendarService, TheLocationTitle) {
  Set("SearchedValue", "12.3.2008");
  Set("ShowAll", "0");
  EXPECT_NE(Run().find(W("ירושלים</b></big></big>&nbsp")), std::string::npos);
}

TEST(CalendarPlugInDefinition, EveryParameterOnceWithItsDefault) {
  ConfigFile def;
  ASSERT_TRUE(def.Load(DI7_SOURCE_DIR "/samples/PlugIns/08_LuachShana.cfg"));
  EXPECT_EQ(def.GetInt("Interface", "ServiceType", "0"), 8);
  EXPECT_EQ(def.GetInt("Interface", "ExecVerion", "0"), 1);
  // This number sets how many Input_ sections are read; a section numbered at or above it would
  // not be seen here.
  const int inputs = def.GetInt("General", "InputDlgDataSize", "0");
  std::map<std::string, std::string> defaults;
  // The map keeps one default for a name, so a parameter defined twice would go unnoticed there;
  // the multiset keeps the count.
  std::multiset<std::string> names;
  for (int i = 0; i < inputs; ++i) {
    const std::string section = "Input_" + std::to_string(i);
    const char* name = def.GetString(section, "ParamName", "");
    // An input without a ParamName stores no value and is left out of both collections.
    if (!*name) continue;
    names.insert(name);
    defaults[name] = def.GetString(section, "Default", "");
  }
  const std::map<std::string, std::string> expected = {{"SearchedValue", ""},
                                                       {"Location", ""},
                                                       {"SummerClock", "2"},
                                                       {"TimeFormat24", "0"},
                                                       {"HadlakatHaner", "0"},
                                                       {"MotsashMode", "0"},
                                                       {"HaftaraMode", "0"},
                                                       {"TooltipMode", "0"},
                                                       {"VisibleSunriseMode", "1"},
                                                       {"ShowAll", "1"},
                                                       {"HebrewSingleMonth", "1"},
                                                       {"LuachType", "0"},
                                                       {"CompactTimesInWeekLuach", "0"},
                                                       {"DyanmicTableWidth", "0"},
                                                       {"TMT_ALOT_HASACHAR", "0"},
                                                       {"TMT_TALIT_VETFILIN", "0"},
                                                       {"TMT_ZRICHA_MISHOR", "0"},
                                                       {"TMT_ZRICHA_VISIBLE", "0"},
                                                       {"TMT_SOF_SHEMA_MAGEN", "0"},
                                                       {"TMT_SOF_SHEMA_GRA", "0"},
                                                       {"TMT_SOF_ZEMAN_TEFILA", "0"},
                                                       {"TMT_HATSOT", "0"},
                                                       {"TMT_MINCHA_GEDOLA", "0"},
                                                       {"TMT_MINCHA_KETANA", "0"},
                                                       {"TMT_PELAG_HAMINCHA", "0"},
                                                       {"TMT_SHKIYA_MISHOR", "0"},
                                                       {"TMT_KOCHAVIM", "0"},
                                                       {"DAF_YOMI_BAVLI", "0"},
                                                       {"DAF_YOMI_YER", "0"},
                                                       {"MISHNA_YOMIT", "0"},
                                                       {"MISHNA_BRURA_YOMI", "0"},
                                                       {"AlarmMode", "0"},
                                                       {"SoundType", "0"},
                                                       {"SpareTime", ""},
                                                       {"Snooze", "0"},
                                                       {"ALARM_TMT_SOF_SHEMA_MAGEN", "0"},
                                                       {"ALARM_TMT_SOF_SHEMA_GRA", "0"},
                                                       {"ALARM_TMT_SOF_ZEMAN_TEFILA", "0"},
                                                       {"ALARM_TMT_HATSOT", "0"},
                                                       {"ALARM_TMT_HADLAKAT_HANER", "0"},
                                                       {"ALARM_TMT_SHKIYA_MISHOR", "0"}};
  // Comparing whole maps catches a parameter too many as well as a missing one or a changed
  // default.
  EXPECT_EQ(defaults, expected);
  for (const auto& [name, value] : expected) EXPECT_EQ(names.count(name), 1u) << name;
  // The form starts the calendar's settings where the calendar reads them without a value.
  for (const CalendarSetting& s : CalendarSettings()) EXPECT_EQ(defaults[s.key], s.defaultText) << s.key;
}

TEST_F(CalendarService, TheFormListsTheShippedCities) {
  // Clears away the fixture table that SetUp wrote. DropTable then lets go of a table already
  // loaded, so that the shipped one copied below is the one read.
  testfs::RemoveTree(dir + "/LuachData");
  plat::MakeFolders(dir + "/LuachData");
  DropTable();
  std::string image;
  ASSERT_TRUE(plat::ReadFile(DI7_SOURCE_DIR "/samples/LuachData/Zivtar.bin", image));
  ASSERT_TRUE(plat::WriteFileAtomic(TablePath(), image));
  ConfigFile def;
  ASSERT_TRUE(def.Load(DI7_SOURCE_DIR "/samples/PlugIns/08_LuachShana.cfg"));
  // Another service type must leave the form alone. This call comes first because the second one
  // fills the same def.
  CalendarServiceOnLoad(&def, 7);
  // A null default tells a missing key from one stored with an empty value.
  EXPECT_EQ(def.GetString("Input_1", "List2", nullptr), nullptr);
  CalendarServiceOnLoad(&def, 8);
  // The list's first entry has the key List and is the form's own, so the line of dashes lands in
  // List2 and the first city in List3.
  const std::string separator = def.GetString("Input_1", "List2", "");
  EXPECT_EQ(separator.find_first_not_of('-'), std::string::npos);
  ASSERT_NE(def.GetString("Input_1", "List3", nullptr), nullptr);
  EXPECT_NE(std::string(def.GetString("Input_1", "List3", "")), "");
}

}  // namespace
