/*
 * Runs file lists end to end: a test writes small input files, hands the list text to one runner
 * through Execute, and then compares the files on disk, the backups folder and the collected
 * messages. The fixture's script doubles each "a", so the length of a result tells how often a
 * text was converted. Backup names depend on the global run time, and the default folder and the
 * loaded paths are globals too, so the order of runs and checks inside a test matters. Name,
 * filter and tidying rules are checked directly through the runner's static functions.
 */
#include <unistd.h>

#include "BatchTestSupport.h"
#include "foundation/messages/FileDialogs.h"
#include "replacer/batch/FilesListRun.h"
#include "replacer/engine/EngineHooks.h"

namespace replacer::test {
namespace {

class FilesListRunTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    UseDoublingScript();
  }
  // The dialog runner is global, and the ones set here capture locals of a test body by reference.
  // Those locals are gone once the body returns, so the runner is emptied before the base class
  // tears down.
  void TearDown() override {
    SetFileDialogRunner({});
    BatchTest::TearDown();
  }
  // Both fields are set on each call, so a run without the second argument goes back to converting
  // in place even after a run into "*.tmp" files.
  void Execute(const std::string& list, bool tmp = false) {
    run_.list = list;
    run_.outputToTmp = tmp;
    run_.Execute();
  }
  // The name is built from g_ListRunTime as it stands at the moment of the call, so ask for it
  // after the run whose backup is wanted.
  std::string BackupOf(const std::string& path) const {
    return plat::JoinPath(g_BackupsFolder, FilesListRun::BackupName(g_ListRunTime, path));
  }
  std::vector<plat::FolderEntry> Backups() const { return plat::ListFolder(g_BackupsFolder); }

  FilesListRun run_{host_};
};

// A backup name is the time as eight hex digits padded with zeros, three blanks, and the path with
// each "/" written as three blanks. A leading "/" therefore gives six blanks in a row after the
// digits. The colon of a drive becomes ";", while colons and semicolons further on stay as they
// are, so the path can be read back.
TEST(FilesListNames, BackupNamesAndTheirPaths) {
  struct Case {
    std::int64_t time;
    const char* path;
    const char* name;
  } cases[] = {
      {0x5f5e1000, "/home/u/x/f.txt", "5f5e1000      home   u   x   f.txt"},
      {0x1, "C:/books/b.txt", "00000001   C;   books   b.txt"},
      {0xabc, "/a/semi;colon:too", "00000abc      a   semi;colon:too"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FilesListRun::BackupName(c.time, c.path), c.name);
    EXPECT_EQ(FilesListRun::OriginalPathFromBackup(std::string("/x/Backups/") + c.name), c.path);
    EXPECT_EQ(FilesListRun::OriginalPathFromBackup(c.name), c.path);
  }
  // Eight digits and three blanks make a prefix of 11 characters. Names of 10 or 11 characters
  // leave no path and give an empty string; the twelfth character is the first one of the path.
  EXPECT_EQ(FilesListRun::OriginalPathFromBackup("/x/Backups/0123456789"), "");
  EXPECT_EQ(FilesListRun::OriginalPathFromBackup("/x/Backups/01234567890"), "");
  EXPECT_EQ(FilesListRun::OriginalPathFromBackup("/x/Backups/01234567890a"), "a");
}

// A name that starts with "/" or a drive counts as absolute and ignores the default folder. An
// empty name stays empty instead of turning into the folder itself.
TEST(FilesListNames, FullPathsJoinOnlyRelativeNames) {
  struct Case {
    const char* folder;
    const char* name;
    const char* full;
  } cases[] = {
      {"", "f.txt", "f.txt"},
      {"/d", "f.txt", "/d/f.txt"},
      {"/d/", "f.txt", "/d/f.txt"},
      {"/d", "/abs/f.txt", "/abs/f.txt"},
      {"/d", "C:/win/f.txt", "C:/win/f.txt"},
      // Only the join is collapsed; the path's own doubled separators stay.
      {"/d//e", "a//b.txt", "/d//e/a//b.txt"},
      {"/d", "", ""},
  };
  for (const Case& c : cases) {
    g_ListDefaultFolder = c.folder;
    EXPECT_EQ(FilesListRun::MakeFullPath(c.name), c.full) << c.folder << " + " << c.name;
  }
  // This test has no fixture to put the global folder back, so it must be cleared here or later
  // tests would resolve relative names against "/d".
  g_ListDefaultFolder.clear();
}

TEST_F(FilesListRunTest, AFileIsBackedUpAndConvertedInPlace) {
  std::string f = Write("books/f.txt", "a");
  Execute(f + "\r\n");
  // The streamed text is evaluated only when the check fails, and then there is at least one
  // message, so index 0 never reads from an empty vector.
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_EQ(Read(f), "aa");
  EXPECT_EQ(Read(BackupOf(f)), "a");
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(FilesListRunTest, TmpOutputMakesNoBackupAndLeavesTheFile) {
  std::string f = Write("books/f.txt", "a");
  // The list has no line break at its end; the last line counts all the same.
  Execute(f, true);
  EXPECT_EQ(Read(f), "a");
  EXPECT_EQ(Read(f + ".tmp"), "aa");
  EXPECT_TRUE(Backups().empty());
}

// Within one run a path has just one backup name, as the name holds only the time and the path.
// The second backup would overwrite the true original with converted text, so the run stops there:
// f was converted once ("aa", not "aaaa") and g is never reached.
TEST_F(FilesListRunTest, TheSameFileTwiceStopsAtTheSecondBackup) {
  std::string f = Write("books/f.txt", "a");
  std::string g = Write("books/g.txt", "a");
  Execute(f + "\r\n" + f + "\r\n" + g + "\r\n");
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to create backup for file '" + f + "'!"});
  EXPECT_EQ(Read(f), "aa");
  EXPECT_EQ(Read(g), "a");
}

// Three blanks stand for a separator, so "a   b.txt" would be read back as "a/b.txt". In "a
// /b.txt" the blank and the separator make four blanks in a row, which can be read as "a/ b.txt".
// Restoring would put such a file in a wrong place, so it is refused before anything is converted.
TEST_F(FilesListRunTest, APathThatItsBackupNameCannotGiveBackIsRefused) {
  for (const char* name : {"books/a   b.txt", "books/a /b.txt"}) {
    messages_.clear();
    std::string f = Write(name, "a");
    Execute(f);
    EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to create backup for file '" + f + "'!"});
    EXPECT_EQ(Read(f), "a");
  }
  EXPECT_TRUE(Backups().empty());
}

TEST_F(FilesListRunTest, AResultThatCannotBeWrittenStopsTheRun) {
  std::string f = Write("books/f.txt", "a");
  std::string g = Write("books/g.txt", "a");
  {
    // The first replacing write is the backup, the second the result.
    plat::FailingWrite fail(2);
    Execute(f + "\r\n" + g);
  }
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to write file '" + f + "'!"});
  EXPECT_EQ(Read(f), "a");
  EXPECT_EQ(Read(g), "a");
}

// The run's files go to disk together, yet every line sees the files as the lines before left
// them, and each backup is a file of its own.
TEST_F(FilesListRunTest, LinesAfterAFileSeeItConverted) {
  // The first line turns f into "aa"; loadmain must read that text and not the old one on disk, so
  // run makes "aaaa" of it and save puts that into h.txt. The backup of f still holds the "a" from
  // before the run.
  std::string f = Write("books/f.txt", "a");
  std::string g = Write("books/g.txt", "a");
  Execute(f + "\r\n" + g + "\r\nloadmain " + f + "\r\nrun\r\nsave " + PathOf("books/h.txt") + "\r\n", false);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_EQ(Read(f), "aa");
  EXPECT_EQ(Read(g), "aa");
  EXPECT_EQ(Read(PathOf("books/h.txt")), "aaaa");
  EXPECT_EQ(Read(BackupOf(f)), "a");
  // Converted again into "*.tmp" files, twice: the later result stands.
  Execute(f + "\r\n" + f + "\r\n", true);
  // Both lines read f itself, which holds "aa", and not the "*.tmp" file of the line before, hence
  // four letters and not eight. Naming f twice is no error here because this mode makes no
  // backups.
  EXPECT_EQ(Read(f + ".tmp"), "aaaa");
  // A write into the file in place later leaves its backup as it was.
  std::FILE* in = std::fopen(f.c_str(), "r+b");
  ASSERT_NE(in, nullptr);
  std::fputs("zz", in);
  std::fclose(in);
  EXPECT_EQ(Read(BackupOf(f)), "a");
  // One backup each for f and g: saving to the new h.txt and writing "*.tmp" files add none.
  EXPECT_EQ(Backups().size(), 2u);
  std::vector<std::string> names;
  for (const auto& e : plat::ListFolder(PathOf("books"))) names.push_back(e.name);
  // Comparing the whole folder also shows that no intermediate file is left behind.
  EXPECT_EQ(names, (std::vector<std::string>{"f.txt", "f.txt.tmp", "g.txt", "h.txt"}));
}

TEST_F(FilesListRunTest, AUsersBreakStopsTheRunWithoutWriting) {
  std::string f = Write("books/f.txt", "a");
  std::string g = Write("books/g.txt", "a");
  // The break key reads as held down from the start. The run notices it after the backup of f is
  // made but before a result is written, which is why one backup exists although both files are
  // unchanged.
  session_.SetKeyState([] { return true; });
  Execute(f + "\r\n" + g);
  session_.SetKeyState({});
  EXPECT_TRUE(g_UserBreak);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Read(f), "a");
  EXPECT_EQ(Read(g), "a");
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(FilesListRunTest, CommandsLoadRunAndSave) {
  std::string f = Write("books/f.txt", "a");
  std::string abs = Write("other/f.txt", "aaa");
  // Blanks between a command and its argument may repeat, and the unknown line "xy" is passed
  // over. "save main" writes to the path that loadmain resolved, here books/f.txt, and as that
  // file exists it is backed up first.
  Execute("defaultpath " + PathOf("books") + "\r\nloadmain   f.txt\r\nxy\r\nrun\r\nsave main\r\n");
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_EQ(g_ListMainPath, f);
  EXPECT_EQ(Read(f), "aa");
  EXPECT_EQ(Read(BackupOf(f)), "a");
  // An absolute name ignores the default folder; "save" to a new file needs no backup.
  Execute("defaultpath " + PathOf("books") + "\r\nloadmain " + abs + "\r\nrun\r\nsave new.txt\r\n");
  EXPECT_EQ(Read(PathOf("books/new.txt")), "aaaaaa");
  EXPECT_TRUE(messages_.empty());
}

// An unknown word and a plain line naming a missing file are skipped without a message. A load
// command whose file is missing stops the run instead, as the next test shows.
TEST_F(FilesListRunTest, SecondTextAndUnknownWordsGoOn) {
  std::string s = Write("books/s.txt", "second");
  Execute("loadsecond " + s + "\r\nnosuchword at all\r\n" + PathOf("books/missing.txt") + "\r\n");
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(session_.GetSecondText(), "second");
  EXPECT_EQ(g_ListSecondPath, s);
}

// In each list the second line would set g_ListMainPath to f, so that path shows whether the run
// went on. "save main" fails because no main text has been loaded yet. The messages quote the
// command with its outer blanks removed but the inner ones kept, as in 'loadsecond  nofile.txt'.
// Saving onto an existing folder already fails at the backup.
TEST_F(FilesListRunTest, FailedCommandsStopTheRunWithTheirMessage) {
  std::string f = Write("books/f.txt", "a");
  struct Case {
    std::string list;
    std::string message;
  } cases[] = {
      {"save main\r\nloadmain " + f, "ERROR: fail to execute command 'save main'!"},
      {"  loadmain  \t\r\nloadmain " + f, "ERROR: fail to execute command 'loadmain'!"},
      {"loadmain nofile.txt\r\nloadmain " + f, "EROR: fail to read file 'nofile.txt'!"},
      {"loadsecond  nofile.txt \r\nloadmain " + f, "ERROR: cant execute 'loadsecond  nofile.txt'!"},
      {"save " + PathOf("books") + "\r\nloadmain " + f,
       "ERROR: fail to create backup for file '" + PathOf("books") + "'!"},
  };
  for (const Case& c : cases) {
    messages_.clear();
    Execute(c.list);
    EXPECT_EQ(messages_, std::vector<std::string>{c.message}) << c.list;
    // The line after the failure was not executed.
    EXPECT_NE(g_ListMainPath, f);
  }
}

TEST_F(FilesListRunTest, DropFilterAndTidying) {
  EXPECT_EQ(FilesListRun::MakeDropFilter("*.txt"), ".txt");
  // An empty filter lets every file through.
  EXPECT_EQ(FilesListRun::MakeDropFilter("*.*"), "");
  EXPECT_EQ(FilesListRun::MakeDropFilter("book.*"), "book.");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a \r\n   b\r\n", "a\r\nb\r\n"},
      {"a\r\n\r\n\r\n\r\nb", "a\r\nb"},
      {"a\r\n \r\n b  \r\n", "a\r\nb\r\n"},
      {"in a line  stays", "in a line  stays"},
  };
  // Blanks at both ends of a line go before empty lines are dropped; otherwise the line holding a
  // single blank in the third case would survive. Blanks inside a line stay, and no line break is
  // added to a last line without one.
  for (const Case& c : cases) {
    std::string s = c.in;
    FilesListRun::TidyList(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST_F(FilesListRunTest, ADroppedFolderAddsEveryMatchingFileOnce) {
  std::string a = Write("drop/a.txt", "");
  std::string b = Write("drop/sub/deep/b.txt", "");
  Write("drop/sub/c.dat", "");
  // A link back to the folder and one out of it lead the walk nowhere.
  ASSERT_EQ(::symlink(plat::ToSystemPath(PathOf("drop")).c_str(), plat::ToSystemPath(PathOf("drop/sub/loop")).c_str()),
            0);
  Write("outside/x.txt", "");
  ASSERT_EQ(::symlink(plat::ToSystemPath(PathOf("outside")).c_str(), plat::ToSystemPath(PathOf("drop/out")).c_str()),
            0);
  run_.list = "first line  \r\n\r\n";
  run_.dropFilter = "*.txt";
  run_.OnDropFiles({PathOf("drop")});
  // The trailing slash and the file dropped by itself lead to paths already in the list, so this
  // second drop adds nothing.
  run_.OnDropFiles({PathOf("drop/"), a});
  EXPECT_EQ(run_.list, "first line\r\n" + a + "\r\n" + b + "\r\n");
  // Without a filter every file comes.
  run_.list.clear();
  run_.dropFilter = "*.*";
  run_.OnDropFiles({PathOf("drop/sub")});
  EXPECT_EQ(run_.list, PathOf("drop/sub/c.dat") + "\r\n" + b + "\r\n");
}

// Searching the list text for the path and its line break would find it at the end of the "/x..."
// line. Duplicates have to be recognised by whole lines.
TEST_F(FilesListRunTest, ADroppedFileIsNotTakenForALineThatEndsWithIt) {
  std::string a = Write("a.txt", "");
  run_.list = "/x" + a + "\r\n";
  run_.OnDropFiles({a});
  EXPECT_EQ(run_.list, "/x" + a + "\r\n" + a + "\r\n");
}

TEST_F(FilesListRunTest, ListsAreKeptByteForByte) {
  // The two high bytes are not valid UTF-8, so any decoding of the text on its way to disk or back
  // would alter them.
  run_.list = "loadmain f\r\nrun\r\n\xE0\xE1\r\n";
  std::string path = plat::JoinPath(g_FilesListsFolder, "x.lst");
  SetFileDialogRunner([&](const FileDialogRequest& r) -> std::optional<std::string> {
    EXPECT_EQ(r.initialFolder, g_FilesListsFolder);
    EXPECT_EQ(r.title, r.open ? "Select list file to open" : "Select list file to save");
    return path;
  });
  run_.OnSaveList();
  EXPECT_EQ(Read(path), run_.list);
  std::string saved = run_.list;
  // Emptying the list first makes sure that the text compared below comes from the file.
  run_.OnClearAll();
  run_.OnLoadList();
  EXPECT_EQ(run_.list, saved);
  EXPECT_EQ(ListToCrLf("a\nb\r\nc"), "a\r\nb\r\nc");
  EXPECT_EQ(ListFromCrLf("a\r\nb\r\n"), "a\nb\n");
}

TEST_F(FilesListRunTest, RestoreBringsBackupsHomeUntilThePromptIsCancelled) {
  std::string f = Write("books/f.txt", "a");
  std::string g = Write("books/g.txt", "a");
  Execute(f + "\r\n" + g);
  ASSERT_EQ(Read(f), "aa");
  // Both paths are computed now, while g_ListRunTime still belongs to the run that made the
  // backups. The prompt below holds answers and prompts by reference, so assigning them anew later
  // arms it again.
  std::vector<std::string> answers = {BackupOf(f), BackupOf(g)};
  int prompts = 0;
  SetFileDialogRunner([&](const FileDialogRequest& r) -> std::optional<std::string> {
    EXPECT_EQ(r.title, "Select a file to restore");
    EXPECT_EQ(r.initialFolder, g_BackupsFolder);
    // A cancelled prompt ends the restoring and is not counted, so prompts stays at 2 although the
    // dialog is asked a third time.
    if (prompts >= static_cast<int>(answers.size())) return std::nullopt;
    return answers[static_cast<std::size_t>(prompts++)];
  });
  run_.OnRestore();
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(Read(f), "a");
  EXPECT_EQ(Read(g), "a");
  EXPECT_TRUE(Backups().empty());
  EXPECT_TRUE(messages_.empty());

  // "short.txt" has nine characters, fewer than the 11 of the prefix, so no original path can be
  // got from it. The file is kept for the user to restore by hand.
  std::string bad = Write("Backups/short.txt", "x");
  answers = {bad};
  prompts = 0;
  run_.OnRestore();
  EXPECT_EQ(messages_, std::vector<std::string>{"INTERNAL ERROR: Fail to restore (1) Please restore manually!"});
  EXPECT_TRUE(plat::FileExists(bad));
}

TEST_F(FilesListRunTest, ACommandIsNotTakenForAFileOfItsName) {
  std::string file = Write("run", "a");
  const std::string here = plat::CurrentFolder();
  // With the test folder as current folder, the bare line "run" would also be a valid relative
  // path to the file just written. The command must win: the input text is converted and the file
  // stays "a".
  ASSERT_TRUE(plat::SetCurrentFolder(root_));
  session_.SetInputText("in a");
  Execute("run\r\n");
  plat::SetCurrentFolder(here);
  EXPECT_EQ(Read(file), "a");
  EXPECT_EQ(session_.GetOutputText(), "in aa");
}

TEST_F(FilesListRunTest, TheCommandsHelp) {
  EXPECT_EQ(std::string(kFilesListCommandsHelp).rfind("Commands example\r\n\r\nloadscript", 0), 0u);
}

// The new script turns "aa" into "bb"; the fixture's doubling script would have given "aaaa".
TEST_F(FilesListRunTest, LoadScriptReplacesTheList) {
  std::string script = WriteScriptFile("other.rep", {Act(kOpReplace).Old("a").New("b")});
  std::string f = Write("books/f.txt", "aa");
  Execute("loadscript " + script + "\r\n" + f);
  EXPECT_EQ(Read(f), "bb");
}

}  // namespace
}  // namespace replacer::test
