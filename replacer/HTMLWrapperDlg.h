// The HTML pane: the output shown as a page (temp.html in the per-user folder) when "Show html"
// is set. It takes the output pane's place in the panel window.
#pragma once

#include <wx/panel.h>

#include <string>

namespace replacer {

class CHHCtrl;

class HTMLWrapperDlg : public wxPanel {
 public:
  // The view shows pagePath at once.
  HTMLWrapperDlg(wxWindow* parent, const std::string& pagePath);
  // Loads the page again (it was rewritten).
  void RefreshPage();
  CHHCtrl* View() const { return view_; }

 private:
  CHHCtrl* view_ = nullptr;
  std::string path_;
};

}  // namespace replacer
