// The window side of the diary: its page in a pane, its in-page commands, the popup menus, the
// Ctrl key and its two dialogs, through the host the diary asks (calendar/DiaryPage.h DiaryHost),
// which this class owns and installs before each call into the diary. The diary itself (model,
// files, page, blocks, charts and commands) is calendar/Diary.h and calendar/DiaryPage.h. The
// window owns one (made with it) and reaches it through CDi7Dlg::Diary(); the diary reaches the
// window through its public calls (the panes, Navigate, RefreshPage, the pages of a book).
#pragma once

#include <memory>
#include <string>

class CDi7Dlg;
class DiaryHost;
class HebrewDate;
class MyCTabCtrl;
struct BookInfo;

class DiaryPageUi {
 public:
  explicit DiaryPageUi(CDi7Dlg& window);
  // Takes the host away from the diary when it is this one's.
  ~DiaryPageUi();
  DiaryPageUi(const DiaryPageUi&) = delete;
  DiaryPageUi& operator=(const DiaryPageUi&) = delete;

  // Builds the diary page and shows it in the pane's tab (null: the active pane; -1: its
  // current tab); out is the page's path, empty after a failure.
  std::string* BuildPage(std::string* out, BookInfo* book, const std::string& anchor, int flag, MyCTabCtrl* pane,
                         int tab);
  void OnCommand(const char* command, MyCTabCtrl* pane, int flag = 0);
  void Refresh(int mode, MyCTabCtrl* pane);
  bool EditText(int cell);
  void SetGrade(int cell, int grade);
  bool ChooseLayout();
  bool ChoosePeriod();
  bool ChooseYear();
  bool EditSettings();
  void Init();
  bool LoadSettings();
  bool SaveSettings();
  void ParseSettings();
  bool ReadYear(int year);
  void WriteYear(int year);
  bool IsDayEmpty(const HebrewDate& day);

 private:
  // The host installed for the diary's next call.
  void InstallHost();

  CDi7Dlg& window_;
  std::unique_ptr<DiaryHost> host_;
};
