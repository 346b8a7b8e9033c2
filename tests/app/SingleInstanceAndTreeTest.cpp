// Which processes the start-up clean-up ends, and the shape of the book tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/BookTreePlan.h"
#include "app/SingleInstance.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "library/LibrarySettings.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/ProcessList.h"
#include "tests/library/LibraryFixtures.h"

namespace {

TEST(InstanceCleanup, SameUserSameProgramNeverSelfOrTheMaintenanceProcess) {
  std::vector<plat::ProcessEntry> procs = {
      {100, 1000, "di7"},   // this process
      {101, 1000, "di7"},   // another copy: ended
      {102, 1000, "DI7"},   // the name compared without case: ended
      {103, 2000, "di7"},   // another user's copy: spared
      {104, 1000, "di7"},   // the maintenance process: spared
      {105, 1000, "di7x"},  // another program: spared
      {106, 1000, "bash"},
  };
  InstanceCleanupInput in;
  in.selfPid = 100;
  in.selfUid = 1000;
  in.exeName = "di7";
  in.maintenancePid = 104;
  std::vector<int> ended = ChooseProcessesToEnd(procs, in);
  EXPECT_EQ(ended, (std::vector<int>{101, 102}));
  // Developer or co-editor mode: only the splash process this run started.
  in.developerOrCoEditor = true;
  in.splashPid = 102;
  EXPECT_EQ(ChooseProcessesToEnd(procs, in), (std::vector<int>{102}));
  in.splashPid = 0;
  EXPECT_TRUE(ChooseProcessesToEnd(procs, in).empty());
  // Without a name nothing is ended.
  in.developerOrCoEditor = false;
  in.exeName.clear();
  EXPECT_TRUE(ChooseProcessesToEnd(procs, in).empty());
}

TEST(InstanceCleanup, TheRunningProcessIsFoundByItsOwnName) {
  std::string name = plat::CurrentExecutableName();
  ASSERT_FALSE(name.empty());
  int ids[64];
  int n = plat::FindProcessesByName(name, ids, 64);
  EXPECT_NE(std::find(ids, ids + n, plat::CurrentProcessId()), ids + n);
  // Never ends itself.
  EXPECT_FALSE(plat::EndProcess(plat::CurrentProcessId(), name));
}

// A copy asked to end saves and closes first; on a busy machine that takes seconds, and it is
// let finish rather than ended by force (which would lose what it saves).
TEST(InstanceCleanup, ACopyThatTakesSecondsToCloseIsLetFinish) {
  TempFolder temp;
  // A program of a name no other process has, that takes a while to end when asked to.
  const std::string name = "slowend" + std::to_string(plat::CurrentProcessId());
  const std::string exe = plat::JoinPath(temp.Path(), name);
  ASSERT_TRUE(plat::CopyFile("/bin/sh", exe));
  ASSERT_EQ(std::system(("chmod +x '" + exe + "'").c_str()), 0);
  const std::string ready = plat::JoinPath(temp.Path(), "ready");
  plat::ProcessResult run =
      plat::RunProcess({exe, "-c", "trap 'sleep 7; exit 0' TERM; : > '" + ready + "'; while :; do sleep 1; done"});
  ASSERT_NE(run.process, nullptr);
  // Asked only once its way of ending is in place.
  for (int waited = 0; !plat::FileExists(ready) && waited < 30000; waited += 20) plat::SleepMs(20);
  ASSERT_TRUE(plat::FileExists(ready));
  InstanceCleanupInput in;
  in.selfPid = plat::CurrentProcessId();
  in.selfUid = plat::CurrentUserId();
  in.exeName = name;
  EXPECT_EQ(KillProcessesByName(in), 1);
  ASSERT_TRUE(run.process->Wait(30000));
  EXPECT_EQ(run.process->ExitCode(), 0);
}

TEST(BookTreePlan, FoldersBooksAndTheUsersBooks) {
  TempFolder temp;
  SampleLibrary lib = WriteSampleLibrary(temp.Path());
  ConfigFile config;
  ASSERT_TRUE(config.Load(plat::JoinPath(lib.program, "Config.txt")));
  LoadLibrarySettings(config);
  ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
  std::vector<BookTreeNode> plan = BuildBookTreePlan(g_BookTable);
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, int>>>> shape;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const BookTreeNode& n = plan[i];
    if (n.parent < 0) {
      EXPECT_FALSE(IsBookItemData(n.itemData));
      EXPECT_NE(n.itemData & 0x8000, 0);
      EXPECT_EQ(n.image, 0);
      shape.push_back({n.text, {}});
    } else {
      EXPECT_EQ(n.image, 8);
      EXPECT_EQ(n.itemData, n.tableIndex);
      shape.back().second.push_back({n.text, n.tableIndex});
    }
  }
  using V = std::vector<std::pair<std::string, int>>;
  decltype(shape) expected = {
      {H("תנ''ך"), V{{H("בראשית"), 0}, {H("תורה בטעמים"), 1}}},
      {H("משנה"), V{{H("משנה ברכות"), 2}, {H("טיוטה"), 3}}},
      {H("עזרה"), V{{H("עזרה"), 4}}},
      {H("הספרים שלי"), V{{H("הערות שלי"), 5}}},
  };
  EXPECT_EQ(shape, expected);
}

// Books of one folder one after another, a sub-folder between them, a folder come back to
// later and a book straight in the Books folder: each book under its own folder, each folder once.
TEST(BookTreePlan, AFolderComeBackToKeepsItsOneNode) {
  BookTable table;
  const char* paths[] = {"Books/A/1.txt", "Books/A/B/2.txt", "Books/A/3.txt", "Books/C/4.txt",
                         "Books/A/5.txt", "Books/6.txt",     "Books/A//7.txt"};
  for (const char* path : paths) {
    BookRecord r;
    r.pathFromBooks = path;
    r.info.title = std::string(path).substr(std::string(path).find_last_of('/') + 1);
    ASSERT_NE(table.Append(std::move(r)), nullptr);
  }
  std::vector<BookTreeNode> plan = BuildBookTreePlan(table);
  auto pathOf = [&](int node) {
    std::string path;
    for (int n = node; n >= 0; n = plan[static_cast<std::size_t>(n)].parent)
      path = "/" + plan[static_cast<std::size_t>(n)].text + path;
    return path;
  };
  std::vector<std::string> books, folders;
  for (std::size_t i = 0; i < plan.size(); ++i)
    (plan[i].tableIndex >= 0 ? books : folders).push_back(pathOf(static_cast<int>(i)));
  EXPECT_EQ(books, (std::vector<std::string>{"/A/1.txt", "/A/B/2.txt", "/A/3.txt", "/C/4.txt", "/A/5.txt", "/6.txt",
                                             "/A/7.txt"}));
  EXPECT_EQ(folders, (std::vector<std::string>{"/A", "/A/B", "/C"}));
}

TEST(BookTreePlan, AFolderIsCheckedWhenAllItsChildrenAre) {
  EXPECT_EQ(CombinedCheckState({}), kTreeUnchecked);
  EXPECT_EQ(CombinedCheckState({1, 1}), kTreeChecked);
  EXPECT_EQ(CombinedCheckState({0, 0}), kTreeUnchecked);
  EXPECT_EQ(CombinedCheckState({1, 0}), kTreePartlyChecked);
  EXPECT_EQ(CombinedCheckState({3, 1}), kTreePartlyChecked);
  EXPECT_EQ(WithCheckState(8, kTreeChecked), 9);
  EXPECT_EQ(WithCheckState(9, kTreeUnchecked), 8);
  EXPECT_EQ(WithCheckState(4, kTreePartlyChecked), 7);
}

}  // namespace
