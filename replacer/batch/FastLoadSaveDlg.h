// "Fast save load": the saved flow's four paths (script, main, second and output file) and
// its three options, the flow files of the LoadSave folder, and the commands that load the
// flow into the main window, run it and save its output. Made hidden when the main window
// starts (with the last flow loaded); its close box and Escape hide it and keep the last flow.
// Its timer saves the output of a "Convert" once the run has ended, shown or hidden.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <string>

#include "replacer/batch/BatchWindowsUi.h"
#include "replacer/batch/FastFlow.h"

class wxCheckBox;
class wxTextCtrl;

namespace replacer {

enum FastLoadSaveId : int {
  kIdFlowMain = 1281,
  kIdFlowOutput = 1023,
  kIdFlowSecond = 1282,
  kIdFlowScript = 1024,
  kIdFlowSaveAfter = 1288,
  kIdFlowAutoLoad = 1291,
  kIdFlowReload = 1294,
  kIdLoadFastConfig = 1277,
  kIdSaveFastConfig = 1278,
  kIdSelectScript = 1284,
  kIdCurrentScript = 1285,
  kIdClearScript = 1286,
  kIdLoadMain = 1271,
  kIdLoadSecond = 1272,
  kIdSaveOutput = 1273,
  kIdBrowseMain = 1274,
  kIdBrowseSecond = 1275,
  kIdBrowseOutput = 1276,
  kIdEditMain = 1279,
  kIdEditSecond = 1280,
  kIdEditOutput = 1283,
  kIdEdlnMain = 1290,
  kIdEdlnSecond = 1292,
  kIdEdlnOutput = 1293,
  kIdExploreFlows = 1289,
  kIdConvert = 1287,
};

class FastLoadSaveDlg : public wxDialog {
 public:
  FastLoadSaveDlg(wxWindow* owner, ReplacerSession& session);
  ~FastLoadSaveDlg() override;

  void SaveFlow(std::string_view path);
  void LoadFlow(std::string_view path);
  void SaveLastFlow();
  void Convert();
  void LoadMain();
  void LoadSecond();
  void SaveOutput();
  void LoadScript();
  void UpdateCaption();
  // The timer's work.
  void OnTimer();

  // The controls into the members, and back (no change event).
  void ReadControls();
  void ShowControls();

  FastFlow& Flow() { return flow_; }
  wxTextCtrl* Field(int id) const;

 private:
  void OnButton(wxCommandEvent& e);
  void Browse(std::string& field);
  void EditLines(const std::string& path, int then);

  WindowRunHost host_;
  FastFlow flow_;
  wxTextCtrl* main_ = nullptr;
  wxTextCtrl* output_ = nullptr;
  wxTextCtrl* second_ = nullptr;
  wxTextCtrl* script_ = nullptr;
  wxCheckBox* saveAfter_ = nullptr;
  wxCheckBox* autoLoad_ = nullptr;
  wxCheckBox* reload_ = nullptr;
  wxTimer timer_;
  std::string caption_;
};

// The one flows window while the main window lives.
extern FastLoadSaveDlg* g_FlowDlg;
// "Convert" of the flows window (the line editor's "Run").
void FastConvert();
// The line editor over the file, modal; true when it was left with "Save && Close".
bool RunLineEditor(const std::string& path);

}  // namespace replacer
