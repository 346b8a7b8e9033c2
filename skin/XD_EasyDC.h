// An off-screen surface over a window's client area for drawing outside of a paint: filled with
// the button-face colour (or a copy of what the window shows), drawn into, and copied to the
// window in one step when it goes out of scope unless told not to.
#pragma once

#include <wx/window.h>

#include "skin/DibCanvas.h"

class XD_EasyDC {
 public:
  // width and height of 0 take the client area's.
  XD_EasyDC(wxWindow* window, bool copyWindow, int width = 0, int height = 0);
  ~XD_EasyDC();
  XD_EasyDC(const XD_EasyDC&) = delete;
  XD_EasyDC& operator=(const XD_EasyDC&) = delete;

  DibCanvas* GetMemDC() { return &canvas_; }
  void SetNoCopyBack(bool on) { noCopyBack_ = on; }

 private:
  wxWindow* window_;
  DibCanvas canvas_;
  bool noCopyBack_ = false;
  int width_ = 0;
  int height_ = 0;
};
