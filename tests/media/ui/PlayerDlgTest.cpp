// The player window: opening media and its layouts, the recent list and resuming, the seek
// buttons, the strip's texts and presentation controls, packages, the wizard's results and the
// address dialog.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/presentation/PresentationPack.h"
#include "media/InputFromComboWithHistoryDlg.h"
#include "media/LessonSites.h"
#include "media/MediaHost.h"
#include "media/MediaPlayerAccessWizardUi.h"
#include "media/MediaPlayerCtrl.h"
#include "media/PlayerButtonsDlg.h"
#include "media/PlayerDlg.h"
#include "media/PlayerState.h"
#include "media/PresentationPackageOpen.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "skin/XDialogCore.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/media/ui/MediaTestSupport.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Drives a real player window, made anew for each test, over a four-second lesson file and a
// recording host, and checks what opening, seeking and the strip's buttons leave behind. A test
// opens media through the player, presses buttons by calling their handlers with control ids, and
// then reads the control, the strip, the host's records and the program's globals. Dialogs, the
// browser and the Ctrl key are replaced by callbacks, so no test waits for a user. The sink is
// chosen here, during static initialization, because it must be set before GStreamer starts.
const bool kFakeSink = mediatest::UseFakeAudioSink();

using cp1255::W;
using wxtest::Pump;
using wxtest::WaitFor;

// Takes the main window's place: it keeps the arguments of the calls the tests look at and ignores
// the others. CreateBookmarkFile reports success without making a file, so bookmarks stored after
// it still arrive in stored.
class RecordingHost : public MediaHost {
 public:
  struct Stored {
    std::string book, key, text, name;
  };
  // Each pair is (video, presentation), in the order of the calls; tests read back() for the
  // latest layout.
  std::vector<std::pair<bool, bool>> layouts;
  std::vector<Stored> stored;
  std::vector<std::string> files;
  // Set by a test to answer IsBookmarksPanelShown; no real panel exists.
  bool panelShown = false;
  int settingsSaved = 0;
  void SetPlayerLayoutMode(bool video, bool presentation) override { layouts.emplace_back(video, presentation); }
  void StoreMediaBookmark(const std::string& book, const std::string& key, const std::string& text,
                          const std::string& name) override {
    stored.push_back({book, key, text, name});
  }
  bool CreateBookmarkFile(const std::string& name) override {
    files.push_back(name);
    return true;
  }
  void ShowHelpTopic(const std::string&) override {}
  void OpenUrlInPane(const std::string&, const std::string&) override {}
  bool IsBookmarksPanelShown() override { return panelShown; }
  void ApplyPlayerSettings(bool) override {}
  void RefreshSettingsAndSave() override { ++settingsSaved; }
  void StopPresentationSync(const std::string&) override {}
};

// Gives each test a player window whose folders all lie in a temporary folder. The settings are
// process-wide globals, so SetUp resets them before the window is created and TearDown puts back
// the folders it replaced.
class Player : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kFakeSink);
    g_MediaSource.clear();
    g_PlayedFile.clear();
    g_PresentationConfigPath.clear();
    g_RecentMedia.Clear();
    g_PlayerVideoLayout = true;
    g_GlobalMediaPlayerHeightMode = 0;
    g_PresentationEditMode = false;
    g_PresentationSyncOn = false;
    g_EnableWarningPresentationSyncLost = 1;
    // The order matters: TearDown restores these by index, 0 for user data, 1 for the unpacked
    // presentations and 2 for the books.
    saved = {g_UserDataFolder, g_PresentationsTempFolder, g_MyBooksFolder};
    g_UserDataFolder = dir.Path();
    g_PresentationsTempFolder = plat::JoinPath(dir.Path(), "PresentationsTemp");
    g_MyBooksFolder = plat::JoinPath(dir.Path(), "MyBooks");
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", dir.Path() + "/Skins/");
    lesson = mediatest::WriteLesson(dir.Path());
    // The host is a member of the fixture and is only pointed to here, so TearDown has to take the
    // pointer back before the fixture goes away.
    SetMediaHost(&host);
    frame = new wxFrame(nullptr, wxID_ANY, "player", wxPoint(0, 0), wxSize(420, 520));
    // A child of the frame: wxWidgets deletes it with its parent, so no test deletes it itself.
    player = new PlayerDlg(frame);
    ASSERT_TRUE(player->CreatePlayer(1500, wxPoint(0, 0), wxSize(400, 500)));
    frame->Show();
    Pump(50);
  }
  void TearDown() override {
    SetMediaHost(nullptr);
    // Destroying a top-level window is deferred to the event loop, so the loop is run afterwards
    // to let the deletion happen before the next test.
    frame->Destroy();
    Pump(50);
    g_UserDataFolder = saved[0];
    g_PresentationsTempFolder = saved[1];
    g_MyBooksFolder = saved[2];
    g_MediaSource.clear();
    g_RecentMedia.Clear();
    g_GlobalMediaPlayerHeightMode = 0;
    g_PresentationEditMode = false;
  }
  // Builds a presentation package from a two-second tone and two small text members, and returns
  // its path. The sources go into a folder named after the package, so that two packages in one
  // test do not overwrite each other's members.
  std::string Package(const std::string& name) {
    const std::string src = plat::JoinPath(dir.Path(), "src_" + name);
    plat::MakeFolders(src);
    PresentationPack pack;
    for (const char* member : {"media.wav", "config.txt", "info.txt"}) {
      const std::string path = plat::JoinPath(src, member);
      if (std::string(member) == "media.wav") plat::WriteFileAtomic(path, mediatest::ToneWav(2));
      else plat::WriteFileAtomic(path, "[General]\r\nSize=0\r\n");
      // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
      // returns a value.
      EXPECT_TRUE(pack.AddFile(path, false, member));
    }
    const std::string path = plat::JoinPath(dir.Path(), name);
    EXPECT_TRUE(pack.Write(path));
    return path;
  }

  TempFolder dir;
  MessageCatcher messages;
  RecordingHost host;
  std::vector<std::string> saved;
  std::string lesson;
  wxFrame* frame = nullptr;
  PlayerDlg* player = nullptr;
};

TEST_F(Player, LayoutFollowsTheMediaKindAndTheHeightMode) {
  // A start of -1 means that no start is given, and the last argument asks for playing.
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, -1, false));
  EXPECT_EQ(player->Control()->GetSize().y, 45);
  // The buttons sit 8 pixels below the control: 45 + 8 = 53 for sound, and 219 + 8 = 227 for the
  // film below.
  EXPECT_EQ(player->Buttons()->GetPosition().y, 53);
  EXPECT_EQ(host.layouts.back(), std::make_pair(false, false));
  const std::string film = plat::JoinPath(dir.Path(), "film.mpg");
  ASSERT_TRUE(player->OpenMedia(film.c_str(), 0, -1, false));  // it does not play, but lays out
  EXPECT_EQ(player->Control()->GetSize().y, 219);
  EXPECT_EQ(player->Buttons()->GetPosition().y, 227);
  EXPECT_EQ(host.layouts.back(), std::make_pair(true, false));
  // With mode 1 even the film gets the low control of 45 pixels. The mode is only read when media
  // is laid out, hence the call with a null path.
  g_GlobalMediaPlayerHeightMode = 1;
  ASSERT_TRUE(player->OpenMedia(nullptr, 0, -1, false));  // the current media laid out again
  EXPECT_EQ(player->Control()->GetSize().y, 45);
}

TEST_F(Player, TheRecentListKeepsWhereEachSourceWasLeft) {
  // The place lies far beyond the four-second lesson. Nothing is played in this test, so the
  // checks read back the place that was put, not one the media reached.
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, 75.5f, false));
  // The place is written in tenths of a second, padded to six digits: 75.5 becomes 000755.
  EXPECT_EQ(ReadBytes(g_RecentMediaFile).substr(0, 7), "000755,");
  EXPECT_EQ(g_MediaSource, lesson);
  // The same source again seeks without loading it anew.
  const int loads = player->Control()->Loads();
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, 10, false));
  // An unchanged load count shows that the control was only moved to 10 seconds and not given its
  // source again.
  EXPECT_EQ(player->Control()->Loads(), loads);
  EXPECT_DOUBLE_EQ(player->GetPosition(), 10.0);
  // Moves away from 10 so that the place remembered when the other file opens is 75.5, which the
  // return to the lesson must bring back.
  player->SetPosition(75.5);
  // Another file, then this one again without a start: it resumes.
  const std::string other = mediatest::WriteLesson(dir.Path(), "other.wav");
  ASSERT_TRUE(player->OpenMedia(other.c_str(), 0, -1, false));
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, -1, false));
  EXPECT_DOUBLE_EQ(player->GetPosition(), 75.5);
  // Not one of the kinds: refused, nothing changes.
  const std::string ogg = plat::JoinPath(dir.Path(), "lesson.ogg");
  // The file does not exist, but neither does film.mpg in the layout test, which is accepted; so
  // it is the kind in the name that is refused.
  EXPECT_FALSE(player->OpenMedia(ogg.c_str(), 0, -1, true));
  EXPECT_EQ(g_MediaSource, lesson);
  EXPECT_EQ(player->Control()->URL(), lesson);
}

TEST_F(Player, PlaysTheLessonAndTheStripShowsTheTime) {
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, -1, true));
  ASSERT_TRUE(WaitFor([&] { return player->IsPlaying(); }, 5000));
  ASSERT_TRUE(WaitFor([&] { return player->Buttons()->TimeText() == "0:00:01"; }, 5000));
  EXPECT_EQ(player->Buttons()->NameText(), "lesson.wav");
  // The strip has room for the file name alone, and the tooltip carries the whole path.
  EXPECT_EQ(player->Buttons()->NameTooltip(), lesson);
  // The seek buttons: back to the start, not below it.
  player->SetPosition(0.5);
  // Answers for the keyboard, so the size of the step does not depend on a key really being held.
  player->ctrlHeld = [] { return false; };
  player->OnCommandButton(1021);
  EXPECT_DOUBLE_EQ(player->GetPosition(), 0.0);
  // The end: stopped, one second before it.
  player->OnCommandButton(1028);
  EXPECT_EQ(player->Control()->GetPlayState(), 1);
  // The lesson lasts 4 seconds, so one second before its end is 3.0; the tolerance allows for the
  // duration GStreamer reports.
  EXPECT_NEAR(player->GetPosition(), 3.0, 0.1);
}

TEST_F(Player, SeekStepsWithCtrl) {
  // Opened without playing, so the place moves only by the buttons and can be compared exactly.
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, 30, false));
  player->ctrlHeld = [] { return true; };
  player->OnCommandButton(1021);
  // With Ctrl a step is ten seconds: 1021 goes back from 30 to 20 and 1503 forward to 30 again.
  EXPECT_DOUBLE_EQ(player->GetPosition(), 20.0);
  player->OnCommandButton(1503);
  EXPECT_DOUBLE_EQ(player->GetPosition(), 30.0);
  // The bookmark of the current place.
  player->OnCommandButton(1025);
  ASSERT_EQ(host.stored.size(), 1u);
  // The key joins a fixed number, the source and the place in seconds with two decimals, separated
  // by ampersands.
  EXPECT_EQ(host.stored[0].key, "9999991&" + lesson + "&30.00");
}

TEST_F(Player, TheStripSplitsItsStatusText) {
  PlayerButtonsDlg* strip = player->Buttons();
  // Without media the timer shows the waiting text.
  ASSERT_TRUE(WaitFor([&] { return strip->NameText() == W("ממתין לקובץ"); }, 3000));
  EXPECT_EQ(strip->TimeText(), "");
  // The time comes first, then two spaces and the path. The results are read without running the
  // event loop, so the strip's timer cannot replace the text in between.
  strip->SetStatusText("0:01:15  /l/b.wav");
  EXPECT_EQ(strip->TimeText(), "0:01:15");
  EXPECT_EQ(strip->NameText(), "b.wav");
  EXPECT_EQ(strip->NameTooltip(), "/l/b.wav");
}

// Walks the strip through its conditions in order: edit mode first, then the bookmarks panel, then
// following a recording, and last what switching edit mode does to following.
TEST_F(Player, PresentationButtonsCheckTheirModes) {
  PlayerButtonsDlg* strip = player->Buttons();
  strip->OnItem(1815);
  EXPECT_EQ(messages.Messages().back(), W("כפתור זה פעיל רק במצב עריכה"));
  g_PresentationEditMode = true;
  strip->OnItem(1815);
  EXPECT_EQ(messages.Messages().back(), W("כפתור זה פעיל רק כאשר דפית הסמניות מוצגת"));
  strip->OnItem(1818);
  EXPECT_EQ(messages.Messages().back(), W("כפתור זה פעיל רק כאשר דפית הסמניות מוצגת"));
  // Success shows no message, so the count is taken here and must be the same after both buttons
  // were accepted.
  const std::size_t shown = messages.Messages().size();
  host.panelShown = true;
  strip->OnItem(1815);
  strip->OnItem(1821);
  EXPECT_EQ(messages.Messages().size(), shown);
  g_PresentationEditMode = false;

  // Following a plain recording is refused while not editing.
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, -1, false));
  auto* sync = dynamic_cast<wxCheckBox*>(strip->FindWindow(PlayerButtonsDlg::kSyncId));
  ASSERT_NE(sync, nullptr);
  // Setting a wxCheckBox from code sends no event, so the handler is called by hand, as a click
  // would after changing the box.
  sync->SetValue(true);
  strip->OnItem(PlayerButtonsDlg::kSyncId);
  EXPECT_FALSE(sync->GetValue());
  EXPECT_FALSE(g_PresentationSyncOn);
  EXPECT_EQ(messages.Messages().back(), W("התאמת תוכן לנגינה אפשרית רק כאשר טעון לנגן קובץ מצגת או במצב עריכת מצגת"));
  // With a package loaded it stays on.
  const std::string package = Package("talk.wav+");
  ASSERT_TRUE(player->OpenMedia(package.c_str(), 0, -1, true));
  sync->SetValue(true);
  strip->OnItem(PlayerButtonsDlg::kSyncId);
  EXPECT_TRUE(sync->GetValue());
  EXPECT_TRUE(g_PresentationSyncOn);
  // Switching edit mode stops following, with the warning; not showing it again is kept.
  std::vector<std::string> warnings;
  // Replaces the warning dialog. It is offered the current setting, 1 from SetUp, and its answer
  // of 0 becomes the new setting, which is then saved once through the host.
  strip->warnSyncLost = [&](const std::string& title, const std::string&, int showAgain) {
    warnings.push_back(title);
    EXPECT_EQ(showAgain, 1);
    return 0;
  };
  auto* record = dynamic_cast<wxCheckBox*>(strip->FindWindow(PlayerButtonsDlg::kRecordId));
  ASSERT_NE(record, nullptr);
  record->SetValue(true);
  strip->OnItem(PlayerButtonsDlg::kRecordId);
  EXPECT_TRUE(g_PresentationEditMode);
  EXPECT_FALSE(sync->GetValue());
  EXPECT_FALSE(g_PresentationSyncOn);
  EXPECT_EQ(warnings, std::vector<std::string>{W("הפסקת התאמת תוכן המצגת")});
  EXPECT_EQ(g_EnableWarningPresentationSyncLost, 0);
  EXPECT_EQ(host.settingsSaved, 1);
}

// Covers the unpacked file names, reopening the same package, and a package that cannot be opened
// while other media plays.
TEST_F(Player, PackagesUnpackInTurnAndAFailureLeavesThePlayingMedia) {
  const std::string a = Package("a.wav+");
  const std::string b = Package("b.wav+");
  ASSERT_TRUE(player->OpenMedia(a.c_str(), 0, -1, true));
  // The names rotate through the run: the next package gets the next of media_0 to media_9.
  const int first = GlobalPackageOpener().Counter();
  // The counter already names the next file, so the one in use is the one before it. Adding 9
  // modulo 10 steps back without going negative: 3 gives 2, and 0 gives 9. The start is read, not
  // assumed, because the opener is shared by the whole run.
  const int used = (first + 9) % 10;
  EXPECT_EQ(player->Control()->URL(),
            plat::JoinPath(g_PresentationsTempFolder, "media_" + std::to_string(used) + ".wav"));
  EXPECT_EQ(g_PresentationConfigPath, plat::JoinPath(g_PresentationsTempFolder, "config.txt"));
  EXPECT_EQ(host.layouts.back(), std::make_pair(false, true));
  EXPECT_TRUE(player->IsPresentationMedia());
  // The control plays the unpacked file, while the player still reports the package as the source
  // of the presentation.
  EXPECT_EQ(player->GetPresentationSource(), a);
  ASSERT_TRUE(player->OpenMedia(b.c_str(), 0, -1, true));
  EXPECT_EQ(player->Control()->URL(),
            plat::JoinPath(g_PresentationsTempFolder, "media_" + std::to_string(first) + ".wav"));
  // A package is not started by opening it.
  Pump(300);
  // 3 is the playing state. Opening asked for playing, so the wait gives a wrongly started package
  // time to show itself.
  EXPECT_NE(player->Control()->GetPlayState(), 3);
  // The same package again keeps its control and presentation.
  const int loads = player->Control()->Loads();
  // Asks for a start at 0 as well, which must not make the package unpack or load again.
  ASSERT_TRUE(player->OpenMedia(b.c_str(), 5, 0, true));
  EXPECT_EQ(player->Control()->Loads(), loads);
  EXPECT_EQ(g_PresentationConfigPath, plat::JoinPath(g_PresentationsTempFolder, "config.txt"));
  // A broken package: told, and the media before it plays on.
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, -1, true));
  ASSERT_TRUE(WaitFor([&] { return player->IsPlaying(); }, 5000));
  const std::string broken = plat::JoinPath(dir.Path(), "broken.wav+");
  plat::WriteFileAtomic(broken, "not a package");
  // The package is tried before the current media is let go, so the source, the control's URL and
  // the playing all have to be as they were.
  EXPECT_FALSE(player->OpenMedia(broken.c_str(), 0, -1, true));
  EXPECT_EQ(messages.Messages().back(), W("אירעה תקלה בפתיחת המצגת - המתן מספר שניות ונסה שוב"));
  EXPECT_EQ(g_MediaSource, lesson);
  EXPECT_EQ(player->Control()->URL(), lesson);
  EXPECT_TRUE(player->IsPlaying());
}

// Feeds results to the player directly, without showing the wizard, and checks the three outcomes:
// a new bookmarks file, a single bookmark and a home page.
TEST_F(Player, AllPagesOfATractateBecomeABookmarksFile) {
  ConfigFile table;
  table.LoadFromText(
      "[DayYomiSites]\nSize=1\nName0=Site\nSiteSection0=S0\nShortSourceName0=src\n"
      "SiteUrl0=file:///etc/passwd\n[S0]\nMasecheFormat5=http://h/x%d.mp3\nMasecheFormat29=http://h/e%d.mp3\n");
  PlayerDlg::WizardResult r;
  r.result = 1002;
  // Rows count from 0 but the table's keys from 1, so row 4 reads MasecheFormat5 and row 28 reads
  // MasecheFormat29.
  r.links = GatherTractateLinks(table, 0, 4);
  r.shortSourceName = "src";
  r.tractateTitle = W("מסכת ") + TractateName(4);
  player->ActOnWizardResult(r);
  EXPECT_EQ(host.files, std::vector<std::string>{W("מסכת שקלים")});
  // Pages start at 2, so a tractate ending at page 22 gives 22 - 2 + 1 = 21 links, the last one
  // with 22 put in place of %d.
  ASSERT_EQ(host.stored.size(), 21u);
  EXPECT_EQ(host.stored.front().name, W("שקלים - דף ב - src"));
  EXPECT_EQ(host.stored.back().name, W("שקלים - דף כב - src"));
  EXPECT_EQ(host.stored.back().book, "http://h/x22.mp3");
  // One page: one bookmark in the current file.
  host.stored.clear();
  r.links = GatherTractateLinks(table, 0, 28);
  r.tractateTitle = W("מסכת ") + TractateName(28);
  player->ActOnWizardResult(r);
  // Still the one file made for the first tractate: a single link makes no file of its own.
  EXPECT_EQ(host.files.size(), 1u);
  ASSERT_EQ(host.stored.size(), 1u);
  EXPECT_EQ(host.stored[0].name, W("עדיות - דף ב - src"));
  // A home page that is not a web page opens nothing.
  std::vector<std::string> opened;
  // Collects the addresses instead of starting a browser; of the three tried, only the https one
  // may arrive.
  player->openInBrowser = [&](const std::string& url) { opened.push_back(url); };
  for (const char* address : {"file:///etc/passwd", "javascript:x", "https://example.org/"}) {
    PlayerDlg::WizardResult home;
    home.result = 1514;
    home.siteAddress = address;
    player->ActOnWizardResult(home);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/"});
}

TEST_F(Player, TheWizardDisablesATractateTheSiteDoesNotCarry) {
  g_NetConfig.LoadFromText(
      "[General]\nTableVersion=1.2\n[DayYomiSites]\nSize=1\nName0=Site\nSiteSection0=S0\n"
      "[S0]\nMasecheFormat3=x%d.mp3\n");
  g_NetConfigLoaded = true;
  MediaPlayerAccessWizard wizard(frame);
  // The table's only site has index 0 but is row 1 of the list, so one row stands before the
  // sites.
  wizard.Sites()->SetSelection(1);
  wizard.Tractates()->SetSelection(2);
  wizard.FillPages();
  // Row 2 reads MasecheFormat3, and the first page offered is 2, which gives x2.mp3.
  EXPECT_EQ(wizard.link, "x2.mp3");
  EXPECT_TRUE(wizard.OpenButton()->IsEnabled());
  wizard.Tractates()->SetSelection(0);
  wizard.FillPages();
  // The link field also carries the explanation when there is no address, so it is a usable link
  // only while the buttons are enabled.
  EXPECT_EQ(wizard.link, W("כפי הידוע לנו בשעת כתיבת התכנית - מסכת זו עדיין לא נמצאת באתר זה"));
  EXPECT_FALSE(wizard.OpenButton()->IsEnabled());
  EXPECT_FALSE(wizard.FavoritesButton()->IsEnabled());
  // All pages of row 4: 21 links.
  wizard.Tractates()->SetSelection(4);
  wizard.FillPages();
  // The address is added after the pages were filled, so ComputeLink must read the table again
  // rather than keep an earlier answer.
  g_NetConfig.SetString("S0", "MasecheFormat5", "y%d.mp3");
  wizard.AllPages()->SetValue(true);
  wizard.ComputeLink();
  // A whole tractate is many links and cannot be opened as one, so opening stays off although the
  // address is now known.
  EXPECT_FALSE(wizard.OpenButton()->IsEnabled());
  wizard.OnAddToFavorites();
  EXPECT_EQ(wizard.result, MediaPlayerAccessWizard::kFavoritesId);
  ASSERT_EQ(wizard.links.size(), 21u);
  EXPECT_EQ(wizard.links.back(), "y22.mp3");
  EXPECT_EQ(wizard.tractateTitle, W("מסכת שקלים"));
  // The table is a global, so the flag is cleared to keep later tests from taking this one as
  // loaded.
  g_NetConfigLoaded = false;
}

TEST_F(Player, TheAddressDialogStoresEvenAnEmptyAnswer) {
  const std::string history = plat::JoinPath(dir.Path(), "urls.txt");
  plat::WriteFileAtomic(history, "000000,http://h/old.mp3\r\n");
  InputFromComboWithHistoryDlg dlg(frame, "t", "line1\nline2", history, true, "");
  EXPECT_EQ(dlg.History().GetCount(), 1);
  // Clearing drops the old address from the list; confirming then writes the empty answer as the
  // only entry, a line with its number and nothing after the comma.
  dlg.ClearHistory();
  dlg.Confirm();
  EXPECT_EQ(dlg.answer, "");
  EXPECT_EQ(ReadBytes(history), "000000,\r\n");
}

// The "M" menu runs right to left like the program's other menus.
TEST_F(Player, TheMediaMenuIsLaidOutRightToLeft) {
  g_RecentMedia.Add(lesson);
  // The menu is never attached to a window, so the test owns it and the pointer deletes it.
  std::unique_ptr<wxMenu> menu = MakeMediaMenu(BuildMediaMenu(g_RecentMedia, lesson, false));
  ASSERT_GT(menu->GetMenuItemCount(), 2u);
  EXPECT_TRUE(plat::IsMenuRightToLeft(*menu));
}

// Downloading the current source into a file tells a failure, naming the address.
TEST_F(Player, AFailedDownloadOfTheSourceIsTold) {
  // Hides the fixture's catcher of the same name: in this test the messages go to the handler set
  // below.
  std::vector<std::string> messages;
  UserMessageHandler old = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    messages.emplace_back(text);
    return kIdOk;
  });
  // A port of the local machine where no server is expected, so the download fails without needing
  // a network.
  g_MediaSource = "http://127.0.0.1:9/lessons/missing.mp3";
  const std::string target = plat::JoinPath(dir.Path(), "saved.mp3");
  // Stands in for the file dialog and always chooses the target.
  player->browseForFile = [&](bool, const std::string&, const std::string&, const std::string&) {
    return std::optional<std::string>(target);
  };
  player->RunMediaMenuCommand(3);
  // The handler refers to the local list, so the old one has to be back before the test returns.
  SetUserMessageHandler(old);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(W("נכשלה")), std::string::npos);
  EXPECT_NE(messages[0].find(g_MediaSource), std::string::npos);
  // A failed download must leave no file, not even an empty one, under the chosen name.
  EXPECT_FALSE(plat::FileExists(target));
}

}  // namespace
