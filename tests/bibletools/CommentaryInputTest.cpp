// The commentary input parser and the two converters built on it.
#include <gtest/gtest.h>

#include "BibleTextFixtures.h"
#include "authoring/ToolFiles.h"
#include "bibletools/CommentaryInput.h"
#include "bibletools/InputConverters.h"
#include "platform/Files.h"

namespace {

TEST(CommentaryInput, VerseMarkers) {
  // The number is that of the first verse, also for a range: "(יב-יד)" gives 12. The label holds
  // the whole marker and is filled for ranges alone, so a single verse leaves it empty. A number
  // must be greater than the bound: with bound 1, א is refused and ב accepted.
  const struct {
    const char* marker;
    int bound;
    bool ok;
    int number;
    const char* label;
  } cases[] = {
      {"(א)", 0, true, 1, ""},
      {"(א-ג)", 0, true, 1, "(א-ג)"},
      {"(א עד ג)", 0, true, 1, "(א עד ג)"},
      {"(יב-יד)", 0, true, 12, "(יב-יד)"},
      {"(קנ)", 0, true, 150, ""},
      {"(תשצט)", 0, false, 0, ""},  // six bytes and no range
      {"(א", 0, false, 0, ""},
      {"א)", 0, false, 0, ""},
      {"()", 0, false, 0, ""},
      {"(א)", 1, false, 0, ""},  // not above the bound
      {"(ב)", 1, true, 2, ""},
      {"(x-y)", 0, false, 0, ""},                 // no value
      {"(א-בבבבבבבבבבבבבבבב)", 0, false, 0, ""},  // 20 bytes
  };
  for (const auto& c : cases) {
    // The starting values differ from every expected one, so a refused marker must reset both
    // outputs, to 0 and to empty text.
    int number = -1;
    std::string label = "old";
    EXPECT_EQ(ParseVerseMarker(H(c.marker), c.bound, number, label), c.ok) << c.marker;
    EXPECT_EQ(number, c.number) << c.marker;
    EXPECT_EQ(label, H(c.label)) << c.marker;
  }
}

TEST(CommentaryInput, ProtectingBrackets) {
  // Blanks inside parentheses become '_' so that a marker such as "(א עד ג)" stays one word.
  // Braces inside them become the byte 1, while braces and blanks outside are left alone.
  std::string text = H("x y (א עד ג) {z} ({q}) w");
  ProtectParenthesisText(text);
  EXPECT_EQ(text, H("x y (א_עד_ג) {z} (\x01q\x01) w"));
}

std::vector<std::string> Rows(const std::vector<CommentaryItem>& items) {
  std::vector<std::string> rows;
  for (const CommentaryItem& i : items)
    rows.push_back(std::to_string(i.chapter) + "," + std::to_string(i.number) + "," + i.text + "," + i.label);
  return rows;
}

// The brackets must be protected before parsing, because the parser works word by word and a range
// with blanks would otherwise fall apart.
std::vector<std::string> Parse(std::string_view utf8) {
  std::string text = H(utf8);
  ProtectParenthesisText(text);
  return Rows(ParseCommentaryInput(text));
}

std::vector<std::string> HRows(std::initializer_list<const char*> utf8) {
  std::vector<std::string> rows;
  for (const char* r : utf8) rows.push_back(H(r));
  return rows;
}

TEST(CommentaryInput, ChaptersAndItems) {
  // Chapter ב opens because it follows a colon and is higher than א. The colon stays in the text
  // of the item before it, and '_' comes out as a blank, even one that was in the input.
  EXPECT_EQ(Parse("א מבוא (א) ט1 (ב) ט2 : ב (א) ט_3"), HRows({"1,1,ט1,", "1,2,ט2 :,", "2,1,ט 3,"}));
  // A lower numeral after a colon, or one not after a colon, is a word of the item.
  EXPECT_EQ(Parse("ב (א) x : א y ג z"), HRows({"2,1,x : א y ג z,"}));
  // Ranges carry their marker; a range is an item only where an item may start.
  EXPECT_EQ(Parse("א (א עד ג) x (ד-ה) y"), HRows({"1,1,x (ד-ה) y,(א עד ג)"}));
  // A prefix in braces before a marker at a start; bold around a chapter numeral.
  EXPECT_EQ(Parse("<b>ג</b> (ב) x : {*} (ג) y"), HRows({"3,2,x :,", "3,3,{*}  y,"}));
  // Words before the first marker are dropped.
  EXPECT_EQ(Parse("מבוא ארוך"), std::vector<std::string>{});
}

TEST(CommentaryInput, ManyItemsAreKept) {
  std::string text = "א";
  // Each item has the same number א, so the parser does not ask for rising numbers within a
  // chapter, and no fixed limit cuts the list.
  for (int i = 0; i < 30000; ++i) text += " (א) x";
  EXPECT_EQ(Parse(text).size(), 30000u);
}

// ---- The converters -------------------------------------------------------------------------

class InputConvertersTest : public BibleTextTest {
 protected:
  void Input(const std::string& name, const std::string& bytes) { WriteBytes(plat::JoinPath(userData_, name), bytes); }
  std::string Out(const char* name) const { return ReadBytes(ScratchPath(name)); }
};

TEST_F(InputConvertersTest, SplitOfNumberedItems) {
  // Up to two digits and a dot open an item here, while "1234." stays running text. Later lines
  // join the item with "<p>", trimmed and with blank lines skipped. A "~" heading closes the item
  // and goes to both outputs, so "plain" after it is running text again.
  const struct {
    const char* in;
    const char* running;
    const char* numbered;
  } cases[] = {
      {"12. text\r\nmore\r\nmore2\r\n", "", "\r\n\r\n12: text<p>more<p>more2\r\n\r\n"},
      {"א. x\r\n", "א. x\r\n", "\r\n\r\n"},
      {"אאא. x\r\n", "", "\r\n\r\n"},
      {"1. a\r\n~ head\r\nplain\r\n", "~ head\r\nplain\r\n", "\r\n\r\n1: a\r\n\r\n~ head\r\n\r\n"},
      {"  7.x  \t\r\n\r\n  y\r\n", "", "\r\n\r\n7: x<p>y\r\n\r\n"},
      {"1234. x\r\n", "1234. x\r\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    Input("input.txt", H(c.in));
    // The host is shared by all rows, so the opened files of the row before must be cleared.
    host_.opened.clear();
    ASSERT_TRUE(SplitNumberedInput(host_)) << c.in;
    EXPECT_EQ(Out("Output1.txt"), H(c.running)) << c.in;
    EXPECT_EQ(Out("Output2.txt"), H(c.numbered)) << c.in;
    EXPECT_EQ(host_.opened, (std::vector<std::string>{ScratchPath("Output1.txt"), ScratchPath("Output2.txt")}));
  }
  EXPECT_TRUE(host_.messages.empty());
  plat::RemoveFile(plat::JoinPath(userData_, "input.txt"));
  EXPECT_FALSE(SplitNumberedInput(host_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERORR: fail to open intpu file!"});
}

TEST_F(InputConvertersTest, AnOutputThatCannotBeMadeIsNamed) {
  Input("input.txt", "1. a\r\n");
  // A folder with the name of the output file keeps that file from being created, while the first
  // output can still be made.
  plat::MakeFolders(ScratchPath("Output2.txt"));
  EXPECT_FALSE(SplitNumberedInput(host_));
  EXPECT_EQ(host_.Texts(),
            std::vector<std::string>{"ERROR: fail to open output file " + ScratchPath("Output2.txt") + " !"});
}

TEST_F(InputConvertersTest, MergeOfCommentaryAndQuestions) {
  const std::string title = H("$ שמואל ב - טרזו''ן\r\n\r\n");
  const std::string heading = H("~ שמואל ב פרק-ב\r\n\r\n");
  // A question is put before the commentary on the same chapter and verse. Ranges are paired by
  // their first verse, so (ה-ו) meets (ה עד ז), and each keeps its own label. A question on a
  // verse without commentary is dropped, and questions with no marker add nothing.
  const struct {
    const char* commentary;
    const char* questions;
    std::string out;
  } cases[] = {
      {"ב (ה) C", "ב (ה) Q", title + heading + "\r\n\r\n" + H("! {ה}\r\n<i><b>השאלות: </b> Q</i> <p>C\r\n")},
      {"ב (ה) C", "ב (ו) Q", title + heading + H("! {ה}\r\nC\r\n")},
      {"ב (ה) C (ו) D : ג (א) E", "x",
       title + heading + H("! {ה}\r\nC\r\n! {ו}\r\nD :\r\n~ שמואל ב פרק-ג\r\n\r\n! {א}\r\nE\r\n")},
      {"ב (ה-ו) C", "ב (ה עד ז) Q",
       title + heading + "\r\n\r\n" + H("! {ה}\r\n(ה עד ז) <i><b>השאלות: </b> Q</i> <p>(ה-ו) C\r\n")},
  };
  for (const auto& c : cases) {
    Input("input.txt", H(c.commentary));
    Input("input2.txt", H(c.questions));
    ASSERT_TRUE(MergeCommentaryInputs(host_, H("שמואל ב"))) << c.commentary;
    EXPECT_EQ(Out("Output.txt"), c.out) << c.commentary;
  }
  EXPECT_EQ(host_.opened.back(), ScratchPath("Output.txt"));
  EXPECT_TRUE(host_.messages.empty());

  // A missing file and an empty one have different messages, for each of the two inputs.
  const struct {
    const char* file;   // removed ("" none) ...
    const char* empty;  // ... or emptied
    const char* message;
  } failures[] = {
      {"input2.txt", "", "ERORR: fail to open intput2 file!"},
      {"", "input2.txt", "ERROR: fail to read input2!"},
      {"input.txt", "", "ERORR: fail to open intpu file!"},
      {"", "input.txt", "ERROR: fail to read input!"},
  };
  for (const auto& f : failures) {
    // Both inputs are written anew for each row, so that one fault at a time is tested.
    Input("input.txt", H("ב (ה) C"));
    Input("input2.txt", H("ב (ה) Q"));
    if (*f.file) plat::RemoveFile(plat::JoinPath(userData_, f.file));
    if (*f.empty) Input(f.empty, "");
    host_.messages.clear();
    EXPECT_FALSE(MergeCommentaryInputs(host_, H("שמואל ב")));
    EXPECT_EQ(host_.Texts(), std::vector<std::string>{f.message});
    // The successful merges above left text in Output.txt, so empty content here shows that a
    // failed run does not leave the old result behind.
    EXPECT_EQ(Out("Output.txt"), "") << f.message;
  }
}

}  // namespace
