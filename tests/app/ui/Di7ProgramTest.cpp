// The di7 program itself, started as a process on the test's display. Each test runs a copy
// of the program under a name of its own, so that the ending of other copies at start-up can
// only ever reach the copies this test started.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <dlfcn.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/MaintenanceDlg.h"
#include "foundation/config/AppFolders.h"
#include "foundation/config/ConfigFile.h"
#include "personal/EditUserCommentDlg.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/media/ui/MediaTestSupport.h"
#include "tests/support/WxTestSupport.h"

namespace {

constexpr int kPlayerOpenId = 1027;  // the player's "L": open a file

using wxtest::WaitUntil;

// A window or tree item of the running program, as it lists them (DI7_WINDOW_LIST): its kind
// ("window" or "item"), id (an item's: its tree's), class (windows only), screen rectangle and
// label (UTF-8).
struct Shown {
  std::string kind;
  int id = 0;
  std::string cls;
  int x = 0, y = 0, w = 0, h = 0;
  std::string label;
  std::string Centre() const { return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2); }
  bool operator==(const Shown& o) const {
    return kind == o.kind && id == o.id && x == o.x && y == o.y && w == o.w && h == o.h && label == o.label;
  }
};

std::vector<Shown> ReadWindowList(const std::string& path) {
  std::vector<Shown> out;
  const std::string text = ReadBytes(path);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> f;
    for (std::size_t from = at;;) {
      std::size_t tab = text.find('\t', from);
      if (tab == std::string::npos || tab > end) {
        f.push_back(text.substr(from, end - from));
        break;
      }
      f.push_back(text.substr(from, tab - from));
      from = tab + 1;
    }
    at = end + 1;
    Shown s;
    s.kind = f[0];
    if (s.kind == "focus" && f.size() >= 3) {
      s.id = std::atoi(f[1].c_str());
      s.cls = f[2];
      out.push_back(s);
      continue;
    }
    const std::size_t rect = s.kind == "window" ? 3 : 2;
    if (f.size() < rect + 5) continue;
    s.id = std::atoi(f[1].c_str());
    if (s.kind == "window") s.cls = f[2];
    s.x = std::atoi(f[rect].c_str());
    s.y = std::atoi(f[rect + 1].c_str());
    s.w = std::atoi(f[rect + 2].c_str());
    s.h = std::atoi(f[rect + 3].c_str());
    s.label = f[rect + 4];
    out.push_back(s);
  }
  return out;
}

// The pixels of a rectangle of the screen (RGB, row by row).
std::string GrabScreen(const Shown& r) {
  const std::string geometry =
      std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
  std::FILE* in = ::popen(("import -window root -crop " + geometry + " -depth 8 rgb:- 2>/dev/null").c_str(), "r");
  if (!in) return {};
  std::string data;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) data.append(buf, n);
  ::pclose(in);
  return data;
}

// Gives each Hebrew letter a key of its own on the test's display, on keys that carried
// nothing, for the rest of the display's life. xdotool types a character that has no key by
// mapping a spare key for it and taking the mapping back once the key is sent: a busy program
// that reads the key after that gets no character, or the next one's. With keys of their own
// the letters come through as typed. Keys other programs use keep what they carry.
bool GiveHebrewLettersKeys() {
  using Display = void;
  using KeySym = unsigned long;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW);
  if (!x11) return false;
  auto open = reinterpret_cast<Display* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
  auto range = reinterpret_cast<int (*)(Display*, int*, int*)>(::dlsym(x11, "XDisplayKeycodes"));
  auto get = reinterpret_cast<KeySym* (*)(Display*, unsigned char, int, int*)>(::dlsym(x11, "XGetKeyboardMapping"));
  auto change = reinterpret_cast<int (*)(Display*, int, int, KeySym*, int)>(::dlsym(x11, "XChangeKeyboardMapping"));
  auto release = reinterpret_cast<int (*)(void*)>(::dlsym(x11, "XFree"));
  auto sync = reinterpret_cast<int (*)(Display*, int)>(::dlsym(x11, "XSync"));
  auto close = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XCloseDisplay"));
  if (!open || !range || !get || !change || !release || !sync || !close) return false;
  Display* display = open(nullptr);
  if (!display) return false;
  int low = 0, high = 0, per = 0;
  range(display, &low, &high);
  KeySym* map = get(display, static_cast<unsigned char>(low), high - low + 1, &per);
  bool done = map != nullptr;
  if (map) {
    // The letters alef to tav as Unicode key symbols, those without a key yet.
    std::vector<KeySym> letters;
    for (KeySym u = 0x5D0; u <= 0x5EA; ++u) {
      const KeySym letter = 0x1000000 + u;
      if (std::find(map, map + (high - low + 1) * per, letter) == map + (high - low + 1) * per)
        letters.push_back(letter);
    }
    // Two letters a key, the second with Shift (a keyboard has fewer free keys than letters),
    // from the top, where xdotool's spare key is not taken.
    for (int code = high; code >= low && !letters.empty(); --code) {
      const KeySym* row = map + (code - low) * per;
      if (std::any_of(row, row + per, [](KeySym k) { return k != 0; })) continue;
      KeySym pair[2] = {letters.back(), letters.size() > 1 ? letters[letters.size() - 2] : letters.back()};
      change(display, code, 2, pair, 1);
      letters.resize(letters.size() > 1 ? letters.size() - 2 : 0);
    }
    done = letters.empty();
    release(map);
  }
  sync(display, 0);
  close(display);
  return done;
}

class Di7ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = WriteSampleLibrary(temp_.Path());
    userData_ = plat::JoinPath(lib_.program, kUserDataFolderName);
    ASSERT_TRUE(plat::RenameFile(lib_.userData, userData_));
    wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(lib_.program));
    ExeIn(temp_.Sub("bin"));
  }
  void TearDown() override {
    for (auto& p : started_)
      if (p && p->IsRunning()) p->Kill();
  }
  // Copies the program (and its skins) into a folder, under a name no other copy has.
  void ExeIn(const std::string& folder) {
    std::string built = DI7_EXE;
    exe_ = plat::JoinPath(folder, "di7t" + std::to_string(plat::CurrentProcessId()));
    ASSERT_TRUE(plat::MakeFolders(folder));
    ASSERT_TRUE(plat::CopyFile(built, exe_));
    ASSERT_EQ(std::system(("chmod +x '" + exe_ + "'").c_str()), 0);
    std::string skins = plat::JoinPath(folder, "skins");
    plat::MakeFolders(skins);
    for (const auto& e : plat::ListFolder(plat::JoinPath(plat::FolderOf(built), "skins")))
      plat::CopyFile(plat::JoinPath(plat::JoinPath(plat::FolderOf(built), "skins"), e.name),
                     plat::JoinPath(skins, e.name));
  }
  std::shared_ptr<plat::ChildProcess> Run(std::vector<std::string> words) {
    words.insert(words.begin(), exe_);
    plat::ProcessResult r = plat::RunProcess(words);
    EXPECT_NE(r.state, plat::ProcessState::CouldNotStart);
    started_.push_back(r.process);
    return r.process;
  }
  // Starts the program as ./run starts it: no words, the program folder named by
  // DI7_PROGRAM_FOLDER (and WEBKIT_DISABLE_DMABUF_RENDERER, set for every display test). The
  // program lists its windows for the test (DI7_WINDOW_LIST).
  // The same with words, and the page elements the program is to list (DI7_WINDOW_LIST_FIND).
  std::shared_ptr<plat::ChildProcess> RunAsRun(std::vector<std::string> words = {},
                                               const std::vector<std::string>& find = {}) {
    windows_ = temp_.Sub("windows.txt");
    plat::RemoveFile(windows_);
    wxSetEnv("DI7_WINDOW_LIST", wxString::FromUTF8(windows_));
    std::string queries;
    for (const std::string& q : find) queries += q + "\n";
    ::setenv("DI7_WINDOW_LIST_FIND", queries.c_str(), 1);
    auto p = Run(std::move(words));
    wxUnsetEnv("DI7_WINDOW_LIST");
    ::unsetenv("DI7_WINDOW_LIST_FIND");
    return p;
  }
  // Waits until the program lists a window or tree item that matches, in the same place in
  // lists read a quarter of a second apart (its window laid out); false after ms.
  bool WaitForShown(const std::function<bool(const Shown&)>& match, Shown& found, int ms = 30000) {
    std::vector<Shown> last;
    return WaitUntil(
        [&] {
          std::vector<Shown> now;
          for (const Shown& s : ReadWindowList(windows_))
            if (match(s)) now.push_back(s);
          if (!now.empty() && now == last) {
            found = now.front();
            return true;
          }
          last = std::move(now);
          return false;
        },
        ms, 250);
  }
  bool WaitForControl(int id, Shown& found, int ms = 30000) {
    return WaitForShown([id](const Shown& s) { return s.kind == "window" && s.id == id; }, found, ms);
  }
  bool WaitForItem(const std::string& label, Shown& found, int ms = 30000) {
    return WaitForShown([&](const Shown& s) { return s.kind == "item" && s.label == label; }, found, ms);
  }
  // An element of a shown page that a query of RunAsRun found, wholly inside its page view.
  bool WaitForElement(const std::string& query, Shown& found, int ms = 30000) {
    return WaitForShown([&](const Shown& s) { return s.kind == "element" && s.label == query && Inside(s); }, found,
                        ms);
  }
  // Whether an element lies inside the page view that lists it (the view's rectangle comes
  // before its elements in the list).
  bool Inside(const Shown& e) const {
    for (const Shown& o : ReadWindowList(windows_))
      if (o.kind == "window" && o.id == e.id)
        return e.w > 0 && e.h > 0 && e.x >= o.x && e.y >= o.y + 10 && e.x + e.w <= o.x + o.w &&
               e.y + e.h <= o.y + o.h - 10;
    return false;
  }
  // Scrolls the page with the wheel, a step at a time, each step waiting until the page has
  // moved, until the element the query found lies inside its view; false when a step moves
  // nothing within the time. A step turns the wheel more the farther the element lies outside
  // the view (a turn moves the page by less than 200 pixels).
  bool ScrollToElement(const std::string& query, Shown& found) {
    for (int step = 0; step < 200; ++step) {
      Shown now;
      if (!WaitForShown([&](const Shown& s) { return s.kind == "element" && s.label == query; }, now)) return false;
      if (Inside(now)) return WaitForElement(query, found);
      Shown view;
      if (!WaitForShown([&](const Shown& s) { return s.kind == "window" && s.id == now.id; }, view)) return false;
      const bool down = now.y > view.y;
      const int outside = down ? now.y + now.h - (view.y + view.h) : view.y - now.y;
      const int turns = std::clamp(1 + outside / 200, 1, 10);
      Xdo("mousemove --sync " + view.Centre() + " click --repeat " + std::to_string(turns) + " --delay 30 " +
          (down ? "5" : "4"));
      Shown moved;
      if (!WaitForShown([&](const Shown& s) { return s.kind == "element" && s.label == query && s.y != now.y; }, moved,
                        20000))
        return false;
    }
    return false;
  }
  // Types a text into the focused text field of the id ("\n": Return) and waits until the
  // field holds all of it as the program lists it (line ends as blanks), after the text it
  // held before (shown). The display's keyboard has keys for the Hebrew letters
  // (GiveHebrewLettersKeys).
  bool TypeInto(int id, const std::string& text, std::string shown = {}) {
    for (std::size_t at = 0; at <= text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      if (end > at) Xdo("type --delay 50 '" + text.substr(at, end - at) + "'");
      shown += text.substr(at, end - at);
      if (end < text.size()) {
        Xdo("key Return");
        shown += " ";
      }
      at = end + 1;
    }
    Shown field;
    if (WaitForShown([&](const Shown& s) { return s.kind == "window" && s.id == id && s.label == shown; }, field))
      return true;
    for (const Shown& s : ReadWindowList(windows_))
      if (s.kind == "window" && s.id == id)
        ADD_FAILURE() << "typed \"" << shown << "\", the field holds \"" << s.label << "\"";
    return false;
  }
  // Waits until the program's keyboard focus is in the control.
  bool WaitForFocus(int id, int ms = 30000) {
    Shown found;
    return WaitForShown([id](const Shown& s) { return s.kind == "focus" && s.id == id; }, found, ms);
  }
  // Waits until a top-level window holds a control of the id (a dialog's), and its OK button.
  bool WaitForDialog(int controlId, Shown& control, Shown& ok, int ms = 30000) {
    if (!WaitForControl(controlId, control, ms)) return false;
    return WaitForShown(
        [&](const Shown& s) { return s.kind == "window" && s.id == wxID_OK && s.cls == "wxButton" && s.y > control.y; },
        ok, ms);
  }
  // The page view of the main window: the largest web view shown.
  bool WaitForPageView(Shown& found, int ms = 30000) {
    return WaitForShown(
        [this](const Shown& s) {
          if (s.kind != "window" || s.cls.find("WebView") == std::string::npos) return false;
          for (const Shown& o : ReadWindowList(windows_))
            if (o.kind == "window" && o.cls == s.cls && o.w * o.h > s.w * s.h) return false;
          return true;
        },
        found, ms);
  }
  // Waits until the screen inside the rectangle differs from before and then holds still for
  // a moment (the page painted); false after ms.
  bool WaitForNewPicture(const Shown& r, const std::string& before, int ms = 20000) {
    std::string last;
    return WaitUntil(
        [&] {
          std::string now = GrabScreen(r);
          if (!now.empty() && now != before && now == last) return true;
          last = std::move(now);
          return false;
        },
        ms, 300);
  }
  // The main window is up: its start pages written, its window mapped, its book tree listed.
  // The splash, which stays over the middle of the screen for half a minute, is ended so that
  // it takes no click meant for the main window.
  void WaitForMainWindow(const std::shared_ptr<plat::ChildProcess>& p, const std::string& startPage) {
    ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(startPage); }, 60000)) << "no start page";
    ASSERT_EQ(
        std::system(
            ("xdotool search --sync --onlyvisible --pid " + std::to_string(p->Pid()) + " >/dev/null 2>&1").c_str()),
        0);
    EndSplashOf(p->Pid());
    Shown tree;
    ASSERT_TRUE(WaitForShown([](const Shown& s) { return s.kind == "item"; }, tree)) << "no book tree";
  }
  static void EndSplashOf(int pid);
  // How many windows of the process are mapped on the X server.
  static int MappedWindowsOf(int pid) {
    std::FILE* in =
        ::popen(("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null").c_str(), "r");
    if (!in) return 0;
    int lines = 0;
    for (int c; (c = std::fgetc(in)) != EOF;) lines += c == '\n';
    ::pclose(in);
    return lines;
  }
  // The rectangle of the window of the process that was mapped last (xdotool lists the
  // windows in the order the server made them); false while it has none.
  static bool NewestWindowOf(int pid, Shown& out) {
    std::FILE* in =
        ::popen(("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null").c_str(), "r");
    if (!in) return false;
    std::string last, line;
    for (int c; (c = std::fgetc(in)) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
      } else if (!line.empty()) {
        last = line;
        line.clear();
      }
    }
    ::pclose(in);
    if (last.empty()) return false;
    in = ::popen(("xdotool getwindowgeometry --shell " + last + " 2>/dev/null").c_str(), "r");
    if (!in) return false;
    char buffer[64];
    int found = 0;
    while (std::fgets(buffer, sizeof buffer, in)) {
      found += std::sscanf(buffer, "X=%d", &out.x) + std::sscanf(buffer, "Y=%d", &out.y) +
               std::sscanf(buffer, "WIDTH=%d", &out.w) + std::sscanf(buffer, "HEIGHT=%d", &out.h);
    }
    ::pclose(in);
    out.kind = "window";
    out.label = last;
    return found == 4 && out.w > 0 && out.h > 0;
  }
  static int Xdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }
  static void Click(const Shown& s, const std::string& how = "click 1") {
    Xdo("mousemove --sync " + s.Centre() + " " + how);
  }

  // The main window has finished start-up once its panes' start pages are written.
  std::string StartPage() const { return plat::JoinPath(userData_, "Temp/StartPage1.htm"); }
  bool MainWindowUp() const { return plat::FileExists(StartPage()); }
  bool WindowOf(int pid) const {
    std::string cmd = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }

  TempFolder temp_;
  SampleLibrary lib_;
  std::string userData_;
  std::string exe_;
  std::vector<std::shared_ptr<plat::ChildProcess>> started_;
  wxString home_;
  std::string windows_;
};

TEST_F(Di7ProgramTest, LogoShowsOnlyTheSplashAndEndsByItself) {
  auto splash = Run({"logo"});
  ASSERT_TRUE(WaitUntil([&] { return WindowOf(splash->Pid()); }, 15000));
  EXPECT_FALSE(MainWindowUp());
  EXPECT_FALSE(plat::FolderExists(userData_ + "/Temp"));
  // It ends within its 30 seconds.
  EXPECT_TRUE(splash->Wait(wxtest::Slowed(40000)));
  EXPECT_EQ(splash->ExitCode(), 0);
}

TEST_F(Di7ProgramTest, DirectCopiesRunSideBySide) {
  auto first = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  plat::RemoveFile(StartPage());
  auto second = Run({"direct"});
  // A copy shows its window only once it has dealt with the other copies (those it ends, it
  // waits for).
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp() && WindowOf(second->Pid()); }, 30000));
  EXPECT_TRUE(first->IsRunning());
  EXPECT_TRUE(second->IsRunning());
}

TEST_F(Di7ProgramTest, ASecondCopyWithoutDirectEndsTheFirst) {
  auto first = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  plat::RemoveFile(StartPage());
  auto second = Run({});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  EXPECT_TRUE(first->Wait(wxtest::Slowed(10000)));
  EXPECT_TRUE(second->IsRunning());
}

TEST_F(Di7ProgramTest, AProgramPathWithLogoInItStartsTheMainWindow) {
  ExeIn(temp_.Sub("Logos/debug"));
  auto p = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  EXPECT_TRUE(p->IsRunning());
}

TEST_F(Di7ProgramTest, DebugOpensTheMaintenanceDialogInstead) {
  auto p = RunAsRun({"debug", "direct"});
  // The maintenance dialog is shown and waits for the user; the main window is made only
  // after it.
  Shown run;
  ASSERT_TRUE(WaitForControl(MaintenanceDlg::kIdRun, run)) << "no maintenance dialog";
  EXPECT_FALSE(MainWindowUp());
  EXPECT_TRUE(p->IsRunning());
}

// The children of a process with their state letters ("R", "S", "Z" ...), read from /proc.
std::vector<std::pair<int, char>> ChildrenOf(int pid) {
  std::vector<std::pair<int, char>> out;
  for (const auto& e : plat::ListFolder("/proc")) {
    if (e.name.empty() || e.name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    if (!plat::ReadFile("/proc/" + e.name + "/stat", stat)) continue;
    // "pid (name) S ppid ...": the name may hold blanks, so read after its last ')'.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    char state = stat[close + 2];
    if (std::atoi(stat.c_str() + close + 4) == pid) out.push_back({std::atoi(e.name.c_str()), state});
  }
  return out;
}

void Di7ProgramTest::EndSplashOf(int pid) {
  for (auto [child, state] : ChildrenOf(pid)) {
    std::string cmd;
    plat::ReadFile("/proc/" + std::to_string(child) + "/cmdline", cmd);
    if (state != 'Z' && cmd.find("logo") != std::string::npos) ::kill(child, SIGTERM);
  }
}

TEST_F(Di7ProgramTest, TheSplashProcessIsWaitedForWhenItEnds) {
  auto p = Run({});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  // The splash is a child of the program; once it has ended, no dead child stays behind.
  ASSERT_TRUE(WaitUntil(
      [&] {
        for (auto [child, state] : ChildrenOf(p->Pid()))
          if (state != 'Z') {
            std::string cmd;
            plat::ReadFile("/proc/" + std::to_string(child) + "/cmdline", cmd);
            if (cmd.find("logo") != std::string::npos) return false;
          }
        return true;
      },
      40000))
      << "the splash did not end";
  EXPECT_TRUE(WaitUntil(
      [&] {
        for (auto [child, state] : ChildrenOf(p->Pid()))
          if (state == 'Z') return false;
        return true;
      },
      5000))
      << "a child of the program stays a zombie";
  EXPECT_TRUE(p->IsRunning());
}

// Program folders whose names need care: Hebrew letters, blanks and the characters that mean
// something in a URL. The program finds its books there and keeps its user data beside them.
TEST_F(Di7ProgramTest, ProgramFoldersWithHebrewAndUrlCharactersWork) {
  wxGetEnv("HOME", &home_);
  for (const char* name : {"תיקית התכנית", "prog space #1", "100% a?b"}) {
    SCOPED_TRACE(name);
    const std::string folder = temp_.Sub(name);
    SampleLibrary lib = WriteSampleLibrary(folder);
    const std::string userData = plat::JoinPath(lib.program, kUserDataFolderName);
    ASSERT_TRUE(plat::RenameFile(lib.userData, userData));
    // The system's bytes as they are (wxSetEnv would pass them through the C locale).
    ::setenv("DI7_PROGRAM_FOLDER", plat::ToSystemPath(lib.program).c_str(), 1);
    // A home of the test's own: user data that went astray would land there.
    const std::string home = temp_.Sub("home");
    ASSERT_TRUE(plat::MakeFolders(home));
    wxSetEnv("HOME", wxString::FromUTF8(plat::ToSystemPath(home)));
    const std::string startPage = plat::JoinPath(userData, "Temp/StartPage1.htm");
    ASSERT_FALSE(plat::FileExists(startPage));
    auto p = Run({"direct"});
    EXPECT_TRUE(WaitUntil([&] { return plat::FileExists(startPage); }, 20000)) << "no start page beside the program";
    EXPECT_TRUE(p->IsRunning());
    EXPECT_FALSE(plat::FolderExists(plat::JoinPath(home, kUserDataFolderName)));
    p->Kill();
    p->Wait(wxtest::Slowed(5000));
  }
  wxSetEnv("HOME", home_);
}

// Through the real program on the project's sample library: Genesis opened from the book tree,
// the page scrolled down to a word of chapter 3, the word double-clicked, F9; the bookmark is
// in the tree and in Bookmarks.txt; at the next start Genesis opens by itself at the word, and
// a click on the bookmark's item opens it there again. The tree items and the word are clicked
// where the program lists them.
TEST_F(Di7ProgramTest, RememberMyPlaceSurvivesARestart) {
  const std::string program = temp_.Sub("library");
  ASSERT_TRUE(plat::MakeFolders(program));
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  ASSERT_EQ(std::system(("cp -r '" + samples + "/Books' '" + samples + "/pics' '" + samples + "/Config.txt' '" +
                         samples + "/BooksConfig.txt' '" + samples + "/BooksList.txt' '" + program + "/'")
                            .c_str()),
            0);
  const std::string user = plat::JoinPath(program, kUserDataFolderName);
  // Following a bookmark renders its book again, so that each opening writes its page.
  WriteBytes(plat::JoinPath(user, "UserConfig.txt"),
             "[General]\r\nWindowPlacement=0,0,1180,900,0\r\nSplitScreen=0\r\nFastGotoBookmarks=0\r\n");
  wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(program));
  const std::string startPage = plat::JoinPath(user, "Temp/StartPage1.htm");
  const std::string genesisPage = plat::JoinPath(user, "Temp/FastBook_721.html");
  const std::string bookmarks = plat::JoinPath(user, "Bookmarks.txt");
  // The first word of chapter 3, found nowhere before it; and the bookmark a press of F9 on it
  // makes, as the favourites tree shows it.
  const std::string word = "text:והנחש";
  const std::string remembered = "בראשית - והנחש";

  auto first = RunAsRun({"direct"}, {word});
  WaitForMainWindow(first, startPage);
  if (HasFatalFailure()) return;
  Shown genesis;
  ASSERT_TRUE(WaitForItem("בראשית", genesis));
  Click(genesis);
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 30000));
  // The book opens at its top: the word lies below the view until the page is scrolled.
  Shown at;
  ASSERT_TRUE(WaitForShown([&](const Shown& s) { return s.kind == "element" && s.label == word; }, at))
      << "the page does not list the word";
  EXPECT_FALSE(Inside(at)) << "the word is in view before any scrolling";
  ASSERT_TRUE(ScrollToElement(word, at)) << "the page does not scroll to the word";
  // The double click selects the word and puts the focus in the page; the key comes after it
  // in the same stream of events, so the page has the selection when it hands F9 over.
  Click(at, "click --repeat 2 --delay 80 1");
  Xdo("key F9");
  ConfigFile saved;
  ASSERT_TRUE(WaitUntil([&] { return saved.Load(bookmarks) && saved.GetInt("General", "Size") == 1; }, 60000))
      << "no bookmark stored";
  EXPECT_STREQ(saved.GetString("Bookmark0", "LoadingMode", ""), "1");
  EXPECT_STREQ(saved.GetString("Bookmark0", "RememberMyLocation", ""), "1");
  EXPECT_EQ(saved.GetInt("Bookmark0", "BookUniqueId"), 721);
  const std::string exact = saved.GetString("Bookmark0", "ExactText", "");
  const std::string unique = saved.GetString("Bookmark0", "UniqueText", "");
  ASSERT_FALSE(exact.empty());
  // The place lies in chapter 3.
  const std::string book = ReadBytes(plat::JoinPath(program, "Books/" + H("01_תנך/01_תורה/01_בראשית.txt")));
  const std::size_t chapter3 = book.find(H("פרק-ג")), chapter4 = book.find(H("פרק-ד"));
  ASSERT_NE(chapter3, std::string::npos);
  const std::size_t place = book.find(unique.empty() ? exact : unique, chapter3);
  EXPECT_LT(place, chapter4) << H("the place is not in chapter 3: ") << exact;
  Shown item;
  EXPECT_TRUE(WaitForItem(remembered, item)) << "the bookmark is not in the tree";

  // Closed and started again: Genesis opens by itself, at the word.
  first->Kill();
  ASSERT_TRUE(first->Wait(wxtest::Slowed(10000)));
  plat::RemoveFile(startPage);
  plat::RemoveFile(genesisPage);
  auto second = RunAsRun({"direct"}, {word});
  WaitForMainWindow(second, startPage);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 30000)) << "Genesis does not open by itself";
  EXPECT_NE(ReadBytes(genesisPage).find(exact), std::string::npos);
  EXPECT_TRUE(WaitForElement(word, at)) << "the book does not open at the remembered place";
  if (const char* shot = std::getenv("DI7_RESTART_SHOT"))
    std::system((std::string("import -window root ") + shot).c_str());
  // The page scrolled up, the word out of view; a click on the item in the favourites tree
  // opens the same place.
  Shown view;
  ASSERT_TRUE(WaitForShown([&](const Shown& s) { return s.kind == "window" && s.id == at.id; }, view));
  for (int step = 0; step < 50 && Inside(at); ++step) {
    Xdo("mousemove --sync " + view.Centre() + " click 4");
    ASSERT_TRUE(
        WaitForShown([&](const Shown& s) { return s.kind == "element" && s.label == word && s.y != at.y; }, at, 20000))
        << "the page does not scroll";
  }
  ASSERT_FALSE(Inside(at));
  ASSERT_TRUE(WaitForItem(remembered, item)) << "the bookmark is not in the tree after the restart";
  plat::RemoveFile(genesisPage);
  Click(item);
  EXPECT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 30000)) << "the bookmark does not open";
  EXPECT_TRUE(WaitForElement(word, at)) << "the bookmark does not open at its place";
  EXPECT_TRUE(second->IsRunning());
}

// Through the real program on the project's sample library: Genesis opened from the book tree,
// Ctrl held on the reference mark of its first paragraph, two lines of Hebrew typed into the
// comment editor and OK. The page shows the comment under the paragraph and Book721.txt holds
// it; after a restart it is still there, and its link opens the editor with the same text
// (a character added to it is saved after it). The tree item, the mark, the link and the
// editor's controls are clicked where the program lists them.
TEST_F(Di7ProgramTest, ACommentTypedOnAParagraphSurvivesARestart) {
  const std::string program = temp_.Sub("library");
  ASSERT_TRUE(plat::MakeFolders(program));
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  ASSERT_EQ(std::system(("cp -r '" + samples + "/Books' '" + samples + "/pics' '" + samples + "/Config.txt' '" +
                         samples + "/BooksConfig.txt' '" + samples + "/BooksList.txt' '" + program + "/'")
                            .c_str()),
            0);
  const std::string user = plat::JoinPath(program, kUserDataFolderName);
  WriteBytes(plat::JoinPath(user, "UserConfig.txt"),
             "[General]\r\nWindowPlacement=0,0,1180,900,0\r\nSplitScreen=0\r\n");
  wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(program));
  const std::string startPage = plat::JoinPath(user, "Temp/StartPage1.htm");
  const std::string genesisPage = plat::JoinPath(user, "Temp/FastBook_721.html");
  const std::string comments = plat::JoinPath(user, "Book721.txt");
  auto pageHolds = [&](const std::string& text) { return ReadBytes(genesisPage).find(text) != std::string::npos; };
  const std::string key = H("בראשית פרק-א - {א} 1");
  const std::string shown = H("הערה ראשונה");
  // The reference mark of verse 1, and the link of a comment.
  const std::string mark = "span.pr a[href=\"#בראשית פרק-א - {א} 1!\"]";
  const std::string note = "a[href^=\"#NOTE0:\"]";
  // Genesis opened from the book tree; its page shown.
  auto openGenesis = [&](const std::shared_ptr<plat::ChildProcess>& p) {
    WaitForMainWindow(p, startPage);
    if (HasFatalFailure()) return;
    Shown genesis;
    ASSERT_TRUE(WaitForItem("בראשית", genesis));
    Click(genesis);
    ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 30000));
  };

  ASSERT_TRUE(GiveHebrewLettersKeys());
  auto first = RunAsRun({"direct"}, {mark, note});
  openGenesis(first);
  if (HasFatalFailure()) return;
  Shown at, text, ok;
  ASSERT_TRUE(WaitForElement(mark, at)) << "the page does not show the mark of verse 1";
  plat::RemoveFile(genesisPage);
  // Ctrl held until the editor is open: the click is taken as the program's timer reads it.
  Xdo("mousemove --sync " + at.Centre() + " keydown ctrl click 1");
  const bool opened = WaitForDialog(EditUserCommentDlg::kTextId, text, ok);
  Xdo("keyup ctrl");
  ASSERT_TRUE(opened) << "no comment editor";
  Click(text);
  ASSERT_TRUE(WaitForFocus(EditUserCommentDlg::kTextId));
  ASSERT_TRUE(TypeInto(EditUserCommentDlg::kTextId, "הערה ראשונה\nשורה שנייה"))
      << "the text does not come out as typed";
  if (const char* shot = std::getenv("DI7_COMMENT_DIALOG_SHOT"))
    std::system((std::string("import -window root ") + shot).c_str());
  Click(ok);
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage) && pageHolds(shown); }, 30000));
  EXPECT_NE(ReadBytes(comments).find(key + "\t" + H("הערה ראשונה|שורה שנייה") + "\r\n"), std::string::npos);
  EXPECT_TRUE(pageHolds("<a href=\"#NOTE0:" + key + "!\">" + shown + "<BR>" + H("שורה שנייה") + "</a>"));

  // Closed and started again: the comment is still under the paragraph.
  first->Kill();
  ASSERT_TRUE(first->Wait(wxtest::Slowed(10000)));
  plat::RemoveFile(startPage);
  plat::RemoveFile(genesisPage);
  auto second = RunAsRun({"direct"}, {mark, note});
  openGenesis(second);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(pageHolds(shown));
  // Its link opens the editor with the text, the caret at its end.
  Shown link;
  ASSERT_TRUE(WaitForElement(note, link)) << "the page does not show the comment";
  if (const char* shot = std::getenv("DI7_COMMENT_PAGE_SHOT"))
    std::system((std::string("import -window root ") + shot).c_str());
  plat::RemoveFile(genesisPage);
  Click(link);
  ASSERT_TRUE(WaitForDialog(EditUserCommentDlg::kTextId, text, ok)) << "no comment editor";
  ASSERT_TRUE(WaitForFocus(EditUserCommentDlg::kTextId));
  // Keys go to the window under the pointer (no window manager gives the focus).
  Xdo("mousemove --sync " + text.Centre());
  ASSERT_TRUE(TypeInto(EditUserCommentDlg::kTextId, "!", "הערה ראשונה שורה שנייה"));
  Click(ok);
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 30000));
  EXPECT_NE(ReadBytes(comments).find(key + "\t" + H("הערה ראשונה|שורה שנייה") + "!\r\n"), std::string::npos);
  EXPECT_TRUE(second->IsRunning());
}

TEST_F(Di7ProgramTest, ALessonOpenedFromThePlayersButtonPlays) {
  const std::string program = temp_.Sub("library");
  ASSERT_TRUE(plat::MakeFolders(program));
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  ASSERT_EQ(std::system(("cp -r '" + samples + "/Books' '" + samples + "/pics' '" + samples + "/Config.txt' '" +
                         samples + "/BooksConfig.txt' '" + samples + "/BooksList.txt' '" + program + "/'")
                            .c_str()),
            0);
  const std::string user = plat::JoinPath(program, kUserDataFolderName);
  // The open dialog starts in the lesson's folder, the folder the user chose last.
  const std::string lessonFolder = plat::JoinPath(temp_.Path(), "lessons");
  WriteBytes(plat::JoinPath(user, "UserConfig.txt"),
             "[General]\r\nWindowPlacement=0,0,1180,900,0\r\nSplitScreen=0\r\n"
             "CurrentPath=" +
                 lessonFolder + "\r\n");
  wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(program));
  // The automatic audio sink is GStreamer's fake one: no sound device is needed.
  wxSetEnv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
  const std::string lesson = plat::JoinPath(lessonFolder, "lesson.wav");
  WriteBytes(lesson, mediatest::ToneWav(4));
  const std::string recent = plat::JoinPath(user, "MediaPlayerRecentllyUsed.txt");

  auto run = RunAsRun();
  WaitForMainWindow(run, plat::JoinPath(user, "Temp/StartPage1.htm"));
  if (HasFatalFailure()) return;
  Shown showPlayer, open, dialog;
  ASSERT_TRUE(WaitForControl(CDi7Dlg::kShowPlayerId, showPlayer));  // "הצג נגן" of the right panel
  Click(showPlayer);
  ASSERT_TRUE(WaitForControl(kPlayerOpenId, open)) << "the player did not show";
  const int mapped = MappedWindowsOf(run->Pid());
  Click(open);
  // The toolkit's own open dialog is no window of the program's list: it is the window the
  // process maps next, waited for until it holds its place.
  ASSERT_TRUE(WaitUntil([&] { return MappedWindowsOf(run->Pid()) > mapped; }, 20000)) << "the dialog is not mapped";
  Shown previous;
  ASSERT_TRUE(WaitUntil(
      [&] {
        Shown now;
        if (!NewestWindowOf(run->Pid(), now)) return false;
        const bool still = now == previous;
        previous = now;
        return still;
      },
      20000))
      << "the dialog does not hold its place";
  dialog = previous;
  // The lesson's path typed into the dialog's location field, the pointer over the dialog.
  Xdo("mousemove --sync " + dialog.Centre());
  Xdo("windowfocus --sync " + dialog.label);
  Xdo("key ctrl+l");
  Xdo("type --delay 50 '" + lesson + "'");
  Xdo("key Return");
  // Playing changes the play state, which writes the recent list with the lesson in front.
  const bool played =
      WaitUntil([&] { return ReadBytes(recent).find("," + lesson + "\r\n") != std::string::npos; }, 30000);
  if (const char* shot = std::getenv("DI7_PLAYER_SHOT"))
    std::system((std::string("import -window root ") + shot).c_str());
  ASSERT_TRUE(played) << ReadBytes(recent);
  EXPECT_EQ(ReadBytes(recent).find(lesson), 7u);
  EXPECT_TRUE(run->IsRunning());
  wxUnsetEnv("GST_PLUGIN_FEATURE_RANK");
}

// Whether a library whose file name holds the text is mapped into the process.
bool Maps(int pid, const std::string& name) {
  // The file tells no size: read to its end.
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::ostringstream maps;
  maps << in.rdbuf();
  return maps.str().find(name) != std::string::npos;
}

// The media engine is no library the program is linked with: neither wx's media library nor
// GStreamer loads before the program's first line.
TEST(Di7Program, IsLinkedWithoutTheMediaEngine) {
  std::FILE* in = ::popen(("ldd '" + std::string(DI7_EXE) + "' 2>&1").c_str(), "r");
  ASSERT_NE(in, nullptr);
  std::string libraries;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) libraries.append(buf, n);
  ::pclose(in);
  ASSERT_NE(libraries.find("libwx_gtk3u_core"), std::string::npos) << libraries;
  for (const char* name : {"libwx_gtk3u_media", "libgstreamer-1.0"})
    EXPECT_EQ(libraries.find(name), std::string::npos) << name;
}

// The media module, and wx's media library with it, loads when the player is first shown, not
// at start-up. (GStreamer itself comes with the web engine too, with the first page.)
TEST_F(Di7ProgramTest, TheMediaModuleLoadsWithThePlayerNotAtStartUp) {
  const std::string program = temp_.Sub("library");
  ASSERT_TRUE(plat::MakeFolders(program));
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  ASSERT_EQ(std::system(("cp -r '" + samples + "/Books' '" + samples + "/pics' '" + samples + "/Config.txt' '" +
                         samples + "/BooksConfig.txt' '" + samples + "/BooksList.txt' '" + program + "/'")
                            .c_str()),
            0);
  const std::string user = plat::JoinPath(program, kUserDataFolderName);
  WriteBytes(plat::JoinPath(user, "UserConfig.txt"),
             "[General]\r\nWindowPlacement=0,0,1180,900,0\r\nSplitScreen=0\r\n");
  wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(program));
  wxSetEnv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
  auto run = RunAsRun();
  WaitForMainWindow(run, plat::JoinPath(user, "Temp/StartPage1.htm"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Maps(run->Pid(), "libwx_gtk3u_core")) << "the maps of the process cannot be read";
  for (const char* name : {"libwx_gtk3u_media", "di7_media"})
    EXPECT_FALSE(Maps(run->Pid(), name)) << name << " is loaded before the player is shown";
  Shown showPlayer, open;
  ASSERT_TRUE(WaitForControl(CDi7Dlg::kShowPlayerId, showPlayer));  // "הצג נגן" of the right panel
  Click(showPlayer);
  ASSERT_TRUE(WaitForControl(kPlayerOpenId, open)) << "the player did not show";
  for (const char* name : {"libwx_gtk3u_media", "di7_media", "libgstreamer-1.0"})
    EXPECT_TRUE(Maps(run->Pid(), name)) << name << " is not loaded with the player";
  EXPECT_TRUE(run->IsRunning());
  wxUnsetEnv("GST_PLUGIN_FEATURE_RANK");
}

TEST(MaintenanceDlg, ItsCopiesNameTheMaintenanceProcess) {
  EXPECT_EQ(MaintenanceDlg::CopyArguments(MaintenanceDlg::kIdRunSafe, 321),
            (std::vector<std::string>{"safe", "maint_process=321"}));
  EXPECT_EQ(MaintenanceDlg::CopyArguments(MaintenanceDlg::kIdRun, 321),
            (std::vector<std::string>{"maint_process=321"}));
  EXPECT_TRUE(MaintenanceDlg::CopyArguments(MaintenanceDlg::kIdRunNormal, 321).empty());
}

}  // namespace
