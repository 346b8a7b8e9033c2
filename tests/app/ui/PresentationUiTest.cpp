// Presentations in the main window: the slide panel book's empty page, slides in a pane (an HTML
// slide's scripts do not run), the presentation menu's package commands over a playing lesson.
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <optional>

#include "app/PlayerPaneUi.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/presentation/PresentationPack.h"
#include "library/BookTable.h"
#include "media/MediaPlayerCtrl.h"
#include "media/PlayerButtonsDlg.h"
#include "media/PlayerDlg.h"
#include "media/PlayerState.h"
#include "media/PresentationEditorDlg.h"
#include "media/PresentationPackage.h"
#include "media/PresentationPlayback.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "personal/FavoritesTreeCtrl.h"
#include "render/BookRenderer.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/media/ui/MediaTestSupport.h"
#include "tests/support/ScopedGlobal.h"

namespace {

const bool kFakeSink = mediatest::UseFakeAudioSink();

using cp1255::W;
using mainwin::CurrentView;
using mainwin::WaitFor;

class PresentationUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest<>::SetUp();
    ASSERT_TRUE(kFakeSink);
    // What a player and a lesson leave behind: the layout the last player applied (a player
    // made after an audio lesson would otherwise start in that layout, its buttons elsewhere
    // than where a click looks for them), the package, and the bookmark file the tests make.
    for (bool* flag : {&g_PlayerVideoLayout, &g_PlayerReady, &g_PresentationLayoutChanged, &g_PresentationSyncOn})
      saved_.Save(*flag);
    for (std::string* text : {&g_PresentationConfigPath, &g_PlayedFile, &g_BookmarksPath, &g_BookmarksFileTitle})
      saved_.Save(*text);
    saved_.Save(g_Bookmarks);
    saved_.Save(g_BookmarkFiles);
    // The slide panel book, hidden from the tree like the sample library's.
    WriteBytes(lib_.Book("06_x/panel.txt"), "&UniqueId=50&HiddenFromIndex=1\r\n$ panel\r\nx\r\n");
    old_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return kIdOk;
    });
    g_MediaPlayerEnabled = 1;
    g_MediaSource.clear();
    savedEdit_ = g_PresentationEditMode;
    PresentationPlayback::Instance().Clear();
  }
  void TearDown() override {
    SetFileDialogRunner({});
    MainWindowTest<>::TearDown();
    SetUserMessageHandler(old_);
    g_PresentationEditMode = savedEdit_;
    g_MediaSource.clear();
    PresentationPlayback::Instance().Clear();
    saved_.Restore();
  }
  std::string ShownText(MyCTabCtrl* pane, const std::string& part) {
    std::string text;
    WaitFor(
        [&] {
          text = mainwin::PageText(CurrentView(pane));
          return text.find(part) != std::string::npos;
        },
        8000);
    return text;
  }
  UserMessageHandler old_;
  std::vector<std::string> messages_;
  bool savedEdit_ = false;
  testsupport::SavedGlobals saved_;
};

TEST_F(PresentationUi, PanelBookAndSlidesInThePane) {
  CDi7Dlg* dlg = Start();
  BookInfo* panel = GlobalFindBookByUniqueId(50);
  ASSERT_NE(panel, nullptr);
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, panel, nullptr, 0, -1, 1));
  MyCTabCtrl* pane = dlg->GetPane(0);
  // The empty panel page (its title the library's contents), not the renderer's notice.
  std::string title;
  EXPECT_TRUE(WaitFor(
      [&] {
        title = mainwin::Script(CurrentView(pane), "document.title");
        return title == W("תוכן המאגר");
      },
      8000))
      << title;
  EXPECT_EQ(mainwin::PageText(CurrentView(pane)).find(W("אינו זמין")), std::string::npos);

  // Slides come from the files folder of the loaded presentation.
  const std::string files = plat::JoinPath(userData_, "slides");
  WriteBytes(plat::JoinPath(files, "s.html"), "<title>t</title><p>html slide</p><script>document.title='ran'</script>");
  ConfigFile empty;
  empty.LoadFromText("[General]\r\nsize=0\r\n");
  PresentationPlayback::Instance().LoadPresentation(empty, true, files);

  PlayerDlg::ShowPresentationSlide(0, 50, "<img src=x onerror=alert(1)>", "");
  EXPECT_NE(ShownText(pane, "onerror").find("<img src=x"), std::string::npos);
  PlayerDlg::ShowPresentationSlide(0, 50, "s.html", "");
  ShownText(pane, "html slide");
  mainwin::Pump(300);
  EXPECT_EQ(mainwin::Script(CurrentView(pane), "document.title"), "t");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PresentationUi, PackageOfThePlayingLessonAndRebuilding) {
  CDi7Dlg* dlg = Start();
  dlg->SetShowPlayerChecked(true);
  dlg->PlayerPane().Show(true);
  PlayerDlg* player = dlg->Player();
  ASSERT_NE(player, nullptr);
  g_PresentationEditMode = true;

  // Without a package playing, command 8 says so.
  dlg->RunPresentationMenuCommand(8);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], W("קובץ מצגת לא טעון כרגע - טען מצגת וחזור על הפעולה"));

  ASSERT_TRUE(dlg->CreateBookmarkFile(W("שיעור"), true));
  const std::string bookmarks = g_BookmarksPath;
  const std::string attached = GetAttachedFilesFolder(bookmarks, true);
  EXPECT_EQ(plat::FileNameOf(attached).find('_'), 8u);
  WriteBytes(plat::JoinPath(attached, "pic.png"), "PNG");
  const std::string lesson = mediatest::WriteLesson(userData_);
  ASSERT_TRUE(player->OpenMedia(lesson.c_str(), 0, -1.0f, false));

  FileDialogRequest asked;
  const std::string target = plat::JoinPath(g_PresentationsFolder, "x.wav+");
  SetFileDialogRunner([&](const FileDialogRequest& r) {
    asked = r;
    return std::optional<std::string>(r.open ? target : target);
  });
  dlg->RunPresentationMenuCommand(2);
  EXPECT_EQ(asked.defaultName, W("שיעור"));
  EXPECT_NE(asked.filter.find("*.wav+"), std::string::npos);
  ASSERT_TRUE(plat::FileExists(target));
  const std::string unpack = plat::JoinPath(userData_, "unpacked");
  ASSERT_TRUE(PresentationPack::Extract(target, unpack, true));
  for (const char* member : {"media.wav", "config.txt", "pic.png", "info.txt"})
    EXPECT_TRUE(plat::FileExists(plat::JoinPath(unpack, member))) << member;
  std::string info;
  plat::ReadFile(plat::JoinPath(unpack, "info.txt"), info);
  EXPECT_NE(info.find("MediaOriginalName=lesson.wav\n"), std::string::npos);
  EXPECT_EQ(info.find("[AttachedUserBooks]"), std::string::npos);

  // Rebuilt from the chosen package: a new bookmarks file with the media and the old info.
  dlg->RunPresentationMenuCommand(88);
  EXPECT_NE(g_BookmarksPath, bookmarks);
  EXPECT_EQ(GetPresentationName(g_BookmarksPath, false), W("מצגת x"));
  const std::string rebuilt = GetAttachedFilesFolder(g_BookmarksPath, false);
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(rebuilt, "lesson.wav")));
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(rebuilt, "OldInfo.txt")));
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(rebuilt, "pic.png")));
}

// A lesson with a book event and two text slides, packed here and opened from the player's
// "L" button; following is switched on with a real click. With DI7_PRESENTATION_SHOTS set to a
// folder, the screen is saved there at the book event, the first slide and the second.
TEST_F(PresentationUi, APackagePlaysInTheMainPane) {
  CDi7Dlg* dlg = Start();
  dlg->SetShowPlayerChecked(true);
  dlg->PlayerPane().Show(true);
  PlayerDlg* player = dlg->Player();
  ASSERT_NE(player, nullptr);
  const std::string folder = plat::JoinPath(userData_, "lesson");
  plat::MakeFolders(folder);
  // Long enough that a loaded machine does not reach its end while the test looks.
  const std::string lesson = plat::JoinPath(folder, "lesson.wav");
  ASSERT_TRUE(plat::WriteFileAtomic(lesson, mediatest::ToneWav(30)));
  const std::string events = plat::JoinPath(folder, "events.txt");
  WriteBytes(events,
             "[General]\r\nsize=3\r\n"
             "[Bookmark0]\r\nname=b@@@@ tm=0.2; tp=1; pa=0;\r\nBookUniqueId=1001\r\nbookmark=0001001 & & \r\n"
             "[Bookmark1]\r\nname=" +
                 W("שלום עולם") +
                 "@@@@ tm=1.0; tp=2; pa=0;\r\n"
                 "[Bookmark2]\r\nname=" +
                 W("[[שקופית]] שנייה;שורה (הערה) שנייה") + "@@@@ tm=2.5; tp=2; pa=0;\r\n");
  PackageBuildRequest request;
  request.media = {"wav", lesson};
  request.bookmarksPath = events;
  request.tempFolder = folder;
  request.target = plat::JoinPath(folder, "lesson.wav+");
  ASSERT_EQ(BuildPresentationPackage(request), PackageBuildResult::kWritten);

  SetFileDialogRunner([&](const FileDialogRequest&) { return std::optional<std::string>(request.target); });
  PlayerButtonsDlg* strip = player->Buttons();
  ASSERT_NE(strip, nullptr);
  wxWindow* open = strip->FindWindow(1027);
  ASSERT_NE(open, nullptr);
  wxWindow* sync = strip->FindWindow(PlayerButtonsDlg::kSyncId);
  ASSERT_NE(sync, nullptr);
  mainwin::ClickAt(open, wxPoint(open->GetClientSize().x / 2, open->GetClientSize().y / 2));
  ASSERT_TRUE(WaitFor([&] { return g_MediaSource == request.target && !g_PresentationConfigPath.empty(); }, 8000));
  mainwin::ClickAt(sync, wxPoint(sync->GetClientSize().x / 2, sync->GetClientSize().y / 2));
  ASSERT_TRUE(WaitFor([] { return g_PresentationSyncOn; }, 5000)) << (messages_.empty() ? "" : messages_.back());
  player->Play();
  ASSERT_TRUE(WaitFor([&] { return player->IsPlaying(); }, 8000));
  ASSERT_TRUE(WaitFor([&] { return GetPlayerPosition() >= 0.6; }, 8000));

  const char* shots = std::getenv("DI7_PRESENTATION_SHOTS");
  auto shot = [&](const char* name) {
    if (!shots) return;
    const std::string cmd = std::string("import -window root '") + shots + "/" + name + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  };
  auto paused = [&] { return player->Control()->GetPlayState() == 2; };
  MyCTabCtrl* pane = dlg->GetPane(0);
  // An event's page stands only until the next event: a busy machine can play past it before
  // the page is looked at. So the player is paused, and put at a place inside each event.
  player->Pause();
  ASSERT_TRUE(WaitFor(paused, 8000)) << player->Control()->GetPlayState();
  const struct {
    double at;
    std::string shown;
    const char* shot;
  } places[] = {{0.6, W("השמים"), "presentation-book.png"}, {1.5, W("שלום עולם"), "presentation-slide1.png"}};
  for (const auto& place : places) {
    player->SetPosition(place.at);
    EXPECT_NE(ShownText(pane, place.shown).find(place.shown), std::string::npos) << place.at;
    EXPECT_TRUE(paused()) << place.at;
    shot(place.shot);
  }
  // Played on, the pane follows the medium to the last slide, which stands to the end.
  player->Play();
  ASSERT_TRUE(WaitFor([&] { return player->IsPlaying() && GetPlayerPosition() >= 2.6; }, 8000));
  EXPECT_NE(ShownText(pane, W("שורה")).find(W("שורה (הערה) שנייה")), std::string::npos);
  shot("presentation-slide2.png");

  // In edit mode F8 on the book page stores a book event at the player's position, and the
  // favourites tree opens its editor.
  player->Pause();
  ASSERT_TRUE(WaitFor(paused, 8000)) << player->Control()->GetPlayState();
  g_PresentationEditMode = true;
  ASSERT_TRUE(dlg->FindPageByBookId(1001, true));
  mainwin::Pump(200);
  CHHCtrl* view = CurrentView(dlg->GetActivePane());
  ASSERT_NE(view, nullptr);
  const int before = g_Bookmarks.GetInt("General", "size", "0");
  mainwin::ClickAt(view->GetBrowser(), wxPoint(200, 300));
  // A floating bookmark needs a selection.
  ASSERT_TRUE(WaitFor(
      [&] {
        view->FindTextInPage(W("השמים"), false, true);
        return !mainwin::Script(view, "window.getSelection().toString()").empty();
      },
      5000));
  wxUIActionSimulator().Char(WXK_F8);
  ASSERT_TRUE(WaitFor([&] { return g_Bookmarks.GetInt("General", "size", "0") == before + 1; }, 5000))
      << (messages_.empty() ? "" : messages_.back());
  const std::string name = g_Bookmarks.GetString("Bookmark" + std::to_string(before), "name", "");
  EXPECT_NE(name.find("@@@@ tm="), std::string::npos) << name;
  EXPECT_NE(name.find("; tp=1; pa=0;"), std::string::npos) << name;
  EXPECT_EQ(name.find("tm=0.0;"), std::string::npos) << name;
  FavoritesTreeCtrl* tree = dlg->FavoritesTree();
  ASSERT_NE(tree, nullptr);
  wxTreeItemId item;
  for (wxTreeItemId i = dlg->GetNextFavoritesItem({}); i.IsOk(); i = dlg->GetNextFavoritesItem(i))
    if (tree->ItemIndex(i) == before) item = i;
  ASSERT_TRUE(item.IsOk());
  std::string caption;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* editor = dynamic_cast<PresentationEditorDlg*>(w); editor && editor->IsModal()) {
        timer.Stop();
        caption = plat::FromWx(editor->GetTitle());
        shot("presentation-editor.png");
        editor->EndModal(wxID_CANCEL);
        return;
      }
  });
  timer.Start(100);
  tree->onProperties(item);
  timer.Stop();
  EXPECT_EQ(caption, W("עורך מצגת - סימניה למיקום בספר"));
  EXPECT_EQ(g_Bookmarks.GetString("Bookmark" + std::to_string(before), "name", ""), name);
}

}  // namespace
