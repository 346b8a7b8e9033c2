/*
 * Shows the two removal settings and copies them back into the public members at OK, so a
 * cancelled dialog leaves those members as they were.
 */
#include "bibletools/RemoveLongBoldDlg.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "authoring/ToolHost.h"
#include "bibletools/BibleToolDialogs.h"
#include "platform/WxText.h"

RemoveLongBoldDlg::RemoveLongBoldDlg(wxWindow* parent, ToolHost& host) : m_host(host) {
  LoadBibleToolDialogLayout(this, parent, "IDD_REMOVE_LONG_BOLD");
  // ChangeValue fills the box without sending a text event.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kMaxSizeEdit))) edit->ChangeValue(plat::ToWx(maxLegalSize));
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kFirstWordBox))) box->SetValue(leaveFirstWordBold);
  Bind(wxEVT_BUTTON, &RemoveLongBoldDlg::OnOK, this, wxID_OK);
}

void RemoveLongBoldDlg::OnOK(wxCommandEvent&) {
  // The Ctrl state is taken first, while the OK press is still being handled.
  ctrlAtOk = m_host.CtrlHeld();
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kMaxSizeEdit))) maxLegalSize = plat::FromWx(edit->GetValue());
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kFirstWordBox))) leaveFirstWordBold = box->GetValue();
  EndModal(wxID_OK);
}
