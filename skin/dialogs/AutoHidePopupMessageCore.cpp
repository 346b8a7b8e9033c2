/*
 * Runs and draws a passing text popup, and decides whether one is used at all. StartPopup arms a
 * repeating timer, its ticks add up the time shown, and PaintPopup draws on the surface it is
 * given.
 */
#include "skin/dialogs/AutoHidePopupMessageCore.h"

#include "skin/DibCanvas.h"

void AutoHidePopupMessageCore::StartPopup() {
  elapsedMs_ = 0;
  StartDialogTimer(kTimerId, kTickMs);
}

void AutoHidePopupMessageCore::OnPopupTick() {
  elapsedMs_ += kTickMs;
  // Time goes on counting while Ctrl is held; otherwise the tenth tick, at 500 ms, closes the
  // popup.
  if (!IsCtrlHeldNow() && elapsedMs_ >= kShowMs) {
    StopDialogTimer(kTimerId);
    EndDialogWith(kIdCancel);
  }
}

void AutoHidePopupMessageCore::PaintPopup(DibCanvas* dc, const XRect& client) const {
  if (!dc || !dc->IsActive()) return;
  dc->FillSolidRect(0, 0, 33333, 33333, kFillColor);
  dc->FrameRect(client, RGB(0, 0, 0));
  dc->SetTextColor(RGB(255, 255, 255));
  dc->SetBkMode(kTransparent);
  unsigned oldAlign = dc->SetTextAlign(kTaCenter);
  const SkinFont* oldFont = dc->SelectFont(nullptr);
  dc->TextOut(client.left / 2 + client.right / 2, client.top / 2 + client.bottom / 2 - 10, text);
  dc->SelectFont(oldFont);
  dc->SetTextAlign(oldAlign);
}

bool NoticeUsesPopup(bool ctrlHeld, bool editingModeA, bool editingModeB) {
  return !ctrlHeld && (editingModeA || editingModeB);
}
