// Pages of containers, the displayed test, the opaque-pixel test and the dialog's tooltip.
#include "platform/Clock.h"
#include "skin/SkinBitmap.h"
#include "skin/XDialogBehaviour.h"
#include "skin/XDialogControl.h"

// The nearest object upwards with a page of its own decides; -1 means that none was found within
// 64 levels. With ofParent the search skips the object itself.
int XDialogBehaviour::GetActivePage(XDialogObject* object, bool ofParent) {
  XDialogObject* o = object ? (ofParent ? object->parent : object) : nullptr;
  for (int depth = 0; o && depth < 64; o = o->parent, ++depth)
    if (o->LocalCurPage != -1) return o->LocalCurPage;
  return -1;
}

// An object is displayed when it and its ancestors up to the root all pass the same tests. A chain
// of more than 64 objects counts as not displayed, which also ends a looped one.
bool XDialogBehaviour::IsObjectDisplayed(XDialogObject* object) {
  int depth = 0;
  for (XDialogObject* o = object; depth < 64; o = o->parent, ++depth) {
    if (!o || !o->UsrVsbl || !o->CscdVsbl || (o->ObjState & StateHidden)) return false;
    if (o->rect.left == o->rect.right || o->rect.top == o->rect.bottom) return false;
    int page = GetActivePage(o, true);
    // Each bit of PgMsk stands for a page, modulo 32: a mask of 5 shows the object on pages 0 and
    // 2, and again on 32.
    if (page != -1 && !((o->PgMsk >> (static_cast<unsigned>(page) % 32u)) & 1u)) return false;
    if (!o->parent) return true;
  }
  return false;
}

bool XDialogBehaviour::IsPixelOpaqueAt(XDialogObject* o, XPoint point) {
  if (!o || !o->opaqueDetector || o->transparentColor == kNoColor) return true;
  const int dx = point.x - o->rect.left, dy = point.y - o->rect.top;
  COLORREF pixel = 0;
  // The bitmap is read before the bounds so that an object without one is always opaque.
  if (!DrawnBitmapPixel(o, 0, 0, &pixel)) return true;
  if (dx < 0 || dy < 0 || dx >= o->rect.right - o->rect.left || dy >= o->rect.bottom - o->rect.top) return false;
  // A point inside the object but beyond its bitmap counts as opaque.
  if (!DrawnBitmapPixel(o, dx, dy, &pixel)) return true;
  return pixel != o->transparentColor;
}

void XDialogBehaviour::EnableTooltips(bool enable) {
  if (enable) {
    tooltipsEnabled_ = true;
    if (!tooltipWindow_) {
      tooltipWindow_ = CreateTooltipWindow();
      // If the window could not be created, tooltips stay off and the next call with true tries
      // again.
      tooltipsEnabled_ = tooltipWindow_;
    }
    return;
  }
  // The text shown goes away before the tooltips are switched off.
  if (tooltipWindow_ && tooltipsEnabled_) ShowTooltipText(std::string());
  tooltipsEnabled_ = false;
}

void XDialogBehaviour::SetTooltipText(std::string text) {
  if (!tooltipWindow_ || !tooltipsEnabled_) return;
  // A text of nothing but spaces is shown as an empty one.
  if (text.find_first_not_of(' ') == std::string::npos) text.clear();
  ShowTooltipText(text);
}

void XDialogBehaviour::ShowTooltipText(const std::string& text) {
  if (!tooltipWindow_ || !tooltipsEnabled_) return;
  const std::int64_t now = plat::NowMs();
  // Taken as unsigned, a clock that went back gives a huge age, so the text is updated and not
  // held back.
  const auto since = static_cast<std::uint64_t>(now - tooltipTime_);
  if (since <= static_cast<std::uint64_t>(kTooltipSameTextMs) && text == tooltipText_) return;
  if (!toolRegistered_ || since > static_cast<std::uint64_t>(kTooltipReRegisterMs)) {
    TooltipAddTool();
    toolRegistered_ = true;
  }
  TooltipUpdate(text);
  // The time is that of the last real update; repeats skipped above do not extend it.
  tooltipTime_ = now;
  tooltipText_ = text;
}

// On false, *pixel is left as it was. The bounds are those of the canvas, not of the view within
// it.
bool XDialogBehaviour::DrawnBitmapPixel(const XDialogObject* o, int dx, int dy, COLORREF* pixel) {
  const auto* bitmap = static_cast<const SkinBitmap*>(o ? o->drawnBitmap : nullptr);
  if (!bitmap || !bitmap->IsCreated()) return false;
  const DibCanvas* dc = bitmap->GetDC();
  const int x = bitmap->ViewX() + dx, y = bitmap->ViewY() + dy;
  if (x < 0 || y < 0 || x >= dc->Width() || y >= dc->Height()) return false;
  *pixel = dc->GetPixel(x, y);
  return true;
}
