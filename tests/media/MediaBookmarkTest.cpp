// Media kinds, the display form of paths and the media bookmarks' keys and names.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/browser/MediaFileKind.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/config/ProgramPaths.h"
#include "media/MediaBookmark.h"
#include "media/MediaHost.h"
#include "platform/CodePage.h"

namespace {

using cp1255::W;

// One name with the answers expected for it. Kind 0 is no media; the cases give 1 for mp3, wav and
// pav and 2 for wmv and flv. The package flag goes with a trailing plus sign and with pav.
struct KindCase {
  std::string name;
  int kind;
  bool package;
};

// The extension counts only at the end of the name and without regard to case: "a.mp3?a" and
// "dir.mp3/file" are not media. The one thing allowed after it here is the marker in braces, set
// off by two spaces.
TEST(MediaFileKind, KnowsTheSeventeenExtensionsAndNothingElse) {
  const std::vector<KindCase> cases = {
      {"a.MP3", 1, false},
      {"a.wmv+", 2, true},
      {"a.pav", 1, true},
      {"a.txt", 0, false},
      {"README", 0, false},
      {"a.mp3?a", 0, false},
      {"a.mp3" + W("  {מקומי}"), 1, false},
      {"lesson.ogg", 0, false},
      {"x/y.Flv", 2, false},
      {"dir.mp3/file", 0, false},
      // A long name is read whole: nothing is cut at a fixed length.
      {std::string(600, 'x') + ".wav", 1, false},
  };
  for (const KindCase& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
    // fails, for names that are not media as well.
    bool package = !c.package;
    EXPECT_EQ(GetMediaFileKind(c.name.c_str(), &package), c.kind) << c.name;
    EXPECT_EQ(package, c.package) << c.name;
    // The two functions must agree on what is media, or a link could be offered that the player
    // has no kind for.
    EXPECT_EQ(IsMediaLinkName(c.name), c.kind != 0) << c.name;
  }
}

// Records what the player stores through the main window.
class RecordingHost : public MediaHost {
 public:
  struct Stored {
    std::string book, key, text, name;
  };
  // In the order of the calls; the tests clear it between cases.
  std::vector<Stored> stored;
  // Apart from StoreMediaBookmark the overrides do nothing, and the two that return a bool answer
  // true.
  void SetPlayerLayoutMode(bool, bool) override {}
  void StoreMediaBookmark(const std::string& book, const std::string& key, const std::string& text,
                          const std::string& name) override {
    stored.push_back({book, key, text, name});
  }
  bool CreateBookmarkFile(const std::string&) override { return true; }
  void ShowHelpTopic(const std::string&) override {}
  void OpenUrlInPane(const std::string&, const std::string&) override {}
  bool IsBookmarksPanelShown() override { return true; }
  void ApplyPlayerSettings(bool) override {}
  void RefreshSettingsAndSave() override {}
  void StopPresentationSync(const std::string&) override {}
};

// Puts a recording host and two made-up folders in place of the real ones. The folders need not
// exist, since the tests check the mapping of path texts and open no file.
class MediaBookmarks : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMediaHost(&host);
    savedDownloads = g_DownloadsFolder;
    savedMyBooks = g_MyBooksFolder;
    g_DownloadsFolder = "/u/Downloads";
    g_MyBooksFolder = "/u/MyBooks";
  }
  void TearDown() override {
    // The host is a member of the fixture and dies with it, so the global pointer must be cleared
    // first.
    SetMediaHost(nullptr);
    g_DownloadsFolder = savedDownloads;
    g_MyBooksFolder = savedMyBooks;
  }
  RecordingHost host;
  std::string savedDownloads, savedMyBooks;
};

// A key is 999999 with the kind's digit, then the path and the seconds, set apart by ampersands.
TEST_F(MediaBookmarks, KeyAndNameFollowTheTimeAndTheKind) {
  struct Case {
    std::string path;
    double seconds;
    std::string key, name, text;
  };
  // The seconds have two decimals and are padded to five characters, so 5.5 becomes " 5.50" with a
  // leading space. The name and text drop the fraction: 75.5 shows as 0:01:15. A time of -1 stays
  // in the key but leaves the text empty and the name without a time.
  const std::vector<Case> cases = {
      {"C:\\a\\b.mp3", 75.5, "9999991&C:\\a\\b.mp3&75.50", "b.mp3 - 0:01:15", "0:01:15"},
      {"C:\\a\\b.mp3", 5.5, "9999991&C:\\a\\b.mp3& 5.50", "b.mp3 - 0:00:05", "0:00:05"},
      {"/l/b.mp4", 3661, "9999992&/l/b.mp4&3661.00", "b.mp4 - 1:01:01", "1:01:01"},
      {"C:\\a\\b.mp3", -1, "9999991&C:\\a\\b.mp3&-1.00", "b.mp3", ""},
  };
  for (const Case& c : cases) {
    host.stored.clear();
    AddMediaBookmark(c.path, c.seconds, "");
    // Fatal, because the lines below read the first record.
    ASSERT_EQ(host.stored.size(), 1u) << c.path;
    EXPECT_EQ(host.stored[0].key, c.key);
    EXPECT_EQ(host.stored[0].name, c.name);
    EXPECT_EQ(host.stored[0].text, c.text);
    EXPECT_EQ(host.stored[0].book, c.path);
  }
  host.stored.clear();
  // A name of kind 0 stores nothing at all.
  AddMediaBookmark("/l/notes.txt", 10, "");
  EXPECT_TRUE(host.stored.empty());
  // A title that is given takes the place of the name built from the file.
  AddMediaBookmark("http://h/x.mp3", -1, "title");
  ASSERT_EQ(host.stored.size(), 1u);
  EXPECT_EQ(host.stored[0].name, "title");
}

TEST_F(MediaBookmarks, TheKeyIsWrittenWithAPointWhateverTheLocale) {
  // German writes a decimal comma, so formatting or parsing that follows the locale would give
  // "75,50" or stop at the point. setlocale returns null when the locale is not installed, and the
  // test is then skipped.
  const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (!previous) GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(BuildMediaBookmark("/l/b.wav", 75.5, "").key, "9999991&/l/b.wav&75.50");
  std::string path;
  double seconds = 0;
  ASSERT_TRUE(ParseMediaBookmarkKey("9999991&/l/b.wav&75.50", path, seconds));
  EXPECT_DOUBLE_EQ(seconds, 75.5);
  // The locale belongs to the whole process; "C" is the one a program starts with.
  std::setlocale(LC_NUMERIC, "C");
}

TEST_F(MediaBookmarks, AFileUnderTheDownloadsFolderIsStoredInItsDisplayFormAndMapsBack) {
  AddMediaBookmark("/u/Downloads/lesson.mp3", 12, "");
  ASSERT_EQ(host.stored.size(), 1u);
  // The prefix stands for the folder together with its slash, so only the rest of the path follows
  // it.
  const std::string shown = W("(הורדות)  ") + "lesson.mp3";
  EXPECT_EQ(host.stored[0].book, shown);
  EXPECT_EQ(host.stored[0].key, "9999991&" + shown + "&12.00");
  // The flag gives the direction: true turns the display form into a real path, false does the
  // reverse.
  EXPECT_EQ(MapMediaPath(shown, true), "/u/Downloads/lesson.mp3");
  EXPECT_EQ(MapMediaPath("/u/MyBooks/a/b.wav", false), W("(הספרים שלי)  ") + "a/b.wav");
  // The folder itself, or a path merely beginning like it, stays as it is.
  EXPECT_EQ(MapMediaPath("/u/Downloads", false), "/u/Downloads");
  EXPECT_EQ(MapMediaPath("/other/x.mp3", true), "/other/x.mp3");
  std::string path;
  double seconds = 0;
  // Parsing gives the path back in its display form. A caller that wants the file must still pass
  // it through MapMediaPath.
  ASSERT_TRUE(ParseMediaBookmarkKey(host.stored[0].key, path, seconds));
  EXPECT_EQ(path, shown);
  EXPECT_DOUBLE_EQ(seconds, 12.0);
}

// The path lies between the two ampersands and the seconds follow the second. With one ampersand
// or none the key is refused. The space that pads a short time, as in " 5.50", must be accepted,
// since the keys are written that way.
TEST(MediaBookmarkKey, NeedsTwoAmpersands) {
  std::string path;
  double seconds = 0;
  EXPECT_FALSE(ParseMediaBookmarkKey("9999991&/l/b.wav", path, seconds));
  EXPECT_FALSE(ParseMediaBookmarkKey("9999991-lesson", path, seconds));
  ASSERT_TRUE(ParseMediaBookmarkKey("9999991&/l/b.wav& 5.50", path, seconds));
  EXPECT_EQ(path, "/l/b.wav");
  EXPECT_DOUBLE_EQ(seconds, 5.5);
}

}  // namespace
