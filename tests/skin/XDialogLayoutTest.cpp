// Where objects go: Location values, cascades in every direction with wrapping and scroll bars,
// pages, and how bound controls follow their objects.
#include <gtest/gtest.h>

#include "SkinTestDialog.h"

namespace {

using skintest::FakeControl;
using skintest::TestDialog;

// Each term is added to the reference's left or top edge; a star measures back from the right or
// bottom edge instead. A percentage takes the width for x and the height for y unless h or w says
// otherwise. So 50%-20 is 10+100-20=90, and 5* is 209-5=204.
TEST(EvalLocation, TermsMeasureFromTheReference) {
  const XRect ref{10, 10, 209, 109};  // 200 x 100
  struct Case {
    const char* text;
    XRect want;
  } cases[] = {
      {"0,0,100%,100%", {10, 10, 210, 110}},      // positions: one pixel beyond the area
      {"0,0,0*,0*", {10, 10, 209, 109}},          // exactly the area
      {"50%-20,0,50%+19,20", {90, 10, 129, 30}},  // a centred 40-pixel son
      {"10%h,0,0,0", {20, 10, 10, 10}},           // the left edge by the height
      {"0,10%w,0,0", {10, 30, 10, 10}},           // the top edge by the width
      {"10,10,80,300", {20, 20, 90, 310}},        // the default: 71 x 291
      {"-5,-5,5*,25.9", {5, 5, 204, 35}},         // negative, from the far edge, fractions cut
      {"33.5%,0,0,0", {77, 10, 10, 10}},          // 10 + 67
      {"", {10, 10, 10, 10}},                     // missing terms read as 0
      {"5,abc", {15, 10, 10, 10}},                // malformed terms too
  };
  for (const Case& c : cases) {
    XRect r;
    XDialogCore::EvalLocation(&r, ref, c.text);
    EXPECT_EQ(r, c.want) << c.text;
  }
}

// Builds small dialogs around one container, whose cascade and page keys are what the tests vary.
class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = skintest::TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { skintest::RemoveTree(folder_); }
  // A root whose son "Box" (type Box at boxLocation) holds the sons listed in sons.
  void Open(const std::string& boxKeys, const std::string& sons, const std::string& boxLocation = "0,0,100,100",
            int w = 300, int h = 200, const std::string& extra = "") {
    // Reads swapMode and boxExtra, so a test has to set them before calling Open. Item has no
    // CascadeSize and is therefore flexible; Big and Fixed10 have fixed sizes, and Bar is the
    // scroll bar.
    std::string xdl = "[General]\nSwapOutMode=" + swapMode +
                      "\n[Dialog]\nBgFillMode=-1\n"
                      "[Dialog_Son1]\nName=Box\nType=Box\nLocation=" +
                      boxLocation + "\n" + boxExtra + "[Box]\nBgFillMode=-1\n" + boxKeys + "\n" + sons +
                      "\n[Item]\nBgFillMode=-1\n" +
                      "[Big]\nBgFillMode=-1\nCascadeSize=60\n[Fixed10]\nBgFillMode=-1\nCascadeSize=10\n" +
                      "[Bar]\nBgFillMode=-1\nJob=1\nObjType=6\n" + extra;
    dlg.Open(folder_, xdl, w, h);
  }
  // Numbers have to run from 1 without a gap, since the loading of sons stops at the first number
  // that is missing.
  static std::string Son(int n, const std::string& name, const std::string& type, const std::string& more = "") {
    return "[Box_Son" + std::to_string(n) + "]\nName=" + name + "\nType=" + type + "\n" + more;
  }
  // Looks up without creating, so a wrong name gives null and not a new, unplaced object.
  XDialogObject* Obj(const std::string& name) { return dlg.FindObject("Dialog.Box." + name, false); }

  TestDialog dlg;
  std::string folder_;
  std::string swapMode = "0";
  std::string boxExtra;
};

TEST_F(Layout, CascadeRowsShareTheirBoundaryAcrossAndStackDown) {
  // Direction 1: sizes 10, 0, 0 in 101 pixels; the flexible size is 45, adjacent rows share a column.
  Open("CascadeSonsDirection=1", Son(1, "A", "Fixed10") + Son(2, "B", "Item") + Son(3, "C", "Item"), "0,0,100,50");
  ASSERT_TRUE(dlg.Paint());
  // The area 0 to 100 has 101 pixels. The fixed 10 leaves 91 for two flexible sons, 45 each with
  // the odd one cut. A takes 0 to 9, B starts on A's last column and ends at 9+44=53, and C ends
  // at 97, which leaves three columns unused.
  EXPECT_EQ(Obj("A")->rect.left, 0);
  EXPECT_EQ(Obj("A")->rect.right, 9);
  EXPECT_EQ(Obj("B")->rect.left, 9);
  EXPECT_EQ(Obj("B")->rect.right, 53);
  EXPECT_EQ(Obj("C")->rect.left, 53);
  EXPECT_EQ(Obj("C")->rect.right, 97);
  EXPECT_EQ(Obj("C")->rect.bottom, 50);
}

TEST_F(Layout, CascadeDownwardsStacksWithoutSharing) {
  Open("CascadeSonsDirection=2", Son(1, "A", "Fixed10") + Son(2, "B", "Item") + Son(3, "C", "Item"), "0,0,50,100");
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Obj("A")->rect, (XRect{0, 0, 50, 9}));
  // Downwards each son starts one pixel after the one before: 10 to 54 and 55 to 99, again 45 each
  // out of 91.
  EXPECT_EQ(Obj("B")->rect, (XRect{0, 10, 50, 54}));
  EXPECT_EQ(Obj("C")->rect, (XRect{0, 55, 50, 99}));
}

TEST_F(Layout, CascadeFromTheFarSides) {
  Open("CascadeSonsDirection=3", Son(1, "A", "Fixed10") + Son(2, "B", "Fixed10"), "0,0,100,50");
  ASSERT_TRUE(dlg.Paint());
  // Counted from the right edge: 100-9=91. The next son ends on that same column, as in direction
  // 1.
  EXPECT_EQ(Obj("A")->rect.left, 91);
  EXPECT_EQ(Obj("A")->rect.right, 100);
  EXPECT_EQ(Obj("B")->rect.right, 91);  // shared column
}

TEST_F(Layout, WrappingPutsTwoFortyPixelItemsInARowOfHundred) {
  // CascadeSize is the height of a row here and CascadeSize2 the width of an item. Two items take
  // 80 of the 100 pixels and a third would end at 119, so it opens the next row 20 lower.
  Open("CascadeSonsDirection=5",
       Son(1, "A", "W") + Son(2, "B", "W") + Son(3, "C", "W") + Son(4, "D", "W") + Son(5, "E", "W"), "0,0,99,199", 300,
       250, "[W]\nBgFillMode=-1\nCascadeSize=20\nCascadeSize2=40\n");
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Obj("A")->rect, (XRect{0, 0, 39, 19}));
  EXPECT_EQ(Obj("B")->rect, (XRect{40, 0, 79, 19}));
  EXPECT_EQ(Obj("C")->rect, (XRect{0, 20, 39, 39}));
  EXPECT_EQ(Obj("D")->rect, (XRect{40, 20, 79, 39}));
  EXPECT_EQ(Obj("E")->rect.top, 40);
}

TEST_F(Layout, WrappingRightToLeft) {
  Open("CascadeSonsDirection=6", Son(1, "A", "W") + Son(2, "B", "W") + Son(3, "C", "W"), "0,0,99,199", 300, 250,
       "[W]\nBgFillMode=-1\nCascadeSize=20\nCascadeSize2=40\n");
  ASSERT_TRUE(dlg.Paint());
  // The first item touches the right edge, and rows fill leftwards. The 20 pixels left over are on
  // the left, and the third item starts again at the right.
  EXPECT_EQ(Obj("A")->rect, (XRect{60, 0, 99, 19}));
  EXPECT_EQ(Obj("B")->rect, (XRect{20, 0, 59, 19}));
  EXPECT_EQ(Obj("C")->rect, (XRect{60, 20, 99, 39}));
}

TEST_F(Layout, HeaderRowsAndRowMargins) {
  Open("CascadeSonsDirection=2\nCascadeHdrMargines=2,1,2,1\nCascadeDataMargines=5,0,0,0\nCascadeFixedMargines=3,4,3,4",
       Son(1, "H", "Header") + Son(2, "A", "Fixed10"), "0,0,100,100", 300, 200,
       "[Header]\nBgFillMode=-1\nObjType=2\nJob=4\n");
  ASSERT_TRUE(dlg.Paint());
  // Header rows are 32 high and lose the header margins; the area loses the fixed margins.
  EXPECT_EQ(Obj("H")->rect, (XRect{3 + 2, 4 + 1, 97 - 2, 4 + 31 - 1}));
  // The data row starts below the full 32 pixels of the header row, 4+32=36, whatever the header's
  // own margins are. The data margins take 5 off its left side only.
  EXPECT_EQ(Obj("A")->rect, (XRect{3 + 5, 36, 97, 45}));
  // The stored area has lost only the fixed margins; the row margins are applied to each row
  // later.
  EXPECT_EQ(dlg.FindObject("Dialog.Box", false)->cascadeArea, (XRect{3, 4, 97, 96}));
}

TEST_F(Layout, ScrollBarMarginIsLeftOutWhileTheContentFits) {
  // The right margin of 12 is kept for the scroll bar. Where no bar is needed the rows get this
  // strip back.
  const std::string keys = "CascadeSonsDirection=2\nCascadeFixedMargines=0,0,12,0\nCascadeScrollHideLocation=3";
  const std::string bar = Son(9, "Bar", "Bar", "Location=0*,0,0*,0*\n");
  // Two rows of 60 in 100 pixels overflow; one fits.
  Open(keys, Son(1, "A", "Big") + "[Box_Son2]\nName=Bar\nType=Bar\nLocation=12*,0,0*,0*\n", "0,0,99,99");
  ASSERT_TRUE(dlg.Paint());
  // A single row of 60 fits into 100, so the row runs to the full right edge and the bar is
  // hidden.
  EXPECT_EQ(Obj("A")->rect.right, 99);
  EXPECT_FALSE(Obj("Bar")->CscdVsbl);
  skintest::RemoveTree(folder_);
  // The same keys with two rows of 60, which is 20 more than fits.
  TestDialog second;
  std::string xdl =
      "[Dialog]\nBgFillMode=-1\n[Dialog_Son1]\nName=Box\nType=Box\nLocation=0,0,99,99\n[Box]\n" + keys +
      "\n[Box_Son1]\nName=A\nType=Big\n[Box_Son2]\nName=B\nType=Big\n[Box_Son3]\nName=Bar\nType=Bar\n"
      "Location=12*,0,0*,0*\n[Big]\nBgFillMode=-1\nCascadeSize=60\n[Bar]\nBgFillMode=-1\nJob=1\nObjType=6\n";
  second.Open(folder_, xdl, 300, 200);
  ASSERT_TRUE(second.Paint());
  XDialogObject* a = second.FindObject("Dialog.Box.A", false);
  XDialogObject* barObj = second.FindObject("Dialog.Box.Bar", false);
  // 99-12=87: now the margin counts and the bar stands in it.
  EXPECT_EQ(a->rect.right, 87);
  EXPECT_TRUE(barObj->CscdVsbl);
  XDialogSlider* slider = barObj->GetSlider();
  EXPECT_EQ(slider->minimum, 20);  // 120 - 100 to scroll, a vertical slider runs from it down to 0
  EXPECT_EQ(slider->maximum, 0);
  EXPECT_EQ(slider->step, 2);
  (void)bar;
}

TEST_F(Layout, ScrollOffsetMovesTheRowsAndIsKeptWithinTheOverflow) {
  Open("CascadeSonsDirection=2",
       Son(1, "A", "Big") + Son(2, "B", "Big") + Son(3, "Bar", "Bar", "Location=12*,0,0*,0*\n"), "0,0,99,99");
  XDialogObject* box = dlg.FindObject("Dialog.Box", false);
  // Stored before the paint, because the layout in the paint is what knows the overflow and cuts
  // the offset to it.
  box->scroll.y = 50;  // more than the 20 pixels there are
  ASSERT_TRUE(dlg.Paint());
  // The limited value is written back to the object, so the extra 30 pixels do not have to be
  // scrolled back later.
  EXPECT_EQ(box->scroll.y, 20);
  EXPECT_EQ(Obj("A")->rect.top, -20);
  // The second row would start at 60 without the offset; 60-20=40.
  EXPECT_EQ(Obj("B")->rect.top, 40);
}

TEST_F(Layout, PagesMaskShowsASonOnlyOnItsPage) {
  // The mask has one bit per page, counted from 0, so 2 stands for page 1. The second son has no
  // mask and is on every page.
  Open("", Son(1, "P1", "Item", "Location=0,0,10,10\nPagesMask=2\n") + Son(2, "All", "Item", "Location=20,0,30,10\n"));
  XDialogObject* box = dlg.FindObject("Dialog.Box", false);
  box->LocalCurPage = 0;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Obj("All")->rect.left, 20);
  box->LocalCurPage = 1;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Obj("P1")->rect, (XRect{0, 0, 10, 10}));
  box->LocalCurPage = 5;
  // P1 still has its rectangle from page 1. Unplacing first makes sure that what is checked below
  // comes from the paint on page 5, where 2 has no bit.
  dlg.UnplaceSons(box);
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Obj("P1")->rect.left, kNotPlaced);
}

TEST_F(Layout, TopSonsAreDrawnAgainOverTheirSiblings) {
  Open("", Son(1, "Under", "Red", "Location=0,0,20,20\n") + Son(2, "Over", "Blue", "Location=10,10,30,30\n"),
       "0,0,100,100", 300, 200,
       "[Red]\nBgFillMode=-1\nBgColor1=255,0,0\nTop=1\n[Blue]\nBgFillMode=-1\nBgColor1=0,0,255\n");
  // Sons are drawn in order, so blue would win in the overlap from 10 to 20. Top=1 has the red one
  // drawn once more after its siblings.
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(dlg.canvas.GetPixel(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(dlg.canvas.GetPixel(25, 25), RGB(0, 0, 255));
}

TEST_F(Layout, SonOutsideItsParentIsNotPlaced) {
  // The first lies wholly to the right of its parent, and the second has its right edge before its
  // left one. Neither has any area to draw, so both stay unplaced.
  Open("", Son(1, "Out", "Item", "Location=200,0,220,10\n") + Son(2, "Empty", "Item", "Location=10,10,5,5\n"),
       "0,0,100,100");
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(Obj("Out")->rect.left, kNotPlaced);
  EXPECT_EQ(Obj("Empty")->rect.left, kNotPlaced);
}

TEST_F(Layout, SwapOutModeTwoShowsTheControlOnItsObjectAndHidesItOnOtherPages) {
  FakeControl button(7);
  // The control is registered before the dialog opens, so that the object with its item number can
  // find it.
  dlg.controls.push_back(&button);
  swapMode = "2";
  Open("", Son(1, "B", "Item", "Location=10,20,49,39\nDlgItemId=7\nDlgItemLocation=1\nPagesMask=1\n"));
  XDialogObject* box = dlg.FindObject("Dialog.Box", false);
  box->LocalCurPage = 0;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_TRUE(button.visible);
  // The control's rectangle has exclusive right and bottom edges, so it ends one pixel beyond the
  // object's inclusive 49,39.
  EXPECT_EQ(button.GetRect(), (XRect{10, 20, 50, 40}));
  box->LocalCurPage = 1;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_FALSE(button.visible);
  // Going back has to undo the hiding, not just move the control to its place.
  box->LocalCurPage = 0;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_TRUE(button.visible);
}

TEST_F(Layout, SwapOutModeZeroMovesTheControlTwentyThousandPixelsOffAndBack) {
  FakeControl button(7, XRect{5, 5, 25, 15});
  dlg.controls.push_back(&button);
  // No DlgItemLocation is given, so the control keeps its own place and does not take the
  // object's.
  Open("", Son(1, "B", "Item", "Location=10,20,49,39\nDlgItemId=7\nPagesMask=1\n"));
  XDialogObject* box = dlg.FindObject("Dialog.Box", false);
  box->LocalCurPage = 1;
  ASSERT_TRUE(dlg.Paint());
  // Every edge is moved by 20000, for example 5-20000=-19995, so the size is kept and moving back
  // needs no stored rectangle.
  EXPECT_EQ(button.GetRect(), (XRect{-19995, -19995, -19975, -19985}));
  // A second shift would give -39995, and the single shift back would no longer bring the control
  // home.
  ASSERT_TRUE(dlg.Paint());  // never twice
  EXPECT_EQ(button.GetRect().left, -19995);
  box->LocalCurPage = 0;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(button.GetRect(), (XRect{5, 5, 25, 15}));
}

TEST_F(Layout, SwapOutModeOneDisablesAndMovesTheFocusAway) {
  FakeControl first(5), button(7), last(9);
  dlg.controls = {&first, &button, &last};
  swapMode = "1";
  Open("", Son(1, "B", "Item", "Location=10,20,49,39\nDlgItemId=7\nPagesMask=1\n"));
  XDialogObject* box = dlg.FindObject("Dialog.Box", false);
  box->LocalCurPage = 1;
  // Cleared so that the focus found after the paint can only have been set by it.
  first.focused = last.focused = false;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_FALSE(button.enabled);
  // A disabled control must not hold the focus, so exactly one of its neighbours gets it. Both are
  // one step away in the list here.
  EXPECT_TRUE(first.focused || last.focused);
  EXPECT_FALSE(first.focused && last.focused);
  EXPECT_TRUE(last.focused);  // on a tie the following one
}

}  // namespace
