/*
 * Shows the warning in a wxWidgets dialog and returns the user's choice. ShowSpecialWarningMessage
 * fills the fields and runs the dialog; OnInit then lets the core set up the controls through the
 * overrides below. The button, the window's close and the timer all lead to CloseWarning, which
 * reads the check box back before the dialog ends.
 */
#include "skin/dialogs/SpecialWarningsMessageDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "platform/WxText.h"

SpecialWarningsMessageDlg::SpecialWarningsMessageDlg(wxWindow* parent) {
  CreateFromLayout(parent, "IDD_SPECIAL_WARNINGS");
  // The cast gives null when the layout has no such text control, hence the tests before each use.
  edit_ = dynamic_cast<wxTextCtrl*>(FindWindow(kTextId));
  check_ = dynamic_cast<wxCheckBox*>(FindWindow(kCheckBoxId));
  Bind(wxEVT_INIT_DIALOG, &SpecialWarningsMessageDlg::OnInit, this);
  Bind(wxEVT_BUTTON, &SpecialWarningsMessageDlg::OnClose, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &SpecialWarningsMessageDlg::OnCloseWindow, this);
}

int SpecialWarningsMessageDlg::DoModal() { return ShowModal(); }

void SpecialWarningsMessageDlg::OnInit(wxInitDialogEvent&) {
  if (wxWindow* button = FindWindow(wxID_CANCEL)) button->SetLabel(plat::ToWx(ButtonText()));
  InitWarning();
}

void SpecialWarningsMessageDlg::OnDialogTimer(unsigned id) {
  if (id == kTimerId) OnWarningTick();
}

void SpecialWarningsMessageDlg::SetCaption(const std::string& caption) { SetTitle(plat::ToWx(caption)); }

void SpecialWarningsMessageDlg::ShowCheckBox(bool show) {
  if (check_) check_->Show(show);
}

void SpecialWarningsMessageDlg::PutFieldsToControls() {
  if (edit_) edit_->ChangeValue(ToWxLines(shownText));
  // Any state other than 0 shows as checked, and is read back as 1.
  if (check_) check_->SetValue(checkState != 0);
}

void SpecialWarningsMessageDlg::ReadFieldsFromControls() {
  if (check_) checkState = check_->GetValue() ? 1 : 0;
}

void SpecialWarningsMessageDlg::OnClose(wxCommandEvent&) { CloseWarning(); }

void SpecialWarningsMessageDlg::OnCloseWindow(wxCloseEvent&) { CloseWarning(); }

int ShowSpecialWarningMessage(const std::string& title, const std::string& text, int mode, double autoCloseSeconds) {
  // Without an application object the dialog simply has no parent.
  SpecialWarningsMessageDlg dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  dlg.title = title;
  dlg.text = text;
  dlg.mode = mode;
  dlg.autoClose = autoCloseSeconds;
  // The modal result is the same for each way of closing, so it is ignored and the answer is taken
  // from mode.
  dlg.DoModal();
  return dlg.mode;
}
