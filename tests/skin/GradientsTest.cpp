// Gradient fills and the '$' shapes, checked pixel by pixel.
#include <gtest/gtest.h>

#include "skin/DibCanvas.h"
#include "skin/Gradients.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMarker = RGB(1, 2, 3);

TEST(RampChannel, AddsOneToTheDifferenceAndClamps) {
  struct Case {
    double u, v, a, b, expected;
  } cases[] = {
      {0, 0, 10, 20, 10}, {0, 0, 20, 10, 10}, {1, 1, 0, 255, 128},   {31, 0, 0, 255, 255},
      {31, 0, 255, 0, 1}, {0, 5, 40, 90, 40}, {1, 3, 100, 100, 100},
  };
  for (const Case& k : cases) {
    EXPECT_DOUBLE_EQ(RampChannel(k.u, k.v, k.a, k.b), k.expected) << k.u << "," << k.v;
  }
}

TEST(FillGradientRect, LeftToRightStripesLeaveTheLastColumn) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(320, 4, kMarker));
  XRect r{0, 0, 319, 3};
  FillGradientRect(&c, &r, kBlack, kWhite, 2, 32, 0, 0);
  for (int i = 0; i < 32; ++i) {
    int first = 10 * i, last = i == 31 ? 318 : 10 * i + 9;
    COLORREF stripe = c.GetPixel(first, 0);
    int expected = i == 31 ? 255 : static_cast<int>(i / 31.0 * 256);
    EXPECT_EQ(GetRValue(stripe), expected) << i;
    for (int x = first; x <= last; ++x) ASSERT_EQ(c.GetPixel(x, 3), stripe) << x;
    if (i > 0) {
      EXPECT_NE(stripe, c.GetPixel(first - 1, 0)) << i;
    }
  }
  for (int y = 0; y < 4; ++y) EXPECT_EQ(c.GetPixel(319, y), kMarker);
}

TEST(FillGradientRect, StepsTypesAndSwappedColours) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(10, 10, kMarker));
  XRect r{0, 0, 9, 9};
  // One step: one band in the smaller of each channel.
  FillGradientRect(&c, &r, RGB(10, 200, 30), RGB(100, 20, 30), 1, 1, 0, 0);
  EXPECT_EQ(c.GetPixel(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(c.GetPixel(9, 8), RGB(10, 20, 30));
  EXPECT_EQ(c.GetPixel(0, 9), kMarker);
  // 1001 paints colour2 at the top and colour1 at the bottom.
  FillGradientRect(&c, &r, kWhite, kBlack, 1001, 9, 0, 0);
  EXPECT_EQ(c.GetPixel(3, 0), kBlack);
  EXPECT_EQ(c.GetPixel(3, 8), kWhite);
  // From 255 down to 0 the ramp ends at 1.
  FillGradientRect(&c, &r, kWhite, kBlack, 2, 9, 0, 0);
  EXPECT_EQ(c.GetPixel(8, 0), RGB(1, 1, 1));
  // Solid fills everything, right and bottom included.
  FillGradientRect(&c, &r, RGB(7, 7, 7), kBlack, 0, 32, 0, 0);
  EXPECT_EQ(c.GetPixel(9, 9), RGB(7, 7, 7));
  // No steps: nothing.
  FillGradientRect(&c, &r, kWhite, kWhite, 1, 0, 0, 0);
  EXPECT_EQ(c.GetPixel(0, 0), RGB(7, 7, 7));
  // Diagonal: colour1 in the top-left cell, colour2 in the bottom-right one; type 4 from the bottom-left.
  FillGradientRect(&c, &r, kBlack, kWhite, 3, 9, 0, 0);
  EXPECT_EQ(c.GetPixel(0, 0), kBlack);
  EXPECT_EQ(c.GetPixel(8, 8), kWhite);
  EXPECT_EQ(c.GetPixel(8, 0), c.GetPixel(0, 8));
  FillGradientRect(&c, &r, kBlack, kWhite, 4, 9, 0, 0);
  EXPECT_EQ(c.GetPixel(0, 8), kBlack);
  EXPECT_EQ(c.GetPixel(8, 0), kWhite);
  // Types from 5 on draw as 3.
  DibCanvas d;
  ASSERT_TRUE(d.Create(10, 10, kMarker));
  FillGradientRect(&d, &r, kBlack, kWhite, 7, 9, 0, 0);
  FillGradientRect(&c, &r, kBlack, kWhite, 3, 9, 0, 0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(d.GetPixel(x, y), c.GetPixel(x, y));
}

TEST(FillGradientRect, SplitIntoGradientBandAndReverse) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(10, 100, kMarker));
  XRect r{0, 0, 9, 99};
  const COLORREF c1 = RGB(0, 0, 0), c2 = RGB(200, 100, 50);
  FillGradientRect(&c, &r, c1, c2, 1, 32, 50, 60);
  EXPECT_EQ(c.GetPixel(0, 0), c1);
  EXPECT_NE(c.GetPixel(0, 40), c1);
  for (int y = 50; y < 61; ++y) EXPECT_EQ(c.GetPixel(4, y), c2) << y;  // the band, then the reversed ramp's first band
  EXPECT_NE(c.GetPixel(4, 90), c2);
  EXPECT_LT(GetRValue(c.GetPixel(4, 98)), 20);
  // A split of a diagonal draws nothing.
  DibCanvas d;
  ASSERT_TRUE(d.Create(10, 100, kMarker));
  FillGradientRect(&d, &r, c1, c2, 3, 32, 50, 60);
  EXPECT_EQ(d.GetPixel(5, 5), kMarker);
}

TEST(DrawShapeList, GradientThenBevelledFrameFromTheWholeRectangle) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(150, 100, kWhite));
  XRect r{0, 0, 149, 99};
  DrawShapeList(&c, "$1,ff0000,00ff00,16$21", &r);
  const COLORREF grey = RGB(200, 200, 200), pink = RGB(255, 0, 128);
  EXPECT_EQ(c.GetPixel(75, 50), RGB(0, 136, 119));  // band 8 of 16 from blue to green
  EXPECT_EQ(c.GetPixel(70, 20), RGB(0, 51, 204));   // band 3
  // The frame: thickness 149 / 15 = 9, bands 2t from the corners, bevels and pink corners.
  EXPECT_EQ(c.GetPixel(75, 0), grey);
  EXPECT_EQ(c.GetPixel(75, 8), grey);
  EXPECT_NE(c.GetPixel(75, 9), grey);
  EXPECT_EQ(c.GetPixel(0, 50), grey);
  EXPECT_EQ(c.GetPixel(140, 50), grey);
  EXPECT_EQ(c.GetPixel(12, 12), grey);  // the bevel of the top-left corner
  EXPECT_EQ(c.GetPixel(1, 1), pink);
  EXPECT_EQ(c.GetPixel(147, 97), pink);
  // Upper case, a name before the '$' and unknown codes change nothing else.
  DibCanvas d;
  ASSERT_TRUE(d.Create(150, 100, kWhite));
  DrawShapeList(&d, "pic$1,FF0000,00FF00,16$21$15,ff$abc", &r);
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 150; x += 7) ASSERT_EQ(d.GetPixel(x, y), c.GetPixel(x, y)) << x << "," << y;
}

TEST(DrawShapeList, DefaultsAndMargins) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(20, 20, kWhite));
  XRect r{0, 0, 19, 19};
  DrawShapeList(&c, "$0,0000ff,ffffff,32,5", &r);  // solid red with a margin of 5
  EXPECT_EQ(c.GetPixel(4, 4), kWhite);
  EXPECT_EQ(c.GetPixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(c.GetPixel(14, 14), RGB(255, 0, 0));
  EXPECT_EQ(c.GetPixel(15, 15), kWhite);
  DrawShapeList(&c, "$0", &r);  // default colour1 ff0000: blue
  EXPECT_EQ(c.GetPixel(0, 0), RGB(0, 0, 255));
}

TEST(DrawSpeckles, LightDotsUnderlinedInBlackAndNoneInANarrowRectangle) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(40, 40, kWhite));
  XRect r{0, 0, 39, 39};
  DrawSpeckles(&c, &r, RGB(0xc8, 0xc8, 0xc8));
  int light = 0, black = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      light += c.GetPixel(x, y) == RGB(0xcd, 0xcd, 0xcd);
      black += c.GetPixel(x, y) == kBlack;
    }
  EXPECT_GT(light, 0);
  EXPECT_GT(black, 0);
  // The same call draws the same picture.
  DibCanvas d;
  ASSERT_TRUE(d.Create(40, 40, kWhite));
  DrawSpeckles(&d, &r, RGB(0xc8, 0xc8, 0xc8));
  for (int i = 0; i < 1600; ++i) ASSERT_EQ(c.GetPixel(i % 40, i / 40), d.GetPixel(i % 40, i / 40));
  // Four pixels wide or high: no room for a speckle.
  DibCanvas n;
  ASSERT_TRUE(n.Create(40, 40, kWhite));
  for (XRect narrow : {XRect{0, 0, 3, 39}, XRect{0, 0, 39, 3}}) DrawSpeckles(&n, &narrow, RGB(0xc8, 0xc8, 0xc8));
  for (int i = 0; i < 1600; ++i) ASSERT_EQ(n.GetPixel(i % 40, i / 40), kWhite);
}

}  // namespace
