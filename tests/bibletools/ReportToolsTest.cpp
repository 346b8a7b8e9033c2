// The tools that leave the book alone: heading-sequence breaks, the abbreviations list, the
// secondary-notes merge and the marked books' file list.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/ToolFiles.h"
#include "bibletools/AbbreviationsList.h"
#include "bibletools/HeadingTools.h"
#include "bibletools/MarkedFilesList.h"
#include "bibletools/SecondaryNotes.h"
#include "library/BookTable.h"
#include "platform/Files.h"

namespace {

// Input and expected lines both pass through H(), so they are compared in the bytes the tools work
// on.
std::vector<std::string> Lines(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* l : utf8) out.push_back(H(l));
  return out;
}

TEST(HeadingBreaks, AStrayNumberIsMarkedAndTwoInARowStartAgain) {
  // A stray number does not move the count: in 1, 2, 4, 3 the 4 is marked and the 3 is still the
  // one expected. After two strays in a row the count restarts from the second: in 1, 3, 7, 8 both
  // 3 and 7 are marked, and 8 follows 7.
  const struct {
    std::vector<std::string> lines, marked;
  } cases[] = {
      {Lines({"! א", "! ב", "! ד", "! ג"}), Lines({"! א", "! ב", "*! ד", "! ג"})},
      {Lines({"! א", "! ג", "! ז", "! ח"}), Lines({"! א", "*! ג", "*! ז", "! ח"})},
      // A heading numbered 1 is in order anywhere; other lines are never marked.
      {Lines({"! ה", "! א", "text ד", "~ ז", "! ב"}), Lines({"*! ה", "! א", "text ד", "~ ז", "! ב"})},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkHeadingSequenceBreakLines(c.lines), c.marked);
}

// Adds nothing to ToolTest; it gives these tests a suite name of their own.
class ReportToolsTest : public ToolTest {};

TEST_F(ReportToolsTest, HeadingBreaksWriteTheCopyAndOpenBoth) {
  const std::string file = temp_.Sub("list.txt");
  // The last line ends in a bare LF, and the copy must still end it with CR LF. The numbers are 1,
  // 3, 2, so only the 3 is marked.
  WriteBytes(file, H("! א\r\n! ג\r\n! ב\n"));
  EXPECT_TRUE(MarkHeadingSequenceBreaks(host_, file));
  EXPECT_EQ(ReadBytes(file + ".2.txt"), H("! א\r\n*! ג\r\n! ב\r\n"));
  EXPECT_EQ(host_.opened, (std::vector<std::string>{file, file + ".2.txt"}));
  EXPECT_FALSE(MarkHeadingSequenceBreaks(host_, temp_.Sub("missing.txt")));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"Open error"});
}

TEST(Abbreviations, WordsEndingInAnApostrophe) {
  std::vector<std::string> words;
  CollectAbbreviations(H("before' $ ספר\r\nאמר ר' יוחנן וכו' ושו\"ת ד'ה ר' ' x"), words);
  // Before the '$' nothing counts; an apostrophe inside a word gives nothing; one with no letter
  // before it stands alone.
  EXPECT_EQ(words, Lines({"ר'", "וכו'", "'"}));
  // The same list goes in again: a word it already holds is not repeated, and new ones are added
  // at its end. The last word counts although the text ends right after its apostrophe.
  CollectAbbreviations(H("$ ב\r\nוכו' עכ'"), words);
  EXPECT_EQ(words, Lines({"ר'", "וכו'", "'", "עכ'"}));
  std::vector<std::string> none;
  // With no '$' in the text nothing is collected, even though it begins with an abbreviation.
  CollectAbbreviations(H("ר' בלי סימן"), none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ReportToolsTest, TheAbbreviationsListOfTheListedBooks) {
  AddBook(841, "א", "a.txt", "$ א\r\nר' ועוד\r\n");
  AddBook(1056, "ב", "b.txt", "$ ב\r\nר' וכו' \r\n");
  // This id is not among the listed books, so its word must be absent from the file.
  AddBook(1001, "לא ברשימה", "c.txt", "$ ג\r\nעכ' \r\n");
  EXPECT_TRUE(BuildAbbreviationsList(host_));
  const std::string list = ScratchPath("RasheiTevotGmara.txt");
  // A word found in both books is written once, in the order of first appearance.
  EXPECT_EQ(ReadBytes(list), H("ר'=*\r\nוכו'=*\r\n"));
  EXPECT_EQ(host_.opened, std::vector<std::string>{list});
  // Only two of the 39 listed books were added, so books that are absent do not make the build
  // fail.
  EXPECT_EQ(AbbreviationBookIds().size(), 39u);
}

TEST(SecondaryNotes, KeysAndNotes) {
  std::vector<std::string> keys;
  // Blanks inside the braces are trimmed from the key, and the unclosed "{3" is not counted.
  EXPECT_EQ(CollectBracedNotes("a { 1 } b {2} c {3", keys), 2);
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2"}));

  const std::string text = "{1}  \r\n first\r\nline {2}x{" + std::string(100, 'k') + "} late {3} never";
  SecondaryNoteReader reader{text};
  SecondaryNote note;
  ASSERT_TRUE(NextSecondaryNote(reader, note));
  EXPECT_EQ(note.key, "1");
  // Blanks and line ends before a note's text are removed, while the line end inside it and the
  // space after it stay.
  EXPECT_EQ(note.text, "first\r\nline ");
  ASSERT_TRUE(NextSecondaryNote(reader, note));
  EXPECT_EQ(note.key, "2");
  EXPECT_EQ(note.text, "x");
  // A key of 100 bytes ends the reading for good.
  EXPECT_FALSE(NextSecondaryNote(reader, note));
  EXPECT_FALSE(NextSecondaryNote(reader, note));
}

// The book has one paragraph with the marks {1} and {2}. Each test writes its own notes to input_
// and reads the merged text through Work().
class SecondaryNotesTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    book_ = AddBook(1001, "ספר", "book.txt", "$ ספר\r\nטקסט {1} ועוד {2}\r\n");
    input_ = plat::JoinPath(userData_, "input.txt");
  }
  std::string Work() { return ReadBytes(ScratchPath("DI7Temp.txt")); }
  std::string book_, input_;
};

TEST_F(SecondaryNotesTest, EachParagraphIsFollowedByItsNotes) {
  WriteBytes(input_, H("{1} הערה א\r\n{2} הערה ב\r\n"));
  const std::string old = ReadBytes(book_);
  EXPECT_TRUE(MergeSecondaryNotes(host_, book_, input_));
  // The CR and LF after a note each become a space and two more spaces follow, which makes the
  // four before {2}. The last note has one more before the closing braces.
  EXPECT_EQ(Work(), H("$ ספר\r\nטקסט {1} ועוד {2}\r\n\r\n{{ {1} הערה א    {2} הערה ב     }}\r\n"));
  EXPECT_EQ(host_.opened, std::vector<std::string>{ScratchPath("DI7Temp.txt")});
  EXPECT_EQ(ReadBytes(book_), old);
}

TEST_F(SecondaryNotesTest, MismatchesAndLeftoverNotes) {
  WriteBytes(input_, H("{1} א<BR>ב {9} ט {3} ג"));
  EXPECT_TRUE(MergeSecondaryNotes(host_, book_, input_));
  // The second mark requires 2 but the next note is 9. That note is still used up and written
  // under the error line, so ERRORS is 1. The secondary file has 3 notes for 2 marks, which leaves
  // {3} as the one extra.
  EXPECT_EQ(Work(), H("$ ספר\r\nטקסט {1} ועוד {2}\r\n\r\n{{ {1} א ב   \r\n\r\n====== ERROR ======= (required: 2)\r\n"
                      "{9} ט \r\n\r\n }}\r\n\r\n\r\n*********** ERRORS = 1  (TotalMain=2  Total2=3  extra=1)"
                      "***********\r\n"));
  WriteBytes(input_, H("{1} א {2} ב {3} ג"));
  EXPECT_TRUE(MergeSecondaryNotes(host_, book_, input_));
  // An extra note is no error in the count, but it is enough to bring the summary line. When marks
  // and notes agree, as in the test above, that line is absent.
  EXPECT_NE(Work().find("*********** ERRORS = 0  (TotalMain=2  Total2=3  extra=1)***********\r\n"), std::string::npos);
}

TEST_F(SecondaryNotesTest, AnEmptySecondaryFileIsRefused) {
  WriteBytes(input_, "");
  EXPECT_FALSE(MergeSecondaryNotes(host_, book_, input_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: invalid secondary input file!"});
  // The refusal comes before any result is opened.
  EXPECT_TRUE(host_.opened.empty());
}

TEST_F(ReportToolsTest, TheMarkedFilesListLeavesOutTheUsersBooks) {
  const std::string a = AddBook(1001, "א", "a.txt", "$ א\r\n");
  AddBook(20000, "שלי", "mine.txt", "$ שלי\r\n");
  const std::string b = AddBook(1002, "ב", "b.txt", "$ ב\r\n");
  std::vector<BookInfo*> marked = {GlobalFindBookByUniqueId(1002), GlobalFindBookByUniqueId(20000),
                                   GlobalFindBookByUniqueId(1001)};
  const std::string list = plat::JoinPath(tempFolder_, "TempFilesList.txt");
  EXPECT_TRUE(WriteMarkedFilesList(host_, marked, tempFolder_));
  // The list keeps the order of marking, 1002 before 1001, and leaves out the user's book 20000.
  EXPECT_EQ(ReadBytes(list), b + "\r\n" + a + "\r\n");
  // Nothing marked: an empty list, opened all the same.
  EXPECT_TRUE(WriteMarkedFilesList(host_, {}, tempFolder_));
  // The earlier list is replaced, not added to.
  EXPECT_EQ(ReadBytes(list), "");
  EXPECT_EQ(host_.opened, (std::vector<std::string>{list, list}));
  // A folder standing where the list goes.
  plat::RemoveFile(list);
  // A folder with the list's name makes the write fail, so the call must return false and give its
  // message.
  ASSERT_TRUE(plat::MakeFolders(list));
  EXPECT_FALSE(WriteMarkedFilesList(host_, marked, tempFolder_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to crete output file!"});
}

}  // namespace
