// The skin's off-screen pictures: a SkinBitmap is a pixel surface with a view (one cell of a
// picture strip, say), the skin folder its mask pictures come from and the region of its opaque
// pixels. The dialog's SkinBitmapCache loads each picture file once and keeps the rendered images
// of objects between paints. Beside them: the size of a picture file, the rounded window shape of
// a skinned dialog and the effect strings that bitmaps carry.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"
#include "skin/DibCanvas.h"
#include "skin/Geometry.h"
#include "skin/XRegion.h"

// What an effect list needs of the object it is drawn for: its colour key, its base colour and,
// for effects that blend with what lies under the object, a copy of that (the area's size).
struct EffectLook {
  COLORREF transparent = 0x00FF00;
  COLORREF base = kNoColor;
  const DibCanvas* background = nullptr;
};

class SkinBitmap {
 public:
  static constexpr std::size_t kMaxPath = 255;

  SkinBitmap() = default;
  ~SkinBitmap() = default;
  SkinBitmap(const SkinBitmap&) = delete;
  SkinBitmap& operator=(const SkinBitmap&) = delete;

  // Starts over with a white picture of width x height; the view becomes the whole picture.
  bool Create(int width, int height);
  // Frees the pixels (the region stays); the view becomes inactive.
  void Destroy();
  bool IsCreated() const { return canvas_.IsActive(); }

  // Draws a picture over the whole bitmap, stretched: '$' lists built-in shapes, any other
  // name a picture file (BMP by our own reader, other formats by the installed decoder). An
  // empty name does nothing; a name longer than 255 characters is refused.
  void LoadImageFile(std::string_view path);
  // Copies the view (or the part of it, inclusive, in view coordinates) to (x, y) of target.
  void Draw(DibCanvas* target, int x, int y, const XRect* part = nullptr) const;
  void SetView(bool active, int x, int y, int width, int height);
  bool ViewActive() const { return viewActive_; }
  int ViewX() const { return viewX_; }
  int ViewY() const { return viewY_; }
  int Width() const { return viewActive_ ? viewW_ : canvas_.Width(); }
  int Height() const { return viewActive_ ? viewH_ : canvas_.Height(); }
  int FullWidth() const { return canvas_.Width(); }
  int FullHeight() const { return canvas_.Height(); }
  DibCanvas* GetDC() { return &canvas_; }
  const DibCanvas* GetDC() const { return &canvas_; }
  void SetFolder(std::string_view folder);
  const std::string& Folder() const { return folder_; }

  // The opaque pixels of the view: those whose channels lie outside the tolerance band around
  // the key (see the source). ORed into target when it holds a region, else it becomes it.
  void BuildRegion(COLORREF key, COLORREF tolerance, XRegion* target) const;
  XRegion& Region() { return region_; }
  const XRegion& Region() const { return region_; }

  // Runs an effect list over the area (0, 0, width, height); see BitmapEffects.cpp.
  void ApplyEffects(std::string_view effects, const EffectLook* look, int width, int height);

  // ---- Single effects (all on the area width x height; sizes below 1 default as noted) ----
  void Grey(int percent, COLORREF transparent, int width, int height);
  void Ghost(bool ghosting, COLORREF transparent, int width, int height);
  void Tint(COLORREF colour, int percent, COLORREF transparent, int width, int height);
  void BlendBackground(const DibCanvas& background, int percent, COLORREF transparent, int width, int height);
  void MaskWithPicture(const DibCanvas* background, int invert, int threshold, int offset, int n, COLORREF transparent,
                       int width, int height);
  void ColorCurve(int gain, const COLORREF colours[4], COLORREF transparent, int width, int height);
  void Recolor(int sensitivity, int minimum, COLORREF reference, COLORREF target, COLORREF transparent, int width,
               int height);
  void DistanceEffect(int size, COLORREF b, COLORREF c, COLORREF source, COLORREF edge, COLORREF transparent, int kind,
                      int width, int height, const DibCanvas* background, int direction, int curve);
  void AntiAlias(COLORREF target, COLORREF transparent, int width, int height, const DibCanvas* background);

 private:
  DibCanvas canvas_;
  XRegion region_;
  std::string folder_;
  bool viewActive_ = false;
  int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
};

// The dialog's store of pictures and rendered object images, in the order they were added.
class SkinBitmapCache {
 public:
  struct Entry {
    std::string key;
    SkinBitmap bitmap;
    int allocWidth = 0;
    int allocHeight = 0;
    int usedWidth = 0;
    int usedHeight = 0;
  };

  SkinBitmapCache() = default;
  SkinBitmapCache(const SkinBitmapCache&) = delete;
  SkinBitmapCache& operator=(const SkinBitmapCache&) = delete;

  void SetFolder(std::string_view folder);
  const std::string& Folder() const { return folder_; }
  // The picture of key ("path" or "path;effects"), loaded on first use at its own size with the
  // effects run over it.
  SkinBitmap* GetOrLoad(std::string_view key, const EffectLook* look);
  // The image kept under key; an entry smaller than width x height is dropped (null). changed
  // tells that the size differs from both the allocated and the last used size.
  SkinBitmap* Find(std::string_view key, int width, int height, bool* changed);
  SkinBitmap* Add(std::string_view key, int allocWidth, int allocHeight, int usedWidth, int usedHeight);
  void Clear() { entries_.clear(); }
  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  std::string folder_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

// The size of a picture file in pixels; (0, 0) when it cannot be read.
XSize GetImageSize(std::string_view path);

// The rectangle (inclusive) without its four r x r corners, ORed with the four corner circles.
void CreateRoundedRegion(XRegion* region, const XRect* rect, int radius);

// Target element i takes the source at i / (count - 1) of its length, linearly interpolated,
// with the source range mapped onto the target range. False without target elements or with an
// empty source range.
bool ResamplePoints(const double* source, int sourceCount, double sourceRange, double* target, int targetCount,
                    double targetRange);
