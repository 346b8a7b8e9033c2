// A real wx control of a skinned dialog, as the skin's core sees it.
#pragma once

#include <type_traits>  // wx/weakref.h needs it first

#include <wx/weakref.h>
#include <wx/window.h>

#include "skin/XDialogControl.h"

class WxDialogControl final : public XDialogControl {
 public:
  explicit WxDialogControl(wxWindow* window) : window_(window) {}

  wxWindow* Window() const { return window_.get(); }

  int Id() const override;
  Kind GetKind() const override;
  bool IsVisible() const override;
  void Show(bool show) override;
  bool IsEnabled() const override;
  void Enable(bool enable) override;
  bool HasFocus() const override;
  void SetFocus() override;
  bool GetCheck() const override;
  void SetCheck(bool checked) override;
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  XRect GetRect() const override;
  void SetRect(const XRect& rect) override;
  void Redraw() override;
  void Click() override;

 private:
  wxWeakRef<wxWindow> window_;
};
