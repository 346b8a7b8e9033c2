// What the player asks of the main window, which lies above it: the pane's layout, bookmarks,
// pages in the panes and the settings list. The main window installs its implementation;
// without one (tests of the core, a run without the main window) the calls do nothing.
#pragma once

#include <string>

class ConfigFile;

class MediaHost {
 public:
  virtual ~MediaHost() = default;

  // The player reports the layout its media needs (video, presentation package loaded).
  virtual void SetPlayerLayoutMode(bool video, bool presentation) = 0;
  // Stores a bookmark in the current bookmarks file: book, location key, text (the time) and
  // name.
  virtual void StoreMediaBookmark(const std::string& book, const std::string& key, const std::string& text,
                                  const std::string& name) = 0;
  // A new empty bookmarks file named after name becomes the current one.
  virtual bool CreateBookmarkFile(const std::string& name) = 0;
  // The program's help book at the anchor, in the active pane.
  virtual void ShowHelpTopic(const std::string& anchor) = 0;
  // An address in the active pane.
  virtual void OpenUrlInPane(const std::string& url, const std::string& title) = 0;
  // The favourites tree is visible and the right panel is not hidden.
  virtual bool IsBookmarksPanelShown() = 0;
  // The player settings applied again (relayout: the pane laid out anew).
  virtual void ApplyPlayerSettings(bool relayout) = 0;
  // The settings list redrawn and the user settings saved.
  virtual void RefreshSettingsAndSave() = 0;
  // Content synchronisation stops, with the reason (empty: no warning).
  virtual void StopPresentationSync(const std::string& reason) = 0;
  // A presentation command of the player's strip (0, 1: new text event, 2: the presentation
  // menu, 44: a close-second-pane event).
  virtual void OnPresentationCommand(int /*code*/) {}
  // The current bookmarks file of the favourites tree, and its attached-files folder (made
  // when create); null and empty without them.
  virtual ConfigFile* CurrentBookmarks() { return nullptr; }
  virtual std::string CurrentAttachedFilesFolder(bool /*create*/) { return {}; }
};

MediaHost* GlobalMediaHost();
void SetMediaHost(MediaHost* host);

// The host's services as free functions (nothing, or false, without a host).
void SetPlayerLayoutMode(bool video, bool presentation);
void ShowHelpTopic(const char* anchor);
void OpenUrlInPane(const std::string& url, const std::string& title);
bool CreateLessonBookmarkFile(const std::string& name);
bool IsBookmarksPanelShown();
// The player settings applied with a new layout of the pane.
void ApplyPlayerSettingsRelayout();
void RefreshSettingsAndSave();
