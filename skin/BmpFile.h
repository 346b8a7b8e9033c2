// Windows bitmap (BMP) files: our own reader for the skin's pictures, the writer of canvas areas
// as 24-bit files, and the frame-grid marker that the program's picture strips carry in their
// header (the horizontal resolution field holds 5013779, the vertical one the number of columns
// in its low and of rows in its high 16 bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "skin/Geometry.h"

class DibCanvas;

constexpr std::uint32_t kBmpGridMarker = 5013779;  // 0x4C8113

// Largest picture the reader accepts, in pixels.
constexpr long long kMaxBmpPixels = 1LL << 25;

// Decodes a BMP file's bytes into out (made at the picture's size): 1, 4, 8, 16, 24 and 32 bits
// per pixel, uncompressed, run-length encoded (4 and 8 bits) and with bit-field masks, bottom-up
// and top-down. False for anything else, and for a file that is cut short or lies about its
// sizes; out is then inactive.
bool DecodeBmp(std::string_view bytes, DibCanvas& out, long long maxPixels = kMaxBmpPixels);

// Writes the area (inclusive, top-left origin) of the canvas to path as a 24-bit bottom-up BMP
// with 3780 pixels per metre. An area that reaches outside the canvas is cut to it. False when
// what is left is empty or the file cannot be written. The file is replaced in one step.
bool SaveDibAreaAsBmp(const DibCanvas* canvas, const XRect* area, std::string_view path);
// The bytes SaveDibAreaAsBmp writes (empty for an empty area).
std::string EncodeDibAreaAsBmp(const DibCanvas& canvas, const XRect& area);

// Reads the frame-grid marker of a BMP file: columns and rows of a grid picture, or 0 columns
// and 1 row for an ordinary picture. False when the file cannot be read, is not a BMP, is too
// short to hold the header fields, or names 256 or more columns or rows.
bool ReadBmpGridInfo(std::string_view path, int* columns, int* rows);
// The same on the first bytes of a file.
bool ParseBmpGridInfo(const std::uint8_t* data, std::size_t size, int* columns, int* rows);
