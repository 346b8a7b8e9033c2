// The list of bookmark files, the names of new files and the "next" order.
#include <gtest/gtest.h>

#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Checks how named bookmark files are found, titled, numbered and stepped through, using real
// files in a temporary folder. A name is built from the general file's name, a hexadecimal number,
// "###.", the title and ".txt"; the tests create such names, list the folder and read the titles
// back. The code under test finds the general and recycle files through two globals, which SetUp
// fills and TearDown clears. In the list the general file comes first and has an empty path.
class BookmarkFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_GeneralBookmarksPath = plat::JoinPath(tmp_.Path(), "Bookmarks.txt");
    g_BookmarksRecyclePath = plat::JoinPath(tmp_.Path(), "BookmarksRecycle.txt");
    WriteBytes(g_GeneralBookmarksPath, "");
    WriteBytes(g_BookmarksRecyclePath, "");
  }
  void TearDown() override {
    g_GeneralBookmarksPath.clear();
    g_BookmarksRecyclePath.clear();
    SetBookmarkFileClock(nullptr);
  }
  // Takes UTF-8, while titles pass through H(); MakeNamedBookmarkPath has to turn such a title
  // into the same file name.
  std::string File(std::string_view utf8) const { return tmp_.Sub(utf8); }
  TempFolder tmp_;
};

TEST_F(BookmarkFileListTest, NamesThatAreListed) {
  struct Case {
    const char* name;
    const char* title;  // null: not listed
  };
  // The third name shows that the prefix is matched without regard to case.
  const Case cases[] = {
      {"Bookmarks.txt.5F3A0001###.שיעורים.txt", "שיעורים"},
      {"Bookmarks.txt.5F3A0002###.אבות.txt", "אבות"},
      {"bookmarks.TXT.5F3A0003###.Zeta.txt", "Zeta"},
      {"Bookmarks.txt.5F3A0001.שיעורים.txt", nullptr},  // no "###."
      {"Bookmarks.txt.5F3A0001###שיעורים", nullptr},    // no '.' after it
      {"BookmarksRecycle.txt", nullptr},
      {"Other.txt.5F3A0001###.x.txt", nullptr},
  };
  for (const Case& c : cases) WriteBytes(File(c.name), "");
  // The name fits the pattern, but a folder must not be listed.
  plat::MakeFolders(File("Bookmarks.txt.5F3A0009###.folder.txt"));
  const std::vector<BookmarkFileEntry> list = ListBookmarkFiles(g_GeneralBookmarksPath);
  // The three matching files and the general one.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].path, "");
  EXPECT_EQ(list[0].title, H("סימניות כלליות"));
  // Sorted by the bytes of the titles: Latin before Hebrew.
  EXPECT_EQ(list[1].title, "Zeta");
  EXPECT_EQ(list[2].title, H("אבות"));
  EXPECT_EQ(list[3].title, H("שיעורים"));
  EXPECT_EQ(list[3].path, File("Bookmarks.txt.5F3A0001###.שיעורים.txt"));
}

TEST_F(BookmarkFileListTest, TheListHoldsAtMost256Entries) {
  for (int i = 0; i < 300; ++i)
    WriteBytes(MakeNamedBookmarkPath(g_GeneralBookmarksPath, 0x100 + i, "f" + std::to_string(i)), "");
  // The general entry counts towards the limit, so 255 of the 300 named files are listed.
  EXPECT_EQ(ListBookmarkFiles(g_GeneralBookmarksPath).size(), 256u);
  EXPECT_EQ(ExistingBookmarkFiles(true).size(), 256u + 1u);
}

TEST_F(BookmarkFileListTest, NewNamesTakeTheNextFreeNumber) {
  const std::string first = MakeNamedBookmarkPath(g_GeneralBookmarksPath, 0x5F3A0001, H("שיעורים"));
  EXPECT_EQ(first, File("Bookmarks.txt.5F3A0001###.שיעורים.txt"));
  // Making a name does not create the file; the number is taken only once the file exists.
  WriteBytes(first, "");
  EXPECT_EQ(MakeNamedBookmarkPath(g_GeneralBookmarksPath, 0x5F3A0001, H("שיעורים")),
            File("Bookmarks.txt.5F3A0002###.שיעורים.txt"));
  for (const char* bad : {"a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\tb", ""})
    EXPECT_FALSE(IsValidShortName(bad)) << bad;
  EXPECT_TRUE(IsValidShortName(H("שיעורים 2")));
}

TEST_F(BookmarkFileListTest, TitlesAndNext) {
  std::string title;
  // An empty path stands for the general file, as it does in the list.
  EXPECT_TRUE(BookmarkFileTitleOf("", title));
  EXPECT_EQ(title, H("סימניות כלליות"));
  EXPECT_TRUE(BookmarkFileTitleOf(g_BookmarksRecyclePath, title));
  EXPECT_EQ(title, H("סל המיחזור"));
  EXPECT_TRUE(BookmarkFileTitleOf(File("Bookmarks.txt.1###.abc.txt"), title));
  EXPECT_EQ(title, "abc");
  EXPECT_FALSE(BookmarkFileTitleOf(File("Bookmarks.txt.1.abc.txt"), title));

  std::vector<BookmarkFileEntry> list = ListBookmarkFiles(g_GeneralBookmarksPath);
  // With the general file alone there is no other file to go to.
  EXPECT_EQ(NextBookmarkFileIndex(list, g_GeneralBookmarksPath), -1);
  WriteBytes(File("Bookmarks.txt.1###.a.txt"), "");
  WriteBytes(File("Bookmarks.txt.2###.b.txt"), "");
  // The list is a snapshot, so it has to be built again after files are added.
  list = ListBookmarkFiles(g_GeneralBookmarksPath);
  EXPECT_EQ(NextBookmarkFileIndex(list, g_GeneralBookmarksPath), 1);
  EXPECT_EQ(NextBookmarkFileIndex(list, ""), 1);
  EXPECT_EQ(NextBookmarkFileIndex(list, list[1].path), 2);
  // From the last entry the order wraps round to the general file.
  EXPECT_EQ(NextBookmarkFileIndex(list, list[2].path), 0);
  // The recycle file is not in the list, so "next" leads to the general file.
  EXPECT_EQ(NextBookmarkFileIndex(list, g_BookmarksRecyclePath), 0);
}

}  // namespace
