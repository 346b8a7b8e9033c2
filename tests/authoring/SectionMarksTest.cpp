// Open and closed section marks: the list's rules, one line's marks, a book's places, and the
// tool over the books with one backup a changed book.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/SectionMarks.h"
#include "platform/Files.h"

namespace {

// Edits a converted copy in place, so the cases can be written as UTF-8 literals. An empty
// position list goes in as count 0, and its data pointer may then be null.
std::string Apply(std::string_view utf8Line, std::string_view utf8Mark, std::vector<std::uint8_t> positions,
                  bool remove, bool translation) {
  std::string line = H(utf8Line);
  ApplySectionMark(line, H(utf8Mark), positions.data(), static_cast<int>(positions.size()), remove, translation);
  return line;
}

TEST(ApplySectionMark, AddAndRemove) {
  // Positions count words from 1, and a hyphen parts two words: in the first case word 3 ends at
  // the hyphen, which gives way to the mark, and the double space becomes one. No positions means
  // the end of the line. A translation gets square brackets instead of round ones, and no mark
  // when positions are given. A position past the last word changes nothing.
  const struct {
    const char* line;
    const char* mark;
    std::vector<std::uint8_t> positions;
    bool remove, translation;
    const char* result;
  } cases[] = {
      {"א ב  ג-ד ה ו ז ח", "פ", {3, 7}, false, false, "א ב ג <B>(פ)</B> ד ה ו ז <B>(פ)</B> ח"},
      {"א (ב) ג", "ס", {2}, false, false, "א (ב) ג <B>(ס)</B>"},  // a word with '(' is not counted
      {"א ב ג", "ס", {}, false, false, "א ב ג <B>(ס)</B>"},
      {"א ב ג", "ס", {}, false, true, "א ב ג <B>[ס]</B>"},
      {"א ב  ג", "ס", {1}, false, true, "א ב  ג"},
      {"א ב ג", "חזק", {9}, false, false, "א ב ג"},
      {"x [ס] :", "", {}, true, false, "x:"},
      {"א <B>(פפפ)</B> ב <B>[ס]</B>", "", {}, true, false, "א ב"},
      {"א<B>(חזק)</B> ב<B></B> (ססס)", "", {}, true, false, "א ב "},
      {"א : : ב", "", {}, true, false, "א: ב"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Apply(c.line, c.mark, c.positions, c.remove, c.translation), H(c.result)) << c.line;
}

TEST(SectionMarkList, TheRulesOfALine) {
  // Five of these nine lines are dropped: a book outside the filter, a mark that is not accepted,
  // a chapter and a verse of 1201, and a line with too few fields. The other four become records 0
  // to 3 in the order of the list.
  std::vector<std::string> lines;
  for (const char* l : {"בראשית,א,ב,פ", "בראשית,ב,ג,ס \tהערה,3, 7", "שמות,א,א,פ", "בראשית,א,א,ק", "בראשית,תתתא,א,פ",
                        "בראשית,א,תתתא,פ", "בראשית,א", "בראשית,ה,ו,חזק,1,2,3,4,5,6,7,8,9", "בראשית,תתק,א,ססס,300,4"})
    lines.push_back(H(l));
  const SectionListResult list = ParseSectionMarkList(lines, H(";בראשית;"));
  EXPECT_FALSE(list.tooMany);
  ASSERT_EQ(list.records.size(), 4u);
  EXPECT_EQ(list.records[0].chapter, 1);
  EXPECT_EQ(list.records[0].verse, 2);
  EXPECT_EQ(list.records[0].count, 0);
  EXPECT_EQ(list.records[1].mark, H("ס"));
  ASSERT_EQ(list.records[1].count, 2);
  EXPECT_EQ(list.records[1].positions[0], 3);
  EXPECT_EQ(list.records[1].positions[1], 7);
  // Nine positions were given; the ninth is dropped and the record is kept.
  EXPECT_EQ(list.records[2].count, 8);
  // The letter values add up, 400 + 400 + 100, and 900 is still accepted where 1201 (three times
  // 400, plus 1) is not.
  EXPECT_EQ(list.records[3].chapter, 900);
  ASSERT_EQ(list.records[3].count, 1);  // no word 300 in a one-byte position
  EXPECT_EQ(list.records[3].positions[0], 4);

  // Identical lines are not merged, so 10000 of them go over the limit: 9999 records are kept and
  // the flag is set.
  std::vector<std::string> many(10000, H("בראשית,א,א,פ"));
  const SectionListResult full = ParseSectionMarkList(many, H(";בראשית;"));
  EXPECT_TRUE(full.tooMany);
  EXPECT_EQ(full.records.size(), 9999u);
}

const char kGenesis[] =
    "$ בראשית\r\n"
    "~ בראשית פרק-א\r\n"
    "! {א}\r\n"
    "בראשית ברא אלהים את השמים ואת הארץ:\r\n"
    "! {ב}\r\n"
    "אבגד\r\n"
    "~ בראשית פרק-ב\r\n"
    "! {א}\r\n"
    "ויכלו השמים והארץ וכל-צבאם:\r\n";

class SectionMarksTool : public ToolTest {
 protected:
  // The tool has to find the list under this lower-case path, although its error message spells
  // the name with capitals.
  void WriteList(std::string_view utf8) { WriteBytes(program_ + "/tables/stumotptuchotlist.txt", H(utf8)); }
  std::vector<std::string> Backups() { return FilesIn(userData_ + "/Backups"); }
};

TEST_F(SectionMarksTool, AddTwiceIsAddOnceAndRemoveUndoes) {
  const std::string genesis = AddBook(760, "בראשית", "bereshit.txt", kGenesis);
  const std::string targum = AddBook(1623, "תרגום בראשית", "targum.txt", kGenesis);
  const std::string exodus = AddBook(761, "שמות", "shemot.txt", kGenesis);
  // The first record marks words 3 and 7 of chapter 1 verse 1, the second the end of chapter 2
  // verse 1. The third names chapter 1 verse 2, whose one-word line stays as it was in both books.
  WriteList("בראשית,א,א,פ,3,7\r\nבראשית,ב,א,ס\r\nבראשית,א,ב,ס\r\n");
  const std::string original = ReadBytes(genesis);

  ASSERT_TRUE(AddParashaStumaPtucha(host_, false));
  const std::string once = ReadBytes(genesis), targumOnce = ReadBytes(targum);
  EXPECT_EQ(once, H("$ בראשית\r\n~ בראשית פרק-א\r\n! {א}\r\n"
                    "בראשית ברא אלהים <B>(פ)</B> את השמים ואת הארץ: <B>(פ)</B>\r\n! {ב}\r\nאבגד\r\n"
                    "~ בראשית פרק-ב\r\n! {א}\r\nויכלו השמים והארץ וכל-צבאם: <B>(ס)</B>\r\n"));
  // The record with word positions leaves the translation's first verse alone; the one without
  // positions still marks chapter 2.
  EXPECT_EQ(targumOnce, H("$ בראשית\r\n~ בראשית פרק-א\r\n! {א}\r\nבראשית ברא אלהים את השמים ואת הארץ:\r\n! {ב}\r\n"
                          "אבגד\r\n~ בראשית פרק-ב\r\n! {א}\r\nויכלו השמים והארץ וכל-צבאם: <B>[ס]</B>\r\n"));
  EXPECT_EQ(ReadBytes(exodus), original);  // no record for it
  EXPECT_EQ(Backups(), (std::vector<std::string>{"bereshit_5f3a1b2c.txt", "targum_5f3a1b2c.txt"}));
  EXPECT_EQ(ReadBytes(userData_ + "/Backups/bereshit_5f3a1b2c.txt"), original);

  ASSERT_TRUE(AddParashaStumaPtucha(host_, false));
  EXPECT_EQ(ReadBytes(genesis), once);
  EXPECT_EQ(ReadBytes(targum), targumOnce);
  EXPECT_EQ(Backups().size(), 2u);  // nothing changed, nothing rewritten

  ASSERT_TRUE(AddParashaStumaPtucha(host_, true));
  EXPECT_EQ(ReadBytes(genesis), H("$ בראשית\r\n~ בראשית פרק-א\r\n! {א}\r\n"
                                  "בראשית ברא אלהים את השמים ואת הארץ:\r\n! {ב}\r\nאבגד\r\n"
                                  "~ בראשית פרק-ב\r\n! {א}\r\nויכלו השמים והארץ וכל-צבאם:\r\n"));
  // The removal changed both books again, and its two backups took new names instead of
  // overwriting those of the first run.
  EXPECT_EQ(Backups().size(), 4u);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(SectionMarksTool, WithoutTheListNothingIsTouched) {
  const std::string genesis = AddBook(760, "בראשית", "bereshit.txt", kGenesis);
  EXPECT_FALSE(AddParashaStumaPtucha(host_, false));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to open file Tables\\StumotPtuchotList.txt !"});
  EXPECT_EQ(ReadBytes(genesis), H(kGenesis));
}

TEST_F(SectionMarksTool, AFailedReplacementStopsWithTheBookAsItWas) {
  std::vector<std::string> books;
  for (int i = 0; i < 4; ++i)
    books.push_back(AddBook(760 + i, "בראשית " + std::to_string(i), "b" + std::to_string(i) + ".txt", kGenesis));
  WriteList("בראשית,ב,א,ס\r\n");
  {
    // Renames 1 and 2 belong to the first book and 3 and 4 to the second. The fifth puts the third
    // book's backup in place, and the sixth, its replacement, fails.
    plat::FailingWrite fail(6, plat::WriteStep::kRename);  // a backup and a replacement a book
    EXPECT_FALSE(AddParashaStumaPtucha(host_, false));
  }
  EXPECT_NE(ReadBytes(books[0]), H(kGenesis));
  EXPECT_NE(ReadBytes(books[1]), H(kGenesis));
  EXPECT_EQ(ReadBytes(books[2]), H(kGenesis));
  // The run ends at the failure, so the fourth book is not changed, while the two books already
  // replaced keep their marks.
  EXPECT_EQ(ReadBytes(books[3]), H(kGenesis));
  EXPECT_EQ(ReadBytes(userData_ + "/Backups/b2_5f3a1b2c.txt"), H(kGenesis));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find(books[2]), std::string::npos);
}

}  // namespace
