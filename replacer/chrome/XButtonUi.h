// Replacer's bitmap button: XButtonCore on a control of its own that paints itself (a native
// button cannot be drawn by its owner here). A click is a wxEVT_BUTTON command event with the
// button's id, processed at once (it reaches the parent through the usual propagation).
#pragma once

#include <wx/control.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <string>

#include "replacer/chrome/XButtonCore.h"

namespace replacer {

class XButton : public wxControl, public XButtonCore, private XButtonHost {
 public:
  XButton();
  XButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size);
  ~XButton() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size);

  using XButtonCore::SetFont;
  // The radio group of up to fifteen buttons (nulls allowed).
  void SetRadioGroup(XButton* b1, XButton* b2 = nullptr, XButton* b3 = nullptr, XButton* b4 = nullptr,
                     XButton* b5 = nullptr, XButton* b6 = nullptr, XButton* b7 = nullptr, XButton* b8 = nullptr,
                     XButton* b9 = nullptr, XButton* b10 = nullptr, XButton* b11 = nullptr, XButton* b12 = nullptr,
                     XButton* b13 = nullptr, XButton* b14 = nullptr, XButton* b15 = nullptr);
  // Lays the radio group out as a strip of tabs overlapping by overlap pixels; fillToEdges adds
  // disabled filler buttons out to the parent's edges.
  void SetTabControlLayout(int overlap, bool fillToEdges, bool disableFirst, bool disableLast);
  // Lines the parent's controls with these ids (0 entries: a group gap) up from left to right.
  void ArrangeControls(const int* ids, int count, int gap, int groupGap, bool visibleOnly);
  XButton* LeftFiller() const { return leftFiller_.get(); }
  XButton* RightFiller() const { return rightFiller_.get(); }
  wxSize DoGetBestSize() const override { return wxSize(40, 40); }
  bool AcceptsFocus() const override { return true; }

 private:
  // XButtonHost
  void SendCommand() override;
  void RepaintButton() override { Refresh(false); }
  void CaptureButtonMouse() override;
  void ReleaseButtonMouse() override;
  void TakeFocus() override;
  bool ButtonHasFocus() override { return wxWindow::FindFocus() == this; }
  bool ButtonEnabled() override { return IsEnabled(); }
  void StartTimer(int ms) override { timer_.Start(ms); }
  void StopTimer() override { timer_.Stop(); }
  void ShowButtonTooltip(const std::string& text) override;
  std::string ButtonText() override;
  void SetButtonText(const std::string& text) override;
  XSize ButtonClientSize() override;

  void Bindings();
  void OnPaintEvent(wxPaintEvent& e);
  void OnMouse(wxMouseEvent& e);
  void OnKey(wxKeyEvent& e);
  XButton* MakeFiller(const char* text, const wxRect& r, int styleKind);

  wxTimer timer_;
  // The fillers are siblings: the parent may destroy them first.
  wxWeakRef<XButton> leftFiller_;
  wxWeakRef<XButton> rightFiller_;
};

}  // namespace replacer
