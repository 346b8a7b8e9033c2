/*
 * Holds one pixel surface governed by two separate key colours. Create has to come first: until
 * then the drawing, filling and loading calls return without effect. The transparency colour fills
 * a new see-through bitmap and is what Draw and IsOpaqueAt test, while the image key colour is
 * what CutCorners paints and a keyed LoadImageFile leaves out. Both start equal, so cut corners
 * vanish when a transparent bitmap is drawn only while its transparency colour is left at the
 * default.
 */
#include "replacer/chrome/SkinBitmap.h"

#include <algorithm>
#include <string>

#include "foundation/messages/UserMessage.h"
#include "replacer/chrome/ChromeDraw.h"
#include "skin/BmpFile.h"

namespace replacer {

// Both key colours go back to the default too. Create does not call this, so a colour given to
// SetTransparentColour beforehand survives into the new fill.
void SkinBitmap::Reset() {
  canvas_.End();
  height_ = width_ = 0;
  originX_ = originY_ = 0;
  transparent_ = false;
  created_ = false;
  imageKey_ = kDefaultKey;
  transparency_ = kDefaultKey;
}

void SkinBitmap::Destroy() { Reset(); }

bool SkinBitmap::Create(int width, int height, bool transparent) {
  if (created_) {
    canvas_.End();
    created_ = false;
  }
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  transparent_ = transparent;
  if (width_ > kMaxSide || height_ > kMaxSide) ShowUserMessage("Size is too big!");
  // A surface of at least one pixel, so that drawing on an empty face is harmless.
  canvas_.Create(std::max(1, width_), std::max(1, height_), transparent ? transparency_ : 0xFFFFFF);
  created_ = true;
  return true;
}

void SkinBitmap::Draw(DibCanvas* dc, int x, int y) const {
  if (!dc || !created_) return;
  if (transparent_) BlitTransparent(dc, &canvas_, x, y, transparency_, width_, height_);
  else dc->BitBlt(x, y, width_, height_, canvas_, originX_, originY_);
}

void SkinBitmap::FillTransparent() {
  if (created_) canvas_.FillSolidRect(0, 0, width_, height_, transparency_);
}

bool SkinBitmap::IsOpaqueAt(int x, int y) const {
  if (!transparent_) return true;
  return canvas_.GetPixel(x, y) != (transparency_ & 0xFFFFFF);
}

void SkinBitmap::LoadImageFile(std::string_view path, int margin, const XRect* area, bool keyed, int fitMode) {
  if (path.empty() || !created_) return;
  // The lower-cased copy decides the kind of file only: names on this file system keep their
  // case, so the file is opened under the name as given.
  std::string lower(path);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Edges are inclusive, hence the + 1 in the sizes below: a 100 pixel wide bitmap with margin 2
  // gives 2..97, so aw is 96.
  XRect r = area ? *area : XRect{0, 0, width_ - 1, height_ - 1};
  if (!area && fitMode == 3) r = XRect{0, 0, height_ - 1, height_ - 1};
  r.left += margin;
  r.top += margin;
  r.right -= margin;
  r.bottom -= margin;
  int aw = r.right - r.left + 1, ah = r.bottom - r.top + 1;
  if (path[0] == '$') {
    PaintEffectString(&canvas_, path, &r);
    return;
  }
  std::unique_ptr<DibCanvas> picture = LoadPictureFromFile(path);
  if (!picture || aw <= 0 || ah <= 0) return;
  int pw = picture->Width(), ph = picture->Height();
  if (fitMode == 3) {
    pw = std::min(pw, ph);
    fitMode = 0;
  }
  // Fits the picture and centres it. A 200 x 100 picture in a 50 x 50 area gets w = 50, h = 50 *
  // 100 / 200 = 25 and lands on rows 12 to 36. Products are taken in 64 bits so that large sides
  // cannot overflow.
  if ((fitMode == 1 || fitMode == 2) && pw > 0 && ph > 0 && !(pw == aw && ph == ah)) {
    int w = pw, h = ph;
    if (pw > aw || ph > ah) {
      // areaHeight / pictureHeight <= areaWidth / pictureWidth, in integers.
      if (static_cast<long long>(ah) * pw <= static_cast<long long>(aw) * ph)
        w = static_cast<int>(static_cast<long long>(ah) * pw / ph), h = ah;
      else h = static_cast<int>(static_cast<long long>(aw) * ph / pw), w = aw;
      // The side that fits stays the picture's own when it is smaller than the area.
    } else if (fitMode == 1) {
      if (static_cast<long long>(ah) * pw < static_cast<long long>(aw) * ph)
        w = static_cast<int>(static_cast<long long>(ah) * pw / ph), h = ah;
      else h = static_cast<int>(static_cast<long long>(aw) * ph / pw), w = aw;
    }
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    r.left = static_cast<int>(cx - w / 2.0 + 0.5);
    r.top = static_cast<int>(cy - h / 2.0 + 0.5);
    r.right = r.left + w - 1;
    r.bottom = r.top + h - 1;
    aw = w;
    ah = h;
  }
  if (keyed) {
    // The picture is scaled on its own canvas first, without asking for halftone: averaging would
    // mix key-coloured pixels with their neighbours into shades that the key test no longer
    // matches.
    DibCanvas scaled;
    scaled.Create(aw, ah, 0xFFFFFF);
    scaled.StretchBlt(0, 0, aw, ah, *picture, 0, 0, pw, ph);
    DrawBitmapTransparent(&canvas_, &scaled, r.left, r.top, imageKey_);
    return;
  }
  int old = canvas_.SetStretchBltMode(kHalftone);
  canvas_.StretchBlt(r.left, r.top, aw, ah, *picture, 0, 0, pw, ph);
  canvas_.SetStretchBltMode(old);
}

void SkinBitmap::CutCorners(int corner, int width, int height, int x, int y) {
  if (!created_ || corner <= 0) return;
  if (width == 0) width = width_;
  if (height == 0) height = height_;
  // Row r loses corner - r pixels at each end, so a corner of 3 cuts 3, 2 and 1.
  for (int r = 0; r < corner; ++r) {
    int n = corner - r;
    canvas_.FillSolidRect(x, y + r, n, 1, imageKey_);
    canvas_.FillSolidRect(x + width - n, y + r, n, 1, imageKey_);
    canvas_.FillSolidRect(x, y + height - 1 - r, n, 1, imageKey_);
    canvas_.FillSolidRect(x + width - n, y + height - 1 - r, n, 1, imageKey_);
  }
}

void SkinBitmap::RecolourIcon(bool grey, bool shadow, COLORREF shadowColour) {
  if (!created_) return;
  constexpr COLORREF kSeeThrough = 0xFF00FF;
  // Runs from the bottom right to the top left, so the upper-left neighbour is still unchanged
  // when it is tested. In the other direction a fresh shadow pixel would count as opaque and cast
  // a shadow of its own.
  for (int x = 31; x >= 0; --x)
    for (int y = 31; y >= 0; --y) {
      COLORREF c = canvas_.GetPixel(x, y);
      if (c != kSeeThrough) {
        if (grey) {
          int R = GetRValue(c), G = GetGValue(c), B = GetBValue(c);
          // Squeezes each channel into a pale middle range: black becomes 85 and white 85 + 127 =
          // 212, so a washed pixel can never turn into the see-through colour.
          int L = ((R + G + B) / 12 + 128) * 2 / 3;
          canvas_.SetPixel(x, y, RGB(R / 3 + L, G / 3 + L, B / 3 + L));
        }
      } else if (shadow && x > 0 && y > 0 && canvas_.GetPixel(x - 1, y - 1) != kSeeThrough) {
        canvas_.SetPixel(x, y, shadowColour);
      }
    }
}

}  // namespace replacer
