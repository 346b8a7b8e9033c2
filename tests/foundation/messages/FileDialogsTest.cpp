/*
 * Checks how PromptForFile and BrowseForFile turn their arguments into a dialog request and what
 * they do with the answer, without opening a window. The fixture installs a runner that stores the
 * request and returns a prepared answer; a test sets the answer, makes the call and then looks at
 * the stored requests. BrowseForFile also remembers a folder in the global user configuration, so
 * the fixture empties that, points its file into a temporary folder and restores both afterwards.
 * No value means a cancelled dialog, while an empty string means that file access is switched off.
 */
#include "foundation/messages/FileDialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"

namespace {

// Records the requests and answers with a fixed result.
class FileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/di7_dialogs_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(plat::MakeFolders(dir + "/Remembered"));
    ASSERT_TRUE(plat::MakeFolders(dir + "/Chosen"));
    // The runner holds a pointer to this fixture, so TearDown must put the old runner back before
    // the fixture goes.
    old = SetFileDialogRunner([this](const FileDialogRequest& r) {
      requests.push_back(r);
      return answer;
    });
    savedConfig = g_UserConfig;
    savedPath = g_UserConfigPath;
    g_UserConfig.Clear();
    g_UserConfigPath = dir + "/UserConfig.txt";
    cwd = plat::CurrentFolder();
  }
  void TearDown() override {
    SetFileDialogRunner(old);
    // Reset here and not in the test, so the flag cannot stay on after a failed assertion.
    g_NoFileAccess = false;
    g_UserConfig = savedConfig;
    g_UserConfigPath = savedPath;
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  std::string dir, cwd;
  std::vector<FileDialogRequest> requests;
  std::optional<std::string> answer;
  FileDialogRunner old;
  ConfigFile savedConfig;
  std::string savedPath;
};

TEST_F(FileDialogsTest, PromptBuildsTheRequest) {
  answer = dir + "/Chosen/a.txt";
  EXPECT_EQ(PromptForFile(true, "*.txt", nullptr, "C:\\Books", "a.txt"), answer);
  EXPECT_EQ(PromptForFile(false, nullptr, "My title", "", nullptr), answer);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].open);
  // The pattern serves as label and as filter. Without a pattern it is "*.*", as in the second
  // request.
  EXPECT_EQ(requests[0].filter, "*.txt files|*.txt||");
  EXPECT_EQ(requests[0].title, "Select file to open");
  EXPECT_EQ(requests[0].initialFolder, "C:/Books");
  EXPECT_EQ(requests[0].defaultName, "a.txt");
  EXPECT_FALSE(requests[0].confirmOverwrite);
  EXPECT_FALSE(requests[1].open);
  EXPECT_EQ(requests[1].filter, "*.* files|*.*||");
  EXPECT_EQ(requests[1].title, "My title");
  EXPECT_EQ(requests[1].initialFolder, "");
  EXPECT_TRUE(requests[1].confirmOverwrite);
  EXPECT_EQ(PromptForFile(false, nullptr, nullptr, nullptr, nullptr), answer);
  EXPECT_EQ(requests[2].title, "Select file to save");

  answer.reset();
  EXPECT_EQ(PromptForFile(true, nullptr, nullptr, nullptr, nullptr), std::nullopt);  // cancelled
  // With no runner installed the result is the same as for a cancelled dialog.
  SetFileDialogRunner(nullptr);
  EXPECT_EQ(PromptForFile(true, nullptr, nullptr, nullptr, nullptr), std::nullopt);
}

TEST_F(FileDialogsTest, NoFileAccessOpensNoDialog) {
  g_NoFileAccess = true;
  // The prepared answer is not empty, so an empty result proves that the runner was not asked.
  answer = dir + "/Chosen/a.txt";
  EXPECT_EQ(PromptForFile(true, nullptr, nullptr, nullptr, nullptr), std::string());
  EXPECT_EQ(BrowseForFile(true, nullptr, nullptr, nullptr, nullptr), std::string());
  EXPECT_TRUE(requests.empty());
}

TEST_F(FileDialogsTest, BrowseStartsInTheRememberedFolderAndRemembersTheNewOne) {
  // The stored folder has backslashes and one at its end; the request has to show it with slashes
  // and without the last one.
  g_UserConfig.SetString("General", "CurrentPath", dir + "\\Remembered\\");
  answer = dir + "/Chosen/b.txt";
  EXPECT_EQ(BrowseForFile(true, "*.txt", nullptr, nullptr, nullptr), answer);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].initialFolder, dir + "/Remembered");
  EXPECT_STREQ(g_UserConfig.GetString("General", "CurrentPath"), (dir + "/Chosen").c_str());
  // Reading the file back shows that the new folder was saved at once and not just changed in
  // memory.
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(g_UserConfigPath));
  EXPECT_STREQ(saved.GetString("General", "CurrentPath"), (dir + "/Chosen").c_str());
  EXPECT_EQ(plat::CurrentFolder(), cwd);

  // The caller's folder wins; a file in the remembered folder saves nothing.
  ASSERT_TRUE(plat::RemoveFile(g_UserConfigPath));
  // The remembered folder is now Chosen. The dialog starts in Remembered because the caller says
  // so, and the answer lies in Chosen, so there is nothing new to save.
  answer = dir + "/Chosen/c.txt";
  BrowseForFile(false, nullptr, nullptr, (dir + "/Remembered").c_str(), "c.txt");
  EXPECT_EQ(requests[1].initialFolder, dir + "/Remembered");
  EXPECT_FALSE(plat::FileExists(g_UserConfigPath));

  // Cancelling changes nothing.
  answer.reset();
  EXPECT_EQ(BrowseForFile(true, nullptr, nullptr, nullptr, nullptr), std::nullopt);
  EXPECT_FALSE(plat::FileExists(g_UserConfigPath));
  EXPECT_EQ(plat::CurrentFolder(), cwd);
}

TEST_F(FileDialogsTest, BrowseWithoutAUsableRememberedFolderStartsInTheDocuments) {
  answer.reset();
  BrowseForFile(true, nullptr, nullptr, nullptr, nullptr);  // default "C:\"
  // The first call had no stored folder; this one has a folder that does not exist.
  g_UserConfig.SetString("General", "CurrentPath", dir + "/gone");
  BrowseForFile(true, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].initialFolder, plat::DocumentsFolder());
  EXPECT_EQ(requests[1].initialFolder, plat::DocumentsFolder());
}

}  // namespace
