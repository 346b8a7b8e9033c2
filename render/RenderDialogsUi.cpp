#include "render/RenderDialogsUi.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

#include "platform/WxText.h"

int RunSelectionListDialog(wxWindow* parent, const std::string& title, const std::vector<std::string>& names,
                           std::vector<bool>& checked) {
  constexpr std::size_t kMaxEntries = 255;
  wxDialog dlg(parent, wxID_ANY, plat::ToWx(title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  dlg.SetLayoutDirection(wxLayout_RightToLeft);
  auto* list = new wxCheckListBox(&dlg, wxID_ANY, wxDefaultPosition, wxSize(320, 300));
  const std::size_t n = std::min(names.size(), kMaxEntries);
  for (std::size_t i = 0; i < n; ++i) {
    list->Append(plat::ToWx(names[i]));
    list->Check(static_cast<unsigned>(i), i < checked.size() && checked[i]);
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(list, 1, wxEXPAND | wxALL, 8);
  sizer->Add(dlg.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dlg.SetSizerAndFit(sizer);
  if (dlg.ShowModal() != wxID_OK) return 0;
  checked.resize(std::max(checked.size(), n));
  for (std::size_t i = 0; i < n; ++i) checked[i] = list->IsChecked(static_cast<unsigned>(i));
  return 1;
}

void SetBusyCursorUi(bool busy) {
  if (busy) {
    if (!wxIsBusy()) wxBeginBusyCursor();
  } else {
    while (wxIsBusy()) wxEndBusyCursor();
  }
}
