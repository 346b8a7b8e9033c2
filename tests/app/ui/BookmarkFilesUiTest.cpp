// The bookmark files in the main window: the file, favourites and move menus, making,
// renaming and deleting files, the title, copy and paste through the clipboard, deleting into
// the recycle bin, sorting and the downloads with the real downloader.
#include <gtest/gtest.h>

#include "app/Di7DlgCommandsUi.h"
#include "app/FavoritesPanelUi.h"
#include "app/MainCommands.h"
#include "downloads/BookmarkDownloader.h"
#include "foundation/messages/UserMessage.h"
#include "media/MediaPlayerCtrl.h"
#include "media/PlayerDlg.h"
#include "media/PlayerState.h"
#include "personal/BookmarkExchange.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/foundation/browser/ui/LoopbackHttpServer.h"

namespace {

using cp1255::W;
using mainwin::Pump;
using mainwin::WaitFor;

constexpr std::uint32_t kClock = 0x5F3A0001;
constexpr int kFav = FavoritesPanelUi::kFavoritesMenuBase;

class BookmarkFilesUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    clock_ = kClock;
    SetBookmarkFileClock([this] { return clock_; });
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view title, unsigned) {
      messages_.emplace_back(text);
      titles_.emplace_back(title);
      return answer_;
    });
    oldTracker_ = SetMainMenuTracker([this](const std::vector<MenuEntry>& menu) {
      menus_.push_back(menu);
      return choice_;
    });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetUserMessageHandler(oldMessages_);
    SetMainMenuTracker(oldTracker_);
    SetBookmarkFileClock(nullptr);
    g_BookmarkFiles.clear();
  }
  std::string General() const { return plat::JoinPath(userData_, "Bookmarks.txt"); }
  std::string Named(const char* number, const char* utf8Title) const {
    return plat::JoinPath(userData_, std::string("Bookmarks.txt.") + number + "###." + H(utf8Title) + ".txt");
  }
  // n plain bookmarks "b<i>" (odd ones remember-my-place) in the general file.
  void WriteGeneral(int n) {
    std::string text = "[General]\r\nSize=" + std::to_string(n) + "\r\n";
    for (int i = 0; i < n; ++i)
      text += "[Bookmark" + std::to_string(i) + "]\r\nname=b" + std::to_string(i) +
              "\r\nbook=x\r\nketa=" + std::to_string(i) + "\r\nbookmark=0001001-#" + std::to_string(i) +
              "\r\nBookUniqueId=1001\r\n" + "RememberMyLocation=" + (i % 2 ? "1" : "0") + "\r\nLoadingMode=0\r\n";
    WriteBytes(General(), text);
  }
  CDi7Dlg* StartWith(int bookmarks) {
    WriteGeneral(bookmarks);
    CDi7Dlg* dlg = StartWindow();
    // Keys held: none, unless a test says so.
    dlg->keyHeld = [this](int key) { return key == WXK_SHIFT ? shift_ : false; };
    return dlg;
  }
  FavoritesTreeCtrl* Tree() { return dlg_->FavoritesTree(); }
  std::vector<wxTreeItemId> Items() {
    std::vector<wxTreeItemId> items;
    for (wxTreeItemId i = Tree()->GetNextFavoritesItem({}); i.IsOk(); i = Tree()->GetNextFavoritesItem(i))
      items.push_back(i);
    return items;
  }
  void Check(std::initializer_list<int> positions) {
    const std::vector<wxTreeItemId> items = Items();
    for (int p : positions) Tree()->SetChecked(items[static_cast<std::size_t>(p)], true);
  }
  std::vector<std::string> Ketas(const std::string& path) {
    ConfigFile f;
    f.Load(path);
    std::vector<std::string> v;
    for (int i = 0; i < BookmarkCount(f); ++i) v.push_back(BookmarkValue(f, i, "keta"));
    return v;
  }
  const MenuEntry* Entry(const std::vector<MenuEntry>& menu, int id) {
    for (const MenuEntry& e : menu)
      if (e.id == id) return &e;
    return nullptr;
  }
  void Press(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    wxWindow* button = dlg_->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  std::string Title() { return dlg_->FindObject("Dialog.simaniya_name", false)->runtimeText; }
  std::string Tooltip() { return dlg_->FindObject("Dialog.simaniya_name", false)->tooltip; }

  std::uint32_t clock_ = kClock;
  int answer_ = kIdYes;
  int choice_ = 0;
  bool shift_ = false;
  std::vector<std::string> messages_, titles_;
  std::vector<std::vector<MenuEntry>> menus_;
  UserMessageHandler oldMessages_;
  MainMenuTracker oldTracker_;
};

TEST_F(BookmarkFilesUi, TheMenusAndTheirGreyedEntries) {
  CDi7Dlg* dlg = StartWith(2);
  Press(FavoritesPanelUi::kSelectBookmarkFileId);
  ASSERT_EQ(menus_.size(), 1u);
  // The general file only: its title, the recycle bin, and make/rename/delete.
  EXPECT_EQ(menus_[0][0].text, W("סימניות כלליות"));
  EXPECT_EQ(Entry(menus_[0], 261)->text, W("סל המיחזור - סמניות שנמחקו"));
  EXPECT_TRUE(Entry(menus_[0], 258)->enabled);
  EXPECT_FALSE(Entry(menus_[0], 260)->enabled);
  EXPECT_FALSE(Entry(menus_[0], 259)->enabled);
  EXPECT_EQ(Entry(menus_[0], 259)->text, W("מחק קובץ סימניות:  סימניות כלליות"));

  // 24 entries allow a new file, 25 do not, in both menus.
  for (int i = 0; i < 23; ++i) WriteBytes(Named(("000000" + std::to_string(10 + i)).c_str(), "f"), "");
  for (int entries : {24, 25}) {
    if (entries == 25) WriteBytes(Named("00000099", "g"), "");
    menus_.clear();
    Press(FavoritesPanelUi::kSelectBookmarkFileId);
    Press(FavoritesPanelUi::kFavoritesMenuId);
    ASSERT_EQ(menus_.size(), 2u);
    EXPECT_EQ(Entry(menus_[0], 258)->enabled, entries == 24) << entries;
    EXPECT_EQ(Entry(menus_[1], kFav + 11)->enabled, entries == 24) << entries;
  }
  // Without a help book the help entry is greyed.
  EXPECT_FALSE(Entry(menus_[1], kFav + 16)->enabled);
  // Command 0 is an entry like the others, not a separator.
  ASSERT_NE(Entry(menus_[1], kFav + 0), nullptr);
  EXPECT_EQ(Entry(menus_[1], kFav + 0)->text, W("סמן הכל"));

  // The recycle bin: rename and delete greyed; the move menu greys the current file.
  choice_ = 261;
  Press(FavoritesPanelUi::kSelectBookmarkFileId);
  EXPECT_EQ(g_BookmarksPath, g_BookmarksRecyclePath);
  EXPECT_EQ(Title(), W("סל המיחזור"));
  choice_ = 0;
  menus_.clear();
  Press(FavoritesPanelUi::kFavoritesMenuId);
  EXPECT_FALSE(Entry(menus_[0], kFav + 12)->enabled);
  EXPECT_FALSE(Entry(menus_[0], kFav + 13)->enabled);
  choice_ = 2;  // the first named file
  Press(FavoritesPanelUi::kSelectBookmarkFileId);
  menus_.clear();
  choice_ = 0;
  Press(FavoritesPanelUi::kMoveBookmarksId);
  ASSERT_EQ(menus_.size(), 1u);
  EXPECT_TRUE(Entry(menus_[0], 1)->enabled);
  EXPECT_FALSE(Entry(menus_[0], 2)->enabled);
  EXPECT_EQ(Entry(menus_[0], 2)->text, W("העבר לקובץ:  f"));
  (void)dlg;
}

TEST_F(BookmarkFilesUi, MakeRenameAndDeleteFiles) {
  CDi7Dlg* dlg = StartWith(1);
  dlg->Favorites().askUserText = [](const std::string&, std::string& text) {
    text = cp1255::W("שיעורים");
    return true;
  };
  dlg->Favorites().AskNewBookmarkFile();
  dlg->OpenBookmarkFile(nullptr);
  dlg->Favorites().AskNewBookmarkFile();
  EXPECT_TRUE(plat::FileExists(Named("5F3A0001", "שיעורים")));
  EXPECT_TRUE(plat::FileExists(Named("5F3A0002", "שיעורים")));
  EXPECT_EQ(g_BookmarksPath, Named("5F3A0002", "שיעורים"));
  EXPECT_EQ(Title(), W("שיעורים"));

  // A bookmark here, then a rename later: the bookmarks stay, the number is the new time.
  g_BookmarkTransferText = MakeBookmarkExchangeText(g_Bookmarks, {});
  WriteBytes(Named("5F3A0002", "שיעורים"), ReadBytes(General()));
  dlg->OpenBookmarkFile(Named("5F3A0002", "שיעורים").c_str());
  clock_ = kClock + 100;
  dlg->Favorites().askUserText = [](const std::string&, std::string& text) {
    text = "lessons";
    return true;
  };
  dlg->Favorites().RenameBookmarkFile();
  const std::string renamed = plat::JoinPath(userData_, "Bookmarks.txt.5F3A0065###.lessons.txt");
  EXPECT_TRUE(plat::FileExists(renamed));
  EXPECT_FALSE(plat::FileExists(Named("5F3A0002", "שיעורים")));
  EXPECT_EQ(Ketas(renamed), std::vector<std::string>{"0"});
  EXPECT_EQ(Title(), "lessons");

  // A name that cannot be a file name.
  dlg->Favorites().askUserText = [](const std::string&, std::string& text) {
    text = "a/b";
    return true;
  };
  dlg->Favorites().RenameBookmarkFile();
  EXPECT_EQ(messages_.back(), W("שינוי השם נכשל - השתמש רק באותיות או ספרות"));
  EXPECT_TRUE(plat::FileExists(renamed));
  EXPECT_EQ(Title(), "lessons");
  EXPECT_FALSE(dlg->CreateBookmarkFile("a/b", true));
  EXPECT_EQ(g_BookmarksPath, renamed);

  // Delete: No keeps it, Yes deletes it and opens the general file.
  answer_ = kIdNo;
  dlg->Favorites().DeleteBookmarkFile();
  EXPECT_EQ(messages_.back(), W("האם אתה בטוח שברצונך למחוק את קבוצת הסימניות: lessons ?\r\n"));
  EXPECT_EQ(titles_.back(), W("מחיקת קבוצת סימניות"));
  EXPECT_TRUE(plat::FileExists(renamed));
  answer_ = kIdYes;
  dlg->Favorites().DeleteBookmarkFile();
  EXPECT_FALSE(plat::FileExists(renamed));
  EXPECT_EQ(g_BookmarksPath, General());
  EXPECT_EQ(Title(), W("סימניות כלליות"));
}

TEST_F(BookmarkFilesUi, TitleTooltipNextAndF9) {
  CDi7Dlg* dlg = StartWith(1);
  WriteBytes(Named("00000001", "abcdefghijklmnop"), "");  // 16 characters
  WriteBytes(Named("00000002", "bcdefghijklmnop"), "");   // 15
  Press(FavoritesPanelUi::kNextBookmarkFileId);
  EXPECT_EQ(Title(), "abcdefghijklmnop");
  EXPECT_EQ(Tooltip(), "abcdefghijklmnop");
  Press(FavoritesPanelUi::kNextBookmarkFileId);
  EXPECT_EQ(Title(), "bcdefghijklmnop");
  EXPECT_EQ(Tooltip(), "");
  Press(FavoritesPanelUi::kNextBookmarkFileId);
  EXPECT_EQ(g_BookmarksPath, General());
  // F9 while a named file is current opens the general file first.
  Press(FavoritesPanelUi::kNextBookmarkFileId);
  ASSERT_EQ(Title(), "abcdefghijklmnop");
  dlg->HandleKey(mainkeys::kF9, kModNone);
  EXPECT_EQ(g_BookmarksPath, General());
  EXPECT_EQ(Title(), W("סימניות כלליות"));
}

// The bookmark file the reader had chosen is current again after a restart; once that file is
// gone, the start shows the general file.
TEST_F(BookmarkFilesUi, TheChosenFileIsCurrentAgainAfterARestart) {
  StartWith(1);
  const std::string lessons = Named("00000001", "שיעורים");
  WriteBytes(lessons,
             "[General]\r\nSize=1\r\n[Bookmark0]\r\nname=lesson\r\nbook=x\r\nketa=1\r\n"
             "bookmark=0001001-#1\r\nBookUniqueId=1001\r\nLoadingMode=0\r\n");
  wxWindow* next = dlg_->FindWindow(FavoritesPanelUi::kNextBookmarkFileId);
  ASSERT_NE(next, nullptr);
  mainwin::ClickAt(next, wxPoint(next->GetClientSize().x / 2, next->GetClientSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return g_BookmarksPath == lessons; }, 3000));
  auto restart = [&] {
    dlg_->Destroy();
    dlg_ = nullptr;
    Pump(50);
    StartWindow();
  };
  restart();
  EXPECT_EQ(g_BookmarksPath, lessons);
  EXPECT_EQ(Title(), W("שיעורים"));
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Tree()->GetItemText(Items()[0]), "lesson");

  // The file removed while the program was closed: the general file, and nothing to tell.
  dlg_->Destroy();
  dlg_ = nullptr;
  Pump(50);
  ASSERT_TRUE(plat::RemoveFile(lessons));
  StartWindow();
  EXPECT_EQ(g_BookmarksPath, General());
  EXPECT_EQ(Title(), W("סימניות כלליות"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(BookmarkFilesUi, CopyPasteDeleteAndSort) {
  CDi7Dlg* dlg = StartWith(3);
  Check({0, 2});
  Press(FavoritesPanelUi::kCopyBookmarksId);
  const std::string copied = dlg->Favorites().GetClipboardText();
  ASSERT_NE(copied.find("Total 2 bookmarks included"), std::string::npos);
  Press(FavoritesPanelUi::kPasteBookmarksId);
  EXPECT_EQ(Ketas(General()), (std::vector<std::string>{"0", "1", "2", "0", "2"}));
  // Only the pasted items are checked now.
  const std::vector<wxTreeItemId> items = Items();
  ASSERT_EQ(items.size(), 5u);
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(Tree()->IsChecked(items[i]), i >= 3) << i;

  // Nothing checked: the message.
  dlg->Favorites().SetAllBookmarkChecks(false);
  Press(FavoritesPanelUi::kBookmarkDeleteId);
  EXPECT_EQ(
      messages_.back(),
      W("\nכדי למחוק סימניות עליך לסמן אותם תחילה ב V על ידי לחיצת כפתור עכבר שמאלי על הריבוע שמימין לכיתוב\n\n"));

  // Into the recycle bin, after the question; the clipboard stays as it was.
  Check({0});
  Press(FavoritesPanelUi::kBookmarkDeleteId);
  EXPECT_EQ(messages_.back(), W("\nסימנת סמניה אחת למחיקה , האם אתה בטוח שברצונך למחוק אותה (לסל המיחזור) ?\n\n"));
  EXPECT_EQ(Ketas(General()), (std::vector<std::string>{"1", "2", "0", "2"}));
  EXPECT_EQ(Ketas(g_BookmarksRecyclePath), std::vector<std::string>{"0"});
  EXPECT_EQ(dlg->Favorites().GetClipboardText(), copied);
  // The tree follows the new numbers.
  std::vector<int> data;
  for (wxTreeItemId i : Items()) data.push_back(Tree()->ItemIndex(i));
  EXPECT_EQ(data, (std::vector<int>{0, 1, 2, 3}));

  // With Shift: for good.
  shift_ = true;
  Check({0, 1});
  Press(FavoritesPanelUi::kBookmarkDeleteId);
  EXPECT_EQ(messages_.back(), W("\nסימנת 2 סימניות למחיקה, האם אתה בטוח שברצונך למחוק אותם ?\n\n"));
  EXPECT_EQ(Ketas(General()), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(Ketas(g_BookmarksRecyclePath), std::vector<std::string>{"0"});
  shift_ = false;

  // Sorting keeps the remember flags: the file holds b0 (pasted, flag 0), b2.
  WriteGeneral(4);
  dlg->OpenBookmarkFile(nullptr);
  choice_ = kFav + 21;
  // Reverse the names first so that the sort has work to do.
  for (int i = 0; i < 4; ++i) g_Bookmarks.SetString(BookmarkSectionName(i), "name", "b" + std::to_string(3 - i));
  SaveBookmarks();
  dlg->OpenBookmarkFile(nullptr);
  Press(FavoritesPanelUi::kFavoritesMenuId);
  EXPECT_EQ(Ketas(General()), (std::vector<std::string>{"3", "2", "1", "0"}));
  ConfigFile back;
  back.Load(General());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(BookmarkValue(back, i, "RememberMyLocation"), i % 2 ? "0" : "1") << i;

  // In the recycle bin every deletion is for good, and a sort leaves it current.
  dlg->OpenBookmarkFile(g_BookmarksRecyclePath.c_str());
  Press(FavoritesPanelUi::kFavoritesMenuId);
  EXPECT_EQ(g_BookmarksPath, g_BookmarksRecyclePath);
  Check({0});
  Press(FavoritesPanelUi::kBookmarkDeleteId);
  EXPECT_EQ(messages_.back(), W("\nסימנת סמניה אחת למחיקה, האם אתה בטוח שברצונך למחוק אותה ?\n\n"));
  EXPECT_TRUE(Ketas(g_BookmarksRecyclePath).empty());
}

TEST_F(BookmarkFilesUi, MovingToAnotherFile) {
  CDi7Dlg* dlg = StartWith(3);
  WriteBytes(Named("00000001", "a"), "");
  Check({0, 2});
  choice_ = 2;
  Press(FavoritesPanelUi::kMoveBookmarksId);
  EXPECT_EQ(Ketas(General()), std::vector<std::string>{"1"});
  EXPECT_EQ(Ketas(Named("00000001", "a")), (std::vector<std::string>{"0", "2"}));
  // A move to the current file does nothing.
  Check({0});
  dlg->Favorites().MoveCheckedBookmarksToFile("");
  EXPECT_EQ(Ketas(General()), std::vector<std::string>{"1"});
}

// The real downloader against a server on this machine.
TEST_F(BookmarkFilesUi, DownloadsWithTheRealDownloader) {
  LoopbackHttpServer server("lesson-bytes");
  ASSERT_GT(server.Port(), 0);
  const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/a/f.mp3";
  WriteBytes(General(), "[General]\r\nSize=2\r\n[Bookmark0]\r\nname=r\r\nbook=" + address + "\r\nbookmark=9999991&" +
                            address + "&2.00\r\nUniqueText=" + address +
                            "\r\nRememberMyLocation=0\r\n"
                            "[Bookmark1]\r\nname=p\r\nbook=http://a/b" +
                            H("  {להורדה}") + "\r\nbookmark=9999991-x\r\nUniqueText=file:///etc/passwd\r\n");
  CDi7Dlg* dlg = Start();
  BookmarkDownloader downloader;
  dlg->Favorites().downloadPort = &downloader;
  Check({0});
  dlg->Favorites().SetRemoteDownloadState(17);
  EXPECT_TRUE(WaitFor([&] { return GetRemoteBookState(BookmarkValue(g_Bookmarks, 0, "book")) == 3; }, 15000));
  EXPECT_TRUE(WaitFor([&] { return GetRemoteBookState(BookmarkValue(g_Bookmarks, 1, "book")) == 4; }, 15000));
  const std::string local = g_DownloadsFolder + "/127.0.0.1/" + std::to_string(server.Port()) + "/a/f.mp3";
  EXPECT_EQ(ReadBytes(local), "lesson-bytes");
  EXPECT_EQ(Tree()->GetItemImage(Items()[0]) / 2 % 5, 3);
  // Opening it plays the local copy, at the bookmark's second.
  dlg->Favorites().OpenBookmark(0, dlg->GetActivePane(), false);
  EXPECT_EQ(g_MediaSource, local);
  ASSERT_NE(dlg->Player(), nullptr);
  EXPECT_EQ(dlg->Player()->Control()->URL(), local);
  dlg->Favorites().downloadPort = nullptr;
}

}  // namespace
