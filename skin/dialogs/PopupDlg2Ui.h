// The large notice's window.
#pragma once

#include "skin/dialogs/CommonDialogUi.h"
#include "skin/dialogs/PopupDlg2Core.h"

class wxCheckBox;

class PopupDlg2 : public CoreDialog<PopupDlg2Core> {
 public:
  explicit PopupDlg2(wxWindow* parent);
  // Runs the dialog; afterwards checkState holds the check box's state.
  int DoModal();

 protected:
  void OnDialogTimer(unsigned) override {}

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnPaint(wxPaintEvent& event);
  void OnConfirm(wxCommandEvent& event);
  void OnCheck(wxCommandEvent& event);
  void ReadCheckBox();
  wxCheckBox* check_ = nullptr;
  DibCanvas canvas_;
};
