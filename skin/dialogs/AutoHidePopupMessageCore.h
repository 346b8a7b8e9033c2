// The passing notice: a plain text popup that closes half a second after it opens unless Ctrl
// is held, and then at the first tick after Ctrl is released. Enter and Escape close it at once.
#pragma once

#include <string>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"
#include "skin/dialogs/DialogCore.h"

class DibCanvas;

class AutoHidePopupMessageCore : public DialogCore {
 public:
  static constexpr unsigned kTimerId = 0;
  static constexpr int kTickMs = 50;
  static constexpr int kShowMs = 500;
  static constexpr COLORREF kFillColor = RGB(186, 0, 96);

  // The message (Windows-1255), set before the dialog runs.
  std::string text;

  // The dialog's initialisation: the clock starts at 0 with a 50 ms timer.
  void StartPopup();
  // One tick of the timer.
  void OnPopupTick();
  int ElapsedMs() const { return elapsedMs_; }

  // The face, drawn into a surface whose client rectangle (exclusive) is client.
  void PaintPopup(DibCanvas* dc, const XRect& client) const;

 private:
  // Each popup keeps its own clock, so a second one does not reset the first's.
  int elapsedMs_ = 0;
};

// Whether a passing notice is shown as the popup (true) or as a message box with an OK button:
// the popup when Ctrl is not held and the main window is in one of its two editing modes.
bool NoticeUsesPopup(bool ctrlHeld, bool editingModeA, bool editingModeB);
