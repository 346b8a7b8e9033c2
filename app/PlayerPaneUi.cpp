// The player's pane of the main window (see PlayerPaneUi.h).
#include "app/PlayerPaneUi.h"

#include <wx/checkbox.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/Di7Dlg.h"
#include "app/PollHub.h"
#include "foundation/browser/MediaFileKind.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "library/LinkFiles.h"
#include "media/MediaBookmark.h"
#include "media/MediaHost.h"
#include "media/PlayerButtonsDlg.h"
#include "media/PlayerDlg.h"
#include "media/PlayerState.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "platform/CodePage.h"
#include "skin/XDialogObject.h"

namespace {

using cp1255::W;

// The order is fixed: Show pairs these names by index with the base2, background and player texts
// that it writes.
constexpr const char* kRoomObjects[3] = {"base2", "PlayerBackground", "!MyPlayer"};

// Built on first use and kept, since the message is needed when creation fails and again at each
// later request to show the player.
const std::string& CreationFailedText() {
  static const std::string text =
      W("לא ניתן להציג את נגן המדיה המובנה, יש להתקין \n"
        "GSTREAMER (gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav)\n"
        "ולהריץ מחדש את לומרית");
  return text;
}

void Tell(const std::string& text) { ShowUserMessage(text, {}, kMsgOk | kMsgRightToLeft); }

}  // namespace

// The window's side of what the player asks.
class PlayerPaneUi::Host : public MediaHost {
 public:
  // The pane owns this object through host_, so the reference stays valid for the host's whole
  // life.
  explicit Host(PlayerPaneUi& pane) : pane_(pane) {}

  void SetPlayerLayoutMode(bool video, bool presentation) override { pane_.SetLayoutMode(video, presentation); }
  void StoreMediaBookmark(const std::string& book, const std::string& key, const std::string& text,
                          const std::string& name) override {
    pane_.window_.StoreBookmark(book, key, false, false, 0, text, name.c_str(), nullptr);
  }
  bool CreateBookmarkFile(const std::string& name) override { return pane_.window_.CreateLessonBookmarkFile(name); }
  void ShowHelpTopic(const std::string& anchor) override { pane_.window_.ShowHelpTopic(anchor); }
  void OpenUrlInPane(const std::string& url, const std::string& title) override {
    pane_.window_.OpenUrlInPane(url, title);
  }
  bool IsBookmarksPanelShown() override { return pane_.window_.IsBookmarksPanelShown(); }
  void ApplyPlayerSettings(bool relayout) override { pane_.ApplySettings(relayout); }
  void RefreshSettingsAndSave() override {
    pane_.window_.RefreshSettingsList();
    pane_.window_.SaveUserConfig();
  }
  void StopPresentationSync(const std::string& reason) override { pane_.window_.StopPresentationSync(reason); }
  void OnPresentationCommand(int code) override { pane_.window_.OnPresentationCommand(code); }
  ConfigFile* CurrentBookmarks() override { return &g_Bookmarks; }
  std::string CurrentAttachedFilesFolder(bool create) override {
    return GetAttachedFilesFolder(g_BookmarksPath, create);
  }

 private:
  PlayerPaneUi& pane_;
};

PlayerPaneUi::PlayerPaneUi(CDi7Dlg& window) : window_(window) {}

// Defined here because Host is a complete type only in this file, and destroying host_ needs the
// complete type.
PlayerPaneUi::~PlayerPaneUi() = default;

// Hooks the pane into the media code and the window's poll; a second call does nothing while host_
// exists. The closing Show(false) lays the window out without the player and does not create it:
// that waits for the first Show(true).
void PlayerPaneUi::Create() {
  if (host_) return;
  host_ = std::make_unique<Host>(*this);
  SetMediaHost(host_.get());
  // Set only when empty, so a test for the key that was supplied beforehand is kept.
  if (!ctrlKeyHeld) ctrlKeyHeld = [] { return wxGetKeyState(WXK_CONTROL); };
  // A Ctrl+click on a link to a recording is the player's while the pane is shown.
  SetMediaLinkHooks(
      {[this] { return ctrlKeyHeld && ctrlKeyHeld(); }, [this] { return window_.IsShowPlayerChecked(); }});
  if (PollDuties* duties = window_.Duties()) duties->media = [this] { PollMedia(); };
  g_PlayerPositionSeconds = &GetPlayerPosition;
  window_.InstallPresentationHost(true);
  Show(false);
  if (wxWindow* box = window_.FindWindow(CDi7Dlg::kShowPlayerId)) box->Show(g_MediaPlayerEnabled != 0);
}

// Undoes Create. The hooks and the poll duty capture this pane, so they are cleared before host_
// goes.
void PlayerPaneUi::Destroy() {
  if (!host_) return;
  // The global host is cleared only if it is still ours; one set by someone else in the meantime
  // stays.
  if (GlobalMediaHost() == host_.get()) SetMediaHost(nullptr);
  SetMediaLinkHooks({});
  g_PlayerPositionSeconds = nullptr;
  window_.InstallPresentationHost(false);
  if (PollDuties* duties = window_.Duties()) duties->media = nullptr;
  host_.reset();
}

void PlayerPaneUi::PollMedia() {
  // A media link taken from a page waits here for the player.
  const std::string url = TakeInterceptedMediaLink();
  // The result is not used: a link that the settings do not let AutoOpenMedia play is simply not
  // opened.
  if (!url.empty()) AutoOpenMedia(url);
}

int PlayerPaneUi::Creations() const { return host_ ? creations_ : 0; }

// Reads the Location text as it stands now, which may be one that Show has written. A missing
// object, an object without a section and a missing value all give an empty string.
std::string PlayerPaneUi::RoomLocation(const char* name) {
  XDialogObject* o = window_.FindObject(name, false, true);
  if (!o || o->sonSection.empty()) return {};
  const char* value = window_.Content().GetString(o->sonSection, "Location", "");
  return value ? value : "";
}

// The room is what Show has added to the fourth number of base2. With a saved value of 100, a
// current text of "0,0,50*,340" gives 240. Before the original places are read, or when the text
// does not have this form, it is 0.
int PlayerPaneUi::RoomHeight() {
  if (!host_ || locationsUnread_) return 0;
  int a[4] = {0, 0, 0, 0};
  const std::string base2 = RoomLocation("base2");
  if (std::sscanf(base2.c_str(), "%d,%d,%d*,%d", &a[0], &a[1], &a[2], &a[3]) != 4) return 0;
  return std::max(0, a[3] - saved_.base2[3]);
}

// Returns the room even when there is no player yet. The player is sized before it is shown, so it
// does not appear at its old place first.
int PlayerPaneUi::Place(int x, int y, int width) {
  const int room = RoomHeight();
  if (!player_) return room;
  const bool shown = room > 0 && window_.IsRightPanelShown();
  if (shown) player_->SetSize(x, y, width, room);
  if (player_->IsShown() != shown) player_->Show(shown);
  return room;
}

void PlayerPaneUi::Show(bool show) {
  if (!host_) return;
  // A failed creation is final for this pane: later requests repeat the message and leave the
  // layout as it is.
  if (creationFailed_ && show) {
    Tell(CreationFailedText());
    return;
  }
  if (creationPending_ && show) {
    // Cleared before the attempt, so creation is tried once. A failure returns before any Location
    // is written, and no empty room opens.
    creationPending_ = false;
    auto* player = new PlayerDlg(&window_);
    if (!player->CreatePlayer(kPlayerItemId, wxPoint(0, 0), wxSize(300, 400))) {
      player->Destroy();
      creationFailed_ = true;
      Tell(CreationFailedText());
      return;
    }
    player_ = player;
    ++creations_;
    player_->Show();
    // The item starts hidden, because the returns below may end the call early; the ShowItem
    // further down sets its real state.
    window_.ShowItem(kPlayerItemId, false);
  }
  XDialogObject* objects[3];
  // All three objects must be found before anything is written, so the places are changed together
  // or not at all.
  for (int i = 0; i < 3; ++i)
    if (!(objects[i] = window_.FindObject(kRoomObjects[i], false, true))) return;
  // The original places are read once, before the first write. Each later room is computed from
  // saved_ and not from the rewritten texts, so repeated calls do not add up. If reading fails,
  // the next call tries again.
  if (locationsUnread_) {
    if (!ReadPlayerPaneLocations(RoomLocation("base2"), RoomLocation("PlayerBackground"), RoomLocation("!MyPlayer"),
                                 saved_))
      return;
    locationsUnread_ = false;
  }
  const int extra = PlayerPaneRoom(layoutVideo_, g_GlobalMediaPlayerHeightMode, g_MediaPlayerPresentaionEditor != 0,
                                   layoutPresentation_, show);
  const PlayerPaneTexts texts = WritePlayerPaneLocations(saved_, extra);
  window_.Content().SetString(objects[0]->sonSection, "Location", texts.base2);
  window_.Content().SetString(objects[1]->sonSection, "Location", texts.background);
  window_.Content().SetString(objects[2]->sonSection, "Location", texts.player);
  // The objects read their new places at the next layout of the skin.
  for (int i : {1, 2, 0}) objects[i]->MarkLooksUnread();
  window_.ShowItem(kPlayerItemId, show);
  if (player_) {
    if (PlayerButtonsDlg* buttons = player_->Buttons())
      buttons->ShowItem(PlayerButtonsDlg::kEditorBandId, g_MediaPlayerPresentaionEditor != 0);
    player_->Refresh(true);
  }
  // The column gives the tree and the right panel what the room leaves.
  window_.LayoutPanes(true);
  window_.Refresh(false);
}

void PlayerPaneUi::OnShowPlayer() {
  const bool show = window_.IsShowPlayerChecked();
  // Place shows the player only while the right panel is shown, so the panel is opened first.
  if (show && !window_.IsRightPanelShown()) window_.ShowRightPanel();
  Show(show);
  if (g_MediaPlayerAutoStartStop && player_) {
    if (show) player_->Play();
    else player_->Pause();
  }
  // Happens once, at the first show that has a player. If creation failed, player_ is null and the
  // flag stays set.
  if (show && player_ && host_ && reopenOnFirstShow_) {
    reopenOnFirstShow_ = false;
    player_->ReopenLastMedia(g_MediaPlayerAutoStartStop != 0);
  }
}

void PlayerPaneUi::SetLayoutMode(bool video, bool presentation) {
  if (!host_) return;
  // Show may lead the player to report a layout mode again through the host. Such a nested call is
  // dropped, and its values are not stored.
  if (layoutDepth_ != 0) return;
  if (video == layoutVideo_ && presentation == layoutPresentation_) return;
  // Both values are stored before Show, which computes the room from them. Passing the box's state
  // keeps a hidden pane hidden.
  layoutVideo_ = video;
  layoutPresentation_ = presentation;
  ++layoutDepth_;
  Show(window_.IsShowPlayerChecked());
  --layoutDepth_;
}

// Returns true on each path, also when only a message was shown, so the result does not tell
// whether anything played.
bool PlayerPaneUi::PlayMediaSegment(const std::string& key) {
  wxBusyCursor wait;
  if (!g_MediaPlayerEnabled) {
    Tell(W("כדי להשתמש בנגן המשולב - יש לאפשר אותו תחילה בדפית ההגדרות"));
    return true;
  }
  if (!window_.IsShowPlayerChecked()) {
    window_.SetShowPlayerChecked(true);
    Show(true);
  }
  if (!player_ || !player_->PlayMediaSegment(key)) Tell(W("קטע המולטימדיה לא נמצא"));
  return true;
}

void PlayerPaneUi::ApplySettings(bool relayout) {
  if (wxWindow* box = window_.FindWindow(CDi7Dlg::kShowPlayerId)) {
    box->Show(g_MediaPlayerEnabled != 0);
    if (window_.RightPanel()) window_.RightPanel()->Layout();
  }
  // The box is cleared here before it is tested below, so a disabled player is hidden and stopped
  // and not laid out again.
  if (!g_MediaPlayerEnabled) {
    if (window_.IsShowPlayerChecked()) window_.SetShowPlayerChecked(false);
    Show(false);
    if (player_) player_->Stop();
  }
  if (window_.IsShowPlayerChecked()) {
    if (relayout) Show(true);
    // A player whose position is past 0 is left alone, so changing a setting does not disturb what
    // it has open.
    if (player_ && player_->GetPosition() == 0) player_->OpenMedia(nullptr, 0, -1, true);
  }
  if (player_ && player_->Buttons()) {
    PlayerButtonsDlg* buttons = player_->Buttons();
    buttons->TakeChecks();
    // The buttons are updated only when their editor flag differs from the setting.
    if (buttons->showEditor != g_MediaPlayerPresentaionEditor) {
      buttons->showEditor = g_MediaPlayerPresentaionEditor;
      buttons->PutChecks();
    }
  }
}

// Action 1 opens the media only if the pane is already ticked, action 2 ticks it when needed, and
// any other value refuses. The result is also false when no player could be created.
bool PlayerPaneUi::AutoOpenMedia(const std::string& path) {
  const bool allowed =
      g_MediaPlayerEnabled && ((g_GlobalMediaPlayerMyBooksAction == 1 && window_.IsShowPlayerChecked()) ||
                               g_GlobalMediaPlayerMyBooksAction == 2);
  if (!allowed) return false;
  if (!window_.IsShowPlayerChecked()) window_.SetShowPlayerChecked(true);
  // Called even when the box was already ticked, because the player may not have been created yet.
  Show(true);
  if (wxWindow* box = window_.FindWindow(CDi7Dlg::kShowPlayerId)) box->Show();
  return player_ && player_->OpenMedia(path.c_str(), 4, -1, true);
}

void PlayerPaneUi::OpenMediaFileOrShortcut(const std::string& given) {
  std::string path = given;
  const std::size_t dot = path.rfind('.');
  // Taken from the given name, before a shell link is resolved: "Lesson.URL" gives "url" after
  // lowering, while a shell link keeps its own extension.
  std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // An empty target means there is nothing to follow, and the given path is kept.
  const std::string target = GetShellLinkTarget(path);
  if (!target.empty()) path = target;
  const int kind = GetMediaFileKind(path.c_str());
  if (kind == 1 || kind == 2) {
    AddMediaBookmark(path, -1, "");
    return;
  }
  if (ext == "url") {
    std::optional<std::string> address;
    // Both the status and the value are tested before the address is used. It must then be of kind
    // 1 or 2, just like a file; anything else is passed over silently.
    if (GetInternetShortcutUrl(path, address) == kShortcutOk && address) {
      const int addressKind = GetMediaFileKind(address->c_str());
      if (addressKind == 1 || addressKind == 2) AddMediaBookmark(*address, -1, "");
    }
  }
}
