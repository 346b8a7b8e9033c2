/*
 * Lets the skin's core drive a wx window through its control interface. The methods go through a
 * weak reference that wx clears when the window is destroyed, so a wrapper may outlive its window:
 * queries then answer zero, false or empty, and commands do nothing. Where behaviour depends on
 * the kind of control, dynamic_cast picks the branch, and text is converted on its way in and out.
 */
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
  if (dynamic_cast<wxStaticText*>(w)) return Kind::Static;
  if (dynamic_cast<wxCheckBox*>(w)) return Kind::CheckBox;
  if (dynamic_cast<wxRadioButton*>(w)) return Kind::RadioButton;
  if (dynamic_cast<wxButton*>(w)) return Kind::PushButton;
  if (dynamic_cast<wxTextCtrl*>(w)) return Kind::Edit;
  if (dynamic_cast<wxListBox*>(w) || dynamic_cast<wxListCtrl*>(w) || dynamic_cast<wxComboBox*>(w) ||
      dynamic_cast<wxChoice*>(w))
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
  // A dynamic_cast of a null pointer gives null, so a destroyed window falls through to false
  // without a test of its own.
  if (auto* c = dynamic_cast<wxCheckBox*>(w)) return c->GetValue();
  if (auto* r = dynamic_cast<wxRadioButton*>(w)) return r->GetValue();
  if (auto* t = dynamic_cast<wxToggleButton*>(w)) return t->GetValue();
  return false;
}

void WxDialogControl::SetCheck(bool checked) {
  wxWindow* w = window_.get();
  // In wx, SetValue on these controls sends no event, so a mark set by the skin does not run the
  // dialog's handlers. Click sends the event itself.
  if (auto* c = dynamic_cast<wxCheckBox*>(w)) c->SetValue(checked);
  else if (auto* r = dynamic_cast<wxRadioButton*>(w)) r->SetValue(checked);
  else if (auto* t = dynamic_cast<wxToggleButton*>(w)) t->SetValue(checked);
}

std::string WxDialogControl::GetText() const {
  wxWindow* w = window_.get();
  if (!w) return {};
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return plat::FromWx(t->GetValue());
  if (auto* c = dynamic_cast<wxComboBox*>(w)) return plat::FromWx(c->GetValue());
  return plat::FromWx(w->GetLabel());
}

void WxDialogControl::SetText(const std::string& text) {
  wxWindow* w = window_.get();
  if (!w) return;
  // ChangeValue stores the text without a wxEVT_TEXT event, which SetValue would send.
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) t->ChangeValue(plat::ToWx(text));
  else if (auto* c = dynamic_cast<wxComboBox*>(w)) c->SetValue(plat::ToWx(text));
  else w->SetLabel(plat::ToWx(text));
}

XRect WxDialogControl::GetRect() const {
  if (!window_) return {};
  wxRect r = window_->GetRect();
  // Right and bottom are exclusive: x 10 with width 30 gives right 40, and SetRect subtracts them
  // again to get 30.
  return XRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

void WxDialogControl::SetRect(const XRect& rect) {
  if (window_) window_->SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void WxDialogControl::Redraw() {
  if (!window_) return;
  // Refresh only marks the window as needing paint; Update then paints it before returning.
  window_->Refresh();
  window_->Update();
}

void WxDialogControl::Click() {
  wxWindow* w = window_.get();
  if (!w) return;
  // The new value is set before the event is sent, so handlers that read the control see the state
  // after the click.
  if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
    c->SetValue(!c->GetValue());
    wxCommandEvent ev(wxEVT_CHECKBOX, c->GetId());
    ev.SetEventObject(c);
    ev.SetInt(c->GetValue() ? 1 : 0);
    c->ProcessWindowEvent(ev);
  } else if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
    // A click can only select a radio button, never clear it, so the value is set rather than
    // toggled.
    r->SetValue(true);
    wxCommandEvent ev(wxEVT_RADIOBUTTON, r->GetId());
    ev.SetEventObject(r);
    ev.SetInt(1);
    r->ProcessWindowEvent(ev);
  } else if (auto* b = dynamic_cast<wxButton*>(w)) {
    wxCommandEvent ev(wxEVT_BUTTON, b->GetId());
    ev.SetEventObject(b);
    b->ProcessWindowEvent(ev);
  }
}
