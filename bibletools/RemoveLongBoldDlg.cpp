#include "bibletools/RemoveLongBoldDlg.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "authoring/ToolHost.h"
#include "bibletools/BibleToolDialogs.h"
#include "platform/WxText.h"

RemoveLongBoldDlg::RemoveLongBoldDlg(wxWindow* parent, ToolHost& host) : m_host(host) {
  LoadBibleToolDialogLayout(this, parent, "IDD_REMOVE_LONG_BOLD");
  if (auto* edit = wxDynamicCast(FindWindow(kMaxSizeEdit), wxTextCtrl)) edit->ChangeValue(plat::ToWx(maxLegalSize));
  if (auto* box = wxDynamicCast(FindWindow(kFirstWordBox), wxCheckBox)) box->SetValue(leaveFirstWordBold);
  Bind(wxEVT_BUTTON, &RemoveLongBoldDlg::OnOK, this, wxID_OK);
}

void RemoveLongBoldDlg::OnOK(wxCommandEvent&) {
  ctrlAtOk = m_host.CtrlHeld();
  if (auto* edit = wxDynamicCast(FindWindow(kMaxSizeEdit), wxTextCtrl)) maxLegalSize = plat::FromWx(edit->GetValue());
  if (auto* box = wxDynamicCast(FindWindow(kFirstWordBox), wxCheckBox)) leaveFirstWordBold = box->GetValue();
  EndModal(wxID_OK);
}
