// The skin's services that need wx: text drawn onto the pixel surfaces, pictures other than BMP
// decoded by wx's image handlers, and the surface shown on a window. Only user-interface code
// includes this header.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>

#include "foundation/draw/Color.h"
#include "skin/DibCanvas.h"

// Installs the wx text painter and picture decoder for the whole program (once; later calls do
// nothing). Every skinned dialog does it when it is made.
void InstallWxSkinServices();

// The surface's area (exclusive rectangle) as a bitmap, and back.
wxBitmap CanvasToBitmap(const DibCanvas& canvas, const XRect& area);
void BitmapToCanvas(const wxBitmap& bitmap, DibCanvas& canvas, int x, int y);
// Shows the area of the surface at (x, y) of a device context in one copy.
void BlitCanvas(wxDC& dc, const DibCanvas& canvas, const XRect& area, int x, int y);

inline wxColour ToWxColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromWxColour(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
