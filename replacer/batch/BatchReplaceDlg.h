// "Batch replace": the list of files whose ".bak" copies the action list converts in place,
// and the four commands that make, restore and remove the copies and run the list. The close
// box and Escape hide the window; its list stays.
#pragma once

#include <wx/dialog.h>

#include "replacer/batch/BatchReplace.h"

class wxTextCtrl;

namespace replacer {

class ReplacerSession;

enum BatchReplaceId : int {
  kIdBatchList = 1260,
  kIdCreateBackup = 1257,
  kIdBatchRestore = 1259,
  kIdReplaceAll = 1258,
  kIdRemoveBackup = 1261
};

class BatchReplaceDlg : public wxDialog {
 public:
  BatchReplaceDlg(wxWindow* owner, ReplacerSession& session);

  void ReadFileList();
  void OnCreateBackup();
  void OnRestore();
  void OnRemoveBackup();
  void OnReplaceAll();
  // One file through the main window's conversion.
  bool ConvertFile(std::string_view source, std::string_view target);

  wxTextCtrl* ListEdit() const { return edit_; }
  BatchReplace& Model() { return model_; }

 private:
  ReplacerSession& session_;
  BatchReplace model_;
  wxTextCtrl* edit_ = nullptr;
};

}  // namespace replacer
