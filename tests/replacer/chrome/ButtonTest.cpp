// The bitmap button's behaviour and faces without a window: commands from presses and
// releases, auto-repeat, check and radio buttons, tooltips, icon faces, the default faces'
// see-through corners and the composition of faces from a picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include "ChromeTestSupport.h"
#include "foundation/draw/DrawUtils.h"
#include "platform/Files.h"
#include "replacer/chrome/ChromeDraw.h"
#include "skin/BmpFile.h"
#include "tests/support/TestFiles.h"

namespace replacer::test {
namespace {

// The host is declared before the button because the button takes its address. The process id in
// the folder name keeps test programs running at the same time apart. Time moves only when a test
// advances the clock, and timer ticks are direct calls.
struct Button : ::testing::Test {
  ClockScope clock;
  RecordingButtonHost host;
  XButtonCore b{&host};
  std::string folder = plat::JoinPath(plat::SystemTempFolder(), "replacer_button_" + std::to_string(::getpid()));
  void SetUp() override {
    plat::MakeFolders(folder);
    b.EnsureInitialised(0);
  }
  void TearDown() override { testfs::RemoveTree(folder); }
  // Builds a picture by asking colour for each pixel and returns the path of the saved file. XRect
  // includes its right and bottom edges, hence w - 1 and h - 1.
  template <class F>
  std::string Bmp(const std::string& name, int w, int h, F colour) {
    DibCanvas c;
    c.Create(w, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.SetPixel(x, y, colour(x, y));
    std::string file = plat::JoinPath(folder, name);
    XRect all{0, 0, w - 1, h - 1};
    EXPECT_TRUE(SaveDibAreaAsBmp(&c, &all, file));
    return file;
  }
};

// The press only captures the mouse and shows face 2; the command goes out at the release, and
// only if that is still over the button. Dragging to x = 300 brings back face 0, and letting go
// there leaves the count at 1.
TEST_F(Button, OneCommandAtAReleaseInsideNoneOutside) {
  b.OnMouseMove(10, 10);
  EXPECT_TRUE(b.IsHot());
  b.OnLButtonDown(10, 10);
  EXPECT_EQ(host.commands, 0);
  EXPECT_TRUE(host.captured);
  EXPECT_EQ(b.CurrentFace(), 2);
  b.OnLButtonUp(10, 10);
  EXPECT_EQ(host.commands, 1);
  EXPECT_FALSE(host.captured);
  EXPECT_FALSE(b.IsHot());  // normal look until the mouse moves again
  b.OnMouseMove(10, 10);
  b.OnLButtonDown(10, 10);
  b.OnMouseMove(300, 10);
  EXPECT_EQ(b.CurrentFace(), 0);
  b.OnLButtonUp(300, 10);
  EXPECT_EQ(host.commands, 1);
}

// The first command comes at the press and the next after the delay of 500 ms, then one for each
// 100 ms tick. Ten ticks reach 1000 ms, of which those at 500 to 1000 send: 6, with the press 7.
TEST_F(Button, AutoRepeatSendsAtThePressAndEveryTickAfterTheDelay) {
  b.SetAutoRepeat(100, 500, true);
  EXPECT_EQ(host.timerMs, 100);
  b.OnMouseMove(5, 5);
  b.OnLButtonDown(5, 5);
  EXPECT_EQ(host.commands, 1);
  for (int t = 0; t < 10; ++t) {  // one second of 100 ms ticks
    clock.clock.Advance(100);
    b.OnTimer();
  }
  EXPECT_EQ(host.commands, 1 + 6);  // at 500, 600, ... 1000 ms
  b.OnLButtonUp(5, 5);
  EXPECT_EQ(host.commands, 7);  // the release sends nothing more
  clock.clock.Advance(1000);
  b.OnTimer();
  EXPECT_EQ(host.commands, 7);
}

// These buttons don't wait for the release. Two presses check and uncheck a check box, whereas a
// radio button pressed twice stays checked; either way each press sends a command. Setting the
// group through r1 makes r2 a member as well, so pressing r2 unchecks r1.
TEST_F(Button, CheckAndRadioButtonsActAtThePress) {
  b.SetCheckBox();
  b.OnLButtonDown(1, 1);
  b.OnLButtonDown(1, 1);
  EXPECT_FALSE(b.IsChecked());
  EXPECT_EQ(host.commands, 2);
  RecordingButtonHost h1, h2;
  XButtonCore r1(&h1), r2(&h2);
  XButtonCore* group[] = {&r1, &r2};
  r1.SetRadioGroup(group, 2);
  EXPECT_TRUE(r2.IsRadio());
  r1.OnLButtonDown(1, 1);
  r1.OnLButtonDown(1, 1);
  EXPECT_TRUE(r1.IsChecked());
  EXPECT_EQ(h1.commands, 2);
  r2.OnLButtonDown(1, 1);
  EXPECT_TRUE(r2.IsChecked());
  EXPECT_FALSE(r1.IsChecked());
  EXPECT_EQ(r1.CurrentFace(), 0);
  EXPECT_EQ(r2.CurrentFace(), 3);
}

TEST_F(Button, TooltipsIgnoreRepeatsAndBlanks) {
  b.SetTooltip("Open script");
  b.UpdateTooltip("Open script");
  b.UpdateTooltip("Open script");
  ASSERT_EQ(host.tooltips.size(), 1u);
  // A text of blanks only is passed on as an empty one, and it makes the next "Open script" new
  // again.
  b.UpdateTooltip("   ");
  ASSERT_EQ(host.tooltips.size(), 2u);
  EXPECT_EQ(host.tooltips[1], "");
  b.UpdateTooltip("Open script");
  clock.clock.Advance(200);
  // Of the calls before and after these 200 ms just one gets through. After 600 ms more the same
  // text is sent again, so a repeat is held back only for a while.
  b.UpdateTooltip("Open script");
  EXPECT_EQ(host.tooltips.size(), 3u);
  clock.clock.Advance(600);
  b.UpdateTooltip("Open script");
  EXPECT_EQ(host.tooltips.size(), 4u);
  b.SetTooltip("");
  b.UpdateTooltip("x");
  EXPECT_EQ(host.tooltips.size(), 4u);  // disabled
}

TEST_F(Button, IconsFillTheFourIconFaces) {
  // The coloured square covers pixels 9 to 23 both ways, and the rest is the key colour. One icon
  // number with three zeros is enough to fill faces 4 to 7.
  std::string icon = Bmp("icon.bmp", 32, 32, [](int x, int y) {
    return x > 8 && x < 24 && y > 8 && y < 24 ? RGB(0, 128, 255) : XButtonCore::kIconKey;
  });
  XButtonCore::RegisterIcon(7, icon);
  b.SetIcons(7, 0, 0, 0);
  EXPECT_TRUE(b.HasIcon());
  for (int f = 4; f < 8; ++f) {
    EXPECT_EQ(b.Face(f).GetDC()->GetPixel(16, 16), RGB(0, 128, 255)) << f;
    EXPECT_EQ(b.Face(f).GetDC()->GetPixel(2, 2), XButtonCore::kIconKey) << f;
  }
  // The width cuts the icon instead of scaling it: columns 0 to 11 remain, so column 10 still lies
  // in the square and column 16 has become key colour.
  b.SetIconWidth(12);
  EXPECT_EQ(b.Face(4).GetDC()->GetPixel(16, 16), XButtonCore::kIconKey);
  EXPECT_EQ(b.Face(4).GetDC()->GetPixel(10, 16), RGB(0, 128, 255));
  b.SetIconWidth(32);
  b.SetIcon(7, true, 0x000000);
  EXPECT_EQ(b.Face(5).GetDC()->GetPixel(16, 16), RGB(0, 128, 255));
  // Pixel 24 lies just outside the square, so the black there can only come from the shifted
  // shadow.
  EXPECT_EQ(b.Face(5).GetDC()->GetPixel(24, 24), 0u);                // the shadow
  EXPECT_NE(b.Face(4).GetDC()->GetPixel(16, 16), RGB(0, 128, 255));  // grey
}

// A face's corners hold the buffer key colour, which painting leaves out, so the target's own
// colour remains there. Column 3 of the top row already belongs to the outline.
TEST_F(Button, DefaultFacesHaveSeeThroughCorners) {
  DibCanvas target;
  target.Create(40, 40, 0x123456);
  b.Paint(&target);
  EXPECT_EQ(target.GetPixel(0, 0), 0x123456u);
  EXPECT_EQ(target.GetPixel(39, 39), 0x123456u);
  EXPECT_EQ(b.Face(0).GetDC()->GetPixel(0, 0), XButtonCore::kBufferKey);
  EXPECT_NE(target.GetPixel(20, 20), 0x123456u);
  EXPECT_EQ(target.GetPixel(3, 0), 0xC1916Eu);  // the outline
}

TEST_F(Button, FacesComposedFromAPicture) {
  // A COLORREF holds blue in its high byte and red in its low one, so 0xFF0000 is blue.
  const COLORREF key = 0x00FF00, blue = 0xFF0000, red = 0x0000FF;
  // Left half key colour, right half blue; the button has the picture's size.
  std::string pic = Bmp("pic.bmp", 20, 20, [&](int x, int) { return x < 10 ? key : blue; });
  RecordingButtonHost h;
  h.size = {20, 20};
  XButtonCore c(&h);
  XButtonStyle style;
  // The three entries of each field belong to faces 0, 1 and 2. With top and bottom both red the
  // background is one flat colour, and any other colour must come from the picture.
  style.topColour = {red, red, red};
  style.bottomColour = {red, red, red};
  style.opacity = {100, 50, 100};
  style.tint = {0, 0, 100};
  style.tintColour = {0, 0, 0};
  c.LoadBitmaps(pic, &style);
  const DibCanvas& f0 = *c.Face(0).GetDC();
  const DibCanvas& f1 = *c.Face(1).GetDC();
  const DibCanvas& f2 = *c.Face(2).GetDC();
  EXPECT_EQ(f0.GetPixel(3, 10), red);    // key colour: the background shows
  EXPECT_EQ(f0.GetPixel(15, 10), blue);  // opaque picture
  EXPECT_EQ(f1.GetPixel(15, 10), BlendColors(blue, red, 50));
  EXPECT_EQ(f1.GetPixel(3, 10), red);
  // Blue averages to 255 / 3 = 85. The full black tint places it at 85 * 100 / 255 = 33 percent,
  // rounded down, on the way from black to white.
  const int grey = 255 / 3;
  EXPECT_EQ(f2.GetPixel(15, 10), BlendColors(0, 0xFFFFFF, grey * 100 / 255));  // the ramp from black
  EXPECT_EQ(c.Face(3).GetDC()->GetPixel(15, 10), f2.GetPixel(15, 10));
  // A picture that is not there: faces of the background only, no crash.
  XButtonCore d(&h);
  XButtonStyle plain;
  plain.topColour = plain.bottomColour = {red, red, red};
  d.LoadBitmaps(plat::JoinPath(folder, "missing.bmp"), &plain);
  EXPECT_EQ(d.Face(0).GetDC()->GetPixel(10, 10), red);
  std::string bytes;
  ASSERT_TRUE(plat::ReadFile(pic, bytes));
  const std::string cut = plat::JoinPath(folder, "cut.bmp");
  // A picture that begins properly but ends early is treated like a missing one: only the
  // background is drawn.
  ASSERT_TRUE(plat::WriteFileAtomic(cut, bytes.substr(0, 100)));
  XButtonCore t(&h);
  t.LoadBitmaps(cut, &plain);
  EXPECT_EQ(t.Face(2).GetDC()->GetPixel(10, 10), red);
  // Without a picture the window text becomes the caption and the record loses its pictures.
  h.text = "Go";
  XButtonCore e(&h);
  XButtonStyle st;
  // The style goes in by pointer and is changed by the call, so a caller reusing it gets the
  // cleared opacities.
  e.LoadBitmaps("", &st);
  EXPECT_EQ(h.text, "");
  EXPECT_EQ(st.opacity[1], 0);
  EXPECT_EQ(st.opacity[2], 0);
}

TEST_F(Button, FlatButtonsAreCheckBoxesWithSquaredPicturesAndFacesCanBeCopied) {
  RecordingButtonHost h;
  h.size = {100, 20};
  XButtonCore flat(&h);
  // The picture is twice as wide as it is high. Only its left 20 by 20 square is used, as the red
  // at x = 10 shows, and the rest of the 100 pixel wide button gets the face colour.
  std::string pic = Bmp("flat.bmp", 40, 20, [](int x, int) { return x < 20 ? RGB(200, 0, 0) : RGB(0, 0, 200); });
  flat.SetFlatBitmaps(pic, pic, pic, pic, RGB(10, 20, 30), RGB(1, 2, 3));
  EXPECT_TRUE(flat.IsFlat());
  EXPECT_TRUE(flat.IsCheckable());
  EXPECT_FALSE(flat.IsRadio());
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(flat.Face(f).GetDC()->GetPixel(10, 10), RGB(200, 0, 0)) << f;   // the left square
    EXPECT_EQ(flat.Face(f).GetDC()->GetPixel(50, 10), RGB(10, 20, 30)) << f;  // the face colour
  }
  XButtonCore copy(&h);
  // The target is initialised first, before it receives the other button's faces.
  copy.EnsureInitialised(0);
  copy.CopyFaces(&flat, true);
  EXPECT_EQ(copy.Face(0).GetDC()->GetPixel(10, 10), RGB(200, 0, 0));
  EXPECT_EQ(copy.Face(3).GetDC()->GetPixel(50, 10), RGB(10, 20, 30));
}

}  // namespace
}  // namespace replacer::test
