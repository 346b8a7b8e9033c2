// The corrections merge: pairing the link lines of both files, rebuilding each key from the
// corrected target, the counts that must agree, and the backup beside the corrections file
// that is never overwritten.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "bibletools/CorrectionsMerge.h"
#include "platform/Files.h"
#include "render/LinkEscape.h"

namespace {

// A link line: "<!--exc" + the encoded field + "-->" + the rest.
std::string Link(std::string_view field, std::string_view rest) {
  return "<!--exc" + LinkEscapeTranscode(field, false) + "-->" + std::string(rest);
}

// Each test writes a book and a corrections file, runs MergeCorrectionsFile on the two paths, and
// then compares whole files as bytes with the messages that host_ gathered.
class CorrectionsMergeTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // Only the path is set here. The file exists once Corrections() has written it, so a test can
    // also run without one.
    corrections_ = temp_.Sub("fixes.txt");
  }
  // The book's text, with its link lines as given.
  void Book(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    // The book is added empty and its bytes are written afterwards, because the link lines are
    // already encoded, while AddBook takes its text as UTF-8.
    book_ = AddBook(1001, "ספר", "book.txt", "");
    WriteBytes(book_, text);
    // The bytes before the merge, which the tests compare with the backup and with a book that
    // must stay as it was.
    old_ = ReadBytes(book_);
  }
  void Corrections(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    WriteBytes(corrections_, text);
  }
  // The suffix is fixed, so a test can look for the backup, or occupy its name, before the merge
  // runs.
  std::string Backup() const { return corrections_ + ".bak_5f3a1b2c.txt"; }
  std::string corrections_, book_, old_;
};

TEST_F(CorrectionsMergeTest, EachLinkLineTakesItsCorrectionAndAKeyFromTheTarget) {
  // The new key is the target between '#' and '}', without the word and dash before the chapter
  // and without the '{'. The chapter and verse stay joined by a dash inside one pair of braces.
  const std::string field = H("9|bm:0000761-#בראשית פרק-א-{ב}||");
  Book({"$ " + H("ספר"), Link("0|old||", "{K}"), H("טקסט"), Link("0|other||", "{L}") + " tail"});
  // The first line is no link line and is not counted, so two corrections meet two link lines. The
  // " tail" after the second key is in both files, yet the merged line ends at the rebuilt key.
  Corrections({"ignored line", Link(field, "{K}"), Link(H("1|x-#שמות פרק-ב-{ג}||"), "{L} tail")});
  EXPECT_TRUE(MergeCorrectionsFile(host_, book_, corrections_));
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(ReadBytes(book_), "$ " + H("ספר") + "\r\n" + Link(field, H("{בראשית א-ב}")) + "\r\n" + H("טקסט") + "\r\n" +
                                  Link(H("1|x-#שמות פרק-ב-{ג}||"), H("{שמות ב-ג}")) + "\r\n");
  // The backup is named after the corrections file but holds the book's old bytes.
  EXPECT_EQ(ReadBytes(Backup()), old_);
  EXPECT_FALSE(plat::FileExists(corrections_ + ".cor.txt"));
  // Beside the corrections file, not beside the book.
  EXPECT_EQ(FilesIn(plat::FolderOf(book_)), std::vector<std::string>{"book.txt"});
}

TEST_F(CorrectionsMergeTest, PairsThatCannotBeMerged) {
  const struct {
    const char* what;
    std::string correction;
    // The expected return value. It stays true when the only pair is left unmerged, and is false
    // only for the field without '#'.
    bool goesOn;
    // Empty means that no message at all may appear. Otherwise only the last message is compared.
    std::string message;
  } cases[] = {
      {"keys differ: kept, with a message", Link("0|x-#t}||", "{M}"), true,
       "ERROR: Correction key of " + Link("0|old||", "{K}") + " " + Link("0|x-#t}||", "{M}") +
           " not match '{K}' != '{M}'!"},
      {"a target without '}' stays silently", Link("0|x-#t||", "{K}"), true, ""},
      {"no '#' target: the merge stops", Link("0|x||", "{K}"), false, "Operation failed!"},
  };
  for (const auto& c : cases) {
    host_.messages.clear();
    Book({Link("0|old||", "{K}"), "plain"});
    Corrections({c.correction});
    const bool replaced = MergeCorrectionsFile(host_, book_, corrections_);
    EXPECT_EQ(replaced, c.goesOn) << c.what;
    // Text mode writes CR LF: the unchanged lines are the same bytes.
    EXPECT_EQ(ReadBytes(book_), old_) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(host_.messages.empty()) << c.what;
    } else {
      ASSERT_FALSE(host_.messages.empty()) << c.what;
      EXPECT_EQ(host_.messages.back().text, c.message) << c.what;
    }
    // The backup has the same name in each case, and an existing one stops the merge, so it must
    // be gone before the next case runs.
    plat::RemoveFile(Backup());
  }
}

TEST_F(CorrectionsMergeTest, LinesWhoseKeyHoldsADashAreNotPaired) {
  // A link line must start with "<!--exc" at its first byte and have no dash in its key. One
  // leading space or a missing 'c' is enough to refuse it.
  EXPECT_FALSE(IsCorrectionLinkLine(Link("0|a||", "{K-1}")));
  EXPECT_FALSE(IsCorrectionLinkLine("<!--ex" + LinkEscapeTranscode("0|a||", false) + "-->{K}"));
  EXPECT_FALSE(IsCorrectionLinkLine(" " + Link("0|a||", "{K}")));
  EXPECT_TRUE(IsCorrectionLinkLine(Link("0|a||", "{K}")));
  // Neither side counts them.
  Book({Link("0|old||", "{K-1}"), Link("0|old||", "{K}")});
  Corrections({Link("0|new-#a}||", "{K-1}"), Link("0|new-#b}||", "{K}")});
  EXPECT_TRUE(MergeCorrectionsFile(host_, book_, corrections_));
  // With the dashed lines left out on both sides, one pair remains: its field comes from the
  // corrections and "#b}" gives {b}. The dashed line keeps its old field.
  EXPECT_EQ(ReadBytes(book_), Link("0|old||", "{K-1}") + "\r\n" + Link("0|new-#b}||", "{b}") + "\r\n");
}

TEST_F(CorrectionsMergeTest, CountsThatDifferLeaveTheBook) {
  Book({Link("0|a||", "{A}"), Link("0|b||", "{B}"), Link("0|c||", "{C}")});
  Corrections({Link("0|a||", "{A}"), Link("0|b||", "{B}")});
  EXPECT_FALSE(MergeCorrectionsFile(host_, book_, corrections_));
  // The corrections' count comes first in the message, then the book's: 2 corrections for 3 link
  // lines.
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"Correction size 2 not match with main need correction size 3"});
  EXPECT_EQ(ReadBytes(book_), old_);
  // The counts are checked before the backup is made, so a refused merge leaves none behind.
  EXPECT_FALSE(plat::FileExists(Backup()));
}

TEST_F(CorrectionsMergeTest, MoreThanFourThousandLinkLinesMerge) {
  std::vector<std::string> book, fixes;
  // 4097 pairs, one more than 4096. Each pair has its own number as key, so a pairing that slipped
  // by one line would show up as differing keys.
  for (int i = 0; i < 4097; ++i) {
    book.push_back(Link("0|a||", "{" + std::to_string(i) + "}"));
    fixes.push_back(Link("0|b-#" + std::to_string(i) + "}||", "{" + std::to_string(i) + "}"));
  }
  Book(book);
  Corrections(fixes);
  EXPECT_TRUE(MergeCorrectionsFile(host_, book_, corrections_));
  EXPECT_TRUE(host_.messages.empty());
  std::string expected;
  // Target "#12}" rebuilds to {12}, the key that the correction already has, so the merged book
  // equals the corrections file byte for byte.
  for (const std::string& f : fixes) expected += f + "\r\n";
  EXPECT_EQ(ReadBytes(book_), expected);
}

TEST_F(CorrectionsMergeTest, AnExistingBackupOfThatSecondStopsTheMerge) {
  Book({Link("0|a||", "{A}")});
  Corrections({Link("0|b-#A}||", "{A}")});
  // Occupies the backup's name. The merge must neither overwrite this file nor go on without a
  // backup of its own.
  WriteBytes(Backup(), "older backup");
  EXPECT_FALSE(MergeCorrectionsFile(host_, book_, corrections_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to create backup file, operation not executed!"});
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_EQ(ReadBytes(Backup()), "older backup");
  EXPECT_FALSE(plat::FileExists(corrections_ + ".cor.txt"));
}

TEST_F(CorrectionsMergeTest, AReplacementThatCannotBeWrittenLeavesTheBook) {
  Book({Link("0|a||", "{A}")});
  Corrections({Link("0|b-#A}||", "{A}")});
  // The backup is the first replacing write, the book's replacement the second.
  plat::FailingWrite fail(2, plat::WriteStep::kRename);
  EXPECT_FALSE(MergeCorrectionsFile(host_, book_, corrections_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"Operation failed!"});
  EXPECT_EQ(ReadBytes(book_), old_);
  // The backup was complete before the book's replacement failed, and it is not removed again.
  EXPECT_EQ(ReadBytes(Backup()), old_);
}

TEST_F(CorrectionsMergeTest, FilesThatCannotBeOpened) {
  Book({Link("0|a||", "{A}")});
  // Corrections() has not run yet, so only the book exists. The second call has the corrections
  // but no book, so each message names the one file that is absent.
  EXPECT_FALSE(MergeCorrectionsFile(host_, book_, temp_.Sub("missing.txt")));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to open corrections file!"});
  host_.messages.clear();
  Corrections({Link("0|b-#A}||", "{A}")});
  EXPECT_FALSE(MergeCorrectionsFile(host_, temp_.Sub("nobook.txt"), corrections_));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to open main file!"});
}

}  // namespace
