#include "research/MemoryCanvas.h"

void MemoryCanvas::Begin(DibCanvas* target, bool copyBack, int width, int height) {
  End();
  if (!surface_.Begin(target, copyBack, width, height)) return;
  width_ = surface_.Width();
  height_ = surface_.Height();
  lastRow_ = surface_.PixelAt(0, 0);
}

void MemoryCanvas::End() {
  surface_.End();
  width_ = 0;
  height_ = 0;
  lastRow_ = nullptr;
}

void MemoryCanvas::Create(int width, int height, COLORREF fill) {
  if (surface_.IsActive() && surface_.Width() >= width && surface_.Height() >= height && width > 0 && height > 0) {
    width_ = width;
    height_ = height;
  } else {
    Begin(nullptr, false, width, height);
  }
  if (!surface_.IsActive()) return;
  surface_.FillSolidRect(0, 0, width_, height_, fill == static_cast<COLORREF>(-1) ? RGB(255, 255, 255) : fill);
}

std::uint32_t* MemoryCanvas::PixelAt(int x, int y) {
  if (!surface_.IsActive() || x < 0 || y < 0 || x >= width_ || y >= height_) return &dummy_;
  // Rows count from the top of the surface, where the drawing puts them, also when the logical
  // size is smaller than the surface.
  std::uint32_t* p = surface_.PixelAt(x, y);
  lastRow_ = p - x;
  return p;
}
