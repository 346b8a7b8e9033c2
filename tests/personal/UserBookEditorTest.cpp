// The books editor's model: titles, the state file with its history and new books' names.
#include "personal/UserBookEditor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

#include "tests/library/LibraryFixtures.h"

namespace {

// Gives an editor holding count titles, t0 onwards, one "# " line each. The text is passed in as
// bytes, so the path needs no real file behind it.
UserBookEditor WithTitles(int count) {
  UserBookEditor e;
  int selected = 0;
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "# t" + std::to_string(i) + "\r\n";
  e.Load(20001, "/x/0000_b.txt", bytes, selected);
  return e;
}

// The returned row is the one to select next. Deleting row 2 of 3 gives 1, but deleting row 1 of 2
// gives -1 even though one title remains.
TEST(UserBookEditor, DeleteSelectionRule) {
  struct Case {
    int count, index, expected;
  } cases[] = {
      {3, 0, 0},              // the same row
      {3, 1, 1},  {3, 2, 1},  // the last, more than one remains: one up
      {2, 1, -1},             // the last of two: none
      {1, 0, -1},             // the only one
  };
  for (const Case& c : cases) {
    UserBookEditor e = WithTitles(c.count);
    EXPECT_EQ(e.DeleteTitle(c.index), c.expected) << c.count << " " << c.index;
    EXPECT_EQ(e.Count(), c.count - 1);
  }
}

TEST(UserBookEditor, AddMoveAndLevels) {
  UserBookEditor none;
  // Before a book is loaded there is nothing to add to, and a null position pointer is allowed.
  EXPECT_EQ(none.AddTitle("x", -1, nullptr), UserBookEditor::AddResult::kNoBook);
  UserBookEditor e = WithTitles(2);
  int at = -1;
  // The new title goes after the given row, so 0 puts it at 1; -1 appends at the end.
  ASSERT_EQ(e.AddTitle("new", 0, &at), UserBookEditor::AddResult::kAdded);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(e.Section(1)->title, "new");
  EXPECT_EQ(e.Section(1)->level, 2);
  EXPECT_EQ(e.Section(1)->caret, -1);
  ASSERT_EQ(e.AddTitle("end", -1, &at), UserBookEditor::AddResult::kAdded);
  EXPECT_EQ(at, 3);
  // Moves return the row's new index, or -1 when it is already at that edge.
  EXPECT_EQ(e.MoveUp(0), -1);
  EXPECT_EQ(e.MoveDown(3), -1);
  EXPECT_EQ(e.MoveUp(1), 0);
  EXPECT_EQ(e.Section(0)->title, "new");
  EXPECT_EQ(e.MoveDown(0), 1);
  EXPECT_EQ(e.Section(1)->title, "new");
  // Right lowers the level number: 2 to 1 to 0, and a third step is refused. Left goes back up to
  // 2 and stops there.
  EXPECT_TRUE(e.LevelRight(1));
  EXPECT_TRUE(e.LevelRight(1));
  EXPECT_FALSE(e.LevelRight(1));
  EXPECT_EQ(e.Section(1)->level, 0);
  EXPECT_TRUE(e.LevelLeft(1));
  EXPECT_TRUE(e.LevelLeft(1));
  EXPECT_FALSE(e.LevelLeft(1));
  EXPECT_FALSE(e.RenameTitle(1, ""));
  EXPECT_TRUE(e.RenameTitle(1, "renamed"));
  EXPECT_EQ(e.Section(1)->title, "renamed");
}

TEST(UserBookEditor, AddingBeyondTheLimitIsRefused) {
  UserBookEditor e = WithTitles(UserBookEditor::kMaxSections);
  EXPECT_EQ(e.AddTitle("x", -1, nullptr), UserBookEditor::AddResult::kFull);
}

TEST(UserBookEditor, HistoryAndState) {
  TempFolder tmp;
  const std::string cfg = tmp.Path() + "/EditedBook.cfg";
  UserBookEditor e;
  // The path given here is kept for SaveState, which takes none. A file that does not exist yet
  // leaves an empty history.
  e.LoadState(cfg);
  // Of the 70 ids the newest 65 stay, 20005 to 20069, newest first. Updating 20010 again moves it
  // to the front without a second entry, so 20069 becomes the next one.
  for (int id = 20000; id < 20000 + 70; ++id) e.UpdateHistory(id);
  e.UpdateHistory(20010);
  ASSERT_EQ(e.History().size(), 65u);
  EXPECT_EQ(e.History()[0], 20010);
  EXPECT_EQ(std::set<int>(e.History().begin(), e.History().end()).size(), 65u);
  EXPECT_EQ(e.History()[1], 20069);
  ASSERT_TRUE(e.SaveState("name", 20010));
  UserBookEditor again;
  again.LoadState(cfg);
  EXPECT_EQ(again.LastBookName(), "name");
  EXPECT_EQ(again.LastBookId(), 20010);
  EXPECT_EQ(again.History(), e.History());
}

// Each start saves the editor's state: a file that already holds it is not written again (each
// write is flushed to the disk), a state that changed is.
TEST(UserBookEditor, AStateFileThatHoldsTheStateIsNotWrittenAgain) {
  TempFolder tmp;
  const std::string cfg = tmp.Path() + "/EditedBook.cfg";
  {
    UserBookEditor e;
    e.LoadState(cfg);
    e.UpdateHistory(20010);
    ASSERT_TRUE(e.SaveState("name", 20010));
  }
  // A changed state is saved as a new file in place of the old one, so the inode number tells a
  // write from a skipped one. It is 0 when the file cannot be read.
  auto inode = [&] {
    struct stat st{};
    return ::stat(cfg.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto written = inode();
  ASSERT_NE(written, 0u);
  UserBookEditor e;
  e.LoadState(cfg);
  ASSERT_TRUE(e.SaveState("name", 20010));
  EXPECT_EQ(inode(), written) << "the same state was written again";
  // Clearing the last book is a change and is written, while the history survives it.
  ASSERT_TRUE(e.SaveState("", 0));
  EXPECT_NE(inode(), written);
  UserBookEditor again;
  again.LoadState(cfg);
  EXPECT_EQ(again.LastBookId(), 0);
  EXPECT_EQ(again.History(), std::vector<int>{20010});
}

TEST(UserBookEditor, NewBookNames) {
  // The names are compared as Windows-1255 bytes, so the set is filled through H as well.
  std::set<std::string> taken;
  auto isTaken = [&](const std::string& n) { return taken.count(n) > 0; };
  EXPECT_EQ(UserBookEditor::DefaultBookName(isTaken), H("סיכומים וחידושים שלי"));
  taken.insert(H("סיכומים וחידושים שלי"));
  EXPECT_EQ(UserBookEditor::DefaultBookName(isTaken), H("סיכומים וחידושים שלי - 2"));
  EXPECT_EQ(UserBookEditor::NewBookPath("/m", H("א")), "/m/0000_" + H("א") + ".txt");
  // A name becomes part of a file name, so separators, dot names, wildcards, other reserved
  // characters, control characters and an empty name give an empty path. Callers have to test for
  // that before writing.
  for (const char* bad : {"../x", "a/b", "a\\b", ".", "..", "", "a:b", "a*", "a?", "a\"", "a<", "a>", "a|", "a\tb"})
    EXPECT_EQ(UserBookEditor::NewBookPath("/m", bad), "") << bad;
}

}  // namespace
