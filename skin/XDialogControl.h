// A real control of a skinned dialog (button, check box, edit field, list, static text), as the
// skin's core sees it. Skin objects bind to controls by their numeric id; the user-interface
// side wraps its windows in this interface, and tests use fakes.
#pragma once

#include <string>

#include "skin/Geometry.h"

class XDialogControl {
 public:
  enum class Kind { Other, Static, PushButton, CheckBox, RadioButton, Edit, List };

  virtual ~XDialogControl() = default;
  virtual int Id() const = 0;
  virtual Kind GetKind() const = 0;
  virtual bool IsVisible() const = 0;
  virtual void Show(bool show) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void Enable(bool enable) = 0;
  virtual bool HasFocus() const = 0;
  virtual void SetFocus() = 0;
  // Check state of a check box or radio button (false for others).
  virtual bool GetCheck() const = 0;
  virtual void SetCheck(bool checked) = 0;
  // Window text, Windows-1255.
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // Position in the dialog's client area; right and bottom exclusive.
  virtual XRect GetRect() const = 0;
  virtual void SetRect(const XRect& rect) = 0;
  // Redraws the control at once.
  virtual void Redraw() = 0;
  // Acts as if the user clicked it (a button press, a check toggle).
  virtual void Click() = 0;
};
