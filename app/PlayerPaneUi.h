// The player's pane of the main window: its room in the right column between the book tree and
// the right panel, made by growing three skin objects; the player window (made the first time
// the pane shows), showing and hiding it, media opened from elsewhere (Ctrl+clicked links, media
// bookmarks, dropped files, shortcut books), and the window's side of what the player asks
// (MediaHost). The window owns one (made with it, started at start-up) and reaches it through
// CDi7Dlg::PlayerPane(); the pane reaches the window through its public calls (the skin objects,
// the right panel and its check box 1423, LayoutPanes, the poll's duties, the favourites and
// the presentation).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "media/PlayerPaneLayout.h"

class CDi7Dlg;
class PlayerDlg;

class PlayerPaneUi {
 public:
  static constexpr int kPlayerItemId = 1500;

  explicit PlayerPaneUi(CDi7Dlg& window);
  ~PlayerPaneUi();
  PlayerPaneUi(const PlayerPaneUi&) = delete;
  PlayerPaneUi& operator=(const PlayerPaneUi&) = delete;

  // Installs the media host, the media link hooks, the poll's media step and the presentation
  // host, and lays the pane out hidden (start-up); Destroy takes them away again.
  void Create();
  void Destroy();
  // The player window; null until the player is made.
  PlayerDlg* Player() const { return player_; }
  // Shows or hides the pane: the player is made the first time it is shown, and the room
  // objects of the skin ("base2", "PlayerBackground", "!MyPlayer") grow by the pane's height.
  void Show(bool show);
  // Check box 1423: the pane follows it (the right panel comes back first when it is hidden).
  void OnShowPlayer();
  // The layout the player's media needs; the pane is laid out again when it changed.
  void SetLayoutMode(bool video, bool presentation);
  // A media bookmark's key played (the pane shown first); true in every case.
  bool PlayMediaSegment(const std::string& key);
  void ApplySettings(bool relayout);
  // Media found elsewhere (a Ctrl+clicked link, a book file) opened in the player when the
  // settings allow; true when the player took it.
  bool AutoOpenMedia(const std::string& path);
  // A file dropped on the window: a media file or a shortcut to one becomes a media bookmark.
  void OpenMediaFileOrShortcut(const std::string& path);
  // The Location value of a room object as the skin holds it now, and the pane's height.
  std::string RoomLocation(const char* name);
  int RoomHeight();
  // Places the player window in the right column at y with the width given; the height used.
  int Place(int x, int y, int width);
  // How often a player window was made (once at most).
  int Creations() const;
  // Whether Ctrl is held now (tests put their own here).
  std::function<bool()> ctrlKeyHeld;

 private:
  class Host;
  void PollMedia();

  CDi7Dlg& window_;
  PlayerDlg* player_ = nullptr;
  std::unique_ptr<Host> host_;   // set between Create and Destroy
  bool creationPending_ = true;  // the player has not been made yet (tried once)
  bool creationFailed_ = false;  // making it failed: every show repeats the message
  bool locationsUnread_ = true;  // the room objects' first values are not read yet
  PlayerPaneLocations saved_;    // their first values
  bool layoutVideo_ = false;     // the layout the player reported last
  bool layoutPresentation_ = false;
  int layoutDepth_ = 0;            // SetLayoutMode is not re-entered
  bool reopenOnFirstShow_ = true;  // the last media opens the first time the pane shows
  int creations_ = 0;
};
