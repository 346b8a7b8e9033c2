/*
 * Checks how a tab's record shows pages: AddPage copies a local page into a numbered slot in the
 * temporary folder and sends the view to that copy, so that the history still has the page after
 * the original is overwritten. Slots are reused in turn, and the visits of a reused slot leave the
 * history. Web addresses, and files that cannot be copied, are shown directly. The copy's name
 * contains an id from a pool shared by the records in the process. The fixture changes global
 * settings and puts them back.
 */
#include "foundation/tabs/StableInfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"

namespace {

// Stands in for the browser and only records what it is told: addresses shown, and copies together
// with the page they came from.
class FakeView : public PageNavigator {
 public:
  void Navigate2(std::string_view url) override { shown.emplace_back(url); }
  void NoteHistoryCopy(std::string_view copyPath, std::string_view origin) override {
    copies.emplace_back(std::string(copyPath) + " <- " + std::string(origin));
  }
  std::vector<std::string> shown;
  std::vector<std::string> copies;
};

class StableInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These settings are global to the process, so they are saved here and restored in TearDown
    // for the tests that follow.
    savedTemp = g_TempFolder;
    savedFiles = g_MaxHistoryFiles;
    savedSteps = g_MaxHistorySteps;
    // The name holds only the process id, so the tests of one run share this path and TearDown has
    // to leave nothing behind.
    dir = plat::JoinPath(plat::SystemTempFolder(), "stableinfo_" + std::to_string(::getpid()));
    ASSERT_TRUE(plat::MakeFolders(dir + "/Temp"));
    g_TempFolder = dir + "/Temp";
    g_MaxHistorySteps = 100;
  }
  void TearDown() override {
    // The inner folder is emptied first, then the outer one, so that both are empty when they are
    // removed.
    for (const char* sub : {"/Temp", ""})
      for (const auto& e : plat::ListFolder(dir + sub))
        if (!e.isFolder) plat::RemoveFile(plat::JoinPath(dir + sub, e.name));
    plat::RemoveFolder(dir + "/Temp");
    plat::RemoveFolder(dir);
    g_TempFolder = savedTemp;
    g_MaxHistoryFiles = savedFiles;
    g_MaxHistorySteps = savedSteps;
  }
  std::string Page(const std::string& name, const std::string& text) {
    std::string path = plat::JoinPath(dir, name);
    EXPECT_TRUE(plat::WriteFileAtomic(path, text));
    return path;
  }
  static std::string Read(const std::string& path) {
    std::string data;
    plat::ReadFile(path, data);
    return data;
  }
  std::string dir;
  std::string savedTemp;
  int savedFiles = 0;
  int savedSteps = 0;
  FakeView view;
};

}  // namespace

TEST_F(StableInfoTest, PagesAreShownFromCopiesWithTheirAnchor) {
  g_MaxHistoryFiles = 4;
  StableInfo record;
  record.view = &view;
  ASSERT_GT(record.CopyNameId(), 0);
  std::string page = Page("p.htm", "<p>first</p>");
  std::string id = std::to_string(record.CopyNameId());
  EXPECT_EQ(record.MakeCopyPath(3), g_TempFolder + "/his_temp_" + id + "_3.htm");
  // The anchor is no part of the file name: it is taken off to find and copy the page, then put
  // back on the address shown.
  std::string shown = record.AddPage(page + "#part2");
  EXPECT_EQ(shown, g_TempFolder + "/his_temp_" + id + "_0.htm#part2");
  EXPECT_EQ(Read(record.MakeCopyPath(0)), "<p>first</p>");
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0], shown);
  ASSERT_EQ(view.copies.size(), 1u);
  EXPECT_EQ(view.copies[0], record.MakeCopyPath(0) + " <- " + page);
  // The generated page is overwritten; the copy keeps the earlier page.
  Page("p.htm", "<p>second</p>");
  EXPECT_EQ(record.AddPage(page), record.MakeCopyPath(1));
  EXPECT_EQ(Read(record.MakeCopyPath(0)), "<p>first</p>");
  EXPECT_EQ(Read(record.MakeCopyPath(1)), "<p>second</p>");
}

TEST_F(StableInfoTest, UrlsAreShownDirectlyWithoutTheirAnchor) {
  StableInfo record;
  record.view = &view;
  EXPECT_EQ(record.AddPage("https://example.org/a.htm#x"), "https://example.org/a.htm");
  EXPECT_EQ(view.shown, (std::vector<std::string>{"https://example.org/a.htm"}));
  EXPECT_TRUE(view.copies.empty());
  // A web address takes up no copy slot.
  EXPECT_EQ(record.CopiesInUse(), 0);
}

TEST_F(StableInfoTest, TheThirdPageReusesSlotZeroAndDropsItsVisits) {
  g_MaxHistoryFiles = 2;
  StableInfo record;
  record.view = &view;
  TabVisitContext tab;
  tab.title = "T";
  std::string page = Page("p.htm", "x");
  // Every page shown is visited as the view reports it.
  auto show = [&](const std::string& file) {
    std::string shown = record.AddPage(file);
    // The visit is added after AddPage has returned. By then the visits of the slot's earlier page
    // are gone, so the new one is not dropped with them.
    record.history.AddVisit("file://" + shown, &tab);
    return shown;
  };
  show(page);
  show(page + "#b");
  // Last is an index, so 1 means two visits.
  EXPECT_EQ(record.history.Last(), 1);
  // With two slots the pages go to 0, 1, 0 and 1. This third one overwrites copy 0, and a visit
  // still pointing there would show the wrong page.
  std::string third = show(page);
  EXPECT_EQ(third, record.MakeCopyPath(0));
  EXPECT_EQ(record.CopiesInUse(), 2);
  // The visit of the old copy 0 is gone; copy 1 and the new copy 0 remain.
  ASSERT_EQ(record.history.Last(), 1);
  EXPECT_EQ(record.history.Location(0), "file://" + record.MakeCopyPath(1) + "#b");
  EXPECT_EQ(record.history.Location(1), "file://" + record.MakeCopyPath(0));
  EXPECT_EQ(show(page), record.MakeCopyPath(1));
}

TEST_F(StableInfoTest, WithoutACopyTheFileItselfIsShown) {
  g_MaxHistoryFiles = 3;
  std::string page = Page("p.htm", "x");
  {
    // No temporary folder to copy into.
    plat::RemoveFolder(g_TempFolder);
    StableInfo record;
    record.view = &view;
    EXPECT_EQ(record.AddPage(page + "#a"), page + "#a");
    EXPECT_FALSE(plat::FileExists(record.MakeCopyPath(0)));
    // Made again for the next block, so that there the unreadable file is the only reason for not
    // copying.
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
  }
  {
    // A file that cannot be read.
    StableInfo record;
    record.view = &view;
    EXPECT_EQ(record.AddPage(dir + "/missing.htm"), dir + "/missing.htm");
  }
}

TEST_F(StableInfoTest, CopyNameIdsAreSharedAndWhenAllAreTakenPagesAreNotCopied) {
  std::vector<int> taken;
  int first;
  {
    StableInfo a;
    // Remembered because a gives its id back at the end of this block, and the next record must
    // get it again.
    first = a.CopyNameId();
    StableInfo b;
    EXPECT_NE(a.CopyNameId(), b.CopyNameId());
  }
  // Freed ids are handed out again.
  StableInfo again;
  EXPECT_EQ(again.CopyNameId(), first);
  // Takes ids until 0 says that none is left.
  for (int id; (id = AllocSlotId()) != 0;) taken.push_back(id);
  // At most one less than the limit, because the record above still holds an id.
  EXPECT_LE(taken.size(), static_cast<std::size_t>(kMaxCopyIds - 1));
  StableInfo late;
  late.view = &view;
  EXPECT_EQ(late.CopyNameId(), 0);
  std::string page = Page("p.htm", "x");
  // A record without an id of its own would share another record's copy files.
  EXPECT_EQ(late.AddPage(page + "#z"), page + "#z");
  EXPECT_FALSE(plat::FileExists(late.MakeCopyPath(0)));
  // Given back so that later tests in this process can get ids.
  for (int id : taken) FreeSlotId(id);
  // 0 and numbers above the limit are not ids; freeing them must do nothing, and the pool must
  // still give out an id afterwards.
  FreeSlotId(0);
  FreeSlotId(kMaxCopyIds + 1);
  int id = AllocSlotId();
  EXPECT_NE(id, 0);
  FreeSlotId(id);
}

TEST_F(StableInfoTest, ProgramPagesGetASecondNameOtherFilesACopy) {
  g_MaxHistoryFiles = 4;
  StableInfo record;
  record.view = &view;
  // Two paths with the same inode number are two names of one file; different numbers mean a real
  // copy.
  auto inode = [](const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  // A page the program wrote into its temporary folder: the copy is the same file, and the
  // page written anew (always as a new file) leaves the copy as it was shown.
  std::string own = plat::JoinPath(g_TempFolder, "BookPane0.htm");
  ASSERT_TRUE(plat::WriteFileAtomic(own, "one"));
  EXPECT_EQ(record.AddPage(own), record.MakeCopyPath(0));
  EXPECT_EQ(inode(record.MakeCopyPath(0)), inode(own));
  // Puts a new file in place of the old one under this name. The copy's name still leads to the
  // old file and its text "one".
  ASSERT_TRUE(plat::WriteFileAtomic(own, "two"));
  EXPECT_EQ(Read(record.MakeCopyPath(0)), "one");
  // Any other file is copied: a change to it in place does not reach the history.
  std::string other = Page("book.htm", "first");
  EXPECT_EQ(record.AddPage(other), record.MakeCopyPath(1));
  EXPECT_NE(inode(record.MakeCopyPath(1)), inode(other));
  {
    // Truncates and rewrites the same file in place, which would show through a second name. The
    // unnamed stream closes at the end of the statement, so the change is on disk before the copy
    // is read.
    std::ofstream(other, std::ios::trunc) << "changed";
  }
  EXPECT_EQ(Read(record.MakeCopyPath(1)), "first");
}
