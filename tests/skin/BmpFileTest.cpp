// BMP files: the writer's exact bytes, the frame-grid marker, and the reader over the formats a
// skin's pictures come in.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/DibCanvas.h"

namespace {

// Assembles four bytes lowest first, the byte order of BMP fields. Each char passes through
// unsigned char first, since a signed char of 0x80 or more would otherwise sign-extend and spill
// ones into the higher bytes. There is no bounds check, so the caller must know that at + 3 lies
// inside the string.
std::uint32_t U32At(const std::string& s, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}
std::uint32_t U16At(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

// Writes the low byte first and drops everything above bit 15. Put32 builds on this by sending its
// low half before its high half.
void Put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// A BMP file with a 40-byte header, the given palette (BGR0 quads) and pixel bytes.
std::string MakeBmp(int width, int height, int bpp, std::uint32_t compression,
                    const std::vector<std::uint32_t>& palette, const std::string& pixels, std::uint32_t xRes = 2835,
                    std::uint32_t yRes = 2835, const std::vector<std::uint32_t>& masks = {}) {
  std::string h = "BM";
  // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per mask or
  // palette entry: two colours give 62, three masks give 66.
  std::uint32_t offset = 54 + static_cast<std::uint32_t>(4 * palette.size() + 4 * masks.size());
  Put32(h, offset + static_cast<std::uint32_t>(pixels.size()));
  Put32(h, 0);
  Put32(h, offset);
  Put32(h, 40);
  Put32(h, static_cast<std::uint32_t>(width));
  Put32(h, static_cast<std::uint32_t>(height));
  Put16(h, 1);
  Put16(h, static_cast<std::uint32_t>(bpp));
  Put32(h, compression);
  Put32(h, static_cast<std::uint32_t>(pixels.size()));
  // The two resolution fields land at offsets 38 and 42. The grid test passes its marker and
  // packed counts through them.
  Put32(h, xRes);
  Put32(h, yRes);
  // The stored count tells a reader how long the palette is, so an 8-bit case can carry two
  // entries instead of 256.
  Put32(h, static_cast<std::uint32_t>(palette.size()));
  Put32(h, 0);
  // Masks directly follow the header, in the order red, green, blue.
  for (std::uint32_t m : masks) Put32(h, m);
  for (std::uint32_t p : palette) Put32(h, p);
  // Pixels are appended untouched: the caller supplies rows in file order, already padded to
  // multiples of four bytes unless they are run-length coded.
  return h + pixels;
}

// Takes ints so that values such as 0xFF need no cast, and keeps embedded zero bytes, at which a
// string built from a plain literal would end.
std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests of this fixture within a run do not
    // share files.
    dir_ = plat::JoinPath(plat::SystemTempFolder(),
                          "skin_bmp_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    plat::MakeFolders(dir_);
  }
  void TearDown() override {
    // Files go before the folder so that it is empty when removed. The listing is not followed
    // into subfolders, so tests must write straight into dir_.
    for (const auto& e : plat::ListFolder(dir_)) plat::RemoveFile(plat::JoinPath(dir_, e.name));
    plat::RemoveFolder(dir_);
  }
  std::string Path(const char* name) const { return plat::JoinPath(dir_, name); }
  std::string dir_;
};

using BmpFile = TempDir;

TEST_F(BmpFile, WritesTheHeaderAndRowsOfAThreeByTwoArea) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(5, 4, RGB(255, 255, 255)));
  c.SetPixel(1, 1, RGB(255, 0, 0));  // top-left of the area: red
  c.SetPixel(1, 2, RGB(0, 0, 255));  // bottom-left of the area: blue
  // Right and bottom are inclusive here: columns 1 to 3 and rows 1 to 2.
  XRect area{1, 1, 3, 2};
  std::string path = Path("area.bmp");
  ASSERT_TRUE(SaveDibAreaAsBmp(&c, &area, path));
  std::string f;
  ASSERT_TRUE(plat::ReadFile(path, f));
  // 54 header bytes plus two rows of 12, each being 3 * 3 = 9 colour bytes padded to 12. Asserted
  // first because the reads below do not check bounds.
  ASSERT_EQ(f.size(), 78u);
  EXPECT_EQ(f.substr(0, 2), "BM");
  EXPECT_EQ(U32At(f, 2), 78u);   // file size
  EXPECT_EQ(U32At(f, 6), 0u);    // reserved
  EXPECT_EQ(U32At(f, 10), 54u);  // pixel offset
  EXPECT_EQ(U32At(f, 14), 40u);  // header size
  EXPECT_EQ(U32At(f, 18), 3u);   // width
  EXPECT_EQ(U32At(f, 22), 2u);   // height, positive: bottom-up
  EXPECT_EQ(U16At(f, 26), 1u);   // planes
  EXPECT_EQ(U16At(f, 28), 24u);  // bits
  EXPECT_EQ(U32At(f, 30), 0u);   // no compression
  EXPECT_EQ(U32At(f, 34), 24u);  // image size: 2 rows of 12
  EXPECT_EQ(U32At(f, 38), 3780u);
  EXPECT_EQ(U32At(f, 42), 3780u);
  EXPECT_EQ(U32At(f, 46), 0u);
  EXPECT_EQ(U32At(f, 50), 0u);
  // The bottom row comes first: blue, white, white and three zero bytes.
  EXPECT_EQ(f.substr(54, 12), Bytes({255, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0}));
  // Then the top row, whose red pixel is written blue, green, red: 00 00 FF.
  EXPECT_EQ(f.substr(66, 3), Bytes({0, 0, 255}));
  EXPECT_EQ(f.substr(75, 3), Bytes({0, 0, 0}));
}

TEST_F(BmpFile, AnAreaOutsideTheCanvasIsCutAndAnEmptyOneRefused) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(4, 3, RGB(9, 8, 7)));
  // Cut to the 4 by 3 canvas, this leaves columns 2 to 3 and rows 1 to 2, hence the 2 by 2
  // picture.
  XRect outside{2, 1, 40, 30};
  std::string bytes = EncodeDibAreaAsBmp(c, outside);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(U32At(bytes, 18), 2u);
  EXPECT_EQ(U32At(bytes, 22), 2u);
  // With inclusive edges, equal left and right still mean one column, so an empty area needs right
  // below left.
  XRect empty{3, 1, 2, 1};
  EXPECT_FALSE(SaveDibAreaAsBmp(&c, &empty, Path("empty.bmp")));
  XRect gone{10, 10, 20, 20};
  EXPECT_FALSE(SaveDibAreaAsBmp(&c, &gone, Path("gone.bmp")));
  EXPECT_FALSE(plat::FileExists(Path("gone.bmp")));
}

// The second resolution field packs columns in its low 16 bits and rows in its high 16 bits: 4 |
// (2 << 16) means 4 columns by 2 rows. A count of 256 in either half is refused.
TEST_F(BmpFile, ReadsTheFrameGridMarker) {
  struct Case {
    std::uint32_t xRes, yRes;
    bool ok;
    int columns, rows;
  } cases[] = {
      {kBmpGridMarker, 4 | (2u << 16), true, 4, 2},
      {kBmpGridMarker, 4 | (1u << 16), true, 4, 1},
      {kBmpGridMarker, 4 | (256u << 16), false, 0, 0},
      {kBmpGridMarker, 256 | (1u << 16), false, 0, 0},
      {2835, 2835, true, 0, 1},  // an ordinary picture is one cell
  };
  for (const Case& k : cases) {
    std::string path = Path("grid.bmp");
    ASSERT_TRUE(plat::WriteFileAtomic(path, MakeBmp(1, 1, 24, 0, {}, Bytes({1, 2, 3, 0}), k.xRes, k.yRes)));
    // Starting from -5 shows that a successful call writes both results, including the 0 columns
    // of an ordinary picture.
    int columns = -5, rows = -5;
    EXPECT_EQ(ReadBmpGridInfo(path, &columns, &rows), k.ok) << k.yRes;
    if (k.ok) {
      EXPECT_EQ(columns, k.columns);
      EXPECT_EQ(rows, k.rows);
    }
  }
  std::string notBmp = Path("x.bmp");
  // Long enough to hold a full header, so it is the missing "BM" signature that gets it refused.
  ASSERT_TRUE(plat::WriteFileAtomic(notBmp, std::string(60, 'B')));
  // Nonzero starting values prove that the refusal itself resets both outputs to 0.
  int c = 1, r = 1;
  EXPECT_FALSE(ReadBmpGridInfo(notBmp, &c, &r));
  EXPECT_EQ(c, 0);
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(ReadBmpGridInfo(Path("missing.bmp"), &c, &r));
  std::string shortFile = Path("short.bmp");
  ASSERT_TRUE(plat::WriteFileAtomic(shortFile, "BM1234"));
  EXPECT_FALSE(ReadBmpGridInfo(shortFile, &c, &r));
}

TEST_F(BmpFile, WrittenFilesReadBack) {
  DibCanvas c;
  ASSERT_TRUE(c.Create(7, 3, RGB(10, 20, 30)));
  // Marks in opposite corners expose a flipped or mirrored result, and a width of 7 makes 21-byte
  // rows that need padding to 24.
  c.SetPixel(0, 0, RGB(255, 0, 0));
  c.SetPixel(6, 2, RGB(0, 255, 0));
  std::string bytes = EncodeDibAreaAsBmp(c, XRect{0, 0, 6, 2});
  DibCanvas back;
  ASSERT_TRUE(DecodeBmp(bytes, back));
  ASSERT_EQ(back.Width(), 7);
  ASSERT_EQ(back.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back.GetPixel(x, y), c.GetPixel(x, y)) << x << "," << y;
}

TEST(BmpDecode, ReadsPalettesMasksRunsAndTopDownRows) {
  // Put32 stores 0x00FF0000 as 00 00 FF 00, which is red as a palette quad. A COLORREF has the
  // opposite order, with red in its lowest byte.
  const std::uint32_t red = 0x00FF0000, blue = 0x000000FF;  // palette quads: B, G, R, 0
  struct Case {
    const char* name;
    std::string file;
    int width, height;
    std::vector<COLORREF> expected;  // row by row from the top
  } cases[] = {
      {"1 bit",
       MakeBmp(3, 2, 1, 0, {red, blue}, Bytes({0xA0, 0, 0, 0, 0x40, 0, 0, 0})),
       3,
       2,
       {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255)}},
      {"4 bit", MakeBmp(2, 1, 4, 0, {red, blue}, Bytes({0x10, 0, 0, 0})), 2, 1, {RGB(0, 0, 255), RGB(255, 0, 0)}},
      {"8 bit", MakeBmp(2, 1, 8, 0, {red, blue}, Bytes({1, 0, 0, 0})), 2, 1, {RGB(0, 0, 255), RGB(255, 0, 0)}},
      {"16 bit 555", MakeBmp(1, 1, 16, 0, {}, Bytes({0x1F, 0x7C, 0, 0})), 1, 1, {RGB(255, 0, 255)}},
      {"16 bit 565 masks",
       MakeBmp(1, 1, 16, 3, {}, Bytes({0xE0, 0x07, 0, 0}), 2835, 2835, {0xF800, 0x07E0, 0x001F}),
       1,
       1,
       {RGB(0, 255, 0)}},
      {"32 bit", MakeBmp(1, 1, 32, 0, {}, Bytes({3, 2, 1, 0xFF})), 1, 1, {RGB(1, 2, 3)}},
      {"RLE8 run and literal",
       MakeBmp(5, 1, 8, 1, {red, blue}, Bytes({2, 1, 0, 3, 0, 1, 0, 0, 0, 1})),
       5,
       1,
       {RGB(0, 0, 255), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)}},
      {"RLE4 run",
       MakeBmp(3, 1, 4, 2, {red, blue}, Bytes({3, 0x01, 0, 1})),
       3,
       1,
       {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)}},
  };
  // The 1-bit file stores its bottom row first: 0xA0 begins 101, giving blue, red, blue below, and
  // 0x40 begins 010 for the top. In the RLE8 bytes, 2 1 repeats index 1 twice, 0 3 announces three
  // literal indices 0 1 0 plus a padding byte, and 0 1 ends the picture. The RLE4 pair 3 0x01
  // alternates its two nibbles over three pixels: 0, 1, 0.
  for (const Case& k : cases) {
    DibCanvas c;
    ASSERT_TRUE(DecodeBmp(k.file, c)) << k.name;
    ASSERT_EQ(c.Width(), k.width) << k.name;
    ASSERT_EQ(c.Height(), k.height) << k.name;
    for (int i = 0; i < k.width * k.height; ++i)
      EXPECT_EQ(c.GetPixel(i % k.width, i / k.width), k.expected[static_cast<std::size_t>(i)])
          << k.name << " pixel " << i;
  }
  // A negative height stores the rows top-down.
  std::string topDown = MakeBmp(1, 2, 24, 0, {}, Bytes({0, 0, 255, 0, 255, 0, 0, 0}));
  std::uint32_t minusTwo = static_cast<std::uint32_t>(-2);
  // Overwrites only the height field at offset 22 with FE FF FF FF, leaving the pixel bytes alone.
  // The first stored row, red, must therefore appear at y 0.
  for (int i = 0; i < 4; ++i) topDown[22 + i] = static_cast<char>((minusTwo >> (8 * i)) & 0xFF);
  DibCanvas t;
  ASSERT_TRUE(DecodeBmp(topDown, t));
  EXPECT_EQ(t.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(t.GetPixel(0, 1), RGB(0, 0, 255));
}

TEST(BmpDecode, RefusesFilesThatLieOrStopShort) {
  std::string good = MakeBmp(2, 2, 24, 0, {}, std::string(16, '\x7F'));
  DibCanvas c;
  // This success also leaves c active, so the IsActive check after the cut file shows that a
  // failed decode drops the earlier picture.
  ASSERT_TRUE(DecodeBmp(good, c));
  EXPECT_FALSE(DecodeBmp(good.substr(0, good.size() - 6), c));  // pixels cut short
  EXPECT_FALSE(c.IsActive());
  EXPECT_FALSE(DecodeBmp("XM" + good.substr(2), c));
  EXPECT_FALSE(DecodeBmp(good.substr(0, 20), c));
  // Rows of 90000 bytes times 30000 make 2.7 billion bytes, more than a signed 32-bit size can
  // hold.
  std::string huge = MakeBmp(30000, 30000, 24, 0, {}, std::string(16, '\0'));
  EXPECT_FALSE(DecodeBmp(huge, c));  // too many pixels, and far too few bytes
  // Four bytes are a whole padded row for one pixel, so the bit depth is the reason for refusal,
  // not a lack of data. The compression case below is built likewise.
  std::string badBits = MakeBmp(1, 1, 7, 0, {}, std::string(4, '\0'));
  EXPECT_FALSE(DecodeBmp(badBits, c));
  std::string jpegCompression = MakeBmp(1, 1, 24, 4, {}, std::string(4, '\0'));
  EXPECT_FALSE(DecodeBmp(jpegCompression, c));
}

TEST_F(BmpFile, LoadImageFileStretchesABitmapOverTheCanvas) {
  DibCanvas pic;
  ASSERT_TRUE(pic.Create(2, 1, RGB(0, 0, 255)));
  pic.SetPixel(0, 0, RGB(255, 0, 0));
  XRect all{0, 0, 1, 0};
  std::string path = Path("two.bmp");
  ASSERT_TRUE(SaveDibAreaAsBmp(&pic, &all, path));
  DibCanvas c;
  ASSERT_TRUE(c.Create(4, 2, RGB(9, 9, 9)));
  // Doubling both sides turns each source pixel into a 2 by 2 block: columns 0 and 1 red, columns
  // 2 and 3 blue.
  ASSERT_TRUE(c.LoadImageFile(path, 4, 2));
  EXPECT_EQ(c.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.GetPixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.GetPixel(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.GetPixel(3, 1), RGB(0, 0, 255));
  // A file that is no BMP, without a decoder for other formats, is refused.
  std::string text = Path("note.jpg");
  ASSERT_TRUE(plat::WriteFileAtomic(text, "not a picture"));
  EXPECT_FALSE(c.LoadImageFile(text, 4, 2));
  // Unlike a failed DecodeBmp, a failed load keeps the picture already on the canvas.
  EXPECT_EQ(c.GetPixel(3, 1), RGB(0, 0, 255));
}

}  // namespace
