// The di7 program itself, started as a process on the test's display. Each test runs a copy
// of the program under a name of its own, so that the ending of other copies at start-up can
// only ever reach the copies this test started.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cstdlib>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/AppFolders.h"
#include "foundation/config/ConfigFile.h"
#include "app/MaintenanceDlg.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/media/ui/MediaTestSupport.h"

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (done()) return true;
    plat::SleepMs(50);
  }
  return done();
}

// The first point of the screen, left of maxX and read row by row, with the colour.
bool FindScreenColour(int r, int g, int b, int maxX, int& x, int& y) {
  std::FILE* in = ::popen("import -window root -depth 8 ppm:-", "r");
  if (!in) return false;
  std::string data;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) data.append(buf, n);
  ::pclose(in);
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return false;
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  if (data.size() < start + static_cast<std::size_t>(w) * h * 3) return false;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < std::min(w, maxX); ++col) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + start + (row * w + col) * 3;
      if (p[0] == r && p[1] == g && p[2] == b) {
        x = col;
        y = row;
        return true;
      }
    }
  return false;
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
      plat::CopyFile(plat::JoinPath(plat::JoinPath(plat::FolderOf(built), "skins"), e.name), plat::JoinPath(skins, e.name));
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
};

TEST_F(Di7ProgramTest, LogoShowsOnlyTheSplashAndEndsByItself) {
  auto splash = Run({"logo"});
  ASSERT_TRUE(WaitUntil([&] { return WindowOf(splash->Pid()); }, 15000));
  EXPECT_FALSE(MainWindowUp());
  EXPECT_FALSE(plat::FolderExists(userData_ + "/Temp"));
  // It ends within its 30 seconds.
  EXPECT_TRUE(splash->Wait(40000));
  EXPECT_EQ(splash->ExitCode(), 0);
}

TEST_F(Di7ProgramTest, DirectCopiesRunSideBySide) {
  auto first = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  plat::RemoveFile(StartPage());
  auto second = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  plat::SleepMs(300);
  EXPECT_TRUE(first->IsRunning());
  EXPECT_TRUE(second->IsRunning());
}

TEST_F(Di7ProgramTest, ASecondCopyWithoutDirectEndsTheFirst) {
  auto first = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  plat::RemoveFile(StartPage());
  auto second = Run({});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  EXPECT_TRUE(first->Wait(10000));
  EXPECT_TRUE(second->IsRunning());
}

TEST_F(Di7ProgramTest, AProgramPathWithLogoInItStartsTheMainWindow) {
  ExeIn(temp_.Sub("Logos/debug"));
  auto p = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  EXPECT_TRUE(p->IsRunning());
}

TEST_F(Di7ProgramTest, DebugOpensTheMaintenanceDialogInstead) {
  auto p = Run({"debug", "direct"});
  ASSERT_TRUE(WaitUntil([&] { return WindowOf(p->Pid()); }, 15000));
  plat::SleepMs(500);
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

TEST_F(Di7ProgramTest, TheSplashProcessIsWaitedForWhenItEnds) {
  auto p = Run({});
  ASSERT_TRUE(WaitUntil([&] { return MainWindowUp(); }, 20000));
  // The splash is a child of the program; once it has ended, no dead child stays behind.
  ASSERT_TRUE(WaitUntil([&] {
    for (auto [child, state] : ChildrenOf(p->Pid()))
      if (state != 'Z') {
        std::string cmd;
        plat::ReadFile("/proc/" + std::to_string(child) + "/cmdline", cmd);
        if (cmd.find("logo") != std::string::npos) return false;
      }
    return true;
  }, 40000)) << "the splash did not end";
  EXPECT_TRUE(WaitUntil([&] {
    for (auto [child, state] : ChildrenOf(p->Pid()))
      if (state == 'Z') return false;
    return true;
  }, 5000)) << "a child of the program stays a zombie";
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
    p->Wait(5000);
  }
  wxSetEnv("HOME", home_);
}

// Through the real program on the project's sample library: Genesis opened from the book tree,
// a word of chapter 3 double-clicked, F9; the bookmark is in the tree and in Bookmarks.txt;
// at the next start Genesis opens by itself, and a click on the item opens it again. The
// window stands at (0, 0) in a size of its own, so that the points clicked are known.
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
  auto xdo = [](const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); };

  auto first = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(startPage); }, 30000));
  plat::SleepMs(1500);
  xdo("mousemove 1055 170 click 1");  // "בראשית" in the book tree
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 15000));
  // The page is shown some time after it is written, later on a loaded machine: wheel clicks
  // that come before it are lost.
  plat::SleepMs(4000);
  // Down to chapter 3, a word double-clicked, and F9.
  xdo("mousemove 400 500");
  for (int i = 0; i < 12; ++i) {
    xdo("click 5");
    plat::SleepMs(80);
  }
  plat::SleepMs(1500);
  xdo("mousemove 637 659 click --repeat 2 --delay 80 1");
  plat::SleepMs(500);
  xdo("key F9");
  ConfigFile saved;
  ASSERT_TRUE(WaitUntil([&] { return saved.Load(bookmarks) && saved.GetInt("General", "Size") == 1; }, 10000));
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
  const std::size_t at = book.find(unique.empty() ? exact : unique, chapter3);
  EXPECT_LT(at, chapter4) << H("the place is not in chapter 3: ") << exact;

  // Closed and started again: Genesis opens by itself.
  first->Kill();
  ASSERT_TRUE(first->Wait(10000));
  plat::RemoveFile(startPage);
  plat::RemoveFile(genesisPage);
  auto second = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 30000));
  std::string page = ReadBytes(genesisPage);
  EXPECT_NE(page.find(exact), std::string::npos);
  if (const char* shot = std::getenv("DI7_RESTART_SHOT")) {
    plat::SleepMs(2500);
    std::system((std::string("import -window root ") + shot).c_str());
  }
  // A click on the item in the favourites tree opens the same place.
  plat::SleepMs(1500);
  plat::RemoveFile(genesisPage);
  xdo("mousemove 1040 333 click 1");
  EXPECT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 10000));
  EXPECT_TRUE(second->IsRunning());
}

// Through the real program on the project's sample library: Genesis opened from the book tree,
// Ctrl held on the reference mark of its first paragraph, two lines of Hebrew typed into the
// comment editor and OK. The page shows the comment under the paragraph and Book721.txt holds
// it; after a restart it is still there, and its link opens the editor with the same text
// (a character added to it is saved after it). The window stands at (0, 0) in a size of its
// own, so that the points clicked are known.
TEST_F(Di7ProgramTest, ACommentTypedOnAParagraphSurvivesARestart) {
  const std::string program = temp_.Sub("library");
  ASSERT_TRUE(plat::MakeFolders(program));
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  ASSERT_EQ(std::system(("cp -r '" + samples + "/Books' '" + samples + "/pics' '" + samples + "/Config.txt' '" +
                         samples + "/BooksConfig.txt' '" + samples + "/BooksList.txt' '" + program + "/'")
                            .c_str()),
            0);
  const std::string user = plat::JoinPath(program, kUserDataFolderName);
  WriteBytes(plat::JoinPath(user, "UserConfig.txt"), "[General]\r\nWindowPlacement=0,0,1180,900,0\r\nSplitScreen=0\r\n");
  wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(program));
  const std::string startPage = plat::JoinPath(user, "Temp/StartPage1.htm");
  const std::string genesisPage = plat::JoinPath(user, "Temp/FastBook_721.html");
  const std::string comments = plat::JoinPath(user, "Book721.txt");
  auto xdo = [](const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); };
  auto pageHolds = [&](const std::string& text) { return ReadBytes(genesisPage).find(text) != std::string::npos; };
  const std::string key = H("בראשית פרק-א - {א} 1");
  const std::string shown = H("הערה ראשונה");

  auto first = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(startPage); }, 30000));
  plat::SleepMs(1500);
  xdo("mousemove 1055 170 click 1");  // "בראשית" in the book tree
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 15000));
  plat::SleepMs(2000);
  plat::RemoveFile(genesisPage);
  // The reference mark of verse 1 (a small grey mark whose place moves with the page's font
  // settings: the places it has had), with Ctrl held until the click has been taken.
  // The editor is open when the program shows a second window.
  auto editorOpen = [&](int pid) {
    std::FILE* in = ::popen(("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null").c_str(), "r");
    if (!in) return false;
    int lines = 0;
    for (int c; (c = std::fgetc(in)) != EOF;) lines += c == '\n';
    ::pclose(in);
    return lines >= 2;
  };
  bool opened = false;
  for (const char* at : {"740 229", "746 213", "740 231", "743 229", "746 215", "743 213"}) {
    xdo(std::string("mousemove ") + at + " keydown ctrl");
    plat::SleepMs(300);
    xdo("click 1");
    plat::SleepMs(1200);
    xdo("keyup ctrl");
    plat::SleepMs(800);
    // A loaded machine opens the editor late; the Escape below would close it.
    if ((opened = WaitUntil([&] { return editorOpen(first->Pid()); }, 8000))) break;
    xdo("key Escape");  // a menu that a miss may have opened
    plat::SleepMs(300);
  }
  ASSERT_TRUE(opened);
  plat::SleepMs(500);
  xdo("type --delay 100 " + std::string("'הערה ראשונה'"));
  xdo("key Return");
  xdo("type --delay 100 " + std::string("'שורה שנייה'"));
  plat::SleepMs(300);
  if (const char* shot = std::getenv("DI7_COMMENT_DIALOG_SHOT")) std::system((std::string("import -window root ") + shot).c_str());
  xdo("mousemove 836 625 click 1");  // OK
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage) && pageHolds(shown); }, 15000));
  EXPECT_NE(ReadBytes(comments).find(key + "\t" + H("הערה ראשונה|שורה שנייה") + "\r\n"), std::string::npos);
  EXPECT_TRUE(pageHolds("<a href=\"#NOTE0:" + key + "!\">" + shown + "<BR>" + H("שורה שנייה") + "</a>"));

  // Closed and started again: the comment is still under the paragraph.
  first->Kill();
  ASSERT_TRUE(first->Wait(10000));
  plat::RemoveFile(startPage);
  plat::RemoveFile(genesisPage);
  auto second = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(startPage); }, 30000));
  plat::SleepMs(1500);
  xdo("mousemove 1055 170 click 1");
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 15000));
  EXPECT_TRUE(pageHolds(shown));
  plat::SleepMs(2000);
  if (const char* shot = std::getenv("DI7_COMMENT_PAGE_SHOT")) std::system((std::string("import -window root ") + shot).c_str());
  // Its link (on the comment's own background colour) opens the editor with the text, the
  // caret at its end.
  int noteX = -1, noteY = -1;
  // Each look grabs the display while it reads it: looks in quick succession keep the web
  // view from painting the new page, so they are paced.
  ASSERT_TRUE(WaitUntil([&] {
    plat::SleepMs(400);
    return FindScreenColour(0xFF, 0xF8, 0xC0, 760, noteX, noteY);
  }, 10000));
  plat::RemoveFile(genesisPage);
  xdo("mousemove " + std::to_string(noteX + 3) + " " + std::to_string(noteY + 4) + " click 1");
  ASSERT_TRUE(WaitUntil([&] { return editorOpen(second->Pid()); }, 8000));
  plat::SleepMs(500);
  xdo("type --delay 100 '!'");
  xdo("mousemove 836 625 click 1");
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 15000));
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
  WriteBytes(plat::JoinPath(user, "UserConfig.txt"), "[General]\r\nWindowPlacement=0,0,1180,900,0\r\nSplitScreen=0\r\n"
                                                     "CurrentPath=" + lessonFolder + "\r\n");
  wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(program));
  // The automatic audio sink is GStreamer's fake one: no sound device is needed.
  wxSetEnv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
  const std::string lesson = plat::JoinPath(lessonFolder, "lesson.wav");
  WriteBytes(lesson, mediatest::ToneWav(4));
  const std::string recent = plat::JoinPath(user, "MediaPlayerRecentllyUsed.txt");
  auto xdo = [](const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); };

  auto run = Run({"direct"});
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(plat::JoinPath(user, "Temp/StartPage1.htm")); }, 30000));
  plat::SleepMs(1500);
  xdo("mousemove 1162 478 click 1");  // the show-player box of the right panel
  plat::SleepMs(2000);
  xdo("mousemove 988 339 click 1");   // "L": the open dialog
  plat::SleepMs(2000);
  // The file's name typed into the dialog's location field.
  xdo("key ctrl+l");
  plat::SleepMs(500);
  xdo("type --delay 120 'lesson.wav'");
  plat::SleepMs(500);
  xdo("key Return");
  // Playing changes the play state, which writes the recent list with the lesson in front.
  const bool played =
      WaitUntil([&] { return ReadBytes(recent).find("," + lesson + "\r\n") != std::string::npos; }, 10000);
  plat::SleepMs(1500);
  if (const char* shot = std::getenv("DI7_PLAYER_SHOT")) std::system((std::string("import -window root ") + shot).c_str());
  ASSERT_TRUE(played) << ReadBytes(recent);
  EXPECT_EQ(ReadBytes(recent).find(lesson), 7u);
  EXPECT_TRUE(run->IsRunning());
  wxUnsetEnv("GST_PLUGIN_FEATURE_RANK");
}

TEST(MaintenanceDlg, ItsCopiesNameTheMaintenanceProcess) {
  EXPECT_EQ(MaintenanceDlg::CopyArguments(MaintenanceDlg::kIdRunSafe, 321),
            (std::vector<std::string>{"safe", "maint_process=321"}));
  EXPECT_EQ(MaintenanceDlg::CopyArguments(MaintenanceDlg::kIdRun, 321), (std::vector<std::string>{"maint_process=321"}));
  EXPECT_TRUE(MaintenanceDlg::CopyArguments(MaintenanceDlg::kIdRunNormal, 321).empty());
}

}  // namespace
