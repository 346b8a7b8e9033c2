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

// Writes a JPEG file from rows of 8-bit red, green, blue triples (width * 3 bytes a row) with
// libjpeg, through a temporary file that replaces the target only when the encoder finished.
// False when the file cannot be written or the encoder reports an error.
bool WriteJpegFile(std::string_view path, const unsigned char* rgb, int width, int height, int quality = 75);
