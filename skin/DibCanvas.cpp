/*
 * Draws lines, shapes, pictures and text into a 32-bit pixel buffer under one shared set of pen,
 * brush, clip and stretch settings. Begin must succeed before anything can be painted; it resets
 * those settings and can load the pixels of a target canvas, to which End may copy the result
 * back. Filled shapes become rectangles or regions that end in PaintRun, which applies the canvas
 * bounds and the clip, while lines, arcs and copies write pixels themselves and test both on their
 * own. StretchBlt has AxisTaps work out source positions and weights for each axis, then combines
 * them row by row. Text is handed to an installed painter.
 */
#include "skin/DibCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/Files.h"
#include "skin/BmpFile.h"

// Going out of scope also copies back when that was asked for, so the target has to outlive this
// canvas.
DibCanvas::~DibCanvas() { End(); }

// The previous surface is ended first, so it is gone even when the new request fails. A canvas
// passed as its own target is inactive by the time it is tested and therefore counts as no target.
bool DibCanvas::Begin(DibCanvas* target, bool copyBack, int width, int height) {
  End();
  if (target && target->IsActive()) {
    if (width == 0) width = target->Width();
    if (height == 0) height = target->Height();
  } else {
    target = nullptr;
  }
  // Without a target a size of 0 is still 0 here and is refused; with one, each zero has already
  // been replaced separately.
  if (width <= 0 || height <= 0) return false;
  // The product is formed in 64 bits, since two large int sizes would overflow before the
  // comparison.
  if (static_cast<long long>(width) * height > kMaxPixels) return false;
  try {
    // Pixels start at 0 (black), which is what remains wherever the target is smaller than the new
    // surface. Running out of memory is turned into a false return.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  } catch (...) {
    pixels_.clear();
    return false;
  }
  width_ = width;
  height_ = height;
  target_ = target;
  copyBack_ = copyBack;
  // Must be set before the BitBlt below, which refuses to draw on an inactive canvas; the clip is
  // likewise reset first so that the whole area is loaded.
  active_ = true;
  pen_ = XPen{};
  brush_ = XBrush{};
  stretchMode_ = kColorOnColor;
  winding_ = false;
  font_ = nullptr;
  textColor_ = 0;
  textAlign_ = 0;
  bkMode_ = kOpaque;
  bkColor_ = 0xFFFFFF;
  clip_.reset();
  pos_ = XPoint{};
  if (target_) BitBlt(0, 0, width_, height_, *target_, 0, 0);
  return true;
}

void DibCanvas::End() {
  if (!active_) return;
  // Has to run before the pixels are freed. The copy goes through the target's own clip region, so
  // parts clipped there keep their old content.
  if (copyBack_ && target_ && target_->IsActive()) target_->BitBlt(0, 0, width_, height_, *this, 0, 0);
  pixels_.clear();
  // clear() alone keeps the vector's capacity, so the memory is asked back separately.
  pixels_.shrink_to_fit();
  active_ = false;
  width_ = height_ = 0;
  target_ = nullptr;
  copyBack_ = false;
  clip_.reset();
}

bool DibCanvas::Create(int width, int height, COLORREF fill) {
  if (!Begin(nullptr, false, width, height)) return false;
  FillWords(0);
  FillWords(ColorToPixel(fill == kNoColor ? RGB(255, 255, 255) : fill));
  return true;
}

std::uint32_t* DibCanvas::PixelAt(int x, int y) {
  // Callers may step the returned pointer to the right within a row, but only up to Width():
  // beyond that lies the picture row above, not the one below. The pointer is good until the next
  // Begin or End.
  if (!active_ || x < 0 || y < 0 || x >= width_ || y >= height_) return &dummy_;
  // Memory runs bottom-up: on a canvas 10 pixels high, y = 0 gives memory row 9 and y = 9 gives
  // row 0.
  return &pixels_[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x)];
}

const std::uint32_t* DibCanvas::PixelAt(int x, int y) const { return const_cast<DibCanvas*>(this)->PixelAt(x, y); }

COLORREF DibCanvas::GetPixel(int x, int y) const { return PixelToColor(*PixelAt(x, y)); }

void DibCanvas::SetPixel(int x, int y, COLORREF color) {
  // Leaves before reaching PixelAt, so a stray write does not change dummy_, which GetPixel reads
  // for positions outside the canvas.
  if (!active_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  *PixelAt(x, y) = ColorToPixel(color);
}

// Takes a memory row, not a y from the top, and answers null instead of the dummy pixel, because a
// caller will walk a whole row from it.
std::uint32_t* DibCanvas::MemoryRow(int m) {
  if (!active_ || m < 0 || m >= height_) return nullptr;
  return &pixels_[static_cast<std::size_t>(m) * static_cast<std::size_t>(width_)];
}

const std::uint32_t* DibCanvas::MemoryRow(int m) const { return const_cast<DibCanvas*>(this)->MemoryRow(m); }

void DibCanvas::FillWords(std::uint32_t word) { std::fill(pixels_.begin(), pixels_.end(), word); }

// ---- Pictures ----

bool DibCanvas::DrawPictureScaled(const DibCanvas& picture, int width, int height, bool filtered) {
  if (!active_ || !picture.IsActive()) return false;
  if (width <= 0) width = picture.Width();
  if (height <= 0) height = picture.Height();
  // The picture is to cover its full area whatever the caller has clipped, so clip and stretch
  // mode are set aside and put back afterwards.
  auto savedClip = clip_;
  int savedMode = stretchMode_;
  clip_.reset();
  stretchMode_ = filtered ? kHalftone : kColorOnColor;
  StretchBlt(0, 0, width, height, picture, 0, 0, picture.Width(), picture.Height());
  stretchMode_ = savedMode;
  clip_ = savedClip;
  return true;
}

bool DibCanvas::LoadImageFile(std::string_view path, int width, int height) {
  if (!active_ || path.empty()) return false;
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) {
    // The path is tried as given first; only when that fails is a spelling with other letter case
    // looked up, and a second read is made only if that lookup gave a different path.
    std::string resolved = plat::ResolveCase(path);
    if (resolved == path || !plat::ReadFile(resolved, bytes)) return false;
  }
  // Decoding goes into a separate canvas, so a file that fails to decode leaves this one
  // untouched.
  DibCanvas picture;
  if (DecodeBmp(bytes, picture)) {
    // A bitmap file replaces the canvas's content, as the platform's bitmap loader does.
    FillWords(0);
    return DrawPictureScaled(picture, width, height, false);
  }
  // Reached only when the bytes are not a readable BMP. These pictures are scaled with filtering
  // and drawn without clearing first, so content outside their area stays.
  PictureDecoder decode = GetPictureDecoder();
  if (decode && decode(bytes, picture) && picture.IsActive()) return DrawPictureScaled(picture, width, height, true);
  return false;
}

// ---- State ----

XPen DibCanvas::SelectPen(const XPen& pen) { return std::exchange(pen_, pen); }

// Like the other setters of this group, it returns the value it replaces, so a caller can select
// it again when done.
XBrush DibCanvas::SelectBrush(const XBrush& brush) { return std::exchange(brush_, brush); }

int DibCanvas::SetStretchBltMode(int mode) { return std::exchange(stretchMode_, mode); }

bool DibCanvas::SetPolyFillWinding(bool winding) { return std::exchange(winding_, winding); }

// Only the pointer is kept, so the font must stay alive for as long as it is selected.
const SkinFont* DibCanvas::SelectFont(const SkinFont* font) { return std::exchange(font_, font); }

COLORREF DibCanvas::SetTextColor(COLORREF color) { return std::exchange(textColor_, color); }

unsigned DibCanvas::SetTextAlign(unsigned flags) { return std::exchange(textAlign_, flags); }

int DibCanvas::SetBkMode(int mode) { return std::exchange(bkMode_, mode); }

COLORREF DibCanvas::SetBkColor(COLORREF color) { return std::exchange(bkColor_, color); }

// ---- Clipping ----

void DibCanvas::SelectClipRgn(const XRegion* region) {
  if (region) clip_ = *region;
  else clip_.reset();
}

// With no clip yet, the rectangle itself becomes the clip and may reach outside the canvas; the
// painting methods therefore keep their own bounds checks.
void DibCanvas::IntersectClipRect(int left, int top, int right, int bottom) {
  XRegion r = XRegion::FromRect(left, top, right, bottom);
  if (clip_) clip_->Intersect(r);
  else clip_ = std::move(r);
}

void DibCanvas::ExcludeClipRect(int left, int top, int right, int bottom) {
  // No clip means everything is paintable, and that has to be written out as a region before
  // something can be taken away from it.
  if (!clip_) clip_ = XRegion::FromRect(0, 0, width_, height_);
  clip_->Subtract(XRegion::FromRect(left, top, right, bottom));
}

XRect DibCanvas::GetClipBox() const {
  XRect all{0, 0, width_, height_};
  if (!active_) return XRect{};
  if (!clip_) return all;
  return IntersectRects(all, clip_->Box());
}

bool DibCanvas::IsVisible(int x, int y) const {
  if (!active_ || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return !clip_ || clip_->Contains(x, y);
}

// ---- Painting ----

void DibCanvas::PaintRun(int y, int x0, int x1, std::uint32_t word) {
  if (!active_ || y < 0 || y >= height_) return;
  // The run is cut to the canvas before the clip is looked at, as clip spans may extend past the
  // edges.
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  if (x1 <= x0) return;
  std::uint32_t* row = &pixels_[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(width_)];
  if (!clip_) {
    std::fill(row + x0, row + x1, word);
    return;
  }
  // A row of the clip can consist of several spans; each paints only its overlap with the run.
  for (const XRegion::Span& s : clip_->Row(y)) {
    int a = std::max(x0, s.x0), b = std::min(x1, s.x1);
    if (b > a) std::fill(row + a, row + b, word);
  }
}

void DibCanvas::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // A negative size puts the far edge before the near one, and the swap restores the order: x = 10
  // with cx = -1 gives 9 to 10, which is column 9.
  int l = x, r = x + cx, t = y, b = y + cy;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // Limiting the rows here keeps the loop short for rectangles far larger than the canvas; the
  // columns are limited in PaintRun.
  t = std::max(t, 0);
  b = std::min(b, height_);
  std::uint32_t word = ColorToPixel(color);
  for (int yy = t; yy < b; ++yy) PaintRun(yy, l, r, word);
}

void DibCanvas::FillRegion(const XRegion& region, COLORREF color) {
  std::uint32_t word = ColorToPixel(color);
  // Only rows on the canvas are visited, and PaintRun then cuts each span to the clip, so what is
  // painted is the overlap of region, clip and canvas.
  int t = std::max(region.Top(), 0), b = std::min(region.Bottom(), height_);
  for (int y = t; y < b; ++y)
    for (const XRegion::Span& s : region.Row(y)) PaintRun(y, s.x0, s.x1, word);
}

// The far edges sit at right - 1 and bottom - 1 because the rectangle is exclusive. Corners are
// painted twice in the same colour.
void DibCanvas::FrameRect(const XRect& r, COLORREF color) {
  if (RectIsEmpty(r)) return;
  FillSolidRect(r.left, r.top, r.right - r.left, 1, color);
  FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, color);
  FillSolidRect(r.left, r.top, 1, r.bottom - r.top, color);
  FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, color);
}

// The light edges stop one pixel short, so the top-right and bottom-left corners belong to the
// dark ones. The size of -1 counts back from the excluded edge: with x = 0 and cx = 10 the dark
// column is 9.
void DibCanvas::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void DibCanvas::MoveTo(int x, int y) {
  pos_ = {x, y};
  // Restarts the dot pattern; LineTo leaves the phase running, so dots continue evenly around the
  // corners of a polyline.
  dotPhase_ = 0;
}

void DibCanvas::LineTo(int x, int y) {
  // A null pen paints nothing but still moves the current position. Pens wider than 1 go to
  // ThickSegment, which does not look at the dot style and paints solid.
  if (pen_.style != kPenNull) {
    if (pen_.width > 1) ThickSegment(pos_.x, pos_.y, x, y, pen_.width);
    else LineSegment(pos_.x, pos_.y, x, y);
  }
  pos_ = {x, y};
}

// Walks from the start point to just before the end point, so that joined segments do not paint
// their common point twice.
void DibCanvas::LineSegment(int x0, int y0, int x1, int y1) {
  std::uint32_t word = ColorToPixel(pen_.color);
  long long ex = x1, ey = y1;
  long long sx0 = x0, sy0 = y0;
  bool paintEnd = false;
  long long span = std::max(std::llabs(ex - sx0), std::llabs(ey - sy0));
  if (span > 4LL * (width_ + height_) + 64) {
    // A very long line is first cut to the neighbourhood of the canvas, so that the walk costs
    // no more than the canvas is wide.
    double t0 = 0, t1 = 1, dx = static_cast<double>(ex - sx0), dy = static_cast<double>(ey - sy0);
    // Narrows the visible part t0..t1 of the line against one side of a box. Negative p means the
    // line enters across that side and can raise t0, positive p means it leaves and can lower t1;
    // a line parallel to the side (p = 0) passes only if it lies inside. False means that nothing
    // of the line is in the box.
    auto cut = [&](double p, double q) {
      if (p == 0) return q >= 0;
      double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        if (r > t0) t0 = r;
      } else {
        if (r < t0) return false;
        if (r < t1) t1 = r;
      }
      return true;
    };
    // The box is 2 pixels larger than the canvas on each side. On a canvas 100 wide, a level line
    // from x = -1000 to 1000 is cut to -2 to 102.
    double lo = -2, hiX = width_ + 2.0, hiY = height_ + 2.0;
    if (!cut(-dx, static_cast<double>(sx0) - lo) || !cut(dx, hiX - static_cast<double>(sx0)) ||
        !cut(-dy, static_cast<double>(sy0) - lo) || !cut(dy, hiY - static_cast<double>(sy0)))
      return;
    long long nx0 = std::llround(static_cast<double>(sx0) + t0 * dx),
              ny0 = std::llround(static_cast<double>(sy0) + t0 * dy);
    long long nx1 = std::llround(static_cast<double>(sx0) + t1 * dx),
              ny1 = std::llround(static_cast<double>(sy0) + t1 * dy);
    // When the far end was cut off, the new end is a point inside the original line, not its end
    // point, so the walk takes one more step to include it.
    paintEnd = t1 < 1;
    sx0 = nx0;
    sy0 = ny0;
    ex = nx1;
    ey = ny1;
  }
  long long dx = std::llabs(ex - sx0);
  long long dy = -std::llabs(ey - sy0);
  int stepX = sx0 < ex ? 1 : -1, stepY = sy0 < ey ? 1 : -1;
  // Integer error walk: err tells which axis to step, and both may step at once. From (0, 0) to
  // (4, 2), dx = 4, dy = -2 and err starts at 2; the pixels are (0, 0), (1, 1), (2, 1) and (3, 2),
  // and (4, 2) is left out. A zero-length line has 0 steps and paints nothing.
  long long err = dx + dy;
  long long x = sx0, y = sy0;
  long long steps = std::max(dx, -dy) + (paintEnd ? 1 : 0);
  for (long long i = 0; i < steps; ++i) {
    bool on = pen_.style != kPenDot || (dotPhase_ % 2) == 0;
    // Counted for pixels hidden by the clip or the canvas edge too, so that hiding them does not
    // shift the dots that follow.
    ++dotPhase_;
    if (on && x >= 0 && y >= 0 && x < width_ && y < height_ && IsVisible(static_cast<int>(x), static_cast<int>(y)))
      *PixelAt(static_cast<int>(x), static_cast<int>(y)) = word;
    long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
}

// Paints every pixel whose centre lies within half the pen width of the segment, testing all
// pixels of the bounding box. Unlike the thin line, this covers the end point as well.
void DibCanvas::ThickSegment(int x0, int y0, int x1, int y1, int width) {
  std::uint32_t word = ColorToPixel(pen_.color);
  // Odd widths run through pixel centres, even ones along pixel borders. A level line at y = 10
  // covers rows 9 to 11 with width 3, and rows 9 and 10 with width 2.
  double off = (width % 2) ? 0.5 : 0.0;
  double ax = x0 + off, ay = y0 + off, bx = x1 + off, by = y1 + off;
  double half = width / 2.0;
  int left = static_cast<int>(std::floor(std::min(ax, bx) - half - 1));
  int right = static_cast<int>(std::ceil(std::max(ax, bx) + half + 1));
  int top = static_cast<int>(std::floor(std::min(ay, by) - half - 1));
  int bottom = static_cast<int>(std::ceil(std::max(ay, by) + half + 1));
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  double vx = bx - ax, vy = by - ay;
  double len2 = vx * vx + vy * vy;
  // The small addition keeps pixels exactly on the limit from dropping out through rounding.
  double limit = half * half + 1e-9;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      double px = x + 0.5 - ax, py = y + 0.5 - ay;
      // Position of the nearest point along the segment, from 0 to 1. The clamp makes pixels
      // beyond an end measure to that end point, which rounds the ends; a segment of no length
      // becomes a dot.
      double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
      double qx = px - t * vx, qy = py - t * vy;
      if (qx * qx + qy * qy <= limit && IsVisible(x, y)) *PixelAt(x, y) = word;
    }
  }
}

void DibCanvas::Polyline(const XPoint* points, int count) {
  if (!points || count < 2) return;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
}

void DibCanvas::Polygon(const XPoint* points, int count) {
  if (!points || count < 2) return;
  // Filled before the outline is drawn, so the edge stays on top. Two points enclose nothing and
  // only get their line.
  if (!brush_.hollow && count >= 3) FillRegion(XRegion::FromPolygon(points, count, winding_), brush_.color);
  if (pen_.style == kPenNull) return;
  XPoint saved = pos_;
  MoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
  // The closing line also paints the last corner, which the line leading to it left out. The
  // current position is restored afterwards, unlike in Polyline.
  LineTo(points[0].x, points[0].y);
  pos_ = saved;
}

void DibCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (pen_.style == kPenNull) {
    if (!brush_.hollow) FillSolidRect(left, top, right - left - 1, bottom - top - 1, brush_.color);
    return;
  }
  if (!brush_.hollow) FillSolidRect(left, top, right - left, bottom - top, brush_.color);
  if (right - left < 1 || bottom - top < 1) return;
  XPoint saved = pos_;
  // The outline runs through the last included column and row. Each side leaves its end pixel to
  // the next side, and the fourth returns to the start, so all corners are covered.
  MoveTo(left, top);
  LineTo(right - 1, top);
  LineTo(right - 1, bottom - 1);
  LineTo(left, bottom - 1);
  LineTo(left, top);
  if (right - left == 1 || bottom - top == 1) SetPixel(left, top, pen_.color);
  pos_ = saved;
}

void DibCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (pen_.style == kPenNull) {
    if (!brush_.hollow) FillRegion(XRegion::FromEllipse(left, top, right - 1, bottom - 1), brush_.color);
    return;
  }
  XRegion outer = XRegion::FromEllipse(left, top, right, bottom);
  int w = std::max(pen_.width, 1);
  // The edge is the outer ellipse minus one inset by the pen width, so a wide pen grows inwards
  // here instead of being centred on the path. The brush fills only the inner part.
  XRegion inner = XRegion::FromEllipse(left + w, top + w, right - w, bottom - w);
  if (!brush_.hollow) FillRegion(inner, brush_.color);
  outer.Subtract(inner);
  FillRegion(outer, pen_.color);
}

void DibCanvas::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
  if (pen_.style == kPenNull) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int w = std::max(pen_.width, 1);
  XRegion ring = XRegion::FromEllipse(left, top, right, bottom);
  ring.Subtract(XRegion::FromEllipse(left + w, top + w, right - w, bottom - w));
  double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  constexpr double kTwoPi = 6.283185307179586;
  auto angle = [&](double x, double y) {
    // The vertical distance is negated because y grows downwards; angles then run
    // counter-clockwise from the right, in 0 to 2 pi.
    double a = std::atan2(-(y - cy), x - cx);
    return a < 0 ? a + kTwoPi : a;
  };
  double a0 = angle(xStart, yStart), a1 = angle(xEnd, yEnd);
  // Adding a full turn before the remainder handles arcs that pass angle 0. From the bottom (3/2
  // pi) to the top (1/2 pi) the sweep is pi, the right half: the rightmost point lies 1/2 pi after
  // the start and is kept, the leftmost 3/2 pi and is skipped.
  double sweep = std::fmod(a1 - a0 + kTwoPi, kTwoPi);
  bool full = sweep < 1e-9;
  std::uint32_t word = ColorToPixel(pen_.color);
  int t = std::max(ring.Top(), 0), b = std::min(ring.Bottom(), height_);
  for (int y = t; y < b; ++y)
    for (const XRegion::Span& s : ring.Row(y))
      for (int x = std::max(s.x0, 0); x < std::min(s.x1, width_); ++x) {
        if (!full) {
          double d = std::fmod(angle(x + 0.5, y + 0.5) - a0 + kTwoPi, kTwoPi);
          if (d > sweep) continue;
        }
        if (IsVisible(x, y)) *PixelAt(x, y) = word;
      }
}

// ---- Copies ----

bool DibCanvas::BitBlt(int x, int y, int w, int h, const DibCanvas& source, int sx, int sy) {
  if (!active_ || !source.IsActive() || w <= 0 || h <= 0) return false;
  // Limit the copy to the part of the source that exists.
  if (sx < 0) {
    // Target and size move along with the source start, so the remaining pixels land where they
    // would have: x = 5, w = 10, sx = -3 becomes x = 8, w = 7, sx = 0.
    x -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    y -= sy;
    h += sy;
    sy = 0;
  }
  w = std::min(w, source.Width() - sx);
  h = std::min(h, source.Height() - sy);
  if (w <= 0 || h <= 0) return false;
  std::vector<std::uint32_t> copy;
  const DibCanvas* src = &source;
  int srcX = sx, srcY = sy;
  // Without the copy, rows or pixels already overwritten would be read again as source.
  if (&source == this) {
    // Overlapping copy inside one canvas: take the source area first.
    copy.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int r = 0; r < h; ++r)
      std::copy_n(source.PixelAt(sx, sy + r), w, copy.begin() + static_cast<std::ptrdiff_t>(r) * w);
  }
  for (int r = 0; r < h; ++r) {
    int ty = y + r;
    if (ty < 0 || ty >= height_) continue;
    const std::uint32_t* from = copy.empty() ? src->PixelAt(srcX, srcY + r) : &copy[static_cast<std::size_t>(r) * w];
    int x0 = std::max(x, 0), x1 = std::min(x + w, width_);
    if (x1 <= x0) continue;
    std::uint32_t* row = PixelAt(0, ty);
    if (!clip_) {
      // Column x of the target matches from[0], hence the offset of x in every index, also for the
      // clip spans below.
      std::copy(from + (x0 - x), from + (x1 - x), row + x0);
      continue;
    }
    for (const XRegion::Span& s : clip_->Row(ty)) {
      int a = std::max(x0, s.x0), b = std::min(x1, s.x1);
      if (b > a) std::copy(from + (a - x), from + (b - x), row + a);
    }
  }
  return true;
}

namespace {

struct Tap {
  int index;
  double weight;
};

// Sampling of one axis: for the target positions from..to-1 of dst the source positions and
// their weights. Source positions stay inside both the source area and the source canvas. The
// taps of all positions lie in one array (position i's from starts[i - from] to
// starts[i - from + 1]), so that a stretch allocates a few arrays, not one per pixel.
struct AxisSampling {
  std::vector<Tap> taps;
  std::vector<std::uint32_t> starts;
  bool single = true;  // one tap for every position
  std::size_t Count(std::size_t i) const { return starts[i + 1] - starts[i]; }
  const Tap* At(std::size_t i) const { return taps.data() + starts[i]; }
};

// The range lo..hi must hold at least one position, or the clamp has no valid bounds; StretchBlt
// makes sure of this before calling.
AxisSampling AxisTaps(int dst, int src0, int srcLen, int srcLimit, bool filtered, int from, int to) {
  AxisSampling out;
  const std::size_t n = static_cast<std::size_t>(std::max(to - from, 0));
  out.starts.reserve(n + 1);
  out.taps.reserve(n);
  out.starts.push_back(0);
  long long lo = std::max<long long>(src0, 0),
            hi = std::min<long long>(static_cast<long long>(src0) + srcLen, srcLimit);
  auto clampIndex = [&](long long i) { return static_cast<int>(std::clamp<long long>(i, lo, hi - 1)); };
  auto& t = out.taps;
  for (int i = from; i < to; ++i) {
    if (!filtered || srcLen == dst) {
      // Takes the source pixel under the centre of the target pixel. Stretching 2 pixels to 4
      // gives positions 0, 0, 1, 1.
      long long s = src0 + (static_cast<long long>(2 * static_cast<long long>(i) + 1) * srcLen) / (2LL * dst);
      t.push_back({clampIndex(s), 1.0});
    } else if (srcLen > dst) {
      // Shrinking: the target pixel covers a..b of the source, and each source pixel weighs as
      // much as its share of that. From 3 pixels to 2, the first covers 0 to 1.5 and takes 2/3 of
      // pixel 0 and 1/3 of pixel 1.
      double a = src0 + static_cast<double>(i) * srcLen / dst, b = src0 + static_cast<double>(i + 1) * srcLen / dst;
      a = std::max(a, static_cast<double>(lo));
      b = std::min(b, static_cast<double>(hi));
      // The covered stretch lies wholly outside the existing source, so the nearest edge pixel
      // stands for it and no division by zero occurs.
      if (b <= a) {
        t.push_back({clampIndex(static_cast<long long>(std::floor(a))), 1.0});
      } else {
        for (long long s = static_cast<long long>(std::floor(a)); s < b; ++s) {
          double w = std::min<double>(b, static_cast<double>(s + 1)) - std::max<double>(a, static_cast<double>(s));
          if (w > 1e-12) t.push_back({clampIndex(s), w / (b - a)});
        }
      }
    } else {
      // Growing: blends the two source pixels whose centres surround the target's. From 2 pixels
      // to 4, target 1 falls at 0.25 and takes 3/4 of pixel 0 and 1/4 of pixel 1; target 0 falls
      // at -0.25, where both taps clamp to pixel 0.
      double pos = src0 + (i + 0.5) * srcLen / dst - 0.5;
      long long i0 = static_cast<long long>(std::floor(pos));
      double f = pos - static_cast<double>(i0);
      t.push_back({clampIndex(i0), 1.0 - f});
      if (f > 1e-12) t.push_back({clampIndex(i0 + 1), f});
    }
    out.starts.push_back(static_cast<std::uint32_t>(t.size()));
    if (out.starts.back() - out.starts[out.starts.size() - 2] != 1) out.single = false;
  }
  return out;
}

}  // namespace

bool DibCanvas::StretchBlt(int x, int y, int w, int h, const DibCanvas& source, int sx, int sy, int sw, int sh) {
  if (!active_ || !source.IsActive() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
  // Nothing of the source area exists: nothing to copy.
  if (sx >= source.Width() || sy >= source.Height() || static_cast<long long>(sx) + sw <= 0 ||
      static_cast<long long>(sy) + sh <= 0)
    return false;
  // An unscaled area that lies wholly inside the source needs no sampling; BitBlt also copes with
  // source and target being the same canvas.
  if (w == sw && h == sh && sx >= 0 && sy >= 0 && sx + sw <= source.Width() && sy + sh <= source.Height())
    return BitBlt(x, y, w, h, source, sx, sy);
  // Only the visible part of the target is computed.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, width_));
  int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + h, height_));
  // Valid input that falls entirely off the canvas counts as success, though nothing is painted.
  if (x1 <= x0 || y1 <= y0) return true;
  bool filtered = stretchMode_ == kHalftone;
  DibCanvas copy;
  const DibCanvas* src = &source;
  if (&source == this) {
    // Stretching within one canvas reads from a snapshot, as writing would change pixels still to
    // be sampled.
    if (!copy.Begin(nullptr, false, width_, height_)) return false;
    copy.BitBlt(0, 0, width_, height_, *this, 0, 0);
    src = &copy;
  }
  // The ranges are relative to the target's left and top, so cutting off invisible pixels does not
  // change how the rest are sampled.
  const AxisSampling cols = AxisTaps(w, sx, sw, src->Width(), filtered, x0 - x, x1 - x);
  const AxisSampling rows = AxisTaps(h, sy, sh, src->Height(), filtered, y0 - y, y1 - y);
  for (int ty = y0; ty < y1; ++ty) {
    const std::size_t ri = static_cast<std::size_t>(ty - y0);
    const Tap* rt = rows.At(ri);
    const std::size_t rn = rows.Count(ri);
    std::uint32_t* out = PixelAt(0, ty);
    // The pixels a..b-1 of this row (inside the clip).
    auto paint = [&](int a, int b) {
      // Quick way for rows with one tap everywhere, as in nearest mode: whole words are copied,
      // without arithmetic.
      if (rn == 1 && cols.single) {
        const std::uint32_t* from = src->PixelAt(0, rt[0].index);
        const Tap* ct = cols.At(static_cast<std::size_t>(a - x0));
        for (int tx = a; tx < b; ++tx, ++ct) out[tx] = from[ct->index];
        return;
      }
      for (int tx = a; tx < b; ++tx) {
        const std::size_t ci = static_cast<std::size_t>(tx - x0);
        const Tap* ct = cols.At(ci);
        const std::size_t cn = cols.Count(ci);
        if (rn == 1 && cn == 1) {
          out[tx] = *src->PixelAt(ct[0].index, rt[0].index);
          continue;
        }
        // The weights of each axis add up to 1, so their products do too and the sums stay in the
        // range of a byte, apart from rounding, which the clamp below takes care of.
        double r = 0, g = 0, bl = 0;
        for (std::size_t i = 0; i < rn; ++i) {
          const Tap& ta = rt[i];
          const std::uint32_t* from = src->PixelAt(0, ta.index);
          for (std::size_t j = 0; j < cn; ++j) {
            const Tap& c = ct[j];
            std::uint32_t p = from[c.index];
            double wgt = ta.weight * c.weight;
            r += wgt * ((p >> 16) & 0xFF);
            g += wgt * ((p >> 8) & 0xFF);
            bl += wgt * (p & 0xFF);
          }
        }
        auto q = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
        // Blended pixels get a top byte of 0, whereas the single-tap paths above carry over the
        // source's whole word.
        out[tx] = (q(r) << 16) | (q(g) << 8) | q(bl);
      }
    };
    if (!clip_) {
      paint(x0, x1);
      continue;
    }
    for (const XRegion::Span& s : clip_->Row(ty)) {
      const int a = std::max(x0, s.x0), b = std::min(x1, s.x1);
      if (b > a) paint(a, b);
    }
  }
  return true;
}

// ---- Text ----

bool DibCanvas::TextOut(int x, int y, std::string_view text) {
  TextPainter* painter = GetTextPainter();
  if (!active_ || !painter || text.empty()) return false;
  return painter->DrawText(*this, x, y, text);
}

XSize DibCanvas::GetTextExtent(std::string_view text) const {
  // Measuring depends only on the selected font, so it works on an inactive canvas as well;
  // without a painter the size is a default XSize.
  TextPainter* painter = GetTextPainter();
  if (!painter) return XSize{};
  return painter->MeasureText(font_, text);
}
