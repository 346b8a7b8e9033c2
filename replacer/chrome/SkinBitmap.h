// Replacer's off-screen bitmaps for its button faces: a pixel surface with a transparency
// colour, pictures loaded into an area with one of four fit modes, corners cut to see-through
// and icons recoloured. A reduced relative of the skin's bitmap class (no regions, no views).
#pragma once

#include <string_view>

#include "foundation/draw/Color.h"
#include "skin/DibCanvas.h"
#include "skin/Geometry.h"

namespace replacer {

class SkinBitmap {
 public:
  // Sizes above this (in either direction) are warned about with "Size is too big!".
  static constexpr int kMaxSide = 3000;
  static constexpr COLORREF kDefaultKey = 0x8000FF;

  SkinBitmap() { Reset(); }
  SkinBitmap(const SkinBitmap&) = delete;
  SkinBitmap& operator=(const SkinBitmap&) = delete;

  // Makes the bitmap afresh (the old one is released): filled with the transparency colour when
  // transparent, else white. A side above kMaxSide is told to the user; the bitmap is made all
  // the same. Always true.
  bool Create(int width, int height, bool transparent);
  // Releases the pixels and puts the defaults back.
  void Destroy();
  void Reset();

  // Copies the bitmap to (x, y) of dc: a transparent bitmap leaves its transparency-coloured
  // pixels out.
  void Draw(DibCanvas* dc, int x, int y) const;

  DibCanvas* GetDC() { return &canvas_; }
  const DibCanvas* GetDC() const { return &canvas_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  bool IsCreated() const { return created_; }
  bool IsTransparent() const { return transparent_; }
  void SetTransparentColour(COLORREF c) { transparency_ = c; }
  COLORREF TransparentColour() const { return transparency_; }
  COLORREF ImageKeyColour() const { return imageKey_; }

  // Draws a picture into area (inclusive; null: the whole bitmap, or for fit mode 3 the square
  // at its left end), shrunk by margin on every side. A path starting with '$' is an effect
  // string. keyed: pixels of the image key colour stay out. Fit modes: 0 stretch, 1 fit inside
  // keeping the aspect (enlarging too), 2 as 1 without enlarging, 3 the picture's left square
  // stretched. A picture that cannot be read leaves the bitmap as it was.
  void LoadImageFile(std::string_view path, int margin, const XRect* area, bool keyed, int fitMode);

  // Paints the four corner triangles (legs of corner pixels) of the box (x, y, width, height)
  // in the image key colour; a width or height of 0 means the bitmap's own.
  void CutCorners(int corner, int width = 0, int height = 0, int x = 0, int y = 0);
  // On a 32 x 32 icon with the see-through colour 0xFF00FF: grey washes every opaque pixel;
  // shadow gives see-through pixels below and right of an opaque one the shadow colour.
  void RecolourIcon(bool grey, bool shadow, COLORREF shadowColour);
  void FillTransparent();
  bool IsOpaqueAt(int x, int y) const;

 private:
  DibCanvas canvas_;
  int height_ = 0;
  int width_ = 0;
  int originX_ = 0;
  int originY_ = 0;
  bool transparent_ = false;
  bool created_ = false;
  COLORREF imageKey_ = kDefaultKey;
  COLORREF transparency_ = kDefaultKey;
};

}  // namespace replacer
