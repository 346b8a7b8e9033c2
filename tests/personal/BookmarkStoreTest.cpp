// Storing bookmarks: the keys, the generated names, the slots, the layout of the file, values
// that must read back exactly, and a file that is never left half written.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "foundation/browser/PageMarks.h"
#include "foundation/messages/UserMessage.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkStore.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/ChildProcess.h"

namespace {

// The id is 1001 whatever the key says, so a record for another book needs its uniqueId set after
// the call. The key and the anchor are taken as given and not compared; keeping them in step is up
// to the caller.
BookmarkRecord Genesis(std::string key, std::string anchor, bool link, bool remember = false) {
  BookmarkRecord r;
  r.key = std::move(key);
  r.book = H("בראשית");
  r.anchor = std::move(anchor);
  r.itsALink = link;
  r.rememberLocation = remember;
  r.uniqueId = 1001;
  return r;
}

std::string Value(ConfigFile& f, int i, const char* key) { return BookmarkValue(f, i, key); }

TEST(BookmarkStore, HeadingSelectionAndFloatingBookmarks) {
  ConfigFile f;
  // The id is padded to seven digits and closed with '-', so 1001 gives "0001001-". The '#' before
  // the heading belongs to the mark that follows the id.
  const std::string heading = MakeLocationKey(1001, "#" + H("פרק א"));
  EXPECT_EQ(heading, "0001001-#" + H("פרק א"));
  // A null third argument leaves the name to be generated from the book, the anchor and the
  // selected text; a text passed there becomes the name instead.
  StoredBookmark s = StoreBookmarkInFile(f, Genesis(heading, H("פרק א"), true), nullptr, nullptr);
  EXPECT_EQ(s.slot, 0);
  EXPECT_EQ(Value(f, 0, "bookmark"), heading);
  EXPECT_EQ(Value(f, 0, "ItsALink"), "1");
  // A heading key carries no selection, so both text values read back empty.
  EXPECT_EQ(Value(f, 0, "ExactText"), "");
  EXPECT_EQ(Value(f, 0, "UniqueText"), "");
  EXPECT_EQ(Value(f, 0, "name"), H("בראשית - פרק א"));

  // JoinMark takes the anchor, then the wider passage, then the words selected in it. The wider
  // passage goes to UniqueText, and only the selected words reach the generated name.
  const std::string selection = MakeLocationKey(1001, JoinMark(H("פרק א"), H("ויאמר אלהים יהי"), H("יהי")));
  StoreBookmarkInFile(f, Genesis(selection, H("פרק א"), false), nullptr, nullptr);
  EXPECT_EQ(Value(f, 1, "name"), H("בראשית - פרק א - יהי"));
  EXPECT_EQ(Value(f, 1, "UniqueText"), H("ויאמר אלהים יהי"));
  EXPECT_EQ(Value(f, 1, "ExactText"), H("יהי"));

  // With an empty anchor the name loses that part together with its separator: "book - text", not
  // "book -  - text".
  const std::string floating = MakeLocationKey(1001, JoinMark("", H("אור"), H("אור")));
  StoreBookmarkInFile(f, Genesis(floating, "", false), nullptr, nullptr);
  EXPECT_EQ(Value(f, 2, "name"), H("בראשית - אור"));
  EXPECT_EQ(f.GetInt("General", "Size"), 3);
}

TEST(BookmarkStore, GeneratedNames) {
  struct Case {
    std::string book, anchor, exact;
    bool link;
    std::string extra, name;
  };
  const std::string long100(100, 'x');
  // A name that is not a link keeps its last separator when there is an anchor but no exact text,
  // hence "b - a - ". The book alone gives just "b". Only what is over 80 characters is cut and
  // gets " ...", so 80 stay as they are, and the typed extra is added after the cut: 100 become
  // 80, " ..." and " <> typed".
  const Case cases[] = {
      {"", "", "", false, "", ""},
      {"", "", "e", false, "", "e"},
      {"b", "", "", false, "", "b"},
      {"b", "a", "", false, "", "b - a - "},
      {"b", "", "", false, " <> t", "b <> t"},
      {"", "a", "e", false, "", " - a - e"},
      {"b", "", "x -  - y", false, "", "b - x - y"},  // "-  -" becomes "-"
      {long100, "", "", false, " <> typed", std::string(80, 'x') + " ... <> typed"},
      {std::string(80, 'x'), "", "", false, "", std::string(80, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeBookmarkDisplayName(c.book, c.anchor, c.exact, c.link, c.extra), c.name);
  }
}

TEST(BookmarkStore, FirstBookmarkOfAFileWithoutGeneralWritesTheTenKeysInOrder) {
  ConfigFile f;
  // The text has a section but no General, so the number of bookmarks has to start from 0 and
  // General has to be made by the store.
  f.LoadFromText("[Other]\r\nx=1\r\n");
  StoreBookmarkInFile(f, Genesis("0001001-#a", "a", true), nullptr, nullptr);
  EXPECT_EQ(f.GetInt("General", "Size"), 1);
  const ConfigSection* s = f.SectionAt(f.SectionIndex("Bookmark0"));
  // The loop below reads through this pointer, so a missing section must end the test here.
  ASSERT_NE(s, nullptr);
  std::vector<std::string> keys;
  for (const ConfigEntry& e : s->entries) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "book", "keta", "bookmark", "BookUniqueId", "ItsALink",
                                            "RememberMyLocation", "ExactText", "UniqueText", "LoadingMode"}));
  EXPECT_EQ(Value(f, 0, "LoadingMode"), "0");
}

TEST(BookmarkStore, RememberMyPlaceReusesTheSlotOfItsBookAndKeepsItsLoadingMode) {
  ConfigFile f;
  StoreBookmarkInFile(f, Genesis("0001001-&a&a", "", false, true), nullptr, nullptr);
  // A new remembered place starts with mode 1, while a plain bookmark gets 0.
  EXPECT_EQ(Value(f, 0, "LoadingMode"), "1");
  // The value 2 is neither of the two starting modes, so finding it after the second store proves
  // that it was kept and not written anew.
  f.SetString("Bookmark0", "LoadingMode", "2");
  // The key differs from the first one, so the slot is found by the book id and the remember flag,
  // not by the key. The new texts replace the old ones in that slot.
  StoredBookmark again = StoreBookmarkInFile(f, Genesis("0001001-&b&b", "", false, true), nullptr, nullptr);
  EXPECT_TRUE(again.reused);
  EXPECT_EQ(again.slot, 0);
  EXPECT_EQ(f.GetInt("General", "Size"), 1);
  EXPECT_EQ(Value(f, 0, "LoadingMode"), "2");
  EXPECT_EQ(Value(f, 0, "ExactText"), "b");
  BookmarkRecord other = Genesis("0001002-&c&c", "", false, true);
  // Genesis gives every record the id 1001; without this line the record would take over slot 0
  // instead of opening slot 1.
  other.uniqueId = 1002;
  EXPECT_EQ(StoreBookmarkInFile(f, other, nullptr, nullptr).slot, 1);
  EXPECT_EQ(FindRememberBookmark(f, 1002), 1);
  // A plain bookmark of the same book is not a remembered place.
  StoreBookmarkInFile(f, Genesis("0001001-#x", "x", true), nullptr, nullptr);
  EXPECT_EQ(FindRememberBookmark(f, 1001), 0);
  // The result is a slot number from 0 up, so -1 stands for no remembered place.
  EXPECT_EQ(FindRememberBookmark(f, 1003), -1);
}

TEST(BookmarkStore, SelectionHoldingAmpersandAndPercentSplitsBack) {
  ConfigFile f;
  // '&' separates the parts of a key, so one inside the text is written as %26. Otherwise "x & y
  // 50%" would be split at its own ampersand.
  const std::string key = MakeLocationKey(1001, JoinMark(H("פרק א"), "x & y 50%", "& y"));
  EXPECT_NE(key.find("%26"), std::string::npos);
  StoreBookmarkInFile(f, Genesis(key, H("פרק א"), false), nullptr, nullptr);
  EXPECT_EQ(Value(f, 0, "ExactText"), "& y");
  EXPECT_EQ(Value(f, 0, "UniqueText"), "x & y 50%");
  EXPECT_EQ(Value(f, 0, "bookmark"), key);  // the key itself is stored whole
}

TEST(BookmarkStore, NamesTheFileCannotHoldOtherwiseSurviveASaveAndAFreshLoad) {
  TempFolder tmp;
  const std::string path = plat::JoinPath(tmp.Path(), "Bookmarks.txt");
  // A "//", quotes, blanks at the ends and a tab are what a plain line of settings can lose or
  // read as something else.
  const std::string names[] = {"a // b", H("\"שמות\" פרק ג"), "  blanks at both ends  ", "tab\t// x"};
  ConfigFile f;
  // All four records have the same key, yet each takes a slot of its own: equal plain bookmarks
  // are not merged. The loop at the end counts on that.
  for (const std::string& n : names) StoreBookmarkInFile(f, Genesis("0001001-#a", "a", true), n.c_str(), nullptr);
  ASSERT_TRUE(SaveBookmarkFile(f, path));
  // A second object is loaded, so the names come from the disk and not from the memory of the
  // first one.
  ConfigFile back;
  ASSERT_TRUE(back.Load(path));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(back, i, "name"), names[i]);
}

TEST(BookmarkStore, FailedSaveIsToldWithThePath) {
  TempFolder tmp;
  MessageCatcher messages;
  // The folder in the middle is not created, which makes the save fail.
  const std::string path = plat::JoinPath(plat::JoinPath(tmp.Path(), "missing-folder"), "Bookmarks.txt");
  ConfigFile f;
  StoreBookmarkInFile(f, Genesis("0001001-#a", "a", true), nullptr, nullptr);
  EXPECT_FALSE(SaveBookmarkFile(f, path));
  EXPECT_EQ(messages.Messages(), std::vector<std::string>{"ERROR: fail to save bookmarks file " + path + "!"});
}

// The child stores bookmark after bookmark and reports each save that is done; it is killed
// at random moments. The file must always be whole: the bookmarks of the last reported save or
// of the one after it, with a Size that agrees with its sections.
TEST(BookmarkStoreCrash, KilledWhileSavingLeavesAWholeFile) {
  TempFolder tmp;
  const std::string path = plat::JoinPath(tmp.Path(), "Bookmarks.txt");
  // The fixed seed gives the same row of pauses in each run, although the point the child has
  // reached still varies.
  std::mt19937 random(24);
  std::uniform_int_distribution<int> pause(0, 15000);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    // With the old file gone, whatever is loaded later was written by the child of this round.
    plat::RemoveFile(path);
    testproc::Child child([&](int fd) {
      ConfigFile f;
      for (int i = 0; i < 1000000; ++i) {
        StoreBookmarkInFile(f, Genesis("0001001-#" + std::to_string(i), std::to_string(i), true), nullptr, nullptr);
        if (!f.Save(path)) return 1;
        // Sent only after the save has returned, as the number of bookmarks now in the file, so
        // that it can be compared with Size.
        testproc::Report(fd, std::to_string(i + 1));
      }
      return 0;
    });
    ASSERT_TRUE(child.Started());
    std::string first;
    ASSERT_TRUE(child.ReadReport(first));  // one save is done before the kill
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    child.Kill();
    std::vector<std::string> reports = child.RemainingReports();
    // Reports still waiting after the kill count too. If there are none, the first one, already
    // read, is the last save known to be done.
    const int lastDone = std::stoi(reports.empty() ? first : reports.back());

    ConfigFile back;
    ASSERT_TRUE(back.Load(path));
    const int size = back.GetInt("General", "Size");
    // The kill can fall between a finished save and its report: with 7 reported, the file may
    // already hold 8.
    EXPECT_TRUE(size == lastDone || size == lastDone + 1) << size << " after " << lastDone;
    int sections = 0;
    for (int i = 0; i < back.SectionCount(); ++i)
      if (back.SectionAt(i)->name.rfind("Bookmark", 0) == 0) ++sections;
    EXPECT_EQ(sections, size);
    // The child stored the number of each bookmark as its anchor, so slot 5 must hold "5". This
    // finds lost or mixed up sections that a right count would hide.
    for (int i = 0; i < size; ++i) ASSERT_EQ(Value(back, i, "keta"), std::to_string(i));
  }
}

TEST(BookmarkStoreCrash, SaveBeyondTheFileSizeLimitFailsAndLeavesTheFileAsItWas) {
  TempFolder tmp;
  const std::string path = plat::JoinPath(tmp.Path(), "Bookmarks.txt");
  ConfigFile f;
  for (int i = 0; i < 20; ++i)
    StoreBookmarkInFile(f, Genesis("0001001-#" + std::to_string(i), "a", true), nullptr, nullptr);
  ASSERT_TRUE(f.Save(path));
  const std::string before = ReadBytes(path);

  testproc::Child child([&](int fd) {
    // The message is raised in the child process, where the parent can't catch it, so its text is
    // sent through the report channel.
    SetUserMessageHandler([fd](std::string_view text, std::string_view, unsigned) {
      testproc::Report(fd, std::string(text));
      return static_cast<int>(kIdOk);
    });
    // Ten bytes more than the present file are too few for another section of ten keys, so loading
    // works and the save fails. The codes 2 and 3 tell a failed preparation from the expected 1.
    if (!testproc::LimitFileSize(before.size() + 10)) return 2;
    ConfigFile g;
    if (!g.Load(path)) return 3;
    StoreBookmarkInFile(g, Genesis("0001001-#new", "new", true), nullptr, nullptr);
    return SaveBookmarkFile(g, path) ? 0 : 1;
  });
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_EQ(child.RemainingReports(), std::vector<std::string>{"ERROR: fail to save bookmarks file " + path + "!"});
  // The bytes are compared, not the values, so even a partly written or reordered file would show.
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
