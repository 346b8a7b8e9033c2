// "Info": a report shown in a read-only text box, the caret at its start.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

namespace replacer {

class InfoDlg : public wxDialog {
 public:
  explicit InfoDlg(wxWindow* owner);
  // The report (Windows-1255); set before ShowModal.
  std::string text;
  int ShowModal() override;
  wxTextCtrl* Edit() const { return edit_; }

 private:
  wxTextCtrl* edit_ = nullptr;
};

}  // namespace replacer
