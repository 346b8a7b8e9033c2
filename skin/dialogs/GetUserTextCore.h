// The one-line text prompt: a caption, a starting text, and the user's text on confirmation.
#pragma once

#include <string>

#include "foundation/draw/Color.h"

class DibCanvas;

class GetUserTextCore {
 public:
  static constexpr int kEditId = 1024;
  static constexpr COLORREF kFillColor = RGB(221, 234, 255);

  // Set before the dialog runs (Windows-1255); text holds the user's text after kIdOk and is
  // left as it was after kIdCancel.
  std::string text;
  std::string caption;

  // The face: (0, 0, 800, 300) in the fill colour.
  static void PaintFill(DibCanvas* dc);
  static std::string OkText();
  static std::string CancelText();
};
