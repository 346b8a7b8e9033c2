/*
 * Builds and combines pixel regions. A region is in one of two forms: a single rectangle, or an
 * array of runs with an array of row offsets into it; Row gives both the same face, so queries,
 * comparison and Combine need not care which they meet. The polygon and ellipse builders scan from
 * top to bottom and feed runs to AddSpan, which extends the last row in place. The set operations
 * try a rectangle shortcut first, then merge row by row into per-thread scratch arrays, from which
 * TakeRows trims empty end rows and recovers the rectangle form.
 */
#include "skin/XRegion.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using Span = XRegion::Span;

// The runs in or out of a region at x change at its runs' edges; a row's runs are sorted and
// neither overlap nor touch. Appends the runs of keep(inA, inB) to out, walking both rows'
// edges in order (no sort, no allocation once out has grown).
template <class Keep>
void CombineRows(const Span* a, std::size_t na, const Span* b, std::size_t nb, Keep keep, std::vector<Span>& out) {
  // Subtracting [4, 6) from [0, 10) meets the edges 0, 4, 6, 10: the state turns on at 0, off at
  // 4, on at 6 and off at 10, which appends [0, 4) and [6, 10). The walk ends outside both rows,
  // so keep(false, false) has to be false or the last run would not be closed.
  std::size_t ia = 0, ib = 0;
  bool inA = false, inB = false, kept = false;
  int from = 0;
  while (true) {
    // The next edge is the end of the current run when inside it, otherwise the start of the next
    // one. INT_MAX stands for a row with no edges left.
    const int ea = ia < na ? (inA ? a[ia].x1 : a[ia].x0) : INT_MAX;
    const int eb = ib < nb ? (inB ? b[ib].x1 : b[ib].x0) : INT_MAX;
    const int x = std::min(ea, eb);
    if (x == INT_MAX) break;
    // Edges of both rows at the same x are taken before keep is asked. That way the union of [0,
    // 5) and [5, 9) sees no gap at 5 and gives one run [0, 9), so the output runs do not touch
    // either.
    if (ea == x) {
      if (inA) ++ia;
      inA = !inA;
    }
    if (eb == x) {
      if (inB) ++ib;
      inB = !inB;
    }
    const bool k = keep(inA, inB);
    if (k == kept) continue;
    if (k) from = x;
    else out.push_back({from, x});
    kept = k;
  }
}

// The arrays the combinations build into, kept from one combination to the next.
struct Scratch {
  std::vector<Span> spans;
  std::vector<std::uint32_t> starts;
};
Scratch& TheScratch() {
  // One set per thread, so combinations on different threads do not share arrays. The contents are
  // left over from the last use; Combine clears them before it builds.
  thread_local Scratch scratch;
  return scratch;
}

}  // namespace

XRegion XRegion::FromRect(int left, int top, int right, int bottom) {
  XRegion r;
  r.SetRect(left, top, right, bottom);
  return r;
}

XRegion XRegion::FromPolygon(const XPoint* points, int count, bool winding) {
  // Null points or fewer than three corners give an empty region.
  XRegion r;
  if (!points || count < 3) return r;
  int minY = points[0].y, maxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> cross;
  for (int y = minY; y < maxY; ++y) {
    // Corners have integer coordinates, so a sampling line at half a pixel never passes through
    // one and no crossing is counted twice there.
    double yc = y + 0.5;
    cross.clear();
    for (int i = 0; i < count; ++i) {
      const XPoint& p = points[i];
      // The modulo joins the last corner back to the first, so the caller need not repeat it.
      const XPoint& q = points[(i + 1) % count];
      // A horizontal edge cannot cross a sampling line, and it would divide by zero in t below.
      if (p.y == q.y) continue;
      double y0 = p.y, y1 = q.y;
      int dir = 1;
      double xa = p.x, xb = q.x;
      // The edge is turned to run downwards for the interpolation; dir remembers its original
      // direction for the winding count.
      if (y0 > y1) {
        std::swap(y0, y1);
        std::swap(xa, xb);
        dir = -1;
      }
      if (yc < y0 || yc >= y1) continue;
      double t = (yc - y0) / (y1 - y0);
      cross.push_back({xa + t * (xb - xa), dir});
    }
    if (cross.size() < 2) continue;
    std::sort(cross.begin(), cross.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
    // Pixels whose centre x + 0.5 lies in [xa, xb): x from ceil(xa - 0.5) to ceil(xb - 0.5) - 1.
    auto addRun = [&](double xa, double xb) {
      // For the triangle (0,0), (4,0), (0,4), row 0 is sampled at 0.5 and crossed at 0 and 3.5.
      // The run goes from ceil(-0.5) = 0 to ceil(3.0) = 3, leaving out pixel 3, whose centre lies
      // exactly on the right edge.
      int x0 = static_cast<int>(std::ceil(xa - 0.5));
      int x1 = static_cast<int>(std::ceil(xb - 0.5));
      if (x1 > x0) r.AddSpan(y, x0, x1);
    };
    if (!winding) {
      // Even-odd filling: crossings pair up as entry and exit.
      for (std::size_t i = 0; i + 1 < cross.size(); i += 2) addRun(cross[i].x, cross[i + 1].x);
    } else {
      int wind = 0;
      for (std::size_t i = 0; i + 1 < cross.size(); ++i) {
        wind += cross[i].dir;
        // The stretch up to the next crossing is inside while the sum of directions is not zero.
        // Neighbouring stretches that are both inside share an edge, and AddSpan joins them into
        // one run.
        if (wind != 0) addRun(cross[i].x, cross[i + 1].x);
      }
    }
  }
  return r;
}

XRegion XRegion::FromEllipse(int left, int top, int right, int bottom) {
  XRegion r;
  if (right <= left || bottom <= top) return r;
  double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
  for (int y = top; y < bottom; ++y) {
    // Height of the row's centre above or below the middle, as a fraction of the half height. For
    // the box 0,0,4,4 row 0 gives -0.75, half is about 1.32 and the run is [1, 3); row 1 gives
    // -0.25 and the full width [0, 4).
    double dy = (y + 0.5 - cy) / b;
    double rest = 1.0 - dy * dy;
    if (rest < 0) continue;
    double half = a * std::sqrt(rest);
    // Pixels whose centres lie within [cx - half, cx + half].
    int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
    int x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
    // Rounding in the square root must not push a run outside the box.
    x0 = std::max(x0, left);
    x1 = std::min(x1, right);
    if (x1 > x0) r.AddSpan(y, x0, x1);
  }
  return r;
}

void XRegion::SetRect(int x0, int top, int x1, int bottom) {
  // An empty or reversed rectangle becomes the one empty state, so callers may pass an
  // intersection without checking it first.
  if (x1 <= x0 || bottom <= top) {
    Clear();
    return;
  }
  top_ = top;
  bottom_ = bottom;
  isRect_ = true;
  rect_ = {x0, x1};
  // The row arrays must be empty in the rectangle form: Area and Offset go by the form's own
  // fields and would otherwise carry stale runs along.
  spans_.clear();
  starts_.clear();
}

void XRegion::Clear() {
  // Every empty region made here gets the same bounds, which lets two empty regions compare equal
  // whatever they held before.
  top_ = bottom_ = 0;
  isRect_ = false;
  rect_ = {};
  spans_.clear();
  starts_.clear();
}

void XRegion::Unfold() {
  if (!isRect_) return;
  const std::size_t rows = static_cast<std::size_t>(bottom_ - top_);
  spans_.assign(rows, rect_);
  // One offset more than there are rows, so that the end of a row is the start of the next, also
  // for the last. Three rows give 0, 1, 2, 3.
  starts_.resize(rows + 1);
  for (std::size_t i = 0; i <= rows; ++i) starts_[i] = static_cast<std::uint32_t>(i);
  isRect_ = false;
}

void XRegion::TakeRows(int top, const std::vector<Span>& spans, const std::vector<std::uint32_t>& starts) {
  const std::size_t rows = starts.empty() ? 0 : starts.size() - 1;
  // Narrows to the rows from the first to the last that hold runs; equal neighbouring offsets mean
  // an empty row. Empty rows in between stay.
  std::size_t first = 0, last = rows;
  while (first < last && starts[first] == starts[first + 1]) ++first;
  while (last > first && starts[last - 1] == starts[last]) --last;
  if (first == last) {
    Clear();
    return;
  }
  // One run on every row, the same run: the rectangle form.
  const std::uint32_t s0 = starts[first], s1 = starts[last];
  // As many runs as rows, all equal, can only mean one per row: two runs in the same row never
  // overlap, so they could not be equal.
  bool rect = s1 - s0 == last - first;
  for (std::uint32_t i = s0 + 1; rect && i < s1; ++i) rect = spans[i] == spans[s0];
  if (rect) {
    SetRect(spans[s0].x0, top + static_cast<int>(first), spans[s0].x1, top + static_cast<int>(last));
    return;
  }
  top_ = top + static_cast<int>(first);
  bottom_ = top + static_cast<int>(last);
  isRect_ = false;
  // Copied rather than swapped, so the scratch arrays keep their capacity for the next
  // combination.
  spans_.assign(spans.begin() + s0, spans.begin() + s1);
  starts_.resize(last - first + 1);
  // Offsets are rebased so that the first kept row starts at 0.
  for (std::size_t i = first; i <= last; ++i) starts_[i - first] = starts[i] - s0;
}

XRect XRegion::Box() const {
  if (IsEmpty()) return XRect{};
  if (isRect_) return XRect{rect_.x0, top_, rect_.x1, bottom_};
  int l = INT_MAX, rr = INT_MIN;
  for (std::size_t i = 0; i + 1 < starts_.size(); ++i) {
    // An empty row inside the region has no run of its own; indexing it would read a neighbour's.
    // In other rows the first and last run suffice, since runs are sorted.
    if (starts_[i] == starts_[i + 1]) continue;
    l = std::min(l, spans_[starts_[i]].x0);
    rr = std::max(rr, spans_[starts_[i + 1] - 1].x1);
  }
  return XRect{l, top_, rr, bottom_};
}

bool XRegion::Contains(int x, int y) const {
  for (const Span& s : Row(y))
    if (x >= s.x0 && x < s.x1) return true;
  return false;
}

long long XRegion::Area() const {
  // Widened before the multiplication, so a large rectangle's product does not overflow 32 bits.
  if (isRect_) return static_cast<long long>(rect_.x1 - rect_.x0) * (bottom_ - top_);
  long long n = 0;
  for (const Span& s : spans_) n += s.x1 - s.x0;
  return n;
}

void XRegion::Offset(int dx, int dy) {
  // Moving an empty region would give it bounds other than 0, 0 and break equality with other
  // empty ones.
  if (IsEmpty()) return;
  top_ += dy;
  bottom_ += dy;
  rect_.x0 += dx;
  rect_.x1 += dx;
  // The offsets in starts_ count from top_, so they need no change.
  for (Span& s : spans_) {
    s.x0 += dx;
    s.x1 += dx;
  }
}

std::span<const XRegion::Span> XRegion::Row(int y) const {
  if (y < top_ || y >= bottom_) return {};
  // The result points into this region, so it must not be used after the region changes or is
  // destroyed.
  if (isRect_) return {&rect_, 1};
  const std::size_t i = static_cast<std::size_t>(y - top_);
  return {spans_.data() + starts_[i], starts_[i + 1] - starts_[i]};
}

std::vector<XRect> XRegion::Rects() const {
  std::vector<XRect> out;
  // Runs are not joined vertically: a rectangle three rows high yields three entries.
  for (int y = top_; y < bottom_; ++y)
    for (const Span& s : Row(y)) out.push_back({s.x0, y, s.x1, y + 1});
  return out;
}

bool operator==(const XRegion& a, const XRegion& b) {
  if (a.top_ != b.top_ || a.bottom_ != b.bottom_) return false;
  // Only the case of two rectangle forms can be settled here. AddSpan leaves regions of several
  // rows in row form even when their shape is a rectangle, so a mixed pair is compared run by run.
  if (a.isRect_ && b.isRect_) return a.rect_ == b.rect_;
  for (int y = a.top_; y < a.bottom_; ++y) {
    const std::span<const XRegion::Span> ra = a.Row(y), rb = b.Row(y);
    if (!std::equal(ra.begin(), ra.end(), rb.begin(), rb.end())) return false;
  }
  return true;
}

void XRegion::AddSpan(int y, int x0, int x1) {
  if (x1 <= x0) return;
  if (IsEmpty()) {
    SetRect(x0, y, x1, y + 1);
    return;
  }
  // A row above the last cannot be changed in place without moving the offsets of later rows, so
  // the run goes through a full union. Builders avoid this by adding rows in increasing order.
  if (y < bottom_ - 1) {
    Union(FromRect(x0, y, x1, y + 1));
    return;
  }
  // The builders add rows top to bottom: the last row's runs end the array, and the run joins
  // them in place.
  Unfold();
  while (bottom_ <= y) {
    // Repeating the last offset appends an empty row, up to and including row y.
    starts_.push_back(starts_.back());
    ++bottom_;
  }
  const auto rowBegin = spans_.begin() + starts_[starts_.size() - 2];
  // Finds the first run that ends at or after x0, so one that merely touches the new run is joined
  // too. Adding [3, 5) to [0, 3), [5, 8) takes in both and leaves [0, 8).
  auto it = std::lower_bound(rowBegin, spans_.end(), x0, [](const Span& s, int x) { return s.x1 < x; });
  auto jt = it;
  int n0 = x0, n1 = x1;
  for (; jt != spans_.end() && jt->x0 <= n1; ++jt) {
    n0 = std::min(n0, jt->x0);
    n1 = std::max(n1, jt->x1);
  }
  if (it == jt) {
    spans_.insert(it, Span{n0, n1});
    ++starts_.back();
  } else {
    *it = Span{n0, n1};
    // The first joined run is overwritten and the others are erased. Just the final offset shifts,
    // because the changed row is the last one.
    const auto removed = static_cast<std::uint32_t>(jt - it - 1);
    spans_.erase(it + 1, jt);
    starts_.back() -= removed;
  }
}

void XRegion::Union(const XRegion& other) { Combine(other, Op::Union); }
void XRegion::Intersect(const XRegion& other) { Combine(other, Op::Intersect); }
void XRegion::Subtract(const XRegion& other) { Combine(other, Op::Subtract); }
void XRegion::Xor(const XRegion& other) { Combine(other, Op::Xor); }

// The combinations of two rectangles that give a rectangle or nothing; false for the others.
bool XRegion::CombineRects(const XRegion& other, Op op) {
  // Expects both regions to be non-empty and in rectangle form. True means this region already
  // holds the result, even if nothing had to change.
  const Span a = rect_, b = other.rect_;
  const int t = std::max(top_, other.top_), btm = std::min(bottom_, other.bottom_);
  const int l = std::max(a.x0, b.x0), r = std::min(a.x1, b.x1);
  const bool overlap = t < btm && l < r;
  switch (op) {
    // Without overlap the bounds are empty or reversed and SetRect clears the region.
    case Op::Intersect: SetRect(l, t, r, btm); return true;
    case Op::Union:
      if (a.x0 <= b.x0 && a.x1 >= b.x1 && top_ <= other.top_ && bottom_ >= other.bottom_) return true;
      if (b.x0 <= a.x0 && b.x1 >= a.x1 && other.top_ <= top_ && other.bottom_ >= bottom_) {
        SetRect(b.x0, other.top_, b.x1, other.bottom_);
        return true;
      }
      // The same columns, rows that meet or overlap.
      if (a == b && other.top_ <= bottom_ && top_ <= other.bottom_) {
        SetRect(a.x0, std::min(top_, other.top_), a.x1, std::max(bottom_, other.bottom_));
        return true;
      }
      return false;
    case Op::Subtract:
      if (!overlap) return true;
      if (b.x0 <= a.x0 && b.x1 >= a.x1) {
        // Whole rows go: what is left is above or below, when only one of them is left.
        if (other.top_ <= top_ && other.bottom_ >= bottom_) {
          Clear();
          return true;
        }
        if (other.top_ <= top_) {
          SetRect(a.x0, other.bottom_, a.x1, bottom_);
          return true;
        }
        if (other.bottom_ >= bottom_) {
          SetRect(a.x0, top_, a.x1, other.top_);
          return true;
        }
      }
      // A band cut from the middle leaves two parts, as rows 3 to 5 out of 0 to 10. A cut along
      // one side may still leave a rectangle; the row merge handles it and TakeRows recognises the
      // form.
      return false;
    case Op::Xor: return false;
  }
  return false;
}

void XRegion::Combine(const XRegion& other, Op op) {
  if (op == Op::Intersect && (IsEmpty() || other.IsEmpty())) {
    Clear();
    return;
  }
  if (other.IsEmpty()) return;
  // With nothing on this side, union and exclusive-or are the other region, and a difference stays
  // empty.
  if (IsEmpty()) {
    if (op == Op::Union || op == Op::Xor) *this = other;
    return;
  }
  if (isRect_ && other.isRect_ && CombineRects(other, op)) return;
  // The rows that can hold a result: the shared ones for an intersection, this region's own for a
  // difference, and the span of both otherwise. Row returns nothing for rows outside a region, so
  // gaps need no special case.
  int top, bottom;
  if (op == Op::Intersect) {
    top = std::max(top_, other.top_);
    bottom = std::min(bottom_, other.bottom_);
    if (top >= bottom) {
      Clear();
      return;
    }
  } else if (op == Op::Subtract) {
    top = top_;
    bottom = bottom_;
  } else {
    top = std::min(top_, other.top_);
    bottom = std::max(bottom_, other.bottom_);
  }
  Scratch& scratch = TheScratch();
  std::vector<Span>& spans = scratch.spans;
  std::vector<std::uint32_t>& starts = scratch.starts;
  spans.clear();
  starts.clear();
  starts.reserve(static_cast<std::size_t>(bottom - top) + 1);
  starts.push_back(0);
  for (int y = top; y < bottom; ++y) {
    // These views stay valid through the loop because results go to the scratch arrays and this
    // region is changed only in TakeRows; other may therefore be this same region.
    const std::span<const Span> a = Row(y), b = other.Row(y);
    switch (op) {
      case Op::Union:
        CombineRows(a.data(), a.size(), b.data(), b.size(), [](bool x, bool z) { return x || z; }, spans);
        break;
      case Op::Intersect:
        CombineRows(a.data(), a.size(), b.data(), b.size(), [](bool x, bool z) { return x && z; }, spans);
        break;
      case Op::Subtract:
        CombineRows(a.data(), a.size(), b.data(), b.size(), [](bool x, bool z) { return x && !z; }, spans);
        break;
      case Op::Xor:
        CombineRows(a.data(), a.size(), b.data(), b.size(), [](bool x, bool z) { return x != z; }, spans);
        break;
    }
    starts.push_back(static_cast<std::uint32_t>(spans.size()));
  }
  TakeRows(top, spans, starts);
}
