/*
 * Renders month and week pages into a temporary file and checks the resulting HTML as text, since
 * the engine offers its pages only as output to an open file. Month and Week make a fresh engine
 * for a call, yet settings applied through another engine object by ApplyTableSettings still reach
 * it, so a test sets them before it renders. Rows cuts a page into grid rows and cells so that a
 * check can name a weekday by its index, 0 for Sunday to 6 for the Sabbath. The last tests check
 * the self-check and the small HTML building functions directly.
 */
#include "CalendarPagesSupport.h"
#include "calendar/CalendarPages.h"
#include "calendar/HebrewDate.h"
#include "calendar/ZmanimTableFile.h"

namespace {

using namespace caltest;

class CalendarPages : public CalendarTest {};

// The hebrew flag decides how year and month are read: 5783/4 with true is Tevet, 2024/3 with
// false is March. A default DateRecord selects no day and an empty list asks for no time columns.
std::string Month(int year, int month, bool hebrew, const DateRecord& selected = {}, std::vector<int> columns = {}) {
  HebrewCalendar engine;
  return WrittenText([&](std::FILE* f) {
    engine.WriteMonthPage(f, year, month, false, selected, hebrew, "loc", static_cast<int>(columns.size()),
                          columns.data());
  });
}

// WrittenText drops what its writer returns, so the success answer leaves through the result
// pointer, which may be null.
std::string Week(const HebrewDate& first, const DateRecord& selected = {}, bool* result = nullptr) {
  HebrewCalendar engine;
  return WrittenText([&](std::FILE* f) {
    bool ok = engine.WriteWeekPage(f, first, false, selected, "loc", 0);
    if (result) *result = ok;
  });
}

// The cells of each grid row.
std::vector<std::vector<std::string>> Rows(const std::string& page) {
  std::vector<std::vector<std::string>> rows;
  // The match is exact, including the double space, so a changed row attribute in the page makes
  // Rows return nothing.
  const std::string rowMark = "<tr  height='80px'>";
  for (std::size_t pos = page.find(rowMark); pos != std::string::npos; pos = page.find(rowMark, pos + 1)) {
    // The newline matters: a table nested in a cell, such as that of MakeTwoCellTable, ends its
    // row with "</tr></tbody>" and does not cut the grid row short.
    const std::size_t end = page.find("</tr>\n", pos);
    const std::string row = page.substr(pos, end - pos);
    std::vector<std::string> cells;
    for (std::size_t c = row.find("<td   title="); c != std::string::npos;) {
      const std::size_t next = row.find("<td   title=", c + 1);
      // A cell runs up to the start of the next one, and the last cell takes the rest of the row.
      cells.push_back(row.substr(c, next == std::string::npos ? std::string::npos : next - c));
      c = next;
    }
    rows.push_back(cells);
  }
  return rows;
}

TEST_F(CalendarPages, MonthGeometry) {
  struct Case {
    int year, month;
    bool hebrew;
    int rows, lastRowDays;
  };
  // Blank cells before the first day count towards the rows: Tishri 5784 has 6 blanks and 30 days,
  // and 36 cells are five full rows and one day in a sixth.
  const Case cases[] = {
      {5783, 4, true, 5, 1},   // Tevet 5783: 29 days from Sunday 25 Dec 2022
      {5784, 1, true, 6, 1},   // Tishri 5784: 30 days from the Sabbath
      {2024, 3, false, 6, 1},  // March 2024: 31 days from a Friday
      {2015, 2, false, 4, 7},  // February 2015: 28 days from a Sunday
  };
  for (const Case& c : cases) {
    const auto rows = Rows(Month(c.year, c.month, c.hebrew));
    // Stops the test on a wrong count, because rows.back() needs at least one row.
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows) << c.year << "/" << c.month;
    int days = 0;
    for (const std::string& cell : rows.back())
      if (cell.find("&nbsp</td>") == std::string::npos) ++days;
    EXPECT_EQ(days, c.lastRowDays) << c.year << "/" << c.month;
    // Part-filled first and last rows are padded to seven cells too.
    for (const auto& row : rows) EXPECT_EQ(row.size(), 7u);
  }
  // March 2024: the 31st in the first cell of the sixth row.
  const auto march = Rows(Month(2024, 3, false));
  // Row index 5 exists because the loop above already asserted six rows for this same page.
  EXPECT_NE(march[5][0].find("font-size:20px;'>31</big>"), std::string::npos);
  // Empty cells: "&nbsp" and no tooltip.
  EXPECT_EQ(march[0][0].find("<td   title='' "), 0u);
}

TEST_F(CalendarPages, HebrewMonthWithAGregorianMonthInside) {
  const std::string page = Month(5783, 4, true);
  EXPECT_NE(page.find(W("<b>דצמבר - ינואר</b> </big></big>(12,1)")), std::string::npos);
  EXPECT_NE(page.find("<b style='font-size:20px;'>2022</b>"), std::string::npos);
  const auto rows = Rows(page);
  // 25 Dec 2022 (Sunday) to 31 Dec: plain colours; from 1 Jan 2023 on one step redder.
  // (The new moon of Tevet falls in Hanukkah and is a major day; Wednesday is plain.)
  EXPECT_NE(rows[0][3].find("background-color:#cbddff"), std::string::npos);
  EXPECT_NE(rows[0][6].find("background-color:#5d8dd2"), std::string::npos);
  // Wednesday 4 January against Wednesday 28 December above: red rises from cb to df, which is 20,
  // while green and blue stay. The Sabbath below makes the same step, from 5d to 71.
  EXPECT_NE(rows[1][3].find("background-color:#dfddff"), std::string::npos);
  EXPECT_NE(rows[1][6].find("background-color:#718dd2"), std::string::npos);
}

TEST_F(CalendarPages, ColoursAndTheSelectedDay) {
  // Tishri 5784: Yom Kippur (10 Tishri) is a Monday, a weekday with a major event.
  DateRecord selected;
  selected.Set(5784, 1, 12, 0, 0, 0);
  const std::string page = Month(5784, 1, true, selected);
  EXPECT_NE(page.find("background-color:#9ac4ff"), std::string::npos);
  // The count of one shows that the selected colours went to 12 Tishri and to no other cell.
  EXPECT_EQ(CountOf(page, "border-color:RGB(255,207,0); background-color:#ffffc4"), 1);
  const std::string none = Month(5784, 1, true);
  EXPECT_EQ(CountOf(none, "RGB(255,207,0)"), 0);
  EXPECT_EQ(CountOf(none, "#ffffc4"), 0);
}

TEST_F(CalendarPages, ColumnLists) {
  FormulaZmanimTable table;
  ApplyTableSettings(&table);
  const std::string odd = Month(5785, 2, true, {}, {8, 13, 28});
  EXPECT_GT(CountOf(odd, "<hr style="), 0);
  EXPECT_NE(odd.find(ZmanimShortName(8)), std::string::npos);
  EXPECT_NE(odd.find(W("<small><small>ב</small> ")), std::string::npos);
  const std::string empty = Month(5785, 2, true);
  EXPECT_EQ(CountOf(empty, "<hr"), 0);
}

TEST_F(CalendarPages, WarningOnlyWithATableAndMissingYears) {
  FormulaZmanimTable table;
  // Cheshvan 5785 falls in 2024, before this first year, so the table answers for it only when
  // asked with anyYear.
  table.firstYear = 2030;
  const std::string warning = W("הזמנים בלוח זה עלולים לסטות");
  EXPECT_EQ(CountOf(Month(5785, 2, true), warning), 0);  // no table
  ApplyTableSettings(&table);
  EXPECT_EQ(CountOf(Month(5785, 2, true), warning), 1);  // once per grid
  // The engine holds a pointer to the table, so this change counts without applying the settings
  // again.
  table.firstYear = 1900;
  EXPECT_EQ(CountOf(Month(5785, 2, true), warning), 0);
}

TEST_F(CalendarPages, TooltipsQuoteTheMarks) {
  FormulaZmanimTable table;
  ApplyTableSettings(&table, 0, 1);
  const std::string page = Month(5785, 2, true);
  EXPECT_NE(page.find(W("סו&quotז ק&quotש מג&quotא")), std::string::npos);
  const auto rows = Rows(page);
  for (const auto& row : rows)
    for (const std::string& cell : row) {
      // The cut leaves out the closing quote, so an empty title ends in a single quote and passes
      // the check for two in a row.
      const std::string title = cell.substr(0, cell.find("' valign"));
      EXPECT_EQ(title.find('*'), std::string::npos);
      EXPECT_EQ(title.find("''"), std::string::npos);
    }
}

TEST_F(CalendarPages, WeekSheets) {
  // Sunday 28 Kislev 5785 (29 Dec 2024) to the Sabbath 4 Tevet.
  HebrewDate sunday = FromGregorian(29, 12, 2024);
  ASSERT_EQ(sunday.GetDayOfWeek(), 1);
  DateRecord selected;
  selected.Set(sunday.GetYear(), sunday.GetMonth(), sunday.GetDay(), 0, 0, 0);
  bool ok = false;
  const std::string page = Week(sunday, selected, &ok);
  EXPECT_TRUE(ok);
  std::string first, last;
  sunday.Format(&first, false, false, true, false);
  sunday.Plus(6).Format(&last, false, false, true, false);
  std::string year;
  sunday.Format(&year, false, true, false, false);
  // The week crosses from Kislev to Tevet; equal texts would leave the heading's range untested.
  ASSERT_NE(first, last);
  EXPECT_NE(page.find(first + "-" + last + ", " + year), std::string::npos);
  EXPECT_EQ(CountOf(page, "border-color:RGB(255,196,0)"), 1);
  EXPECT_EQ(CountOf(page, "<td colspan='10' style='width:99%"), 1);
  // Six half-width cells and the one wide cell above make up the seven days.
  EXPECT_EQ(CountOf(page, "<td valign=top; style='width:50%"), 6);
  // An invalid first day writes nothing.
  HebrewDate invalid = sunday;
  // The refused 31 February leaves the object invalid instead of keeping the Sunday, and the next
  // call depends on that.
  ASSERT_FALSE(invalid.TrySet(31, 2, 2023, false));
  // ok still holds true from the first sheet, so the false below comes from this call.
  EXPECT_EQ(Week(invalid, {}, &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(CalendarPages, SelfCheck) {
  HebrewCalendar engine;
  EXPECT_TRUE(engine.SelfCheck());
  EXPECT_TRUE(messages.empty());
}

TEST_F(CalendarPages, LayoutPieces) {
  // With true the second text comes first in the row, and the first text moves to the left-aligned
  // cell.
  EXPECT_EQ(MakeTwoCellTable("a", "b", true),
            "<table width='100%' style='padding:0px; margin:0px;' border='0' ><tbody><tr><td>b</td><td "
            "style='text-align:left;'>a</td></tr></tbody></table>");
  // A COLORREF keeps red in its lowest byte, so RGB(1, 2, 3) is 0x030201 and its bytes must be
  // turned round to give #010203.
  EXPECT_EQ(MakeHeightBox("x", true, 36, RGB(1, 2, 3)),
            "<center><table height=36px;><tbody><tr><td style='padding:0px; color:#010203;'><center> x "
            "</center></td></tr></tbody></table></center>");
  COLORREF bg = 0, fg = 0;
  HebrewDate bad;
  bad.SetFromDate(0, 0, 0, true);
  EXPECT_EQ(BuildWeekDayCell(bad, false, &bg, &fg, 0), "");
}

}  // namespace
