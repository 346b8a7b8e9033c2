// The downloaded-book header line, the patch of its figures, the reader of one value and the
// download stubs of books that are not installed.
#include <gtest/gtest.h>

#include <thread>

#include "downloads/DownloadedBookHeader.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"

namespace {

// Pins down the text that heads a downloaded book: one line of &key=value pairs, then a title line
// starting with "$". The header tests write that text to a temporary file and compare it byte by
// byte, patch its two figures in place, and read single values back from the line. The stub tests
// reuse the same fixture with a table of books and open paths whose files are absent, expecting a
// generated page that begins with the same header. The downloads table and the run time values are
// globals shared by all of these tests, so teardown resets them.
struct Header : ::testing::Test {
  DownloadsFixture fx;
  MessageCatcher messages;
  void TearDown() override {
    ResetDownloadsTable();
    // The stub tests expect an empty DownloadTime and a DownTime2 of 0, so values set by an
    // earlier test in the same process must not survive it.
    g_DownloadRunTimeText.clear();
    g_DownloadRunTime = 0;
  }
  // Returns the exact bytes written. The file is opened in binary mode so that the \r\n pairs are
  // compared as they stand, and it is closed before reading so that buffered output has reached
  // it.
  std::string Written(const DownloadsSubRecord* sub, std::string_view extra = {}) {
    const std::string path = fx.tmp.Sub("book.txt");
    std::FILE* f = plat::OpenFile(path, "wb");
    // The writer must report success exactly when there is a record with a book attached;
    // otherwise the file stays empty.
    EXPECT_EQ(WriteDownloadedBookHeader(f, sub, false, extra), sub && sub->Book);
    std::fclose(f);
    return ReadBytes(path);
  }
};

TEST_F(Header, LineOfPairsEscapedAndTitleBlock) {
  DownloadsBookRecord book;
  // Unescaped, this name would read as a second HiddenFromIndex pair.
  book.BookName = "x&HiddenFromIndex=1";
  book.HomePage = "a=b&c";
  book.ExtraHeaderInfo = "&Mixed=2";
  DownloadsSubRecord sub;
  sub.Book = &book;
  sub.BookId = 12;
  g_DownloadRunTimeText = "01/02/24\t 3:04:05";
  g_DownloadRunTime = 1700000000;
  // In the pairs, & and = inside a value become <AMP> and <EQ>, while the title line keeps the
  // name as it is. The extra header info is joined on raw, because it is meant to add pairs.
  EXPECT_EQ(Written(&sub),
            "&Quality=0000&Quantity=0000&UniqueId=12&HiddenFromIndex=0&DownloadTime=01/02/24\t 3:04:05"
            "&DownTime2=1700000000&url=a<EQ>b<AMP>c&BookName= x<AMP>HiddenFromIndex<EQ>1 &Downloaded=1&Mixed=2\r\n"
            "$  x&HiddenFromIndex=1 \r\n\r\n");
  const std::string line = DownloadedBookHeaderLine(sub, false);
  // Each key once: a name cannot add a pair of its own.
  EXPECT_EQ(line.find("&HiddenFromIndex="), line.rfind("&HiddenFromIndex="));
  EXPECT_EQ(GetHeaderValue(line, "HiddenFromIndex"), "0");
  // The line carries no line break of its own, so cutting off its length leaves the break, the
  // title, the extra text and the closing blank line.
  EXPECT_EQ(Written(&sub, "rav").substr(line.size()), "\r\n$  x&HiddenFromIndex=1 \r\nrav\r\n\r\n");
  DownloadsSubRecord orphan;
  EXPECT_EQ(Written(&orphan), "");
  EXPECT_EQ(Written(nullptr), "");
}

TEST_F(Header, PatchOfTheFigures) {
  struct Case {
    unsigned quality, quantity;
    const char* expect;
  };
  // Each figure keeps its width of four digits, so nothing after it moves: 56 is padded to 0056,
  // 12345 keeps its last four digits as 2345, and 10000 ends up as 0000.
  const Case cases[] = {{1234, 56, "&Quality=1234&Quantity=0056&UniqueId=1"},
                        {12345, 10000, "&Quality=2345&Quantity=0000&UniqueId=1"}};
  const std::string path = fx.tmp.Sub("b.txt");
  for (const Case& c : cases) {
    WriteBytes(path, "&Quality=0000&Quantity=0000&UniqueId=1\r\n$ t\r\nbody\r\n");
    EXPECT_TRUE(PatchQualityQuantity(path, c.quality, c.quantity));
    EXPECT_EQ(ReadBytes(path), std::string(c.expect) + "\r\n$ t\r\nbody\r\n");
  }
  // Patched once: the second patch finds no "0000" and changes nothing.
  WriteBytes(path, "&Quality=0000&Quantity=0000&UniqueId=1\r\n");
  ASSERT_TRUE(PatchQualityQuantity(path, 1, 2));
  const std::string once = ReadBytes(path);
  EXPECT_FALSE(PatchQualityQuantity(path, 9, 9));
  EXPECT_EQ(ReadBytes(path), once);
  // Only the quantity still open: patched, but the result is false.
  WriteBytes(path, "&Quality=0700&Quantity=0000\r\n");
  // The quality 0700 is no longer the "0000" placeholder, so the 9 is dropped while 33 is still
  // written. A false result therefore does not mean that the file is unchanged.
  EXPECT_FALSE(PatchQualityQuantity(path, 9, 33));
  EXPECT_EQ(ReadBytes(path), "&Quality=0700&Quantity=0033\r\n");
  // Figures past the first line are not touched.
  WriteBytes(path, "&UniqueId=1\r\n&Quality=0000\r\n");
  EXPECT_FALSE(PatchQualityQuantity(path, 5, 5));
  EXPECT_EQ(ReadBytes(path), "&UniqueId=1\r\n&Quality=0000\r\n");
  EXPECT_FALSE(PatchQualityQuantity(fx.tmp.Sub("missing.txt"), 1, 1));
}

TEST_F(Header, ValuesOfTheLine) {
  // Values come back exactly as stored: outer spaces stay and <AMP> is not turned back into &. The
  // last value runs to the end of the line, and an absent key gives an empty string.
  const std::string line = "&Quality=0100&UniqueId=33&BookName= a - b &url=x<AMP>y&Downloaded=1&Last=rest of it";
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"BookName", " a - b "}, {"UniqueId", "33"}, {"url", "x<AMP>y"},
                        {"Last", "rest of it"},  {"Missing", ""},    {"Quality", "0100"}};
  for (const Case& c : cases) EXPECT_EQ(GetHeaderValue(line, c.key), c.value) << c.key;
}

class Stubs : public Header {
 protected:
  void SetUp() override {
    ResetDownloadsTable();
    fx.WriteTable({"[Book]",      "BookName=ספר", "Folder=Books",         "ExtraHeaderInfo=&X=1", "[Sub]",
                   "SubName=חלק", "BookId=12",    "FileName=missing.txt", "TempUrl=https://h/",   "TempHtml=m.html",
                   "[Sub]",       "BookId=0",     "FileName=noid.txt",    "TempUrl=https://h/",   "TempHtml=n.html",
                   "[Sub]",       "BookId=13",    "FileName=other.txt",   "TempUrl=https://h/",   "TempHtml=o.html",
                   "[Sub]",       "BookId=14",    "FileName=present.txt", "TempUrl=https://h/",   "TempHtml=p.html"});
  }
  // On success, opened receives the path that was really opened, either the book or its stub; the
  // tests also pass null when they don't need it.
  std::FILE* Open(const std::string& path, std::string* opened) {
    return OpenBookFileOrStub(path, "rt", opened, fx.folders);
  }
  // The id is padded to four digits, so book 12 has download_stub_0012.txt in the temp folder.
  std::string Stub(int id) const {
    char name[64];
    std::snprintf(name, sizeof name, "download_stub_%04d.txt", id);
    return plat::JoinPath(fx.folders.tempFolder, name);
  }
};

TEST_F(Stubs, MissingDownloadableBookOpensItsStub) {
  std::string opened;
  std::FILE* f = Open(fx.Book("Books/missing.txt"), &opened);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(opened, Stub(12));
  const std::string text = ReadBytes(Stub(12));
  const std::string name = H("ספר - חלק");
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "&Quality=0000&Quantity=0000&UniqueId=12&HiddenFromIndex=0&DownloadTime=&DownTime2=0&url=&BookName=" +
                name + "&Downloaded=1&X=1");
  const std::size_t title = text.find("\r\n") + 2;
  EXPECT_EQ(text.substr(title, text.find("\r\n", title) - title), "$ " + name);
  EXPECT_NE(text.find(H("ספר זה אינו מסופק ביחד עם המאגר")), std::string::npos);
  EXPECT_NE(text.find("<a href='#show_help=horadot!'>"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // Opened again: the same stub written anew; another book: a stub of its own.
  WriteBytes(Stub(12), "old");
  // The folder differs from the first request, yet the same stub is expected: the book is found by
  // its file name. The old content must be replaced, not kept or appended to.
  f = Open(fx.Book("elsewhere/missing.txt"), nullptr);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(Stub(12)), text);
  f = Open(fx.Book("Books/other.txt"), &opened);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(opened, Stub(13));
}

TEST_F(Stubs, WhatOpensWithoutAStub) {
  WriteBytes(fx.Book("Books/present.txt"), "the book");
  std::string opened;
  std::FILE* f = Open(fx.Book("Books/present.txt"), &opened);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(opened, fx.Book("Books/present.txt"));
  // In order: an entry whose BookId is 0, a name the table lacks, a name differing only in case,
  // and a bare file name without a folder.
  const std::string cases[] = {fx.Book("Books/noid.txt"), fx.Book("Books/unknown.txt"), fx.Book("Books/MISSING.txt"),
                               "missing.txt"};
  for (const std::string& path : cases) {
    // A marker value shows that a failed open leaves the output string alone.
    opened = "untouched";
    EXPECT_EQ(Open(path, &opened), nullptr) << path;
    EXPECT_EQ(opened, "untouched");
  }
  EXPECT_FALSE(plat::FileExists(Stub(0)));
  EXPECT_FALSE(plat::FileExists(Stub(14)));
}

TEST_F(Stubs, NamesFromTheTableStayText) {
  // The stub is shown as the program's own page, unfiltered: a name cannot bring markup into it.
  ResetDownloadsTable();
  fx.WriteTable({"[Book]", "BookName=<a href='#bm:1!'>n</a>", "[Sub]", "SubName=x&y=z", "BookId=21", "FileName=n.txt",
                 "TempUrl=https://h/", "TempHtml=n.html"});
  std::FILE* f = Open(fx.Book("n.txt"), nullptr);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string text = ReadBytes(Stub(21));
  // The two places escape differently. The pair line replaces only & and =, so the angle brackets
  // stay; the title line, which is displayed, turns the brackets into entities and leaves & and =
  // alone.
  EXPECT_NE(text.find("&BookName=<a href<EQ>'#bm:1!'>n</a> - x<AMP>y<EQ>z&Downloaded=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n$ &lt;a href='#bm:1!'&gt;n&lt;/a&gt; - x&y=z\r\n"), std::string::npos);
}

TEST_F(Stubs, ReadersOnSeveralThreadsLoadTheTableOnce) {
  std::vector<std::thread> threads;
  // Atomic because all the threads add to it; the total is read only after every join.
  std::atomic<int> opened{0};
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&, i] {
      // Odd and even turns ask for different books, so three threads write each stub while
      // competing for the table.
      std::FILE* f = Open(fx.Book(i % 2 ? "Books/missing.txt" : "Books/other.txt"), nullptr);
      if (f) {
        ++opened;
        std::fclose(f);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(opened, 6);
  EXPECT_EQ(DownloadsTableLoadCount(), 1);
}

}  // namespace
