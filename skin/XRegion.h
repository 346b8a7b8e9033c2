// A set of pixels kept as sorted, non-overlapping horizontal runs per row: the clipping and
// window-shape regions of the skin. Rectangles given here are exclusive on the right and bottom,
// as the platform's region functions take them; polygons and ellipses take the pixels whose
// centres lie inside, which gives the same exclusive right and bottom edges.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "skin/Geometry.h"

class XRegion {
 public:
  struct Span {
    int x0 = 0;  // first pixel
    int x1 = 0;  // one past the last pixel
    friend bool operator==(const Span&, const Span&) = default;
  };

  XRegion() = default;
  static XRegion FromRect(int left, int top, int right, int bottom);
  static XRegion FromRect(const XRect& r) { return FromRect(r.left, r.top, r.right, r.bottom); }
  // winding false: alternate (even-odd) filling; true: nonzero winding.
  static XRegion FromPolygon(const XPoint* points, int count, bool winding = false);
  // The ellipse inscribed in the box (exclusive right and bottom).
  static XRegion FromEllipse(int left, int top, int right, int bottom);

  bool IsEmpty() const { return rows_.empty(); }
  // Bounding box, exclusive; all zero when empty.
  XRect Box() const;
  bool Contains(int x, int y) const;
  // Number of pixels.
  long long Area() const;
  void Offset(int dx, int dy);

  void Union(const XRegion& other);
  void Intersect(const XRegion& other);
  void Subtract(const XRegion& other);
  void Xor(const XRegion& other);

  // First row and one past the last row (both 0 when empty).
  int Top() const { return top_; }
  int Bottom() const { return top_ + static_cast<int>(rows_.size()); }
  // The runs of row y, sorted; empty outside the region.
  std::span<const Span> Row(int y) const;
  // The region as rectangles, one per run (exclusive).
  std::vector<XRect> Rects() const;

  // Adds one run to row y (used by builders; keeps the row sorted and merged).
  void AddSpan(int y, int x0, int x1);

  friend bool operator==(const XRegion& a, const XRegion& b) {
    return a.top_ == b.top_ && a.rows_ == b.rows_;
  }

 private:
  enum class Op { Union, Intersect, Subtract, Xor };
  void Combine(const XRegion& other, Op op);
  void Trim();

  int top_ = 0;
  std::vector<std::vector<Span>> rows_;
};
