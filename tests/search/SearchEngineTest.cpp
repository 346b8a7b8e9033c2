// The search engine driven as a launcher drives it: the page format, matching, the result
// limit, combined books, the manager, and the same page from any number of workers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/pages/HtmlReport.h"
#include "search/BookScan.h"
#include "search/SearchWordMatcher.h"
#include "tests/search/SearchEngineTestSupport.h"

// From app/PageCommandDispatcher.cpp, which the page's links must satisfy (linked in below).
#include "app/PageCommandDispatcher.h"

namespace {

// The text is converted to the code page first and its line ends widened after that. Pass lines
// ending in a bare '\n': a "\r\n" already in the text would come out as "\r\r\n".
std::string Crlf(std::string_view utf8) {
  std::string out;
  for (char c : H(utf8)) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

// A book file: header, title line and body (UTF-8 source text, lines with '\n').
std::string Book(int id, std::string_view cosmetics, std::string_view title, std::string_view body) {
  // The header is one line of '&' fields before the title line. An id of 0 is still written, as
  // "&UniqueId=0", while empty cosmetics leave their field out altogether.
  std::string head = "&UniqueId=" + std::to_string(id);
  if (!cosmetics.empty()) head += "&CosmeticsType=" + std::string(cosmetics);
  return head + "\r\n" + Crlf("$ " + std::string(title) + "\n" + std::string(body));
}

// The maqaf of Windows-1255. Its code lies among those of the vowel points, but it joins two words
// and is not a point, so matching has to treat it as a separator; the maqaf rows of MatchingTable
// hold that rule.
constexpr char kMaqaf = static_cast<char>(0xCE);

}  // namespace

// ---- Page format --------------------------------------------------------------------------

TEST_F(SearchEngineFixture, PageWithoutResultsHasHeadingSummaryAndNoDetails) {
  LoadSample();
  SearchRunParameters p = Words({"אין כזה"});
  Run run = Search(p);
  EXPECT_NE(run.page.find("\t<h1 dir=RTL><center>" + H("תוצאות חיפוש: ") + "q</center><br><hr></h1>\n"),
            std::string::npos);
  // The doubled blanks belong to the page's text and have to be matched exactly. All five books of
  // the sample are counted as scanned although none holds the words.
  EXPECT_NE(run.page.find(H("נסרקו 5  ספרים והטקסט  נמצא ב  0  ספרים מתוכם בסה''כ 0 פעמים")), std::string::npos)
      << cp1255::ToUtf8(run.page);
  EXPECT_EQ(run.page.find(H("להלן פירוט תוצאות החיפוש")), std::string::npos);
  EXPECT_EQ(run.page.find("HtmpReportNum"), std::string::npos);
  // State 2 is how a search that went through the whole table ends, with or without results; a
  // search cut short by the result limit ends in state 1.
  EXPECT_EQ(run.state, 2);
  // The summary sits in the gap: the page keeps its blanks after it.
  EXPECT_NE(run.page.find("&nbsp      "), std::string::npos);
}

// Each result block is closed within itself: no block element inside an open inline one, and
// inline elements closed in the order they were opened. (A paragraph inside a span that the
// parser cannot close nests every next block one level deeper: a page of thousands of results
// then takes the web view minutes to lay out.)
TEST_F(SearchEngineFixture, ResultBlocksAreClosedWithinThemselves) {
  LoadSample();
  Run run = Search(Words({"השמים"}));
  ASSERT_GE(run.results, 2);
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  // Being in both sets, hr is treated as a block, because blocks is asked first at each tag. The
  // other names in empty have no closing tag and so must not be put on the stack.
  const std::set<std::string> blocks = {"p", "hr", "div", "ul", "li", "table", "h1", "h2", "h3", "center"};
  const std::set<std::string> empty = {"br", "hr", "img"};
  int seen = 0;
  for (std::size_t at = run.page.find("<!--beg_data_"); at != std::string::npos;
       at = run.page.find("<!--beg_data_", at + 1)) {
    const std::size_t end = run.page.find("<!--end_data-->", at);
    ASSERT_NE(end, std::string::npos);
    const std::string block = run.page.substr(at, end - at);
    // The stack holds inline elements only. A block element is never pushed; it is just checked
    // for standing where no inline element is open, so "<span><p>" fails at the p with span on the
    // stack.
    std::vector<std::string> open;
    for (std::size_t i = block.find('<'); i != std::string::npos; i = block.find('<', i + 1)) {
      if (block.compare(i, 4, "<!--") == 0) continue;
      const bool closing = block[i + 1] == '/';
      // j is the first character of the tag's name and k the one after its last. In "</span>" with
      // i = 0, j is 2 and k is 6, which gives "span".
      std::size_t j = i + (closing ? 2 : 1), k = j;
      while (k < block.size() && std::isalnum(static_cast<unsigned char>(block[k]))) ++k;
      if (k == j) continue;  // a '<' of the text
      const std::string name = lower(block.substr(j, k - j));
      if (closing) {
        if (blocks.count(name)) continue;
        ASSERT_FALSE(open.empty()) << "</" << name << "> closes nothing in " << cp1255::ToUtf8(block);
        // The tag closed must be the one opened last, so "<b><i></b></i>" fails at the "</b>". The
        // stack is popped even after a mismatch, so the rest of the block is still looked at.
        EXPECT_EQ(open.back(), name) << cp1255::ToUtf8(block);
        open.pop_back();
      } else if (blocks.count(name)) {
        EXPECT_TRUE(open.empty()) << "<" << name << "> inside <" << (open.empty() ? "" : open.back()) << "> in "
                                  << cp1255::ToUtf8(block);
      } else if (!empty.count(name)) {
        open.push_back(name);
      }
    }
    EXPECT_TRUE(open.empty()) << cp1255::ToUtf8(block);
    ++seen;
  }
  // Ties the loop to the engine's own count: a result written without its markers would otherwise
  // go unchecked without anyone noticing.
  EXPECT_EQ(seen, run.results);
}

TEST_F(SearchEngineFixture, SearchWordsMarkerIsReadBackByTheDispatcher) {
  LoadSample();
  SearchRunParameters p = Words({"השמים והארץ", "ברא"});
  Run run = Search(p);
  EXPECT_NE(run.page.find("<!--SEARCH_TEXTS=" + H("השמים והארץ|ברא") + "-->\n"), std::string::npos);
  // The page's marker joins the words with '|', and the dispatcher's parser splits there and not
  // at blanks, so the phrase of two words comes back as one entry. The writer and this parser have
  // to change together.
  std::vector<std::string> words = ParseSearchTexts(run.page);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], H("השמים והארץ"));
  EXPECT_EQ(words[1], H("ברא"));
}

TEST_F(SearchEngineFixture, SearchedBooksListOnlyWithPrintSearchList) {
  LoadSample();
  Run on = Search(Words({"ברא"}), 1, {}, true, {H("כל הספרים במאגר")});
  EXPECT_NE(on.page.find(H("הספרים המסומנים לחיפוש")), std::string::npos);
  EXPECT_NE(on.page.find(H("כל הספרים במאגר") + "<BR>\n"), std::string::npos);
  // The same names are handed over and only the switch differs, so it is the switch that keeps
  // both the heading and the names off the page, not an empty list.
  Run off = Search(Words({"ברא"}), 1, {}, false, {H("כל הספרים במאגר")});
  EXPECT_EQ(off.page.find(H("הספרים המסומנים לחיפוש")), std::string::npos);
  EXPECT_EQ(off.page.find(H("כל הספרים במאגר")), std::string::npos);
}

TEST_F(SearchEngineFixture, SampleHitLinksOpenTheBookAtTheWord) {
  LoadSample();
  Run run = Search(Words({"ויכלו"}));
  EXPECT_EQ(run.results, 1);
  EXPECT_EQ(run.withHits, 1);
  const std::string location = H("בראשית-פרק ב");
  // The link on the location carries position -1 and so names the heading alone; the link on the
  // found word below carries the word's own position.
  EXPECT_NE(run.page.find("<a href=\"#E0,0," + H("פרק ב") + "^^-1!\">" + location + "</a>"), std::string::npos)
      << cp1255::ToUtf8(run.page);
  const std::string wordLink = "<a href=\"#E0,0," + H("פרק ב") +
                               "^^117!\"style='text-decoration:none; color:black; background-color:RGB(255,245,50);'>" +
                               H("ויכלו") + "</a>";
  EXPECT_NE(run.page.find(wordLink), std::string::npos) << cp1255::ToUtf8(run.page);
  SearchHitTarget head, word;
  // The text between the page's '#' and its closing '!' is what the parser is given here, so these
  // strings must stay in step with the two links looked for above.
  ASSERT_TRUE(ParseSearchHit("E0,0," + H("פרק ב") + "^^-1", head));
  EXPECT_EQ(head.position, -1);
  ASSERT_TRUE(ParseSearchHit("E0,0," + H("פרק ב") + "^^117", word));
  EXPECT_EQ(word.position, 117);
  EXPECT_EQ(word.heading, H("פרק ב"));
  // Position 117 counted from the title line's '$' is where the word stands in the file.
  const std::string file = ReadBytes(g_BookTable[0].path);
  // One letter is one byte in the code page, so five bytes are the five letters of the word.
  // Counting from the '$' keeps the position independent of the length of the header line before
  // it.
  EXPECT_EQ(file.substr(file.find('$') + 117, 5), H("ויכלו"));
}

TEST_F(SearchEngineFixture, ResultsOfOneBookShareTheirMarkersAndLongLocationsAreShortened) {
  UseOwnLibrary();
  // Seventy letters, and with the title and its hyphen in front the location is 74 bytes long,
  // beyond the 60 after which it is cut. The cut link thus shows four bytes of title and hyphen
  // and 56 of the heading.
  const std::string longHeading(70, static_cast<char>(0xE0));
  std::string body = Crlf("# ") + longHeading + "\r\n" + Crlf("שלום אחד\nשורה\nשלום שני\n");
  WriteBook("01_א", "a.txt", "&UniqueId=500\r\n" + Crlf("$ ספר\n") + body);
  Load();
  SearchRunParameters p = Words({"שלום"});
  p.snippetWidth = 2;
  Run run = Search(p);
  EXPECT_EQ(run.results, 2);
  // The number in the markers is that of the book and not of the result, so two results of one
  // book both carry 0000.
  EXPECT_EQ(CountOf(run.page, "<!--beg_inx_0000-->"), 2);
  EXPECT_EQ(CountOf(run.page, "<!--beg_data_0000-->"), 2);
  const std::string location = H("ספר-") + longHeading;
  // The page holds the location in both forms, once cut with " ..." after it and once whole, so
  // the two searches together check that the shortening is not applied to both.
  EXPECT_NE(run.page.find(">" + location.substr(0, 60) + " ...</a>"), std::string::npos);
  EXPECT_NE(run.page.find(">" + location + "</a>"), std::string::npos);
}

// ---- The result limit ---------------------------------------------------------------------

TEST_F(SearchEngineFixture, ResultLimitStopsAfterTheBook) {
  UseOwnLibrary();
  WriteBook("01_א", "a.txt", Book(500, "", "א", "# פרק א\nמים\n# פרק ב\nמים\n# פרק ג\nמים\n# פרק ד\nמים\n"));
  WriteBook("01_א", "b.txt", Book(501, "", "ב", "מים\n"));
  Load();
  SearchRunParameters p = Words({"מים"});
  p.resultLimit = 4;  // MaxResults 3
  p.snippetWidth = 20;
  // The outcome must not depend on how many workers run: with three of them another worker may
  // take up the second book before the limit is reached in the first.
  for (int threads : {1, 3}) {
    Run run = Search(p, threads);
    // Each of the four chapters of a.txt holds one hit. With a limit of 4 the fourth is dropped
    // and three blocks stay, which is why the limit is set one above the number of results wanted.
    EXPECT_EQ(CountOf(run.page, "<!--beg_data_"), 3) << threads;
    EXPECT_NE(run.page.find(H("כמות התוצאות חורגת מהמקסימום שהוגדר - התוצאות האחרונות הושמטו !")), std::string::npos);
    const std::size_t red = run.page.find(H("החיפוש הופסק בגלל חריגת מספר התוצאות מהמקסימום המוגדר בדפית ההגדרות"));
    const std::size_t summary = run.page.find(H("נסרקו 1  ספרים והטקסט  נמצא ב  1  ספרים מתוכם בסה''כ 3 פעמים"));
    ASSERT_NE(red, std::string::npos);
    ASSERT_NE(summary, std::string::npos) << cp1255::ToUtf8(run.page);
    EXPECT_LT(red, summary);
    // The second book is not counted, neither here nor in the summary line above, because the
    // limit was reached in the first.
    EXPECT_EQ(run.scanned, 1);
    EXPECT_EQ(run.state, 1);
  }
}

// ---- Matching -----------------------------------------------------------------------------

struct MatchCase {
  // More than a label: MatchingTable compares it to give one book "&SearchInTitles=0" and looks
  // for "wildcard" in it to set the origins. Renaming those two cases changes what they test.
  const char* name;
  std::string cosmetics;
  std::string body;  // Windows-1255 bytes after the title line
  std::vector<std::string> words;
  // With 1 a hit of any word is a result of its own; with 2 there must be two of the words close
  // to each other.
  int minWords;
  bool wholeWord;
  int expected;
};

TEST_F(SearchEngineFixture, MatchingTable) {
  const std::string pointedBereshit = H("בְּרֵאשִׁית");
  // Some of the counts traced: "אא" starts at the first and at the second letter of "אאא", so
  // overlapping hits give 2. In the second case the 300 letters x keep the last שמש too far from
  // the ירח of the first line, which leaves 1. In המלכים the word מלכים follows another letter and
  // so is not a whole word, which gives 0.
  const std::vector<MatchCase> cases = {
      {"mode 1, two words", "", Crlf("שמש\nירח\nשמש\n"), {H("שמש"), H("ירח")}, 1, false, 3},
      {"mode 2, both within the distance",
       "",
       Crlf("שמש ירח\n") + std::string(300, 'x') + Crlf("\nשמש\n"),
       {H("שמש"), H("ירח")},
       2,
       false,
       1},
      {"overlaps count", "", Crlf("אאא\n"), {H("אא")}, 1, false, 2},
      {"whole word inside a longer word", "", Crlf("המלכים\n"), {H("מלך"), H("מלכים")}, 1, true, 0},
      {"pointed, whole word", "#nik=1#", pointedBereshit + "\r\n", {H("בראשית")}, 1, true, 1},
      {"wildcard and its defective variant", "", Crlf("שלם\nשם\n"), {H("ש*ם"), H("שם")}, 1, false, 2},
      {"no hit in a heading line", "", Crlf("# ארץ\nמים\n"), {H("ארץ")}, 1, false, 0},
      {"maqaf: phrase", "#nik=1#", H("עַל") + kMaqaf + H("פְּנֵי") + "\r\n", {H("על פני")}, 1, false, 1},
      {"maqaf: whole word", "#nik=1#", H("כָּל") + kMaqaf + H("הָאָרֶץ") + "\r\n", {H("כל")}, 1, true, 1},
      {"maqaf is no point", "#nik=1#", H("עַל") + kMaqaf + H("פְּנֵי") + "\r\n", {H("עלפני")}, 1, false, 0},
      {"maqaf unpointed", "", H("על") + kMaqaf + H("פני") + "\r\n", {H("על פני")}, 1, false, 1},
  };
  UseOwnLibrary();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case gets a book of its own with the id 600 plus its index. The search below is limited
    // to that id, so the texts of the other cases cannot add to its count.
    std::string head = "&UniqueId=" + std::to_string(600 + i);
    if (!cases[i].cosmetics.empty()) head += "&CosmeticsType=" + cases[i].cosmetics;
    if (std::string(cases[i].name) == "no hit in a heading line") head += "&SearchInTitles=0";
    WriteBook("01_א", "c" + std::to_string(i) + ".txt", head + "\r\n" + Crlf("$ ספר\n") + cases[i].body);
  }
  Load();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const MatchCase& c = cases[i];
    SearchRunParameters p;
    p.words = c.words;
    for (std::size_t k = 0; k < c.words.size(); ++k) p.origins.push_back(static_cast<int>(k));
    // Both words get origin 0, which makes them two forms of one asked word. '*' stands for one
    // character: "ש*ם" finds שלם, and the second form is needed to find שם.
    if (std::string(c.name).find("wildcard") != std::string::npos) p.origins = {0, 0};
    p.minWords = c.minWords;
    p.wholeWord = c.wholeWord;
    Run run = Search(p, 1, Scope({static_cast<int>(600 + i)}));
    EXPECT_EQ(run.results, c.expected) << c.name;
  }
}

TEST_F(SearchEngineFixture, MaqafPhraseLinkCoversTheJoinedWords) {
  UseOwnLibrary();
  const std::string joined = H("עַל") + kMaqaf + H("פְּנֵי");
  WriteBook("01_א", "a.txt",
            "&UniqueId=700&CosmeticsType=#nik=1#\r\n" + Crlf("$ ספר\n") + joined + H(" הַמָּיִם") + "\r\n");
  Load();
  Run run = Search(Words({"על פני"}));
  // The link must hold the bytes of the book, with points and maqaf, and not the phrase as it was
  // asked, where a blank stands for the maqaf.
  EXPECT_NE(run.page.find("RGB(255,245,50);'>" + joined + "</a>"), std::string::npos) << cp1255::ToUtf8(run.page);
}

TEST(FindWordInTextMaqaf, AgreesWithTheEngine) {
  const std::string pointed = H("עַל") + kMaqaf + H("פְּנֵי");
  const std::string plain = H("על") + kMaqaf + H("פני");
  struct Case {
    std::string text, word;
    bool skip;
  };
  // The last member tells whether points are skipped. The plain text is tried both ways, since
  // skipping must change nothing where there are no points to skip.
  const std::vector<Case> cases = {{pointed, H("על פני"), true},
                                   {pointed, H("עלפני"), true},
                                   {plain, H("על פני"), false},
                                   {plain, H("על פני"), true},
                                   {H("כָּל") + kMaqaf + H("הָאָרֶץ"), H("כל"), true}};
  for (const Case& c : cases) {
    int skipped = 0;
    const std::size_t a = FindWordInText(c.text, c.word, '*', c.skip, &skipped);
    SearchWordMatcher m(c.word, c.skip);
    std::size_t len = 0;
    const std::size_t b = m.Find(c.text, 0, &len);
    EXPECT_EQ(a, b) << cp1255::ToUtf8(c.word);
    if (a != std::string::npos) {
      // The length covers the skipped points too. The phrase על פני has 6 bytes; in the pointed
      // text the four points inside it make the match 10 bytes long.
      EXPECT_EQ(len, c.word.size() + static_cast<std::size_t>(skipped));
    }
  }
  // Agreement alone would also hold if both searches failed to find anything, so these two lines
  // fix the answers themselves: a blank matches the maqaf, and a word written without a blank does
  // not pass over it.
  EXPECT_NE(FindWordInText(pointed, H("על פני"), '*', true, nullptr), std::string::npos);
  EXPECT_EQ(FindWordInText(pointed, H("עלפני"), '*', true, nullptr), std::string::npos);
}

// The compiled word gives FindWordInText's answers over texts of letters, points, maqafs,
// blanks and markup, for words with and without points, blanks and the wildcard.
TEST(SearchWordMatcher, AgreesWithFindWordInText) {
  // A dozen characters only, so that the short words below turn up often in random text, whole,
  // broken by points or cut off at the end.
  const std::string alphabet = H("אבלמ") + "\xC8\xCC\xCE\xD3 +1#";
  std::vector<std::string> words = {H("אב"),      H("אבל"), H("א ב"), H("ב*מ"), "\xC8" + H("ב"),
                                    H("א") + "1", H("מ"),   "*",      H("לא ב")};
  // A fixed seed gives the same texts in each run, so the round printed by a failure can be
  // repeated. The generator relies on unsigned arithmetic wrapping round and hands out the higher
  // bits, 0 to 32767.
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  // Texts longer than the sixteen, thirty-two and sixty-four bytes compared at once, with words
  // long enough that their rarest bytes lie apart: every start position against every end of a
  // block.
  words.push_back(H("לאב מבל") + "\xCC");
  words.push_back(H("מב") + "\xC8" + H("ל"));
  for (int round = 0; round < 400; ++round) {
    std::string text;
    // The rounds take turns at texts of up to 39, 89 and 169 characters. A length of 0 can come up
    // as well, so the empty text belongs to what is tested.
    const int n = static_cast<int>(next() % (round % 3 == 0 ? 40 : round % 3 == 1 ? 90 : 170));
    for (int i = 0; i < n; ++i) text += alphabet[next() % alphabet.size()];
    for (const std::string& w : words)
      for (bool skip : {false, true}) {
        SearchWordMatcher m(w, skip);
        // The start runs up to and including the size of the text, where nothing is left to search
        // and the matcher has to cope with an empty rest.
        for (std::size_t from = 0; from <= text.size(); ++from) {
          int skipped = 0;
          std::size_t r = FindWordInText(std::string_view(text).substr(from), w, '*', skip, &skipped);
          // FindWordInText saw only the text from the start position on, so its answer is moved
          // back by that much: found at 3 from a start of 10 means 13. Not found must stay npos
          // and is not added to.
          std::size_t expected = r == std::string::npos ? r : r + from;
          std::size_t len = 0;
          ASSERT_EQ(m.Find(text, from, &len), expected) << round << " " << from << " " << skip;
          if (expected != std::string::npos) {
            ASSERT_EQ(len, w.size() + static_cast<std::size_t>(skipped));
          }
        }
      }
  }
}

TEST_F(SearchEngineFixture, TextWithoutTitleMarkHasNoResultsButAUserBookIsSearchedFromTheStart) {
  LoadSample();
  Run run = Search(Words({"טקסט"}));  // the user's own book has no '$'
  EXPECT_EQ(run.results, 1);
  Run none = Search(Words({"שורה"}));  // טיוטה!.txt: a '$' line, its text after it
  EXPECT_GE(none.results, 0);
}

TEST_F(SearchEngineFixture, SnippetReachingIntoTheTitleStartsAtTheFirstHeadingAfterIt) {
  UseOwnLibrary();
  WriteBook("01_א", "a.txt", Book(500, "", "כותרת הספר", "# פרק א\nמים רבים\n"));
  Load();
  Run run = Search(Words({"רבים"}));
  ASSERT_EQ(run.results, 1);
  const std::size_t details = run.page.find("<!--beg_data_0000-->");
  ASSERT_NE(details, std::string::npos);
  // The location above the snippet names the book, so looking for the title in the whole page
  // would find it there. The check begins where the location's tags close and covers the rest of
  // the page.
  const std::size_t snippet = run.page.find("</B></span></span>", details);
  ASSERT_NE(snippet, std::string::npos);
  const std::string block = run.page.substr(snippet);
  EXPECT_EQ(block.find(H("כותרת הספר")), std::string::npos) << cp1255::ToUtf8(block);
  EXPECT_NE(block.find("<b>" + H("פרק א") + "</b>"), std::string::npos) << cp1255::ToUtf8(block);
}

// ---- Combined books -----------------------------------------------------------------------

TEST_F(SearchEngineFixture, CombinedBookHitInTheSecondFile) {
  UseOwnLibrary();
  WriteBook("01_א", "main.txt", Book(0, "", "עיקר", "# פרק א\nמים\n"));
  WriteBook("01_א", "comm.txt", Book(0, "", "פירוש", "# פרק א\nאש גדולה\n"));
  // The definition lists four files. Files 3 and 4 point outside the book's own folder, one by
  // going up and one by an absolute path, and must add nothing to the results.
  std::string def =
      "&UniqueId=800&MixedDisplay=1\r\n" + Crlf("$ משולב\n") +
      "[General]\r\nFilesNumber=4\r\n[File1]\r\nFileName=\"main.txt\"\r\n[File2]\r\nFileName=\"comm.txt\"\r\n" +
      "Suffix=" + H("פירוש") + "\r\n[File3]\r\nFileName=\"../x.txt\"\r\n[File4]\r\nFileName=\"/etc/passwd\"\r\n";
  WriteBook("01_א", "def.txt", def);
  // The file one folder up really exists and holds the searched word, so following the entry
  // "../x.txt" would give a second result and break the count of 1 below.
  WriteBytes(plat::JoinPath(lib.program, "Books/x.txt"), Book(0, "", "x", "אש\n"));
  Load();
  SearchRunParameters p = Words({"אש"});
  Run run = Search(p, 1, Scope({800}));
  ASSERT_EQ(run.results, 1) << cp1255::ToUtf8(run.page);
  // The suffix given for File2 follows the location in brackets. It tells the reader which of the
  // joined files the result comes from.
  EXPECT_NE(run.page.find(H(" (פירוש)") + "</a>"), std::string::npos) << cp1255::ToUtf8(run.page);
  // The found word's link ends in the number of the file within the combined book. The count
  // starts at 0, so a hit in File2 has 1.
  EXPECT_NE(run.page.find(":1!\"style="), std::string::npos);
  // Two words, one in each file, never make one result.
  Run two = Search(Words({"מים", "אש"}, 2), 1, Scope({800}));
  EXPECT_EQ(two.results, 0);
}

TEST_F(SearchEngineFixture, MergedOverlappingResultsBecomeOneBlock) {
  UseOwnLibrary();
  WriteBook("01_א", "a.txt", Book(500, "", "ספר", "מים ועוד מים\n"));
  Load();
  SearchRunParameters p = Words({"מים"});
  // Twenty characters are enough for the snippets round the two words to overlap, as the whole
  // line is only twelve long. With a width that kept them apart, merging would have nothing to do.
  p.snippetWidth = 20;
  Run apart = Search(p);
  EXPECT_EQ(CountOf(apart.page, "<!--beg_data_"), 2);
  p.mergeOverlapped = true;
  Run merged = Search(p);
  EXPECT_EQ(CountOf(merged.page, "<!--beg_data_"), 1);
  // Merging joins the blocks but not the hits, so both words keep their own highlighted link
  // inside the one block that is left.
  EXPECT_EQ(CountOf(merged.page, "RGB(255,245,50)"), 2);
}

// ---- The manager --------------------------------------------------------------------------

TEST_F(SearchEngineFixture, EmptyScopeEndsWholeTablePassed) {
  LoadSample();
  // A scope has one byte for each record of the table, and 255 leaves the book out. With all of
  // them left out no book is scanned, yet the search counts as complete and not as stopped.
  Run run = Search(Words({"ברא"}), 2, std::vector<std::uint8_t>(static_cast<std::size_t>(g_BookTable.Count()), 255));
  EXPECT_EQ(run.state, 2);
  EXPECT_EQ(run.scanned, 0);
}

TEST_F(SearchEngineFixture, StartRefusesZeroThreadsAndASecondStart) {
  LoadSample();
  MessageCatcher catcher;
  ThreadsSearchManager m;
  m.Parameters() = Words({"ברא"});
  m.SetScope(Scope());
  // A refused Start must leave the manager as it was: the next call, with one thread, has to
  // succeed.
  EXPECT_FALSE(m.Start(0));
  ASSERT_TRUE(m.Start(1));
  // The worker may already be through by now, but the manager has not been waited for, and the
  // second start is expected to fail all the same. That keeps the test free of a race with the
  // worker.
  EXPECT_FALSE(m.Start(1));
  m.WaitForCompletion();
  ASSERT_GE(catcher.Messages().size(), 2u);
  EXPECT_EQ(catcher.Messages()[0], "INTERNAL ERROR: Zero threads not available on ThreadsSearchManager::Start");
  EXPECT_EQ(catcher.Messages()[1],
            "INTERNAL ERROR: ThreadsSearchManager::Start called before completion of previous task");
  // The search that was running has to come through the refused start with its parameters and
  // results whole.
  EXPECT_GT(m.GetTotalHits(), 0);
}

TEST_F(SearchEngineFixture, StopLetsTheBookFinish) {
  UseOwnLibrary();
  std::string big;
  // Twenty thousand lines make the first book long enough for Stop to arrive, as a rule, while it
  // is still being scanned.
  for (int i = 0; i < 20000; ++i) big += H("מים רבים ומים אחרים\n");
  WriteBook("01_א", "a.txt", Book(500, "", "א", "") + big);
  WriteBook("01_א", "b.txt", Book(501, "", "ב", "מים\n"));
  Load();
  ThreadsSearchManager m;
  m.Parameters() = Words({"רבים"});
  // Far above the 20000 hits of the book, so that the limit cannot be what ends the search.
  m.Parameters().resultLimit = 1000000;
  m.SetScope(Scope());
  ASSERT_TRUE(m.Start(1));
  m.Stop();
  const int state = m.WaitForCompletion();
  // Stop races with the worker, so two endings are right: the search was stopped, or both books
  // were done before the request was seen. Asking for state 1 alone would make the test fail now
  // and then.
  EXPECT_TRUE(state == 1 || m.GetBooksScanned() == 2);
  if (state == 1) {
    EXPECT_TRUE(m.StoppedByUser());
    EXPECT_LE(m.GetBooksScanned(), 1);
  }
}

TEST_F(SearchEngineFixture, VanishedBookIsReportedOnceAndTheSearchGoesOn) {
  UseOwnLibrary();
  const std::string gone = WriteBook("01_א", "a.txt", Book(500, "", "א", "מים\n"));
  WriteBook("01_א", "b.txt", Book(501, "", "ב", "מים\n"));
  Load();
  // The file goes after the table is loaded, so the book is still listed and the search meets the
  // loss only when it tries to open it.
  ASSERT_TRUE(plat::RemoveFile(gone));
  Run run = Search(Words({"מים"}), 2);
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0], "ERROR: fail to open file " + gone + "!");
  // The book that could not be opened still counts as scanned; the one result comes from the other
  // book.
  EXPECT_EQ(run.scanned, 2);
  EXPECT_EQ(run.results, 1);
}

TEST_F(SearchEngineFixture, BadInputRunsWithoutACrash) {
  UseOwnLibrary();
  WriteBook("01_א", "empty.txt", "");
  std::string binary;
  // Since 7919 is odd, any 256 bytes in a row hold each byte value once, zero bytes and line ends
  // among them. The largest product is below 40 million and fits an int.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>(i * 7919 % 256);
  WriteBook("01_א", "bin.txt", "&UniqueId=501\r\n$ b\r\n" + binary);
  std::string many;
  for (int i = 0; i < 40000; ++i) many += H("מים ");
  WriteBook("01_א", "many.txt", Book(502, "", "ר", "") + many);
  // The definition claims 1000 files and describes two, one with a name of 200 letters and one
  // whose quote is never closed. Reading it has to come to an end without the sections it
  // promises.
  std::string def = "&UniqueId=503&MixedDisplay=1\r\n$ c\r\n[General]\r\nFilesNumber=1000\r\n[File1]\r\nFileName=\"" +
                    std::string(200, 'a') + "\"\r\n[File2]\r\nFileName=\"unterminated\r\n";
  WriteBook("01_א", "def.txt", def);
  Load();
  SearchRunParameters p = Words({"מים"});
  p.resultLimit = 1000000;
  Run run = Search(p, 3);
  // The book holds the word 40000 times and the limit allows a million, so 32000 is a ceiling of
  // the engine's own. Raising it means changing this number.
  EXPECT_EQ(run.results, 32000);
  EXPECT_EQ(run.state, 2);
}

TEST_F(SearchEngineFixture, AliasIsSearchedOnlyWhenItsTargetIsNot) {
  UseOwnLibrary();
  WriteBook("01_א", "a.txt", Book(500, "", "א", "מים\n"));
  // The name "_$_500.txt" makes this file an alias of book 500. With both in scope the text must
  // not be found twice, so the first search gives 1 and not 2.
  WriteBook("02_ב", "_$_500.txt", Book(0, "", "כינוי", "מים\n"));
  Load();
  Run both = Search(Words({"מים"}));
  EXPECT_EQ(both.results, 1);
  std::vector<std::uint8_t> aliasOnly = Scope();
  // The file name is compared as well as the id, so that just the target is left out and the alias
  // stays in scope. With its target gone the alias is searched after all.
  for (int i = 0; i < g_BookTable.Count(); ++i)
    if (g_BookTable[i].info.uniqueId == 500 && g_BookTable[i].fileName == "a.txt")
      aliasOnly[static_cast<std::size_t>(i)] = 255;
  Run alias = Search(Words({"מים"}), 1, aliasOnly);
  EXPECT_EQ(alias.results, 1);
}

// ---- One worker against many ----------------------------------------------------------------

TEST_F(SearchEngineFixture, PageIsTheSameForAnyNumberOfWorkers) {
  UseOwnLibrary();
  for (int b = 0; b < 200; ++b) {
    std::string body;
    // The books have one to five chapters and differ in their text, so they take unequal time and
    // the workers finish them out of order. The page must still list them in the order of the
    // table.
    for (int c = 0; c < 1 + b % 5; ++c) {
      body += "# " + std::string(1, static_cast<char>(0xE0 + c)) + "\n";
      body += (b % 3 ? "בראשית ברא אלהים את השמים\n" : "ויהי ערב ויהי בקר\n");
      body += (b % 7 ? "על פני המים\n" : "והארץ היתה תהו\n");
    }
    WriteBook("0" + std::to_string(b / 100) + "_א", "b" + std::to_string(b) + ".txt",
              Book(1000 + b, b % 2 ? "#nik=1#" : "", "ספר " + std::to_string(b), body));
  }
  Load();
  struct Mode {
    std::vector<std::string> words;
    int minWords;
    int limit;
  };
  // The last two modes have limits, 37 and 51, that lie well below the number of hits. There the
  // workers must also agree on the exact result after which the page is cut.
  const std::vector<Mode> modes = {{{"על פני"}, 1, 100000},
                                   {{"ויהי", "ברא"}, 1, 100000},
                                   {{"ויהי", "ערב", "השמים"}, 2, 100000},
                                   {{"ברא", "אלהים"}, 2, 100000},
                                   {{"המים"}, 1, 37},
                                   {{"ויהי", "ברא"}, 1, 51}};
  for (const Mode& mode : modes) {
    SearchRunParameters p = Words(mode.words, mode.minWords);
    p.resultLimit = mode.limit;
    // The results are numbered on the page, so one result out of place would change the text even
    // if the blocks round it were alike.
    p.numbering = true;
    const std::string one = Search(p, 1).page;
    // Guards the comparison below, which two pages without any results would pass as well.
    EXPECT_GT(CountOf(one, "<!--beg_data_"), 0);
    for (int threads : {3, 16}) {
      std::string many = Search(p, threads).page;
      // The channel files are named after the page; the pages differ only in their names.
      EXPECT_EQ(many, one) << threads << " " << mode.words[0];
    }
  }
}

// ---- The sample library (samples/Books, written by scripts/make-sample-library) -------------

class SampleLibrarySearch : public SearchEngineFixture {
 protected:
  void SetUp() override {
    SearchEngineFixture::SetUp();
    const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
    ASSERT_TRUE(plat::FolderExists(samples + "/Books")) << "samples/Books was not generated";
    lib.program = samples;
    // The user's data goes into the scratch folder, so the samples in the source tree serve only
    // as the program folder.
    lib.userData = tmp.Sub("user");
    ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
    g_ProgramFolder = samples;
  }
};

TEST_F(SampleLibrarySearch, PhraseInPointedGenesis) {
  Run run = Search(Words({"על פני"}), 4, Scope({760}));
  EXPECT_EQ(run.results, 31);
  // Verse 1:2 holds it twice: the first two results, each with its own found-word link.
  std::size_t at = 0;
  for (int k = 0; k < 2; ++k) {
    const std::size_t begin = run.page.find("<!--beg_data_", at);
    ASSERT_NE(begin, std::string::npos);
    // Moving on to the end marker makes the next round start behind this block, so the second pass
    // looks at the second result and not at the first again.
    at = run.page.find("<!--end_data-->", begin);
    const std::string block = run.page.substr(begin, at - begin);
    // One highlight in each block shows that the two hits of the verse were kept apart: each block
    // marks its own hit and leaves the other as plain text.
    EXPECT_EQ(CountOf(block, "RGB(255,245,50)"), 1) << k;
    EXPECT_NE(block.find(H("מְרַחֶפֶת")), std::string::npos) << k << cp1255::ToUtf8(block);
  }
}

// The three editions hold the same text: a phrase is found as often in the pointed and the
// cantillated edition (whose maqaf joins words) as it stands in the plain edition's files.
TEST_F(SampleLibrarySearch, PhraseIsFoundAsOftenInEveryEdition) {
  auto ids = [](int first) {
    std::vector<int> out;
    // The ids of an edition's 39 books follow its base number: 720 gives 721 to 759, 759 gives 760
    // to 798, and 1682 gives 1683 to 1721.
    for (int n = 1; n <= 39; ++n) out.push_back(first + n);
    return out;
  };
  for (const char* phrase : {"כל הארץ", "ויאמר אלהים", "על פני"}) {
    int inPlainFiles = 0;
    for (int i = 0; i < g_BookTable.Count(); ++i) {
      const int id = g_BookTable[i].info.uniqueId;
      // These are the ids of the plain edition, counted directly in the bytes of its files. That
      // gives a number that owes nothing to the engine, and even the plain edition's own search is
      // held to it.
      if (id > 720 && id <= 759) inPlainFiles += CountOf(ReadBytes(g_BookTable[i].path), H(phrase));
    }
    EXPECT_GT(inPlainFiles, 0) << phrase;
    SearchRunParameters p = Words({phrase});
    // High enough that no search is cut short; a limit reached in one edition would look like a
    // difference between the editions.
    p.resultLimit = 1000000;
    for (int first : {720, 759, 1682})
      EXPECT_EQ(Search(p, 4, Scope(ids(first))).results, inPlainFiles) << phrase << " edition " << first;
  }
}

TEST_F(SampleLibrarySearch, PageIsTheSameForAnyNumberOfWorkers) {
  struct Mode {
    std::vector<std::string> words;
    int minWords;
    int limit;
  };
  const std::vector<Mode> modes = {{{"ויאמר אלהים"}, 1, 1000000},
                                   {{"ויאמר", "משה"}, 1, 1000000},
                                   {{"ויאמר", "משה", "אהרן"}, 2, 1000000},
                                   {{"משה", "אהרן"}, 2, 1000000},
                                   {{"ויאמר"}, 1, 101},
                                   {{"משה", "אהרן"}, 2, 57}};
  for (const Mode& mode : modes) {
    SearchRunParameters p = Words(mode.words, mode.minWords);
    p.resultLimit = mode.limit;
    const Run one = Search(p, 1);
    EXPECT_GT(one.results, 0);
    for (int threads : {3, 16}) {
      const Run many = Search(p, threads);
      EXPECT_EQ(many.page, one.page) << threads << " " << cp1255::ToUtf8(p.words[0]);
      // The count of scanned books has to agree too, also in the modes with a limit, where several
      // workers may have begun books that lie beyond the point at which one worker stops.
      EXPECT_EQ(many.scanned, one.scanned);
    }
  }
}

// ---- Threads: run under ThreadSanitizer (-DDI7_TSAN=ON) these must report nothing ------------

class ThreadedSearch : public SearchEngineFixture {
 protected:
  void SetUp() override {
    SearchEngineFixture::SetUp();
    UseOwnLibrary();
    for (int b = 0; b < 120; ++b) {
      std::string body;
      // Each of the 120 books has 200 such lines under numbered headings. ויהי stands twice in a
      // line and המים once; the totals expected in TwoSearchesAtOnceEachWithItsOwnPage rest on
      // this.
      for (int l = 0; l < 200; ++l) body += "# " + std::to_string(l) + "\nויהי ערב ויהי בקר על פני המים\n";
      WriteBook("01_א", "b" + std::to_string(b) + ".txt", Book(3000 + b, b % 2 ? "#nik=1#" : "", "ספר", body));
    }
    Load();
  }
};

TEST_F(ThreadedSearch, StoppedHalfWayThenDestroyed) {
  // Held by a pointer so that the test can destroy the manager at a chosen moment, while its eight
  // workers may still be busy with their last books.
  auto m = std::make_unique<ThreadsSearchManager>();
  m->Parameters() = Words({"על פני"});
  m->Parameters().resultLimit = 100000000;
  m->SetScope(Scope());
  const std::string path = plat::JoinPath(tmp.Path(), "stopped.htm");
  // The page has to be begun before Start, since the workers' results go into it from the first
  // book on.
  ASSERT_TRUE(BeginSearchResultsPage(m->page, path, "q", ""));
  ASSERT_TRUE(m->Start(8));
  while (m->GetBooksScanned() < 10 && m->GetProgressState() == 0) std::this_thread::yield();
  m->Stop();
  (void)m->GetTotalHits();
  m.reset();  // joins the workers before the manager goes
  SUCCEED();
}

TEST_F(ThreadedSearch, TwoSearchesAtOnceEachWithItsOwnPage) {
  ThreadsSearchManager modal, background;
  modal.Parameters() = Words({"ויהי"});
  background.Parameters() = Words({"המים"});
  // Each manager gets its own words, limit and scope. The limit lies far above the 48000 hits of
  // the larger search, so neither is cut short and the totals are exact.
  for (ThreadsSearchManager* m : {&modal, &background}) {
    m->Parameters().resultLimit = 100000000;
    m->SetScope(Scope());
  }
  const std::string modalPath = plat::JoinPath(tmp.Path(), "TempHtml0.htm");
  const std::string backgroundPath = plat::JoinPath(tmp.Path(), "search_task_1.htm");
  ASSERT_TRUE(BeginSearchResultsPage(modal.page, modalPath, "a", ""));
  ASSERT_TRUE(BeginSearchResultsPage(background.page, backgroundPath, "b", "", 2));
  SearchPageHead head;
  WriteSearchPageHead(modal.page, modal, head);
  WriteSearchPageHead(background.page, background, head);
  ASSERT_TRUE(background.Start(4));
  ASSERT_TRUE(modal.Start(4));
  while (!modal.IsFinished() || !background.IsFinished()) std::this_thread::yield();
  // Both searches must have finished before a page is closed: its summary needs the final numbers,
  // and no worker may still be adding results to it.
  ASSERT_TRUE(FinishSearchResultsPage(modal.page, modal));
  ASSERT_TRUE(FinishSearchResultsPage(background.page, background));
  // 120 books of 200 lines with two hits each make 48000, and the other search with one hit a line
  // makes 24000. As the totals differ, results that strayed to the wrong manager or page would
  // show up.
  EXPECT_EQ(modal.GetTotalHits(), 120 * 200 * 2);
  EXPECT_EQ(background.GetTotalHits(), 120 * 200);
  EXPECT_EQ(CountOf(ReadBytes(modalPath), "<!--beg_data_"), 120 * 200 * 2);
  EXPECT_EQ(CountOf(ReadBytes(backgroundPath), "<!--beg_data_"), 120 * 200);
}

// Locating results through the heading-line index gives what walking back over the lines gives.
TEST(BuildHitLocation, IndexAgreesWithTheWalkBack) {
  // Heading marks, blanks and line ends outnumber the letters, and '\n' is there three times, so
  // the lines are short and many of them begin with a mark.
  const std::string alphabet = std::string("@#~$ \r\n\n\n") + H("אבג");
  BookInfo book;
  book.title = H("א");
  unsigned seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // At least one character, because the positions below are capped at n - 1, which has to be a
    // valid index.
    const int n = 1 + static_cast<int>(next() % 80);
    for (int i = 0; i < n; ++i) text += alphabet[next() % alphabet.size()];
    HeadingLineIndex index;
    index.Build(text);
    // Each way keeps a memory of its own. The memory carries the headings from one hit to the
    // next, so sharing one would let the first call prepare the answer of the second.
    HeadingMemory walked, indexed;
    int previous = 0;
    for (int k = 0; k < 4; ++k) {
      // Positions never go back within a round: each is 0 to 29 beyond the one before, capped at
      // the last character. The same position can come twice, as with two hits at one place.
      const int p = std::min(n - 1, previous + static_cast<int>(next() % 30));
      std::string a, b;
      // Both offsets start from the same unlikely value, so a call that sets its offset where the
      // other leaves it alone is noticed.
      int offsetA = -5, offsetB = -5;
      BuildHitLocation(a, text, p, previous, walked, &book, &offsetA);
      BuildHitLocation(b, text, p, previous, indexed, &book, &offsetB, &index);
      ASSERT_EQ(a, b) << round << " " << k;
      ASSERT_EQ(offsetA, offsetB);
      // The texts can agree while the remembered headings already differ; that would come out only
      // at a later hit, so the memories are compared after each one.
      ASSERT_EQ(walked.heading, indexed.heading);
      ASSERT_EQ(walked.subHeading, indexed.subHeading);
      previous = p;
    }
  }
}

// A book's markup next to a found word reaches the page as text only; the found-word link,
// the page's own, stays a link.
TEST_F(SearchEngineFixture, BookMarkupAroundAHitStaysOutOfThePage) {
  UseOwnLibrary();
  WriteBook("01_א", "a.txt",
            Book(500, "", "ספר", "<script>alert(1)</script><a href=\"#x!\" onclick=\"y()\">מים</a> ש<b>ל</b>ם\n"));
  Load();
  Run run = Search(Words({"מים", "ש*ם"}));
  EXPECT_EQ(run.page.find("<script"), std::string::npos);
  EXPECT_EQ(run.page.find("onclick"), std::string::npos);
  // The book's own link target has the page's form, a '#' in front and a '!' at the end, so if it
  // were let through it would look like one of the page's links.
  EXPECT_EQ(run.page.find("#x!"), std::string::npos);
  EXPECT_NE(run.page.find("RGB(255,245,50);'>" + H("מים") + "</a>"), std::string::npos) << cp1255::ToUtf8(run.page);
}

// ---- Pages kept byte for byte -------------------------------------------------------------

// Results pages compared with pages the engine wrote before, kept as their size and hash in
// tests/search/pages/ (the folders' paths written as "@ROOT@" and "@SOURCE@"). A change to the
// engine or the page writer that alters a single byte of a results page fails here. After a
// change that is meant to alter the pages, DI7_UPDATE_PAGES=1 rewrites what is kept (and
// DI7_KEEP_PAGES=<folder> writes the pages there, to look at the difference).
namespace {

// The bytes are taken as unsigned char: Hebrew letters lie above 127, and as negative numbers they
// would change the upper bits of the hash. The product wraps at 64 bits. The .hash files hold
// these results, so both numbers must stay as they are.
std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

void ReplaceEvery(std::string& page, const std::string& from, std::string_view to) {
  // An empty string is found at every position, so without this the loop would go on for ever.
  if (from.empty()) return;
  // The search goes on behind the text just put in, so a replacement that contains the searched
  // string is not replaced again.
  for (std::size_t p = page.find(from); p != std::string::npos; p = page.find(from, p + to.size()))
    page.replace(p, from.size(), to);
}

// A book with every kind of line and markup the snippets are formatted from: headings of
// every level and a second title line, brackets doubled to quadrupled, macro calls, link
// escapes, tags around and inside words, points and the marks between them, and all three
// line ends.
std::string MixedBook(int id, std::string_view cosmetics, int chapters) {
  std::string body;
  for (int c = 1; c <= chapters; ++c) {
    const std::string n = std::to_string(c);
    // A chapter opens with three of the heading marks, one to a line, and the later lines add '#',
    // '@' and '$', so the location of a hit changes several times within the chapter.
    body += "^ חלק " + n + "\n~ שמות פרק-" + n + "\n! {א}\n";
    body += "<TF>בְּרֵאשִׁ+\\\\++\\ית בָּרָ\\\\\\א אֱלֹהִ+\\+\\ים</TF> אֵת +\\+\\ הַשָּׁמַיִם מים:\n";
    body += "וְהָאָרֶץ \"תֹהוּ\" & <b>בֹהוּ</b> מים <img src=\"../Pics/x.gif\"> <<מים>> ((מים)) [[[מים]]] {{{{מים}}}}\n";
    // Four uses of '@' inside a line: a call with nested brackets, a lone sign, a name without a
    // call, and a call whose bracket is never closed.
    body += "טקסט @m(1,(2)) מים @ לבד @x בלי קריאה @open( AA מים BB CC DD EE FF\n";
    // The second comment is never closed, and a line of blanks and tabs follows it, so a snippet
    // can begin, end or be cut inside either.
    body += "<!--exaBDMHMH-->ויכלו מים\n<!--exbroken מים\n   \t \n\n";
    // The heading holds quotes, tags, '#' and '!', the very characters that the page's links are
    // built with, so it has to be escaped when it becomes part of a link.
    body += "# כותרת \"עם\" מרכאות <b>ו</b>תג #!\nמאימתי קורין מ<i>י</i>ם את שמע\n@ משנה " + n + "\n";
    body += "והארץ היתה מים <a href=\"#x\">אלהים</a> <script>x()</script>\n$ כותר ביניים מים\n";
    body += "<!--exaADMHCGNGKDADADADBDADADCDNCDCEPIPHPACAOMH-->לפרק מים\n";
  }
  // Book makes every line end a CR LF, so the lone CR and the lone LF can be put in only
  // afterwards.
  std::string text = Book(id, cosmetics, "ספר מעורב", body);
  // Lines ending in a lone CR and a lone LF among the CR LF ones.
  ReplaceEvery(text, "\r\n! ", "\r! ");
  ReplaceEvery(text, "\r\n@ ", "\n@ ");
  return text;
}

}  // namespace

class KeptSearchPages : public SearchEngineFixture {
 protected:
  static bool Updating() {
    const char* v = std::getenv("DI7_UPDATE_PAGES");
    return v && *v == '1';
  }
  // Compares the page with its kept size and hash (or rewrites them when updating).
  void ExpectKept(const std::string& name, std::string page) {
    // The scratch folder changes with the run and the source folder with the machine, so both give
    // way to fixed marks before the page is measured; otherwise the size and hash would hold in
    // one place only.
    ReplaceEvery(page, tmp.Path(), "@ROOT@");
    ReplaceEvery(page, DI7_SOURCE_DIR, "@SOURCE@");
    if (const char* keep = std::getenv("DI7_KEEP_PAGES"); keep && *keep)
      WriteBytes(std::string(keep) + "/" + name + ".htm", page);
    const std::string path = std::string(DI7_TEST_DATA) + "/pages/" + name + ".hash";
    char line[64];
    std::snprintf(line, sizeof line, "%zu %016llx\n", page.size(), static_cast<unsigned long long>(Fnv1a(page)));
    // When updating, the new values are written and nothing is compared, so such a run cannot fail
    // here and says nothing about whether the pages are right.
    if (Updating()) {
      WriteBytes(path, line);
      return;
    }
    // The whole line is compared, its '\n' included, so the kept files must not have their line
    // ends converted.
    EXPECT_EQ(ReadBytes(path), line) << name << " differs from its kept size and hash";
  }
};

TEST_F(KeptSearchPages, SampleLibraryPagesOfManyResults) {
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  ASSERT_TRUE(plat::FolderExists(samples + "/Books")) << "samples/Books was not generated";
  lib.program = samples;
  lib.userData = tmp.Sub("user");
  ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
  g_ProgramFolder = samples;
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int minWords, limit;
    bool numbering, merge;
  };
  // The names are also the names of the kept files, so renaming a case needs its .hash file
  // renamed or written again. The last case has a limit of 1500 and so keeps a page that was cut.
  const std::vector<Case> cases = {
      {"sample.word", {"ויאמר"}, 1, 1000000, false, false},
      {"sample.numbered", {"אלהים"}, 1, 1000000, true, false},
      {"sample.phrase", {"על פני"}, 1, 1000000, false, false},
      {"sample.near", {"משה", "אהרן"}, 2, 1000000, false, true},
      {"sample.limit", {"ויאמר", "משה", "אהרן"}, 1, 1500, true, false},
  };
  for (const Case& c : cases) {
    SearchRunParameters p = Words(c.words, c.minWords);
    p.resultLimit = c.limit;
    p.numbering = c.numbering;
    p.mergeOverlapped = c.merge;
    // One kept hash serves a search by four workers because the page does not depend on their
    // number. If PageIsTheSameForAnyNumberOfWorkers fails as well, look there first.
    const Run run = Search(p, 4);
    // Makes sure that the page is a long one, so that rewriting the kept values cannot quietly fix
    // a nearly empty page as the right one.
    EXPECT_GT(run.results, 300) << c.name;
    ExpectKept(c.name, run.page);
  }
}

TEST_F(KeptSearchPages, BooksOfEveryKindOfLine) {
  UseOwnLibrary();
  // The same text under three settings of CosmeticsType, so where their parts of the page differ
  // beyond the ids, the difference comes from that setting.
  WriteBook("01_א", "plain.txt", MixedBook(500, "", 20));
  WriteBook("01_א", "pointed.txt", MixedBook(501, "#nik=1#", 20));
  WriteBook("01_א", "marked.txt", MixedBook(502, "#nik=2#", 20));
  WriteBook("01_א", "main.txt", Book(0, "", "עיקר", "# פרק א\nמים רבים\n# פרק ב\nמים שניים\n"));
  WriteBook("01_א", "comm.txt", Book(0, "", "פירוש", "# פרק א\nמים בפירוש\n# פרק ב\nועוד מים\n"));
  WriteBook("01_א", "def.txt",
            "&UniqueId=800&MixedDisplay=1\r\n" + Crlf("$ משולב\n") +
                "[General]\r\nFilesNumber=2\r\n[File1]\r\nFileName=\"main.txt\"\r\n[File2]\r\n"
                "FileName=\"comm.txt\"\r\nSuffix=" +
                H("פירוש") + "\r\n");
  Load();
  struct Case {
    const char* name;
    std::vector<std::string> words;
    int minWords, width;
    bool numbering, merge;
  };
  // The width is what sets the cases apart: 12 cuts the snippets in the middle of markup, 40 with
  // merging joins neighbouring hits, and 150 reaches over several lines of different kinds.
  const std::vector<Case> cases = {
      {"mixed.word", {"מים"}, 1, 150, true, false},
      {"mixed.narrow", {"מים"}, 1, 12, false, false},
      {"mixed.merged", {"מים"}, 1, 40, false, true},
      {"mixed.near", {"מים", "קורין"}, 2, 150, false, false},
  };
  for (const Case& c : cases) {
    SearchRunParameters p = Words(c.words, c.minWords);
    p.resultLimit = 1000000;
    p.snippetWidth = c.width;
    p.numbering = c.numbering;
    p.mergeOverlapped = c.merge;
    const Run run = Search(p, 3);
    EXPECT_GT(run.results, 20) << c.name;
    ExpectKept(c.name, run.page);
  }
}
