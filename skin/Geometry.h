// Points, sizes and rectangles of the skin framework's drawing. A rectangle's meaning of right
// and bottom (inclusive or exclusive) is stated by each function that takes one, as the
// drawing rules differ: painting primitives exclude them, object rectangles include them.
#pragma once

#include <algorithm>
#include <climits>

struct XPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const XPoint&, const XPoint&) = default;
};

struct XSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const XSize&, const XSize&) = default;
};

struct XRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const XRect&, const XRect&) = default;
};

// Left edge of an object that is not placed.
constexpr int kNotPlaced = INT_MAX;

// Exclusive-rectangle helpers.
inline bool RectIsEmpty(const XRect& r) { return r.right <= r.left || r.bottom <= r.top; }
inline XRect IntersectRects(const XRect& a, const XRect& b) {
  XRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectIsEmpty(r)) return XRect{};
  return r;
}
inline bool PointInExclusiveRect(const XRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
