// The window in which the book-list wizard asks for a list's new name (dialog 165, its caption
// with a leading blank): the name in an edit, OK and Cancel.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class WizChangeNameDlg : public wxDialog {
 public:
  static constexpr unsigned kIdd = 165;
  static constexpr int kNameId = 1024;

  explicit WizChangeNameDlg(wxWindow* parent);
  // wxID_OK with name taken from the edit, or wxID_CANCEL.
  int DoModal();

  std::string name;  // Windows-1255

  wxTextCtrl* NameEdit() const { return m_edit; }

 private:
  wxTextCtrl* m_edit = nullptr;
};
