/*
 * Connects the docking core to a wxWidgets window. Mouse, timer, paint and capture events become
 * calls into the core, and the core's requests for repainting, capture, cursor, tooltip and
 * tracker come back through the SplitHost overrides. Init has to succeed first, since it creates
 * the window, binds the handlers and attaches the core. Child windows reach the core as records
 * kept in hosted_, one for each window pointer.
 */
#include "replacer/chrome/EasySplitUi.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include <vector>

#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "skin/WxSkinServices.h"

namespace replacer {

namespace {

// Holds the window weakly: once wxWidgets destroys it, the calls only update placed_. A rectangle
// of -1 values stands for not placed.
class WxHostedWindow final : public HostedWindow {
 public:
  explicit WxHostedWindow(wxWindow* w) : window_(w) {}
  bool IsShown() const override { return window_ && window_->IsShown(); }
  XRect PlacedRect() const override { return placed_; }
  void Place(const XRect& r) override {
    placed_ = r;
    if (!window_) return;
    // Right and bottom are exclusive here, so 10..110 is 100 wide; inverted rectangles shrink to
    // zero size.
    window_->SetSize(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
    window_->Show();
    window_->Refresh();
  }
  void Hide() override {
    placed_ = XRect{-1, -1, -1, -1};
    if (window_) window_->Hide();
  }

 private:
  wxWeakRef<wxWindow> window_;
  XRect placed_{-1, -1, -1, -1};
};

}  // namespace

EasySplit::EasySplit() : timer_(this) { InstallWxSkinServices(); }

EasySplit::~EasySplit() {
  timer_.Stop();
  // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
  if (HasCapture()) wxWindow::ReleaseMouse();
}

bool EasySplit::Init(wxWindow* parent, const wxRect* rect, unsigned flags, bool columnsRtl, bool rowsUp) {
  if (!parent) return false;
  std::vector<int> used;
  // The ids of the parent's existing children are collected so that the new ones cannot clash with
  // them. All four must be available, although the window itself takes just the first.
  for (wxWindow* child : parent->GetChildren()) used.push_back(child->GetId());
  int ids[4];
  if (AllocateControlIds(used, ids, 4) < 4) {
    ShowUserMessage("ERROR: fail to allocate ID while calling EasySplit::Init !");
    return false;
  }
  controlId_ = ids[0];
  wxRect r = rect ? *rect : wxRect(-5000, -5000, 1000, 1000);
  long style = (flags & kSplitNoTabStop) ? 0 : wxTAB_TRAVERSAL;
  if (flags & kSplitVertScroll) style |= wxVSCROLL;
  if (flags & kSplitHorzScroll) style |= wxHSCROLL;
  if (!Create(parent, controlId_, r.GetPosition(), r.GetSize(), style | wxFULL_REPAINT_ON_RESIZE)) return false;
  // Stops wxWidgets from erasing the background before painting, which would flicker; the paint
  // handler copies the surface instead.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &EasySplit::OnPaintEvent, this);
  Bind(wxEVT_TIMER, &EasySplit::OnTimerEvent, this);
  for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
    Bind(type, &EasySplit::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &EasySplit::OnCaptureLost, this);
  // The core is attached before it gets its size, and the timer starts last, so the first tick
  // finds both in place.
  Attach(this, flags, columnsRtl, rowsUp);
  wxSize client = GetClientSize();
  SetClientArea(client.x, client.y);
  timer_.Start(kSplitTimerMs);
  return true;
}

HostedWindow* EasySplit::HostFor(wxWindow* wnd) {
  if (!wnd) return nullptr;
  // Asking again for the same window returns the same record, and its address stays valid as the
  // map grows.
  auto& slot = hosted_[wnd];
  if (!slot) slot = std::make_unique<WxHostedWindow>(wnd);
  return slot.get();
}

void EasySplit::InvalidateArea(const XRect& r) {
  // This rectangle is inclusive, hence the added 1: 10..19 is 10 pixels wide.
  RefreshRect(wxRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1), false);
}

void EasySplit::CaptureSplitMouse() {
  // wxWidgets stacks captures, so a second one would need a second release.
  if (!HasCapture()) wxWindow::CaptureMouse();
}

void EasySplit::ReleaseSplitMouse() {
  if (HasCapture()) wxWindow::ReleaseMouse();
}

void EasySplit::SetCursorKind(int cursor) {
  cursorKind_ = cursor;
  wxStockCursor stock = cursor == kCursorSizeWE   ? wxCURSOR_SIZEWE
                        : cursor == kCursorSizeNS ? wxCURSOR_SIZENS
                                                  : wxCURSOR_ARROW;
  SetCursor(wxCursor(stock));
}

void EasySplit::ShowSplitTooltip(const std::string& text) {
  if (text.empty()) UnsetToolTip();
  else SetToolTip(plat::ToWx(text));
}

void EasySplit::DrawTracker(const XRect* r) {
  wxClientDC dc(this);
  {
    // The overlay object must be gone before overlay_ is reset below, hence the inner block. Clear
    // removes the previous frame before a new one is drawn.
    wxDCOverlay overlay(overlay_, &dc);
    overlay.Clear();
    if (r) {
      // The 3 x 3 frame around the bar's new place.
      dc.SetPen(wxPen(wxColour(80, 80, 80), 3));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      // The 3-pixel pen is centred on the outline, so the rectangle is inset by 1: for 10..20 the
      // outline runs 11..19 and the ink covers 10..20.
      dc.DrawRectangle(r->left + 1, r->top + 1, r->right - r->left - 1, r->bottom - r->top - 1);
    }
  }
  trackerShown_ = r != nullptr;
  if (!r) {
    overlay_.Reset();
    wxWindow::Refresh(false);
  }
}

XRect EasySplit::GetPlacement() {
  wxRect r = GetRect();
  return XRect{r.x, r.y, r.x + r.width, r.y + r.height};
}

void EasySplit::SetPlacement(const XRect& r) {
  SetSize(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
  Show();
}

XSize EasySplit::ParentClientSize() {
  wxWindow* p = GetParent();
  if (!p) return {};
  wxSize s = p->GetClientSize();
  return {s.x, s.y};
}

void EasySplit::SaveFocus() { focus_ = wxWindow::FindFocus(); }

void EasySplit::RestoreFocus() {
  // The weak reference is null if the saved window has been destroyed meanwhile.
  if (focus_ && wxWindow::FindFocus() != focus_.get()) focus_->SetFocus();
}

void EasySplit::OnPaintEvent(wxPaintEvent&) {
  wxPaintDC dc(this);
  // The surface must be brought up to date before its size is read for the copy.
  EnsureSurface();
  const DibCanvas& s = Surface();
  BlitCanvas(dc, s, XRect{0, 0, s.Width(), s.Height()}, 0, 0);
}

void EasySplit::OnTimerEvent(wxTimerEvent&) { TimerMessage(); }

void EasySplit::OnMouse(wxMouseEvent& e) {
  const int x = e.GetX(), y = e.GetY();
  if (e.GetEventType() == wxEVT_LEFT_DOWN) OnLButtonDown(x, y);
  else if (e.GetEventType() == wxEVT_LEFT_UP) OnLButtonUp(x, y);
  else if (e.GetEventType() == wxEVT_LEFT_DCLICK) OnLButtonDblClk(x, y);
  else if (e.GetEventType() == wxEVT_MOTION) OnMouseMove(x, y);
  else if (e.GetEventType() == wxEVT_LEAVE_WINDOW && !HasCapture()) OnMouseLeave();
}

void EasySplit::OnCaptureLost(wxMouseCaptureLostEvent&) {
  // The system has already taken the capture away, so a running drag is ended here instead of
  // waiting for a button release that may never arrive.
  if (DragRunning()) DragSplitter(kDragEnd, 0, 0);
}

}  // namespace replacer
