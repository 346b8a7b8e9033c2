// The base class of every skinned dialog: a wx dialog whose face is drawn from its XDL skin
// file. The skin's logic lives in XDialogCore; this class gives it the window: the controls,
// the timers, the window's frame and size, and the paint that shows the drawn surface with one
// copy.
//
// A derived dialog is made from its XRC resource (CreateFromResource) or as a plain window
// (Create), handles wxEVT_INIT_DIALOG, and there calls InitXDialog first with its class name,
// "Dialog", "Galery.xdl", true, false, its dialog id and an empty resource file name.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <vector>

#include "skin/WxDialogControl.h"
#include "skin/XDialogCore.h"

class XDialog : public wxDialog, public XDialogCore {
 public:
  XDialog(unsigned idd, wxWindow* parent);
  ~XDialog() override;

  // Makes the window from the dialog of that name in the loaded XRC resources.
  bool CreateFromResource(const wxString& name);
  // Makes a plain window.
  bool Create(const wxString& title, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxDEFAULT_DIALOG_STYLE);

  // Timers by number, as the dialog's own timers: each tick calls OnTimer(id).
  void SetDialogTimer(unsigned id, int periodMs);
  void KillDialogTimer(unsigned id);
  bool IsDialogTimerRunning(unsigned id) const;

  wxWindow* ParentWindow() const { return parent_; }
  XDialogControl* FindDialogItem(int id) override;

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

 private:
  class Timer;
  wxWindow* parent_ = nullptr;
  std::map<unsigned, std::unique_ptr<Timer>> timers_;
  std::map<int, std::unique_ptr<WxDialogControl>> controls_;
  int waitDepth_ = 0;
  DibCanvas paintCanvas_;
  bool nestingQueued_ = false;
};
