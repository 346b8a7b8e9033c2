// The downloads manager (dialog 268, "מנהל ההורדות"): the books of the downloads table with the
// state of the library's copy, marked by hand, by group or as those the library lacks; the
// download-and-convert run on a worker thread (DownloadsManagerRun.h), polled every 50 ms; and
// the bundles: export, general backup, import, restore and dropped files.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "downloads/DownloadsManagerDbase.h"
#include "downloads/DownloadsManagerRun.h"
#include "downloads/ReplacerPass.h"

class DownloadsImportDlg;
class MyList;
class wxGauge;
class wxTextCtrl;

class DownloadsManagerDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 268;
  static constexpr int kListId = 1182;
  static constexpr int kProgressId = 1125;
  static constexpr int kStatusId = 1821;
  static constexpr int kShowOnlyCurrentId = 1869;
  static constexpr int kKeepTempFilesId = 1871;
  static constexpr int kSkipDownloadId = 1872;
  static constexpr int kAutoBackupId = 1874;
  static constexpr int kHideExistingId = 1875;
  static constexpr int kListOnlyId = 1877;
  static constexpr int kNoFinalReplacementsId = 1879;
  static constexpr int kDownloadId = 1867;
  static constexpr int kStopId = 1116;
  static constexpr int kMarkAllId = 1004;
  static constexpr int kClearMarksId = 1003;
  static constexpr int kMarkMissingId = 1005;
  static constexpr int kMarkGroupId = 1006;
  static constexpr int kExportId = 1180;
  static constexpr int kImportId = 1868;
  static constexpr int kRestoreId = 1876;
  static constexpr int kGeneralBackupId = 1411;
  static constexpr int kShowBackupsId = 1873;
  static constexpr int kShowTempFilesId = 1870;
  static constexpr int kOpenSourceSiteId = 1007;
  static constexpr int kCloseWithHelpId = 1115;
  static constexpr int kRefreshCurrentId = 3;
  static constexpr int kOpenReplacerId = 1878;
  static constexpr int kResolveMacrosId = 1880;
  static constexpr int kCloseId = 2;

  // The folders of the table, the pages and the backups, and the user-data folder that holds
  // the pages folder; by default those of the path globals.
  explicit DownloadsManagerDlg(wxWindow* parent, DownloadsFolders folders = DownloadsFoldersFromGlobals(),
                               std::string userDataFolder = {});
  ~DownloadsManagerDlg() override;

  // Set by the opener before ShowModal; m_refreshAfterRun is read by it afterwards.
  int m_currentBookId = 0;
  bool m_noAutoMark = true;
  bool m_refreshAfterRun = false;

  // The options of the window (the check boxes).
  bool m_showOnlyCurrentBook = true;
  bool m_keepTempFiles = false;
  bool m_skipDownload = false;
  bool m_autoBackup = true;
  bool m_hideExistingBooks = false;
  bool m_listOnly = false;
  bool m_noFinalReplacements = false;

  DownloadsManagerDbase m_table;
  std::vector<int> m_rowToIndex, m_indexToRow;
  int m_shownProgress = 0;
  std::string m_shownStatus;

  // What the window asks of the main window, set by the opener: the refresh of its active page
  // and the help topic shown as the window closes.
  std::function<void()> m_refreshActivePage;
  std::function<void(const std::string& topic)> m_showHelpTopic;

  // Seams for the tests: the pause at the end of a run, how the import dialog runs (modally
  // by default), how a web address opens (the desktop's browser) and the page certificates.
  int m_endPauseMs = 500;
  std::function<void(DownloadsImportDlg&)> m_runImportDialog;
  std::function<bool(const std::string& url)> m_openWebAddress;
  std::string m_caFile;
  std::function<int(const std::vector<std::string>& items)> m_pickFromMenu;

  // The Replacer that "Rplcer" started last (null for none).
  static std::shared_ptr<plat::ChildProcess> InteractiveReplacer();

  MyList* List() { return m_list; }

  // The steps of the window (public so that tests run them without a modal loop).
  void Initialise();
  void FillList();
  void MarkAll(bool value);
  void ListToTable();
  void TableToList();
  void RefreshList();
  void ReloadLocalState();
  void MarkMissingBooks();
  void OnMarkGroup();
  void OnTimerTick();
  void EnableControls(bool enable);
  void TakeCheckBoxes();
  void ShowCheckBoxes();

  void OnDownload();
  bool IsRunning() const { return m_worker.joinable(); }
  bool CheckConnection();
  bool ExportBundle(const std::string& path, bool allBooks);
  void OnExport();
  void OnGeneralBackup();
  void OnImport();
  void OnRestore();
  void OnDropFiles(const std::vector<std::string>& paths);
  void OnOpenSourceSite();
  void OnCloseWithHelp();
  void OnOpenReplacer();
  void OnResolveMacros();
  // The final Replacer pass with this window's settings ("מנע החלפות סיום" included).
  bool RunReplacerScript(const std::string& scriptName, const std::string& inputFile, const std::string& outputFile);
  // Every way of closing: a running worker is stopped and awaited first.
  void OnCancel();

  DownloadRunOptions RunOptions() const;
  ConversionSettings Conversion() const;

 private:
  void StopAndWait();
  // Adds the new book files of the folders of the run's marked books to the library.
  void AddRunBooks();
  void RunImport(DownloadsImportDlg& dlg);
  void EndWindow();

  DownloadsFolders folders_;
  std::string userDataFolder_;
  MyList* m_list = nullptr;
  wxGauge* m_progress = nullptr;
  wxTextCtrl* m_statusText = nullptr;
  wxTimer m_timer;
  std::thread m_worker;
  bool initialised_ = false;
};

// The open downloads manager; null when none is open.
extern DownloadsManagerDlg* g_DownloadsManagerDlg;

// The final pass of the open window; false when no window is open.
bool GlobalRunReplacerScript(const std::string& scriptName, const std::string& inputFile,
                             const std::string& outputFile);
