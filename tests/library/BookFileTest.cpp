// Book files as the scan reads them, and the pieces of book markup.
#include <gtest/gtest.h>

#include <climits>

#include "LibraryFixtures.h"
#include "library/BookHeader.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "library/BookText.h"
#include "library/CosmeticsOptions.h"
#include "platform/Files.h"

namespace {

// Runs the markup and header parsers over tables of literal lines, then writes real files into
// temporary folders and loads them through the library singleton. The parser tests touch no files
// and compare each result with an expected value beside its input. The later tests depend on a
// load filling the globals g_BookTable and g_BookCount, so every check on those has to follow the
// load it is about. Skipped files and a missing Books folder are read from the scan report
// instead.
TEST(BookHeader, PairsAndTheirValues) {
  struct Case {
    const char* line;
    // Kept apart from the pairs because the two answers differ: "$ title &x=1" is no header line,
    // yet Parse still finds x=1 in it.
    bool header;
    std::vector<std::pair<std::string, std::string>> pairs;
  } cases[] = {
      {"&UniqueId=1001&CosmeticsType=#nik=1#dzo=150#\r\n",
       true,
       {{"UniqueId", "1001"}, {"CosmeticsType", "#nik=1#dzo=150#"}}},
      {"&CosmeticsType=#ip2=&nbsp;&nbsp;#&UniqueId=7",
       true,
       {{"CosmeticsType", "#ip2=&nbsp;&nbsp;#"}, {"UniqueId", "7"}}},
      {"  &a=1", true, {{"a", "1"}}},
      {"&url=http://x<AMP>y<EQ>z&BookName= name &Downloaded=1",
       true,
       {{"url", "http://x<AMP>y<EQ>z"}, {"BookName", " name "}, {"Downloaded", "1"}}},
      {"&DownloadTime=01/02/03\t 4:05:06&x=", true, {{"DownloadTime", "01/02/03\t 4:05:06"}, {"x", ""}}},
      {"&=1&&b=2&", true, {{"b", "2&"}}},  // "&=" and "&&" start no pair
      {"$ title &x=1", false, {{"x", "1"}}},
      {"text", false, {}},
      {"&", false, {}},
      {"&nbsp;text", false, {}},
      {"&key", false, {}},
      {"&key=", true, {{"key", ""}}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(BookHeader::IsHeaderLine(c.line), c.header);
    BookHeader h = BookHeader::Parse(c.line);
    // Fatal on purpose: the loop below indexes Pairs() by the expected count, so a shorter result
    // must stop the test here.
    ASSERT_EQ(h.Pairs().size(), c.pairs.size());
    for (std::size_t i = 0; i < c.pairs.size(); ++i) {
      EXPECT_EQ(h.Pairs()[i].key, c.pairs[i].first);
      EXPECT_EQ(h.Pairs()[i].value, c.pairs[i].second);
    }
  }
  BookHeader h = BookHeader::Parse("&UniqueId=12&uniqueid=13&Hidden=x");
  EXPECT_EQ(h.GetInt("UNIQUEID", 0), 12);  // the first one, letter case ignored
  // A value that is present but not a number gives the fallback as a missing key does: "x" yields
  // 5.
  EXPECT_EQ(h.GetInt("Hidden", 5), 5);
  EXPECT_EQ(h.GetInt("Missing", -1), -1);
  EXPECT_FALSE(h.Has("Missing"));
  EXPECT_EQ(h.Get("Missing"), "");
}

TEST(BookHeader, DecimalNumbers) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"1001", 1001},
               {" 42x", 42},
               {"-3", -3},
               {"+7", 7},
               {"", -9},
               {"x1", -9},
               {"99999999999999999999", INT_MAX},
               {"-99999999999999999999", INT_MIN},
               {"2147483647", INT_MAX}};
  // The fallback -9 is no case's real value, so it can only mean that no digits were found. A
  // leading blank and a sign are accepted and reading stops at the first other character (" 42x"
  // gives 42), while numbers too large for an int are held at INT_MAX or INT_MIN.
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text, -9), c.value) << c.text;
}

TEST(BookMarkup, HeadingsTitlesAndNames) {
  EXPECT_EQ(HeadingLevel('!'), 1);
  EXPECT_EQ(HeadingLevel('~'), 2);
  EXPECT_EQ(HeadingLevel('@'), 3);
  EXPECT_EQ(HeadingLevel('#'), 4);
  EXPECT_EQ(HeadingLevel('^'), 5);
  EXPECT_EQ(HeadingLevel('$'), 0);
  EXPECT_EQ(HeadingLevel('a'), 0);
  // The two functions must stay inverse for levels 1 to 5; level 0 has no mark and gives a zero
  // character.
  for (int level = 1; level <= 5; ++level) EXPECT_EQ(HeadingLevel(HeadingMark(level)), level);
  EXPECT_EQ(HeadingMark(0), 0);
  EXPECT_EQ(HeadingLevelOfLine(""), 0);
  EXPECT_EQ(HeadingName(H("# פרק א\r\n")), H("פרק א"));
  // Just one blank after the mark belongs to the markup; a second one is part of the name.
  EXPECT_EQ(HeadingName("#  two blanks"), " two blanks");
  EXPECT_EQ(HeadingName("#x"), "x");
  EXPECT_EQ(HeadingName("#"), "");
  // Names longer than kMaxHeadingName are cut to exactly that length.
  EXPECT_EQ(HeadingName("# " + std::string(300, 'a')).size(), kMaxHeadingName);
  EXPECT_EQ(TitleOfLine(H("$ בראשית  \r\n")), H("בראשית"));
  EXPECT_EQ(TitleOfLine("$x"), "x");
  EXPECT_EQ(TitleOfLine("# x"), "");
  EXPECT_TRUE(IsLinkEscapeLine("<!--exaBDMHMH-->text"));
  EXPECT_FALSE(IsLinkEscapeLine("<!--SOURCE"));
  EXPECT_EQ(WithoutNumberPrefix(H("01_תנך")), H("תנך"));
  // The prefix is the leading run of digits and underscores, so it ends at the first letter and
  // the later "_1" stays.
  EXPECT_EQ(WithoutNumberPrefix("0000_a_1"), "a_1");
  EXPECT_EQ(WithoutNumberPrefix("_01a"), "_01a");  // only when it begins with a digit
  EXPECT_EQ(WithoutNumberPrefix("123"), "");
  EXPECT_EQ(WithoutExtension("a.b.txt"), "a.b");
  EXPECT_EQ(WithoutExtension("noext"), "noext");
}

TEST(BookMarkup, PathFromTheBooksFolder) {
  struct Case {
    const char* path;
    const char* fromBooks;
  } cases[] = {
      {"/p/Books/01_x/y.txt", "Books/01_x/y.txt"},
      {"/p/BOOKS/y.txt", "BOOKS/y.txt"},
      {"C:\\prog\\Books\\a\\books\\b.txt", "books/b.txt"},  // the last such folder
      {"/p/Books/MyBooks.txt", "Books/MyBooks.txt"},
      {"/p/x/books.txt", ""},  // a file name is no folder
      {"/p/Booksx/y.txt", ""},
      {"Books/y.txt", "Books/y.txt"},
      {"y.txt", ""},
  };
  // The folder name matches in any letter case and only as a whole path part. The result keeps the
  // case found but turns backslashes into slashes, as "books/b.txt" shows.
  for (const Case& c : cases) EXPECT_EQ(PathFromBooksFolder(c.path), c.fromBooks) << c.path;
}

TEST(CosmeticsOptions, ItemsAndVowelMode) {
  CosmeticsOptions o("#nik=1#dzo=150#rep=(=<span>(^^)=)#bad#=x#NIK=9#");
  // Four of the six pieces count: nik, dzo, rep and NIK. "bad" has no equals sign and "=x" has no
  // key, so both are dropped. The second nik is kept as an item, but lookups return the first,
  // hence 1 and not 9 below.
  ASSERT_EQ(o.Items().size(), 4u);
  EXPECT_EQ(o.Get("dzo"), "150");
  EXPECT_EQ(o.GetInt("nik", 0), 1);
  // The value runs from the first equals sign to the next "#", so the equals signs inside it
  // survive.
  EXPECT_EQ(o.Get("rep"), "(=<span>(^^)=)");
  EXPECT_TRUE(o.Has("Dzo"));
  EXPECT_FALSE(o.Has("bad"));
  EXPECT_EQ(o.GetInt("missing", 3), 3);
  EXPECT_EQ(CosmeticsOptions("orp=1#a=b").Get("orp"), "1");
  struct Case {
    const char* text;
    int vowelMode;
    int referenced;
  } cases[] = {{"#nik=1#", 1, 0}, {"#nik=2#dzo=1#", 2, 0}, {"#dzo=1#nik=0#", 0, 0}, {"", 0, 0},
               {"nik=1#", 1, 0},  {"=1001", 0, 1001},      {" =12 ", 0, 12},        {"=x", 0, 0},
               {"=-4", 0, 0},     {"#a==1#", 0, 0}};
  // Both functions read the same text: a nik item gives the vowel mode, while a text whose first
  // non-blank character is "=" names another book by id. " =12 " gives 12, but "=-4" gives 0
  // because only positive ids count.
  for (const Case& c : cases) {
    EXPECT_EQ(VowelModeOf(c.text), c.vowelMode) << c.text;
    EXPECT_EQ(CosmeticsOptions::ReferencedBookId(c.text), c.referenced) << c.text;
  }
}

// Google Test builds a new fixture object for each test, so no files or caught messages carry
// over; the library singleton does carry over, and each test loads its own folders before checking
// it.
class OddFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
  MessageCatcher messages;
};

TEST_F(OddFilesTest, EveryFileLoadsOrIsSkippedWithAReason) {
  SampleLibrary lib;
  lib.program = tmp.Sub("program");
  lib.userData = tmp.Sub("user");
  std::string books = plat::JoinPath(lib.program, "Books/odd");
  std::string longHeader = "&UniqueId=31&CosmeticsType=#" + std::string(9000, 'x') + "#";
  // The title stands after a first line of 6000 bytes and must still be found; the 70000 bytes in
  // the last file put its title out of reach.
  std::string lateTitle = std::string(6000, 'y') + "\r\n$ " + H("מאוחר") + "\r\n";
  // The length is given because the bytes hold zeros; without it the string would end after the
  // first 8 of its 16 bytes.
  std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  struct File {
    const char* name;
    std::string bytes;
  } files[] = {
      {"a_broken_header.txt", "&UniqueId=x1&&=&CosmeticsType\r\n$ broken\r\ntext\r\n"},
      {"b_no_title.txt", "&UniqueId=32\r\n# heading\r\ntext\r\n"},
      {"c_unterminated.txt", "&UniqueId=33\r\n$ end"},
      {"d_empty.txt", ""},
      {"e_binary.txt", binary},
      {"f_long_header.txt", longHeader + "\r\n$ long\r\n"},
      {"g_late_title.txt", lateTitle},
      {"h_cr_only.txt", "&UniqueId=34\r$ cr\rtext\r"},
      {"i_title_first.txt", "$ first\n&UniqueId=35\n"},
      {"j_only_line_ends.txt", "\r\n\r\n\n\r"},
      {"k_ignored.doc", "&UniqueId=36\r\n$ doc\r\n"},
      {"l_no_title_in_reach.txt", std::string(70000, 'z') + "\n$ too far\n"},
  };
  for (const File& f : files) WriteBytes(plat::JoinPath(books, f.name), f.bytes);
  ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
  const LibraryScanReport& report = BookLibrary::Instance().LastReport();
  // Keyed by file name, so the checks below do not depend on the order of the table.
  std::map<std::string, std::string> titles;
  std::map<std::string, int> ids;
  for (int i = 0; i < g_BookCount; ++i) {
    titles[g_BookTable[i].fileName] = g_BookTable[i].info.title;
    ids[g_BookTable[i].fileName] = g_BookTable[i].info.uniqueId;
  }
  // Twelve files are written; the .doc is ignored and the empty and binary ones are skipped, which
  // leaves nine.
  EXPECT_EQ(g_BookCount, 9);
  EXPECT_EQ(ids["a_broken_header.txt"], 0);
  EXPECT_EQ(titles["a_broken_header.txt"], "broken");
  // Without a title line the title is the file name less its extension.
  EXPECT_EQ(titles["b_no_title.txt"], "b_no_title");
  EXPECT_EQ(ids["b_no_title.txt"], 32);
  EXPECT_EQ(titles["c_unterminated.txt"], "end");
  EXPECT_EQ(ids["f_long_header.txt"], 31);
  EXPECT_EQ(titles["f_long_header.txt"], "long");
  EXPECT_EQ(GlobalFindBookByUniqueId(31)->cosmeticsType.size(), 9002u);
  EXPECT_EQ(titles["g_late_title.txt"], H("מאוחר"));
  EXPECT_EQ(ids["h_cr_only.txt"], 34);
  EXPECT_EQ(titles["h_cr_only.txt"], "cr");
  EXPECT_EQ(ids["i_title_first.txt"], 0);  // the header line is the first line only
  EXPECT_EQ(titles["i_title_first.txt"], "first");
  EXPECT_EQ(titles["j_only_line_ends.txt"], "j_only_line_ends");
  EXPECT_EQ(titles["l_no_title_in_reach.txt"], "l_no_title_in_reach");
  // count() is used because operator[] would add the missing key.
  EXPECT_EQ(titles.count("k_ignored.doc"), 0u);
  std::map<std::string, std::string> skipped;
  for (const SkippedBookFile& s : report.skipped) skipped[plat::FileNameOf(s.path)] = s.reason;
  // The .doc file is not among them: a file of another type is passed over without a report.
  EXPECT_EQ(skipped.size(), 2u);
  EXPECT_EQ(skipped["d_empty.txt"], "empty file");
  EXPECT_EQ(skipped["e_binary.txt"], "not a text file");
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(OddFilesTest, MissingFoldersAndUnreadableFiles) {
  SampleLibrary lib;
  lib.program = tmp.Sub("nothing-here");
  lib.userData = tmp.Sub("no-user");
  LibraryScanReport report;
  EXPECT_FALSE(BookLibrary::Instance().Load(lib.Folders(), &report));
  EXPECT_FALSE(report.booksFolderFound);
  EXPECT_EQ(g_BookCount, 0);
  BookRecord r;
  std::string why;
  EXPECT_FALSE(BookLibrary::ReadBookFile(tmp.Sub("missing.txt"), r, why));
  EXPECT_EQ(why, "cannot be opened");
  // The user's books are read even without a Books folder.
  WriteBytes(plat::JoinPath(lib.userData, "MyBooks/sub/0000_a.txt"), "# a\r\n");
  // The result tells whether the Books folder was found, not whether any book was read: it is
  // false here although one book is loaded.
  EXPECT_FALSE(BookLibrary::Instance().Load(lib.Folders(), &report));
  EXPECT_EQ(g_BookCount, 1);
  // The file has no header line, so the load assigns the id; a library book without one keeps 0,
  // as in the test above.
  EXPECT_EQ(g_BookTable[0].info.uniqueId, 20000);
}

TEST_F(OddFilesTest, FolderOrderIgnoresLetterCaseAndMixesFilesAndFolders) {
  SampleLibrary lib;
  lib.program = tmp.Sub("program");
  for (const char* name : {"b.txt", "A/x.txt", "C.txt", "a.txt", "B_sub/y.txt", "10_z.txt", "2_z.txt"})
    WriteBytes(plat::JoinPath(lib.program, std::string("Books/") + name), "$ t\r\n");
  BookLibrary::Instance().Load(lib.Folders());
  std::vector<std::string> order;
  for (int i = 0; i < g_BookCount; ++i) order.push_back(g_BookTable[i].pathFromBooks);
  // Names compare character by character, not as numbers, so "10_z" precedes "2_z". Folder "A"
  // precedes "a.txt" because it is the shorter of two equal beginnings, and "b.txt" precedes
  // "B_sub" because a dot sorts before an underscore.
  EXPECT_EQ(order, (std::vector<std::string>{"Books/10_z.txt", "Books/2_z.txt", "Books/A/x.txt", "Books/a.txt",
                                             "Books/b.txt", "Books/B_sub/y.txt", "Books/C.txt"}));
}

TEST(BookTreeData, ItemDataNamesBooks) {
  TempFolder tmp;
  MessageCatcher messages;
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  BookLibrary::Instance().Load(lib.Folders());
  std::int32_t data = MakeBookItemData(2, 0);
  EXPECT_TRUE(IsBookItemData(data));
  EXPECT_EQ(ItemDataTableIndex(data), 2);
  EXPECT_EQ(ItemDataBlockIndex(MakeBookItemData(5, 3)), 3);
  EXPECT_EQ(GetBookFromItemData(data), &g_BookTable[2].info);
  EXPECT_EQ(GetBookFromItemData(kNotABookItemData), nullptr);
  EXPECT_EQ(GetBookFromItemData(static_cast<std::int32_t>(0x8005)), nullptr);  // bit 15: not a book
  EXPECT_EQ(GetBookFromItemData(MakeBookItemData(6, 0)), nullptr);             // beyond the table
  EXPECT_EQ(GetBookFromItemData(MakeBookItemData(1, 1)), nullptr);             // a block it does not hold
  // Kind and check state share one value, and each function must mask out the other's bits.
  EXPECT_EQ(TreeCheckState(8 | kTreePartlyChecked), kTreePartlyChecked);
  EXPECT_EQ(TreeItemKind(8 | kTreeChecked), kTreeKindBook);
  // A record whose path holds "_$_" and an id stands for that book.
  BookRecord alias;
  alias.path = lib.Book("01_תנך/_$_1002.txt");
  // The sample fills rows 0 to 5, so this record becomes row 6, the one whose path is changed
  // below.
  BookInfo* a = &g_BookTable.Append(alias)->info;
  EXPECT_EQ(ResolveLinkedBook(a), GlobalFindBookByUniqueId(1002));
  g_BookTable[6].path = lib.Book("x_$_424242.txt");
  // No book has the id 424242, so the record stands for itself instead of giving null.
  EXPECT_EQ(ResolveLinkedBook(a), a);
  EXPECT_EQ(ResolveLinkedBook(GlobalFindBookByUniqueId(1001)), GlobalFindBookByUniqueId(1001));
  EXPECT_EQ(ResolveLinkedBook(nullptr), nullptr);
  EXPECT_EQ(PreprocessBook(a, a->owner->path), "");
  std::string text = "stale";
  EXPECT_EQ(FastSearchFile::GetTextSize(1001), 0);
  // A failed read must also clear the output, so that a caller cannot take the old text for the
  // book's.
  EXPECT_FALSE(FastSearchFile::ReadText(1001, text));
  EXPECT_EQ(text, "");
}

}  // namespace
