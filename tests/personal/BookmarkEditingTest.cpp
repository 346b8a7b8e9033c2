// Deleting with renumbering, sorting and moving bookmarks between files, and saves that fail.
#include <gtest/gtest.h>

#include "foundation/messages/UserMessage.h"
#include "personal/BookmarkEditing.h"
#include "personal/BookmarkExchange.h"
#include "personal/BookmarkFile.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/ChildProcess.h"

namespace {

// n bookmarks named "b<i>", with keta "<i>".
ConfigFile Numbered(int n) {
  ConfigFile f;
  // BookmarkCount goes by Size, so without it the sections written below would not be counted.
  f.SetInt("General", "Size", n);
  for (int i = 0; i < n; ++i) {
    const std::string s = BookmarkSectionName(i);
    f.SetString(s, "name", "b" + std::to_string(i));
    f.SetString(s, "keta", std::to_string(i));
    f.SetString(s, "bookmark", "0001001-#" + std::to_string(i));
    // Odd and even bookmarks get different flags, so a field left behind when sections change
    // places shows up in the checks.
    f.SetString(s, "RememberMyLocation", i % 2 ? "1" : "0");
    f.SetString(s, "LoadingMode", i % 2 ? "2" : "0");
  }
  return f;
}

// Since "keta" holds the number a bookmark was created with, the result shows both which bookmarks
// remain and in what order.
std::vector<std::string> Ketas(ConfigFile& f) {
  std::vector<std::string> v;
  for (int i = 0; i < BookmarkCount(f); ++i) v.push_back(BookmarkValue(f, i, "keta"));
  return v;
}

// Counts sections by the prefix of their name, whatever Size says, and so finds a leftover section
// that Ketas would not reach.
int BookmarkSections(ConfigFile& f) {
  int n = 0;
  for (int i = 0; i < f.SectionCount(); ++i)
    if (f.SectionAt(i)->name.rfind("Bookmark", 0) == 0) ++n;
  return n;
}

TEST(BookmarkEditing, DeletingRenumbersTheRest) {
  struct Case {
    std::vector<int> deleted;
    std::vector<std::string> left;
    // Indexed by the old number; holds the new number, or -1 for a deleted bookmark. Deleting 0 of
    // three gives {-1, 0, 1}.
    std::vector<int> map;
  };
  // The numbers to delete may come unsorted, as in {2, 0}, and those outside the file, 5 and -1,
  // are ignored.
  const Case cases[] = {
      {{0}, {"1", "2"}, {-1, 0, 1}}, {{1}, {"0", "2"}, {0, -1, 1}},         {{2, 0}, {"1"}, {-1, 0, -1}},
      {{0, 1, 2}, {}, {-1, -1, -1}}, {{5, -1}, {"0", "1", "2"}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    ConfigFile f = Numbered(3);
    EXPECT_EQ(DeleteBookmarkSections(f, c.deleted), c.map);
    EXPECT_EQ(Ketas(f), c.left);
    EXPECT_EQ(f.GetInt("General", "Size"), static_cast<int>(c.left.size()));
    EXPECT_EQ(BookmarkSections(f), static_cast<int>(c.left.size()));
    // No section of this name may stay in the file after the renumbering.
    EXPECT_LT(f.SectionIndex("DeletedSection"), 0);
  }
}

TEST(BookmarkEditing, PresentationKeys) {
  struct Case {
    const char* name;
    const char* key;
  };
  // The first letter ranks the group. In group c the time follows in tenths, cut off and padded to
  // eight digits: 12.34 becomes 00000123 and 100 becomes 00001000. With tp=3 the time is ignored.
  const Case cases[] = {
      {"x @@@@ tm=12.34; tp=1;", "c 00000123d"},
      {"x @@@@ tm=100; tp=1;", "c 00001000d"},
      {"x @@@@ tp=3; tm=5;", "a "},
      {"x @@@@ tp=1;", "b "},
      {"plain", "d "},
  };
  for (const Case& c : cases) EXPECT_EQ(PresentationSortKey(c.name), c.key) << c.name;
  // Thanks to the padding, comparing the keys as text also orders the times: 00000123 comes before
  // 00001000.
  const std::vector<int> order = SortedBookmarkOrder({0, 1, 2, 3, 4}, {"d ", "c 00001000d", "c 00000123d", "b ", "a "});
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
  // Latin capitals before Hebrew letters.
  EXPECT_EQ(SortedBookmarkOrder({0, 1}, {H("א"), "Z"}), (std::vector<int>{1, 0}));
}

TEST(BookmarkEditing, ReorderingKeepsEveryFieldAndTheLongBookmarkOnce) {
  ConfigFile f = Numbered(4);
  // Longer than the 64000 characters EncodeBookmarkText accepts, so this name would be lost if
  // reordering went through exchange records.
  f.SetString("Bookmark2", "name", std::string(70000, 'n'));
  ReorderBookmarks(f, {3, 2, 1, 0});
  EXPECT_EQ(Ketas(f), (std::vector<std::string>{"3", "2", "1", "0"}));
  // Old bookmark 3 is now first and still has its flag of 1; a paste would have written 0.
  EXPECT_EQ(BookmarkValue(f, 0, "RememberMyLocation"), "1");
  EXPECT_EQ(BookmarkValue(f, 0, "LoadingMode"), "2");
  // Old bookmark 2 lands at 1 when four are reversed.
  EXPECT_EQ(BookmarkValue(f, 1, "name").size(), 70000u);
  // Neither a copy nor a temporary section of the long bookmark may remain.
  EXPECT_EQ(BookmarkSections(f), 4);
  // Through the text of the file as well.
  ConfigFile back;
  back.LoadFromText(f.SaveToText());
  EXPECT_EQ(Ketas(back), (std::vector<std::string>{"3", "2", "1", "0"}));
}

class BookmarkMoveTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return plat::JoinPath(tmp_.Path(), name); }
  TempFolder tmp_;
};

TEST_F(BookmarkMoveTest, MovingAppendsInOrderAndKeepsWhatCannotTravel) {
  ConfigFile target = Numbered(1);
  ASSERT_TRUE(target.Save(Path("t.txt")));
  ConfigFile source = Numbered(4);
  // Too long for an exchange record, so this bookmark has to stay in the source although it is on
  // the list to move.
  source.SetString("Bookmark1", "name", std::string(70000, 'n'));
  int moved = 0;
  const std::vector<int> map = MoveBookmarksToFile(source, {3, 1, 0}, Path("t.txt"), &moved);
  EXPECT_EQ(moved, 2);
  // Bookmarks 0 and 3 left, and 1 and 2 moved up to 0 and 1.
  EXPECT_EQ(map, (std::vector<int>{-1, 0, 1, -1}));
  EXPECT_EQ(Ketas(source), (std::vector<std::string>{"1", "2"}));
  ConfigFile back;
  ASSERT_TRUE(back.Load(Path("t.txt")));
  // The first "0" is the target's own bookmark; then come 3 and 0 in the order of the request, not
  // of the source.
  EXPECT_EQ(Ketas(back), (std::vector<std::string>{"0", "3", "0"}));
  // A paste writes the remember flag as 0.
  EXPECT_EQ(BookmarkValue(back, 1, "RememberMyLocation"), "0");
  // A target that does not exist yet is made.
  EXPECT_FALSE(MoveBookmarksToFile(source, {1}, Path("new.txt"), &moved).empty());
  EXPECT_TRUE(plat::FileExists(Path("new.txt")));
}

// A move whose target cannot be saved takes nothing from the source and leaves the target.
TEST_F(BookmarkMoveTest, AFailedSaveOfTheTargetRemovesNothing) {
  ConfigFile target = Numbered(2);
  ASSERT_TRUE(target.Save(Path("t.txt")));
  ConfigFile source = Numbered(3);
  ASSERT_TRUE(source.Save(Path("s.txt")));
  const std::string targetBefore = ReadBytes(Path("t.txt"));
  const std::string sourceBefore = ReadBytes(Path("s.txt"));
  // The size limit and the message handler are set in a child process, so they cannot affect the
  // other tests. Its exit code tells which step went wrong.
  testproc::Child child([&](int fd) {
    SetUserMessageHandler([fd](std::string_view text, std::string_view, unsigned) {
      // Sends the text to the parent and answers OK, so nothing waits for a user.
      testproc::Report(fd, std::string(text));
      return static_cast<int>(kIdOk);
    });
    // Ten bytes more than the present target: three further bookmarks cannot fit, and the save has
    // to fail.
    if (!testproc::LimitFileSize(targetBefore.size() + 10)) return 2;
    ConfigFile s;
    if (!s.Load(Path("s.txt"))) return 3;
    // Starts at -1 so that a 0 afterwards proves the call set it.
    int moved = -1;
    const std::vector<int> map = MoveBookmarksToFile(s, {0, 1, 2}, Path("t.txt"), &moved);
    // A failed move is told by an empty map; the source in memory must still have its three
    // bookmarks.
    if (!map.empty() || moved != 0 || BookmarkCount(s) != 3) return 4;
    return 0;
  });
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(child.RemainingReports(),
            std::vector<std::string>{"ERROR: fail to save bookmarks file " + Path("t.txt") + "!"});
  EXPECT_EQ(ReadBytes(Path("t.txt")), targetBefore);
  EXPECT_EQ(ReadBytes(Path("s.txt")), sourceBefore);
}

// A sort whose save fails leaves the file as it was, and says so once.
TEST_F(BookmarkMoveTest, AFailedSaveOfASortLeavesTheFile) {
  ConfigFile f = Numbered(5);
  ASSERT_TRUE(f.Save(Path("s.txt")));
  const std::string before = ReadBytes(Path("s.txt"));
  testproc::Child child([&](int fd) {
    SetUserMessageHandler([fd](std::string_view text, std::string_view, unsigned) {
      testproc::Report(fd, std::string(text));
      return static_cast<int>(kIdOk);
    });
    // The same five bookmarks in another order need about the full size, so half of it makes the
    // save fail, while loading is not affected.
    if (!testproc::LimitFileSize(before.size() / 2)) return 2;
    ConfigFile g;
    if (!g.Load(Path("s.txt"))) return 3;
    ReorderBookmarks(g, {4, 3, 2, 1, 0});
    return SaveBookmarkFile(g, Path("s.txt")) ? 0 : 1;
  });
  ASSERT_TRUE(child.Started());
  // Exit code 1 means that the save returned false; 2 and 3 would mean that the preparation
  // failed.
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_EQ(child.RemainingReports(),
            std::vector<std::string>{"ERROR: fail to save bookmarks file " + Path("s.txt") + "!"});
  EXPECT_EQ(ReadBytes(Path("s.txt")), before);
}

}  // namespace
