// Reading the downloads table: blocks and keys, clones, tables, page lists, the macro pass, the
// records that are refused, and the lazily loaded table of the whole program.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "downloads/DownloadsManagerDbase.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"

namespace {

// A record that passes every check, to stand beside the cases.
const std::vector<std::string> kGoodSub = {"[Sub]",
                                           "SubName=טוב",
                                           "BookId=7",
                                           "FileName=good.txt",
                                           "TempUrl=https://example.org/<Numer1>",
                                           "TempHtml=good_<Numer1>.html"};

// The first list is taken by value and extended, so the caller's lists, among them the shared
// kGoodSub, stay as they are.
std::vector<std::string> Table(std::vector<std::string> head, const std::vector<std::string>& more = {}) {
  head.insert(head.end(), more.begin(), more.end());
  return head;
}

class DownloadsTableTest : public ::testing::Test {
 protected:
  DownloadsFixture fx;
  DownloadsManagerDbase table;
  MessageCatcher messages;
};

// A block in the wrong place ends the whole load with false and exactly one message, unlike a
// refused record, which is skipped while the rest loads. Each case has its own table and its own
// catcher, so nothing carries over.
TEST_F(DownloadsTableTest, BlockErrorsStopTheLoad) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  const Case cases[] = {
      {{"[Sub]", "FileName=a.txt"},
       "ERROR: Missing [Book] definition before the first [SubBook]! on DownloadsManager\\WikiDownloadsTable.txt file"},
      {{"[Book]", "BookName=x", "[MultiClonePrevSub]", "Params=SubName"},
       "ERROR: Missing [Sub] definition before [MultiClonePrevSub]!"},
      // A [Book] forgets the sub of the book before it.
      {{"[Book]", "[Sub]", "FileName=a.txt", "[Book]", "[MultiClonePrevSub]"},
       "ERROR: Missing [Sub] definition before [MultiClonePrevSub]!"},
  };
  for (const Case& c : cases) {
    DownloadsManagerDbase t;
    MessageCatcher caught;
    fx.WriteTable(c.lines);
    EXPECT_FALSE(fx.Load(t));
    ASSERT_EQ(caught.Messages().size(), 1u);
    EXPECT_EQ(caught.Messages()[0], c.message);
  }
}

TEST_F(DownloadsTableTest, KeysAndLinePreparation) {
  // The lines before the first block are ignored, and a comment is cut off before the block names
  // are looked for; otherwise the "[Book]" inside the comment would start a second book.
  fx.WriteTable(Table({"Folder=ignored before any block",
                       "[Book]",
                       "BookName=ספר",
                       "BookNameEnglish = spaced",
                       "Folder=Books\\01",
                       "HomePage=https://h/a=b&c",
                       "MixedBookId=  -12x",
                       "ExtraHeaderInfo=&Mixed=1",
                       "BookName2 /=not a key",
                       "  [Sub]   /// a comment with [Book]",
                       "SubName=חלק /// comment",
                       "BookName=not a sub key",
                       "Numer1To=AUTO",
                       "Utf8Covertion=abc",
                       "FileName=<SubName>_<BookId>.txt",
                       "BookId=12",
                       "TempUrl=https://x/<BookId>",
                       "TempHtml=p<Numer1>.html",
                       "x [Sub] y",
                       "FileName=b.txt",
                       "TempUrl=http://y",
                       "TempHtml=q.html"}));
  ASSERT_TRUE(fx.Load(table));
  ASSERT_EQ(table.GetBookCount(), 1);
  const DownloadsBookRecord* book = table.GetBook(0);
  // "BookName=not a sub key" stands inside the [Sub] block, so it must not reach the book, whose
  // name stays the one from its own block.
  EXPECT_EQ(book->BookName, H("ספר"));
  EXPECT_EQ(book->BookNameEnglish, "");  // "Key = v" is not the key "Key"
  EXPECT_EQ(book->Folder, "Books\\01");
  // The line is split at its first "=" only, so an address with a query keeps the rest.
  EXPECT_EQ(book->HomePage, "https://h/a=b&c");
  // Blanks before the number are skipped and reading stops at the first character that is not a
  // digit, so "  -12x" gives -12.
  EXPECT_EQ(book->MixedBookId, -12);
  EXPECT_EQ(book->ExtraHeaderInfo, "&Mixed=1");
  EXPECT_EQ(book->SubCount, 2);
  ASSERT_EQ(table.GetSubCount(), 2);  // a line holding "[Sub]" inside a value starts a block
  const DownloadsSubRecord* sub = table.GetSub(0);
  EXPECT_EQ(sub->SubName, H("חלק"));
  // A value that is not a number reads as 0, which differs from the 2 of a part that lacks the
  // key, as the second part shows below.
  EXPECT_EQ(sub->Utf8Covertion, 0);
  // "<BookId>" read before the BookId line stays "0000".
  EXPECT_EQ(sub->FileName, H("חלק") + "_0000.txt");
  EXPECT_EQ(sub->Numer1To, -1);  // auto without entries: From + 0 - 1, so no page at all
  EXPECT_TRUE(sub->PageUrls.empty());
  EXPECT_EQ(table.GetSub(1)->FileName, "b.txt");
  EXPECT_EQ(table.GetSub(1)->Utf8Covertion, 2);
  // An index outside the table gives a null pointer, on both sides of the range, so callers can
  // test the result instead of the index.
  EXPECT_EQ(table.GetBook(-1), nullptr);
  EXPECT_EQ(table.GetSub(2), nullptr);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DownloadsTableTest, PageListsFromRangesAndEnums) {
  // "auto" takes the last number from the entries of Enum1: 1 + 3 - 1 = 3 pages. The entries are
  // trimmed, so "ב " becomes "ב", and FileName may use the BookId because its line comes after it.
  fx.WriteTable({"[Book]", "BookName=ספר", "BookNameEnglish=Book", "[Sub]", "SubName=s", "BookId=5",
                 "FileName=f_<BookId>.txt", "Numer1From=1", "Numer1To=auto", "Enum1=א|ב | ג", "Var1=v",
                 "TempUrl=https://h/<BookNameEnglish>/<Numer1>/<NumEnum1>/<Var1>/<NumAlefBet_1>",
                 "TempHtml=<BookId>_<Numer1>.html", "TempTitle=<BookName> <NumEnum1>",
                 // Two titles given: kept as they are whatever the number of pages.
                 "Title2=one_a|two", "[Sub]", "SubName=t", "BookId=6", "FileName=g.txt", "TempUrl=https://h/",
                 "TempHtml=g.html"});
  ASSERT_TRUE(fx.Load(table));
  const DownloadsSubRecord* sub = table.GetSub(0);
  EXPECT_EQ(sub->FileName, "f_0005.txt");
  // The loop below indexes the three lists, so a wrong number of pages has to end the test here.
  ASSERT_EQ(sub->PageUrls.size(), 3u);
  const char* enums[] = {"א", "ב", "ג"};
  for (int i = 0; i < 3; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%04d", i + 1);
    // The numeral letters for 1, 2 and 3 are the same as the three Enum1 entries, so the same
    // letter is expected in two places of the address, from two different placeholders.
    EXPECT_EQ(sub->PageUrls[i], "https://h/Book/" + std::string(number) + "/" + H(enums[i]) + "/v/" + H(enums[i]));
    EXPECT_EQ(sub->PageFiles[i], plat::JoinPath(fx.folders.pagesFolder, "0005_" + std::string(number) + ".html"));
    EXPECT_EQ(sub->Title[i], H("ספר ") + H(enums[i]));
  }
  // Underscores in a given title become blanks: "one_a" is read as "one a".
  EXPECT_EQ(sub->Title2, (std::vector<std::string>{"one a", "two"}));
  // An empty TempTitle without Title lines: one empty title per page.
  EXPECT_EQ(sub->Title3, (std::vector<std::string>{"", "", ""}));
  // The default ranges give one page.
  ASSERT_EQ(table.GetSub(1)->PageUrls.size(), 1u);
  EXPECT_EQ(table.GetSub(1)->Title, std::vector<std::string>{""});
}

// The numerals are sums of letters from the largest down. Above 400 the letter for 400 is joined
// by others: 500 is 400 + 100, 742 is 400 + 300 + 40 + 2. The endings 15 and 16 are written as 9 +
// 6 and 9 + 7, which also holds inside larger numbers: 616 is 400 + 200 + 9 + 7. Zero gives no
// text.
TEST_F(DownloadsTableTest, HebrewNumerals) {
  struct Case {
    int n;
    const char* text;
  };
  const Case cases[] = {{0, ""}, {15, "טו"}, {499, "תצט"}, {500, "תק"}, {515, "תקטו"}, {616, "תרטז"}, {742, "תשמב"}};
  for (const Case& c : cases) EXPECT_EQ(HebrewNumeralText(c.n), H(c.text)) << c.n;
}

TEST_F(DownloadsTableTest, TableRowsAndTheirEnd) {
  // The column names may be separated by "|", commas or blanks, and so may the cells of a row: "t3
  // x y" fills three columns.
  fx.WriteTable(Table({"[Book]", "BookName=b", "[Sub]", "FileName=t.txt", "TempUrl=https://h/<Numer1>",
                       "TempHtml=t<Numer1>.html", "TableBegin=Title|SubName, Var1", "t1|<EMPTY>|v", "t2||v2", "",
                       "TableEnd", "t3 x y", "TableEnd=", "Var2=after"}));
  ASSERT_TRUE(fx.Load(table));
  const DownloadsSubRecord* sub = table.GetSub(0);
  // "TableEnd" without '=' leaves the table open: "t3 x y" is a row.
  EXPECT_EQ(sub->Title, (std::vector<std::string>{"t1", "t2", "t3"}));
  // Titles are collected over the rows, but SubName and Var1 hold one value, so the last row
  // decides: "x" and "y" from "t3 x y".
  EXPECT_EQ(sub->SubName, "x");
  EXPECT_EQ(sub->Var1, "y");
  EXPECT_EQ(sub->Var2, "after");
  // The rows one by one: "<EMPTY>" is one blank, an empty cell is dropped, an empty line is a
  // row without cells.
  struct Case {
    const char* row;
    const char* subName;
    const char* var1;
    std::size_t titles;
  };
  // Dropping an empty cell moves the later ones to the left: in "t||v" the "v" lands in SubName
  // and nothing is left for Var1. A blank value therefore has to be written as "<EMPTY>" or
  // "<BLANK>".
  const Case cases[] = {{"t|<EMPTY>|v", " ", "v", 1},
                        {"t||v", "v", "", 1},
                        // An empty line is a row without cells; the one title is the page's own.
                        {"", "", "", 1},
                        {"a <BLANK>", " ", "", 1}};
  for (const Case& c : cases) {
    DownloadsManagerDbase t;
    // SubName and Var1 start as "old", so the cases can tell a column that was emptied from one
    // that was never touched: a column without a cell in the row loses its earlier value.
    fx.WriteTable({"[Book]", "[Sub]", "FileName=t.txt", "TempUrl=https://h/", "TempHtml=t.html", "SubName=old",
                   "Var1=old", "TableBegin=Title SubName Var1", c.row, "TableEnd="});
    ASSERT_TRUE(fx.Load(t));
    EXPECT_EQ(t.GetSub(0)->SubName, c.subName) << c.row;
    EXPECT_EQ(t.GetSub(0)->Var1, c.var1) << c.row;
    EXPECT_EQ(t.GetSub(0)->Title.size(), c.titles) << c.row;
  }
}

TEST_F(DownloadsTableTest, ClonesCopyThePreviousSub) {
  // The values of a Clone line go to the names of the last Params line in order: "2", "b.txt" and
  // "y" become BookId, FileName and Var1. The second Params line replaces the first, so "renamed"
  // goes to SubName.
  fx.WriteTable({"[Book]", "BookName=b", "[Sub]", "SubName=first", "FileName=a.txt", "BookId=1", "Var1=x",
                 "TempUrl=https://h/<Var1>", "TempHtml=<Var1>.html", "Enum1=e", "[MultiClonePrevSub]",
                 "SubName=ignored here", "Params=BookId, FileName\tVar1", "Clone=2\tb.txt\ty", "Clone=3\tc.txt",
                 "Params=SubName", "Clone=renamed"});
  ASSERT_TRUE(fx.Load(table));
  // One [Sub] and three Clone lines give four parts, and the book counts the clones as its own.
  ASSERT_EQ(table.GetSubCount(), 4);
  EXPECT_EQ(table.GetBook(0)->SubCount, 4);
  const DownloadsSubRecord* first = table.GetSub(0);
  EXPECT_EQ(first->SubName, "first");
  const DownloadsSubRecord* c1 = table.GetSub(1);
  EXPECT_EQ(c1->BookId, 2);
  EXPECT_EQ(c1->FileName, "b.txt");
  EXPECT_EQ(c1->PageUrls, std::vector<std::string>{"https://h/y"});
  EXPECT_EQ(c1->Enum1, std::vector<std::string>{"e"});
  EXPECT_EQ(c1->Book, first->Book);
  // Fewer values than parameters: the rest get the empty value.
  EXPECT_EQ(table.GetSub(2)->BookId, 3);
  EXPECT_EQ(table.GetSub(2)->FileName, "c.txt");
  EXPECT_EQ(table.GetSub(2)->Var1, "");
  // Every clone copies the [Sub] record, not the clone before it.
  EXPECT_EQ(table.GetSub(3)->SubName, "renamed");
  EXPECT_EQ(table.GetSub(3)->Var1, "x");
  EXPECT_EQ(table.GetSub(3)->BookId, 1);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DownloadsTableTest, RangeTemplates) {
  // The lines mix good and malformed templates. A skip that is not a number, or a range without
  // "<UNTIL>", drops that one line; the load goes on and the other lines for the same key are
  // kept.
  fx.WriteTable({"[Book]", "[Sub]", "FileName=a.txt", "TempUrl=https://h/", "TempHtml=a.html",
                 "RejectedRange=<div<SKIP>+2 and <UNTIL></div><SKIP>-3", "RejectedRange=no<SKIP>x<UNTIL>y<SKIP>z",
                 "RejectedRange=no until<SKIP>1", "RelevantTextStart=<body>", "RelevantTextEnd=end<SKIP> 5",
                 "RelevantTextEnd=bad<SKIP>none", "DaatTitleSubstring=<REMOVE>,abc", "DaatTitleSubstring=lbl,x,y",
                 "DaatTitleSubstring=nocomma", "CopiedAsIsTabs=T|B"});
  ASSERT_TRUE(fx.Load(table));
  const DownloadsSubRecord* s = table.GetSub(0);
  ASSERT_EQ(s->RejectedRange.size(), 1u);
  EXPECT_EQ(s->RejectedRange[0].StartText, "<div");
  // The skip is the signed number right after "<SKIP>"; what follows up to "<UNTIL>" is ignored,
  // so "+2 and " gives 2.
  EXPECT_EQ(s->RejectedRange[0].StartSkip, 2);
  EXPECT_EQ(s->RejectedRange[0].EndText, "</div>");
  EXPECT_EQ(s->RejectedRange[0].EndSkip, -3);
  ASSERT_EQ(s->RelevantTextStart.size(), 1u);
  EXPECT_EQ(s->RelevantTextStart[0].Text, "<body>");
  EXPECT_EQ(s->RelevantTextStart[0].Skip, 0);
  ASSERT_EQ(s->RelevantTextEnd.size(), 1u);
  // Blanks before the number are allowed, so " 5" is read as 5; only "none" in the next line is
  // refused.
  EXPECT_EQ(s->RelevantTextEnd[0].Skip, 5);
  // Two of the three lines count, since the one without a comma is dropped. A label of "<REMOVE>"
  // sets the flag and leaves the label empty.
  ASSERT_EQ(s->DaatTitleSubstring.size(), 2u);
  EXPECT_TRUE(s->DaatTitleSubstring[0].Remove);
  EXPECT_EQ(s->DaatTitleSubstring[0].Label, "");
  // Only the first comma separates label and text, so the text may contain commas itself.
  EXPECT_EQ(s->DaatTitleSubstring[1].Substring, "x,y");
  // Each tag name gives two entries, the start of the opening and of the closing tag, without ">"
  // so that a tag with attributes can match too.
  EXPECT_EQ(s->CopiedAsIsTabs, (std::vector<std::string>{"<T", "</T", "<B", "</B"}));
}

TEST_F(DownloadsTableTest, MacroPass) {
  // Written as raw bytes and not through WriteTable, because the line ends are part of the test:
  // CR LF, LF alone and CR alone are mixed here, and the result has LF throughout.
  WriteBytes(fx.folders.tablePath,
             "[Book]\r\nMACRO_DEF_BEGIN NAME\tID ABSENT\r\n[Sub]\nSubName=NAME\rBookId=ID\r\nVar1=ABSENT\r\n"
             "MACRO_DEF_END\r\nMACRO_USE one\t 7 //// comment\r\nplain\r\nMACRO_USE two\r\n");
  ASSERT_TRUE(DownloadsManagerDbase::ResolveMacros(fx.folders.tablePath, fx.folders.resolvedTablePath));
  // The definition itself disappears and each use is replaced by a line that quotes it, followed
  // by the body. A comment is quoted but gives no values: "one" and "7" fill NAME and ID. A
  // parameter without a value stays as its name, so the second use yields "BookId=ID".
  EXPECT_EQ(ReadBytes(fx.folders.resolvedTablePath),
            "[Book]\n"
            "\n//// MACRO_USE one\t 7 //// comment\n[Sub]\nSubName=one\nBookId=7\nVar1=ABSENT\n"
            "plain\n"
            "\n//// MACRO_USE two\n[Sub]\nSubName=two\nBookId=ID\nVar1=ABSENT\n");
  // A source that cannot be read is reported by the result, which lets a caller tell it from an
  // empty table.
  EXPECT_FALSE(DownloadsManagerDbase::ResolveMacros(fx.tmp.Sub("missing.txt"), fx.folders.resolvedTablePath));
}

TEST_F(DownloadsTableTest, DisplayNames) {
  // The records are put together by hand, without a table, to reach states such as a part that has
  // no book. That case is tested first and has its own text, different from a book without a name.
  DownloadsBookRecord book;
  DownloadsSubRecord sub;
  EXPECT_EQ(sub.GetDisplayName(), "UNDEFINED MAIN BOOK");
  sub.Book = &book;
  EXPECT_EQ(sub.GetDisplayName(), "UNDEFINED BOOK NAME");
  book.BookName = "b";
  EXPECT_EQ(sub.GetDisplayName(), " b ");
  sub.SubName = "s";
  EXPECT_EQ(sub.GetDisplayName(), " b - s ");
  book.BookName.clear();
  EXPECT_EQ(sub.GetDisplayName(), " s ");
}

TEST_F(DownloadsTableTest, UnsafeRecordsAreSkipped) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> sub = {"[Sub]", "BookId=9", "FileName=bad.txt", "TempUrl=https://h/",
                                        "TempHtml=bad.html"};
  // Builds a book named "bad" around the given lines, so a case differs from a valid record only
  // in the folder or in the one value under test.
  auto with = [&](const std::string& bookKey, std::vector<std::string> lines) {
    std::vector<std::string> out = {"[Book]", "BookName=bad", bookKey};
    out.insert(out.end(), lines.begin(), lines.end());
    return out;
  };
  const Case cases[] = {
      {"../x", with("Folder=../x", sub)},
      {"/etc", with("Folder=/etc", sub)},
      {"C:\\x", with("Folder=C:\\x", sub)},
      {"a\\..\\..\\x", with("Folder=a\\..\\..\\x", sub)},
      {"a/b.txt", with("Folder=ok", {"[Sub]", "FileName=a/b.txt", "TempUrl=https://h/", "TempHtml=p.html"})},
      {"..", with("Folder=ok", {"[Sub]", "FileName=..", "TempUrl=https://h/", "TempHtml=p.html"})},
      {"empty name", with("Folder=ok", {"[Sub]", "FileName=", "TempUrl=https://h/", "TempHtml=p.html"})},
      {"../p.html", with("Folder=ok", {"[Sub]", "FileName=c.txt", "TempUrl=https://h/", "TempHtml=../p.html"})},
      {"<Var1> path",
       with("Folder=ok", {"[Sub]", "FileName=c.txt", "Var1=../../q", "TempUrl=https://h/", "TempHtml=<Var1>.html"})},
      {"empty page", with("Folder=ok", {"[Sub]", "FileName=c.txt", "TempUrl=https://h/"})},
      {"file:///etc/passwd",
       with("Folder=ok", {"[Sub]", "FileName=c.txt", "TempUrl=file:///etc/passwd", "TempHtml=p.html"})},
      {"ftp://h/x", with("Folder=ok", {"[Sub]", "FileName=c.txt", "TempUrl=ftp://h/x", "TempHtml=p.html"})},
      {"javascript",
       with("Folder=ok", {"[Sub]", "FileName=c.txt", "TempUrl=javascript:alert(1)//http://", "TempHtml=p.html"})},
  };
  // A book file beside the program folder, where a refused record would point.
  WriteBytes(fx.tmp.Sub("x/bad.txt"), "&Quality=0001&Quantity=0001&DownTime2=1\n");
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.lines;
    // A good book follows the bad one, so each case also shows that the load continues after a
    // skipped record.
    lines.insert(lines.end(), {"[Book]", "BookName=good", "Folder=Books"});
    lines.insert(lines.end(), kGoodSub.begin(), kGoodSub.end());
    fx.WriteTable(lines);
    DownloadsManagerDbase t;
    MessageCatcher caught;
    ASSERT_TRUE(fx.Load(t)) << c.name;
    ASSERT_EQ(t.GetSubCount(), 1) << c.name;
    EXPECT_EQ(t.GetSub(0)->FileName, "good.txt") << c.name;
    // The book of the refused record stays in the table, but its count must not include the part
    // that was left out.
    EXPECT_EQ(t.GetBook(0)->SubCount, 0) << c.name;
    ASSERT_EQ(caught.Messages().size(), 1u) << c.name;
    EXPECT_NE(caught.Messages()[0].find("ERROR: unsafe path or address in the downloads table, record skipped: "),
              std::string::npos);
  }
  // Nothing outside the program folder and the pages folder was written.
  std::vector<std::string> top;
  for (const auto& e : plat::ListFolder(fx.tmp.Path())) top.push_back(e.name);
  // The listing holds the two folders of the fixture and the "x" made above; anything more would
  // have been written by a load.
  EXPECT_EQ(top, (std::vector<std::string>{"program", "user", "x"}));
}

// Page ranges that no real table has are skipped with a message, before any page list is made.
TEST_F(DownloadsTableTest, RangesBeyondThePageLimitAreSkipped) {
  // A count of 0 means that the record is skipped and -1 that it is kept without pages, as for the
  // range from 5 to 4. The limit applies to the product of the ranges: 250 * 400 = 100000 passes,
  // 100001 does not. The widest ranges have 4294967295 numbers each, and their product no longer
  // fits a signed 64-bit number, so the count must not be formed by a plain multiplication.
  struct Case {
    const char* name;
    std::vector<std::string> ranges;
    long long pages;  // 0: skipped
  } cases[] = {
      {"20,000,000 pages", {"Numer1From=1", "Numer1To=20000000"}, 0},
      {"two ranges multiplied", {"Numer1From=1", "Numer1To=1000", "Numer2From=1", "Numer2To=1000"}, 0},
      {"the widest range",
       {"Numer1From=-2147483647", "Numer1To=2147483647", "Numer2From=-2147483647", "Numer2To=2147483647"},
       0},
      {"just over", {"Numer1From=1", "Numer1To=100001"}, 0},
      {"at the limit", {"Numer1From=1", "Numer1To=250", "Numer2From=1", "Numer2To=400"}, 100000},
      {"an empty range", {"Numer1From=5", "Numer1To=4"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = {"[Book]",
                                      "BookName=big",
                                      "Folder=Books",
                                      "[Sub]",
                                      "SubName=big",
                                      "FileName=big.txt",
                                      "TempUrl=https://example.org/<Numer1>_<Numer2>",
                                      "TempHtml=big_<Numer1>_<Numer2>.html"};
    lines.insert(lines.end(), c.ranges.begin(), c.ranges.end());
    lines.insert(lines.end(), {"[Book]", "BookName=good", "Folder=Books"});
    lines.insert(lines.end(), kGoodSub.begin(), kGoodSub.end());
    fx.WriteTable(lines);
    DownloadsManagerDbase t;
    MessageCatcher caught;
    ASSERT_TRUE(fx.Load(t));
    if (c.pages != 0) {
      ASSERT_EQ(t.GetSubCount(), 2);
      // The -1 of the empty range is raised to 0 here, the number of pages really expected.
      EXPECT_EQ(static_cast<long long>(t.GetSub(0)->PageUrls.size()), std::max(0LL, c.pages));
      EXPECT_TRUE(caught.Messages().empty());
      continue;
    }
    ASSERT_EQ(t.GetSubCount(), 1);
    EXPECT_EQ(t.GetSub(0)->FileName, "good.txt");
    ASSERT_EQ(caught.Messages().size(), 1u);
    EXPECT_NE(caught.Messages()[0].find("record skipped: "), std::string::npos);
    // The message has to name the skipped record, so that a reader of a long table can find it.
    EXPECT_NE(caught.Messages()[0].find("big"), std::string::npos);
  }
}

TEST_F(DownloadsTableTest, LocalStateAndCaseOfTheFolder) {
  fx.WriteTable(Table({"[Book]", "BookName=good", "Folder=Books\\Sub"}, kGoodSub));
  // The folder on disk is spelled "books/SUB" while the table says "Books\Sub"; the record has to
  // find the existing folder whatever the case of its letters, and report the path as it is on
  // disk.
  WriteBytes(fx.Book("books/SUB/good.txt"),
             "&Quality=0300&Quantity=0450&UniqueId=7&DownTime2=1234&Downloaded=1\r\n$ x\r\n");
  ASSERT_TRUE(fx.Load(table));
  const DownloadsSubRecord* sub = table.GetSub(0);
  EXPECT_EQ(sub->GetBookFilePath(), fx.Book("books/SUB/good.txt"));
  EXPECT_EQ(sub->LocalQuality, 300);
  EXPECT_EQ(sub->LocalQuantity, 450);
  EXPECT_EQ(sub->LocalDownTime2, 1234);
  // Without one of the three keys the library has no usable copy.
  WriteBytes(fx.Book("books/SUB/good.txt"), "&Quality=0300&DownTime2=1234\r\n");
  // The refresh changes the records in place, so the pointer taken before it still shows the new
  // values.
  table.RefreshLocalState();
  EXPECT_EQ(sub->LocalQuality, -1);
  EXPECT_EQ(sub->LocalQuantity, -1);
  EXPECT_EQ(sub->LocalDownTime2, 0);
}

TEST_F(DownloadsTableTest, TheProgramsTableLoadsOnceAndOnlyWhenItCan) {
  // The program's table is a global, so one left by another test has to go first; otherwise the
  // lookup below could find a record although this folder has no table yet.
  ResetDownloadsTable();
  // No table yet: nothing, and the next call tries again.
  EXPECT_EQ(FindDownloadSubByFile("/a/good.txt", fx.folders), nullptr);
  EXPECT_FALSE(g_DownloadsTableLoaded);
  fx.WriteTable(Table({"[Book]", "BookName=good", "Folder=Books"}, kGoodSub));
  // Only the last part of the path counts, so the book is found under any folder, with "/" or "\"
  // before the name, but a bare name without a folder finds nothing.
  const DownloadsSubRecord* sub = FindDownloadSubByFile("/any/folder/good.txt", fx.folders);
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(g_DownloadsTableLoaded);
  EXPECT_EQ(FindDownloadSubByFile("C:\\x\\good.txt", fx.folders), sub);
  EXPECT_EQ(FindDownloadSubByFile("/a/Good.txt", fx.folders), nullptr);  // case-sensitive
  EXPECT_EQ(FindDownloadSubByFile("good.txt", fx.folders), nullptr);     // no folder
  // The count is 1 after several lookups: the failed attempt at the start is not counted, and the
  // later calls used the loaded table.
  EXPECT_EQ(DownloadsTableLoadCount(), 1);
  // Many readers at once load it once.
  ResetDownloadsTable();
  // The counter is atomic because eight threads raise it. All of them must find the record,
  // including those that arrive while another is still loading, and the load count must still be
  // 1.
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      if (FindDownloadSubByFile("/b/good.txt", fx.folders)) ++found;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(found, 8);
  EXPECT_EQ(DownloadsTableLoadCount(), 1);
  ResetDownloadsTable();
}

TEST_F(DownloadsTableTest, TheLoadsMessageComesAfterTheLoad) {
  // A message box runs events, which may open another book: the table is loaded by then.
  ResetDownloadsTable();
  // The first record is refused, which produces the one message, and the good book comes after it,
  // so the nested lookup can only succeed if the whole table has been read by then.
  fx.WriteTable(Table({"[Book]", "Folder=../x", "[Sub]", "FileName=bad.txt", "TempUrl=https://h/", "TempHtml=b.html",
                       "[Book]", "BookName=good", "Folder=Books"},
                      kGoodSub));
  std::vector<const DownloadsSubRecord*> seen;
  // The callback looks up the same file name again from inside the first call. It has to get the
  // same record without waiting for itself and without starting a second load.
  const DownloadsSubRecord* sub = FindDownloadSubByFile("/a/good.txt", fx.folders, [&](const std::string&) {
    seen.push_back(FindDownloadSubByFile("/b/good.txt", fx.folders));
  });
  ASSERT_NE(sub, nullptr);
  // One entry shows that the message was delivered exactly once, and its equality with the outer
  // result that both calls used the same table.
  EXPECT_EQ(seen, std::vector<const DownloadsSubRecord*>{sub});
  EXPECT_EQ(DownloadsTableLoadCount(), 1);
  // Leaves no loaded table behind, since its paths point into this test's temporary folder.
  ResetDownloadsTable();
}

}  // namespace
