/*
 * Paints gradients, bevelled frames and speckles onto a DibCanvas, on direct call or as the items
 * of a '$' list. DrawShapeList splits the list, reads the fields of an item with ItemReader over
 * preset defaults and calls the drawing function for its code. FillGradientRect settles split,
 * swapped and solid fills itself and leaves the ramps to FillBands, which cuts the rectangle into
 * bands and gets their colours from Ramp. No state survives a call, so list items affect one
 * another only by painting over earlier ones.
 */
#include "skin/Gradients.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/DibCanvas.h"

// u and v are the distances from the a end and the b end. From 0 to 255, u = v = 1 gives 0 + 0.5 *
// 256 = 128; u = 1, v = 0 gives 256, which the clamp brings back to 255.
double RampChannel(double u, double v, double a, double b) {
  double lo = std::min(a, b), hi = std::max(a, b);
  // A gradient of a single step has both distances 0, and the division below would yield NaN.
  if (u + v == 0) return lo;
  double r = a + u / (u + v) * (b - a + 1);
  return std::clamp(r, lo, hi);
}

namespace {

struct Band {
  int index;  // band number 0..n-1
  int start;  // first pixel, from the rectangle's edge
  int end;    // one past the last pixel
};

// The bands of one direction that cover at least one pixel. Band i runs from i * size / n to
// (i + 1) * size / n; the last one ends a pixel early, so the last pixel is never painted.
// Only pixels from..to-1 (the part that lies on the canvas) are visited.
std::vector<Band> Bands(int size, int n, long long from, long long to) {
  std::vector<Band> out;
  if (size <= 0 || n <= 0) return out;
  // Both limits stop at size - 1 and the loop excludes last, which is what leaves the final pixel
  // unpainted. Clamping to the canvas also bounds the loop for a huge rectangle.
  int first = static_cast<int>(std::clamp<long long>(from, 0, size - 1));
  int last = static_cast<int>(std::clamp<long long>(to, 0, size - 1));
  for (int p = first; p < last; ++p) {
    // The band holding pixel p: the largest i with floor(i * size / n) <= p.
    long long num = static_cast<long long>(p + 1) * n;
    // Rounding (p + 1) * n / size up and taking 1 off gives that i. With size 10 and n 4 the bands
    // start at 0, 2, 5 and 7: pixel 1 gives (8 + 9) / 10 - 1 = 0, pixel 2 gives (12 + 9) / 10 - 1
    // = 1.
    long long i = (num + size - 1) / size - 1;
    i = std::min<long long>(i, n - 1);
    // Band numbers never fall as p grows, so only the last entry can be the one to extend. With
    // more bands than pixels some numbers are skipped: size 4 and n 8 begin with band 1.
    if (!out.empty() && out.back().index == i) out.back().end = p + 1;
    else out.push_back({static_cast<int>(i), p, p + 1});
  }
  return out;
}

COLORREF Ramp(double u, double v, COLORREF a, COLORREF b) {
  auto ch = [&](int ca, int cb) { return static_cast<int>(RampChannel(u, v, ca, cb)); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

void FillBands(DibCanvas* dc, const XRect& r, COLORREF c1, COLORREF c2, int type, int n) {
  // Computed in 64 bits because right - left + 1 can exceed the range of int for extreme
  // rectangles.
  long long w = static_cast<long long>(r.right) - r.left + 1, h = static_cast<long long>(r.bottom) - r.top + 1;
  if (w <= 0 || h <= 0 || n <= 0 || w > INT32_MAX || h > INT32_MAX) return;
  int W = static_cast<int>(w), H = static_cast<int>(h);
  // The canvas edges as seen from the rectangle's corner: with left = -50 on a canvas 200 wide, x0
  // is 50 and x1 is 250, so columns outside the canvas are not visited.
  long long x0 = -static_cast<long long>(r.left), x1 = static_cast<long long>(dc->Width()) - r.left;
  long long y0 = -static_cast<long long>(r.top), y1 = static_cast<long long>(dc->Height()) - r.top;
  if (type == kGradientLeftRight) {
    // The index and its complement are the two distances: for n = 4 the bands lie at 0, 1/3, 2/3
    // and 1 of the way from c1.
    for (const Band& b : Bands(W, n, x0, x1))
      dc->FillSolidRect(r.left + b.start, r.top, b.end - b.start, H, Ramp(b.index, n - 1 - b.index, c1, c2));
    return;
  }
  if (type == kGradientTopDown) {
    for (const Band& b : Bands(H, n, y0, y1))
      dc->FillSolidRect(r.left, r.top + b.start, W, b.end - b.start, Ramp(b.index, n - 1 - b.index, c1, c2));
    return;
  }
  std::vector<Band> cols = Bands(W, n, x0, x1), rows = Bands(H, n, y0, y1);
  for (const Band& rb : rows)
    for (const Band& cb : cols) {
      // Distances are measured in bands, not pixels, from the cell to the starting corner (d1) and
      // to the opposite one (d2). With n = 3 the middle cell has d1 = d2 = sqrt(2), and the two
      // off-diagonal corners have d1 = d2 = 2, so all three get the halfway colour.
      double c = cb.index, rr = rb.index, m = n - 1;
      double d1, d2;
      if (type == kGradientDiagonalUp) {
        d1 = std::sqrt(c * c + (m - rr) * (m - rr));
        d2 = std::sqrt((m - c) * (m - c) + rr * rr);
      } else {
        d1 = std::sqrt(c * c + rr * rr);
        d2 = std::sqrt((m - c) * (m - c) + (m - rr) * (m - rr));
      }
      dc->FillSolidRect(r.left + cb.start, r.top + rb.start, cb.end - cb.start, rb.end - rb.start,
                        Ramp(d1, d2, c1, c2));
    }
}

}  // namespace

void FillGradientRect(DibCanvas* dc, const XRect* rect, COLORREF colour1, COLORREF colour2, int type, int steps,
                      int splitPercent, int bandPercent) {
  if (!dc || !rect) return;
  const XRect& r = *rect;
  if (splitPercent != 0) {
    bool vertical = type == 1 || type == 1001;
    bool horizontal = type == 2 || type == 1002;
    if (!vertical && !horizontal) return;
    if (vertical) {
      long long H = static_cast<long long>(r.bottom) - r.top + 1;
      // The first part's inclusive bottom row is also the next part's first row. With rows 0 to 99
      // and a split of 40, bottom is 40; the ramp leaves its last row alone, so it paints 0 to 39
      // and the next part starts at 40 without a gap.
      XRect first{r.left, r.top, r.right, static_cast<int>(r.top + splitPercent * H / 100)};
      FillGradientRect(dc, &first, colour1, colour2, type, steps, 0, 0);
      int restTop = first.bottom;
      if (bandPercent != 0) {
        int bandEnd = static_cast<int>(r.top + bandPercent * H / 100);
        dc->FillSolidRect(XRect{r.left, first.bottom, r.right, bandEnd}, colour2);
        restTop = bandEnd;
      }
      XRect rest{r.left, restTop, r.right, r.bottom};
      FillGradientRect(dc, &rest, colour2, colour1, type, steps, 0, 0);
    } else {
      long long W = static_cast<long long>(r.right) - r.left + 1;
      XRect first{r.left, r.top, static_cast<int>(r.left + splitPercent * W / 100), r.bottom};
      FillGradientRect(dc, &first, colour1, colour2, type, steps, 0, 0);
      int restLeft = first.right;
      if (bandPercent != 0) {
        int bandEnd = static_cast<int>(r.left + bandPercent * W / 100);
        dc->FillSolidRect(XRect{first.right, r.top, bandEnd, r.bottom}, colour2);
        restLeft = bandEnd;
      }
      XRect rest{restLeft, r.top, r.right, r.bottom};
      FillGradientRect(dc, &rest, colour2, colour1, type, steps, 0, 0);
    }
    return;
  }
  // This must follow the split branch, which passes the type on unchanged so that the nested calls
  // do the swap. 1000 is taken off only once: 2001 becomes 1001 and ends up as a diagonal.
  if (type > 999) {
    std::swap(colour1, colour2);
    type -= 1000;
  }
  if (type < 0) return;
  // Unlike the ramps, a solid fill covers the last row and column too, and it ignores steps.
  if (type == kGradientSolid) {
    dc->FillSolidRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, colour1);
    return;
  }
  if (steps <= 0) return;
  if (type != kGradientTopDown && type != kGradientLeftRight && type != kGradientDiagonalUp) type = kGradientDiagonal;
  FillBands(dc, r, colour1, colour2, type, steps);
}

namespace {

// A small reader for the "%d,%x,..." items of a shape list: each field after the first is taken
// only when a ',' and a number follow; missing fields keep their defaults.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : s_(text) {}

  // Skips leading white space and accepts a sign. On failure neither out nor the position changes.
  bool Decimal(long long& out) {
    std::size_t i = pos_;
    while (i < s_.size() && std::isspace(static_cast<unsigned char>(s_[i]))) ++i;
    bool neg = false;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) neg = s_[i++] == '-';
    std::size_t digits = i;
    long long v = 0;
    while (i < s_.size() && s_[i] >= '0' && s_[i] <= '9') {
      // The cap keeps a long run of digits from overflowing; it lies far above the int range that
      // the result is clamped to below.
      v = std::min<long long>(v * 10 + (s_[i] - '0'), 1LL << 40);
      ++i;
    }
    if (i == digits) return false;
    out = std::clamp<long long>(neg ? -v : v, INT32_MIN, INT32_MAX);
    pos_ = i;
    return true;
  }

  // Digits beyond eight push the earlier ones out at the top, and a minus sign wraps: "-1" gives
  // 0xFFFFFFFF.
  bool Hex(std::uint32_t& out) {
    std::size_t i = pos_;
    while (i < s_.size() && std::isspace(static_cast<unsigned char>(s_[i]))) ++i;
    bool neg = false;
    if (i < s_.size() && (s_[i] == '+' || s_[i] == '-')) neg = s_[i++] == '-';
    // The prefix is skipped only when a hexadecimal digit follows it; otherwise the '0' alone is
    // read as the number.
    if (i + 1 < s_.size() && s_[i] == '0' && (s_[i + 1] == 'x' || s_[i + 1] == 'X') && i + 2 < s_.size() &&
        std::isxdigit(static_cast<unsigned char>(s_[i + 2])))
      i += 2;
    std::size_t digits = i;
    std::uint32_t v = 0;
    while (i < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i]))) {
      char c = s_[i];
      int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      v = (v << 4) | static_cast<std::uint32_t>(d);
      ++i;
    }
    if (i == digits) return false;
    out = neg ? 0u - v : v;
    pos_ = i;
    return true;
  }

  bool Comma() {
    if (pos_ < s_.size() && s_[pos_] == ',') {
      ++pos_;
      return true;
    }
    return false;
  }

  // The next field after a ',' as a decimal or hexadecimal number; false once the item ends.
  bool NextDecimal(int& field) {
    // The comma operator sets done_ and returns false. One missing or unreadable field thus ends
    // the item: in "1,,00ff00" the second colour is not read either.
    if (done_ || !Comma()) return done_ = true, false;
    long long v;
    if (!Decimal(v)) return done_ = true, false;
    field = static_cast<int>(v);
    return true;
  }
  bool NextHex(COLORREF& field) {
    if (done_ || !Comma()) return done_ = true, false;
    std::uint32_t v;
    if (!Hex(v)) return done_ = true, false;
    field = v;
    return true;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
  bool done_ = false;
};

// A negative amount enlarges the rectangle instead.
XRect Shrunk(const XRect& r, int by) { return XRect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// Speckle positions come from the classic linear congruential sequence, started afresh for
// every drawing so that a shape looks the same each time it is drawn.
class SpeckleRandom {
 public:
  // The unsigned state wraps by design, and results run from 0 to 32767. From state 1 the first
  // four are 41, 18467, 6334 and 26500.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t state_ = 1;
};

}  // namespace

void DrawShapeList(DibCanvas* dc, std::string_view list, const XRect* rect) {
  if (!dc || !rect) return;
  std::size_t dollar = list.find('$');
  if (dollar == std::string_view::npos) return;
  std::string lower(list.substr(dollar + 1));
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  std::size_t start = 0;
  // An empty item, as between two '$' in a row, has no code and is passed over. After the last
  // item start becomes size + 1, which ends the loop.
  while (start <= lower.size()) {
    std::size_t end = lower.find('$', start);
    if (end == std::string::npos) end = lower.size();
    ItemReader item(std::string_view(lower).substr(start, end - start));
    long long code;
    if (item.Decimal(code)) {
      const XRect& r = *rect;
      if (code >= 0 && code <= 9) {
        COLORREF c1 = 0xff0000, c2 = 0x00ff00;
        int steps = 32, margin = 0;
        // The variables already hold the defaults, and the chain stops at the first field that is
        // absent, so "1,ff0000" keeps the default second colour, 32 steps and no margin.
        item.NextHex(c1) && item.NextHex(c2) && item.NextDecimal(steps) && item.NextDecimal(margin);
        XRect inner = Shrunk(r, margin);
        FillGradientRect(dc, &inner, c1, c2, static_cast<int>(code), steps, 0, 0);
      } else if (code >= 20 && code <= 29) {
        COLORREF colour = 0xc8c8c8, corner = 0x8000ff;
        int inset = 0, thickness = 0;
        item.NextHex(colour) && item.NextDecimal(inset) && item.NextDecimal(thickness) && item.NextHex(corner);
        // Zero or absent means a fifteenth of the width left after the inset: right - left = 150
        // with inset 0 gives 10.
        if (thickness == 0) thickness = static_cast<int>((static_cast<long long>(r.right) - r.left - 2LL * inset) / 15);
        XRect inner = Shrunk(r, inset);
        DrawBevelledFrame(dc, &inner, colour, thickness, corner);
      } else if (code >= 30 && code <= 39) {
        COLORREF colour = 0xc8c8c8;
        int margin = 0;
        item.NextHex(colour) && item.NextDecimal(margin);
        XRect inner = Shrunk(r, margin);
        DrawSpeckles(dc, &inner, colour);
      }
    }
    start = end + 1;
  }
}

void DrawBevelledFrame(DibCanvas* dc, const XRect* rect, COLORREF colour, int thickness, COLORREF cornerColour) {
  if (!dc || !rect) return;
  // R and B are used as one past the frame's last column and row, hence the R - 1 and B - 1 in the
  // polygon corners below.
  const int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom, t = thickness;
  auto fill = [&](int l, int top, int r, int b) { dc->FillSolidRect(XRect{l, top, r, b}, colour); };
  // The straight sides stop 2 * t short of the corners to leave room for the bevels.
  fill(L + 2 * t, T, R - 2 * t, T + t);
  fill(L + 2 * t, B - t, R - 2 * t, B);
  fill(L, T + 2 * t, L + t, B - 2 * t);
  fill(R - t, T + 2 * t, R, B - 2 * t);

  XPen oldPen = dc->SelectPen(XPen{kPenSolid, 1, colour});
  XBrush oldBrush = dc->SelectBrush(XBrush{false, colour});
  // With t = 10 at the origin the first bevel is (20,0), (40,0), (0,40), (0,20), a slanted strip
  // joining the top side to the left one.
  const XPoint pieces[4][4] = {
      {{L + 2 * t, T}, {L + 4 * t, T}, {L, T + 4 * t}, {L, T + 2 * t}},
      {{R - 1, B - 2 * t - 1}, {R - 1, B - 4 * t - 1}, {R - 4 * t - 1, B - 1}, {R - 2 * t - 1, B - 1}},
      {{R - 2 * t - 1, T}, {R - 4 * t - 1, T}, {R - 1, T + 4 * t}, {R - 1, T + 2 * t}},
      {{L + 2 * t, B - 1}, {L + 4 * t, B - 1}, {L, B - 4 * t - 1}, {L, B - 2 * t - 1}},
  };
  for (const auto& p : pieces) dc->Polygon(p, 4);
  if (cornerColour != kNoColor) {
    dc->SelectPen(XPen{kPenSolid, 1, cornerColour});
    dc->SelectBrush(XBrush{false, cornerColour});
    const XPoint corners[4][3] = {
        {{L, T}, {L + 2 * t, T}, {L, T + 2 * t}},
        {{R - 1, T}, {R - 2 * t - 1, T}, {R - 1, T + 2 * t}},
        {{R - 1, B - 1}, {R - 1, B - 2 * t - 1}, {R - 2 * t - 1, B - 1}},
        {{L, B - 1}, {L + 2 * t, B - 1}, {L, B - 2 * t - 1}},
    };
    for (const auto& p : corners) dc->Polygon(p, 3);
  }
  // Puts back the caller's pen and brush, which the first pair of selections returned.
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
}

void DrawSpeckles(DibCanvas* dc, const XRect* rect, COLORREF colour) {
  if (!dc || !rect) return;
  const long long L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
  // The width less 4: a speckle is up to 4 wide and its underline sits 1 further right. In columns
  // 0 to 99, x is at most 95 and the underline ends at 99 at the latest. A remainder by 0 is ruled
  // out below.
  const long long modX = std::llabs(R - L - 3), modY = std::llabs(B - T - 3);
  if (modX == 0 || modY == 0) return;
  long long count = (R - L + 1) * (B - T + 1) / 100;
  // No canvas holds more speckles than this; a larger count comes from a bogus rectangle.
  count = std::clamp<long long>(count, 0, DibCanvas::kMaxPixels / 100);
  // Moves a channel a tenth of the way to 256: 200 becomes 200 + 56 / 10 = 205.
  auto lighten = [](int c) { return std::min(255, c + (256 - c) / 10); };
  COLORREF light = RGB(lighten(GetRValue(colour)), lighten(GetGValue(colour)), lighten(GetBValue(colour)));
  SpeckleRandom rnd;
  for (long long i = 0; i < count; ++i) {
    // The order of these four draws is part of the picture. In a rectangle from (0,0) to (99,99)
    // the first speckle lies at x = 41, y = 18467 % 96 = 35 and is 3 wide and 1 high.
    long long x = rnd.Next() % modX;
    long long y = rnd.Next() % modY;
    int w = rnd.Next() % 4 + 1;
    int h = rnd.Next() % 4 + 1;
    int px = static_cast<int>(L + x), py = static_cast<int>(T + y);
    dc->FillSolidRect(px, py, w, h, light);
    dc->FillSolidRect(px + 1, py + h, w, 1, RGB(0, 0, 0));
  }
}
