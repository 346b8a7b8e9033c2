// Values of XDL skin keys once their text is resolved (state variants, parameters and quotes
// are the object model's business): numbers, rectangles and colours with system colours and
// mixing toward a base colour; and the nine-part placement with which a skin bitmap is drawn
// into an object's rectangle.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"

class DibCanvas;

// System colour indices used by the skin.
enum SysColorIndex : int {
  kColorWindow = 5,
  kColorBtnFace = 15,
  kColorBtnShadow = 16,
  kColorBtnText = 18,
  kColorBtnHighlight = 20,
};

// The colour of a system colour index ("sNN" in skin values) from a fixed table of the classic
// desktop colours, so that a skin looks the same whatever the desktop's theme; 0 for an index
// the table does not hold.
COLORREF SkinSysColor(int index);

// Per channel (a * (100 - p) + b * p) / 100 with p clamped to 0..100; the top byte 0.
COLORREF MixColors(COLORREF a, COLORREF b, int percent);

// The leading decimal number of the text: blanks and a sign may stand before it; "1.ON" is 1,
// "50%" is 50, a text without digits 0. Values beyond 32 bits are held at the limit.
std::int32_t XdlInt(std::string_view text);
// The same read as 32 bits without sign ("4294967295" and "-1" both give all bits).
std::uint32_t XdlUnsigned(std::string_view text);
// The leading decimal number with its fraction, truncated toward zero (12.7 gives 12, -3.9 -3).
std::int32_t XdlDouble(std::string_view text);
double XdlReal(std::string_view text);
// Four numbers "left,top,right,bottom"; anything that does not start with four numbers gives
// 0,0,0,0.
XRect XdlRect(std::string_view text);
// Reads up to max numbers separated by commas (as the rectangle does); returns how many.
int XdlNumbers(std::string_view text, int* out, int max);
// A colour value: empty gives base; a leading -1 gives -1; "sNN" or "sNN,percent" a system
// colour; "r,g,b" or "r,g,b,percent" (each channel its low 8 bits; fewer than three numbers
// give black). A percent (0..100) mixes the colour toward base when there is one (base -1:
// none).
COLORREF XdlColor(std::string_view text, COLORREF base);

// A bitmap and the part of it that is drawn (its current view, such as one cell of a strip).
struct BitmapView {
  const DibCanvas* bitmap = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Middle colours of the nine-part placement.
constexpr int kMiddleStretch = -1;
constexpr int kMiddleCentrePixel = -2;
constexpr int kMiddleNone = -3;

// Draws the view into the target rectangle at (x, y) of width x height, cut by the bounds (in
// percent: extern left, top, right, bottom, then intern; null: 0,0,0,0 and 10,10,10,10) into
// corners copied as they are, edge bands stretched along their length and a middle that is
// stretched (-1), filled with the bitmap's centre pixel (-2), left out (-3) or filled with that
// colour. highQuality: a middle that shrinks in both directions is averaged, not sampled.
void DrawNineSliceView(DibCanvas* target, const BitmapView& view, int width, int height, int x, int y,
                       const float* bounds, int middle, bool highQuality);

// The closed outline with the canvas's pen through (left - 1, top - 1), (right, top - 1),
// (right, bottom), (left - 1, bottom): one pixel outside the left and top edges of an inclusive
// rectangle and on its right and bottom edges.
void DrawOutline(DibCanvas* dc, const XRect* rect);
