// The colour picker over a test skin: the sample and the gradients, picking from the painted
// surface with its hit tests, and the generated hue and brightness picture.
#include <gtest/gtest.h>

#include <vector>

#include "skin/XDialogCore.h"
#include "skin/dialogs/ColorPicker.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class TestPicker : public ColorPickerCore {
 public:
  using ColorPickerCore::ColorPickerCore;
  void InvalidateObject(XDialogObject* object) override { invalidated.push_back(object); }
  std::vector<XDialogObject*> invalidated;
};

struct Skin {
  explicit Skin(bool withGrad2 = true) : core(178) {
    picture = Place("picture1", {10, 10, 109, 59});
    grad1 = Place("grad1", {10, 70, 109, 79});
    if (withGrad2) grad2 = Place("grad2", {10, 90, 109, 99});
    sample = Place("ColorExample", {120, 10, 149, 39});
    surface.Create(160, 110, RGB(1, 2, 3));
    surface.FillSolidRect(10, 10, 50, 50, kGreen);  // left half of the picture green
    surface.FillSolidRect(60, 10, 50, 50, kBlue);
    surface.FillSolidRect(10, 70, 100, 10, RGB(9, 9, 9));
  }
  XDialogObject* Place(const char* id, XRect r) {
    XDialogObject* o = core.FindObject(std::string("Dialog.") + id, true);
    o->UserID = id;
    o->rect = r;
    return o;
  }
  static COLORREF Fill(XDialogObject* o, int key, bool second) {
    XDialogObjectLook* look = o->GetStateLook(key, false);
    return look ? (second ? look->fillColor2 : look->fillColor1) : kNoColor;
  }
  XDialogCore core;
  XDialogObject* picture = nullptr;
  XDialogObject* grad1 = nullptr;
  XDialogObject* grad2 = nullptr;
  XDialogObject* sample = nullptr;
  DibCanvas surface;
};

}  // namespace

TEST(ColorPicker, OpensWithTheCallersColourInSampleAndGradients) {
  Skin skin;
  TestPicker picker(skin.core);
  picker.color = kRed;
  picker.Init();
  EXPECT_TRUE(picker.ready);
  for (int key = 0; key <= 4; ++key) {
    EXPECT_EQ(Skin::Fill(skin.sample, key, false), kRed);
    EXPECT_EQ(Skin::Fill(skin.grad1, key, true), kRed);
    EXPECT_EQ(Skin::Fill(skin.grad2, key, false), kRed);
  }
  EXPECT_EQ(picker.invalidated.size(), 3u);
  picker.Accept();
  EXPECT_EQ(picker.color, kRed);
}

TEST(ColorPicker, PressOnThePictureThenDragOntoAStripAndBorders) {
  Skin skin;
  TestPicker picker(skin.core);
  picker.color = kRed;
  picker.Init();
  picker.OnLButtonDown(XPoint{30, 30}, skin.surface);
  EXPECT_EQ(Skin::Fill(skin.sample, 0, false), kGreen);
  EXPECT_EQ(Skin::Fill(skin.grad1, 3, true), kGreen);
  EXPECT_EQ(Skin::Fill(skin.grad2, 4, false), kGreen);
  // Dragging on to grad1: only the sample follows.
  picker.OnMouseMove(true, XPoint{50, 75}, skin.surface);
  EXPECT_EQ(Skin::Fill(skin.sample, 0, false), RGB(9, 9, 9));
  EXPECT_EQ(Skin::Fill(skin.grad1, 0, true), kGreen);
  // A move without the button changes nothing; the latch of a press counts once.
  picker.OnMouseMove(false, XPoint{80, 30}, skin.surface);
  EXPECT_EQ(Skin::Fill(skin.sample, 0, false), RGB(9, 9, 9));
  // The one-pixel border of an object is outside; so is the space between objects.
  for (XPoint p : {XPoint{10, 30}, XPoint{109, 30}, XPoint{60, 10}, XPoint{60, 59}, XPoint{5, 5}, XPoint{60, 65}}) {
    int area = 7;
    COLORREF c = 0;
    EXPECT_FALSE(picker.PickColorAt(p, skin.surface, &c, &area));
    picker.OnMouseMove(true, p, skin.surface);
  }
  EXPECT_EQ(Skin::Fill(skin.sample, 0, false), RGB(9, 9, 9));
  picker.OnMouseMove(true, XPoint{80, 30}, skin.surface);
  EXPECT_EQ(Skin::Fill(skin.sample, 0, false), kBlue);
  EXPECT_EQ(Skin::Fill(skin.grad2, 0, false), kBlue);
  picker.Accept();
  EXPECT_EQ(picker.color, kBlue);
}

TEST(ColorPicker, CancelKeepsTheCallersColourAndMissingObjectsAreSkipped) {
  Skin skin(false);
  TestPicker picker(skin.core);
  picker.color = kRed;
  picker.Init();
  picker.OnLButtonDown(XPoint{30, 30}, skin.surface);
  EXPECT_EQ(ColorPickerCore::LastSampleColor(), kGreen);
  EXPECT_EQ(picker.color, kRed);  // Cancel: the member is untouched
  EXPECT_EQ(picker.HitArea(XPoint{50, 95}), -1);

  // Not ready: nothing is picked; a new picker resets the program-wide colours.
  Skin other;
  TestPicker idle(other.core);
  idle.OnLButtonDown(XPoint{30, 30}, other.surface);
  EXPECT_EQ(Skin::Fill(other.sample, 0, false), kNoColor);
  idle.color = kBlue;
  idle.Init();
  EXPECT_EQ(ColorPickerCore::LastGradientColor(), kBlue);
}

TEST(ColorPicker, HueBrightnessPicture) {
  DibCanvas picture;
  ColorPickerCore::PaintHueBrightness(&picture, 192, 101);
  ASSERT_EQ(picture.Width(), 192);
  EXPECT_EQ(picture.GetPixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(picture.GetPixel(100, 0), RGB(255, 255, 255));
  EXPECT_EQ(picture.GetPixel(0, 50), kRed);
  EXPECT_EQ(picture.GetPixel(0, 100), RGB(0, 0, 0));
  EXPECT_EQ(picture.GetPixel(191, 100), RGB(0, 0, 0));
  // Along the middle row every hue is fully saturated; green stands at a third of the width.
  EXPECT_EQ(ColorPickerCore::HueBrightnessAt(0, 50, 1537, 101), kRed);
  EXPECT_EQ(ColorPickerCore::HueBrightnessAt(512, 50, 1537, 101), RGB(0, 255, 0));
  EXPECT_EQ(ColorPickerCore::HueBrightnessAt(1024, 50, 1537, 101), RGB(0, 0, 255));
  for (int x = 0; x < 192; x += 7) {
    const COLORREF c = picture.GetPixel(x, 50);
    const int hi = std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
    const int lo = std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
    EXPECT_EQ(hi, 255);
    EXPECT_EQ(lo, 0);
  }
}
