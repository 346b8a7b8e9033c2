// The bracket design, the long-bold removal, the heading cleaning and the verse-order check:
// each line rule on its own, then each tool over a book through scheme B (its backup and work
// file in the scratch folder).
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "bibletools/BracketDesign.h"
#include "bibletools/HeadingTools.h"
#include "bibletools/LongBold.h"
#include "platform/Files.h"

namespace {

TEST(BracketDesign, LinesByTheOptions) {
  DesignBracketsOptions both;  // the dialog's initial values: both kinds, level 1
  DesignBracketsOptions level0 = both, level5 = both, level9 = both, marked = both, colored = both, roundOnly = both;
  level0.nestLevel = "0";
  level5.nestLevel = "5";
  level9.nestLevel = "9";
  marked.markUnbalanced = true;
  colored.color = true;
  roundOnly.square = false;
  const std::string kS = "<small><small>", kE = "</small></small>";
  const struct {
    const char* what;
    std::string line;
    // A reference, so the option sets above must outlive the table; they are locals of the same
    // test.
    const DesignBracketsOptions& options;
    std::string result;
  } cases[] = {
      {"the outer pair only", "x (a [b] c) y", both, "x " + kS + "(a [b] c)" + kE + " y"},
      {"level 0 writes no tags", "x (a) y", level0, "x (a) y"},
      {"an unclosed bracket, marked", "(a", marked, kS + "(a" + H("בסבסבס") + kE},
      {"an unclosed bracket, not marked", "(a", both, kS + "(a" + kE},
      {"a stray closing bracket gets nothing", "a) (b)", both, "a) " + kS + "(b)" + kE},
      {"the span closes first", "x (a) y", colored, "x " + kS + "<span style=\"color:#0064ff\">(a)</span>" + kE + " y"},
      {"a kind not ticked", "[a] (b)", roundOnly, "[a] " + kS + "(b)" + kE},
      {"a heading keeps its text", H("! (א)"), both, H("! (א)")},
      {"a heading loses the old design", "~ " + kS + "(a)" + kE + H("בסבסבס"), both, "~ (a)"},
      {"the header line", "&UniqueId=5 (a)", both, "&UniqueId=5 (a)"},
      {"a comment line", "// (a)", both, "// (a)"},
      {"the old colour goes without the colour box", "<span style=\"color:#ff0000\">x</span> (a)", both,
       "x " + kS + "(a)" + kE},
  };
  for (const auto& c : cases) {
    // A fresh colour state for each case keeps a tag made for an earlier case out of this one.
    BracketColorState color;
    std::string line = c.line;
    DesignBracketsInLine(line, c.options, color);
    EXPECT_EQ(line, c.result) << c.what;
  }
  // A level above 5 acts as 5.
  BracketColorState color;
  // Six brackets deep, one more than the highest level that acts, so the limit shows in the
  // result.
  std::string deep9 = "((((((a))))))", deep5 = deep9;
  DesignBracketsInLine(deep9, level9, color);
  DesignBracketsInLine(deep5, level5, color);
  EXPECT_EQ(deep9, deep5);
  // Five brackets carry their own tags and the sixth follows the fifth directly, hence the bare
  // "((a" at the end.
  EXPECT_NE(deep5.find(kS + "(" + kS + "(" + kS + "(" + kS + "(" + kS + "((a"), std::string::npos) << deep5;
}

// A designed line must be a fixed point: tags and the unbalanced mark from the first run are not
// doubled by the second. The second line holds both a closed pair and an unclosed bracket, so both
// forms are run twice.
TEST(BracketDesign, ASecondRunGivesTheSameLine) {
  DesignBracketsOptions marked;
  marked.markUnbalanced = true;
  BracketColorState color;
  for (std::string line : {std::string("(a"), std::string("x (a [b] c) y (d")}) {
    DesignBracketsInLine(line, marked, color);
    std::string again = line;
    DesignBracketsInLine(again, marked, color);
    EXPECT_EQ(again, line);
  }
}

TEST(BracketDesign, TheColourTagIsMadeOncePerColourText) {
  BracketColorState color;
  EXPECT_EQ(color.lastColorText, "????");
  DesignBracketsOptions options;
  options.color = true;
  const struct {
    const char* text;
    const char* tag;
  } cases[] = {
      {"0,100,255", "<span style=\"color:#0064ff\">"},
      {"256,1", "<span style=\"color:#000100\">"},  // mod 256, the missing number 0
      {"", "<span style=\"color:#000000\">"},
  };
  for (const auto& c : cases) {
    options.colorText = c.text;
    std::string line = "a";
    DesignBracketsInLine(line, options, color);
    EXPECT_EQ(color.openingTag, c.tag) << c.text;
    EXPECT_EQ(color.lastColorText, c.text);
  }
}

// The limit is 60 throughout. The run of 20 letters stays bold, while "first " and 100 letters
// make 106 bytes and are over it. Whether the first word then stays bold depends on the last
// argument; the rest of the run loses its markers either way.
TEST(LongBold, RunsByTheirLength) {
  const std::string hundred(100, 'x');
  const std::string first = "first " + hundred;
  const struct {
    const char* what;
    std::string text;
    bool leaveFirst;
    std::string result;
  } cases[] = {
      {"a short run stays, in capitals", "a <b>" + std::string(20, 'y') + "</b> b", true,
       "a <B>" + std::string(20, 'y') + "</B> b"},
      {"a long run keeps its first word", "<b>" + first + "</b>.", true, "<B>first</B> " + hundred + "."},
      {"a long run loses its markers", "<b>" + first + "</b>.", false, first + "."},
      {"a stray closing marker goes", "a </b>b <B>c</B>", false, "a b <B>c</B>"},
      {"nested short runs", "<b>a<b>b</b>c</b>", false, "<B>a<B>b</B>c</B>"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveLongBoldText(c.text, 60, c.leaveFirst), c.result) << c.what;
}

TEST(LongBold, MarkersCountAsOneByteEach) {
  // "<b>" + 57 bytes + "</b>": 1 + 57 + 1 = 59 bytes, within 60; with 59 bytes it is 61.
  const std::vector<BoldPiece> fits = SplitBoldPieces("<b>" + std::string(58, 'a') + "</b>");
  // The two runs stand on either side of the limit: 1 + 58 + 1 = 60 still fits, 1 + 59 + 1 = 61
  // does not, so the limit itself is included.
  const std::vector<BoldPiece> longer = SplitBoldPieces("<b>" + std::string(59, 'a') + "</b>");
  EXPECT_TRUE(BoldEndsWithin(fits, 0, 60));
  EXPECT_FALSE(BoldEndsWithin(longer, 0, 60));
  // A run that is never closed does not end within the limit, however short its text is.
  EXPECT_FALSE(BoldEndsWithin(SplitBoldPieces("<b>never closed"), 0, 60));
}

// The bytes 1 to 255 include "<=>" in a row, which must not be taken for a tag, and all values
// above 127, which must not change on the way through. Only the case of the bold markers differs
// in the result.
TEST(LongBold, EveryByteOutsideTheTagsIsKept) {
  std::string bytes;
  for (int b = 1; b <= 255; ++b) bytes += static_cast<char>(b);
  const std::string text = bytes + "<b>bold</b>" + bytes;
  EXPECT_EQ(RemoveLongBoldText(text, 60, false), bytes + "<B>bold</B>" + bytes);
}

// In heading lines brackets go, a double quote becomes two apostrophes and a run of blanks becomes
// one. A bracket or blanks before the '!' do not stop the line from counting as a heading. A text
// line keeps its brackets and quotes.
TEST(HeadingCleaning, HeadingLinesLoseTheirBrackets) {
  const struct {
    std::string line, result;
  } cases[] = {
      {H("~ [כותרת] \"x\""), H("~ כותרת ''x''")},
      {H("  ( ! {א}  ) ב"), H(" ! א ב")},
      {"@ a    b", "@ a b"},
      {"plain (a) \"q\"", "plain (a) \"q\""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanHeadingLine(c.line), c.result) << c.line;
}

// After verse 3 comes 5, which is reported as standing in the place of 4. The count then goes on
// from the number found, so 6 after 5 adds no second report, and neither does the heading without
// a number.
TEST(VerseOrder, ReportsAVerseThatDoesNotFollow) {
  const std::vector<std::string> lines = {H("~ X"),   H("! {א}"), "text",     H("! {ב}"),
                                          H("! {ג}"), H("! {ה}"), H("! {ו}"), "! no number"};
  EXPECT_EQ(VerseOrderReport(lines), std::vector<std::string>{H(" X   -  ה במקום ד")});
  // A new heading starts again from 1.
  EXPECT_TRUE(VerseOrderReport({H("~ X"), H("! {א}"), H("! {ב}"), H("~ Y"), H("! {א}")}).empty());
}

// Puts one small book on disk for each test and keeps its first bytes in old_, against which both
// the backup and an untouched book are compared.
class SchemeBToolsTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The heading and the text line both hold brackets, so each tool has a line to change and a
    // line it must leave.
    book_ = AddBook(1001, "ספר", "book.txt", "&UniqueId=1001\r\n$ ספר\r\n~ [כותרת] \"x\"\r\nx (a [b] c) y\r\n");
    old_ = ReadBytes(book_);
  }
  // The backup's name comes from the time alone, so two runs in one second ask for the same file.
  std::string Backup() const { return BookRewrite::SchemeBBackupPath(kNow); }
  std::string book_, old_;
  BracketColorState color_;
};

TEST_F(SchemeBToolsTest, TheBracketDesignReplacesTheBookAfterItsBackup) {
  EXPECT_TRUE(AutoDesignBrackets(host_, book_, {}, false, color_));
  EXPECT_EQ(ReadBytes(book_),
            H("&UniqueId=1001\r\n$ ספר\r\n~ [כותרת] \"x\"\r\nx <small><small>(a [b] c)</small></small> y\r\n"));
  EXPECT_EQ(ReadBytes(Backup()), old_);
  EXPECT_TRUE(host_.opened.empty());
  // A second run in the same second finds its backup name taken and changes nothing.
  const std::string designed = ReadBytes(book_);
  EXPECT_FALSE(AutoDesignBrackets(host_, book_, {}, true, color_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to create backup file!"});
  EXPECT_EQ(ReadBytes(book_), designed);
  // Ctrl at OK: the work file opened for review as well.
  clock_.wall = kNow + 1;
  EXPECT_TRUE(AutoDesignBrackets(host_, book_, {}, true, color_));
  EXPECT_EQ(host_.opened, std::vector<std::string>{BookRewrite::SchemeBWorkFile()});
}

TEST_F(SchemeBToolsTest, AReplacementThatCannotBeWrittenLeavesTheBook) {
  {
    // The backup is the first replacing write, the book's replacement the second.
    plat::FailingWrite fail(2, plat::WriteStep::kRename);
    // The backup is already written when the book's replacement fails, so both files must hold the
    // old bytes afterwards. The block ends this forced failure before the next one is set up.
    EXPECT_FALSE(AutoDesignBrackets(host_, book_, {}, false, color_));
  }
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_EQ(ReadBytes(Backup()), old_);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find(book_), std::string::npos);
  clock_.wall = kNow + 1;
  // Again the second write fails, this time while its temporary file is made rather than at the
  // rename; the later time gives this run a backup of its own.
  plat::FailingWrite fail(2, plat::WriteStep::kTempFile);
  EXPECT_FALSE(RemoveLongBold(host_, book_, 60, true, false));
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_EQ(ReadBytes(BookRewrite::SchemeBBackupPath(kNow + 1)), old_);
}

// The text mixes the line ends \r\n, \n and a lone \r, and each must come out as it went in. The
// bold run is 102 bytes, over the limit of 60, so its markers go.
TEST_F(SchemeBToolsTest, LongBoldKeepsTheBytesAndLineEnds) {
  WriteBytes(book_, "a\r\n<b>" + std::string(100, 'x') + " y</b>\nb\r");
  EXPECT_TRUE(RemoveLongBold(host_, book_, 60, false, false));
  EXPECT_EQ(ReadBytes(book_), "a\r\n" + std::string(100, 'x') + " y\nb\r");
}

// The cleaned text goes to the work file, which is opened, and the book keeps its bytes. The
// bracketed text line passes through unchanged, since only the heading is cleaned.
TEST_F(SchemeBToolsTest, TheHeadingCleaningProposesAndTheBookStays) {
  EXPECT_TRUE(CleanHeadingLines(host_, book_));
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_EQ(host_.opened, std::vector<std::string>{BookRewrite::SchemeBWorkFile()});
  EXPECT_EQ(ReadBytes(BookRewrite::SchemeBWorkFile()),
            H("&UniqueId=1001\r\n$ ספר\r\n~ כותרת ''x''\r\nx (a [b] c) y\r\n"));
}

TEST_F(SchemeBToolsTest, TheVerseOrderReportIsOpened) {
  // Verse 1 is followed by 3, so the report holds a single line naming 3 in the place of 2.
  WriteBytes(book_, H("~ X\r\n! {א}\r\n! {ג}\r\n"));
  EXPECT_TRUE(CheckVerseOrder(host_, book_));
  EXPECT_EQ(ReadBytes(BookRewrite::SchemeBWorkFile()), H(" X   -  ג במקום ב\r\n"));
  EXPECT_EQ(host_.opened, std::vector<std::string>{BookRewrite::SchemeBWorkFile()});
  EXPECT_EQ(ReadBytes(book_), H("~ X\r\n! {א}\r\n! {ג}\r\n"));
}

}  // namespace
