// Colour arithmetic shared by the page writer, the skinned dialogs and the drawing code.
// Colours are COLORREF values: red in the lowest byte, then green, then blue.
#pragma once

#include "foundation/draw/Color.h"

// Each of red, green and blue becomes (a * (100 - p) + b * p) / 100, p being percent clamped
// to 0..100; the top byte of the result is 0. Percent 0 gives colourA, 100 gives colourB.
COLORREF BlendColors(COLORREF colourA, COLORREF colourB, int percent);

// The same blend, offered program-wide for the page builders (the page head's frame, border
// and rule colours).
COLORREF GlobalBlendColors(COLORREF colourA, COLORREF colourB, int percent);

#include <string_view>
#include <vector>

// Writes a JPEG file from rows of 8-bit red, green, blue triples (width * 3 bytes a row) with
// libjpeg, through a temporary file that replaces the target only when the encoder finished.
// False when the file cannot be written or the encoder reports an error.
bool WriteJpegFile(std::string_view path, const unsigned char* rgb, int width, int height, int quality = 75);

struct JpegWriteOptions {
  // False writes one grey component per pixel: 0.299 red + 0.587 green + 0.114 blue, truncated.
  bool color = true;
  // Failures are told to the user: "Memory error", "JpegFile :\nCan't open <path>\n" (the
  // temporary file beside the target cannot be made), or libjpeg's own text under
  // "JPEG Fatal Error".
  bool report = false;
};
bool WriteJpegFile(std::string_view path, const unsigned char* rgb, int width, int height, int quality,
                   const JpegWriteOptions& options);

// The grey bytes that the colourless JPEG holds for rows of red, green, blue triples.
std::vector<unsigned char> RgbToGray(const unsigned char* rgb, int width, int height);

// The fatal-error exit installed while a JPEG is written: formats libjpeg's message and jumps
// back to the encoder, which cleans up and reports the failure.
struct jpeg_common_struct;
extern "C" void JpegFatalErrorExit(jpeg_common_struct* info);
