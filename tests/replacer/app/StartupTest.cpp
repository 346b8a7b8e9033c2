#include "AppTestSupport.h"
#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerSession.h"
#include "replacer/ReplacerStartup.h"

namespace replacer::test {
namespace {

// A window that records how the program handed over to it.
class FakeWindow : public ReplacerWindow {
 public:
  bool canShow = true;
  int runs = 0;
  bool hadCommands = false;
  int nextCommand = -1;
  std::string input;
  int status = 0;
  bool CanShow() override { return canShow; }
  int Run(ReplacerSession& session, ReplacerCommandScript* commands) override {
    ++runs;
    hadCommands = commands != nullptr;
    nextCommand = g_NextCommand;
    input = session.GetInputText();
    return status;
  }
};

using StartupTest = AppTest;

TEST_F(StartupTest, QuietCommandFilesNeverReachTheWindow) {
  FakeWindow window;
  std::string in = Write("in.txt", "abc");
  std::string cmd = Write("cmd.txt", "hide\nload " + in + "\nreplace\nsave " + PathOf("out.txt") + "\n");
  EXPECT_EQ(RunReplacer(cmd, &window, program_, user_), 0);
  EXPECT_EQ(window.runs, 0);
  EXPECT_EQ(Read(PathOf("out.txt")), "abc");
}

TEST_F(StartupTest, TheWindowTakesOverWhereItIsNeeded) {
  std::string in = Write("in.txt", "abc");
  FakeWindow window;
  // "show" after quiet commands: the window continues behind it.
  EXPECT_EQ(RunReplacer(Write("a.txt", "hide\nload " + in + "\nshow\nmessage later\n"), &window, program_, user_), 0);
  EXPECT_EQ(window.runs, 1);
  EXPECT_TRUE(window.hadCommands);
  EXPECT_EQ(window.nextCommand, 3);
  EXPECT_EQ(window.input, "abc");
  EXPECT_TRUE(messages_.empty());
  // A command file that does not begin with "hide": the window runs all of it.
  window = FakeWindow();
  EXPECT_EQ(RunReplacer(Write("b.txt", "load " + in + "\nhide\n"), &window, program_, user_), 0);
  EXPECT_EQ(window.nextCommand, 0);
  EXPECT_EQ(window.input, "");
  // A missing command file: the message, then an ordinary window with nothing loaded.
  window = FakeWindow();
  EXPECT_EQ(RunReplacer(PathOf("missing.txt"), &window, program_, user_), 1);
  EXPECT_EQ(window.runs, 1);
  EXPECT_FALSE(window.hadCommands);
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: Missing script file '" + PathOf("missing.txt") + "'!"});
}

TEST_F(StartupTest, AnOrdinaryStartRestoresTheLastUse) {
  ASSERT_TRUE(plat::WriteFileAtomic(g_LastTextPath, "last text"));
  FakeWindow window;
  window.status = 3;
  EXPECT_EQ(RunReplacer("", &window, program_, user_), 3);
  EXPECT_EQ(window.input, "last text");
  EXPECT_FALSE(window.hadCommands);
  // Without a display nothing can run.
  window = FakeWindow();
  window.canShow = false;
  EXPECT_EQ(RunReplacer("", &window, program_, user_), 1);
  EXPECT_EQ(window.runs, 0);
  EXPECT_EQ(messages_, std::vector<std::string>{NoWindowMessage()});
}

}  // namespace
}  // namespace replacer::test
