// The downloads of bookmarked remote files against a fake downloader, the marker commands and
// the clean-up of the downloads folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>

#include "personal/BookmarkDownloadQueue.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Drives the download queue through whole transfers without a network, then checks the marker
// commands and the clean-up. Collect gathers the bookmarks marked for download, and Poll asks the
// downloader for its state and starts or finishes a transfer. The fake returns scripted states,
// the test itself writes the bytes that a transfer would leave, and results are read back from the
// bookmark files on disk. The fixture points the global bookmark and downloads paths into a
// temporary folder, so it must be set up before the queue or the clean-up runs.
const char* kAddress = "http://www.host.org/a/b/f.mp3";

// Reports the states it is given, one a call, then ready; remembers what it was asked.
class FakeDownloader : public BookmarkDownloadPort {
 public:
  // Consumed from the front, one for each GetState call. Tests assign the whole list before a
  // Poll, which also discards any kWorking that a start has left there.
  std::deque<int> states;
  std::vector<std::string> started;
  // The latest request, kept so that GetRequest can hand it back when the transfer ends.
  std::string address, path, tag;
  int GetState() override {
    if (states.empty()) return kReady;
    const int s = states.front();
    states.pop_front();
    return s;
  }
  bool StartDownload(const std::string& a, const std::string& p, const std::string& t, int) override {
    address = a, path = p, tag = t;
    started.push_back(a + " -> " + p);
    // The poll right after a start sees a running transfer; once this entry is used up the fake is
    // ready again.
    states.push_back(kWorking);
    return true;
  }
  // The tag carries the path of the bookmark file that asked, which may no longer be the current
  // file when the transfer ends.
  void GetRequest(std::string& a, std::string& p, std::string& t) override { a = address, p = path, t = tag; }
};

// Returns one section as file text. The unique text appears both inside the key and in its own
// field, while book holds the address together with its state marker.
std::string RemoteBookmark(int i, const std::string& book, const std::string& unique) {
  return "[Bookmark" + std::to_string(i) + "]\nname=r\nbook=" + book + "\nbookmark=9999991-" + unique +
         "\nUniqueText=" + unique + "\n";
}

class BookmarkDownloadTest : public ::testing::Test {
 protected:
  // Also called by hand from a test that loops over cases, so it rewrites both bookmark files and
  // reloads current_. It does not empty the downloads folder.
  void SetUp() override {
    g_GeneralBookmarksPath = plat::JoinPath(tmp_.Path(), "Bookmarks.txt");
    g_BookmarksRecyclePath = plat::JoinPath(tmp_.Path(), "BookmarksRecycle.txt");
    g_DownloadsFolder = plat::JoinPath(tmp_.Path(), "Downloads");
    plat::MakeFolders(g_DownloadsFolder);
    // The "###." before the title is what gets this file listed among the named bookmark files.
    named_ = plat::JoinPath(tmp_.Path(), "Bookmarks.txt.1###.n.txt");
    const std::string marked = std::string(kAddress) + H("  {להורדה}");
    // Two bookmarks here and one in the named file share a single address, which makes three queue
    // entries but needs only one transfer.
    WriteBytes(g_GeneralBookmarksPath,
               "[General]\nSize=2\n" + RemoteBookmark(0, marked, kAddress) + RemoteBookmark(1, marked, kAddress));
    WriteBytes(named_, "[General]\nSize=1\n" + RemoteBookmark(0, marked, kAddress));
    current_.Load(g_GeneralBookmarksPath);
  }
  // The paths are globals that outlive the fixture, so they must not go on pointing into its
  // temporary folder.
  void TearDown() override {
    g_GeneralBookmarksPath.clear();
    g_BookmarksRecyclePath.clear();
    g_DownloadsFolder.clear();
  }
  // Loads the file afresh on each call, so a check proves that the marker was saved and not merely
  // changed in current_.
  std::string Book(const std::string& path, int i) {
    ConfigFile f;
    f.Load(path);
    return BookmarkValue(f, i, "book");
  }
  std::string Final() const { return g_DownloadsFolder + "/host.org/a/b/f.mp3"; }

  TempFolder tmp_;
  std::string named_;
  ConfigFile current_;
  FakeDownloader fake_;
  BookmarkDownloadQueue queue_;
};

TEST_F(BookmarkDownloadTest, OneDownloadForEveryBookmarkOfTheAddress) {
  queue_.Collect(current_, g_GeneralBookmarksPath);
  EXPECT_EQ(queue_.Entries().size(), 3u);
  // The fake has no scripted state yet, so it answers ready and the queue starts the shared
  // address once.
  queue_.Poll(fake_, current_, g_GeneralBookmarksPath, nullptr);
  ASSERT_EQ(fake_.started.size(), 1u);
  // Data arrives under a temporary name beside the final one, so an unfinished transfer never
  // passes for a finished file.
  EXPECT_EQ(fake_.path, Final() + ".$tmp$");
  EXPECT_EQ(fake_.tag, g_GeneralBookmarksPath);
  EXPECT_TRUE(plat::FolderExists(g_DownloadsFolder + "/host.org/a/b"));
  queue_.Poll(fake_, current_, g_GeneralBookmarksPath, nullptr);  // working
  EXPECT_EQ(fake_.started.size(), 1u);

  // Completed: the file takes its name over an older copy; only the current file is marked.
  WriteBytes(fake_.path, "new");
  WriteBytes(Final(), "old");
  fake_.states = {BookmarkDownloadPort::kCompleted};
  std::vector<int> changed;
  queue_.Poll(fake_, current_, g_GeneralBookmarksPath, &changed);
  // Both bookmarks of the current file have the address, so the one completion reports both
  // indexes.
  EXPECT_EQ(changed, (std::vector<int>{0, 1}));
  EXPECT_EQ(ReadBytes(Final()), "new");
  EXPECT_FALSE(plat::FileExists(Final() + ".$tmp$"));
  EXPECT_EQ(Book(g_GeneralBookmarksPath, 1), kAddress + H("  {מקומי}"));
  EXPECT_EQ(Book(named_, 0), kAddress + H("  {להורדה}"));
  // Nothing more to do until the next rebuild, which queues the other file's bookmark again.
  queue_.Poll(fake_, current_, g_GeneralBookmarksPath, nullptr);
  // The fake answers ready here, so an unchanged count shows that no entry for the address is left
  // in the queue.
  EXPECT_EQ(fake_.started.size(), 1u);
  queue_.Collect(current_, g_GeneralBookmarksPath);
  // The two general bookmarks now carry the local marker and are passed over; the named file's
  // bookmark still asks for a download.
  EXPECT_EQ(queue_.Entries().size(), 1u);
  EXPECT_EQ(queue_.Entries()[0].bookmarkFile, named_);
}

TEST_F(BookmarkDownloadTest, HowEachEndIsMarked) {
  struct Case {
    int state;
    bool tmpLeft;
    bool fileMade;       // the final file before the end (a size or address error must not touch it)
    const char* marker;  // null: nothing marked
  };
  // A connection error keeps the partial file and the download marker, so the transfer can be
  // tried again. A size or address error removes the partial file and marks the bookmark as
  // failed.
  const Case cases[] = {
      {BookmarkDownloadPort::kConnectionError, true, false, nullptr},
      {BookmarkDownloadPort::kSizeError, false, false, "  {ה.נכשלה}"},
      {BookmarkDownloadPort::kAddressError, false, false, "  {ה.נכשלה}"},
  };
  for (const Case& c : cases) {
    // Puts the download markers back, since the case before may have left a failed marker in the
    // file. The fake and the queue are local for the same reason.
    SetUp();
    FakeDownloader fake;
    BookmarkDownloadQueue queue;
    queue.Collect(current_, g_GeneralBookmarksPath);
    queue.Poll(fake, current_, g_GeneralBookmarksPath, nullptr);
    WriteBytes(fake.path, "part");
    // Replaces the kWorking left by the start, so the next poll sees the end of the transfer at
    // once.
    fake.states = {c.state};
    queue.Poll(fake, current_, g_GeneralBookmarksPath, nullptr);
    EXPECT_EQ(plat::FileExists(Final() + ".$tmp$"), c.tmpLeft) << c.state;
    EXPECT_EQ(Book(g_GeneralBookmarksPath, 0), kAddress + H(c.marker ? c.marker : "  {להורדה}")) << c.state;
    // The script is used up, so the fake is ready: an entry that survived gives a second start,
    // and a failed one leaves the count at 1.
    queue.Poll(fake, current_, g_GeneralBookmarksPath, nullptr);
    EXPECT_EQ(fake.started.size(), c.marker ? 1u : 2u) << "a connection error starts again";
  }
}

TEST_F(BookmarkDownloadTest, ADownloadAskedByAnotherFileMarksTheOthers) {
  ConfigFile named;
  named.Load(named_);
  // The file passed as current supplies the tag of the request, here the named file.
  queue_.Collect(named, named_);
  queue_.Poll(fake_, named, named_, nullptr);
  EXPECT_EQ(fake_.tag, named_);
  WriteBytes(fake_.path, "x");
  fake_.states = {BookmarkDownloadPort::kCompleted};
  // The general file became current meanwhile.
  queue_.Poll(fake_, current_, g_GeneralBookmarksPath, nullptr);
  EXPECT_EQ(Book(named_, 0), kAddress + H("  {מקומי}"));
  // The general file is current and has the same address, yet it stays unmarked because the tag
  // names the other file.
  EXPECT_EQ(Book(g_GeneralBookmarksPath, 0), kAddress + H("  {להורדה}"));
}

TEST_F(BookmarkDownloadTest, QueueingNeedsTheUniqueTextAndPathsStayInside) {
  WriteBytes(g_GeneralBookmarksPath, "[General]\nSize=2\n" +
                                         RemoteBookmark(0, "http://x/../../a" + H("  {להורדה}"), "http://x/../../a") +
                                         RemoteBookmark(1, std::string(kAddress) + H("  {להורדה}"), ""));
  // Emptied so that its bookmark adds no entry; the single entry expected below must come from the
  // general file.
  WriteBytes(named_, "");
  // SetUp loaded the earlier text, so the rewritten file has to be read again before Collect.
  current_.Load(g_GeneralBookmarksPath);
  queue_.Collect(current_, g_GeneralBookmarksPath);
  ASSERT_EQ(queue_.Entries().size(), 1u);
  queue_.Poll(fake_, current_, g_GeneralBookmarksPath, nullptr);
  EXPECT_EQ(fake_.path, g_DownloadsFolder + "/x/a.$tmp$");
}

TEST(BookmarkDownloadCommands, MarkersAndCommands) {
  // The closing "{...}" goes together with the spaces before it, and the new text is appended
  // exactly as given, so a caller supplies its own leading spaces.
  EXPECT_EQ(ReplaceStateMarker("http://a/b" + H("  {מקומי}"), H("  {להורדה}")), "http://a/b" + H("  {להורדה}"));
  EXPECT_EQ(ReplaceStateMarker("http://a/b {x}", ""), "http://a/b");
  EXPECT_EQ(ReplaceStateMarker("http://a/b{x}", "!"), "http://a/b!");
  EXPECT_EQ(ReplaceStateMarker("http://a/b", "!"), "http://a/b!");

  // The position in the array is the state: 0 not remote, 1 an address without a marker, 2 to
  // download, 3 local, 4 failed.
  const std::string books[] = {"Books/x.mp3", "http://a/b", "http://a/b" + H("  {להורדה}"),
                               "http://a/b" + H("  {מקומי}"), "http://a/b" + H("  {ה.נכשלה}")};
  // The state each command leaves, for states 0 to 4.
  const struct {
    int command;
    // Indexed by the state before the command. Only kCancelAndForgetDownload takes a local file
    // (3) back to a plain address (1).
    int after[5];
  } cases[] = {
      {kMarkForDownload, {0, 2, 2, 3, 2}},
      {kCancelDownload, {0, 1, 1, 3, 1}},
      {kCancelAndForgetDownload, {0, 1, 1, 1, 1}},
  };
  for (const auto& c : cases)
    for (int s = 0; s < 5; ++s) {
      std::string book = books[s];
      std::string changed;
      // On false the book text is kept, so the check below then expects the state it started with.
      if (ApplyDownloadCommand(book, c.command, changed)) book = changed;
      EXPECT_EQ(GetRemoteBookState(book), c.after[s]) << c.command << " on " << s;
    }
}

TEST_F(BookmarkDownloadTest, TheCleanUpKeepsWhatBookmarksUse) {
  const std::string local = H("  {מקומי}");
  auto bookmarkOf = [&](const char* address) { return RemoteBookmark(0, std::string(address) + local, address); };
  WriteBytes(g_GeneralBookmarksPath, "[General]\nSize=1\n" + bookmarkOf("http://h/general.mp3"));
  WriteBytes(named_, "[General]\nSize=1\n" + bookmarkOf("http://h/named.mp3"));
  // Bookmarks in the recycle file protect their downloads too.
  WriteBytes(g_BookmarksRecyclePath, "[General]\nSize=1\n" + bookmarkOf("http://h/recycled.mp3"));
  for (const char* f : {"h/general.mp3", "h/named.mp3", "h/recycled.mp3", "h/unused.mp3", "h/sub/old.mp3",
                        "h/run.mp3.$tmp$", "other.bin"})
    WriteBytes(g_DownloadsFolder + "/" + f, "x");
  // A link to a file outside the folder is removed as a link; the file stays.
  const std::string outside = plat::JoinPath(tmp_.Path(), "outside.txt");
  WriteBytes(outside, "keep");
  ASSERT_EQ(::symlink(outside.c_str(), (g_DownloadsFolder + "/h/link").c_str()), 0);

  // The argument names the temporary file of a running transfer; no bookmark mentions it, so it
  // survives only because it is passed here.
  DeleteUnusedDownloads(g_DownloadsFolder + "/h/run.mp3.$tmp$");
  for (const char* f : {"h/general.mp3", "h/named.mp3", "h/recycled.mp3", "h/run.mp3.$tmp$"})
    EXPECT_TRUE(plat::FileExists(g_DownloadsFolder + "/" + f)) << f;
  for (const char* f : {"h/unused.mp3", "h/sub/old.mp3", "other.bin", "h/link"})
    EXPECT_FALSE(plat::PathExists(g_DownloadsFolder + "/" + f)) << f;
  // The folder goes as well once its only file has been deleted.
  EXPECT_FALSE(plat::PathExists(g_DownloadsFolder + "/h/sub"));
  EXPECT_EQ(ReadBytes(outside), "keep");
}

// The steps share marks and the files on disk, so their order matters: after operation 1,
// operation 4 handles nothing, and after operation 0 it handles both files. The count of 2
// includes the file in the subfolder.
TEST_F(BookmarkDownloadTest, AttributeOperations) {
  WriteBytes(g_DownloadsFolder + "/a", "x");
  WriteBytes(g_DownloadsFolder + "/s/b", "x");
  DownloadMarks marks;
  EXPECT_EQ(ApplyFileAttributeOperation(g_DownloadsFolder, 3, marks), 2);
  EXPECT_EQ(ApplyFileAttributeOperation(g_DownloadsFolder, 5, marks), 0);
  EXPECT_EQ(ApplyFileAttributeOperation(g_DownloadsFolder, 2, marks), 2);
  EXPECT_TRUE(marks.marked.empty());
  EXPECT_EQ(ApplyFileAttributeOperation(g_DownloadsFolder, 1, marks), 2);
  EXPECT_EQ(ApplyFileAttributeOperation(g_DownloadsFolder, 4, marks), 0);  // read-only files stay
  EXPECT_EQ(ApplyFileAttributeOperation(g_DownloadsFolder, 0, marks), 2);
  EXPECT_EQ(ApplyFileAttributeOperation(g_DownloadsFolder, 4, marks), 2);
  EXPECT_FALSE(plat::PathExists(g_DownloadsFolder + "/a"));
}

}  // namespace
