#include "skin/XRegion.h"

#include <algorithm>
#include <cmath>

namespace {

using Span = XRegion::Span;
using RunList = std::vector<Span>;

// Boolean combination of two sorted run lists.
template <class Keep>
RunList CombineRows(const RunList& a, const RunList& b, Keep keep) {
  RunList out;
  if (a.empty() && b.empty()) return out;
  std::vector<int> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const Span& s : a) {
    edges.push_back(s.x0);
    edges.push_back(s.x1);
  }
  for (const Span& s : b) {
    edges.push_back(s.x0);
    edges.push_back(s.x1);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::size_t ia = 0, ib = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    int x0 = edges[i], x1 = edges[i + 1];
    while (ia < a.size() && a[ia].x1 <= x0) ++ia;
    while (ib < b.size() && b[ib].x1 <= x0) ++ib;
    bool inA = ia < a.size() && a[ia].x0 <= x0;
    bool inB = ib < b.size() && b[ib].x0 <= x0;
    if (!keep(inA, inB)) continue;
    if (!out.empty() && out.back().x1 == x0)
      out.back().x1 = x1;
    else
      out.push_back({x0, x1});
  }
  return out;
}

}  // namespace

XRegion XRegion::FromRect(int left, int top, int right, int bottom) {
  XRegion r;
  if (right <= left || bottom <= top) return r;
  r.top_ = top;
  r.rows_.assign(static_cast<std::size_t>(bottom - top), RunList{{left, right}});
  return r;
}

XRegion XRegion::FromPolygon(const XPoint* points, int count, bool winding) {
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
    double yc = y + 0.5;
    cross.clear();
    for (int i = 0; i < count; ++i) {
      const XPoint& p = points[i];
      const XPoint& q = points[(i + 1) % count];
      if (p.y == q.y) continue;
      double y0 = p.y, y1 = q.y;
      int dir = 1;
      double xa = p.x, xb = q.x;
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
      int x0 = static_cast<int>(std::ceil(xa - 0.5));
      int x1 = static_cast<int>(std::ceil(xb - 0.5));
      if (x1 > x0) r.AddSpan(y, x0, x1);
    };
    if (!winding) {
      for (std::size_t i = 0; i + 1 < cross.size(); i += 2) addRun(cross[i].x, cross[i + 1].x);
    } else {
      int wind = 0;
      for (std::size_t i = 0; i + 1 < cross.size(); ++i) {
        wind += cross[i].dir;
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
    double dy = (y + 0.5 - cy) / b;
    double rest = 1.0 - dy * dy;
    if (rest < 0) continue;
    double half = a * std::sqrt(rest);
    // Pixels whose centres lie within [cx - half, cx + half].
    int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
    int x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
    x0 = std::max(x0, left);
    x1 = std::min(x1, right);
    if (x1 > x0) r.AddSpan(y, x0, x1);
  }
  return r;
}

XRect XRegion::Box() const {
  if (rows_.empty()) return XRect{};
  int l = INT_MAX, rr = INT_MIN;
  for (const RunList& row : rows_) {
    if (row.empty()) continue;
    l = std::min(l, row.front().x0);
    rr = std::max(rr, row.back().x1);
  }
  return XRect{l, top_, rr, Bottom()};
}

bool XRegion::Contains(int x, int y) const {
  for (const Span& s : Row(y))
    if (x >= s.x0 && x < s.x1) return true;
  return false;
}

long long XRegion::Area() const {
  long long n = 0;
  for (const RunList& row : rows_)
    for (const Span& s : row) n += s.x1 - s.x0;
  return n;
}

void XRegion::Offset(int dx, int dy) {
  if (rows_.empty()) return;
  top_ += dy;
  for (RunList& row : rows_)
    for (Span& s : row) {
      s.x0 += dx;
      s.x1 += dx;
    }
}

std::span<const XRegion::Span> XRegion::Row(int y) const {
  if (y < top_ || y >= Bottom()) return {};
  const auto& row = rows_[static_cast<std::size_t>(y - top_)];
  return {row.data(), row.size()};
}

std::vector<XRect> XRegion::Rects() const {
  std::vector<XRect> out;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    int y = top_ + static_cast<int>(i);
    for (const Span& s : rows_[i]) out.push_back({s.x0, y, s.x1, y + 1});
  }
  return out;
}

void XRegion::AddSpan(int y, int x0, int x1) {
  if (x1 <= x0) return;
  if (rows_.empty()) {
    top_ = y;
    rows_.emplace_back();
  } else if (y < top_) {
    rows_.insert(rows_.begin(), static_cast<std::size_t>(top_ - y), RunList{});
    top_ = y;
  } else if (y >= Bottom()) {
    rows_.resize(static_cast<std::size_t>(y - top_ + 1));
  }
  RunList& row = rows_[static_cast<std::size_t>(y - top_)];
  RunList add{{x0, x1}};
  row = CombineRows(row, add, [](bool a, bool b) { return a || b; });
}

void XRegion::Union(const XRegion& other) { Combine(other, Op::Union); }
void XRegion::Intersect(const XRegion& other) { Combine(other, Op::Intersect); }
void XRegion::Subtract(const XRegion& other) { Combine(other, Op::Subtract); }
void XRegion::Xor(const XRegion& other) { Combine(other, Op::Xor); }

void XRegion::Combine(const XRegion& other, Op op) {
  if (op == Op::Intersect && (rows_.empty() || other.rows_.empty())) {
    rows_.clear();
    top_ = 0;
    return;
  }
  if (other.rows_.empty()) return;
  if (rows_.empty()) {
    if (op == Op::Union || op == Op::Xor) *this = other;
    return;
  }
  int top = std::min(top_, other.top_);
  int bottom = std::max(Bottom(), other.Bottom());
  std::vector<RunList> out(static_cast<std::size_t>(bottom - top));
  static const RunList kEmpty;
  for (int y = top; y < bottom; ++y) {
    const RunList& a = (y >= top_ && y < Bottom()) ? rows_[static_cast<std::size_t>(y - top_)] : kEmpty;
    const RunList& b = (y >= other.top_ && y < other.Bottom())
                       ? other.rows_[static_cast<std::size_t>(y - other.top_)]
                       : kEmpty;
    RunList& o = out[static_cast<std::size_t>(y - top)];
    switch (op) {
      case Op::Union: o = CombineRows(a, b, [](bool x, bool z) { return x || z; }); break;
      case Op::Intersect: o = CombineRows(a, b, [](bool x, bool z) { return x && z; }); break;
      case Op::Subtract: o = CombineRows(a, b, [](bool x, bool z) { return x && !z; }); break;
      case Op::Xor: o = CombineRows(a, b, [](bool x, bool z) { return x != z; }); break;
    }
  }
  top_ = top;
  rows_ = std::move(out);
  Trim();
}

void XRegion::Trim() {
  std::size_t first = 0;
  while (first < rows_.size() && rows_[first].empty()) ++first;
  std::size_t last = rows_.size();
  while (last > first && rows_[last - 1].empty()) --last;
  if (first == last) {
    rows_.clear();
    top_ = 0;
    return;
  }
  if (last < rows_.size()) rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(last), rows_.end());
  if (first > 0) {
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(first));
    top_ += static_cast<int>(first);
  }
}
