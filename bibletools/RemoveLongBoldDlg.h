// The long-bold removal's dialog: the longest bold run kept ("MaxLegalSize") and whether a
// longer run keeps its first word bold, new at every opening.
#pragma once

#include <wx/dialog.h>

#include <string>

class ToolHost;

class RemoveLongBoldDlg : public wxDialog {
 public:
  static constexpr int kMaxSizeEdit = 1184, kFirstWordBox = 1186;

  RemoveLongBoldDlg(wxWindow* parent, ToolHost& host);

  std::string maxLegalSize = "60";  // the values taken at OK
  bool leaveFirstWordBold = true;
  bool ctrlAtOk = false;

 private:
  void OnOK(wxCommandEvent& event);

  ToolHost& m_host;
};
