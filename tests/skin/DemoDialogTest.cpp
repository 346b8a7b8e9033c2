// The demonstration dialog (tests/skin/fixtures/Demo.xdl: every kind of object, cascades,
// grid pictures, colour keys, effects, shapes, gradients and frames) drawn without a display and
// compared with its golden image. Text needs the window side's painter and is not drawn here.
// DI7_UPDATE_GOLDEN=1 writes the golden afresh.
#include <gtest/gtest.h>

#include <cstdlib>

#include "SkinTestDialog.h"
#include "skin/BmpFile.h"

namespace {

const std::string kFixtures = std::string(DI7_TEST_DATA) + "/fixtures";
constexpr int kWidth = 480, kHeight = 360;

// The states that show each kind of look.
void SetDemoStates(XDialogCore& d) {
  struct {
    const char* name;
    std::uint32_t bits;
  } states[] = {{"Dialog.Tools.Open.ToolButton", StateHover},
                {"Dialog.Tools.Save.ToolButton", StatePressed},
                {"Dialog.Tools.Print.ToolButton", StateDisabled},
                {"Dialog.List.Row2", StateChecked},
                {"Dialog.List.Row4", StateHover},
                {"Dialog.Options.Check1", StateChecked}};
  for (const auto& s : states)
    if (XDialogObject* o = d.FindObject(s.name, true)) o->ObjState = s.bits;
}

TEST(DemoDialog, DrawsAsItsGolden) {
  SetTextPainter(nullptr);
  skintest::TestDialog dlg;
  dlg.OpenExisting(kFixtures + "/Demo.xdl", kWidth, kHeight);
  SetDemoStates(dlg);
  ASSERT_TRUE(dlg.Paint());
  ASSERT_TRUE(dlg.Paint());  // the second paint comes from the bitmap cache
  const std::string golden = kFixtures + "/Demo.golden.bmp";
  XRect area{0, 0, kWidth - 1, kHeight - 1};
  if (std::getenv("DI7_UPDATE_GOLDEN")) {
    ASSERT_TRUE(SaveDibAreaAsBmp(&dlg.canvas, &area, golden));
  }
  std::string bytes;
  ASSERT_TRUE(plat::ReadFile(golden, bytes)) << golden;
  DibCanvas want;
  ASSERT_TRUE(DecodeBmp(bytes, want));
  ASSERT_EQ(want.Width(), kWidth);
  ASSERT_EQ(want.Height(), kHeight);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      COLORREF a = dlg.canvas.GetPixel(x, y), b = want.GetPixel(x, y);
      int d = std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                        std::abs(GetBValue(a) - GetBValue(b))});
      if (d > 2) ++differing;
    }
  EXPECT_LE(differing, kWidth * kHeight / 1000) << "pixels unlike the golden";
  // Every kind of object was placed.
  for (const char* name : {"Dialog.Title", "Dialog.Tools.Spin", "Dialog.List.Header", "Dialog.List.Row1",
                           "Dialog.List.Bar", "Dialog.List.Bar.Thumb", "Dialog.Split", "Dialog.Icons.Glow",
                           "Dialog.Options.Check1", "Dialog.Options.Zoom.Knob", "Dialog.Options.Badge"}) {
    XDialogObject* o = dlg.FindObject(name, false);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->IsPlaced()) << name;
  }
  // The list overflows: its scroll bar shows.
  EXPECT_TRUE(dlg.FindObject("Dialog.List.Bar", false)->CscdVsbl);
}

TEST(DemoDialog, LaysOutAtAnySize) {
  skintest::TestDialog dlg;
  dlg.OpenExisting(kFixtures + "/Demo.xdl", 1024, 768);
  ASSERT_TRUE(dlg.Paint());
  XDialogObject* list = dlg.FindObject("Dialog.List", false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rect.left, 8);
  EXPECT_EQ(list->rect.right, 8 + (1024 - 16) * 45 / 100);
  EXPECT_FALSE(dlg.FindObject("Dialog.List.Bar", false)->CscdVsbl);  // ten rows fit now
}

}  // namespace
