// The executor's page (head, book headers, index, tail) for the service types, the hit link,
// and the text services: gematria methods and searches, acronyms, verse letters, counts.
#include <gtest/gtest.h>

#include "foundation/pages/HtmlReport.h"
#include "research/AcronymServices.h"
#include "research/GematriaService.h"
#include "research/OccurrenceService.h"
#include "research/ServiceExecutor.h"
#include "tests/research/ServiceTestSupport.h"

using namespace stest;

namespace {

struct BookEntry {
  std::string file, name, id;
};

class ExecutorTest : public ServiceFixture {
 protected:
  // Runs a request and returns the report page ("" when none was written).
  std::string Run(int type, std::string_view valueUtf8, const std::vector<BookEntry>& books,
                  std::string_view parameters = {}) {
    ConfigFile request;
    const std::string report = plat::JoinPath(dir.Path(), "report.htm");
    plat::RemoveFile(report);
    request.SetString("General", "ServiceName", "Svc");
    request.SetInt("General", "ServiceType", type);
    request.SetString("General", "OutputFile", report);
    request.SetString("Parameters", "SearchedValue", H(valueUtf8));
    request.LoadFromText(std::string(parameters), true);
    request.SetInt("BooksList", "BooksListSize", static_cast<int>(books.size()));
    for (std::size_t b = 0; b < books.size(); ++b) {
      const std::string key = "book_" + std::to_string(b) + "_";
      request.SetString("BooksList", key + "file", books[b].file);
      request.SetString("BooksList", key + "name", books[b].name);
      request.SetString("BooksList", key + "id", books[b].id);
    }
    const std::string path = plat::JoinPath(dir.Path(), "request.txt");
    EXPECT_TRUE(request.Save(path));
    ExecuteServiceRequest(path);
    return ReadAll(report);
  }
  BookEntry Book(std::string_view name, std::string_view utf8Text, std::string_view id = "0000001") {
    return {Write(std::string(name) + ".txt", utf8Text), std::string(name), std::string(id)};
  }
  // The results of one book (the page's channel 1 holds them after the index).
  static std::string Results(const std::string& page) {
    const std::size_t at = page.find("<a name=\"Book_");
    return at == std::string::npos ? std::string() : page.substr(at);
  }
};

const char* const kHead = "<BIG><BIG><BIG><center>Svc</BIG></BIG></BIG><BR>";

}  // namespace

TEST_F(ExecutorTest, PagesFrameTheBooksAndIndexThem) {
  const BookEntry a = Book("A", "~ פרק א\n! {א}\nשלום עולם יב\nאבי בני גדי דני לד\n");
  const BookEntry b = Book("B", "~ פרק א\nאין כאן\n");
  const BookEntry missing{plat::JoinPath(dir.Path(), "none.txt"), "M", "0000009"};
  // Numbers separated by a blank are searched one by one; words stay one phrase.
  std::string page = Run(1, "12 34", {a}, "[Parameters]\nSearchedWords=1\n");
  EXPECT_NE(page.find(H("מילים בערך") + " 12"), std::string::npos);
  EXPECT_NE(page.find(H("מילים בערך") + " 34"), std::string::npos);
  page = Run(5, "12 34", {a});
  EXPECT_EQ(CountOf(page, "'12 34'"), 1);
  page = Run(5, "שלום עולם", {a}, "[Parameters]\nPartial=1\n");
  EXPECT_EQ(CountOf(page, "'" + H("שלום עולם") + "'"), 1);
  // Head letters search each word of the value on its own.
  page = Run(2, "אב גד", {a}, "[Parameters]\nKeepOrder=1\n");
  EXPECT_EQ(CountOf(page, H("ראשי תיבות לערך")), 2);
  // An empty value: a plain entry per readable book; a missing book has none.
  page = Run(1, "", {a, missing, b});
  EXPECT_NE(page.find(kHead), std::string::npos);
  EXPECT_NE(page.find("&nbsp&nbspA&nbsp&nbsp\n"), std::string::npos);
  EXPECT_NE(page.find("&nbsp&nbspB&nbsp&nbsp\n"), std::string::npos);
  EXPECT_EQ(page.find("M&nbsp"), std::string::npos);
  EXPECT_NE(page.find("</center><HR></span>\n<br>"), std::string::npos);
  // No books: head and tail.
  page = Run(1, "12", {});
  EXPECT_NE(page.find("</center><br></span>\n"), std::string::npos);
  EXPECT_EQ(page.find("Book_"), std::string::npos);
  // Types without a service: plain entries.
  for (int type : {0, 9}) {
    page = Run(type, "x", {a, b});
    EXPECT_NE(page.find("&nbsp&nbspA&nbsp&nbsp\n"), std::string::npos) << type;
    EXPECT_EQ(page.find("Book_"), std::string::npos) << type;
  }
  // Six books put the index in small type; a book with results links to its block.
  page = Run(5, "שלום", {a, b, b, b, b, b}, "[Parameters]\nOnlyExist=1\n");
  EXPECT_NE(page.find("<small><small>"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#Book_0\">A</a>"), std::string::npos);
  // One book with results gets no link to it.
  page = Run(5, "שלום", {a});
  EXPECT_NE(page.find("<a name=\"Book_0\"></a>"), std::string::npos);
  EXPECT_EQ(page.find("href=\"#Book_0\""), std::string::npos);
}

TEST_F(ExecutorTest, ResearchAndCalendarTypesRunOnceWithoutBooks) {
  static int calls = 0;
  static std::string seenValue;
  calls = 0;
  const ServiceFunction fake = [](const std::string&, const std::string&, std::FILE* file, HtmlReport* report,
                                  ConfigFile*, int, const std::string& value, std::string*,
                                  const std::string&) -> std::string {
    ++calls;
    seenValue = value;
    EXPECT_EQ(file, nullptr);
    report->WriteText("RAN", g_ReportChannel);
    return {};
  };
  for (int type : {7, 8}) {
    const ServiceFunction previous = SetServiceFunction(type, fake);
    calls = 0;
    const std::string page = Run(type, "", {});
    SetServiceFunction(type, previous);
    EXPECT_EQ(calls, 1) << type;
    EXPECT_NE(page.find("RAN"), std::string::npos);
    EXPECT_NE(page.find("</center></span>\n"), std::string::npos);
  }
  EXPECT_EQ(host.disclaimers, 1);
  // The skip search has no service yet: head and tail, and its books stay plain entries.
  const std::string page = Run(6, "abc", {Book("A", "~ x\nabc\n")});
  EXPECT_NE(page.find("&nbsp&nbspA&nbsp&nbsp\n"), std::string::npos);
}

TEST(ServiceHitLinkTest, HeadingsGoIntoTheLinkSafely) {
  EXPECT_EQ(FormatServiceHitLink("0000123", H("פרק א"), H("{פסוק ב}")),
            H("<a href=\"#bm:0000123-#פרק א-{פסוק ב}!\"  style='text-decoration:none; background-color:#DDE7FF'>"
              "<b>[ פרק א-פסוק ב ]</b></a>:&nbsp&nbsp&nbsp"));
  EXPECT_EQ(FormatServiceHitLink("0000123", "x", ""),
            "<a href=\"#bm:0000123-#x!\" style='text-decoration:none; background-color:#DDE7FF'><b>[ x ]</b></a>"
            ":&nbsp&nbsp&nbsp");
  EXPECT_EQ(FormatServiceHitLink("0000123", "", "y"), "");
  const std::string odd = FormatServiceHitLink("1", "a\"b#c!d", "e");
  EXPECT_NE(odd.find("href=\"#bm:1-#a''bcd-e!\""), std::string::npos);
  EXPECT_NE(odd.find("[ a\"b#c!d-e ]"), std::string::npos);
}

TEST_F(ExecutorTest, HitsOnGenesisCarryItsHeadings) {
  const BookEntry genesis{rtest::SampleBook("01_בראשית"), H("בראשית"), "0000721"};
  const std::string page = Run(4, "בץ", {genesis});
  EXPECT_NE(page.find(FormatServiceHitLink("0000721", H("בראשית פרק-א"), H("{א}"))), std::string::npos);
}

TEST(GematriaTest, MethodsValueTexts) {
  struct Case {
    const char* text;
    int method;
    int value;
  } cases[] = {
      {"ת", 7, 1495}, {"ים", 5, 5}, {"א", 3, 111}, {"שלום", 0, 376}, {"אב", 2, 4},   {"אב", 4, 5},
      {"אב", 6, 5},   {"26", 1, 8}, {"27", 1, 9},  {"123", 3, 123},  {"שלום", 8, 0}, {"12", 8, 0},
      {"  ב", 0, 2},  {".א", 1, 0}, {"ך", 7, 75},  {"ם", 3, 80},     {"12", 11, 12}, {"א", 11, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GematriaByMethod(H(c.text), c.method), c.value) << c.text << " " << c.method;
}

TEST_F(ExecutorTest, GematriaSearchesWordsVersesAndParts) {
  // Mode 8: seven groups per book, none for method 1.
  const BookEntry a = Book("A", "~ פרק\n! {א}\nיהוה אחד\nאחד יהוה\n", "0000005");
  std::string page = Run(1, "1", {Book("S", "~ פרק\nא 1 -\n")}, "[Parameters]\nmode=8\nSearchedWords=1\n");
  EXPECT_EQ(CountOf(page, H("מילים בערך") + " 1<"), 7);
  for (int m : {0, 2, 3, 4, 5, 6, 7}) EXPECT_NE(page.find(GematriaMethodName(m) + " - "), std::string::npos) << m;
  EXPECT_EQ(page.find(GematriaMethodName(1) + " - "), std::string::npos);
  // A word matching twice in a book is listed once, and again for the next book.
  page = Run(1, "26", {a, Book("B", "~ פרק\nיהוה\n")}, "[Parameters]\nSearchedWords=1\n");
  EXPECT_EQ(CountOf(page, H("יהוה") + "  <br>"), 2);
  // Whole verses also appear as their full part, under the whole-verse title.
  page = Run(1, "39", {a}, "[Parameters]\nSearchPsukim=1\nSearchParts=1\n");
  EXPECT_NE(page.find(H("פסוקים שלמים בערך") + " 39"), std::string::npos);
  EXPECT_EQ(CountOf(page, "<span style='background-color:#FFF532';> " + H("יהוה אחד") + ":</span>"), 1);
  EXPECT_EQ(CountOf(page, "<span style='background-color:#FFF532';>" + H("יהוה אחד") + "</span>:"), 1);
  // Only the first 1,024 words of a line make parts.
  std::string line;
  for (int i = 0; i < 1100; ++i) line += i == 1050 ? "א " : "ב ";
  page = Run(1, "1", {Book("L", "~ פרק\n" + line + "\n")}, "[Parameters]\nSearchParts=1\n");
  EXPECT_EQ(page.find(H("חלקי פסוקים בערך")), std::string::npos);
  // A value that is neither a letter nor a number finds nothing.
  page = Run(1, "!", {a}, "[Parameters]\nSearchedWords=1\n");
  EXPECT_NE(page.find("&nbsp&nbspA&nbsp&nbsp"), std::string::npos);
}

TEST(HighlightTest, MarksWordsLettersAndVerseEdges) {
  EXPECT_EQ(HighlightServiceHit(1, "a  b c d", 1, 2), "a <span style='background-color:#FFF532';>b c</span> d");
  EXPECT_EQ(HighlightServiceHit(2, "ab cd", 0, 0),
            "<span style='background-color:#FFF532';><big><b>a</b></big>b</span> cd");
  EXPECT_EQ(HighlightServiceHit(3, "ab cd", 1, 1),
            "ab <span style='background-color:#FFF532';>c<big><b>d</b></big></span>");
  EXPECT_EQ(HighlightServiceHit(1, "a b", 5, 9), "a b");
  EXPECT_EQ(HighlightServiceHit(4, H("(בראשית ברא.)"), 0, 0), H("(<b><big>ב</big></b>ראשית בר<b><big>א.)</big></b>"));
  EXPECT_EQ(HighlightServiceHit(4, "x", 0, 0), "x");
  EXPECT_EQ(HighlightServiceHit(4, "ab", 0, 0), "ab");
}

TEST_F(ExecutorTest, AcronymsFindLettersInAndOutOfOrder) {
  const BookEntry a = Book("A", "~ פרק\nאבן גדולה מאד אבן גדולה\nגדולה אבן\nמים נהרות\n");
  std::string page = Run(2, "אגמ", {a});
  EXPECT_EQ(CountOf(page, "<span style='background-color:#FFF532';>"), 3) << "agm, gma, mag";
  page = Run(2, "אגמ", {a}, "[Parameters]\nKeepOrder=1\n");
  EXPECT_EQ(CountOf(page, "<span style='background-color:#FFF532';>"), 1);
  // Overlapping hits in one line are both written.
  page = Run(2, "אגא", {Book("O", "~ פ\nאב גד אב גד אב\n")}, "[Parameters]\nKeepOrder=1\n");
  EXPECT_EQ(CountOf(page, " <span style='background-color:#FFF532';>"), 1);
  EXPECT_EQ(CountOf(page, "<span style='background-color:#FFF532';>"), 2);
  // Final letters: a value ending in ם finds the ordinary מ at a word's start, one ending in מ
  // the final ם at a word's end. Quotation marks are ignored.
  page = Run(2, "נם", {a});
  EXPECT_EQ(CountOf(page, "FFF532"), 1);
  page = Run(3, "םת", {a}, "[Parameters]\nKeepOrder=1\n");
  EXPECT_EQ(CountOf(page, "FFF532"), 1);
  page = Run(2, "א\"ג'מ", {a}, "[Parameters]\nKeepOrder=1\n");
  EXPECT_EQ(CountOf(page, "FFF532"), 1);
  EXPECT_NE(page.find(H("ראשי תיבות לערך אגמ")), std::string::npos);
  // Unordered values past 255 letters find nothing.
  page = Run(2, std::string(300, 'a'), {a});
  EXPECT_EQ(page.find("FFF532"), std::string::npos);
}

TEST_F(ExecutorTest, VerseEdgesMatchTheFirstAndLastLetters) {
  const BookEntry a = Book("A", "~ פרק\n! {א}\nבראשית ברא שלום.\nב\nבית\n");
  std::string page = Run(4, "בם", {a});
  EXPECT_EQ(CountOf(page, "<b><big>"), 2);
  EXPECT_NE(page.find(H("<b><big>ם.</big></b>")), std::string::npos);
  page = Run(4, "ב", {a});
  EXPECT_EQ(page.find("<b><big>"), std::string::npos);
}

TEST_F(ExecutorTest, OccurrencesCountWordsAndPartsPerBook) {
  const BookEntry a = Book("A", "~ פרק\nשלום בשלום ושלום\nשלום:\n(שלום) <שלום>\nעוד שלום\n");
  std::string page = Run(5, "שלום", {a}, "[Parameters]\nPartial=1\n");
  EXPECT_NE(page.find("<b><big>5</big></b> " + H("פעמים") + ",&nbsp <b><big>3</big></b> " + H("פעמים בדיוק,&nbsp ו ") +
                      " <b><big>2</big></b> " + H("פעמים כחלק ממילה")),
            std::string::npos);
  page = Run(5, "שלום", {a});
  EXPECT_NE(page.find("<b><big>3</big></b> " + H("פעמים בדיוק")), std::string::npos);
  const BookEntry none = Book("N", "~ פרק\nאין\n");
  page = Run(5, "שלום", {a, none});
  EXPECT_NE(page.find("<b><big>0</big></b> " + H("פעמים בדיוק")), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#Book_1\">N</a>"), std::string::npos);
  page = Run(5, "שלום", {a, none}, "[Parameters]\nOnlyExist=1\n");
  EXPECT_NE(page.find("&nbsp&nbspN&nbsp&nbsp\n"), std::string::npos);
}

TEST_F(ExecutorTest, BooksWithNulBytesAndLongLinesAreScanned) {
  std::string text = H("~ פרק\nשלום");
  text += std::string("\0\0", 2) + H(" שלום\n");
  std::string longLine(300000, 'a');
  longLine.replace(150000, 6, H(" שלום "));
  text += longLine + "\n";
  const std::string file = dir.Write("nul.txt", text);
  const std::string page = Run(5, "שלום", {{file, "N", "1"}}, "[Parameters]\nPartial=1\n");
  EXPECT_NE(page.find("<b><big>3</big></b> " + H("פעמים") + ","), std::string::npos);
  for (int type : {1, 2, 3, 4}) EXPECT_NE(Run(type, "שלום", {{file, "N", "1"}}).find("</html>"), std::string::npos);
}

// Hits placed in their pieces: a value found across a piece's end, past a cut, in a passed-over
// line, before the first chapter line, overlapping itself, or where a long line is split.
TEST_F(ExecutorTest, OccurrencesCountOnlyWithinTheSearchedPartOfEachPiece) {
  const std::string split(kOccurrenceLineBuffer - 1 - 3, 'a');  // a piece ends 3 bytes on
  struct Case {
    std::string text;
    const char* value;
    int total, exact;
  } cases[] = {
      {"b b\n~ x\nb b\n", "b", 2, 2},                  // before the first '~' line: passed over
      {"~\n^ b\n! b\n@ b\n# b\n~ b\nb\n", "b", 1, 1},  // passed-over lines
      {"~\nbc:b b\n(b\nb<b\n", "b", 2, 1},             // searched up to the first cut only
      {"~\nbbb b\n", "bb", 2, 0},                      // overlapping hits
      {"~\n" + split + " bcd e\n", "bcd", 0, 0},       // across the split of a long line
      {"~\n" + split + " b" + " b\n", "b", 2, 2},      // the split makes a piece's edge
      {"~\nb b\n", "b:", 0, 0},                        // a value with a cut in it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40) + " / " + c.value);
    const std::string file = dir.Write("pieces.txt", c.text);
    const std::string page = Run(5, c.value, {{file, "P", "1"}}, "[Parameters]\nPartial=1\n");
    EXPECT_NE(page.find("<b><big>" + std::to_string(c.total) + "</big></b> " + H("פעמים") + ",&nbsp <b><big>" +
                        std::to_string(c.exact) + "</big></b>"),
              std::string::npos);
  }
}

TEST(ServiceWordsTest, ReadsWordsAsTheSharedTokenizer) {
  const char* cursor = "a, \"b c\" d";
  std::string w;
  ASSERT_TRUE(NextServiceWord(cursor, w, " ,", "", ""));
  EXPECT_EQ(w, "a");
  ASSERT_TRUE(NextServiceWord(cursor, w, " ,", "", ""));
  EXPECT_EQ(w, "\"b c\"");
  ASSERT_TRUE(NextServiceWord(cursor, w, " ,", "", ""));
  EXPECT_EQ(w, "d");
  EXPECT_FALSE(NextServiceWord(cursor, w, " ,", "", ""));
}

TEST(SkipProgressTest, SetsTheCaption) {
  RecordingHost host;
  ServiceHost* previous = SetServiceHost(&host);
  SkipProgress progress{"50%", "Book"};
  EXPECT_EQ(ShowSkipProgressInTitle(&progress), 0);
  SetServiceHost(previous);
  EXPECT_EQ(host.caption, "Book - 50%");
}
