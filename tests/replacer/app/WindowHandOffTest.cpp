// When the window-less executable hands over to the window program, and what it does when the
// window program is not there.
#include <cstdio>

#include "AppTestSupport.h"
#include "platform/Process.h"
#include "replacer/WindowHandOff.h"

namespace replacer::test {
namespace {

// Besides direct calls, the tests start the built executable as a child process and judge it by
// its exit code and captured output.
class WindowHandOffTest : public AppTest {
 protected:
  struct Result {
    int exitCode = -1;
    std::string out;
  };
  // Runs a program with its output captured and the environment given.
  Result Run(std::vector<std::string> args) {
    std::string outPath = PathOf("output.txt");
    std::FILE* f = plat::OpenFile(outPath, "wb");
    EXPECT_NE(f, nullptr);
    // The child writes straight into the file through its descriptor, so there is no pipe to drain
    // while waiting. The file is read back after the child has ended and the handle is closed.
    plat::ProcessResult r = plat::RunProcess(args, true, plat::kWaitForever, fileno(f));
    std::fclose(f);
    Result res;
    // A process that did not reach the Ended state gives -1, so it cannot pass for a success with
    // code 0.
    res.exitCode = r.state == plat::ProcessState::Ended ? r.exitCode : -1;
    res.out = Read(outPath);
    return res;
  }
  // Builds the front of a command line; the caller appends the program and its arguments. env
  // removes the Wayland and data folder variables and points HOME into the test's folder, so a run
  // does not touch the real user's files.
  std::vector<std::string> Env(const std::string& display) {
    std::vector<std::string> env = {"/usr/bin/env",  "-u", "WAYLAND_DISPLAY", "-u",
                                    "XDG_DATA_HOME", "-u", "XDG_RUNTIME_DIR", "HOME=" + PathOf("home")};
    if (display.empty()) {
      // env takes its options before the first NAME=value, so this pair goes right behind the
      // program name. At the end, "-u" would be taken for the program to run.
      env.insert(env.begin() + 1, {"-u", "DISPLAY"});
    } else {
      env.push_back("DISPLAY=" + display);
    }
    return env;
  }
};

TEST_F(WindowHandOffTest, CommandFilesThatNeedTheWindow) {
  struct Case {
    const char* text;
    bool needs;
  };
  // The first command decides: unless it is "hide", in either case and after blanks or comments,
  // the window is needed. Behind "hide", a "show" needs it too, if no "exit" comes before it. A
  // file without commands needs the window.
  const Case cases[] = {
      {"hide\nload a.txt\nreplace\nsave a.txt\nexit\n", false},
      {"// comment\n\n  HIDE\nload a.txt\n", false},
      {"hide\nload a.txt\nshow\n", true},
      {"hide\nexit\nshow\n", false},  // nothing behind "exit" is read
      {"load a.txt\nhide\n", true},
      {"message hello\n", true},
      {"", true},
      {"// only a comment\n", true},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineNeedsWindow(Write("cmd.txt", c.text)), c.needs) << c.text;
  EXPECT_TRUE(CommandLineNeedsWindow(""));
  EXPECT_TRUE(CommandLineNeedsWindow(PathOf("missing.txt")));
}

TEST_F(WindowHandOffTest, WithoutTheWindowProgramTheHeadlessRunsStillWork) {
  // The executable alone, without the window program beside it.
  std::string exe = PathOf("bin/Replacer");
  plat::MakeFolders(PathOf("bin"));
  ASSERT_TRUE(plat::CopyFile(REPLACER_EXE, exe));
  // The copy has to be executable to be started, whether or not copying kept the permission bits.
  ASSERT_EQ(Run({"/bin/chmod", "755", exe}).exitCode, 0);
  std::string script = WriteScriptFile("final.rep", {Act(kOpReplace).Old("a").New("b")});
  std::string book = Write("book.txt", "aaa\r\n");
  std::string cmd = Write("ReplacerTempScript.txt", "hide\r\nload " + script + "\r\nload " + book +
                                                        "\r\nreplace\r\nsave " + book + "\r\nexit\r\n");
  // A display is named, so it is the quiet command file, not a lack of display, that keeps the
  // window out of this run.
  std::vector<std::string> args = Env(":4242");
  args.push_back(exe);
  args.push_back(cmd);
  Result r = Run(args);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Read(book), "bbb\r\n");
  // With XDG_DATA_HOME removed, the user folder lies below HOME. A quiet run must leave no
  // last-use or configuration file there.
  std::string user = PathOf("home/.local/share/Replacer");
  for (const char* name : {"last.txt", "last2.txt", "ReplacerLast.txt", "UserConfig.cfg"})
    EXPECT_FALSE(plat::PathExists(plat::JoinPath(user, name))) << name;

  // An ordinary start needs the window: the message names what is missing.
  args = Env(":4242");
  args.push_back(exe);
  r = Run(args);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, MissingWindowProgramMessage(PathOf("bin/Replacer-window")) + "\n");
  // Without a display nothing is handed over.
  args = Env("");
  args.push_back(REPLACER_EXE);
  r = Run(args);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("there is no display"), std::string::npos) << r.out;
}

TEST_F(WindowHandOffTest, TheExecutableNeedsNoWindowLibrary) {
  Result r = Run({"/usr/bin/readelf", "-d", REPLACER_EXE});
  if (r.exitCode != 0) GTEST_SKIP() << "readelf is not installed";
  // Each library the executable links to directly is a NEEDED entry. Without this check an empty
  // listing would pass the loop below.
  EXPECT_NE(r.out.find("NEEDED"), std::string::npos);
  for (const char* lib : {"libwx", "libgtk", "libgdk", "libX11", "libwebkit"})
    EXPECT_EQ(r.out.find(lib), std::string::npos) << lib;
}

}  // namespace
}  // namespace replacer::test
