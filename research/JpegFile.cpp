/*
 * Copies a canvas into packed RGB bytes, top row first, and passes them to the program's JPEG
 * writer, refusing empty sizes before any encoding.
 */
#include "research/JpegFile.h"

#include <new>
#include <vector>

#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"

bool JpegFile::WriteRgbJpeg(std::string_view path, const unsigned char* rgb, unsigned width, unsigned height,
                            bool color, int quality) {
  if (!rgb || width == 0 || height == 0) return false;
  // Larger sizes would turn negative in the casts to int below.
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
  JpegWriteOptions options;
  options.color = color;
  options.report = true;
  return WriteJpegFile(path, rgb, static_cast<int>(width), static_cast<int>(height), quality, options);
}

bool SaveCanvasAsJpeg(std::string_view path, MemoryCanvas* canvas, int width, int height, bool color, int quality) {
  if (!canvas || width <= 0 || height <= 0) return false;
  std::vector<unsigned char> rgb;
  try {
    // Widened before multiplying: 30000 x 30000 x 3 is 2,700,000,000, too much for an int.
    rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  unsigned char* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // PixelAt gives a dummy pixel outside the canvas, so a larger requested size reads no
      // foreign memory. A pixel of 0x00FF8000 becomes the bytes FF, 80, 00.
      std::uint32_t p = *canvas->PixelAt(x, y);
      *out++ = static_cast<unsigned char>((p >> 16) & 0xFF);  // red
      *out++ = static_cast<unsigned char>((p >> 8) & 0xFF);   // green
      *out++ = static_cast<unsigned char>(p & 0xFF);          // blue
    }
  }
  return JpegFile::WriteRgbJpeg(path, rgb.data(), static_cast<unsigned>(width), static_cast<unsigned>(height), color,
                                quality);
}
