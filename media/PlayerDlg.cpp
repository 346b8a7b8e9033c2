/*
 * Runs the media player panel: opens a file, address or presentation package in the media control,
 * keeps the recent list with its positions, and drives presentations as playback moves on.
 * OpenMedia is the common way in for the buttons, menu, drops, bookmarks and wizard. The timer is
 * the pulse: it builds the status text, which also steps the presentation, and saves positions
 * when timerRules_ says so. State is shared through globals such as g_MediaSource, g_PlayedFile
 * and g_PresentationConfigPath. CreatePlayer must succeed before the rest is used, as it makes the
 * control and sets g_PlayerReady.
 */
#include "media/PlayerDlg.h"

#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>

#include "foundation/browser/MediaFileKind.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/net/Download.h"
#include "foundation/text/HebrewNumber.h"
#include "library/LinkFiles.h"
#include "media/InputFromComboWithHistoryDlg.h"
#include "media/LessonSites.h"
#include "media/MediaBookmark.h"
#include "media/MediaHost.h"
#include "media/MediaPlayerAccessWizardUi.h"
#include "media/MediaPlayerCtrl.h"
#include "media/PlayerButtonsDlg.h"
#include "media/PlayerState.h"
#include "media/PresentationEvent.h"
#include "media/PresentationPackageOpen.h"
#include "media/PresentationPlayback.h"
#include "media/PresentationSlide.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "skin/DibCanvas.h"

namespace {

PlayerDlg* g_player = nullptr;

// A steady clock, so that a change of the system time cannot make the time handed to timerRules_
// jump.
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class PlayerDropTarget : public wxFileDropTarget {
 public:
  explicit PlayerDropTarget(PlayerDlg* player) : player_(player) {}
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& n : names) paths.push_back(plat::FromSystemPath(plat::FromWx(n)));
    player_->OnDropFiles(paths);
    return true;
  }

 private:
  PlayerDlg* player_;
};

void Message(const char* utf8) { ShowUserMessage(cp1255::W(utf8), {}, kMsgOk | kMsgRightToLeft); }

// The pop-up menu of the items at the mouse, to the left of the pointer; the chosen command.
int TrackMediaMenu(wxWindow* owner, const std::vector<MediaMenuItem>& items) {
  std::unique_ptr<wxMenu> menu = MakeMediaMenu(items);
  const wxPoint mouse = owner->ScreenToClient(wxGetMousePosition());
  const int chosen = owner->GetPopupMenuSelectionFromUser(
      *menu, plat::RightToLeftMenuPoint(*menu, wxPoint(mouse.x, mouse.y + 10), owner));
  // A dismissed menu gives wxID_NONE, turned here into 0, which no entry can carry because command
  // 0 marks a separator.
  return chosen == wxID_NONE ? 0 : chosen;
}

}  // namespace

std::unique_ptr<wxMenu> MakeMediaMenu(const std::vector<MediaMenuItem>& items) {
  auto menu = std::make_unique<wxMenu>();
  for (const MediaMenuItem& item : items) {
    if (item.command == 0) {
      menu->AppendSeparator();
      continue;
    }
    wxMenuItem* entry = item.radio ? menu->AppendRadioItem(item.command, plat::ToWx(item.text))
                                   : menu->Append(item.command, plat::ToWx(item.text));
    if (item.radio) entry->Check(true);
    if (item.greyed) entry->Enable(false);
  }
  // Right to left like the program's other menus: the marks on the right, the text from there.
  plat::SetMenuRightToLeft(*menu);
  return menu;
}

PlayerDlg* PlayerDlg::Instance() { return g_player; }

PlayerDlg::PlayerDlg(wxWindow* parent) : XDialogPanel(kIdd, parent), timerRules_(&SteadySeconds) {
  ctrlHeld = [] { return wxGetKeyState(WXK_CONTROL); };
  chooseMenu = [this](const std::vector<MediaMenuItem>& items) { return TrackMediaMenu(this, items); };
  browseForFile = [](bool open, const std::string& title, const std::string& folder, const std::string& name) {
    return BrowseForFile(open, "*.*", title.c_str(), folder.empty() ? nullptr : folder.c_str(),
                         name.empty() ? nullptr : name.c_str());
  };
  askAddress = [this](const std::string& title, const std::string& prompt, const std::string& historyFile,
                      bool saveHistory, const std::string& predefined) {
    return InputFromComboWithHistory(this, title, prompt, historyFile, saveHistory, predefined);
  };
  runWizard = [this] {
    MediaPlayerAccessWizard wizard(this);
    wizard.ShowModal();
    WizardResult r;
    r.result = wizard.result;
    r.link = wizard.link;
    r.links = wizard.links;
    r.pageIndex = wizard.pageIndex;
    r.shortSourceName = wizard.shortSourceName;
    r.tractateTitle = wizard.tractateTitle;
    r.siteAddress = wizard.siteAddress;
    return r;
  };
  openInBrowser = [](const std::string& url) { wxLaunchDefaultBrowser(plat::ToWx(url)); };
}

// The globals are cleared only if they stand for this player, so destroying one that failed in
// CreatePlayer leaves a working one registered.
PlayerDlg::~PlayerDlg() {
  KillDialogTimer(kTimerId);
  if (g_player == this) {
    g_player = nullptr;
    g_PlayerReady = false;
  }
}

bool PlayerDlg::CreatePlayer(wxWindowID id, const wxPoint& pos, const wxSize& size) {
  if (!Create(pos, size)) return false;
  SetId(id);
  control_ = new MediaPlayerCtrl(this, kControlId, wxPoint(4, 4), wxSize(std::max(40, size.x - 8), kVideoHeight + 1));
  // Returning here registers nothing and starts no timer, so a player without a working control is
  // never given out by Instance.
  if (!control_->IsUsable()) return false;
  g_player = this;
  SetDropTarget(new PlayerDropTarget(this));
  OnInitDialog();
  return true;
}

void PlayerDlg::OnInitDialog() {
  InitXDialog("PlayerDlg", "Dialog", "Galery.xdl", true, false, kIdd, "");
  SetDialogTimer(kTimerId, kTimerMs);
  buttons_ = new PlayerButtonsDlg(this, this);
  const wxSize client = GetClientSize();
  buttons_->CreateStrip(kButtonsId, wxPoint(0, kVideoHeight + 9), wxSize(client.x, PlayerButtonsDlg::kHeight));
  buttons_->Show();
  SetRecentMediaFiles(g_UserDataFolder);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    const int width = GetClientSize().x;
    // Only widths follow the window; each y and the control's height stay as they were. A client
    // width of 300 gives a control of 292, and 40 is the least.
    if (control_) control_->SetSize(4, control_->GetPosition().y, std::max(40, width - 8), control_->GetSize().y);
    if (buttons_) buttons_->SetSize(0, buttons_->GetPosition().y, width, PlayerButtonsDlg::kHeight);
  });
  // Set before the call below, which returns at once while g_PlayerReady is false.
  g_PlayerReady = true;
  SetVideoLayout(false);
}

// A startSeconds below 0 means resume from the recent list. Source 100 stops after the layout is
// set and leaves the media alone. The source already loaded is not loaded again, only repositioned
// and, if asked, played.
bool PlayerDlg::OpenMedia(const char* path, int source, float startSeconds, bool play) {
  // A package opened again keeps its unpacked presentation; anything else starts without one.
  const std::string keptConfig = g_PresentationConfigPath;
  g_PresentationConfigPath.clear();
  // The outgoing media's position goes into its recent entry while g_MediaSource still names it;
  // the write to disk is left to the end of a successful open.
  SaveMediaPosition(true);
  // A null path only lays the player out again for the current media: source 100 ends the inner
  // call before it reaches the control. The inner call clears g_PresentationConfigPath, hence the
  // restore after it.
  if (!path) {
    if (g_MediaSource.empty()) return false;
    const std::string copy = g_MediaSource;
    const bool done = OpenMedia(copy.c_str(), 100, -1, true);
    g_PresentationConfigPath = keptConfig;
    return done;
  }
  std::string file = MapMediaPath(path, true);
  bool isPackage = false;
  const int kind = GetMediaFileKind(file.c_str(), &isPackage);
  if (kind == 0) return false;
  bool video = kind == 2;
  // Height mode 1 forces the audio layout and 2 the video one; other values leave it to the file's
  // kind.
  if (g_GlobalMediaPlayerHeightMode == 1) video = false;
  if (g_GlobalMediaPlayerHeightMode == 2) video = true;
  SetPlayerLayoutMode(video, isPackage);
  SetVideoLayout(video);
  if (source == 100) return true;
  if (file != g_MediaSource) {
    // A package has two names from here on: given, the package itself, goes to g_MediaSource, and
    // file, the media unpacked from it, goes to g_PlayedFile and the control. New bookmarks thus
    // point to the package, not to a temporary file.
    const std::string given = file;
    if (isPackage) {
      const std::string unpacked = OpenPresentationPackage(given);
      if (unpacked.empty()) {
        // The media that was playing plays on, with its presentation.
        g_PresentationConfigPath = keptConfig;
        Message("אירעה תקלה בפתיחת המצגת - המתן מספר שניות ונסה שוב");
        return false;
      }
      file = unpacked;
      control_->Stop();
      control_->SetURL("");
    }
    g_MediaSource = given;
    // An empty reason stops following without a warning to the user.
    StopContentSync("");
    control_->Stop();
    g_PlayedFile = file;
    control_->SetURL(file);
  } else {
    g_PresentationConfigPath = keptConfig;
  }
  g_RecentMedia.Add(path);
  // The control keeps a position set while the media is still opening, so it can be put right
  // after SetURL and before Play.
  if (startSeconds >= 0) {
    control_->SetCurrentPosition(startSeconds);
  } else if (const ComboHistory::Entry* front = g_RecentMedia.GetItem(0)) {
    // Entries count tenths of a second: 1234 resumes at 123.4.
    const double resume = front->number / 10.0;
    if (resume >= 0) control_->SetCurrentPosition(resume);
  }
  // A package is only loaded and positioned here; it does not start by itself.
  if (play && !isPackage) control_->Play();
  // The mapped source is added too, since it can differ from the path given, and the front entry
  // then gets the control's position. While the media opens the control returns the waiting
  // position, so a resume point of 123.4 is stored as 1234 again, not as 0.
  g_RecentMedia.Add(g_MediaSource);
  if (ComboHistory::Entry* front = g_RecentMedia.GetItem(0))
    front->number = static_cast<int>(control_->GetCurrentPosition() * 10);
  g_RecentMedia.Save(g_RecentMediaFile);
  return true;
}

bool PlayerDlg::HasMedia() const { return !g_MediaSource.empty(); }
bool PlayerDlg::IsPlaying() const { return HasMedia() && control_->GetPlayState() == 3; }

void PlayerDlg::TogglePlayPause() {
  if (!HasMedia()) return;
  if (control_->GetPlayState() == 3) control_->Pause();
  else control_->Play();
}

void PlayerDlg::Play() {
  if (!g_PlayerReady) return;
  control_->Play();
  SaveMediaPosition(false);
}

void PlayerDlg::Pause() {
  if (!g_PlayerReady) return;
  control_->Pause();
  SaveMediaPosition(false);
}

void PlayerDlg::Stop() {
  if (!g_PlayerReady) return;
  control_->Stop();
  SaveMediaPosition(false);
}

double PlayerDlg::GetPosition() const { return control_ ? control_->GetCurrentPosition() : 0.0; }
void PlayerDlg::SetPosition(double seconds) {
  if (control_) control_->SetCurrentPosition(seconds);
}

void PlayerDlg::SaveMediaPosition(bool dontWrite) {
  if (!g_PlayerReady || g_MediaSource.empty()) return;
  if (ComboHistory::Entry* front = g_RecentMedia.GetItem(0))
    front->number = static_cast<int>(control_->GetCurrentPosition() * 10);
  if (!dontWrite) g_RecentMedia.Save(g_RecentMediaFile);
}

void PlayerDlg::SaveRecentMedia() { g_RecentMedia.Save(g_RecentMediaFile); }

bool PlayerDlg::ReopenLastMedia(bool play) {
  if (g_RecentMedia.Load(g_RecentMediaFile))
    if (const ComboHistory::Entry* front = g_RecentMedia.GetItem(0)) {
      // The text is copied because OpenMedia changes the list the entry lives in. The division is
      // whole, so 1237 starts at 123 seconds. The result is true even with no list or when the
      // open fails.
      const std::string text = front->text;
      OpenMedia(text.c_str(), 5, static_cast<float>(front->number / 10), play);
    }
  return true;
}

bool PlayerDlg::PlayMediaSegment(const std::string& key) {
  std::string path;
  double seconds = 0;
  if (!ParseMediaBookmarkKey(key, path, seconds)) return false;
  return OpenMedia(path.c_str(), 2, static_cast<float>(seconds), true);
}

// An extension counts only when its dot lies after the last separator: C:\a.b\song has none and
// gives false with both outputs untouched, while lesson.mp3 gives mp3 without the dot.
bool PlayerDlg::GetPlayedFile(std::string& extension, std::string& path) const {
  const std::size_t dot = g_PlayedFile.rfind('.');
  const std::size_t separator = g_PlayedFile.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return false;
  extension = g_PlayedFile.substr(dot + 1);
  path = g_PlayedFile;
  return true;
}

std::string PlayerDlg::GetPresentationSource() const { return IsPresentationMedia() ? g_MediaSource : std::string(); }

std::string PlayerDlg::OpenPresentationPackage(const std::string& packagePath) {
  return GlobalPackageOpener().Open(packagePath, g_PresentationsTempFolder, g_PresentationConfigPath);
}

void PlayerDlg::AddMediaBookmark(const std::string& path, double seconds, const std::string& title) {
  ::AddMediaBookmark(path, seconds, title);
}

// More than a getter: each call also moves the presentation to the current position, so the timer
// has to call it even when the text will not change.
std::string PlayerDlg::BuildStatusText() {
  const double position = control_->GetCurrentPosition();
  const int state = control_->GetPlayState();
  OnPresentationTick(position, state == 3);
  return BuildPlayerStatusText(position, state, g_MediaSource);
}

void PlayerDlg::OnTimer(unsigned id) {
  if (id != kTimerId) {
    XDialogPanel::OnTimer(id);
    return;
  }
  if (g_AppClosing) return;
  // A changed layout is applied only while following and once the left button is up, so a drag in
  // progress is not interrupted by a reload.
  if (g_PresentationLayoutChanged && g_PresentationSyncOn && !wxGetMouseState().LeftIsDown() &&
      !g_EnableJavascriptOnPresentation)
    ReapplyPresentation();
  const std::string status = BuildStatusText();
  if (status != lastStatus_) {
    lastStatus_ = status;
    if (buttons_) buttons_->SetStatusText(status);
  }
  const PlayerTimerRules::Actions actions =
      timerRules_.Tick(control_->GetPlayState(), control_->GetCurrentPosition(), g_MediaPlayerAutoSaveLocation != 0);
  if (actions.writeRecentList) SaveRecentMedia();
  if (actions.savePosition) SaveMediaPosition(false);
  XDialogPanel::OnTimer(id);
}

void PlayerDlg::OnCommandButton(int id) {
  const double position = control_->GetCurrentPosition();
  switch (id) {
    case 1021:
    case 1503:
    case 1022:
    case 1504:
    case 1024: control_->SetCurrentPosition(SeekButtonTarget(id, position, ctrlHeld && ctrlHeld())); return;
    case 1028: {
      const double duration = control_->GetDuration();
      // Stopped first, then placed: the control keeps a position given while stopped and applies
      // it at the next Play, so a lesson of 600 seconds will start at 599.
      control_->Stop();
      control_->SetCurrentPosition(duration - 1);
      return;
    }
    case 1027: {
      const std::optional<std::string> file = browseForFile(true, cp1255::W("בחר קובץ לפתיחה"), {}, {});
      if (file && !file->empty()) OpenMedia(file->c_str(), 0, -1, true);
      return;
    }
    case 1026: OnMediaMenu(); return;
    case 1025:
      if (HasMedia() && control_->GetPlayState() >= 0) ::AddMediaBookmark(g_MediaSource, position, "");
      return;
    default: return;
  }
}

void PlayerDlg::OnMediaMenu() {
  SaveMediaPosition(false);
  const int command = chooseMenu(BuildMediaMenu(g_RecentMedia, g_MediaSource, g_DebugMode || g_CoEditorMode));
  if (command != 0) RunMediaMenuCommand(command);
}

void PlayerDlg::RunMediaMenuCommand(int command) {
  if (command >= kRecentMenuBase) {
    const ComboHistory::Entry* e = g_RecentMedia.GetItem(command - kRecentMenuBase);
    if (!e) return;
    const std::string text = e->text;
    OpenMedia(text.c_str(), 5, static_cast<float>(e->number / 10), true);
    return;
  }
  switch (command) {
    case 5: ShowHelpTopic("MediaPlayer"); return;
    case 1: {
      const std::string prompt = cp1255::W("הקש כתובת URL ישירה של שעור") + "\r\n\r\n" + cp1255::W("למשל: ") +
                                 "https://www.example.org/lessons/lesson.mp3";
      const std::string answer = askAddress(cp1255::W("בחר שעור מהרשת"), prompt, g_RecentUrlFile, true, {});
      if (!answer.empty()) OpenMedia(answer.c_str(), 5, -1, true);
      return;
    }
    case 2: {
      const std::string prompt = cp1255::W("הקש כתובת url המכילה קישורים ישירם לשעורים") + "\r\n\r\n" +
                                 cp1255::W("למשל ") + "https://www.example.org/lessons/" + ",  " +
                                 cp1255::W("לאחר אישור מסך זה והצגת הדף - החזק מקש CTRL ולחץ על קישור ישיר לשיעור");
      const std::string answer = askAddress(cp1255::W("בחר אתר שעורים מהרשת"), prompt, g_RecentNetFileFile, true,
                                            cp1255::W("אתרים מוגדרים מראש.."));
      if (!answer.empty()) OpenUrlInPane(answer, answer);
      return;
    }
    case 3: {
      const std::optional<std::string> target =
          browseForFile(false, cp1255::W("בחר יעד"), g_MyBooksFolder, ProposedDownloadName(g_MediaSource));
      if (!target || target->empty()) return;
      std::string status;
      bool fetched = false;
      {
        // The inner block ends the busy cursor before a failure message is shown.
        wxBusyCursor wait;
        fetched = FetchUrlToFile(g_MediaSource, *target, status);
      }
      if (!fetched)
        ShowUserMessage(cp1255::W("הורדת הקובץ נכשלה") + ":\r\n" + g_MediaSource + "\r\n" + status, {},
                        kMsgOk | kMsgRightToLeft);
      return;
    }
    case 6:
      g_MediaPlayerPresentaionEditor = 1;
      ApplyPlayerSettingsRelayout();
      RefreshSettingsAndSave();
      ShowHidePresentationEditor(true);
      return;
    case 4: ActOnWizardResult(runWizard()); return;
    default: return;
  }
}

void PlayerDlg::ActOnWizardResult(const WizardResult& wizard) {
  switch (wizard.result) {
    case 1057: OpenMedia(wizard.link.c_str(), 5, -1, true); return;
    case 1514:
      // The address comes from a downloaded table: only a web page opens, in the browser.
      if (IsWebPageAddress(wizard.siteAddress) && openInBrowser) openInBrowser(wizard.siteAddress);
      return;
    case 1002: {
      // The search starts over after each erase, so every occurrence of the word goes from the
      // title.
      std::string name = wizard.tractateTitle;
      const std::string prefix = cp1255::W("מסכת ");
      for (std::size_t at = name.find(prefix); at != std::string::npos; at = name.find(prefix))
        name.erase(at, prefix.size());
      auto title = [&](int page) {
        // Pages count from 0 and a tractate's first daf is 2, so index 0 is titled 2 and index 5
        // is titled 7.
        return name + cp1255::W(" - דף ") + HebrewNumber(page + 2) + " - " + wizard.shortSourceName;
      };
      // One link or none makes a single bookmark titled with the wizard's page index. Several
      // links get a bookmark file first, and each link's place in the list serves as its page.
      if (wizard.links.size() <= 1) {
        const std::string link = wizard.links.empty() ? wizard.link : wizard.links.front();
        ::AddMediaBookmark(link, -1, title(wizard.pageIndex));
        return;
      }
      CreateLessonBookmarkFile(wizard.tractateTitle);
      for (std::size_t i = 0; i < wizard.links.size(); ++i)
        ::AddMediaBookmark(wizard.links[i], -1, title(static_cast<int>(i)));
      return;
    }
    default: return;
  }
}

// Only the first of several dropped files opens. A link file is replaced by its target if one is
// found; otherwise the dropped path itself is tried.
void PlayerDlg::OnDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::string path = paths.front();
  std::string target, shown;
  if (GlobalResolveLinkFile(path, target, shown) && !target.empty()) path = target;
  OpenMedia(path.c_str(), 1, -1, true);
}

void PlayerDlg::SetVideoLayout(bool video) {
  if (video == g_PlayerVideoLayout || !g_PlayerReady || !control_) return;
  g_PlayerVideoLayout = video;
  // The rectangle is saved once, at the first switch, and later switches start from it; otherwise
  // the extra pixel of width would add up.
  if (!savedRectKnown_) {
    savedControlRect_ = control_->GetRect();
    savedRectKnown_ = true;
  }
  const int h = video ? kVideoHeight : kAudioHeight;
  control_->SetSize(savedControlRect_.x, savedControlRect_.y, savedControlRect_.width + 1, h + 1);
  if (buttons_) {
    const wxRect strip = buttons_->GetRect();
    buttons_->SetSize(strip.x, h + 9, strip.width, PlayerButtonsDlg::kHeight);
  }
  Refresh();
}

void PlayerDlg::OnCustomDraw(DibCanvas* dc) {
  if (!dc) return;
  if (g_PlayerVideoLayout) {
    dc->FillSolidRect(0, 0, 401, 171, RGB(0, 0, 0));
    dc->FillSolidRect(0, 171, 401, 130, RGB(255, 255, 255));
  } else {
    dc->FillSolidRect(0, 0, 401, 171, RGB(255, 255, 255));
  }
}

bool PlayerDlg::IsPresentationMedia() const {
  bool package = false;
  return GetMediaFileKind(g_MediaSource.c_str(), &package) != 0 && package;
}

bool PlayerDlg::IsPresentationViewMode() { return !g_PresentationEditMode; }

std::string PlayerDlg::GetPresentationFilesFolder() {
  // Viewing reads the unpacked files; editing works in the host's own folder, and without a host
  // the answer is empty.
  if (!g_PresentationEditMode) return g_PresentationsTempFolder;
  MediaHost* host = GlobalMediaHost();
  return host ? host->CurrentAttachedFilesFolder(false) : std::string();
}

void PlayerDlg::ShowPresentationSlide(unsigned char panel, int bookId, const std::string& content,
                                      const std::string& options) {
  if (PresentationHost* host = GlobalPresentationHost())
    ShowPresentationSlidePage(*host, panel, bookId, content, options);
}

ConfigFile* PlayerDlg::GetPresentationBookmarks() {
  // While editing, the bookmarks belong to the host and may be null. While viewing, one ConfigFile
  // is kept and loaded again from g_PresentationConfigPath at each call, so the pointer stays
  // valid as long as the player does.
  if (g_PresentationEditMode) {
    MediaHost* host = GlobalMediaHost();
    return host ? host->CurrentBookmarks() : nullptr;
  }
  if (!packageBookmarks_) packageBookmarks_ = std::make_unique<ConfigFile>();
  packageBookmarks_->Load(g_PresentationConfigPath);
  return packageBookmarks_.get();
}

bool PlayerDlg::LoadPresentation(ConfigFile& bookmarks, bool dontOpenBooks) {
  wxBusyCursor wait;
  return PresentationPlayback::Instance().LoadPresentation(bookmarks, dontOpenBooks, GetPresentationFilesFolder());
}

void PlayerDlg::OnPresentationTick(double seconds, bool) {
  PresentationPlayback::Instance().OnPresentationTick(seconds);
}

void PlayerDlg::ReapplyPresentation() {
  // Playback is held during the load so that the media does not run ahead of the slides, and
  // resumes only if it was playing.
  const bool wasPlaying = IsPlaying();
  if (wasPlaying) Pause();
  if (ConfigFile* bookmarks = GetPresentationBookmarks()) LoadPresentation(*bookmarks, g_PresentationSyncOn);
  PresentationPlayback::Instance().RequestRefresh();
  if (wasPlaying) Play();
}

void PlayerDlg::SetContentSync(bool on) {
  g_PresentationSyncOn = on;
  if (!on) return;
  const bool wasPlaying = IsPlaying();
  if (wasPlaying) Pause();
  if (ConfigFile* bookmarks = GetPresentationBookmarks()) LoadPresentation(*bookmarks, false);
  if (wasPlaying) Play();
}

void PlayerDlg::ResyncPresentation(int panel, int reason) {
  if (PresentationPlayback::Instance().ResyncSecondPane(panel, reason)) ReapplyPresentation();
}

void PlayerDlg::StopContentSync(const std::string& reason) {
  // Cleared before the strip is told, because its StopSync may wait on a warning, and the timer
  // must not reapply a presentation meanwhile.
  g_PresentationSyncOn = false;
  if (buttons_) buttons_->StopSync(reason);
}

void PlayerDlg::ClosePresentationEditor() {
  g_MediaPlayerPresentaionEditor = 0;
  g_PresentationEditMode = false;
  // The new values must be in the boxes before StopContentSync, since the strip's StopSync starts
  // by reading the boxes and would bring an old edit mark back.
  if (buttons_) {
    buttons_->showEditor = 0;
    buttons_->record = 0;
    buttons_->PutChecks();
  }
  ApplyPlayerSettingsRelayout();
  RefreshSettingsAndSave();
  StopContentSync(cp1255::W("סגירת עורך המצגת"));
}

void AddPresentationEvent(int code) {
  if (MediaHost* host = GlobalMediaHost()) host->OnPresentationCommand(code);
}

void ShowHidePresentationEditor(bool forceSettings) {
  PlayerDlg* player = PlayerDlg::Instance();
  // Closing needs a player; without one, or when the editor is to stay, only the layout is applied
  // again. The host, if there is one, is told to stop following either way.
  if (forceSettings || !player) ApplyPlayerSettingsRelayout();
  else player->ClosePresentationEditor();
  if (MediaHost* host = GlobalMediaHost()) host->StopPresentationSync(cp1255::W("הצגת או הסתרת עורך המצגת"));
}

void GlobalSeekPlayer(double seconds, bool play) {
  PlayerDlg* player = PlayerDlg::Instance();
  if (!player) return;
  // Position before play: a stopped control holds the position and applies it as playback starts.
  player->SetPosition(seconds);
  if (play) player->Play();
}

void GlobalPlayerPlayPause(bool play) {
  PlayerDlg* player = PlayerDlg::Instance();
  if (!player) return;
  if (play) player->Play();
  else player->Pause();
}

double GetPlayerPosition() {
  PlayerDlg* player = PlayerDlg::Instance();
  return player ? player->GetPosition() : 0.0;
}
