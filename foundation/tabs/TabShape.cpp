/*
 * Computes a tab's colours and pixel geometry without drawing anything. MakeTabShape comes first
 * for the geometry: TabRowSpan and SelectedFrameFill expect the rectangles it has adjusted.
 * Colours and gradient bands depend only on their arguments, and nothing is kept between calls.
 */
#include "foundation/tabs/TabShape.h"

#include <algorithm>
#include <cmath>

#include "foundation/draw/DrawUtils.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

int Channel(int top, int bottom, int j) {
  // The + 1 makes a rising channel overshoot at j = 7, so the clamp is needed: 100 to 200 gives
  // 201, cut to 200. A falling one ends one short, 200 to 100 at 101.
  double v = top + j / 7.0 * (bottom - top + 1);
  v = std::clamp(v, static_cast<double>(std::min(top, bottom)), static_cast<double>(std::max(top, bottom)));
  return static_cast<int>(v);
}
}  // namespace

TabShapeColors TabColors(bool selected, COLORREF tabColor, COLORREF selectedColor, COLORREF selectedFill) {
  TabShapeColors c;
  if (!selected) {
    c.top = BlendColors(kWhite, tabColor, 20);
    c.bottom = BlendColors(kWhite, tabColor, 5);
    c.line = BlendColors(BlendColors(selectedColor, kBlack, 30), kWhite, 30);
  } else {
    c.top = BlendColors(kWhite, selectedColor, 10);
    c.bottom = BlendColors(kWhite, selectedColor, 5);
    c.line = BlendColors(BlendColors(selectedColor, kBlack, 30), kWhite, 40);
    if (selectedFill != kNoColor) c.top = c.bottom = selectedFill;
  }
  return c;
}

TabShape MakeTabShape(TabRect t, TabRect f, bool selected) {
  TabShape s;
  s.selected = selected;
  s.half = (t.bottom - t.top + 1) / 2;
  t.right -= 2;
  f.top -= 4;
  if (selected) {
    f.right -= 1;
    f.bottom -= 1;
  }
  s.tab = t;
  s.frame = f;
  int h = s.half;
  // The slant is centred on the reduced right edge, so its foot lies h pixels beyond it.
  s.outline = {TabPoint{t.left, t.bottom},   TabPoint{t.left, t.top},         TabPoint{t.left, t.top},
               TabPoint{t.right - h, t.top}, TabPoint{t.right + h, t.bottom}, TabPoint{f.right, t.bottom},
               TabPoint{f.right, f.bottom},  TabPoint{f.left, f.bottom},      TabPoint{f.left, t.bottom}};
  return s;
}

TabSpan TabRowSpan(const TabShape& s, int y) {
  const TabRect& t = s.tab;
  const TabRect& f = s.frame;
  // A pixel is inside when its centre is.
  double cy = y + 0.5;
  if (cy > t.top && cy < t.bottom) {
    double x0 = t.right - s.half;
    double x1 = t.right + s.half;
    // With left 0, right 100, half 10 and rows 0 to 20, row 0 gives xr = 90.5 and the span 0 to
    // 90. The strict tests above also rule out a zero height here.
    double xr = x0 + (cy - t.top) * (x1 - x0) / (t.bottom - t.top);
    return {t.left, static_cast<int>(std::ceil(xr - 0.5))};
  }
  if (cy > t.bottom && cy < f.bottom) return {f.left, f.right};
  return {0, 0};
}

std::array<GradientBand, 8> GradientBands(int top, int bottom, COLORREF topColor, COLORREF bottomColor) {
  std::array<GradientBand, 8> bands{};
  long long h = static_cast<long long>(bottom) - top + 1;
  for (int j = 0; j < 8; ++j) {
    GradientBand& b = bands[j];
    // Below eight rows some bands are empty: with H = 4, band 0 runs from top to top.
    b.first = top + static_cast<int>(h * j / 8);
    b.last = j == 7 ? bottom : top + static_cast<int>(h * (j + 1) / 8);
    b.color = RGB(Channel(GetRValue(topColor), GetRValue(bottomColor), j),
                  Channel(GetGValue(topColor), GetGValue(bottomColor), j),
                  Channel(GetBValue(topColor), GetBValue(bottomColor), j));
  }
  return bands;
}

TabRect SelectedFrameFill(const TabShape& s) {
  return TabRect{s.frame.left, s.frame.top + 6, s.frame.right, s.frame.bottom};
}
