// The main window of di7: the book tree, the two page panes with their tab strips, the skin
// face, the 10 ms poll timer and the order of start-up and shutdown.
//
// One class, its parts in these files (the sections below follow them), and the feature groups
// that hold their own state in classes of their own, each made with the window and reached
// through it:
//   DictionaryPaneUi.h/.cpp   the dictionary pane (Dictionary()): its view, its controls in the
//                             right column, their values, the page of the chosen word, the
//                             editors' dictionary tools and the poll's dictionary step;
//   PlugInPanelUi.h/.cpp      the service panel in the right panel (ServicePanel()): the
//                             plug-in's choice, caption and menu button, the form and its values
//                             from and into files, the services' hooks;
//   FavoritesPanelUi.h, FavoritesPanelUi.cpp, FavoritesPanelFilesUi.cpp
//                             the favourites panel (Favorites()): the favourites tree and its
//                             buttons, adding, opening and following bookmarks, their
//                             properties, the bookmark files, their menus, exchange, deleting,
//                             sorting and downloads;
//   PlayerPaneUi.h/.cpp       the player's pane (PlayerPane()): its room in the right column,
//                             the player window, showing and hiding it, media opened from
//                             elsewhere, the window's side of what the player asks;
//   DailyLearningPageUi.h/.cpp
//                             daily learning (DailyLearning()): its page, the day's advance,
//                             its commands, the ordering and restoring lists, the schedule
//                             dialog;
//   DiaryPageUi.h/.cpp        the diary (Diary()): its page in a pane, its commands, menus and
//                             dialogs, the host the diary asks;
//   SearchBoxUi.h, SearchBoxUi.cpp, SearchBoxLaunchUi.cpp
//                             the search line and what starts a search from it (SearchBox()):
//                             the keyboard map, the history and the saved state, the mode
//                             button, Find (the modal search, the search tasks and the poll's
//                             step of their queue), the hidden command words, Next, Prev, Mark,
//                             ClearEdit, the focus hand-over, the book-list wizard;
// and the window's own files:
//   Di7Dlg.cpp                start-up in its order (OnInitDialog) and shutdown, the book tree,
//                             the panes and their start pages, the window placement, timer 0;
//   Di7DlgNavigationUi.cpp    pages into panes and tabs, the tree click, back and forward,
//                             finding and refreshing pages, in-page commands, the poll's duties
//                             (its state in Di7DlgNavigationUi.h);
//   Di7DlgTabsUi.cpp          the mouse on the tab strips and trees: close icons, hover,
//                             dragging tabs and tree items, the tab menu on a right click;
//   Di7DlgCommandsUi.cpp      keys, command ids and menus (the window side of MainCommands;
//                             its replaceable parts in Di7DlgCommandsUi.h);
//   Di7DlgBookMenuUi.cpp      the context menu of a book or paragraph reference in a page;
//   Di7DlgPanelsUi.cpp        the right panel with the settings list, the check box that
//                             hides it, the floating tree panel, the player check box;
//   Di7DlgEditorUi.cpp        the user-books editor's window, its tab, and the reloads of the
//                             user's books;
//   Di7DlgSearchUi.cpp        the search panel: the line's options and buttons made, its
//                             values in and out of the controls, the bar's layout, "ALL" and
//                             "NONE", the book tree as the search's scope, the checked books;
//   Di7DlgContentsUi.cpp      the library contents page: its host, the page into a tab, the
//                             rebuild of open contents pages, tree items dropped on it;
//   Di7DlgCommentsUi.cpp      the comment editor of a paragraph and the comments' store;
//   Di7DlgWindowsUi.cpp       the windows the keys open: printing, the contents jump, the open
//                             tabs, the accessibility keys, the colour picker;
//   Di7DlgLinkEditUi.cpp      the link settings window, the "LnkEdit<n>" links, the HTML
//                             improver;
//   Di7DlgPresentationUi.cpp  a playing presentation: the panes as it asks for them, its
//                             commands and menu, the jump to a presentation bookmark;
//   Di7DlgServicesUi.cpp      the services the rest of the program asks of the window: the
//                             title, passing notices, the glossary editor, file look-ups
//                             (declared in Di7DlgServicesUi.h), what the player asks of it;
//   Di7DlgMarkedBooksUi.cpp   the editors' actions over the books marked in the tree;
//   Di7DlgTargumUi.cpp        the translation dictionary builder: its pages in the panes,
//                             its note editor, its backups and its save at the end;
//   Di7DlgDayInfoUi.cpp       the day-information page, its commands, the calendar notice;
//   Di7DlgUpdatesUi.cpp       the update check: its settings, its switch and status text,
//                             the offer of a downloaded version, the downloads manager;
//   Di7DlgSiteExportUi.cpp    the site creator and the rendering of a book for the export;
//   Di7DlgStatisticsUi.cpp    the study statistics: the tick's panes, their page, its
//                             commands and the developer panel;
//   Di7DlgQuizUi.cpp          the quizzes: their page, pictures, commands and book filter;
//   Di7DlgConvertUi.cpp       the developer settings panel, the conversion workbench's entry
//                             and the blank marker of button 1001.
#pragma once

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AppStartup.h"
#include "app/CommandLine.h"
#include "foundation/tabs/TabHistory.h"
#include "personal/UserComments.h"
#include "search/SearchParams.h"
#include "skin/XDialog.h"

class MyCTabCtrl;
class CDi7Dlg;
class Di7Navigation;
class DailyLearningPageUi;
class DiaryPageUi;
class DictionaryPaneUi;
class FavoritesPanelUi;
class PlayerPaneUi;
class PlugInPanelUi;
class SearchBoxUi;
struct PollDuties;
class wxKeyEvent;
class BookFileConverter;
class BookTreeAccess;
struct BookInfo;
struct PageSource;
class ReloadedBooks;
class HebrewDate;
struct StatisticsPaneState;

// The main window while it exists (set first thing in OnInitDialog).
extern CDi7Dlg* g_MainDlg;

// The book of a tree item of the main window's book tree; null for a folder or special item.
BookInfo* GetBookFromTreeItem(wxTreeItemId item);
// Selects the book's item in the book tree; false when the book is unknown or not in the tree.
bool GlobalSelectBookInTree(int uniqueId);

class CDi7Dlg : public XDialog {
 public:
  static constexpr unsigned kIdd = 102;
  static constexpr int kBookTreeId = 1018;
  static constexpr int kUpperPaneId = 1046;  // the first pane
  static constexpr int kLowerPaneId = 1043;  // the second pane
  static constexpr int kMaintButtonId = 1600;
  static constexpr unsigned kPollTimerId = 0;
  static constexpr int kPollTimerMs = 10;
  // The start pages' timer: they show at the window's first paint, at the latest this long
  // after the window was shown.
  static constexpr unsigned kStartPagesTimerId = 1;
  static constexpr int kStartPagesLatestMs = 1000;

  // words: the command line; splashPid: the splash process this run started (0: none).
  explicit CDi7Dlg(const CommandLineWords& words, int splashPid = 0);
  ~CDi7Dlg() override;

  // Makes the window and runs start-up (OnInitDialog); false when the window could not be made.
  bool CreateMainWindow();
  // Start-up in its fixed order.
  void OnInitDialog();
  // Shutdown: saves, empties the temporary folder, sets g_AppClosing and closes the window.
  void OnCancel();

  // ---- The update check
  // The AutoUpgrade setting changed (or is passed after start-up): switches the check.
  void SetAutoUpgrade(int mode);
  // On every tick of the poll timer: offers a downloaded version once (nested calls return).
  void OfferDownloadedVersionInstall();
  // The downloads manager, modally, on the active pane's book (its unique id; noAutoMark: its
  // missing parts are neither marked nor the list filtered on it); the page is refreshed
  // afterwards when a run wrote books.
  void OpenDownloadsManager(bool noAutoMark);

  // ---- The book tree
  wxTreeCtrl* BookTree() const { return m_tree; }
  // Adds the books of the Books folder that the table does not hold yet, reads the user's books
  // again, takes back a save of the books editor that was cut short, and reads them again when
  // it did (Di7DlgEditorUi.cpp).
  void RebuildBookTree();
  // Reads the user's books again keeping the search scope: the tabs' book handles follow their
  // books and the tree is filled again (through the library's books-changed hook). Every
  // reload of the user's books goes through here (GlobalReloadMyBooks too).
  void ReloadMyBooks();
  // Adds the new books of folders that a download or an import wrote to, keeping the search
  // scope as ReloadMyBooks does (GlobalAddNewBooks goes through here).
  void AddNewBooks(const std::vector<std::string>& folders);
  // The book of a tree item (the selected item when none is given); null for a folder.
  BookInfo* GetBookOfTreeItem(wxTreeItemId item = wxTreeItemId()) const;
  // Sets the check state of the item and everything below it (the whole tree for the root),
  // leaving special items alone.
  void SetTreeCheckRecursive(bool checked, wxTreeItemId item);
  // The same, then the folders above the item show whether all, none or some are checked.
  void SetTreeCheck(bool checked, wxTreeItemId item);
  std::int32_t GetTreeItemData(wxTreeItemId item) const;
  bool SelectBookInTree(int uniqueId);
  int GetTreeItemImage(wxTreeItemId item) const;

  // ---- Tab-strip mouse: close icons, hover, dragging tabs and tree items (Di7DlgTabsUi.cpp)
  // A press on a tab's close icon and the release on it close the tab; a tab dragged along
  // its strip moves there, dragged onto the other pane moves there with its page and history;
  // Escape or a drop elsewhere calls the drag off. The tab under the mouse and the drag are
  // kept in the tab globals (foundation/tabs/TabGlobals.h) that the strips draw.

  // Moves the page of a tab with its history to a position of a pane (the same or the other:
  // counted without the tab; -1 at the end, before a kept new-tab tab) and makes it current
  // there; false when nothing moved.
  bool MoveTab(MyCTabCtrl* from, int tab, MyCTabCtrl* to, int position);
  // Closes a tab as its close icon does.
  void CloseTabByIcon(MyCTabCtrl* pane, int tab);
  // A right click on a tab makes it current and calls the handler with the pane, the tab and
  // the click's point in screen coordinates: ShowTabMenu unless another handler is set.
  using TabMenuHandler = std::function<void(MyCTabCtrl* pane, int tab, wxPoint screenPoint)>;
  void SetTabMenuHandler(TabMenuHandler handler);
  // The pane whose shown strip (tab row and page area) lies under a screen point.
  bool HitTestPanes(MyCTabCtrl*& out, wxPoint screenPoint) const;
  // Where the mouse is over the pane, in the pane's client coordinates; (0, 0) when it is not
  // over the pane or the pane is not shown.
  void GetRememberedPointInPane(wxPoint& out, MyCTabCtrl* pane);
  // Tree items dragged onto the library contents page: a press on an item of the book tree
  // (or of a tree enabled here, the favourites tree) starts a drag while a personal contents
  // subject is edited and the active pane's current tab is "תוכן המאגר"; its release over a
  // pane hands the item to AddDroppedToContentsSubject.
  void EnableContentsDrag(wxTreeCtrl* tree);
  // Whether a personal contents subject is being edited (false without a hook).
  void SetEditingContentsSubjectHook(std::function<bool()> hook);
  // The window's look at the mouse events of its trees before they handle them; true when
  // the event was used and the tree must not see it.
  bool PreTranslateMessage(wxMouseEvent& event, wxTreeCtrl* tree);
  bool TreeDragActive() const;
  // A tree item dropped on the contents page: the books under a book-tree item, or the book of
  // a remember-my-place favourite, join the personal subject being edited.
  void AddDroppedToContentsSubject(wxTreeItemId item, wxTreeCtrl* tree);

  // ---- The library contents page (Di7DlgContentsUi.cpp)
  static constexpr int kOpenContentsButtonId = 1570;
  // Writes the page and, unless fileOnly, shows it in the tab (-1: the pane's selected tab;
  // null pane: the active one). The page's path; empty after a failure.
  std::string BuildLibraryContentsPage(bool fileOnly, MyCTabCtrl* pane = nullptr, int tab = -1);
  // Ctrl+Z, the button "OpenContents" and the file menu: the page in the active pane's tab.
  void ShowContentsPage();
  // Every tab of either pane titled "תוכן המאגר" that shows the contents page is built again
  // at its scroll position.
  void RefreshContentsPages();
  // The organiser of personal subject S (modal).
  void OpenUserContentsManager(int subject);

  // ---- The diary (DiaryPageUi.h): made with the window; the model, page and commands are
  // calendar/Diary*.h.
  DiaryPageUi& Diary() const { return *m_diary; }

  // ---- The study statistics (Di7DlgStatisticsUi.cpp); the store and page are
  // calendar/StudyStatistics.h.
  void MinuteElapsed(bool closeNow);
  void SaveCurrentDayToYearFile();
  bool LoadStatisticsYear(int year);
  void GetStatisticsYearPath(std::string& out, int year);
  void GetPanesReadingState(StatisticsPaneState& active, StatisticsPaneState& other);
  // Builds the page and, unless buildOnly, shows it in the pane's tab (null: the active pane;
  // -1: its current tab). Returns the page's path, empty when it cannot be written.
  std::string BuildStudyStatisticsPage(std::string* out, const std::string& anchor, bool buildOnly, MyCTabCtrl* pane,
                                       int tab);
  // Command 233: the developer panel, made once and shown again.
  void ShowDebugPanel();
  // The study-time step of the poll timer (tests put their own here; null: none).
  void SetStatisticsStep(std::function<void()> step);

  // ---- Quizzes (Di7DlgQuizUi.cpp); the reader, files, pages and commands are calendar/Quiz.h.
  // The quiz page (or its printable test) of the book in the pane's tab (null: a tab that shows
  // it already, else the active pane); false when the quiz's file cannot be opened.
  bool BuildQuizPage(BookInfo* book, MyCTabCtrl* pane, int tab);
  // A whole "trivia_" command on the book; true when the book is to be opened again.
  bool OnQuizCommand(BookInfo* book, const std::string& command, MyCTabCtrl* pane);

  // ---- Panes
  MyCTabCtrl* GetPane(int index) const { return index == 0 ? m_upper : index == 1 ? m_lower : nullptr; }
  MyCTabCtrl* GetActivePane() const;
  MyCTabCtrl* GetOtherPane() const;
  void LayoutPanes(bool force);
  // With new tabs kept at the end, each pane (or the one given) ends in a "חדש*" tab.
  void EnsureNewPageTab(MyCTabCtrl* pane = nullptr);
  // The link page that the "חדש*" tab offers; empty after a failure.
  std::string WriteLinkPage();

  // ---- Settings
  bool SaveUserConfig();

  // ---- The windows the keys open (Di7DlgWindowsUi.cpp)
  // Ctrl+P and the tab menu: the active pane's page printed.
  void PrintActivePage();
  // Ctrl+J: the contents of the active pane's page; the pane jumps to the chosen heading. False
  // when the page has no contents tree.
  bool OpenContentsJump();
  // The contents dialog as soon as the active pane's page has loaded (a book just opened).
  void RequestContentsJump();
  bool ContentsJumpPending() const;
  // Ctrl+Shift+A: the open tabs of the shown panes; the chosen one comes to the front.
  void ChooseOpenTab();
  // The accessibility mode (ExtendedEscapeMode), saved; switched on, its key menu opens.
  void SetAccessibilityMode(bool on);
  // Escape in the accessibility mode: its key menu; the chosen key's action is carried out.
  void ShowAccessKeyMenu();
  // The action of a key of that menu (F1 to F9 as 0x70 to 0x78, the digit 0 as 0x30).
  void RunAccessKey(int key);
  // The settings list's colour cells: the page background colour through the colour picker
  // (see MyListCtrl::CellColorPicker); other cells are left to the standard dialog.
  int PickSettingsColor(int column, int row, COLORREF initial, COLORREF* chosen);

  // ---- The settings list and the side panels (Di7DlgPanelsUi.cpp)
  static constexpr int kHideRightPanelId = 1163;  // check box: hide the right panel
  static constexpr int kRightPanelId = 1196;
  static constexpr int kSettingsListId = 1197;
  static constexpr int kFloatingTreeButtonId = 1198;
  static constexpr int kShowPlayerId = 1423;  // check box: show the player pane
  // Brings the settings list up to date with the settings' globals (after code elsewhere
  // changed a setting the list shows).
  void RefreshSettingsList();
  // The list (null before start-up made it) and the panel that holds it.
  class MyListCtrl* SettingsListCtrl() const;
  wxWindow* RightPanel() const;
  class wxCheckBox* HideRightPanelBox() const;
  wxButton* FloatingTreeButton() const;
  // Applies the right panel's layout from check box 1163: hidden, the panes take its room and
  // the button of the floating tree panel shows in its place.
  void OnHideRightPanel();
  // Shows the right panel when the user had hidden it.
  void ShowRightPanel();
  bool IsRightPanelShown() const;
  // The floating tree panel with a copy of the book tree; a book chosen in it opens as from the
  // main tree, and the panel closes.
  void ShowAlternativeTree();
  class FloatingTreeWnd* AlternativeTree() const;
  // The floating tree panel closes at the next tick of the poll timer.
  void RequestCloseAlternativeTree();
  // Check box 1423 of the right panel: whether the player pane is to be shown. Changing it by
  // hand shows or hides the player.
  bool IsShowPlayerChecked() const;
  void SetShowPlayerChecked(bool checked);

  // ---- The player pane (PlayerPaneUi.h): made with the window, started at start-up, the
  // player made the first time the pane shows.
  PlayerPaneUi& PlayerPane() const { return *m_playerPane; }
  // The player window; null until the player is made.
  class PlayerDlg* Player() const;
  // Media found elsewhere (a Ctrl+clicked link, a book file) opened in the player when the
  // settings allow; true when the player took it.
  bool AutoOpenMedia(const std::string& path);

  // ---- What the player asks of the window (Di7DlgServicesUi.cpp, Di7DlgPresentationUi.cpp)
  // The help book at the anchor in the active pane.
  void ShowHelpTopic(const std::string& anchor);
  void OpenUrlInPane(const std::string& url, const std::string& title);
  bool CreateLessonBookmarkFile(const std::string& name);
  // What the panes show changed: content synchronisation of the presentation stops.
  void StopPresentationSync(const std::string& reason);
  // A presentation command of the player (0, 1 text event, 2 the presentation menu, 33 the
  // general settings, 44 close the second pane), and the jump to a presentation bookmark:
  // false when it is not one or there is no player (Di7DlgPresentationUi.cpp).
  void OnPresentationCommand(int code);
  bool PlayPresentationBookmark(const std::string& section, const std::string& key, MyCTabCtrl* pane, bool newTab);
  // The favourites item of the general-settings event (selected when asked); -1 for none.
  int FindGlobalSettingsBookmark(bool select);
  void InstallPresentationHost(bool install);
  // The presentation menu (packages, the presentation's folders) at the mouse, and its commands
  // (1 sort, 7 the attached files, 2 build a package, 33 the general settings, 4 the saved
  // presentations, 8 and 88 a bookmarks file from a package, 6 and 5 developer commands).
  void ShowPresentationMenu();
  void RunPresentationMenuCommand(int command);
  void BuildPresentationPackageFile();
  // choose: a package the user picks (88); else the one the player plays (8).
  void RebuildBookmarksFromPackage(bool choose);
  // The empty page of a presentation panel book (50 to 59) in the active pane.
  void OpenPresentationPanelBook(int bookId);
  // The window was resized (stop: synchronisation stops too).
  void NoteMainWindowResize(bool stop, const std::string& unused);
  // The favourites tree is visible and the right panel is not hidden.
  bool IsBookmarksPanelShown() const;

  // ---- What the window's parts in classes of their own ask of it (Di7DlgServicesUi.cpp)
  // The poll timer's duties (null before navigation is set up or after it is gone).
  PollDuties* Duties();
  // An in-page command of a pane (0 or 1) handed to the page command dispatcher.
  void DispatchPageCommand(const std::string& command, int pane);
  // The book reference the dispatcher followed last; empty without one.
  std::string LastFollowedReference() const;
  int ActivePaneIndex() const { return m_activePane; }

  // ---- State
  bool StartupComplete() const { return m_startupComplete; }
  const StartupProblems& Problems() const { return m_problems; }
  // Ticks of timer 0 that went beyond the skin's default handling.
  std::int64_t PollTicks() const { return m_pollTicks; }
  // The last in-page command the poll took (the dispatcher's entry).
  const std::string& LastPageCommand() const { return m_lastPageCommand; }
  // Shows or hides a skin object by name or UserID.
  void ShowSkinObject(const char* name, bool show);
  bool IsSkinObjectShown(const char* name);
  // The code of start-up that runs between the timer's start and the end of start-up (tests
  // force a message box here).
  void SetStartupHook(std::function<void()> hook) { m_startupHook = std::move(hook); }

  void OnTimer(unsigned id) override;

  // ---- The search panel, the search scope and the checked books (Di7DlgSearchUi.cpp)
  static constexpr int kSearchTextId = 1005;  // hidden edit: the prepared search text
  static constexpr int kWholeWordId = 1013;
  static constexpr int kKtivHaserId = 1014;
  static constexpr int kMergeOverlappedId = 1008;
  static constexpr int kSkipDuplicateId = 1162;
  static constexpr int kSearchModeButtonId = 1183;
  static constexpr int kFindButtonId = 1000;
  static constexpr int kNextButtonId = 1111;
  static constexpr int kPrevButtonId = 1112;
  static constexpr int kMarkButtonId = 1117;
  static constexpr int kClearEditButtonId = 1146;
  static constexpr int kSelectBookWizardButtonId = 1118;
  static constexpr int kCheckAllBooksId = 1004;
  static constexpr int kCheckNoBooksId = 1003;
  static constexpr int kOrButtonId = 1144;          // hidden
  static constexpr int kDebugButtonId = 1045;       // hidden
  static constexpr int kMarkBlanksButtonId = 1001;  // hidden and disabled
  // The panel's values: the controls read into the inputs (the settings of the settings list
  // with them), and the inputs shown in the controls.
  SearchInputs& TakeSearchInputs();
  void ShowSearchInputs();
  SearchInputs& CurrentSearchInputs() { return m_searchInputs; }
  // The mode button shows the current mode's name.
  void UpdateSearchModeButton();
  // Check box 1162: the check boxes into the inputs, and the scope follows at once.
  void OnSkipDuplicateSearch();
  // The search parameters from the panel (search/SearchParams.h); false, with its message
  // shown, when no search may run.
  bool ParseSearchText();
  // Makes the panel's controls, once (start-up, or a search submitted before it).
  void CreateSearchPanel();
  void ExpandKtivHaser(const std::string& word);
  // The scope (search/SearchScope.h) over the book tree.
  BookTreeAccess& BookTreeView();
  bool IsTreeItemChecked(wxTreeItemId item) const;
  wxTreeItemId GetNextBookTreeItem(wxTreeItemId item) const;
  std::string GetTreeItemPath(wxTreeItemId item) const;
  bool AreAllBooksChecked() const;
  void OnCheckAllBooks();
  void OnCheckNoBooks();
  BookInfo* GetPairedEdition(BookInfo* book) const;
  bool IsSkippedDuplicateEdition(wxTreeItemId bookItem) const;
  // The books in scope in table order; the caller owns the vector.
  std::vector<BookInfo*> GetCheckedBookList() const;
  // The scope as a book selection string (Shift held: the list form), and back.
  std::string EncodeBookSelection() const;
  void DecodeBookSelection(const std::string& selection, bool check, bool resetFirst);
  // The checked book files for the text-conversion tool (none until that tool exists: 0).
  int CountCheckedBookFiles() const;
  int ApplyTextConvertToCheckedBooks();
  int UndoTextConvertOnCheckedBooks();
  void SetTextConvertTool(BookFileConverter* tool) { m_textConvert = tool; }
  // A click on the check box of a tree item toggles it: true when the point was one.
  bool ToggleTreeCheckAt(wxPoint treePoint);

  // ---- The search line and what starts a search from it (SearchBoxUi.h): made with the
  // window, the line's events bound when the panel makes the line.
  SearchBoxUi& SearchBox() const { return *m_searchBox; }

  // ---- The user-books editor (Di7DlgEditorUi.cpp)
  // The editor window, made on its first use (start-up opens the editor's book without it).
  class TextEditorDlg* TextEditor();
  // Opens the editor's tab "עריכת ספר" (bookId not 0: that book in it first); when the editor
  // is shown already, keepIfOpen leaves it, otherwise its tab is closed.
  void OpenBookEditor(bool keepIfOpen, int bookId);
  // Shows the editor's tab.
  void ActivateBookEditorPage();
  bool IsBookEditorShown() const;
  // Shows a window in a tab titled title in place of its view: an empty page under the title
  // is navigated to, and the window attached to its tab. A tab with that title is made
  // current. False when no tab could be shown.
  bool ShowWindowAsPage(wxWindow* window, const std::string& title, bool newTab);
  // The recovery of the editor's interrupted saves (true when a file moved).
  bool RenameNewUserBooks();
  // The notice of an interrupted save, once, when the recovery set g_EditorSaveInterrupted.
  void ShowEditorSaveNotice();
  // ---- Main-window services (Di7DlgServicesUi.cpp)
  // The first occurrence of text within the first maxBytes of the file, read into the shared
  // text buffer with extraBytes of room after it; null when not found or not readable.
  char* LoadFileAndFind(const std::string& path, const std::string& text, long long maxBytes, long long extraBytes);
  // "<?>" while Ctrl is held, else empty.
  std::string GetCtrlQueryMarker() const;
  // Rebuilds the title with the status text (null: keep the last); set only when it changed.
  void UpdateMainWindowTitle(const char* status);
  // The other numbering of a Bible book (see search/BibleBookIds.h).
  int MapBibleBookId(int id, bool reverse, bool keepUnknown) const;
  // The ids of Config.txt's [BooksList] list of that name; false when there is none.
  bool FindNamedBooksList(const std::string& name, std::vector<int>& ids) const;
  // The glossary editor (the dictionary set-up window): shown, and whether it is visible now.
  void ShowSetDictionaryDlg();
  void SetGlossaryDialogVisible(bool visible);
  bool IsGlossaryDialogVisible() const;
  // The glossary editor, made hidden when it is first needed.
  class SetDictionaryDlg* GlossaryEditor();
  // The glossary editor's command (start-up).
  void InitGlossaryEditor();
  // ---- The books marked in the tree under an editors' action (Di7DlgMarkedBooksUi.cpp)
  // Runs the action ('u', 'x') on every marked book in table order; Escape stops the walk.
  void ForEachMarkedBook(int action);
  void ApplyMarkedBookAction(BookInfo& book, int action);
  void ShowPreventedMessage(const BookInfo& book);
  // Refreshes the page of the pane where the last "LnkEdit" link was clicked, else the active
  // page.
  void RefreshLinkEditPage();
  // Marks the selection of the active page as a link block (the editors' tool).
  void MarkSelectionAsLinkBlock();
  void OnLnkButton();
  // Ctrl+E (mode 0) and Ctrl+X (mode 1): the selection's book line in the line editor.
  void OnlineReplaceSelection(int mode);
  // "edlin_<n>" links of a page; true when claimed.
  bool HandleEditLineCommand(const std::string& command, int pane);
  // The link settings window, kept for the run (Di7DlgLinkEditUi.cpp): made hidden when it is
  // first needed, loaded from a pane's "LnkEdit<n>" link, asked about by the link edit mode.
  // Start-up installs its command.
  void InitLinkSettings();
  class LinkSettingsDlg* LinkSettings();
  class LinkSettingsDlg* LinkSettingsIfMade() const { return m_linkSettings; }
  bool IsLinkSettingsVisible() const;
  void ShowLinkSettings();
  void OnLnkEditCommand(int line, int pane);
  // The HTML improver's window (Di7DlgLinkEditUi.cpp): made on its first command and kept for
  // the run; its link to the main window is set at every showing.
  void ShowHtmlImprover();
  class HtmlImproverDlg* HtmlImprover() const { return m_htmlImprover; }
  // The PDF paste converter, run modally over the work folder "PdfConvert" of the user data.
  bool OpenPdfConvert();
  // A developer service of the settings panel's hidden "Debug" button; it does nothing.
  void DebugAction() {}
  // The developer settings panel and the conversion workbench (Di7DlgConvertUi.cpp): the
  // panel is made hidden when it is first needed, the workbench on the first command 1023;
  // both are kept for the run.
  void OnConvert();
  void ToggleSettingsPanel();
  // Button 1001 (hidden, disabled): the blanks of the scratch file "selbor.txt" marked with
  // '^' into "out.txt" in the same folder.
  void MarkBlanksInInputFile();
  class SettingsGld* SettingsPanel();
  class TextConvert* TextConvertDlg() const { return m_textConvertDlg; }

  // ---- The dictionary pane (DictionaryPaneUi.h) and the service panel in the right panel
  // (PlugInPanelUi.h): made with the window, their controls at start-up.
  DictionaryPaneUi& Dictionary() const { return *m_dictionary; }
  PlugInPanelUi& ServicePanel() const { return *m_servicePanel; }

  // ---- The translation dictionary builder and the site creator
  // The translation dictionary builder of a Torah book: the book chosen from a popup of the
  // five, then its verse page (Di7DlgTargumUi.cpp).
  void BuildTargumDictionary();
  // The site creator over the window (command 29229); every page through ExportBookHtml.
  void RunSiteCreator();
  // Renders the book into targetFile without showing it (navigation is refused meanwhile).
  bool ExportBookHtml(int uniqueId, const char* targetFile);

  // ---- Navigation, tabs and in-page commands (Di7DlgNavigationUi.cpp)
  // Shows url in a tab of the pane (null: the active pane; tab -1: the current tab, or a new
  // one when g_OpenNextPageInNewTab is set or the pane has none) under title; addEntryPoint
  // appends "#EntryPoint" to a URL without an anchor; source tells the tab which book it shows.
  // Returns the path shown; empty, with nothing changed, while a page is exported.
  static constexpr int kNavigateFromLink = 1;  // flags: mark the tab as opened from a link
  std::string Navigate(const std::string& url, const std::string& title, bool addEntryPoint, MyCTabCtrl* pane = nullptr,
                       int tab = -1, const PageSource* source = nullptr, int flags = 0);
  int PaneIndex(const MyCTabCtrl* pane) const;
  // Makes the pane the active one, and the tab (-1: leave it) its current tab.
  void SetActivePane(MyCTabCtrl* pane, int tab = -1);
  // flag 1: the second pane becomes active, 0: the first.
  void OnSelectTags(int flag);
  // Toggles the second pane (g_SplitScreen).
  void OnSplitOld();
  // Named as its callers know it: true while only ONE pane is shown.
  bool IsSecondPaneShown() const;
  // Named as its callers know it: hides the second pane.
  void ShowSecondPane();
  // The second pane shown (true) or hidden, as a presentation wants it.
  void SetSecondPaneShown(bool shown);
  // Closes the active pane's current tab.
  void OnRemoveTag();
  // A new tab in the active pane, made current.
  void AddNewTab();
  // The book of the pane's current tab (null pane: the active one); null for none.
  BookInfo* GetPaneBook(MyCTabCtrl* pane = nullptr) const;
  // The current tab of the active pane one step back or forward.
  bool GoBack();
  bool GoForward();
  // The tab with the title, the second pane first; activate makes it current.
  bool FindPageByTitle(const std::string& title, bool activate, MyCTabCtrl** pane = nullptr, int* tab = nullptr);
  bool FindPageByBookId(int id, bool activate, MyCTabCtrl** pane = nullptr, int* index = nullptr);
  bool FindPageByBookIdInPane(int id, bool activate, MyCTabCtrl* pane, int* index = nullptr);
  bool ActivatePageOfBook(bool refresh, int id);
  static constexpr int kMaxPaneBookIds = 64;
  int GetPaneBookIds(MyCTabCtrl* pane, int (&ids)[kMaxPaneBookIds]) const;
  // Renders a tab's page again (a book's page anew) and puts it back at its scroll position.
  void RefreshPage(MyCTabCtrl* pane, int tab, int flags, bool keepPosition);
  // The comment editor for a paragraph of the book in the pane's current tab (Di7DlgCommentsUi.cpp).
  void EditUserComment(const std::string& key, int pane);
  // The reader's comments of the book whose file was loaded last; the renderer's comment source
  // while the window lives.
  UserComments m_UserComments;
  void RefreshActivePage(int flags);
  int GetPageScrollPos(MyCTabCtrl* pane, int tab) const;
  bool SetPageScrollPos(int position, MyCTabCtrl* pane, int tab, bool deferred);
  // The file of the active page; empty for none.
  std::string GetActivePageLocation() const;
  // A tree click: the book in the active pane's current tab.
  void OpenBookOfTreeItem(wxTreeItemId item);
  // Tabs that other code asks for; opened or closed by the next tick of the poll timer.
  void RequestNewTab(int pane, const std::string& title);
  void RequestCloseTab(int pane, int tab);
  // The calls that reached no installed tool (one line per call; the program installs every
  // tool, so only windows made without them record any).
  const std::vector<std::string>& PageCommandCalls() const;

  // ---- Daily learning (DailyLearningPageUi.h): made with the window, its hooks installed with
  // the navigation.
  DailyLearningPageUi& DailyLearning() const { return *m_dailyLearning; }

  // ---- The day-information page (Di7DlgDayInfoUi.cpp)
  // Writes the page (special book 4) and shows it in the pane's tab; a null pane: an open page
  // of that title, else the active pane.
  void BuildDayInfoPage(MyCTabCtrl* pane = nullptr, int tab = -1);
  // Rebuilds an open page: at most once a minute unless forced (a new location forces it).
  void RefreshDayInfoPage(bool force);
  // A "day_info_" command of the page.
  void OnDayInfoCommand(const char* command);
  // Opens a daily study text (kinds 0-7) of today + dayOffset days.
  void OpenDayInfoStudy(int kind, int dayOffset);
  BookInfo* FindGroupBookInFolder(int uniqueId);
  // Told of every OpenDayInfoStudy call (tests).
  std::function<void(int kind, int dayOffset)> dayInfoStudyOpened;
  void InitDayInfo();
  void DestroyDayInfo();
  // The alarm step of the poll timer (tests put their own here; null: none).
  void SetAlarmStep(std::function<void()> step);

  // ---- The favourites panel (FavoritesPanelUi.h): made with the window, its tree with the side
  // panels at start-up.
  FavoritesPanelUi& Favorites() const { return *m_favorites; }
  // What the navigation, the presentation, the player and the contents pages ask of it
  // (Di7DlgServicesUi.cpp); FavoritesPanelUi.h tells what each does.
  class FavoritesTreeCtrl* FavoritesTree() const;
  bool GoToBookmark(const std::string& key, MyCTabCtrl* pane, bool newTab);
  void OpenStartupBookmarks();
  void PollBookmarkDownloads();
  wxTreeItemId StoreBookmark(const std::string& book, const std::string& key, bool itsALink, bool rememberLocation,
                             int uniqueId, const std::string& anchor, const char* name, const char* extra,
                             const std::string& shownAnchor = {});
  void EditBookmark(wxTreeItemId item, bool flag);
  void SortBookmarks(int mode);
  bool CreateBookmarkFile(const std::string& shortName, bool open);
  void OpenBookmarkFile(const char* path);
  wxTreeItemId GetNextFavoritesItem(wxTreeItemId item) const;
  int GetBookmarkBookId(wxTreeItemId item, bool& remember) const;
  // The skin's events; the object "favorites_page" activated brings the favourites into view.
  void OnXDialogEvent(XDialogEvent* event) override;
  // Whether Ctrl or Shift is held (tests put their own here).
  std::function<bool(int key)> keyHeld;

  // ---- Keys, commands and menus (Di7DlgCommandsUi.cpp)
  // The file-menu and "Lnk" buttons at the right end of the top band.
  void PlaceBandButtons();
  static constexpr int kFileMenuButtonId = 1174;
  static constexpr int kLnkButtonId = 1009;
  static constexpr int kMaintenanceButtonId = 1145;
  static constexpr int kHistoryArrowButtonId = 1422;
  static constexpr int kSearchLineId = 1090;
  // The keys the main window owns; true when the key was used (the user-books editor passes
  // the keys it does not use here too).
  bool HandleKeyMessage(const wxKeyEvent& event);
  // The same for a key of the key table (mainkeys codes, KeyModifiers).
  bool HandleKey(int key, unsigned modifiers);
  // A command id (233 and 29001-29255): true when its handling ends here, false when the
  // window's default handling follows.
  bool OnCommand(int id);
  // The file-menu button: the maintenance menu in developer or co-editor mode without Ctrl,
  // otherwise the file menu.
  void OnFileMenuButton();
  // The maintenance menu of the present modes at the mouse moved 32 right and 20 down; nothing
  // when the mouse's position cannot be read. The choice runs once the menu has closed.
  void ShowMaintenanceMenu();
  // The "Mainenance" button; the history arrow: the active tab's history list.
  void OnMaintenanceButton();
  void OnHistoryListArrow();
  // Where the menu being tracked stands (screen; wxDefaultPosition: at the mouse), and the
  // reader of the mouse's position the maintenance menu uses (tests put their own here).
  wxPoint MenuPoint() const;
  void SetMouseReader(std::function<wxPoint()> reader);
  // How the history arrow offers the tab's history (empty: the popup at the mouse).
  TabHistory::MenuPicker historyPicker;
  // The context menu of a tab (the tab-strip's right click) at a screen point
  // (wxDefaultPosition: the mouse): the tab becomes the active pane's current tab, and the
  // chosen command runs on it.
  void ShowTabMenu(MyCTabCtrl* pane, int tab, wxPoint point);
  // path = "<user-data>/<name>" ("input.txt" without a name), made empty when missing and
  // opened with the shell unless noOpen. False, with path empty, for a name holding a path
  // separator or "..", or when the file cannot be made or opened.
  bool OpenUserTextFile(std::string& path, bool noOpen, const char* name = nullptr);
  // "Apply": the search state and the user settings saved, the active page built again.
  void OnApply();
  // Files dropped on the window: a downloads package (".lmd") opens the downloads import over it.
  void OnDropFiles(const std::vector<std::string>& paths);
  // Opens a book file for reading, or the download stub of a downloadable book that is not
  // installed (the opener of GlobalOpenBookFile while the window lives; any thread may call it).
  static std::FILE* OpenBookFileOrStub(std::string_view path, const char* mode, std::string* openedPath);
  // The "Lnk" button of link editing.
  void ShowLnkButton(bool show);
  bool IsLnkButtonShown() const;
  // Shows the book-properties window with the book of the active page when it is hidden (made
  // on first use), hides it when it is shown.
  void ToggleBookProperties();
  // The book-properties window; null until it is first shown.
  class BookPropertiesDlg* BookProperties() const { return m_bookProperties; }
  // The parameter copier from the book of the active page to the checked books; true when the
  // parameters of a book changed (the caller saves BooksConfig.txt).
  bool RunBookConfigCopier();
  // The context menu of a book or paragraph reference clicked in a pane's page (pane 0 or 1),
  // at the mouse: the pane becomes the active one and the chosen entry runs
  // (Di7DlgBookMenuUi.cpp).
  void ShowBookContextMenu(const std::string& reference, int pane);

 protected:
  // Takes the pending in-page command of each pane; the dispatcher slots in here.
  virtual void OnPageCommand(const std::string& command, int pane);

 private:
  void LoadProgramFonts();
  void CreateControls();
  void FillBookTree();
  // After a reload of the user's books: every tab and history entry that showed a user's book
  // gets the book's new record, or is marked as showing a book that is gone.
  void OnBooksReloaded(const ReloadedBooks& reloaded);
  void CreatePanes();
  void AddStartPage(MyCTabCtrl* pane, int index);
  // Writes the start page of a pane (0 or 1); its path, empty when it could not be written.
  std::string WriteStartPage(int index);
  static const std::string& StartPageTitle();
  void RestoreWindowPlacement();
  void StoreWindowPlacement();
  void RunInstanceCleanup();
  void UpdateFolderChecks(wxTreeItemId item);
  void ShowPendingStartPages();
  void OnShowEvent(wxShowEvent& event);
  void OnFirstPaint(wxPaintEvent& event);
  void OnSizeEvent(wxSizeEvent& event);
  void OnCloseEvent(wxCloseEvent& event);
  void OnCancelButton(wxCommandEvent& event);
  void OnMaintButton(wxCommandEvent& event);
  // Navigation hooks (Di7DlgNavigationUi.cpp).
  void InitNavigation();
  void DestroyNavigation();
  // Daily learning (DailyLearningPageUi.h), made with the window, its hooks with the navigation.
  std::unique_ptr<DailyLearningPageUi> m_dailyLearning;
  // The diary's window side (DiaryPageUi.h), made with the window.
  std::unique_ptr<DiaryPageUi> m_diary;
  void PollTick();
  Di7Navigation* m_nav = nullptr;
  // The contents pages' host (Di7DlgContentsUi.cpp).
  void InitContents();
  void DestroyContents();
  class ContentsHost;
  ContentsHost* m_contents = nullptr;
  wxButton* m_openContentsButton = nullptr;

  // Keys, commands and menus.
  class CommandHost;
  friend class CommandHost;
  void InitCommands();
  void DestroyCommands();
  CommandHost* m_commands = nullptr;
  // The pending contents dialog's wait (Di7DlgWindowsUi.cpp).
  std::unique_ptr<wxTimer> m_contentsJumpWait;
  // The commands and keys (null before InitCommands); the book menu runs their actions.
  class MainCommands* Commands();
  class BookMenuActions;
  wxButton* m_fileMenuButton = nullptr;
  class BookPropertiesDlg* m_bookProperties = nullptr;
  wxButton* m_lnkButton = nullptr;
  class LinkSettingsDlg* m_linkSettings = nullptr;
  class SettingsGld* m_settingsPanel = nullptr;
  class TextConvert* m_textConvertDlg = nullptr;
  class HtmlImproverDlg* m_htmlImprover = nullptr;
  class SetDictionaryDlg* m_setDictionary = nullptr;
  wxButton* m_maintenanceButton = nullptr;
  wxButton* m_historyArrowButton = nullptr;

  CommandLineWords m_words;
  int m_splashPid = 0;
  StartupProblems m_problems;
  wxTreeCtrl* m_tree = nullptr;
  wxImageList* m_treeImages = nullptr;
  // The search scope of the book tree, kept while ReloadMyBooks reads the books again.
  std::optional<std::string> m_scopeAcrossReload;
  // The user-books editor.
  class EditorHost;
  void InitBookEditor();
  void DestroyBookEditor();
  // The editor window is made, with what the start opened (or now when there was no start).
  void MakeBookEditorWindow();
  class TextEditorDlg* m_textEditor = nullptr;
  EditorHost* m_editorHost = nullptr;  // owned; freed with the editor
  MyCTabCtrl* m_upper = nullptr;
  MyCTabCtrl* m_lower = nullptr;

  // Tab-strip mouse.
  class TabMouseUi;
  void InitTabMouse();
  std::shared_ptr<TabMouseUi> m_tabMouse;
  wxButton* m_maintButton = nullptr;

  // The favourites panel (FavoritesPanelUi.h), made with the window, its tree with the side
  // panels.
  std::unique_ptr<FavoritesPanelUi> m_favorites;
  // A call to a part of the program that is not built yet, recorded with the page commands'.
  void RecordToolCall(const std::string& line);

  // The player pane (PlayerPaneUi.h), made with the window, started at start-up.
  std::unique_ptr<PlayerPaneUi> m_playerPane;

  // The service panel (PlugInPanelUi.h), made with the window, its controls at start-up.
  std::unique_ptr<PlugInPanelUi> m_servicePanel;

  // Settings list and side panels.
  struct SidePanels;
  static void DeleteSidePanels(SidePanels* panels);
  std::unique_ptr<SidePanels, void (*)(SidePanels*)> m_panels{nullptr, &CDi7Dlg::DeleteSidePanels};
  void CreateSidePanels();
  void CreateSettingsList();
  // Lays the tree and the right panel out in the column at the right (top to bottom); returns
  // the x at which that column begins (the client width when the panel is hidden).
  int LayoutSidePanels(int top, int bottom, int margin);
  void CloseAlternativeTreeIfRequested();
  void ChooseInAlternativeTree(wxTreeItemId item);
  void PlaceAlternativeTree();

  // The dictionary pane.
  std::unique_ptr<DictionaryPaneUi> m_dictionary;

  int m_activePane = 0;
  bool m_startupComplete = false;
  bool m_inPoll = false;
  bool m_closing = false;
  bool m_bookOpenerInstalled = false;  // this window installed the book-file opener
  std::int64_t m_pollTicks = 0;
  std::string m_lastPageCommand;
  std::function<void()> m_startupHook;
  std::vector<std::pair<MyCTabCtrl*, std::string>> m_pendingStartPages;
  // The start pages wait for the window's first paint (or their timer).
  bool m_startPagesAwaitPaint = false;

  // Main-window services.
  struct ServicesState;
  struct ServicesStateDeleter {
    void operator()(ServicesState* state) const;
  };
  // Installs the passing notice, the title and the poll's duties of these services; removed
  // again with the state.
  void InitServices();
  std::unique_ptr<ServicesState, ServicesStateDeleter> m_services;

  // The update check (Di7DlgUpdatesUi.cpp): its settings and its two duties of the poll.
  void InitUpdates();
  bool m_inVersionOffer = false;

  // The search panel.
  struct SearchPanel;
  struct SearchPanelDeleter {
    void operator()(SearchPanel* panel) const;
  };
  // Lays the panel's bar out under the top band across the window; returns its height.
  int LayoutSearchBar(int top);
  // "ALL" and "NONE" at the top of the tree's column; returns where the tree begins.
  int PlaceScopeButtons(int x, int top, int width);
  std::unique_ptr<SearchPanel, SearchPanelDeleter> m_search;
  // The search line and its launchers (SearchBoxUi.h), made with the window.
  std::unique_ptr<SearchBoxUi> m_searchBox;
  SearchInputs m_searchInputs;
  BookFileConverter* m_textConvert = nullptr;
  int m_contentTop = 40;  // where the panes and the tree's column begin
};
