// The pick lists: the record file, the moves of the reorder mode, the choice on OK, the checks
// of the list of check boxes with "Copy to all", and the placement at the cursor.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "platform/CodePage.h"
#include "skin/dialogs/SelectionLists.h"

using cp1255::W;
using Rows = std::vector<std::string>;

namespace {

// Drives the two list cores, the record parser and the cursor placement without opening a window.
// Record files are written byte for byte into a temporary folder and read back, so parser and
// loader can be held to the same rows. The list cores get pointers to arrays owned by the test,
// are filled by BuildRows or Init, and are then driven through their moves, checks and confirm
// calls. Since results land in those arrays, each step checks both what has been written and what
// must still be untouched. The copy handler is global, so a scoped recorder replaces it and puts
// the earlier one back.
void WriteRaw(const std::string& path, const std::string& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

}  // namespace

// A record starts at a '#' that directly follows a line end and runs to the next "^^". So "#X^^"
// at the very start of the data is skipped, "#Mid^^" in the middle of a line is skipped, and "#B"
// without its end mark is dropped while "A" before it stays. A record may span lines, and "#^^"
// gives an empty row rather than none.
TEST(SelectionRecords, TableOfFiles) {
  struct Case {
    std::string file;
    Rows rows;
  } cases[] = {
      {W("כותרת\n#First^^\n#Second^^\n"), {"First", "Second"}},
      {"abc #Mid^^\n", {}},
      {"#X^^\n#Y^^\nzz", {"Y"}},
      {"\n#A^^\n#B no end\nmore text\n", {"A"}},
      {"^^\n#A^^\n#B^^\n", {"A", "B"}},
      {"head\n#multi\nline^^\n#^^tail\n", {"multi\nline", ""}},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ParseSelectionRecords(c.file), c.rows);
    WriteRaw(tmp.File("r.txt"), c.file);
    EXPECT_EQ(LoadSelectionRecordFile(tmp.File("r.txt")), c.rows);
  }
}

TEST(SelectionRecords, ShortMissingAndOddFilesGiveNoRowsOrWhatTheRuleGives) {
  TempFolder tmp;
  // The record "A" is complete here, and the table above shows that an unfinished later record
  // does not discard an earlier one. The empty result therefore comes from the loader's minimum
  // length, not from the parser.
  WriteRaw(tmp.File("nine.txt"), "\n#A^^\n#B^");  // 9 bytes
  EXPECT_TRUE(LoadSelectionRecordFile(tmp.File("nine.txt")).empty());
  WriteRaw(tmp.File("ten.txt"), "\n#A^^\n#B^^");  // 10 bytes: long enough
  EXPECT_EQ(LoadSelectionRecordFile(tmp.File("ten.txt")), (Rows{"A", "B"}));
  EXPECT_TRUE(LoadSelectionRecordFile(tmp.File("missing.txt")).empty());
  EXPECT_TRUE(LoadSelectionRecordFile(tmp.path).empty());  // a folder

  // NUL bytes neither end the parsing nor are lost.
  const std::string withNul = std::string("x\n#a\0b^^\n\0\n#c^^\n", 17);
  WriteRaw(tmp.File("nul.txt"), withNul);
  // The explicit length 3 is needed: built from a plain literal, the expected string would stop at
  // the NUL and hold only "a".
  EXPECT_EQ(LoadSelectionRecordFile(tmp.File("nul.txt")), (Rows{std::string("a\0b", 3), "c"}));

  // 20 MB without one line end: no record can start.
  std::string big(20u << 20, 'a');
  // The '#' at 100 and the "^^" at 201 look like a complete record, but with no line end before
  // the '#' it must not count.
  big[100] = '#';
  big[200] = '^';
  big[201] = '^';
  WriteRaw(tmp.File("big.txt"), big);
  EXPECT_TRUE(LoadSelectionRecordFile(tmp.File("big.txt")).empty());
  // The same with a record at its very end: read whole, nothing lost.
  big[big.size() - 6] = '\n';
  // The last five bytes become "#end^" and one more '^' is appended, so the data ends in
  // "\n#end^^". A loader that cut off the last byte would lose the end mark and with it the row.
  big.replace(big.size() - 5, 5, "#end^");
  big += "^";
  WriteRaw(tmp.File("big2.txt"), big);
  EXPECT_EQ(LoadSelectionRecordFile(tmp.File("big2.txt")), (Rows{"end"}));
}

TEST(SelectionListCore, PickRecordSelectsTheLastEqualRowAndOkNeedsARow) {
  TempFolder tmp;
  WriteRaw(tmp.File("r.txt"), "head\n#One^^\n#Two^^\n#One^^\n");
  SelectionListCore dlg;
  dlg.mode = SelectionListCore::kPickRecord;
  dlg.filePath = tmp.File("r.txt");
  // "One" stands in rows 0 and 2, and the later one is preselected. Confirm then works from the
  // row number it is given, not from the preselection: row 1 gives "Two".
  dlg.initialSelection = "One";
  dlg.BuildRows();
  EXPECT_EQ(dlg.Rows(), (Rows{"One", "Two", "One"}));
  EXPECT_EQ(dlg.InitialRow(), 2);
  EXPECT_FALSE(dlg.ShowsMoveButtons());
  EXPECT_TRUE(dlg.DoubleClickActsAsOk());
  EXPECT_FALSE(dlg.Confirm(-1));
  EXPECT_TRUE(dlg.Confirm(1));
  EXPECT_EQ(dlg.chosenText, "Two");
  EXPECT_EQ(dlg.chosenRow, 1);

  // A missing file leaves the list without rows, so row 0 is already out of range for Confirm and
  // there is nothing to preselect, which InitialRow reports as -1.
  SelectionListCore empty;
  empty.filePath = tmp.File("none.txt");
  empty.BuildRows();
  EXPECT_TRUE(empty.Rows().empty());
  EXPECT_FALSE(empty.Confirm(0));  // stays open until Cancel
  EXPECT_EQ(empty.InitialRow(), -1);
}

// A move returns the row where the entry now stands, or -1 if it could not move. Starting from a,
// b, c, MoveDown(0) gives b, a, c; MoveDown(1) gives b, c, a; MoveUp(1) gives c, b, a. The values
// follow their names at each swap, from 10, 20, 30 to 30, 20, 10, and no Confirm is needed for the
// arrays to change.
TEST(SelectionListCore, ReorderSwapsPairsInTheCallersArraysAndStopsAtTheEnds) {
  std::string names[] = {"a", "b", "c"};
  std::int32_t values[] = {10, 20, 30};
  SelectionListCore dlg;
  dlg.mode = SelectionListCore::kReorder;
  dlg.names = names;
  dlg.values = values;
  dlg.count = 3;
  dlg.BuildRows();
  EXPECT_TRUE(dlg.ShowsMoveButtons());
  EXPECT_FALSE(dlg.DoubleClickActsAsOk());
  EXPECT_EQ(dlg.MoveUp(0), -1);
  EXPECT_EQ(dlg.MoveDown(2), -1);
  EXPECT_EQ(dlg.MoveUp(-1), -1);
  EXPECT_EQ(names[0], "a");
  EXPECT_EQ(dlg.MoveDown(0), 1);
  EXPECT_EQ(dlg.MoveDown(1), 2);
  EXPECT_EQ(dlg.MoveUp(1), 0);
  EXPECT_EQ((std::vector<std::string>(names, names + 3)), (Rows{"c", "b", "a"}));
  EXPECT_EQ((std::vector<int>(values, values + 3)), (std::vector<int>{30, 20, 10}));
  EXPECT_EQ(dlg.Rows(), (Rows{"c", "b", "a"}));
  EXPECT_TRUE(dlg.Confirm(-1));  // mode 1 closes at once

  // Uses the array as the moves above left it, so row 2 is now "a".
  SelectionListCore pick;
  pick.mode = SelectionListCore::kPickEntry;
  pick.names = names;
  pick.count = 3;
  pick.BuildRows();
  EXPECT_EQ(pick.MoveDown(0), -1);  // no moves outside mode 1
  EXPECT_FALSE(pick.Confirm(-1));
  EXPECT_TRUE(pick.Confirm(2));
  EXPECT_EQ(pick.chosenText, "a");
  EXPECT_EQ(SelectionListCore::OkText(), W("אשר"));
  EXPECT_EQ(SelectionListCore::CancelText(), W("בטל"));
}

// For a box 300 wide and 200 high on a desktop of 768, the top is the cursor plus 16 as long as
// the bottom stays within 768 - 32 = 736. At 520 the bottom is 520 + 16 + 200 = 736 and still
// fits; at 521 it would be 737, so the box goes above, with its top at 521 - 208 = 313.
TEST(CursorPlacement, Table) {
  struct Case {
    int cx, cy, left, top;
  } cases[] = {
      {500, 300, 217, 316},
      {500, 700, 217, 492},
      {500, 520, 217, 536},  // bottom exactly at 768 - 32
      {500, 521, 217, 313},  // one more: above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cy);
    const CursorPlacement p = PlaceAtCursor(300, 200, c.cx, c.cy, 768);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
  }
  // An unknown desktop height never moves it above.
  EXPECT_EQ(PlaceAtCursor(300, 200, 500, 700, 0).top, 716);
}

namespace {

// Holds copies of the arrays, because the handler gets bare pointers and the caller's flags change
// again later in the test. The -1 values show a field that no call has filled.
struct CopyCall {
  std::vector<std::string> names;
  std::vector<bool> flags;
  int count = -1;
  int bookId = -1;
};

class RecordedCopy {
 public:
  RecordedCopy() {
    // The handler captures this object, so the recorder must stay at its address while it is
    // installed. The setter returns the handler it replaces, which the destructor installs again.
    previous_ = SetCopyToAllHandler([this](const std::string* n, const bool* f, int count, int id) {
      CopyCall c;
      c.names.assign(n, n + count);
      c.flags.assign(f, f + count);
      c.count = count;
      c.bookId = id;
      calls.push_back(c);
    });
  }
  ~RecordedCopy() { SetCopyToAllHandler(std::move(previous_)); }
  std::vector<CopyCall> calls;

 private:
  CopyToAllHandler previous_;
};

}  // namespace

TEST(GenSelectionListCore, ChecksAllNoneOkCancelSaveAndCopy) {
  RecordedCopy copies;
  std::string names[] = {W("רש\"י"), W("תוספות"), "c"};
  bool flags[] = {true, false, true};
  GenSelectionListCore dlg;
  dlg.names = names;
  dlg.checked = flags;
  dlg.count = 3;
  dlg.bookId = 77;
  // Set beforehand so that the check after Init proves that Init clears it and a value from an
  // earlier run cannot leak through.
  dlg.saveAndExit = true;
  dlg.Init();
  EXPECT_FALSE(dlg.saveAndExit);
  EXPECT_TRUE(dlg.Check(0));
  EXPECT_FALSE(dlg.Check(1));
  dlg.CheckAll(true);
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(dlg.Check(r));
  dlg.CheckAll(false);
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(dlg.Check(r));
  // The checks are kept apart from the caller's array: after CheckAll(false) row 0 is unchecked in
  // the dialog while flags[0] is still true.
  EXPECT_TRUE(flags[0]);  // nothing written before OK

  // CopyToAll first stores the current checks in the caller's flags and hands over the same state.
  // The later SetCheck(2) stays in the dialog until Accept writes it.
  dlg.SetCheck(1, true);
  dlg.CopyToAll();
  ASSERT_EQ(copies.calls.size(), 1u);
  EXPECT_EQ(copies.calls[0].names[1], W("תוספות"));
  EXPECT_EQ(copies.calls[0].flags, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(copies.calls[0].count, 3);
  EXPECT_EQ(copies.calls[0].bookId, 77);
  // A Cancel afterwards (nothing more called) keeps what "Copy to all" wrote.
  dlg.SetCheck(2, true);
  EXPECT_EQ((std::vector<bool>(flags, flags + 3)), (std::vector<bool>{false, true, false}));

  dlg.Accept();
  EXPECT_EQ((std::vector<bool>(flags, flags + 3)), (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(dlg.saveAndExit);
  dlg.SetCheck(0, true);
  // Stores the checks just as Accept does, and also raises saveAndExit, which is how the caller
  // tells the two ways of closing apart.
  dlg.SaveAndExit();
  EXPECT_TRUE(dlg.saveAndExit);
  EXPECT_TRUE(flags[0]);
}
