/*
 * Fills a panel with a browser view of one fixed page; the view joins the layout and loads the
 * page only when its creation succeeded.
 */
#include "replacer/HTMLWrapperDlg.h"

#include <wx/sizer.h>

#include "replacer/Html/CHHCtrl.h"

namespace replacer {

HTMLWrapperDlg::HTMLWrapperDlg(wxWindow* parent, const std::string& pagePath)
    : wxPanel(parent, 134, wxDefaultPosition, wxSize(200, 200), wxNO_BORDER), path_(pagePath) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  SetSizer(sizer);
  view_ = new CHHCtrl();
  if (view_->CreateDefault(this)) {
    sizer->Add(view_, 1, wxEXPAND);
    Layout();
    view_->Navigate2(path_);
  }
}

void HTMLWrapperDlg::RefreshPage() {
  // An empty location leaves nothing to reload, so the stored path is opened instead.
  if (view_->GetLocationURL().empty()) view_->Navigate2(path_);
  else view_->Refresh();
}

}  // namespace replacer
