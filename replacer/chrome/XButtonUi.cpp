/*
 * Runs a button core on a wxWidgets control: bound mouse, key, focus and timer events go to the
 * core, and the host methods give it capture, focus, timer, text and repainting in return.
 * Painting goes through an off-screen canvas that is copied to the window in one piece. The layout
 * methods move sibling controls in the parent's coordinates. SetTabControlLayout works on the
 * radio group, so SetRadioGroup has to be called before it.
 */
#include "replacer/chrome/XButtonUi.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "skin/WxSkinServices.h"

namespace replacer {

XButton::XButton() : XButtonCore(nullptr), timer_(this) { SetHost(this); }

XButton::XButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size)
    : XButton() {
  Create(parent, id, label, pos, size);
}

XButton::~XButton() {
  timer_.Stop();
  if (HasCapture()) wxWindow::ReleaseMouse();
  // The weak references are null once the parent has destroyed a filler, and IsBeingDeleted keeps
  // one that is already on its way out from being destroyed twice.
  for (XButton* f : {leftFiller_.get(), rightFiller_.get()})
    if (f && !f->IsBeingDeleted()) f->Destroy();
}

bool XButton::Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size) {
  InstallWxSkinServices();
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS)) return false;
  SetLabel(label);
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bindings();
  // Made without anybody initialising it: it initialises itself at once from its timer.
  if (!IsInitialised()) timer_.Start(10);
  return true;
}

void XButton::Bindings() {
  Bind(wxEVT_PAINT, &XButton::OnPaintEvent, this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_ENTER_WINDOW,
                    wxEVT_LEAVE_WINDOW, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK})
    Bind(type, &XButton::OnMouse, this);
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent&) { OnKillFocus(); });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { Refresh(false); });
  Bind(wxEVT_KEY_DOWN, &XButton::OnKey, this);
  // wxWidgets asserts when a window that loses the capture leaves this event unhandled, so the
  // handler is needed although it does nothing.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void XButton::SendCommand() {
  wxCommandEvent ev(wxEVT_BUTTON, GetId());
  ev.SetEventObject(this);
  ProcessWindowEvent(ev);
}

void XButton::CaptureButtonMouse() {
  if (!HasCapture()) wxWindow::CaptureMouse();
}

void XButton::ReleaseButtonMouse() {
  if (HasCapture()) wxWindow::ReleaseMouse();
}

void XButton::TakeFocus() {
  if (wxWindow::FindFocus() != this) SetFocus();
}

void XButton::ShowButtonTooltip(const std::string& text) {
  if (text.empty()) UnsetToolTip();
  else SetToolTip(plat::ToWx(text));
}

std::string XButton::ButtonText() { return plat::FromWx(GetLabel()); }

void XButton::SetButtonText(const std::string& text) { SetLabel(plat::ToWx(text)); }

XSize XButton::ButtonClientSize() {
  wxSize s = GetClientSize();
  return {s.x, s.y};
}

void XButton::OnPaintEvent(wxPaintEvent&) {
  // The paint DC has to exist even when the size test below returns at once: on Windows an update
  // region that is never validated brings the paint event back endlessly.
  wxPaintDC dc(this);
  wxSize s = GetClientSize();
  if (s.x <= 0 || s.y <= 0) return;
  DibCanvas canvas;
  wxWindow* parent = GetParent();
  canvas.Create(s.x, s.y, FromWxColour(parent ? parent->GetBackgroundColour() : GetBackgroundColour()));
  Paint(&canvas);
  BlitCanvas(dc, canvas, XRect{0, 0, s.x, s.y}, 0, 0);
}

// While the mouse is captured, leaving the window is not passed to the core, since moves and the
// release still arrive here.
void XButton::OnMouse(wxMouseEvent& e) {
  const wxEventType t = e.GetEventType();
  const int x = e.GetX(), y = e.GetY();
  // A quick second press arrives as a double click instead of a down event, so both count as a
  // press.
  if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK) OnLButtonDown(x, y);
  else if (t == wxEVT_LEFT_UP) OnLButtonUp(x, y);
  else if (t == wxEVT_MOTION) OnMouseMove(x, y);
  else if (t == wxEVT_ENTER_WINDOW) OnMouseEnter();
  else if (t == wxEVT_LEAVE_WINDOW && !HasCapture()) OnMouseLeave();
  // Right-button presses are swallowed.
}

void XButton::OnKey(wxKeyEvent& e) {
  if (e.GetKeyCode() == WXK_SPACE && OnSpaceKey()) return;
  e.Skip();
}

void XButton::SetRadioGroup(XButton* b1, XButton* b2, XButton* b3, XButton* b4, XButton* b5, XButton* b6, XButton* b7,
                            XButton* b8, XButton* b9, XButton* b10, XButton* b11, XButton* b12, XButton* b13,
                            XButton* b14, XButton* b15) {
  XButtonCore* members[15] = {b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15};
  XButtonCore::SetRadioGroup(members, 15);
}

XButton* XButton::MakeFiller(const char* text, const wxRect& r, int styleKind) {
  auto* f = new XButton(GetParent(), wxID_ANY, text, r.GetPosition(), r.GetSize());
  f->SetFiller(true);
  f->Disable();
  f->Show();
  f->Initialise(styleKind);
  return f;
}

void XButton::SetTabControlLayout(int overlap, bool fillToEdges, bool disableFirst, bool disableLast) {
  Initialise(0);
  XButton* first = nullptr;
  XButton* last = nullptr;
  for (XButtonCore* c : Group()) {
    auto* b = dynamic_cast<XButton*>(c);
    if (!b) continue;
    b->Initialise(0);
    b->ShowCheckIndicator(false);
    if (!first) first = b;
    last = b;
  }
  if (!first || !IsRadio()) {
    ShowUserMessage("XButton ERROR: SetTabControlLayout available only after radio definition!");
    if (!first) return;
  }
  // A copy, so that the right filler can take the last slot for the walk below without entering
  // the core's own group.
  std::array<XButtonCore*, kGroupSize> group = Group();
  if (fillToEdges && GetParent()) {
    wxRect fr = first->GetRect();
    if (fr.x > 0) {
      leftFiller_ = MakeFiller("yyy", wxRect(0, fr.y, fr.x - 1 + 1, fr.height), first->StyleKind());
      first = leftFiller_.get();
    }
    const int pw = GetParent()->GetClientSize().x + 1;
    wxRect lr = last->GetRect();
    if (last != first && lr.GetRight() < pw) {
      rightFiller_ =
          MakeFiller("zzz", wxRect(lr.GetRight() + 1, lr.y, pw - lr.GetRight(), lr.height), last->StyleKind());
      // The filler is stretched back to the last tab's left edge; the walk later moves only its
      // left side and keeps its right. With a client width of 300 and a last tab at 200, pw is 301
      // and the filler reaches from 200 through 300.
      rightFiller_->SetSize(lr.x, lr.y, pw - lr.x, lr.height);
      last = rightFiller_.get();
      group[kGroupSize - 1] = rightFiller_.get();
    }
    disableFirst = disableLast = true;
  }
  const wxRect firstRect = first->GetRect();
  const int top = firstRect.y, height = firstRect.height;
  if (disableFirst) {
    first->Disable();
    first->SetLabel("");
  }
  if (disableLast) {
    last->Disable();
    last->SetLabel("");
  }
  // The walk: the left filler (when made) leads, then the group table in order.
  std::vector<XButton*> walk;
  if (leftFiller_) walk.push_back(leftFiller_.get());
  for (XButtonCore* c : group)
    if (auto* b = dynamic_cast<XButton*>(c)) walk.push_back(b);
  bool havePrevious = false;
  int previousRight = 0;
  int a = overlap;
  // A button after the first starts a pixels before the previous one ends and keeps its width:
  // with an overlap of 5, a previous right of 59 and a width of 50, it runs from 55 to 104. The
  // last one keeps its right edge instead.
  for (XButton* b : walk) {
    if (disableLast && b == last) a = 0;
    wxRect r = b->GetRect();
    int left = r.x, right = r.GetRight();
    if (b == first && disableFirst) {
      // Adding the overlap here cancels the subtraction for a next button with the same overlap,
      // which then starts right after the disabled first one.
      right += a;
    } else if (havePrevious) {
      int width = right - left + 1;
      left = previousRight - a + 1;
      if (b != last) right = previousRight + width - a;
      b->SetSize(left, top, right - left + 1, height);
    }
    previousRight = right;
    havePrevious = true;
  }
}

void XButton::ArrangeControls(const int* ids, int count, int gap, int groupGap, bool visibleOnly) {
  wxWindow* parent = GetParent();
  if (!parent || !ids) return;
  int x = INT_MAX;
  for (int i = 0; i < count; ++i)
    if (ids[i] != 0)
      if (wxWindow* w = parent->FindWindow(ids[i]); w && (!visibleOnly || w->IsShown()))
        x = std::min(x, w->GetPosition().x);
  if (x == INT_MAX) return;
  bool placed = false, groupBreak = false;
  for (int i = 0; i < count; ++i) {
    if (ids[i] == 0) {
      groupBreak = true;
      continue;
    }
    wxWindow* w = parent->FindWindow(ids[i]);
    if (!w || (visibleOnly && !w->IsShown())) continue;
    // x already stands just behind the control placed before. With widths of 30, a start at 10 and
    // a groupGap of 20, ids {1, 0, 2} put the second control at 60. Zeros in a row, or around
    // skipped controls, count as one break, and a leading zero adds nothing.
    if (placed) x += groupBreak ? groupGap : gap;
    w->Move(x, w->GetPosition().y);
    x += w->GetSize().x;
    placed = true;
    groupBreak = false;
  }
}

}  // namespace replacer
