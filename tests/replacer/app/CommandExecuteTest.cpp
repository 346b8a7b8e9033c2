/*
 * Runs command files through ReplacerCommandScript, with a fake clock for the waits and a host
 * that only records its calls. When the first command is "hide", the commands run while the file
 * is being read; otherwise nothing runs until ExecuteNextCommand is called, once for each tick of
 * the program's timer, and the tests play that timer themselves. What happened is then read from
 * the messages, the host's calls, the saved files and a few global variables.
 */
#include "AppTestSupport.h"
#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerSession.h"

namespace replacer::test {
namespace {

// Setting canShow to false plays a program that cannot bring up its window. The unnamed namespace
// keeps this class apart from others called the same in the test namespace.
class RecordingHost : public CommandHost {
 public:
  std::vector<std::string> calls;
  bool canShow = true;
  void HideWindow() override { calls.push_back("hide"); }
  bool ShowWindow() override {
    calls.push_back("show");
    return canShow;
  }
  void CloseWindow() override { calls.push_back("close"); }
  void HideScriptFileButtons() override { calls.push_back("buttons"); }
};

class CommandExecuteTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    session_ = std::make_unique<ReplacerSession>();
    session_->SetClock(&clock_);
    script_ = std::make_unique<ReplacerCommandScript>(*session_, host_);
  }
  // The script was built on the session, so it goes first.
  void TearDown() override {
    script_.reset();
    session_.reset();
    AppTest::TearDown();
  }
  bool ReadCommands(std::string_view text) { return script_->ReadCommandScript(Write("cmd.txt", text)); }
  plat::FakeClock clock_;
  RecordingHost host_;
  std::unique_ptr<ReplacerSession> session_;
  std::unique_ptr<ReplacerCommandScript> script_;
};

// The argument is read up to the first character that is not part of a number, so "12abc" waits 12
// ms. Empty, negative and wordy arguments wait not at all, and 5000 is held to 1000.
TEST_F(CommandExecuteTest, QuietSleepWaitsAtMostOneSecond) {
  struct Case {
    const char* argument;
    int waitedMs;
  } cases[] = {{"5000", 1000}, {"", 0}, {"250", 250}, {"-5", 0}, {"12abc", 12}, {"x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    // The clock runs on from case to case, so the difference is measured.
    std::int64_t before = clock_.now;
    ASSERT_TRUE(ReadCommands(std::string("hide\nsleep ") + c.argument + "\n"));
    EXPECT_EQ(clock_.now - before, c.waitedMs);
    EXPECT_EQ(host_.calls.back(), "close");
  }
}

TEST_F(CommandExecuteTest, ShownSleepHoldsTheNextCommandBack) {
  ASSERT_TRUE(ReadCommands("sleep 100000\nmessage after\n"));
  EXPECT_TRUE(host_.calls.empty());  // not quiet: the timer runs the commands
  ASSERT_TRUE(script_->ExecuteNextCommand());
  EXPECT_EQ(g_SleepDuration, kMaxShownSleepMs);
  // The clock stops 20 ms short of the end. The two ticks that follow wait 10 ms each and use up
  // just that rest, so the message must not have come yet.
  clock_.Advance(kMaxShownSleepMs - 20);
  ASSERT_TRUE(script_->ExecuteNextCommand());
  ASSERT_TRUE(script_->ExecuteNextCommand());  // each waiting tick sleeps 10 ms
  EXPECT_TRUE(messages_.empty());
  ASSERT_TRUE(script_->ExecuteNextCommand());  // more than the length has passed
  ASSERT_TRUE(script_->ExecuteNextCommand());
  EXPECT_EQ(messages_, std::vector<std::string>{"after"});
  EXPECT_FALSE(script_->ExecuteNextCommand());
  EXPECT_TRUE(host_.calls.empty());  // the window stays open at the end
}

TEST_F(CommandExecuteTest, QuietModeAndTheWindow) {
  // "hide" later in the file: nothing runs while reading; the table ends while quiet and closes.
  ASSERT_TRUE(ReadCommands("message one\nhide\nmessage two\n"));
  EXPECT_TRUE(messages_.empty());
  // Each call stands for one tick of the timer; false means that no command is left.
  while (script_->ExecuteNextCommand()) {
  }
  EXPECT_EQ(messages_, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"hide", "close"}));

  // "hide", "show", more: what stands before "show" runs while reading, the rest later.
  host_.calls.clear();
  messages_.clear();
  // The comment and the blank line do not count as commands, so "hide" is still the first one and
  // reading starts in quiet mode.
  ASSERT_TRUE(ReadCommands("// by hand\n\nhide\nmessage one\nshow\nmessage two\n"));
  EXPECT_EQ(messages_, std::vector<std::string>{"one"});
  // The window is hidden as the reading finds "hide" first, and again by the command itself.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"hide", "hide", "show"}));
  // "show" ended quiet mode, which is why the second message has to wait for the ticks below.
  EXPECT_FALSE(g_QuietMode);
  while (script_->ExecuteNextCommand()) {
  }
  EXPECT_EQ(messages_, (std::vector<std::string>{"one", "two"}));
  // No "close" follows: the window closes by itself only when the commands end in quiet mode.
  EXPECT_EQ(host_.calls.back(), "show");
  EXPECT_FALSE(script_->Failed());
}

TEST_F(CommandExecuteTest, ShowWithoutAWindowEndsTheCommandFile) {
  host_.canShow = false;
  // Reading itself succeeds. The failure is told by NeedsWindow and Failed, and the commands after
  // "show" are dropped.
  ASSERT_TRUE(ReadCommands("hide\nshow\nmessage never\n"));
  EXPECT_TRUE(script_->NeedsWindow());
  EXPECT_TRUE(script_->Failed());
  EXPECT_FALSE(script_->ExecuteNextCommand());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CommandExecuteTest, ExitEndsEverything) {
  ASSERT_TRUE(ReadCommands("hide\nexit\nmessage never\n"));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"hide", "hide", "close"}));
  // "hide" and "exit" make two; the message after them is not counted.
  EXPECT_EQ(g_CommandCount, 2);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CommandExecuteTest, FailedSaveIsReportedAndTheRestRuns) {
  std::string bad = PathOf("no/such/folder/out.txt");
  std::string good = PathOf("out.txt");
  ASSERT_TRUE(ReadCommands("hide\nload " + Write("in.txt", "abc") + "\nsave " + bad + "\nsave " + good + "\n"));
  // The failed save gives one message and marks the script as failed, but the save after it is
  // still carried out.
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to write file '" + bad + "'!"});
  EXPECT_EQ(Read(good), "");  // no run yet: the output is empty
  EXPECT_TRUE(script_->Failed());
}

TEST_F(CommandExecuteTest, MissingCommandFile) {
  // No such file was written. The path is passed in quotes, and the message repeats it with them.
  std::string path = "\"" + PathOf("cmd.txt") + "\"";
  EXPECT_FALSE(script_->ReadCommandScript(path));
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: Missing script file '" + path + "'!"});
  EXPECT_TRUE(script_->Failed());
  EXPECT_FALSE(script_->ExecuteNextCommand());
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(CommandExecuteTest, LoadingScriptsAndTexts) {
  std::string s1 = WriteScriptFile("Scripts/one.rep", {Act(kOpReplace).Old("a").New("b")});
  std::string s2 = WriteScriptFile("Scripts/two.rep", {Act(kOpReplace).Old("b").New("c")});
  std::string in = Write("in.txt", "aaa");
  std::string windowsStyle = s1;
  for (char& c : windowsStyle)
    if (c == '/') c = '\\';
  // The first line also tries a command in capitals and extra blanks around its argument.
  ASSERT_TRUE(ReadCommands("LOAD   " + windowsStyle + "  \nload " + s2 + "\nload " + in + "\nrun\nsave " +
                           PathOf("o1.txt") + "\n"));
  while (script_->ExecuteNextCommand()) {
  }
  // Backslashes were read as '/'; the second script replaced the first; the buttons went once.
  EXPECT_EQ(g_CurrentScriptName, s2);
  EXPECT_TRUE(g_ScriptFromCommandFile);
  EXPECT_EQ(std::count(host_.calls.begin(), host_.calls.end(), "buttons"), 1);
  // Only the second script is in force, and it turns "b" into "c", so "aaa" stays. The first would
  // have given "bbb", and both in turn "ccc".
  EXPECT_EQ(Read(PathOf("o1.txt")), "aaa");
  EXPECT_FALSE(script_->Failed());
}

TEST_F(CommandExecuteTest, MissingFilesAreToldAndNothingIsSavedAfterThem) {
  std::string in = Write("in.txt", "text\n");
  std::string out = PathOf("out.txt");
  ASSERT_TRUE(ReadCommands("hide\nload " + PathOf("missing.rep") + "\nload " + in + "\nload2 " +
                           PathOf("missing2.txt") + "\nload " + PathOf("missing.txt") + "\nreplace\nsave " + out +
                           "\n"));
  // The extension decides the wording: a missing ".rep" is a script file, other names are text
  // files. The save is refused with the message of a failed write, although its folder exists.
  EXPECT_EQ(messages_, (std::vector<std::string>{"ERROR: Missing script file '" + PathOf("missing.rep") + "'!",
                                                 "ERROR: Missing text file '" + PathOf("missing2.txt") + "'!",
                                                 "ERROR: Missing text file '" + PathOf("missing.txt") + "'!",
                                                 "ERROR: fail to write file '" + out + "'!"}));
  EXPECT_FALSE(plat::PathExists(out));
  EXPECT_TRUE(script_->Failed());
}

TEST_F(CommandExecuteTest, SecondTextAndCompare) {
  std::string script = WriteScriptFile("cmp.rep", {Act(kOpCompare).Old(H("אבגדהוזחטיכלמנסעפצקרשת"))});
  ASSERT_TRUE(ReadCommands("hide\nload " + script + "\nload " + Write("a.txt", H("אבג")) + "\nload2 " +
                           Write("b.txt", H("אxבד")) + "\nreplace\nsave " + PathOf("o.txt") + "\n"));
  // The "x" is not among the letters to compare and is passed over. The first two letters then
  // agree and the third differs, so the mark stands after the third.
  EXPECT_EQ(Read(PathOf("o.txt")), H("אבג<ERROR>"));
}

// Saving must wait for the whole run, however many slices it takes; a save after the first slice
// would store a half-replaced text.
TEST_F(CommandExecuteTest, ReplaceThenSaveSavesTheFinishedResultOfALongScript) {
  // The second moves on at every reading of the clock: the run needs 500 slices.
  class TickingClock : public plat::FakeClock {
   public:
    std::time_t WallTime() override {
      Advance(1000);
      return plat::FakeClock::WallTime();
    }
  } ticking;
  session_->SetClock(&ticking);
  std::vector<std::string> lines;
  // Each line hands its result to the next: "n0;" becomes "n1;", and so on up to "n500;", which
  // appears only if all 500 ran in order. The semicolon keeps "n1" from matching the start of
  // "n10".
  for (int i = 0; i < 500; ++i)
    lines.push_back(Act(kOpReplace).Old("n" + std::to_string(i) + ";").New("n" + std::to_string(i + 1) + ";"));
  std::string script = WriteScriptFile("long.rep", lines);
  ASSERT_TRUE(ReadCommands("hide\nload " + script + "\nload " + Write("in.txt", "n0;\nn0;") + "\nexecute\nsave " +
                           PathOf("o.txt") + "\nexit\n"));
  // The single line feed of the input is saved as a carriage return and line feed.
  EXPECT_EQ(Read(PathOf("o.txt")), "n500;\r\nn500;");
  EXPECT_FALSE(script_->Failed());
}

}  // namespace
}  // namespace replacer::test
