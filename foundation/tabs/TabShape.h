// The geometry and colours of the tab shapes the tab strip draws: trapezoid tabs whose right
// edge slants down over half their height, light vertical gradients in eight bands, and the
// selected tab joined to the frame of the page area below it. Plain numbers, so that the
// drawing rules are checked without a display.
#pragma once

#include <array>

#include "foundation/draw/Color.h"

// A rectangle as the tab control gives it: right and bottom are one past the last pixel for
// fills, and are the coordinates the outline runs through.
struct TabRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const TabRect&) const = default;
};

struct TabPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TabPoint&) const = default;
};

struct TabShapeColors {
  COLORREF top = 0;
  COLORREF bottom = 0;
  COLORREF line = 0;
};

// The colours of a tab. A selected fill other than kNoColor replaces the selected tab's
// gradient with one plain colour.
TabShapeColors TabColors(bool selected, COLORREF tabColor, COLORREF selectedColor, COLORREF selectedFill);

// A tab's shape: tab rectangle T and frame rectangle F as given, adjusted (T.right less 2,
// F.top less 4, for the selected tab F.right and F.bottom less 1), half the tab's height, and
// the nine outline points.
struct TabShape {
  TabRect tab;
  TabRect frame;
  int half = 0;
  bool selected = false;
  std::array<TabPoint, 9> outline{};
  // The outline drawn: the first 5 points (left edge, top, slant) for a tab that is not
  // selected; all 9 and back to the first for the selected tab.
  int OutlinePointCount() const { return selected ? 10 : 5; }
  TabPoint OutlinePoint(int i) const { return outline[i % 9]; }
};
TabShape MakeTabShape(TabRect tab, TabRect frame, bool selected);

// The pixels of row y inside the shape's outline: x from first to last (exclusive); an empty
// span (first >= last) when the row lies outside.
struct TabSpan {
  int first = 0;
  int last = 0;
  bool Empty() const { return first >= last; }
};
TabSpan TabRowSpan(const TabShape& shape, int y);

// One band of a vertical gradient: rows first to last (exclusive) in one colour.
struct GradientBand {
  int first = 0;
  int last = 0;
  COLORREF color = 0;
};
// The eight bands of a gradient over rows top..bottom: band j covers rows from
// top + H*j/8 up to top + H*(j+1)/8 (H = bottom - top + 1), the last band ending before the
// bottom row; each channel is c_top + j/7 * (c_bottom - c_top + 1), kept between the two.
std::array<GradientBand, 8> GradientBands(int top, int bottom, COLORREF topColor, COLORREF bottomColor);

// The rows of the frame that the selected tab fills with its bottom colour: from 2 pixels below
// the frame top it was given (the shape's frame top plus 6) to the frame bottom.
TabRect SelectedFrameFill(const TabShape& shape);
