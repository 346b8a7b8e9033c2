// The book-list wizard's table and its work on the tree: the fixed entries, where new lists go
// and how they are named, the table's limits, what is written back to the two files, and the
// commands on the book tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeBookTree.h"
#include "foundation/config/ConfigFile.h"
#include "platform/CodePage.h"
#include "search/BookListTable.h"
#include "search/BookSelection.h"
#include "search/NamedBookLists.h"

namespace {

using cp1255::W;

// The names in table order. The table is global, so each test loads it afresh before relying on
// its contents.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (int i = 0; i < g_BookListCount; ++i) names.push_back(g_BookLists[i].name);
  return names;
}

std::vector<int> Kinds() {
  std::vector<int> kinds;
  for (int i = 0; i < g_BookListCount; ++i) kinds.push_back(g_BookLists[i].kind);
  return kinds;
}

// Builds the stored form of n lists, numbered from 0, with one book id each. Lists(3, "u") ends
// with ListName2=u2 and BooksList2=12, so a test can tell by name and selection where an entry
// came from.
std::string Lists(int n, const char* prefix) {
  std::string text = "[BooksList]\r\nSize=" + std::to_string(n) + "\r\n";
  for (int d = 0; d < n; ++d)
    text += "ListName" + std::to_string(d) + "=" + prefix + std::to_string(d) + "\r\nBooksList" + std::to_string(d) +
            "=" + std::to_string(d + 10) + ",\r\n";
  return text;
}

class BookListTable : public ::testing::Test {
 protected:
  void Load(const std::string& userText, const std::string& programText) {
    user_.LoadFromText(userText);
    program_.LoadFromText(programText);
    LoadBookListTable(user_, program_);
  }
  ConfigFile user_, program_;
};

// The fixed entries come from the code, not from a file: neither text has a BooksList section.
// Their names mean "all the pointed books" and "all the unpointed books".
TEST_F(BookListTable, WithNoListsOnlyTheTwoFixedEntries) {
  Load("", "[General]\r\nA=1\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{W("כל הספרים המנוקדים"), W("כל הספרים שאינם מנוקדים")}));
  EXPECT_EQ(Kinds(), (std::vector<int>{kBookListPointed, kBookListUnpointed}));
}

// The loaded order is 0 and 1 fixed, 2 u0, 3 p0, 4 p1. The new user list takes 3 and moves the
// program's lists to 4 and 5; the new program list is appended at 6. Both get the number 1, as the
// "F" names are counted apart.
TEST_F(BookListTable, UserListsComeBeforeProgramListsAndNewOnesFollowTheRule) {
  Load(Lists(1, "u"), Lists(2, "p"));
  EXPECT_EQ(Names(),
            (std::vector<std::string>{W("כל הספרים המנוקדים"), W("כל הספרים שאינם מנוקדים"), "u0", "p0", "p1"}));
  const int user = AddNewBookList(false, "5,");
  EXPECT_EQ(user, 3);  // after the last user list, before the program's
  EXPECT_EQ(g_BookLists[3].name, W("רשימה חדשה - 1"));
  EXPECT_EQ(g_BookLists[3].selection, "5,");
  EXPECT_EQ(g_BookLists[3].kind, kBookListUser);
  const int program = AddNewBookList(true, "6,");
  EXPECT_EQ(program, g_BookListCount - 1);
  EXPECT_EQ(g_BookLists[program].name, W("F רשימה חדשה - 1"));
  EXPECT_EQ(g_BookLists[program].kind, kBookListProgram);
  // Each file gets its own lists, numbered from 0.
  StoreBookListTable(user_, program_);
  // The fixed entries are not written: of the seven in the table, two go to the user file and
  // three to the program's.
  auto users = ReadStoredBookLists(user_);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[1].name, W("רשימה חדשה - 1"));
  auto programs = ReadStoredBookLists(program_);
  ASSERT_EQ(programs.size(), 3u);
  EXPECT_EQ(programs[2].name, W("F רשימה חדשה - 1"));
  EXPECT_TRUE(FindNamedBooksList(program_, W("F רשימה חדשה - 1")));
}

TEST_F(BookListTable, NewNamesTakeTheFirstFreeNumber) {
  Load("", "");
  for (int i = 0; i < 3; ++i) AddNewBookList(false, "");
  const std::vector<std::string> names = Names();
  EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()),
            (std::vector<std::string>{W("רשימה חדשה - 1"), W("רשימה חדשה - 2"), W("רשימה חדשה - 3")}));
  // Entry 3 holds number 2. Its removal leaves numbers 1 and 3, so the next new list fills the gap
  // in the numbering but still goes to the end of the user lists.
  RemoveBookListEntry(3);
  // A user list goes after the last user list: the end here.
  EXPECT_EQ(AddNewBookList(false, ""), 4);
  EXPECT_EQ(g_BookLists[4].name, W("רשימה חדשה - 2"));
  // Without any user list a new one follows the fixed entries.
  Load("", Lists(1, "p"));
  EXPECT_EQ(AddNewBookList(false, ""), 2);
}

// Saving lowers Size from 3 to 2 and does not erase the old keys. A reader must therefore go by
// Size and not by which ListName keys exist.
TEST_F(BookListTable, DeletingTheLastUserListLeavesItsKeysBeyondSize) {
  Load(Lists(3, "u"), "");
  RemoveBookListEntry(4);
  StoreBookListTable(user_, program_);
  EXPECT_EQ(user_.GetInt("BooksList", "Size"), 2);
  EXPECT_STREQ(user_.GetString("BooksList", "ListName2"), "u2");
  EXPECT_STREQ(user_.GetString("BooksList", "BooksList2"), "12,");
}

TEST_F(BookListTable, TheTableNeverGrowsPastItsCapacity) {
  // 150 lists announced: 98 are loaded after the two fixed entries, none of the program's.
  Load(Lists(150, "u"), Lists(5, "p"));
  EXPECT_EQ(g_BookListCount, kMaxBookListEntries);
  // Two fixed entries and 98 lists make 100, so the last index is 99 and holds u97.
  EXPECT_EQ(g_BookLists[99].name, "u97");
  EXPECT_EQ(AddNewBookList(false, ""), -1);
  EXPECT_EQ(AddNewBookList(true, ""), -1);
  // A later save writes the lists the table holds.
  StoreBookListTable(user_, program_);
  EXPECT_EQ(user_.GetInt("BooksList", "Size"), 98);
  // No program list found room in the table, so the size written for the program is 0.
  EXPECT_EQ(program_.GetInt("BooksList", "Size"), 0);

  // Insertion: refused from 98 entries on, and for an index outside 0..count.
  Load(Lists(95, "u"), "");
  // 2 + 95 = 97 entries, one below the insertion limit. An index equal to the count is valid and
  // appends; that brings the count to 98, and from then on each valid index is refused too.
  EXPECT_FALSE(InsertBookListEntry(-1));
  EXPECT_FALSE(InsertBookListEntry(g_BookListCount + 1));
  EXPECT_TRUE(InsertBookListEntry(g_BookListCount));
  EXPECT_EQ(g_BookListCount, kBookListInsertLimit);
  EXPECT_FALSE(InsertBookListEntry(0));
  // The index is in range here; the refusal comes from the limit alone, which lies two below the
  // table's capacity.
  EXPECT_FALSE(InsertBookListEntry(g_BookListCount));
  // Removing outside the used entries does nothing.
  RemoveBookListEntry(g_BookListCount);
  RemoveBookListEntry(-1);
  EXPECT_EQ(g_BookListCount, 98);
}

// The new slot is blank and has a kind of its own, so the caller has to fill in name, selection
// and kind; u0 and u1 keep their order one place further on.
TEST_F(BookListTable, InsertMovesTheFollowingEntriesUpAndClearsTheSlot) {
  Load(Lists(2, "u"), "");
  ASSERT_TRUE(InsertBookListEntry(2));
  EXPECT_EQ(g_BookLists[2].name, "");
  EXPECT_EQ(g_BookLists[2].kind, kBookListCleared);
  EXPECT_EQ(g_BookLists[3].name, "u0");
  EXPECT_EQ(g_BookLists[4].name, "u1");
}

// Entries 0 and 1 are fixed, 2 is the user's, 3 the program's. A program list needs developer mode
// and Ctrl together. Index 4 equals the count and -1 is no entry, so both are refused even with
// both switches on.
TEST_F(BookListTable, OnlyUserListsOrProgramListsWithDeveloperAndCtrlAreEditable) {
  Load(Lists(1, "u"), Lists(1, "p"));
  const struct {
    int index;
    bool developer, ctrl, editable;
  } cases[] = {
      {0, true, true, false},   {1, true, true, false},  {2, false, false, true},
      {3, false, false, false}, {3, true, false, false}, {3, false, true, false},
      {3, true, true, true},    {4, true, true, false},  {-1, true, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsBookListEditable(c.index, c.developer, c.ctrl), c.editable)
        << c.index << " " << c.developer << " " << c.ctrl;
}

// Books 1 and 2 pointed, 3 and 4 not; 4 has no UniqueId and 5 (pointed) has no tree item.
class BookListCommands : public ::testing::Test {
 protected:
  // Vowel modes 1 and 2 both count as pointed. Book 3 keeps the default mode, and the book added
  // with id 0 is the one without a UniqueId.
  void SetUp() override {
    BookTreeItem folder = tree_.AddFolder(FakeBookTree::kRoot, "f");
    tree_.AddBook(folder, 1).info.vowelMode = 1;
    tree_.AddBook(folder, 2).info.vowelMode = 2;
    tree_.AddBook(folder, 3);
    tree_.AddBook(folder, 0).info.vowelMode = 0;
    BookRecord& loose = tree_.AddBook(folder, 5);
    loose.info.vowelMode = 1;
    loose.info.treeItem = kNoTreeItem;
    ConfigFile none;
    // Empty files leave just the two fixed entries, so g_BookLists[0] is the pointed one and
    // g_BookLists[1] the unpointed one in the tests below.
    LoadBookListTable(none, none);
  }
  FakeBookTree tree_;
};

TEST_F(BookListCommands, TheFixedEntriesSelectByVowelPoints) {
  ApplyBookListCommand(tree_, kBookListCheckAll, nullptr);
  // Set replaces the selection: book 3, checked by the command before, is dropped. Book 5 is
  // pointed but has no tree item to check, so it does not appear.
  ApplyBookListCommand(tree_, kBookListSet, &g_BookLists[0]);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{1, 2}));
  // Add keeps what is checked, and Remove below takes out only the entry's own books, leaving 3.
  ApplyBookListCommand(tree_, kBookListAdd, &g_BookLists[1]);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{1, 2, 3}));
  ApplyBookListCommand(tree_, kBookListRemove, &g_BookLists[0]);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{3}));
  ApplyBookListCommand(tree_, kBookListCheckNone, nullptr);
  EXPECT_TRUE(tree_.CheckedIds().empty());
}

// The selection text is a list of book ids, each followed by a comma. Book 3 is added before book
// 1, yet the result reads 1, 3: the order of adding does not show.
TEST_F(BookListCommands, ANamedListIsItsSelectionAndNoEntryDoesNothing) {
  BookListEntry list{"n", "1,", kBookListUser};
  BookListEntry other{"m", "3,", kBookListUser};
  ApplyBookListCommand(tree_, kBookListAdd, &other);
  ApplyBookListCommand(tree_, kBookListAdd, &list);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{1, 3}));
  ApplyBookListCommand(tree_, kBookListRemove, &list);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{3}));
  ApplyBookListCommand(tree_, kBookListSet, &list);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{1}));
  // Set with no entry must not be taken for an empty list, which would uncheck book 1.
  for (int command : {kBookListSet, kBookListAdd, kBookListRemove}) {
    ApplyBookListCommand(tree_, command, nullptr);
    EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{1})) << command;
  }
}

}  // namespace
