// The search progress dialog: shown modally while a search runs in the foreground, it polls the
// search every 40 ms, shows a bar that fills from right to left and three lines of counts, asks
// the search to stop when the user presses its button, and closes when the search has finished.
#pragma once

#include <string>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"
#include "skin/dialogs/DialogCore.h"

class DibCanvas;

class ProgressBarCore : public DialogCore {
 public:
  static constexpr unsigned kTimerId = 0;
  static constexpr int kTickMs = 40;
  static constexpr int kBarId = 1125;
  static constexpr COLORREF kBackColor = RGB(200, 230, 255);
  static constexpr COLORREF kBarDark = RGB(93, 148, 255);
  static constexpr COLORREF kBarLight = RGB(165, 208, 255);
  static constexpr COLORREF kTextColor = RGB(0, 93, 172);
  static constexpr int kTextRight = 300;
  static constexpr int kLineY[3] = {55, 75, 95};

  // The dialog's initialisation. The polling starts here too, so that a dialog that is never
  // painted still closes.
  void InitProgress();
  // One tick of the polling timer.
  void OnProgressTick();
  // The stop button, Enter and Escape: the search is asked to stop; the dialog stays open until
  // a tick finds the search finished.
  void OnStop();

  // The face: background, bar and texts; bar is the progress control's place (left, top, right,
  // bottom as its window rectangle gives them). Restarts the polling.
  void PaintProgress(DibCanvas* dc, const XRect& client, const XRect& bar);
  // The bar for progress (g_SearchProgress + 0.05, kept within 0..1), filled from the right.
  static void DrawBar(DibCanvas* dc, const XRect& bar, double progress);

  static std::string Caption();
  static std::string StopText();
};
