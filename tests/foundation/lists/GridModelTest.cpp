/*
 * Exercises the grid's data and editing rules without a window. TestGrid stands in for the window
 * side: tests set what the editor would return and which rows are selected, then read back the
 * counters. Most cases build a table with Fill, configure and bind cells, act through commits,
 * clicks or typing, and compare the cell, the bound variable and the records gathered by Reports.
 * Cells are addressed as column, then row. The last tests cover helpers for numbers, tooltips and
 * colours, and those that change global state put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/lists/GridModel.h"

namespace {

// A grid without a window: records what it asks of the window and plays the editor.
class TestGrid : public GridModel {
 public:
  std::set<int> selectedRows;
  // What the pretend editor contains when the grid asks for its value; set it before ending an
  // edit that should commit.
  std::string editorText;
  int editorNumber = 0;
  // False plays an option list that was closed without a choice.
  bool editorHasChoice = true;
  int rebuilds = 0;
  int editorsClosed = 0;
  std::vector<int> repaintedRows;

 protected:
  void RebuildColumnsHook() { ++rebuilds; }
  bool GridIsRowSelected(int row) const override { return selectedRows.count(row) != 0; }
  // The outputs are filled only when true is returned. False means there is nothing to commit,
  // which applies to option lists alone; other editors always deliver their text.
  bool GridEditorValue(int kind, std::string& text, int& number) override {
    if (kind == kGridEditOptionList && !editorHasChoice) return false;
    text = editorText;
    number = editorNumber;
    return true;
  }
  void GridEditorClosed(int) override { ++editorsClosed; }
  void GridRepaintRow(int row) override { repaintedRows.push_back(row); }

 public:
  void RebuildColumns() override { RebuildColumnsHook(); }
};

// Collects the owner callback's records.
struct Reports {
  std::vector<MyListCtrlEvent> events;
  // Returned to the grid from every callback. For an owner edit, 0 refuses the new text and 1
  // accepts it.
  int answer = 0;
  std::string newText;
  static int Callback(MyListCtrlEvent* e, void* user) {
    auto* self = static_cast<Reports*>(user);
    // Code 1 asks the owner for a new text, and the answer travels back in the same record. It is
    // filled in before the copy below, so the stored event shows it too.
    if (e->code == 1) e->newText = self->newText;
    self->events.push_back(*e);
    return self->answer;
  }
};

// Rows come last because SetColumnCount empties the table. Row -1 appends.
void Fill(GridModel& g, int columns, int rows) {
  g.Init(false, columns, 20, false, 16, -1, kNoColor, kNoColor);
  g.SetColumnCount(columns);
  for (int i = 0; i < rows; ++i) g.AddItem(-1);
}

}  // namespace

TEST(GridModel, MarkedRowStaysWithItsRowOnInsertAndDelete) {
  struct Case {
    const char* what;
    bool insert;
    int row;
    int expectedMark;
  };
  const Case cases[] = {
      {"delete above", false, 1, 2}, {"delete the marked row", false, 3, -1},
      {"delete below", false, 4, 3}, {"insert above", true, 0, 4},
      {"insert at it", true, 3, 4},  {"insert below", true, 4, 3},
      {"append", true, -1, 3},       {"delete outside", false, 9, 3},
  };
  for (const Case& c : cases) {
    TestGrid g;
    // Six rows, 0 to 5, so the case with row 9 lies outside and must change nothing.
    Fill(g, 2, 6);
    g.SetText(0, 3, "marked");
    g.SetMarkedRow(3);
    if (c.insert) g.AddItem(c.row);
    else g.DeleteItem(c.row);
    // The mark follows the content, not the index: deleting row 1 moves it from 3 to 2, and
    // inserting at 3 pushes the marked row to 4. Only deleting the marked row itself clears it to
    // -1.
    EXPECT_EQ(g.GetMarkedRow(), c.expectedMark) << c.what;
    if (c.expectedMark >= 0) {
      EXPECT_EQ(g.GetText(0, c.expectedMark), "marked") << c.what;
    }
  }
}

TEST(GridModel, RowsHoldOneCellPerColumnAndBadRowsAreRefused) {
  TestGrid g;
  Fill(g, 3, 2);
  // Valid positions run from 0 to the current row count, plus -1 for append. With two rows, 5 and
  // -2 are refused and leave the table as it was.
  EXPECT_EQ(g.AddItem(5), -1);
  EXPECT_EQ(g.AddItem(-2), -1);
  EXPECT_EQ(g.GetItemCount(), 2);
  EXPECT_EQ(g.AddItem(0), 0);
  // There are three rows by now, so 3 is the position just past the end and appends.
  EXPECT_EQ(g.AddItem(3), 3);
  EXPECT_EQ(g.GetItemCount(), 4);
  for (int c = 0; c < 3; ++c) EXPECT_NE(g.GetCell(c, 3, false), nullptr);
  EXPECT_EQ(g.GetCell(3, 0, false), nullptr);

  // SetColumnCount empties the table; below 1 gives one column, above 256 only empties.
  g.SetColumnCount(0);
  EXPECT_EQ(g.GetColumnCount(), 1);
  EXPECT_EQ(g.GetItemCount(), 0);
  g.SetColumnCount(4);
  // Without a row here, the emptying by the refused count of 300 could not be seen.
  g.AddItem();
  g.SetColumnCount(300);
  EXPECT_EQ(g.GetColumnCount(), 4);
  EXPECT_EQ(g.GetItemCount(), 0);
}

TEST(GridModel, UsedWithoutInitItInitialisesItself) {
  TestGrid g;
  EXPECT_FALSE(g.IsInitialised());
  // The first use sets up the defaults that Init would otherwise provide: one column and the six
  // standard fonts.
  EXPECT_EQ(g.AddItem(), 0);
  EXPECT_TRUE(g.IsInitialised());
  EXPECT_EQ(g.GetColumnCount(), 1);
  EXPECT_EQ(g.Look().rowHeight, 19);
  EXPECT_EQ(g.FontCount(), 6);
}

TEST(GridModel, TextsLinesAndTitles) {
  TestGrid g;
  Fill(g, 2, 3);
  // Rows end at 2 and columns at 1, so both of these writes are dropped and read back as empty.
  g.SetText(0, 5, "x");
  EXPECT_EQ(g.GetText(0, 5), "");
  g.SetText(2, 0, "x");
  EXPECT_EQ(g.GetText(2, 0), "");
  g.SetText(0, 0, "zero");
  g.SetText(0, 0, "two", 2);
  EXPECT_EQ(g.GetCell(0, 0)->lineCount, 3);
  g.SetText(0, 0, "", 2);
  EXPECT_EQ(g.GetCell(0, 0)->lineCount, 1);
  g.SetText(0, 0, "neg", -3);  // a negative line is line 0
  EXPECT_EQ(g.GetText(0, 0, -1), "neg");
  g.SetText(0, 0, "four", 4);  // no line 4
  EXPECT_EQ(g.GetText(0, 0, 4), "");
  EXPECT_EQ(g.GetCell(0, 0)->lineCount, 1);

  // Fill may already have caused rebuilds, so counting starts afresh.
  g.rebuilds = 0;
  // Row -1 addresses the column title. Changing it rebuilds the columns once.
  g.SetText(1, -1, "Title");
  EXPECT_EQ(g.GetColumnTitle(1), "Title");
  EXPECT_EQ(g.rebuilds, 1);
  EXPECT_EQ(g.GetText(1, -1), "");  // titles are not cells
}

TEST(GridModel, OutsideTheTableWritesLandInTheBlankCell) {
  TestGrid g;
  Fill(g, 2, 2);
  // By default a position outside the table yields a spare cell instead of null, so callers can
  // write without checking. What they write does not last: the next request hands it out clean,
  // with number -1. Passing false as the third argument gives null instead.
  MyListCtrlCell* blank = g.GetCell(0, 7);
  ASSERT_NE(blank, nullptr);
  blank->lines[0] = "dirty";
  blank->number = 42;
  EXPECT_EQ(g.GetCell(0, 7)->lines[0], "");  // reset when handed out again
  EXPECT_EQ(g.GetCell(-1, 0)->number, -1);
  EXPECT_EQ(g.GetCell(9, 0, false), nullptr);
  EXPECT_FALSE(g.SetCellTextColor(5, 5, 1));
  EXPECT_EQ(g.GetCellValue(0, 9), -1);
  EXPECT_FALSE(g.IsCheckBoxChecked(0, 9));
  g.SetCellChecked(0, 9, true);  // nothing to report, nothing reached
  EXPECT_EQ(g.GetCell(0, 0)->checked, 0);
}

TEST(GridModel, CellBackgroundTakesTheBackgroundOfTheMoment) {
  TestGrid g;
  g.Init(false, 1, 20, false, 16, -1, RGB(1, 2, 3), kNoColor);
  g.AddItem();
  // kNoColor is replaced at once by the current background, and the cell keeps that colour when
  // the background changes later.
  g.SetCellBackColor(0, 0, kNoColor);
  g.SetBackgroundColor(RGB(9, 9, 9));
  EXPECT_EQ(g.GetCell(0, 0)->backColor, RGB(1, 2, 3));
  // Indents are given in steps of 10 pixels: 2 is stored as 20, and 40 would be 400, which is cut
  // to 127.
  EXPECT_TRUE(g.SetCellIndent(0, 0, 2));
  EXPECT_EQ(g.GetCell(0, 0)->indent, 20);
  g.SetCellIndent(0, 0, 40);  // kept inside a signed byte
  EXPECT_EQ(g.GetCell(0, 0)->indent, 127);
  // No font has index 40, so the cell stays on font 0.
  g.SetCellFont(0, 0, 40);
  EXPECT_EQ(g.GetCell(0, 0)->fontIndex, 0);
}

TEST(GridModel, FontTableHoldsThirtyTwoDistinctFonts) {
  TestGrid g;
  g.Init(false, 1, 20, false, 16, -1, kNoColor, kNoColor);
  ASSERT_EQ(g.FontCount(), 6);
  EXPECT_EQ(g.Font(1).face, "arial");
  EXPECT_TRUE(g.Font(1).bold);
  EXPECT_EQ(g.Font(5).height, 20);
  EXPECT_TRUE(g.Font(5).italic);
  // An identical font is the same entry (a form set up again does not fill the table).
  EXPECT_EQ(g.AddFont("arial", false, false, false, 15, 0), 0);
  // A missing or empty face name means arial. Height 14 differs from the standard 15, so the first
  // call adds entry 6 and the second finds it again.
  EXPECT_EQ(g.AddFont(nullptr, false, false, false, 14, 0), 6);
  EXPECT_EQ(g.AddFont("", false, false, false, 14, 0), 6);
  EXPECT_EQ(g.Font(6).face, "arial");
  // Fills the table with fonts that differ only in height. The first one, height 100, gets index
  // 7, which is looked up again once the table is full.
  for (int h = 100; g.FontCount() < kGridMaxFonts; ++h) {
    const int index = g.AddFont("David", false, false, false, h, 0);
    EXPECT_EQ(index, g.FontCount() - 1);
  }
  EXPECT_EQ(g.AddFont("David", true, false, false, 99, 0), -1);  // the 33rd distinct font
  EXPECT_EQ(g.FontCount(), kGridMaxFonts);
  EXPECT_EQ(g.AddFont("David", false, false, false, 100, 0), 7);  // existing ones still found
  // Init again adds nothing.
  g.Init(false, 1, 20, false, 16, -1, kNoColor, kNoColor);
  EXPECT_EQ(g.FontCount(), kGridMaxFonts);
}

TEST(GridModel, OptionListsAndTheirNames) {
  TestGrid g;
  Fill(g, 1, 1);
  g.SetCellOptionList(0, 0, true);
  g.SetCellOptions(0, 0, "Yes", 1);
  g.SetCellOptions(0, 0, "No", 0);
  // Each option is stored as name^number between bars, with a bar at both ends.
  EXPECT_EQ(g.GetCell(0, 0)->options, "|Yes^1|No^0|");
  const std::vector<GridOption> parsed = GridParseOptions("|Yes^1|No^0|");
  EXPECT_EQ(parsed, (std::vector<GridOption>{{"Yes", 1}, {"No", 0}}));
  // Text without the leading bar yields no options at all, and a last entry that is cut short is
  // left out while those before it are kept.
  EXPECT_TRUE(GridParseOptions("Yes^1|").empty());
  EXPECT_EQ(GridParseOptions("|A^1|B"), (std::vector<GridOption>{{"A", 1}}));
  // A null name clears the whole list instead of adding an option.
  g.SetCellOptions(0, 0, nullptr, 0);
  EXPECT_EQ(g.GetCell(0, 0)->options, "");

  struct Case {
    const char* options;
    int number;
    const char* name;
  };
  // The whole number has to match: 11 finds B and does not stop at A^1. A number that is not in
  // the list gives the question marks.
  const Case cases[] = {
      {"|Yes^1|No^0|", 0, "No"}, {"|Yes^1|No^0|", 1, "Yes"}, {"|Yes^1|No^0|", 7, "????"},
      {"|A^1|B^11|", 11, "B"},   {"|A^-1|B^1|", -1, "A"},    {"", 0, "????"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridModel::OptionNameForNumber(c.options, c.number), c.name) << c.options << " " << c.number;
}

TEST(GridModel, BoundVariablesFollowTheCells) {
  TestGrid g;
  Fill(g, 6, 1);
  // One variable for each column, each of a different type or cell kind, since the conversion
  // depends on both.
  std::int32_t check = 0, option = 0, color = 0;
  std::uint8_t byte = 0;
  float real = 0;
  std::string text;
  g.SetCellCheckBox(0, 0, true);
  g.BindCellData(0, 0, &check);
  g.SetCellOptionList(1, 0, true);
  g.SetCellOptions(1, 0, "Yes", 1);
  g.SetCellOptions(1, 0, "No", 0);
  g.BindCellData(1, 0, &option);
  g.SetCellColorPicker(2, 0, true);
  g.BindCellData(2, 0, &color);
  g.SetCellTextEdit(3, 0, true);
  g.BindCellData(3, 0, &byte);
  g.SetCellTextEdit(4, 0, true);
  g.BindCellData(4, 0, &real);
  g.SetCellTextEdit(5, 0, true);
  g.BindCellData(5, 0, &text);

  // Cell to variable.
  g.SetCellChecked(0, 0, true);
  EXPECT_EQ(check, 1);
  g.CommitCellValue(1, 0, "No", 0);
  g.CommitCellValue(1, 0, "Yes", 1);
  EXPECT_EQ(option, 1);
  g.ApplyPickedColor(2, 0, RGB(10, 20, 30), false);
  EXPECT_EQ(color, static_cast<std::int32_t>(RGB(10, 20, 30)));
  // 300 is 256 + 44, so the byte ends up as 44.
  g.CommitCellValue(3, 0, " 300", 300);  // an 8-bit variable keeps the low 8 bits
  EXPECT_EQ(byte, 300 & 0xFF);
  // The value for a float variable is read from the text; the whole number passed along, -5, would
  // lose the fraction.
  g.CommitCellValue(4, 0, "-5.5", -5);
  EXPECT_FLOAT_EQ(real, -5.5f);
  g.CommitCellValue(5, 0, "hello", 0);
  EXPECT_EQ(text, "hello");

  // Variable to cell.
  check = 0;
  option = 0;
  byte = 7;
  real = 1.5f;
  text = "back";
  // With false as the first argument, values go from the variables into the cells. The grid does
  // not notice changes to a variable by itself, so this call is needed after setting one.
  g.UpdateBoundData(false, false);
  EXPECT_FALSE(g.IsCheckBoxChecked(0, 0));
  EXPECT_EQ(g.GetText(1, 0, 1), "No");
  EXPECT_EQ(g.GetCellValue(1, 0), 0);
  EXPECT_EQ(g.GetText(3, 0, 1), "7");
  EXPECT_EQ(g.GetText(4, 0, 1), "1.500000");
  EXPECT_EQ(g.GetText(5, 0, 1), "back");
  // Matches neither option; the cell shows the placeholder and does not keep the old name.
  option = 7;
  g.UpdateBoundData(false, false);
  EXPECT_EQ(g.GetText(1, 0, 1), "????");
}

TEST(GridModel, ABoundBufferIsNeverWrittenPastItsCapacity) {
  TestGrid g;
  Fill(g, 2, 1);
  g.SetCellTextEdit(0, 0, true);
  char buffer[8];
  // The filler makes any write past the declared capacity visible.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_FALSE(g.BindCellData(0, 0, static_cast<void*>(buffer), kGridBoundCharBuffer));  // capacity unknown
  // A capacity of 4 out of the 8 real bytes leaves room for three characters and the terminator,
  // so "abcdefgh" arrives as "abc" and byte 4 must still hold the filler.
  ASSERT_TRUE(g.BindCellBuffer(0, 0, buffer, 4));
  g.CommitCellValue(0, 0, "abcdefgh", 0);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], '#');
  // Reading back stops at the capacity even without a terminator.
  std::memcpy(buffer, "wxyz", 4);
  g.UpdateBoundData(false, false);
  EXPECT_EQ(g.GetText(0, 0, 1), "wxyz");

  bool flag = false;
  g.SetCellCheckBox(1, 0, true);
  ASSERT_TRUE(g.BindCellData(1, 0, &flag));
  g.SetCellChecked(1, 0, true);
  EXPECT_TRUE(flag);
  // A bound type of 9 is refused.
  EXPECT_FALSE(g.BindCellData(1, 0, &flag, 9));
}

TEST(GridModel, OwnerCallbackArguments) {
  TestGrid g;
  Fill(g, 3, 2);
  Reports reports;
  g.SetOwnerCallback(&Reports::Callback, &reports);
  std::int32_t number = 0;
  float real = 0;
  std::string text;
  g.SetCellTextEdit(0, 1, true);
  g.BindCellData(0, 1, &number);
  g.SetCellTextEdit(1, 1, true);
  g.BindCellData(1, 1, &real);
  g.SetCellTextEdit(2, 1, true);
  g.BindCellData(2, 1, &text);

  // A commit carries both the text and the number the editor read from it. What the owner is told
  // depends on the bound type, so each of the three cells has a different one.
  g.CommitCellValue(0, 1, "42abc", 42);
  g.CommitCellValue(1, 1, "-2.75", -2);
  g.CommitCellValue(2, 1, "17 apples", 17);
  ASSERT_EQ(reports.events.size(), 3u);
  const MyListCtrlEvent& a = reports.events[0];
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.column, 0);
  EXPECT_EQ(a.row, 1);
  EXPECT_EQ(a.kind, kGridEditText);
  EXPECT_EQ(a.cell, g.GetCell(0, 1));
  EXPECT_EQ(a.list, nullptr);
  EXPECT_EQ(a.intValue, 42);
  // With an int variable, the float field repeats the whole number.
  EXPECT_FLOAT_EQ(a.floatValue, 42.0f);
  EXPECT_EQ(a.text, "42abc");
  EXPECT_EQ(reports.events[1].intValue, -2);  // the float truncated
  EXPECT_FLOAT_EQ(reports.events[1].floatValue, -2.75f);
  EXPECT_EQ(reports.events[2].intValue, 17);  // texts: the number at the start
  EXPECT_EQ(reports.events[2].text, "17 apples");

  // The same text again is no change.
  g.CommitCellValue(0, 1, "42abc", 99);
  EXPECT_EQ(reports.events.size(), 3u);
  EXPECT_EQ(g.GetCellValue(0, 1), 42);

  // Taking a variable into the cell reports the value the cell holds now.
  number = 5;
  // The third argument, false, picks the direction from variable to cell; the last one, true, asks
  // for a report.
  g.ExchangeCellData(0, 1, false, true);
  EXPECT_EQ(reports.events.back().intValue, 5);
  EXPECT_EQ(reports.events.back().text, "5");

  // Quiet checking neither reports nor writes, and unbinds the cell.
  std::int32_t box = 0;
  g.SetCellCheckBox(0, 0, true);
  g.BindCellData(0, 0, &box);
  const std::size_t before = reports.events.size();
  // The binding is dropped because the variable is not updated: it stays 0 while the box is
  // checked.
  g.SetCheckedQuietly(0, 0, true);
  EXPECT_EQ(reports.events.size(), before);
  EXPECT_EQ(box, 0);
  EXPECT_TRUE(g.IsCheckBoxChecked(0, 0));
  EXPECT_EQ(g.GetCell(0, 0)->boundType, kGridBoundNone);
}

TEST(GridModel, OwnerEditCellsAskTheOwner) {
  TestGrid g;
  Fill(g, 1, 1);
  // The owner supplies the new text through the callback, so a click opens no editor of the grid's
  // own.
  g.SetCellCallbackEditor(0, 0, true);
  // Without a callback nothing changes.
  EXPECT_EQ(g.ClickMark(0, 0, false), GridMarkAction::kEditedByOwner);
  EXPECT_EQ(g.GetText(0, 0, 1), "");

  Reports reports;
  reports.newText = "12 Arial";
  g.SetOwnerCallback(&Reports::Callback, &reports);
  // The callback does offer "12 Arial", but with answer 0 the grid discards it.
  g.ClickMark(0, 0, false);  // refused (answer 0)
  ASSERT_EQ(reports.events.size(), 1u);
  EXPECT_EQ(reports.events[0].code, 1);
  EXPECT_EQ(reports.events[0].kind, kGridEditByOwner);
  EXPECT_EQ(g.GetText(0, 0, 1), "");
  reports.answer = 1;
  // Accepting adds two events: the question with code 1, then the change with code 0. The cell
  // number 12 is read from the start of the text.
  g.ClickMark(0, 0, false);
  EXPECT_EQ(g.GetText(0, 0, 1), "12 Arial");
  EXPECT_EQ(g.GetCellValue(0, 0), 12);
  EXPECT_EQ(reports.events.back().code, 0);  // and the change was reported
  EXPECT_EQ(g.GetCell(0, 0)->active, 0);
}

TEST(GridModel, RadioButtonsOfAGroupAndColumn) {
  TestGrid g;
  Fill(g, 2, 5);
  // The fourth argument is the group. The last one tells whether a click may uncheck the button;
  // false here.
  for (int r = 0; r < 4; ++r) g.SetCellRadio(0, r, true, 1, false);
  g.SetCellRadio(0, 4, true, 2, false);  // another group
  g.SetCellRadio(1, 0, true, 1, false);  // another column
  g.SetCellChecked(0, 4, true);
  g.SetCellChecked(1, 0, true);
  Reports reports;
  g.SetOwnerCallback(&Reports::Callback, &reports);

  // Group and column together decide which buttons belong together, so the checks set above in
  // group 2 and in column 1 survive the click.
  EXPECT_EQ(g.ClickMark(0, 2, false), GridMarkAction::kToggled);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(g.IsRadioChecked(0, r), r == 2) << r;
  EXPECT_TRUE(g.IsRadioChecked(0, 4));
  EXPECT_TRUE(g.IsRadioChecked(1, 0));
  // One report for the checked cell and one for each other cell of the group.
  ASSERT_EQ(reports.events.size(), 4u);
  // The clicked row is reported first, then the rest of its group starting from the top.
  EXPECT_EQ(reports.events[0].row, 2);
  EXPECT_EQ(reports.events[1].row, 0);

  // A checked radio that may not be unchecked stays checked; the others are set again.
  reports.events.clear();
  g.ClickMark(0, 2, false);
  EXPECT_TRUE(g.IsRadioChecked(0, 2));
  // Rows 0, 1 and 3 are reported although nothing changes for them; the clicked row 2 is not.
  ASSERT_EQ(reports.events.size(), 3u);
  for (const MyListCtrlEvent& e : reports.events) EXPECT_NE(e.row, 2);

  // One that may be unchecked toggles off.
  g.SetCellRadio(0, 2, true, 1, true);
  g.ClickMark(0, 2, false);
  EXPECT_FALSE(g.IsRadioChecked(0, 2));
}

TEST(GridModel, CtrlClickOnACheckBoxSetsTheSelectedRows) {
  TestGrid g;
  Fill(g, 2, 6);
  for (int r = 0; r < 6; ++r) g.SetCellCheckBox(1, r, true);
  g.SetCellTextEdit(1, 4, true);  // whatever its kind, a selected row follows
  // Row 1 is the one clicked below; 3 and 4 follow only because they are selected.
  g.selectedRows = {1, 3, 4};
  g.ClickMark(1, 1, true);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(g.GetCell(1, r)->checked != 0, r == 1 || r == 3 || r == 4) << r;
  // Row 0 is not selected, and the check in row 3 stays, which shows that a plain click leaves the
  // other rows alone.
  g.ClickMark(1, 0, false);  // without Ctrl only the clicked one
  EXPECT_TRUE(g.IsCheckBoxChecked(1, 0));
  EXPECT_TRUE(g.IsCheckBoxChecked(1, 3));
}

TEST(GridModel, TheMarkIsHitBetweenFivePixelsAndTheBoxWidth) {
  TestGrid g;
  Fill(g, 1, 1);
  g.SetCellCheckBox(0, 0, true);
  const MyListCtrlCell& cell = *g.GetCell(0, 0);
  const int w = g.Look().rowHeight + 1;  // box width 0: row height + 1
  // Both limits are exclusive: a hit needs x above 5 and below the box width plus 5.
  EXPECT_FALSE(g.IsOnMark(cell, 5));
  EXPECT_TRUE(g.IsOnMark(cell, 6));
  EXPECT_TRUE(g.IsOnMark(cell, w + 4));
  EXPECT_FALSE(g.IsOnMark(cell, w + 5));
  g.SetCellIndent(0, 0, 1);
  // One indent step moves the right limit by 10 pixels, from w + 5 to w + 15.
  EXPECT_TRUE(g.IsOnMark(cell, w + 14));
  g.SetGridStyle(1, 2, false, false, 17, 0);  // box width 22
  // 22 + 5 + 10 for the indent puts the limit at 37, so 36 still hits and 37 does not.
  EXPECT_TRUE(g.IsOnMark(cell, 22 + 14));
  EXPECT_FALSE(g.IsOnMark(cell, 22 + 15));
  TestGrid plain;
  Fill(plain, 1, 1);
  // A cell without a mark is not hit even at an x inside the usual range.
  EXPECT_FALSE(plain.IsOnMark(*plain.GetCell(0, 0), 10));
}

TEST(GridModel, TypingIntoATextCellFollowsTheVariable) {
  TestGrid g;
  Fill(g, 2, 2);
  std::int32_t number = 0;
  float real = 0;
  std::string text;
  g.SetCellTextEdit(0, 0, true);
  g.BindCellData(0, 0, &number);
  g.SetCellTextEdit(1, 0, true);
  g.BindCellData(1, 0, &real);
  g.SetCellTextEdit(0, 1, true);
  g.BindCellData(0, 1, &text);

  // OnEditTextChanged works on the cell being edited, so an edit has to be open first.
  g.BeginEditing(0, 0);
  struct Case {
    const char* typed;
    bool replaced;
    const char* shown;
  };
  // For an int variable only digits and a leading minus survive. "12a3" becomes "123" and "5-"
  // becomes "5"; replaceText tells the editor to show the corrected text.
  const Case ints[] = {{"1", false, "1"},   {"12a", true, "12"}, {"12a3", true, "123"},
                       {"-5", false, "-5"}, {"5-", true, "5"},   {".5", true, "5"}};
  for (const Case& c : ints) {
    GridModel::EditChange ch = g.OnEditTextChanged(c.typed);
    EXPECT_EQ(ch.replaceText, c.replaced) << c.typed;
    EXPECT_EQ(ch.text, c.shown) << c.typed;
  }
  // The variable and the cell follow every keystroke; no commit is needed.
  g.OnEditTextChanged("12a3");
  EXPECT_EQ(number, 123);
  EXPECT_EQ(g.GetText(0, 0, 1), "123");

  g.BeginEditing(1, 0);  // opening another editor closes this one
  EXPECT_EQ(g.EditingColumn(), 1);
  // The filter depends on the bound type: the decimal point that an int cell drops is kept for a
  // float.
  GridModel::EditChange ch = g.OnEditTextChanged("-5.5");
  EXPECT_FALSE(ch.replaceText);
  EXPECT_FLOAT_EQ(real, -5.5f);

  // A pasted line break ends the edit; the text keeps everything else.
  g.BeginEditing(0, 1);
  // Earlier edits in this test may have closed editors too, so only the difference counts.
  const int closed = g.editorsClosed;
  ch = g.OnEditTextChanged("ab\r\ncd");
  EXPECT_TRUE(ch.replaceText);
  EXPECT_EQ(ch.text, "abcd");
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(g.EditingCell(), nullptr);
  EXPECT_EQ(g.editorsClosed, closed + 1);
}

TEST(GridModel, EndingAnEditCommitsOnlyWhenAsked) {
  TestGrid g;
  Fill(g, 2, 3);
  // Neither option has the number -1, so a variable left untouched can be told from a committed
  // one.
  std::int32_t option = -1;
  g.SetCellOptionList(0, 1, true);
  g.SetCellOptions(0, 1, "Yes", 1);
  g.SetCellOptions(0, 1, "No", 0);
  g.BindCellData(0, 1, &option);
  g.editorText = "No";
  g.editorNumber = 0;

  g.BeginEditing(0, 1);
  // Set by hand so that the check below proves that ending the edit clears it.
  g.GetCell(0, 1)->active = 1;
  // The first argument decides about the commit. With false the "No" waiting in the editor is
  // thrown away.
  g.EndCellEdit(false, true);
  EXPECT_EQ(option, -1);
  EXPECT_EQ(g.GetCell(0, 1)->active, 0);
  EXPECT_EQ(g.EditingCell(), nullptr);

  g.editorHasChoice = false;
  g.BeginEditing(0, 1);
  // A commit is requested, but the editor reports no choice, so the variable keeps its value while
  // the edit still ends.
  g.EndCellEdit(true, true);
  EXPECT_EQ(option, -1);  // nothing chosen

  g.editorHasChoice = true;
  g.BeginEditing(0, 1);
  g.EndCellEdit(true, true);
  EXPECT_EQ(option, 0);
  EXPECT_EQ(g.GetText(0, 1, 1), "No");

  // Deleting a row commits the open editor first, then forgets it with its row.
  std::string text;
  g.SetCellTextEdit(1, 2, true);
  g.BindCellData(1, 2, &text);
  g.editorText = "typed";
  g.BeginEditing(1, 2);
  // The edited row is 2 and the deleted one is 0, yet the edit ends as well. Its text must reach
  // the variable before the rows shift.
  g.DeleteItem(0);
  EXPECT_EQ(text, "typed");
  EXPECT_EQ(g.EditingCell(), nullptr);

  // An editor whose row moved keeps its cell.
  g.BeginEditing(1, 1);
  g.AddItem(0);
  EXPECT_EQ(g.EditingRow(), 2);
  g.editorText = "moved";
  g.EndCellEdit(true, true);
  EXPECT_EQ(g.GetText(1, 2, 1), "moved");
}

TEST(GridModel, NumbersInTexts) {
  struct IntCase {
    const char* text;
    int value;
  };
  // Reading skips leading blanks, takes one sign and stops at the first character that is not a
  // digit. Values out of range stick at the limits of a 32-bit int, and a second sign leaves no
  // number, hence 0.
  const IntCase ints[] = {{"12", 12},
                          {"  -7x", -7},
                          {"+3", 3},
                          {"abc", 0},
                          {"", 0},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1},
                          {"\t5 6", 5},
                          {"--1", 0}};
  for (const IntCase& c : ints) EXPECT_EQ(GridReadInt(c.text), c.value) << c.text;
  // The exponent is understood: -2.5 times 10 gives -25, and the x ends the number.
  EXPECT_FLOAT_EQ(GridReadFloat(" -2.5e1x"), -25.0f);
  EXPECT_FLOAT_EQ(GridReadFloat("x"), 0.0f);
  EXPECT_FLOAT_EQ(GridReadFloat("+.5"), 0.5f);
  EXPECT_EQ(GridFormatFloat(1.5f), "1.500000");
  EXPECT_EQ(GridFormatFloat(-0.25f), "-0.250000");
  // At 97 percent, 0 to 255 gives 247.35 and 50 to 255 gives 248.85; both are cut to the whole
  // number below.
  EXPECT_EQ(BlendColors(RGB(0, 50, 255), RGB(255, 255, 255), 97), RGB(247, 248, 255));
  EXPECT_EQ(BlendColors(RGB(10, 10, 10), RGB(200, 200, 200), 150), RGB(200, 200, 200));
  // Only a hyphen with spaces around it separates a style from the face name.
  EXPECT_EQ(GridPreviewFaceName("Arial - Bold"), "Arial");
  EXPECT_EQ(GridPreviewFaceName("David-Light"), "David-Light");
}

TEST(GridModel, TooltipUpdatesFollowTheTwoTimeRules) {
  GridTooltipTimer t;
  using A = GridTooltipTimer::Action;
  struct Step {
    std::int64_t at;
    const char* text;
    A expected;
  };
  // The times are in milliseconds. From 100350 to 130351 is 30001, just over the 30 second limit,
  // so the tooltip is made anew although its text is the same.
  const Step steps[] = {
      {100000, "a", A::kRecreate},  // long after the last update
      {100100, "a", A::kNone},      // same text within 200 ms
      {100300, "a", A::kUpdate},    // same text after 200 ms
      {100350, "b", A::kUpdate},    // another text at once
      {130351, "b", A::kRecreate},  // more than 30 s later
      {130400, "", A::kUpdate},
  };
  // The timer remembers earlier decisions, so the steps depend on each other and must run in this
  // order.
  for (const Step& s : steps) EXPECT_EQ(t.Decide(s.text, s.at), s.expected) << s.at;
}

TEST(GridModel, PickedColourShowsInTheTitleInDeveloperModeWithCtrl) {
  std::vector<std::string> titles;
  // The setter is global; the previous one is kept and put back at the end so that other tests do
  // not write into this vector.
  MainTitleSetter old = SetMainTitleSetter([&](const std::string& t) { titles.push_back(t); });
  TestGrid g;
  Fill(g, 1, 1);
  g.SetCellColorPicker(0, 0, true);
  // Developer mode and Ctrl are both required, so each is first tried without the other.
  g_DebugMode = false;
  g.ApplyPickedColor(0, 0, 255, true);
  EXPECT_TRUE(titles.empty());
  g_DebugMode = true;
  g.ApplyPickedColor(0, 0, 255, false);
  EXPECT_TRUE(titles.empty());
  g.ApplyPickedColor(0, 0, RGB(1, 2, 3), true);
  ASSERT_EQ(titles.size(), 1u);
  // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121, which is 0x30201.
  EXPECT_EQ(titles[0], "Color: 197121  (0x30201)");
  EXPECT_EQ(g.GetText(0, 0, 1), "197121");
  g_DebugMode = false;
  SetMainTitleSetter(old);
  EXPECT_FALSE(ShowColorInMainTitle(1, true));
}

TEST(GridModel, SharedCustomColoursComeFromThePaletteOnce) {
  // Forgets any copy made earlier in the run, so the next call reads the palette again.
  ResetSharedCustomColorsForTests();
  const COLORREF saved = g_ColorPalette[3];
  g_ColorPalette[3] = RGB(1, 2, 3);
  // The first call after a reset copies the palette; later calls return the shared colours as they
  // stand, so the palette must be changed before this line to have an effect.
  COLORREF* shared = SharedCustomColors();
  EXPECT_EQ(shared[3], RGB(1, 2, 3));
  EXPECT_EQ(shared[0], g_ColorPalette[0]);
  shared[3] = RGB(9, 9, 9);  // what the user set during the run stays
  g_ColorPalette[3] = RGB(4, 5, 6);
  EXPECT_EQ(SharedCustomColors()[3], RGB(9, 9, 9));
  g_ColorPalette[3] = saved;
  // The array still holds this test's colours; after the reset, the next user starts from the
  // restored palette.
  ResetSharedCustomColorsForTests();
}
