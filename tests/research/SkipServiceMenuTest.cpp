// The research plug-in's menu: its folders and their readme, the dictionary copies of the
// library's books, the found list saved from a page, the creator's sources and the codes.
#include <gtest/gtest.h>

#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/Process.h"
#include "research/SkipResearchService.h"
#include "research/SkipServiceMenu.h"
#include "tests/research/ServiceTestSupport.h"

using namespace stest;

namespace {

// Sends menu codes to the command handler and checks what they leave on disk and what they ask the
// rest of the program to do. The fixture replaces the document opener and the menu hooks with
// recorders, so opening a folder, focusing a report or starting the creator only fills fields
// here. The folders are made under g_UserDataFolder, from which the tests build the paths they
// expect. The active-page hook reads its field when called, so a test sets activePage before it
// sends the code.
class SkipMenuTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    previousOpener = plat::SetDocumentOpener([this](std::string_view path) {
      opened.emplace_back(path);
      return true;
    });
    SkipMenuHooks hooks;
    hooks.focusedReport = [this](bool newTab) { focused.push_back(newTab); };
    hooks.activePageLocation = [this] { return activePage; };
    hooks.mixCreator = [this](const std::string& folder, const std::vector<std::pair<std::string, std::string>>& s) {
      creatorFolder = folder;
      sources = s;
    };
    previousHooks = SetSkipMenuHooks(std::move(hooks));
  }
  // The replacements capture this fixture, so they are undone before the base class takes down
  // what it set up.
  void TearDown() override {
    plat::SetDocumentOpener(previousOpener);
    SetSkipMenuHooks(previousHooks);
    ServiceFixture::TearDown();
  }
  void LoadSampleLibrary() {
    ASSERT_TRUE(
        BookLibrary::Instance().Load({DI7_SOURCE_DIR "/samples", g_UserDataFolder, g_UserDataFolder + "/MyBooks"}));
  }
  plat::DocumentOpener previousOpener;
  SkipMenuHooks previousHooks;
  std::vector<std::string> opened;
  std::vector<bool> focused;
  std::string activePage, creatorFolder;
  std::vector<std::pair<std::string, std::string>> sources;
};

}  // namespace

TEST_F(SkipMenuTest, FolderCodesMakeTheFolderWithItsReadmeAndOpenIt) {
  OnSkipServiceMenuCommand("", 3, 7);
  const std::string folder = g_UserDataFolder + "/PlugInsData/DilugExternFiles-C";
  ASSERT_EQ(opened, std::vector<std::string>{folder});
  EXPECT_EQ(ReadAll(folder + "/_readme.txt"),
            "The files on this folder should be ANSI hebrew text (not unicode)\n\nFiles prefixed with underscore '_' "
            "will be ignored.\n");
  OnSkipServiceMenuCommand("", 6, 7);
  EXPECT_EQ(opened.back(), g_UserDataFolder + "/PlugInsData/MaskedWordsLists");
  // Another service type, or a code outside the table: nothing.
  opened.clear();
  // Codes 3, 100 and 16 do their work for type 7 in these tests, so their silence here comes from
  // type 1 alone.
  for (int code : {3, 100, 16}) OnSkipServiceMenuCommand("", code, 1);
  for (int code : {0, 7, 17, 99}) OnSkipServiceMenuCommand("", code, 7);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(focused.empty());
  OnSkipServiceMenuCommand("", 100, 7);
  EXPECT_EQ(focused, std::vector<bool>{false});
}

TEST_F(SkipMenuTest, DictionaryFileWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"שיר - \"א\" ב", "שיר_א_ב"},
      {"דברי הימים ב", "דברי_הימים_ב"},
      {"a/../b:c?*<>|\\d", "abcd"},
      {"it's", "its"},
  };
  // A run of blanks and hyphens becomes one underscore; quotes, dots and the characters with a
  // meaning in paths are dropped. So a title holding a/../b can't climb out of the folder when the
  // word becomes part of a file name.
  for (const auto& [title, word] : cases) EXPECT_EQ(DictionaryFileWord(H(title)), H(word)) << word;
}

TEST_F(SkipMenuTest, TheSampleLibraryIsCopiedIntoTheDictionary) {
  LoadSampleLibrary();
  OnSkipServiceMenuCommand("", 14, 7);
  const std::string folder = g_UserDataFolder + "/PlugInsData/DilugDictionary";
  int copies = 0;
  for (const plat::FolderEntry& e : plat::ListFolder(folder))
    if (e.name != "_readme.txt") ++copies;
  EXPECT_EQ(copies, 39);
  ASSERT_TRUE(plat::FileExists(folder + "/" + H("0721_בראשית.txt")));
  // A copy's name starts with the book's unique id padded to four digits, 721 as 0721, and its
  // content must equal the library's own file.
  EXPECT_EQ(ReadAll(folder + "/" + H("0721_בראשית.txt")), ReadAll(GlobalFindBookByUniqueId(721)->owner->path));
  EXPECT_TRUE(plat::FileExists(folder + "/" + H("0759_דברי_הימים_ב.txt")));
  // The creator's fixed list: the Torah books, then the books the library lacks, empty.
  OnSkipServiceMenuCommand("", 10, 7);
  EXPECT_EQ(creatorFolder, g_UserDataFolder + "/PlugInsData/DilugExternFiles-A");
  ASSERT_GE(sources.size(), 10u);
  EXPECT_EQ(sources[0].second, H("בראשית"));
  // Absent books keep their slots as empty pairs, so the separator stays at index 9 and a folder's
  // own files begin at 10.
  for (int i = 5; i < 9; ++i) EXPECT_TRUE(sources[i].first.empty() && sources[i].second.empty()) << i;
  EXPECT_EQ(sources[9].second, std::string(94, '-'));
}

TEST_F(SkipMenuTest, TheCreatorListsTheFolderWithoutReadmesAndControlBooks) {
  const std::string folder = PrepareDilugFolder("DilugExternFiles-B");
  dir.Write("user/PlugInsData/DilugExternFiles-B/_a.txt", "x");
  dir.Write("user/PlugInsData/DilugExternFiles-B/" + H("x_ערבול_001_שיטה_1.txt"), "x");
  dir.Write("user/PlugInsData/DilugExternFiles-B/mine.v1.txt", "x");
  const auto list = BuildMixSourceList(folder);
  ASSERT_GE(list.size(), 12u);
  // The shown name ends at the first dot, mine.v1.txt giving mine, while the path stays whole.
  EXPECT_EQ(list[10], std::make_pair(folder + "/mine.v1.txt", std::string("mine")));
  EXPECT_EQ(list[11].second, std::string(94, '-'));
  for (const auto& entry : list) EXPECT_EQ(entry.first.find(H("ערבול")), std::string::npos);
}

TEST_F(SkipMenuTest, FoundListsFromTheActivePage) {
  // maxs is left empty to show that it becomes 0 in the file name. Only the lines between the
  // list's marker and its closing arrow are taken, so the last line must not be copied.
  activePage = Write("page.htm",
                     "<html>\n<!-- parameters: be:0 eo:9 el:5 mins:2 maxs:, book: ;;-->\n<p>\n<!--MaskedList:\nאבג\n"
                     "דהו\n-->\nזזז\n");
  OnSkipServiceMenuCommand("", 16, 7);
  std::vector<std::string> names;
  const std::string folder = g_UserDataFolder + "/PlugInsData/MaskedWordsLists";
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) names.push_back(e.name);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 10), "FoundList_");
  // The eight characters before this part are not checked here. Further down the number passed in
  // is 77, which appears in that place as hexadecimal 0000004d.
  EXPECT_EQ(names[0].substr(18), "_skip_2_0.txt");
  EXPECT_EQ(ReadAll(folder + "/" + names[0]), H("אבג\nדהו\n"));
  EXPECT_TRUE(messages.empty());
  // A page without the list: an empty file and the message.
  activePage = Write("plain.htm", "<!-- parameters: mins:3 maxs:9\nnothing\n");
  std::string written;
  EXPECT_TRUE(SaveFoundListFromReport(activePage, 77, &written));
  EXPECT_EQ(ReadAll(written), "");
  EXPECT_NE(written.find("FoundList_0000004d_skip_3_9.txt"), std::string::npos);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], H("המידע המבוקש לא נמצא בדוח הפעיל !"));
  // A page that cannot be read.
  messages.clear();
  // False is kept for a page that can't be read; a page without a list still returns true. The
  // third argument may be left out when the written path isn't needed.
  EXPECT_FALSE(SaveFoundListFromReport(g_TempFolder + "/missing.htm", 77));
  EXPECT_EQ(messages, std::vector<std::string>{"ERROR: fail to rasd file!"});
}
