// The wiki converter: the section by its headline, the text without the wiki's markup, the
// headings table and the rewrite of the book into its line layout.
#include <gtest/gtest.h>

#include "downloads/WikiPageConverter.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"

namespace {

// The converter takes its book through sub.Book, which points at the member beside it, so a test
// that changes book after SetUp changes what the next conversion sees. The books, pages, tables
// and temporary files lie under the test's own tmp.
struct WikiConverter : ::testing::Test {
  TempFolder tmp;
  DownloadsBookRecord book;
  DownloadsSubRecord sub;
  ConversionSettings settings;
  void SetUp() override {
    book.BookName = H("טור");
    book.BookNameEnglish = "tur_oc";
    sub.Book = &book;
    sub.Convertor = "TurGeneral";
    settings.programFolder = tmp.Sub("program");
    settings.tempFolder = tmp.Sub("temp");
    plat::MakeFolders(tmp.Sub("Books"));
  }
  // A page in UTF-8 from a source text.
  std::string Page(const std::string& name, std::string_view utf8) {
    std::string path = tmp.Sub("pages/" + name);
    WriteBytes(path, utf8);
    return path;
  }
  // Each call writes its page over the same p.htm, so a test can run many cases in one folder. The
  // return value is the score that the tables of cases give.
  int Convert(std::string_view section, std::string_view utf8Page, std::string& out) {
    return ConvertWikiPage(H(section), Page("p.htm", utf8Page), out, {});
  }
  std::string BookPath() const { return tmp.Sub("Books/tur.txt"); }
};

// Without a matching headline, the key word "טור" lets the first list item or dd serve, starting
// at its first Hebrew letter: "1. בראשית ברא" gives "בראשית ברא", while "abc" has no such letter
// and scores 0. The words "לא בדוק" halve the score when they stand before the headline; inside
// the section they are plain text and it stays 100. A section that nothing closes scores 0 and
// gives no text.
TEST_F(WikiConverter, SectionByHeadline) {
  struct Case {
    const char* name;
    const char* section;
    std::string page;
    int score;
    const char* text;
  } cases[] = {
      {"other headline", "סימן א", "<h2><span class=\"mw-headline\" id=\"x\">סימן ב</span></h2><p>טקסט</p><!-- end -->",
       0, ""},
      {"named headline", "סימן א",
       "<h2><span class=\"mw-headline\">סימן ב</span></h2><p>לא זה</p>"
       "<h2><span class=\"mw-headline\">סימן א</span></h2><p>כן זה</p>"
       "<h2><span class=\"mw-headline\">סימן ג</span></h2><p>אחר</p>",
       100, "\n\nכן זה"},
      {"fallback of the key word", "טור", "<ul><li>1. בראשית ברא</li></ul><noscript>", 100, "בראשית ברא"},
      {"fallback by dd", "טור", "<dl><dd>x אלה</dd></dl><h2>", 100, "אלה"},
      {"fallback without a letter", "טור", "<ul><li>abc</li></ul><h2>", 0, ""},
      {"fallback needs the key word", "סימן", "<ul><li>אבג</li></ul><h2>", 0, ""},
      {"not proofread above", "ס", "לא בדוק<span class=\"mw-headline\">ס</span></h2>טקסט<!--", 50, "טקסט"},
      {"not proofread inside", "ס", "<span class=\"mw-headline\">ס</span></h2>לא בדוק<!--", 100, "לא בדוק"},
      {"no end", "ס", "<span class=\"mw-headline\">ס</span></h2>טקסט", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(Convert(c.section, c.page, out), c.score);
    EXPECT_EQ(out, H(c.text));
  }
}

// Bold tags stay and italic ones go. A paragraph or list item becomes two line feeds, while a line
// break in the source vanishes without leaving a blank. The 11px div shrinks to the mark "<?>"; a
// div with a border goes with its content, up to the end of the text if it is never closed.
TEST_F(WikiConverter, ExtractingText) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<sup>1</sup>b", "a<sup>1</sup>b"},  // a footnote mark stays
      {"a<sup></sup>b", "ab"},               // an empty one goes
      {"<b>x</b><i>y</i>", "<b>x</b>y"},
      {"<p>a</p><p>b", "\n\na\n\nb"},
      {"<li>a\r\nb", "\n\nab"},
      {"x<span class=\"mw-editsection-bracket\">[</span>y<a href=\"?action=edit\">edit</a>z", "xyz"},
      {"a<div style=\"font-size:11px;\">note<b>n</b></div> b", "a<?> b"},
      {"a<div style=\"border: 1px\">box</div>b", "ab"},
      {"a<div style=\"border: 1px\">box", "a"},
      {"a<b", "a"},
      // A broken tag that runs into the next one is dropped, not copied with the tag inside it.
      {"a</supx<i onclick=\"f()\">b", "ab"},
      {"a<sup<b>1</b>", "a<b>1</b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out;
    // The score is full even when the text is cut short, as in "a<b", which gives "a".
    EXPECT_EQ(ExtractWikiText(c.in, out), 100);
    EXPECT_EQ(out, c.out);
  }
}

// The third argument counts tags from 1, and the result is the index just after the tag's ">": in
// "x<a>one<b>two" that is 4 for the first and 10 for the second. The text runs to the next "<" or
// to the end of the string.
TEST_F(WikiConverter, TagTextAndCharWithin) {
  std::string text;
  EXPECT_EQ(FindTagText("x<a>one<b>two", 0, 1, text), 4u);
  EXPECT_EQ(text, "one");
  EXPECT_EQ(FindTagText("x<a>one<b>two", 0, 2, text), 10u);
  EXPECT_EQ(text, "two");
  EXPECT_EQ(FindTagText("x<a>one", 0, 2, text), kNoPosition);
  EXPECT_EQ(FindTagText("x<a", 0, 1, text), kNoPosition);
  EXPECT_EQ(FindCharWithin("abc;d", ';', 10), 3u);
  // The limit is exclusive: the ";" at index 3 is found with a limit of 10, past the end of the
  // string, but not with 3.
  EXPECT_EQ(FindCharWithin("abc;d", ';', 3), kNoPosition);
  EXPECT_EQ(FindCharWithin("", ';', 3), kNoPosition);
}

// The first line is kept as it is and set off by an empty line. After it, line breaks become
// single blanks, except that "~" and "#" headings begin a new line and the text below them stays
// on the next one. A short character reference is removed there; one with eleven digits or without
// an end stays.
TEST_F(WikiConverter, NormalizingTheBook) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"header lines keep their lines", "head\r\n$ t\r\n\r\nbody", "head\r\n\r\n$ t body\r\n\r\n"},
      {"paragraphs of a section on one line", "h\r\n$\r\n~ a\r\n\n\nfirst\n\nsecond \r\n third",
       "h\r\n\r\n$\r\n\r\n~ a\r\nfirst second third\r\n\r\n"},
      {"headings on lines of their own", "h\r\n$\r\nx # b\r\ny", "h\r\n\r\n$ x\r\n\r\n# b\r\ny\r\n\r\n"},
      {"references after the first line", "a&#1488;b\r\nc&#1488;d&#12345678901;e&#x",
       "a&#1488;b\r\n\r\ncd&#12345678901;e&#x\r\n\r\n"},
      {"blanks collapse", "a\r\nb\r\nc  \t d", "a\r\n\r\nb c d\r\n\r\n"},
      {"the dash", "a\r\nb\r\n\x96", "a\r\n\r\nb -\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeBookText(c.in), c.out);
  }
  const std::string path = tmp.Sub("b.txt");
  WriteBytes(path, "a\r\nb\r\nc\nd");
  {
    // The failing writes last until the brace closes, so the same call can succeed below. The
    // failed one must leave the old bytes whole, since they are the book itself.
    plat::FailingWrite fail;
    EXPECT_FALSE(NormalizeBookFile(path));
  }
  EXPECT_EQ(ReadBytes(path), "a\r\nb\r\nc\nd");
  EXPECT_TRUE(NormalizeBookFile(path));
  EXPECT_EQ(ReadBytes(path), "a\r\n\r\nb c d\r\n\r\n");
  EXPECT_FALSE(NormalizeBookFile(tmp.Sub("missing.txt")));
}

TEST_F(WikiConverter, BookWithHeadingsTable) {
  WriteBytes(tmp.Sub("program/DownloadsManager/tables/simanim_oc.txt"),
             H("# חלק א\r\n# הלכות\r\nignored\r\n~ סימן א\r\n~\r\n~ סימן ב\r\n"));
  sub.WikiKey = H("סימן");
  const std::string page = "<h2><span class=\"mw-headline\">סימן</span></h2><p>שורה &#1488;ראשונה</p><p>שנייה</p><!--";
  // The middle page has no such headline. The first page comes out under the first "~" line and
  // the third under the last; the bare "~" and the middle page leave nothing in the book, and the
  // conversion still succeeds.
  sub.PageFiles = {Page("1.htm", page), Page("2.htm", "nothing"), Page("3.htm", page)};
  std::string error;
  ASSERT_TRUE(ConvertTurGeneral(&sub, error, tmp.Path(), BookPath(), settings)) << error;
  const std::string text = ReadBytes(BookPath());
  const std::size_t body = text.find("\r\n\r\n#");
  ASSERT_NE(body, std::string::npos) << text;
  // Two of the three pages gave text: 2 * 1000 / 3 is 666, written with four digits. The page
  // without text does not lower the quality.
  EXPECT_NE(text.substr(0, text.find("\r\n")).find("&Quality=1000&Quantity=0666"), std::string::npos) << text;
  // Both "#" lines, each followed by an empty line, before the page's heading; the paragraphs of
  // a section on one line with one blank between them; the character reference gone.
  EXPECT_EQ(text.substr(body), H("\r\n\r\n# חלק א\r\n\r\n\r\n# הלכות\r\n\r\n\r\n~ סימן א\r\nשורה ראשונה שנייה"
                                 "\r\n\r\n~ סימן ב\r\nשורה ראשונה שנייה\r\n\r\n"))
      << text;
  // The name of the table comes from the downloads table: it stays in the tables folder.
  book.BookNameEnglish = "../x";
  EXPECT_EQ(WikiHeadingsTablePath(settings.programFolder, book), "");
  // A missing table: the pages are converted all the same.
  book.BookNameEnglish = "none";
  // The new name reaches the converter through sub.Book. With no table to supply headings, just
  // the text of the pages is looked for.
  ASSERT_TRUE(ConvertTurGeneral(&sub, error, tmp.Path(), BookPath(), settings));
  EXPECT_NE(ReadBytes(BookPath()).find(H("שורה ראשונה שנייה")), std::string::npos);
}

}  // namespace
