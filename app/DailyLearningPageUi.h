// The window side of daily learning: the daily-learning page (special book 3) into a pane, the
// day's advance, the "daily_" commands of the page and of a book's daily icon, the ordering and
// restoring lists, and the schedule dialog of the shown book. The files, the page and the
// schedule steps are the calendar's (calendar/DailyLearning*.h). The window owns one (made with
// it, its hooks installed with the navigation) and reaches it through
// CDi7Dlg::DailyLearning(); the page reaches the window through its public calls (the panes,
// Navigate, RefreshPage, the pages of a book, the Ctrl key).
#pragma once

#include <functional>
#include <string>

class CDi7Dlg;
class DailyLearningBookSettingDlg;
class HtmlReport;
class MyCTabCtrl;
class SelectionListDlg;
struct BookInfo;

class DailyLearningPageUi {
 public:
  explicit DailyLearningPageUi(CDi7Dlg& window);
  ~DailyLearningPageUi();
  DailyLearningPageUi(const DailyLearningPageUi&) = delete;
  DailyLearningPageUi& operator=(const DailyLearningPageUi&) = delete;

  // Installs the page's look source and its refresh hook (with the navigation); Destroy takes
  // them away again.
  void Create();
  void Destroy();
  // The daily-learning page into the pane's tab (null pane: the active one); an open page is
  // brought forward instead, rebuilt when the day moved on or Ctrl is held.
  void BuildPage(BookInfo* book, const std::string& anchor, MyCTabCtrl* pane, int tab);
  bool WriteBookBlock(BookInfo* book, HtmlReport& page, bool first);
  std::string GetTodaysPortion(BookInfo* book, std::string& prev, std::string& next);
  std::string PreparePortionHtml(const std::string& portion, BookInfo* book);
  // A new day with DailyAdvance on moves every book one portion (true); else true while Ctrl is held.
  bool CheckAdvance();
  // Selects an open daily-learning page (the second pane first), rebuilt when refresh; false
  // when none is open.
  bool ActivatePage(bool refresh);
  std::string PassLink(const std::string& text) const { return text; }
  // A "daily_" command of a page in the pane; 0 when nothing was done.
  int OnCommand(const std::string& command, MyCTabCtrl* pane);
  int MoveBook(const std::string& command);
  void MoveAllBooks(bool back);
  void OrganizeBooks();
  void RestoreRemovedBook();
  void UpdateRemovedBooks(bool removed, int bookId);
  // The settings rows DailyAdvance and UseOldMixedDisplay changed.
  void OnDailyAdvance(bool on);
  void OnOldMixedDisplay(bool on);
  // The tab menu's command 29116: the schedule of the book in the active pane's current tab.
  void OpenSettings();
  // Runs the schedule dialog for a book; true after OK (the removed books then updated).
  bool RunSettings(BookInfo* book, const std::string& sourcePage);
  // Runs the schedule dialog and the lists of the ordering and restoring commands modally
  // (tests put their own here); they return the dialog's end code.
  std::function<int(DailyLearningBookSettingDlg&)> runSettingsDialog;
  std::function<int(SelectionListDlg&)> runSelectionList;

 private:
  CDi7Dlg& window_;
};
