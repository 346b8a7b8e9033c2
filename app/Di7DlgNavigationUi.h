// The main window's navigation state: the renderer's way to show pages in the panes, the
// in-page command dispatcher with the owners of its commands, the poll timer's duties, and the
// tabs other code asked for. One lives with the main window (CDi7Dlg::InitNavigation).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "app/PageCommandDispatcher.h"
#include "app/PollHub.h"
#include "render/RenderHost.h"

class CDi7Dlg;
class MyCTabCtrl;
struct PageSource;

// The owners of the in-page commands as the main window has them: its own search-hit opening,
// the bookmarks, the pane's book, the reopening of a tab, the comment editor and the help
// topics, and every other owner through the window; the recording base keeps the calls that
// reach no installed tool.
class MainPageCommandTargets : public RecordingPageCommandTargets {
 public:
  explicit MainPageCommandTargets(CDi7Dlg& dlg) : m_dlg(dlg) {}
  void OpenLinkTarget(const SearchHitTarget& target, int pane) override;
  // A "bm:" key: the bookmark's place in the pane (newTab: in a new tab).
  void GoToBookmark(const std::string& key, int pane, bool newTab) override;
  // A "dbindex_" command of the contents pages.
  void OnContentsPageCommand(const std::string& command, int pane) override;
  // Every command holding "daily_": daily learning's pages and the book pages' daily icon.
  void OnDailyLearningCommand(const std::string& command, int pane) override;
  void OnDayInfoCommand(const std::string& command, int pane) override;
  BookInfo* GetPaneBook(int pane) override;
  void ReopenCurrentTab(int pane) override;
  // "LnkEdit<n>": line n of the pane's book in the link settings window.
  void OnLnkEditCommand(int line, const std::string& command, int pane) override;
  // "NOTE<d>:<key>", a paragraph reference clicked with Ctrl, the book menu's comment entry.
  void EditUserComment(const std::string& key, int pane) override;
  // The book context menu of a clicked reference, and the detail report of a letter-skip
  // result link (Di7DlgBookMenuUi.cpp).
  void ShowBookContextMenu(const std::string& reference, int pane) override;
  void StartLetterSkipReport(const int (&values)[5], int pane) override;
  // The focused report of a "dilug_" link whose skip is 0 (Di7DlgBookMenuUi.cpp).
  void RunFocusedDilugReport(bool newTab) override;
  // "show_help=": the help book at the anchor.
  void ShowHelpTopic(const std::string& topic) override;
  // A command of the translation dictionary's pages (Di7DlgTargumUi.cpp).
  void TargumDictionaryCommand(const std::string& rest) override;
  // "open_download_manager_" (the page of a book not downloaded yet): the downloads manager on
  // the pane's book with its missing parts marked.
  void OpenDownloadManager() override;
  // A "mare_" command of the diary page (DiaryPageUi.cpp).
  void OnDiaryCommand(const std::string& command, int pane) override;
  // The statistics page's six commands, then its rebuild in the active pane
  // (Di7DlgStatisticsUi.cpp).
  void OnStatisticsCommand(const std::string& action, int pane) override;
  void RebuildStatisticsPage(int pane) override;
  // A "trivia_" command on the pane's book (Di7DlgQuizUi.cpp).
  bool OnQuizCommand(const std::string& command, BookInfo* book) override;
  // "edlin_<n>": line n of the pane's book in the line editor (Di7DlgServicesUi.cpp).
  bool HandleEditLineCommand(const std::string& command, int pane) override;
  // A tool call that no installed tool took, recorded like the others.
  void RecordToolCall(std::string line) { Record(std::move(line)); }

 private:
  CDi7Dlg& m_dlg;
};

class Di7Navigation : public RenderHost {
 public:
  Di7Navigation(CDi7Dlg& dlg, PollDuties duties);
  ~Di7Navigation() override;

  // RenderHost
  void Navigate(const std::string& url, const std::string& title, int pane, int tab,
                const RenderedPageSource* source) override;
  int ActivePane() const override;
  int RunSelectionListDialog(const std::string& title, const std::vector<std::string>& names,
                             std::vector<bool>& checked) override;
  void SetBusyCursor(bool busy) override;
  // A shortcut book that points to a recording: the player's when it takes it.
  bool OpenMediaInPlayer(const std::string& path) override;
  // The library contents page, the daily-learning page, the day information, the study
  // statistics, the diary, the quizzes and the presentations' slide panel.
  bool BuildSpecialPage(SpecialPage kind, BookInfo* book, const std::string& anchor, int pane, int tab,
                        int flag) override;
  // A quiz book's line as its text page shows it (Di7DlgQuizUi.cpp).
  std::string FormatQuizBookLine(const std::string& line) override;

  // Milliseconds since the state was made (the poll's clock).
  std::int64_t NowMs() const;

  struct TabRequest {
    int pane = 0;
    bool close = false;
    int tab = -1;
    std::string title;
  };

  CDi7Dlg& dlg;
  MainPageCommandTargets targets;
  PageCommandDispatcher dispatcher;
  PollHub hub;
  std::vector<TabRequest> tabRequests;
  bool selectingTree = false;  // the tree's selection is set to match the page: no opening

 private:
  std::chrono::steady_clock::time_point m_start;
};

// The main window's page services for the rest of the program (nothing without a main
// window). pane -1 / null: the active pane; tab -1: its current tab.
std::string GlobalNavigate(const std::string& url, const std::string& title);
std::string GlobalNavigateEx(const std::string& url, const std::string& title, MyCTabCtrl* pane, int tab,
                             const PageSource* source);
BookInfo* GlobalGetActivePageBook();
void GlobalRefreshActivePage();
void GlobalRefreshPage(MyCTabCtrl* pane, int tab, int flags, bool keepPosition);
bool GlobalFindPageByTitle(const std::string& title, bool activate, MyCTabCtrl** pane, int* tab);
int GlobalGetPageScrollPos(MyCTabCtrl* pane, int tab);
bool GlobalSetPageScrollPos(int position, MyCTabCtrl* pane, int tab, bool deferred);
std::string GlobalGetActivePageLocation();
void GlobalAddNewTab();
// The letter-skip research's focused report: asks for its book, skip and offset, shows the
// page (in a new tab when newTab).
void RunMainFocusedDilugReport(CDi7Dlg& dlg, bool newTab);
