// The import of downloaded books from a bundle (dialog 236, "יבוא הורדות ספרים"): lists the
// books of a bundle with check boxes, marks the new ones, and replaces the library's book files
// with the marked books, after a backup of their current copies.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "downloads/BookBundles.h"
#include "downloads/DownloadsManagerDbase.h"

class MyList;
class wxCheckBox;

class DownloadsImportDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 236;
  static constexpr int kListId = 1182;
  static constexpr int kMarkNewId = 1005;
  static constexpr int kMarkGroupId = 1006;
  static constexpr int kMarkAllId = 1004;
  static constexpr int kClearMarksId = 1003;
  static constexpr int kImportId = 1868;
  static constexpr int kHideExistingId = 1875;
  static constexpr int kAutoBackupId = 1874;
  static constexpr int kOtherBundleId = 1057;
  static constexpr int kOtherBackupId = 1058;

  // The folders of the table and the backups; by default those of the path globals.
  explicit DownloadsImportDlg(wxWindow* parent, DownloadsFolders folders = DownloadsFoldersFromGlobals());

  // Set by the opener before ShowModal.
  std::string m_bundlePath;
  bool m_restoreMode = false;

  // What the dialog holds, for its handlers and for tests.
  DownloadsManagerDbase m_table;
  std::vector<DownloadsBundleEntry> m_entries;
  std::vector<int> m_rowToEntry;
  std::vector<int> m_entryToRow;
  bool m_hideExisting = false;
  bool m_autoBackup = true;
  MyList* List() { return m_list; }

  // The dialog's steps (public so that tests can run them without a modal loop).
  void Initialise();
  bool LoadBundle(const std::string& path);
  void OpenBundle(const std::string& path);
  // Asks for a bundle; false when the user cancelled (the dialog then ends as Cancel does).
  bool ChooseBundle(bool restore);
  void FillList();
  void OnMarkNew();
  void OnMarkGroup();
  void OnMarkAll();
  void OnClearMarks();
  void OnImport();
  void OnHideExisting();
  void OnAutoBackup();
  void OnDropFiles(const std::vector<std::string>& paths);
  // The entries of the checked rows, in row order.
  std::vector<int> CheckedEntries() const;

 private:
  void TakeCheckBoxes();
  void Close(int code);

  DownloadsFolders folders_;
  MyList* m_list = nullptr;
  wxCheckBox* hideExistingBox_ = nullptr;
  wxCheckBox* autoBackupBox_ = nullptr;
  bool initialised_ = false;
};
