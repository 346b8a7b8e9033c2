#include "calendar/MareTextEditorDlg.h"

#include <algorithm>

#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "calendar/Diary.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kCalendarDialogsXrc;

bool LoadCalendarDialogResources() { return plat::LoadEmbeddedXrc(kCalendarDialogsXrc, "di7-diary-dialogs.xrc"); }

namespace {

wxTextCtrl* TextOf(wxWindow* dlg) {
  return dynamic_cast<wxTextCtrl*>(dlg->FindWindow(wxXmlResource::GetXRCID("1024")));
}

}  // namespace

MareTextEditorDlg::MareTextEditorDlg(wxWindow* parent) {
  m_loaded = LoadCalendarDialogResources() && wxXmlResource::Get()->LoadDialog(this, parent, "IDD_MARE_TEXT_EDITOR");
  if (!m_loaded) return;
  SetLayoutDirection(wxLayout_RightToLeft);
  // The text runs right to left: each line starts at the right edge, as its direction has it. A
  // right-justified text box would put a Hebrew line at the left, its end.
  if (wxTextCtrl* t = TextOf(this)) t->SetLayoutDirection(wxLayout_RightToLeft);
  // A multi-line control has no length limit of its own here: a longer text is cut back as it
  // is typed or pasted.
  if (wxTextCtrl* t = TextOf(this))
    t->Bind(wxEVT_TEXT, [t](wxCommandEvent& event) {
      event.Skip();
      const wxString value = t->GetValue();
      if (value.length() <= static_cast<std::size_t>(kDiaryMaxTextLength)) return;
      const long at = t->GetInsertionPoint();
      t->ChangeValue(value.Left(kDiaryMaxTextLength));
      t->SetInsertionPoint(std::min<long>(at, kDiaryMaxTextLength));
    });
  Bind(wxEVT_BUTTON, &MareTextEditorDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &MareTextEditorDlg::OnCancel, this, wxID_CANCEL);
}

MareTextEditorDlg::~MareTextEditorDlg() = default;

int MareTextEditorDlg::ShowModal() {
  if (!m_loaded) return wxID_CANCEL;
  OnInitDialog();
  return wxDialog::ShowModal();
}

bool MareTextEditorDlg::OnInitDialog() {
  if (!m_title.empty()) SetTitle(plat::ToWx(m_title));
  DoDataExchange(false);
  return true;
}

void MareTextEditorDlg::DoDataExchange(bool save) {
  wxTextCtrl* t = TextOf(this);
  if (!t) return;
  if (save) {
    wxString value = t->GetValue();
    if (value.length() > static_cast<std::size_t>(kDiaryMaxTextLength)) value.Truncate(kDiaryMaxTextLength);
    std::string text = plat::FromWx(value);
    std::string out;
    out.reserve(text.size() + 64);
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') out += "\r\n";
      else out += c;
    }
    m_text = std::move(out);
  } else {
    std::string in;
    in.reserve(m_text.size());
    for (std::size_t i = 0; i < m_text.size(); ++i) {
      if (m_text[i] == '\r') {
        in += '\n';
        if (i + 1 < m_text.size() && m_text[i + 1] == '\n') ++i;
      } else {
        in += m_text[i];
      }
    }
    if (in.size() > static_cast<std::size_t>(kDiaryMaxTextLength)) in.resize(kDiaryMaxTextLength);
    t->ChangeValue(plat::ToWx(in));
  }
}

void MareTextEditorDlg::OnOK(wxCommandEvent& /*event*/) {
  DoDataExchange(true);
  EndModal(wxID_OK);
}

void MareTextEditorDlg::OnCancel(wxCommandEvent& /*event*/) { EndModal(wxID_CANCEL); }
