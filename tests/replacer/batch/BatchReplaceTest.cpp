/*
 * Runs the batch replacement over listed files on disk and reads them back after backup,
 * replacement, restore and backup removal. The list text goes into batch_, and ReplaceAll hands
 * each backup and its target to the session's ConvertFile. Backups have to be created first, since
 * they are the source of each conversion. The script doubles every "a", so a run over an earlier
 * result would give "aaaa1" instead of "aa1".
 */
#include "BatchTestSupport.h"
#include "foundation/messages/UserMessage.h"
#include "replacer/batch/BatchReplace.h"

namespace replacer::test {
namespace {

constexpr const char* kMissingBackups =
    "ERROR: Missing backup files you must create a backups (operation source is the backup file)";

class BatchReplaceTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    UseDoublingScript();
    f1_ = Write("books/one.txt", "a1");
    f2_ = Write("books/two.txt", "a2");
    // A blank line in the middle and a bare LF at the end: the list still names two files.
    batch_.fileList = f1_ + "\r\n\r\n" + f2_ + "\n";
  }
  bool ReplaceAll() {
    return batch_.OnReplaceAll([this](std::string_view s, std::string_view t) { return session_.ConvertFile(s, t); });
  }
  // The removal's question answered with answer; its text and title recorded.
  void RemoveBackups(int answer) {
    // This handler stays in place after the call and records into the same messages_, so later
    // checks in the test still see every message.
    SetUserMessageHandler([this, answer](std::string_view text, std::string_view title, unsigned flags) {
      messages_.emplace_back(text);
      titles_.emplace_back(title);
      flags_.push_back(flags);
      return answer;
    });
    batch_.OnRemoveBackup();
  }

  BatchReplace batch_;
  std::string f1_, f2_;
  std::vector<std::string> titles_;
  std::vector<unsigned> flags_;
};

TEST_F(BatchReplaceTest, ReplaceAllNeedsEveryBackupAndConvertsFromIt) {
  EXPECT_FALSE(ReplaceAll());
  // One message for the whole run, not one for each file, and nothing is written.
  EXPECT_EQ(messages_, std::vector<std::string>{kMissingBackups});
  EXPECT_EQ(Read(f1_), "a1");
  EXPECT_EQ(Read(f2_), "a2");

  batch_.OnCreateBackup();
  EXPECT_EQ(Read(f1_ + ".bak"), "a1");
  ASSERT_TRUE(ReplaceAll());
  EXPECT_EQ(Read(f1_), "aa1");
  EXPECT_EQ(Read(f2_), "aa2");
  // Run again: the source is the backup, not the last result.
  ASSERT_TRUE(ReplaceAll());
  EXPECT_EQ(Read(f1_), "aa1");
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(BatchReplaceTest, ASecondBackupKeepsTheFirstSoRestoreBringsBackTheOriginal) {
  batch_.OnCreateBackup();
  ASSERT_TRUE(ReplaceAll());
  // The file now holds "aa1". If this call overwrote the backup, the restore below would bring
  // that back instead of "a1".
  batch_.OnCreateBackup();
  EXPECT_EQ(Read(f1_ + ".bak"), "a1");
  batch_.OnRestore();
  EXPECT_EQ(Read(f1_), "a1");
  EXPECT_EQ(Read(f2_), "a2");
  // The backups stay after a restore.
  EXPECT_TRUE(plat::FileExists(f1_ + ".bak"));
}

TEST_F(BatchReplaceTest, RemovingTheBackupsAsksAndOnlyYesRemoves) {
  batch_.OnCreateBackup();
  for (int answer : {kIdNo, kIdCancel}) {
    RemoveBackups(answer);
    EXPECT_TRUE(plat::FileExists(f1_ + ".bak"));
  }
  RemoveBackups(kIdYes);
  EXPECT_EQ(messages_.back(), "Are you sure you want to remoev the backups ?\r\n\t\n");
  EXPECT_EQ(titles_.back(), "Attention");
  EXPECT_EQ(flags_.back(), kMsgYesNoCancel | kMsgIconQuestion);
  EXPECT_FALSE(plat::FileExists(f1_ + ".bak"));
  EXPECT_FALSE(plat::FileExists(f2_ + ".bak"));
  messages_.clear();
  EXPECT_FALSE(ReplaceAll());
  EXPECT_EQ(messages_, std::vector<std::string>{kMissingBackups});
}

TEST_F(BatchReplaceTest, ADeletedFileWithItsBackupTakesPart) {
  batch_.OnCreateBackup();
  // The backup alone keeps a line in the list. Restoring and replacing both create the file anew,
  // as neither needs the old one.
  ASSERT_TRUE(plat::RemoveFile(f1_));
  batch_.ReadFileList();
  EXPECT_EQ(g_BatchCount, 2);
  batch_.OnRestore();
  EXPECT_EQ(Read(f1_), "a1");
  ASSERT_TRUE(plat::RemoveFile(f1_));
  ASSERT_TRUE(ReplaceAll());
  EXPECT_EQ(Read(f1_), "aa1");
}

TEST_F(BatchReplaceTest, LinesNamingNothingAreLeftOutAndNothingIsTrimmed) {
  // Four lines, one usable: the leading blanks make the first a different path, the second names
  // no file and the third is a folder.
  batch_.fileList = "  " + f1_ + "\r\n" + PathOf("books/none.txt") + "\r\n" + PathOf("books") + "\r\n" + f2_;
  batch_.ReadFileList();
  ASSERT_EQ(g_BatchCount, 1);
  EXPECT_EQ(g_BatchFiles[0], f2_);
  EXPECT_EQ(g_BatchBackups[0], f2_ + ".bak");
}

TEST_F(BatchReplaceTest, AFailedWriteInTheMiddleLeavesThatFileAsItWas) {
  std::string f3 = Write("books/three.txt", "a3");
  batch_.fileList += f3;
  batch_.OnCreateBackup();
  {
    // Quiet mode keeps other writes out, so the second write is the one for two.txt. Its failure
    // neither stops the run, as three.txt is still converted, nor turns the result to false.
    plat::FailingWrite fail(2);
    ASSERT_TRUE(ReplaceAll());
  }
  EXPECT_EQ(Read(f1_), "aa1");
  EXPECT_EQ(Read(f2_), "a2");
  EXPECT_EQ(Read(f3), "aa3");
}

}  // namespace
}  // namespace replacer::test
