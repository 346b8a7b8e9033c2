/*
 * Polls the search on a timer and paints its state. Each tick either finds the search finished and
 * ends the dialog, or repaints with the refreshed globals. Stopping only sends a request, so the
 * closing still comes from a tick.
 */
#include "skin/dialogs/ProgressBarCore.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "skin/DibCanvas.h"
#include "skin/Gradients.h"
#include "skin/dialogs/SearchProgress.h"

std::string ProgressBarCore::Caption() { return cp1255::W("  החיפוש מתבצע כעת , אנא המתן ..."); }
std::string ProgressBarCore::StopText() { return cp1255::W("הפסק"); }

void ProgressBarCore::InitProgress() { StartDialogTimer(kTimerId, kTickMs); }

void ProgressBarCore::OnProgressTick() {
  if (SearchProgressText()) {
    // The timer is stopped before the dialog ends, so no further tick ends it twice. A finished
    // search also closes with kIdCancel.
    StopDialogTimer(kTimerId);
    EndDialogWith(kIdCancel);
    return;
  }
  RepaintNow();
}

void ProgressBarCore::OnStop() { SearchStop(); }

void ProgressBarCore::DrawBar(DibCanvas* dc, const XRect& bar, double progress) {
  if (!dc || !dc->IsActive()) return;
  const int L = bar.left, T = bar.top, R = bar.right, B = bar.bottom;
  const int W = R - L + 1;
  // NaN and out-of-range values are kept within the bar too.
  double f = progress + 0.05;
  // The negated test also catches NaN, for which every comparison is false.
  if (!(f >= 0)) f = 0;
  f = std::min(f, 1.0);
  // With L = 20, R = 320 and f = 0.5, W is 301 and m is 169: the gradient runs from 169 to 320 and
  // white covers 20 to 169. At f = 1, m is 19 and the white width is 0.
  const int m = static_cast<int>(R - W * f);
  XRect filled{m, T, R, B};
  FillGradientRect(dc, &filled, kBarDark, kBarLight, kGradientTopDown, 16, 30, 0);
  dc->FillSolidRect(L, T, m + 1 - L, B - T, RGB(255, 255, 255));
  dc->FrameRect(XRect{L - 1, T - 1, R + 1, B + 1}, kTextColor);
}

void ProgressBarCore::PaintProgress(DibCanvas* dc, const XRect& client, const XRect& bar) {
  if (dc && dc->IsActive()) {
    dc->FillSolidRect(client, kBackColor);
    DrawBar(dc, bar, g_SearchProgress);
    dc->SetTextColor(kTextColor);
    dc->SetBkMode(kTransparent);
    unsigned oldAlign = dc->SetTextAlign(kTaRight);
    const SkinFont* oldFont = dc->SelectFont(nullptr);
    const std::string* lines[3] = {&g_SearchProgressScanned, &g_SearchProgressBooks, &g_SearchProgressHits};
    for (int i = 0; i < 3; ++i) dc->TextOut(kTextRight, kLineY[i], *lines[i]);
    dc->SelectFont(oldFont);
    dc->SetTextAlign(oldAlign);
  }
  StartDialogTimer(kTimerId, kTickMs);
}
