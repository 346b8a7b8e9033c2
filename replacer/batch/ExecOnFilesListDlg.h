// "Exec on files list": the list of files and commands that the action list runs over, its
// output mode and drop filter, the list files of the FilesLists folder, and the restore of
// files from the Backups folder. Files and folders dropped on the window join the list. The
// window is disabled while a run of the list lasts; the close box hides it.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "replacer/batch/BatchWindowsUi.h"
#include "replacer/batch/FilesListRun.h"

class wxCheckBox;
class wxTextCtrl;

namespace replacer {

enum ExecOnFilesListId : int {
  kIdOutputToTmp = 1506,
  kIdDropFilter = 1508,
  kIdClearAll = 1504,
  kIdFilesList = 1041,
  kIdExecute = 1501,
  kIdLoadList = 1502,
  kIdSaveList = 1503,
  kIdCommandsHelp = 1009,
  kIdExploreLists = 1505,
  kIdExploreBackups = 1507,
  kIdListRestore = 1259
};

class ExecOnFilesListDlg : public wxDialog {
 public:
  ExecOnFilesListDlg(wxWindow* owner, ReplacerSession& session);

  void Execute();
  void OnDropFiles(const std::vector<std::string>& paths);
  void OnLoadList();
  void OnSaveList();
  void OnClearAll();
  void OnRestore();
  void OnCommandsHelp();
  void OnExploreLists();
  void OnExploreBackups();

  // The controls into the model, and back.
  void ReadControls();
  void ShowList();

  FilesListRun& Run() { return run_; }
  wxTextCtrl* ListEdit() const { return list_; }
  wxCheckBox* TmpBox() const { return tmp_; }
  wxTextCtrl* FilterEdit() const { return filter_; }

 private:
  WindowRunHost host_;
  FilesListRun run_;
  wxCheckBox* tmp_ = nullptr;
  wxTextCtrl* filter_ = nullptr;
  wxTextCtrl* list_ = nullptr;
};

}  // namespace replacer
