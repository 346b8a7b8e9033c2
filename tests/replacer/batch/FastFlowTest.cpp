/*
 * Takes FastFlow through loading, converting and saving with files on disk, while host_ steps the
 * run in place of a window. Convert starts a run, WaitForRun brings it to its end, and TimerTick
 * then writes the output, so the order of the three matters. When the output file already has a
 * book header, saving keeps that header and replaces the rest. The functions that read and join
 * headers are also tested alone, with tables of small texts.
 */
#include <unistd.h>

#include "BatchTestSupport.h"
#include "foundation/messages/FileDialogs.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/batch/FastFlow.h"
#include "replacer/engine/EngineHooks.h"

namespace replacer::test {
namespace {

class FastFlowTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    // The flow's state is global and would otherwise carry over from one test to the next.
    g_FlowConfig.Clear();
    g_FlowPath.clear();
    g_PendingOutputSave = false;
  }
  void TearDown() override {
    // A test's runner may hold references to its local variables, so it must not outlive the test.
    SetFileDialogRunner({});
    BatchTest::TearDown();
  }
  // "Convert", then the run to its end and the timer's save.
  void ConvertAndSave() {
    flow_.Convert();
    host_.WaitForRun();
    // A tick returns true when it has saved. It also clears the pending flag, so one conversion is
    // saved once.
    EXPECT_TRUE(flow_.TimerTick());
    EXPECT_FALSE(g_PendingOutputSave);
  }
  FastFlow flow_{host_};
};

TEST(BookHeader, TheHeaderBlockOfAnExistingFile) {
  // These tests have no fixture and make their own folder; the process id keeps runs at the same
  // time apart.
  std::string root = plat::JoinPath(plat::SystemTempFolder(), "replacer-header-" + std::to_string(::getpid()));
  ASSERT_TRUE(plat::MakeFolders(root));
  std::string eleven;
  // h0 to h9 take four characters each with their line ends and h10 takes five. Cutting five in
  // the last but one case therefore drops just h10: the header is the id line and at most ten
  // lines more.
  for (int i = 0; i < 11; ++i) eleven += "h" + std::to_string(i) + "\r\n";
  // The mark has to stand in the first line, though not at its start, and an empty line has to
  // follow the block. The result ends in two empty lines where the file has one. Texts that fail a
  // condition give an empty header.
  struct Case {
    std::string data;
    std::string header;
  } cases[] = {
      {"x&UniqueId=5\r\nline\r\n\r\nbody", "x&UniqueId=5\r\nline\r\n\r\n\r\n"},
      {"no id\r\n\r\nbody", ""},
      {"a\r\n&UniqueId=1\r\n\r\nbody", ""},
      // A line of three characters with its line end still counts.
      {"&UniqueId=1\r\nc\r\n\r\nbody", "&UniqueId=1\r\nc\r\n\r\n\r\n"},
      {"&UniqueId=1\r\n" + eleven + "\r\n", "&UniqueId=1\r\n" + eleven.substr(0, eleven.size() - 5) + "\r\n\r\n"},
      {"&UniqueId=1\r\nno end", ""},
  };
  std::string path = plat::JoinPath(root, "book.txt");
  for (const Case& c : cases) {
    ASSERT_TRUE(plat::WriteFileAtomic(path, c.data));
    EXPECT_EQ(ReadBookHeader(path), c.header) << c.data;
  }
  EXPECT_EQ(ReadBookHeader(plat::JoinPath(root, "missing.txt")), "");
  plat::RemoveFile(path);
  plat::RemoveFolder(root);
}

TEST(BookHeader, OnlyAHeaderAtTheVeryStartIsReplaced) {
  const std::string header = "old&UniqueId=1\r\nold2\r\n\r\n\r\n";
  // The output's own header is cut off up to and including its empty line, and the old one is put
  // in front with one of its two empty lines. A mark further down, or one with no empty line after
  // it, is body text and stays. With no old header the output is saved unchanged.
  struct Case {
    std::string header;
    std::string output;
    std::string saved;
  } cases[] = {
      {header, "new&UniqueId=2\r\nnew2\r\n\r\nbody", "old&UniqueId=1\r\nold2\r\n\r\nbody"},
      {header, "body\r\n\r\nmore &UniqueId=3\r\n\r\nend",
       "old&UniqueId=1\r\nold2\r\n\r\nbody\r\n\r\nmore &UniqueId=3\r\n\r\nend"},
      {header, "new&UniqueId=2 without an empty line",
       "old&UniqueId=1\r\nold2\r\n\r\nnew&UniqueId=2 without an empty line"},
      {"", "new&UniqueId=2\r\n\r\nbody", "new&UniqueId=2\r\n\r\nbody"},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeOutput(c.header, c.output), c.saved) << c.output;
}

TEST_F(FastFlowTest, ConvertKeepsTheBookHeaderOfTheOutputFile) {
  UseScript({Act(kOpReplace).Old("a").New("b")});
  ASSERT_TRUE(session_.SaveScript(PathOf("flow.rep"), false));
  flow_.scriptFile = PathOf("flow.rep");
  flow_.mainFile = Write("main.txt", "q&UniqueId=new\nnew hdr\n\nbody a\n");
  // "header" holds an "a" that the script would turn into "b". It stays because the old header is
  // taken from the file and does not pass through the script.
  flow_.outputFile = Write("book.txt", "q&UniqueId=old\r\nold header\r\n\r\nold body\r\n");
  ConvertAndSave();
  EXPECT_EQ(Read(flow_.outputFile), "q&UniqueId=old\r\nold header\r\n\r\nbody b\r\n");
  // A new output file gets the output whole.
  flow_.outputFile = PathOf("new.txt");
  ConvertAndSave();
  EXPECT_EQ(Read(flow_.outputFile), "q&UniqueId=new\r\nnew hdr\r\n\r\nbody b\r\n");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FastFlowTest, WithoutSaveAfterConvertNothingIsPending) {
  flow_.mainFile = Write("main.txt", "text");
  flow_.outputFile = PathOf("out.txt");
  flow_.saveAfterConvert = false;
  flow_.Convert();
  host_.WaitForRun();
  EXPECT_FALSE(flow_.TimerTick());
  EXPECT_FALSE(plat::PathExists(flow_.outputFile));
  // Before the run has ended the timer waits.
  flow_.saveAfterConvert = true;
  // Convert starts the run without finishing it. The tick in between must leave the save pending,
  // or the later tick would have nothing to write.
  flow_.Convert();
  EXPECT_FALSE(g_RunIdle);
  EXPECT_FALSE(flow_.TimerTick());
  host_.WaitForRun();
  EXPECT_TRUE(flow_.TimerTick());
  EXPECT_EQ(Read(flow_.outputFile), "text");
}

TEST_F(FastFlowTest, SavingOutputMessages) {
  flow_.outputFile = Write("book.txt", "old");
  EXPECT_FALSE(flow_.SaveOutput());
  EXPECT_EQ(messages_, std::vector<std::string>{"Output is empty - please convert first"});
  session_.SetOutputText("new");
  {
    // The write fails within this block, and the file must keep its old content instead of being
    // cut or emptied.
    plat::FailingWrite fail;
    EXPECT_FALSE(flow_.SaveOutput());
  }
  EXPECT_EQ(messages_.back(), "ERROR: failt to create file!");
  EXPECT_EQ(Read(flow_.outputFile), "old");
  // Without an output file the save fails silently, unlike loading, which reports a missing file
  // definition.
  flow_.outputFile.clear();
  messages_.clear();
  EXPECT_FALSE(flow_.SaveOutput());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FastFlowTest, LoadingTexts) {
  // No main file is named here, while the second file is named but does not exist. The two cases
  // have different messages.
  EXPECT_FALSE(flow_.LoadMain());
  flow_.secondFile = PathOf("missing.txt");
  EXPECT_FALSE(flow_.LoadSecond());
  EXPECT_EQ(messages_, (std::vector<std::string>{"ERROR: Missing file definition!", "ERROR: can't open file!"}));
  // The output belongs to the main text: loading the second text keeps it, and loading the main
  // text clears it.
  session_.SetOutputText("kept");
  flow_.secondFile = Write("second.txt", "two");
  ASSERT_TRUE(flow_.LoadSecond());
  EXPECT_EQ(session_.GetSecondText(), "two");
  EXPECT_EQ(session_.GetOutputText(), "kept");
  // A large main text goes whole.
  std::string big(30 * 1000 * 1000, 'x');
  big[29999999] = 'a';
  flow_.mainFile = Write("big.txt", big);
  ASSERT_TRUE(flow_.LoadMain());
  EXPECT_EQ(session_.GetInputText().size(), big.size());
  EXPECT_EQ(session_.GetOutputText(), "");
}

TEST_F(FastFlowTest, ALargeMainFileGoesWholeThroughTheFlow) {
  UseScript({Act(kOpReplace).Old("a").New("b")});
  std::string big(30 * 1000 * 1000, 'x');
  // The one "a" is the last of 30,000,000 characters. A cut anywhere loses it, and a "b" in its
  // place shows that the script reached the end.
  big[29999999] = 'a';
  flow_.mainFile = Write("big.txt", big);
  flow_.outputFile = PathOf("big-out.txt");
  flow_.reloadBeforeConvert = true;
  ConvertAndSave();
  std::string out = Read(flow_.outputFile);
  ASSERT_EQ(out.size(), big.size());
  EXPECT_EQ(out.back(), 'b');
}

TEST_F(FastFlowTest, FlowFilesKeepTheirOtherKeysAndLiveInLoadSave) {
  // Extra and [Other] mean nothing to the flow but must survive a load and a save. The script key
  // is absent and is read as empty.
  Write("user/LoadSave/" + std::string(kLastFlowName), "[General]\r\nMainFile=m.txt\r\nExtra=1\r\n[Other]\r\nk=v\r\n");
  ASSERT_TRUE(flow_.LoadFlow(kLastFlowName));
  EXPECT_EQ(flow_.mainFile, "m.txt");
  EXPECT_EQ(flow_.scriptFile, "");
  flow_.outputFile = "o.txt";
  ASSERT_TRUE(flow_.SaveLastFlow());
  std::string saved = Read(plat::JoinPath(g_LoadSaveFolder, kLastFlowName));
  EXPECT_NE(saved.find("MainFile=m.txt"), std::string::npos);
  EXPECT_NE(saved.find("OutputFile=o.txt"), std::string::npos);
  EXPECT_NE(saved.find("Extra=1"), std::string::npos);
  EXPECT_NE(saved.find("[Other]"), std::string::npos);
  // A flow that cannot be read leaves the fields empty.
  EXPECT_FALSE(flow_.LoadFlow("none.fast"));
  EXPECT_EQ(flow_.mainFile, "");
}

TEST_F(FastFlowTest, LoadFastConfigWithAutoLoad) {
  std::string fast = Write("user/LoadSave/a.fast", "[General]\r\nMainFile=\r\n");
  int prompts = 0;
  SetFileDialogRunner([&](const FileDialogRequest& r) -> std::optional<std::string> {
    ++prompts;
    EXPECT_EQ(r.initialFolder, g_LoadSaveFolder);
    EXPECT_EQ(r.title, "Select script file to open");
    return fast;
  });
  // The loaded file has an empty MainFile, which replaces this name. The automatic load that
  // follows then has no file to open, so the one message below proves both steps.
  flow_.mainFile = "before.txt";
  flow_.OnLoadFastConfig();
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(g_FlowPath, fast);
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: Missing file definition!"});
  EXPECT_EQ(FastFlow::CaptionText(), "FastLoadSave     " + fast + "   ");
  // The caption is built from global state, so setting the flag is enough to change it. It is
  // reset by hand because this fixture's SetUp does not do so.
  g_SavingOutput = true;
  EXPECT_EQ(FastFlow::CaptionText(), "FastLoadSave     " + fast + "   SAVING ...");
  g_SavingOutput = false;
}

TEST_F(FastFlowTest, CurrentScriptInTheScriptsFolder) {
  g_CurrentScriptName = kUntitledScriptName;
  flow_.UseCurrentScript();
  // The path is the folder joined with the name; no such file was written here, so its existence
  // is not required.
  EXPECT_EQ(flow_.scriptFile, g_ScriptsFolder + "/Untitled");
}

}  // namespace
}  // namespace replacer::test
