// A set of pixels kept as sorted, non-overlapping horizontal runs per row: the clipping and
// window-shape regions of the skin. A region that is one rectangle keeps that rectangle only;
// any other keeps every row's runs in one array, so that copying or combining regions costs a
// few allocations at most, not one per row. Rectangles given here are exclusive on the right and bottom,
// as the platform's region functions take them; polygons and ellipses take the pixels whose
// centres lie inside, which gives the same exclusive right and bottom edges.
#pragma once

#include <cstddef>
#include <cstdint>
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

  bool IsEmpty() const { return bottom_ == top_; }
  // Whether the region is one rectangle (or empty).
  bool IsRect() const { return isRect_ || IsEmpty(); }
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
  int Bottom() const { return bottom_; }
  // The runs of row y, sorted; empty outside the region.
  std::span<const Span> Row(int y) const;
  // The region as rectangles, one per run (exclusive).
  std::vector<XRect> Rects() const;

  // Adds one run to row y (used by builders; keeps the row sorted and merged).
  void AddSpan(int y, int x0, int x1);

  friend bool operator==(const XRegion& a, const XRegion& b);

 private:
  enum class Op { Union, Intersect, Subtract, Xor };
  void Combine(const XRegion& other, Op op);
  bool CombineRects(const XRegion& other, Op op);
  void SetRect(int x0, int top, int x1, int bottom);
  void Clear();
  // Turns the rectangle form into rows (before a change of single rows).
  void Unfold();
  // Takes the rows built in the scratch arrays, empty rows at either end left out.
  void TakeRows(int top, const std::vector<Span>& spans, const std::vector<std::uint32_t>& starts);

  int top_ = 0;
  int bottom_ = 0;
  // The rectangle form: every row of [top_, bottom_) is the one run rect_; starts_ is empty.
  bool isRect_ = false;
  Span rect_;
  // Otherwise the runs of row top_ + i are spans_[starts_[i], starts_[i + 1]).
  std::vector<Span> spans_;
  std::vector<std::uint32_t> starts_;
};
