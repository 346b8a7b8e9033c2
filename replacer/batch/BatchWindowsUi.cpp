/*
 * Creates the batch tool windows as children of the main window and registers the openers that
 * show them later. The run host steps a run through the main window when there is one and through
 * the session when there is not, then lets pending paint events through before the next step.
 */
#include "replacer/batch/BatchWindowsUi.h"

#include <wx/evtloop.h>
#include <wx/weakref.h>

#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerSession.h"
#include "replacer/batch/BatchReplaceDlg.h"
#include "replacer/batch/ExecOnFilesListDlg.h"
#include "replacer/batch/FastLoadSaveDlg.h"

namespace replacer {

namespace {
// The main window destroys its child windows; a weak reference turns null then, so the openers and
// getters never meet a dangling pointer.
wxWeakRef<BatchReplaceDlg> g_batchDlg;
wxWeakRef<ExecOnFilesListDlg> g_listDlg;
}  // namespace

void WindowRunHost::Step() {
  if (g_ReplacerDlg) MainRunTimerStep();
  else Session().RunTimeSlice();
  // Paints and size changes only: the windows stay drawn, but no click starts a second run
  // and no timer enters the run meanwhile.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void WindowRunHost::SetBusy(bool busy) {
  if (tool_) tool_->Enable(!busy);
}

void WindowRunHost::RedrawMain() {
  if (!g_ReplacerDlg) return;
  g_ReplacerDlg->UpdateFromSession();
  g_ReplacerDlg->Refresh(true);
  g_ReplacerDlg->Update();
}

void WindowRunHost::OpenScript(std::string_view path) {
  BatchRunHost::OpenScript(path);
  if (g_ReplacerDlg) g_ReplacerDlg->ShowRowInPanel(-1, -1);
}

void CreateBatchWindows(ReplacerDlg& main) {
  ReplacerSession& session = main.Session();
  g_batchDlg = new BatchReplaceDlg(&main, session);
  g_listDlg = new ExecOnFilesListDlg(&main, session);
  new FastLoadSaveDlg(&main, session);
  // The flag lives in the closure: the window is centred at its first showing only, and later ones
  // keep the place the user moved it to.
  SetSatelliteOpener(Satellite::kBatchReplace, [first = true](wxWindow*) mutable {
    if (!g_batchDlg) return;
    if (first) g_batchDlg->CentreOnScreen();
    first = false;
    g_batchDlg->Show();
    g_batchDlg->Raise();
  });
  SetSatelliteOpener(Satellite::kExecOnFilesList, [](wxWindow*) {
    if (!g_listDlg) return;
    g_listDlg->Show();
    g_listDlg->Raise();
  });
  SetSatelliteOpener(Satellite::kFastIO, [](wxWindow*) {
    if (!g_FlowDlg) return;
    g_FlowDlg->Show();
    g_FlowDlg->Raise();
  });
}

void SaveLastFlowOnClose() {
  if (g_FlowDlg) g_FlowDlg->SaveLastFlow();
}

BatchReplaceDlg* GetBatchReplaceDlg() { return g_batchDlg; }
ExecOnFilesListDlg* GetExecOnFilesListDlg() { return g_listDlg; }

}  // namespace replacer
