// Button face bitmaps and their painters: gradients, effect strings, colour-keyed copies,
// pictures in their fit modes, cut corners and recoloured icons, the composition of a face from
// a picture, and pictures that are missing or broken.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ChromeTestSupport.h"
#include "platform/Files.h"
#include "replacer/chrome/ChromeDraw.h"
#include "replacer/chrome/SkinBitmap.h"
#include "skin/BmpFile.h"
#include "tests/support/TestFiles.h"

namespace replacer::test {
namespace {

struct TempFolder {
  std::string path = plat::JoinPath(plat::SystemTempFolder(), "replacer_faces_" + std::to_string(::getpid()));
  TempFolder() { plat::MakeFolders(path); }
  ~TempFolder() { testfs::RemoveTree(path); }
  // A BMP file whose pixel (x, y) is colour(x, y).
  template <class F>
  std::string Bmp(const std::string& name, int w, int h, F colour) {
    DibCanvas c;
    c.Create(w, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.SetPixel(x, y, colour(x, y));
    std::string file = plat::JoinPath(path, name);
    XRect all{0, 0, w - 1, h - 1};
    EXPECT_TRUE(SaveDibAreaAsBmp(&c, &all, file));
    return file;
  }
};

TEST(Gradients, BandsAndEdgesOfTheFill) {
  DibCanvas c;
  c.Create(50, 40, 0x123456);
  XRect r{0, 0, 40, 30};
  FillGradientRect(&c, &r, 0x000000, 0xFFFFFF, 1, 64);
  EXPECT_EQ(c.GetPixel(40, 0), c.GetPixel(0, 0));  // the whole width, right column included
  EXPECT_EQ(c.GetPixel(41, 0), 0x123456u);
  EXPECT_NE(c.GetPixel(0, 29), 0x123456u);  // rows 0..29 ...
  EXPECT_EQ(c.GetPixel(0, 30), 0x123456u);  // ... but not the far row
  EXPECT_GT(GetRValue(c.GetPixel(0, 29)), GetRValue(c.GetPixel(0, 10)));
  // One step: each channel the smaller of its two values.
  DibCanvas d;
  d.Create(10, 10, 0);
  XRect q{0, 0, 9, 9};
  FillGradientRect(&d, &q, RGB(200, 10, 90), RGB(20, 100, 90), 2, 1);
  EXPECT_EQ(d.GetPixel(3, 3), RGB(20, 10, 90));
  EXPECT_EQ(GradientChannel(0, 0, 70, 30), 30);
  EXPECT_EQ(GradientChannel(1, 1, 0, 99), 50);
  // Types the skin reverses (above 999) or refuses (negative) are the diagonal here.
  for (int type : {1001, -5}) {
    DibCanvas e;
    e.Create(20, 20, 0x123456);
    XRect all{0, 0, 19, 19};
    FillGradientRect(&e, &all, 0, 0xFFFFFF, type, 4);
    EXPECT_EQ(e.GetPixel(0, 0), 0u) << type;
    EXPECT_NE(e.GetPixel(10, 10), 0x123456u) << type;
  }
}

TEST(Gradients, EffectStrings) {
  DibCanvas c;
  c.Create(40, 40, 0x777777);
  XRect r{0, 0, 39, 39};
  PaintEffectString(&c, "$1,ff0000,ff,8,2", &r);
  EXPECT_EQ(c.GetPixel(1, 10), 0x777777u);  // two pixels inside
  EXPECT_EQ(c.GetPixel(2, 2), 0xFF0000u);   // blue (COLORREF) at the top
  COLORREF bottom = c.GetPixel(20, 36);
  EXPECT_EQ(GetRValue(bottom), 0xFF);  // red at the bottom
  EXPECT_LE(GetBValue(bottom), 1);     // a falling channel ends one above its target
  std::vector<COLORREF> bands;
  for (int y = 2; y < 37; ++y)
    if (bands.empty() || bands.back() != c.GetPixel(20, y)) bands.push_back(c.GetPixel(20, y));
  EXPECT_EQ(bands.size(), 8u);
  PaintEffectString(&c, "$0,ff0000", &r);
  EXPECT_EQ(c.GetPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(c.GetPixel(39, 39), 0xFF0000u);
  DibCanvas d;
  d.Create(10, 10, 0x777777);
  PaintEffectString(&d, "1,ff0000", &r);  // not an effect string
  EXPECT_EQ(d.GetPixel(5, 5), 0x777777u);
}

TEST(SkinBitmaps, TransparentBitmapsLeaveTheTargetAlone) {
  SkinBitmap b;
  b.Create(20, 10, true);
  DibCanvas white;
  white.Create(30, 30, 0xFFFFFF);
  b.Draw(&white, 3, 3);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(white.GetPixel(x, y), 0xFFFFFFu);
  // Opaque pixels of a transparent bitmap do arrive.
  b.GetDC()->SetPixel(1, 1, 0x00FF00);
  b.Draw(&white, 3, 3);
  EXPECT_EQ(white.GetPixel(4, 4), 0x00FF00u);
  EXPECT_TRUE(b.IsOpaqueAt(1, 1));
  EXPECT_FALSE(b.IsOpaqueAt(2, 2));
}

TEST(SkinBitmaps, CornersAreCutInTheKeyColour) {
  SkinBitmap b;
  b.Create(20, 12, false);
  b.CutCorners(3);
  const COLORREF key = SkinBitmap::kDefaultKey;
  struct {
    int x, y;
    bool cut;
  } cases[] = {{0, 0, true},  {2, 0, true},   {3, 0, false},  {0, 2, true},  {1, 1, true}, {2, 1, false}, {19, 0, true},
               {17, 0, true}, {16, 0, false}, {19, 11, true}, {0, 11, true}, {0, 9, true}, {0, 8, false}};
  for (const auto& c : cases) EXPECT_EQ(b.GetDC()->GetPixel(c.x, c.y) == key, c.cut) << c.x << "," << c.y;
}

TEST(SkinBitmaps, RecolourIcon) {
  SkinBitmap icon;
  icon.SetTransparentColour(0xFF00FF);
  icon.Create(32, 32, true);
  icon.RecolourIcon(true, true, 0x123456);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(icon.GetDC()->GetPixel(x, y), 0xFF00FFu);
  icon.GetDC()->SetPixel(5, 5, RGB(90, 30, 240));
  icon.RecolourIcon(true, true, 0x123456);
  // c / 3 + ((R + G + B) / 12 + 128) * 2 / 3, and a one-pixel shadow to the lower right only.
  const int L = ((90 + 30 + 240) / 12 + 128) * 2 / 3;
  EXPECT_EQ(icon.GetDC()->GetPixel(5, 5), RGB(30 + L, 10 + L, 80 + L));
  EXPECT_EQ(icon.GetDC()->GetPixel(6, 6), 0x123456u);
  EXPECT_EQ(icon.GetDC()->GetPixel(7, 7), 0xFF00FFu);
  EXPECT_EQ(icon.GetDC()->GetPixel(4, 4), 0xFF00FFu);
}

TEST(SkinBitmaps, PicturesInTheirFitModes) {
  TempFolder tmp;
  // Left half red, right half blue: 40 x 20.
  std::string file = tmp.Bmp("half.bmp", 40, 20, [](int x, int) { return x < 20 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
  SkinBitmap b;
  b.Create(100, 20, false);
  b.LoadImageFile(file, 0, nullptr, false, 3);  // the picture's left square over the bitmap's
  EXPECT_EQ(b.GetDC()->GetPixel(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(b.GetDC()->GetPixel(19, 10), RGB(255, 0, 0));
  EXPECT_EQ(b.GetDC()->GetPixel(20, 10), 0xFFFFFFu);  // outside the square: untouched
  SkinBitmap s;
  s.Create(100, 20, false);
  s.LoadImageFile(file, 0, nullptr, false, 0);  // stretched
  EXPECT_EQ(s.GetDC()->GetPixel(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(s.GetDC()->GetPixel(90, 10), RGB(0, 0, 255));
  SkinBitmap f;
  f.Create(100, 100, false);
  f.LoadImageFile(file, 0, nullptr, false, 2);  // smaller: its own size, centred
  EXPECT_EQ(f.GetDC()->GetPixel(35, 50), RGB(255, 0, 0));
  EXPECT_EQ(f.GetDC()->GetPixel(25, 50), 0xFFFFFFu);
  EXPECT_EQ(f.GetDC()->GetPixel(50, 35), 0xFFFFFFu);
  SkinBitmap g;
  g.Create(100, 100, false);
  g.LoadImageFile(file, 0, nullptr, false, 1);  // enlarged to fit: 100 x 50, centred
  EXPECT_EQ(g.GetDC()->GetPixel(5, 50), RGB(255, 0, 0));
  EXPECT_EQ(g.GetDC()->GetPixel(50, 20), 0xFFFFFFu);
  EXPECT_NE(g.GetDC()->GetPixel(50, 30), 0xFFFFFFu);
  // Keyed: the image key colour stays out.
  std::string keyed =
      tmp.Bmp("keyed.bmp", 10, 10, [](int x, int) { return x < 5 ? SkinBitmap::kDefaultKey : 0x00FF00u; });
  SkinBitmap k;
  k.Create(10, 10, false);
  k.LoadImageFile(keyed, 0, nullptr, true, 0);
  EXPECT_EQ(k.GetDC()->GetPixel(2, 2), 0xFFFFFFu);
  EXPECT_EQ(k.GetDC()->GetPixel(7, 2), 0x00FF00u);
  EXPECT_EQ(GetBitmapFileSize(file), (XSize{40, 20}));
}

TEST(SkinBitmaps, BadPicturesLeaveTheBitmapAndOversizeIsToldOnce) {
  TempFolder tmp;
  std::string good = tmp.Bmp("good.bmp", 8, 8, [](int, int) { return RGB(1, 2, 3); });
  std::string bytes;
  ASSERT_TRUE(plat::ReadFile(good, bytes));
  std::string truncated = plat::JoinPath(tmp.path, "cut.bmp");
  ASSERT_TRUE(plat::WriteFileAtomic(truncated, bytes.substr(0, bytes.size() / 2)));
  for (const std::string& path : {plat::JoinPath(tmp.path, "missing.bmp"), truncated}) {
    SkinBitmap b;
    b.Create(10, 10, false);
    b.LoadImageFile(path, 0, nullptr, false, 0);
    EXPECT_EQ(b.GetDC()->GetPixel(5, 5), 0xFFFFFFu) << path;
    EXPECT_EQ(GetBitmapFileSize(path), (XSize{0, 0})) << path;
    EXPECT_EQ(LoadPictureFromFile(path), nullptr) << path;
  }
  MessageRecorder messages;
  SkinBitmap big;
  EXPECT_TRUE(big.Create(3001, 10, false));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Size is too big!");
  EXPECT_EQ(big.GetWidth(), 3001);
  EXPECT_TRUE(big.IsCreated());
}

TEST(SkinBitmaps, RelativePicturesComeFromThePictureFolder) {
  TempFolder tmp;
  plat::MakeFolders(plat::JoinPath(tmp.path, "buttons"));
  tmp.Bmp("buttons/p.bmp", 6, 4, [](int, int) { return 0u; });
  std::string saved = PictureFolder();
  SetPictureFolder(tmp.path);
  EXPECT_EQ(GetBitmapFileSize("buttons\\p.bmp"), (XSize{6, 4}));
  SetPictureFolder(saved);
}

}  // namespace
}  // namespace replacer::test
