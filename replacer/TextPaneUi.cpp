#include "replacer/TextPaneUi.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/WxText.h"

namespace replacer {

namespace {

// The toolkit's edits hold no NUL character (a text with one is refused whole and the edit
// stays empty): a NUL byte shows as the symbol for null, which reads back as the byte.
const wxUniChar kShownNul(0x2400);

wxString Shown(const std::string& text) {
  wxString shown = plat::ToWx(text);
  shown.Replace(wxString(wxUniChar(0)), wxString(kShownNul));
  return shown;
}

std::string Read(wxString shown) {
  shown.Replace(wxString(kShownNul), wxString(wxUniChar(0)));
  return plat::FromWx(shown);
}

}  // namespace

TextPane::TextPane(wxWindow* parent) {
  // Right-aligned, right-to-left text (the edit's right-to-left layout puts a line's start at
  // its right edge); Enter adds a line (a multi-line edit takes it, so no window closes).
  const long base = wxTE_MULTILINE | wxTE_NOHIDESEL;
  edits_[0] = new wxTextCtrl(parent, 1041, wxString(), wxDefaultPosition, wxDefaultSize,
                             base | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL);
  edits_[1] = new wxTextCtrl(parent, 1042, wxString(), wxDefaultPosition, wxDefaultSize, base | wxVSCROLL);
  for (wxTextCtrl* e : edits_) {
    e->SetLayoutDirection(wxLayout_RightToLeft);
    e->SetForegroundColour(*wxBLACK);
    e->SetBackgroundColour(*wxWHITE);
    e->Bind(wxEVT_TEXT, &TextPane::OnText, this);
  }
  edits_[1]->Hide();
}

void TextPane::OnText(wxCommandEvent& e) {
  // ChangeValue sends nothing: every text event is the user's.
  if (e.GetEventObject() != ActiveEdit()) return;
  edited_ = true;
  if (onEdited) onEdited();
}

void TextPane::Fill() { ActiveEdit()->ChangeValue(Shown(text_)); }

void TextPane::SetText(std::string_view text) {
  text_.assign(text.data(), text.size());
  edited_ = false;
  Fill();
}

void TextPane::ReplaceText(std::string_view text) {
  SetText(text);
  edited_ = true;
  if (onEdited) onEdited();
}

const std::string& TextPane::GetText() {
  if (edited_) {
    text_ = Read(ActiveEdit()->GetValue());
    edited_ = false;
  }
  return text_;
}

void TextPane::SetWrap(bool wrap) {
  if (wrap == wrap_) return;
  wxBusyCursor busy;
  GetText();
  ActiveEdit()->ChangeValue(wxString());
  ActiveEdit()->Hide();
  wrap_ = wrap;
  Fill();
  Place(area_);
}

void TextPane::Place(const wxRect& r) {
  area_ = r;
  edits_[wrap_ ? 0 : 1]->Hide();
  wxTextCtrl* e = ActiveEdit();
  e->SetSize(r);
  e->Show();
}

void TextPane::CopyAll() {
  const std::string& text = GetText();
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(plat::ToWx(text)));
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
  }
  ActiveEdit()->SetInsertionPoint(0);
}

void TextPane::PasteAll() {
  wxString pasted;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) pasted = data.GetText();
    }
    wxTheClipboard->Close();
  }
  ReplaceText(plat::FromWx(pasted));
}

}  // namespace replacer
