// A message box laid out right to left: icon on the right, text aligned right, buttons in
// right-to-left order. The toolkit's own message boxes are made by the system's dialog and do
// not take a layout direction, so Hebrew questions use this one.
#pragma once

#include <wx/dialog.h>

class RtlMessageDlg : public wxDialog {
 public:
  // style as for wxMessageBox: wxOK, wxOK | wxCANCEL, wxYES_NO, wxYES_NO | wxCANCEL, and one
  // of the wxICON_ flags.
  RtlMessageDlg(wxWindow* parent, const wxString& text, const wxString& caption, long style);
  // Shows it modally: wxID_OK, wxID_YES, wxID_NO or wxID_CANCEL.
  int Run() { return ShowModal(); }
};
