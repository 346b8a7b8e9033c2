// Drawing routines of Replacer's window chrome (the docking panel window and the bitmap
// buttons): colour-keyed copies, the gradient fill and effect strings of the button faces, and
// picture files. Everything draws on the skin's pixel surfaces (DibCanvas), so each routine is
// checked pixel by pixel without a display. Rectangles here are inclusive (right and bottom
// belong to them) unless a function says otherwise.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/draw/Color.h"
#include "skin/DibCanvas.h"
#include "skin/Geometry.h"

namespace replacer {

// System colours of the classic desktop (the skin's fixed table), so that the chrome looks the
// same whatever the desktop's theme.
enum ChromeSysColour : int { kSysBtnFace = 15, kSysGrayText = 17 };
COLORREF ChromeSysColor(int index);

// Copies width x height pixels from the source's (0, 0) to (x, y) of dest, leaving out the
// source pixels of exactly the key colour. Clipped by dest's clip region.
void BlitTransparent(DibCanvas* dest, const DibCanvas* source, int x, int y, COLORREF key, int width, int height);
// BlitTransparent of the whole bitmap.
void DrawBitmapTransparent(DibCanvas* dc, const DibCanvas* bitmap, int x, int y, COLORREF key);

// a + d1 / (d1 + d2) * (b - a + 1), kept between a and b; the smaller of the two when
// d1 + d2 is 0.
double GradientChannel(double d1, double d2, double a, double b);

// Banded gradients (c1 to c2 in steps bands): type 0 fills the rectangle with c1; type 1 runs
// from the top to the bottom, type 2 from the left to the right, type 4 diagonally from the
// lower left, every other type diagonally from the upper left. The far edge along the gradient
// stays unpainted; across it the whole rectangle is painted.
void FillGradientRect(DibCanvas* dc, const XRect* rect, COLORREF c1, COLORREF c2, int type, int steps);
// The '$' effect list: "$kind,..." entries of gradients (0-9), bevelled patterns (20-29) and
// speckles (30-39).
void PaintEffectString(DibCanvas* dc, std::string_view text, const XRect* rect);
// The bevelled frame of effect kinds 20 to 29; size is the width of its bands.
void PaintPatternEffect(DibCanvas* dc, const XRect* rect, int kind, COLORREF colour, int size, COLORREF colour2);
// Small flecks lighter than colour, each underlined in black, one for every 100 pixels, at
// places from a fixed pseudo-random sequence.
void PaintSpeckleEffect(DibCanvas* dc, const XRect* rect, COLORREF colour);

// The folder against which relative picture paths are resolved: the folder of the program
// unless set (tests and other program folders set it). Both '\' and '/' separate folders.
void SetPictureFolder(std::string_view folder);
const std::string& PictureFolder();
std::string ResolvePicturePath(std::string_view path);

// Width and height of a BMP file; (0, 0) when it cannot be read or decoded.
XSize GetBitmapFileSize(std::string_view path);
// A picture file of any format (BMP by the skin's reader, others by the installed decoder)
// decoded at its own size; null when the file is missing, empty or cannot be decoded.
std::unique_ptr<DibCanvas> LoadPictureFromFile(std::string_view path);

}  // namespace replacer
