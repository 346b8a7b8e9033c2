// The skin's drawing surface: a 32-bit pixel buffer with the drawing state and primitives of a
// device context (pen, brush, clip region, stretch mode, font, text colour and alignment).
// Everything the skin shows is drawn here and reaches the screen with one copy, so every
// drawing can be checked pixel by pixel without a display.
//
// The drawing rules are those of the platform the skins were made for: the right and bottom
// edges of a painted rectangle are excluded, a line does not paint its end point, wider pens
// are centred on their path with round ends, and colours are COLORREF (red in the lowest byte)
// while the pixels hold blue, green, red from the low byte. Rows are kept bottom-up in memory,
// as in a bottom-up device-independent bitmap; PixelAt hides that order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"
#include "skin/SkinText.h"
#include "skin/XRegion.h"

// The colour with its red and blue bytes exchanged: COLORREF to pixel order and back.
constexpr std::uint32_t SwapRedBlue(std::uint32_t c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu) | (c & 0xFF000000u);
}
constexpr std::uint32_t ColorToPixel(COLORREF c) { return SwapRedBlue(c) & 0xFFFFFFu; }
constexpr COLORREF PixelToColor(std::uint32_t p) { return SwapRedBlue(p) & 0xFFFFFFu; }

enum PenStyle : int { kPenSolid = 0, kPenDot = 2, kPenNull = 5 };

struct XPen {
  int style = kPenSolid;
  int width = 1;  // 0 and 1 draw one pixel wide
  COLORREF color = 0;
};

struct XBrush {
  bool hollow = false;  // a hollow brush fills nothing
  COLORREF color = 0xFFFFFF;
};

enum StretchMode : int { kColorOnColor = 3, kHalftone = 4 };
enum BkMode : int { kTransparent = 1, kOpaque = 2 };

class DibCanvas {
 public:
  // Largest canvas (in pixels) that Begin accepts; bigger requests leave the canvas inactive.
  static constexpr long long kMaxPixels = 1LL << 26;

  DibCanvas() = default;
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  // Ends a previous surface, then makes one of width x height pixels. With a target, a width or
  // height of 0 takes the target's, and the target's area (0, 0, width, height) is copied in;
  // without one, a size of 0 makes nothing. copyBack: End copies the surface back to the
  // target's (0, 0). False (inactive) when nothing was made.
  bool Begin(DibCanvas* target, bool copyBack, int width, int height);
  // Copies back when asked, frees the pixels; inactive afterwards.
  void End();
  // Begin without a target, then every pixel set to fill (white for -1).
  bool Create(int width, int height, COLORREF fill);

  bool IsActive() const { return active_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The canvas draws through its own state; this is the drawing context of the design's API.
  DibCanvas* GetDC() { return this; }

  // The pixel word of (x, y), (0, 0) being the top-left pixel; outside the canvas (or on an
  // inactive one) the dummy pixel, whose writes are lost.
  std::uint32_t* PixelAt(int x, int y);
  const std::uint32_t* PixelAt(int x, int y) const;
  COLORREF GetPixel(int x, int y) const;
  void SetPixel(int x, int y, COLORREF color);
  // Row m of the memory (row 0 is the picture's bottom row); null outside.
  std::uint32_t* MemoryRow(int m);
  const std::uint32_t* MemoryRow(int m) const;
  // Every pixel word set to this value (no clip).
  void FillWords(std::uint32_t word);

  // Draws a picture file scaled to width x height at (0, 0) of this active canvas: BMP files
  // through our own reader, other formats through the installed picture decoder. A size of 0
  // takes the picture's own. False (canvas unchanged) when the file cannot be read or decoded.
  bool LoadImageFile(std::string_view path, int width, int height);
  // The same from a picture already decoded into a canvas.
  bool DrawPictureScaled(const DibCanvas& picture, int width, int height, bool filtered);

  // ---- Drawing state ----
  XPen SelectPen(const XPen& pen);
  const XPen& Pen() const { return pen_; }
  XBrush SelectBrush(const XBrush& brush);
  const XBrush& Brush() const { return brush_; }
  int SetStretchBltMode(int mode);
  int StretchBltMode() const { return stretchMode_; }
  bool SetPolyFillWinding(bool winding);
  const SkinFont* SelectFont(const SkinFont* font);
  const SkinFont* Font() const { return font_; }
  COLORREF SetTextColor(COLORREF color);
  COLORREF TextColor() const { return textColor_; }
  unsigned SetTextAlign(unsigned flags);
  unsigned TextAlign() const { return textAlign_; }
  int SetBkMode(int mode);
  int GetBkMode() const { return bkMode_; }
  COLORREF SetBkColor(COLORREF color);
  COLORREF BkColor() const { return bkColor_; }

  // ---- Clipping (rectangles exclusive) ----
  // null removes the clip region; otherwise a copy becomes the clip.
  void SelectClipRgn(const XRegion* region);
  void IntersectClipRect(int left, int top, int right, int bottom);
  void ExcludeClipRect(int left, int top, int right, int bottom);
  bool HasClipRegion() const { return clip_.has_value(); }
  const std::optional<XRegion>& ClipRegion() const { return clip_; }
  void RestoreClip(const std::optional<XRegion>& saved) { clip_ = saved; }
  // The bounding box of what can be painted: the canvas within the clip region.
  XRect GetClipBox() const;
  // Whether (x, y) can be painted.
  bool IsVisible(int x, int y) const;

  // ---- Primitives ----
  // Rectangles of x, y and a width and height; negative sizes count from the other side.
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FillSolidRect(const XRect& r, COLORREF color) {
    FillSolidRect(r.left, r.top, r.right - r.left, r.bottom - r.top, color);
  }
  void FillRegion(const XRegion& region, COLORREF color);
  // The 1-pixel outline just inside the exclusive rectangle.
  void FrameRect(const XRect& r, COLORREF color);
  // Light top and left, dark bottom and right, 1 pixel wide, on the rectangle's edge.
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  XPoint CurrentPosition() const { return pos_; }
  void Polyline(const XPoint* points, int count);
  void Polygon(const XPoint* points, int count);
  // The brush fills the inside, the pen draws the edge; with a null pen the filled area is one
  // pixel smaller on the right and bottom.
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // The part of the ellipse's edge that runs counter-clockwise from the ray through the start
  // point to the ray through the end point (the whole edge when the rays coincide).
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

  // Copies w x h pixels from (sx, sy) of source to (x, y). Source pixels outside the source
  // are not read (that part of the target stays as it was). Returns false for an empty copy.
  bool BitBlt(int x, int y, int w, int h, const DibCanvas& source, int sx, int sy);
  // Stretches the source area (sw x sh at sx, sy) over w x h at (x, y): nearest pixel in
  // kColorOnColor mode, area averaging (shrinking) or interpolation (growing) in kHalftone.
  // Samples never leave the source canvas (its edge pixels repeat). Non-positive sizes draw
  // nothing.
  bool StretchBlt(int x, int y, int w, int h, const DibCanvas& source, int sx, int sy, int sw, int sh);

  // Text through the installed painter; false when there is none.
  bool TextOut(int x, int y, std::string_view text);
  XSize GetTextExtent(std::string_view text) const;

  // Paints one run of row y from x0 to x1 (exclusive) within the clip.
  void PaintRun(int y, int x0, int x1, std::uint32_t word);

 private:
  void LineSegment(int x0, int y0, int x1, int y1);
  void ThickSegment(int x0, int y0, int x1, int y1, int width);
  void ResetPixels();

  bool active_ = false;
  int width_ = 0;
  int height_ = 0;
  DibCanvas* target_ = nullptr;
  bool copyBack_ = false;
  std::vector<std::uint32_t> pixels_;
  mutable std::uint32_t dummy_ = 0;

  XPen pen_;
  XBrush brush_;
  int stretchMode_ = kColorOnColor;
  bool winding_ = false;
  const SkinFont* font_ = nullptr;
  COLORREF textColor_ = 0;
  unsigned textAlign_ = 0;
  int bkMode_ = kOpaque;
  COLORREF bkColor_ = 0xFFFFFF;
  std::optional<XRegion> clip_;
  XPoint pos_;
  int dotPhase_ = 0;
};
