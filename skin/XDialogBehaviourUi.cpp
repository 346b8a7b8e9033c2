// The skinned dialog's mouse and the window operations that its objects' behaviour needs.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/radiobut.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "skin/XDialog.h"

void XDialog::BindBehaviourEvents() {
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    e.Skip();
    OnMouseMove(e.GetX(), e.GetY());
  });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    e.Skip();
    // While the mouse is captured the pointer may leave the window without ending the drag.
    if (HasCapture()) return;
    OnMouseLeave();
  });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    OnLButtonDown(e.GetX(), e.GetY());
  });
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    e.Skip();
    OnLButtonDblClk(e.GetX(), e.GetY());
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    OnLButtonUp(e.GetX(), e.GetY());
  });
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    OnRButtonDown(e.GetX(), e.GetY());
  });
  Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    OnRButtonUp(e.GetX(), e.GetY());
  });
  Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { OnMouseWheel(e.GetWheelRotation()); });
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    // The capture went to another window: the button's release is handled as if it came here.
    OnLButtonUp(LastMousePoint().x, LastMousePoint().y);
  });
}

void XDialog::InvalidateWindowRect(const XRect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
}

void XDialog::PaintWindowNow() { Update(); }

void XDialog::SetMouseCapture(bool capture) {
  if (capture && !HasCapture()) CaptureMouse();
  if (!capture && HasCapture()) ReleaseMouse();
}

bool XDialog::MouseButtonDown() {
  wxMouseState state = wxGetMouseState();
  return state.LeftIsDown() || state.RightIsDown();
}

bool XDialog::AnyWindowHasFocus() {
  // The dialog holding the mouse capture receives the input even where the platform reports no
  // keyboard focus (a display without a window manager).
  return wxWindow::FindFocus() != nullptr || IsActive() || HasCapture();
}

XDialogControl* XDialog::FocusedControl() {
  wxWindow* w = wxWindow::FindFocus();
  if (!w || w == this) return nullptr;
  for (wxWindow* p = w; p; p = p->GetParent())
    if (p->GetParent() == this) {
      WxDialogControl* c = static_cast<WxDialogControl*>(FindDialogItem(p->GetId()));
      return c && c->Window() == p ? c : nullptr;
    }
  return nullptr;
}

bool XDialog::NavigationKeyDown() {
  for (wxKeyCode k : {WXK_TAB, WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN})
    if (wxGetKeyState(k)) return true;
  return false;
}

bool XDialog::WindowMaximized() { return IsMaximized(); }

XPoint XDialog::WindowOrigin() {
  wxPoint p = GetPosition();
  return XPoint{p.x, p.y};
}

void XDialog::SetWindowOrigin(XPoint origin) { Move(origin.x, origin.y); }

void XDialog::SetDialogCursor(int cursor) {
  // The cursor of this dialog's own window; no other window's changes.
  SetCursor(wxCursor(cursor == 1 ? wxCURSOR_SIZENS : cursor == 2 ? wxCURSOR_SIZEWE : wxCURSOR_ARROW));
}

void XDialog::PostItemCommand(int id) {
  wxWindow* w = FindWindow(id);
  if (!w || w == this) return;
  // The notification names the control itself, by its id and as the event's object.
  wxEventType type = wxEVT_BUTTON;
  int value = 0;
  if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
    type = wxEVT_CHECKBOX;
    value = c->GetValue() ? 1 : 0;
  } else if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
    type = wxEVT_RADIOBUTTON;
    value = r->GetValue() ? 1 : 0;
  }
  auto* event = new wxCommandEvent(type, id);
  event->SetEventObject(w);
  event->SetInt(value);
  w->GetEventHandler()->QueueEvent(event);
}

void XDialog::ShowMessageBox(const std::string& text) { ShowUserMessage(text); }

void XDialog::CancelDialog() {
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  cancel.SetEventObject(this);
  GetEventHandler()->ProcessEvent(cancel);
}

XRect XDialog::ScreenRect() {
  int d = wxDisplay::GetFromWindow(this);
  wxRect r = wxDisplay(d == wxNOT_FOUND ? 0u : static_cast<unsigned>(d)).GetGeometry();
  return XRect{r.x, r.y, r.x + r.width - 1, r.y + r.height - 1};
}

void XDialog::SetWindowNormalRect(const XRect& r) {
  SetSize(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}

void XDialog::TooltipAddTool() { UnsetToolTip(); }

void XDialog::TooltipUpdate(const std::string& text) {
  if (text.empty()) {
    UnsetToolTip();
    return;
  }
  SetToolTip(plat::ToWx(text));
}

void XDialog::DrawDragRect(const XRect* rect) {
  wxClientDC dc(this);
  {
    wxDCOverlay overlay(dragOverlay_, &dc);
    overlay.Clear();
    if (rect) {
      dc.SetPen(wxPen(wxColour(80, 80, 80), 4));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(rect->left + 2, rect->top + 2, rect->right - rect->left - 3, rect->bottom - rect->top - 3);
    }
  }
  if (!rect) {
    dragOverlay_.Reset();
    Refresh(false);
  }
}
