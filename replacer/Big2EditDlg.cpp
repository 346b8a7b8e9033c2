/*
 * Builds a resizable window with a text pane below a wrap box and a clear button. Resizing and
 * SetWrap both end in Relayout, which fits the pane to the client area. An ordinary close only
 * hides the window, so the object and its text remain for the next showing.
 */
#include "replacer/Big2EditDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <algorithm>

namespace replacer {

Big2EditDlg::Big2EditDlg(wxWindow* owner)
    : wxDialog(owner, 147, "Secondary input", wxDefaultPosition, wxSize(640, 480),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      pane_(this) {
  SetBackgroundColour(*wxWHITE);
  wrapBox_ = new wxCheckBox(this, 1255, "Wrap around", wxPoint(8, 8));
  auto* clear = new wxButton(this, 1008, "Clear", wxPoint(130, 4));
  wrapBox_->SetForegroundColour(wxColour(0x60, 0x79, 0x94));
  wrapBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetWrap(wrapBox_->GetValue()); });
  clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pane_.ReplaceText({}); });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    Relayout();
    e.Skip();
  });
  // The close box hides the window; Escape does too, as a dialog's cancel.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.CanVeto()) {
      e.Veto();
      Hide();
    } else {
      e.Skip();
    }
  });
  SetEscapeId(wxID_NONE);
  Relayout();
  CentreOnParent();
}

void Big2EditDlg::Relayout() {
  wxSize c = GetClientSize();
  // A client area of 640 by 480 gives a pane of 633 by 441. The lower bound of 1 keeps the size
  // positive when the window is very small.
  pane_.Place(wxRect(4, 36, std::max(1, c.x - 4 - 3), std::max(1, c.y - 36 - 3)));
}

void Big2EditDlg::SetWrap(bool wrap) {
  pane_.SetWrap(wrap);
  // SetValue sends no check box event, so this does not call SetWrap again.
  wrapBox_->SetValue(wrap);
  Relayout();
}

}  // namespace replacer
