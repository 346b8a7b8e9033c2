/*
 * Keeps one text pane stretched over the panel's whole client area, from construction on and again
 * at each size event.
 */
#include "replacer/BigEditDlg.h"

#include <wx/textctrl.h>

namespace replacer {

BigEditDlg::BigEditDlg(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxTAB_TRAVERSAL | wxNO_BORDER), pane_(this) {
  SetBackgroundColour(*wxWHITE);
  Bind(wxEVT_SIZE, &BigEditDlg::OnSize, this);
  pane_.Place(wxRect(wxPoint(0, 0), GetClientSize()));
}

void BigEditDlg::OnSize(wxSizeEvent& e) {
  pane_.Place(wxRect(wxPoint(0, 0), GetClientSize()));
  // Skip lets the panel's default size handling run too.
  e.Skip();
}

void BigEditDlg::RequestRedraw() {
  Refresh();
  pane_.ActiveEdit()->Refresh();
}

}  // namespace replacer
