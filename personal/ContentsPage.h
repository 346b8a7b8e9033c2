// The library contents page: the library's table of contents, built from the fixed subjects of
// "IndexPageConfig.cfg" (program folder) and the user's personal subjects of
// "UserContents.cfg" (user-data folder), its in-page commands ("dbindex_...") and the folder
// index page. The pages are written through HtmlReport; the window shows them through the
// host that the main window installs.
#pragma once

#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"

struct BookInfo;
class HtmlReport;

// ---- Settings ([General] of UserConfig.txt; the main window loads and saves them)
extern int g_ContentsPageOrder;          // ContentsPageOrder: the display mode (below), 0 at start
extern bool g_PrimaryContents;           // PrimaryContents: the primary buttons are shown
extern int g_PrivateContentsSize;        // PrivateContentsSize: personal subjects in use, 1-30
extern bool g_CreateContentsOnNewPages;  // CreateContentsOnNewPages2: new-page tabs show the page

// Display modes: 0 personal then fixed, 1 fixed then personal, 2 personal only, 3 fixed only.
inline constexpr int kContentsPageOrders = 4;
inline constexpr int kMinPrivateContentsSize = 1;
inline constexpr int kMaxPrivateContentsSize = 30;
inline constexpr int kMaxGroupedBooksPaths = 256;

// The fixed subjects, read the first time the page is built, and their grouped base paths
// ([GrouppedBooksBasePath], written with '/').
extern ConfigFile g_IndexPageConfig;
extern bool g_IndexPageConfigLoaded;
extern std::vector<std::string> g_GroupedBooksPaths;

// The page's title "תוכן המאגר" and its marker, the first line of its body.
const std::string& ContentsPageTitle();
inline constexpr const char* kContentsPageMarker = "<!-- MainContentsOfZidizav -->";

// What the pages need of the main window. Panes are 0 and 1; tab -1 is the pane's selected tab.
class ContentsPageHost {
 public:
  virtual ~ContentsPageHost() = default;
  virtual int ActivePane() = 0;
  virtual int SelectedTab(int pane) = 0;
  virtual std::string TabTitle(int pane, int tab) = 0;
  // Shows the file in the tab (not in a new tab) under the title.
  virtual void ShowPage(const std::string& path, const std::string& title, int pane, int tab) = 0;
  // The settings list shows the settings' globals again.
  virtual void RefreshSettingsList() = 0;
  // Every open contents page built again in its tab.
  virtual void RefreshContentsPages() = 0;
  virtual void OpenUserContentsManager(int subject) = 0;
  // The renderer's ways of opening a book (null books do what the renderer does with them).
  virtual void OpenWithChosenCommentaries(BookInfo* book, bool ask, int pane) = 0;
  virtual void RenderBook(BookInfo* book, int pane, int tab) = 0;
  // Shows the place of a bookmark's location key in the pane.
  virtual void GoToBookmark(const std::string& key, int pane) = 0;
  // The link page of the new-page tab; empty after a failure.
  virtual std::string WriteLinkPage() = 0;
  // Marks the next page as opened from the tree or a list.
  virtual void SetNavigationSource(int source) = 0;
};
void SetContentsPageHost(ContentsPageHost* host);
ContentsPageHost* GetContentsPageHost();

// "<temp>/ContextTempHtml0.htm".
std::string ContentsPagePath();
// Loads "IndexPageConfig.cfg" of the program folder once (a second call does nothing).
void LoadIndexPageConfig();

// Writes the page and, unless fileOnly, shows it in the tab (-1: the pane's selected tab).
// Returns the page's path; empty when it could not be written (the user was told).
std::string BuildLibraryContentsPage(bool fileOnly, int pane, int tab);
// The sections of all subjects of one file; names (null: each subject's ShortName) by subject.
void WriteContentsSection(HtmlReport& page, ConfigFile& subjects, bool personal, const std::vector<std::string>* names);
// The personal section: "UserContents.cfg" loaded on first use, its SubjectsSize set to
// g_PrivateContentsSize.
void WritePersonalContents(HtmlReport& page, const std::vector<std::string>& names);
// The names of the personal subjects as the page shows them: trimmed ShortName, "תוכן אישי"
// when empty, equal names numbered "<br><small><small>(n)<small></small>".
std::vector<std::string> PersonalSubjectNames();

// A path with Hebrew folder names as the English names of the folders on disk: each component
// from its first Hebrew letter or blank on is translated (TranslateNameToEnglish). Either
// separator splits; the result uses '/' and holds at most 511 characters.
std::string TranslatePathToEnglish(const std::string& path);

// An in-page command of the contents pages (without '#' and '!') clicked in the pane.
void OnContentsPageCommand(const std::string& command, int pane);
// Opens the book at its remember-my-place bookmark of the general bookmark file.
void OpenBookAtRememberedPlace(int uniqueId, int pane);
// The page of the folder of book index (0 to g_BookCount - 1; others do nothing).
void BuildFolderIndexPage(int index, int pane);
// "<b>תוכן - a - b</b><br><small>c</small>" of a folder path from the Books folder on.
std::string MakeFolderIndexHeading(const std::string& folder);

// Entries of an AddedBookIds text: the parts ended by ';' and a non-empty part after the last.
std::vector<std::string> SplitAddedEntries(const std::string& text);
// The entries joined, each followed by ';'.
std::string JoinAddedEntries(const std::vector<std::string>& entries);
// The first run of digits in text from 'from' on (with allowMinus a run of '-' and digits):
// false when there is none or it does not fit an int.
bool FindCommandNumber(const std::string& text, std::size_t from, bool allowMinus, int& value,
                       std::size_t* end = nullptr);
