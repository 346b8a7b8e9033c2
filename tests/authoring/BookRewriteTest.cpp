// Replacing a book with a backup: backup names, never losing a backup, atomic replacement, and
// a failed write (through the platform's failing-write seam) leaving the book as it was.
#include <gtest/gtest.h>

#include "AuthoringFixtures.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "platform/Files.h"

namespace {

// The backup name is the file name without its ".txt" parts, wherever they stand, then an
// underscore, the time in hexadecimal and one ".txt". So "b.txtx.txt" loses two parts and leaves
// "bx", while "x.htm" keeps its own extension.
TEST(BookRewriteNames, BackupNameDropsEveryTxt) {
  const struct {
    const char* file;
    const char* backup;
  } cases[] = {
      {"a.txt.txt", "a_5f3a1b2c.txt"},
      {"x.htm", "x.htm_5f3a1b2c.txt"},
      {"b.txtx.txt", "bx_5f3a1b2c.txt"},
      {"plain", "plain_5f3a1b2c.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(BookRewrite::BackupName(c.file, 0x5f3a1b2c), c.backup) << c.file;
  // The time is padded to eight digits, so 0x1f gives 0000001f.
  EXPECT_EQ(BookRewrite::BackupName("a.txt", 0x1f), "a_0000001f.txt");
}

// Gives a test one book, its bytes before any change and a finished work file that differs from
// it. The book is named a.txt.txt, so its first backup is a_5f3a1b2c.txt.
class BookRewriteTest : public ToolTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since AddBook writes into the Books folder it makes.
    ToolTest::SetUp();
    book_ = AddBook(1001, "ספר", "a.txt.txt", "$ old\r\nold text\r\n");
    old_ = ReadBytes(book_);
    work_ = BookRewrite::WorkFilePath("Work.tmp.txt");
    WriteBytes(work_, "$ new\r\nnew text\r\n");
  }
  std::string Backups() const { return userData_ + "/Backups"; }
  std::string book_, old_, work_;
};

TEST_F(BookRewriteTest, SchemeAMakesTheFolderBacksUpAndReplaces) {
  // The folder has to be absent at the start, or the test would not show that SchemeA makes it.
  ASSERT_FALSE(plat::FolderExists(Backups()));
  EXPECT_TRUE(BookRewrite::SchemeA(host_, book_, work_, true));
  EXPECT_EQ(ReadBytes(Backups() + "/a_5f3a1b2c.txt"), old_);
  EXPECT_EQ(ReadBytes(book_), "$ new\r\nnew text\r\n");
  // The work file is still there after the replacement: its contents are taken over, the file
  // itself is not moved.
  EXPECT_TRUE(plat::FileExists(work_));
  EXPECT_TRUE(host_.messages.empty());
  // Nothing is left beside the book.
  EXPECT_EQ(FilesIn(plat::FolderOf(book_)), std::vector<std::string>{"a.txt.txt"});
}

TEST_F(BookRewriteTest, ASecondBackupInTheSameSecondKeepsTheFirst) {
  ASSERT_TRUE(BookRewrite::SchemeA(host_, book_, work_, true));
  // The clock stands still, so the second backup asks for the same name as the first and gets "_2"
  // instead. It holds the book as the first replacement left it.
  WriteBytes(work_, "third\r\n");
  ASSERT_TRUE(BookRewrite::SchemeA(host_, book_, work_, true));
  EXPECT_EQ(ReadBytes(Backups() + "/a_5f3a1b2c.txt"), old_);
  EXPECT_EQ(ReadBytes(Backups() + "/a_5f3a1b2c_2.txt"), "$ new\r\nnew text\r\n");
  std::string path;
  // Backup called by itself takes the next free number, 3, and hands back the path it used. The
  // book is not changed by it.
  ASSERT_TRUE(BookRewrite::Backup(host_, book_, &path));
  EXPECT_EQ(path, Backups() + "/a_5f3a1b2c_3.txt");
  EXPECT_EQ(ReadBytes(book_), "third\r\n");
}

TEST_F(BookRewriteTest, AToolThatOnlyProposesOpensItsWorkFile) {
  // With the last argument false the work file is opened for the user, and the false result says
  // that the book was not replaced.
  EXPECT_FALSE(BookRewrite::SchemeA(host_, book_, work_, false));
  EXPECT_EQ(host_.opened, std::vector<std::string>{work_});
  EXPECT_FALSE(plat::FolderExists(Backups()));
  EXPECT_EQ(ReadBytes(book_), old_);

  // With the backup made in every case.
  host_.opened.clear();
  // Here true does not mean a replaced book: the backup exists, the work file was opened and the
  // book still has its old bytes.
  EXPECT_TRUE(BookRewrite::SchemeABackupAlways(host_, book_, work_, false));
  EXPECT_EQ(host_.opened, std::vector<std::string>{work_});
  EXPECT_EQ(ReadBytes(Backups() + "/a_5f3a1b2c.txt"), old_);
  EXPECT_EQ(ReadBytes(book_), old_);
}

TEST_F(BookRewriteTest, AFailedBackupLeavesTheBook) {
  // The count 1 strikes the backup, which is written before the book. The book must not be touched
  // once its backup has failed.
  plat::FailingWrite fail(1);
  EXPECT_FALSE(BookRewrite::SchemeA(host_, book_, work_, true));
  EXPECT_EQ(host_.Texts(),
            std::vector<std::string>{"ERROR fail to create backup file " + Backups() + "/a_5f3a1b2c.txt!"});
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_FALSE(plat::FileExists(Backups() + "/a_5f3a1b2c.txt"));
}

TEST_F(BookRewriteTest, AFailedReplacementLeavesTheBookBackupAndWorkFile) {
  // The write can fail while the temporary file is made or at the final rename; both have to leave
  // the same state behind.
  for (plat::WriteStep step : {plat::WriteStep::kTempFile, plat::WriteStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    host_.messages.clear();
    plat::FailingWrite fail(2, step);  // the backup is the first replacing write
    EXPECT_FALSE(BookRewrite::SchemeA(host_, book_, work_, true));
    EXPECT_EQ(ReadBytes(book_), old_);
    EXPECT_TRUE(plat::FileExists(work_));
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].text.find(book_), std::string::npos);
    // The temporary file of the failed write must not remain in the book's folder.
    EXPECT_EQ(FilesIn(plat::FolderOf(book_)), std::vector<std::string>{"a.txt.txt"});
  }
  // Both rounds made their backup before failing, within the same second, hence the plain name and
  // the "_2".
  EXPECT_EQ(ReadBytes(Backups() + "/a_5f3a1b2c.txt"), old_);
  EXPECT_EQ(ReadBytes(Backups() + "/a_5f3a1b2c_2.txt"), old_);
}

TEST_F(BookRewriteTest, SchemeBInItsOrder) {
  // The rewriting step that SchemeB calls: it reads the open book, fills the work text and returns
  // true to go on. The buffer of 256 bytes holds this short book in one read. The cast to unsigned
  // char is needed because toupper is undefined for negative values.
  auto upper = [](std::FILE* book, std::string& work) {
    char buf[256];
    std::size_t n = std::fread(buf, 1, sizeof buf, book);
    work.assign(buf, n);
    for (char& c : work) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return true;
  };
  const std::string scratch = userData_ + "/Scratch";
  EXPECT_TRUE(BookRewrite::SchemeB(host_, book_, BookRewrite::Outcome::kReplaces, false, upper));
  EXPECT_EQ(ReadBytes(book_), "$ OLD\r\nOLD TEXT\r\n");
  // SchemeB keeps its backup and its work file in the Scratch folder under fixed stems, not in
  // Backups under the book's name.
  EXPECT_EQ(ReadBytes(scratch + "/BracketsBackup_5f3a1b2c.txt"), old_);
  EXPECT_EQ(ReadBytes(scratch + "/DI7Temp.txt"), "$ OLD\r\nOLD TEXT\r\n");
  EXPECT_TRUE(host_.opened.empty());

  // A backup of that second exists already: nothing else happens.
  WriteBytes(book_, old_);
  // Unlike SchemeA, SchemeB does not look for a free number: a taken backup name ends the call
  // with a message.
  EXPECT_FALSE(BookRewrite::SchemeB(host_, book_, BookRewrite::Outcome::kReplaces, true, upper));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to create backup file!"});
  EXPECT_EQ(ReadBytes(book_), old_);

  // Next second, with Ctrl held at the confirmation: the work file is opened too.
  clock_.wall += 1;
  host_.messages.clear();
  EXPECT_TRUE(BookRewrite::SchemeB(host_, book_, BookRewrite::Outcome::kReplaces, true, upper));
  EXPECT_EQ(host_.opened, std::vector<std::string>{scratch + "/DI7Temp.txt"});

  // A tool that proposes leaves the book.
  clock_.wall += 1;
  host_.opened.clear();
  WriteBytes(book_, old_);
  // A proposal returns true here, whereas SchemeA returns false for one.
  EXPECT_TRUE(BookRewrite::SchemeB(host_, book_, BookRewrite::Outcome::kProposes, false, upper));
  EXPECT_EQ(ReadBytes(book_), old_);
  EXPECT_EQ(host_.opened, std::vector<std::string>{scratch + "/DI7Temp.txt"});
}

TEST_F(BookRewriteTest, SchemeBWithoutAWorkFileDoesNothing) {
  // The scratch folder's place is taken by a file, so the work file cannot be made.
  WriteBytes(userData_ + "/Scratch", "x");
  bool ran = false;
  // The assignment in the callback both records the call and returns true, so a call would show in
  // ran.
  EXPECT_FALSE(BookRewrite::SchemeB(host_, book_, BookRewrite::Outcome::kReplaces, false,
                                    [&](std::FILE*, std::string&) { return ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"ERROR: fail to create temporary file!"});
  EXPECT_EQ(ReadBytes(book_), old_);
}

}  // namespace
