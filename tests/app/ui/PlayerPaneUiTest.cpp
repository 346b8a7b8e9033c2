// The player's pane in the main window: its room in the skin and in the right column, media
// links taken with Ctrl, dropped files, media bookmarks and the player settings.
#include <wx/checkbox.h>
#include <wx/timer.h>

#include <cstdlib>

#include "app/PlayerPaneUi.h"
#include "downloads/DownloadsImportDlg.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "media/MediaPlayerCtrl.h"
#include "media/PlayerButtonsDlg.h"
#include "media/PlayerDlg.h"
#include "media/PlayerState.h"
#include "personal/BookmarkFile.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/foundation/browser/ui/LoopbackHttpServer.h"
#include "tests/media/ui/MediaTestSupport.h"

namespace {

// Initialized with the namespace's static objects, so the fake sink is chosen before a test body
// can create a player; SetUp asserts that it took.
const bool kFakeSink = mediatest::UseFakeAudioSink();

using cp1255::W;
using mainwin::CurrentView;
using mainwin::Pump;
using mainwin::WaitFor;

// Puts the player's globals at known values around each test and gathers user messages in
// messages_, answering kIdOk, so that a test can compare their text.
class PlayerPaneUi : public MainWindowTest<> {
 protected:
  // The globals are set after the base SetUp but before the test calls Start(), so the main window
  // is built with these values.
  void SetUp() override {
    MainWindowTest<>::SetUp();
    ASSERT_TRUE(kFakeSink);
    old_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return kIdOk;
    });
    g_MediaPlayerEnabled = 1;
    g_GlobalMediaPlayerHeightMode = 0;
    g_MediaPlayerPresentaionEditor = 0;
    g_GlobalMediaPlayerMyBooksAction = 1;
    g_MediaSource.clear();
    g_RecentMedia.Clear();
  }
  // The window goes first, while the handler still stands. The handler captures this fixture, so
  // it must be taken out before the fixture is destroyed.
  void TearDown() override {
    MainWindowTest<>::TearDown();
    SetUserMessageHandler(old_);
    g_MediaPlayerEnabled = 1;
    g_GlobalMediaPlayerHeightMode = 0;
    g_MediaPlayerPresentaionEditor = 0;
    g_MediaSource.clear();
    g_RecentMedia.Clear();
  }
  struct Room {
    std::string base2, background, player;
    bool operator==(const Room& o) const {
      return base2 == o.base2 && background == o.background && player == o.player;
    }
  };
  Room Locations(CDi7Dlg* dlg) {
    return {dlg->PlayerPane().RoomLocation("base2"), dlg->PlayerPane().RoomLocation("PlayerBackground"),
            dlg->PlayerPane().RoomLocation("!MyPlayer")};
  }
  // Reads the fourth number of the location: "0,0,0*,112*" gives 112, the last '*' staying unread.
  // Text that doesn't fit the pattern leaves 0, the same as the hidden room.
  int Base2Height(CDi7Dlg* dlg) {
    int a = 0, b = 0, c = 0, d = 0;
    std::sscanf(dlg->PlayerPane().RoomLocation("base2").c_str(), "%d,%d,%d*,%d", &a, &b, &c, &d);
    return d;
  }
  UserMessageHandler old_;
  std::vector<std::string> messages_;
};

TEST_F(PlayerPaneUi, ShowingMakesTheRoomOnceAndHidingGivesItBack) {
  CDi7Dlg* dlg = Start();
  const Room hidden = Locations(dlg);
  EXPECT_EQ(hidden.base2, "0,0,0*,0*");
  // Both are measured before the player has taken any room; the end of the test expects exactly
  // these values again.
  const int panelTop = dlg->RightPanel()->GetPosition().y;
  const int treeHeight = dlg->BookTree()->GetSize().y;
  dlg->SetShowPlayerChecked(true);
  dlg->PlayerPane().Show(true);
  const Room shown = Locations(dlg);
  EXPECT_EQ(shown.base2, "0,0,0*,112*");
  // Showing a pane that is already shown must not add its height a second time (112 stays 112, not
  // 224) nor create another player.
  dlg->PlayerPane().Show(true);
  EXPECT_EQ(Locations(dlg), shown);
  EXPECT_EQ(dlg->PlayerPane().Creations(), 1);
  // The column makes room: the player between the tree and the panel.
  PlayerDlg* player = dlg->Player();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->IsShown());
  EXPECT_EQ(player->GetSize().y, 112);
  EXPECT_LT(dlg->BookTree()->GetSize().y, treeHeight);
  // GetBottom() is the last row inside a rectangle: a tree at 0 with height 100 has bottom 99, and
  // a player starting at 100 passes.
  EXPECT_GE(player->GetRect().y, dlg->BookTree()->GetRect().GetBottom());
  EXPECT_GE(dlg->RightPanel()->GetPosition().y, player->GetRect().GetBottom());
  // Forced to video, then with the editor.
  g_GlobalMediaPlayerHeightMode = 2;
  // Show(true) on a visible pane also applies a changed height mode: the room goes from 112 to
  // 286, and the editor then adds 64 to make 350.
  dlg->PlayerPane().Show(true);
  EXPECT_EQ(Base2Height(dlg), 286);
  g_MediaPlayerPresentaionEditor = 1;
  dlg->PlayerPane().Show(true);
  EXPECT_EQ(Base2Height(dlg), 350);
  // Hiding comes after three different heights, so the room given back must be the whole 350 and
  // not just the first 112.
  dlg->PlayerPane().Show(false);
  EXPECT_EQ(Locations(dlg), hidden);
  EXPECT_FALSE(player->IsShown());
  EXPECT_EQ(dlg->RightPanel()->GetPosition().y, panelTop);
  EXPECT_EQ(dlg->BookTree()->GetSize().y, treeHeight);
}

// Every button of the presentation editor's band lies wholly inside the strip, the player and
// the main window, in the audio and the video layout, at the default size and at 1280x800.
TEST_F(PlayerPaneUi, ThePresentationEditorsBandIsWhollyOnScreen) {
  CDi7Dlg* dlg = Start();
  g_MediaPlayerPresentaionEditor = 1;
  // Climbs from the window's parent up to top, comparing in screen coordinates, because a button
  // may fit its own band while the band is cut by a window further out. The failure names the
  // first window that cuts it.
  auto inside = [](wxWindow* w, wxWindow* top) {
    wxRect r(w->GetScreenPosition(), w->GetSize());
    for (wxWindow* p = w->GetParent(); p; p = p->GetParent()) {
      const wxRect client(p->ClientToScreen(wxPoint(0, 0)), p->GetClientSize());
      if (!client.Contains(r)) return ::testing::AssertionFailure() << "cut by window " << p->GetId();
      if (p == top) break;
    }
    return ::testing::AssertionSuccess();
  };
  // The empty wxSize stands for the size the window starts with: no SetSize is made for it, and a
  // failure prints it as 0x0.
  for (const wxSize size : {wxSize(), wxSize(1280, 800)}) {
    if (size != wxSize()) dlg->SetSize(size);
    for (int mode : {1, 2}) {
      g_GlobalMediaPlayerHeightMode = mode;
      dlg->SetShowPlayerChecked(true);
      dlg->PlayerPane().Show(true);
      PlayerDlg* player = dlg->Player();
      ASSERT_NE(player, nullptr);
      wxWindow* band = player->Buttons()->FindWindow(PlayerButtonsDlg::kEditorBandId);
      ASSERT_NE(band, nullptr);
      ASSERT_TRUE(band->IsShownOnScreen());
      // The window's new size reaches its children once the display has answered the resize:
      // the band is looked at once its buttons have their places there (or the time is up).
      WaitFor(
          [&] {
            for (wxWindow* child : band->GetChildren())
              if (child->IsShown() && !inside(child, dlg)) return false;
            return true;
          },
          10000);
      // Counted because a band without visible children would pass the loop without one check.
      int buttons = 0;
      for (wxWindow* child : band->GetChildren()) {
        if (!child->IsShown()) continue;
        ++buttons;
        EXPECT_TRUE(inside(child, dlg)) << "mode " << mode << " size " << size.x << "x" << size.y;
      }
      EXPECT_GE(buttons, 5);
    }
  }
}

TEST_F(PlayerPaneUi, ACtrlClickOnAMediaLinkGoesToThePlayerOnlyWhileThePaneShows) {
  CDi7Dlg* dlg = Start();
  bool ctrl = true;
  // Replaces the keyboard query, so the test holds or releases Ctrl by changing the local
  // variable, which is captured by reference.
  dlg->PlayerPane().ctrlKeyHeld = [&] { return ctrl; };
  // Each of the three refusals lacks just one condition: here the visible pane, then a media
  // extension, then Ctrl.
  EXPECT_FALSE(InterceptMediaLink("http://h/x.wmv"));  // the pane is hidden
  // Setting the box from code only changes its tick; OnShowPlayer() then does what a user's click
  // would, and shows the pane.
  dlg->SetShowPlayerChecked(true);
  dlg->PlayerPane().OnShowPlayer();
  EXPECT_FALSE(InterceptMediaLink("http://h/x.txt"));
  ctrl = false;
  EXPECT_FALSE(InterceptMediaLink("http://h/x.wmv"));
  ctrl = true;

  // A real click in a page, on a link to a lesson the test serves.
  LoopbackHttpServer server(mediatest::ToneWav(2));
  const std::string url = server.Url("/talk.wav");
  MyCTabCtrl* pane = dlg->GetActivePane();
  const std::string page = plat::JoinPath(g_TempFolder, "lessons.htm");
  WriteBytes(page, "<html><body><a href=\"" + url + "\">lesson</a></body></html>");
  dlg->Navigate(page, "lessons", false);
  ASSERT_TRUE(WaitFor([&] { return mainwin::PageText(CurrentView(pane)).find("lesson") != std::string::npos; }, 8000));
  ClickLink(CurrentView(pane), "http", "lesson");
  ASSERT_TRUE(WaitFor([&] { return g_MediaSource == url; }, 8000));
  EXPECT_EQ(dlg->Player()->Control()->URL(), url);
  // The page stays where it was.
  Pump(300);
  // The pause gives a navigation time to start, so the old text and URL show that the click was
  // taken from the page rather than also followed.
  EXPECT_NE(mainwin::PageText(CurrentView(pane)).find("lesson"), std::string::npos);
  EXPECT_EQ(CurrentView(pane)->GetLastURL().find("talk.wav"), std::string::npos);
  // Without Ctrl the page follows the link.
  ctrl = false;
  // The same address was accepted a moment ago, so only the released Ctrl can account for the
  // refusal.
  EXPECT_FALSE(InterceptMediaLink(url));
}

TEST_F(PlayerPaneUi, DroppedFilesBecomeMediaBookmarks) {
  CDi7Dlg* dlg = Start();
  // Only the shortcut and the text file are written to disk; talk.mp3 and pack.lmd are dropped as
  // bare paths.
  const std::string folder = plat::JoinPath(userData_, "drops");
  const std::string shortcut = plat::JoinPath(folder, "lesson.url");
  WriteBytes(shortcut, "[InternetShortcut]\r\nURL=http://h/a.mp3\r\n");
  WriteBytes(plat::JoinPath(folder, "notes.txt"), "x");
  // Size is both the number of bookmarks and the index of the next one: with 3 present, the new
  // ones are Bookmark3 and Bookmark4.
  const int before = g_Bookmarks.GetInt("General", "Size", "0");
  // The bundle opens the import dialog, modally: a timer sees it and closes it.
  std::string importing;
  wxTimer timer;
  // OnDropFiles does not return while the dialog is modal, but timer events still arrive in its
  // loop. The timer stops itself before EndModal, and the path is copied while the dialog exists.
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* import = dynamic_cast<DownloadsImportDlg*>(w); import && import->IsModal()) {
        timer.Stop();
        importing = import->m_bundlePath;
        import->EndModal(wxID_CANCEL);
        return;
      }
  });
  timer.Start(50);
  dlg->OnDropFiles({plat::JoinPath(folder, "talk.mp3"), shortcut, plat::JoinPath(folder, "notes.txt"),
                    plat::JoinPath(folder, "pack.lmd")});
  // Needed when no dialog appeared, as the handler then never stopped the timer.
  timer.Stop();
  // Four files give two bookmarks: the text file and the bundle add none. An assertion, since the
  // indices below rely on it.
  ASSERT_EQ(g_Bookmarks.GetInt("General", "Size", "0"), before + 2);
  EXPECT_STREQ(g_Bookmarks.GetString("Bookmark" + std::to_string(before), "name"), "talk.mp3");
  EXPECT_STREQ(g_Bookmarks.GetString("Bookmark" + std::to_string(before + 1), "book"), "http://h/a.mp3");
  EXPECT_EQ(importing, plat::JoinPath(folder, "pack.lmd"));
}

TEST_F(PlayerPaneUi, MediaBookmarksAndThePlayerSetting) {
  CDi7Dlg* dlg = Start();
  const std::string lesson = mediatest::WriteLesson(userData_);
  // The argument holds three fields parted by '&', the lesson's path in the middle. The test does
  // not tick the box, so the call itself has to bring up the pane.
  EXPECT_TRUE(dlg->PlayerPane().PlayMediaSegment("9999991&" + lesson + "&1.50"));
  EXPECT_TRUE(dlg->IsShowPlayerChecked());
  ASSERT_NE(dlg->Player(), nullptr);
  EXPECT_EQ(g_MediaSource, lesson);
  EXPECT_TRUE(messages_.empty());
  // The settings' player row switched off: the pane and its check box go.
  g_MediaPlayerEnabled = 0;
  dlg->PlayerPane().ApplySettings(false);
  EXPECT_FALSE(dlg->IsShowPlayerChecked());
  EXPECT_FALSE(dlg->Player()->IsShown());
  EXPECT_FALSE(dlg->FindWindow(CDi7Dlg::kShowPlayerId)->IsShown());
  // The result is true here as well, so it does not tell that something plays; the message and the
  // unticked box show the refusal.
  EXPECT_TRUE(dlg->PlayerPane().PlayMediaSegment("9999991&" + lesson + "&1.50"));
  // Comparing the whole vector also proves that the message came once and that nothing was
  // reported before it.
  EXPECT_EQ(messages_, std::vector<std::string>{W("כדי להשתמש בנגן המשולב - יש לאפשר אותו תחילה בדפית ההגדרות")});
  EXPECT_FALSE(dlg->IsShowPlayerChecked());
  g_MediaPlayerEnabled = 1;
  dlg->PlayerPane().ApplySettings(false);
  EXPECT_TRUE(dlg->FindWindow(CDi7Dlg::kShowPlayerId)->IsShown());
}

TEST_F(PlayerPaneUi, TheHelpTopicOpensTheHelpBookAtItsAnchor) {
  // Written before Start(), so that the book is on disk when the window starts and g_HelpBook can
  // be set.
  WriteBytes(plat::JoinPath(lib_.program, "Books/05_HORADOT/help.htm"),
             "<html><body><p>top</p><a name=\"MediaPlayer\"></a><p>player help</p></body></html>");
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ASSERT_NE(g_HelpBook, nullptr);
  dlg->ShowHelpTopic("MediaPlayer");
  ASSERT_TRUE(
      WaitFor([&] { return mainwin::PageText(CurrentView(pane)).find("player help") != std::string::npos; }, 8000));
  // Both paragraphs are on the one page, so finding the text proves only that it loaded; the
  // anchor in the URL shows that the topic was passed on.
  EXPECT_NE(CurrentView(pane)->GetLastURL().find("#MediaPlayer"), std::string::npos) << CurrentView(pane)->GetLastURL();
}

}  // namespace
