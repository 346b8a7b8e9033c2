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

// Connects the behaviour core to a wxWidgets window. Mouse events bound here go into the core's
// entry points, and the core calls back through the window operations to repaint, capture the
// mouse, move the window, post clicks and show tooltips. InvalidateWindowRect takes exclusive
// right and bottom edges, whereas ScreenRect, SetWindowNormalRect and DrawDragRect use inclusive
// ones, hence their different arithmetic.
template <class Base>
void XDialogWindow<Base>::BindBehaviourEvents() {
  this->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    // Skip lets the default handling of the event go on too, here and in the other handlers that
    // call it.
    e.Skip();
    OnMouseMove(e.GetX(), e.GetY());
  });
  this->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    e.Skip();
    // While the mouse is captured the pointer may leave the window without ending the drag.
    if (this->HasCapture()) return;
    OnMouseLeave();
  });
  this->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    OnLButtonDown(e.GetX(), e.GetY());
  });
  this->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
    e.Skip();
    OnLButtonDblClk(e.GetX(), e.GetY());
  });
  this->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    OnLButtonUp(e.GetX(), e.GetY());
  });
  this->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
    e.Skip();
    OnRButtonDown(e.GetX(), e.GetY());
  });
  this->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    OnRButtonUp(e.GetX(), e.GetY());
  });
  // Without Skip the wheel event counts as handled once the core has received it.
  this->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { OnMouseWheel(e.GetWheelRotation()); });
  // This event carries no mouse position, so the last known point stands in for it.
  this->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    // The capture went to another window: the button's release is handled as if it came here.
    OnLButtonUp(LastMousePoint().x, LastMousePoint().y);
  });
}

template <class Base>
void XDialogWindow<Base>::InvalidateWindowRect(const XRect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  this->RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
}

// Update paints the invalidated areas at once. The cascade steps need this because they sleep
// between paints without returning to the event loop.
template <class Base>
void XDialogWindow<Base>::PaintWindowNow() {
  this->Update();
}

// wxWidgets expects captures and releases to be paired, so repeated requests for the same state
// are dropped here.
template <class Base>
void XDialogWindow<Base>::SetMouseCapture(bool capture) {
  if (capture && !this->HasCapture()) this->CaptureMouse();
  if (!capture && this->HasCapture()) this->ReleaseMouse();
}

template <class Base>
bool XDialogWindow<Base>::MouseButtonDown() {
  wxMouseState state = wxGetMouseState();
  return state.LeftIsDown() || state.RightIsDown();
}

template <class Base>
bool XDialogWindow<Base>::AnyWindowHasFocus() {
  // The dialog holding the mouse capture receives the input even where the platform reports no
  // keyboard focus (a display without a window manager).
  bool active = false;
  if constexpr (kTopLevel) active = this->IsActive();
  else if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this))) active = top->IsActive();
  return wxWindow::FindFocus() != nullptr || active || this->HasCapture();
}

template <class Base>
XDialogControl* XDialogWindow<Base>::FocusedControl() {
  wxWindow* w = wxWindow::FindFocus();
  if (!w || w == this) return nullptr;
  // Focus may lie in an inner window of a compound control, so the walk climbs to the direct child
  // of this dialog. Focus outside the dialog ends in null.
  for (wxWindow* p = w; p; p = p->GetParent())
    if (p->GetParent() == this) {
      WxDialogControl* c = static_cast<WxDialogControl*>(FindDialogItem(p->GetId()));
      // The lookup goes by id, so the window is compared as well, in case another control answers
      // to the same id.
      return c && c->Window() == p ? c : nullptr;
    }
  return nullptr;
}

template <class Base>
bool XDialogWindow<Base>::NavigationKeyDown() {
  for (wxKeyCode k : {WXK_TAB, WXK_LEFT, WXK_RIGHT, WXK_UP, WXK_DOWN})
    if (wxGetKeyState(k)) return true;
  return false;
}

template <class Base>
bool XDialogWindow<Base>::WindowMaximized() {
  // The compile-time test keeps IsMaximized out of the panel version, whose base class has no such
  // method.
  if constexpr (kTopLevel) return this->IsMaximized();
  return false;
}

// Screen coordinates for a dialog, but relative to the parent for a panel; SetWindowOrigin and
// ScreenRect use the same system.
template <class Base>
XPoint XDialogWindow<Base>::WindowOrigin() {
  wxPoint p = this->GetPosition();
  return XPoint{p.x, p.y};
}

template <class Base>
void XDialogWindow<Base>::SetWindowOrigin(XPoint origin) {
  this->Move(origin.x, origin.y);
}

template <class Base>
void XDialogWindow<Base>::SetDialogCursor(int cursor) {
  // The cursor of this dialog's own window; no other window's changes.
  this->SetCursor(wxCursor(cursor == 1 ? wxCURSOR_SIZENS : cursor == 2 ? wxCURSOR_SIZEWE : wxCURSOR_ARROW));
}

template <class Base>
void XDialogWindow<Base>::PostItemCommand(int id) {
  wxWindow* w = this->FindWindow(id);
  // FindWindow can return this very window when the ids match, and that is no item to notify.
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
  // QueueEvent takes ownership of the heap event and delivers it from the event loop, so the
  // control's handlers don't run in the middle of the core's mouse handling.
  auto* event = new wxCommandEvent(type, id);
  event->SetEventObject(w);
  event->SetInt(value);
  w->GetEventHandler()->QueueEvent(event);
}

template <class Base>
void XDialogWindow<Base>::ShowMessageBox(const std::string& text) {
  ShowUserMessage(text);
}

// Acts as a press of the Cancel button. ProcessEvent is synchronous, so the handlers have already
// run when this returns.
template <class Base>
void XDialogWindow<Base>::CancelDialog() {
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  cancel.SetEventObject(this);
  this->GetEventHandler()->ProcessEvent(cancel);
}

template <class Base>
XRect XDialogWindow<Base>::ScreenRect() {
  if constexpr (!kTopLevel) {
    // A child's "screen" is the client area of the window it lies in.
    wxWindow* parent = this->GetParent();
    wxSize s = parent ? parent->GetClientSize() : this->GetSize();
    return XRect{0, 0, s.x - 1, s.y - 1};
  }
  int d = wxDisplay::GetFromWindow(this);
  wxRect r = wxDisplay(d == wxNOT_FOUND ? 0u : static_cast<unsigned>(d)).GetGeometry();
  // Inclusive edges: a display 1920 wide at x 0 gives right 1919.
  return XRect{r.x, r.y, r.x + r.width - 1, r.y + r.height - 1};
}

template <class Base>
void XDialogWindow<Base>::SetWindowNormalRect(const XRect& r) {
  // The inclusive edges need the 1 added back: left 0 and right 1023 make a width of 1024.
  this->SetSize(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}

template <class Base>
void XDialogWindow<Base>::TooltipAddTool() {
  this->UnsetToolTip();
}

template <class Base>
void XDialogWindow<Base>::TooltipUpdate(const std::string& text) {
  if (text.empty()) {
    this->UnsetToolTip();
    return;
  }
  this->SetToolTip(plat::ToWx(text));
}

template <class Base>
void XDialogWindow<Base>::DrawDragRect(const XRect* rect) {
  wxClientDC dc(this);
  {
    // Clear restores what lay under the previous rectangle, so each call replaces the last one.
    // The inner block destroys this object before Reset is called on the overlay it uses.
    wxDCOverlay overlay(dragOverlay_, &dc);
    overlay.Clear();
    if (rect) {
      dc.SetPen(wxPen(wxColour(80, 80, 80), 4));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      // The 4-pixel pen is centred on the outline, hence the inset of 2. For left 10 and right 49,
      // 40 pixels in all, the outline starts at 12 and is 36 wide.
      dc.DrawRectangle(rect->left + 2, rect->top + 2, rect->right - rect->left - 3, rect->bottom - rect->top - 3);
    }
  }
  if (!rect) {
    // The drag is over: the saved background is dropped so that a later drag captures a fresh one.
    dragOverlay_.Reset();
    this->Refresh(false);
  }
}

// The template's members are defined in this source file, so they must be instantiated here for
// each base class in use; another base needs its own line.
template class XDialogWindow<wxDialog>;
template class XDialogWindow<wxPanel>;
