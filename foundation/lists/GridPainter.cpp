/*
 * Paints a grid cell in two stages on an abstract canvas. PrePaintCell settles the background and
 * highlight, stores the result in the cell's drawnBackground and may move the marked row.
 * PaintCellContent then draws the editor mark, the icon, the text lines or swatch and the frames;
 * it uses drawnBackground behind the text, so it has to run second. The check, radio and button
 * marks take their geometry from BoxOf, while the flat box computes its own. Lines, pixels and
 * frames all end in the canvas's FillRect.
 */
#include "foundation/lists/GridPainter.h"

#include <algorithm>
#include <cstdlib>

namespace grid_paint {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The common geometry of the check box, radio and button marks.
struct MarkBox {
  int x = 0;
  int y = 0;  // y' of the mark (after margin and row frame)
  int h = 0;
  int W = 0;  // the mark box width
  int w = 0;  // W - 6
};

// A row frame costs the mark two more pixels of height and, when there is no margin, pushes it
// down by one. With size 20, no frame, no margin and no set width, h is 16, W is 21 and w is 15;
// with the frame h is 14 and y one greater.
MarkBox BoxOf(const GridLook& look, int x, int y, int size) {
  MarkBox b;
  const bool frame = look.rowFrameColor != kNoColor;
  b.x = x;
  b.h = (frame ? size - 6 : size - 4) - 2 * look.markMargin;
  b.y = y + look.markMargin + ((frame && look.markMargin == 0) ? 1 : 0);
  b.W = look.markBoxWidth != 0 ? look.markBoxWidth : size + 1;
  b.w = b.W - 6;
  return b;
}

// The outline whose four corner pixels stay open, the blended corner pixels and, with thick
// marks, the second outline (after which the box counts one pixel further right and down).
void Outline(const GridLook& look, GridCanvas& c, MarkBox& b, COLORREF color, COLORREF fill) {
  const int x = b.x, y = b.y, w = b.w, h = b.h;
  // Both x + w and y + h are drawn, so the box covers w + 1 by h + 1 pixels. Each side stops one
  // pixel short of the corners, which are left for the blended pixels below.
  Line(c, x + 1, y, x + w - 1, y, color, true);
  Line(c, x + w, y + 1, x + w, y + h - 1, color, true);
  Line(c, x + w - 1, y + h, x + 1, y + h, color, true);
  Line(c, x, y + h - 1, x, y + 1, color, true);
  if (fill != kNoColor) {
    COLORREF corner = BlendColors(color, fill, 60);
    SetPixel(c, x, y, corner);
    SetPixel(c, x + w, y, corner);
    SetPixel(c, x + w, y + h, corner);
    SetPixel(c, x, y + h, corner);
  }
  // The shift of b reaches the caller through the reference, so a tick or arrow must be placed
  // from b after this call to sit inside the doubled outline.
  if (look.thickMarks) {
    Line(c, x + 2, y + 1, x + w, y + 1, color, true);
    Line(c, x + w + 1, y + 2, x + w + 1, y + h - 2, color, true);
    Line(c, x + w, y + h - 1, x + 2, y + h - 1, color, true);
    Line(c, x + 1, y + h - 2, x + 1, y + 2, color, true);
    ++b.x;
    ++b.y;
  }
}

}  // namespace

// ---- primitives ------------------------------------------------------------------------------

void SetPixel(GridCanvas& c, int x, int y, COLORREF color) { c.FillRect({x, y, x + 1, y + 1}, color); }

// Horizontal and vertical lines become a single filled rectangle; other slopes are stepped pixel
// by pixel. Leaving out the end point lets strokes be chained without drawing the joint twice.
void Line(GridCanvas& c, int x1, int y1, int x2, int y2, COLORREF color, bool withEnd) {
  if (x1 == x2 || y1 == y2) {
    if (!withEnd) {
      if (x1 == x2 && y1 == y2) return;
      // The end point is left out.
      x2 -= (x2 > x1) - (x2 < x1);
      y2 -= (y2 > y1) - (y2 < y1);
    }
    c.FillRect({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1}, color);
    return;
  }
  // Bresenham, point by point.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  for (;;) {
    bool atEnd = x == x2 && y == y2;
    if (atEnd && !withEnd) break;
    SetPixel(c, x, y, color);
    if (atEnd) break;
    // Both tests use the error from before this step, so x and y may advance together. From (0, 0)
    // to (3, 6) the points are (0, 0), (1, 1), (1, 2), (2, 3), (2, 4), (3, 5) and, with the end,
    // (3, 6).
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The frame is one pixel thick and lies inside r, as the right and bottom edges are excluded. An
// empty or reversed rectangle draws nothing.
void FrameRect(GridCanvas& c, const GridRect& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  c.FillRect({r.left, r.top, r.right, r.top + 1}, color);
  c.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
  c.FillRect({r.left, r.top, r.left + 1, r.bottom}, color);
  c.FillRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

// The light strips stop one pixel early, so the top-right and bottom-left corners belong to the
// bottomRight colour.
void Draw3dRect(GridCanvas& c, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  c.FillRect({x, y, x + cx - 1, y + 1}, topLeft);
  c.FillRect({x, y, x + 1, y + cy - 1}, topLeft);
  c.FillRect({x + cx - 1, y, x + cx, y + cy}, bottomRight);
  c.FillRect({x, y + cy - 1, x + cx, y + cy}, bottomRight);
}

// ---- marks -----------------------------------------------------------------------------------

void DrawCheckMark(const GridLook& look, GridCanvas& c, int x, int y, int size, bool checked, COLORREF color,
                   COLORREF fill) {
  MarkBox b = BoxOf(look, x, y, size);
  // The white interior goes first, because the second outline of thick marks is drawn over part of
  // it.
  c.FillRect({b.x + 1, b.y + 1, b.x + 1 + b.W - 7, b.y + 1 + b.h - 1}, kWhite);
  Outline(look, c, b, color, fill);
  if (!checked) return;
  // The tick is designed on a 12 pixel grid and centred in the box: with w = 15 it starts one
  // pixel in. Subtracting the margin cancels the one BoxOf put into b.y, so the tick stays tied to
  // the row's middle.
  const int x2 = b.x + (b.w - 12) / 2;
  const int t = b.y - 8 + size / 2 - look.markMargin;
  // Three passes, shifted sideways by one pixel, make the strokes three pixels wide.
  for (int dx : {0, 1, -1}) {
    Line(c, x2 + dx + 3, t + 3, x2 + dx + 6, t + 9, color, false);
    Line(c, x2 + dx + 6, t + 9, x2 + dx + 9, t + 6, color, false);
  }
}

// The box is a square of at most 12 pixels, centred in the row. The 2 taken from y undoes the
// offset with which PaintCellContent calls it: for size 22, f is 12 and the box starts 5 pixels
// below the row's top.
void DrawFlatBox(const GridLook& look, GridCanvas& c, int x, int y, int size, bool checked, COLORREF color) {
  const int s = std::min(size, 16);
  int f = s - 4;
  int y2 = y - 2 + (size - f) / 2;
  c.FillRect({x, y2, x + f, y2 + f}, kWhite);
  Line(c, x, y2, x + f, y2, color, false);
  Line(c, x + f, y2, x + f, y2 + f, color, false);
  Line(c, x + f, y2 + f, x, y2 + f, color, false);
  Line(c, x, y2 + f, x, y2, color, false);
  if (look.thickMarks) {
    // The second outline lies inside the first, and the tick below is scaled to this smaller
    // square.
    ++x;
    ++y2;
    f -= 2;
    Line(c, x, y2, x + f, y2, color, false);
    Line(c, x + f, y2, x + f, y2 + f, color, false);
    Line(c, x + f, y2 + f, x, y2 + f, color, false);
    Line(c, x, y2 + f, x, y2, color, false);
  }
  if (!checked) return;
  for (int dx : {0, 1, -1}) {
    // The tick scales with f: for f = 12 it runs from (3, 3) through (6, 9) to (9, 6).
    Line(c, x + dx + f / 4, y2 + f / 4, x + dx + f / 2, y2 + 8 * f / 10, color, false);
    Line(c, x + dx + f / 2, y2 + 8 * f / 10, x + dx + 3 * f / 4, y2 + f / 2, color, false);
  }
}

void DrawRadioMark(const GridLook& look, GridCanvas& c, int x, int y, int size, bool checked, COLORREF color,
                   COLORREF /*fill*/) {
  MarkBox b = BoxOf(look, x, y, size);
  c.FillRect({b.x + 1, b.y + 1, b.x + 1 + b.W - 7, b.y + 1 + b.h - 1}, kWhite);
  // The circle takes its height from the width as well, so it stays round whatever b.h is. For d =
  // 15 the dot is 5 pixels across, centred 6 pixels into the box.
  const int d = b.w;
  c.Ellipse({b.x, b.y, b.x + d - 1, b.y + d - 1}, color, look.thickMarks ? 2 : 1, kWhite);
  if (checked) c.Dot(b.x - 1 + d / 2, b.y - 1 + d / 2, d / 3, color);
}

void DrawButtonMark(const GridLook& look, GridCanvas& c, int x, int y, int size, bool active, COLORREF color,
                    COLORREF fill) {
  MarkBox b = BoxOf(look, x, y, size);
  const GridRect body{b.x + 1, b.y + 1, b.x + 1 + b.w - 1, b.y + 1 + b.h - 1};
  if (active) {
    c.FillRect(body, RGB(255, 200, 30));
    Draw3dRect(c, b.x, b.y + 1, b.w, b.h, kBlack, RGB(119, 119, 119));
  } else {
    // A selected cell passes the mark colour as fill, and mixing a colour with itself gives no
    // second shade; white is mixed in instead.
    c.FillRect(body, color == fill ? BlendColors(color, kWhite, 50) : BlendColors(color, fill, 60));
    Draw3dRect(c, b.x, b.y + 1, b.w, b.h, kWhite, kWhite);
  }
  // The outline must follow the bevel: it covers the bevel's left column and bottom row and leaves
  // the top row and right column visible in thin marks.
  Outline(look, c, b, color, fill);
  const COLORREF pen = active ? BlendColors(color, kBlack, 20) : BlendColors(color, kWhite, 20);
  const int x2 = b.x + (b.w - 12) / 2;
  const int base = b.y - look.markMargin + size / 2;
  // The arrow points up while active and down otherwise; three copies, one row apart, thicken it.
  for (int k = 0; k < 3; ++k) {
    if (active) {
      const int cy = base - 4 + k;
      Line(c, x2 + 3, cy + 3, x2 + 6, cy, pen, false);
      Line(c, x2 + 9, cy + 3, x2 + 6, cy, pen, false);
    } else {
      const int cy = base - 6 + k;
      Line(c, x2 + 3, cy + 3, x2 + 6, cy + 6, pen, false);
      Line(c, x2 + 9, cy + 3, x2 + 6, cy + 6, pen, false);
    }
  }
}

// The values 0, 100 and -1 for left, right and top keep the default insets. Horizontal percentages
// count from the inset text area, vertical ones from the whole cell, in which case y no longer
// matters. With t from 10 to 110, left0 is 12 and w is 91, so a swatchLeft of 50 gives 45 + 12 =
// 57.
GridRect ColorSwatchRect(const GridLook& look, const GridRect& t, int y, const GridRect& r) {
  GridRect s = t;
  s.top = y + 2;
  s.left += 2;
  s.right -= 8;
  s.bottom -= 3;
  const int w = s.right - s.left + 1;
  const int left0 = s.left;
  const int h = r.bottom - r.top + 1;
  if (look.swatchLeft != 0) s.left = look.swatchLeft * w / 100 + left0;
  if (look.swatchRight != 100) s.right = look.swatchRight * w / 100 + left0;
  if (look.swatchTop != -1) {
    s.top = look.swatchTop * h / 100 + r.top;
    s.bottom = look.swatchBottom * h / 100 + r.top;
  }
  return s;
}

void DrawColorSwatch(const GridLook& look, GridCanvas& c, const MyListCtrlCell& cell, const GridRect& t, int y,
                     const GridRect& r) {
  // The colour is stored as a number in the text of the value line, so valueLine must be a valid
  // line index here.
  const COLORREF color = static_cast<COLORREF>(GridReadInt(cell.lines[look.valueLine]));
  GridRect s = ColorSwatchRect(look, t, y, r);
  c.FillRect(s, color);
  FrameRect(c, s, kBlack);
}

// ---- the drawing stages ------------------------------------------------------------------------

GridSubItemLook PrePaintCell(GridModel& model, int column, int row, bool controlHasFocus, const GridItemState& state) {
  const GridLook& look = model.Look();
  MyListCtrlCell* cell = model.GetCell(column, row, true);
  // The default is written back into the cell, so a later change of the look's background does not
  // reach cells already painted.
  if (cell->backColor == kNoColor) cell->backColor = look.background;
  GridSubItemLook out;
  out.textColor = cell->textColor;
  out.textBackground = cell->backColor;
  bool selectedBit = state.selected;
  bool focusBit = state.focused && controlHasFocus;
  out.highlighted = focusBit;
  if (!controlHasFocus) {
    if (look.highlightMarkedRow && row == model.GetMarkedRow()) {
      // Clearing both bits keeps the list's own selection colour and focus rectangle off the
      // marked row. This happens even without a selection colour, and then the row gets no
      // highlight either.
      selectedBit = focusBit = false;
      if (look.selectionColor != kNoColor) {
        out.textBackground = BlendColors(look.selectionColor, out.textBackground, look.blendPercent);
        out.highlighted = true;
      }
    }
  } else if (look.selectionColor != kNoColor && focusBit) {
    selectedBit = focusBit = false;
    out.textBackground = BlendColors(look.selectionColor, out.textBackground, look.blendPercent);
    out.highlighted = true;
    if (model.GetMarkedRow() != row) {
      // The old marked row must be asked to repaint before the mark moves, or its number is lost
      // and its highlight stays on screen. The first painted column of the focus row does this;
      // the next ones find the mark in place.
      model.RequestRowRepaint(model.GetMarkedRow());
      model.SetMarkedRow(row);
    }
  }
  cell->drawnBackground = out.textBackground;
  out.listSelection = selectedBit;
  out.listFocus = focusBit;
  return out;
}

void PaintCellContent(GridModel& model, GridCanvas& c, int column, int row, const GridRect& r, bool selected,
                      bool highlighted) {
  const GridLook& look = model.Look();
  const MyListCtrlCell& cell = *model.GetCell(column, row, true);
  const int lastColumn = model.GetColumnCount() - 1;
  const int markX = cell.indent + 5;
  int textX = markX;

  if (cell.editorKind != kGridEditNone) {
    const COLORREF markColor = cell.activeLook ? look.activeMarkColor : look.inactiveMarkColor;
    const COLORREF fill = selected ? markColor : cell.backColor;
    const int x = r.left + markX, y = r.top + 2, size = look.rowHeight;
    const bool asCheckBox =
        cell.editorKind == kGridEditCheckBox || (cell.editorKind == kGridEditRadio && cell.radioMayUncheck != 0);
    if (asCheckBox) {
      if (look.flatMarks) DrawFlatBox(look, c, x, y, size, cell.checked != 0, markColor);
      else DrawCheckMark(look, c, x, y, size, cell.checked != 0, markColor, fill);
    } else if (cell.editorKind == kGridEditRadio) {
      DrawRadioMark(look, c, x, y, size, cell.checked != 0, markColor, fill);
    } else {
      DrawButtonMark(look, c, x, y, size, cell.active != 0, markColor, fill);
    }
    textX += look.MarkWidth();
  }

  // The mark is drawn before this clip, which starts right of it and keeps icon and text off the
  // mark.
  c.SetClip({r.left + textX, r.top, r.right, r.bottom});
  const bool hasIcon = cell.icon >= 0;
  if (hasIcon)
    c.DrawIcon(cell.icon, r.left + textX, r.top + look.rowHeight / 2 - cell.iconHeight / 2, cell.iconWidth,
               cell.iconHeight);
  c.SelectCellFont(cell.fontIndex);
  const bool inverse = highlighted && look.inverseText;
  const COLORREF textColor = inverse ? cell.backColor : cell.textColor;

  if (look.rowFrameColor != kNoColor && highlighted) {
    GridRect f = r;
    const bool cellFrame = look.cellFrameColor != kNoColor;
    if (cellFrame) f.bottom -= 1;
    // Sides that face a neighbour column are pushed 6 pixels out, beyond the clip, so the cells'
    // pieces read as one frame along the row.
    if (column != lastColumn) f.right += 6;
    else if (cellFrame) f.right -= 1;
    if (column != 0) f.left -= 6;
    else if (cellFrame) f.left += 1;
    FrameRect(c, f, look.rowFrameColor);
  }

  GridRect t{r.left + textX, r.top, r.right, r.bottom};
  // With indent 0, no mark and a 16 pixel icon, the icon starts at 5 and the text at 5 + 16 + 5 =
  // 26.
  if (hasIcon) t.left += cell.iconWidth + markX;

  if (cell.lineCount < 2) {
    if (look.valueLine == 0 && cell.editorKind == kGridEditColor) DrawColorSwatch(look, c, cell, t, r.top, r);
    else c.TextInRect(cell.lines[0], {t.left, t.top - 1, t.right, t.bottom}, textColor, cell.drawnBackground);
  } else {
    for (int i = 0; i < cell.lineCount && i < kGridTextLines; ++i) {
      const MyListCtrlLineStyle& style = look.lineStyles[i];
      const int x = style.rightAligned ? t.right : t.left;
      const COLORREF fg = inverse ? cell.backColor : style.color;
      if (i == look.valueLine && cell.editorKind == kGridEditColor) {
        DrawColorSwatch(look, c, cell, t, t.top + style.yOffset, r);
        continue;
      }
      std::string text = cell.lines[i];
      if (i == look.previewLine) {
        const int nameLine = look.fontNameLine;
        // The preview line shows its text in the font named by another line; without a usable name
        // it shows dots in its ordinary font.
        if (nameLine >= 0 && nameLine < cell.lineCount && !cell.lines[nameLine].empty()) {
          c.SelectPreviewFont(GridPreviewFaceName(cell.lines[nameLine]), model.FontHeight(style.fontIndex));
        } else {
          c.SelectCellFont(style.fontIndex);
          text = "...";
        }
      } else {
        c.SelectCellFont(style.fontIndex);
      }
      c.TextAt(text, x + style.xOffset, t.top + style.yOffset, style.rightAligned, fg, cell.drawnBackground);
      c.SelectCellFont(cell.fontIndex);
    }
  }
  c.ResetClip();

  if (look.cellFrameColor != kNoColor) {
    // The frame reaches outside r, hence it waits for ResetClip. Neighbours share their lines: a
    // column ending at 100 draws its right side at pixel 98, where the next column's left side
    // also falls, and the top lies on the bottom line of the row above.
    GridRect f = r;
    if (column != lastColumn) f.right -= 1;
    f.top -= 1;
    if (column != 0) f.left -= 2;
    if (look.cellBorderStyle == 0) {
      FrameRect(c, f, look.cellFrameColor);
    } else if (look.cellBorderStyle == 1) {
      Line(c, f.left, f.bottom - 1, f.right, f.bottom - 1, look.cellFrameColor, true);
      Line(c, f.left, f.top, f.right, f.top, look.cellFrameColor, true);
    }
  }
}

}  // namespace grid_paint
