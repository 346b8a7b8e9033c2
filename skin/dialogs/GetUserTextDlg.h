// The one-line text prompt. It is a skinned dialog by class but never loads a skin: it reads
// and writes no file, runs no skin timer, and paints itself plainly.
#pragma once

#include "skin/XDialog.h"
#include "skin/dialogs/GetUserTextCore.h"

class wxTextCtrl;

class GetUserTextDlg : public XDialog, public GetUserTextCore {
 public:
  static constexpr unsigned kDialogId = 179;

  explicit GetUserTextDlg(wxWindow* parent);
  // Runs the dialog: wxID_OK with text holding the user's text, or wxID_CANCEL.
  int DoModal();

 private:
  void OnInit(wxInitDialogEvent& event);
  void OnPlainPaint(wxPaintEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCancelButton(wxCommandEvent& event);
  wxTextCtrl* edit_ = nullptr;
  DibCanvas canvas_;
};
