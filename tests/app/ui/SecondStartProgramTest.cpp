// A second start of di7 (the same user, without "direct") ends the running copy. The copy it
// ends closes as through its close box, and the new copy keeps what that copy saved. Each test
// runs the program under a name of its own, so that the ending of other copies reaches only the
// copies this test started.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/AppFolders.h"
#include "foundation/config/ConfigFile.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/WxTestSupport.h"

namespace {

using wxtest::WaitUntil;

// The lines a command writes.
std::vector<std::string> CommandLines(const std::string& command) {
  std::vector<std::string> lines;
  std::FILE* in = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!in) return lines;
  char line[256];
  while (std::fgets(line, sizeof line, in)) lines.emplace_back(line, std::strcspn(line, "\r\n"));
  ::pclose(in);
  return lines;
}

struct Geometry {
  int x = -1, y = -1, width = 0;
};

Geometry WindowGeometry(const std::string& window) {
  Geometry g;
  for (const std::string& l : CommandLines("xdotool getwindowgeometry --shell " + window)) {
    std::sscanf(l.c_str(), "X=%d", &g.x);
    std::sscanf(l.c_str(), "Y=%d", &g.y);
    std::sscanf(l.c_str(), "WIDTH=%d", &g.width);
  }
  return g;
}

class SecondStartProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = WriteSampleLibrary(temp_.Path());
    userData_ = plat::JoinPath(lib_.program, kUserDataFolderName);
    ASSERT_TRUE(plat::RenameFile(lib_.userData, userData_));
    wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(lib_.program));
    // The program (and its skins) under a name no other copy has.
    const std::string built = DI7_EXE;
    const std::string folder = temp_.Sub("bin");
    exe_ = plat::JoinPath(folder, "di7s" + std::to_string(plat::CurrentProcessId()));
    ASSERT_TRUE(plat::MakeFolders(folder));
    ASSERT_TRUE(plat::CopyFile(built, exe_));
    ASSERT_EQ(std::system(("chmod +x '" + exe_ + "'").c_str()), 0);
    const std::string builtSkins = plat::JoinPath(plat::FolderOf(built), "skins");
    const std::string skins = plat::JoinPath(folder, "skins");
    plat::MakeFolders(skins);
    for (const auto& e : plat::ListFolder(builtSkins))
      plat::CopyFile(plat::JoinPath(builtSkins, e.name), plat::JoinPath(skins, e.name));
  }
  void TearDown() override {
    for (auto& p : started_)
      if (p && p->IsRunning()) p->Kill();
  }
  std::shared_ptr<plat::ChildProcess> Run(std::vector<std::string> words) {
    words.insert(words.begin(), exe_);
    plat::ProcessResult r = plat::RunProcess(words);
    EXPECT_NE(r.state, plat::ProcessState::CouldNotStart);
    started_.push_back(r.process);
    return r.process;
  }
  // The main window has finished start-up once its panes' start pages are written.
  std::string StartPage() const { return plat::JoinPath(userData_, "Temp/StartPage1.htm"); }
  bool MainWindowUp() const { return plat::FileExists(StartPage()); }
  // The main window of a copy: the widest of its windows shown.
  std::string MainWindowOf(int pid) const {
    std::string widest;
    int width = 0;
    for (const std::string& id : CommandLines("xdotool search --onlyvisible --pid " + std::to_string(pid))) {
      const int w = WindowGeometry(id).width;
      if (w > width) {
        width = w;
        widest = id;
      }
    }
    return width >= 400 ? widest : std::string();
  }
  // Moves the copy's main window to a place of its own and waits until it is there.
  bool MoveMainWindow(int pid, int x, int y) {
    std::string window;
    if (!WaitUntil([&] { return !(window = MainWindowOf(pid)).empty(); }, 30000)) return false;
    if (std::system(
            ("xdotool windowmove " + window + " " + std::to_string(x) + " " + std::to_string(y) + " >/dev/null 2>&1")
                .c_str()) != 0)
      return false;
    return WaitUntil(
        [&] {
          const Geometry g = WindowGeometry(window);
          return g.x == x && g.y == y;
        },
        15000);
  }
  std::string SavedPlacement() const {
    ConfigFile saved;
    if (!saved.Load(plat::JoinPath(userData_, "UserConfig.txt"))) return "(no settings file)";
    return saved.GetString("General", "WindowPlacement", "");
  }

  TempFolder temp_;
  SampleLibrary lib_;
  std::string userData_;
  std::string exe_;
  std::vector<std::shared_ptr<plat::ChildProcess>> started_;
};

// The running copy, ended by a second start, saves what it changed since its own start (here
// its window's place, moved just before); the second copy reads it again once the first has
// ended, so that its own quit keeps it too.
TEST_F(SecondStartProgramTest, TheEndedCopysChangeSurvivesBothQuits) {
  auto first = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 60000));
  ASSERT_TRUE(MoveMainWindow(first->Pid(), 37, 41));
  plat::RemoveFile(StartPage());
  auto second = Run({});
  // Longer than the second copy lets the first take to close before it ends it by force.
  ASSERT_TRUE(first->Wait(wxtest::Slowed(60000)));
  // Ended as asked, not by force.
  EXPECT_EQ(first->ExitCode(), 0);
  EXPECT_EQ(SavedPlacement().rfind("37,41,", 0), 0u) << SavedPlacement();
  // The second copy's start page was written before it ended the first, whose close emptied
  // the temporary folder: its main window on the screen shows that it is up.
  ASSERT_TRUE(WaitUntil([&] { return !MainWindowOf(second->Pid()).empty(); }, 60000));
  ASSERT_TRUE(second->IsRunning());
  // The second copy quits as through its close box (the request of the system to end does so).
  ASSERT_EQ(::kill(second->Pid(), SIGTERM), 0);
  ASSERT_TRUE(second->Wait(wxtest::Slowed(30000)));
  EXPECT_EQ(second->ExitCode(), 0);
  EXPECT_EQ(SavedPlacement().rfind("37,41,", 0), 0u) << SavedPlacement();
}

}  // namespace
