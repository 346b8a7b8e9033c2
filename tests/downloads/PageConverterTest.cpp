// The general converter of downloaded pages: the choice of converter, the tag walk, the page
// cleaning and a book of four fixture pages with its figures.
#include <gtest/gtest.h>

#include "downloads/DownloadedBookHeader.h"
#include "downloads/PageConverter.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"

namespace {

struct PageConverter : ::testing::Test {
  TempFolder tmp;
  DownloadsBookRecord book;
  DownloadsSubRecord sub;
  ConversionSettings settings;
  void SetUp() override {
    book.BookName = H("ספר");
    book.BookNameEnglish = "book";
    sub.Book = &book;
    sub.Convertor = "General";
    sub.Utf8Covertion = 1;
    sub.RelevantTextStart = {{"<main>", 0}};
    sub.RelevantTextEnd = {{"</main>", 0}};
    settings.programFolder = tmp.Sub("program");
    settings.tempFolder = tmp.Sub("temp");
    plat::MakeFolders(settings.tempFolder);
    plat::MakeFolders(tmp.Sub("Books"));
    settings.replacerExecutable = tmp.Sub("no-such-replacer");
  }
  std::string Page(const std::string& name, std::string_view bytes) {
    std::string path = tmp.Sub("pages/" + name);
    WriteBytes(path, bytes);
    return path;
  }
  // The cleaned text of one page (UTF-8 source converted).
  std::string Clean(std::string_view utf8) {
    std::string out;
    CleanPageText(H(utf8), out, sub);
    return out;
  }
  std::string BookPath() const { return tmp.Sub("Books/book.txt"); }
};

TEST_F(PageConverter, ConverterChoice) {
  struct Case {
    const char* convertor;
    bool ok;
    const char* error;
  } cases[] = {
      {"xTurGeneralx", true, ""},  // the wiki converter (no table, no pages: an empty book)
      {"General", true, ""},
      {"MyGeneral2", true, ""},
      {"Other", false, "INTERNAL ERROR: Undefined convertor 'Other'!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.convertor);
    sub.Convertor = c.convertor;
    sub.PageFiles = {Page("p.htm", "<main>x</main>")};
    std::string error;
    EXPECT_EQ(ConvertSubToBook(&sub, error, tmp.Path(), BookPath(), settings), c.ok);
    EXPECT_EQ(error, c.error);
  }
  // The wiki converter finds no section in a page without headlines; the general one takes it.
  sub.Convertor = "TurGeneral";
  std::string error;
  ASSERT_TRUE(ConvertSubToBook(&sub, error, tmp.Path(), BookPath(), settings));
  EXPECT_EQ(ReadBytes(BookPath()).find('x', ReadBytes(BookPath()).find("\r\n")), std::string::npos);
  sub.Convertor = "General";
  ASSERT_TRUE(ConvertSubToBook(&sub, error, tmp.Path(), BookPath(), settings));
  EXPECT_EQ(ReadBytes(BookPath()).substr(ReadBytes(BookPath()).size() - 5), "\r\n\r\nx") << ReadBytes(BookPath());
  // Without a book record: false and no text.
  DownloadsSubRecord orphan;
  orphan.Convertor = "General";
  error.clear();
  EXPECT_FALSE(ConvertSubToBook(&orphan, error, tmp.Path(), BookPath(), settings));
  EXPECT_EQ(error, "");
}

TEST_F(PageConverter, MoveByTags) {
  const std::string_view text = "ab<x>cd<y><z>e";
  struct Case {
    std::size_t position;
    int count;
    std::size_t lowerBound;
    std::size_t expected;
  } cases[] = {
      {2, 2, 0, 2},            // a tag right at the position
      {1, 2, 0, kNoPosition},  // a character before it
      {7, 2, 0, 7},
      {0, 4, 0, 2},             // two characters use up two
      {0, 3, 0, kNoPosition},   // one is left at the tag
      {5, -1, 0, 2},            // the '<' before the position
      {7, -1, 0, 7},            // the '<' at the position
      {5, -1, 3, kNoPosition},  // not below the lower bound
      {13, -2, 0, 7},
      {13, -4, 0, kNoPosition},  // fewer tags than asked for
      {4, 0, 0, 4},
      {kNoPosition, 0, 0, kNoPosition},
      {kNoPosition, 2, 0, kNoPosition},
      {kNoPosition, -1, 0, kNoPosition},
      {12, 5, 0, kNoPosition},  // the text ends first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.count << " " << c.lowerBound);
    EXPECT_EQ(MoveByTags(text, c.position, c.count, c.lowerBound), c.expected);
  }
}

TEST_F(PageConverter, CleaningTagsParagraphsAndMarks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<div>x", "<p>x"},
      {"<div> x", " x"},
      {"<br>\ny", "\ny"},
      {"<li class=a>y<span>z</span>", "<p>yz"},
      {"a^b~c", "a ^b ~c"},
      {"<p>^x", " ^<p>x"},  // a mark leaves the paragraph open
      {"<i>k</i>", "k"},
      {"a<b", "a"},                      // an unclosed tag ends the walk
      {"<div>\xD7\x90", "<p>\xD7\x90"},  // bytes above 127 count as text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    CleanPageText(c.in, out, sub);
    EXPECT_EQ(out, c.out);
  }
}

TEST_F(PageConverter, RejectedRanges) {
  // The first range's start text is missing: it removes nothing, and the next one applies.
  sub.RejectedRange = {{"NOPE", 0, "x", 0}, {"<s>", 0, "</s>", 0}, {"[", 0, "]", -1}};
  EXPECT_EQ(Clean("a<s>bad</s>b[c]d"), "ab[c]d");
  // An end before its start (a negative skip that walks back) removes nothing.
  sub.RejectedRange = {{"<u>", 0, "z", -2}};
  EXPECT_EQ(Clean("<q>1<u>2z3"), "12z3");
  // The end is searched two bytes behind the start.
  sub.RejectedRange = {{"<e>", 0, "e>", 0}};
  EXPECT_EQ(Clean("1<e>2e>3"), "1e>3");
}

TEST_F(PageConverter, CopiedTagsAreSanitised) {
  sub.CopiedAsIsTabs = {"<table", "</table", "<a", "</a", "<script", "</script"};
  sub.PageFiles = {Page("p.htm",
                        "<main><table border=1 onclick='f()'><tr><td>1</td></tr></table>"
                        "<a href='javascript:f()'>x</a><a href='#bm:1!'>y</a><a href='x.htm'>z</a>"
                        "<tabler>w<script>f()</script></main>")};
  std::string error;
  ASSERT_TRUE(ConvertGeneral(&sub, error, tmp.Path(), BookPath(), settings)) << error;
  std::string text = ReadBytes(BookPath());
  EXPECT_NE(text.find("<table border=1>1</table>"), std::string::npos) << text;
  EXPECT_NE(text.find("<a>x</a><a>y</a><a href='x.htm'>z</a>w"), std::string::npos) << text;
  EXPECT_EQ(text.find("f()"), std::string::npos) << text;
  EXPECT_EQ(text.find("script"), std::string::npos) << text;
}

TEST_F(PageConverter, DivTitles) {
  sub.DaatTitleSubstring = {{"", H("הסר"), true}, {"L:", H("כותרת"), false}};
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<div class=t>כותרת א</div>x", "{{{{L:כותרת א}}}}</div>x"},
      {"<div>הסר זה</div>x", "</div>x"},
      {"<div>אחר</div>x", "<div>אחר</div>x"},  // no rule
      {"<div>abc</div>", "<div>abc</div>"},    // no Hebrew
      {"<div", "<div"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    MarkDivTitles(H(c.in), out, sub);
    EXPECT_EQ(out, H(c.out));
  }
}

TEST_F(PageConverter, HebrewLetterPercentAndDecoding) {
  EXPECT_EQ(HebrewLetterPercent(""), 0);
  EXPECT_EQ(HebrewLetterPercent(H("אבג")), 100);
  EXPECT_EQ(HebrewLetterPercent(H("אבג") + "d"), 75);
  EXPECT_EQ(HebrewLetterPercent(H("ך") + "\xFB\xDF"), 33);
  std::string out = "old";
  Utf8ToAnsi("\xD7\x90z\xFF", out);
  EXPECT_EQ(out, H("א") + "z?");
  // With 2 a page that is not UTF-8 is used byte for byte; with 1 it is decoded anyway.
  const std::string ansi = H("שלום עולם");
  EXPECT_EQ(DecodeDownloadedPage(ansi, 2), ansi);
  EXPECT_EQ(DecodeDownloadedPage(cp1255::ToUtf8(ansi), 2), ansi);
  EXPECT_NE(DecodeDownloadedPage(ansi, 1), ansi);
  EXPECT_EQ(DecodeDownloadedPage(cp1255::ToUtf8(ansi), 0), cp1255::ToUtf8(ansi));
}

TEST_F(PageConverter, FourPagesTitlesScoresAndFigures) {
  sub.Utf8Covertion = 2;
  sub.Title3 = {H("חלק"), H("חלק"), H("חלק")};
  sub.Title2 = {"", H("@ פרק"), H("@ פרק"), H("#שני")};
  sub.Title = {H("א"), "~x", "", H("ד")};
  // Pages of more Hebrew letters than markup, as UTF-8 pages are told from others by that.
  const std::string f = "אבגדהוזחטיכלמנסעפצקרשתאבגדהוזחטיכלמנסעפצקרשת";
  const std::string page1 = cp1255::ToUtf8(H("<main><b>[עריכה]</b>מילה [עריכה]<div>טקסט" + f + "</main>"));
  const std::string page2 = cp1255::ToUtf8(H("לא בדוק<main>שני" + f + "</main>"));
  const std::string page3 = "<body>no start mark</body>";
  const std::string page4 = H("<main>שלום ^ עולם</main> לא בדוק");  // Windows-1255 already
  sub.PageFiles = {Page("1.htm", page1), Page("2.htm", page2), Page("3.htm", page3), Page("4.htm", page4),
                   tmp.Sub("pages/missing.htm")};
  sub.Title.push_back("");
  std::string error;
  ASSERT_TRUE(ConvertGeneral(&sub, error, tmp.Path(), BookPath(), settings)) << error;
  std::string text = ReadBytes(BookPath());
  std::size_t firstEnd = text.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos);
  const std::string header = text.substr(0, firstEnd);
  // 2 pages of 3 used ones score 100; 3 of 5 tried ones are used.
  EXPECT_NE(header.find("&Quality=0666&Quantity=0600"), std::string::npos) << header;
  const std::string body = text.substr(text.find("\r\n\r\n", firstEnd) + 4);
  // A title line after a page's text begins a line of its own.
  EXPECT_EQ(body, H("# חלק\r\n~ א\r\nמילה <p>טקסט" + f + "\r\n@ פרק\r\n~x\r\nשני" + f +
                    "\r\n\r\n"
                    "#שני\r\n~ ד\r\nשלום  ^ עולם"
                    "\r\n\r\n"))
      << body;
}

TEST_F(PageConverter, FiguresOfFourPages) {
  sub.PageFiles = {Page("1.htm", "<main>a</main>"), Page("2.htm", cp1255::ToUtf8(H("לא בדוק")) + "<main>b</main>"),
                   Page("3.htm", "none"), Page("4.htm", "<main>d</main>")};
  std::string error;
  ASSERT_TRUE(ConvertGeneral(&sub, error, tmp.Path(), BookPath(), settings));
  int quantity = 0, quality = 0, downTime = 0;
  ASSERT_TRUE(ReadDownloadHeaderValues(BookPath(), quantity, quality, downTime));
  EXPECT_EQ(quality, 666);
  EXPECT_EQ(quantity, 750);
  PageScoreCount none;
  EXPECT_EQ(none.Quality(), 0u);
  EXPECT_EQ(none.Quantity(), 0u);
}

TEST_F(PageConverter, ABookThatCannotBeWritten) {
  sub.PageFiles = {Page("1.htm", "<main>a</main>")};
  std::string error;
  const std::string path = tmp.Sub("no/such/folder/book.txt");
  EXPECT_FALSE(ConvertGeneral(&sub, error, tmp.Path(), path, settings));
  EXPECT_EQ(error, H("כשלון בכתיבת קובץ: ") + path);
  // A failed rename leaves the old book.
  WriteBytes(BookPath(), "old");
  {
    plat::FailingWrite fail(1, plat::WriteStep::kRename);
    EXPECT_FALSE(ConvertGeneral(&sub, error, tmp.Path(), BookPath(), settings));
  }
  EXPECT_EQ(ReadBytes(BookPath()), "old");
}

TEST_F(PageConverter, ALongPageIsConvertedWhole) {
  std::string page = "<main>";
  while (page.size() < 6'000'000) page += "word ";
  page += "END</main>";
  sub.PageFiles = {Page("long.htm", page)};
  std::string error;
  ASSERT_TRUE(ConvertGeneral(&sub, error, tmp.Path(), BookPath(), settings));
  std::string text = ReadBytes(BookPath());
  EXPECT_GT(text.size(), 6'000'000u);
  EXPECT_EQ(text.substr(text.size() - 3), "END");
}

}  // namespace
