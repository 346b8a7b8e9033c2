// The media player: a skinned child window of the main window's player pane, with the media
// control at the top and the buttons strip under it. It plays lessons (files, addresses and
// presentation packages), keeps the recent list with the last position of each source, seeks,
// offers the media menu and makes media bookmarks. There is one player at a time; its state
// is in the globals of media/PlayerState.h.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "media/PlayerRules.h"
#include "skin/XDialog.h"

class MediaPlayerCtrl;
class PlayerButtonsDlg;
class ConfigFile;

// The media menu as a pop-up menu, laid out right to left; the radio entries checked.
std::unique_ptr<wxMenu> MakeMediaMenu(const std::vector<MediaMenuItem>& items);

class PlayerDlg : public XDialogPanel {
 public:
  static constexpr unsigned kIdd = 223;
  static constexpr int kControlId = 1502;
  static constexpr int kButtonsId = 1499;
  static constexpr unsigned kTimerId = 0;
  static constexpr int kTimerMs = 100;
  static constexpr int kAudioHeight = 44;
  static constexpr int kVideoHeight = 218;

  explicit PlayerDlg(wxWindow* parent);
  ~PlayerDlg() override;

  // Makes the window, its control and its strip, and runs its start-up; false when the media
  // control cannot be made on this system.
  bool CreatePlayer(wxWindowID id, const wxPoint& pos, const wxSize& size);
  // The player while it exists.
  static PlayerDlg* Instance();

  // Opens media (a path in real or display form, an address, a package); null applies the
  // current media's layout again. source: 0 the open dialog, 1 a drop, 2 a media bookmark,
  // 4 the main window, 5 the menu; 100 only lays out. startSeconds < 0: resume at the recent
  // list's position. False for a name that is not media, or a package that does not open.
  bool OpenMedia(const char* path, int source, float startSeconds, bool play);
  bool HasMedia() const;
  bool IsPlaying() const;
  void TogglePlayPause();
  void Play();
  void Pause();
  void Stop();
  double GetPosition() const;
  void SetPosition(double seconds);
  // The position into the recent list's front entry (written to its file unless dontWrite).
  void SaveMediaPosition(bool dontWrite);
  void SaveRecentMedia();
  bool ReopenLastMedia(bool play);
  // A media bookmark's key "<id>&<path>&<seconds>": false with fewer than two '&'.
  bool PlayMediaSegment(const std::string& key);
  // The played file's extension and path; false when it has no extension.
  bool GetPlayedFile(std::string& extension, std::string& path) const;
  // The source when it is a package, else empty.
  std::string GetPresentationSource() const;
  // The unpacked media of a package, or empty on failure (g_PresentationConfigPath set).
  std::string OpenPresentationPackage(const std::string& packagePath);
  void AddMediaBookmark(const std::string& path, double seconds, const std::string& title);

  // The status text of the strip, from the control.
  std::string BuildStatusText();
  // The transport ids (1021, 1503, 1022, 1504, 1024, 1028, 1027, 1026, 1025).
  void OnCommandButton(int id);
  // The media menu (button 1026), and one of its commands carried out.
  void OnMediaMenu();
  void RunMediaMenuCommand(int command);
  // Files dropped on the player: the first is opened.
  void OnDropFiles(const std::vector<std::string>& paths);
  // The audio (control 45 pixels high) or video layout (219).
  void SetVideoLayout(bool video);

  // The presentation's side of the player.
  bool IsPresentationMedia() const;
  // Not in presentation edit mode.
  static bool IsPresentationViewMode();
  // Outside edit mode the folder the package was unpacked into; in edit mode the current
  // bookmarks file's attached-files folder (not made).
  static std::string GetPresentationFilesFolder();
  // The slide of a panel book written and shown in the panel's pane (0 main, 1 second).
  static void ShowPresentationSlide(unsigned char panel, int bookId, const std::string& content,
                                    const std::string& options);
  // Outside edit mode the package's bookmarks, read afresh; in edit mode the current bookmarks
  // file. Null when there is none.
  ConfigFile* GetPresentationBookmarks();
  bool LoadPresentation(ConfigFile& bookmarks, bool dontOpenBooks);
  void OnPresentationTick(double seconds, bool playing);
  void ReapplyPresentation();
  void SetContentSync(bool on);
  // After an event was made or edited (reason 1 book place, 2 text, 3 general settings, 4 close
  // the second pane).
  void ResyncPresentation(int panel, int reason);
  void StopContentSync(const std::string& reason);
  void ClosePresentationEditor();

  MediaPlayerCtrl* Control() const { return control_; }
  PlayerButtonsDlg* Buttons() const { return buttons_; }

  void OnTimer(unsigned id) override;
  void OnCustomDraw(DibCanvas* dc) override;

  // What the player asks of the user; tests put their own answers here.
  std::function<bool()> ctrlHeld;                                    // Ctrl at this moment
  std::function<int(const std::vector<MediaMenuItem>&)> chooseMenu;  // the chosen command, 0 none
  std::function<std::optional<std::string>(bool open, const std::string& title, const std::string& folder,
                                           const std::string& name)>
      browseForFile;
  std::function<std::string(const std::string& title, const std::string& prompt, const std::string& historyFile,
                            bool saveHistory, const std::string& predefinedCaption)>
      askAddress;
  // The lesson-site wizard run; its result for the menu to act on (result 0: cancelled).
  struct WizardResult {
    int result = 0;
    std::string link;
    std::vector<std::string> links;
    int pageIndex = 0;
    std::string shortSourceName;
    std::string tractateTitle;
    std::string siteAddress;
  };
  std::function<WizardResult()> runWizard;
  // The browser opening an address (the wizard's home page).
  std::function<void(const std::string& url)> openInBrowser;
  void ActOnWizardResult(const WizardResult& wizard);

 private:
  void OnInitDialog();

  MediaPlayerCtrl* control_ = nullptr;
  PlayerButtonsDlg* buttons_ = nullptr;
  PlayerTimerRules timerRules_;
  std::string lastStatus_;
  std::unique_ptr<ConfigFile> packageBookmarks_;
  bool savedRectKnown_ = false;
  wxRect savedControlRect_;
};

// The presentation entry points the strip calls; they carry out the presentation events.
void AddPresentationEvent(int code);
// Shows or hides the presentation editor with the player.
void ShowHidePresentationEditor(bool forceSettings);
// The player's position in seconds; 0 without a player.
double GetPlayerPosition();
// The presentation editor's player buttons (nothing without a player): the position set, and
// the media played when asked; played or paused.
void GlobalSeekPlayer(double seconds, bool play);
void GlobalPlayerPlayPause(bool play);
