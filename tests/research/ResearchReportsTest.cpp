// The markup of the research reports: parameters, frequencies, result markers and headings,
// status lines, the masked-list comment, the merged page of a list, the offset histogram and the
// letter tables.
#include <gtest/gtest.h>

#include <cstring>

#include "research/OffsetHistogram.h"
#include "research/SkipResearchEngine.h"
#include "tests/research/ResearchTestSupport.h"

using rtest::H;

namespace {

// Gives every test one small search: offsets 0 to 700, expressions of 20 letters, skips 2 to 4,
// substrings 3 to 7 and a 50 by 50 window. These values are spelled out again in the expected
// parameter table, and 700 and 20 also in the result markers and links, so a change here has to be
// made there too. Only the output style and the number of the first result vary.
void Small(SkipResearchEngine& e, int outputStyle = 0, int firstNumber = 1) {
  e.SetParameters(0, 700, -1, 20, 2, 4, 3, 7, 50, 50, 12, 12, true, 50000, 500000, 0.5, 0.5, true, firstNumber, 14, 95,
                  0, "", 0, false, true, 1, outputStyle, 0.0, 0.1, 4, 4);
  e.SetThreadCount(2);
}

// Captures what a report writer prints as one byte string. It hands the callback a temporary file,
// measures it, rewinds and reads it back; the file disappears when it is closed.
std::string Page(const std::function<void(std::FILE*)>& run) {
  std::FILE* f = std::tmpfile();
  run(f);
  std::fflush(f);
  // The size is the write position, so the callback has to leave the file positioned at its end.
  // An empty or failed position gives an empty page.
  long size = std::ftell(f);
  std::string page(size > 0 ? size : 0, '\0');
  std::rewind(f);
  if (size > 0) page.resize(std::fread(page.data(), 1, page.size(), f));
  std::fclose(f);
  return page;
}

// Runs a whole search of one book and returns its page. A non-zero hook also passes the 1000
// before it; left at 0, both arguments are zero.
std::string RunBook(SkipResearchEngine& e, const std::string& book, long long hook = 0) {
  return Page([&](std::FILE* f) { e.RunBook(book, H("בראשית"), false, f, 0, hook ? 1000 : 0, hook, 0); });
}

// The search resumes one byte after each hit, so overlapping hits count separately: "aa" occurs
// twice in "aaa".
int Count(const std::string& page, const std::string& what) {
  int n = 0;
  for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ResearchReportsTest, ParametersAndFrequencies) {
  SkipResearchEngine e;
  Small(e);
  e.CheckDictionary = 3;
  e.IgnoreMultFoundIntoSentence = 2;
  std::string page = RunBook(e, rtest::SampleBook("01_בראשית"));
  // The letter count is taken from the book itself, so the expected head follows the sample text
  // if that changes.
  const int letters = SkipLetterIndex::CountBookLetters(rtest::SampleBook("01_בראשית"));
  // The head is compared byte for byte from the start of the page. It ends right after the equals
  // sign of the first letter's frequency, so no computed frequency is part of it.
  std::string head =
      H("\n\n<!-- ### START_PARAMETERS -->\n<div dir='rtl'><big>\n<Big><b>פרמטרים</b></Big><BR><BR>\n<table <tbody>"
        "<tr><td>גירסאת אלגוריתם:</td><td> <b>1.2</b><BR>\n</td></tr>"
        "<tr><td>שם הספר:</td><td> <b>בראשית</b><BR>\n</td></tr>"
        "<tr><td>תחום אופסט:</td><td> <b>0 ... 700</b> &nbsp&nbsp<span style='color:gray;'>(גודל הספר ") +
      std::to_string(letters) +
      H(")</span><BR>\n</td></tr>"
        "<tr><td>אורך ביטוי:</td><td> <b>20</b> אותיות<BR>\n</td></tr>"
        "<tr><td>תחום דילוג:</td><td> <b>2 ... 4</b> אותיות<BR>\n</td></tr>"
        "<tr><td>גודל תת מחרוזת:</td><td> <b>3 ... 7</b> אותיות<BR>\n</td></tr>"
        "<tr><td>רוחב וגובה חלון:</td><td> <b>50 על 50</b> אותיות<BR>\n</td></tr>"
        "<tr><td>מקסימום חלוקת הדילוג:</td><td> <b>12</b><BR>\n</td></tr>"
        "<tr><td>מקסימום כפל הדילוג:</td><td> <b>12</b><BR>\n</td></tr>"
        "<tr><td>סף תוצאות ראשוניות:</td><td> <b>5.000000e-01</b><BR>\n</td></tr>"
        "<tr><td>סף תוצאות סופיות:</td><td> <b>5.000000e-01</b><BR>\n</td></tr>"
        "<tr><td>התעלם ממציאה בתוך הביטוי:</td><td> <b>תמיד</b><BR>\n</td></tr>"
        "<tr><td>חיפוש באוצר המילים:</td><td> <b>התעלם ממה שלא נמצאו אפילו תתי מחרוזות</b><BR>\n</td></tr>"
        "<tr><td>התעלם ממילים חסומות:</td><td> <b>לא פעיל</b><BR>\n</td></tr>"
        "<tr><td>התעלם ממציאה אפ' בחפיפה חלקית:</td><td> <b>פעיל</b><BR>\n</td></tr>"
        "<tr><td>SM - Symbolic Number Factor:</td><td> <b>0.000000e+00</b><BR>\n</td></tr>"
        "<tr><td>SM - Primatry threshold:</td><td> <b>1.000000e-01</b><BR>\n</td></tr>"
        "<tr><td>SM - Symbolic Number Len Range:</td><td> <b>4 ... 4</b><BR>\n</td></tr>"
        "<tr><td>המנע מתוצאות סופיות זהות:</td><td> <b>כאשר תתי התוצאות זהים לגמרי</b><BR>\n"
        "<tr><td>סגנון פלט:</td><td> <b>רגיל</b><BR>\n</tbody></table><BR><HR>\n"
        "</big></div>\n<!-- ### END_PARAMETERS -->\n\n"
        "<br><div dir='rtl'> <big><big><b>שכיחויות</b></big></big><br><br><br><b>א</b>=");
  ASSERT_EQ(page.substr(0, head.size()), head);
  // 22 letters: a line break before the 1st, 7th, 13th and 19th.
  std::size_t from = head.size() - std::strlen("<br><b>") - 1 - std::strlen("</b>="),
              to = page.find("<br><br></div><hr>");
  ASSERT_NE(to, std::string::npos);
  // The slice begins 7 + 1 + 5 = 13 bytes before the end of the head, at the line break in front
  // of the first letter, which takes one byte in code page 1255. That way the first of the four
  // line breaks is counted too.
  std::string freq = page.substr(from, to - from);
  EXPECT_EQ(Count(freq, " &nbsp &nbsp"), 22);
  EXPECT_EQ(Count(freq, "<br><b>"), 4);
  EXPECT_NE(freq.find("<b>" + H("ת") + "</b>=0.0"), std::string::npos);
}

TEST(ResearchReportsTest, ResultMarkersHeadingsAndMaskedList) {
  for (int style : {0, 1, 2}) {
    SkipResearchEngine e;
    Small(e, style, 5);
    std::string page = RunBook(e, rtest::SampleBook("01_בראשית"));
    const auto& results = e.Sentences();
    ASSERT_FALSE(results.empty());
    // At most 1,000 results are reported.
    const std::size_t reported = std::min<std::size_t>(results.size(), 1000);
    // The search has to find more than 1,000 results, otherwise the limit on reported ones would
    // never take effect. Stricter thresholds or a shorter offset range in the shared parameters
    // could break this.
    EXPECT_GT(results.size(), 1000u);
    ASSERT_EQ(Count(page, "<!-- ### START_RESULT ("), static_cast<int>(reported));
    ASSERT_EQ(Count(page, "\n<!-- ### END_RESULT -->\n\n"), static_cast<int>(reported));
    std::size_t at = 0;
    int substrings = 0;
    for (std::size_t j = 0; j < reported; ++j) {
      const SentenceResult& r = results[j];
      // Results come in ascending order of grade, and equal grades are allowed, so the reported
      // ones are those with the lowest grades.
      if (j > 0) {
        EXPECT_LE(results[j - 1].grade, r.grade);
      }
      // The marker carries the exact bits of the grade as two unsigned 32-bit halves, low half
      // first. A grade of 0.5 has the bits 3FE0000000000000 and prints as 0,1071644672.
      std::uint64_t bits;
      std::memcpy(&bits, &r.grade, 8);
      char marker[128];
      std::snprintf(marker, sizeof marker,
                    "\n\n<!-- ### START_RESULT (%u,%u,%d,%d,%d) -->\n<a name='skip_%d_offset_%d_rep'></a>\n",
                    static_cast<unsigned>(bits), static_cast<unsigned>(bits >> 32), r.offset, 700, r.skip, r.skip,
                    r.offset);
      // Each search starts at the previous hit, so the markers have to stand on the page in the
      // order of the results.
      at = page.find(marker, at);
      ASSERT_NE(at, std::string::npos) << j;
      char link[64];
      // The link ends in the result's position counted from 1, while the visible number starts at
      // the configured first number. With 5 as first number, result 0 links to 1 and shows 0005.
      std::snprintf(link, sizeof link, "<a href='#dilug_0_%d_%d_20_%zu!'>", r.skip, r.offset, j + 1);
      std::string heading = page.substr(at + std::strlen(marker), 400);
      char number[16];
      std::snprintf(number, sizeof number, "%04zu", j + 5);
      // Style 2 puts the number, grade, offset and skip on one left-to-right line separated by
      // commas. Styles 0 and 1 share a heading, which style 0 opens with one more line break.
      if (style == 2) {
        char grade[32];
        std::snprintf(grade, sizeof grade, ",<b>%e</b>,%d,%d,0", r.grade, r.offset, r.skip);
        std::string expect = "<div dir=ltr> <big><big style='color:#4F60B3;'>" + std::string(link) + "<b>";
        EXPECT_EQ(heading.substr(0, expect.size()), expect);
        EXPECT_NE(heading.find(std::string(number) + "</b></a>" + grade), std::string::npos);
      } else {
        std::string expect = std::string(style == 0 ? "<BR>" : "") + "<BR><big><big style='color:#4F60B3;'>" + link +
                             number + "</a>.  " + H("ציון") + " <b>";
        EXPECT_EQ(heading.substr(0, expect.size()), expect) << style;
      }
      // Both substring indices are inclusive, hence the added 1: indices 3 to 5 are three
      // sub-results.
      substrings += r.lastSubstring - r.firstSubstring + 1;
    }
    // Only style 0 prints the lines of the sub-results. The masked list below still holds all of
    // them in every style.
    EXPECT_EQ(Count(page, "(RL="), style == 0 ? substrings : 0);
    EXPECT_NE(page.find(H("<b style='color:blue;'><center>הדוח הופק בשלימותו</center></b><br>")), std::string::npos);
    // The masked-list comment: one folded string per sub-result of the reported results.
    std::size_t masked = page.find("\n<!--MaskedList:\n");
    ASSERT_NE(masked, std::string::npos);
    // The opening of the comment is 17 bytes long, counting both newlines, so the list starts at
    // its first string.
    std::string list = page.substr(masked + 17);
    // Each string ends in a newline, and the closing mark of the comment adds the last one. The
    // list is the end of the page.
    EXPECT_EQ(Count(list, "\n"), substrings + 1);
    EXPECT_EQ(list.substr(list.size() - 4), "-->\n");
    const SubstringResult& first = e.Substrings()[results[0].firstSubstring];
    // In code page 1255 the Hebrew letters start at E0, so the folded string holds no blanks,
    // points or Latin letters. Its newline follows directly after the last letter.
    for (int t = 0; t < first.length; ++t) EXPECT_TRUE(static_cast<unsigned char>(list[t]) >= 0xE0);
    EXPECT_EQ(list[first.length], '\n');
    EXPECT_NE(page.find("<table border='1' width='624' ALIGN=CENTER"), std::string::npos);
  }
}

TEST(ResearchReportsTest, StatusLines) {
  std::string book = rtest::SampleBook("01_בראשית");
  SkipResearchEngine e;
  Small(e);
  // Stopping is cooperative: the hook only raises a flag on the engine, and the run still finishes
  // its page, with a red status line and a warning above the histogram.
  e.MessageHook = [&](std::string_view) { e.StopRequest = true; };
  std::string stopped = RunBook(e, book, 20);  // the hook of the trace at item 20 asks to stop
  EXPECT_NE(stopped.find(H("<b style='color:red;'><center>דוח זה אינו מלא  - הופסק לבקשת המשתמש</center></b><br>")),
            std::string::npos);
  EXPECT_NE(stopped.find(H("!!! הדוח אינו מלא ולכן ההיסטוגרמה אינה כוללת את כל התחום !!!")), std::string::npos);
  EXPECT_EQ(e.ProgressCounter, 1);
  SkipResearchEngine o;
  Small(o);
  // With room for only two results the run ends on overflow. It keeps exactly those two and
  // reports a different status from a stop by the user.
  o.MaxSentenceResults = 2;
  std::string overflow = RunBook(o, book);
  EXPECT_NE(overflow.find(H("<b style='color:red;'><center>דוח זה הופסק בגלל גלישת כמות הנתונים</center></b><br>")),
            std::string::npos);
  EXPECT_EQ(o.Sentences().size(), 2u);
}

TEST(ResearchReportsTest, SubResultLinePrintsTheWholeReference) {
  SubstringResult s;
  s.occurrence = 12;
  s.derivedSkip = 7;
  s.rowLength = 7;
  s.grade = 0.25;
  // This value is above 2147483647, so it would come out wrong if the line printed the reference
  // as a 32-bit integer.
  s.reference = 3000000000LL;
  std::string line = SkipResearchEngine::SubResultLine("", s, "x");
  EXPECT_NE(line.find("(RL=00007 ref=3000000000)"), std::string::npos);
  // Seven digits are a minimum width: 42 is padded with zeros, while the ten digits above are
  // printed in full.
  s.reference = 42;
  EXPECT_NE(SkipResearchEngine::SubResultLine("", s, "x").find("ref=0000042)"), std::string::npos);
  // This special row length marks a symbolic sub-result. Its offset and skip print as zeros
  // although occurrence and derivedSkip still hold 12 and 7, and a coloured tag replaces the row
  // length.
  s.rowLength = SkipResearchEngine::kSymbolicRowLength;
  line = SkipResearchEngine::SubResultLine("", s, "x");
  EXPECT_NE(line.find(H("אופסט: 00000 &nbsp&nbsp דילוג: 00000")), std::string::npos);
  EXPECT_NE(line.find("(RL=<span style='color:blue'>DicCk</span> ref="), std::string::npos);
}

TEST(ResearchReportsTest, MergedPageOfAnInterleavedList) {
  rtest::Scratch dir("merged");
  SkipResearchEngine e;
  Small(e);
  // The list folder is the scratch folder, so whatever the run leaves there is removed when dir is
  // destroyed at the end of the test.
  e.ListFolder = dir.Path();
  std::vector<std::string> paths = {rtest::SampleBook("01_בראשית"), rtest::SampleBook("02_שמות")};
  std::string page =
      Page([&](std::FILE* f) { e.RunBooks(2, paths, {H("בראשית"), H("שמות")}, false, f, 0, 0, 0, 0, true); });
  EXPECT_NE(page.find(H("<tr><td>שם הספר:</td><td> <b>לפי רשימה</b>")), std::string::npos);
  EXPECT_NE(
      page.find(H("<a name='FinalReport'></a><br><br><div "
                  "style='background-color:#566B86;color:#ffffff'><br><big><big><big><center>תוצאות סופיות</center>")),
      std::string::npos);
  // Result numbers run from 1 in the merged order; each keeps its own number in its title.
  int n = 0;
  std::size_t at = 0;
  const std::string title = H("<span title='אינדקס מקורי ");
  while ((at = page.find(title, at)) != std::string::npos) {
    char running[16];
    std::snprintf(running, sizeof running, "%04d", ++n);
    // Skips the four characters of the original index in the title, then compares the closing
    // quote and bracket and the four digits of the running number.
    EXPECT_EQ(page.substr(at + title.size() + 4, 2 + 4), "'>" + std::string(running)) << n;
    ++at;
  }
  EXPECT_GT(n, 2);
  // Each book also counts its own results, so the first one from the second book shows 001
  // whatever its running number is.
  EXPECT_NE(
      page.find("<span style='background-color:#FF8600;color:#ffffff' title='" + H("שמות") + "'>  &nbsp<b>001</b>"),
      std::string::npos);
  EXPECT_NE(page.find(H("<span title='שמות'><small>כמות בספר</small><br>001</span>")), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 14), "<p></div><br>\n");
}

// ---- Tables ----------------------------------------------------------------------------------

TEST(ResearchTablesTest, HistogramRows) {
  OffsetHistogram h;
  std::string empty = Page([&](std::FILE* f) { h.Write(f, "", OffsetHistogram::kHeader); });
  // Before anything is counted the table already has its sixteen cells, but no offset bounds in
  // them.
  EXPECT_EQ(empty.find("<small><small>"), std::string::npos);
  EXPECT_EQ(Count(empty, "<td width='32'"), 16);
  // With a range of 1600 and 16 bins each bin is 100 offsets wide: 0 and 10 fall into bin 0, 150
  // into bin 1 and 1599 into bin 15.
  h.Count(0, 1600, 16);
  h.Count(10, 1600, 16);
  h.Count(150, 1600, 16);
  h.Count(1599, 1600, 16);
  h.Count(1600, 1600, 16);  // bin 16: counted, outside the shown bins
  h.Count(5000, 1600, 16);  // bin 50
  h.Count(6400, 1600, 16);  // bin 64: ignored
  EXPECT_EQ(h.Total(), 6);
  std::string page = Page([&](std::FILE* f) { h.Write(f, "label", 15); });
  EXPECT_NE(page.find("<small><small>0<br>99</small></small>"), std::string::npos);
  EXPECT_NE(page.find("<small><small>1500<br>1599</small></small>"), std::string::npos);
  EXPECT_NE(page.find("<span style='color:#000000;'><b><center>6</center></b></span>"), std::string::npos);
  // The look of a number follows its count: the two hits of bin 0 are bold black, a single hit is
  // grey and an empty bin shows a pale dash.
  EXPECT_NE(page.find("<b><span style='color:#000000'>2</span></b>"), std::string::npos);
  EXPECT_NE(page.find("<span style='color:#555555'>1</span>"), std::string::npos);
  EXPECT_NE(page.find("<span style='color:#aaaaaa'>-</span>"), std::string::npos);
  EXPECT_NE(page.find("<center><small>label</small></center>"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 21), "</tr></tbody></table>");
  // The second argument is a percentage. Half of DD (221) is 110.5, cut to 110 or 6E; anything
  // past 100 ends at black.
  EXPECT_EQ(BlendTowardsBlack(0xDDDDDD, 50), 0x6E6E6Eu);
  EXPECT_EQ(BlendTowardsBlack(0xDDDDDD, 150), 0u);
}

TEST(ResearchTablesTest, ListRankLine) {
  struct Case {
    std::vector<int> totals;
    const char* line;
  } cases[] = {
      {{5, 3, 2}, "<br><b>1/6</b><br>"}, {{4, 4, 4, 4}, "<br><b>1/2</b><br>"}, {{1, 4, 1}, "<br><b>1/2</b><br>"}};
  for (const Case& c : cases) {
    SkipResearchEngine e;
    // No search runs here, so the histograms have to be created before the loop indexes them.
    e.BookHistograms().assign(SkipResearchEngine::kMaxListBooks, OffsetHistogram());
    // The offsets 0, 10, 20 and so on stay below the range of 100 for totals up to 5, so each call
    // is counted and the book's total equals the given number.
    for (std::size_t b = 0; b < c.totals.size(); ++b)
      for (int i = 0; i < c.totals[b]; ++i) e.BookHistograms()[b].Count(10 * i, 100, 16);
    std::vector<std::string> names(c.totals.size(), "n");
    std::string page = Page([&](std::FILE* f) { e.WriteListHistograms(f, names, static_cast<int>(c.totals.size())); });
    EXPECT_NE(page.find(c.line), std::string::npos) << c.line;
  }
}

TEST(ResearchTablesTest, LetterMarkingAndTable) {
  SkipResearchEngine e;
  e.ExpressionLength = 4;
  ASSERT_TRUE(e.LoadBookForTables(rtest::SampleBook("01_בראשית")));
  // The main expression at 0, 1, 2, 3; one reappearance over 2 and 3 and on to 4 and 5, another
  // over 4 and 5.
  e.MarkLetters(0, 1, 4, 0, false);
  // The arguments are start, step, number of letters, marking number and whether it is a sub
  // marking. Number 1 from offset 2 covers 2 to 5 and appears as B in the titles; the sub marking
  // with number 1 appears as a small b in brackets.
  e.MarkLetters(2, 1, 4, 1, false);
  e.MarkLetters(4, 1, 2, 2, false);
  e.MarkLetters(0, 1, 2, 1, true);
  auto c0 = e.DescribeLetterCell(0), c2 = e.DescribeLetterCell(2), c4 = e.DescribeLetterCell(4),
       c5 = e.DescribeLetterCell(5);
  EXPECT_EQ(c0.background, 0x0000FFu);
  EXPECT_EQ(c0.textColour, 0xFFCBC1u);  // the sub marking recolours the white text
  EXPECT_EQ(c0.title, "  0   A  ( b )  ");
  EXPECT_EQ(c2.background, 0x000000u);  // main expression and a reappearance
  EXPECT_EQ(c2.title, "  2   A B  ");
  EXPECT_EQ(c4.background, 0x828282u);  // two reappearances only
  EXPECT_EQ(c4.textColour, 0xFFFFFFu);
  EXPECT_EQ(c4.title, "  4   B C  ");
  EXPECT_TRUE(c5.bold);
  // Offsets before the book and from the letter count onwards give a dash instead of reading
  // outside the text. Their title still shows the offset.
  EXPECT_EQ(e.DescribeLetterCell(-1).text, "-");
  EXPECT_EQ(e.DescribeLetterCell(e.Index()->LetterCount()).text, "-");
  EXPECT_EQ(e.DescribeLetterCell(-3).title, "  -3  ");
  // A table around offset 0: rows before the book show "-"; row length 10 below the width 50
  // narrows it to 10 cells a row.
  std::string table = Page([&](std::FILE* f) { e.WriteLetterTable(f, 0, 1, 50, 4, 10); });
  // Ten cells of 14 pixels give the width of 140, and four such rows give the 40 cells.
  EXPECT_NE(table.find("<table border='0' width='140' ALIGN=CENTER"), std::string::npos);
  EXPECT_EQ(Count(table, "<td "), 40);
  // The third row runs from -3 to 6, which places the four letters of the expression in its middle
  // with three cells on either side. The offsets -23 to -1 are the 23 dashes.
  EXPECT_EQ(Count(table, "'>-</td>"), 23);  // rows from -23: two whole rows and three cells
  EXPECT_NE(
      table.find(
          "<td width='14' align='center' style='background-color:#000000; color:#ffffff;' title='  2   A B  '><b>"),
      std::string::npos);
  EXPECT_NE(table.find("<tr style='line-height:95%;'>\n"), std::string::npos);
  // A row length of 80 does not widen the table: the width stays at 50, so two rows give 100
  // cells.
  std::string wide = Page([&](std::FILE* f) { e.WriteLetterTable(f, 0, 1, 50, 2, 80); });
  EXPECT_EQ(Count(wide, "<td "), 100);
}
