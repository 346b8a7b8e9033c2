#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "platform/CodePage.h"
#include "search/NamedBookLists.h"

namespace {

using Ids = std::vector<int>;

TEST(BookSelectionIds, BothForms) {
  struct Case {
    const char* selection;
    Ids ids;
  } cases[] = {
      {"", {}},
      {"5,", {5}},
      {"12,7,1503,", {12, 7, 1503}},  // the string's order, not sorted
      {"12,7", {12, 7}},              // no final comma
      {"0,2,3,", {3}},                // 0 and 2 are never applied from the list form
      {"x,,4a,-9, 8,", {4, 8}},       // no digits reads as 0; leading digits count
      {"H00", {}},
      {"H02", {5}},                         // low nibble first: digit 2 of ids 4..7 is id 5
      {"Hef10", {1, 2, 3, 4, 5, 6, 7, 8}},  // byte 0 = 0xFE, byte 1 = 0x01
      {"HEF10", {8}},                       // upper-case digits count as 0
      {"H6", {1, 2}},                       // id 2 is taken in the hexadecimal form
      {"H1", {}},                           // id 0 is never taken
      {"H0z1", {8}},                        // an unknown character covers its four ids as 0
  };
  for (const Case& c : cases) EXPECT_EQ(BookSelectionIds(c.selection), c.ids) << c.selection;
}

TEST(BookListNameMatches, DoubleQuoteAlsoMatchesTwoApostrophes) {
  const std::string tanakh = cp1255::W("תנ\"ך");
  const std::string stored = cp1255::W("תנ''ך");
  EXPECT_TRUE(BookListNameMatches(stored, tanakh));
  EXPECT_TRUE(BookListNameMatches(tanakh, tanakh));
  EXPECT_TRUE(BookListNameMatches(stored, stored));
  EXPECT_FALSE(BookListNameMatches(tanakh, stored));       // only the asked name's '"' is widened
  EXPECT_TRUE(BookListNameMatches("a''b\"c", "a\"b\"c"));  // each quote on its own
  EXPECT_FALSE(BookListNameMatches("a'b", "a\"b"));
  EXPECT_FALSE(BookListNameMatches("ab", "abc"));
  EXPECT_FALSE(BookListNameMatches("abc", "ab"));
  EXPECT_TRUE(BookListNameMatches("", ""));
}

class NamedBooksList : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.LoadFromText(
        cp1255::W("[General]\r\nEdition=x\r\n"
                  "[BooksList]\r\n"
                  "Size=3\r\n"
                  "ListName0=משנה\r\nBooksList0=1002,1003,\r\n"
                  "ListName1=גמרא ''בבלי''\r\nBooksList1=Hef10\r\n"
                  "ListName2=ריקה\r\nBooksList2=\r\n"
                  "ListName3=מעבר לגודל\r\nBooksList3=77,\r\n"));
  }
  ConfigFile config_;
};

TEST_F(NamedBooksList, FindsTheListByName) {
  auto mishna = FindNamedBooksList(config_, cp1255::W("משנה"));
  ASSERT_TRUE(mishna);
  EXPECT_EQ(*mishna, (Ids{1002, 1003}));

  auto gemara = FindNamedBooksList(config_, cp1255::W("גמרא \"בבלי\""));
  ASSERT_TRUE(gemara);
  EXPECT_EQ(*gemara, (Ids{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(FindNamedBooksList(config_, cp1255::W("גמרא ''בבלי''")));
}

TEST_F(NamedBooksList, MissingAndEmptyListsDiffer) {
  auto empty = FindNamedBooksList(config_, cp1255::W("ריקה"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(FindNamedBooksList(config_, cp1255::W("אין כזו")));
  // A list beyond "Size" is not a list.
  EXPECT_FALSE(FindNamedBooksList(config_, cp1255::W("מעבר לגודל")));
  // Looking leaves the file as it was.
  EXPECT_EQ(config_.GetInt("BooksList", "Size", "0"), 3);
}

TEST(NamedBooksListFile, NoSectionAndHugeSize) {
  ConfigFile none;
  none.LoadFromText("[General]\r\nA=1\r\n");
  EXPECT_FALSE(FindNamedBooksList(none, ""));

  // A damaged "Size" is looked at only as far as the wizard's table reaches, and returns.
  ConfigFile huge;
  huge.LoadFromText("[BooksList]\r\nSize=2147483647\r\nListName0=a\r\nBooksList0=9,\r\n");
  auto a = FindNamedBooksList(huge, "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, Ids{9});
  EXPECT_FALSE(FindNamedBooksList(huge, "b"));
}

}  // namespace
