// Effect strings over skin bitmaps: grey, ghost and shadow, tints, background blends, mask
// pictures, colour curve, recolouring, the distance effects and anti-aliasing.
#include <gtest/gtest.h>

#include "SkinTestDialog.h"
#include "skin/BmpFile.h"
#include "skin/SkinBitmap.h"

namespace {

constexpr COLORREF kKey = RGB(0, 255, 0);

// A picture of w x h in the key colour with an opaque block from (x0, y0) to (x1, y1) exclusive.
void Block(SkinBitmap& bmp, int w, int h, int x0, int y0, int x1, int y1, COLORREF colour = RGB(200, 100, 0)) {
  ASSERT_TRUE(bmp.Create(w, h));
  bmp.GetDC()->FillSolidRect(0, 0, w, h, kKey);
  bmp.GetDC()->FillSolidRect(x0, y0, x1 - x0, y1 - y0, colour);
}

TEST(Effects, GreyKeepsItsShareOfTheColour) {
  struct Case {
    const char* list;
    COLORREF want;
  } cases[] = {{"bw=50", RGB(150, 100, 50)},
               {"bw=", RGB(100, 100, 100)},
               {"bw=100", RGB(200, 100, 0)},
               {"bws", RGB(66 + 102, 33 + 102, 0 + 102)},
               {" bw=50", RGB(200, 100, 0)}};
  for (const Case& c : cases) {
    SkinBitmap bmp;
    Block(bmp, 10, 10, 0, 0, 5, 10);
    EffectLook look{kKey, kNoColor, nullptr};
    bmp.ApplyEffects(c.list, &look, 10, 10);
    EXPECT_EQ(bmp.GetDC()->GetPixel(2, 2), c.want) << c.list;
    EXPECT_EQ(bmp.GetDC()->GetPixel(8, 2), kKey) << c.list;
  }
}

TEST(Effects, EveryItemBeginningWithSAddsTheDropShadow) {
  SkinBitmap bmp;
  Block(bmp, 20, 40, 2, 2, 10, 10);
  EffectLook look{kKey, kNoColor, nullptr};
  // In a picture key (no height) the glow has no reach; the shadow is all that is drawn.
  bmp.ApplyEffects("sl=5", &look, 20, -1);
  EXPECT_EQ(bmp.GetDC()->GetPixel(10, 10), RGB(100, 100, 100));
  EXPECT_EQ(bmp.GetDC()->GetPixel(10, 5), RGB(100, 100, 100));
  EXPECT_EQ(bmp.GetDC()->GetPixel(11, 11), kKey);
  EXPECT_EQ(bmp.GetDC()->GetPixel(5, 5), RGB(200, 100, 0));
  // Without a colour key there is nothing to cast a shadow on.
  SkinBitmap white;
  Block(white, 20, 20, 2, 2, 10, 10);
  white.GetDC()->FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  white.GetDC()->FillSolidRect(2, 2, 8, 8, RGB(9, 9, 9));
  EffectLook none{kNoColor, kNoColor, nullptr};
  white.ApplyEffects("s", &none, 20, 20);
  EXPECT_EQ(white.GetDC()->GetPixel(10, 10), RGB(255, 255, 255));
  white.ApplyEffects("mc=50", &none, 20, 20);  // white counts as the key then
  EXPECT_EQ(white.GetDC()->GetPixel(15, 15), RGB(255, 255, 255));
  EXPECT_EQ(white.GetDC()->GetPixel(5, 5), RGB(132, 132, 132));
}

TEST(Effects, GlowReachByPercentOrPixelsAndTheLimit) {
  struct Case {
    const char* list;
    int height;
    int reach;  // how far right of the block the glow goes
  } cases[] = {{"bl=5", 40, 2}, {"bl=-5", 40, 5}, {"bl=5", -1, 0}, {"bl=-300", 40, 254}};
  for (const Case& c : cases) {
    SkinBitmap bmp;
    Block(bmp, 600, 40, 1, 1, 100, 39);
    EffectLook look{kKey, kNoColor, nullptr};
    bmp.ApplyEffects(c.list, &look, 600, c.height);
    const DibCanvas* dc = bmp.GetDC();
    if (c.reach > 0) {
      EXPECT_NE(dc->GetPixel(99 + c.reach, 20), kKey) << c.list;
    }
    EXPECT_EQ(dc->GetPixel(99 + c.reach + 1, 20), kKey) << c.list;
  }
}

TEST(Effects, GlowColoursFromTheRampAndTheBaseColour) {
  SkinBitmap bmp;
  Block(bmp, 40, 20, 1, 1, 20, 19);
  EffectLook look{kKey, RGB(10, 20, 30), nullptr};
  bmp.ApplyEffects("bl=-4,0,0,0,-1", &look, 40, 20);
  // Next to the edge the ramp is colour 2 (yellow); toward the reach it nears colour 1, here the
  // base colour.
  COLORREF near = bmp.GetDC()->GetPixel(20, 10);
  COLORREF far = bmp.GetDC()->GetPixel(23, 10);
  EXPECT_GT(GetRValue(near), GetRValue(far));
  EXPECT_EQ(far, MixColors(RGB(255, 255, 0), RGB(10, 20, 30), 4 * 100 / 5));
}

TEST(Effects, DirectedGlowStaysInItsColumns) {
  SkinBitmap bmp;
  Block(bmp, 30, 30, 10, 5, 20, 10);
  EffectLook look{kKey, kNoColor, nullptr};
  bmp.ApplyEffects("bl=-4,5", &look, 30, 30);
  const DibCanvas* dc = bmp.GetDC();
  EXPECT_NE(dc->GetPixel(15, 12), kKey);  // below
  EXPECT_EQ(dc->GetPixel(15, 3), kKey);   // not above
  EXPECT_EQ(dc->GetPixel(22, 7), kKey);   // not beside
  EXPECT_EQ(dc->GetPixel(22, 12), kKey);  // not diagonal
}

TEST(Effects, MarkedPixelsBecomeTheEdgeColourAndSpreadTheRamp) {
  SkinBitmap bmp;
  ASSERT_TRUE(bmp.Create(20, 20));
  bmp.GetDC()->FillSolidRect(0, 0, 20, 20, RGB(200, 200, 200));
  bmp.GetDC()->SetPixel(10, 10, RGB(0, 0, 0));
  EffectLook look{kKey, kNoColor, nullptr};
  bmp.ApplyEffects("fl=-3,0,0,0,190,190,190,255,255,0,0,0,0,0,0,255", &look, 20, 20);
  EXPECT_EQ(bmp.GetDC()->GetPixel(10, 10), RGB(0, 0, 255));
  EXPECT_NE(bmp.GetDC()->GetPixel(12, 10), RGB(200, 200, 200));
  EXPECT_EQ(bmp.GetDC()->GetPixel(15, 10), RGB(200, 200, 200));
}

TEST(Effects, SoftEdgeWithoutABackgroundIsLeftOut) {
  SkinBitmap bmp;
  Block(bmp, 20, 20, 2, 2, 18, 18);
  EffectLook look{kKey, kNoColor, nullptr};
  bmp.ApplyEffects("set=-4", &look, 20, 20);
  EXPECT_EQ(bmp.GetDC()->GetPixel(3, 10), RGB(200, 100, 0));  // no blend with nothing
  DibCanvas bg;
  ASSERT_TRUE(bg.Create(20, 20, RGB(0, 0, 0)));
  EffectLook withBg{kKey, kNoColor, &bg};
  bmp.ApplyEffects("set=-4", &withBg, 20, 20);
  EXPECT_EQ(bmp.GetDC()->GetPixel(2, 10), RGB(0, 0, 0));  // on the edge: all background
  EXPECT_EQ(bmp.GetDC()->GetPixel(10, 10), RGB(200, 100, 0));
}

TEST(Effects, BackgroundBlendAndMaskPicture) {
  const std::string folder = skintest::TempFolder("effects_mask");
  plat::MakeFolders(folder);
  DibCanvas mask;
  ASSERT_TRUE(mask.Create(3, 1, RGB(0, 0, 0)));
  mask.SetPixel(0, 0, RGB(255, 255, 255));
  mask.SetPixel(2, 0, RGB(128, 128, 128));
  XRect area{0, 0, 2, 0};
  ASSERT_TRUE(SaveDibAreaAsBmp(&mask, &area, plat::JoinPath(folder, "mask3.bmp")));
  SkinBitmap bmp;
  ASSERT_TRUE(bmp.Create(3, 1));
  bmp.GetDC()->FillSolidRect(0, 0, 3, 1, RGB(200, 0, 100));
  bmp.SetFolder(folder + "/");
  DibCanvas bg;
  ASSERT_TRUE(bg.Create(3, 1, RGB(0, 100, 0)));
  EffectLook look{RGB(1, 1, 1), kNoColor, &bg};
  bmp.ApplyEffects("mbgm=0,0,0,3", &look, 3, 1);
  EXPECT_EQ(bmp.GetDC()->GetPixel(0, 0), RGB(1, 1, 1));      // white: see-through
  EXPECT_EQ(bmp.GetDC()->GetPixel(1, 0), RGB(200, 0, 100));  // black: kept
  EXPECT_EQ(bmp.GetDC()->GetPixel(2, 0), RGB(100, 50, 50));  // grey: half the background
  skintest::RemoveTree(folder);
  bmp.ApplyEffects("mbg=50", &look, 3, 1);
  EXPECT_EQ(bmp.GetDC()->GetPixel(1, 0), RGB(100, 50, 50));
  EffectLook noBg{RGB(1, 1, 1), kNoColor, nullptr};
  bmp.ApplyEffects("mbg=100;mbgm=0,0,0,3", &noBg, 3, 1);
  EXPECT_EQ(bmp.GetDC()->GetPixel(1, 0), RGB(100, 50, 50));
}

TEST(Effects, ColourCurveAndRecolouring) {
  SkinBitmap bmp;
  ASSERT_TRUE(bmp.Create(2, 1));
  bmp.GetDC()->SetPixel(0, 0, RGB(200, 200, 200));
  bmp.GetDC()->SetPixel(1, 0, RGB(0, 0, 0));
  EffectLook look{kKey, kNoColor, nullptr};
  bmp.ApplyEffects("cc=3,0,0,100,10,20,30,0,0,0,0,0,0,40,50,60", &look, 2, 1);
  EXPECT_EQ(bmp.GetDC()->GetPixel(0, 0), RGB(10, 20, 30));  // doubled grey: the curve's end
  EXPECT_EQ(bmp.GetDC()->GetPixel(1, 0), RGB(40, 50, 60));  // black: colour 4

  SkinBitmap hue;
  ASSERT_TRUE(hue.Create(2, 1));
  hue.GetDC()->SetPixel(0, 0, RGB(200, 100, 100));  // the reference's hue, brighter
  hue.GetDC()->SetPixel(1, 0, RGB(100, 100, 200));  // another hue
  hue.ApplyEffects("rc=100,0,0,0,100,50,50,0,100,0", &look, 2, 1);
  COLORREF recoloured = hue.GetDC()->GetPixel(0, 0);
  EXPECT_LT(GetRValue(recoloured), 10);
  EXPECT_GT(GetGValue(recoloured), 190);  // the target's hue at the pixel's own brightness
  EXPECT_EQ(hue.GetDC()->GetPixel(1, 0), RGB(100, 100, 200));
  hue.GetDC()->SetPixel(0, 0, RGB(200, 100, 100));
  hue.ApplyEffects("rc=100,0,0,0,100,50,50,0,100,0", &look, -1, -1);  // needs a size
  EXPECT_EQ(hue.GetDC()->GetPixel(0, 0), RGB(200, 100, 100));
}

TEST(Effects, AntiAliasPassesAreClamped) {
  auto run = [](const char* list, int directPasses) {
    SkinBitmap a, b;
    Block(a, 30, 30, 5, 5, 25, 25);
    Block(b, 30, 30, 5, 5, 25, 25);
    for (int y = 5; y < 15; ++y) {  // a staircase
      a.GetDC()->FillSolidRect(5, y, y - 5, 1, kKey);
      b.GetDC()->FillSolidRect(5, y, y - 5, 1, kKey);
    }
    EffectLook look{kKey, kNoColor, nullptr};
    a.ApplyEffects(list, &look, 30, 30);
    for (int i = 0; i < directPasses; ++i) b.AntiAlias(RGB(190, 190, 190), kKey, 30, 30, nullptr);
    int differences = 0, changed = 0;
    SkinBitmap orig;
    Block(orig, 30, 30, 5, 5, 25, 25);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        differences += a.GetDC()->GetPixel(x, y) != b.GetDC()->GetPixel(x, y);
        changed += a.GetDC()->GetPixel(x, y) != orig.GetDC()->GetPixel(x, y);
      }
    EXPECT_EQ(differences, 0) << list;
    EXPECT_GT(changed, 0) << list;
  };
  run("ant=25", 21);
  run("ant=-1", 1);
  run("ant=3", 4);
}

TEST(Effects, AntiAliasSoftensAStep) {
  SkinBitmap bmp;
  Block(bmp, 20, 20, 5, 5, 15, 15, RGB(0, 0, 0));
  bmp.GetDC()->FillSolidRect(5, 5, 5, 5, kKey);  // a notch in the corner
  EffectLook look{kKey, kNoColor, nullptr};
  bmp.ApplyEffects("ant=0,0,255,255,255", &look, 20, 20);
  // The notch's inner corner is a transparent cell with opaque neighbours below and right.
  COLORREF c = bmp.GetDC()->GetPixel(9, 9);
  EXPECT_NE(c, kKey);
  EXPECT_EQ(c, MixColors(RGB(0, 0, 0), RGB(255, 255, 255), 30));
}

}  // namespace
