// How the grid draws its rows: the choice of each cell's background (with the highlight of
// the focus row or the marked row) and the cell's content over it: the editor mark, the icon,
// the text lines, the colour swatch and the frames. The window supplies a canvas; coordinates
// are left-to-right client coordinates (a right-to-left window mirrors them when it shows them,
// text and pictures unmirrored). Rectangles exclude their right and bottom edges.
#pragma once

#include <string>

#include "foundation/draw/Color.h"
#include "foundation/lists/GridModel.h"

struct GridRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const GridRect&) const = default;
};

class GridCanvas {
 public:
  virtual ~GridCanvas() = default;
  virtual void FillRect(const GridRect& r, COLORREF color) = 0;
  // An ellipse inside r (right and bottom excluded), outlined with a pen of penWidth and
  // filled with fill.
  virtual void Ellipse(const GridRect& r, COLORREF pen, int penWidth, COLORREF fill) = 0;
  // A round dot of the given diameter centred on (x, y).
  virtual void Dot(int x, int y, int diameter, COLORREF color) = 0;
  // Limits what follows to r (within the paint area) until ResetClip.
  virtual void SetClip(const GridRect& r) = 0;
  virtual void ResetClip() = 0;
  virtual void DrawIcon(int icon, int x, int y, int width, int height) = 0;
  virtual void SelectCellFont(int index) = 0;
  virtual void SelectPreviewFont(const std::string& face, int height) = 0;
  // One line of text, vertically centred in r and aligned to its left edge, clipped to r, on
  // an opaque background behind the text.
  virtual void TextInRect(const std::string& text, const GridRect& r, COLORREF fg, COLORREF bg) = 0;
  // Text whose top edge is y and whose left end (right end with rightAligned) is x.
  virtual void TextAt(const std::string& text, int x, int y, bool rightAligned, COLORREF fg, COLORREF bg) = 0;
};

// The list item's own states as the drawing sees them.
struct GridItemState {
  bool selected = false;
  bool focused = false;  // the focus item of a control that has the keyboard focus
};

// What the pre-paint stage decided for one cell.
struct GridSubItemLook {
  COLORREF textColor = 0;
  COLORREF textBackground = 0;
  bool highlighted = false;
  bool listSelection = false;  // the list paints its own selection behind the cell
  bool listFocus = false;      // the list draws its focus rectangle on the row
};

namespace grid_paint {

// Pre-paint of a cell: fixes a cell background that was never set, picks the text background
// (blended with the selection colour for the highlighted row), stores it as the cell's drawn
// background and moves the marked row to the focus row.
GridSubItemLook PrePaintCell(GridModel& model, int column, int row, bool controlHasFocus, const GridItemState& state);

// Post-paint of a cell: its content inside r (the cell's label rectangle).
void PaintCellContent(GridModel& model, GridCanvas& canvas, int column, int row, const GridRect& r, bool selected,
                      bool highlighted);

// Lines that cover both end points (when withEnd) or stop before the end point.
void Line(GridCanvas& c, int x1, int y1, int x2, int y2, COLORREF color, bool withEnd);
void SetPixel(GridCanvas& c, int x, int y, COLORREF color);
void FrameRect(GridCanvas& c, const GridRect& r, COLORREF color);
// The three-dimensional rectangle at (x, y) of cx by cy.
void Draw3dRect(GridCanvas& c, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);

// The mark painters; (x, y) is the mark's top-left corner and size the row height.
void DrawCheckMark(const GridLook& look, GridCanvas& c, int x, int y, int size, bool checked, COLORREF color,
                   COLORREF fill);
void DrawFlatBox(const GridLook& look, GridCanvas& c, int x, int y, int size, bool checked, COLORREF color);
void DrawRadioMark(const GridLook& look, GridCanvas& c, int x, int y, int size, bool checked, COLORREF color,
                   COLORREF fill);
void DrawButtonMark(const GridLook& look, GridCanvas& c, int x, int y, int size, bool active, COLORREF color,
                    COLORREF fill);
// The swatch of a colour cell inside the text area t of the cell rectangle r.
GridRect ColorSwatchRect(const GridLook& look, const GridRect& t, int y, const GridRect& r);
void DrawColorSwatch(const GridLook& look, GridCanvas& c, const MyListCtrlCell& cell, const GridRect& t, int y,
                     const GridRect& r);

}  // namespace grid_paint
