/*
 * Fills the controls from a default DesignBracketsOptions and, at OK, copies them into the public
 * options before the modal loop ends, so a caller can read them once the dialog has closed.
 * Leaving without OK keeps options as constructed.
 */
#include "bibletools/DesignBracketsDlg.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "authoring/ToolHost.h"
#include "bibletools/BibleToolDialogs.h"
#include "platform/WxText.h"

namespace {
// An absent id and a control of another type both give null, so callers test the result and pass
// over that control.
template <class T>
T* Item(wxWindow* dlg, int id) {
  return dynamic_cast<T*>(dlg->FindWindow(id));
}
}  // namespace

DesignBracketsDlg::DesignBracketsDlg(wxWindow* parent, ToolHost& host) : m_host(host) {
  LoadBibleToolDialogLayout(this, parent, "IDD_DESIGN_BRACKETS");
  const DesignBracketsOptions initial;
  if (auto* box = Item<wxCheckBox>(this, kColorBox)) box->SetValue(initial.color);
  if (auto* box = Item<wxCheckBox>(this, kUnbalancedBox)) box->SetValue(initial.markUnbalanced);
  if (auto* box = Item<wxCheckBox>(this, kRoundBox)) box->SetValue(initial.round);
  if (auto* box = Item<wxCheckBox>(this, kSquareBox)) box->SetValue(initial.square);
  // ChangeValue sets the text without sending the text event that SetValue would send.
  if (auto* edit = Item<wxTextCtrl>(this, kColorEdit)) edit->ChangeValue(plat::ToWx(initial.colorText));
  if (auto* edit = Item<wxTextCtrl>(this, kNestLevelEdit)) edit->ChangeValue(plat::ToWx(initial.nestLevel));
  Bind(wxEVT_BUTTON, &DesignBracketsDlg::OnOK, this, wxID_OK);
}

void DesignBracketsDlg::OnOK(wxCommandEvent&) {
  // Sampled first, while the press of OK is being handled; the key may be up later.
  ctrlAtOk = m_host.CtrlHeld();
  if (auto* box = Item<wxCheckBox>(this, kColorBox)) options.color = box->GetValue();
  if (auto* box = Item<wxCheckBox>(this, kUnbalancedBox)) options.markUnbalanced = box->GetValue();
  if (auto* box = Item<wxCheckBox>(this, kRoundBox)) options.round = box->GetValue();
  if (auto* box = Item<wxCheckBox>(this, kSquareBox)) options.square = box->GetValue();
  if (auto* edit = Item<wxTextCtrl>(this, kColorEdit)) options.colorText = plat::FromWx(edit->GetValue());
  if (auto* edit = Item<wxTextCtrl>(this, kNestLevelEdit)) options.nestLevel = plat::FromWx(edit->GetValue());
  EndModal(wxID_OK);
}
