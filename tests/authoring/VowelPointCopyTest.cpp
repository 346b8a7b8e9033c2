// Vowel-point copying: preparing the secondary text, the word-by-word merge with its tolerance,
// and the tool's question, backup and replacement.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/VowelPointCopy.h"
#include "platform/Files.h"

namespace {

// The lines come by value, so the loop converts a copy in place. The secondary text must go
// through PrepareSecondaryText before the merge, because brackets, digits and "@" passages in it
// would otherwise take part in the pairing of words.
std::vector<std::string> Merge(std::vector<std::string> utf8Lines, std::string_view utf8Secondary) {
  for (std::string& l : utf8Lines) l = H(l);
  std::string secondary = PrepareSecondaryText(H(utf8Secondary));
  return MergeNikudLines(utf8Lines, secondary);
}

std::vector<std::string> Hs(std::vector<std::string> utf8) {
  for (std::string& l : utf8) l = H(l);
  return utf8;
}

TEST(MergeNikudLines, IdenticalLettersTakeThePointedWords) {
  // The secondary text holds five words and the book line seven. The bracketed (אלהים) and [את]
  // have no partner, so they are stepped over without using up a secondary word, and the comma and
  // colon stay attached to their words.
  EXPECT_EQ(Merge({"$ בראשית", "! {א}", "בראשית ברא (אלהים) [את] השמים, ואת הארץ:", "ab", "~ שמים"},
                  "בְּרֵאשִׁית בָּרָא הַשָּׁמַיִם וְאֵת הָאָרֶץ"),
            Hs({"$ בראשית", "! {א}", "בְּרֵאשִׁית בָּרָא (אלהים) [את] הַשָּׁמַיִם, וְאֵת הָאָרֶץ:", "ab", "~ שמים"}));
  // Every heading mark.
  for (const char* heading : {"&", "!", "~", "@", "#", "$", "^"}) {
    // The heading has the same letters as the secondary text, so only its leading mark keeps the
    // points out.
    const std::string line = std::string(heading) + " שלום עולם";
    EXPECT_EQ(Merge({line}, "שָׁלוֹם עוֹלָם"), Hs({line})) << heading;
  }
}

TEST(MergeNikudLines, AMissingWordIsToleratedThreeTimes) {
  // The book has "נוסף" where the secondary text has nothing.
  EXPECT_EQ(Merge({"אחד נוסף שנים שלשה ארבעה חמשה ששה"}, "אֶחָד שְׁנַיִם שְׁלֹשָׁה אַרְבָּעָה חֲמִשָּׁה שִׁשָּׁה"),
            Hs({"אֶחָד שְׁנַיִם שְׁלֹשָׁה אַרְבָּעָה ??ארבעה חמשה ששה"}));
  // A secondary text that runs out writes no empty words.
  EXPECT_EQ(Merge({"אחד שנים"}, "אֶחָד"), Hs({"אֶחָד ??שנים"}));
}

TEST(PrepareSecondaryText, MarksBracketsAndOtherBytes) {
  // Removed bytes become blanks one for one, so the text keeps its length. In "א @10 ב\nג" the
  // blank, "@", "1", "0", blank, "ב" and line end between the two letters give 7 blanks. In the
  // last case the apostrophe and "\n" survive while "\r" turns into a blank.
  auto gap = [](const char* a, int blanks, const char* b) { return H(a) + std::string(blanks, ' ') + H(b); };
  const struct {
    const char* raw;
    std::string prepared;
  } cases[] = {
      {"א @10 ב\nג", gap("א", 7, "ג")},                                  // up to and with the line end
      {"א @30 ב\nג", gap("א", 7, "ג")}, {"א @ ב\nג", gap("א", 5, "ג")},  // no number counts as 0
      {"א @40 ב @ג", gap("א", 8, "ג")},                                  // up to and with the next '@'
      {"א @40 ב", gap("א", 5, "ב")},                                     // no further '@': only the non-letters go
      {"א @20 ב", gap("א", 5, "ב")},    {"א (ב) [ג] ד", gap("א", 9, "ד")}, {"א1ב, ג'\r\n", H("א ב  ג' \n")},
  };
  for (const auto& c : cases) EXPECT_EQ(PrepareSecondaryText(H(c.raw)), c.prepared) << c.raw;
  // The "@10" line is blanked to its end, so pairing starts at "אָ". If its words stayed, the
  // book's first word would meet "ד".
  EXPECT_EQ(Merge({"א ב ג"}, "@10 ד ה ו\nאָ בָּ גָ"), Hs({"אָ בָּ גָ"}));
}

class MergeNikudTool : public ToolTest {
 protected:
  // The base set-up has to run first, since AddBook and userData_ are used right after it. old_
  // keeps the book's bytes from before any run, for comparison with both the book and its backups.
  void SetUp() override {
    ToolTest::SetUp();
    book_ = AddBook(760, "בראשית", "bereshit.txt", "$ בראשית\r\n! {א}\r\nבראשית ברא\r\n");
    old_ = ReadBytes(book_);
    input_ = userData_ + "/input.txt";
    WriteBytes(input_, H("בְּרֵאשִׁית בָּרָא\r\n"));
  }
  std::string Pointed() const { return H("$ בראשית\r\n! {א}\r\nבְּרֵאשִׁית בָּרָא\r\n"); }
  // The name of the first backup in a test. Further backups in the same test get a number added,
  // so this path keeps pointing at the first one.
  std::string Backup() const { return userData_ + "/Backups/bereshit_5f3a1b2c.txt"; }
  std::string book_, old_, input_;
};

TEST_F(MergeNikudTool, WithoutCtrlTheResultIsOpenedAndTheBackupMade) {
  EXPECT_TRUE(MergeNikud(host_, book_, input_));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_EQ(ReadBytes(Backup()), old_);
  EXPECT_EQ(host_.opened, std::vector<std::string>{tempFolder_ + "/MergeNikud.tmp.txt"});
  EXPECT_EQ(ReadBytes(tempFolder_ + "/MergeNikud.tmp.txt"), Pointed());
  EXPECT_TRUE(plat::FileExists(userData_ + "/Scratch/xxxx.txt"));
}

TEST_F(MergeNikudTool, CtrlAsksRightToLeftAndOnlyYesReplaces) {
  host_.ctrl = true;
  // Declining is not a failure: both answers return true and leave the book alone, yet each run
  // still makes its backup.
  for (int answer : {kIdNo, kIdCancel}) {
    host_.answers = {answer};
    EXPECT_TRUE(MergeNikud(host_, book_, input_));
    EXPECT_EQ(ReadBytes(book_), old_) << answer;
  }
  // The two declined questions are dropped here so that the count below covers the last run only.
  host_.messages.clear();
  host_.answers = {kIdYes};
  EXPECT_TRUE(MergeNikud(host_, book_, input_));
  EXPECT_EQ(ReadBytes(book_), Pointed());
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, H("האם לעדכן קבצים קבועים ?"));
  EXPECT_EQ(host_.messages[0].caption, H("האם לעדכן קבצים אמיתיים - בכל מקרה בוצע גיבוי"));
  EXPECT_EQ(host_.messages[0].flags, unsigned(kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft));
  // The third run's backup. The suffix 3 shows that the runs answered with No and Cancel had taken
  // the first two names.
  EXPECT_EQ(ReadBytes(userData_ + "/Backups/bereshit_5f3a1b2c_3.txt"), old_);
}

TEST_F(MergeNikudTool, FailuresLeaveTheBook) {
  WriteBytes(input_, "x");
  EXPECT_FALSE(MergeNikud(host_, book_, input_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: bad input file!"});
  // The input is refused before any backup is begun, so even the folder is not created.
  EXPECT_FALSE(plat::FolderExists(userData_ + "/Backups"));

  WriteBytes(input_, H("בְּרֵאשִׁית בָּרָא\r\n"));
  host_.messages.clear();
  // Ctrl and Yes are both set, so that nothing but the failed backup can keep the book from being
  // replaced.
  host_.ctrl = true;
  host_.answers = {kIdYes};
  // Declared after the input file is written, because that write would otherwise be the one that
  // fails.
  plat::FailingWrite fail(1);
  EXPECT_FALSE(MergeNikud(host_, book_, input_));
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_EQ(host_.Texts().back(), "ERROR fail to create backup file " + Backup() + "!");
}

}  // namespace
