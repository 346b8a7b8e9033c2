// The main window's favourites panel in the right panel: the favourites tree over the current
// bookmarks file with its buttons, adding bookmarks from a pane's selection or heading, opening
// and following them, the start-up bookmarks and the bookmark properties
// (FavoritesPanelUi.cpp); the bookmark files, their menus, the exchange text, deleting, sorting
// and the downloads of bookmarked remote files (FavoritesPanelFilesUi.cpp). The window owns one
// (made with it, the tree at start-up) and reaches it through CDi7Dlg::Favorites(); the panel
// reaches the window through its public calls (the panes and pages, the right panel, the skin
// objects, the player pane and the presentation, the link settings window, the user settings).
#pragma once

#include <wx/treebase.h>

#include <functional>
#include <string>
#include <vector>

class BookmarkDownloadPort;
class CDi7Dlg;
class FavoritesTreeCtrl;
class MyCTabCtrl;
class wxSizer;

class FavoritesPanelUi {
 public:
  static constexpr int kFavoritesTreeId = 1079;
  static constexpr int kSaveMarkButtonId = 1077;  // hidden "B.M Save"
  static constexpr int kGoToMarkButtonId = 1078;  // hidden "B.M Load"
  static constexpr int kBookmarkUpId = 1087;
  static constexpr int kBookmarkDownId = 1088;
  static constexpr int kCheckAllBookmarksId = 1319;
  static constexpr int kCheckNoBookmarksId = 1320;
  static constexpr int kBookmarkDeleteId = 1089;
  static constexpr int kSelectBookmarkFileId = 1317;
  static constexpr int kFavoritesMenuId = 1318;
  static constexpr int kNextBookmarkFileId = 1321;
  static constexpr int kCopyBookmarksId = 1322;
  static constexpr int kPasteBookmarksId = 1323;
  static constexpr int kMoveBookmarksId = 1324;
  // The favourites menu's commands (0 to 22) are its entries' ids less this.
  static constexpr int kFavoritesMenuBase = 100;

  explicit FavoritesPanelUi(CDi7Dlg& window);
  ~FavoritesPanelUi();
  FavoritesPanelUi(const FavoritesPanelUi&) = delete;
  FavoritesPanelUi& operator=(const FavoritesPanelUi&) = delete;

  // Makes the tree and its buttons in the right panel (once; nothing before the right panel
  // is made).
  void Create();
  // The tree (null before Create made it).
  FavoritesTreeCtrl* Tree() const { return tree_; }

  // ---- Bookmarks and the tree (FavoritesPanelUi.cpp)
  // The location key of a bookmark on the pane's page (anchor: the heading it hangs on, empty
  // for a floating one), stored unless keyOnly; text "<?>" asks for an accompanying text, any
  // other text goes with the name. Empty when no bookmark was made.
  // shownAnchor: the heading as the reader reads it (the reference of the page's link), for the
  // bookmark's name; empty: the anchor.
  std::string AddBookmarkAtSelection(const std::string& anchor, MyCTabCtrl* pane, bool rememberLocation, bool keyOnly,
                                     const std::string& text, const std::string& shownAnchor = {});
  // Stores one bookmark in the current file and shows it in the tree; name (null or empty:
  // generated) and extra (appended to a generated name) may be null; shownAnchor names the
  // heading in a generated name (empty: the anchor).
  wxTreeItemId StoreBookmark(const std::string& book, const std::string& key, bool itsALink, bool rememberLocation,
                             int uniqueId, const std::string& anchor, const char* name, const char* extra,
                             const std::string& shownAnchor = {});
  // F8 and F9: a bookmark on the active page's selection, hanging on no heading.
  void AddFloatingBookmark(bool rememberLocation, const std::string& text);
  // Opens bookmark index of the current file in the pane.
  void OpenBookmark(int index, MyCTabCtrl* pane, bool newTab);
  // Shows the place of a location key; true when a page was shown or the player took it.
  bool GoToBookmark(const std::string& key, MyCTabCtrl* pane, bool newTab);
  // The remember-my-place bookmarks asked for at start-up, then the daily-learning page.
  void OpenStartupBookmarks();
  void OnSaveSelectionMark();
  void OnGoToSavedMark();
  // The tree from the current file.
  void FillFavoritesTree();
  wxTreeItemId InsertBookmarkItem(int index, bool findExisting, bool select);
  void SetBookmarkItemAppearance(wxTreeItemId item, const char* section, int index);
  void SetAllBookmarkChecks(bool on);
  void CheckBookmarksByKind(bool on, int kind);
  void OnBookmarkUp();
  void OnBookmarkDown();
  wxTreeItemId GetNextFavoritesItem(wxTreeItemId item) const;
  int GetBookmarkBookId(wxTreeItemId item, bool& remember) const;
  // The properties of the item (null: the selected one).
  void EditBookmark(wxTreeItemId item, bool flag);
  // The favourites come into view (the skin object "favorites_page").
  void ShowFavoritesPage();

  // ---- Bookmark files, their menus, exchange, deleting, sorting, downloads
  // (FavoritesPanelFilesUi.cpp)
  void RefreshBookmarkFileList();
  // Makes a file current: null or empty for the general file; a named file's path; the recycle
  // bin's. A path whose name has no title is ignored.
  void OpenBookmarkFile(const char* path);
  // Makes the named file that was current when the program last ran current again (start-up,
  // after the general file is loaded); a file no longer there leaves the general file.
  void RestoreLastBookmarkFile();
  void OpenNextBookmarkFile();
  // False (nothing made, the current file stays) for a name that cannot be part of a file name.
  bool CreateBookmarkFile(const std::string& shortName, bool open);
  void AskNewBookmarkFile();
  void RenameBookmarkFile();
  void DeleteBookmarkFile();
  void OnSelectBookmarkFile(bool ctrlHeld);
  void OnFavoritesMenu(bool ctrlHeld);
  void ShowMoveToFileMenu();
  void OnNextBookmarkFile();
  // The exchange text of the checked bookmarks to the clipboard or to the transfer text.
  void CopyCheckedBookmarks(bool toTransferBuffer);
  int PasteBookmarks(bool fileOnly, bool fromTransferBuffer);
  void MoveCheckedBookmarksToFile(const std::string& targetPath);
  std::string GetClipboardText();
  void SetClipboardText(const std::string& text);
  void OnBookmarkDelete(bool shiftHeld);
  void DeleteCheckedBookmarks(bool confirm, bool toRecycleBin);
  void DeleteBookmarkItem(wxTreeItemId item, bool save, bool selectNext);
  void SortBookmarks(int mode);
  void SetRemoteDownloadState(int command);
  void CollectPendingDownloads();
  void PollBookmarkDownloads();
  void DeleteUnusedDownloads();
  // The indices of the checked items in tree order, with the items.
  std::vector<int> CheckedBookmarkIndices(std::vector<wxTreeItemId>* items = nullptr) const;
  // Asks for a one-line text (the text prompt; tests put their own answer here): true on OK.
  std::function<bool(const std::string& caption, std::string& text)> askUserText;
  // The downloader the poll drives (null: the program's own).
  BookmarkDownloadPort* downloadPort = nullptr;

 private:
  void CreateFileButtons(wxSizer* files, wxSizer* exchange);
  bool MoveBookmark(bool up);

  CDi7Dlg& window_;
  FavoritesTreeCtrl* tree_ = nullptr;
};
