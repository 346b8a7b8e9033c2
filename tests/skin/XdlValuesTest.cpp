// Values of skin keys and the nine-part placement of bitmaps.
#include <gtest/gtest.h>

#include "skin/DibCanvas.h"
#include "skin/XdlValues.h"

namespace {

TEST(XdlValues, NumbersAreReadByTheirLeadingDigits) {
  struct Case {
    const char* text;
    int integer;
    int truncated;
  } cases[] = {
      {"1.ON", 1, 1},
      {"0.NORMAL", 0, 0},
      {"50%", 50, 50},
      {"  -7x", -7, -7},
      {"+3", 3, 3},
      {"12.7", 12, 12},
      {"-3.9", -3, -3},
      {"abc", 0, 0},
      {"", 0, 0},
      {"99999999999", INT32_MAX, INT32_MAX},
      {"-99999999999", INT32_MIN, INT32_MIN},
      {".5", 0, 0},
      {"2.Hide", 2, 2},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(XdlInt(k.text), k.integer) << k.text;
    EXPECT_EQ(XdlDouble(k.text), k.truncated) << k.text;
  }
  EXPECT_EQ(XdlUnsigned("4294967295"), 0xFFFFFFFFu);
  EXPECT_EQ(XdlUnsigned("-1"), 0xFFFFFFFFu);
  EXPECT_EQ(XdlUnsigned("2"), 2u);
}

TEST(XdlValues, RectanglesNeedFourNumbers) {
  EXPECT_EQ(XdlRect("1,2,3,4"), (XRect{1, 2, 3, 4}));
  EXPECT_EQ(XdlRect(" 1, -2,3 ,4"), (XRect{0, 0, 0, 0}));  // a blank before a comma ends the list
  EXPECT_EQ(XdlRect("1, -2, 3, 4"), (XRect{1, -2, 3, 4}));
  EXPECT_EQ(XdlRect("1,2,3"), (XRect{0, 0, 0, 0}));
  EXPECT_EQ(XdlRect(""), (XRect{0, 0, 0, 0}));
  EXPECT_EQ(XdlRect("a,b,c,d"), (XRect{0, 0, 0, 0}));
}

TEST(XdlValues, ColoursWithSystemColoursAndBaseMixing) {
  const COLORREF face = SkinSysColor(kColorBtnFace);
  const COLORREF base = RGB(0, 0, 0);
  struct Case {
    const char* text;
    COLORREF base;
    COLORREF expected;
  } cases[] = {
      {"300,0,0", kNoColor, RGB(44, 0, 0)},
      {"300,0,0", base, RGB(44, 0, 0)},
      {"s15,30", base, MixColors(face, base, 30)},
      {"s15,30", kNoColor, face},
      {"S15", base, face},
      {"-1,5,5,5", base, kNoColor},
      {"-1", RGB(9, 9, 9), kNoColor},
      {"1,2", base, RGB(0, 0, 0)},
      {"s5", kNoColor, RGB(255, 255, 255)},
      {"0,0,0,100", RGB(10, 20, 30), RGB(10, 20, 30)},
      {"255,0,0", RGB(10, 20, 30), RGB(255, 0, 0)},
      {"255,255,255,150", base, base},
      {"255,255,255,-20", base, RGB(255, 255, 255)},
      {"", RGB(1, 2, 3), RGB(1, 2, 3)},
      {"", kNoColor, kNoColor},
      {"s99", kNoColor, RGB(0, 0, 0)},
  };
  for (const Case& k : cases) EXPECT_EQ(XdlColor(k.text, k.base), k.expected) << k.text;
  EXPECT_EQ(MixColors(face, base, 30), RGB(148, 145, 140));
  EXPECT_EQ(MixColors(RGB(0, 0, 0), RGB(255, 255, 255), 50), RGB(127, 127, 127));
}

// A bitmap whose pixel (x, y) has red x and green y, and blue 200 inside its middle part.
void MakeCodedBitmap(DibCanvas& b, int w, int h, XRect middle) {
  ASSERT_TRUE(b.Create(w, h, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool inMiddle = x >= middle.left && x <= middle.right && y >= middle.top && y <= middle.bottom;
      b.SetPixel(x, y, RGB(x, y, inMiddle ? 200 : 0));
    }
}

TEST(NineSlice, DefaultBoundsOnAHundredByFortyBitmapIntoThreeHundredBySixty) {
  DibCanvas bmp;
  MakeCodedBitmap(bmp, 100, 40, XRect{10, 4, 89, 35});
  DibCanvas t;
  ASSERT_TRUE(t.Create(300, 60, RGB(0, 0, 77)));
  DrawNineSliceView(&t, BitmapView{&bmp, 0, 0, 100, 40}, 300, 60, 0, 0, nullptr, kMiddleStretch, false);
  // The top-left corner keeps its 11 x 5 pixels as they are.
  for (int y = 0; y <= 4; ++y)
    for (int x = 0; x <= 10; ++x) ASSERT_EQ(t.GetPixel(x, y), bmp.GetPixel(x, y)) << x << "," << y;
  EXPECT_NE(t.GetPixel(11, 0), bmp.GetPixel(11, 0));  // the top band is stretched from there on
  // The middle is stretched to 280 x 52 pixels.
  XRect box{1000, 1000, -1, -1};
  int count = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      if (GetBValue(t.GetPixel(x, y)) == 200) {
        ++count;
        box = XRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
  EXPECT_EQ(box, (XRect{10, 4, 289, 55}));
  EXPECT_EQ(count, 280 * 52);
  // The left band is 11 pixels wide, taken from the bitmap's left 11 columns.
  EXPECT_LE(GetRValue(t.GetPixel(9, 30)), 10);
  EXPECT_EQ(GetBValue(t.GetPixel(9, 30)), 0);
  // The top-right corner lies at the target's right edge.
  EXPECT_EQ(t.GetPixel(295, 2), bmp.GetPixel(96, 2));
}

TEST(NineSlice, BandsOfSizeZeroTinyTargetsAndMiddles) {
  DibCanvas bmp;
  MakeCodedBitmap(bmp, 100, 100, XRect{10, 10, 89, 89});
  // Intern equal to extern on the left: no left band, the middle reaches the edge.
  const float noLeft[8] = {0, 0, 0, 0, 0, 10, 10, 10};
  DibCanvas wide;
  MakeCodedBitmap(wide, 100, 100, XRect{0, 10, 89, 89});
  DibCanvas a;
  ASSERT_TRUE(a.Create(200, 200, RGB(0, 0, 77)));
  DrawNineSliceView(&a, BitmapView{&wide, 0, 0, 100, 100}, 200, 200, 0, 0, noLeft, kMiddleStretch, false);
  EXPECT_EQ(GetBValue(a.GetPixel(0, 100)), 200);
  // A 10 x 10 target is drawn as if it were 27 x 27.
  DibCanvas b;
  ASSERT_TRUE(b.Create(40, 40, RGB(0, 0, 77)));
  DrawNineSliceView(&b, BitmapView{&bmp, 0, 0, 100, 100}, 10, 10, 0, 0, nullptr, kMiddleStretch, false);
  EXPECT_NE(b.GetPixel(20, 20), RGB(0, 0, 77));
  EXPECT_NE(b.GetPixel(25, 25), RGB(0, 0, 77));
  EXPECT_EQ(b.GetPixel(27, 27), RGB(0, 0, 77));
  EXPECT_EQ(b.GetPixel(30, 5), RGB(0, 0, 77));
  // -3 leaves the middle as it was; -2 fills it with the bitmap's centre pixel; a colour fills it.
  DibCanvas c;
  ASSERT_TRUE(c.Create(200, 200, RGB(0, 0, 77)));
  DrawNineSliceView(&c, BitmapView{&bmp, 0, 0, 100, 100}, 200, 200, 0, 0, nullptr, kMiddleNone, false);
  EXPECT_EQ(c.GetPixel(100, 100), RGB(0, 0, 77));
  EXPECT_NE(c.GetPixel(5, 5), RGB(0, 0, 77));
  DrawNineSliceView(&c, BitmapView{&bmp, 0, 0, 100, 100}, 200, 200, 0, 0, nullptr, kMiddleCentrePixel, false);
  EXPECT_EQ(c.GetPixel(100, 100), bmp.GetPixel(50, 50));
  DrawNineSliceView(&c, BitmapView{&bmp, 0, 0, 100, 100}, 200, 200, 0, 0, nullptr, static_cast<int>(RGB(1, 2, 3)),
                    false);
  EXPECT_EQ(c.GetPixel(100, 100), RGB(1, 2, 3));
  EXPECT_EQ(c.GetPixel(10, 10), RGB(1, 2, 3));
  // A view takes its part of the bitmap: the cell at (50, 50) of 50 x 50.
  DibCanvas d;
  ASSERT_TRUE(d.Create(50, 50, RGB(0, 0, 77)));
  DrawNineSliceView(&d, BitmapView{&bmp, 50, 50, 50, 50}, 50, 50, 0, 0, nullptr, kMiddleStretch, false);
  EXPECT_EQ(d.GetPixel(0, 0), bmp.GetPixel(50, 50));
  EXPECT_EQ(d.GetPixel(25, 25), bmp.GetPixel(75, 75));
}

TEST(NineSlice, HighQualityShrinkAveragesTheMiddle) {
  DibCanvas bmp;
  ASSERT_TRUE(bmp.Create(100, 100, RGB(255, 255, 255)));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; x += 2) bmp.SetPixel(x, y, RGB(0, 0, 0));  // one-pixel stripes
  DibCanvas sampled, averaged;
  ASSERT_TRUE(sampled.Create(60, 60, RGB(0, 0, 77)));
  ASSERT_TRUE(averaged.Create(60, 60, RGB(0, 0, 77)));
  DrawNineSliceView(&sampled, BitmapView{&bmp, 0, 0, 100, 100}, 50, 50, 0, 0, nullptr, kMiddleStretch, false);
  DrawNineSliceView(&averaged, BitmapView{&bmp, 0, 0, 100, 100}, 50, 50, 0, 0, nullptr, kMiddleStretch, true);
  COLORREF s = sampled.GetPixel(25, 25), a = averaged.GetPixel(25, 25);
  EXPECT_TRUE(s == RGB(0, 0, 0) || s == RGB(255, 255, 255));
  EXPECT_GT(GetRValue(a), 60);
  EXPECT_LT(GetRValue(a), 200);
}

TEST(DrawOutline, RunsOutsideTheLeftAndTopAndOnTheRightAndBottom) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(8, 7, RGB(255, 255, 255)));
  c.SelectPen(XPen{kPenSolid, 1, RGB(255, 0, 0)});
  XRect r{2, 2, 5, 4};
  DrawOutline(&c, &r);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 8; ++x) {
      bool edge = (x >= 1 && x <= 5 && (y == 1 || y == 4)) || (y >= 1 && y <= 4 && (x == 1 || x == 5));
      EXPECT_EQ(c.GetPixel(x, y) == RGB(255, 0, 0), edge) << x << "," << y;
    }
}

}  // namespace
