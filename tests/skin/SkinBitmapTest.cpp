// Skin bitmaps: views, regions from a colour key, the bitmap cache, picture sizes and the
// rounded window shape.
#include <gtest/gtest.h>

#include "SkinTestDialog.h"
#include "skin/BmpFile.h"
#include "skin/SkinBitmap.h"

namespace {

TEST(SkinBitmapRegion, ToleranceBandAroundTheKey) {
  struct Case {
    // The expected bounds fit lo = max(0, key - tolerance / 2) and hi = min(255, lo + tolerance),
    // with integer division. Key 100 with tolerance 9 gives 96 to 105. Clamping lo before the
    // tolerance is added is why key 0 with tolerance 10 reaches 10 and not 5.
    int key, tolerance, lo, hi;
  } cases[] = {{0, 10, 0, 10}, {255, 10, 250, 255}, {100, 0, 100, 100}, {100, 9, 96, 105}};
  for (const Case& c : cases) {
    SkinBitmap bmp;
    ASSERT_TRUE(bmp.Create(256, 1));
    // Only red varies. Green and blue equal the key with tolerance 0, so red alone decides each
    // column.
    for (int x = 0; x < 256; ++x) bmp.GetDC()->SetPixel(x, 0, RGB(x, 0, 0));
    XRegion region;
    bmp.BuildRegion(RGB(c.key, 0, 0), RGB(c.tolerance, 0, 0), &region);
    for (int x = 0; x < 256; ++x) {
      bool seeThrough = x >= c.lo && x <= c.hi;
      EXPECT_EQ(region.Contains(x, 0), !seeThrough) << "key " << c.key << " tolerance " << c.tolerance << " x " << x;
    }
  }
}

TEST(SkinBitmapRegion, AllSeeThroughIsEmptyAndAnOpaqueRowIsOneRun) {
  SkinBitmap bmp;
  ASSERT_TRUE(bmp.Create(30, 3));
  bmp.GetDC()->FillSolidRect(0, 0, 30, 3, RGB(0, 255, 0));
  XRegion region;
  bmp.BuildRegion(RGB(0, 255, 0), 0, &region);
  EXPECT_TRUE(region.IsEmpty());
  bmp.GetDC()->FillSolidRect(0, 1, 30, 1, RGB(1, 2, 3));
  bmp.BuildRegion(RGB(0, 255, 0), 0, &region);
  ASSERT_EQ(region.Rects().size(), 1u);
  // Rectangles of a region exclude their right and bottom edge: row 1 over 30 columns is 0, 1, 30,
  // 2.
  EXPECT_EQ(region.Rects()[0], (XRect{0, 1, 30, 2}));
  // A second build ORs into a region that is already there.
  bmp.GetDC()->FillSolidRect(0, 0, 30, 3, RGB(0, 255, 0));
  // Row 1 is see-through again in the bitmap, so (10, 1) can be in the region only if the earlier
  // build's run was kept.
  bmp.GetDC()->SetPixel(4, 2, 0);
  bmp.BuildRegion(RGB(0, 255, 0), 0, &region);
  EXPECT_TRUE(region.Contains(4, 2));
  EXPECT_TRUE(region.Contains(10, 1));
}

TEST(SkinBitmapRegion, ManyRunsMakeOneRegionOfThemAll) {
  SkinBitmap bmp;
  ASSERT_TRUE(bmp.Create(4001 * 2, 1));
  // Even columns are opaque and odd ones match the key, so no two opaque pixels touch: 4001 runs,
  // one pixel each.
  for (int x = 0; x < 4001 * 2; ++x) bmp.GetDC()->SetPixel(x, 0, x % 2 ? RGB(0, 255, 0) : RGB(9, 9, 9));
  XRegion region;
  bmp.BuildRegion(RGB(0, 255, 0), 0, &region);
  EXPECT_EQ(region.Area(), 4001);
}

TEST(SkinBitmapView, WidthFollowsTheView) {
  SkinBitmap bmp;
  ASSERT_TRUE(bmp.Create(100, 80));
  bmp.SetView(true, 10, 10, 40, 30);
  EXPECT_EQ(bmp.Width(), 40);
  EXPECT_EQ(bmp.Height(), 30);
  // The canvas keeps bitmap coordinates whatever the view is. (10, 10) is the view's origin and
  // therefore lands on (0, 0) of the target.
  bmp.GetDC()->SetPixel(10, 10, RGB(1, 2, 3));
  DibCanvas target;
  ASSERT_TRUE(target.Create(50, 50, RGB(255, 255, 255)));
  bmp.Draw(&target, 0, 0);
  EXPECT_EQ(target.GetPixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(target.GetPixel(40, 0), RGB(255, 255, 255));  // only the view is copied
  // A source part counts from the view's corner and includes its right and bottom, so four zeros
  // mean one pixel, the one at (10, 10) of the bitmap.
  XRect part{0, 0, 0, 0};
  bmp.Draw(&target, 45, 45, &part);
  EXPECT_EQ(target.GetPixel(45, 45), RGB(1, 2, 3));
  bmp.SetView(false, 0, 0, 0, 0);
  EXPECT_EQ(bmp.Width(), 100);
  EXPECT_EQ(bmp.Height(), 80);
}

TEST(SkinBitmapCacheTest, FindDropsAnEntryThatIsTooSmallAndTellsOfNewSizes) {
  SkinBitmapCache cache;
  // The entry is allocated at 100 x 50 but used at 36 x 0. Find accepts whatever fits the
  // allocation and reports a change when the size asked for is neither of the two.
  cache.Add("P:a S:0", 100, 50, 36, 0);
  // Starts as true so that the first false proves that Find writes the flag even when nothing
  // changed.
  bool changed = true;
  EXPECT_NE(cache.Find("P:a S:0", 100, 50, &changed), nullptr);  // the allocated size
  EXPECT_FALSE(changed);
  EXPECT_NE(cache.Find("P:a S:0", 36, 0, &changed), nullptr);  // the used size
  EXPECT_FALSE(changed);
  // 40 x 20 fits but is new, so it is reported once and remembered as the used size; the repeat
  // below reports no change.
  EXPECT_NE(cache.Find("P:a S:0", 40, 20, &changed), nullptr);
  EXPECT_TRUE(changed);
  EXPECT_NE(cache.Find("P:a S:0", 40, 20, &changed), nullptr);
  EXPECT_FALSE(changed);
  EXPECT_EQ(cache.Find("P:a S:1", 10, 10, &changed), nullptr);  // keys are exact
  EXPECT_EQ(cache.Find("p:a S:0", 10, 10, &changed), nullptr);
  // 101 exceeds the allocated width of 100. The entry is discarded, not just passed over, which
  // leaves the cache empty.
  EXPECT_EQ(cache.Find("P:a S:0", 101, 10, &changed), nullptr);
  EXPECT_EQ(cache.Count(), 0);
}

class SkinFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = skintest::TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    plat::MakeFolders(folder_);
  }
  void TearDown() override { skintest::RemoveTree(folder_); }
  // Writes a one-colour BMP into the test's folder and returns its full path. The saved area
  // includes its last column and row, hence w - 1 and h - 1.
  std::string Write(const std::string& name, int w, int h, COLORREF fill) {
    DibCanvas c;
    c.Create(w, h, fill);
    std::string path = plat::JoinPath(folder_, name);
    XRect area{0, 0, w - 1, h - 1};
    SaveDibAreaAsBmp(&c, &area, path);
    return path;
  }
  std::string folder_;
};

TEST_F(SkinFiles, PicturesAreLoadedOnceAtTheirSizeAndMissingOnesHaveNone) {
  std::string path = Write("PIC.BMP", 12, 7, RGB(10, 20, 30));
  EXPECT_EQ(GetImageSize(path), (XSize{12, 7}));
  EXPECT_EQ(GetImageSize(plat::JoinPath(folder_, "none.bmp")), (XSize{0, 0}));
  SkinBitmapCache cache;
  cache.SetFolder(folder_);
  SkinBitmap* a = cache.GetOrLoad(path, nullptr);
  EXPECT_EQ(a->Width(), 12);
  EXPECT_EQ(a->GetDC()->GetPixel(3, 3), RGB(10, 20, 30));
  EXPECT_EQ(a->Folder(), folder_);
  EXPECT_EQ(cache.GetOrLoad(path, nullptr), a);
  // The effect list belongs to the key: a second entry with the effect applied.
  SkinBitmap* grey = cache.GetOrLoad(path + ";bw=", nullptr);
  EXPECT_NE(grey, a);
  // The grey value is the plain mean of the channels: (10 + 20 + 30) / 3 = 20.
  EXPECT_EQ(grey->GetDC()->GetPixel(3, 3), RGB(20, 20, 20));
  // A missing file still yields a bitmap object and takes a cache entry, so callers get no null
  // here and the count is 3.
  SkinBitmap* missing = cache.GetOrLoad(plat::JoinPath(folder_, "none.bmp"), nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(cache.Count(), 3);
}

TEST_F(SkinFiles, ShapeNamesDrawShapesAndReadNoFile) {
  SkinBitmap bmp;
  ASSERT_TRUE(bmp.Create(20, 20));
  // Colours in shape names are written blue, green, red: 0000ff is red.
  bmp.LoadImageFile("$0,0000ff,00ff00,1");
  EXPECT_EQ(bmp.GetDC()->GetPixel(5, 5), RGB(255, 0, 0));
  bmp.LoadImageFile(std::string(300, 'x'));  // too long: refused, nothing changes
  EXPECT_EQ(bmp.GetDC()->GetPixel(5, 5), RGB(255, 0, 0));
}

TEST(RoundedRegion, CornersAreCutAndTheRestKept) {
  XRegion region;
  XRect r{0, 0, 99, 49};
  CreateRoundedRegion(&region, &r, 12);
  EXPECT_FALSE(region.Contains(0, 0));
  EXPECT_FALSE(region.Contains(99, 49));
  // Column 99 and row 49 lie outside the region even without rounding, so this point in the last
  // covered row is what proves the lower left corner is cut.
  EXPECT_FALSE(region.Contains(1, 48));
  EXPECT_TRUE(region.Contains(50, 0));
  EXPECT_TRUE(region.Contains(0, 25));
  EXPECT_TRUE(region.Contains(6, 6));
  EXPECT_TRUE(region.Contains(50, 25));
  CreateRoundedRegion(&region, &r, 0);
  // With corner size 0 a plain rectangle remains. Its right and bottom edges are left out, hence
  // 99 x 49 for a rectangle of 100 x 50 pixels.
  EXPECT_EQ(region.Area(), 99LL * 49);
}

TEST(ResamplePointsTest, InterpolatesAndMapsTheRange) {
  const double src[3] = {0, 100, 50};
  double out[5];
  // Five outputs over three inputs fall on source positions 0, 0.5, 1, 1.5 and 2, giving 0, 50,
  // 100, 75 and 50. Scaling from range 100 to range 10 divides them by ten.
  ASSERT_TRUE(ResamplePoints(src, 3, 100, out, 5, 10));
  EXPECT_DOUBLE_EQ(out[0], 0);
  EXPECT_DOUBLE_EQ(out[1], 5);
  EXPECT_DOUBLE_EQ(out[2], 10);
  EXPECT_DOUBLE_EQ(out[3], 7.5);
  EXPECT_DOUBLE_EQ(out[4], 5);
  // A single output point has no spacing to compute and takes the first source value.
  ASSERT_TRUE(ResamplePoints(src, 3, 100, out, 1, 10));
  EXPECT_DOUBLE_EQ(out[0], 0);
  EXPECT_FALSE(ResamplePoints(src, 3, 100, out, 0, 10));
  EXPECT_FALSE(ResamplePoints(src, 3, 0, out, 3, 10));
}

}  // namespace
