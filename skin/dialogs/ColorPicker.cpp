/*
 * Takes a colour from the pixels of a painted skin dialog and shows it in the sample and gradient
 * objects. A press or drag goes through PickColorAt, which tests the point and reads the pixel, to
 * ShowColor, which recolours the skin only where the colour has changed. The colours last shown
 * are shared program-wide, so Init has to reset them before picking, and Accept copies the
 * sample's into the result.
 */
#include "skin/dialogs/ColorPicker.h"

#include <algorithm>

#include "skin/XDialogCore.h"

namespace {

COLORREF g_lastSampleColor = kNoColor;
COLORREF g_lastGradientColor = kNoColor;

bool InsideShrunk(const XDialogObject* o, XPoint p) {
  if (!o || !o->IsPlaced()) return false;
  return p.x >= o->rect.left + 1 && p.x <= o->rect.right - 1 && p.y >= o->rect.top + 1 && p.y <= o->rect.bottom - 1;
}

}  // namespace

COLORREF ColorPickerCore::LastSampleColor() { return g_lastSampleColor; }
COLORREF ColorPickerCore::LastGradientColor() { return g_lastGradientColor; }

void ColorPickerCore::Init() {
  // Cleared first so that ShowColor finds a difference and fills this skin, even with the colour
  // an earlier picker showed.
  g_lastSampleColor = kNoColor;
  g_lastGradientColor = kNoColor;
  ShowColor(color, true);
  ready = true;
}

int ColorPickerCore::HitArea(XPoint p) const {
  int area = -1;
  if (InsideShrunk(skin_.FindObject(kPictureName, false, true), p)) area = 0;
  if (InsideShrunk(skin_.FindObject(kGradient1Name, false, true), p)) area = 1;
  if (InsideShrunk(skin_.FindObject(kGradient2Name, false, true), p)) area = 1;
  return area;
}

bool ColorPickerCore::PickColorAt(XPoint p, const DibCanvas& surface, COLORREF* picked, int* area) const {
  if (!surface.IsActive() || p.x < 0 || p.y < 0 || p.x >= surface.Width() || p.y >= surface.Height()) return false;
  const int a = HitArea(p);
  if (a < 0) return false;
  *picked = surface.GetPixel(p.x, p.y);
  *area = a;
  return true;
}

void ColorPickerCore::SetFill(XDialogObject* object, bool second, COLORREF c) {
  if (!object) return;
  for (int key = 0; key < kStateLooks; ++key) {
    XDialogObjectLook* look = object->GetStateLook(key, true);
    if (!look) continue;
    // A look not read yet would be read from the skin at its next drawing, over the colour set
    // here: it is read first.
    if (!look->read && !object->ObjSection.empty())
      skin_.ReadStateLook(object, skin_.BaseLook(object), look, object->rect, nullptr);
    (second ? look->fillColor2 : look->fillColor1) = c;
  }
  InvalidateObject(object);
}

void ColorPickerCore::ShowColor(COLORREF c, bool withGradients) {
  if (c != g_lastSampleColor) {
    g_lastSampleColor = c;
    SetFill(skin_.FindObject(kSampleName, false, true), false, c);
  }
  if (withGradients && c != g_lastGradientColor) {
    g_lastGradientColor = c;
    // The colour becomes the second fill of one strip and the first fill of the other; their
    // opposite fills are left alone.
    SetFill(skin_.FindObject(kGradient1Name, false, true), true, c);
    SetFill(skin_.FindObject(kGradient2Name, false, true), false, c);
  }
}

void ColorPickerCore::OnMouseMove(bool leftButtonDown, XPoint client, const DibCanvas& surface) {
  const bool pressed = leftButtonDown || pressLatch_;
  // The latch is spent by one query, even when the picker is not ready yet.
  pressLatch_ = false;
  if (!ready || !pressed) return;
  COLORREF picked = 0;
  int area = -1;
  // A pick from the strips changes the sample alone, so the strips keep their colours while the
  // cursor moves along them.
  if (PickColorAt(client, surface, &picked, &area)) ShowColor(picked, area == 0);
}

void ColorPickerCore::OnLButtonDown(XPoint client, const DibCanvas& surface) {
  pressLatch_ = true;
  OnMouseMove(true, client, surface);
}

void ColorPickerCore::Accept() { color = g_lastSampleColor; }

COLORREF ColorPickerCore::HueBrightnessAt(int x, int y, int width, int height) {
  if (width < 1) width = 1;
  if (height < 2) height = 2;
  // Hue in six sectors of 256 steps.
  const int h = std::clamp(x, 0, width - 1) * 1535 / std::max(width - 1, 1);
  // h runs from 0 to 1535, so sector is 0 to 5. With width 1536, x = 300 gives h 300, sector 1 and
  // f 44: red 211, green 255, blue 0.
  const int sector = h / 256;
  const int f = h % 256;
  int r = 0, g = 0, b = 0;
  switch (sector) {
    case 0:
      r = 255;
      g = f;
      break;
    case 1:
      r = 255 - f;
      g = 255;
      break;
    case 2:
      g = 255;
      b = f;
      break;
    case 3:
      g = 255 - f;
      b = 255;
      break;
    case 4:
      r = f;
      b = 255;
      break;
    default:
      r = 255;
      b = 255 - f;
      break;
  }
  const int yy = std::clamp(y, 0, height - 1);
  const int mid = (height - 1) / 2;
  // With height 101, mid is 50: at y = 25, t is 127 and a zero channel rises to 128; at y = 75, t
  // is again 127 and a full channel drops to 127.
  if (yy <= mid) {
    // White at the top to the full hue at the middle.
    const int t = mid > 0 ? yy * 255 / mid : 255;
    r = 255 - (255 - r) * t / 255;
    g = 255 - (255 - g) * t / 255;
    b = 255 - (255 - b) * t / 255;
  } else {
    // The full hue to black at the bottom.
    const int t = (height - 1 - yy) * 255 / std::max(height - 1 - mid, 1);
    r = r * t / 255;
    g = g * t / 255;
    b = b * t / 255;
  }
  return RGB(r, g, b);
}

void ColorPickerCore::PaintHueBrightness(DibCanvas* canvas, int width, int height) {
  if (!canvas || !canvas->Create(width, height, RGB(255, 255, 255))) return;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) canvas->SetPixel(x, y, HueBrightnessAt(x, y, width, height));
}
