// The real Replacer program with its window: command files that run shown, and the start with
// the last use.
#include <cstdio>

#include "WindowTestSupport.h"
#include "platform/Process.h"
#include "replacer/Big2EditDlg.h"
#include "replacer/BigEditDlg.h"
#include "replacer/ReplacerCommandScript.h"

namespace replacer::test {
namespace {

class ReplacerProgramTest : public WindowTest {
 protected:
  // Runs Replacer on this display with a home folder of the test's own.
  int RunProgram(const std::string& commandFile, std::string* output = nullptr) {
    std::string outPath = PathOf("output.txt");
    std::FILE* f = plat::OpenFile(outPath, "wb");
    EXPECT_NE(f, nullptr);
    std::vector<std::string> args = {"/usr/bin/env",           "-u",        "XDG_DATA_HOME", "-u", "XDG_RUNTIME_DIR",
                                     "HOME=" + PathOf("home"), REPLACER_EXE};
    if (!commandFile.empty()) args.push_back(commandFile);
    plat::ProcessResult r = plat::RunProcess(args, true, wxtest::Slowed(60000), fileno(f));
    std::fclose(f);
    if (output) *output = Read(outPath);
    if (r.state == plat::ProcessState::StillRunning) {
      r.process->Kill();
      return -2;
    }
    return r.state == plat::ProcessState::Ended ? r.exitCode : -1;
  }
  std::string UserFile(const std::string& name) { return PathOf("home/.local/share/Replacer/" + name); }
};

TEST_F(ReplacerProgramTest, ACommandFileRunsInTheShownWindow) {
  std::string in = Write("in.txt", "one two");
  std::string script = WriteScript("t.rep", {Act(kOpReplace).Old("two").New("2")});
  std::string out = PathOf("out.txt");
  std::string output;
  EXPECT_EQ(
      RunProgram(Write("cmd.txt", "load " + in + "\nload " + script + "\nreplace\nsave " + out + "\nexit\n"), &output),
      0)
      << output;
  EXPECT_EQ(Read(out), "one 2");
  // The shown window closed as its close box does: the state of this use is kept.
  EXPECT_EQ(Read(UserFile("last.txt")), "one two");

  // "hide" second: the window goes at the second tick and the program ends with the table.
  std::string out2 = PathOf("out2.txt");
  EXPECT_EQ(RunProgram(Write("cmd2.txt", "load " + in + "\nhide\nsleep 200\nreplace\nsave " + out2 + "\n"), &output), 0)
      << output;
  EXPECT_EQ(Read(out2), "one two");
}

TEST_F(ReplacerProgramTest, AnOrdinaryStartShowsTheLastUse) {
  WriteScript("user/ReplacerLast.txt", {Act(kOpReplace).Old("a"), Act(kOpReplace).Old("b")});
  Write("user/last.txt", "main text");
  Write("user/last2.txt", "second text");
  session_->RestoreLastUse();
  Open();
  EXPECT_EQ(dlg_->List()->GetItemCount(), 2);
  EXPECT_EQ(dlg_->InputPane()->GetText(), "main text");
  EXPECT_EQ(dlg_->SecondWindow()->GetText(), "second text");
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled");
}

TEST_F(ReplacerProgramTest, HideLoadShowOpensTheWindowWithTheText) {
  std::string in = Write("in.txt", "loaded quietly");
  struct Host : CommandHost {
    void HideWindow() override {}
    bool ShowWindow() override { return true; }
    void CloseWindow() override {}
  } host;
  ReplacerCommandScript commands(*session_, host);
  ASSERT_TRUE(commands.ReadCommandScript(Write("cmd.txt", "hide\nload " + in + "\nshow\n")));
  EXPECT_FALSE(g_QuietMode);
  Open(&commands);
  EXPECT_TRUE(dlg_->IsShown());
  EXPECT_EQ(dlg_->InputPane()->GetText(), "loaded quietly");
  // Text files that cannot be read leave the text as it was.
  session_->LoadInputFile(PathOf("missing.txt"), true);
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to load text file!"});
  EXPECT_EQ(dlg_->InputPane()->GetText(), "loaded quietly");
}

}  // namespace
}  // namespace replacer::test
