// The personal subjects: what a drop adds, the organiser's texts and moves, and a save that
// fails.
#include <gtest/gtest.h>

#include <map>

#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "personal/ContentsPage.h"
#include "personal/UserContents.h"
#include "personal/UserContentsOrganizer.h"
#include "tests/personal/ContentsTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace {

// Drives the personal subjects through a small book table, a hand-made tree and the global
// g_UserContents that the drop code and the organiser share. A drop runs in two steps, first
// marking the books under a tree item in g_BookTable and then adding the marked ones to a
// subject's AddedBookIds. The organiser edits the same lists, so its results are read back through
// the same key. The order of these books matters: their position is the index that the tree's item
// data and the table use.
const std::vector<FixtureBook> kBooks = {
    {"Books/01_תנך/01_תורה/בראשית.txt", 1001, "בראשית"},
    {"Books/01_תנך/01_תורה/שמות.txt", 1002, "שמות"},
    {"Books/01_תנך/02_נביאים/יהושע.txt", 1003, "יהושע"},
    {"Books/02_משנה/ברכות.txt", 1005, "ברכות"},
};

// root 1 -> 10 "01_תנך" -> 11 "תורה" (books 0, 1) and 12 "נביאים" (book 2); 20 "משנה" (book 3).
class FakeTree : public ContentsTreeView {
 public:
  FakeTree() {
    children_ = {{1, {10, 20}}, {10, {11, 12}}, {11, {101, 102}}, {12, {103}}, {20, {104}}};
    // The parents are derived from the children, so the two maps cannot disagree. The root gets no
    // entry and therefore reports kNoTreeItem.
    for (auto& [parent, kids] : children_)
      for (BookTreeItem k : kids) parents_[k] = parent;
    // Only the four leaves carry a book index. A folder is missing here, and ItemData then answers
    // kNotABookItemData.
    data_ = {{101, MakeBookItemData(0, 0)},
             {102, MakeBookItemData(1, 0)},
             {103, MakeBookItemData(2, 0)},
             {104, MakeBookItemData(3, 0)}};
  }
  BookTreeItem Root() const override { return 1; }
  BookTreeItem Parent(BookTreeItem item) const override {
    auto it = parents_.find(item);
    return it == parents_.end() ? kNoTreeItem : it->second;
  }
  std::vector<BookTreeItem> Children(BookTreeItem item) const override {
    auto it = children_.find(item);
    return it == children_.end() ? std::vector<BookTreeItem>{} : it->second;
  }
  std::int32_t ItemData(BookTreeItem item) const override {
    auto it = data_.find(item);
    return it == data_.end() ? kNotABookItemData : it->second;
  }

 private:
  std::map<BookTreeItem, std::vector<BookTreeItem>> children_;
  std::map<BookTreeItem, BookTreeItem> parents_;
  std::map<BookTreeItem, std::int32_t> data_;
};

class UserContents : public ::testing::Test {
 protected:
  void SetUp() override {
    f.SetBooks(kBooks);
    // The table must name the same parent items as the tree: books 0 and 1 under 11, book 2 under
    // 12 and book 3 under 20.
    for (int i = 0; i < 3; ++i) g_BookTable[i].parentItem = i < 2 ? 11 : 12;
    g_BookTable[3].parentItem = 20;
    f.WriteUserContents("[Subject0]\n");
  }
  std::string Added(int s = 0) {
    // A null result is turned into an empty text, because a std::string must not be built from a
    // null pointer.
    const char* v = g_UserContents.GetString(SubjectSectionName(s), "AddedBookIds", "");
    return v ? v : "";
  }
  void Drop(BookTreeItem item) {
    int depth = 0;
    // Marking comes first, since the next call adds whatever is marked and needs the depth found
    // here.
    MarkBooksUnderTreeItem(tree, item, &depth, 0);
    AddMarkedBooksToSubject(0, false, depth);
  }
  ContentsFixture f;
  FakeTree tree;
};

TEST_F(UserContents, TreeItemsAndTheirBooks) {
  EXPECT_EQ(GetTreeItemBookIndex(MakeBookItemData(5, 2)), 5);
  EXPECT_EQ(GetTreeItemBookIndex(kNotABookItemData), -1);
  int depth = -1;
  EXPECT_EQ(MarkBooksUnderTreeItem(tree, 10, &depth, 0), 3);
  // One level of folders, 11 and 12, lies between item 10 and its books.
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(g_BookTable[3].scratchMark, 0);
  // The root itself marks nothing, yet the call clears the three marks left by the one before. The
  // depth may be null when it is not wanted.
  EXPECT_EQ(MarkBooksUnderTreeItem(tree, 1, nullptr, 0), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_BookTable[i].scratchMark, 0);
}

TEST_F(UserContents, DroppingBooksAndFolders) {
  Drop(101);
  // The second drop of the same book must leave the list as it is.
  Drop(101);
  EXPECT_EQ(Added(), "1001;");
  Drop(10);
  // 1001 is skipped as already present, and the other two follow in tree order.
  EXPECT_EQ(Added(), "1001;1002;1003;");
  EXPECT_NE(f.UserContentsText().find("AddedBookIds=1001;1002;1003;"), std::string::npos);
  // A hand-written last entry without its ';' still counts against duplicates.
  g_UserContents.SetString("Subject0", "AddedBookIds", "1005");
  Drop(20);
  EXPECT_EQ(Added(), "1005");
  // Favourites: the book opened at its remember-my-place bookmark.
  MarkBooksWithId(1002);
  AddMarkedBooksToSubject(0, true, 0);
  // The missing ';' after 1005 is supplied before the new entry, or the two would run together as
  // one.
  EXPECT_EQ(Added(), "1005;1002bm;");
}

TEST_F(UserContents, GroupedFoldersBecomeFolderEntries) {
  // With the base path listed as grouped, the drop adds the books' folders instead of their ids:
  // three books in two folders give two entries. The backslash here still matches the forward
  // slashes of the book paths.
  f.WriteIndexConfig("[GrouppedBooksBasePath]\nsize=1\npath0=Books\\01_תנך\n");
  Drop(10);
  EXPECT_EQ(Added(), H("@Books/01_תנך/01_תורה;@Books/01_תנך/02_נביאים;"));
  // The page shows each folder once, by its name.
  const std::string page = f.Page();
  EXPECT_NE(page.find(H("<b>תורה</b>")), std::string::npos);
  EXPECT_NE(page.find(H("<b>נביאים</b>")), std::string::npos);
}

TEST_F(UserContents, ASaveThatFailsIsToldAndLeavesTheFile) {
  f.WriteUserContents("[Subject0]\nAddedBookIds=1005;\n");
  const std::string before = f.UserContentsText();
  testproc::Child child([&](int fd) {
    std::vector<std::string> messages;
    SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
      testproc::Report(fd, std::string(text));
      return kIdOk;
    });
    // Four spare bytes are too few for the ids that the drop adds, "1001;1002;1003;", so the save
    // must fail.
    if (!testproc::LimitFileSize(before.size() + 4)) return 2;
    Drop(10);
    return 0;
  });
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(), 0);
  const std::vector<std::string> reports = child.RemainingReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "ERROR: fail to save user contents file " + g_UserContentsPath + "!");
  // The child changed its own copy of the globals, so the file is the one thing that its failed
  // save could have damaged here.
  EXPECT_EQ(f.UserContentsText(), before);
}

TEST_F(UserContents, OrganiserTexts) {
  // The number of question marks tells the bad entries apart: three for an id that no book has,
  // four for text that is no number, five for a folder entry without a slash. A folder shows its
  // last name without the digits in front.
  const struct {
    const char* entry;
    const char* shown;
  } cases[] = {
      {"#x", "כותרת: x"},
      {"plain", "????"},
      {"999999", "???"},
      {"@nopath", "?????"},
      {"1001bm", "בראשית- סימניה"},
      {"@Books/01_תנך/02_נביאים", "נביאים"},
  };
  for (const auto& c : cases) EXPECT_EQ(UserContentsOrganizer::EntryDisplayText(H(c.entry)), H(c.shown)) << c.entry;

  f.WriteUserContents("[Subject0]\nShortName=תוכן אישי\n[Subject1]\n[Subject2]\nShortName= שלי\n");
  LoadUserContents();
  UserContentsOrganizer o;
  o.SetSubjects(&g_UserContents, g_UserContentsPath, 3, 0);
  std::string number;
  // A subject under the common name gets its position, counted from 1, either joined to the name
  // or handed back in number. Subject 1 has no name of its own and falls back to the common one. A
  // chosen name is trimmed and gets no number.
  EXPECT_EQ(o.GetSubjectDisplayName(0, number, true), H("תוכן אישי (1)"));
  EXPECT_EQ(o.GetSubjectDisplayName(1, number, false), H("תוכן אישי"));
  EXPECT_EQ(number, "(2)");
  EXPECT_EQ(o.GetSubjectDisplayName(2, number, true), H("שלי"));
  EXPECT_EQ(number, "");
}

TEST_F(UserContents, OrganiserMovesEntries) {
  f.WriteUserContents("[Subject0]\nAddedBookIds=1001;#a;1003;1002\n[Subject1]\nAddedBookIds=1005;\n");
  LoadUserContents();
  UserContentsOrganizer o;
  o.SetSubjects(&g_UserContents, g_UserContentsPath, 2, 0);
  o.FillEntries();
  ASSERT_EQ(o.Entries().size(), 4u);
  // An entry at either end cannot move further, which gives -1; otherwise the result is the
  // entry's new position.
  EXPECT_EQ(o.MoveUp(0), -1);
  EXPECT_EQ(o.MoveDown(3), -1);
  EXPECT_EQ(o.MoveDown(0), 1);
  EXPECT_EQ(Added(0), "#a;1001;1003;1002;");
  // The flags follow the order after the move above, so they pick 1001 and 1002. Both go to the
  // end of subject 1 in their old order.
  o.MoveChecked({false, true, false, true}, 1);
  EXPECT_EQ(Added(0), "#a;1003;");
  EXPECT_EQ(Added(1), "1005;1001;1002;");
  EXPECT_EQ(o.Entries().size(), 2u);
  // The list has two entries left, so two flags are enough, and the first one deletes "#a".
  o.DeleteChecked({true, false});
  EXPECT_EQ(Added(0), "1003;");
  o.SetSubjectName(H("חדש"));
  EXPECT_NE(f.UserContentsText().find(H("ShortName=חדש")), std::string::npos);
  o.NextSubject();
  // With two subjects the second step has nowhere to go and stays on the last one. The entries
  // shown are then those of subject 1.
  o.NextSubject();
  EXPECT_EQ(o.Current(), 1);
  EXPECT_EQ(o.Entries().size(), 3u);
}

TEST_F(UserContents, TheOrganiserHoldsEveryEntry) {
  std::string added;
  for (int i = 0; i < 10001; ++i) added += std::to_string(1001 + i % 3) + ";";
  f.WriteUserContents("[Subject0]\nAddedBookIds=" + added + "\n");
  LoadUserContents();
  UserContentsOrganizer o;
  o.SetSubjects(&g_UserContents, g_UserContentsPath, 1, 0);
  o.FillEntries();
  EXPECT_EQ(o.Entries().size(), 10001u);
  o.MoveDown(0);
  const std::string written = Added();
  EXPECT_EQ(written.size(), added.size());
  EXPECT_TRUE(written.starts_with("1002;1001;1003;"));
  // An entry takes five characters, so the swap touches just the first ten; all that follows must
  // be unchanged.
  EXPECT_EQ(written.substr(10), added.substr(10));
}

}  // namespace
