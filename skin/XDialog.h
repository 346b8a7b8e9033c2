// The base classes of every skinned window: a wx window whose face is drawn from its XDL skin
// file. The skin's logic lives in XDialogCore and XDialogBehaviour; XDialogWindow gives it the
// window: the controls, the timers, the window's frame and size, and the paint that shows the
// drawn surface with one copy. It comes in two forms with the same core and behaviour:
//
//   XDialog       a top-level wxDialog (the main window and the dialogs);
//   XDialogPanel  a wxPanel, a skinned child window inside another window (the side panels and
//                 the player inside the main window).
//
// A derived dialog is made from its XRC resource (CreateFromResource) or as a plain window
// (Create), handles wxEVT_INIT_DIALOG, and there calls InitXDialog first with its class name,
// "Dialog", "Galery.xdl", true, false, its dialog id and an empty resource file name. A panel
// gets no wxEVT_INIT_DIALOG of its own when it is shown: its owner calls InitDialog() (or
// InitXDialog directly) once the panel is made.
//
// What only a top-level window has is left out of the child form: a frame type, a shape for
// rounded corners, maximising. Its position is within its parent, and the "screen" that sizes
// given in percent refer to is the parent's client area.
#pragma once

#include <wx/dialog.h>
#include <wx/overlay.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "skin/WxDialogControl.h"
#include "skin/XDialogBehaviour.h"

class XDialogTimer;

template <class Base>
class XDialogWindow : public Base, public XDialogBehaviour {
 public:
  XDialogWindow(unsigned idd, wxWindow* parent);
  ~XDialogWindow() override;

  // Whether this is the top-level form (a dialog) rather than a child window.
  static constexpr bool kTopLevel = std::is_base_of_v<wxTopLevelWindow, Base>;

  // Timers by number, as the dialog's own timers: each tick calls OnTimer(id).
  void SetDialogTimer(unsigned id, int periodMs);
  void KillDialogTimer(unsigned id);
  bool IsDialogTimerRunning(unsigned id) const;

  wxWindow* ParentWindow() const { return parent_; }
  XDialogControl* FindDialogItem(int id) override;
  XDialogControl* FindOwnDialogItem(int id) override;

 protected:
  // The paint: a surface of the client size (plus a margin) filled with the erase colour, the
  // objects drawn into it, OnCustomDraw, then one copy to the window.
  void OnPaint(wxPaintEvent& event);
  void OnEraseBackground(wxEraseEvent& event);
  void OnSize(wxSizeEvent& event);

  // Window operations of XDialogCore.
  void NumberStaticChildren() override;
  void InitDialogControls() override;
  void StartSkinTimer(int periodMs) override;
  void StopTimers() override;
  XRect WindowNormalRect() override;
  void ForceFrameType(int type) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void RestoreWindow() override;
  void MaximizeWindow() override;
  void RedrawFrame() override;
  void InvalidateObjectRect(const XDialogObject* object) override;
  void ApplyCornerSize(int cornerSize) override;
  XSize ClientSize() override;
  void InvalidateAll(bool erase) override;
  std::vector<XDialogControl*> ChildControls() override;
  void RefreshChildWindows() override;

 public:
  // Without a surface: draws onto the window at once through an off-screen copy.
  void LayoutAndDraw(DibCanvas* dc, const XRegion* clip) override;
  // Shows the nesting message of the last pass once, after the paint.
  void ReportNestingLater();

  // ---- Mouse and window operations of XDialogBehaviour (XDialogBehaviourUi.cpp) ----
 protected:
  // Feeds the window's mouse events into the behaviour's entry points.
  void BindBehaviourEvents();
  void InvalidateWindowRect(const XRect& rect) override;
  void PaintWindowNow() override;
  void SetMouseCapture(bool capture) override;
  bool MouseButtonDown() override;
  bool AnyWindowHasFocus() override;
  XDialogControl* FocusedControl() override;
  bool NavigationKeyDown() override;
  bool WindowMaximized() override;
  XPoint WindowOrigin() override;
  void SetWindowOrigin(XPoint origin) override;
  void SetDialogCursor(int cursor) override;
  void PostItemCommand(int id) override;
  void ShowMessageBox(const std::string& text) override;
  void CancelDialog() override;
  XRect ScreenRect() override;
  void SetWindowNormalRect(const XRect& rect) override;
  void TooltipAddTool() override;
  void TooltipUpdate(const std::string& text) override;
  void DrawDragRect(const XRect* rect) override;

 private:
  wxOverlay dragOverlay_;

 private:
  wxWindow* parent_ = nullptr;
  std::map<unsigned, std::unique_ptr<XDialogTimer>> timers_;
  std::map<int, std::unique_ptr<WxDialogControl>> controls_;
  int waitDepth_ = 0;
  DibCanvas paintCanvas_;
  bool nestingQueued_ = false;
};

extern template class XDialogWindow<wxDialog>;
extern template class XDialogWindow<wxPanel>;

class XDialog : public XDialogWindow<wxDialog> {
 public:
  XDialog(unsigned idd, wxWindow* parent);

  // Makes the window from the dialog of that name in the loaded XRC resources.
  bool CreateFromResource(const wxString& name);
  // Makes a plain window.
  bool Create(const wxString& title, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxDEFAULT_DIALOG_STYLE);
};

class XDialogPanel : public XDialogWindow<wxPanel> {
 public:
  // parent: the window the panel lies in (required).
  XDialogPanel(unsigned idd, wxWindow* parent);

  // Makes the panel from the panel of that name in the loaded XRC resources.
  bool CreateFromResource(const wxString& name);
  // Makes a plain panel.
  bool Create(const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxTAB_TRAVERSAL | wxBORDER_NONE);
};
