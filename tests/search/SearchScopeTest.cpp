/*
 * Checks which books a search covers, given the check marks of a tree. The fixture fills a fake
 * tree and with it the global book table; tests set marks and then ask for the book list, its
 * readable summary, or the split among workers. A book is in scope if it and its folder are
 * checked, it has blocks, is not HTML, and is not a first edition replaced by its checked second
 * one. The tools' lists and file conversions follow slightly different rules over the same marks.
 * Settings and the main tree pointer are globals, so they are reset around the tests.
 */
#include "search/SearchScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "platform/CodePage.h"
#include "search/CheckedBooks.h"
#include "tests/search/FakeBookTree.h"

namespace {

using cp1255::W;

// Two top folders: "תנך" with the sub-folders "תורה" (the unpointed 740 and the pointed 779,
// 741) and "נביאים" (742, 743), and "שונות" with 10, 11 (no blocks), 12 (HTML) and 13.
class SearchScope : public ::testing::Test {
 protected:
  // The order in which books are added is the order of the table rows: 740 is row 0, 779 row 1,
  // 741 row 2, up to 13 in row 8. Expected lists, group vectors and the direct row access further
  // down depend on it.
  void SetUp() override {
    g_SkipDuplicateSearch = false;
    g_SiteExportMode = false;
    tanakh_ = tree_.AddFolder(FakeBookTree::kRoot, W("תנך"));
    torah_ = tree_.AddFolder(tanakh_, W("תורה"));
    prophets_ = tree_.AddFolder(tanakh_, W("נביאים"));
    other_ = tree_.AddFolder(FakeBookTree::kRoot, W("שונות"));
    tree_.AddBook(torah_, 740, W("בראשית"));
    tree_.AddBook(torah_, 779, W("בראשית מנוקד"));
    tree_.AddBook(torah_, 741, W("שמות"));
    tree_.AddBook(prophets_, 742, W("יהושע"));
    tree_.AddBook(prophets_, 743, W("שופטים"));
    tree_.AddBook(other_, 10, "a");
    // AddBook returns the record itself, so a book can be altered right after it is added.
    tree_.AddBook(other_, 11, "b").blockCount = 0;
    tree_.AddBook(other_, 12, "c").isHtmlBook = 1;
    tree_.AddBook(other_, 13, "d");
  }
  void TearDown() override {
    g_SkipDuplicateSearch = false;
    g_SiteExportMode = false;
  }

  // The lookup result is used unchecked, so the id must belong to a book that has been added.
  BookTreeItem Item(int id) { return GlobalFindBookByUniqueId(id)->treeItem; }
  void Check(int id) { tree_.SetTreeCheck(true, Item(id)); }
  static std::vector<int> Ids(const std::vector<BookInfo*>& books) {
    std::vector<int> ids;
    for (const BookInfo* b : books) ids.push_back(b->uniqueId);
    return ids;
  }

  FakeBookTree tree_;
  BookTreeItem tanakh_ = 0, torah_ = 0, prophets_ = 0, other_ = 0;
};

TEST_F(SearchScope, TheFirstEditionIsSkippedOnlyWhenTheSettingAsksAndTheOtherIsChecked) {
  Check(740);
  Check(779);
  // With the setting off, both editions are listed even though they form a pair.
  EXPECT_EQ(Ids(GetCheckedBookList(tree_)), (std::vector<int>{740, 779}));
  EXPECT_EQ(GetPairedEdition(GlobalFindBookByUniqueId(740))->uniqueId, 779);
  // The pairing runs one way, from the first edition to the second, so the second has no partner
  // to give way to.
  EXPECT_EQ(GetPairedEdition(GlobalFindBookByUniqueId(779)), nullptr);
  EXPECT_EQ(GetPairedEdition(GlobalFindBookByUniqueId(741)), nullptr);  // 780 is not installed

  g_SkipDuplicateSearch = true;
  EXPECT_TRUE(IsSkippedDuplicateEdition(tree_, Item(740)));
  EXPECT_FALSE(IsSkippedDuplicateEdition(tree_, Item(779)));
  EXPECT_EQ(Ids(GetCheckedBookList(tree_)), (std::vector<int>{779}));
  EXPECT_EQ(CountBooksInScope(tree_), 1);
  // Not in the searched-books list either.
  EXPECT_EQ(SearchedBooksList(tree_), (std::vector<std::string>{W("תנך - תורה - בראשית מנוקד")}));
  // The site export searches both; a second edition without blocks does not take the place.
  g_SiteExportMode = true;
  // Each condition is switched off in turn and then restored, so every check differs from the
  // skipped state by one cause: site export, a second edition without blocks, then one that is
  // unchecked.
  EXPECT_FALSE(IsSkippedDuplicateEdition(tree_, Item(740)));
  g_SiteExportMode = false;
  GlobalFindBookByUniqueId(779)->owner->blockCount = 0;
  EXPECT_FALSE(IsSkippedDuplicateEdition(tree_, Item(740)));
  GlobalFindBookByUniqueId(779)->owner->blockCount = 1;
  // The second edition unchecked: the first is searched.
  tree_.SetTreeCheck(false, Item(779));
  EXPECT_FALSE(IsSkippedDuplicateEdition(tree_, Item(740)));
  // No item, and a folder item, are accepted as input and simply count as not skipped.
  EXPECT_FALSE(IsSkippedDuplicateEdition(tree_, kNoTreeItem));
  EXPECT_FALSE(IsSkippedDuplicateEdition(tree_, torah_));
}

// The summary stops at the highest fully checked folder and writes its path with the word for
// "everything". Below a partly checked folder it goes down and names the checked books one by one.
TEST_F(SearchScope, AFullyCheckedFolderIsOneLineAndAPartlyCheckedOneListsItsBooks) {
  tree_.SetTreeCheck(true, torah_);
  Check(742);
  Check(13);
  EXPECT_EQ(tree_.State(torah_), kTreeChecked);
  EXPECT_EQ(tree_.State(prophets_), kTreePartlyChecked);
  EXPECT_EQ(tree_.State(tanakh_), kTreePartlyChecked);
  // The first sub-folder is complete and takes one line for its three books; the second has one of
  // two books checked, so that book is named with its full path.
  EXPECT_EQ(SearchedBooksList(tree_),
            (std::vector<std::string>{W("תנך - תורה - הכל"), W("תנך - נביאים - יהושע"), W("שונות - d")}));
  // A whole top folder with its sub-folders: one line for all of it.
  tree_.SetTreeCheck(false, FakeBookTree::kRoot);
  tree_.SetTreeCheck(true, tanakh_);
  EXPECT_EQ(SearchedBooksList(tree_), (std::vector<std::string>{W("תנך - הכל")}));
  // The summary shrinks to one line, but the book list still holds each book.
  EXPECT_EQ(Ids(GetCheckedBookList(tree_)), (std::vector<int>{740, 779, 741, 742, 743}));
}

TEST_F(SearchScope, BooksWithoutBlocksAndHtmlBooksAreNeverInScope) {
  tree_.SetTreeCheck(true, other_);
  EXPECT_EQ(Ids(GetCheckedBookList(tree_)), (std::vector<int>{10, 13}));
  // A checked book whose folder is unchecked (the marks of a tree changed behind its back),
  // and a record that hangs under no folder, are not searched.
  tree_.At(other_).image = kTreeKindTopFolder;
  // Writing the image directly changes the folder alone and leaves its books marked, which
  // SetTreeCheck would not do. The folder's own mark is therefore read as well as the book's.
  EXPECT_TRUE(GetCheckedBookList(tree_).empty());
  BookRecord& loose = tree_.AddBook(FakeBookTree::kRoot, 50);
  tree_.SetTreeCheck(true, loose.info.treeItem);
  EXPECT_TRUE(GetCheckedBookList(tree_).empty());
}

TEST_F(SearchScope, AllButtonChecksEveryBookAndNoneClearsThem) {
  // An item that is no book must not keep the tree from counting as fully checked.
  tree_.AddSpecial(FakeBookTree::kRoot, "tools");
  EXPECT_FALSE(AreAllBooksChecked(tree_));
  CheckAllBooks(tree_, true);
  EXPECT_TRUE(AreAllBooksChecked(tree_));
  EXPECT_EQ(SearchedBooksList(tree_), (std::vector<std::string>{W("כל הספרים במאגר")}));
  // Nine books were added, less the two that cannot be searched.
  EXPECT_EQ(CountBooksInScope(tree_), 7);  // all but the book without blocks and the HTML one
  tree_.SetTreeCheck(false, Item(743));
  EXPECT_FALSE(AreAllBooksChecked(tree_));
  CheckAllBooks(tree_, false);
  EXPECT_TRUE(tree_.CheckedIds().empty());
  EXPECT_EQ(tree_.State(tanakh_), kTreeUnchecked);
  EXPECT_TRUE(SearchedBooksList(tree_).empty());
}

// The turn passes to the next worker only for a book in scope, so skipped rows leave no gap in the
// sharing. Book 10 is the fifth in scope: index 4, and 4 % 3 gives worker 1. Rows outside the
// scope get 255.
TEST_F(SearchScope, TheWorkersGetTheBooksInScopeRoundRobin) {
  CheckAllBooks(tree_, true);
  g_SkipDuplicateSearch = true;
  EXPECT_EQ(AssignScopeToWorkers(tree_, 3), 6);
  std::vector<int> groups;
  for (int i = 0; i < g_BookTable.Count(); ++i) groups.push_back(g_BookTable[i].searchGroup);
  // 740 skipped (779 is searched), then 779, 741, 742, 743, 10, 11 (no blocks), 12 (HTML), 13.
  EXPECT_EQ(groups, (std::vector<int>{255, 0, 1, 2, 0, 1, 255, 255, 2}));
  // A later search with one worker writes every byte anew.
  tree_.SetTreeCheck(false, other_);
  // Rows that held 1 or 2 from the first search must become 0 or 255; a stale number would leave a
  // book with a worker that does not exist in this search.
  EXPECT_EQ(AssignScopeToWorkers(tree_, 1), 4);
  groups.clear();
  for (int i = 0; i < g_BookTable.Count(); ++i) groups.push_back(g_BookTable[i].searchGroup);
  EXPECT_EQ(groups, (std::vector<int>{255, 0, 0, 0, 0, 255, 255, 255, 255}));
}

TEST_F(SearchScope, TreeWalksAndPaths) {
  // Pre-order over the whole tree, then nothing.
  std::vector<std::string> texts;
  for (BookTreeItem i = tree_.FirstRoot(); i != kNoTreeItem; i = GetNextTreeItem(tree_, i))
    texts.push_back(tree_.ItemText(i));
  // Four folders and nine books; a folder comes before its children, so the second sub-folder
  // follows the three books of the first at index 5.
  ASSERT_EQ(texts.size(), 13u);
  EXPECT_EQ(texts[0], W("תנך"));
  EXPECT_EQ(texts[1], W("תורה"));
  EXPECT_EQ(texts[5], W("נביאים"));
  EXPECT_EQ(texts[8], W("שונות"));
  EXPECT_EQ(texts[12], "d");
  EXPECT_EQ(GetNextTreeItem(tree_, kNoTreeItem), kNoTreeItem);
  EXPECT_EQ(GetTreeItemPath(tree_, Item(743)), W("תנך - נביאים - שופטים"));
  EXPECT_EQ(GetTreeItemPath(tree_, tanakh_), W("תנך"));
  EXPECT_FALSE(IsTreeItemChecked(tree_, kNoTreeItem));
  // A partly checked item counts as checked.
  Check(740);
  EXPECT_TRUE(IsTreeItemChecked(tree_, torah_));
}

TEST_F(SearchScope, CheckedBookFilesLeaveOutHtmlAndBangFilesAndCallTheToolInTableOrder) {
  BookRecord& bang = tree_.AddBook(other_, 14, "draft!");
  bang.isPlainFile = 0;
  tree_.SetTreeCheck(true, other_);
  Check(741);
  // Both operations write to one list, so their order is checked along with the paths.
  struct Tool : BookFileConverter {
    void ConvertBookFile(const std::string& path) override { calls.push_back("convert " + path); }
    void UndoBookFile(const std::string& path) override { calls.push_back("undo " + path); }
    std::vector<std::string> calls;
  } tool;
  // 741, 10 and 13: not the HTML book, not the '!' book; 11 has no blocks.
  EXPECT_EQ(CountCheckedBookFiles(tree_), 3);
  // Row 2 is book 741. It was checked last but is expected first, as the calls follow the table
  // and not the order of checking.
  const std::string shmot = g_BookTable[2].path;
  EXPECT_EQ(ApplyTextConvertToCheckedBooks(tree_, &tool), 3);
  EXPECT_EQ(UndoTextConvertOnCheckedBooks(tree_, &tool), 3);
  EXPECT_EQ(tool.calls,
            (std::vector<std::string>{"convert " + shmot, "convert /lib/Books/a.txt", "convert /lib/Books/d.txt",
                                      "undo " + shmot, "undo /lib/Books/a.txt", "undo /lib/Books/d.txt"}));
  // Without a converter nothing is processed, and the count says so although books are checked.
  EXPECT_EQ(ApplyTextConvertToCheckedBooks(tree_, nullptr), 0);
  EXPECT_EQ(UndoTextConvertOnCheckedBooks(tree_, nullptr), 0);

  // The tools' list of checked books holds the '!' book but not the HTML one.
  BookInfo* out[16] = {};
  // The call fills the array and returns the count before the vector reads the range, so only
  // filled slots are copied.
  std::vector<BookInfo*> books(out, out + GetCheckedBooks(tree_, out, 16));
  EXPECT_EQ(Ids(books), (std::vector<int>{741, 10, 13, 14}));
}

// The duplicate setting affects the search list but not GetCheckedBooks, which hands out both
// editions under the same marks.
TEST_F(SearchScope, CheckedBooksKeepBothEditionsAndStopAtTheirMaximum) {
  g_SkipDuplicateSearch = true;
  tree_.SetTreeCheck(true, tanakh_);
  BookInfo* out[8] = {};
  std::vector<BookInfo*> books(out, out + GetCheckedBooks(tree_, out, 8));
  EXPECT_EQ(Ids(books), (std::vector<int>{740, 779, 741, 742, 743}));
  EXPECT_EQ(Ids(GetCheckedBookList(tree_)), (std::vector<int>{779, 741, 742, 743}));
  BookInfo* three[3] = {};
  // Five books are checked but the array has room for three: the first three in table order are
  // written and the return value is the number written. No room or no array gives 0.
  ASSERT_EQ(GetCheckedBooks(tree_, three, 3), 3);
  EXPECT_EQ(Ids({three, three + 3}), (std::vector<int>{740, 779, 741}));
  EXPECT_EQ(GetCheckedBooks(tree_, out, 0), 0);
  EXPECT_EQ(GetCheckedBooks(tree_, nullptr, 3), 0);
}

TEST_F(SearchScope, TheGlobalServicesReadTheMainTreeOrNothing) {
  tree_.SetTreeCheck(true, prophets_);
  BookInfo* out[4] = {};
  // Both services have to cope with no tree being registered, and answer with nothing even though
  // books are checked.
  SetMainBookTree(nullptr);
  EXPECT_EQ(GlobalGetCheckedBooks(out, 4), 0);
  EXPECT_TRUE(GlobalGetCheckedBookList().empty());
  SetMainBookTree(&tree_);
  EXPECT_EQ(GlobalGetCheckedBooks(out, 4), 2);
  EXPECT_EQ(Ids(GlobalGetCheckedBookList()), (std::vector<int>{742, 743}));
  // The tree belongs to the fixture and dies with it, so the global pointer must not keep it.
  SetMainBookTree(nullptr);
}

}  // namespace
