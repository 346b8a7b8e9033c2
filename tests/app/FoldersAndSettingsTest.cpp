// The program and user-data folders, the folders made at start, the settings with their
// defaults, and the files that shutdown touches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Shutdown.h"
#include "foundation/config/AppFolders.h"
#include "foundation/config/AppGlobals.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// The first argument wins when it has text; null and empty both count as unset. The result has
// forward slashes and no slash at its end, so "C:\Zidizav\" becomes "C:/Zidizav" and names can be
// joined to it in one way.
TEST(ProgramFolder, EnvironmentFirstThenTheExecutablesFolder) {
  EXPECT_EQ(ChooseProgramFolder("/opt/lib/", "/usr/bin"), "/opt/lib");
  EXPECT_EQ(ChooseProgramFolder("", "/usr/bin/"), "/usr/bin");
  EXPECT_EQ(ChooseProgramFolder(nullptr, "/usr/bin"), "/usr/bin");
  EXPECT_EQ(ChooseProgramFolder("C:\\Zidizav\\", "/x"), "C:/Zidizav");
}

// Gives each test a fresh program folder and documents folder side by side, so the choice between
// them can be read from the start of the returned path.
class StartFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = temp_.Sub("program");
    docs_ = temp_.Sub("docs");
    plat::MakeFolders(program_);
    plat::MakeFolders(docs_);
  }
  // One test takes away write permission, and entries of such a folder cannot be deleted.
  // Restoring it here also covers a test that failed halfway.
  void TearDown() override { ::chmod(program_.c_str(), 0755); }
  // Runs the real set-up for the chosen folder, then checks both its results: the folders on disk,
  // including a nested one, and the global paths that other code reads.
  void ExpectFoldersMade(const std::string& user) {
    StartupProblems problems;
    SetUpFolders(MakeAppPaths(program_, user), problems);
    EXPECT_TRUE(problems.messages.empty());
    for (const char* f :
         {"Temp", "MyBooks", "UserPics", "MareDechusbana/graphs", "DailyLearningData", "TempHtmlBooksDownloads"})
      EXPECT_TRUE(plat::FolderExists(plat::JoinPath(user, f))) << f;
    EXPECT_EQ(g_TempFolder, user + "/Temp");
    EXPECT_EQ(g_UserDataFolder, user);
    EXPECT_EQ(g_UserConfigPath, user + "/UserConfig.txt");
  }
  TempFolder temp_;
  std::string program_, docs_;
};

TEST_F(StartFolders, BesideTheProgramWhenItCanBeWritten) {
  std::string user = ChooseUserDataFolder(program_, docs_);
  EXPECT_EQ(user, program_ + "/ZidizavUserData");
  ExpectFoldersMade(user);
}

TEST_F(StartFolders, TheMarkerSendsItToTheDocumentsFolder) {
  // The marker is written empty: its presence counts, not its content. The program folder is still
  // writable here, so the marker alone changes the choice.
  WriteBytes(plat::JoinPath(program_, "UseMyDocuments.txt"), "");
  std::string user = ChooseUserDataFolder(program_, docs_);
  EXPECT_EQ(user, docs_ + "/ZidizavUserData");
  ExpectFoldersMade(user);
}

TEST_F(StartFolders, AReadOnlyProgramFolderSendsItToTheDocumentsFolder) {
  // Permission bits do not stop root, so the folder would still count as writable and the
  // expectation below would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ::chmod(program_.c_str(), 0555);
  std::string user = ChooseUserDataFolder(program_, docs_);
  EXPECT_EQ(user, docs_ + "/ZidizavUserData");
  ExpectFoldersMade(user);
}

// The range is 1 to 500: 900 comes down to 500, while 0 and -3 come up to 1. A missing key is a
// different case and gives the default of 100, not a limit.
TEST(ProgramSettings, MaxHistoryStepsIsForcedIntoItsRange) {
  struct Case {
    const char* text;
    int steps;
  };
  for (Case c : {Case{"MaxHistorySteps=900", 500}, Case{"MaxHistorySteps=0", 1}, Case{"MaxHistorySteps=-3", 1},
                 Case{"MaxHistorySteps=250", 250}, Case{"", 100}}) {
    ConfigFile cfg;
    cfg.LoadFromText(std::string("[General]\r\n") + c.text + "\r\n");
    LoadProgramSettings(cfg);
    EXPECT_EQ(g_MaxHistorySteps, c.steps) << c.text;
  }
  // Color3 is given and Color4 is not, so the two palette checks tell a value that was read from
  // the default.
  ConfigFile cfg;
  cfg.LoadFromText("[General]\r\nEdition=org\r\n[Pallete]\r\nColor3=255\r\n");
  LoadProgramSettings(cfg);
  EXPECT_TRUE(g_NoFileAccess);
  EXPECT_TRUE(g_ProtectPrinting);
  EXPECT_EQ(g_ColorPalette[3], 255u);
  EXPECT_EQ(g_ColorPalette[4], 16777215u);
  EXPECT_EQ(g_LinkColor, 0u);
  // The flag is global and would stay on for the tests that run after this one.
  g_NoFileAccess = false;
}

// A round trip: loading an empty file puts the defaults into the globals, and saving writes them
// all out. The result is read back through a separate ConfigFile, so the check sees the disk and
// not what g_UserConfig holds in memory.
TEST(UserSettings, AnEmptyFileIsSavedWithEveryDefault) {
  TempFolder temp;
  std::string path = temp.Sub("UserConfig.txt");
  WriteBytes(path, "");
  g_SafeMode = false;
  g_UserConfigPath = path;
  ASSERT_TRUE(g_UserConfig.Load(path));
  LoadUserSettings(g_UserConfig);
  StartupProblems none;
  ASSERT_TRUE(SaveUserConfigFile(none));
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(path));
  // The fallback "missing" equals none of the expected values, so a key that was not written fails
  // instead of passing by way of a default.
  for (auto [key, value] : {std::pair{"ShowCancelButtons", "1"},
                            {"HrLineOpacity", "20"},
                            {"LimitBookWidth", "0"},
                            {"ExtraZoomNikud", "125"},
                            {"HistorySize", "100"},
                            {"FastGotoBookmarks", "1"},
                            {"DailyAutoLoad", "1"}})
    EXPECT_STREQ(saved.GetString("General", key, "missing"), value) << key;
  EXPECT_EQ(g_LinkColorText, "RGB(0,0,255)");
  EXPECT_EQ(g_VisitedLinkColorText, "RGB(128,0,128)");
  std::string text = ReadBytes(path);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
}

// The 7 in the file is the tell-tale: it differs from the default of 100, so a read would show in
// g_HistorySize and a write would change the file's bytes.
TEST(UserSettings, SafeModeNeitherReadsNorWritesTheUserFiles) {
  TempFolder temp;
  std::string user = plat::JoinPath(temp.Path(), "ZidizavUserData");
  std::string path = plat::JoinPath(user, "UserConfig.txt");
  WriteBytes(path, "[General]\r\nHistorySize=7\r\n");
  g_SafeMode = true;
  g_UserConfigPath = path;
  g_UserConfig.Load(path);
  LoadUserSettings(g_UserConfig);
  EXPECT_EQ(g_HistorySize, 100);  // the edited file was not read
  g_HistorySize = 33;             // a setting changed while running
  StartupProblems none;
  // In safe mode true means that nothing went wrong, not that something was written; the unchanged
  // file shows the difference.
  EXPECT_TRUE(SaveUserConfigFile(none));
  EXPECT_EQ(ReadBytes(path), "[General]\r\nHistorySize=7\r\n");
  // Start-up in safe mode neither reads nor complains about the user's files.
  StartupProblems problems;
  SetUpFolders(MakeAppPaths(temp.Sub("program"), user), problems);
  // The length is given because the text starts with a NUL, at which a plain C string would end.
  WriteBytes(path, std::string("\0\1binary", 8));
  LoadSettingsFiles(problems);
  EXPECT_EQ(StartupProblemsText(problems).find("UserConfig"), std::string::npos);
  EXPECT_FALSE(problems.userConfigUnreadable);
  // The 33 set above is gone, so loading in safe mode has put the default back.
  EXPECT_EQ(g_HistorySize, 100);
  g_SafeMode = false;
}

// Three faults at once: each has to be named in the message, and none may stop the start or keep a
// later one from being told.
TEST(SettingsFiles, WhatCannotBeReadIsToldAndNoFileIsLost) {
  TempFolder temp;
  std::string program = temp.Sub("program");
  std::string user = plat::JoinPath(program, "ZidizavUserData");
  plat::MakeFolders(plat::JoinPath(program, "Books"));
  // A Config.txt that is not a settings file, an unreadable UserConfig.txt, an empty Books folder.
  std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  WriteBytes(plat::JoinPath(program, "Config.txt"), binary);
  std::string userConfig = plat::JoinPath(user, "UserConfig.txt");
  WriteBytes(userConfig, "[General]\r\nHistorySize=7\r\n");
  ::chmod(userConfig.c_str(), 0);
  bool canRead = ::access(userConfig.c_str(), R_OK) == 0;  // root reads anything
  g_SafeMode = false;
  StartupProblems problems;
  // The order of a real start: folders, settings, then the library, with one StartupProblems
  // collecting the messages of all three.
  SetUpFolders(MakeAppPaths(program, user), problems);
  LoadSettingsFiles(problems);
  LoadLibrary(problems);
  std::string all = StartupProblemsText(problems);
  EXPECT_NE(all.find("Config.txt"), std::string::npos) << all;
  EXPECT_NE(all.find("/Books"), std::string::npos) << all;
  // For root the file stays readable, so there is no problem to report and these checks do not
  // apply.
  if (!canRead) {
    EXPECT_NE(all.find("UserConfig.txt"), std::string::npos) << all;
    EXPECT_TRUE(problems.userConfigUnreadable);
    // Saving now would put defaults over settings that could not be read. The refusal keeps the
    // user's 7 in the file, as the comparison below confirms.
    EXPECT_FALSE(SaveUserConfigFile(problems));
  }
  ::chmod(userConfig.c_str(), 0644);
  EXPECT_EQ(ReadBytes(userConfig), "[General]\r\nHistorySize=7\r\n");
  EXPECT_EQ(ReadBytes(plat::JoinPath(program, "Config.txt")), binary);
  EXPECT_EQ(g_BookCount, 0);
  EXPECT_EQ(g_MaxHistorySteps, 100);
}

// The same refusal as for an unreadable file, but brought about without permissions, so it is
// tested for root as well.
TEST(SettingsFiles, AUserConfigThatIsNoFileIsNeverSavedOver) {
  TempFolder temp;
  std::string program = temp.Sub("program");
  std::string user = plat::JoinPath(program, "ZidizavUserData");
  // A folder where the file should be cannot be read as one (also by root).
  plat::MakeFolders(plat::JoinPath(user, "UserConfig.txt"));
  // This file shows afterwards that the folder was neither replaced nor emptied.
  WriteBytes(plat::JoinPath(user, "UserConfig.txt/inside.txt"), "x");
  g_SafeMode = false;
  StartupProblems problems;
  SetUpFolders(MakeAppPaths(program, user), problems);
  LoadSettingsFiles(problems);
  EXPECT_TRUE(problems.userConfigUnreadable);
  EXPECT_NE(StartupProblemsText(problems).find("UserConfig.txt"), std::string::npos);
  EXPECT_FALSE(SaveUserConfigFile(problems));
  EXPECT_EQ(ReadBytes(plat::JoinPath(user, "UserConfig.txt/inside.txt")), "x");
  // The settings still have their defaults.
  EXPECT_EQ(g_HistorySize, 100);
  EXPECT_TRUE(g_ShowCancelButtons);
}

// A UserConfig.txt full of other bytes is kept beside under another name (the message says
// which), the settings start from their defaults, and a change is saved as usual: the next
// start finds the saved file and says nothing.
TEST(SettingsFiles, AUserConfigWithoutSettingsIsKeptAsideAndTheChangesAreSaved) {
  TempFolder temp;
  std::string program = temp.Sub("program");
  std::string user = plat::JoinPath(program, "ZidizavUserData");
  plat::MakeFolders(plat::JoinPath(program, "Books"));
  std::string userConfig = plat::JoinPath(user, "UserConfig.txt");
  g_SafeMode = false;
  const std::string garbage("\xC2\x93\x11\xC3\xBE\0\x7F random \x01\x02", 16);
  // The second run writes the same bytes again while the .bad copy of the first is still there, so
  // the new copy has to become .bad2 and not overwrite the older one.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    plat::MakeFolders(user);
    WriteBytes(userConfig, garbage);
    StartupProblems problems;
    SetUpFolders(MakeAppPaths(program, user), problems);
    LoadSettingsFiles(problems);
    // The second time the first kept copy is there already: the next name is taken.
    const std::string kept = userConfig + (run == 1 ? ".bad" : ".bad2");
    EXPECT_EQ(ReadBytes(kept), garbage);
    // The file was moved, not copied. With its bytes kept elsewhere nothing can be lost, so
    // userConfigUnreadable stays false and saving is allowed, unlike in the two tests before.
    EXPECT_FALSE(plat::FileExists(userConfig));
    const std::string all = StartupProblemsText(problems);
    EXPECT_NE(all.find(kept), std::string::npos) << all;
    EXPECT_FALSE(problems.userConfigUnreadable);
    EXPECT_EQ(g_HistorySize, 100);
    g_HistorySize = 33;
    EXPECT_TRUE(SaveUserConfigFile(problems));
    // A fresh StartupProblems stands for the next start; the old one still holds the message about
    // the kept copy.
    StartupProblems again;
    LoadSettingsFiles(again);
    EXPECT_EQ(StartupProblemsText(again).find("UserConfig"), std::string::npos) << StartupProblemsText(again);
    // The 33 can be trusted as read from disk because a failed load would have given 100.
    EXPECT_EQ(g_HistorySize, 33);
    g_HistorySize = 100;
  }
}

// Detection sets both flags anew on every call: once debug.txt is removed, the next call turns
// g_DebugMode off again instead of leaving it on.
TEST(ModeMarkers, DeveloperAndCoEditorMarkersOfTheCurrentFolder) {
  TempFolder temp;
  DetectModeMarkers(temp.Path());
  EXPECT_FALSE(g_DebugMode);
  EXPECT_FALSE(g_CoEditorMode);
  WriteBytes(temp.Sub("debug.txt"), "");
  DetectModeMarkers(temp.Path());
  EXPECT_TRUE(g_DebugMode);
  EXPECT_TRUE(g_DebugModeAtStart);
  EXPECT_FALSE(g_CoEditorMode);
  plat::RemoveFile(temp.Sub("debug.txt"));
  WriteBytes(temp.Sub(kCoEditorMarker), "");
  DetectModeMarkers(temp.Path());
  EXPECT_FALSE(g_DebugMode);
  EXPECT_TRUE(g_CoEditorMode);
  g_CoEditorMode = false;
}

// Emptying deletes whole folders, so it must accept no path but the Temp folder directly inside
// the user-data folder.
TEST(Shutdown, OnlyTheUsersTempFolderIsEmptied) {
  TempFolder temp;
  std::string user = plat::JoinPath(temp.Path(), "ZidizavUserData");
  std::string tmp = plat::JoinPath(user, "Temp");
  WriteBytes(plat::JoinPath(tmp, "page.htm"), "x");
  WriteBytes(plat::JoinPath(tmp, "sub/deeper.htm"), "x");
  WriteBytes(plat::JoinPath(user, "UserConfig.txt"), "[General]\r\n");
  WriteBytes(plat::JoinPath(user, "Bookmarks.txt"), "[x]\r\n");
  // Refused: empty, elsewhere, the user-data folder itself, a path that climbs out.
  for (std::string bad : {std::string(), user, temp.Path(), user + "/Temp/..", user + "/MyBooks", std::string("/")}) {
    EXPECT_FALSE(IsUserTempFolder(bad, user)) << bad;
    EXPECT_FALSE(EmptyTempFolderAtShutdown(bad, user)) << bad;
  }
  // Without a user-data folder no path qualifies, not even a real Temp folder.
  EXPECT_FALSE(IsUserTempFolder(tmp, ""));
  // Checked before the accepted call, to show that the refused ones deleted nothing.
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(tmp, "page.htm")));
  // A slash at the end and a backslash as separator are other spellings of the same folder.
  EXPECT_TRUE(IsUserTempFolder(tmp + "/", user));
  EXPECT_TRUE(IsUserTempFolder(user + "\\Temp", user));
  EXPECT_TRUE(EmptyTempFolderAtShutdown(tmp, user));
  // Files and subfolders go, but the Temp folder itself stays, and so do the files beside it.
  EXPECT_TRUE(plat::ListFolder(tmp).empty());
  EXPECT_TRUE(plat::FolderExists(tmp));
  EXPECT_EQ(ReadBytes(plat::JoinPath(user, "UserConfig.txt")), "[General]\r\n");
  EXPECT_EQ(ReadBytes(plat::JoinPath(user, "Bookmarks.txt")), "[x]\r\n");
}

}  // namespace
