// The object pass: state bits to state key, looks by state, fills, frames, bitmaps (aligned,
// from grid cells, cached with a colour key), text, the nesting limit, update-region culling and
// the owner-draw event.
#include <gtest/gtest.h>

#include <map>

#include "SkinTestDialog.h"
#include "skin/BmpFile.h"

namespace {

using skintest::TestDialog;

// Text drawing recorded instead of rasterised.
class RecordingPainter : public TextPainter {
 public:
  // One recorded call, with the font height and colour the canvas had at that moment.
  struct Call {
    int x, y;
    std::string text;
    int height;
    COLORREF color;
  };
  // Font and colour are read from the canvas during the call, because the caller may change them
  // before the next line of text. The height is 0 when no font is selected.
  bool DrawText(DibCanvas& canvas, int x, int y, std::string_view text) override {
    calls.push_back({x, y, std::string(text), canvas.Font() ? canvas.Font()->height : 0, canvas.TextColor()});
    return true;
  }
  // A fixed 8 pixels per character and 16 in height make text positions independent of the
  // installed fonts.
  XSize MeasureText(const SkinFont*, std::string_view text) override { return XSize{int(text.size()) * 8, 16}; }
  std::vector<Call> calls;
};

// The text painter is a global, so the fixture replaces it for the length of one test and reads
// the recorded calls afterwards.
class Draw : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = skintest::TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Kept for TearDown: the painter installed next is a member of the fixture, and the global
    // pointer would dangle once the fixture is gone.
    previous_ = GetTextPainter();
    SetTextPainter(&painter);
  }
  void TearDown() override {
    SetTextPainter(previous_);
    skintest::RemoveTree(folder_);
  }
  // The root (erase colour grey) with one son "O" of type Obj at location.
  void Open(const std::string& objKeys, const std::string& location = "10,10,109,59", const std::string& extra = "") {
    // The root's empty text draws nothing, so the grey erase colour shows wherever the son does
    // not paint. The extra text comes last and may therefore start sections of its own. The
    // default location is 100 x 50 pixels.
    std::string xdl =
        "[General]\nEraseColor=128,128,128\n[Dialog]\nText=\n[Dialog_Son1]\nName=O\nType=Obj\nLocation=" + location +
        "\n[Obj]\n" + objKeys + "\n" + extra;
    dlg.Open(folder_, xdl, 200, 100);
  }
  XDialogObject* O() { return dlg.FindObject("Dialog.O", false); }
  COLORREF Px(int x, int y) { return dlg.canvas.GetPixel(x, y); }

  TestDialog dlg;
  RecordingPainter painter;
  TextPainter* previous_ = nullptr;
  std::string folder_;
};

TEST_F(Draw, StateBitsBecomeTheDrawnStateKey) {
  // The key is the state cut down by rules and by the mask. Disabled drops hover and pressed, so
  // 8+2+1 becomes 8, but it keeps checked, giving 12. With EnableSensor=1 pressed brings hover
  // along, giving 3. Hidden and focused do not enter the key even with mask 255.
  struct Case {
    std::uint32_t bits;
    const char* keys;
    std::uint32_t want;
  } cases[] = {
      {StateHover, "StateMaskBits=0", 0},
      {StateHover, "StateMaskBits=1", 1},
      {StateDisabled | StateHover | StatePressed, "StateMaskBits=15", 8},
      {StateDisabled | StateChecked | StateHover, "StateMaskBits=15", 12},
      {StatePressed, "StateMaskBits=15\nEnableSensor=1", 3},
      {StatePressed, "StateMaskBits=15", 2},
      {StateHidden | StateFocused | StateChecked, "StateMaskBits=255", 4},
  };
  for (const Case& c : cases) {
    TestDialog d;
    d.Open(folder_,
           std::string("[Dialog]\n[Dialog_Son1]\nName=O\nType=Obj\nLocation=0,0,9,9\n[Obj]\nBgFillMode=-1\n") + c.keys,
           50, 50);
    // The state goes into the record that Open created; the paint then derives Act4Draw from it.
    d.FindObject("Dialog.O", false)->ObjState = c.bits;
    ASSERT_TRUE(d.Paint());
    EXPECT_EQ(d.FindObject("Dialog.O", false)->Act4Draw, c.want) << c.keys << " bits " << c.bits;
  }
}

TEST_F(Draw, StateVariantsOfKeysDrawTheStateLook) {
  // The [1] variant belongs to state key 1. StateMaskBits=1 is needed for hover to reach the key;
  // with mask 0 the object would stay red.
  Open("StateMaskBits=1\nBgFillMode=-1\nBgColor1=255,0,0\nBgColor1[1]=0,255,0");
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Px(50, 30), RGB(255, 0, 0));
  // Changing the state is enough: the next paint picks the other look without a reload.
  O()->ObjState = StateHover;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Px(50, 30), RGB(0, 255, 0));
}

TEST_F(Draw, FramesByRectType) {
  Open("RectType=3\nRectColor1=0,0,255");
  ASSERT_TRUE(dlg.Paint());
  // A 2-pixel blue frame on the edge of (10,10)-(109,59).
  EXPECT_EQ(Px(10, 30), RGB(0, 0, 255));
  EXPECT_EQ(Px(11, 30), RGB(0, 0, 255));
  // The first pixel past the frame is still the erase colour, because a frame type without a fill
  // leaves the inside alone.
  EXPECT_EQ(Px(12, 30), RGB(128, 128, 128));
  EXPECT_EQ(Px(109, 30), RGB(0, 0, 255));
  EXPECT_EQ(Px(50, 59), RGB(0, 0, 255));
  // The second dialog starts from an empty folder, so none of the first one's files can be picked
  // up.
  skintest::RemoveTree(folder_);
  TestDialog other;
  other.Open(folder_, "[Dialog]\n[Dialog_Son1]\nName=O\nType=Obj\nLocation=10,10,109,59\n[Obj]\nRectType=7\n", 200,
             100);
  ASSERT_TRUE(other.Paint());
  // Type 7 without a colour key is a black frame one pixel wide. It spans 10 to 108 here, while
  // type 3 above reaches 109.
  EXPECT_EQ(other.canvas.GetPixel(10, 30), RGB(0, 0, 0));
  EXPECT_EQ(other.canvas.GetPixel(108, 30), RGB(0, 0, 0));  // one short on the right
  EXPECT_NE(other.canvas.GetPixel(109, 30), RGB(0, 0, 0));
  EXPECT_NE(other.canvas.GetPixel(11, 30), RGB(0, 0, 0));
}

TEST_F(Draw, ThreeDFrameIsLightAboveAndDarkBelow) {
  // RectColor1 goes to the upper edge and RectColor2 to the lower one. With RectWidth=2 these are
  // rows 10 and 11, and rows 58 and 59.
  Open("RectType=1\nRectColor1=255,255,255\nRectColor2=0,0,0\nRectWidth=2");
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Px(50, 10), RGB(255, 255, 255));
  EXPECT_EQ(Px(50, 11), RGB(255, 255, 255));
  EXPECT_EQ(Px(50, 59), RGB(0, 0, 0));
  EXPECT_EQ(Px(50, 58), RGB(0, 0, 0));
}

TEST_F(Draw, SplitGradientFillHasItsSolidBand) {
  // Mode 6: top to bottom, the gradient to 75 %, colour 2 to 80 %, back to colour 1.
  Open("BgFillMode=6\nBgColor1=0,0,0\nBgColor2=200,200,200", "0,0,99,99");
  ASSERT_TRUE(dlg.Paint());
  EXPECT_LT(GetRValue(Px(50, 0)), 5);
  EXPECT_EQ(Px(50, 77), RGB(200, 200, 200));
  EXPECT_LT(GetRValue(Px(50, 40)), 200);
  EXPECT_GT(GetRValue(Px(50, 40)), 0);
  EXPECT_LT(GetRValue(Px(50, 95)), 100);
}

TEST_F(Draw, BitmapAlignmentTable) {
  Open("BgFillMode=-1");
  ASSERT_TRUE(dlg.Paint());
  // Traced for alignment 1: 10 % of the height 40 is a margin of 4, so the picture is 40-8=32 high
  // and starts at 104,54. Alignment 3 is its mirror image: 300-4-40=256. Alignment 9 centres the
  // given 20 x 10: 100+180/2=190 and 50+30/2=65. Alignments 0 and 7 leave the area as it was.
  struct Case {
    int alignment, margin;
    bool percent;
    int bw, bh;
    XRect want;  // x, y, width, height
  } cases[] = {
      {1, 10, true, 0, 0, {104, 54, 40, 32}},  // 200 x 40 at (100, 50): margin 4, the height wide
      {3, 10, true, 0, 0, {256, 54, 40, 32}},
      {2, 10, true, 0, 0, {120, 70, 160, 200}},  // margin 20 of the width, the width high
      {9, 8, false, 20, 10, {190, 65, 20, 10}},
      {0, 8, false, 0, 0, {100, 50, 200, 40}},
      {7, 8, false, 0, 0, {100, 50, 200, 40}},
  };
  for (const Case& c : cases) {
    XDialogObjectLook base, state;
    // The keys are set in the base look alone; the state look keeps its defaults.
    base.bmpAlignment = c.alignment;
    base.bmpMargin = c.margin;
    base.bmpMarginPercent = c.percent;
    base.bmpWidth = c.bw;
    base.bmpHeight = c.bh;
    // These four are input and output at once, so they are set anew for each case; otherwise one
    // result would be the next case's area.
    int w = 200, h = 40, x = 100, y = 50;
    dlg.AlignBitmapRect(O(), &base, &state, &w, &h, &x, &y);
    // The rectangle is used here as x, y, width and height, not as four edges.
    EXPECT_EQ((XRect{x, y, w, h}), c.want) << "alignment " << c.alignment;
  }
}

TEST_F(Draw, GridPictureCellsAndACellBeyondTheGrid) {
  plat::MakeFolders(folder_);
  DibCanvas strip;
  // Four cells of 29 x 18 with one-pixel lines around them: 4*30+1=121 wide and 18+2=20 high.
  ASSERT_TRUE(strip.Create(121, 20, RGB(0, 0, 0)));
  // The red value is 60 times the cell number, so a pixel read later names the cell it came from.
  for (int cell = 0; cell < 4; ++cell) strip.FillSolidRect(1 + cell * 30, 1, 29, 18, RGB(cell * 60, 0, 0));
  // The area is given with inclusive edges, so 0 to 120 and 0 to 19 is the whole strip.
  std::string bytes = EncodeDibAreaAsBmp(strip, XRect{0, 0, 120, 19});
  // The grid marker: horizontal resolution field, then 4 columns and 1 row.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    // Lowest byte first, as the fields of a BMP header are stored.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Bytes 38 and 42 are the two resolution fields of the header. The first takes the marker, the
  // second the columns in its low half and the rows in its high half.
  put32(38, kBmpGridMarker);
  put32(42, 4u | (1u << 16));
  const std::string path = plat::JoinPath(folder_, "strip.bmp");
  ASSERT_TRUE(plat::WriteFileAtomic(path, bytes));
  SkinBitmap* bmp = dlg.Bitmaps().GetOrLoad(path, nullptr);
  ASSERT_EQ(bmp->FullWidth(), 121);
  for (int i = 0; i < 4; ++i) {
    dlg.SelectBitmapCell(bmp, path, i, 0, 0);
    EXPECT_TRUE(bmp->ViewActive());
    // The view starts after the separating line, at 1, 31, 61 and 91, so neighbouring cells and
    // lines are not drawn along.
    EXPECT_EQ(bmp->ViewX(), 1 + 30 * i);
    EXPECT_EQ(bmp->Width(), 29);
    EXPECT_EQ(bmp->Height(), 18);
  }
  // Index 9 with 4 columns is column 1 of row 2, counted from 0, below the only row. The view
  // still has to stay within the picture, or drawing would read past the pixels.
  dlg.SelectBitmapCell(bmp, path, 9, 0, 0);  // row 2 of a one-row grid
  EXPECT_LE(bmp->ViewY() + bmp->Height(), bmp->FullHeight());
  EXPECT_LE(bmp->ViewX() + bmp->Width(), bmp->FullWidth());

  // BmpIndex -1 in state 2 draws the third cell.
  skintest::RemoveTree(folder_);
  TestDialog d;
  // RemoveTree took the folder as well, so it must exist again before the picture is written.
  plat::MakeFolders(folder_);
  ASSERT_TRUE(plat::WriteFileAtomic(path, bytes));
  d.Open(folder_,
         "[Dialog]\n[Dialog_Son1]\nName=O\nType=Obj\nLocation=0,0,28,17\n[Obj]\nStateMaskBits=15\nBmpFile=strip.bmp\n"
         "InternBoundsPrcnt=0,0,0,0\n",
         60, 40);
  // Pressed gives state key 2 under mask 15, and cell 2 has the red value 2*60=120. The object is
  // 29 x 18, exactly one cell, so no scaling blurs the colour.
  d.FindObject("Dialog.O", false)->ObjState = StatePressed;
  ASSERT_TRUE(d.Paint());
  EXPECT_EQ(d.canvas.GetPixel(10, 10), RGB(120, 0, 0));
}

TEST_F(Draw, CachedBitmapWithAColourKeyLeavesTheKeyOut) {
  plat::MakeFolders(folder_);
  DibCanvas pic;
  // The whole picture has the key colour except a blue square from 5,5 to 14,14.
  ASSERT_TRUE(pic.Create(20, 20, RGB(255, 0, 255)));
  pic.FillSolidRect(5, 5, 10, 10, RGB(0, 0, 200));
  const XRect area{0, 0, 19, 19};
  ASSERT_TRUE(SaveDibAreaAsBmp(&pic, &area, plat::JoinPath(folder_, "key.bmp")));
  Open("BmpFile=key.bmp\nBmpTransparentColor=255,0,255\nInternBoundsPrcnt=0,0,0,0", "0,0,19,19");
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Px(1, 1), RGB(128, 128, 128));  // the erase colour shows through
  EXPECT_EQ(Px(10, 10), RGB(0, 0, 200));
  EXPECT_NE(O()->drawnBitmap, nullptr);
  // Taken after the first paint, when the prepared copy is already in the cache. A copy made anew
  // on each paint would let the cache grow.
  const int entries = dlg.Bitmaps().Count();
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(dlg.Bitmaps().Count(), entries);  // prepared once, then only copied
}

TEST_F(Draw, TextLinesShadowAndRelativeHeight) {
  Open(
      "Text=A\\nB\nFontHeight=12\nTextX=3\nTextY=4\nTextColor=255,0,0\nTextColorShadow=0,0,255\nTextShadowShiftX=1\n"
      "TextShadowShiftY=1");
  // The doubled backslash puts the two characters \\n into the file, and the text drawing splits
  // the line there.
  ASSERT_TRUE(dlg.Paint());
  ASSERT_EQ(painter.calls.size(), 4u);  // shadow and text, two lines each
  EXPECT_EQ(painter.calls[0].color, RGB(0, 0, 255));
  // 10 for the object, 3 for TextX and 1 for the shadow's shift. The second line comes 12 lower,
  // by the font height.
  EXPECT_EQ(painter.calls[0].x, 14);
  EXPECT_EQ(painter.calls[0].y, 15);
  EXPECT_EQ(painter.calls[1].y, 27);
  // Both shadow lines come before the first text line, so no shadow can fall on text already
  // drawn.
  EXPECT_EQ(painter.calls[2].text, "A");
  EXPECT_EQ(painter.calls[2].x, 13);
  EXPECT_EQ(painter.calls[2].y, 14);
  EXPECT_EQ(painter.calls[3].text, "B");
  EXPECT_EQ(painter.calls[3].y, 26);

  // The painter is shared by both dialogs; without this the counts below would include the first
  // one's four calls.
  painter.calls.clear();
  skintest::RemoveTree(folder_);
  TestDialog single;
  single.Open(folder_,
              "[Dialog]\n[Dialog_Son1]\nName=O\nType=Obj\nLocation=0,0,99,29\n[Obj]\nText=A\\nB\nTextMultiline=0\n"
              "FontHeightRelative=50\n",
              200, 100);
  ASSERT_TRUE(single.Paint());
  ASSERT_EQ(painter.calls.size(), 1u);
  // With TextMultiline=0 the escape is not split: it stays in the text as two characters.
  EXPECT_EQ(painter.calls[0].text, "A\\nB");
  EXPECT_EQ(painter.calls[0].height, 15);  // half of 30
}

// A gallery type whose text is a parameter of the son: the son's parameters are on the stack
// when its base keys are read, so the type's colour and right alignment apply to the given text.
TEST_F(Draw, ParameterTextGetsTheTypesTextKeys) {
  TestDialog withParam;
  withParam.Open(folder_,
                 "[Dialog]\n[Dialog_Son1]\nName=O\nType=Obj\nLocation=10,10,109,59\nParam1Name=Text\n"
                 "Param1Value=Hi\n[Obj]\nText=<Text>:\nFontHeight=12\nTextColor=0,255,0\nTextXAlign=2\n"
                 "TextXPercent=100\nTextX=-5\n",
                 200, 100);
  ASSERT_TRUE(withParam.Paint());
  ASSERT_EQ(painter.calls.size(), 1u);
  EXPECT_EQ(painter.calls[0].text, "Hi");
  EXPECT_EQ(painter.calls[0].color, RGB(0, 255, 0));
  // The recorded x is the anchor and not the left edge of the text: the 16 pixels that "Hi"
  // measures are not taken off.
  EXPECT_EQ(painter.calls[0].x, 10 + 100 - 5);  // anchored at the right end, less TextX
}

TEST_F(Draw, TextInsideTheCachedPictureIsNotDrawnAgain) {
  plat::MakeFolders(folder_);
  DibCanvas pic;
  ASSERT_TRUE(pic.Create(8, 8, RGB(0, 0, 200)));
  const XRect area{0, 0, 7, 7};
  ASSERT_TRUE(SaveDibAreaAsBmp(&pic, &area, plat::JoinPath(folder_, "p.bmp")));
  Open("Text=Hello\nBmpFile=p.bmp\nEnableBmpShadow=1\nBmpEffectStr=txt");
  ASSERT_TRUE(dlg.Paint());
  // One call is the text drawn into the prepared picture; a second one would mean that it was
  // drawn over the picture again.
  EXPECT_EQ(painter.calls.size(), 1u);
}

TEST_F(Draw, NestingTooDeepIsReportedOnceAndTheRestIsDrawn) {
  // Obj names itself as its indirect type, so its drawing would go on without end if the depth
  // were not limited.
  Open("IndirectType=Obj\nBgFillMode=-1", "0,0,9,9",
       "[Dialog_Son2]\nName=Fine\nType=Fine\nLocation=20,20,29,29\n[Fine]\nBgFillMode=-1\nBgColor1=0,255,0\n");
  ASSERT_TRUE(dlg.Paint());
  // Taking the message also empties it, so the second request below can tell a new report from the
  // old one.
  std::string message = dlg.TakeNestingMessage();
  EXPECT_EQ(message.rfind("XDialog nesting too deep:\n", 0), 0u);
  EXPECT_NE(message.find("\nO\nObj"), std::string::npos);  // the dots became line breaks
  // The second son comes after the broken one, so its colour proves that the pass went on and did
  // not stop at the limit.
  EXPECT_EQ(Px(25, 25), RGB(0, 255, 0));
  // The same limit is met again in this paint, but it is not reported a second time.
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(dlg.TakeNestingMessage(), "");
}

TEST_F(Draw, ObjectsOutsideTheUpdateRegionAreSkipped) {
  Open("BgFillMode=-1\nBgColor1=255,0,0", "10,10,29,29", "[Dialog_Son2]\nName=B\nType=Obj\nLocation=100,10,119,29\n");
  XRegion update = XRegion::FromRect(0, 0, 50, 50);
  ASSERT_TRUE(dlg.Paint(&update));
  EXPECT_EQ(Px(20, 20), RGB(255, 0, 0));
  // The second son has the same red type but lies beyond the region, so its place keeps the erase
  // colour.
  EXPECT_EQ(Px(110, 20), RGB(128, 128, 128));
}

TEST_F(Draw, OwnerDrawEventOncePerPassWithoutAnObject) {
  Open("BgFillMode=-1");
  // Opening may already have recorded events and objects, and the counts below are for one single
  // pass.
  dlg.events.clear();
  dlg.ownerDrawObjects.clear();
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(std::count(dlg.events.begin(), dlg.events.end(), int(XDialogEvent::kOwnerDraw)), 1);
  ASSERT_EQ(dlg.ownerDrawObjects.size(), 1u);
  // The null object tells a handler that the event is for the pass as a whole.
  EXPECT_EQ(dlg.ownerDrawObjects[0], nullptr);
}

TEST_F(Draw, FocusFrameIsDottedSixPixelsInside) {
  Open("BgFillMode=-1\nBgColor1=255,255,255", "0,0,49,49");
  // Both bits are set: the focus itself and the mark that it came by the keyboard.
  O()->ObjState = StateFocused | StateFocusByKey;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Px(6, 6), RGB(255, 0, 0));
  // The pixel just outside the frame keeps the fill, which fixes the distance at six and not five.
  EXPECT_EQ(Px(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(Px(25, 25), RGB(255, 255, 255));
}

TEST_F(Draw, RoundedShapeCutsTheCorners) {
  Open("RectType=5\nRectCornerRadius=8\nBgFillMode=-1\nBgColor1=255,0,0", "0,0,49,49");
  ASSERT_TRUE(dlg.Paint());
  // The fill is clipped to the rounded shape, so the outermost corner pixel still shows the erase
  // colour, while the middle of the top edge is filled.
  EXPECT_EQ(Px(0, 0), RGB(128, 128, 128));
  EXPECT_EQ(Px(25, 0), RGB(255, 0, 0));
  EXPECT_EQ(Px(25, 25), RGB(255, 0, 0));
}

}  // namespace
