// The recent lists: their file, adding and the 20-entry limit.
#include <gtest/gtest.h>

#include "media/ComboHistory.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Lists the texts from index 0, the newest, to the oldest. GetItem gives null outside the range,
// so the loop must stop at GetCount.
std::vector<std::string> Texts(const ComboHistory& h) {
  std::vector<std::string> out;
  for (int i = 0; i < h.GetCount(); ++i) out.push_back(h.GetItem(i)->text);
  return out;
}

TEST(ComboHistory, WritesSixDigitNumbersAtLeast) {
  TempFolder dir;
  ComboHistory h;
  h.Add("text");
  // Add puts the new entry at index 0, so this sets the number of the one just added. The entry is
  // changed in place through the pointer.
  h.GetItem(0)->number = 75;
  h.Add("big");
  h.GetItem(0)->number = 1234567;
  const std::string path = plat::JoinPath(dir.Path(), "h.txt");
  ASSERT_TRUE(h.Save(path));
  // Six digits are a minimum: 75 is padded to 000075, and 1234567 is written whole.
  EXPECT_EQ(ReadBytes(path), "1234567,big\r\n000075,text\r\n");
  ComboHistory empty;
  // Saving an empty list over the old file leaves it empty instead of keeping the former lines.
  ASSERT_TRUE(empty.Save(path));
  EXPECT_EQ(ReadBytes(path), "");
}

TEST(ComboHistory, LoadSkipsBadLinesAndTakesTwentyAtMost) {
  TempFolder dir;
  const std::string path = plat::JoinPath(dir.Path(), "h.txt");
  // The first line has no number and the second no comma, so both are skipped. The third is split
  // at its first comma only, which keeps "a,b" together.
  std::string text = "abc,letter first\r\n000012 no comma\r\n000007,a,b\r\n";
  for (int i = 0; i < 25; ++i) text += std::to_string(i) + ",t" + std::to_string(i) + "\r\n";
  WriteBytes(path, text);
  ComboHistory h;
  ASSERT_TRUE(h.Load(path));
  // "a,b" takes one place, so 19 of the 25 numbered lines fit, t0 to t18. Skipped lines take no
  // place.
  ASSERT_EQ(h.GetCount(), 20);
  EXPECT_EQ(h.GetItem(0)->text, "a,b");
  EXPECT_EQ(h.GetItem(0)->number, 7);
  EXPECT_EQ(h.GetItem(1)->text, "t0");
  EXPECT_EQ(h.GetItem(19)->text, "t18");
  EXPECT_EQ(h.GetItem(20), nullptr);
  EXPECT_EQ(h.GetItem(-1), nullptr);
  EXPECT_FALSE(h.Load(plat::JoinPath(dir.Path(), "missing.txt")));
  // A failed load also empties the list, so no old entries remain.
  EXPECT_EQ(h.GetCount(), 0);
}

TEST(ComboHistory, AddMovesAnEntryWithItsNumberAndDropsTheOldest) {
  ComboHistory h;
  for (int i = 1; i <= 5; ++i) {
    h.Add("t" + std::to_string(i));
    h.GetItem(0)->number = i * 10;
  }
  // The newest again: nothing changes, not even its number.
  h.Add("t5");
  EXPECT_EQ(h.GetItem(0)->number, 50);
  EXPECT_EQ(h.GetCount(), 5);
  // The fifth moves to the front with its number.
  h.Add("t1");
  EXPECT_EQ(Texts(h), (std::vector<std::string>{"t1", "t5", "t4", "t3", "t2"}));
  EXPECT_EQ(h.GetItem(0)->number, 10);
  // An exact comparison: another case is another text.
  h.Add("T1");
  // "T1" is a new entry and starts with number 0 instead of taking over the 10 of "t1".
  EXPECT_EQ(h.GetItem(0)->number, 0);
  // Six entries are there before this loop. Twenty new texts push all of them out, leaving n19 in
  // front and n0 last.
  for (int i = 0; i < 20; ++i) h.Add("n" + std::to_string(i));
  ASSERT_EQ(h.GetCount(), 20);
  EXPECT_EQ(h.GetItem(0)->text, "n19");
  EXPECT_EQ(h.GetItem(19)->text, "n0");
}

}  // namespace
