// The checks of the book table on the small libraries "sample" and "sample-edge": the scan,
// the look-ups by id, display options, descrambling, the user's books, BooksConfig.txt,
// shortcuts, heading lines and the table's capacity.
#include <gtest/gtest.h>

#include <climits>

#include "LibraryFixtures.h"
#include "foundation/config/ConfigFile.h"
#include "library/BookHeader.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "library/BookText.h"
#include "library/CosmeticsOptions.h"
#include "library/LibrarySettings.h"
#include "library/LinkFiles.h"
#include "library/UserBookRegistry.h"
#include "platform/Files.h"

namespace {

class SampleTest : public ::testing::Test {
 protected:
  void Load(const SampleLibrary& lib) { ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders(), &report)); }
  TempFolder tmp;
  MessageCatcher messages;
  LibraryScanReport report;
};

std::vector<int> Ids() {
  std::vector<int> ids;
  for (int i = 0; i < g_BookCount; ++i) ids.push_back(g_BookTable[i].info.uniqueId);
  return ids;
}

TEST_F(SampleTest, ScanGivesTableOrderFlagsAndPaths) {
  for (const char* spelling : {"Books", "BOOKS"}) {
    SCOPED_TRACE(spelling);
    TempFolder folder;
    SampleLibrary lib = WriteSampleLibrary(folder.Path(), spelling);
    Load(lib);
    ASSERT_EQ(g_BookCount, 6);
    EXPECT_EQ(Ids(), (std::vector<int>{1001, 1003, 1002, 0, 0, 20000}));
    EXPECT_EQ(g_BookTable[3].fileName, H("טיוטה!.txt"));
    EXPECT_EQ(g_BookTable[4].fileName, H("עזרה.htm"));
    EXPECT_EQ(g_BookTable[0].pathFromBooks, std::string(spelling) + "/" + H("01_תנך/בראשית.txt"));
    EXPECT_EQ(g_BookTable[0].path, plat::JoinPath(lib.program, std::string(spelling) + "/" + H("01_תנך/בראשית.txt")));
    EXPECT_EQ(g_BookTable[0].fileName, H("בראשית.txt"));
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(g_BookTable[i].isTextBook) << i;
      EXPECT_TRUE(g_BookTable[i].isPlainFile) << i;
      EXPECT_FALSE(g_BookTable[i].isHtmlBook) << i;
    }
    EXPECT_TRUE(g_BookTable[3].isTextBook);
    EXPECT_FALSE(g_BookTable[3].isPlainFile);  // the '!' in the name
    EXPECT_TRUE(g_BookTable[4].isHtmlBook);
    EXPECT_FALSE(g_BookTable[4].isTextBook);
    EXPECT_FALSE(g_BookTable[4].isPlainFile);
    // Titles: the '$' line, else the file name; a user book is named by its file.
    EXPECT_EQ(g_BookTable[1].info.title, H("תורה בטעמים"));
    EXPECT_EQ(g_BookTable[3].info.title, H("טיוטה"));
    EXPECT_EQ(g_BookTable[4].info.title, H("עזרה"));
    EXPECT_EQ(g_BookTable[5].info.title, H("הערות שלי"));
    EXPECT_TRUE(g_BookTable[5].isUserBook);
    EXPECT_EQ(g_BookTable[5].pathFromBooks, g_BookTable[5].path);
    for (int i = 0; i < g_BookCount; ++i) {
      const BookRecord& r = g_BookTable[i];
      EXPECT_EQ(r.info.owner, &r);
      EXPECT_EQ(r.info.tableIndex, i);
      EXPECT_EQ(r.blockCount, 1);
      EXPECT_TRUE(r.isUsable && r.isAvailable);
      EXPECT_EQ(r.parentItem, kTreeRootItem);
      EXPECT_EQ(r.info.treeItem, kNoTreeItem);
      EXPECT_EQ(r.searchGroup, 255);
    }
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(report.libraryBooks, 5);
    EXPECT_EQ(report.userBooks, 1);
  }
}

TEST_F(SampleTest, LookUpByUniqueId) {
  Load(WriteSampleLibrary(tmp.Path()));
  BookInfo* b = GlobalFindBookByUniqueId(1001);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->title, H("בראשית"));
  EXPECT_EQ(b->displayName, "");
  EXPECT_EQ(b->hiddenFromIndex, 0);
  EXPECT_EQ(b->vowelMode, 1);
  EXPECT_EQ(b->cosmeticsType, "#nik=1#dzo=150#");
  EXPECT_EQ(GlobalFindBookByUniqueId(1003)->vowelMode, 2);
  EXPECT_EQ(GlobalFindBookByUniqueId(1002)->vowelMode, 0);
  for (int id : {0, -3, 424242}) EXPECT_EQ(GlobalFindBookByUniqueId(id), nullptr) << id;
  EXPECT_EQ(GlobalFindBookByUniqueId(INT_MAX), nullptr);
  ASSERT_NE(GlobalFindBookByUniqueId(1002), nullptr);
  EXPECT_EQ(GlobalFindBookByUniqueId(1002)->title, H("משנה ברכות"));
  EXPECT_EQ(GlobalFindBookByUniqueId(20000)->owner, &g_BookTable[5]);
}

TEST_F(SampleTest, IndexAgreesWithLinearScanOnManyBooks) {
  Load(WriteSampleEdgeLibrary(tmp.Path()));
  ASSERT_GT(g_BookCount, kIdIndexThreshold);
  auto linear = [](int id) -> BookInfo* {
    for (int i = 0; i < g_BookCount; ++i)
      if (g_BookTable[i].info.uniqueId == id) return &g_BookTable[i].info;
    return nullptr;
  };
  for (int id = -2; id <= 2200; ++id) {
    BookInfo* expect = id >= 1 ? linear(id) : nullptr;
    ASSERT_EQ(GlobalFindBookByUniqueId(id), expect) << id;
  }
  ASSERT_EQ(GlobalFindBookByUniqueId(20000), linear(20000));
  // The duplicate 1001: the first file in table order wins, and the scan reports it.
  EXPECT_EQ(GlobalFindBookByUniqueId(1001)->owner->fileName, H("בראשית.txt"));
  ASSERT_EQ(report.duplicateIds.size(), 1u);
  EXPECT_EQ(g_BookTable[report.duplicateIds[0][1]].fileName, "second_1001.txt");
  // An id changed in place is found once the index is marked for rebuilding.
  BookInfo* tiny = GlobalFindBookByUniqueId(2005);
  tiny->uniqueId = 3005;
  EXPECT_EQ(GlobalFindBookByUniqueId(INT_MAX), nullptr);
  EXPECT_EQ(GlobalFindBookByUniqueId(3005), tiny);
  EXPECT_EQ(GlobalFindBookByUniqueId(2005), nullptr);
}

TEST_F(SampleTest, ReadBookUniqueIdAndHeaderPairs) {
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  EXPECT_EQ(ReadBookUniqueId(lib.Book("01_תנך/בראשית.txt")), 1001);
  EXPECT_EQ(ReadBookUniqueId(lib.Book("02_משנה/טיוטה!.txt")), 0);
  EXPECT_EQ(ReadBookUniqueId(lib.Book("missing.txt")), 0);
  std::string path = tmp.Sub("nbsp.txt");
  WriteBytes(path, "&CosmeticsType=#ip2=&nbsp;#&UniqueId=7\r\n$ x\r\n");
  EXPECT_EQ(ReadBookUniqueId(path), 7);
  BookRecord r;
  std::string why;
  ASSERT_TRUE(BookLibrary::ReadBookFile(path, r, why));
  EXPECT_EQ(r.info.cosmeticsType, "#ip2=&nbsp;#");
  EXPECT_EQ(r.info.uniqueId, 7);
}

TEST_F(SampleTest, DisplayOptionsFollowReferencesAtMostFourHops) {
  Load(WriteSampleEdgeLibrary(tmp.Path()));
  std::string out = "stale";
  GlobalGetBookCosmetics(out, GlobalFindBookByUniqueId(1001));
  EXPECT_EQ(out, "#nik=1#dzo=150#");
  GlobalGetBookCosmetics(out, GlobalFindBookByUniqueId(1004));
  EXPECT_EQ(out, "#nik=1#dzo=150#");
  EXPECT_EQ(GlobalFindBookByUniqueId(1004)->vowelMode, 1);  // the mode follows the reference
  GlobalGetBookCosmetics(out, GlobalFindBookByUniqueId(1005));
  EXPECT_EQ(out, "");
  EXPECT_EQ(GetBookCosmetics(GlobalFindBookByUniqueId(1006)), "");
  EXPECT_EQ(GetBookCosmetics(nullptr), "");
  // A chain of exactly four references resolves; five do not.
  BookInfo* b = GlobalFindBookByUniqueId(2001);
  for (int i = 0; i < 5; ++i) GlobalFindBookByUniqueId(2001 + i)->cosmeticsType = "=" + std::to_string(2002 + i);
  GlobalFindBookByUniqueId(2006)->cosmeticsType = "#orp=1#";
  EXPECT_EQ(GetBookCosmetics(GlobalFindBookByUniqueId(2002)), "#orp=1#");
  EXPECT_EQ(GetBookCosmetics(b), "");
  // A reference to a book that is not there.
  GlobalFindBookByUniqueId(2010)->cosmeticsType = "=9999";
  EXPECT_EQ(GetBookCosmetics(GlobalFindBookByUniqueId(2010)), "");
}

TEST_F(SampleTest, ScrambledBooks) {
  Load(WriteSampleLibrary(tmp.Path()));
  BookInfo copy = *GlobalFindBookByUniqueId(1001);
  g_GpActive = true;
  EXPECT_FALSE(GlobalFindBookByUniqueId(1001)->IsScrambled());
  copy.cosmeticsType = "#nik=1#orp=1#dzo=150#";
  EXPECT_TRUE(copy.IsScrambled());
  g_GpActive = false;
  EXPECT_FALSE(copy.IsScrambled());
  g_GpActive = true;
  // Config.txt switches it; it is on when the key is missing.
  ConfigFile config;
  config.LoadFromText("[General]\r\nGpActive=0\r\n");
  LoadLibrarySettings(config);
  EXPECT_FALSE(g_GpActive);
  config.LoadFromText("[General]\r\n");
  LoadLibrarySettings(config);
  EXPECT_TRUE(g_GpActive);
}

TEST_F(SampleTest, UserBooksKeepTheirIdsAcrossRestartsAndReloads) {
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  Load(lib);
  EXPECT_EQ(FindUserBookId(H("#0000_הערות שלי")), 20000);
  EXPECT_EQ(FindUserBookId(H("#0000_לא קיים")), 0);
  EXPECT_EQ(GetUserBookCount(), 1);
  // A restart: a fresh registry read from its file.
  GlobalUserBookRegistry().Clear();
  Load(lib);
  EXPECT_EQ(FindUserBookId(H("#0000_הערות שלי")), 20000);
  // A new file sorts first but takes the next id; the old one keeps its id.
  WriteBytes(plat::JoinPath(lib.userData, H("MyBooks/0000_ב.txt")), "\r\n\r\n# x\r\n");
  int hookCalls = 0;
  // The hook learns where the handles held from before the reload lead now: a user's book that
  // moved to another record is found by its id, a library book stays itself.
  BookInfo* library = GlobalFindBookByUniqueId(1002);
  BookInfo* notes = GlobalFindBookByUniqueId(20000);
  BookInfo* second = nullptr;
  BookInfo *libraryNow = nullptr, *notesNow = nullptr, *nullNow = library, *secondNow = library;
  struct HookReset {
    ~HookReset() { BookLibrary::Instance().SetBooksChangedHook({}); }
  } hookReset;  // the hook sees this test's locals: it must not outlive a failed assertion
  BookLibrary::Instance().SetBooksChangedHook([&](const ReloadedBooks& reloaded) {
    ++hookCalls;
    libraryNow = reloaded.Current(library);
    notesNow = reloaded.Current(notes);
    nullNow = reloaded.Current(nullptr);
    secondNow = reloaded.Current(second);
  });
  GlobalReloadMyBooks();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(libraryNow, library);
  EXPECT_EQ(nullNow, nullptr);
  ASSERT_NE(notesNow, nullptr);
  EXPECT_EQ(notesNow, GlobalFindBookByUniqueId(20000));
  EXPECT_EQ(notesNow->title, H("הערות שלי"));
  EXPECT_NE(notesNow, notes);  // the new book took its record
  EXPECT_EQ(FindUserBookId(H("#0000_ב")), 20001);
  EXPECT_EQ(FindUserBookId(H("#0000_הערות שלי")), 20000);
  ASSERT_EQ(g_BookCount, 7);
  EXPECT_EQ(g_BookTable[5].info.uniqueId, 20001);  // name order: ב before ה
  EXPECT_EQ(g_BookTable[6].info.uniqueId, 20000);
  EXPECT_EQ(GlobalFindBookByUniqueId(20001)->title, H("ב"));
  EXPECT_EQ(GlobalFindBookByUniqueId(1002), library);  // library records stay where they were
  std::string name;
  int id = 0;
  EXPECT_TRUE(GetUserBook(1, name, id));
  EXPECT_EQ(name, H("#0000_ב"));
  EXPECT_EQ(id, 20001);
  EXPECT_FALSE(GetUserBook(2, name, id));
  // And after a second restart both ids hold.
  GlobalUserBookRegistry().Clear();
  Load(lib);
  EXPECT_EQ(GlobalFindBookByUniqueId(20001)->title, H("ב"));
  EXPECT_EQ(GlobalFindBookByUniqueId(20000)->title, H("הערות שלי"));
  // A user's book whose file is gone leads nowhere; its neighbour is found in its new place.
  second = GlobalFindBookByUniqueId(20001);
  notes = GlobalFindBookByUniqueId(20000);
  ASSERT_TRUE(plat::RemoveFile(plat::JoinPath(lib.userData, H("MyBooks/0000_ב.txt"))));
  GlobalReloadMyBooks();
  EXPECT_EQ(hookCalls, 2);
  EXPECT_EQ(secondNow, nullptr);
  EXPECT_EQ(notesNow, GlobalFindBookByUniqueId(20000));
  EXPECT_EQ(notesNow, second);  // slid into the record of the removed book
}

// Books that a download or an import writes into the Books folder join the table without a new
// start: only the new files of the named folders are read; the user's books follow them again.
TEST_F(SampleTest, NewBooksOfChangedFoldersJoinTheTable) {
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  Load(lib);
  ASSERT_EQ(g_BookCount, 6);
  const int libraryBefore = BookLibrary::Instance().LibraryBookCount();
  BookInfo* library = GlobalFindBookByUniqueId(1002);
  BookInfo* notes = GlobalFindBookByUniqueId(20000);
  int hookCalls = 0;
  BookInfo *libraryNow = nullptr, *notesNow = nullptr;
  struct HookReset {
    ~HookReset() { BookLibrary::Instance().SetBooksChangedHook({}); }
  } hookReset;
  BookLibrary::Instance().SetBooksChangedHook([&](const ReloadedBooks& reloaded) {
    ++hookCalls;
    libraryNow = reloaded.Current(library);
    notesNow = reloaded.Current(notes);
  });
  const std::string mishna = plat::FolderOf(lib.Book("02_משנה/ברכות.txt"));
  // Nothing new: nothing changes and the hook is not called.
  EXPECT_EQ(BookLibrary::Instance().AddNewBooks({mishna}), 0);
  EXPECT_EQ(hookCalls, 0);

  WriteBytes(lib.Book("02_משנה/פאה.txt"), "&UniqueId=1900\r\n$ " + H("פאה") + "\r\n");
  WriteBytes(lib.Book("02_משנה/סדר/שבת.txt"), "&UniqueId=1901\r\n$ " + H("שבת") + "\r\n");
  // A new file whose id another book carries: kept and reported; the older one is found by id.
  WriteBytes(lib.Book("02_משנה/כפול.txt"), "&UniqueId=1001\r\n$ x\r\n");
  // A folder not named, and folders outside the Books folder, are not looked at.
  WriteBytes(lib.Book("01_תנך/שמות.txt"), "&UniqueId=1902\r\n$ x\r\n");
  WriteBytes(plat::JoinPath(tmp.Path(), "outside/o.txt"), "&UniqueId=1903\r\n$ x\r\n");
  LibraryScanReport added;
  EXPECT_EQ(
      BookLibrary::Instance().AddNewBooks(
          {mishna, mishna + "/" + H("סדר"), plat::JoinPath(tmp.Path(), "outside"), mishna + "/../../outside"}, &added),
      3);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(libraryNow, library);
  ASSERT_NE(notesNow, nullptr);
  EXPECT_EQ(notesNow, GlobalFindBookByUniqueId(20000));
  EXPECT_EQ(notesNow->title, H("הערות שלי"));
  EXPECT_EQ(BookLibrary::Instance().LibraryBookCount(), libraryBefore + 3);
  ASSERT_EQ(g_BookCount, 9);
  // In walk order after the library's other books; the user's books last.
  EXPECT_EQ(g_BookTable[libraryBefore].info.uniqueId, 1001);
  EXPECT_EQ(g_BookTable[libraryBefore + 1].info.uniqueId, 1901);
  EXPECT_EQ(g_BookTable[libraryBefore + 2].info.uniqueId, 1900);
  EXPECT_TRUE(g_BookTable[g_BookCount - 1].isUserBook);
  EXPECT_EQ(GlobalFindBookByUniqueId(1900)->title, H("פאה"));
  EXPECT_EQ(GlobalFindBookByUniqueId(1001), &g_BookTable[0].info);
  EXPECT_EQ(GlobalFindBookByUniqueId(1902), nullptr);
  EXPECT_EQ(GlobalFindBookByUniqueId(1903), nullptr);
  ASSERT_EQ(added.duplicateIds.size(), 1u);
  EXPECT_EQ(added.duplicateIds[0], (std::vector<int>{0, libraryBefore}));
  EXPECT_EQ(FindUserBookId(H("#0000_הערות שלי")), 20000);
  // The whole Books folder: only the file not yet held comes in.
  EXPECT_EQ(BookLibrary::Instance().AddNewBooks({plat::JoinPath(lib.program, "Books")}), 1);
  EXPECT_EQ(GlobalFindBookByUniqueId(1902)->title, "x");
  EXPECT_EQ(hookCalls, 2);
}

TEST_F(SampleTest, BooksConfigOverridesTheHeader) {
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  Load(lib);
  EXPECT_EQ(GlobalFindBookByUniqueId(1002)->hiddenFromIndex, 0);
  WriteBytes(plat::JoinPath(lib.program, "BooksConfig.txt"),
             "[1002]\r\nHiddenFromIndex=1\r\n[1001]\r\nCosmeticsType=#nik=2#\r\nDisplayName=" + H("ספר ראשון") +
                 "\r\nSearchInTitles=0\r\nParagraphPrefix=*\r\nGroupId=17\r\nMixedDisplay=2\r\n");
  Load(lib);
  EXPECT_EQ(GlobalFindBookByUniqueId(1002)->hiddenFromIndex, 1);
  BookInfo* b = GlobalFindBookByUniqueId(1001);
  EXPECT_EQ(b->cosmeticsType, "#nik=2#");
  EXPECT_EQ(b->vowelMode, 2);
  EXPECT_EQ(b->displayName, H("ספר ראשון"));
  EXPECT_EQ(b->searchInTitles, 0);
  EXPECT_EQ(b->paragraphPrefix, '*');
  EXPECT_EQ(b->groupId, 17);
  EXPECT_TRUE(b->IsCombined());
  EXPECT_EQ(GlobalFindBookByUniqueId(1003)->hiddenFromIndex, 0);
}

TEST_F(SampleTest, ShortcutsResolve) {
  SampleLibrary lib = WriteSampleEdgeLibrary(tmp.Path());
  Load(lib);
  std::string target, shown;
  std::string edge = lib.Book("04_קצה");
  EXPECT_TRUE(GlobalResolveLinkFile(plat::JoinPath(edge, H("קיצור.lnk")), target, shown));
  EXPECT_EQ(target, lib.Book("01_תנך/בראשית.txt"));
  EXPECT_EQ(shown, H("קיצור"));
  EXPECT_TRUE(GlobalResolveLinkFile(plat::JoinPath(edge, H("אתר.url")), target, shown));
  EXPECT_EQ(target, "http://example.invalid/x");
  EXPECT_FALSE(GlobalResolveLinkFile(lib.Book("01_תנך/בראשית.txt"), target, shown));
  EXPECT_EQ(target, "");
  // Both are records of the table: the shell link reads as the text book it points at.
  const BookRecord* lnk = nullptr;
  const BookRecord* url = nullptr;
  for (int i = 0; i < g_BookCount; ++i) {
    if (g_BookTable[i].kind == BookFileKind::kShellLink) lnk = &g_BookTable[i];
    if (g_BookTable[i].kind == BookFileKind::kInternetShortcut) url = &g_BookTable[i];
  }
  ASSERT_TRUE(lnk && url);
  EXPECT_TRUE(lnk->isTextBook && lnk->isUsable);
  EXPECT_FALSE(url->isTextBook);
  EXPECT_TRUE(url->isUsable);
  EXPECT_EQ(lnk->info.title, H("קיצור"));
}

TEST_F(SampleTest, HeadingLines) {
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  Load(lib);
  std::string text = ReadBytes(lib.Book("01_תנך/בראשית.txt"));
  const BookInfo* book = GlobalFindBookByUniqueId(1001);
  auto at = [&](std::string_view utf8) { return text.find(H(utf8)); };
  // Counted from the first '$', CR LF included, "ויכלו" stands at 117.
  EXPECT_EQ(at("ויכלו") - text.find('$'), 117u);
  std::size_t inChapter = at("# פרק א") + 3;
  std::size_t inBookHeading = at("^ ספר בראשית") + 4;
  std::size_t inLine5 = at("ברא אלהים");
  EXPECT_TRUE(IsInHeadingLine(text, inChapter, book));
  EXPECT_TRUE(IsInHeadingLine(text, inBookHeading, book));
  EXPECT_TRUE(IsInHeadingLine(text, text.find('$') + 3, book));
  EXPECT_FALSE(IsInHeadingLine(text, inLine5, book));
  EXPECT_FALSE(IsInHeadingLine(text, 5, book));  // the header line
  // The line end belongs to the line it ends.
  std::size_t line4End = text.find("\r\n", at("# פרק א"));
  EXPECT_TRUE(IsInHeadingLine(text, line4End, book));
  EXPECT_TRUE(IsInHeadingLine(text, line4End + 1, book));
  EXPECT_FALSE(IsInHeadingLine(text, line4End + 2, book));
  // Back over a heading line: the end of line 3 (where its CR LF starts).
  std::size_t line3End = text.find("\r\n", at("^ ספר בראשית"));
  EXPECT_EQ(BackOverHeadingLine(text, inChapter, book), line3End);
  EXPECT_EQ(BackOverHeadingLine(text, inLine5, book), inLine5);
  // ParagraphPrefix lines count too.
  BookInfo withPrefix = *book;
  withPrefix.paragraphPrefix = text[inLine5];
  EXPECT_TRUE(IsInHeadingLine(text, inLine5 + 2, &withPrefix));
  EXPECT_FALSE(IsInHeadingLine(text, inLine5 + 2, nullptr));
  // A first line that is a heading backs over to the start; LF-only and CR-only texts.
  EXPECT_EQ(BackOverHeadingLine("# a\nb", 1, nullptr), 0u);
  EXPECT_EQ(BackOverHeadingLine("x\n# a\nb", 3, nullptr), 1u);
  EXPECT_EQ(BackOverHeadingLine("x\r# a\rb", 3, nullptr), 1u);
  EXPECT_TRUE(IsInHeadingLine("x\r@ a", 4, nullptr));
  EXPECT_TRUE(IsInHeadingLine("x\n# a", 100, nullptr));  // beyond the text: the last line
  EXPECT_FALSE(IsInHeadingLine("", 0, nullptr));
}

TEST(BookTableCapacity, FullTableRefusesWithOneMessage) {
  MessageCatcher messages;
  int count = 0;
  BookTable table(&count);
  BookRecord r;
  for (int i = 0; i < kMaxBooks; ++i) {
    r.info.uniqueId = i + 1;
    ASSERT_NE(table.Append(r), nullptr) << i;
  }
  EXPECT_EQ(count, kMaxBooks);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(table.Append(r), nullptr);
  EXPECT_EQ(table.Append(r), nullptr);
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(count, kMaxBooks);
  EXPECT_EQ(table.FindByUniqueId(kMaxBooks)->tableIndex, kMaxBooks - 1);
  EXPECT_EQ(&table[0].info, table.FindByUniqueId(1));
  // Room again after cutting back, and a new fill reports again.
  table.Truncate(kMaxBooks - 1);
  EXPECT_EQ(count, kMaxBooks - 1);
  EXPECT_NE(table.Append(r), nullptr);
  EXPECT_EQ(table.Append(r), nullptr);
  EXPECT_EQ(messages.Messages().size(), 2u);
}

TEST_F(SampleTest, ScanOfAFullTableStopsWithOneMessage) {
  // A library of more books than the table holds: the scan stops at the capacity, says so once
  // and lists what it left out.
  SampleLibrary lib;
  lib.program = tmp.Sub("big");
  lib.userData = tmp.Sub("big-user");
  const int files = kMaxBooks + 3;
  for (int i = 0; i < files; ++i) {
    std::string folder = plat::JoinPath(lib.program, "Books/" + std::to_string(1000 + i / 250));
    if (i % 250 == 0) {
      ASSERT_TRUE(plat::MakeFolders(folder));
    }
    std::FILE* f = plat::OpenFile(plat::JoinPath(folder, std::to_string(100000 + i) + ".txt"), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(("&UniqueId=" + std::to_string(i + 1) + "\r\n$ t\r\n").c_str(), f);
    std::fclose(f);
  }
  WriteBytes(plat::JoinPath(lib.userData, "MyBooks/0000_x.txt"), "# x\r\n");
  Load(lib);
  EXPECT_EQ(g_BookCount, kMaxBooks);
  EXPECT_TRUE(report.tableFull);
  EXPECT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(report.libraryBooks, kMaxBooks);
  EXPECT_EQ(report.userBooks, 0);
  ASSERT_FALSE(report.skipped.empty());
  EXPECT_EQ(report.skipped[0].reason, "the book table is full");
  EXPECT_EQ(GlobalFindBookByUniqueId(kMaxBooks)->tableIndex, kMaxBooks - 1);
  EXPECT_EQ(GlobalFindBookByUniqueId(kMaxBooks + 1), nullptr);
}

}  // namespace
