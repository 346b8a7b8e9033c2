// Gradient fills and the built-in shapes that a picture name beginning with '$' lists.
// Rectangles here are inclusive: right and bottom belong to the rectangle.
#pragma once

#include <string_view>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"

class DibCanvas;

// Gradient types: 0 solid; 1 top to bottom; 2 left to right; 3 diagonal from the top-left
// corner; 4 diagonal from the bottom-left corner; 5 to 999 as 3; above 999 the type less 1000
// with the two colours exchanged (1001 bottom to top, 1002 right to left).
enum GradientType : int {
  kGradientSolid = 0,
  kGradientTopDown = 1,
  kGradientLeftRight = 2,
  kGradientDiagonal = 3,
  kGradientDiagonalUp = 4,
  kGradientSwapped = 1000,
};

// One channel of a ramp: a + u / (u + v) * (b - a + 1), kept between a and b; the smaller of the
// two when u + v is 0.
double RampChannel(double u, double v, double a, double b);

// Fills rect with colour1 to colour2 in steps bands (per direction for the diagonals). The last
// column (or row) of the rectangle is left as it was. With splitPercent (types 1, 2, 1001 and
// 1002 only; other types then draw nothing): the gradient over the first splitPercent of the
// height (or width), a solid band of colour2 up to bandPercent when that is not 0, and the
// reversed gradient over the rest.
void FillGradientRect(DibCanvas* dc, const XRect* rect, COLORREF colour1, COLORREF colour2, int type, int steps,
                      int splitPercent, int bandPercent);

// Draws the shapes of a '$' list ("$1,ff0000,00ff00,16$21") into rect. Items are separated by
// '$' and each starts from the whole rectangle: codes 0 to 9 "code,colour1,colour2,steps,margin"
// (a gradient of that type), 20 to 29 "code,colour,inset,thickness,cornerColour" (a bevelled
// frame), 30 to 39 "code,colour,margin" (speckles). Colours are hexadecimal COLORREF values.
void DrawShapeList(DibCanvas* dc, std::string_view list, const XRect* rect);

// A frame of bands thickness t wide with bevelled corners; unless cornerColour is -1, the
// corners outside the bevels are filled with it.
void DrawBevelledFrame(DibCanvas* dc, const XRect* rect, COLORREF colour, int thickness, COLORREF cornerColour);

// One small speckle, a tenth lighter than colour and underlined in black, for every 100 pixels
// of rect, at places drawn from a fixed pseudo-random sequence (the same picture every time).
// A rectangle 4 pixels wide or high has no room for them and gets none.
void DrawSpeckles(DibCanvas* dc, const XRect* rect, COLORREF colour);
