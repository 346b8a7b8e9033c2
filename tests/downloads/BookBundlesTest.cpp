// Bundles: reading and writing them, the marking rules of the import, the import of books
// into the library with its backup, and the sanitiser that every imported book goes through.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>

#include "downloads/BookBundles.h"
#include "downloads/BookTextSanitizer.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"
#include "tests/support/OutsideHtmlForms.h"

namespace {

// Follows a bundle from its bytes to the library's book files. Bundle joins downloaded books into
// one file, LoadBundle cuts it into entries by header lines, the marking functions compare those
// entries with the library table, and the import copies each chosen slice through the sanitiser
// into its book file. Table and files live in the fixture's temporary folder. Local book files
// must be written before the table is loaded, because loading records what the library already
// has. The last test calls the sanitiser directly, without any files.
class Bundles : public ::testing::Test {
 protected:
  // Three subs with the ids 101, 102 and 103 end up at the indexes 0, 1 and 2 that the tests pass
  // to GetSub. The table is only written here; each test loads it once its own book files are in
  // place.
  void SetUp() override {
    fx.WriteTable({"[Book]", "BookName=ספר", "Folder=Books", "[Sub]", "SubName=א", "BookId=101", "FileName=a.txt",
                   "TempUrl=https://h/a", "TempHtml=a.html", "[Sub]", "SubName=ב", "BookId=102", "FileName=b.txt",
                   "TempUrl=https://h/b", "TempHtml=b.html", "[Sub]", "SubName=ג", "BookId=103", "FileName=c.txt",
                   "TempUrl=https://h/c", "TempHtml=c.html",
                   // Refused at load: its id reaches nothing.
                   "[Book]", "BookName=רע", "Folder=../outside", "[Sub]", "BookId=666", "FileName=x.txt",
                   "TempUrl=https://h/x", "TempHtml=x.html"});
  }
  // The books are joined with nothing between them, since their header lines alone mark where one
  // ends. The path is fixed, so a second call within a test replaces the earlier bundle.
  std::string Bundle(const std::vector<std::string>& books) {
    std::string bytes;
    for (const std::string& b : books) bytes += b;
    const std::string path = fx.tmp.Sub("bundle.lmd");
    WriteBytes(path, bytes);
    return path;
  }
  std::vector<DownloadsBundleEntry> Read(const std::string& path, bool expectOk = true) {
    std::vector<DownloadsBundleEntry> entries;
    EXPECT_EQ(LoadBundle(path, entries), expectOk);
    return entries;
  }
  // Every file below the temporary folder, relative to it.
  std::vector<std::string> Files(const std::string& folder, const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const auto& e : plat::ListFolder(folder)) {
      if (e.isFolder) {
        // The folder's name is added to the prefix on the way down, which gives names like
        // "program/Books/b.txt". Folders themselves are not listed, so an empty one goes unnoticed
        // here.
        for (auto& f : Files(plat::JoinPath(folder, e.name), prefix + e.name + "/")) out.push_back(f);
      } else {
        out.push_back(prefix + e.name);
      }
    }
    return out;
  }

  DownloadsFixture fx;
  // Catches messages for the whole test, including those of loading the table, which reports the
  // refused record. Counts in the tests have to allow for that one. A second catcher inside a test
  // takes over while it lives.
  MessageCatcher messages;
};

TEST_F(Bundles, EntriesAreDelimitedByHeaderLines) {
  const std::string a = DownloadedBook(101, 50, "א", "line\r\n", 123, 456);
  // A line inside a book that looks like a header line starts an entry of its own.
  const std::string b =
      DownloadedBook(102, 60, "ב", "text\r\n&x&Quality=1&Downloaded=1&BookName=ד&UniqueId=104&DownTime2=7\r\nmore\r\n");
  // The mark here follows a space instead of starting its line, so it stays part of the book's
  // text.
  const std::string c = DownloadedBook(103, 70, "ג", "\r\n &Quality= not at the start &Downloaded=1\n");
  const std::string path = Bundle({a, b, c});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  // Three books give four entries because the second one is split at the header line inside it.
  ASSERT_EQ(entries.size(), 4u);
  std::int64_t total = 0;
  for (const auto& e : entries) total += e.Length;
  // The lengths add up to the file's size, so the entries leave no byte out and none is counted
  // twice.
  EXPECT_EQ(total, static_cast<std::int64_t>(plat::Stat(path).size));
  EXPECT_EQ(entries[0].Offset, 0);
  EXPECT_EQ(entries[0].Length, static_cast<std::int64_t>(a.size()));
  EXPECT_EQ(entries[0].BookName, H("א"));
  EXPECT_EQ(entries[0].Quality, 123);
  EXPECT_EQ(entries[0].Quantity, 456);
  EXPECT_EQ(entries[0].DownTime2, 50);
  EXPECT_EQ(entries[2].UniqueId, 104);
  // Both halves of the second book together cover its bytes, so the last entry starts where the
  // first two books end.
  EXPECT_EQ(entries[3].Offset, static_cast<std::int64_t>(a.size() + b.size()));
  EXPECT_EQ(entries[3].Length, static_cast<std::int64_t>(c.size()));
}

TEST_F(Bundles, DamagedAndForeignFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    const char* message;  // null: none
  };
  // One bad header refuses the whole bundle, even when a good book comes before it. Bytes without
  // any header line are no error: they load successfully as an empty list. The picture has zero
  // bytes inside, so its length of 16 is given explicitly; otherwise the string would end at the
  // first zero.
  const Case cases[] = {
      {"id 0", DownloadedBook(101, 5, "א", "x\r\n") + DownloadedBook(0, 5, "ב", "y"), false,
       "הקובץ פגום ולא ניתן לייבאו למאגר"},
      {"no time", DownloadedBook(101, 0, "א", "x"), false, "הקובץ פגום ולא ניתן לייבאו למאגר"},
      {"no name", DownloadedBook(101, 5, "", "x"), false, "הקובץ פגום ולא ניתן לייבאו למאגר"},
      {"plain text", H("סתם טקסט\r\n&Quality=1 but no mark\r\n"), true, nullptr},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true, nullptr},
      {"empty", "", true, nullptr},
  };
  for (const Case& c : cases) {
    MessageCatcher caught;
    // The list starts with two entries so that finding it empty proves it was cleared, on failure
    // as well as on success.
    std::vector<DownloadsBundleEntry> entries(2);
    EXPECT_EQ(LoadBundle(Bundle({c.bytes}), entries), c.ok) << c.name;
    EXPECT_TRUE(entries.empty()) << c.name;
    if (c.message) {
      ASSERT_EQ(caught.Messages().size(), 1u) << c.name;
      EXPECT_EQ(caught.Messages()[0], H(c.message));
    } else {
      EXPECT_TRUE(caught.Messages().empty()) << c.name;
    }
  }
  // A bundle that cannot be opened keeps the entries there were.
  MessageCatcher caught;
  // Opening comes before clearing: with a missing file the three entries survive, unlike the
  // refused bundles above.
  std::vector<DownloadsBundleEntry> entries(3);
  EXPECT_FALSE(LoadBundle(fx.tmp.Sub("missing.lmd"), entries));
  EXPECT_EQ(entries.size(), 3u);
  ASSERT_EQ(caught.Messages().size(), 1u);
  EXPECT_EQ(caught.Messages()[0], H("כשלון בפתיחת הקובץ הנבחר!"));
  EXPECT_FALSE(LoadBundle("", entries));
}

TEST_F(Bundles, WritingBundles) {
  DownloadsManagerDbase table;
  // A book of more than 200000 bytes checks that a long file is copied whole.
  const std::string a = DownloadedBook(101, 5, "א", std::string(200000, 'x'));
  const std::string c = DownloadedBook(103, 5, "ג", "c");
  WriteBytes(fx.Book("Books/a.txt"), a);
  WriteBytes(fx.Book("Books/c.txt"), c);
  ASSERT_TRUE(fx.Load(table));
  const std::string out = fx.tmp.Sub("out.lmd");
  // The second argument decides whether a failure is told to the user, and the third whether all
  // books are written or just the marked ones.
  ASSERT_TRUE(table.WriteBundle(out, true, true));  // b.txt is missing: skipped
  EXPECT_EQ(ReadBytes(out), a + c);
  // Index 2 is the book with id 103, so the marked-only bundle consists of that book alone and
  // replaces the earlier file.
  table.GetSub(2)->Marked = 1;
  ASSERT_TRUE(table.WriteBundle(out, true, false));
  EXPECT_EQ(ReadBytes(out), c);
  EXPECT_EQ(Read(out).size(), 1u);
  // The load told of the refused record; the writes so far told nothing.
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_FALSE(table.WriteBundle(fx.tmp.Sub("no/such/folder/out.lmd"), true, true));
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[1], H("כשלון בפתיחת הקובץ הנבחר לכתיבה!"));
  // The same failure with messages switched off returns false and leaves the count at 2.
  EXPECT_FALSE(table.WriteBundle(fx.tmp.Sub("no/such/folder/out.lmd"), false, true));
  EXPECT_EQ(messages.Messages().size(), 2u);
}

TEST_F(Bundles, MarkingRules) {
  DownloadsManagerDbase table;
  // The library has the first two books at time 100 and lacks the third. The bundle brings them at
  // 100, 200 and 1, so the third counts as new through its absence, however old it is.
  WriteBytes(fx.Book("Books/a.txt"), DownloadedBook(101, 100, "א", ""));
  WriteBytes(fx.Book("Books/b.txt"), DownloadedBook(102, 100, "ב", ""));
  ASSERT_TRUE(fx.Load(table));
  const std::vector<DownloadsBundleEntry> entries = Read(
      Bundle({DownloadedBook(101, 100, "א", ""), DownloadedBook(102, 200, "ב", ""), DownloadedBook(103, 1, "ג", ""),
              DownloadedBook(999, 1, "unknown", ""), DownloadedBook(666, 1, "unsafe", "")}));
  ASSERT_EQ(entries.size(), 5u);
  struct Case {
    // The second flag is the answer when hiding is switched on. Being newer is not enough to stay
    // visible then: the second book is new at 200 against 100 but hidden, because the library has
    // a copy. Only the third one remains.
    bool markedNew, shownHiding;
  };
  // Same time: not new; older copy: new; no copy: new; unknown ids: never new, hidden.
  const Case cases[] = {{false, false}, {true, false}, {true, true}, {false, false}, {false, false}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(IsMarkedAsNew(table, entries[i]), cases[i].markedNew) << i;
    EXPECT_TRUE(IsEntryShown(table, entries[i], false)) << i;
    EXPECT_EQ(IsEntryShown(table, entries[i], true), cases[i].shownHiding) << i;
  }
  // Items and choices run in parallel: the new books of a group, an empty separator, then all its
  // books. The separator has a choice too, and it selects nothing.
  MarkGroupMenu menu = BuildMarkGroupMenu(table);
  ASSERT_EQ(menu.items.size(), 3u);  // the refused book has no sub left
  EXPECT_EQ(menu.items[0], H("ספר\tרק מה שחדש"));
  EXPECT_EQ(menu.items[1], "");
  EXPECT_EQ(menu.items[2], H("ספר\tהכל"));
  // The results are positions in the entry list and not book ids. Positions 3 and 4 appear in
  // neither group, since no sub of the table has their ids.
  EXPECT_EQ(EntriesOfGroup(table, entries, menu.choices[0]), (std::vector<int>{1, 2}));
  EXPECT_TRUE(EntriesOfGroup(table, entries, menu.choices[1]).empty());
  EXPECT_EQ(EntriesOfGroup(table, entries, menu.choices[2]), (std::vector<int>{0, 1, 2}));
  // Position 1 is id 102 and marks the sub at index 1. Position 3 is id 999, which has no sub and
  // is passed over.
  MarkCheckedSubs(table, entries, {1, 3});
  EXPECT_EQ(table.GetSub(0)->Marked, 0);
  EXPECT_EQ(table.GetSub(1)->Marked, 1);
  EXPECT_EQ(table.GetSub(2)->Marked, 0);
  // Column texts.
  DownloadsBundleEntry e;
  // The header line uses & and = as its own separators, so a name carries them as <AMP> and <EQ>.
  // They are turned back for display, and the outer spaces stay.
  e.BookName = " x<AMP>y<EQ>z ";
  e.Quantity = 9;
  e.Quality = 2000;
  EXPECT_EQ(EntryNameText(e), " x&y=z ");
  EXPECT_EQ(EntryQuantityText(e), "0%");
  // The quality text depends on the quantity as well: the same 2000 reads " - " while the quantity
  // is 9 and "100%" once it is 1010.
  EXPECT_EQ(EntryQualityText(e), " - ");
  e.Quantity = 1010;
  EXPECT_EQ(EntryQuantityText(e), "100%");
  EXPECT_EQ(EntryQualityText(e), "100%");
  e.DownTime2 = 1700000000;
  // The time text parts its pieces with three spaces and holds no tab.
  EXPECT_EQ(EntryTimeText(e).find('\t'), std::string::npos);
  EXPECT_NE(EntryTimeText(e).find("   "), std::string::npos);
}

TEST_F(Bundles, ImportWithBackupRecordCountAndShrunkBundle) {
  DownloadsManagerDbase table;
  const std::string oldA = DownloadedBook(101, 100, "א", "old a\r\n");
  WriteBytes(fx.Book("Books/a.txt"), oldA);
  ASSERT_TRUE(fx.Load(table));
  const std::string newA = DownloadedBook(101, 200, "א", "new a\r\n");
  const std::string newB = DownloadedBook(102, 200, "ב", "new b\r\n");
  const std::string newC = DownloadedBook(103, 200, "ג", "new c\r\n");
  const std::string path = Bundle({newA, newB, newC});
  // These offsets and lengths describe the bundle as it is now; the shortened file below no longer
  // matches the third of them.
  std::vector<DownloadsBundleEntry> entries = Read(path);
  const int records = table.GetSubCount();
  // The bundle shrinks after it was listed: the last book can no longer be read whole.
  WriteBytes(path, newA + newB + newC.substr(0, 10));
  ASSERT_FALSE(plat::FolderExists(fx.folders.backupsFolder));
  // The import returns true although the third book fails, because a book that cannot be read is
  // skipped and the others go on. The number passed last names the backup in lower-case
  // hexadecimal.
  ASSERT_TRUE(ImportMarkedEntries(table, entries, {0, 1, 2}, path, true, 0x5F00ABCD));
  EXPECT_EQ(ReadBytes(fx.Book("Books/a.txt")), newA);
  EXPECT_EQ(ReadBytes(fx.Book("Books/b.txt")), newB);
  // A slice that cannot be read whole writes no book at all, not even a part of one.
  EXPECT_FALSE(plat::FileExists(fx.Book("Books/c.txt")));
  // The backup holds the copies the library had: only a.txt existed.
  EXPECT_EQ(Files(fx.folders.backupsFolder), std::vector<std::string>{"before_import_5f00abcd.lmd"});
  EXPECT_EQ(ReadBytes(plat::JoinPath(fx.folders.backupsFolder, "before_import_5f00abcd.lmd")), oldA);
  EXPECT_EQ(Files(fx.Book("Books")), (std::vector<std::string>{"a.txt", "b.txt"}));
  // Loaded again without adding: the same records, their local state current; the bundle read
  // again as it is now.
  EXPECT_EQ(table.GetSubCount(), records);
  // The import loads the table again itself, so the local time moves from 100 to the imported 200
  // without a call from the test.
  EXPECT_EQ(table.GetSub(0)->LocalDownTime2, 200);
  // The cut book's remains hold no header line: they belong to the book before them now.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Length, static_cast<std::int64_t>(newB.size() + 10));
  // The entry list was refilled by the first import, so it can be used again directly. The second
  // entry now includes the ten stray bytes, and they end up in b.txt.
  ASSERT_TRUE(ImportMarkedEntries(table, entries, {0, 1}, path, false, 0));
  EXPECT_EQ(table.GetSubCount(), records);
  // Loading again must replace the records; adding them would give the book six subs instead of
  // three.
  EXPECT_EQ(table.GetBook(0)->SubCount, 3);
  EXPECT_EQ(ReadBytes(fx.Book("Books/b.txt")), newB + newC.substr(0, 10));
}

TEST_F(Bundles, FailedBackupOrReplaceKeepsTheBooks) {
  DownloadsManagerDbase table;
  const std::string oldA = DownloadedBook(101, 100, "א", "old a\r\n");
  WriteBytes(fx.Book("Books/a.txt"), oldA);
  ASSERT_TRUE(fx.Load(table));
  const std::string path = Bundle({DownloadedBook(101, 200, "א", "new a\r\n")});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  // The backups folder cannot be made: no book changes.
  WriteBytes(fx.folders.backupsFolder, "a file in the way");
  EXPECT_FALSE(ImportMarkedEntries(table, entries, {0}, path, true, 1));
  EXPECT_EQ(ReadBytes(fx.Book("Books/a.txt")), oldA);
  EXPECT_EQ(messages.Messages().back(), H("כשלון בפתיחת הקובץ הנבחר לכתיבה!"));
  // The rename over the book fails: the old book stays, the copy is removed, the book is named.
  {
    // The failure is in force only within these braces. The new text is written to a side file
    // first and renamed over the book last, so a failing rename leaves the old book whole.
    plat::FailingWrite fail(1, plat::WriteStep::kRename);
    EXPECT_FALSE(ImportEntry(entries[0], path, table));
  }
  EXPECT_EQ(ReadBytes(fx.Book("Books/a.txt")), oldA);
  EXPECT_EQ(Files(fx.Book("Books")), std::vector<std::string>{"a.txt"});
  EXPECT_NE(messages.Messages().back().find(fx.Book("Books/a.txt")), std::string::npos);
  // Without a bundle path or a record nothing happens.
  EXPECT_FALSE(ImportEntry(entries[0], "", table));
  // The entry still points at valid bytes and only its id has no record, so the refusal comes from
  // the table lookup.
  DownloadsBundleEntry unknown = entries[0];
  unknown.UniqueId = 999;
  EXPECT_FALSE(ImportEntry(unknown, path, table));
}

// A link planted where the import writes a book's copy is replaced, never written through:
// the file it points to keeps its bytes, in one book's import and in a marked import.
TEST_F(Bundles, ALinkPlantedAtTheCopysNameIsNotFollowed) {
  DownloadsManagerDbase table;
  WriteBytes(fx.Book("Books/a.txt"), DownloadedBook(101, 100, "א", "old a\r\n"));
  WriteBytes(fx.Book("Books/b.txt"), DownloadedBook(102, 100, "ב", "old b\r\n"));
  ASSERT_TRUE(fx.Load(table));
  const std::string outside = fx.tmp.Sub("outside.txt");
  WriteBytes(outside, "keep");
  // The name is the book's own path with ".recover.txt" added, where the import writes its copy
  // before renaming it over the book. Opening that name for writing would follow the link and
  // change outside.txt.
  for (const char* name : {"Books/a.txt.recover.txt", "Books/b.txt.recover.txt"})
    ASSERT_EQ(::symlink(plat::ToSystemPath(outside).c_str(), plat::ToSystemPath(fx.Book(name)).c_str()), 0);
  const std::string newA = DownloadedBook(101, 200, "א", "new a\r\n");
  const std::string newB = DownloadedBook(102, 200, "ב", "new b\r\n");
  const std::string path = Bundle({newA, newB});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  // The first book goes through the single import and the second through the marked one, so both
  // paths meet a link.
  ASSERT_TRUE(ImportEntry(entries[0], path, table));
  EXPECT_EQ(ReadBytes(outside), "keep");
  EXPECT_EQ(ReadBytes(fx.Book("Books/a.txt")), newA);
  ASSERT_TRUE(ImportMarkedEntries(table, entries, {1}, path, false, 0));
  EXPECT_EQ(ReadBytes(outside), "keep");
  EXPECT_EQ(ReadBytes(fx.Book("Books/b.txt")), newB);
  // Neither a link nor a working copy is left beside the books.
  EXPECT_EQ(Files(fx.Book("Books")), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(Bundles, OutsideInputWritesNothingOutside) {
  DownloadsManagerDbase table;
  ASSERT_TRUE(fx.Load(table));
  // The refused record left no sub, so an entry with id 666 has no target path in the library,
  // whatever its name says.
  EXPECT_EQ(FindSubByUniqueId(table, 666), nullptr);
  const std::string path =
      Bundle({DownloadedBook(666, 5, "../../x", "evil\r\n"), DownloadedBook(102, 5, "ב", "good\r\n")});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  ASSERT_EQ(entries.size(), 2u);
  // Taken after the bundle is written, so the bundle is in both lists and b.txt is the one
  // difference expected.
  const std::vector<std::string> before = Files(fx.tmp.Path());
  ASSERT_TRUE(ImportMarkedEntries(table, entries, {0, 1}, path, false, 0));
  std::vector<std::string> after = Files(fx.tmp.Path());
  std::vector<std::string> expected = before;
  expected.push_back("program/Books/b.txt");
  // Both lists are sorted because the order of a folder listing is not fixed.
  std::sort(after.begin(), after.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(plat::PathExists(fx.tmp.Sub("outside")));
  // A file that is no bundle lists nothing and changes nothing.
  const std::string picture = Bundle({std::string("GIF89a\0\x01\x02", 9)});
  entries.clear();
  EXPECT_TRUE(LoadBundle(picture, entries));
  EXPECT_TRUE(entries.empty());
  // Position 0 does not exist in the empty list. It is skipped, and the import still reports
  // success without touching b.txt.
  EXPECT_TRUE(ImportMarkedEntries(table, entries, {0}, picture, false, 0));
  EXPECT_EQ(ReadBytes(fx.Book("Books/b.txt")), DownloadedBook(102, 5, "ב", "good\r\n"));
}

// The import tells which book files it wrote, and how many marked books it could not import.
TEST_F(Bundles, ImportOutcomeAndItsMessage) {
  DownloadsManagerDbase table;
  ASSERT_TRUE(fx.Load(table));
  const std::string newA = DownloadedBook(101, 200, "א", "new a\r\n");
  const std::string newB = DownloadedBook(102, 200, "ב", "new b\r\n");
  const std::string unknown = DownloadedBook(999, 200, "ז", "no record\r\n");
  const std::string path = Bundle({newA, newB, unknown});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  ASSERT_EQ(entries.size(), 3u);
  ImportOutcome outcome;
  // The outcome lists the written files in the order of their marking and counts the rest: two
  // written and one failed give the "1 of 3" in the message.
  ASSERT_TRUE(ImportMarkedEntries(table, entries, {0, 1, 2}, path, false, 0, {}, &outcome));
  EXPECT_EQ(outcome.importedBooks, (std::vector<std::string>{fx.Book("Books/a.txt"), fx.Book("Books/b.txt")}));
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(ImportDoneMessage(outcome), H("יבוא הספרים הסתיים, אך 1 מתוך 3 ספרים לא יובאו"));
  // The outcome object is used again and must be reset by the import, otherwise a.txt and the
  // earlier failure would still be counted.
  ASSERT_TRUE(ImportMarkedEntries(table, entries, {1}, path, false, 0, {}, &outcome));
  EXPECT_EQ(outcome.importedBooks, std::vector<std::string>{fx.Book("Books/b.txt")});
  EXPECT_EQ(ImportDoneMessage(outcome), H("יבוא הספרים הושלם בהצלחה - מספר הספרים שיובאו: 1"));
  // Nothing imported and nothing failed has a message of its own, which says that no books were
  // marked.
  ASSERT_TRUE(ImportMarkedEntries(table, entries, {}, path, false, 0, {}, &outcome));
  EXPECT_EQ(ImportDoneMessage(outcome), H("לא סומנו ספרים לביצוע הפעולה"));
}

TEST_F(Bundles, ImportedBooksAreSanitised) {
  DownloadsManagerDbase table;
  ASSERT_TRUE(fx.Load(table));
  // The body mixes what must go with what must stay. The script disappears with its content, the
  // handler attribute goes while class=x remains, and links lose their href when it runs script or
  // ends in "!". A plain "#x" link is kept, and so is the header line.
  const std::string body =
      "! פרק\r\n<b>מודגש</b> <script>alert(1)</script>טקסט <a href='#bm:1!'>סימניה</a> <span onclick=\"go()\" "
      "class=x>ל</span> <a href=\"javascript:run()\">קישור</a> <a href='#x'>עוגן</a>\r\n";
  const std::string path = Bundle({DownloadedBook(101, 5, "א", body)});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  ASSERT_TRUE(ImportEntry(entries[0], path, table));
  EXPECT_EQ(
      ReadBytes(fx.Book("Books/a.txt")),
      DownloadedBook(
          101, 5, "א",
          "! פרק\r\n<b>מודגש</b> טקסט <a>סימניה</a> <span class=x>ל</span> <a>קישור</a> <a href='#x'>עוגן</a>\r\n"));
  EXPECT_FALSE(plat::FileExists(fx.Book("Books/a.txt.recover.txt")));
}

TEST_F(Bundles, ALinkPlantedUnderTheRecoveryCopysNameIsReplacedNotWrittenThrough) {
  DownloadsManagerDbase table;
  WriteBytes(fx.Book("Books/a.txt"), DownloadedBook(101, 100, "א", "old a\r\n"));
  ASSERT_TRUE(fx.Load(table));
  const std::string victim = fx.tmp.Sub("victim.txt");
  WriteBytes(victim, "not the book's");
  // The link sits at the import's working name before the import starts, pointing to a file that
  // does not belong to the book.
  ASSERT_EQ(::symlink(victim.c_str(), fx.Book("Books/a.txt.recover.txt").c_str()), 0);
  const std::string book = DownloadedBook(101, 200, "א", "new a\r\n");
  const std::string path = Bundle({book});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  ASSERT_TRUE(ImportEntry(entries[0], path, table));
  EXPECT_EQ(ReadBytes(victim), "not the book's");
  EXPECT_EQ(ReadBytes(fx.Book("Books/a.txt")), book);
  // lstat looks at the name itself. stat would follow a link and report the regular file behind
  // it, so it could not tell whether the book had become a link.
  struct stat st{};
  ASSERT_EQ(::lstat(fx.Book("Books/a.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_FALSE(plat::PathExists(fx.Book("Books/a.txt.recover.txt")));
}

TEST_F(Bundles, NoFormOfActiveHtmlSurvivesTheImportAndItsTextStays) {
  DownloadsManagerDbase table;
  ASSERT_TRUE(fx.Load(table));
  // All forms go into one book, so a form left open by mistake could swallow the ones after it;
  // the check that each readable text is still present would show that.
  std::string body = "! a\r\n";
  for (const OutsideHtmlForm& form : OutsideHtmlForms()) body += form.html + "\r\n";
  const std::string path = Bundle({DownloadedBook(101, 5, "א", body)});
  std::vector<DownloadsBundleEntry> entries = Read(path);
  ASSERT_TRUE(ImportEntry(entries[0], path, table));
  std::string text = ReadBytes(fx.Book("Books/a.txt"));
  // Hebrew bytes are above 127 and may be negative as char, which tolower does not accept, hence
  // the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const OutsideHtmlForm& form : OutsideHtmlForms()) {
    std::string readable = form.text;
    for (char& c : readable) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(text.find(readable), std::string::npos) << form.html;
    // The book's text is in lower case by now while these strings are used as they are, so they
    // must be written in lower case to be able to match.
    for (const std::string& gone : form.gone)
      EXPECT_EQ(text.find(gone), std::string::npos) << form.html << ": " << gone;
  }
}

// Each pair gives a text and the exact result, so the cases fix what is kept just as firmly as
// what is removed.
TEST(Sanitizer, WhatIsTakenOutAndWhatStays) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Script and style lose their content too, up to the end of the text if never closed, while
  // frames and objects lose only their tags: "in", "o" and "p" stay as "inop". Values are judged
  // after decoding, so "&#106;avascript:" counts as javascript: and "#x&#33;" as "#x!". The rule
  // about a closing "!" concerns the href of links; an image source or a name keeps it. A tag that
  // is never closed has its "<" written as &lt;, so that it stays text.
  const Case cases[] = {
      {"plain <b>text</b> a < b > c", "plain <b>text</b> a < b > c"},
      {"x<SCRIPT type=x>bad()</script >y", "xy"},
      {"x<style>p{}</STYLE>y<script>never closed", "xy"},
      {"<iframe src=a>in</iframe><object data=x>o</object><embed src=e><applet>p</applet>", "inop"},
      {"<form action=x><input></form><meta http-equiv=refresh><link rel=x><base href=y>z", "z"},
      {"<frame src=f>", ""},
      {"<div onmouseover='a()' id=k ONLOAD=b>t</div>", "<div id=k>t</div>"},
      {"<a href=' JavaScript:x'>1</a><img src=\"VBSCRIPT:y\"><img src=data:image/png;base64,AA>",
       "<a>1</a><img><img src=data:image/png;base64,AA>"},
      {"<a href='java&#x09;script:x'>1</a><a href='&#106;avascript:x'>2</a><a href='javascript&colon;x'>3</a>",
       "<a>1</a><a>2</a><a>3</a>"},
      {"<a href='#cmd!'>c</a><a href='#cmd! '>d</a><a href=\"#x&#33;\">e</a><a href='#x'>f</a>",
       "<a>c</a><a>d</a><a>e</a><a href='#x'>f</a>"},
      {"<img src='pic!'><a name=x!>n</a>", "<img src='pic!'><a name=x!>n</a>"},
      {"<a href=http://x/a?b=c>ok</a>", "<a href=http://x/a?b=c>ok</a>"},
      // Comments are looked into too: text inside one can be outside it for the browser.
      {"<!--ex <b onclick=x>t</b>-->", "<!--ex <b>t</b>-->"},
      {"<textarea><!--</textarea><script>a()</script>-->", "<!---->"},
      // What is taken out cannot join its neighbours into a new tag.
      {"<<iframe>script>alert(1)<</b>/script>", ""},
      {"<a on<b>click=x>", "<a>click=x>"},
      // Names as the browser reads them: a quote in a tag name opens no value.
      {"<b'= != \"> \" onclick=alert(1)>t", "t"},
      {"<a =\"x onclick=alert(1) y\">", "<a>"},
      {"t <a onclick=x", "t &lt;a onclick=x"},
      {"<scripts>kept</scripts><linked>", "kept"},
      {"<svg><a xlink:href='javascript:x'>s</a></svg>", "<a>s</a>"},
      {"<p title='a>b' onclick=c>q</p>", "<p title='a>b'>q</p>"},
  };
  // Input and expected result are both converted to the books' encoding, and the input is printed
  // with a failure to tell which case it was.
  for (const Case& c : cases) EXPECT_EQ(SanitizeOutsideBookText(H(c.in)), H(c.out)) << c.in;
}

}  // namespace
