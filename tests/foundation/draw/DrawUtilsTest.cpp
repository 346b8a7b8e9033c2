/*
 * Checks colour mixing against a fixed table, and JPEG writing by decoding the result with libjpeg
 * itself. Each mix case runs through both blend functions, which must agree. The written file
 * lives in the system temp folder under a name with the process id, and is removed before the
 * failure cases run.
 */
#include "foundation/draw/DrawUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/Files.h"

namespace {

TEST(DrawUtils, BlendColors) {
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  struct Case {
    COLORREF a, b;
    int percent;
    // The percentage is the share of b, clamped to 0..100 and truncated per channel: 10 to 110 at
    // 25 gives 35, and 0 to 255 at 50 gives 127.
    COLORREF expected;
  } cases[] = {
      {black, white, 50, RGB(127, 127, 127)},
      {black, white, -20, black},
      {black, white, 130, white},
      {black, white, 0, black},
      {black, white, 100, white},
      {RGB(10, 200, 30), RGB(110, 0, 230), 25, RGB(35, 150, 80)},
      {0xFF000000u | RGB(1, 2, 3), 0xFF000000u | RGB(1, 2, 3), 50, RGB(1, 2, 3)},  // the top byte is 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendColors(c.a, c.b, c.percent), c.expected) << c.percent;
    EXPECT_EQ(GlobalBlendColors(c.a, c.b, c.percent), c.expected) << c.percent;
  }
}

TEST(DrawUtils, WriteJpegFileWritesWhatLibjpegReadsBack) {
  std::string path = plat::JoinPath(plat::SystemTempFolder(), "drawutils_" + std::to_string(::getpid()) + ".jpg");
  const int w = 40, h = 20;
  std::vector<unsigned char> rgb(w * h * 3);
  for (int i = 0; i < w * h; ++i) rgb[i * 3] = 200, rgb[i * 3 + 1] = 40, rgb[i * 3 + 2] = 90;
  ASSERT_TRUE(WriteJpegFile(path, rgb.data(), w, h));

  std::FILE* f = plat::OpenFile(path, "rb");
  ASSERT_NE(f, nullptr);
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // Must be set before the decompressor is created, since creation already reports errors through
  // it.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
  jpeg_start_decompress(&cinfo);
  EXPECT_EQ(cinfo.output_width, static_cast<unsigned>(w));
  EXPECT_EQ(cinfo.output_height, static_cast<unsigned>(h));
  std::vector<unsigned char> row(w * 3);
  JSAMPROW rows[1] = {row.data()};
  jpeg_read_scanlines(&cinfo, rows, 1);
  // JPEG is lossy, so the colour may drift a little.
  EXPECT_NEAR(row[0], 200, 6);
  EXPECT_NEAR(row[1], 40, 6);
  EXPECT_NEAR(row[2], 90, 6);
  // Only one of 20 rows was read; a normal finish would demand them all.
  jpeg_abort_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  plat::RemoveFile(path);

  EXPECT_FALSE(WriteJpegFile(plat::JoinPath(plat::SystemTempFolder(), "no/such/folder/x.jpg"), rgb.data(), w, h));
  EXPECT_FALSE(WriteJpegFile(path, rgb.data(), 0, h));
  EXPECT_FALSE(plat::PathExists(path));
}

}  // namespace
