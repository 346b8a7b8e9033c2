// The pixels of the docking panel window: splitter bars, bevelled and pressed items, glyph
// places, the Minimize glyph of a maximized panel, and the demonstration layout against its
// golden image (drawn without text). DI7_UPDATE_GOLDEN=1 writes the golden afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "ChromeTestSupport.h"
#include "platform/Files.h"
#include "replacer/chrome/ChromeDraw.h"
#include "skin/BmpFile.h"

namespace replacer::test {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Both edges of r are included, so a rectangle from 0 to 39 covers 40 columns. The set sorts by x
// before y, which lets callers read the leftmost matching column from begin()->first.
PixelSet PixelsOf(const DibCanvas& c, const XRect& r, COLORREF colour) {
  PixelSet out;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (c.GetPixel(x, y) == colour) out.insert({x, y});
  return out;
}

// Rows: panel 1 (a column) holds rows 11 and 12.
struct Rows : ::testing::Test {
  EasySplitCore s;
  void SetUp() override {
    // With no text painter, labels leave no black pixels behind, so the sets collected for colour
    // 0 hold only glyph pixels.
    SetTextPainter(nullptr);
    s.SetClientArea(300, 200);
    // Panel 1 has to exist before 11 and 12, which name it as their parent; AddPanel returns null
    // for a parent it can't find.
    s.AddPanel(1, kRootPanelId);
    s.AddPanel(11, 1);
    s.AddPanel(12, 1);
  }
};

TEST_F(Rows, ColouredHorizontalBarsHaveWhiteLinesGreyOnesNone) {
  s.SetBarColour(0xBA9A82);
  s.Refresh(true);
  // A copy taken after the first refresh, because the layout fills barRect. The second half reads
  // the same coordinates again, so it relies on a colour change leaving the bar where it is.
  const XRect bar = s.FindPanel(11)->barRect;
  const int x = 150;
  EXPECT_EQ(s.Surface().GetPixel(x, bar.top - 1), 0xFFFFFFu);
  // The two white lines are not symmetrical: the upper one lies one row above the bar rectangle,
  // the lower one is the rectangle's own last row.
  EXPECT_EQ(s.Surface().GetPixel(x, bar.bottom), 0xFFFFFFu);
  EXPECT_EQ(s.Surface().GetPixel(x, bar.top + 3), 0xBA9A82u);
  s.SetBarColour(kNoColor);
  s.Refresh(true);
  EXPECT_EQ(s.Surface().GetPixel(x, bar.top + 3), 0xBEBEBEu);
  EXPECT_NE(s.Surface().GetPixel(x, bar.top - 1), 0xFFFFFFu);
  EXPECT_NE(s.Surface().GetPixel(x, bar.bottom + 1), 0xFFFFFFu);
}

struct OneButton : Rows {
  PanelBar* bar = nullptr;
  BarItem* item = nullptr;
  void Make(int icon, const char* label, int iconWidth = 8) {
    bar = s.AddBar(11, 5, 30, 0, 1, nullptr, nullptr);
    BarItem t;
    t.style = 2;
    t.size = 40;
    t.icon = icon;
    t.iconWidth = iconWidth;
    t.label = label;
    // AddItem returns the live item rather than the template t, so a test can change it through
    // this pointer and repaint it. The refresh that follows gives it the rectangle that Inner()
    // reads.
    item = s.AddItem(11, 5, 7, t);
    s.Refresh(true);
  }
  // The bevel starts three pixels inside the item. An item from 0 to 39 gives 3 to 36, both
  // included. Valid only after Make() has laid the item out.
  XRect Inner() const {
    const XRect& r = item->rect;
    return {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
  }
};

TEST_F(OneButton, PressedBevelIsDarkAtTheTopLeftAndTheGlyphMovesDownRight) {
  Make(kGlyphClose, "");
  const XRect in = Inner();
  EXPECT_EQ(s.Surface().GetPixel(in.left, in.top), 0xFFFFFFu);
  EXPECT_EQ(s.Surface().GetPixel(in.right, in.bottom), 0x505050u);
  // Two more pixels in on each side keep the bevel out of the comparison, even when it is two
  // pixels wide in the pressed state.
  XRect glyphArea{in.left + 2, in.top + 2, in.right - 2, in.bottom - 2};
  PixelSet up = PixelsOf(s.Surface(), glyphArea, 0);
  ASSERT_FALSE(up.empty());
  item->pressed = 1;
  // Only the item is repainted and nothing is laid out again, so the coordinates taken before the
  // press still hold.
  s.PaintOneItem(item);
  EXPECT_EQ(s.Surface().GetPixel(in.left, in.top), 0x505050u);
  EXPECT_EQ(s.Surface().GetPixel(in.left + 1, in.top + 1), 0x505050u);  // w + pressed wide
  EXPECT_EQ(s.Surface().GetPixel(in.right, in.bottom), 0xFFFFFFu);
  PixelSet down = PixelsOf(s.Surface(), glyphArea, 0);
  PixelSet shifted;
  for (auto [x, y] : up) shifted.insert({x + 1, y + 1});
  // Equal sets mean that the whole glyph moved by one pixel each way, with nothing left at the old
  // place and nothing cut off.
  EXPECT_EQ(down, shifted);
}

TEST_F(OneButton, GlyphBesideALabelStartsThreePixelsInOtherwiseCentred) {
  Make(kGlyphForward, "Label");
  const XRect in = Inner();
  PixelSet withLabel = PixelsOf(s.Surface(), in, 0);
  ASSERT_FALSE(withLabel.empty());
  EXPECT_EQ(withLabel.begin()->first, in.left + 3 + 1);  // the triangle starts at x + 1
  item->label.clear();
  s.PaintOneItem(item);
  PixelSet alone = PixelsOf(s.Surface(), in, 0);
  ASSERT_FALSE(alone.empty());
  // Centring uses the icon width of 8. With in.left 3 and in.right 36 the glyph is placed at (39 -
  // 8) / 2 = 15 and its first black column is 16, against 7 beside a label.
  EXPECT_EQ(alone.begin()->first, (in.right + in.left - 8) / 2 + 1);
}

TEST_F(Rows, MinimizeGlyphShowsTwoFramesWhileAPanelIsMaximized) {
  s.SetPanelCaption(11, "Input", 0, kCaptionArea | kCaptionMinimize, 1);
  s.Refresh(true);
  const ItemSpot* spot = SpotOf(s, kMinimizeItemId);
  ASSERT_NE(spot, nullptr);
  const XRect area = spot->rect;
  PixelSet one = PixelsOf(s.Surface(), area, 0);
  s.FireItemAction(spot->item, false);
  ASSERT_EQ(s.MaximizedId(), 11);
  // The action lays the panels out anew without a Refresh here, so the spot is looked up again
  // instead of reusing the earlier pointer.
  const ItemSpot* again = SpotOf(s, kMinimizeItemId);
  ASSERT_NE(again, nullptr);
  PixelSet two = PixelsOf(s.Surface(), again->rect, 0);
  EXPECT_NE(one, two);
  // The back frame's lower edge lies below the single frame's: three rows lower than its top.
  int oneBottom = 0, twoTop = INT_MAX, oneTop = INT_MAX;
  for (auto [x, y] : one) oneBottom = std::max(oneBottom, y), oneTop = std::min(oneTop, y);
  for (auto [x, y] : two) twoTop = std::min(twoTop, y);
  EXPECT_EQ(oneBottom - oneTop, 8);
  // Absolute rows can be compared because panel 11 is the first row and starts at the top of the
  // client area in both layouts.
  EXPECT_EQ(twoTop, oneTop - 1);  // the front frame stands one row higher
}

// The demonstration window without its window: fourteen toolbar buttons composed from the
// program's pictures above the panel window.
TEST(DemoLayout, DrawsAsItsGolden) {
  SetTextPainter(nullptr);
  constexpr int kW = 640, kH = 400, kTop = 48;
  const std::string saved = PictureFolder();
  // The picture folder is shared by the whole program, and the relative button names below are
  // resolved against it.
  SetPictureFolder(std::string(DI7_SOURCE_DIR) + "/resources/replacer");
  DibCanvas window;
  window.Create(kW, kTop + kH, ChromeSysColor(kSysBtnFace));
  XButtonStyle style;
  style.background = {"buttons\\bg1.bmp", "buttons\\bg2.bmp", "buttons\\bg3.bmp"};
  style.topColour = {0xFFFFFF, 0xFFFFEB, 0xFFFFFF};
  style.bottomColour = {0xFFFFFF, 0xFFFFEB, 0xFFFFFF};
  style.tint[0] = 20;
  style.tintColour[0] = 0xFFFFFF;
  const char* pictures[] = {"new23",  "recent", "open222", "save",      "new", "remove2",
                            "single", "go",     "paste",   "RichPaste", "eye", "exe_on_files_list",
                            "copy",   "delete"};
  for (int i = 0; i < 14; ++i) {
    // The core keeps a pointer to its host, so the host is declared first and outlives it. A fresh
    // pair for each button keeps state from passing between them.
    RecordingButtonHost host;
    XButtonCore b(&host);
    b.EnsureInitialised(0);
    b.LoadBitmaps(std::string("buttons\\") + pictures[i] + ".bmp", &style);
    DibCanvas face;
    face.Create(40, 40, ChromeSysColor(kSysBtnFace));
    b.Paint(&face);
    // Steps of 44 leave 4 pixels between buttons; the fourteenth starts at 4 + 44 * 13 = 576 and
    // ends at 615, inside the 640.
    window.BitBlt(4 + 44 * i, 4, 40, 40, face, 0, 0);
  }
  // Restored before the first ASSERT, which would leave the function early and let the changed
  // folder reach later tests.
  SetPictureFolder(saved);
  EasySplitCore s;
  s.SetClientArea(kW, kH);
  BuildDemoLayout(s);
  s.Refresh(true);
  s.Refresh(false);  // a second refresh changes nothing
  window.BitBlt(0, kTop, kW, kH, s.Surface(), 0, 0);
  const std::string golden = std::string(DI7_TEST_DATA) + "/fixtures/Demo.golden.bmp";
  XRect all{0, 0, kW - 1, kTop + kH - 1};
  // Setting the variable to any value is enough. The comparison below still runs, then against the
  // file just written.
  if (std::getenv("DI7_UPDATE_GOLDEN")) {
    ASSERT_TRUE(SaveDibAreaAsBmp(&window, &all, golden));
  }
  std::string bytes;
  ASSERT_TRUE(plat::ReadFile(golden, bytes)) << golden;
  DibCanvas want;
  ASSERT_TRUE(DecodeBmp(bytes, want));
  ASSERT_EQ(want.Width(), kW);
  ASSERT_EQ(want.Height(), kTop + kH);
  int differing = 0;
  for (int y = 0; y < kTop + kH; ++y)
    for (int x = 0; x < kW; ++x) {
      COLORREF a = window.GetPixel(x, y), b = want.GetPixel(x, y);
      int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                        std::abs(GetBValue(a) - GetBValue(b))});
      // A pixel counts once its worst channel is off by more than 2. At most 640 * 448 / 1000 =
      // 286 such pixels are accepted.
      if (d > 2) ++differing;
    }
  EXPECT_LE(differing, kW * (kTop + kH) / 1000) << "pixels unlike the golden";
  // The tab strip overflows: its arrows are laid out.
  EXPECT_NE(SpotOf(s, kForwardItemId, kDemoTabs), nullptr);
  // Five tabs of 70 pixels need 350, while the left column is set to 260.
  EXPECT_TRUE(s.FindBar(kDemoTabs, kDemoTabBar)->FindItem(kForwardItemId)->laidOut);
}

}  // namespace
}  // namespace replacer::test
