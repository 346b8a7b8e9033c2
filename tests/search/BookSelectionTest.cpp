#include "search/BookSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "search/SearchScope.h"
#include "tests/search/FakeBookTree.h"

namespace {

// Books 1 to 8 and a few more in two folders; book 2 is an HTML book.
class BookSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = tree_.AddFolder(FakeBookTree::kRoot, "a");
    b_ = tree_.AddFolder(FakeBookTree::kRoot, "b");
    for (int id = 1; id <= 8; ++id) tree_.AddBook(a_, id);
    GlobalFindBookByUniqueId(2)->owner->isHtmlBook = 1;
    for (int id : {9, 100, 39900, 39901}) tree_.AddBook(b_, id);
  }

  void CheckIds(std::initializer_list<int> ids) {
    for (int id : ids) tree_.SetTreeCheck(true, GlobalFindBookByUniqueId(id)->treeItem);
  }

  FakeBookTree tree_;
  BookTreeItem a_ = 0, b_ = 0;
};

TEST_F(BookSelection, TheShorterFormIsWrittenAndShiftAsksForTheList) {
  EXPECT_EQ(EncodeBookSelection(tree_, false), "");
  CheckIds({5});
  EXPECT_EQ(EncodeBookSelection(tree_, false), "5,");
  tree_.SetTreeCheck(true, a_);
  EXPECT_EQ(EncodeBookSelection(tree_, false), "Hef10");  // the HTML book 2 is taken
  EXPECT_EQ(EncodeBookSelection(tree_, true), "1,2,3,4,5,6,7,8,");
  // Ids beyond 39,900 are left out of both forms.
  CheckAllBooks(tree_, false);
  CheckIds({39901});
  EXPECT_EQ(EncodeBookSelection(tree_, false), "");
  EXPECT_EQ(EncodeBookSelection(tree_, true), "");
  // Another HTML book is not encoded.
  CheckAllBooks(tree_, false);
  GlobalFindBookByUniqueId(9)->owner->isHtmlBook = 1;
  CheckIds({9, 100});
  EXPECT_EQ(EncodeBookSelection(tree_, true), "100,");
  // A book of id 0 is never encoded.
  BookRecord& none = tree_.AddBook(b_, 0);
  tree_.SetTreeCheck(true, none.info.treeItem);
  EXPECT_EQ(EncodeBookSelection(tree_, true), "100,");
}

TEST_F(BookSelection, DecodingChecksOrClearsTheNamedBooks) {
  CheckIds({9, 100});
  DecodeBookSelection(tree_, "Hef10", true, true);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(tree_.State(a_), kTreeChecked);
  EXPECT_EQ(tree_.State(b_), kTreeUnchecked);

  CheckAllBooks(tree_, true);
  DecodeBookSelection(tree_, "Hef10", false, false);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{9, 100, 39900, 39901}));
  EXPECT_EQ(tree_.State(a_), kTreeUnchecked);

  // Unchecking with a reset checks the whole tree first.
  DecodeBookSelection(tree_, "3,", false, true);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 100, 39900, 39901}));
  EXPECT_EQ(tree_.State(a_), kTreePartlyChecked);
  // Checking without a reset adds.
  CheckAllBooks(tree_, false);
  CheckIds({9});
  DecodeBookSelection(tree_, "100,", true, false);
  EXPECT_EQ(tree_.CheckedIds(), (std::vector<int>{9, 100}));
}

TEST_F(BookSelection, HexadecimalDigitsAndIdsAsTheDecoderReadsThem) {
  struct Case {
    const char* text;
    std::vector<int> checked;
  };
  const std::vector<Case> cases = {
      {"HEF10", {8}},  // upper-case digits count as 0
      {"H6", {1, 2}},  // ids 1 and 2
      {"H1", {}},      // id 0 is never applied
      {"2,", {}},      // the list form skips 2
      {"H04", {6}},    // the second digit covers ids 4-7
      {"3,1,", {1, 3}},
  };
  for (const Case& c : cases) {
    CheckAllBooks(tree_, false);
    DecodeBookSelection(tree_, c.text, true, false);
    EXPECT_EQ(tree_.CheckedIds(), c.checked) << c.text;
  }
}

TEST_F(BookSelection, AMissingBookStillTakesItsBit) {
  // Without book 1, "H6" still reaches id 2.
  FakeBookTree other;
  BookTreeItem f = other.AddFolder(FakeBookTree::kRoot, "f");
  other.AddBook(f, 2);
  other.AddBook(f, 3);
  DecodeBookSelection(other, "H6", true, false);
  EXPECT_EQ(other.CheckedIds(), (std::vector<int>{2}));
}

TEST_F(BookSelection, AThousandRandomBooksSurviveBothForms) {
  FakeBookTree big;
  BookTreeItem folders[5];
  for (int i = 0; i < 5; ++i) folders[i] = big.AddFolder(FakeBookTree::kRoot, "f" + std::to_string(i));
  std::mt19937 random(22);
  std::set<int> ids;
  // Dense enough that the hexadecimal form is the shorter one.
  std::uniform_int_distribution<int> pick(1, 6000);
  while (ids.size() < 3000) {
    int id = pick(random);
    if (id != 2) ids.insert(id);
  }
  // Shuffled into table order.
  std::vector<int> order(ids.begin(), ids.end());
  std::shuffle(order.begin(), order.end(), random);
  for (std::size_t i = 0; i < order.size(); ++i) big.AddBook(folders[i % 5], order[i]);
  std::vector<int> chosen(order.begin(), order.begin() + 1000);
  for (int id : chosen) big.SetTreeCheck(true, GlobalFindBookByUniqueId(id)->treeItem);
  const std::vector<int> before = big.CheckedIds();
  ASSERT_EQ(before.size(), 1000u);
  for (bool shift : {false, true}) {
    const std::string text = EncodeBookSelection(big, shift);
    EXPECT_EQ(text[0] == 'H', !shift);
    DecodeBookSelection(big, text, true, true);
    EXPECT_EQ(big.CheckedIds(), before) << (shift ? "list" : "hexadecimal");
  }
}

TEST_F(BookSelection, MalformedStringsTouchOnlyInstalledBooks) {
  for (const std::string& text : {std::string("Hzz!!"), std::string("abc,,,-5,99999999999,"), std::string(20000, 'f'),
                                  "H" + std::string(20000, 'f'), std::string(",,,,"), std::string("H")}) {
    CheckAllBooks(tree_, false);
    tree_.setCalls = 0;
    DecodeBookSelection(tree_, text, true, false);
    const std::vector<int> checked = tree_.CheckedIds();
    for (int id : checked) EXPECT_NE(GlobalFindBookByUniqueId(id), nullptr);
    if (text[0] == 'H' && text.size() > 1000) {
      // Every installed book's id lies below the string's end.
      EXPECT_EQ(checked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 39900, 39901}));
    }
    EXPECT_LE(tree_.setCalls, g_BookTable.Count()) << text.substr(0, 20);
  }
}

}  // namespace
