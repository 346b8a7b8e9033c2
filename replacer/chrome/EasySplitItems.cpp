// The looks of the strip items: faces, bevels, the two tab shapes, strip decorations, glyphs
// and labels.
#include <algorithm>

#include "replacer/chrome/ChromeDraw.h"
#include "replacer/chrome/EasySplitCore.h"

namespace replacer {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0x000000, kGrey = 0x828282;

// Scrolling items keep strip coordinates in rect; only this copy is shifted. With scrollPos 30, an
// item at 100..160 is drawn at 70..130. Vertical positions never change, so rect.top may be used
// directly while painting.
XRect DrawingRect(const BarItem& item) {
  XRect r = item.rect;
  if (item.Scrolls() && item.owner) {
    r.left -= item.owner->scrollPos;
    r.right -= item.owner->scrollPos;
  }
  return r;
}

// Goes through IsVisible so that single pixels obey the clip, because the tab shapes also touch
// points outside their own rectangle.
void Px(DibCanvas* dc, int x, int y, COLORREF c) {
  if (dc->IsVisible(x, y)) dc->SetPixel(x, y, c);
}

}  // namespace

// The font is selected once for the whole bar and put back at the end, so PaintItem relies on it
// for its label. Items are painted in list order, so a later one covers an earlier one where they
// overlap.
void EasySplitCore::PaintItems(DibCanvas* dc, PanelBar* bar) {
  if (!dc || !bar) return;
  const SkinFont* old = dc->SelectFont(&itemFont);
  for (auto& it : bar->items)
    if (it->laidOut && it->style != 0) it->PaintItem(dc);
  dc->SelectFont(old);
}

// Paints nothing until the item, its bar and the panel that owns the bar are all laid out.
void BarItem::PaintItem(DibCanvas* dc) {
  EasySplitCore* c = Component();
  if (!c || !dc || !laidOut || !owner->laidOut || !owner->owner->laidOutLeaf) return;
  // Scrolling items are held to the bar's item area. The others may paint to the left of it, so
  // their limit starts at 0. The limit has to stay set until the face is done, because
  // PaintItemFace reads it back to shorten the label.
  XRect limit = owner->itemArea;
  if (!Scrolls()) limit.left = 0;
  c->SetClipLimit(limit);
  c->SetClip(dc, DrawingRect(*this));
  PaintItemFace(dc);
  c->ResetClip(dc);
  c->SetClipLimit(XRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX});
}

// Paints from back to front: margins, shape, icon, label. The rectangles are inclusive at both
// ends: with full.bottom 30 and marginBottom 4, inner.bottom is 26 and the margin fill covers rows
// 27 to 30.
void BarItem::PaintItemFace(DibCanvas* dc) {
  EasySplitCore* c = Component();
  if (!c || !dc) return;
  PanelBar* bar = owner;
  const BarStyle& st = bar->style;
  const int n = st.lineCount;
  const XRect full = DrawingRect(*this);
  XRect inner{full.left + marginLeft, full.top + marginTop, full.right - marginRight, full.bottom - marginBottom};

  COLORREF face, light, dark;
  // An item's own colour wins over the default for its state. A pressed item without a
  // pressedColour takes the default face, not its normalColour. Arrows on a scrollable strip use
  // the component's face but keep the strip's light and dark tones.
  if (!bar->scrollable || IsArrow()) {
    if (pressed && pressedColour != kNoColor) face = pressedColour;
    else if (!pressed && normalColour != kNoColor) face = normalColour;
    else face = c->FaceColour();
    // Outside a tab strip both tones are the strip's background.
    light = dark = bar->scrollable ? st.light : bar->background;
    if (bar->scrollable) dark = st.dark;
  } else {
    face = pressed ? (pressedColour != kNoColor ? pressedColour : st.pressedFace)
                   : (normalColour != kNoColor ? normalColour : st.face);
    light = st.light;
    dark = st.dark;
  }

  // Items with behaviour 0 are decoration: they get either the strip frame or a plain fill over
  // the full height, and return before any icon or label is drawn.
  if (behaviour == 0) {
    if (style == 5) c->StripFrame(dc, this);
    else EasySplitCore::FillRect(dc, XRect{inner.left, full.top, inner.right, full.bottom}, bar->background);
    return;
  }
  // The rows between the two fills are left for TabArrowFrame, which draws the strip lines there.
  // With frameTop 4 and three lines, rows 0 to 3 are light, 4 to 6 stay open and 7 onwards are
  // dark.
  if (IsArrow() && bar->scrollable) {
    EasySplitCore::FillRect(dc, XRect{full.left, full.top, full.right, full.top + st.frameTop - 1}, light);
    EasySplitCore::FillRect(dc, XRect{full.left, full.top + st.frameTop + n, full.right, full.bottom}, dark);
  } else {
    // Margins come before the shape because TabAbove draws below inner.bottom, into the bottom
    // margin, and this fill would wipe that out. The top and bottom bands span the full width; the
    // side bands cover just the rows between them.
    if (marginBottom > 0)
      EasySplitCore::FillRect(dc, XRect{full.left, inner.bottom + 1, full.right, full.bottom},
                              st.atBottom ? dark : light);
    if (marginTop > 0)
      EasySplitCore::FillRect(dc, XRect{full.left, full.top, full.right, inner.top - 1}, st.atBottom ? light : dark);
    if (marginRight > 0)
      EasySplitCore::FillRect(dc, XRect{inner.right + 1, inner.top, full.right, inner.bottom}, bar->background);
    if (marginLeft > 0)
      EasySplitCore::FillRect(dc, XRect{full.left, inner.top, inner.left - 1, inner.bottom}, bar->background);
  }
  if (IsEmptyRect(inner)) return;
  const int bevel = 1;
  // A style without a case gets no shape, but its icon and label are still drawn.
  switch (style) {
    case 1:
      if (IsArrow()) c->TabArrowFrame(dc, inner, pressed, bevel, face, bar, this);
      else
        EasySplitCore::PaintGradient(dc, inner, EasySplitCore::Blend(face, kWhite, 40),
                                     EasySplitCore::Blend(face, kBlack, 20), 1, 16);
      break;
    case 2:
      if (IsArrow()) c->TabArrowFrame(dc, inner, pressed, bevel, face, bar, this);
      else c->ButtonFrame(dc, inner, pressed, bevel, face);
      break;
    case 3: c->TabBelow(dc, inner, pressed, bevel, dark, face, bar, this); break;
    case 4: c->TabAbove(dc, inner, pressed, bevel, dark, face, bar, this); break;
    default: break;
  }
  if (icon != -1) {
    // A pressed item without a pressedIcon keeps its normal icon.
    int code = pressed && pressedIcon != -1 ? pressedIcon : icon;
    XRect saved = c->SetClip(dc, inner);
    // Without a label the icon is centred, otherwise it sits 3 pixels from the left edge. For
    // inner 10..29 and iconWidth 12, the centred x is (29 + 10 - 12) / 2 = 13. Adding pressed
    // moves the icon right and down along with the label.
    int x = label.empty() ? (inner.right + inner.left - iconWidth) / 2 + pressed : inner.left + pressed + 3;
    int y = inner.top + pressed + 2;
    c->DrawGlyph(dc, x, y, code, inner.bottom - inner.top - 1, iconWidth, enabled ? glyphColour : disabledGlyphColour);
    // The label rectangle below is derived from inner, so this makes the text start to the right
    // of the icon.
    inner.left += iconWidth;
    c->ResetClip(dc);
    if (!(saved == XRect{0, 0, 10000, 10000})) c->SetClip(dc, saved);
  }
  XRect tr{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 1};
  bool centred = centredLabel;
  // A label cut off by the clip limit is left-aligned, so that its beginning stays readable. With
  // a limit of 200, a text rectangle ending at 230 ends at 200 and loses its centring.
  if (tr.right > c->ClipLimit().right) {
    tr.right = c->ClipLimit().right;
    centred = false;
  }
  if (!label.empty() && !IsEmptyRect(tr)) {
    // With centre alignment x is the middle of the text, otherwise its left end, so x and the
    // alignment must be chosen together.
    int x = centred ? (tr.left + tr.right) / 2 : tr.left;
    unsigned oldAlign = dc->SetTextAlign(centred ? kTaCenter : kTaLeft);
    COLORREF oldBk = dc->SetBkColor(face);
    COLORREF oldText = dc->SetTextColor(kBlack);
    // The strip lines cross the top rows of this tab shape, so the text is centred in what remains
    // below them.
    if (style == 3) tr.top += n - 1;
    int oldMode = dc->SetBkMode(kTransparent);
    // The region itself is copied: GCC 12 at -O3 takes a copy of the whole optional for a read
    // of an uninitialised value.
    std::optional<XRegion> clip;
    if (dc->HasClipRegion()) clip.emplace(*dc->ClipRegion());
    // The text is confined to its rectangle for this one call. The region copied above is needed
    // to undo it, since the intersection changes the canvas's current clip.
    dc->IntersectClipRect(tr.left, tr.top, tr.right, tr.bottom);
    // Centres a box 16 pixels high: top 10 and bottom 40 give y = 17, plus pressed.
    dc->TextOut(x + pressed + 1, (tr.bottom + tr.top - 16) / 2 + pressed, label);
    dc->RestoreClip(clip);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    dc->SetTextAlign(oldAlign);
  }
}

// Draws a bevel of width w: a highlight at the left and top, a shadow at the right and bottom, and
// a middle tone just inside the shadow. Pressing swaps dark and light and widens the highlight
// edge by pressed, so w 1 gives two pixels there. A face of kNoColor means the component's own
// face.
void EasySplitCore::ButtonFrame(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int w, COLORREF face) {
  if (!dc) return;
  COLORREF hi = kWhite, lo = 0x505050, mid = kGrey;
  if (pressed) hi = 0x505050, lo = mid = kWhite;
  if (face == kNoColor) face = face_;
  FillRect(dc, r, face);
  XRect i{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  FillRect(dc, XRect{i.left, i.bottom - w + 1, i.right, i.bottom}, mid);
  FillRect(dc, XRect{i.right - w + 1, i.top, i.right, i.bottom}, mid);
  // The order decides the corners: the shadow comes last and so owns the top-right and bottom-left
  // ones.
  FillRect(dc, XRect{r.left, r.top, r.left + w + pressed - 1, r.bottom}, hi);
  FillRect(dc, XRect{r.left, r.top, r.right, r.top + w + pressed - 1}, hi);
  FillRect(dc, XRect{r.left, r.bottom - w + 1, r.right, r.bottom}, lo);
  FillRect(dc, XRect{r.right - w + 1, r.top, r.right, r.bottom}, lo);
}

void EasySplitCore::TabArrowFrame(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int bevel, COLORREF face,
                                  PanelBar* bar, BarItem* item) {
  ButtonFrame(dc, r, pressed, bevel, face);
  if (!bar || !bar->scrollable || !item) return;
  // The strip lines continue across the button and 6 pixels beyond each side, closing the gap to
  // the neighbours. They start at the item's top plus frameTop, the rows PaintItemFace left open,
  // and stop at five because tabLines holds five colours.
  int y0 = item->rect.top + bar->style.frameTop;
  for (int k = 0; k < bar->style.lineCount && k < 5; ++k)
    DrawLineColour(dc, bar->style.tabLines[static_cast<std::size_t>(k)], r.left - 6, y0 + k, r.right + 6, y0 + k);
}

// Draws a tab that hangs from the strip lines: straight sides, slanted bottom corners and no
// outline along the top. A pressed tab leaves the strip lines out, so its face runs on into the
// strip.
void EasySplitCore::TabBelow(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int, COLORREF dark, COLORREF face,
                             PanelBar* bar, BarItem*) {
  if (!dc || !bar || r.right < r.left) return;
  const BarStyle& st = bar->style;
  // At least one line is assumed, which keeps the tabLines indices below in range even for a
  // lineCount of 0.
  const int n = std::clamp(st.lineCount, 1, 5);
  const int L = r.left, T = r.top, R = r.right, Bm = r.bottom;
  // The upper half is plain face and the lower half shades towards black. With T 0 and Bm 21, rows
  // 0 to 9 are plain and 10 to 21 are graded.
  int mid = T + (Bm - T) / 2;
  PaintGradient(dc, XRect{L, mid, R, Bm}, face, Blend(face, kBlack, pressed ? 15 : 55), 1, 32);
  if (mid - 1 >= T) FillRect(dc, XRect{L, T, R, mid - 1}, face);
  // yb sets where the sides begin and yl where the bottom corners start to slant. Both lie one row
  // lower on an unpressed tab.
  int yb = T + n - 3, yl = Bm - 3;
  if (!pressed) yb = T + n - 2, yl = Bm - 2;
  auto black = [&](int x1, int y1, int x2, int y2) { DrawLineColour(dc, kBlack, x1, y1, x2, y2); };
  auto grey = [&](int x1, int y1, int x2, int y2) { DrawLineColour(dc, kGrey, x1, y1, x2, y2); };
  Px(dc, L, yb + 1, kBlack);
  black(L, yb + 2, L, yl);
  black(L, yl, L + 3, Bm);
  grey(L + 1, yl, L + 3, Bm - 1);
  black(L + 3, Bm, R - 3, Bm);
  grey(L + 3, Bm - 1, R - 3, Bm - 1);
  black(R - 3, Bm, R, yl);
  grey(R - 3, Bm - 1, R - 1, yl);
  black(R, yl, R, yb + 2);
  grey(R - 1, yl, R - 1, yb + 2);
  // The first line lands on T + 1, whatever n is: with three lines they take rows T + 1 to T + 3.
  if (!pressed)
    for (int k = 0; k < n; ++k)
      DrawLineColour(dc, st.tabLines[static_cast<std::size_t>(k)], L, yb - n + 3 + k, R, yb - n + 3 + k);
  COLORREF edge = st.tabLines[static_cast<std::size_t>(std::max(0, n - 2))];
  Px(dc, R, yb + 1, edge);
  Px(dc, R - 1, yb + 1, edge);
  // The fills covered the full rectangle, so the pixels outside the slanted corners are painted
  // over in the strip's tone. This must follow the outline, whose diagonal borders these pixels.
  const XPoint masks[] = {{L, yl + 1}, {L, yl + 2}, {L, yl + 3},     {L + 1, yl + 2}, {L + 1, yl + 3}, {L + 2, yl + 3},
                          {R - 2, Bm}, {R - 1, Bm}, {R - 1, Bm - 1}, {R, Bm},         {R, Bm - 1},     {R, Bm - 2}};
  for (const XPoint& p : masks) Px(dc, p.x, p.y, dark);
}

// The upright counterpart of TabBelow: slanted corners at the top, and sides that run below
// r.bottom to meet the strip lines.
void EasySplitCore::TabAbove(DibCanvas* dc, const XRect& r, std::uint8_t pressed, int, COLORREF dark, COLORREF face,
                             PanelBar* bar, BarItem*) {
  if (!dc || !bar || r.right < r.left) return;
  const BarStyle& st = bar->style;
  const int n = std::clamp(st.lineCount, 1, 5);
  const int L = r.left, T = r.top, R = r.right, Bm = r.bottom;
  COLORREF light = Blend(face, kWhite, 80), low = pressed ? face : Blend(face, kBlack, 30);
  int mid = T + (Bm - T) / 2;
  PaintGradient(dc, XRect{L, mid, R, Bm + 1}, light, low, 1, 32);
  if (mid - 1 >= T) FillRect(dc, XRect{L, T, R, mid - 1}, light);
  // yt is the top edge, y3 the row where the slants meet the sides, and yb the row where the sides
  // end. With Bm 30 and three lines, yb is 32 and an unpressed tab draws its lines on rows 32 to
  // 34. An unpressed tab also starts one row lower, and the freed row T takes the dark tone.
  int yt = T, y3 = T + 3, yb = Bm + n - 1;
  if (!pressed) {
    yt = T + 1;
    y3 = T + 4;
    FillRect(dc, XRect{L, T, R, T}, st.dark);
  }
  auto line = [&](COLORREF c, int x1, int y1, int x2, int y2) { DrawLineColour(dc, c, x1, y1, x2, y2); };
  Px(dc, L, yb, kBlack);
  line(kBlack, L, yb, L, y3);
  line(kBlack, L, y3, L + 3, yt);
  line(kBlack, L + 3, yt, R - 3, yt);
  line(kBlack, R - 3, yt, R, y3);
  line(kBlack, R, y3, R, yb);
  Px(dc, R, yb, kBlack);
  line(kWhite, L + 1, yb, L + 1, y3);
  line(kGrey, L + 1, y3, L + 3, yt + 1);
  line(kGrey, L + 3, yt + 1, R - 3, yt + 1);
  line(kGrey, R - 3, yt + 1, R - 1, y3);
  line(kGrey, R - 4, yt + 1, R - 1, y3 + 1);
  line(kGrey, R - 1, y3, R - 1, yb);
  line(kWhite, L + 3, yt + 2, R - 5, yt + 2);
  // These softer greys replace outline pixels at the corner joints, so they have to come after the
  // lines.
  for (const XPoint& p : {XPoint{R - 3, yt}, XPoint{R, y3}, XPoint{L + 3, yt}, XPoint{L, y3}})
    Px(dc, p.x, p.y, 0x323232);
  for (const XPoint& p : {XPoint{R - 4, yt + 2}, XPoint{R - 2, y3 + 1}, XPoint{L + 1, y3 + 1}, XPoint{L + 3, yt + 2}})
    Px(dc, p.x, p.y, 0xBEBEBE);
  // On an unpressed tab the last strip line runs along this same row and is drawn later, so these
  // pixels matter mainly for a pressed one.
  Px(dc, R, yb + n - 1, 0x323232);
  Px(dc, R - 1, yb + n - 1, 0x969696);
  Px(dc, L, yb + n - 1, 0xBEBEBE);
  if (!pressed)
    for (int k = 0; k < n; ++k) line(st.tabLines[static_cast<std::size_t>(k)], L, yb + k, R, yb + k);
  const XPoint masks[] = {{L, yt}, {L + 1, yt}, {L + 2, yt}, {L, yt + 1}, {L + 1, yt + 1}, {L, yt + 2},
                          {R, yt}, {R - 1, yt}, {R - 2, yt}, {R, yt + 1}, {R - 1, yt + 1}, {R, yt + 2}};
  for (const XPoint& p : masks) Px(dc, p.x, p.y, dark);
}

// Draws the strip's background on one side of a panel: two tones separated by up to five lines.
// Fills use the item's full width, while the lines of the horizontal sides stop at its margins.
void EasySplitCore::StripFrame(DibCanvas* dc, BarItem* item) {
  if (!dc || !item || !item->owner) return;
  PanelBar* bar = item->owner;
  const BarStyle& st = bar->style;
  const int n = std::clamp(st.lineCount, 0, 5);
  XRect r = DrawingRect(*item);
  const int L = r.left, T = r.top, R = r.right, Bm = r.bottom;
  XRect in{L + item->marginLeft, T + item->marginTop, R - item->marginRight, Bm - item->marginBottom};
  auto lines = [&](const std::array<COLORREF, 5>& colours, int y0, int x0, int x1) {
    for (int k = 0; k < n; ++k) DrawLineColour(dc, colours[static_cast<std::size_t>(k)], x0, y0 + k, x1, y0 + k);
  };
  switch (bar->side) {
    case 1:
      if (!st.atBottom) return;
      // With frameTop 4 and three lines, rows 0 to 3 are light, 4 to 6 are lines and the rest is
      // dark.
      FillRect(dc, XRect{L, T, R, T + st.frameTop - 1}, st.light);
      lines(st.tabLines, T + st.frameTop, in.left, in.right);
      FillRect(dc, XRect{L, T + st.frameTop + n, R, Bm}, st.dark);
      break;
    case 0:
      if (st.atBottom) {
        FillRect(dc, XRect{L, T, R, T + st.frameBottom - 1}, st.dark);
        lines(st.edgeLines, T + st.frameBottom, in.left, in.right);
        FillRect(dc, XRect{L, T + st.frameBottom + n, R, Bm}, st.light);
      } else {
        // What does not fit below the strip's bottom is clipped away.
        FillRect(dc, XRect{L, T, R, Bm - st.frameTop}, st.dark);
        // Here the rows are counted up from the bottom: with Bm 30, frameTop 6 and three lines,
        // the dark part ends at 24, the lines take 25 to 27 and the light part 28 to 30.
        lines(st.edgeLines, Bm - st.frameTop + 1, in.left, in.right);
        FillRect(dc, XRect{L, Bm - st.frameTop + 1 + n, R, Bm}, st.light);
      }
      break;
    case 3:
    case 2: {
      // The vertical sides leave room for the horizontal strips at both ends. With height 200,
      // frameBottom 4, tabHeight 20 and three lines, the side runs from row 4 to row 179.
      int yTop = T + st.frameBottom, yBottom = Bm - (st.tabHeight + st.frameBottom - n);
      FillRect(dc, XRect{L, T, R, yTop - 1}, st.dark);
      FillRect(dc, XRect{L, yBottom + 1, R, Bm}, st.dark);
      if (bar->side == 3) {
        FillRect(dc, XRect{L, yTop, L + st.frameTop - 1, yBottom}, st.light);
        for (int k = 0; k < n; ++k)
          DrawLineColour(dc, st.sideLines[static_cast<std::size_t>(k)], L + st.frameTop + k, yTop, L + st.frameTop + k,
                         yBottom);
        FillRect(dc, XRect{L + st.frameTop + n, yTop, R, yBottom}, st.dark);
        // Each horizontal line ends one pixel before the one above it, which makes a mitred corner
        // with the vertical lines. With frameTop 4 and three lines the ends are L + 6, L + 5 and L
        // + 4. The bottom corner below steps the other way. Both must follow the vertical lines
        // they cut across.
        for (int k = 0; k < n; ++k)
          DrawLineColour(dc, st.edgeLines[static_cast<std::size_t>(k)], L, yTop + k, L + st.frameTop + n - 1 - k,
                         yTop + k);
        for (int k = 0; k < n; ++k)
          DrawLineColour(dc, st.tabLines[static_cast<std::size_t>(k)], L, yBottom - n + 1 + k, L + st.frameTop + k,
                         yBottom - n + 1 + k);
      } else {
        FillRect(dc, XRect{L, yTop, L + st.frameBottom - 1, yBottom}, st.dark);
        for (int k = 0; k < n; ++k)
          DrawLineColour(dc, st.sideLines[static_cast<std::size_t>(k)], L + st.frameBottom + k, yTop,
                         L + st.frameBottom + k, yBottom);
        FillRect(dc, XRect{L + st.frameBottom + n, yTop, R, yBottom}, st.light);
        // The same mitre mirrored: the lines run to the right edge and their starting points step
        // by one instead.
        for (int k = 0; k < n; ++k)
          DrawLineColour(dc, st.edgeLines[static_cast<std::size_t>(k)], L + st.frameBottom + k, yTop + k, R, yTop + k);
        for (int k = 0; k < n; ++k)
          DrawLineColour(dc, st.tabLines[static_cast<std::size_t>(k)], L + st.frameBottom + n - k, yBottom - n + 1 + k,
                         R, yBottom - n + 1 + k);
      }
      break;
    }
    default: break;
  }
}

// Draws a symbol with lines around the centre of the w by h box at x, y. An unknown code draws
// nothing, and the previous pen is put back either way.
void EasySplitCore::DrawGlyph(DibCanvas* dc, int x, int y, int code, int h, int w, COLORREF pen) {
  if (!dc) return;
  XPen old = dc->SelectPen(XPen{kPenSolid, 1, pen});
  const int cx = (x + (x + w - 1)) / 2, cy = (2 * y + h - 1) / 2;
  auto frame = [&](int l, int t, int r, int b) {
    DrawLine(dc, l, t, r, t);
    DrawLine(dc, l, t + 1, r, t + 1);
    DrawLine(dc, r, t, r, b);
    DrawLine(dc, l, b, r, b);
    DrawLine(dc, l, t, l, b);
  };
  switch (code) {
    case kGlyphClose:
      // Each diagonal is drawn twice, one pixel apart, to make the strokes thicker.
      DrawLine(dc, cx - 3, cy - 4, cx + 3, cy + 2);
      DrawLine(dc, cx - 3, cy + 2, cx + 3, cy - 4);
      DrawLine(dc, cx - 2, cy - 4, cx + 4, cy + 2);
      DrawLine(dc, cx - 2, cy + 2, cx + 4, cy - 4);
      break;
    case kGlyphMinimize:
      // The shape follows the component's state, not the item's: INT_MAX in maximizedId gives a
      // single frame, anything else two overlapping ones.
      if (maximizedId == INT_MAX) {
        frame(cx - 4, cy - 5, cx + 4, cy + 3);
      } else {
        frame(cx - 4, cy - 3, cx + 2, cy + 3);
        // The front frame, open where it lies over the back one.
        DrawLine(dc, cx - 2, cy - 6, cx + 4, cy - 6);
        DrawLine(dc, cx - 2, cy - 5, cx + 4, cy - 5);
        DrawLine(dc, cx + 4, cy - 6, cx + 4, cy);
        DrawLine(dc, cx + 3, cy, cx + 4, cy);
        DrawLine(dc, cx - 2, cy - 6, cx - 2, cy - 4);
      }
      break;
    case kGlyphMenu:
      FillRect(dc, XRect{cx - 4, cy - 5, cx + 3, cy + 2}, 0xF0FFFF);
      DrawLine(dc, cx - 4, cy - 5, cx + 4, cy - 5);
      DrawLine(dc, cx + 4, cy - 5, cx + 4, cy + 3);
      DrawLine(dc, cx - 4, cy + 3, cx + 4, cy + 3);
      DrawLine(dc, cx - 4, cy - 5, cx - 4, cy + 3);
      DrawLine(dc, cx - 2, cy - 3, cx + 2, cy - 3);
      DrawLine(dc, cx - 2, cy - 1, cx, cy - 1);
      DrawLine(dc, cx - 2, cy + 1, cx + 1, cy + 1);
      break;
    case kGlyphBackward:
      // A triangle built from rows that start at the right edge, growing for the first half and
      // shrinking for the second. With x 0 and w and h 16, the rows end at 15, 14, 13, 12, 12, 13,
      // 14, 15.
      for (int i = 0; i < h / 2; ++i) {
        int yy = y + h / 4 - 1 + i;
        int end = i < h / 4 ? x + w - 1 - i : x + w + i - h / 2;
        DrawLine(dc, x + w - 1, yy, end, yy);
      }
      break;
    case kGlyphForward:
      // The mirror image, based at x + 1: with x 0 and h 16 the rows end at 1, 2, 3, 4, 4, 3, 2,
      // 1.
      for (int i = 0; i < h / 2; ++i) {
        int yy = y + h / 4 - 1 + i;
        int end = i < h / 4 ? x + 1 + i : x + h / 2 - i;
        DrawLine(dc, x + 1, yy, end, yy);
      }
      break;
    default: break;
  }
  dc->SelectPen(old);
}

}  // namespace replacer
