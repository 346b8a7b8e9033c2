/*
 * Moves the diary settings between the dialog's public members and the controls of an XRC layout.
 * The caller sets the members after construction; ShowModal copies them into the controls, and OK
 * copies them back before the modal loop ends, so leaving without OK changes no member. The
 * helpers look a control up by its XRC name and do nothing when it is absent or of another kind.
 * The subject lists change their line breaks on the way, LF in the controls and CR LF in the
 * members.
 */
#include "calendar/MareSettingsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "calendar/MareTextEditorDlg.h"
#include "platform/WxText.h"

namespace {

wxWindow* Child(wxWindow* dlg, const char* name) { return dlg->FindWindow(wxXmlResource::GetXRCID(name)); }

// Drops each CR and writes each LF as CR LF, so text that already holds CR LF does not get a
// second CR.
std::string LinesFromWx(const wxString& text) {
  std::string lines = plat::FromWx(text);
  std::string out;
  out.reserve(lines.size() + 16);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == '\r') continue;
    if (lines[i] == '\n') out += "\r\n";
    else out += lines[i];
  }
  return out;
}

// CR LF and a lone CR both become one LF; a lone LF passes unchanged.
wxString LinesToWx(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return plat::ToWx(out);
}

void SetText(wxWindow* dlg, const char* name, const std::string& value) {
  if (auto* t = dynamic_cast<wxTextCtrl*>(Child(dlg, name))) t->ChangeValue(LinesToWx(value));
}

// Leaves value untouched when the control is not found, so a missing control cannot blank a
// setting.
void GetText(wxWindow* dlg, const char* name, std::string& value) {
  if (auto* t = dynamic_cast<wxTextCtrl*>(Child(dlg, name))) value = LinesFromWx(t->GetValue());
}

void SetCheck(wxWindow* dlg, const char* name, bool value) {
  if (auto* c = dynamic_cast<wxCheckBox*>(Child(dlg, name))) c->SetValue(value);
}

void GetCheck(wxWindow* dlg, const char* name, bool& value) {
  if (auto* c = dynamic_cast<wxCheckBox*>(Child(dlg, name))) value = c->GetValue();
}

}  // namespace

MareSettingsDlg::MareSettingsDlg(wxWindow* parent) {
  m_loaded = LoadCalendarDialogResources() && wxXmlResource::Get()->LoadDialog(this, parent, "IDD_MARE_SETTINGS");
  if (!m_loaded) return;
  SetLayoutDirection(wxLayout_RightToLeft);
  Bind(wxEVT_BUTTON, &MareSettingsDlg::OnOK, this, wxID_OK);
}

MareSettingsDlg::~MareSettingsDlg() = default;

int MareSettingsDlg::ShowModal() {
  if (!m_loaded) return wxID_CANCEL;
  // Filled here and not in the constructor, because the caller sets the members between the two.
  OnInitDialog();
  return wxDialog::ShowModal();
}

bool MareSettingsDlg::OnInitDialog() {
  DoDataExchange(false);
  return true;
}

void MareSettingsDlg::DoDataExchange(bool save) {
  if (!m_loaded) return;
  if (save) {
    GetText(this, "1861", m_gradeSubjects);
    GetText(this, "1863", m_tempGradeSubjects);
    GetText(this, "1862", m_textSubjects);
    GetText(this, "1864", m_tempTextSubjects);
    GetCheck(this, "1865", m_descending);
    if (auto* c = dynamic_cast<wxChoice*>(Child(this, "1579"))) m_layout = c->GetSelection();
    if (auto* t = dynamic_cast<wxTextCtrl*>(Child(this, "1866"))) m_pageBreakDays = plat::FromWx(t->GetValue());
    GetCheck(this, "1867", m_addNotes);
    GetCheck(this, "1868", m_newDayAtFive);
  } else {
    SetText(this, "1861", m_gradeSubjects);
    SetText(this, "1863", m_tempGradeSubjects);
    SetText(this, "1862", m_textSubjects);
    SetText(this, "1864", m_tempTextSubjects);
    SetCheck(this, "1865", m_descending);
    // An index outside the list selects nothing: 7 in a list of three gives wxNOT_FOUND, which the
    // save reads back as -1 and OnOK turns into 7 again.
    if (auto* c = dynamic_cast<wxChoice*>(Child(this, "1579")))
      c->SetSelection(m_layout >= 0 && m_layout < static_cast<int>(c->GetCount()) ? m_layout : wxNOT_FOUND);
    if (auto* t = dynamic_cast<wxTextCtrl*>(Child(this, "1866"))) t->ChangeValue(plat::ToWx(m_pageBreakDays));
    SetCheck(this, "1867", m_addNotes);
    SetCheck(this, "1868", m_newDayAtFive);
  }
}

void MareSettingsDlg::OnOK(wxCommandEvent& /*event*/) {
  // The hidden layout list keeps its value when it has no selection of its own.
  const int layout = m_layout;
  DoDataExchange(true);
  if (m_layout < 0) m_layout = layout;
  EndModal(wxID_OK);
}
