#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lists/GridPainter.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);

// A canvas that keeps pixels (clipped as a device context would) and logs the other calls.
class RasterCanvas : public GridCanvas {
 public:
  std::map<std::pair<int, int>, COLORREF> pixels;
  struct Text {
    std::string text;
    int x, y;
    GridRect rect;
    COLORREF fg, bg;
    std::string font;
  };
  std::vector<Text> texts;
  std::vector<GridRect> ellipses;
  std::vector<std::pair<std::pair<int, int>, int>> dots;
  std::string font = "cell 0";

  void FillRect(const GridRect& r, COLORREF color) override {
    for (int y = std::max(r.top, clip.top); y < std::min(r.bottom, clip.bottom); ++y)
      for (int x = std::max(r.left, clip.left); x < std::min(r.right, clip.right); ++x) pixels[{x, y}] = color;
  }
  void Ellipse(const GridRect& r, COLORREF, int, COLORREF) override { ellipses.push_back(r); }
  void Dot(int x, int y, int d, COLORREF) override { dots.push_back({{x, y}, d}); }
  void SetClip(const GridRect& r) override { clip = r; }
  void ResetClip() override { clip = kAll; }
  void DrawIcon(int, int, int, int, int) override {}
  void SelectCellFont(int index) override { font = "cell " + std::to_string(index); }
  void SelectPreviewFont(const std::string& face, int height) override {
    font = "preview " + face + " " + std::to_string(height);
  }
  // Empty texts show nothing and are not kept.
  void TextInRect(const std::string& t, const GridRect& r, COLORREF fg, COLORREF bg) override {
    if (!t.empty()) texts.push_back({t, r.left, r.top, r, fg, bg, font});
  }
  void TextAt(const std::string& t, int x, int y, bool, COLORREF fg, COLORREF bg) override {
    if (!t.empty()) texts.push_back({t, x, y, {}, fg, bg, font});
  }

  COLORREF At(int x, int y) const {
    auto it = pixels.find({x, y});
    return it == pixels.end() ? kNoColor : it->second;
  }
  // The smallest x of the pixels of a colour inside a rectangle (kNoColor-free: INT_MAX).
  int MinX(COLORREF color, const GridRect& r) const {
    int best = 1 << 30;
    for (const auto& [p, c] : pixels)
      if (c == color && p.first >= r.left && p.first < r.right && p.second >= r.top && p.second < r.bottom)
        best = std::min(best, p.first);
    return best;
  }

 private:
  static constexpr GridRect kAll{-100000, -100000, 100000, 100000};
  GridRect clip = kAll;
};

class PaintGrid : public GridModel {
 public:
  std::vector<int> repainted;

 protected:
  void GridRepaintRow(int row) override { repainted.push_back(row); }
};

}  // namespace

TEST(GridPainter, CheckMarkGeometry) {
  GridLook look;
  look.rowHeight = 32;
  look.markBoxWidth = 23;  // SetGridStyle with a box size of 18
  RasterCanvas c;
  const int x = 100, y = 50;
  grid_paint::DrawCheckMark(look, c, x, y, 32, true, kRed, kWhite);
  // h = 32 - 4 = 28, W = 23, w = 17: the outline leaves its corners open, blended there.
  EXPECT_EQ(c.At(x + 1, y), kRed);
  EXPECT_EQ(c.At(x + 16, y), kRed);
  EXPECT_EQ(c.At(x + 17, y + 1), kRed);
  EXPECT_EQ(c.At(x + 17, y + 27), kRed);
  EXPECT_EQ(c.At(x, y + 27), kRed);
  EXPECT_EQ(c.At(x + 1, y + 28), kRed);
  const COLORREF corner = BlendColors(kRed, kWhite, 60);
  for (auto [cx, cy] : {std::pair{x, y}, {x + 17, y}, {x + 17, y + 28}, {x, y + 28}}) EXPECT_EQ(c.At(cx, cy), corner);
  EXPECT_EQ(c.At(x + 18, y + 5), kNoColor);
  EXPECT_EQ(c.At(x + 5, y + 5), kWhite);
  // The tick: x2 = x + (17 - 12) / 2 = x + 2; its leftmost stroke (shifted by -1) starts at
  // x2 + 2; from t = y - 8 + 16 = y + 8 down to t + 9.
  const GridRect inside{x + 1, y + 1, x + 17, y + 28};
  EXPECT_EQ(c.MinX(kRed, inside), x + 4);
  EXPECT_EQ(c.At(x + 4, y + 11), kRed);
  EXPECT_EQ(c.At(x + 8, y + 17), kRed);
  EXPECT_EQ(c.At(x + 8, y + 18), kWhite);

  RasterCanvas unchecked;
  grid_paint::DrawCheckMark(look, unchecked, x, y, 32, false, kRed, kWhite);
  EXPECT_EQ(unchecked.MinX(kRed, inside), 1 << 30);

  // A row frame and a margin move the box down and make it lower.
  look.rowFrameColor = RGB(1, 1, 1);
  RasterCanvas framed;
  grid_paint::DrawCheckMark(look, framed, x, y, 32, false, kRed, kNoColor);
  EXPECT_EQ(framed.At(x + 1, y + 1), kRed);   // y' = y + 1
  EXPECT_EQ(framed.At(x + 1, y + 27), kRed);  // h = 32 - 6
  EXPECT_EQ(framed.At(x, y + 1), kNoColor);   // no fill: corners stay open
  look.markMargin = 3;
  RasterCanvas margin;
  grid_paint::DrawCheckMark(look, margin, x, y, 32, false, kRed, kNoColor);
  EXPECT_EQ(margin.At(x + 1, y + 3), kRed);       // y' = y + margin
  EXPECT_EQ(margin.At(x + 1, y + 3 + 20), kRed);  // h = 26 - 6

  // Thick marks draw a second outline inside the first.
  GridLook thick;
  thick.thickMarks = true;
  RasterCanvas t;
  grid_paint::DrawCheckMark(thick, t, 0, 0, 20, false, kRed, kWhite);
  EXPECT_EQ(t.At(2, 1), kRed);
  EXPECT_EQ(t.At(16, 2), kRed);  // w = 21 - 6 = 15: x + w + 1
}

TEST(GridPainter, ButtonAndRadioMarks) {
  GridLook look;
  look.rowHeight = 20;
  const COLORREF mark = RGB(100, 150, 200), fill = RGB(0, 0, 0);
  struct Case {
    bool active;
    COLORREF fill;
    COLORREF body;
  };
  const Case cases[] = {{true, fill, RGB(255, 200, 30)},
                        {false, mark, BlendColors(mark, kWhite, 50)},
                        {false, fill, BlendColors(mark, fill, 60)}};
  for (const Case& k : cases) {
    RasterCanvas c;
    grid_paint::DrawButtonMark(look, c, 0, 0, 20, k.active, mark, k.fill);
    EXPECT_EQ(c.At(3, 3), k.body) << k.active;
    EXPECT_EQ(c.At(1, 0), mark);  // the outline
  }
  // Active: a black top-left edge inside the outline.
  RasterCanvas active;
  grid_paint::DrawButtonMark(look, active, 0, 0, 20, true, mark, fill);
  EXPECT_EQ(active.At(1, 1), RGB(0, 0, 0));

  RasterCanvas radio;
  grid_paint::DrawRadioMark(look, radio, 10, 20, 20, true, mark, fill);
  // w = 21 - 6 = 15: the ellipse in (x, y')-(x + 14, y' + 14), a dot of 5 at its centre.
  ASSERT_EQ(radio.ellipses.size(), 1u);
  EXPECT_EQ(radio.ellipses[0], (GridRect{10, 20, 24, 34}));
  ASSERT_EQ(radio.dots.size(), 1u);
  EXPECT_EQ(radio.dots[0], (std::pair<std::pair<int, int>, int>{{16, 26}, 5}));
}

TEST(GridPainter, ColourSwatchPlace) {
  GridLook look;
  const GridRect t{0, 0, 200, 20}, r{0, 0, 200, 20};
  // Defaults: the last tenth of the text area.
  EXPECT_EQ(grid_paint::ColorSwatchRect(look, t, 0, r), (GridRect{173, 2, 192, 17}));
  look.swatchLeft = 85;
  look.swatchTop = 20;
  look.swatchBottom = 80;
  EXPECT_EQ(grid_paint::ColorSwatchRect(look, t, 0, r), (GridRect{164, 4, 192, 16}));

  MyListCtrlCell cell;
  cell.lines[1] = std::to_string(RGB(1, 2, 3));
  RasterCanvas c;
  grid_paint::DrawColorSwatch(look, c, cell, t, 0, r);
  EXPECT_EQ(c.At(170, 10), RGB(1, 2, 3));
  EXPECT_EQ(c.At(164, 10), RGB(0, 0, 0));  // outlined in black
  EXPECT_EQ(c.At(191, 15), RGB(0, 0, 0));
  EXPECT_EQ(c.At(163, 10), kNoColor);
}

TEST(GridPainter, PrePaintPicksTheBackgroundAndMovesTheMarkedRow) {
  PaintGrid g;
  g.Init(false, 2, 20, false, 16, -1, kWhite, kNoColor);
  for (int i = 0; i < 4; ++i) g.AddItem();
  g.SetCellBackColor(1, 2, RGB(10, 10, 10));
  const COLORREF blue = RGB(0, 50, 255);

  // No selection colour: the list's own selection stays, nothing is blended.
  GridSubItemLook l = grid_paint::PrePaintCell(g, 0, 1, true, {true, true});
  EXPECT_TRUE(l.listSelection);
  EXPECT_TRUE(l.listFocus);
  EXPECT_TRUE(l.highlighted);
  EXPECT_EQ(l.textBackground, kWhite);
  EXPECT_EQ(g.GetCell(0, 1)->backColor, kWhite);  // a background never set is fixed now

  // A selection colour blends the focus row and makes it the marked row.
  g.SetSelectionLook(blue, true, kNoColor, 97);
  g.SetMarkedRow(0);
  l = grid_paint::PrePaintCell(g, 0, 2, true, {true, true});
  EXPECT_EQ(l.textBackground, RGB(247, 248, 255));
  EXPECT_TRUE(l.highlighted);
  EXPECT_FALSE(l.listSelection);
  EXPECT_FALSE(l.listFocus);
  EXPECT_EQ(g.GetMarkedRow(), 2);
  EXPECT_EQ(g.repainted, std::vector<int>{0});
  EXPECT_EQ(g.GetCell(0, 2)->drawnBackground, RGB(247, 248, 255));
  l = grid_paint::PrePaintCell(g, 1, 2, true, {true, true});
  EXPECT_EQ(l.textBackground, BlendColors(blue, RGB(10, 10, 10), 97));
  EXPECT_EQ(g.repainted.size(), 1u);  // already the marked row

  // Without the focus only the marked row is highlighted, and only with the flag.
  l = grid_paint::PrePaintCell(g, 0, 2, false, {true, true});
  EXPECT_FALSE(l.highlighted);
  EXPECT_TRUE(l.listSelection);
  g.SetHighlightMarkedRow(true);
  l = grid_paint::PrePaintCell(g, 0, 2, false, {true, true});
  EXPECT_TRUE(l.highlighted);
  EXPECT_FALSE(l.listSelection);
  EXPECT_EQ(l.textBackground, RGB(247, 248, 255));
  l = grid_paint::PrePaintCell(g, 0, 3, false, {true, false});
  EXPECT_FALSE(l.highlighted);
  EXPECT_TRUE(l.listSelection);
  g.SetSelectionLook(kNoColor, true, kNoColor, 0);
  l = grid_paint::PrePaintCell(g, 0, 2, false, {true, true});
  EXPECT_FALSE(l.highlighted);
  EXPECT_FALSE(l.listSelection);  // the marked row shows no selection of the list's

  // A later change of the grid's background does not reach cells already drawn.
  g.SetBackgroundColor(RGB(5, 5, 5));
  l = grid_paint::PrePaintCell(g, 0, 1, false, {false, false});
  EXPECT_EQ(l.textBackground, kWhite);
  l = grid_paint::PrePaintCell(g, 1, 3, false, {false, false});
  EXPECT_EQ(l.textBackground, RGB(5, 5, 5));
}

TEST(GridPainter, CellContentTextPlaceColoursAndPreview) {
  PaintGrid g;
  g.Init(false, 2, 20, false, 16, -1, kWhite, kNoColor);
  g.AddItem();
  g.SetText(0, 0, "plain");
  g.SetCellTextColor(0, 0, kRed);
  g.SetCellCheckBox(1, 0, true);
  g.SetText(1, 0, "boxed");
  const GridRect r0{0, 0, 100, 20}, r1{100, 0, 220, 20};
  grid_paint::PrePaintCell(g, 0, 0, false, {});
  grid_paint::PrePaintCell(g, 1, 0, false, {});

  RasterCanvas c;
  grid_paint::PaintCellContent(g, c, 0, 0, r0, false, false);
  grid_paint::PaintCellContent(g, c, 1, 0, r1, false, false);
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[0].rect, (GridRect{5, -1, 100, 20}));  // indent + 5, top raised by 1
  EXPECT_EQ(c.texts[0].fg, kRed);
  EXPECT_EQ(c.texts[0].bg, kWhite);
  EXPECT_EQ(c.texts[1].rect.left, 100 + 5 + 21);  // after the mark box (row height + 1)

  // Highlighted with inverse text: the text in the cell's own background colour.
  RasterCanvas inv;
  grid_paint::PaintCellContent(g, inv, 0, 0, r0, true, true);
  EXPECT_EQ(inv.texts[0].fg, kWhite);

  // Four lines with the font preview: line 2 names the font of line 3.
  g.SetFontPreviewColumns(2, 3);
  g.SetColumnStyle(3, RGB(0, 0, 255), 4, 7, 9, false);
  g.SetText(0, 0, "name", 0);
  g.SetText(0, 0, "sample", 3);
  RasterCanvas p;
  grid_paint::PaintCellContent(g, p, 0, 0, r0, false, false);
  ASSERT_EQ(p.texts.size(), 2u);  // lines 0 and 3
  EXPECT_EQ(p.texts.back().text, "...");
  EXPECT_EQ(p.texts.back().x, 5 + 7);
  EXPECT_EQ(p.texts.back().y, 9);
  EXPECT_EQ(p.texts.back().fg, RGB(0, 0, 255));
  g.SetText(0, 0, "Arial - Bold", 2);
  RasterCanvas q;
  grid_paint::PaintCellContent(g, q, 0, 0, r0, false, false);
  EXPECT_EQ(q.texts.back().text, "sample");
  EXPECT_EQ(q.texts.back().font, "preview Arial 20");  // the height of font 4
}

TEST(GridPainter, RadioThatMayBeUncheckedLooksLikeACheckBoxAndFramesFollowTheStyle) {
  PaintGrid g;
  g.Init(false, 2, 20, false, 16, -1, kWhite, RGB(0, 0, 255));
  g.AddItem();
  g.SetCellRadio(0, 0, true, 1, true);
  g.SetCellRadio(1, 0, true, 1, false);
  RasterCanvas c;
  grid_paint::PaintCellContent(g, c, 0, 0, {0, 0, 100, 20}, false, false);
  EXPECT_TRUE(c.ellipses.empty());
  grid_paint::PaintCellContent(g, c, 1, 0, {100, 0, 200, 20}, false, false);
  EXPECT_EQ(c.ellipses.size(), 1u);

  // Style 0: a rectangle per cell (first column: F.right - 1, F.top - 1).
  const COLORREF frame = RGB(0, 0, 255);
  EXPECT_EQ(c.At(0, 19), frame);
  EXPECT_EQ(c.At(98, 10), frame);
  EXPECT_EQ(c.At(0, -1), frame);
  // Style 1: only the horizontal lines.
  g.SetCellBorderStyle(1);
  RasterCanvas h;
  grid_paint::PaintCellContent(g, h, 1, 0, {100, 0, 200, 20}, false, false);
  EXPECT_EQ(h.At(150, 19), frame);
  EXPECT_EQ(h.At(150, -1), frame);
  EXPECT_EQ(h.At(98, 10), kNoColor);
  g.SetCellBorderStyle(2);
  RasterCanvas none;
  grid_paint::PaintCellContent(g, none, 1, 0, {100, 0, 200, 20}, false, false);
  EXPECT_EQ(none.At(150, 19), kNoColor);
}
