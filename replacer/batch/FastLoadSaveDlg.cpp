/*
 * Builds the window over one FastFlow and carries values between its controls and that flow. A
 * command first copies the controls into flow_, then calls the flow, and copies the fields back
 * where the flow may have changed, so that typed edits are neither lost nor ignored. Convert does
 * not wait for the run: a timer polls g_PendingOutputSave and g_RunIdle and has the output saved
 * later. The constructor sets g_FlowDlg and the destructor clears it, so the free functions at the
 * end also work while there is no window.
 */
#include "replacer/batch/FastLoadSaveDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "foundation/messages/FileDialogs.h"
#include "platform/Process.h"
#include "platform/WxText.h"
#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/batch/EditLine2Ui.h"

namespace replacer {

FastLoadSaveDlg* g_FlowDlg = nullptr;

// flow_ keeps a reference to host_, so host_ has to stay declared before flow_ in the class:
// members are built in declaration order, whatever the order written here.
FastLoadSaveDlg::FastLoadSaveDlg(wxWindow* owner, ReplacerSession& session)
    : wxDialog(owner, 149, "Fast save load", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      host_(session, this),
      flow_(host_),
      timer_(this, 0) {
  // Positions and sizes are given in dialog units, so the layout scales with the dialog's font
  // instead of being fixed in pixels.
  auto du = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto dus = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  auto button = [&](int id, const char* text, int x, int y, int w) {
    // Narrow buttons keep their text in this system's button padding.
    new wxButton(this, id, text, du(x, y), dus(w, 14), w < 30 ? wxBU_EXACTFIT : 0);
  };
  button(kIdLoadFastConfig, "Load fast config", 7, 7, 80);
  button(kIdSaveFastConfig, "Save fast config", 91, 7, 80);
  button(kIdExploreFlows, "Explore fast flows folder", 175, 7, 100);

  button(kIdSelectScript, "Select script >>", 7, 28, 66);
  script_ = new wxTextCtrl(this, kIdFlowScript, wxString(), du(77, 28), dus(250, 14), wxTE_READONLY);
  button(kIdCurrentScript, "< Cur", 331, 28, 28);
  button(kIdClearScript, "X", 363, 28, 16);

  struct Row {
    int load, field, browse, edit, edln;
    const char* text;
    int y;
    wxTextCtrl** ctrl;
  };
  // Rows start at 48, 66 and 84, 18 units apart with controls 14 high, which leaves a gap of 4.
  // Each row holds the address of the member that receives its text control, so the loop can fill
  // main_, second_ and output_.
  const Row rows[] = {
      {kIdLoadMain, kIdFlowMain, kIdBrowseMain, kIdEditMain, kIdEdlnMain, "Load main  >>", 48, &main_},
      {kIdLoadSecond, kIdFlowSecond, kIdBrowseSecond, kIdEditSecond, kIdEdlnSecond, "Load 2'nd  >>", 66, &second_},
      {kIdSaveOutput, kIdFlowOutput, kIdBrowseOutput, kIdEditOutput, kIdEdlnOutput, "Save output >>", 84, &output_}};
  for (const Row& r : rows) {
    button(r.load, r.text, 7, r.y, 66);
    *r.ctrl = new wxTextCtrl(this, r.field, wxString(), du(77, r.y), dus(250, 14));
    button(r.browse, "...", 331, r.y, 16);
    button(r.edit, "Edit", 351, r.y, 24);
    button(r.edln, "Edln", 379, r.y, 24);
  }
  saveAfter_ = new wxCheckBox(this, kIdFlowSaveAfter, "Save output after convert", du(7, 106));
  autoLoad_ = new wxCheckBox(this, kIdFlowAutoLoad, "Auto load script and files", du(7, 119));
  reload_ = new wxCheckBox(this, kIdFlowReload, "Reload before convert", du(7, 132));
  new wxButton(this, kIdConvert, "Convert", du(331, 110), dus(72, 30));
  SetClientSize(dus(410, 150));
  Bind(wxEVT_BUTTON, &FastLoadSaveDlg::OnButton, this);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    // A close that cannot be vetoed is passed on to the default handling, which destroys the
    // window. Any other close is vetoed and only hides it, so g_FlowDlg stays valid and the timer
    // keeps running.
    if (!e.CanVeto()) {
      e.Skip();
      return;
    }
    e.Veto();
    SaveLastFlow();
    Hide();
  });
  // Escape is the close box (the last flow is kept).
  SetEscapeId(wxID_NONE);
  // The hook sees the key before the focused control does. Close() sends a close event that can be
  // vetoed, so Escape takes the save-and-hide path above.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) Close();
    else e.Skip();
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });

  g_FlowDlg = this;
  // The flow's defaults must reach the controls before LoadFlow, because LoadFlow begins with
  // ReadControls: the new, unticked boxes would otherwise turn the three options, which default to
  // true, into false.
  ShowControls();
  LoadFlow(kLastFlowName);
  timer_.Start(50);
  UpdateCaption();
  CentreOnScreen();
}

FastLoadSaveDlg::~FastLoadSaveDlg() {
  timer_.Stop();
  // The pointer is cleared only if it still names this window, so destroying an older one cannot
  // drop a newer one.
  if (g_FlowDlg == this) g_FlowDlg = nullptr;
}

wxTextCtrl* FastLoadSaveDlg::Field(int id) const {
  switch (id) {
    case kIdFlowMain: return main_;
    case kIdFlowOutput: return output_;
    case kIdFlowSecond: return second_;
    case kIdFlowScript: return script_;
  }
  return nullptr;
}

void FastLoadSaveDlg::ReadControls() {
  flow_.mainFile = plat::FromWx(main_->GetValue());
  flow_.outputFile = plat::FromWx(output_->GetValue());
  flow_.secondFile = plat::FromWx(second_->GetValue());
  flow_.scriptFile = plat::FromWx(script_->GetValue());
  flow_.saveAfterConvert = saveAfter_->GetValue();
  flow_.autoLoad = autoLoad_->GetValue();
  flow_.reloadBeforeConvert = reload_->GetValue();
}

void FastLoadSaveDlg::ShowControls() {
  main_->ChangeValue(plat::ToWx(flow_.mainFile));
  output_->ChangeValue(plat::ToWx(flow_.outputFile));
  second_->ChangeValue(plat::ToWx(flow_.secondFile));
  script_->ChangeValue(plat::ToWx(flow_.scriptFile));
  saveAfter_->SetValue(flow_.saveAfterConvert);
  autoLoad_->SetValue(flow_.autoLoad);
  reload_->SetValue(flow_.reloadBeforeConvert);
}

void FastLoadSaveDlg::SaveFlow(std::string_view path) {
  ReadControls();
  flow_.SaveFlow(path);
}

void FastLoadSaveDlg::LoadFlow(std::string_view path) {
  // The flow starts from what the window shows. The result of the load is not looked at: whatever
  // flow_ holds afterwards is displayed.
  ReadControls();
  flow_.LoadFlow(path);
  ShowControls();
}

void FastLoadSaveDlg::SaveLastFlow() { SaveFlow(kLastFlowName); }

void FastLoadSaveDlg::LoadScript() {
  ReadControls();
  flow_.LoadScript();
}

void FastLoadSaveDlg::LoadMain() {
  ReadControls();
  wxBusyCursor busy;
  flow_.LoadMain();
}

void FastLoadSaveDlg::LoadSecond() {
  ReadControls();
  wxBusyCursor busy;
  flow_.LoadSecond();
}

void FastLoadSaveDlg::SaveOutput() {
  ReadControls();
  flow_.SaveOutput();
}

void FastLoadSaveDlg::Convert() {
  ReadControls();
  flow_.Convert();
}

void FastLoadSaveDlg::UpdateCaption() {
  std::string c = FastFlow::CaptionText();
  // The title is set only when its text differs from the last one set here, which spares needless
  // redraws.
  if (c == caption_) return;
  caption_ = c;
  SetTitle(plat::ToWx(c));
}

void FastLoadSaveDlg::OnTimer() {
  // Both conditions are needed: a save is wanted, and the run that produces its text has ended. On
  // other ticks this is the whole work.
  if (!g_PendingOutputSave || !g_RunIdle) return;
  SetTitle("Fast save load - saving ...");
  // The title was just set without going through UpdateCaption, so the remembered text is emptied
  // to make the next call set it again.
  caption_.clear();
  // The output path is taken from the field as it stands now, not as it stood when Convert was
  // pressed.
  ReadControls();
  flow_.TimerTick();
  g_SavingOutput = true;
  UpdateCaption();
  // Holds the saving caption for 50 ms; the window's thread is blocked meanwhile.
  wxMilliSleep(50);
  g_SavingOutput = false;
  UpdateCaption();
}

// The field is a member of flow_, changed only when a path was chosen; a cancelled prompt leaves
// it as it was.
void FastLoadSaveDlg::Browse(std::string& field) {
  auto path = PromptForFile(true, "*.*", "Select script file to open", g_LoadSaveFolder.c_str(), nullptr);
  if (path && !path->empty()) field = *path;
  ShowControls();
}

// After a save in the editor, the main or second text is loaded again so that the main window
// matches the file. The output file has nothing to reload.
void FastLoadSaveDlg::EditLines(const std::string& path, int then) {
  if (!RunLineEditor(path)) return;
  if (then == kIdEdlnMain) LoadMain();
  if (then == kIdEdlnSecond) LoadSecond();
}

void FastLoadSaveDlg::OnButton(wxCommandEvent& e) {
  const int id = e.GetId();
  // Read once for all cases, since several use flow_ directly, such as the Edit and browse
  // buttons.
  ReadControls();
  switch (id) {
    case kIdLoadFastConfig:
      flow_.OnLoadFastConfig();
      ShowControls();
      UpdateCaption();
      break;
    case kIdSaveFastConfig:
      flow_.OnSaveFastConfig();
      UpdateCaption();
      break;
    case kIdSelectScript: LoadScript(); break;
    case kIdCurrentScript:
      flow_.UseCurrentScript();
      ShowControls();
      break;
    case kIdClearScript:
      flow_.scriptFile.clear();
      ShowControls();
      break;
    case kIdLoadMain: LoadMain(); break;
    case kIdLoadSecond: LoadSecond(); break;
    case kIdSaveOutput: SaveOutput(); break;
    case kIdBrowseMain: Browse(flow_.mainFile); break;
    case kIdBrowseSecond: Browse(flow_.secondFile); break;
    case kIdBrowseOutput: Browse(flow_.outputFile); break;
    case kIdEditMain: plat::OpenDocument(flow_.mainFile); break;
    case kIdEditSecond: plat::OpenDocument(flow_.secondFile); break;
    case kIdEditOutput: plat::OpenDocument(flow_.outputFile); break;
    case kIdEdlnMain: EditLines(flow_.mainFile, id); break;
    case kIdEdlnSecond: EditLines(flow_.secondFile, id); break;
    case kIdEdlnOutput: EditLines(flow_.outputFile, id); break;
    case kIdExploreFlows: plat::OpenDocument(g_LoadSaveFolder); break;
    case kIdConvert: Convert(); break;
    default: e.Skip(); break;
  }
}

void FastConvert() {
  if (g_FlowDlg) g_FlowDlg->Convert();
}

bool RunLineEditor(const std::string& path) {
  // The modal editor belongs to the flows window only while that is visible; a hidden parent is
  // avoided by using the main window.
  EditLine2 editor(g_FlowDlg && g_FlowDlg->IsShown() ? static_cast<wxWindow*>(g_FlowDlg) : g_ReplacerDlg, path);
  return editor.ShowModal() == wxID_OK;
}

}  // namespace replacer
