// JPEG files of the letter-skip views: a canvas or rows of RGB pixels written through the
// program's one JPEG encoder, failures told to the user.
#pragma once

#include <string_view>

#include "research/MemoryCanvas.h"

struct JpegFile {
  // rgb holds height rows from the top, each of width pixels of red, green, blue. Without
  // color one grey component is written. False (after a message) when nothing was written.
  static bool WriteRgbJpeg(std::string_view path, const unsigned char* rgb, unsigned width, unsigned height, bool color,
                           int quality);
};

// The width x height pixels from the canvas's top-left corner as a JPEG file.
bool SaveCanvasAsJpeg(std::string_view path, MemoryCanvas* canvas, int width, int height, bool color, int quality);
