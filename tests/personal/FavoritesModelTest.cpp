// The favourites tree's rules: icons, shown texts, check marks by kind, moving bookmarks, the
// start-up bookmarks and the presentation books of a file.
#include <gtest/gtest.h>

#include "foundation/browser/MediaFileKind.h"
#include "foundation/text/utils.h"
#include "library/BookLibrary.h"
#include "media/PresentationEvent.h"
#include "personal/BookmarkFile.h"
#include "personal/FavoritesModel.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Builds a file of exactly one bookmark, in section Bookmark0, with General/Size set to match. The
// key and the book stay separate arguments because the appearance rules look at both.
ConfigFile OneBookmark(const std::string& name, const std::string& key, const std::string& book, bool remember) {
  ConfigFile f;
  f.SetInt("General", "Size", 1);
  f.SetString("Bookmark0", "name", name);
  f.SetString("Bookmark0", "book", book);
  f.SetString("Bookmark0", "bookmark", key);
  f.SetInt("Bookmark0", "RememberMyLocation", remember ? 1 : 0);
  return f;
}

// The position in the list is group * 10 + state * 2, plus 1 for the "c" file of a pair. So
// stb6-c-s4 is at 6 * 10 + 4 * 2 + 1 = 69. Images are chosen by this number, so a changed order
// would show wrong icons without any error.
TEST(FavoritesModel, IconFilesInTheOrderOfTheImageList) {
  const std::vector<std::string> files = BookmarkIconFiles();
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kBookmarkIconCount));
  EXPECT_EQ(files[0], "pics/BOOKMARKS/stb0-u-s0.ico");
  EXPECT_EQ(files[1], "pics/BOOKMARKS/stb0-c-s0.ico");
  EXPECT_EQ(files[2], "pics/BOOKMARKS/stb0-u-s1.ico");
  EXPECT_EQ(files[69], "pics/BOOKMARKS/stb6-c-s4.ico");
  // Group 7 has its own pictures for state 0 only; its states 1 to 4 repeat the names of group 4,
  // which is why 72 is an stb4 file.
  EXPECT_EQ(files[70], "pics/BOOKMARKS/stb7-u-s0.ico");
  EXPECT_EQ(files[71], "pics/BOOKMARKS/stb7-c-s0.ico");
  EXPECT_EQ(files[72], "pics/BOOKMARKS/stb4-u-s1.ico");
  EXPECT_EQ(files[79], "pics/BOOKMARKS/stb4-c-s4.ico");
  // Every icon but the repeated ones of group 4 is in the program's pictures.
  const std::string program = std::string(DI7_SOURCE_DIR) + "/samples";
  for (const std::string& f : files) EXPECT_TRUE(plat::FileExists(plat::JoinPath(program, f))) << f;
}

TEST(FavoritesModel, GroupStateImageAndText) {
  const std::string remote = "http://host/l.mp3";
  struct Case {
    std::string name, key, book;
    bool remember;
    int group, state, image;
  };
  // The image is group * 10 + state * 2, the "u" file of the pair: the remote audio row, group 2
  // and state 1, gives 22. Key prefixes 9999991 and 9999992 select audio and video, and a package
  // moves them from groups 2 and 3 to 5 and 6. For events, tp selects the group and state, with
  // sub giving the state when tp is 4. An unknown sub or tp falls back to state 0 of its group, so
  // the image stays inside the list.
  const Case cases[] = {
      {"plain", "0001001-#a", "b", false, 0, 0, 0},
      {"remember", "0001001-&a&a", "b", true, 1, 0, 10},
      {"audio", "9999991-x", remote, false, 2, 1, 22},
      {"video", "9999992-x", "local.wmv", false, 3, 0, 30},
      {"audio package", "9999991-x", "lesson.mp3+", false, 5, 0, 50},
      {"video package", "9999992-x", "lesson.ppg" + H("  {מקומי}") + " http:", false, 6, 3, 66},
      {"x@@@@ tm=5; tp=2; pa=1;", "0001001-#a", "b", false, 4, 3, 46},
      {"x@@@@ tm=5; tp=1; pa=1;", "0001001-#a", "b", false, 4, 4, 48},
      {"x@@@@ tm=5; tp=3;", "0001001-#a", "b", false, 4, 2, 44},
      {"x@@@@ tm=5; tp=4; sub=2;", "0001001-#a", "b", false, 7, 2, 74},
      {"x@@@@ tm=5; tp=4; sub=9;", "0001001-#a", "b", false, 7, 0, 70},
      {"x@@@@ tm=5; tp=9;", "0001001-#a", "b", false, 4, 0, 40},
      {"x@@@@ tm=5;", "0001001-#a", "b", false, 0, 0, 0},  // no type: not shown as an event
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFile f = OneBookmark(c.name, c.key, c.book, c.remember);
    const BookmarkAppearance a = GetBookmarkAppearance(f, "Bookmark0");
    EXPECT_EQ(a.group, c.group);
    EXPECT_EQ(a.state, c.state);
    EXPECT_EQ(a.image, c.image);
    EXPECT_LT(a.image, kBookmarkIconCount);
  }
  // The first x is the bookmark's own name, the second belongs to the shown form, and tm=5 becomes
  // 00:00:05.
  ConfigFile event = OneBookmark("x@@@@ tm=5; tp=2; pa=1;", "0001001-#a", "b", false);
  EXPECT_EQ(GetBookmarkAppearance(event, "Bookmark0").text, "x  x  00:00:05");
}

TEST(FavoritesModel, PresentationEventType) {
  std::string text, tail;
  EXPECT_EQ(GetPresentationEventType("plain", &text, &tail), 0);
  // The time drops its fraction: 83.4 seconds is shown as 00:01:23.
  EXPECT_EQ(GetPresentationEventType("t@@@@ tm=83.4; tp=2; pa=1;", &text, &tail), 2);
  EXPECT_EQ(text, "t  x  00:01:23");
  EXPECT_EQ(tail, "tm=83.4; tp=2; pa=1;");
  // Further @ signs and blanks after the marker are skipped before the tail begins. Without tp the
  // type is 0, yet the tail is still filled, and a null text pointer is accepted.
  EXPECT_EQ(GetPresentationEventType("t@@@@@ @tm=1;", nullptr, &tail), 0);
  EXPECT_EQ(tail, "tm=1;");
  PresentationEventInfo e;
  // Only the $ after the event's fields starts the extra part; the one in "a$b" stays in the text.
  ParsePresentationEvent(H("a$b@@@@ tm=1.0; tp=2; pa=0;$zoom=150;fadein=700"), e);
  EXPECT_EQ(e.text, "a$b");
  EXPECT_EQ(e.extra, "zoom=150;fadein=700");
  // Type 3 does not use its tm value: 125.0 is given, but the time comes out as -1 and a fixed
  // word replaces the clock text.
  ParsePresentationEvent("@@@@ tm=125.0; tp=3;", e);
  EXPECT_EQ(e.time, -1.0);
  EXPECT_EQ(e.timeText, H("  התחלה"));
}

TEST(FavoritesModel, MediaKinds) {
  // Starts as true so that the first call has to write false, not just leave the flag alone.
  bool package = true;
  EXPECT_EQ(GetMediaFileKind("a.MP3", &package), 1);
  EXPECT_FALSE(package);
  EXPECT_EQ(GetMediaFileKind("a.wmv+", &package), 2);
  EXPECT_TRUE(package);
  EXPECT_EQ(GetMediaFileKind("a.pav", &package), 1);
  EXPECT_TRUE(package);
  EXPECT_EQ(GetMediaFileKind("a.txt", &package), 0);
  EXPECT_EQ(GetMediaFileKind("noextension", &package), 0);
  // The two blanks and the braced suffix are not part of the extension, while "?x" in the next
  // case is, and makes the kind 0.
  EXPECT_EQ(GetMediaFileKind(("a.mp3" + H("  {מקומי}")).c_str(), &package), 1);
  EXPECT_EQ(GetMediaFileKind("a.mp3?x", &package), 0);
}

TEST(FavoritesModel, CheckMarksByKind) {
  const std::vector<FavoritesItemInfo> items = {
      {"0001001-#a", "n"},     {"9999991-x", "a"}, {"0001001-#a", "n"},
      {"0001001-#a", "other"}, {"9999992-y", "v"}, {"0001001-#a", "n"},
  };
  using B = std::vector<bool>;
  EXPECT_EQ(MatchBookmarksByKind(items, 2), (B{false, true, false, false, true, false}));
  EXPECT_EQ(MatchBookmarksByKind(items, 3), (B{false, true, false, false, false, false}));
  EXPECT_EQ(MatchBookmarksByKind(items, 4), (B{false, false, false, false, true, false}));
  // Kind 5 marks repeats with the same key and name but leaves the first copy, item 0, unmarked.
  // Deleting the checked items would thus keep one of each.
  EXPECT_EQ(MatchBookmarksByKind(items, 5), (B{false, false, true, false, false, true}));
  // Kind 6 compares the key alone, so item 3 is marked despite its other name. Kind 7 marks the
  // first copy as well.
  EXPECT_EQ(MatchBookmarksByKind(items, 6), (B{false, false, true, true, false, true}));
  EXPECT_EQ(MatchBookmarksByKind(items, 7), (B{true, false, true, true, false, true}));
  EXPECT_EQ(MatchBookmarksByKind(items, 9), B(items.size(), false));
}

// The order goes from a b c to a c b, then to c a b. The second swap starts from the result of the
// first, so a value left behind by either would show.
TEST(FavoritesModel, SwappingSectionsMovesTheBookmarks) {
  ConfigFile f;
  f.LoadFromText("[General]\nSize=3\n[Bookmark0]\nname=a\n[Bookmark1]\nname=b\n[Bookmark2]\nname=c\n");
  SwapBookmarkSections(f, 1, 2);
  EXPECT_EQ(BookmarkValue(f, 1, "name"), "c");
  EXPECT_EQ(BookmarkValue(f, 2, "name"), "b");
  SwapBookmarkSections(f, 0, 1);
  EXPECT_EQ(BookmarkValue(f, 0, "name"), "c");
  EXPECT_EQ(BookmarkValue(f, 1, "name"), "a");
  // The section used during the exchange must not stay in the file, where it would be saved with
  // the real bookmarks.
  EXPECT_EQ(f.SectionIndex("BookmarkSwapTemporary"), -1);
}

// A bookmark opens at start-up only if it remembers its location and its LoadingMode is not 0.
// Mode 2 goes to pane 1; mode 1 and the unknown 7 go to pane 0. The result keeps the order of the
// file, with indexes that refer to the file and not to the list.
TEST(FavoritesModel, StartupBookmarksAndTheirPanes) {
  ConfigFile f;
  f.LoadFromText(
      "[General]\nSize=5\n"
      "[Bookmark0]\nRememberMyLocation=1\nLoadingMode=2\n"
      "[Bookmark1]\nRememberMyLocation=1\nLoadingMode=0\n"
      "[Bookmark2]\nRememberMyLocation=1\nLoadingMode=1\n"
      "[Bookmark3]\nRememberMyLocation=0\nLoadingMode=1\n"
      "[Bookmark4]\nRememberMyLocation=1\nLoadingMode=7\n");
  const std::vector<StartupBookmark> open = ChooseStartupBookmarks(f);
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0].index, 0);
  EXPECT_EQ(open[0].pane, 1);
  EXPECT_EQ(open[1].index, 2);
  EXPECT_EQ(open[1].pane, 0);
  EXPECT_EQ(open[2].index, 4);
  EXPECT_EQ(open[2].pane, 0);
}

TEST(FavoritesModel, DailyLearningAfterTheStartupBookmarks) {
  struct Case {
    bool autoLoad;
    const char* enabled;
    bool wanted;
  };
  // Both conditions are needed: automatic loading and at least one number in the list. "x,-" is
  // not empty but holds no number.
  const Case cases[] = {{true, "12,,x34", true}, {true, "", false}, {true, "x,-", false}, {false, "12", false}};
  for (const Case& c : cases) {
    ConfigFile cfg;
    cfg.SetString("General", "EnabledBooks", c.enabled);
    EXPECT_EQ(DailyLearningWanted(c.autoLoad, cfg), c.wanted) << c.enabled;
  }
  int ids[4] = {};
  EXPECT_EQ(ParseIntegers("12,,x34-5", ids, 4), 3);
  // Checks three numbers at once: 12 * 10000 + 34 * 10 + 5 = 120345. The minus is a separator
  // here, so the last number is 5 and not -5.
  EXPECT_EQ(ids[0] * 10000 + ids[1] * 10 + ids[2], 120345);
  // The capacity bounds the count, so the third number is not written past the limit.
  EXPECT_EQ(ParseIntegers("1 2 3", ids, 2), 2);
}

TEST(FavoritesModel, PresentationBooksOfAFile) {
  TempFolder tmp;
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  WriteBytes(plat::JoinPath(lib.program, "Books/" + H("05_מצגת/לוח.txt")), "&UniqueId=50\r\n$ " + H("לוח") + "\r\n");
  MessageCatcher messages;
  LibraryScanReport report;
  // The library must be loaded before the collection, since the books' ids and titles are looked
  // up there.
  ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders(), &report));
  ConfigFile f;
  f.LoadFromText(
      "[General]\nSize=6\n"
      "[Bookmark0]\nname=a@@@@ tm=30; tp=2;\nBookUniqueId=0\n"
      "[Bookmark1]\nname=b@@@@ tm=20; tp=1;\nBookUniqueId=1001\n"
      "[Bookmark2]\nname=c@@@@ tm=10; tp=4;\nBookUniqueId=1001\n"
      "[Bookmark3]\nname=d@@@@ tm=5; tp=3;\nBookUniqueId=1002\n"
      "[Bookmark4]\nname=e@@@@ tm=1; tp=1;\nBookUniqueId=4242\n"
      "[Bookmark5]\nname=plain\nBookUniqueId=1002\n");
  // The event with id 0 counts for book 50, written above. Book 1001 has two events and keeps the
  // smaller time, 10. The type 3 event, the id 4242 that the library lacks and the plain bookmark
  // add no book. The result is not ordered by time, as 30 comes before 10.
  const std::vector<PresentationBook> books = CollectPresentationBooks(f);
  ASSERT_EQ(books.size(), 2u);
  EXPECT_EQ(books[0].id, 50);
  EXPECT_EQ(books[0].title, H("לוח"));
  EXPECT_EQ(books[0].firstTime, 30.0);
  EXPECT_EQ(books[1].id, 1001);
  EXPECT_EQ(books[1].firstTime, 10.0);
}

}  // namespace
