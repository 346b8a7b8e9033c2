/*
 * Drives whole runs of a ReplacerSession: ExecuteAll or OnExecSelected sets a run up, RunTimeSlice
 * carries it forward piece by piece, and RunToEnd takes it to its end. The fixture hands the
 * session a recording view and a stepping clock, so captions, start and end calls and the number
 * of slices can be checked. The state of a run also shows in globals such as g_RunIdle,
 * g_UserBreak and g_MainLevel, which the tests read beside the session's own answers.
 */
#include "AppTestSupport.h"
#include "replacer/ReplacerSession.h"
#include "replacer/engine/ExecutionLevel.h"

namespace replacer::test {
namespace {

// A clock whose second moves on after every few readings, so that a run needs several slices.
class SteppingClock : public plat::FakeClock {
 public:
  int readingsPerSecond = 3;
  int readings = 0;
  std::time_t WallTime() override {
    // The time moves before it is returned: with the default of 3, the third reading already sees
    // the new second.
    if (++readings % readingsPerSecond == 0) Advance(1000);
    return plat::FakeClock::WallTime();
  }
};

class RecordingView : public SessionView {
 public:
  std::vector<std::string> captions;
  int started = 0;
  int ended = 0;
  void SetCaption(std::string_view c) override { captions.emplace_back(c); }
  void RunStarted() override { ++started; }
  void RunEnded() override { ++ended; }
};

class RunDriverTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    session_ = std::make_unique<ReplacerSession>();
    session_->SetView(&view_);
    session_->SetClock(&clock_);
  }
  void TearDown() override {
    // The session holds pointers to the view and the clock, which are declared after it and so
    // destroyed before it. Resetting it here ends it while both still exist.
    session_.reset();
    AppTest::TearDown();
  }
  // Rows that append a marker letter each: "a", "b", ...
  void AppendMarkers(int n) {
    for (int i = 0; i < n; ++i) session_->AppendRow(Act(kOpWrap).New(std::string(1, static_cast<char>('a' + i))).a);
  }
  std::unique_ptr<ReplacerSession> session_;
  RecordingView view_;
  SteppingClock clock_;
};

TEST_F(RunDriverTest, ListsWithoutEnabledActionsCopyTheInputAtOnce) {
  session_->SetInputText("x\r\ny\n");
  session_->ExecuteAll();
  EXPECT_EQ(session_->GetOutputText(), "x\r\ny\n");
  EXPECT_FALSE(session_->IsRunning());
  EXPECT_EQ(view_.started, 0);
  session_->AppendRow(Act(kOpReplace).Old("x").New("z").Disabled().a);
  // Cleared so that the next check proves a second copy and not the leftover of the first.
  session_->SetOutputText("");
  session_->ExecuteAll();
  EXPECT_EQ(session_->GetOutputText(), "x\r\ny\n");
  EXPECT_FALSE(session_->RunTimeSlice());
  EXPECT_TRUE(g_RunIdle);
}

TEST_F(RunDriverTest, RunsGoInSlicesAndDeliverWithCrLf) {
  AppendMarkers(10);
  session_->SetInputText("t\n");
  session_->ExecuteAll();
  EXPECT_TRUE(session_->IsRunning());
  EXPECT_EQ(view_.started, 1);
  EXPECT_FALSE(IsRunFinished());
  int slices = 0;
  // The slice that finishes the run returns true as well, so the output may be checked for
  // emptiness only while IsRunning still holds.
  while (session_->RunTimeSlice()) {
    ++slices;
    ASSERT_LT(slices, 100);
    if (session_->IsRunning()) {
      EXPECT_EQ(session_->GetOutputText(), "");
    }
  }
  EXPECT_GT(slices, 3);  // about three readings of the clock per second
  EXPECT_FALSE(session_->IsRunning());
  EXPECT_EQ(view_.ended, 1);
  // The letters follow the line break because each row wraps the text as a whole, not line by
  // line.
  EXPECT_EQ(session_->GetOutputText(), "t\r\nabcdefghij");
  EXPECT_TRUE(g_RunIdle);
  EXPECT_FALSE(g_UserBreak);
  // The caption showed the progress and ends without it.
  EXPECT_NE(std::find(view_.captions.begin(), view_.captions.end(),
                      "Duvorizev v1.0  -  Untitled  -  0% done (executing line 1)"),
            view_.captions.end());
  EXPECT_NE(std::find(view_.captions.begin(), view_.captions.end(), "Duvorizev v1.0  -  Untitled  -  50% done"),
            view_.captions.end());
  EXPECT_EQ(view_.captions.back(), "Duvorizev v1.0  -  Untitled");
}

TEST_F(RunDriverTest, ASingleFastLineFinishesWithinOneSlice) {
  clock_.readingsPerSecond = 1'000'000;
  AppendMarkers(1);
  session_->SetInputText("t");
  session_->ExecuteAll();
  // True means that this call did work, even though the run ended in it; the next call finds
  // nothing to do.
  EXPECT_TRUE(session_->RunTimeSlice());
  EXPECT_EQ(session_->GetOutputText(), "ta");
  EXPECT_FALSE(session_->RunTimeSlice());
}

TEST_F(RunDriverTest, CtrlShiftBreaksBeforeTheNextLine) {
  AppendMarkers(5);
  session_->SetKeyState([] { return g_MainLevel.NextIndex() >= 2; });
  session_->SetInputText("t");
  session_->ExecuteAll();
  session_->RunToEnd();
  EXPECT_EQ(messages_, std::vector<std::string>{"*** BREAKED BY THE USER ***\r\n\r\n(before execute line 3)"});
  EXPECT_TRUE(g_UserBreak);
  EXPECT_EQ(session_->GetOutputText(), "tab");
  EXPECT_FALSE(session_->IsRunning());
  EXPECT_EQ(view_.ended, 1);
}

TEST_F(RunDriverTest, NoStepWhileAMessageOfTheRunIsShown) {
  AppendMarkers(2);
  session_->SetInputText("t");
  session_->ExecuteAll();
  g_MessageShowing = true;
  // False here does not mean that the run is over: g_RunIdle stays false and the next index stays
  // 0, so the run goes on once the flag is down.
  EXPECT_FALSE(session_->RunTimeSlice());
  EXPECT_EQ(g_MainLevel.NextIndex(), 0);
  EXPECT_FALSE(g_RunIdle);
  g_MessageShowing = false;
  session_->RunToEnd();
  EXPECT_EQ(session_->GetOutputText(), "tab");
}

TEST_F(RunDriverTest, ExecSelected) {
  AppendMarkers(3);
  session_->SetInputText("t");
  session_->SetOutputText("before");
  session_->OnExecSelected();  // no current row: nothing happens
  EXPECT_FALSE(session_->IsRunning());
  EXPECT_EQ(session_->GetOutputText(), "before");
  // An unchecked row still runs when it is executed as the selected one, and the single script
  // file holds it as an enabled line.
  session_->SetRowChecked(1, false);
  g_CurrentRow = 1;
  session_->OnExecSelected();
  session_->RunToEnd();
  EXPECT_EQ(session_->GetOutputText(), "tb");
  EXPECT_EQ(Read(g_SingleScriptPath), std::string(Act(kOpWrap).New("b")) + "\r\n");
}

TEST_F(RunDriverTest, OnlyRunsWithAWindowKeepTheirScriptOnDisk) {
  AppendMarkers(1);
  g_QuietMode = true;
  session_->ExecuteAll();
  session_->RunToEnd();
  // Without a current row OnExecSelected would do nothing, and the missing single script file
  // would prove nothing.
  g_CurrentRow = 0;
  session_->OnExecSelected();
  session_->RunToEnd();
  EXPECT_FALSE(plat::PathExists(g_LastScriptPath));
  EXPECT_FALSE(plat::PathExists(g_SingleScriptPath));
  g_QuietMode = false;
  session_->ExecuteAll();
  session_->RunToEnd();
  EXPECT_EQ(Read(g_LastScriptPath), session_->Row(0).line + "\r\n");
}

TEST_F(RunDriverTest, CalledScriptsComeFromTheScriptsFolders) {
  WriteScriptFile("program/Scripts/inner.rep", {Act(kOpReplace).Old("x").New("y")});
  // The call names the script without folder or extension; it is found as Scripts/inner.rep in the
  // program folder.
  session_->AppendRow(Act(kOpCallScript).Old("inner").a);
  session_->SetInputText("xx");
  session_->ExecuteAll();
  session_->RunToEnd();
  EXPECT_EQ(session_->GetOutputText(), "yy");
}

TEST_F(RunDriverTest, TheSecondTextReachesTheEngine) {
  session_->AppendRow(Act(kOpCompare).Old("ab").a);
  session_->SetSecondText("");
  session_->SetInputText("abc");
  session_->ExecuteAll();
  session_->RunToEnd();
  EXPECT_EQ(session_->GetOutputText(), "a<ERROR>b<ERROR>c");
}

}  // namespace
}  // namespace replacer::test
