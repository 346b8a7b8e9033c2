// The workbench's file flows on a temporary folder: loading in text mode, saving with two
// generations of backups and the one-step undo, a failed save leaving every file as it was, a
// book that a neutral conversion leaves byte for byte, the folder flow and the split files.
#include <gtest/gtest.h>
#include <unistd.h>

#include "AuthoringFixtures.h"
#include "authoring/BookRewrite.h"
#include "authoring/TextConvertCore.h"
#include "platform/Files.h"

namespace {

class TextConvertFlowTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    book_ = program_ + "/Books/book.txt";
    WriteBytes(book_, "v0\r\n");
  }
  // Puts text in the output pane and saves it over the book.
  bool Save(const std::string& text) {
    work_.m_output = text;
    return work_.SaveOutput(book_);
  }
  struct Files {
    std::string book, bak, bak2;
    bool operator==(const Files&) const = default;
  };
  Files Now() const {
    auto read = [](const std::string& p) { return plat::FileExists(p) ? ReadBytes(p) : std::string("none"); };
    return {read(book_), read(book_ + ".bak"), read(book_ + ".bak2")};
  }
  std::size_t BackupCount() const { return FilesIn(BookRewrite::BackupFolder()).size(); }

  TextConvertCore work_{host_};
  std::string book_;
};

TEST_F(TextConvertFlowTest, LoadReadsTextModeLines) {
  WriteBytes(book_, "a\nb\rc\r\nd");
  ASSERT_TRUE(work_.LoadFile(book_));
  EXPECT_EQ(work_.m_input, "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_FALSE(work_.LoadFile(book_ + ".missing"));
  EXPECT_EQ(work_.m_input, "");
}

TEST_F(TextConvertFlowTest, SaveRotatesTwoBackupsAndUndoWalksBack) {
  ASSERT_TRUE(Save("v1"));
  EXPECT_EQ(Now(), (Files{"v1\r\n", "v0\r\n", "none"}));
  ASSERT_TRUE(Save("v2\r\n"));  // a final break ends the last line
  EXPECT_EQ(Now(), (Files{"v2\r\n", "v1\r\n", "v0\r\n"}));
  EXPECT_FALSE(plat::FileExists(book_ + ".tmp"));

  work_.UndoBookFile(book_);
  EXPECT_EQ(Now(), (Files{"v1\r\n", "v0\r\n", "none"}));
  EXPECT_EQ(BackupCount(), 1u);
  work_.UndoBookFile(book_);
  EXPECT_EQ(Now(), (Files{"v0\r\n", "none", "none"}));
  EXPECT_EQ(BackupCount(), 2u);  // each undo kept the text it replaced
  work_.UndoBookFile(book_);
  EXPECT_EQ(Now(), (Files{"v0\r\n", "none", "none"}));
  EXPECT_EQ(BackupCount(), 2u);
  // The undone texts are in "Backups".
  std::vector<std::string> kept;
  for (const std::string& name : FilesIn(BookRewrite::BackupFolder()))
    kept.push_back(ReadBytes(BookRewrite::BackupFolder() + "/" + name));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"v1\r\n", "v2\r\n"}));
}

TEST_F(TextConvertFlowTest, FailedSaveLeavesEveryFileAsItWas) {
  ASSERT_TRUE(Save("v1"));
  ASSERT_TRUE(Save("v2"));
  const Files before = Now();
  for (plat::WriteStep step : {plat::WriteStep::kFlush, plat::WriteStep::kRename}) {
    plat::FailingWrite fail(1, step);
    EXPECT_FALSE(Save("v3"));
    EXPECT_EQ(Now(), before);
  }
  EXPECT_TRUE(FilesIn(program_ + "/Books").size() == 3u) << "no work or staged file is left";
}

TEST_F(TextConvertFlowTest, NeutralConversionKeepsTheBookByteForByte) {
  const std::string text = "$ title\r\nline one\r\n\r\nlast\r\n";
  WriteBytes(book_, text);
  work_.m_param = {};
  work_.m_mode = 0;
  for (int round = 0; round < 3; ++round) work_.ConvertBookFile(book_);
  EXPECT_EQ(ReadBytes(book_), text);
  // The same mode on the panes keeps the walk's final empty line.
  work_.m_input = "a\r\nb\r\n";
  work_.RunConversion();
  EXPECT_EQ(work_.m_output, "a\r\nb\r\n\r\n");
}

TEST_F(TextConvertFlowTest, MarkedConversionRefusesSplitBooks) {
  work_.m_mode = kSplitBooksMode;
  work_.m_output = "stale";
  work_.ConvertBookFile(book_);
  EXPECT_EQ(Now(), (Files{"v0\r\n", "none", "none"}));
  EXPECT_TRUE(work_.RefuseFileFlow());
  EXPECT_EQ(host_.Texts().back(),
            "This operation dont using convert only, put text inside the edit and the result go to output folder!");
}

TEST_F(TextConvertFlowTest, SplitBooksWritesTheOutFolderAndLeavesTheOutput) {
  work_.m_mode = kSplitBooksMode;
  work_.m_input = "lost\r\n$ one\r\nx\r\n";
  work_.m_output = "kept";
  work_.RunConversion();
  EXPECT_EQ(host_.Texts(),
            (std::vector<std::string>{"I take file name prefix from the left top field, result files on out folder"}));
  EXPECT_EQ(work_.m_output, "kept");
  EXPECT_EQ(ReadBytes(userData_ + "/Convert/Out/_001.txt"), "$ one\r\nx\r\n\r\n");
  // A prefix that names another folder writes nothing.
  work_.m_param[0] = "../evil";
  work_.RunConversion();
  EXPECT_FALSE(plat::PathExists(userData_ + "/Convert/evil_001.txt"));
}

TEST_F(TextConvertFlowTest, FolderFlowConvertsEveryReadableTextFile) {
  const std::string in = TextConvertCore::ConvertInFolder(), out = TextConvertCore::ConvertOutFolder();
  ASSERT_TRUE(plat::MakeFolders(in));
  WriteBytes(in + "/a.TXT", "x1\r\n");
  ASSERT_EQ(::symlink((in + "/nowhere").c_str(), (in + "/b.txt").c_str()), 0);  // cannot be read
  WriteBytes(in + "/c.txt", "x2\r\nx3\r\n");
  WriteBytes(in + "/d.doc", "x4\r\n");
  work_.m_mode = 0;
  work_.m_param = {"x", "y"};
  work_.ConvertFolder();
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"a.TXT", "c.txt"}));
  EXPECT_EQ(ReadBytes(out + "/a.TXT"), "y1\r\n");
  EXPECT_EQ(ReadBytes(out + "/c.txt"), "y2\r\ny3\r\n");
  EXPECT_EQ(ReadBytes(in + "/c.txt"), "x2\r\nx3\r\n");
  EXPECT_TRUE(host_.messages.empty());

  WriteBytes(out + "/a.TXT", "old\r\n");
  work_.m_mode = kSplitBooksMode;
  work_.ConvertFolder();
  EXPECT_EQ(ReadBytes(out + "/a.TXT"), "old\r\n");
  EXPECT_EQ(host_.messages.size(), 1u);
}

}  // namespace
