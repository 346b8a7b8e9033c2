/*
 * Drives the line editor without a window: a test sets the editor's public fields as a user would
 * fill in the controls, calls the matching handler and reads the fields back. Start loads the file
 * at path and shows its first line; edits stay in memory until OnSave writes all lines back with
 * CR LF endings. The current line and the line count are globals, so they describe the editor
 * started last.
 */
#include "BatchTestSupport.h"
#include "replacer/batch/LineEditor.h"

namespace replacer::test {
namespace {

class LineEditorTest : public BatchTest {
 protected:
  void Open(std::string_view data) {
    ed_.path = Write("lines.txt", data);
    ed_.Start();
  }
  // The number is counted from 1, as the user types it, while g_EditCurrentLine counts from 0 and
  // is -1 when no line is shown.
  void GoTo(int number) {
    ed_.lineNumber = std::to_string(number);
    ed_.OnGoToLine();
  }
  LineEditor ed_;
};

TEST_F(LineEditorTest, ThreeLinesAndTheEndsOfTheFile) {
  Open("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(ed_.Caption(), "LineEditor        " + ed_.path + "       (3 lines)");
  EXPECT_EQ(g_EditCurrentLine, 0);
  EXPECT_EQ(ed_.originalText, "one");
  ed_.OnPreviousLine();
  EXPECT_EQ(ed_.lineNumber, "1");
  EXPECT_EQ(g_EditCurrentLine, 0);
  ed_.OnSpin(0);
  ed_.OnNextLine();
  EXPECT_EQ(ed_.lineNumber, "3");
  // A line without a blank is all token.
  EXPECT_EQ(ed_.token, "three");
  EXPECT_EQ(ed_.editText, "");
  ed_.OnNextLine();
  EXPECT_EQ(ed_.lineNumber, "3");
  ed_.OnSpin(1);
  EXPECT_EQ(ed_.originalText, "two");
}

// With three lines, 0 and 4 lie just outside on either side. Text typed there must not reach a
// neighbouring line, which the saved file shows.
TEST_F(LineEditorTest, ALineOutsideTheFileShowsNothingAndTakesNoEdit) {
  Open("one\ntwo\nthree");
  for (int number : {0, 4}) {
    GoTo(number);
    EXPECT_EQ(g_EditCurrentLine, -1);
    EXPECT_EQ(ed_.originalText, "");
    EXPECT_EQ(ed_.editText, "");
    EXPECT_EQ(ed_.token, "");
    ed_.editText = "typed";
    ed_.OnLineTextChanged();
  }
  ASSERT_TRUE(ed_.OnSave());
  EXPECT_EQ(Read(ed_.path), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(LineEditorTest, TheProtectedFirstTokenStaysAsItWas) {
  Open("word\trest of it\nplain\n");
  // The token keeps the blank that ends it, here the tab, so token and editText joined give back
  // the exact line.
  EXPECT_EQ(ed_.token, "word\t");
  EXPECT_EQ(ed_.editText, "rest of it");
  ed_.editText = "new rest";
  ed_.OnLineTextChanged();
  // Without protection the whole line is the editable text.
  ed_.protect = false;
  ed_.OnProtectChanged();
  EXPECT_EQ(ed_.token, "");
  EXPECT_EQ(ed_.editText, "word\tnew rest");
  GoTo(2);
  ed_.protect = true;
  ed_.OnProtectChanged();
  EXPECT_EQ(ed_.token, "plain");
  EXPECT_EQ(ed_.editText, "");
  ASSERT_TRUE(ed_.OnSave());
  EXPECT_EQ(Read(ed_.path), "word\tnew rest\r\nplain\r\n");

  std::string first, rest;
  // Only the first blank or tab splits; later ones belong to the rest.
  LineEditor::SplitFirstToken("a b\tc", first, rest);
  EXPECT_EQ(first, "a ");
  EXPECT_EQ(rest, "b\tc");
}

TEST_F(LineEditorTest, FindStartsAfterTheLineShown) {
  Open("x\nfind me\nfind me too\nnone\n");
  ed_.findText = "find";
  ed_.OnFind();
  EXPECT_EQ(ed_.lineNumber, "2");
  ed_.OnFind();
  EXPECT_EQ(ed_.lineNumber, "3");
  EXPECT_EQ(ed_.originalText, "find me too");
  ed_.OnFind();
  EXPECT_EQ(messages_, std::vector<std::string>{"TEXT NOT FOUND"});
  EXPECT_EQ(ed_.lineNumber, "3");
  // From the last line or with nothing to find nothing happens.
  GoTo(4);
  ed_.OnFind();
  ed_.findText.clear();
  GoTo(1);
  ed_.OnFind();
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(LineEditorTest, LongLinesAndManyLinesComeBackUnchanged) {
  std::string longLine(100000, 'q');
  // The one blank ends the token after 70001 characters, so both parts of the line are far longer
  // than usual.
  longLine[70000] = ' ';
  std::string data = "short\r\n" + longLine + "\r\n";
  for (int i = 0; i < 300000; ++i) data += "line " + std::to_string(i) + "\r\n";
  Open(data);
  EXPECT_EQ(g_EditLineCount, 300002);
  GoTo(2);
  EXPECT_EQ(ed_.originalText, longLine);
  ASSERT_TRUE(ed_.OnSave());
  // A plain comparison keeps a failure from printing several megabytes of text.
  EXPECT_TRUE(Read(ed_.path) == data);
}

TEST_F(LineEditorTest, SavingWritesCrLfAndReportsAFailure) {
  Open("a\nb\n");
  {
    plat::FailingWrite fail;
    EXPECT_FALSE(ed_.OnSave());
  }
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to save file!"});
  EXPECT_EQ(Read(ed_.path), "a\nb\n");
  // The failed save left both the file and the lines in memory as they were, so trying again is
  // enough.
  ASSERT_TRUE(ed_.OnSave());
  EXPECT_EQ(Read(ed_.path), "a\r\nb\r\n");
}

TEST_F(LineEditorTest, AMissingFileHasNoLines) {
  ed_.path = PathOf("none.txt");
  ed_.Start();
  EXPECT_EQ(g_EditLineCount, 0);
  EXPECT_EQ(ed_.Caption(), "LineEditor        " + ed_.path + "       (0 lines)");
}

}  // namespace
}  // namespace replacer::test
