// An off-screen drawing surface for the letter-skip views: a DibCanvas that remembers a logical
// size of its own, so that a surface made once for the largest picture is reused for smaller
// ones without being made again.
#pragma once

#include <cstdint>

#include "skin/DibCanvas.h"

class MemoryCanvas {
 public:
  MemoryCanvas() = default;
  ~MemoryCanvas() { End(); }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  // A new surface of width x height (with a target, 0 takes the target's size and the target's
  // picture is copied in; copyBack: End copies the surface back). Inactive when either size is
  // 0 or the surface cannot be made.
  void Begin(DibCanvas* target, bool copyBack, int width, int height);
  void End();
  // Keeps an active surface that is at least width x height (only the logical size changes),
  // else makes a new one; then fills (0, 0, width, height) with fill (white for -1).
  void Create(int width, int height, COLORREF fill);

  bool IsActive() const { return surface_.IsActive(); }
  DibCanvas* GetDC() { return &surface_; }
  const DibCanvas& Surface() const { return surface_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

  // The pixel of column x, row y from the top (blue, green, red, unused from the low byte);
  // outside the logical size the dummy pixel. The row is remembered as the last row.
  std::uint32_t* PixelAt(int x, int y);
  const std::uint32_t* LastRow() const { return lastRow_; }
  const std::uint32_t* DummyPixel() const { return &dummy_; }

 private:
  DibCanvas surface_;
  int width_ = 0;
  int height_ = 0;
  std::uint32_t* lastRow_ = nullptr;
  std::uint32_t dummy_ = 0;
};
