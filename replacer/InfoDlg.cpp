/*
 * Shows a prepared text in a resizable modal dialog whose text box takes all the space; the text
 * is copied into the box at each ShowModal.
 */
#include "replacer/InfoDlg.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "platform/WxText.h"

namespace replacer {

InfoDlg::InfoDlg(wxWindow* owner)
    : wxDialog(owner, 143, "Info", wxDefaultPosition, wxSize(560, 420), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  edit_ = new wxTextCtrl(this, 1041, wxString(), wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
  wxFont f = edit_->GetFont();
  f.SetPointSize(12);
  edit_->SetFont(f);
  sizer->Add(edit_, 1, wxEXPAND | wxALL, 4);
  SetSizer(sizer);
}

int InfoDlg::ShowModal() {
  // ChangeValue, unlike SetValue, sends no text-changed event.
  edit_->ChangeValue(plat::ToWx(text));
  // Once shown: the focus in the text, the caret at its start, nothing selected.
  CallAfter([this] {
    edit_->SetFocus();
    edit_->SetSelection(0, 0);
    edit_->ShowPosition(0);
  });
  // Blocks until the dialog closes; the function queued above runs inside this modal loop, so it
  // has to be queued first.
  return wxDialog::ShowModal();
}

}  // namespace replacer
