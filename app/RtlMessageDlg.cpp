#include "app/RtlMessageDlg.h"

#include <utility>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

RtlMessageDlg::RtlMessageDlg(wxWindow* parent, const wxString& text, const wxString& caption, long style) {
  Create(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  // Before any child is made, so that the sizers and controls all lay out right to left.
  SetLayoutDirection(wxLayout_RightToLeft);

  wxArtID icon;
  if (style & wxICON_ERROR) icon = wxART_ERROR;
  else if (style & wxICON_QUESTION) icon = wxART_QUESTION;
  else if (style & wxICON_WARNING) icon = wxART_WARNING;
  else if (style & wxICON_INFORMATION) icon = wxART_INFORMATION;

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  if (!icon.empty())
    row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0,
             wxALL | wxALIGN_CENTER_VERTICAL, 10);
  // The row begins at the right: the icon, then the text beside it; what is left over is on
  // the left.
  row->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL | wxALIGN_CENTER_VERTICAL, 10);
  top->Add(row, 1, wxEXPAND);

  long buttons = style & (wxOK | wxCANCEL | wxYES_NO);
  if (!buttons) buttons = wxOK;
  top->Add(CreateSeparatedButtonSizer(buttons), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);

  // The buttons speak Hebrew whatever the system's language.
  const std::pair<int, const char*> labels[] = {
      {wxID_OK, "אישור"}, {wxID_CANCEL, "ביטול"}, {wxID_YES, "כן"}, {wxID_NO, "לא"}};
  for (const auto& [id, label] : labels)
    if (wxWindow* button = FindWindow(id)) button->SetLabel(wxString::FromUTF8(label));
  Fit();

  SetAffirmativeId(style & wxYES_NO ? wxID_YES : wxID_OK);
  SetEscapeId(style & wxCANCEL ? wxID_CANCEL : (style & wxYES_NO ? wxID_NO : wxID_OK));
  for (int id : {wxID_YES, wxID_NO}) Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { EndModal(id); }, id);
  if (wxWindow* yes = FindWindow(style & wxYES_NO ? wxID_YES : wxID_OK)) yes->SetFocus();
  CentreOnParent();
}
