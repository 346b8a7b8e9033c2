/*
 * Asks for a name in a modal box: DoModal fills the field from name, and only OK copies the edited
 * text back, so Cancel leaves name unchanged.
 */
#include "search/WizChangeNameDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/WxText.h"
#include "search/FindSelectWizardDlg.h"

WizChangeNameDlg::WizChangeNameDlg(wxWindow* parent) {
  if (LoadFindSelectWizardResources()) wxXmlResource::Get()->LoadDialog(this, parent, "IDD_WIZ_CHANGE_NAME");
  // No window exists if the resources or the dialog in them failed to load; the plain substitute
  // uses the same kNameId, so the lookup below serves both.
  if (!GetHandle()) {
    wxDialog::Create(parent, wxID_ANY, wxString::FromUTF8(" שנה שם רשימה"), wxDefaultPosition, wxSize(340, 124));
    new wxTextCtrl(this, kNameId, wxEmptyString, wxPoint(14, 14), wxSize(312, 32), wxTE_RIGHT);
    new wxButton(this, wxID_OK, "OK", wxPoint(226, 78), wxSize(100, 32));
    new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(120, 78), wxSize(100, 32));
  }
  SetId(kIdd);
  m_edit = dynamic_cast<wxTextCtrl*>(FindWindow(kNameId));
  for (wxWindow* child : GetChildren()) child->SetLayoutDirection(wxLayout_RightToLeft);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (m_edit) name = plat::FromWx(m_edit->GetValue());
        EndModal(wxID_OK);
      },
      wxID_OK);
}

int WizChangeNameDlg::DoModal() {
  if (m_edit) {
    // ChangeValue, unlike SetValue, sends no text-changed event.
    m_edit->ChangeValue(plat::ToWx(name));
    m_edit->SelectAll();
    m_edit->SetFocus();
  }
  return ShowModal();
}
