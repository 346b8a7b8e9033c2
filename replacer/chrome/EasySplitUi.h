// The docking panel window: EasySplitCore on a window of its own that paints itself. The core
// draws into its pixel surface; the paint handler shows that surface in one copy. Hosted windows
// are children of this window; the owner keeps them alive.
#pragma once

#include <wx/overlay.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <map>
#include <memory>

#include "replacer/chrome/EasySplitCore.h"

namespace replacer {

class EasySplit : public wxWindow, public EasySplitCore, private SplitHost {
 public:
  EasySplit();
  ~EasySplit() override;

  // Creates the window as a child of parent (off-screen until the first tick when rect is
  // null), starts the 30 ms timer. False (after "ERROR: fail to allocate ID while calling
  // EasySplit::Init !") when the parent has no 4 free control ids among 1..999.
  bool Init(wxWindow* parent, const wxRect* rect, unsigned flags, bool columnsRightToLeft, bool rowsBottomUp);

  using EasySplitCore::Refresh;
  using EasySplitCore::SetBarWindow;
  using EasySplitCore::SetPanelWindow;
  int SetPanelWindow(int id, wxWindow* wnd) { return EasySplitCore::SetPanelWindow(id, HostFor(wnd)); }
  int SetBarWindow(int panelId, int barId, wxWindow* wnd) {
    return EasySplitCore::SetBarWindow(panelId, barId, HostFor(wnd));
  }
  // The hosted-window record of a child window (made on first use; null for null), for item
  // actions that put a window into a panel.
  HostedWindow* HostFor(wxWindow* wnd);
  int ControlId() const { return controlId_; }
  // The cursor the component set last (for tests).
  int CursorKind() const { return cursorKind_; }
  // Whether the drag tracker is drawn.
  bool TrackerShown() const { return trackerShown_; }

 private:
  // SplitHost
  void InvalidateArea(const XRect& r) override;
  void CaptureSplitMouse() override;
  void ReleaseSplitMouse() override;
  void SetCursorKind(int cursor) override;
  void TrackMouseLeave() override {}
  void ShowSplitTooltip(const std::string& text) override;
  void DrawTracker(const XRect* r) override;
  XRect GetPlacement() override;
  void SetPlacement(const XRect& r) override;
  XSize ParentClientSize() override;
  void SaveFocus() override;
  void RestoreFocus() override;

  void OnPaintEvent(wxPaintEvent& e);
  void OnTimerEvent(wxTimerEvent& e);
  void OnMouse(wxMouseEvent& e);
  void OnCaptureLost(wxMouseCaptureLostEvent& e);

  wxTimer timer_;
  wxOverlay overlay_;
  bool trackerShown_ = false;
  int controlId_ = 0;
  int cursorKind_ = kCursorArrow;
  wxWeakRef<wxWindow> focus_;
  std::map<wxWindow*, std::unique_ptr<HostedWindow>> hosted_;
};

}  // namespace replacer
