/*
 * Builds the prompt from a stored layout, puts the Windows-1255 fields into the controls on
 * initialisation and reads the user's text back only on OK.
 */
#include "skin/dialogs/GetUserTextDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "platform/WxText.h"
#include "skin/dialogs/CommonDialogUi.h"

GetUserTextDlg::GetUserTextDlg(wxWindow* parent) : XDialog(kDialogId, parent) {
  LoadDialogLayout(this, parent, "IDD_GET_USER_TEXT");
  edit_ = dynamic_cast<wxTextCtrl*>(FindWindow(kEditId));
  // The skinned paint is replaced by the plain one.
  Unbind(wxEVT_PAINT, &GetUserTextDlg::OnPaint, static_cast<XDialog*>(this));
  Bind(wxEVT_PAINT, &GetUserTextDlg::OnPlainPaint, this);
  Bind(wxEVT_INIT_DIALOG, &GetUserTextDlg::OnInit, this);
  Bind(wxEVT_BUTTON, &GetUserTextDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &GetUserTextDlg::OnCancelButton, this, wxID_CANCEL);
}

int GetUserTextDlg::DoModal() { return ShowModal(); }

void GetUserTextDlg::OnInit(wxInitDialogEvent&) {
  // Neither the skin's initialisation nor the window's data transfer: the fields go straight
  // into the controls.
  SetTitle(plat::ToWx(caption));
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetLabel(plat::ToWx(OkText()));
  if (wxWindow* cancel = FindWindow(wxID_CANCEL)) cancel->SetLabel(plat::ToWx(CancelText()));
  if (edit_) {
    // ChangeValue sets the starting text without sending a wxEVT_TEXT event, which SetValue would
    // do.
    edit_->ChangeValue(plat::ToWx(text));
    edit_->SetFocus();
    // The caret goes to the end after the focus is set, so typing continues the starting text.
    edit_->SetInsertionPointEnd();
  }
}

void GetUserTextDlg::OnPlainPaint(wxPaintEvent&) {
  PaintFromCanvas(this, canvas_, [](DibCanvas* dc, const XRect& client) {
    // The whole client is filled first, because PaintFill covers just 800 by 300 pixels from the
    // origin.
    dc->FillSolidRect(client, SkinSysColor(kColorBtnFace));
    PaintFill(dc);
  });
}

void GetUserTextDlg::OnOk(wxCommandEvent&) {
  // text is stored before the modal loop ends, so it is ready when DoModal returns.
  if (edit_) text = plat::FromWx(edit_->GetValue());
  EndModal(wxID_OK);
}

void GetUserTextDlg::OnCancelButton(wxCommandEvent&) { EndModal(wxID_CANCEL); }
