// The diary page: the walk over the days, the day blocks, the weekly charts and the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "calendar/Diary.h"
#include "calendar/DiaryPage.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/draw/DrawUtils.h"
#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/DibCanvas.h"
#include "tests/calendar/DiaryTestSupport.h"

using caltest::W;

namespace {

// Builds a stored row of a day. These tests use kind 0 for a grade and kind 1 for a text.
DiaryEntry Entry(int kind, const std::string& group, const std::string& item, int grade, const std::string& text) {
  DiaryEntry e;
  e.kind = kind;
  e.group = group;
  e.item = item;
  e.grade = static_cast<std::uint8_t>(grade);
  e.text = text;
  return e;
}

class DiaryPageTest : public diarytest::DiaryFixture {
 protected:
  // Building also refreshes the diary's globals, such as the table of cells that the later
  // commands address by number, so the command tests call it even when they ignore the returned
  // page.
  std::string Build() {
    std::string out;
    BuildDiaryPage(&out, nullptr, -1, -1);
    std::string page;
    plat::ReadFile(out, page);
    return page;
  }
  // The dates of the day blocks in page order ("d,m,y" of their select links or of the
  // selected day).
  static std::vector<std::string> BlockDates(const std::string& page) {
    // Finds the blocks by the font size of their headings. A change to that markup would make the
    // list empty and fail the size checks, not pass unnoticed.
    std::vector<std::string> dates;
    const std::string mark = "<span style='font-size:22px;'>";
    for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1)) {
      const std::size_t end = page.find("</span>", at);
      dates.push_back(page.substr(at + mark.size(), end - at - mark.size()));
    }
    return dates;
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Moves on by one character after each hit, so overlapping occurrences would be counted as
    // well.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static std::string DateHeading(const HebrewDate& d) {
    std::string s;
    d.Format(&s, true, true, true, true);
    return s;
  }
  // Must name the same day as the fixture's clock, because the tests compare it with what the page
  // takes as today.
  HebrewDate Today() const { return caltest::FromGregorian(15, 1, 2025); }
};

}  // namespace

// Zero months stands for the whole year, two months are expressed as 60 days, and a longer period
// is counted in months.
TEST_F(DiaryPageTest, PeriodLabels) {
  std::string s;
  DiaryPeriodLabel(&s, 0);
  EXPECT_EQ(s, W("הצג-כל-השנה"));
  DiaryPeriodLabel(&s, 2);
  EXPECT_EQ(s, W("<small>60</small>-יום אחרונים"));
  DiaryPeriodLabel(&s, 20);
  EXPECT_EQ(s, W("הצג-20-חודשים"));
}

TEST_F(DiaryPageTest, ThreeMonthsListNinetyDaysInEitherOrder) {
  WriteSettings("a", "", "", "", "GlobalMareDescending=0\r\nAddNotes=0\r\n");
  const std::string page = Build();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shownTitle, W("מארי דחושבנא"));
  EXPECT_EQ(host.shown[0].find("StatisticsTempHtm"), std::string::npos);
  EXPECT_NE(page.find("<title>" + W("מארי דחושבנא") + "</title>"), std::string::npos);
  std::vector<std::string> dates = BlockDates(page);
  // Three months are taken as 90 days back plus today itself, which makes 91 blocks, from 90 days
  // ago up to and including today.
  ASSERT_EQ(dates.size(), 91u);
  EXPECT_EQ(dates.front(), DateHeading(Today().Minus(90)));
  // Compares the beginning only, because today's block is the selected one and its heading may go
  // on after the date.
  EXPECT_EQ(dates.back().rfind(DateHeading(Today()), 0), 0u);
  EXPECT_TRUE(host.shownEntryPoint);

  g_DiaryDescending = 1;
  // Set in the configuration as well as in the global and then saved, so that rereading the
  // settings during the build cannot bring the ascending order back.
  g_DiaryConfig.SetInt("General", "GlobalMareDescending", 1);
  SaveDiarySettings();
  dates = BlockDates(Build());
  ASSERT_EQ(dates.size(), 91u);
  EXPECT_EQ(dates.front().rfind(DateHeading(Today()), 0), 0u);
  EXPECT_EQ(dates.back(), DateHeading(Today().Minus(90)));
}

TEST_F(DiaryPageTest, AnotherYearListsTheWholeYearWithoutPeriodOrTodayButtons) {
  WriteSettings("a", "", "", "");
  // Set after the settings are written, and before the build that has to list the chosen year in
  // place of the recent period.
  g_DiaryYear = 5783;
  const std::string page = Build();
  EXPECT_EQ(BlockDates(page).size(), 355u);  // 5783 has 355 days
  // A period and a today button count from the present day, so they have no meaning on the page of
  // a past year.
  EXPECT_EQ(page.find("mare_period!"), std::string::npos);
  EXPECT_EQ(page.find("mare_today!"), std::string::npos);
  EXPECT_NE(page.find("href='#month_1'"), std::string::npos);
}

TEST_F(DiaryPageTest, PageBreaksStandBeforeEveryNthBlock) {
  WriteSettings("a", "", "", "", "GlobalPrintPageBreakEveryXDays=7\r\nMonthsDisplayed=1\r\n");
  const std::string page = Build();
  // One month is 30 days back plus today, 31 blocks in all, so the multiples of 7 up to 28 give
  // the four breaks.
  EXPECT_EQ(BlockDates(page).size(), 31u);
  EXPECT_EQ(Count(page, "page-break-before"), 4);  // before the 7th, 14th, 21st and 28th
  const std::size_t firstBreak = page.find("page-break-before");
  std::size_t blocks = 0;
  // Counts the headings that stand before the first break. With a break due ahead of the 7th
  // block, six must come first. A failed search yields the largest position, so the loop also ends
  // when no heading is left.
  for (std::size_t at = page.find("font-size:22px"); at < firstBreak; at = page.find("font-size:22px", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 6u);
}

TEST_F(DiaryPageTest, HiddenEmptyDaysKeepTheLastWeekAndNoStripWhenNothingShows) {
  WriteSettings("a", "", "", "");
  // No entries are written, so each listed day is empty and the blocks that remain are there
  // because of their age alone.
  g_DiaryHideEmptyDays = true;
  std::string page = Build();
  EXPECT_EQ(BlockDates(page).size(), 7u);  // today and the six days before it
  EXPECT_NE(page.find(W("סיכומים")), std::string::npos);

  g_DiaryYear = 5783;  // every day empty and older than a week
  page = Build();
  EXPECT_EQ(BlockDates(page).size(), 0u);
  EXPECT_EQ(page.find("mare_today!"), std::string::npos);
  EXPECT_EQ(page.find("href='#reports'"), std::string::npos);
  // The heading of the weekly averages remains although no day block and no navigation strip is
  // written.
  EXPECT_NE(page.find(W("ריכוז ממוצעים שבועיים")), std::string::npos);
}

TEST_F(DiaryPageTest, AnOldCommandActsLikeAPlainOpening) {
  WriteSettings("a", "", "", "");
  Build();
  // Selects a day other than today, so that keeping the selection and falling back to today give
  // different results.
  DiarySelectedDay() = Today().Minus(10);
  // Mode 3 is remembered for the next build, while the second argument is what reaches the host.
  RefreshDiary(3, 0);
  EXPECT_EQ(host.refreshes, std::vector<int>{0});
  Build();
  // The build follows the command at once, so the selection made before it is kept.
  EXPECT_EQ(DiarySelectedDay(), Today().Minus(10));
  DiarySelectedDay() = Today().Minus(10);
  RefreshDiary(3, 0);
  // By now the command has grown too old to count. The build treats the page as freshly opened: it
  // selects today and shows the entry point.
  clock.Advance(21000);
  Build();
  EXPECT_EQ(DiarySelectedDay(), Today());
  EXPECT_TRUE(host.shownEntryPoint);
  // A fresh command of mode 4 is not a plain opening, so the entry point must not be shown.
  RefreshDiary(4, 0);
  Build();
  EXPECT_FALSE(host.shownEntryPoint);
}

TEST_F(DiaryPageTest, SelectedDayShowsEverySubjectAndOthersOnlyFilledOnes) {
  // The character \x01 separates the subjects of a list, and " - " separates a subject's group
  // from its item. This gives one and two in group g, then the temporary subject t.
  WriteSettings("g - one\x01g - two", "", "t", "");
  LoadDiarySettings();
  ReadDiaryYear(5785);
  g_DiaryYear = 5785;
  const HebrewDate day = caltest::Hebrew(10, 4, 5785);
  DiaryDayRecord* r = DiaryDayOf(10, 4);
  r->entries[0] = Entry(0, "g", "two", 5, "");
  r->count = 1;
  g_DiaryHideEmptyLines = true;
  DiarySelectedDay() = day;
  std::string page;
  WriteDiaryDayBlock(page, day, false, 5785, false, true, true, 5);
  // Hiding empty lines does not apply to the selected day: three subjects and the notes make four
  // rows, though a single one is filled.
  EXPECT_EQ(g_DiaryRowCount, 4);  // one, two, t, notes
  EXPECT_EQ(g_DiaryCellCount, 4);
  // Cells count from 0 in row order, so the stored grade 5 of item two marks button 5 of cell 1.
  EXPECT_NE(page.find("id='grade_1_5'  class='selected'"), std::string::npos);
  EXPECT_NE(page.find("onclick='SetGrade(1,5,\"RGB("), std::string::npos);
  // The row templates carry a placeholder for the colour, and none may be left once the block is
  // written.
  EXPECT_EQ(page.find(kDiaryColorPlaceholder), std::string::npos);

  // The writer appends to the string, so it must be emptied before the second block is examined.
  page.clear();
  DiarySelectedDay() = caltest::Hebrew(1, 1, 5785);
  WriteDiaryDayBlock(page, day, false, 5785, false, true, false, 5);
  // With another day selected the same record shrinks to its one filled row, the grade buttons
  // disappear, and the heading becomes a link that selects the day.
  EXPECT_EQ(g_DiaryRowCount, 1);
  EXPECT_NE(page.find("<a href='#mare_select_10_4_5785!'>"), std::string::npos);
  EXPECT_EQ(page.find("grade_"), std::string::npos);
  EXPECT_NE(page.find("class='selected'"), std::string::npos);
}

// Groups missing from the settings are numbered from 1000 in the order they first appear, so B
// gets 1000 and A gets 1001. Sorting by name would reverse them.
TEST_F(DiaryPageTest, ExtraGroupsSortAfterTheSettingsInOrderOfAppearance) {
  WriteSettings("main - x", "", "", "", "AddNotes=0\r\n");
  LoadDiarySettings();
  DiaryEntry rows[4];
  rows[0].group = "B";
  rows[1].group = "A";
  rows[2].group = "main";
  rows[3].group = "B";
  SortDiaryRows(rows, 4);
  EXPECT_EQ(rows[0].group, "main");
  EXPECT_EQ(rows[1].group, "B");
  EXPECT_EQ(rows[1].groupOrder, 1000);
  EXPECT_EQ(rows[2].group, "B");
  // The second B row keeps its original index 3, and this position orders rows within one group.
  EXPECT_EQ(rows[2].position, 3);
  EXPECT_EQ(rows[3].group, "A");
  EXPECT_EQ(rows[3].groupOrder, 1001);
}

TEST_F(DiaryPageTest, LayoutsCompactMediumAndHigh) {
  WriteSettings("g - a\x01g - b\x01g - c\x01g - d\x01g - e\x01- lone", "", "", "", "AddNotes=0\r\n");
  LoadDiarySettings();
  ReadDiaryYear(5785);
  const HebrewDate day = caltest::Hebrew(10, 4, 5785);
  // Another day is selected so that the block is drawn in its plain form, without the editing
  // buttons.
  DiarySelectedDay() = caltest::Hebrew(1, 1, 5785);
  std::string page;
  g_DiaryLayoutMode = 0;
  WriteDiaryDayBlock(page, day, false, 5785, false, true, false, 5);
  // Five items of g: two full lines and one with a filler; the nameless group's one item has
  // a filler too, and that group reads "כללי".
  EXPECT_EQ(Count(page, "&nbsp;</td><td width='13%'"), 2);
  // Six items and two fillers give eight wide cells. A missing filler would leave a line with one
  // item short.
  EXPECT_EQ(Count(page, "<td width='21%'"), 6 + 2);
  // The sum is one title row, a header and three lines for g, and a header and one line for the
  // nameless group, seven in all.
  EXPECT_EQ(Count(page, "<tr>"), 1 + (1 + 3) + (1 + 1));  // the title bar, then header and lines
  EXPECT_NE(page.find(W("<nobr>כללי</nobr>")), std::string::npos);
  EXPECT_EQ(page.find("<hr"), std::string::npos);

  page.clear();
  g_DiaryLayoutMode = 1;
  WriteDiaryDayBlock(page, day, false, 5785, false, true, false, 5);
  // The base shade is 235 and odd rows take off 15, giving 220. Both shades must occur in the
  // medium layout.
  EXPECT_NE(page.find("RGB(220,220,220)"), std::string::npos);  // odd rows darker by 15
  EXPECT_NE(page.find("RGB(235,235,235)"), std::string::npos);
  EXPECT_NE(page.find("<hr style='height:1px; color:RGB(196,214,241);'>"), std::string::npos);

  page.clear();
  g_DiaryLayoutMode = 2;
  WriteDiaryDayBlock(page, day, false, 5785, false, true, false, 5);
  EXPECT_EQ(Count(page, "colspan='2'"), 2);  // a header for g and one for the nameless group
}

TEST_F(DiaryPageTest, HeadingLabelsAndEscapedTexts) {
  WriteSettings("<i>x</i>", "", "", "");
  LoadDiarySettings();
  ReadDiaryYear(5785);
  const HebrewDate day = caltest::Hebrew(10, 4, 5785);
  DiaryDayRecord* r = DiaryDayOf(10, 4);
  // The text holds tags, an ampersand and a line break. The break is the diary's own line
  // separator and must survive, while the other markup is escaped and shown as typed.
  r->entries[0] = Entry(1, "NOTES", "NOTES", 0, "<b>bold</b> & co<br>next");
  r->count = 1;
  // With the day offset at -1 the heading of the present day gets the extra dots, which shows that
  // the offset enters the label.
  g_DiaryDayOffset = -1;
  std::string page;
  WriteDiaryDayBlock(page, day, true, 5785, false, true, true, 0);
  EXPECT_NE(page.find(W("( היום</b><small>...</small> <b>)")), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;bold&lt;/b&gt; &amp; co<br>next"), std::string::npos);
  EXPECT_NE(page.find("&lt;i&gt;x&lt;/i&gt;"), std::string::npos);
  g_DiaryDayOffset = 0;
  page.clear();
  WriteDiaryDayBlock(page, day.Minus(0), false, 5785, false, true, false, 2);
  // The last argument is the number of days back, and 2 has a word of its own instead of a count.
  EXPECT_NE(page.find(W("<b>( שלשום )</b>")), std::string::npos);
}

TEST_F(DiaryPageTest, WordWrapOfChartTitles) {
  std::string lines[3];
  EXPECT_EQ(SplitIntoLines("1 2 3 4 5 6 7 8 9", 4, lines, 2), 2);
  EXPECT_EQ(lines[0], "1 2 3 4");
  EXPECT_EQ(lines[1], "5 6 7 8");
  EXPECT_EQ(lines[2], "9");
  SplitIntoLines("1 2 3 4 5 6 7 8 9 10 11 12 13", 4, lines, 2);
  EXPECT_EQ(lines[2], "9 10 11 12");
  EXPECT_EQ(SplitIntoLines("one", 4, lines, 2), 0);
  // Lines not needed by a short title are emptied, or words from the previous call would remain in
  // the array.
  EXPECT_EQ(lines[1], "");
}

TEST_F(DiaryPageTest, ChartsDrawWeeklyAveragesIntoOnePicturePerGroup) {
  // The first subject has no group and forms a picture of its own with index 0. Group g follows
  // with index 1, and its subjects a, b and c have the overall indexes 1, 2 and 3.
  WriteSettings("first\x01g - a\x01g - b\x01g - c", "", "", "");
  LoadDiarySettings();
  g_DiaryYear = 5785;
  ReadDiaryYear(5785);
  // 1 Tishri 5785 is a Thursday: week 1 is 1-3 Tishri, week 2 begins on Sunday 4 Tishri.
  DiaryDayOf(1, 1)->grades[1] = 5;
  DiaryDayOf(2, 1)->grades[1] = 3;
  DiaryDayOf(11, 1)->grades[2] = 2;  // week 3
  std::string page;
  WriteDiaryChartSection(page);
  EXPECT_EQ(Count(page, "<img "), 2);
  EXPECT_NE(page.find("src='" + LocalFileUrl(DiaryChartPath(5785, 1)) + "'"), std::string::npos);
  std::string bytes;
  ASSERT_TRUE(plat::ReadFile(DiaryChartPath(5785, 1), bytes));
  DibCanvas picture;
  ASSERT_TRUE(DecodeBmp(bytes, picture));
  EXPECT_EQ(picture.Width(), 600);
  // The height is 32 for the title band, three rows of 33, and 22 below them: 32 + 99 + 22 = 153.
  EXPECT_EQ(picture.Height(), 153);
  ASSERT_TRUE(plat::ReadFile(DiaryChartPath(5785, 0), bytes));
  DibCanvas first;
  ASSERT_TRUE(DecodeBmp(bytes, first));
  EXPECT_EQ(first.Height(), 33 + 22);  // a leading nameless group has no title band

  // Subject a (first row under the title band): week 1 averages 4 at the rightmost place.
  const int right = 20 + 8 * g_DiaryYearLayout.weekCount;
  const int top = 32, bottom = top + 33;
  EXPECT_EQ(picture.GetPixel(right - 4, bottom - 3), RGB(46, 255, 255));
  // Integer division gives 28 / 5 = 5 pixels for each grade, so the average of 4 makes a bar about
  // 20 pixels high. The next check compares a point just inside its top with the background above
  // it.
  const int gradeScale = (33 - 5) / 5;
  EXPECT_NE(picture.GetPixel(right - 4, bottom - 4 * gradeScale + 1), picture.GetPixel(right - 4, top + 1));
  // Week 2 has no grade: no bar in its place (the chart's gradient only).
  EXPECT_NE(picture.GetPixel(right - 12, bottom - 3), RGB(46, 255, 255));
  // Two points on the same line of an empty week must have equal colour, since the background
  // changes with height and not across the chart.
  EXPECT_EQ(picture.GetPixel(right - 12, bottom - 3), picture.GetPixel(right - 16, bottom - 3));
  // Subject b: week 3 averages 2, a blend halfway.
  const int bBottom = bottom + 33;
  // Grade 2 gets a colour mixed in equal parts from the two end colours, while the bar of average
  // 4 above has the full one.
  EXPECT_EQ(picture.GetPixel(right - 20, bBottom - 3), BlendColors(RGB(43, 183, 193), RGB(46, 255, 255), 50));
  // The lines of the chart: the left edge.
  EXPECT_EQ(picture.GetPixel(20, top + 5), RGB(100, 100, 100));
}

// Uses 71 subjects, so the last has index 70, beyond what a 64-entry limit would hold. Its grade
// must be stored and drawn like the others.
TEST_F(DiaryPageTest, SubjectsBeyondThe64thGetBars) {
  std::string lines;
  for (int i = 0; i < 71; ++i) lines += (i ? "\x01" : "") + std::string("s") + std::to_string(i);
  WriteSettings(lines, "", "", "", "AddNotes=0\r\n");
  LoadDiarySettings();
  g_DiaryYear = 5785;
  ReadDiaryYear(5785);
  DiarySelectedDay() = caltest::Hebrew(1, 1, 5785);
  std::string page;
  WriteDiaryDayBlock(page, DiarySelectedDay(), false, 5785, false, true, true, 100);
  // Addresses the grade by cell number. Notes are off and each subject is a grade subject, so cell
  // 70 is also subject 70. The block above must be written first to fill the cell table.
  SetDiaryGrade(70, 5);
  EXPECT_EQ(DiaryDayOf(1, 1)->grades[70], 5);
  DibCanvas canvas;
  // Room for a title band of 32, a single row of 33, and the 22 below it.
  canvas.Create(600, 87, 0);
  DrawDiaryWeeklyChart(&canvas, 600, 33, "", &g_DiarySubjects[70], 70, 0, true, true);
  const int right = 20 + 8 * g_DiaryYearLayout.weekCount;
  EXPECT_EQ(canvas.GetPixel(right - 4, 32 + 33 - 2), RGB(46, 255, 255));
}

TEST_F(DiaryPageTest, GradeCommandsSetAndClearAndIgnoreStaleCells) {
  WriteSettings("g - a", "", "", "");
  // The commands name cells of the last built page, so a build has to come first.
  Build();
  const HebrewDate today = Today();
  ASSERT_EQ(DiarySelectedDay(), today);
  ASSERT_GE(g_DiaryCellCount, 1);
  OnDiaryCommand("mare_set_grade_0_3", 0);
  EXPECT_EQ(DiaryDayOf(today.GetDay(), today.GetMonth())->grades[0], 3);
  // Setting a grade does not ask the host to rebuild the page.
  EXPECT_TRUE(host.refreshes.empty());
  // Rereads the year from disk, so the count below proves that the grade was saved and not merely
  // held in memory.
  ReadDiaryYear(g_DiaryYear);
  EXPECT_EQ(DiaryDayOf(today.GetDay(), today.GetMonth())->count, 1);
  // Repeating the grade a cell already holds works as a switch and clears it.
  OnDiaryCommand("mare_set_grade_0_3", 0);  // the held grade: cleared
  std::string file;
  plat::ReadFile(DiaryYearPath(g_DiaryYear), file);
  // The cleared row is still written to the file with grade 0. Reading the year drops it again,
  // which is why the count below is 0.
  EXPECT_NE(file.find("\tg\ta\t0\t0\t"), std::string::npos);
  ReadDiaryYear(g_DiaryYear);
  EXPECT_EQ(DiaryDayOf(today.GetDay(), today.GetMonth())->count, 0);

  // Another day selected: the page is rebuilt, and a stale cell number is ignored.
  const HebrewDate other = today.Minus(3);
  // The date travels in the command as day, month and year joined by underscores, and the second
  // argument is handed on to the host as the refresh value.
  OnDiaryCommand("mare_select_" + std::to_string(other.GetDay()) + "_" + std::to_string(other.GetMonth()) + "_" +
                     std::to_string(other.GetYear()),
                 1);
  EXPECT_EQ(DiarySelectedDay(), other);
  EXPECT_EQ(host.refreshes.back(), 1);
  EXPECT_EQ(g_DiaryRefreshMode, 3);
  Build();
  // Taken after the rebuild, so the number belongs to the newly selected day, and five past it is
  // surely outside the table.
  const int cells = g_DiaryCellCount;
  OnDiaryCommand("mare_set_grade_" + std::to_string(cells + 5) + "_2", 0);
  EXPECT_EQ(DiaryDayOf(other.GetDay(), other.GetMonth())->count, 0);

  // The list covers a cell that is not a number, an impossible date, a text cell out of range and
  // a missing grade. Each must leave the refreshes, the editor and the selected day alone.
  for (const char* bad : {"mare_set_grade_x", "mare_select_99_99_99", "mare_set_text_999", "mare_set_grade_0"}) {
    SCOPED_TRACE(bad);
    const std::size_t refreshes = host.refreshes.size();
    OnDiaryCommand(bad, 0);
    EXPECT_EQ(host.refreshes.size(), refreshes);
    EXPECT_TRUE(host.editorTitles.empty());
  }
  EXPECT_EQ(DiarySelectedDay(), other);
}

TEST_F(DiaryPageTest, AFullDayShowsAMessageAndKeepsNoNewGrade) {
  WriteSettings("g - a", "", "", "");
  Build();
  const HebrewDate today = Today();
  DiaryDayRecord* r = DiaryDayOf(today.GetDay(), today.GetMonth());
  // Fills all places with other rows, so the new grade finds neither a row of its own nor a free
  // one.
  for (int i = 0; i < kDiaryEntriesPerDay; ++i) r->entries[i] = Entry(1, "x", "i" + std::to_string(i), 0, "t");
  r->count = kDiaryEntriesPerDay;
  OnDiaryCommand("mare_set_grade_0_4", 0);
  EXPECT_EQ(messages.size(), 1u);
  // The grade must not stay in memory when it could not be stored, or the page and the file would
  // disagree. The single refresh redraws the day.
  EXPECT_EQ(r->grades[0], 0);
  EXPECT_EQ(host.refreshes.size(), 1u);
  // Cell 0 is the graded subject and cell 1 the notes, which would also need a new row in the full
  // day.
  OnDiaryCommand("mare_set_text_1", 0);  // the notes cell: nothing opens
  EXPECT_TRUE(host.editorTitles.empty());
}

TEST_F(DiaryPageTest, TextCommandOpensTheEditorWithTheSubjectsTitle) {
  WriteSettings("", "", "", "");
  Build();
  // Without subjects the notes are the one remaining row, and so they have cell number 0.
  ASSERT_EQ(g_DiaryCellCount, 1);
  host.nextText = "line 1\r\nline 2";
  OnDiaryCommand("mare_set_text_0", 0);
  ASSERT_EQ(host.editorTitles.size(), 1u);
  EXPECT_EQ(host.editorTitles[0], W(" ערוך הערות "));
  EXPECT_EQ(host.refreshes.size(), 1u);
  const HebrewDate today = Today();
  // Line ends from the editor are stored as break tags. The second opening must turn them back, so
  // that editing the same text repeatedly does not change it.
  EXPECT_EQ(DiaryDayOf(today.GetDay(), today.GetMonth())->entries[0].text, "line 1<br>line 2");
  OnDiaryCommand("mare_set_text_0", 0);
  EXPECT_EQ(host.editorTexts[1], "line 1\r\nline 2");
}

TEST_F(DiaryPageTest, LayoutPeriodAndYearChoices) {
  WriteSettings("a", "", "", "", "GlobalLayoutMode=0\r\n");
  Build();
  // With the control key held, the layout command steps through the three layouts, 0 to 1 to 2 and
  // back to 0, without opening a menu.
  host.ctrl = true;
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    OnDiaryCommand("mare_style_0_0_0", 0);
    seen.push_back(g_DiaryLayoutMode);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(host.menus.empty());
  host.ctrl = false;
  host.menuChoice = 2;
  OnDiaryCommand("mare_style_0_0_0", 0);
  EXPECT_EQ(g_DiaryLayoutMode, 2);
  // Loads a separate copy from disk to show that the chosen layout was saved and not just set in
  // the global.
  ConfigFile saved;
  saved.Load(g_DiaryConfigPath);
  EXPECT_EQ(saved.GetInt("General", "GlobalLayoutMode"), 2);

  host.menuChoice = 3;
  OnDiaryCommand("mare_period!", 0);
  // The fourth choice stands for the whole year, held as 0 months. The second choice carries the
  // label for 60 days.
  EXPECT_EQ(g_DiaryMonthsDisplayed, 0);
  EXPECT_EQ(host.menus.back()[1], W("60-יום אחרונים"));

  // A choice of -1 is a menu closed without choosing, which must neither change the year nor
  // refresh the page.
  host.menuChoice = -1;
  const std::size_t refreshes = host.refreshes.size();
  OnDiaryCommand("mare_select_year", 0);
  EXPECT_EQ(host.refreshes.size(), refreshes);
  const std::vector<std::string>& menu = host.menus.back();
  // Five years around the present one, an empty entry, and the present year again. The star at
  // index 2 marks the year being shown.
  ASSERT_EQ(menu.size(), 7u);
  std::string year;
  caltest::Hebrew(1, 1, 5785).Format(&year, false, true, false, false);
  EXPECT_EQ(menu[2], "* " + year);
  EXPECT_EQ(menu[0].substr(0, 3), "   ");
  EXPECT_EQ(menu[5], "");
  EXPECT_EQ(menu[6], "   " + W("השנה הנוכחית - ") + year + " ");
  host.menuChoice = 0;
  OnDiaryCommand("mare_select_year", 0);
  // Index 0 is two years before the marked 5785, which gives 5783. Index 6 then leads back to the
  // present year whatever year is shown.
  EXPECT_EQ(g_DiaryYear, 5783);
  host.menuChoice = 6;
  OnDiaryCommand("mare_select_year", 0);
  EXPECT_EQ(g_DiaryYear, 5785);

  const std::size_t before = host.refreshes.size();
  OnDiaryCommand("mare_top!", 0);
  EXPECT_EQ(host.refreshes.size(), before);
  // Going to the top reloads the page as it is and does not rebuild it.
  EXPECT_EQ(host.reloads.size(), 1u);
}

TEST_F(DiaryPageTest, SettingsDialogStoresListsAndCancelChangesNothing) {
  // The subject list is split into two literals because b is a hexadecimal digit: written as one,
  // \x01b would be read as a single character.
  WriteSettings(
      "a\x01"
      "b",
      "tmp", "", "", "GlobalPrintPageBreakEveryXDays=7\r\n");
  Build();
  std::string before;
  plat::ReadFile(g_DiaryConfigPath, before);
  host.settingsOk = false;
  const int count = g_DiarySubjectCount;
  OnDiaryCommand("mare_defs_0_0_0", 0);
  ASSERT_EQ(host.settingsShown.size(), 1u);
  // The file separates subjects with \x01, while the dialog shows one to a line with Windows line
  // ends. The comparison fixes the conversion in this direction, and the accepted dialog below
  // fixes the other.
  EXPECT_EQ(host.settingsShown[0].gradeSubjects, "a\r\nb");
  EXPECT_EQ(host.settingsShown[0].tempGradeSubjects, "tmp");
  EXPECT_EQ(host.settingsShown[0].pageBreakDays, "7");
  std::string after;
  plat::ReadFile(g_DiaryConfigPath, after);
  // Comparing the whole file also catches a cancel that merely writes the same settings in a
  // different form.
  EXPECT_EQ(after, before);
  EXPECT_EQ(g_DiarySubjectCount, count);

  host.settingsOk = true;
  // Starts from the values shown, so that the fields not edited here go back as they came.
  host.nextSettings = host.settingsShown[0];
  host.nextSettings.gradeSubjects = "x\r\ny\r\nz";
  host.nextSettings.pageBreakDays = "";
  OnDiaryCommand("mare_defs_0_0_0", 0);
  ConfigFile saved;
  saved.Load(g_DiaryConfigPath);
  EXPECT_STREQ(saved.GetString("General", "m_global_grade_subjects"), "x\x01y\x01z");
  EXPECT_STREQ(saved.GetString("General", "m_temp_grade_subjects"), "tmp");
  EXPECT_STREQ(saved.GetString("General", "GlobalPrintPageBreakEveryXDays"), "");
  // An empty field is stored as empty and read as 0, which turns the page breaks off.
  EXPECT_EQ(g_DiaryPageBreakDays, 0);
  EXPECT_EQ(g_DiarySubjects[0].item, "x");
  // The temporary subjects follow the permanent ones, so tmp moves from index 2 to index 3 once
  // there are three permanent subjects.
  EXPECT_EQ(g_DiarySubjects[3].item, "tmp");
  OnDiaryCommand("mare_defs_0_0_0", 0);
  EXPECT_EQ(host.settingsShown.back().gradeSubjects, "x\r\ny\r\nz");
}

// MareConfig.cfg read into the diary and written back through its settings dialog unchanged: a
// file as the diary writes it, with every setting at a value other than its default, a key the
// diary does not know and another section, comes back byte for byte, and each setting reaches
// the diary and the dialog.
TEST_F(DiaryPageTest, EverySettingReadAndStoredAgainKeepsTheFileByteForByte) {
  // The text includes the leading empty line, the order of the keys and the blank line between the
  // sections, because the final comparison covers all of them.
  const std::string file = "\r\n[General]\r\nm_global_grade_subjects=" + W("תפילה - כוונה") + "\x01" +
                           W("מידות - סבלנות") + "\r\nm_temp_grade_subjects=" + W("לימוד - חזרה") +
                           "\r\nm_global_text_subjects=" + W("חידוש יומי") + "\r\nm_temp_text_subjects=" + W("הרהור") +
                           "\r\nGlobalMareDescending=0\r\nAddNotes=0\r\nSuspendNewDay=0\r\nGlobalLayoutMode=2\r\n"
                           "GlobalPrintPageBreakEveryXDays=5\r\nMonthsDisplayed=6\r\nNotADiaryKey=kept\r\n"
                           "\r\n[Other]\r\nx=1\r\n";
  ASSERT_TRUE(plat::WriteFileAtomic(g_DiaryConfigPath, file));
  LoadDiarySettings();
  EXPECT_EQ(g_DiaryDescending, 0);
  EXPECT_FALSE(g_DiaryAddNotes);
  EXPECT_FALSE(g_DiarySuspendNewDay);
  EXPECT_EQ(g_DiaryLayoutMode, 2);
  EXPECT_EQ(g_DiaryPageBreakDays, 5);
  EXPECT_EQ(g_DiaryMonthsDisplayed, 6);
  // Two permanent and one temporary grade subject, then one permanent and one temporary text
  // subject, make five. The temporary ones therefore stand at index 2 and index 4.
  ASSERT_EQ(g_DiarySubjectCount, 5);
  EXPECT_EQ(g_DiarySubjects[2].item, W("חזרה"));
  EXPECT_EQ(g_DiarySubjects[4].item, W("הרהור"));

  // The first opening is cancelled and serves to capture what the dialog shows, so that exactly
  // these values can be handed back below.
  host.settingsOk = false;
  OnDiaryCommand("mare_defs_0_0_0", 0);
  ASSERT_EQ(host.settingsShown.size(), 1u);
  const DiarySettingsValues shown = host.settingsShown[0];
  EXPECT_EQ(shown.gradeSubjects, W("תפילה - כוונה") + "\r\n" + W("מידות - סבלנות"));
  EXPECT_EQ(shown.tempGradeSubjects, W("לימוד - חזרה"));
  EXPECT_EQ(shown.textSubjects, W("חידוש יומי"));
  EXPECT_EQ(shown.tempTextSubjects, W("הרהור"));
  EXPECT_FALSE(shown.descending);
  EXPECT_FALSE(shown.addNotes);
  // The dialog's field follows the SuspendNewDay key, which is 0 in the file.
  EXPECT_FALSE(shown.newDayAtFive);
  EXPECT_EQ(shown.layout, 2);
  EXPECT_EQ(shown.pageBreakDays, "5");

  host.settingsOk = true;
  // Returning the captured values unchanged makes the save run in full, so a difference in the
  // file must come from reading or writing.
  host.nextSettings = shown;
  OnDiaryCommand("mare_defs_0_0_0", 0);
  std::string stored;
  ASSERT_TRUE(plat::ReadFile(g_DiaryConfigPath, stored));
  EXPECT_EQ(stored, file);
  // The dialog values checked above do not include the number of months, so this shows that saving
  // does not reset a setting kept outside them.
  EXPECT_EQ(g_DiaryMonthsDisplayed, 6);
  EXPECT_EQ(g_DiarySubjectCount, 5);
}
