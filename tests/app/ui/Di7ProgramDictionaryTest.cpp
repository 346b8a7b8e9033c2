// The dictionary pane of the di7 program itself, started as a process on the test's display the
// way ./run starts it (no words, the program folder in DI7_PROGRAM_FOLDER): the main window runs
// in its own modal loop there, which the display tests of the window do not show.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/WxTestSupport.h"

namespace {

// The program is another process: its files are looked at again until the state holds.
using wxtest::WaitUntil;

class Di7ProgramDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = temp_.Sub("library");
    ASSERT_TRUE(plat::MakeFolders(program_));
    const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
    ASSERT_EQ(std::system(("cp -r '" + samples + "/Books' '" + samples + "/pics' '" + samples + "/Dictionaries' '" +
                           samples + "/Config.txt' '" + samples + "/BooksConfig.txt' '" + samples +
                           "/BooksList.txt' '" + program_ + "/'")
                              .c_str()),
              0);
    user_ = plat::JoinPath(program_, kUserDataFolderName);
    ASSERT_TRUE(plat::MakeFolders(user_));
    wxSetEnv("DI7_PROGRAM_FOLDER", wxString::FromUTF8(program_));
    wxSetEnv("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    // A copy of the program under a name of its own: the ending of other copies at start-up
    // reaches only the copies of this test.
    const std::string bin = temp_.Sub("bin");
    const std::string built = DI7_EXE;
    exe_ = plat::JoinPath(bin, "di7d" + std::to_string(plat::CurrentProcessId()));
    ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(bin, "skins")));
    ASSERT_TRUE(plat::CopyFile(built, exe_));
    ASSERT_EQ(std::system(("chmod +x '" + exe_ + "'").c_str()), 0);
    const std::string skins = plat::JoinPath(plat::FolderOf(built), "skins");
    for (const auto& e : plat::ListFolder(skins))
      plat::CopyFile(plat::JoinPath(skins, e.name), plat::JoinPath(plat::JoinPath(bin, "skins"), e.name));
  }
  void TearDown() override {
    if (process_ && process_->IsRunning()) process_->Kill();
  }

  TempFolder temp_;
  std::string program_, user_, exe_;
  std::shared_ptr<plat::ChildProcess> process_;
};

// The reader's place in Genesis 1:3 is remembered with the word "אור" selected: at the start
// Genesis opens there with the word marked, and the dictionary pane (marked-text mode, as it
// starts) shows the word's entry.
TEST_F(Di7ProgramDictionaryTest, AMarkedWordShowsItsEntryInTheRunningProgram) {
  WriteBytes(plat::JoinPath(user_, "UserConfig.txt"), "[General]\r\nSplitScreen=0\r\n");
  WriteBytes(plat::JoinPath(user_, "Bookmarks.txt"),
             cp1255::W("[General]\r\nSize=1\r\n[Bookmark0]\r\nname=בראשית - אור\r\nbook=בראשית\r\nketa=\r\n"
                       "bookmark=0000721-&ויאמר אלהים יהי אור&אור\r\nBookUniqueId=721\r\nItsALink=0\r\n"
                       "RememberMyLocation=1\r\nExactText=אור\r\nUniqueText=ויאמר אלהים יהי אור\r\n"
                       "LoadingMode=1\r\n"));
  const std::string dictPage = plat::JoinPath(user_, "Temp/DictTemp0.htm");
  const std::string genesisPage = plat::JoinPath(user_, "Temp/FastBook_721.html");
  // The entry of "אור" in the sample's dictionary.
  const std::string entry = H("הנוגה המאיר");
  auto dictShows = [&](const std::string& text) {
    std::string page;
    if (!plat::ReadFile(dictPage, page)) return false;
    return page.find(text) != std::string::npos || page.find(cp1255::ToUtf8(text)) != std::string::npos;
  };

  plat::ProcessResult r = plat::RunProcess({exe_});
  ASSERT_NE(r.state, plat::ProcessState::CouldNotStart);
  process_ = r.process;
  ASSERT_TRUE(WaitUntil([&] { return plat::FileExists(genesisPage); }, 60000)) << "Genesis did not open";
  EXPECT_TRUE(WaitUntil([&] { return dictShows(entry); }, 30000))
      << "the dictionary pane does not show the entry of the marked word";
  EXPECT_TRUE(process_->IsRunning());
}

}  // namespace
