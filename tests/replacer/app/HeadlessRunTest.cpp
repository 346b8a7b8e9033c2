// The Replacer executable started the way the reader's program starts it: a command file as
// its whole command line, no display, a home folder of its own.
#include <cstdio>

#include "AppTestSupport.h"
#include "platform/Process.h"

namespace replacer::test {
namespace {

class HeadlessRunTest : public AppTest {
 protected:
  struct Result {
    int exitCode = -1;
    std::string err;
  };
  Result Run(const std::string& commandFile, const std::string& shellPrefix = {}) {
    std::string errPath = PathOf("stderr.txt");
    std::FILE* f = plat::OpenFile(errPath, "wb");
    EXPECT_NE(f, nullptr);
    std::vector<std::string> args = {"/usr/bin/env",    "-u", "DISPLAY",       "-u",
                                     "WAYLAND_DISPLAY", "-u", "XDG_DATA_HOME", "HOME=" + Home()};
    if (shellPrefix.empty()) {
      args.push_back(REPLACER_EXE);
      args.push_back(commandFile);
    } else {
      args.insert(args.end(), {"/bin/sh", "-c", shellPrefix + " exec \"$0\" \"$1\"", REPLACER_EXE, commandFile});
    }
    plat::ProcessResult r = plat::RunProcess(args, true, plat::kWaitForever, fileno(f));
    std::fclose(f);
    Result out;
    out.exitCode = r.state == plat::ProcessState::Ended ? r.exitCode : -1;
    out.err = Read(errPath);
    return out;
  }
  std::string Home() const { return PathOf("home"); }
  std::string UserFolder() const { return plat::JoinPath(Home(), ".local/share/Replacer"); }
  // The command file the reader's program writes to convert one book.
  std::string BookCommands(const std::string& script, const std::string& book) {
    return Write("ReplacerTempScript.txt",
                 "hide\r\nload " + script + "\r\nload " + book + "\r\nreplace\r\nsave " + book + "\r\nexit\r\n");
  }
};

TEST_F(HeadlessRunTest, TheReadersCommandFileConvertsABookWithoutAWindow) {
  std::string script =
      WriteScriptFile("DownloadsManager/Replacer/Scripts/final.rep",
                      {Act(kOpReplace).Old("$D").New("[$D]"), Act(kOpWrap, kScopeLineByLine).Old("<").New(">")});
  std::string book = Write("Books/book.txt", "page 12 and 345\r\nline 6\r\n");
  Result r = Run(BookCommands(script, book));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read(book), "<page [12] and [345]>\r\n<line [6]>\r\n<>");
  // A run without a window leaves no file of the last use behind.
  for (const char* name : {"last.txt", "last2.txt", "ReplacerLast.txt", "ReplacerTempSingle.txt", "UserConfig.cfg"})
    EXPECT_FALSE(plat::PathExists(plat::JoinPath(UserFolder(), name))) << name;
  EXPECT_TRUE(plat::FolderExists(plat::JoinPath(UserFolder(), "Scripts")));
  // This build of the program has no window library in it, so it cannot open a window.
  std::string exe = Read(REPLACER_EXE);
  EXPECT_EQ(exe.find("libgtk"), std::string::npos);
  EXPECT_EQ(exe.find("libwx_"), std::string::npos);
}

TEST_F(HeadlessRunTest, HebrewFileNames) {
  // The command line and the command file name files in the Hebrew code page; the file system
  // holds their names in UTF-8.
  std::string script = WriteScriptFile(H("סקריפט.rep"), {Act(kOpReplace).Old(H("א")).New(H("ב"))});
  std::string book = Write(H("ספרים/ספר.txt"), H("אאא"));
  Result r = Run(Write(H("פקודות.txt"), "hide\nload " + script + "\nload " + book + "\nreplace\nsave " + book + "\n"));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read(book), H("בבב"));
}

TEST_F(HeadlessRunTest, LineEndsOfTheResult) {
  std::string script = WriteScriptFile("s.rep", {Act(kOpReplace).Old("x").New("y")});
  std::string empty = Write("empty.rep", "");
  const std::string mixed = "ax\r\nb\nc\rdx";
  struct Case {
    const char* name;
    std::string script;
    std::string input;
    std::string output;
  } cases[] = {
      {"CR LF through a script", script, "ax\r\nbx\r\n", "ay\r\nby\r\n"},
      {"LF through a script", script, "ax\nbx\n", "ay\r\nby\r\n"},
      {"empty script", empty, mixed, mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string book = Write("book.txt", c.input);
    Result r = Run(BookCommands(c.script, book));
    EXPECT_EQ(Read(book), c.output);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(HeadlessRunTest, FailuresShowTheirMessagesAndGiveAnErrorStatus) {
  std::string in = Write("in.txt", "abc");
  std::string bad = PathOf("no/such/folder/out.txt");
  std::string good = PathOf("out.txt");
  Result r = Run(Write("cmd.txt", "hide\nload " + in + "\nsave " + bad + "\nreplace\nsave " + good +
                                      "\nmessage done / with a comment\n"));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err, "ERROR: fail to write file '" + bad + "'!\ndone\n");
  EXPECT_EQ(Read(good), "abc");

  std::string missing = PathOf("nothing.txt");
  r = Run(missing);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err, "ERROR: Missing script file '" + missing + "'!\n");
}

TEST_F(HeadlessRunTest, ShowWithoutADisplayEndsWithAnError) {
  std::string out = PathOf("out.txt");
  Result r = Run(Write("cmd.txt", "hide\nshow\nsave " + out + "\n"));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_FALSE(plat::PathExists(out));
  // A command file that does not begin with "hide" needs the window from the start.
  r = Run(Write("cmd2.txt", "message hello\nhide\n"));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("hello"), std::string::npos);
}

TEST_F(HeadlessRunTest, ALargeBookGoesThroughWhole) {
  std::string text;
  text.reserve(31'000'000);
  for (int i = 0; text.size() < 30'000'000; ++i) text += "line " + std::to_string(i) + " of the book\n";
  std::string book = Write("big.txt", text);
  std::string script = WriteScriptFile("s.rep", {Act(kOpReplace).Old("book").New("text")});
  Result r = Run(BookCommands(script, book));
  EXPECT_EQ(r.exitCode, 0);
  std::string expected;
  expected.reserve(text.size() + text.size() / 8);
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t lf = text.find('\n', pos);
    std::string line = text.substr(pos, lf - pos);
    expected += line.replace(line.size() - 4, 4, "text");
    expected += "\r\n";
    pos = lf + 1;
  }
  std::string got = Read(book);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);
}

TEST_F(HeadlessRunTest, ABookThatCannotBeHeldIsRefusedAndKept) {
  // Under a memory limit of 60 MB a small book converts, and a book of 100 MB cannot be read
  // whole: it is refused and stays as it was, never replaced by a cut or an empty text.
  const std::string limit = "ulimit -v 60000;";
  std::string script = WriteScriptFile("s.rep", {Act(kOpReplace).Old("a").New("b")});
  std::string small = Write("small.txt", "aaa");
  Result r = Run(BookCommands(script, small), limit);
  // A build with sanitizers cannot start under such a limit at all.
  if (r.exitCode != 0) GTEST_SKIP() << "the program does not start under a 60 MB limit here: " << r.err;
  EXPECT_EQ(Read(small), "bbb");
  std::string big = Write("big.txt", std::string(100'000'000, 'a'));
  r = Run(BookCommands(script, big), limit);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err, "ERROR: fail to load text file!!\nERROR: fail to write file '" + big + "'!\n");
  EXPECT_EQ(plat::Stat(big).size, 100'000'000u);
  std::FILE* f = plat::OpenFile(big, "rb");
  ASSERT_NE(f, nullptr);
  char buf[4] = {};
  EXPECT_EQ(std::fread(buf, 1, 4, f), 4u);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, 4), "aaaa");
}

// Command files that used to lose a book, or run a script over it wrongly: each either does
// its work or stops with a message and an error status, and leaves what is on disk alone.
TEST_F(HeadlessRunTest, CommandFilesThatCannotDoTheirWorkChangeNothingOnDisk) {
  const std::string book = "the book as it stood before the run, 44 bytes";
  std::string script = WriteScriptFile("s.rep", {Act(kOpReplace).Old("book").New("text")});
  std::string upperCase = WriteScriptFile("S2.REP", {Act(kOpReplace).Old("book").New("TEXT")});
  // Every "a" becomes "ab" through the replace table: a second run of the script over a text
  // shows whether the table of the first run was still there.
  std::string table =
      WriteScriptFile("table.rep", {Act(kOpReplaceTableAdd).Old("a").New("ab"), Act(kOpReplaceTableExecute)});
  // A repeated replace whose new text makes its old text again.
  std::string endless = WriteScriptFile("endless.rep", {Act(kOpReplace).Old("ab").New("bbaa").Repeat()});
  struct File {
    std::string name;    // in the test's folder
    std::string before;  // "": not there
    std::string after;   // "": not there
  };
  const std::string text = "the text as it stood before the run, 44 bytes";
  struct Case {
    const char* name;
    std::string commands;  // "@" stands for the test's folder
    bool fails;            // the exit status is not 0
    std::string err;       // "@" as above
    std::vector<File> files;
  } cases[] = {
      {"a misspelt command word",
       "hide\nload @/s.rep\nload @/book.txt\nrepalce\nsave @/book.txt\nexit\n",
       true,
       "ERROR: Unknown command 'repalce' on line 4 of the command file '@/cmd.txt': nothing was run!\n",
       {{"book.txt", book, book}}},
      {"an unknown word behind comments and blank lines",
       "// by hand\n\nhide\nload @/book.txt\n  Sav @/o.txt\n",
       true,
       "ERROR: Unknown command 'sav' on line 5 of the command file '@/cmd.txt': nothing was run!\n",
       {{"book.txt", book, book}, {"o.txt", "", ""}}},
      {"a text that is missing",
       "hide\nload @/s.rep\nload @/missing.txt\nreplace\nsave @/existing.txt\nexit\n",
       true,
       "ERROR: Missing text file '@/missing.txt'!\nERROR: fail to write file '@/existing.txt'!\n",
       {{"existing.txt", book, book}}},
      {"a text that is missing, then one that loads",
       "hide\nload @/s.rep\nload @/missing.txt\nload @/book.txt\nreplace\nsave @/book.txt\n",
       true,
       "ERROR: Missing text file '@/missing.txt'!\nERROR: fail to write file '@/book.txt'!\n",
       {{"book.txt", book, book}}},
      {"a second text that is missing",
       "hide\nload @/s.rep\nload @/book.txt\nload2 @/missing.txt\nreplace\nsave @/book.txt\n",
       true,
       "ERROR: Missing text file '@/missing.txt'!\nERROR: fail to write file '@/book.txt'!\n",
       {{"book.txt", book, book}}},
      {"a script that is missing",
       "hide\nload @/nosuch.rep\nload @/book.txt\nreplace\nsave @/out.txt\n",
       true,
       "ERROR: Missing script file '@/nosuch.rep'!\nERROR: fail to write file '@/out.txt'!\n",
       {{"book.txt", book, book}, {"out.txt", "", ""}}},
      {"a book in a folder whose name holds .rep",
       "hide\nload @/s.rep\nload @/x.report/book.txt\nreplace\nsave @/x.report/book.txt\nexit\n",
       false,
       "",
       {{"x.report/book.txt", book, text}}},
      {"a script with its extension in capitals",
       "hide\nload @/S2.REP\nload @/book.txt\nreplace\nsave @/book.txt\nexit\n",
       false,
       "",
       {{"book.txt", book, "the TEXT as it stood before the run, 44 bytes"}}},
      {"one script over three texts",
       "hide\nload @/table.rep\nload @/a1.txt\nreplace\nsave @/a1.txt\nload @/a2.txt\nreplace\nsave @/a2.txt\n"
       "load @/a3.txt\nreplace\nsave @/a3.txt\n",
       false,
       "",
       {{"a1.txt", "a", "ab"}, {"a2.txt", "a", "ab"}, {"a3.txt", "a", "ab"}}},
      {"a repeated replace without an end",
       "hide\nload @/endless.rep\nload @/aab.txt\nreplace\nexit\n",
       false,
       "ERROR: The repeated replace on line 1 still found its text after 1000 passes and was stopped!\n",
       {{"aab.txt", "aab", "aab"}}},
  };
  auto expand = [this](std::string t) {
    for (std::size_t at; (at = t.find('@')) != std::string::npos;) t.replace(at, 1, root_);
    return t;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const File& f : c.files) {
      plat::RemoveFile(PathOf(f.name));
      if (!f.before.empty()) Write(f.name, f.before);
    }
    Result r = Run(Write("cmd.txt", expand(c.commands)));
    if (c.fails) EXPECT_NE(r.exitCode, 0);
    else EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, expand(c.err));
    for (const File& f : c.files) {
      if (f.after.empty()) EXPECT_FALSE(plat::PathExists(PathOf(f.name))) << f.name;
      else EXPECT_EQ(Read(PathOf(f.name)), f.after) << f.name;
    }
  }
}

}  // namespace
}  // namespace replacer::test
