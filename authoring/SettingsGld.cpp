/*
 * Connects a small settings window to actions supplied by its owner and copies values between its
 * controls and public fields. The buttons call the functions in Services, and an empty function
 * makes its button do nothing. The fields fill the controls once at construction and are read back
 * on OK, while the close box only hides the window.
 */
#include "authoring/SettingsGld.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "authoring/TextConvert.h"
#include "platform/WxText.h"

SettingsGld::SettingsGld(wxWindow* parent, Services services) : m_services(std::move(services)) {
  // Without the resource a bare window is created. It has none of the controls, so the transfer
  // methods below find nothing and the fields keep their values.
  if (!LoadTextConvertResource() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_SETTINGS_GLD"))
    Create(parent, wxID_ANY, "Settings", wxDefaultPosition, wxSize(220, 120));
  // Takes a pointer to a Services member, so the function is looked up in m_services at each
  // click.
  auto forward = [this](int id, std::function<void()> SettingsGld::Services::* fn) {
    Bind(
        wxEVT_BUTTON,
        [this, fn](wxCommandEvent&) {
          if (m_services.*fn) (m_services.*fn)();
        },
        id);
  };
  forward(kConvertId, &Services::convert);
  forward(kRefreshTreeId, &Services::refreshTree);
  forward(kDebugId, &Services::debugAction);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProp(); }, kPropId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        TransferDataFromWindow();
        Hide();
      },
      kOkId);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
  TransferDataToWindow();
}

void SettingsGld::OnProp() {
  if (m_services.properties) m_services.properties();
}

bool SettingsGld::TransferDataToWindow() {
  auto put = [this](int id, const std::string& value) {
    // ChangeValue sets the text without raising a change event.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) edit->ChangeValue(plat::ToWx(value));
  };
  put(kEdit1017, m_value1017);
  put(kEdit1012, m_value1012);
  put(kEdit1006, m_value1006);
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kMergeId))) box->SetValue(m_mergeOverlap);
  return true;
}

bool SettingsGld::TransferDataFromWindow() {
  auto take = [this](int id, std::string& value) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id))) value = plat::FromWx(edit->GetValue());
  };
  take(kEdit1017, m_value1017);
  take(kEdit1012, m_value1012);
  take(kEdit1006, m_value1006);
  if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kMergeId))) m_mergeOverlap = box->GetValue();
  return true;
}
