/*
 * Drives ReplacerSession through real files in the test's own folders: scripts, the recent list,
 * the texts, whole-file conversion and the last-use state. A typical test writes a file, calls the
 * session and then compares its rows or texts, or the bytes it wrote to disk. Part of the state is
 * global, such as g_CurrentRow, g_ScriptModified and g_RecentFiles, so tests set these before a
 * call and read them after it. Messages gather in messages_ in the order they appear and are often
 * compared as a whole list, so one message too many fails the test too.
 */
#include "AppTestSupport.h"
#include "replacer/ReplacerSession.h"

namespace replacer::test {
namespace {

class SessionFilesTest : public AppTest {
 protected:
  ReplacerSession session_;
  // The line of an action with nothing set. Expectations are built from it instead of a
  // spelled-out text, so they follow the line format when that changes.
  static std::string DefaultLine() { return ScriptAction().FormatActionLine(); }
};

TEST_F(SessionFilesTest, ScriptFileRowsAndSavedLines) {
  const std::string a = Act(kOpReplace).Old("a b").New("x");
  const std::string b = Act(kOpWrap, kScopeLineByLine).Old("<").New(">").Disabled();
  // The three line ends differ on purpose: CRLF, then a bare LF, then none at the end of the file.
  // Four rows show that both kinds split and that the last piece counts without a line end.
  std::string path = Write("s.rep", a + "\r\n\r\n" + b + "\nnot an action");
  // Both globals start at values that the load has to reset, to no current row and to an
  // unmodified script.
  g_CurrentRow = 2;
  g_ScriptModified = true;
  ASSERT_TRUE(session_.LoadScript(path, true));
  ASSERT_EQ(session_.RowCount(), 4);
  EXPECT_EQ(session_.Row(0).line, a);
  EXPECT_TRUE(session_.Row(0).checked);
  // A blank line and a line that is no action become default actions.
  EXPECT_EQ(session_.Row(1).line, DefaultLine());
  EXPECT_EQ(session_.Row(2).line, b);
  EXPECT_FALSE(session_.Row(2).checked);
  EXPECT_EQ(session_.Row(3).line, DefaultLine());
  EXPECT_EQ(g_CurrentRow, -1);
  EXPECT_FALSE(g_ScriptModified);
  EXPECT_TRUE(messages_.empty());

  session_.AppendEmptyRow();  // a row without an action is not written
  std::string out = PathOf("out.rep");
  ASSERT_TRUE(session_.SaveScript(out, true));
  // Five rows give four lines. The blank line and the unreadable one became default actions on
  // loading and are written as such, so saving does not bring the source text back. The bare LF
  // becomes CRLF, and the last line gets a line end too.
  EXPECT_EQ(Read(out), a + "\r\n" + DefaultLine() + "\r\n" + b + "\r\n" + DefaultLine() + "\r\n");

  // A file that cannot be read empties the list; the message only when asked for.
  EXPECT_FALSE(session_.LoadScript(PathOf("missing.rep"), false));
  EXPECT_EQ(session_.RowCount(), 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(session_.LoadScript(PathOf("missing.rep"), true));
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to read file!"});
  // Saving does not create missing folders, so a path below one fails.
  EXPECT_FALSE(session_.SaveScript(PathOf("no/such/folder/x.rep"), true));
  EXPECT_EQ(messages_.back(), "ERROR: fail to save file!");
}

TEST_F(SessionFilesTest, ScriptLinesAreTakenWholeHoweverLong) {
  // Three million characters, far more than a usual line buffer holds. The whole text is compared,
  // not its length alone, so a changed character shows as well as a cut.
  const std::string longOld(3'000'000, 'q');
  const std::string line = Act(kOpReplace).Old(longOld).New("x");
  std::string path = Write("long.rep", line + "\r\n");
  ASSERT_TRUE(session_.LoadScript(path, true));
  ASSERT_EQ(session_.RowCount(), 1);
  EXPECT_EQ(session_.RowAction(0).oldText, longOld);
}

TEST_F(SessionFilesTest, CheckBoxesRewriteTheLineWithoutModifyingTheScript) {
  session_.AppendRow(Act(kOpReplace).Old("a").New("b").a);
  session_.SetRowChecked(0, false);
  // The enabled state is part of the action line, so clearing the box must give the same text as
  // building the action with Disabled().
  EXPECT_EQ(session_.Row(0).line, std::string(Act(kOpReplace).Old("a").New("b").Disabled()));
  EXPECT_FALSE(session_.Row(0).checked);
  EXPECT_FALSE(g_ScriptModified);
  // Changing a check box does not refresh the caption: it stays empty until UpdateCaption runs.
  EXPECT_EQ(session_.LastCaption(), "");
  session_.UpdateCaption();
  EXPECT_EQ(session_.LastCaption(), "Duvorizev v1.0  -  Untitled");
  g_ScriptModified = true;
  // The caption joins the program name, the script name with an asterisk when modified, and the
  // optional note. The percent sign in the note has to come through as plain text and not start a
  // format.
  session_.UpdateCaption("50% done");
  EXPECT_EQ(session_.LastCaption(), "Duvorizev v1.0  -  Untitled*  -  50% done");
}

TEST_F(SessionFilesTest, SelectedScriptHoldsTheCurrentActionEnabledAndTheWildcardRows) {
  std::string path = PathOf("single.rep");
  // Rows 0 and 2 are both disabled, to tell the two rules apart. The wildcard row is copied as it
  // stands and stays disabled, the current row is written enabled, and row 1, which is neither, is
  // left out.
  session_.AppendRow(Act(kOpSetWildcard).Old("$A").New("1,3,x").Disabled().a);
  session_.AppendRow(Act(kOpReplace).Old("a").New("b").a);
  session_.AppendRow(Act(kOpRemove).Old("c").Disabled().a);
  EXPECT_FALSE(session_.SaveSelectedScript(path));  // no current row
  // A refused save must not leave an empty file behind.
  EXPECT_FALSE(plat::FileExists(path));
  g_CurrentRow = 2;
  ASSERT_TRUE(session_.SaveSelectedScript(path));
  EXPECT_EQ(Read(path), session_.Row(0).line + "\r\n" + std::string(Act(kOpRemove).Old("c")) + "\r\n");
}

TEST_F(SessionFilesTest, OpenScriptNamesItAndKeepsTheRecentList) {
  std::string s1 = WriteScriptFile("Scripts/one.rep", {Act(kOpReplace).Old("a").New("b")});
  std::string s2 = WriteScriptFile("Scripts/two.rep", {});
  session_.OpenScript(s1);
  EXPECT_EQ(g_CurrentScriptName, "one.rep");
  session_.OpenScript(s2);
  // Opening one, two and one again gives two entries, not three: a path already in the list moves
  // to the front.
  session_.OpenScript(s1);
  ASSERT_EQ(g_RecentFileCount, 2);
  EXPECT_EQ(g_RecentFiles[0], s1);
  EXPECT_EQ(g_RecentFiles[1], s2);
  // A path that no longer exists: the message, an empty list, the name taken all the same.
  session_.OpenScript(PathOf("gone.rep"));
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to read file!"});
  EXPECT_EQ(session_.RowCount(), 0);
  EXPECT_EQ(g_CurrentScriptName, "gone.rep");
  EXPECT_EQ(g_RecentFiles[0], PathOf("gone.rep"));
  // Each new name goes to the front and pushes the oldest off the end. After f0 to f39 the list
  // runs from f39 down to f8, which is 32 names, and the three scripts opened before are gone.
  for (int i = 0; i < 40; ++i) session_.AddRecentFile("f" + std::to_string(i));
  EXPECT_EQ(g_RecentFileCount, kMaxRecentFiles);
  EXPECT_EQ(g_RecentFiles[0], "f39");
  EXPECT_EQ(g_RecentFiles[kMaxRecentFiles - 1], "f8");
}

TEST_F(SessionFilesTest, RecentFilesFileKeepsItsOtherKeys) {
  // The file claims 40 entries, more than the list holds. Loading keeps the first 32, p0 to p31,
  // and the saved size is then 32, not 40.
  std::string cfg = "[General]\r\nOther=keep me\r\n[RecentllyUsedFiles]\r\nsize=40\r\n";
  for (int i = 0; i < 40; ++i) cfg += "File" + std::to_string(i) + "=p" + std::to_string(i) + "\r\n";
  ASSERT_TRUE(plat::WriteFileAtomic(g_ReplacerConfigPath, cfg));
  session_.LoadRecentFiles();
  ASSERT_EQ(g_RecentFileCount, 32);
  EXPECT_EQ(g_RecentFiles[31], "p31");
  // p5 is already listed, so it moves from sixth place to the front. The count stays 32 and p0
  // becomes File1.
  session_.AddRecentFile("p5");
  g_CurrentScriptName = "x.rep";
  ASSERT_TRUE(session_.SaveRecentFiles());
  std::string saved = Read(g_ReplacerConfigPath);
  // The current script's name is added at the end of [General], behind the key that the session
  // does not know and has to keep.
  EXPECT_NE(saved.find("Other=keep me\r\nLastUsedFile=x.rep\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("size=32\r\nFile0=p5\r\nFile1=p0\r\n"), std::string::npos) << saved;
  // No configuration file: no recent scripts.
  plat::RemoveFile(g_ReplacerConfigPath);
  session_.LoadRecentFiles();
  EXPECT_EQ(g_RecentFileCount, 0);
}

TEST_F(SessionFilesTest, TextFilesAreTakenAndWrittenByteForByte) {
  // The length from the literal itself: it holds a zero byte, so the text is not cut there.
  static constexpr char kText[] = "line\r\nlone\rcr\nzero\0byte\xE0\xFA last";
  // The array's size includes the literal's terminating zero, which is not part of the text, hence
  // the minus one.
  const std::string text(kText, sizeof kText - 1);
  std::string in = Write("in.txt", text);
  ASSERT_TRUE(session_.LoadInputFile(in, true));
  EXPECT_EQ(session_.GetInputText(), text);
  std::string copy = PathOf("copy.txt");
  ASSERT_TRUE(session_.SaveInputFile(copy, true));
  EXPECT_EQ(Read(copy), text);
  ASSERT_TRUE(session_.LoadSecondFile(in, true));
  ASSERT_TRUE(session_.SaveSecondFile(copy, true));
  EXPECT_EQ(Read(copy), text);

  // Old output is set first because loading a main file has to clear it; otherwise a result of the
  // previous text could be saved as if it belonged to the new one.
  session_.SetOutputText("old output");
  ASSERT_TRUE(session_.LoadMainFile(in));
  EXPECT_EQ(session_.GetOutputText(), "");
  session_.SetOutputText(text);
  ASSERT_TRUE(session_.SaveOutputFile(copy));
  EXPECT_EQ(Read(copy), text);
  EXPECT_TRUE(messages_.empty());

  // Failures: messages only when asked for, and the texts stay.
  EXPECT_FALSE(session_.LoadInputFile(PathOf("missing.txt"), false));
  EXPECT_FALSE(session_.LoadMainFile(PathOf("missing.txt")));
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(session_.LoadInputFile(PathOf("missing.txt"), true));
  EXPECT_FALSE(session_.SaveSecondFile(root_, true));  // a folder cannot become a text file
  EXPECT_EQ(messages_, (std::vector<std::string>{"ERROR: fail to load text file!", "ERROR: fail to save text file!"}));
  EXPECT_EQ(session_.GetInputText(), text);
  EXPECT_FALSE(session_.SaveOutputFile(PathOf("no/folder/x.txt")));
}

TEST_F(SessionFilesTest, ConvertFile) {
  const std::string line = Act(kOpReplace).Old("a").New("b");
  session_.AppendRow(ScriptAction());
  ASSERT_TRUE(session_.LoadScript(WriteScriptFile("s.rep", {line}), false));
  std::string empty = Write("empty.txt", "");
  // Both texts are filled first, so that finding them empty below proves that the failed
  // conversion cleared them.
  session_.SetInputText("x");
  session_.SetOutputText("y");
  // An empty source counts as a failure, and no target is created.
  EXPECT_FALSE(session_.ConvertFile(empty, PathOf("t.txt")));
  EXPECT_EQ(session_.GetInputText(), "");
  EXPECT_EQ(session_.GetOutputText(), "");
  EXPECT_FALSE(plat::FileExists(PathOf("t.txt")));
  // The whole output goes to the target, a zero byte included.
  std::string src = Write("src.txt", std::string("a\0a\na", 5));
  ASSERT_TRUE(session_.ConvertFile(src, PathOf("t.txt")));
  // Five bytes become six: each a turns into b, the zero stays, and the lone LF becomes CRLF. Both
  // lengths are given because a plain literal would end at the zero byte.
  EXPECT_EQ(Read(PathOf("t.txt")), std::string("b\0b\r\nb", 6));
}

TEST_F(SessionFilesTest, LastUseRoundTrip) {
  session_.AppendRow(Act(kOpReplace).Old("a").New("b").a);
  session_.SetInputText("main\r\n");
  session_.SetSecondText("second");
  session_.AddRecentFile("r.rep");
  session_.SaveLastUse();
  EXPECT_EQ(Read(g_LastScriptPath), session_.Row(0).line + "\r\n");
  // A second session plays the next start of the program. Its rows and texts are its own, so what
  // it shows was read back from the files written above.
  ReplacerSession next;
  next.LoadRecentFiles();
  next.RestoreLastUse();
  ASSERT_EQ(next.RowCount(), 1);
  EXPECT_EQ(next.GetInputText(), "main\r\n");
  EXPECT_EQ(next.GetSecondText(), "second");
  EXPECT_EQ(g_RecentFiles[0], "r.rep");
  // The restored rows come from the last-use file, not from a script that was opened by name, so
  // the script counts as untitled.
  EXPECT_EQ(g_CurrentScriptName, "Untitled");
}

TEST_F(SessionFilesTest, FoldersLiveInTheUserFolder) {
  EXPECT_TRUE(plat::FolderExists(g_ScriptsFolder));
  for (const std::string* f : {&g_ScriptsFolder, &g_LoadSaveFolder, &g_FilesListsFolder, &g_BackupsFolder}) {
    EXPECT_EQ(plat::FolderOf(*f), user_);
    EXPECT_TRUE(plat::FolderExists(*f)) << *f;
  }
  for (const std::string* f :
       {&g_LastTextPath, &g_LastText2Path, &g_LastScriptPath, &g_SingleScriptPath, &g_ReplacerConfigPath})
    EXPECT_EQ(plat::FolderOf(*f), user_);
  EXPECT_EQ(plat::FileNameOf(g_ReplacerConfigPath), "UserConfig.cfg");
  // Called scripts: the user's own first, then the program's.
  Write("program/Scripts/both.rep", "");
  Write("program/Scripts/shipped.rep", "");
  Write("user/Scripts/both.rep", "");
  EXPECT_EQ(FindScriptFile("both"), plat::JoinPath(g_ScriptsFolder, "both.rep"));
  EXPECT_EQ(FindScriptFile("shipped"), plat::JoinPath(g_ProgramScriptsFolder, "shipped.rep"));
  // A name found in neither folder still gives a path, the one in the user's folder. A result
  // therefore does not prove that the file exists.
  EXPECT_EQ(FindScriptFile("none"), plat::JoinPath(g_ScriptsFolder, "none.rep"));
}

}  // namespace
}  // namespace replacer::test
