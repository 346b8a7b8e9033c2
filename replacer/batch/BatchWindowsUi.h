// The main window's batch tools: the batch replacer, the files-list runs and the saved flows,
// made hidden when the main window starts and shown from its buttons and menu. Their runs are
// stepped through the main window's timer body, with the windows kept painted meanwhile.
#pragma once

#include "replacer/batch/BatchRunHost.h"

class wxWindow;

namespace replacer {

class ReplacerDlg;
class BatchReplaceDlg;
class ExecOnFilesListDlg;
class FastLoadSaveDlg;

// Steps a run through the main window and lets its windows repaint between the steps.
class WindowRunHost : public BatchRunHost {
 public:
  WindowRunHost(ReplacerSession& session, wxWindow* tool) : BatchRunHost(session), tool_(tool) {}
  void Step() override;
  void SetBusy(bool busy) override;
  void RedrawMain() override;
  void OpenScript(std::string_view path) override;

 private:
  wxWindow* tool_;
};

// Makes the three windows as the main window's own (hidden) and connects "Fast I/O", the
// files-list button and the options menu's "Batch replacer" to them.
void CreateBatchWindows(ReplacerDlg& main);
// The flows window's fields into "LastFastLoadSave.dat" (the main window's interactive close).
void SaveLastFlowOnClose();

// The windows while the main window lives (null otherwise).
BatchReplaceDlg* GetBatchReplaceDlg();
ExecOnFilesListDlg* GetExecOnFilesListDlg();

}  // namespace replacer
