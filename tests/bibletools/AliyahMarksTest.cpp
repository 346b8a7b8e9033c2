// The aliyah labels of a pointed Torah book from the table "tables/olim.txt".
#include <gtest/gtest.h>

#include "BibleTextFixtures.h"
#include "authoring/ToolFiles.h"
#include "bibletools/AliyahMarks.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "platform/Files.h"

namespace {

// Checks MergeOlim, which reads a table of aliyah starts and writes a copy of the book with a
// label put before each matching verse, plus a log of faulty rows. Both results land in the
// scratch folder and are opened through the host, while the book's own file stays as it was. The
// tests write a table, run the merge on one book and compare verse lines, label by label, with the
// original. This helper builds the exact markup expected for one label.
std::string Label(std::string_view utf8) {
  return "<b><small><small style='background-color:#7694DA; color:white;'>&nbsp" + H(utf8) +
         "&nbsp</small></small>&nbsp</b>";
}

// Adds a sample edition in which ids 760 and 761 are the first two books, and reads the two result
// files by their fixed names.
class AliyahMarksTest : public BibleTextTest {
 protected:
  void SetUp() override {
    BibleTextTest::SetUp();
    AddSampleEdition("02_תנך מנוקד");
  }
  void WriteTable(std::string_view utf8) { WriteBytes(plat::JoinPath(program_, "tables/olim.txt"), H(utf8)); }
  std::string Result() const { return ReadBytes(ScratchPath("TempOlimFile.txt")); }
  std::string Log() const { return ReadBytes(ScratchPath("olim.log")); }
};

// A row holds a book name or "x", the aliyah, the chapter and the verse; "x" continues the book
// named above it. So "x,ב,ב,ד" puts the second aliyah at 2:4, and text after the verse, as in the
// 3:5 row, is added to the label. Several rows are faulty on purpose: a step back from 3:5 to 3:3,
// the number ח, a second aliyah with no first before it, and a row cut short.
const char* const kGenesisTable =
    "בראשית,א,א,א\r\n"
    "x,ב,ב,ד\r\n"
    "x,ג,ג,ה הערה\r\n"
    "x,ד,ג,ג\r\n"
    "x,ח,ג,ו\r\n"
    "x,ה,ד,א\r\n"
    "x,ו,ד,ב\r\n"
    "x,ז,ד,ג\r\n"
    "x,מ,ד,ד\r\n"
    "x,ב,ה,א\r\n"
    "x,ב\r\n"
    "\r\n"
    "שמות,א,א,א\r\n"
    "x,ג,ו,א\r\n";

TEST_F(AliyahMarksTest, TheTableItsLogAndTheLabels) {
  BookInfo* genesis = GlobalFindBookByUniqueId(760);
  ASSERT_NE(genesis, nullptr);
  const std::string bookBefore = ReadBytes(genesis->owner->path);
  const std::string book = bookBefore;
  WriteTable(kGenesisTable);
  ASSERT_TRUE(MergeOlim(host_, genesis));
  // Faulty rows are reported in the log alone; the merge still succeeds and shows no message.
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(host_.opened, (std::vector<std::string>{ScratchPath("olim.log"), ScratchPath("TempOlimFile.txt")}));
  EXPECT_EQ(ReadBytes(genesis->owner->path), bookBefore);

  const std::string result = Result();
  const struct {
    int chapter, verse;
    const char* label;  // "" for none
  } verses[] = {
      {1, 1, ""},                                                // the first aliyah gets no label
      {2, 4, "שני"},   {3, 5, "שלישי - הערה"}, {3, 3, "רביעי"},  // out of order, and still used
      {3, 6, ""},                                                // an invalid aliyah number
      {4, 1, "חמישי"}, {4, 3, "שביעי"},        {4, 4, "מפטיר"}, {5, 1, "שני"},
      {6, 1, ""},  // after the next book's section began
  };
  for (const auto& v : verses)
    EXPECT_EQ(VerseLine(result, v.chapter, v.verse),
              (*v.label ? Label(v.label) : std::string()) + VerseLine(book, v.chapter, v.verse))
        << v.chapter << ":" << v.verse;
  // Accounts for the whole file: the only growth is eight labels, שני being used twice. This also
  // covers the sixth aliyah at 4:2, which the list above does not check.
  EXPECT_EQ(result.size(), book.size() + Label("שני").size() * 2 + Label("שלישי - הערה").size() +
                               Label("רביעי").size() + Label("חמישי").size() + Label("שישי").size() +
                               Label("שביעי").size() + Label("מפטיר").size());

  // Entries follow the order of the table. A row out of order or lacking its predecessor is logged
  // and still labelled; a bad number or a short row gives no label.
  EXPECT_EQ(Log(), H("ERROR (Bad Psukim Order):\t x,ד,ג,ג\r\n\r\n"
                     "ERROR (Invalid Ole number):\t x,ח,ג,ו\r\n\r\n"
                     "ERROR (Missing Ole before):\t x,ב,ה,א\r\n\r\n"
                     "ERROR: token is uncomplete: x,ב\r\n"));

  // A second run over the labelled text replaces the labels.
  BookInfo copy = *genesis;
  // The record is copied as well, so pointing it at the labelled file leaves the sample edition
  // untouched.
  BookRecord record = *genesis->owner;
  record.path = plat::JoinPath(program_, "labelled.txt");
  WriteBytes(record.path, result);
  copy.owner = &record;
  ASSERT_TRUE(MergeOlim(host_, &copy));
  // Equality shows that old labels were taken out first; otherwise each verse would carry two.
  EXPECT_EQ(Result(), result);
}

TEST_F(AliyahMarksTest, ExodusSkipsTheSectionOfGenesis) {
  BookInfo* exodus = GlobalFindBookByUniqueId(761);
  ASSERT_NE(exodus, nullptr);
  WriteTable(kGenesisTable);
  ASSERT_TRUE(MergeOlim(host_, exodus));
  const std::string book = ReadBytes(exodus->owner->path), result = Result();
  EXPECT_EQ(VerseLine(result, 6, 1), Label("שלישי") + VerseLine(book, 6, 1));
  EXPECT_EQ(VerseLine(result, 2, 4), VerseLine(book, 2, 4));
  // Of the faults in the Genesis section only the short row is logged here; its order, number and
  // predecessor errors appear only when Genesis itself is merged.
  EXPECT_EQ(Log(), H("ERROR: token is uncomplete: x,ב\r\nERROR (Missing Ole before):\t x,ג,ו,א\r\n\r\n"));
}

TEST_F(AliyahMarksTest, ShortLinesAreNeverLabelled) {
  // Sits on the length limit: the verse of 8 characters stays bare although the table names it,
  // and the one of 9 gets its label.
  const std::string path = AddBook(1760, "בראשית", "short.txt", "~ x\r\n! {א}\r\n12345678\r\n! {ב}\r\n123456789\r\n");
  BookInfo* book = GlobalFindBookByUniqueId(1760);
  // The book has to count as pointed, or the merge would refuse it.
  book->vowelMode = 1;
  WriteTable("בראשית,א,א,א\r\nx,ב,א,א\r\nx,ג,א,ב\r\n");
  ASSERT_TRUE(MergeOlim(host_, book));
  EXPECT_EQ(Result(),
            "~ x\r\n! {" + H("א") + "}\r\n12345678\r\n! {" + H("ב") + "}\r\n" + Label("שלישי") + "123456789\r\n");
}

TEST_F(AliyahMarksTest, RefusedBooksAndAMissingTable) {
  const std::string refusal =
      H("ניתן לשלב עליות מקובץ 'עולים' רק לקבצים המנוקדים בראשית,שמות,ויקרא,במדבר,דברים, ולא בתצוגה משולבת");
  WriteTable(kGenesisTable);
  BookInfo genesis = *GlobalFindBookByUniqueId(760);
  // The unchanged copy is accepted further down, so each variant is refused for the single field
  // altered here.
  BookInfo mixed = genesis, unpointed = genesis, other = genesis;
  mixed.mixedDisplay = 1;
  unpointed.vowelMode = 0;
  other.title = H("יהושע");
  for (const BookInfo* book : {&mixed, &unpointed, &other}) {
    host_.messages.clear();
    EXPECT_FALSE(MergeOlim(host_, book));
    EXPECT_EQ(host_.Texts(), std::vector<std::string>{refusal});
  }
  // The refusal comes before any output: no scratch file is written and nothing is opened.
  EXPECT_TRUE(FilesIn(ScratchFolder()).empty());
  EXPECT_TRUE(host_.opened.empty());

  host_.messages.clear();
  plat::RemoveFile(plat::JoinPath(program_, "tables/olim.txt"));
  EXPECT_FALSE(MergeOlim(host_, &genesis));
  EXPECT_EQ(host_.Texts(),
            std::vector<std::string>{"ERROR: missing file 'olim.txt' on BasePath (Runtime files) folder!"});
  // The folder's name in any case.
  ASSERT_TRUE(plat::RemoveFolder(plat::JoinPath(program_, "tables")));
  // The lower-case folder was removed first, so the table can only be found under the capitalised
  // name.
  WriteBytes(plat::JoinPath(program_, "Tables/olim.txt"), H(kGenesisTable));
  host_.messages.clear();
  EXPECT_TRUE(MergeOlim(host_, &genesis));
  EXPECT_TRUE(host_.messages.empty());
}

}  // namespace
