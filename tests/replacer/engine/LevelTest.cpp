// Loading scripts, stepping a level, progress and break texts, line ends and failures.
#include "EngineTestSupport.h"

namespace replacer::test {
namespace {

using LevelTest = EngineTest;

// The finished Act turns into its script line on return, so the result can be joined into a file
// body or put in a list of lines.
std::string Rep(std::string from, std::string to) { return Act(kOpReplace).Old(std::move(from)).New(std::move(to)); }

TEST_F(LevelTest, ABreakStopsLoadingAndADisabledOneDoesNot) {
  ExecutionLevel level;
  // Five lines are written and two are kept: the disabled break is dropped without ending the
  // load, the enabled one ends it. The text goes a, b, c, and the line c to d is never reached.
  level.Start(WriteScript("s", {Rep("a", "b"), Act(kOpBreak).Disabled(), Rep("b", "c"), Act(kOpBreak), Rep("c", "d")}),
              "a");
  ASSERT_EQ(level.LineCount(), 2);
  RunToEnd(level);
  EXPECT_EQ(level.Text(), "c");
}

TEST_F(LevelTest, LinesThatDoNotParseAreSkippedAndLineNumbersCountEveryLine) {
  std::string path = plat::JoinPath(scripts_, "mixed.rep");
  std::string body = "not an action\n\n" + Rep("a", "b") + "\r\n" + std::string(17, '\t') + "\r" +
                     Act(kOpSplitMultilineTags).Line() + "\n";
  ASSERT_TRUE(plat::WriteFileAtomic(path, body));
  ExecutionLevel level;
  level.Start(path, "a");
  ASSERT_EQ(level.LineCount(), 2);
  EXPECT_EQ(level.Lines()[0].lineNumber, 3);
  EXPECT_EQ(level.Lines()[1].lineNumber, 5);
  RunToEnd(level);
  EXPECT_EQ(level.Text(), "b");
  // The split operation without tags reports its line in the script file.
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0], "WARNING: Begin and End tags not defined on line 5!");
}

TEST_F(LevelTest, AVeryLongLineIsReadWhole) {
  // The new text comes before the old text in a script line, so cutting the line at some buffer
  // size would lose the fields behind it and the line would no longer parse.
  std::string big(150000, 'x');
  ExecutionLevel level;
  level.Start(WriteScript("long", {Rep("a", big)}), "a");
  ASSERT_EQ(level.LineCount(), 1);
  RunToEnd(level);
  EXPECT_EQ(level.Text(), big);
}

TEST_F(LevelTest, AtMostAThousandLinesAreKept) {
  std::vector<std::string> lines(1005, Rep("a", "a"));
  lines.push_back(Act(kOpBreak));
  lines.push_back(Act(kOpReplaceTableAdd).Old("q").New("r"));
  ExecutionLevel level;
  level.Start(WriteScript("many", lines), "a");
  // No step has run yet. Table entries are added while the script loads, so the table can be
  // checked straight after Start.
  EXPECT_EQ(level.LineCount(), ExecutionLevel::kMaxLines);
  // Lines beyond the limit have no effect, a table entry included.
  EXPECT_TRUE(ExecutionLevel::ReplaceTable().empty());
}

TEST_F(LevelTest, AMissingScriptGivesALevelWithoutLines) {
  ExecutionLevel level;
  level.Start(plat::JoinPath(scripts_, "none.rep"), "text");
  EXPECT_TRUE(level.IsEmpty());
  EXPECT_TRUE(level.IsFinished());
  EXPECT_FALSE(level.Step());
  EXPECT_EQ(level.GetResultText(), "text");
  // Filled beforehand, so that the check shows the string being emptied and not just left alone.
  std::string progress = "x";
  level.GetProgressText(progress);
  EXPECT_EQ(progress, "");
}

TEST_F(LevelTest, CrLfTextsComeBackWithCrLf) {
  ExecutionLevel level;
  level.Start(WriteScript("s", {Rep("a", "x"), Act(kOpWrap, kScopeLineByLine).Old("<").New(">")}),
              "a1\r\nb\r\n\r\nend a");
  // The level works on LF alone, so operations never meet the CR of a line end; GetResultText puts
  // it back.
  EXPECT_EQ(level.Text(), "a1\nb\n\nend a");
  RunToEnd(level);
  EXPECT_EQ(level.GetResultText(), "<x1>\r\n<b>\r\n<>\r\n<end x>");
  // LF and lone-CR line ends: every LF gets its CR back, none is doubled.
  ExecutionLevel lf;
  // The escapes put a real CR LF into the text, giving a, LF, CR LF, LF, c, LF. The result must
  // add a CR to the bare LFs and leave the existing pair as it is.
  lf.Start(WriteScript("t", {Rep("b", "\\r\\n")}), "a\nb\rc\r");
  EXPECT_EQ(lf.Text(), "a\nb\nc\n");
  RunToEnd(lf);
  EXPECT_EQ(lf.GetResultText(), "a\r\n\r\n\r\nc\r\n");
}

TEST_F(LevelTest, ProgressTextsAndBreakMessage) {
  ExecutionLevel level;
  level.Start(WriteScript("s", {Rep("a", "b"), Rep("b", "c"), Rep("c", "d"), Rep("d", "e")}), "a");
  std::string t;
  level.GetProgressText(t);
  EXPECT_EQ(t, "0% done (executing line 1)");
  // Two of four lines are done after these steps, hence 50%, and the line named is the next one to
  // run, not the last one finished.
  level.Step();
  level.Step();
  level.GetProgressText(t);
  EXPECT_EQ(t, "50% done (executing line 3)");
  level.GetPercentText(t);
  EXPECT_EQ(t, "50% done");
  // Aborting finishes the run but the break message still names the next line.
  level.Abort();
  EXPECT_TRUE(level.IsFinished());
  EXPECT_FALSE(level.Step());
  level.GetBreakMessage(t);
  EXPECT_EQ(t, "*** BREAKED BY THE USER ***\r\n\r\n(before execute line 3)");
  // The text keeps the work of the two finished steps, a to b to c; aborting undoes nothing.
  EXPECT_EQ(level.GetResultText(), "c");
  level.Clear();
  EXPECT_TRUE(level.IsEmpty());
}

TEST_F(LevelTest, SetTextRestartsTheLoadedScript) {
  ExecutionLevel level;
  level.Start(WriteScript("s", {Rep("a", "b")}), "aa");
  RunToEnd(level);
  EXPECT_EQ(level.Text(), "bb");
  // No second Start is needed: the loaded lines stay, execution goes back to the first one, and
  // the new text gets the same line end treatment as a text given to Start.
  level.SetText("xa\r\n");
  EXPECT_FALSE(level.IsFinished());
  RunToEnd(level);
  EXPECT_EQ(level.GetResultText(), "xb\r\n");
}

TEST_F(LevelTest, CtrlShiftAfterALineRaisesTheBreakFlag) {
  ExecutionLevel level;
  level.Start(WriteScript("s", {Rep("a", "b"), Rep("b", "c")}), "a");
  // From its first call on, the simulated key test reports Ctrl+Shift as held. The test comes
  // after the line has run, so the first replace is complete and its result b is kept.
  ctrlShiftFromCall_ = 1;
  level.Step();
  EXPECT_TRUE(g_BreakRequested);
  EXPECT_EQ(level.Text(), "b");
}

TEST_F(LevelTest, AnUnknownScopeKindLeavesTheText) {
  // Remove shows the difference best: if an unknown kind fell back to the entire text, nothing
  // would be left.
  EXPECT_EQ(Run(Act(kOpRemove, 7), "keep"), "keep");
  EXPECT_EQ(Run(Act(kOpRemove, -1), "keep"), "keep");
  // A known scope that removes everything does empty the text.
  EXPECT_EQ(Run(Act(kOpRemove), "gone"), "");
}

TEST_F(LevelTest, AStepWhoseResultCannotBeHeldKeepsTheText) {
  ExecutionLevel level;
  // The first line would turn 2000 letters into 600 bytes each, 1200001 bytes with the final b,
  // far over the limit of 65536 set below.
  level.Start(WriteScript("s", {Rep("a", std::string(600, 'x')), Rep("b", "c")}), std::string(2000, 'a') + "b");
  // Set after Start, so that only the step meets the limit and not the loading of script and text.
  CharBuffer::SetSizeLimit(1 << 16);
  level.Step();
  // The limit belongs to the class and not to this level, so it has to be lifted again before
  // other buffers are used.
  CharBuffer::SetSizeLimit(0);
  EXPECT_EQ(level.Text(), std::string(2000, 'a') + "b");
  ASSERT_EQ(sink_.messages.size(), 1u);
  EXPECT_EQ(sink_.messages[0], "ERROR: Not enough memory to execute line 1!");
  level.Step();
  EXPECT_EQ(level.Text(), std::string(2000, 'a') + "c");
}

TEST_F(LevelTest, SetWildcardFlagsOfTheScript) {
  ExecutionLevel first, after;
  // The flags are known from loading alone. They tell whether a wildcard definition stands behind
  // another line, which decides if a restart has to reset the tables.
  first.Start(WriteScript("a", {Act(kOpSetWildcard).Old("$A").New("1,2,x"), Rep("q", "r")}), "");
  EXPECT_TRUE(first.HasSetWildcard());
  EXPECT_FALSE(first.SetWildcardAfterOtherLines());
  after.Start(WriteScript("b", {Rep("q", "r"), Act(kOpSetWildcard).Old("$A").New("1,2,x")}), "");
  EXPECT_TRUE(after.SetWildcardAfterOtherLines());
}

TEST_F(LevelTest, WildcardTablesAreResetOnRestartOnlyWhenSetLaterInTheScript) {
  // The script defines $A after using it: a restart must start from the default tables, so the
  // first line sees $A undefined again.
  ExecutionLevel level;
  level.Start(WriteScript("s", {Act(kOpReplace).Old("$A").New("<$A>"), Act(kOpSetWildcard).Old("$A").New("1,9,x")}),
              "xx");
  RunToEnd(level);
  EXPECT_EQ(level.Text(), "xx");
  // The maximum 9 comes from the second line, which ran after the first had already failed to
  // match.
  EXPECT_EQ(level.WildcardMax(0x0E), 9);
  level.SetText("xx");
  // SetText itself resets the tables, before any step. With the maximum still at 9 the first line
  // could match xx on the second run and give a different text.
  EXPECT_EQ(level.WildcardMax(0x0E), 0);
  RunToEnd(level);
  EXPECT_EQ(level.Text(), "xx");
}

}  // namespace
}  // namespace replacer::test
