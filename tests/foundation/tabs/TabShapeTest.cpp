#include "foundation/tabs/TabShape.h"

#include <gtest/gtest.h>

TEST(TabShapeTest, ColoursBlendTheBaseColourIntoWhite) {
  const COLORREF base = 0xFF9600;  // r 0, g 150, b 255
  TabShapeColors tab = TabColors(false, base, base, kNoColor);
  EXPECT_EQ(tab.top, RGB(204, 234, 255));     // 20 % of the base
  EXPECT_EQ(tab.bottom, RGB(242, 249, 255));  // 5 %
  // The line darkens the selected tab's colour by 30 % and lightens it by 30 %.
  EXPECT_EQ(tab.line, RGB(76, 150, 201));
  TabShapeColors sel = TabColors(true, base, base, kNoColor);
  EXPECT_EQ(sel.top, RGB(229, 244, 255));
  EXPECT_EQ(sel.bottom, RGB(242, 249, 255));
  EXPECT_EQ(sel.line, RGB(102, 165, 208));
  TabShapeColors filled = TabColors(true, base, base, RGB(250, 240, 200));
  EXPECT_EQ(filled.top, RGB(250, 240, 200));
  EXPECT_EQ(filled.bottom, RGB(250, 240, 200));
  EXPECT_EQ(filled.line, sel.line);
  // The fill is for the selected tab only.
  EXPECT_EQ(TabColors(false, base, base, RGB(250, 240, 200)).top, tab.top);
}

TEST(TabShapeTest, OutlineOfATabAndOfTheSelectedTabWithItsFrame) {
  TabShape tab = MakeTabShape({10, 2, 60, 26}, {10, 2, 60, 26}, false);
  EXPECT_EQ(tab.half, 12);
  EXPECT_EQ(tab.OutlinePointCount(), 5);
  EXPECT_EQ(tab.OutlinePoint(0), (TabPoint{10, 26}));
  EXPECT_EQ(tab.OutlinePoint(1), (TabPoint{10, 2}));
  EXPECT_EQ(tab.OutlinePoint(3), (TabPoint{46, 2}));   // right - 2 - half
  EXPECT_EQ(tab.OutlinePoint(4), (TabPoint{70, 26}));  // right - 2 + half

  TabShape sel = MakeTabShape({0, 2, 60, 27}, {0, 26, 300, 200}, true);
  EXPECT_EQ(sel.half, 13);
  EXPECT_EQ(sel.frame, (TabRect{0, 22, 299, 199}));
  EXPECT_EQ(sel.OutlinePointCount(), 10);
  EXPECT_EQ(sel.OutlinePoint(5), (TabPoint{299, 27}));
  EXPECT_EQ(sel.OutlinePoint(6), (TabPoint{299, 199}));
  EXPECT_EQ(sel.OutlinePoint(7), (TabPoint{0, 199}));
  EXPECT_EQ(sel.OutlinePoint(8), (TabPoint{0, 27}));
  EXPECT_EQ(sel.OutlinePoint(9), sel.OutlinePoint(0));
  // Its frame is filled from 2 pixels below the frame top it was given.
  EXPECT_EQ(SelectedFrameFill(sel), (TabRect{0, 28, 299, 199}));
}

TEST(TabShapeTest, RowsInsideTheSlantedEdge) {
  TabShape tab = MakeTabShape({10, 2, 60, 26}, {10, 2, 60, 26}, false);
  // The slant runs from x 46 at the top to x 70 at the bottom, one pixel across per row.
  EXPECT_EQ(tab.OutlinePoint(4).x - tab.OutlinePoint(3).x, tab.tab.bottom - tab.tab.top);
  EXPECT_TRUE(TabRowSpan(tab, 1).Empty());
  EXPECT_EQ(TabRowSpan(tab, 2).first, 10);
  EXPECT_EQ(TabRowSpan(tab, 2).last, 46);
  EXPECT_EQ(TabRowSpan(tab, 14).last, 58);
  EXPECT_EQ(TabRowSpan(tab, 25).last, 69);
  EXPECT_TRUE(TabRowSpan(tab, 26).Empty());
  TabShape sel = MakeTabShape({0, 2, 60, 27}, {0, 26, 300, 200}, true);
  EXPECT_EQ(TabRowSpan(sel, 27).first, 0);
  EXPECT_EQ(TabRowSpan(sel, 27).last, 299);
  EXPECT_EQ(TabRowSpan(sel, 198).last, 299);
  EXPECT_TRUE(TabRowSpan(sel, 199).Empty());
}

TEST(TabShapeTest, GradientInEightBands) {
  auto bands = GradientBands(2, 25, RGB(0, 200, 100), RGB(70, 130, 100));
  // H = 24: three rows a band, the last one ending before the bottom row.
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(bands[j].first, 2 + 3 * j) << j;
    EXPECT_EQ(bands[j].last, j == 7 ? 25 : 5 + 3 * j) << j;
  }
  EXPECT_EQ(bands[0].color, RGB(0, 200, 100));
  // Channel c_top + j/7 * (c_bottom - c_top + 1), kept between the two ends.
  EXPECT_EQ(GetRValue(bands[1].color), 10);   // 0 + 71/7
  EXPECT_EQ(GetGValue(bands[1].color), 190);  // 200 - 69/7 = 190.14
  EXPECT_EQ(GetBValue(bands[3].color), 100);  // 100 + 3/7, kept at 100
  EXPECT_EQ(bands[7].color, RGB(70, 131, 100));
  // Uneven heights split by integer division.
  auto odd = GradientBands(0, 9, 0, 0);
  int starts[8] = {0, 1, 2, 3, 5, 6, 7, 8};
  for (int j = 0; j < 8; ++j) EXPECT_EQ(odd[j].first, starts[j]) << j;
  EXPECT_EQ(odd[7].last, 9);
}
