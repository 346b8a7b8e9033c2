// The player's pane of the main window: its room in the right column between the book tree
// and the right panel, made by growing three skin objects; showing and hiding the player,
// media opened from elsewhere (Ctrl+clicked links, media bookmarks, dropped files, shortcut
// books), and the services the player asks of the window.
#include <wx/checkbox.h>
#include <wx/utils.h>

#include <cstdio>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "foundation/browser/MediaFileKind.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "library/LinkFiles.h"
#include "media/MediaBookmark.h"
#include "media/MediaHost.h"
#include "media/PlayerButtonsDlg.h"
#include "media/PlayerDlg.h"
#include "media/PlayerPaneLayout.h"
#include "media/PlayerState.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "skin/XDialogObject.h"

namespace {

using cp1255::W;

// The order matters: ShowPlayer writes texts.base2, texts.background and texts.player to these
// objects by index, so a reordered name would receive another object's Location.
constexpr const char* kRoomObjects[3] = {"base2", "PlayerBackground", "!MyPlayer"};

const std::string& CreationFailedText() {
  static const std::string text =
      W("לא ניתן להציג את נגן המדיה המובנה, יש להתקין \n"
        "GSTREAMER (gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav)\n"
        "ולהריץ מחדש את לומרית");
  return text;
}

void Tell(const std::string& text) { ShowUserMessage(text, {}, kMsgOk | kMsgRightToLeft); }

}  // namespace

// The pane's state, and the window's side of what the player asks (MediaHost).
struct CDi7Dlg::PlayerPane : public MediaHost {
  explicit PlayerPane(CDi7Dlg& d) : dlg(d) {}

  // The pane only borrows the window. The window owns the pane through m_playerPane and destroys
  // it in DestroyPlayerPane.
  CDi7Dlg& dlg;
  bool creationPending = true;   // the player has not been made yet (tried once)
  bool creationFailed = false;   // making it failed: every show repeats the message
  bool locationsUnread = true;   // the room objects' first values are not read yet
  PlayerPaneLocations saved;     // their first values
  bool layoutVideo = false;      // the layout the player reported last
  bool layoutPresentation = false;
  int layoutDepth = 0;           // SetPlayerLayoutMode is not re-entered
  bool reopenOnFirstShow = true; // the last media opens the first time the pane shows
  // Successful creations only. It cannot pass 1 for one pane, because creationPending is cleared
  // before the single attempt.
  int creations = 0;

  void SetPlayerLayoutMode(bool video, bool presentation) override { dlg.SetPlayerLayoutMode(video, presentation); }
  void StoreMediaBookmark(const std::string& book, const std::string& key, const std::string& text,
                          const std::string& name) override {
    dlg.StoreBookmark(book, key, false, false, 0, text, name.c_str(), nullptr);
  }
  bool CreateBookmarkFile(const std::string& name) override { return dlg.CreateLessonBookmarkFile(name); }
  void ShowHelpTopic(const std::string& anchor) override { dlg.ShowHelpTopic(anchor); }
  void OpenUrlInPane(const std::string& url, const std::string& title) override { dlg.OpenUrlInPane(url, title); }
  bool IsBookmarksPanelShown() override { return dlg.IsBookmarksPanelShown(); }
  void ApplyPlayerSettings(bool relayout) override { dlg.ApplyPlayerSettings(relayout); }
  void RefreshSettingsAndSave() override {
    dlg.RefreshSettingsList();
    dlg.SaveUserConfig();
  }
  void StopPresentationSync(const std::string& reason) override { dlg.StopPresentationSync(reason); }
  void OnPresentationCommand(int code) override { dlg.OnPresentationCommand(code); }
  ConfigFile* CurrentBookmarks() override { return &g_Bookmarks; }
  // The path is read from the global at each call, so the folder follows the bookmark file that is
  // open at that moment.
  std::string CurrentAttachedFilesFolder(bool create) override { return GetAttachedFilesFolder(g_BookmarksPath, create); }
};

// PlayerPane is defined only in this source file, so the delete has to be compiled here, where the
// type is complete.
void CDi7Dlg::PlayerPaneDeleter::operator()(PlayerPane* pane) const { delete pane; }

// Registers the pane with the media code, then runs ShowPlayer(false), which reads the room's
// first values while the room is still unopened. A second call does nothing until
// DestroyPlayerPane has run. Whatever is hooked up here has to be unhooked there, since the
// callbacks capture this window.
void CDi7Dlg::InitPlayerPane() {
  if (m_playerPane) return;
  m_playerPane.reset(new PlayerPane(*this));
  SetMediaHost(m_playerPane.get());
  // A key test that was set earlier is kept; the real keyboard is only the default.
  if (!ctrlKeyHeld) ctrlKeyHeld = [] { return wxGetKeyState(WXK_CONTROL); };
  // A Ctrl+click on a link to a recording is the player's while the pane is shown.
  SetMediaLinkHooks({[this] { return ctrlKeyHeld && ctrlKeyHeld(); }, [this] { return IsShowPlayerChecked(); }});
  if (m_nav) m_nav->hub.Duties().media = [this] { PollMedia(); };
  g_PlayerPositionSeconds = &GetPlayerPosition;
  InstallPresentationHost(true);
  ShowPlayer(false);
  if (wxWindow* box = FindWindow(kShowPlayerId)) box->Show(g_MediaPlayerEnabled != 0);
}

// Withdraws the hooks before the pane is freed, so that no callback can reach a dead object. The
// global host is cleared only if it is still this pane; one registered later by someone else
// stays.
void CDi7Dlg::DestroyPlayerPane() {
  if (!m_playerPane) return;
  if (GlobalMediaHost() == m_playerPane.get()) SetMediaHost(nullptr);
  SetMediaLinkHooks({});
  g_PlayerPositionSeconds = nullptr;
  InstallPresentationHost(false);
  if (m_nav) m_nav->hub.Duties().media = nullptr;
  m_playerPane.reset();
}

void CDi7Dlg::PollMedia() {
  // A media link taken from a page waits here for the player.
  const std::string url = TakeInterceptedMediaLink();
  // The result is not looked at: a link that the settings do not let the player open is not tried
  // again from here.
  if (!url.empty()) AutoOpenMedia(url);
}

int CDi7Dlg::PlayerCreations() const { return m_playerPane ? m_playerPane->creations : 0; }

// Reads the current Location text of a skin object from the skin content. A missing object, one
// without a section and a missing value all give an empty string.
std::string CDi7Dlg::PlayerRoomLocation(const char* name) {
  XDialogObject* o = FindObject(name, false, true);
  if (!o || o->sonSection.empty()) return {};
  const char* value = Content().GetString(o->sonSection, "Location", "");
  return value ? value : "";
}

// The room is the growth of base2's fourth number over its first value. With a first value of 40,
// a Location of "0,0,100*,340" gives 340 - 40 = 300. The star after the third number is part of
// the expected text; a Location of another shape, or values not read yet, give 0.
int CDi7Dlg::PlayerRoomHeight() {
  if (!m_playerPane || m_playerPane->locationsUnread) return 0;
  int a[4] = {0, 0, 0, 0};
  const std::string base2 = PlayerRoomLocation("base2");
  if (std::sscanf(base2.c_str(), "%d,%d,%d*,%d", &a[0], &a[1], &a[2], &a[3]) != 4) return 0;
  return std::max(0, a[3] - m_playerPane->saved.base2[3]);
}

// Returns the room's height even when there is no player or the right panel is hidden, so the
// caller can reserve the space either way. The window is sized before it is shown, and Show is
// called only on a real change.
int CDi7Dlg::PlacePlayerWindow(int x, int y, int width) {
  const int room = PlayerRoomHeight();
  if (!m_player) return room;
  const bool shown = room > 0 && IsRightPanelShown();
  if (shown) m_player->SetSize(x, y, width, room);
  if (m_player->IsShown() != shown) m_player->Show(shown);
  return room;
}

// Opens or closes the room, making the player on the first show. Hiding never creates it. The new
// Location texts are always computed from the saved first values, not from the current ones, so
// repeated calls do not add up. Failed creation returns before the room is touched.
void CDi7Dlg::ShowPlayer(bool show) {
  if (!m_playerPane) return;
  PlayerPane& p = *m_playerPane;
  if (p.creationFailed && show) {
    Tell(CreationFailedText());
    return;
  }
  if (p.creationPending && show) {
    // Cleared before the attempt, so a failure is not tried again; later shows end at the
    // creationFailed test above.
    p.creationPending = false;
    auto* player = new PlayerDlg(this);
    if (!player->CreatePlayer(kPlayerItemId, wxPoint(0, 0), wxSize(300, 400))) {
      player->Destroy();
      p.creationFailed = true;
      Tell(CreationFailedText());
      return;
    }
    m_player = player;
    ++p.creations;
    m_player->Show();
    ShowItem(kPlayerItemId, false);
  }
  XDialogObject* objects[3];
  // All three objects are needed. If one is missing, nothing is written, so the room is not left
  // half changed.
  for (int i = 0; i < 3; ++i)
    if (!(objects[i] = FindObject(kRoomObjects[i], false, true))) return;
  if (p.locationsUnread) {
    // This must come before the first write below, or grown values would be taken for the original
    // ones. A failed read leaves locationsUnread set, and the next call tries again.
    if (!ReadPlayerPaneLocations(PlayerRoomLocation("base2"), PlayerRoomLocation("PlayerBackground"),
                                 PlayerRoomLocation("!MyPlayer"), p.saved))
      return;
    p.locationsUnread = false;
  }
  // Both the reported layout and the show flag go into the extra height, so a change of either one
  // has to pass through here again.
  const int extra = PlayerPaneRoom(p.layoutVideo, g_GlobalMediaPlayerHeightMode, g_MediaPlayerPresentaionEditor != 0,
                                   p.layoutPresentation, show);
  const PlayerPaneTexts texts = WritePlayerPaneLocations(p.saved, extra);
  Content().SetString(objects[0]->sonSection, "Location", texts.base2);
  Content().SetString(objects[1]->sonSection, "Location", texts.background);
  Content().SetString(objects[2]->sonSection, "Location", texts.player);
  // The objects read their new places at the next layout of the skin.
  for (int i : {1, 2, 0}) objects[i]->MarkLooksUnread();
  ShowItem(kPlayerItemId, show);
  if (m_player) {
    if (PlayerButtonsDlg* buttons = m_player->Buttons())
      buttons->ShowItem(PlayerButtonsDlg::kEditorBandId, g_MediaPlayerPresentaionEditor != 0);
    m_player->Refresh(true);
  }
  // The column gives the tree and the right panel what the room leaves.
  LayoutPanes(true);
  Refresh(false);
}

// The right panel is brought up first because PlacePlayerWindow keeps the player hidden without
// it. Play and Pause come after ShowPlayer, which may only now have made the player.
void CDi7Dlg::OnShowPlayer() {
  const bool show = IsShowPlayerChecked();
  if (show && !IsRightPanelShown()) ShowRightPanel();
  ShowPlayer(show);
  if (g_MediaPlayerAutoStartStop && m_player) {
    if (show)
      m_player->Play();
    else
      m_player->Pause();
  }
  if (show && m_player && m_playerPane && m_playerPane->reopenOnFirstShow) {
    // Cleared only once a player exists, so a show whose creation failed does not use up the one
    // reopening.
    m_playerPane->reopenOnFirstShow = false;
    m_player->ReopenLastMedia(g_MediaPlayerAutoStartStop != 0);
  }
}

// Called by the player through MediaHost. An unchanged layout is ignored, and so is a report that
// arrives while ShowPlayer is still running from here, which would otherwise recurse. The new
// layout is stored even while the player is hidden and counts at its next show.
void CDi7Dlg::SetPlayerLayoutMode(bool video, bool presentation) {
  if (!m_playerPane) return;
  PlayerPane& p = *m_playerPane;
  if (p.layoutDepth != 0) return;
  if (video == p.layoutVideo && presentation == p.layoutPresentation) return;
  p.layoutVideo = video;
  p.layoutPresentation = presentation;
  ++p.layoutDepth;
  ShowPlayer(IsShowPlayerChecked());
  --p.layoutDepth;
}

// Returns true in every case, including a disabled player and a missing segment, because the user
// has then been told.
bool CDi7Dlg::PlayMediaSegment(const std::string& key) {
  wxBusyCursor wait;
  if (!g_MediaPlayerEnabled) {
    Tell(W("כדי להשתמש בנגן המשולב - יש לאפשר אותו תחילה בדפית ההגדרות"));
    return true;
  }
  if (!IsShowPlayerChecked()) {
    SetShowPlayerChecked(true);
    ShowPlayer(true);
  }
  if (!m_player || !m_player->PlayMediaSegment(key)) Tell(W("קטע המולטימדיה לא נמצא"));
  return true;
}

// Brings the window in line with changed settings. Disabling unticks the box, closes the room and
// stops playback. With the box ticked, the room is rebuilt only if relayout is set, and media is
// opened only when the position is 0, so playback already under way is not restarted.
void CDi7Dlg::ApplyPlayerSettings(bool relayout) {
  if (wxWindow* box = FindWindow(kShowPlayerId)) {
    box->Show(g_MediaPlayerEnabled != 0);
    if (RightPanel()) RightPanel()->Layout();
  }
  if (!g_MediaPlayerEnabled) {
    if (IsShowPlayerChecked()) SetShowPlayerChecked(false);
    ShowPlayer(false);
    if (m_player) m_player->Stop();
  }
  if (IsShowPlayerChecked()) {
    if (relayout) ShowPlayer(true);
    if (m_player && m_player->GetPosition() == 0) m_player->OpenMedia(nullptr, 0, -1, true);
  }
  if (m_player && m_player->Buttons()) {
    PlayerButtonsDlg* buttons = m_player->Buttons();
    buttons->TakeChecks();
    // The global setting wins: the strip's own value is overwritten, and its checks are put back
    // only when the two differ.
    if (buttons->showEditor != g_MediaPlayerPresentaionEditor) {
      buttons->showEditor = g_MediaPlayerPresentaionEditor;
      buttons->PutChecks();
    }
  }
}

// Action 1 opens media only while the player is already shown; action 2 also shows it. With the
// box unticked, action 1 returns false and changes nothing, while action 2 ticks it and goes on.
// Other values refuse.
bool CDi7Dlg::AutoOpenMedia(const std::string& path) {
  const bool allowed = g_MediaPlayerEnabled && ((g_GlobalMediaPlayerMyBooksAction == 1 && IsShowPlayerChecked()) ||
                                                g_GlobalMediaPlayerMyBooksAction == 2);
  if (!allowed) return false;
  if (!IsShowPlayerChecked()) SetShowPlayerChecked(true);
  ShowPlayer(true);
  if (wxWindow* box = FindWindow(kShowPlayerId)) box->Show();
  return m_player && m_player->OpenMedia(path.c_str(), 4, -1, true);
}

void CDi7Dlg::OpenMediaFileOrShortcut(const std::string& given) {
  std::string path = given;
  const std::size_t dot = path.rfind('.');
  // The extension comes from the given path, before a shell link is resolved, and only ASCII
  // letters are lowered: "Lesson.URL" gives "url". A name without a dot gives an empty extension.
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::string target = GetShellLinkTarget(path);
  if (!target.empty()) path = target;
  const int kind = GetMediaFileKind(path.c_str());
  if (kind == 1 || kind == 2) {
    AddMediaBookmark(path, -1, "");
    return;
  }
  if (ext == "url") {
    std::optional<std::string> address;
    // Both tests are needed: the status can report success only for the call, while the optional
    // says whether an address was stored.
    if (GetInternetShortcutUrl(path, address) == kShortcutOk && address) {
      const int addressKind = GetMediaFileKind(address->c_str());
      if (addressKind == 1 || addressKind == 2) AddMediaBookmark(*address, -1, "");
    }
  }
}

void CDi7Dlg::ShowHelpTopic(const std::string& anchor) {
  std::string shown;
  RenderBook(shown, g_HelpBook, anchor.c_str(), PaneIndex(GetActivePane()), -1, 1);
}

void CDi7Dlg::OpenUrlInPane(const std::string& url, const std::string& title) {
  // An empty title falls back to the address, so the tab is not left without a name.
  Navigate(url, title.empty() ? url : title, false, nullptr, -1, nullptr, 0);
}

bool CDi7Dlg::CreateLessonBookmarkFile(const std::string& name) { return CreateBookmarkFile(name, true); }

void CDi7Dlg::StopPresentationSync(const std::string& reason) {
  if (m_player) m_player->StopContentSync(reason);
}

void CDi7Dlg::NoteMainWindowResize(bool stop, const std::string&) {
  g_PresentationLayoutChanged = true;
  if (stop) StopPresentationSync(W("שינוי גודל"));
}

// The tree must be visible on screen and the right panel shown; a window whose tree does not exist
// counts as not shown.
bool CDi7Dlg::IsBookmarksPanelShown() const {
  return m_favorites && m_favorites->IsShownOnScreen() && IsRightPanelShown();
}
