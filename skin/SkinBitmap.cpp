/*
 * Implements the off-screen pictures, the cache that owns them and a few helpers for regions and
 * point curves. A SkinBitmap needs Create before it can load or draw; drawing and region building
 * then go through the view, whose offset is added to each canvas coordinate. SkinBitmapCache finds
 * entries by their full key, either loading pictures through GetOrLoad or keeping rendered images
 * through Find and Add.
 */
#include "skin/SkinBitmap.h"

#include <algorithm>
#include <cmath>

#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/Gradients.h"

// ---- SkinBitmap ----

bool SkinBitmap::Create(int width, int height) {
  Destroy();
  // A picture that cannot be loaded still gets a surface, so that callers can draw into it.
  if (!canvas_.Create(std::max(width, 1), std::max(height, 1), RGB(255, 255, 255))) return false;
  viewActive_ = false;
  return true;
}

void SkinBitmap::Destroy() {
  canvas_.End();
  viewActive_ = false;
  viewX_ = viewY_ = viewW_ = viewH_ = 0;
}

void SkinBitmap::LoadImageFile(std::string_view path) {
  if (path.empty() || path.size() > kMaxPath || !canvas_.IsActive()) return;
  if (path[0] == '$') {
    // The shape list takes an inclusive rectangle, hence the - 1.
    XRect r{0, 0, canvas_.Width() - 1, canvas_.Height() - 1};
    DrawShapeList(&canvas_, path, &r);
    return;
  }
  canvas_.LoadImageFile(path, canvas_.Width(), canvas_.Height());
}

void SkinBitmap::Draw(DibCanvas* target, int x, int y, const XRect* part) const {
  if (!target || !canvas_.IsActive()) return;
  int ox = viewActive_ ? viewX_ : 0, oy = viewActive_ ? viewY_ : 0;
  if (part)
    target->BitBlt(x, y, part->right - part->left + 1, part->bottom - part->top + 1, canvas_, ox + part->left,
                   oy + part->top);
  else target->BitBlt(x, y, Width(), Height(), canvas_, ox, oy);
}

void SkinBitmap::SetView(bool active, int x, int y, int width, int height) {
  viewActive_ = active;
  if (active) {
    viewX_ = x;
    viewY_ = y;
    viewW_ = width;
    viewH_ = height;
  } else {
    // Width and Height read the canvas while the view is off.
    viewX_ = viewY_ = 0;
    viewW_ = canvas_.Width();
    viewH_ = canvas_.Height();
  }
}

void SkinBitmap::SetFolder(std::string_view folder) {
  folder_ = std::string(folder.substr(0, std::min(folder.size(), kMaxPath)));
}

void SkinBitmap::BuildRegion(COLORREF key, COLORREF tolerance, XRegion* target) const {
  if (!target) return;
  int low[3], high[3];
  // Each channel gets its own band of t + 1 values: key 128 with tolerance 20 gives 118 to 138.
  // Near 0 the band shifts up instead of shrinking, as key 0 gives 0 to 20; near 255 it is cut, as
  // key 255 gives 245 to 255.
  for (int c = 0; c < 3; ++c) {
    int k = static_cast<int>((key >> (8 * c)) & 0xFF);
    int t = static_cast<int>((tolerance >> (8 * c)) & 0xFF);
    low[c] = std::max(0, k - t / 2);
    high[c] = std::min(255, low[c] + t);
  }
  const int w = Width(), h = Height();
  const int ox = viewActive_ ? viewX_ : 0, oy = viewActive_ ? viewY_ : 0;
  XRegion built;
  for (int y = 0; y < h; ++y) {
    int x = 0;
    // Each pass collects one run of opaque pixels, with x as its exclusive end. In a row of 8 with
    // only pixel 3 see-through, the spans are 0 to 3 and 4 to 8. Spans are in view coordinates;
    // only the pixel reads add the offset.
    while (x < w) {
      int x0 = x;
      for (; x < w; ++x) {
        COLORREF p = canvas_.GetPixel(ox + x, oy + y);
        bool see = true;
        // A pixel is see-through only when all three channels lie in their bands.
        for (int c = 0; c < 3 && see; ++c) {
          int v = static_cast<int>((p >> (8 * c)) & 0xFF);
          see = v >= low[c] && v <= high[c];
        }
        if (see) break;
      }
      if (x > x0) built.AddSpan(y, x0, x);
      ++x;  // past the see-through pixel
    }
  }
  // The runs are collected per row rather than in blocks of rectangles; the result is the same
  // set of pixels however detailed the picture is.
  if (target->IsEmpty()) *target = std::move(built);
  else target->Union(built);
}

// ---- SkinBitmapCache ----

void SkinBitmapCache::SetFolder(std::string_view folder) {
  // Bitmaps already in the cache keep the folder they were given when added.
  folder_ = std::string(folder.substr(0, std::min(folder.size(), SkinBitmap::kMaxPath)));
}

// The look is not part of the key, so a hit returns the picture as rendered with the look of the
// first call. Entries are held by pointer, so a returned bitmap stays put while the list grows,
// until Find drops it or Clear empties the cache.
SkinBitmap* SkinBitmapCache::GetOrLoad(std::string_view key, const EffectLook* look) {
  for (auto& e : entries_)
    if (e->key == key) return &e->bitmap;
  auto entry = std::make_unique<Entry>();
  entry->key = std::string(key);
  std::size_t semi = key.find(';');
  std::string_view path = key.substr(0, semi);
  std::string_view effects = semi == std::string_view::npos ? std::string_view() : key.substr(semi + 1);
  XSize size = path.empty() || path[0] == '$' ? XSize{} : GetImageSize(path);
  entry->bitmap.Create(size.cx, size.cy);
  // An unreadable picture stays as a white 1 x 1 bitmap, and its entry keeps later calls from
  // trying the file again.
  if (size.cx > 0 && size.cy > 0) entry->bitmap.LoadImageFile(path);
  entry->bitmap.SetFolder(folder_);
  entry->bitmap.ApplyEffects(effects, look, -1, -1);
  entry->allocWidth = entry->usedWidth = size.cx;
  entry->allocHeight = entry->usedHeight = size.cy;
  entries_.push_back(std::move(entry));
  return &entries_.back()->bitmap;
}

SkinBitmap* SkinBitmapCache::Find(std::string_view key, int width, int height, bool* changed) {
  if (changed) *changed = false;
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    Entry& e = **it;
    if (e.key != key) continue;
    if (e.allocWidth < width || e.allocHeight < height) {
      // This destroys the bitmap, so pointers handed out for it earlier become invalid.
      entries_.erase(it);
      return nullptr;
    }
    bool sameAsAlloc = width == e.allocWidth && height == e.allocHeight;
    bool sameAsUsed = width == e.usedWidth && height == e.usedHeight;
    // With 100 x 50 allocated and last used, asking for 80 x 40 reports a change and records it;
    // asking for 80 x 40 again does not.
    if (!sameAsAlloc && !sameAsUsed) {
      e.usedWidth = width;
      e.usedHeight = height;
      if (changed) *changed = true;
    }
    return &e.bitmap;
  }
  return nullptr;
}

// Duplicates are not checked: searches return the first match, so a second entry under the same
// key would stay hidden. Call Find first.
SkinBitmap* SkinBitmapCache::Add(std::string_view key, int allocWidth, int allocHeight, int usedWidth, int usedHeight) {
  auto entry = std::make_unique<Entry>();
  entry->key = std::string(key);
  entry->bitmap.Create(allocWidth, allocHeight);
  entry->bitmap.SetFolder(folder_);
  entry->allocWidth = allocWidth;
  entry->allocHeight = allocHeight;
  entry->usedWidth = usedWidth;
  entry->usedHeight = usedHeight;
  entries_.push_back(std::move(entry));
  return &entries_.back()->bitmap;
}

// ---- Free functions ----

XSize GetImageSize(std::string_view path) {
  if (path.empty()) return {};
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) {
    // A failed read is tried once more under the resolved name, unless that is the same name.
    std::string resolved = plat::ResolveCase(path);
    if (resolved == path || !plat::ReadFile(resolved, bytes)) return {};
  }
  DibCanvas picture;
  if (DecodeBmp(bytes, picture)) return XSize{picture.Width(), picture.Height()};
  PictureDecoder decode = GetPictureDecoder();
  if (decode && decode(bytes, picture) && picture.IsActive()) return XSize{picture.Width(), picture.Height()};
  return {};
}

void CreateRoundedRegion(XRegion* region, const XRect* rect, int r) {
  if (!region || !rect) return;
  const int L = rect->left, T = rect->top, R = rect->right, B = rect->bottom;
  XPoint pts[13] = {{L, T + r},     {L + r, T + r}, {L + r, T}, {R - r, T},     {R - r, T + r}, {R, T + r}, {R, B - r},
                    {R - r, B - r}, {R - r, B},     {L + r, B}, {L + r, B - r}, {L, B - r},     {L, T + r}};
  XRegion result = XRegion::FromPolygon(pts, 13, false);
  if (r > 0) {
    // Ellipse bounds are exclusive at the right and bottom, hence the + 1. For 0 to 99 and r = 10
    // the right-hand circles span 80 to 100.
    result.Union(XRegion::FromEllipse(L, T, L + 2 * r, T + 2 * r));
    result.Union(XRegion::FromEllipse(R - 2 * r + 1, T, R + 1, T + 2 * r));
    result.Union(XRegion::FromEllipse(L, B - 2 * r + 1, L + 2 * r, B + 1));
    result.Union(XRegion::FromEllipse(R - 2 * r + 1, B - 2 * r + 1, R + 1, B + 1));
  }
  *region = std::move(result);
}

// The source is still read while the target is being written, so the two arrays must not overlap.
bool ResamplePoints(const double* source, int sourceCount, double sourceRange, double* target, int targetCount,
                    double targetRange) {
  if (!source || !target || targetCount < 1 || sourceCount < 1 || sourceRange == 0) return false;
  const double scale = targetRange / sourceRange;
  // Handled apart because the position formula divides by targetCount - 1.
  if (targetCount == 1) {
    target[0] = source[0] * scale;
    return true;
  }
  for (int i = 0; i < targetCount; ++i) {
    double pos = static_cast<double>(i) * (sourceCount - 1) / (targetCount - 1);
    int a = static_cast<int>(std::floor(pos));
    // Keeps a + 1 within the source at the end. For 3 source and 5 target points, i = 1 falls at
    // 0.5, and i = 4 falls at 2, which becomes a = 1 with f = 1 and yields source[2] exactly.
    if (a >= sourceCount - 1) a = std::max(0, sourceCount - 2);
    int b = std::min(a + 1, sourceCount - 1);
    double f = pos - a;
    double v = source[a] + (source[b] - source[a]) * f;
    target[i] = v * scale;
  }
  return true;
}
