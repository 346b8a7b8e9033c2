#include "skin/WxDialogControl.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "platform/WxText.h"

int WxDialogControl::Id() const { return window_ ? window_->GetId() : 0; }

XDialogControl::Kind WxDialogControl::GetKind() const {
  wxWindow* w = window_.get();
  if (!w) return Kind::Other;
  if (wxDynamicCast(w, wxStaticText)) return Kind::Static;
  if (wxDynamicCast(w, wxCheckBox)) return Kind::CheckBox;
  if (wxDynamicCast(w, wxRadioButton)) return Kind::RadioButton;
  if (wxDynamicCast(w, wxButton)) return Kind::PushButton;
  if (wxDynamicCast(w, wxTextCtrl)) return Kind::Edit;
  if (wxDynamicCast(w, wxListBox) || wxDynamicCast(w, wxListCtrl) || wxDynamicCast(w, wxComboBox) ||
      wxDynamicCast(w, wxChoice))
    return Kind::List;
  return Kind::Other;
}

bool WxDialogControl::IsVisible() const { return window_ && window_->IsShown(); }
void WxDialogControl::Show(bool show) {
  if (window_) window_->Show(show);
}
bool WxDialogControl::IsEnabled() const { return window_ && window_->IsEnabled(); }
void WxDialogControl::Enable(bool enable) {
  if (window_) window_->Enable(enable);
}
bool WxDialogControl::HasFocus() const { return window_ && window_->HasFocus(); }
void WxDialogControl::SetFocus() {
  if (window_) window_->SetFocus();
}

bool WxDialogControl::GetCheck() const {
  wxWindow* w = window_.get();
  if (auto* c = wxDynamicCast(w, wxCheckBox)) return c->GetValue();
  if (auto* r = wxDynamicCast(w, wxRadioButton)) return r->GetValue();
  if (auto* t = wxDynamicCast(w, wxToggleButton)) return t->GetValue();
  return false;
}

void WxDialogControl::SetCheck(bool checked) {
  wxWindow* w = window_.get();
  if (auto* c = wxDynamicCast(w, wxCheckBox)) c->SetValue(checked);
  else if (auto* r = wxDynamicCast(w, wxRadioButton)) r->SetValue(checked);
  else if (auto* t = wxDynamicCast(w, wxToggleButton)) t->SetValue(checked);
}

std::string WxDialogControl::GetText() const {
  wxWindow* w = window_.get();
  if (!w) return {};
  if (auto* t = wxDynamicCast(w, wxTextCtrl)) return plat::FromWx(t->GetValue());
  if (auto* c = wxDynamicCast(w, wxComboBox)) return plat::FromWx(c->GetValue());
  return plat::FromWx(w->GetLabel());
}

void WxDialogControl::SetText(const std::string& text) {
  wxWindow* w = window_.get();
  if (!w) return;
  if (auto* t = wxDynamicCast(w, wxTextCtrl)) t->ChangeValue(plat::ToWx(text));
  else if (auto* c = wxDynamicCast(w, wxComboBox)) c->SetValue(plat::ToWx(text));
  else w->SetLabel(plat::ToWx(text));
}

XRect WxDialogControl::GetRect() const {
  if (!window_) return {};
  wxRect r = window_->GetRect();
  return XRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

void WxDialogControl::SetRect(const XRect& rect) {
  if (window_) window_->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void WxDialogControl::Redraw() {
  if (!window_) return;
  window_->Refresh();
  window_->Update();
}

void WxDialogControl::Click() {
  wxWindow* w = window_.get();
  if (!w) return;
  if (auto* c = wxDynamicCast(w, wxCheckBox)) {
    c->SetValue(!c->GetValue());
    wxCommandEvent ev(wxEVT_CHECKBOX, c->GetId());
    ev.SetEventObject(c);
    ev.SetInt(c->GetValue() ? 1 : 0);
    c->ProcessWindowEvent(ev);
  } else if (auto* r = wxDynamicCast(w, wxRadioButton)) {
    r->SetValue(true);
    wxCommandEvent ev(wxEVT_RADIOBUTTON, r->GetId());
    ev.SetEventObject(r);
    ev.SetInt(1);
    r->ProcessWindowEvent(ev);
  } else if (auto* b = wxDynamicCast(w, wxButton)) {
    wxCommandEvent ev(wxEVT_BUTTON, b->GetId());
    ev.SetEventObject(b);
    b->ProcessWindowEvent(ev);
  }
}
