// The readers of a bookmark file, the remote-file states, the location key, the page link, the
// local path of a download and the display title of a book.
#include <gtest/gtest.h>

#include "library/BookInfo.h"
#include "personal/BookmarkDownloads.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkLink.h"
#include "personal/ContentsElements.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Checks the small readers and converters around bookmarks, mostly with tables of input and
// expected result. Book texts give a remote state, keys are split into an id and search texts, and
// a damaged Size is held to the sections present. The address tests turn a web address into a
// local path; their fixture replaces the global downloads folder and puts the old value back
// afterwards. The last test builds the title shown for a book from its fields.
TEST(BookmarkFile, RemoteBookStates) {
  struct Case {
    std::string book;
    int state;
  };
  // The address decides first whether a book is remote, and the marker only then. Where a local
  // and a download marker both stand, the result is the download state, 2.
  const Case cases[] = {
      {"www.a/b", 1},
      {"http://a/b" + H("  {מקומי}"), 3},
      {"https://a/b" + H("  {מקומי}") + H("  {להורדה}"), 2},
      {"http://a/b" + H("  {ה.נכשלה}"), 4},
      {"Books/x.mp3", 0},
      {H("  {מקומי}"), 0},  // a marker without an address is no remote file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    EXPECT_EQ(GetRemoteBookState(c.book), c.state);
  }
}

TEST(BookmarkFile, KeyIdsAndTexts) {
  EXPECT_EQ(KeyBookId("0001002-#a"), 1002);
  EXPECT_EQ(KeyBookId("9999991-x"), 9999991);
  EXPECT_EQ(KeyBookId(""), 0);
  // The number ends at the '-' or, without one, at the end of the key.
  EXPECT_EQ(KeyBookId("12"), 12);
  std::string unique, exact;
  SplitKeyTexts("0001001-#a", unique, exact);
  // A key that points to a '#' place carries no texts, so both come back empty.
  EXPECT_EQ(unique + "|" + exact, "|");
  SplitKeyTexts("0001001-a&u&e", unique, exact);
  EXPECT_EQ(unique + "|" + exact, "u|e");
  // "%26" is '&' and "%25" is '%'. They are decoded after the split; otherwise "u%26v" would fall
  // apart into two texts.
  SplitKeyTexts("0001001-a&u%26v&e%25", unique, exact);
  EXPECT_EQ(unique + "|" + exact, "u&v|e%");
}

TEST(BookmarkFile, FormatBookmarkLink) {
  // The id is padded to seven digits, as in the stored keys, and a '!' closes the place name.
  EXPECT_EQ(FormatBookmarkLink(12, "a", "t"), "<a href=\"#bm:0000012-#a!\">t</a>");
}

// Size never takes a reader beyond the sections the file holds, and a bad Size gives none.
TEST(BookmarkFile, DamagedSizeIsBoundedByTheSections) {
  struct Case {
    const char* text;
    int count;
  };
  // The results fit the smaller of Size and the highest section number plus one: a lone
  // "[bookmark1]" with Size 2 gives 2, and a Size of two thousand million with sections 0 and 1
  // gives 2. A name such as "Bookmark1x" does not count.
  const Case cases[] = {
      {"[General]\nSize=3\n[Bookmark0]\n[Bookmark2]\n[Bookmark7]\n", 3},
      {"[General]\nSize=2000000000\n[Bookmark0]\n[Bookmark1]\n", 2},
      {"[General]\nSize=-4\n[Bookmark0]\n", 0},
      {"[General]\nSize=abc\n[Bookmark0]\n", 0},
      {"[Bookmark0]\n", 0},
      {"[General]\nSize=2\n[bookmark1]\n", 2},
      {"[General]\nSize=2\n[Bookmark1x]\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConfigFile f;
    f.LoadFromText(c.text);
    EXPECT_EQ(BookmarkCount(f), c.count);
  }
}

TEST(BookmarkFile, BookIdOfAnIndexInsideAndOutsideTheFile) {
  ConfigFile f;
  f.LoadFromText("[General]\nSize=2\n[Bookmark0]\nbookmark=0001002-#a\nRememberMyLocation=1\n[Bookmark1]\nbookmark=\n");
  bool remember = false;
  EXPECT_EQ(GetBookmarkBookId(f, 0, remember), 1002);
  EXPECT_TRUE(remember);
  EXPECT_EQ(GetBookmarkBookId(f, 1, remember), 0);
  // The call itself clears the flag, which was true from the bookmark before.
  EXPECT_FALSE(remember);
  for (int outside : {-1, 2, 7}) EXPECT_EQ(GetBookmarkBookId(f, outside, remember), 0);
}

TEST(BookmarkFile, ReadWholeFile) {
  TempFolder tmp;
  const std::string path = plat::JoinPath(tmp.Path(), "page.html");
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  WriteBytes(path, std::string("a\0b", 3));
  EXPECT_EQ(ReadWholeFile(path), std::string("a\0b", 3));
  EXPECT_EQ(ReadWholeFile(path + ".missing"), "");
}

class FolderPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_DownloadsFolder;
    g_DownloadsFolder = plat::JoinPath(tmp_.Path(), "Downloads");
  }
  void TearDown() override { g_DownloadsFolder = saved_; }
  std::string In(const std::string& address) const { return g_DownloadsFolder + "/" + address; }
  TempFolder tmp_;
  std::string saved_;
};

TEST_F(FolderPathTest, AddressesStayInsideTheDownloadsFolder) {
  const std::string d = g_DownloadsFolder;
  struct Case {
    std::string path;
    bool removeWebPrefixes;
    std::string result;
  };
  // Parts that are empty, "." or ".." are dropped, and '\', '?' and '|' separate parts like '/':
  // "b?x=1|2" becomes "b/x=1/2". A path outside the downloads folder, or one with nothing left
  // after the prefix, gives an empty result.
  const Case cases[] = {
      {In("http://www.host.org/a/b/f.mp3"), true, d + "/host.org/a/b/f.mp3"},
      {In("https://www.host.org/a/b/f.mp3"), true, d + "/host.org/a/b/f.mp3"},
      {In("www.host.org\\a\\f.mp3"), true, d + "/host.org/a/f.mp3"},
      {In("http://host.org/../../../etc/passwd"), true, d + "/host.org/etc/passwd"},
      {In("http://host.org/./a//b?x=1|2"), true, d + "/host.org/a/b/x=1/2"},
      {In("http://host.org/a"), false, d + "/http/host.org/a"},
      {In("http://"), true, ""},
      {"/elsewhere/f.mp3", true, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GlobalCreateFolderPath(c.path, false, c.removeWebPrefixes), c.result);
  }
  // With folder creation off, working out a path leaves the disk untouched.
  EXPECT_FALSE(plat::FolderExists(d + "/host.org"));
}

TEST_F(FolderPathTest, FoldersAreMadeWhenAskedAndARelativePathIsRefused) {
  const std::string result = GlobalCreateFolderPath(In("http://www.host.org/a/b/f.mp3"), true, true);
  EXPECT_EQ(result, g_DownloadsFolder + "/host.org/a/b/f.mp3");
  EXPECT_TRUE(plat::FolderExists(g_DownloadsFolder + "/host.org/a/b"));
  // Only the folders are made; the file itself is left to the download.
  EXPECT_FALSE(plat::PathExists(result));
  // Has to exist before the refused call so that it receives the error message.
  MessageCatcher messages;
  EXPECT_EQ(GlobalCreateFolderPath("Downloads/x", true, true), "");
  EXPECT_EQ(messages.Messages(),
            std::vector<std::string>{"ERROR: Missing DRIVE while calling 'GlobalCreateFolderPath'!"});
}

TEST(ContentsElements, BookDisplayTitle) {
  // A null book is accepted and gives a placeholder.
  EXPECT_EQ(GetBookDisplayTitle(nullptr, true), "???");
  BookInfo b;
  b.title = H("תורה (ט)");
  b.displayName = H("חומש");
  // With true the display name is used; with false the title is, and its bracketed ending is
  // spelled out in words.
  EXPECT_EQ(GetBookDisplayTitle(&b, true), H("חומש"));
  EXPECT_EQ(GetBookDisplayTitle(&b, false), H("תורה עם טעמים"));
  b.mixedDisplay = 1;
  EXPECT_EQ(GetBookDisplayTitle(&b, false), H("תורה עם טעמים(תצוגה משולבת)"));
  b.title = H("רשי (מ)");
  // mixedDisplay is still 1, but this title's own ending already stands for the mixed display, so
  // the words appear only once.
  EXPECT_EQ(GetBookDisplayTitle(&b, false), H("רשי תצוגה משולבת"));
}

}  // namespace
