// The cache of the book table: after every kind of change to the library, and with a damaged
// or foreign cache file, a load must give exactly the table (and the report of skipped files)
// that a scan without a cache gives, reading again only what changed.
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "LibraryFixtures.h"
#include "foundation/config/AppGlobals.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "library/BookTableCache.h"
#include "platform/Clock.h"
#include "platform/Files.h"

namespace {

// Every field of every record, the table's own pointers as relations, and the skipped files.
std::vector<std::string> TableRows(const LibraryScanReport& report) {
  std::vector<std::string> rows;
  for (int i = 0; i < g_BookCount; ++i) {
    const BookRecord& r = g_BookTable[i];
    const BookInfo& b = r.info;
    std::ostringstream o;
    o << i << " path=" << r.path << " fromBooks=" << r.pathFromBooks << " file=" << r.fileName << " title=" << b.title
      << " display=" << b.displayName << " tree=" << b.treeItem << " id=" << b.uniqueId
      << " prefix=" << static_cast<int>(b.paragraphPrefix) << " inTitles=" << int{b.searchInTitles}
      << " mixed=" << b.mixedDisplay << " hidden=" << int{b.hiddenFromIndex} << " cosmetics=" << b.cosmeticsType
      << " vowels=" << b.vowelMode << " group=" << b.groupId << " owner=" << (b.owner == &r)
      << " index=" << b.tableIndex << " block=" << b.blockIndex << " blocks=" << r.blockCount
      << " parent=" << r.parentItem << " text=" << int{r.isTextBook} << " html=" << int{r.isHtmlBook}
      << " plain=" << int{r.isPlainFile} << " usable=" << int{r.isUsable} << " available=" << int{r.isAvailable}
      << " group=" << int{r.searchGroup} << " user=" << int{r.isUserBook} << " kind=" << static_cast<int>(r.kind);
    rows.push_back(o.str());
  }
  for (const SkippedBookFile& s : report.skipped) rows.push_back("skipped " + s.path + ": " + s.reason);
  rows.push_back("library=" + std::to_string(report.libraryBooks) + " user=" + std::to_string(report.userBooks));
  return rows;
}

void PutU64(std::string& s, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Writes bytes into a file where they stand, as an editor that saves in place does.
void OverwriteInPlace(const std::string& path, std::size_t offset, std::string_view bytes) {
  std::FILE* f = plat::OpenFile(path, "r+b");
  ASSERT_TRUE(f) << path;
  ASSERT_EQ(std::fseek(f, static_cast<long>(offset), SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fclose(f), 0);
}

class BookTableCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeLibrary(tmp.Path()); }
  // "sample-edge" and two files the scan skips for what they hold (those skips come from the
  // cache as well).
  void MakeLibrary(const std::string& folder) {
    lib = WriteSampleEdgeLibrary(folder);
    WriteBytes(lib.Book("05_odd/empty.txt"), "");
    WriteBytes(lib.Book("05_odd/binary.txt"), std::string("&UniqueId=77\r\n\0\0\x01", 17));
    cachePath = plat::JoinPath(lib.userData, BookTableCache::kFileName);
  }
  void TearDown() override {
    plat::SetClock(nullptr);
    g_SafeMode = false;
  }

  LibraryScanReport Load() {
    LibraryScanReport report;
    EXPECT_TRUE(BookLibrary::Instance().Load(lib.Folders(), &report));
    return report;
  }

  // Builds the cache as a start an hour after the library was written would: the scan's start
  // and the cache file's time lie an hour ahead, so that no file counts as written during it.
  void BuildCacheAnHourLater() {
    plat::FakeClock later;
    later.wall = plat::WallTime() + 3600;
    plat::SetClock(&later);
    LibraryScanReport report = Load();
    plat::SetClock(nullptr);
    ASSERT_TRUE(report.cacheSaved);
    plat::FileInfo info = plat::Stat(cachePath);
    ASSERT_TRUE(info.exists);
    ASSERT_TRUE(plat::SetModifiedTime(cachePath, info.modifiedNs + 3600'000'000'000LL));
    // Changes made from here on fall in a later tick of the file system's clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }

  // The table a scan gives without a cache; the cache file is left as it was.
  std::vector<std::string> FreshTable() {
    std::string aside = cachePath + ".aside";
    bool had = plat::RenameFile(cachePath, aside);
    LibraryScanReport report = Load();
    EXPECT_EQ(report.booksFromCache, 0);
    plat::RemoveFile(cachePath);
    if (had) {
      EXPECT_TRUE(plat::RenameFile(aside, cachePath));
    }
    return TableRows(report);
  }

  TempFolder tmp;
  MessageCatcher messages;
  SampleLibrary lib;
  std::string cachePath;
};

// The books of the Books folder that the cache can hold: 5 of "sample", 154 of "sample-edge"
// (the shortcuts are always read again).
constexpr int kCachedBooks = 159;

TEST_F(BookTableCacheTest, EveryChangeGivesTheTableOfAFreshScan) {
  // Each case has a library of its own; the paths are those of the current one.
  auto tiny = [&] { return lib.Book("04_קצה/tiny_2001.txt"); };
  struct Case {
    const char* name;
    std::function<void()> change;
    int fromCache;  // books taken from the cache by the load after the change
    bool saved;     // the cache is rewritten
  };
  const Case cases[] = {
      {"nothing changed", [] {}, kCachedBooks, false},
      {"new file", [&] { WriteBytes(lib.Book("04_קצה/tiny_3000.txt"), "&UniqueId=3000\r\n$ new\r\n"); }, kCachedBooks,
       true},
      // The shell link points at this one: its record must change although the link did not.
      {"removed file", [&] { ASSERT_TRUE(plat::RemoveFile(lib.Book("01_תנך/בראשית.txt"))); }, kCachedBooks - 1, true},
      {"renamed file", [&] { ASSERT_TRUE(plat::RenameFile(tiny(), lib.Book("04_קצה/tiny_9999.txt"))); },
       kCachedBooks - 1, true},
      {"renamed folder", [&] { ASSERT_TRUE(plat::RenameFile(lib.Book("02_משנה"), lib.Book("06_משנה"))); },
       kCachedBooks - 2, true},
      // "&UniqueId=2001" becomes "&UniqueId=2009": same size, edited where it stands.
      {"header edited in place, same size", [&] { OverwriteInPlace(tiny(), 13, "9"); }, kCachedBooks - 1, true},
      // The same, with the write time put back as it was: only the status change time tells.
      {"header edited in place, write time kept",
       [&] {
         std::int64_t was = plat::Stat(tiny()).modifiedNs;
         OverwriteInPlace(tiny(), 13, "9");
         ASSERT_TRUE(plat::SetModifiedTime(tiny(), was));
       },
       kCachedBooks - 1, true},
      {"title made longer", [&] { WriteBytes(tiny(), "&UniqueId=2001\r\n$ a longer title\r\n"); }, kCachedBooks - 1,
       true},
      {"empty file filled", [&] { WriteBytes(lib.Book("05_odd/empty.txt"), "$ filled\r\n"); }, kCachedBooks, true},
      {"book emptied", [&] { WriteBytes(tiny(), ""); }, kCachedBooks - 1, true},
      {"user's book added", [&] { WriteBytes(plat::JoinPath(lib.userData, "MyBooks/mine.txt"), "x\r\n"); },
       kCachedBooks, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    MakeLibrary(folder.Path());
    BuildCacheAnHourLater();
    c.change();
    LibraryScanReport report = Load();
    EXPECT_EQ(report.booksFromCache, c.fromCache);
    EXPECT_EQ(report.cacheSaved, c.saved);
    std::vector<std::string> cached = TableRows(report);
    EXPECT_EQ(cached, FreshTable());
    // The rewritten cache holds the change: the next load reads nothing again (the files it
    // reread count as written during that load's scan, so it too is moved an hour on).
    if (c.saved) {
      BuildCacheAnHourLater();
      LibraryScanReport again = Load();
      EXPECT_FALSE(again.cacheSaved);
      EXPECT_EQ(TableRows(again), cached);
    }
  }
}

TEST_F(BookTableCacheTest, ADamagedForeignOrOtherVersionCacheIsIgnoredAndReplaced) {
  BuildCacheAnHourLater();
  const std::string good = ReadBytes(cachePath);
  ASSERT_GT(good.size(), 100u);
  std::string otherVersion = good;
  otherVersion[BookTableCache::kMagic.size()] = static_cast<char>(BookTableCache::kVersion + 1);
  PutU64(otherVersion, otherVersion.size() - 8,
         BookTableCacheChecksum(std::string_view(otherVersion).substr(0, otherVersion.size() - 8)));
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x20;
  // A changed count with a matching hash: the entries no longer fill the file exactly.
  std::string badCount = good;
  badCount[BookTableCache::kMagic.size() + 12] ^= 1;
  PutU64(badCount, badCount.size() - 8,
         BookTableCacheChecksum(std::string_view(badCount).substr(0, badCount.size() - 8)));
  const std::pair<const char*, std::string> damaged[] = {
      {"other version", otherVersion},
      {"a byte changed", flipped},
      {"cut short", good.substr(0, good.size() - 100)},
      {"only the magic", std::string(BookTableCache::kMagic)},
      {"empty", ""},
      {"foreign", "[General]\r\nThis=is a settings file\r\n"},
      {"entry count changed", badCount},
  };
  std::vector<std::string> fresh = FreshTable();
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    WriteBytes(cachePath, bytes);
    ASSERT_TRUE(plat::SetModifiedTime(cachePath, plat::Stat(cachePath).modifiedNs + 3600'000'000'000LL));
    LibraryScanReport report = Load();
    EXPECT_EQ(report.booksFromCache, 0);
    EXPECT_TRUE(report.cacheSaved);
    EXPECT_EQ(TableRows(report), fresh);
    BookTableCache check;
    EXPECT_TRUE(check.Load(cachePath));
    EXPECT_EQ(check.Count(), kCachedBooks + 2);  // and the two skipped files
  }
  // The good file, put back, is used again.
  WriteBytes(cachePath, good);
  ASSERT_TRUE(plat::SetModifiedTime(cachePath, plat::Stat(cachePath).modifiedNs + 3600'000'000'000LL));
  EXPECT_EQ(Load().booksFromCache, kCachedBooks);
}

TEST_F(BookTableCacheTest, FilesTouchedDuringTheScanThatMadeTheCacheAreReadAgain) {
  // A start right after the library was written: every file was touched within the last
  // seconds, so none of them is trusted at the next start, which reads them all. The files are
  // touched again just before that start, so that a slow machine's set-up cannot age them.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(plat::ToSystemPath(tmp.Path())))
    if (entry.is_regular_file())
      std::filesystem::last_write_time(entry.path(), std::filesystem::last_write_time(entry.path()));
  LibraryScanReport first = Load();
  EXPECT_EQ(first.booksFromCache, 0);
  EXPECT_TRUE(first.cacheSaved);
  LibraryScanReport second = Load();
  EXPECT_EQ(second.booksFromCache, 0);
  EXPECT_EQ(TableRows(second), FreshTable());
}

TEST_F(BookTableCacheTest, SafeModeNeitherReadsNorWritesTheCache) {
  g_SafeMode = true;
  LibraryScanReport report = Load();
  EXPECT_FALSE(report.cacheSaved);
  EXPECT_FALSE(plat::PathExists(cachePath));
  g_SafeMode = false;
  BuildCacheAnHourLater();
  const std::string bytes = ReadBytes(cachePath);
  const std::int64_t time = plat::Stat(cachePath).modifiedNs;
  WriteBytes(lib.Book("04_קצה/tiny_3000.txt"), "&UniqueId=3000\r\n$ new\r\n");
  g_SafeMode = true;
  report = Load();
  EXPECT_EQ(report.booksFromCache, 0);
  EXPECT_FALSE(report.cacheSaved);
  EXPECT_EQ(ReadBytes(cachePath), bytes);
  EXPECT_EQ(plat::Stat(cachePath).modifiedNs, time);
}

// The walk's reading may be done ahead, on a worker thread, while the program does other
// work: the load that takes it over gives the table, the skipped files and the cache of a
// load on its own, with or without a cache. A read-ahead of other folders is not used, and a
// read-ahead serves one load only, so that no later load works from an old listing.
TEST_F(BookTableCacheTest, AReadAheadGivesTheLoadOfItsFoldersTheirOwnTable) {
  BookLibrary& library = BookLibrary::Instance();
  // Without a cache: the read-ahead reads every file (and the load writes the cache).
  std::vector<std::string> fresh = FreshTable();
  library.StartReadAhead(lib.Folders());
  LibraryScanReport first = Load();
  EXPECT_EQ(first.booksFromCache, 0);
  EXPECT_TRUE(first.cacheSaved);
  EXPECT_EQ(TableRows(first), fresh);

  BuildCacheAnHourLater();
  library.StartReadAhead(lib.Folders());
  LibraryScanReport cached = Load();
  EXPECT_EQ(cached.booksFromCache, kCachedBooks);
  EXPECT_FALSE(cached.cacheSaved);
  EXPECT_EQ(TableRows(cached), fresh);

  TempFolder elsewhere;
  SampleLibrary other = WriteSampleLibrary(elsewhere.Path());
  library.StartReadAhead(other.Folders());
  EXPECT_EQ(TableRows(Load()), fresh);

  library.StartReadAhead(lib.Folders());
  Load();
  WriteBytes(lib.Book("04_קצה/tiny_3000.txt"), "&UniqueId=3000\r\n$ new\r\n");
  LibraryScanReport later = Load();
  EXPECT_EQ(later.libraryBooks, cached.libraryBooks + 1);
  EXPECT_EQ(TableRows(later), FreshTable());
}

TEST(BookTableScan, BooksAndSkippedFilesComeInWalkOrder) {
  // Files read on several threads still come in the order of the walk: 4 folders (one nested)
  // of 250 books whose ids count up in name order, every 50th file empty.
  MessageCatcher messages;
  TempFolder tmp;
  SampleLibrary lib;
  lib.program = tmp.Path() + "/program";
  lib.userData = tmp.Path() + "/ZidizavUserData";
  ASSERT_TRUE(plat::MakeFolders(lib.userData));
  const char* folders[] = {"a", "b", "b/c", "d"};  // "b/c" comes after b's own files ("c" > "0...")
  std::vector<std::string> expectedSkips;
  int id = 0;
  for (const char* folder : folders)
    for (int i = 0; i < 250; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d.txt", i);
      std::string path = lib.program + "/Books/" + folder + "/" + name;
      if (i == 0) {
        ASSERT_TRUE(plat::MakeFolders(plat::FolderOf(path)));
      }
      std::FILE* f = plat::OpenFile(path, "wb");
      ASSERT_TRUE(f);
      if (i % 50 == 7) expectedSkips.push_back(path);
      else std::fputs(("&UniqueId=" + std::to_string(++id) + "\r\n").c_str(), f);
      std::fclose(f);
    }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The first load as an hour later, so that the second takes every book from the cache.
    plat::FakeClock later;
    later.wall = plat::WallTime() + 3600;
    if (round == 0) plat::SetClock(&later);
    LibraryScanReport report;
    ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders(), &report));
    plat::SetClock(nullptr);
    std::string cache = plat::JoinPath(lib.userData, BookTableCache::kFileName);
    if (round == 0) {
      ASSERT_TRUE(plat::SetModifiedTime(cache, plat::Stat(cache).modifiedNs + 3600'000'000'000LL));
    }
    EXPECT_EQ(report.booksFromCache, round == 0 ? 0 : id);
    ASSERT_EQ(g_BookCount, id);
    for (int i = 0; i < g_BookCount; ++i) ASSERT_EQ(g_BookTable[i].info.uniqueId, i + 1) << g_BookTable[i].path;
    std::vector<std::string> skips;
    for (const SkippedBookFile& f : report.skipped) skips.push_back(f.path);
    EXPECT_EQ(skips, expectedSkips);
  }
}

TEST(BookTableScan, AFolderLinkThatLeadsBackIsWalkedOnlyToTheDepthLimit) {
  MessageCatcher messages;
  TempFolder tmp;
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  WriteBytes(lib.Book("00_loop/book.txt"), "&UniqueId=500\r\n$ loop\r\n");
  ASSERT_EQ(::symlink(".", plat::ToSystemPath(lib.Book("00_loop/again")).c_str()), 0);
  for (int round = 0; round < 2; ++round) {  // without and with the cache
    SCOPED_TRACE(round);
    LibraryScanReport report;
    ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders(), &report));
    // 00_loop and 15 more levels through the link, then the walk stops; "again" comes before
    // "book.txt", so the deepest book comes first.
    ASSERT_EQ(report.libraryBooks, 16 + 5);
    std::string path = "Books/00_loop";
    for (int i = 15; i >= 0; --i) {
      EXPECT_EQ(g_BookTable[i].pathFromBooks, path + "/book.txt") << i;
      path += "/again";
    }
    EXPECT_EQ(g_BookTable[16].pathFromBooks, H("Books/01_תנך/בראשית.txt"));
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].reason, "folder nested too deep");
    EXPECT_EQ(report.skipped[0].path, lib.program + "/" + path);
  }
}

TEST(BookTableCacheFile, EntriesRoundTripByteForByte) {
  CachedBookFile book;
  book.relativePath = H("01_תנך/בראשית.txt");
  book.size = 1234;
  book.modifiedNs = 1'700'000'000'123'456'789LL;
  book.changedNs = 1'700'000'001'000'000'000LL;
  book.record.info.title = H("בראשית");
  book.record.info.displayName = "shown";
  book.record.info.cosmeticsType = "#nik=1#dzo=150#";
  book.record.info.uniqueId = -5;
  book.record.info.paragraphPrefix = static_cast<char>(0xE0);
  book.record.info.searchInTitles = 7;
  book.record.info.mixedDisplay = 3;
  book.record.info.hiddenFromIndex = 2;
  book.record.info.groupId = 44;
  book.record.kind = BookFileKind::kHtml;
  book.record.isHtmlBook = 1;
  book.record.isUsable = 1;
  book.record.isAvailable = 1;
  book.record.blockCount = 1;
  CachedBookFile skipped;
  skipped.relativePath = "odd/binary.txt";
  skipped.size = 9;
  skipped.skipReason = "not a text file";
  BookTableCacheWriter writer(1'700'000'500);
  writer.Add(book);
  writer.Add(skipped);
  std::string bytes = writer.Bytes();
  BookTableCache cache;
  ASSERT_TRUE(cache.Parse(bytes, 1'800'000'000'000'000'000LL));
  ASSERT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.ScanStartSeconds(), 1'700'000'500);
  CachedBookFile a = cache.Entry(0), b = cache.Entry(1);
  EXPECT_EQ(a.relativePath, book.relativePath);
  EXPECT_EQ(a.size, 1234u);
  EXPECT_EQ(a.modifiedNs, book.modifiedNs);
  EXPECT_EQ(a.changedNs, book.changedNs);
  EXPECT_EQ(a.skipReason, "");
  EXPECT_EQ(a.record.info.title, book.record.info.title);
  EXPECT_EQ(a.record.info.displayName, "shown");
  EXPECT_EQ(a.record.info.cosmeticsType, book.record.info.cosmeticsType);
  EXPECT_EQ(a.record.info.uniqueId, -5);
  EXPECT_EQ(a.record.info.paragraphPrefix, static_cast<char>(0xE0));
  EXPECT_EQ(a.record.info.searchInTitles, 7);
  EXPECT_EQ(a.record.info.mixedDisplay, 3);
  EXPECT_EQ(a.record.info.hiddenFromIndex, 2);
  EXPECT_EQ(a.record.info.groupId, 44);
  EXPECT_EQ(a.record.kind, BookFileKind::kHtml);
  EXPECT_TRUE(a.record.isHtmlBook && a.record.isUsable && a.record.isAvailable);
  EXPECT_FALSE(a.record.isTextBook || a.record.isPlainFile);
  EXPECT_EQ(b.skipReason, "not a text file");
  // Found only with the same size and times.
  EXPECT_EQ(cache.FindCurrent(book.relativePath, 1234, book.modifiedNs, book.changedNs), 0);
  EXPECT_EQ(cache.FindCurrent(book.relativePath, 1235, book.modifiedNs, book.changedNs), -1);
  EXPECT_EQ(cache.FindCurrent(book.relativePath, 1234, book.modifiedNs + 1, book.changedNs), -1);
  EXPECT_EQ(cache.FindCurrent(book.relativePath, 1234, book.modifiedNs, book.changedNs + 1), -1);
  EXPECT_EQ(cache.FindCurrent("01/other.txt", 1234, book.modifiedNs, book.changedNs), -1);
  // Written back, decoded entries and entries taken over give the same bytes.
  BookTableCacheWriter again(1'700'000'500), copied(1'700'000'500);
  again.Add(a);
  again.Add(b);
  copied.AddEntryOf(cache, 0);
  copied.AddEntryOf(cache, 1);
  EXPECT_EQ(again.Bytes(), bytes);
  EXPECT_EQ(copied.Bytes(), bytes);
  // A file changed less than two seconds before the scan began, or before the cache file was
  // written, is not trusted.
  BookTableCacheWriter early(1'700'000'002);
  early.Add(book);
  BookTableCache close;
  ASSERT_TRUE(close.Parse(early.Bytes(), 1'800'000'000'000'000'000LL));
  EXPECT_EQ(close.FindCurrent(book.relativePath, 1234, book.modifiedNs, book.changedNs), -1);
  ASSERT_TRUE(close.Parse(bytes, book.changedNs + 1'999'999'999));
  EXPECT_EQ(close.FindCurrent(book.relativePath, 1234, book.modifiedNs, book.changedNs), -1);
  ASSERT_TRUE(close.Parse(bytes, book.changedNs + 2'000'000'001));
  EXPECT_EQ(close.FindCurrent(book.relativePath, 1234, book.modifiedNs, book.changedNs), 0);
}

}  // namespace
