// The off-screen canvas, its JPEG files and the report snapshots, decoded back through libjpeg.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "foundation/config/AppGlobals.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "research/HtmlImageSnapshot.h"
#include "research/JpegFile.h"
#include "research/MemoryCanvas.h"
#include "tests/research/ResearchTestSupport.h"

namespace {

using rtest::Scratch;

// A decoded picture. Rows lie top to bottom with no padding, components bytes to a pixel, so in a
// colour file pixels[0], [1] and [2] are the red, green and blue of the top-left pixel. ok stays
// false and the sizes stay 0 if the file can't be opened.
struct Decoded {
  bool ok = false;
  int width = 0, height = 0, components = 0;
  std::vector<unsigned char> pixels;
};

// Reads a JPEG back through libjpeg alone, so the tests check what was written without relying on
// the project's own JPEG code.
Decoded Decode(const std::string& path) {
  Decoded d;
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return d;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    jpeg_start_decompress(&cinfo);
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.components = cinfo.output_components;
    d.pixels.resize(static_cast<std::size_t>(d.width) * d.height * d.components);
    while (cinfo.output_scanline < cinfo.output_height) {
      // libjpeg advances output_scanline with each row read, so the target address follows it:
      // with 32 pixels of 3 components, row 2 starts at byte 2 * 32 * 3 = 192.
      JSAMPROW row = d.pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * d.width * d.components;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    d.ok = true;
  }
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return d;
}

// Takes the place of the user message handler while it lives and puts the previous one back when
// destroyed. The handler captures this object, so a recorder has to stay in scope for as long as
// messages may come.
class MessageRecorder {
 public:
  MessageRecorder() {
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view title, unsigned) {
      texts.emplace_back(text);
      titles.emplace_back(title);
      return kIdOk;
    });
  }
  ~MessageRecorder() { SetUserMessageHandler(previous_); }
  std::vector<std::string> texts, titles;

 private:
  UserMessageHandler previous_;
};

TEST(MemoryCanvas, CreateKeepsALargeEnoughSurfaceAndChangesOnlyTheLogicalSize) {
  MemoryCanvas canvas;
  EXPECT_FALSE(canvas.IsActive());
  canvas.Create(100, 50, static_cast<COLORREF>(-1));
  ASSERT_TRUE(canvas.IsActive());
  EXPECT_EQ(canvas.GetWidth(), 100);
  EXPECT_EQ(canvas.GetHeight(), 50);
  // The mask leaves out the top byte, which is not part of the colour.
  EXPECT_EQ(*canvas.PixelAt(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(*canvas.PixelAt(99, 49) & 0xFFFFFFu, 0xFFFFFFu);
  const DibCanvas* surface = canvas.GetDC();

  // 80 x 40 fits in the 100 x 50 surface, so the same surface is kept and only the logical part is
  // filled with red.
  canvas.Create(80, 40, RGB(255, 0, 0));
  EXPECT_EQ(canvas.GetDC(), surface);
  EXPECT_EQ(canvas.Surface().Width(), 100);
  EXPECT_EQ(canvas.GetWidth(), 80);
  EXPECT_EQ(canvas.GetHeight(), 40);
  EXPECT_EQ(*canvas.PixelAt(0, 0) & 0xFFFFFFu, 0xFF0000u);  // blue, green, red from the low byte
  EXPECT_EQ(*canvas.PixelAt(79, 39) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(canvas.Surface().GetPixel(80, 0), RGB(255, 255, 255));  // outside the logical size
  // A larger size makes a new surface.
  canvas.Create(120, 40, RGB(0, 0, 255));
  EXPECT_EQ(canvas.Surface().Width(), 120);
  EXPECT_EQ(*canvas.PixelAt(119, 0) & 0xFFFFFFu, 0x0000FFu);
}

TEST(MemoryCanvas, OutsideCoordinatesGiveTheDummyPixel) {
  MemoryCanvas canvas;
  EXPECT_EQ(canvas.PixelAt(0, 0), canvas.DummyPixel());  // inactive
  canvas.Create(10, 5, static_cast<COLORREF>(-1));
  const std::uint32_t* dummy = canvas.DummyPixel();
  struct {
    int x, y;
  } outside[] = {{-1, 0}, {10, 0}, {0, -1}, {0, 5}};
  for (auto c : outside) EXPECT_EQ(canvas.PixelAt(c.x, c.y), dummy) << c.x << "," << c.y;
  EXPECT_NE(canvas.PixelAt(9, 4), dummy);
  // Row 4 is the last of 5; stepping back 3 pixels from (3, 4) gives that row's first pixel.
  EXPECT_EQ(canvas.LastRow(), canvas.PixelAt(3, 4) - 3);
  canvas.Begin(nullptr, false, 0, 10);  // a size of 0 without a target makes nothing
  EXPECT_FALSE(canvas.IsActive());
  EXPECT_EQ(canvas.GetWidth(), 0);
}

TEST(MemoryCanvas, BeginCopiesTheTargetInAndBackOut) {
  DibCanvas target;
  target.Create(20, 10, RGB(0, 255, 0));
  {
    // The inner scope matters: the canvas copies its pixels back to the target when it is
    // destroyed, so the target can be checked only after the closing brace.
    MemoryCanvas canvas;
    canvas.Begin(&target, true, 0, 0);
    ASSERT_TRUE(canvas.IsActive());
    EXPECT_EQ(canvas.GetWidth(), 20);
    EXPECT_EQ(canvas.GetDC()->GetPixel(5, 5), RGB(0, 255, 0));
    canvas.GetDC()->FillSolidRect(0, 0, 20, 10, RGB(9, 8, 7));
  }
  EXPECT_EQ(target.GetPixel(5, 5), RGB(9, 8, 7));
}

TEST(JpegFile, CanvasColoursSurviveInOrderAndGreyIsWeighted) {
  Scratch dir("jpeg");
  MemoryCanvas canvas;
  canvas.Create(32, 16, RGB(255, 0, 0));
  std::string red = plat::JoinPath(dir.Path(), "red.jpg");
  ASSERT_TRUE(SaveCanvasAsJpeg(red, &canvas, canvas.GetWidth(), canvas.GetHeight(), true, 75));
  Decoded d = Decode(red);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 32);
  EXPECT_EQ(d.height, 16);
  ASSERT_EQ(d.components, 3);
  // JPEG is lossy, hence the tolerance. A swap of red and blue between the canvas's byte order and
  // the file's would put 255 in pixels[2] instead.
  EXPECT_NEAR(d.pixels[0], 255, 8);
  EXPECT_NEAR(d.pixels[1], 0, 8);
  EXPECT_NEAR(d.pixels[2], 0, 8);

  canvas.Create(32, 16, RGB(200, 100, 50));
  std::string grey = plat::JoinPath(dir.Path(), "grey.jpg");
  ASSERT_TRUE(SaveCanvasAsJpeg(grey, &canvas, 32, 16, false, 75));
  d = Decode(grey);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.components, 1);
  EXPECT_NEAR(d.pixels[0], 124, 3);  // 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 124.2
  unsigned char px[3] = {200, 100, 50};
  // The weighted sum is 124.2 and the fraction is dropped.
  EXPECT_EQ(RgbToGray(px, 1, 1)[0], 124);
  unsigned char odd[3] = {1, 2, 3};
  EXPECT_EQ(RgbToGray(odd, 1, 1)[0], 1);  // 1.815, truncated
}

TEST(JpegFile, AnUnwritablePathIsToldLiterallyAndLeavesNoFile) {
  Scratch dir("jpegfail");
  MessageRecorder messages;
  // The folder's name holds printf directives, so the message matches only if the path is never
  // used as a format string.
  std::string folder = plat::JoinPath(dir.Path(), "%s%n");
  std::string path = plat::JoinPath(folder, "x.jpg");  // the folder does not exist
  std::vector<unsigned char> rgb(4 * 4 * 3, 128);
  EXPECT_FALSE(JpegFile::WriteRgbJpeg(path, rgb.data(), 4, 4, true, 75));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "JpegFile :\nCan't open " + path + "\n");
  EXPECT_FALSE(plat::PathExists(path));
  // Null pixels and a width of 0 are refused without a message, so the count below stays at 1.
  EXPECT_FALSE(JpegFile::WriteRgbJpeg(path, nullptr, 4, 4, true, 75));
  EXPECT_FALSE(JpegFile::WriteRgbJpeg(path, rgb.data(), 0, 4, true, 75));
  EXPECT_EQ(messages.texts.size(), 1u);
}

// The snapshots' clock: every test starts at the same time, whatever the one before did to it.
constexpr std::time_t kFakeStart = 0x5A0B0C0D;
std::time_t g_FakeNow = kFakeStart;
std::time_t FakeClock() { return g_FakeNow; }

class Snapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_TempFolder;
    g_FakeNow = kFakeStart;
    g_TempFolder = plat::JoinPath(dir.Path(), "Temp");
    plat::MakeFolders(g_TempFolder);
    ResetHtmlImageSnapshotForTest();
    std::string dropped;
    EndHtmlImageSnapshot(dropped);
  }
  // A test may leave a picture begun, as the wrapping one does, so it is ended here before the
  // real clock and temp folder come back.
  void TearDown() override {
    std::string dropped;
    EndHtmlImageSnapshot(dropped);
    g_HtmlImageSnapshot.SetClockForTest(nullptr);
    g_TempFolder = saved_;
    ResetHtmlImageSnapshotForTest();
  }
  Scratch dir{"snapshot"};
  std::string saved_;
};

TEST_F(Snapshots, ASnapshotBecomesAJpegInTempAndAnImgTag) {
  // The old text shows that End empties the tag even when nothing is pending.
  std::string tag = "stale";
  EXPECT_EQ(EndHtmlImageSnapshot(tag), "");  // nothing pending
  EXPECT_EQ(tag, "");

  g_HtmlImageSnapshot.SetClockForTest(FakeClock);
  // Read before Begin, which uses this number for the file name and then moves on to the next.
  const int sequence = g_HtmlImageSnapshot.Sequence();
  DibCanvas* dc = BeginHtmlImageSnapshot(60, 30, RGB(255, 255, 255));
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetPixel(1, 1), RGB(255, 255, 255));
  dc->FillSolidRect(0, 0, 60, 30, RGB(0, 0, 255));
  char name[64];
  std::snprintf(name, sizeof name, "_hic_image_%08x_%04d.jpg", 0x5A0B0C0Du, sequence);
  std::string path = plat::JoinPath(g_TempFolder, name);
  EXPECT_EQ(g_HtmlImageSnapshot.PendingPath(), path);
  EndHtmlImageSnapshot(tag);
  EXPECT_EQ(tag,
            "<img style=\"border: 0px solid ; float: top;  width:60;  margin-top: 4px; margin-left: 4px; "
            "margin-right: 8px;\"  src=\"" +
                path + "\">\n");
  Decoded d = Decode(path);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 60);
  EXPECT_NEAR(d.pixels[2], 255, 8);          // blue
  EXPECT_EQ(EndHtmlImageSnapshot(tag), "");  // ended once
}

TEST_F(Snapshots, TheSequenceWrapsAfterAThousand) {
  g_HtmlImageSnapshot.SetClockForTest(FakeClock);
  BeginHtmlImageSnapshot(1, 1, 0);  // configures the object on first use
  // Begin has already moved to the next number, so adding 999 modulo 1000 steps back by one: 1
  // gives 0, and 0 gives 999.
  int first = (g_HtmlImageSnapshot.Sequence() + 999) % 1000;
  std::string firstPath = g_HtmlImageSnapshot.PendingPath();
  // 999 more pictures, 1,000 with the one above, bring the sequence back to the first number.
  for (int i = 1; i < 1000; ++i) g_HtmlImageSnapshot.Begin(1, 1, 0, false);
  // With the sequence repeated, only the time keeps the new name apart from the first, so the
  // clock has to move.
  g_FakeNow += 7;
  g_HtmlImageSnapshot.Begin(1, 1, 0, false);  // the 1,001st
  EXPECT_EQ(g_HtmlImageSnapshot.Sequence(), (first + 1) % 1000);
  std::string again = g_HtmlImageSnapshot.PendingPath();
  // The last nine characters are the underscore, the four digits and ".jpg".
  EXPECT_EQ(again.substr(again.size() - 9), firstPath.substr(firstPath.size() - 9));  // same sequence
  EXPECT_NE(again, firstPath);                                                        // its own time stamp
}

TEST_F(Snapshots, AFailedPictureGivesNoTag) {
  MessageRecorder messages;
  // This folder is never created, so the file can't be written: End gives an empty tag and the
  // user gets one message.
  g_HtmlImageSnapshot.Configure(plat::JoinPath(dir.Path(), "missing"), 1000, "");
  g_HtmlImageSnapshot.Begin(10, 10, RGB(255, 255, 255), false);
  std::string tag = "x";
  EXPECT_EQ(g_HtmlImageSnapshot.End(tag), "");
  EXPECT_EQ(messages.texts.size(), 1u);
  // In a URL "#" starts a fragment and "?" a query, and "%" starts an escape, so all three are
  // percent-encoded while the slashes stay.
  EXPECT_EQ(ImageSrcOfPath("/t/a%b#c?d.jpg"), "/t/a%25b%23c%3Fd.jpg");
}

}  // namespace
