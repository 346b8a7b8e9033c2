#include "foundation/tabs/NiceTabCtrl.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cstdlib>
#include <vector>

#include "foundation/draw/DrawUtils.h"

namespace {

// Records what the strip asks its tabs to draw.
class RecordingStrip : public NiceTabCtrl {
 public:
  using NiceTabCtrl::NiceTabCtrl;
  struct Call {
    int item;
    bool selected;
    TabRect rect;
  };
  std::vector<Call> calls;

 protected:
  void DrawItem(const TabDrawItem& item) override { calls.push_back({item.item, item.selected, item.rect}); }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

class NiceTabCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(1400, 0), wxSize(500, 240));
    strip = new RecordingStrip(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 200));
    for (const char* caption : {"     .First ", "     .Second ", "     .Third "})
      strip->InsertItem(strip->GetItemCount(), caption, 0, nullptr);
  }
  void TearDown() override { delete frame; }
  // Draws until a drawing is not discarded; returns the drawings it took.
  int Draw() {
    bitmap = wxBitmap(420, 220, 24);
    for (int n = 1; n <= 3; ++n) {
      wxMemoryDC dc(bitmap);
      strip->calls.clear();
      if (strip->DrawTabs(dc)) {
        dc.SelectObject(wxNullBitmap);
        image = bitmap.ConvertToImage();
        return n;
      }
    }
    return 0;
  }
  COLORREF Pixel(int x, int y) const { return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); }
  wxFrame* frame = nullptr;
  RecordingStrip* strip = nullptr;
  wxBitmap bitmap;
  wxImage image;
};

}  // namespace

TEST_F(NiceTabCtrlTest, AnotherSelectionDiscardsOneDrawing) {
  EXPECT_EQ(strip->GetCurSel(), 0);  // the first tab of an empty strip
  EXPECT_EQ(Draw(), 2);
  EXPECT_EQ(Draw(), 1);
  strip->SetCurSel(1);
  EXPECT_EQ(Draw(), 2);
  // The discarded drawing drew only the selected tab; the full one every tab, the selected
  // tab last (on top) and the others from the last to the first.
  ASSERT_EQ(strip->calls.size(), 3u);
  EXPECT_EQ(strip->calls[0].item, 2);
  EXPECT_EQ(strip->calls[1].item, 0);
  EXPECT_EQ(strip->calls[2].item, 1);
  EXPECT_FALSE(strip->calls[0].selected);
  EXPECT_TRUE(strip->calls[2].selected);
}

TEST_F(NiceTabCtrlTest, TabRectangles) {
  strip->SetCurSel(1);
  TabRect item0, item1, tab0, tab1;
  ASSERT_TRUE(strip->GetItemRect(0, item0));
  ASSERT_TRUE(strip->GetItemRect(1, item1));
  ASSERT_TRUE(strip->GetTabRect(0, tab0));
  ASSERT_TRUE(strip->GetTabRect(1, tab1));
  EXPECT_EQ(item0.left, 2);
  EXPECT_EQ(item1.left, item0.right - 2);  // the selected tab reaches 2 pixels further out
  EXPECT_EQ(tab0.bottom, item0.bottom + 4);
  EXPECT_EQ(tab1.top, item1.top + 4);
  EXPECT_FALSE(strip->GetTabRect(3, tab0));
  EXPECT_EQ(strip->HitTest(wxPoint(item0.left + 5, 10)), 0);
  EXPECT_EQ(strip->HitTest(wxPoint(item1.left + 5, 10)), 1);
  EXPECT_EQ(strip->HitTest(wxPoint(5, 100)), -1);
  Draw();
  // The first tab is drawn from 2 pixels left of its item rectangle.
  EXPECT_EQ(strip->calls[1].item, 0);
  EXPECT_EQ(strip->calls[1].rect.left, 0);
  EXPECT_EQ(strip->calls[1].rect.bottom, tab0.bottom - 2);
  EXPECT_EQ(strip->calls[2].rect.top, tab1.top - 2);
  EXPECT_EQ(strip->calls[2].rect.bottom, tab1.bottom + 2);
}

TEST_F(NiceTabCtrlTest, GradientTabsAndThePlainSelectedFill) {
  const COLORREF base = 0xFF9600;
  Draw();
  TabRect sel = strip->calls.back().rect;
  TabRect other = strip->calls.front().rect;  // tab 2
  // The selected tab: the top band is the lighter blend, the frame below the bottom colour.
  EXPECT_EQ(Pixel(sel.left + 10, sel.top + 1), BlendColors(kWhite, base, 10));
  EXPECT_EQ(Pixel(200, 150), BlendColors(kWhite, base, 5));
  EXPECT_EQ(Pixel(other.left + 10, other.top + 1), BlendColors(kWhite, base, 20));
  EXPECT_NE(Pixel(sel.left + 10, sel.top + 1), Pixel(sel.left + 10, sel.bottom - 2));
  // Left of the first tab's outline and above the tabs: the strip's background.
  COLORREF background = Pixel(399, 0);
  EXPECT_NE(background, BlendColors(kWhite, base, 5));
  // The first tab, drawn 2 pixels further left, starts with its outline at x 0.
  EXPECT_NE(Pixel(0, 12), background);

  const COLORREF fill = RGB(250, 240, 200);
  strip->SetSelectedFill(fill);
  EXPECT_EQ(Draw(), 1);  // the fill alone changes neither the selection nor the scroll
  EXPECT_EQ(Pixel(sel.left + 10, sel.top + 1), fill);
  EXPECT_EQ(Pixel(sel.left + 10, sel.bottom - 2), fill);
  EXPECT_EQ(Pixel(200, 150), fill);
  EXPECT_EQ(Pixel(other.left + 10, other.top + 1), BlendColors(kWhite, base, 20));
  // The outline of the selected tab runs around the page frame.
  COLORREF line = BlendColors(BlendColors(base, RGB(0, 0, 0), 30), kWhite, 40);
  auto near = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 40 && std::abs(GetGValue(a) - GetGValue(b)) < 40 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 40;
  };
  EXPECT_TRUE(near(Pixel(0, 150), line));
  EXPECT_TRUE(near(Pixel(200, 199), line));
  image.SaveFile("/tmp/nicetab.png", wxBITMAP_TYPE_PNG);
  EXPECT_TRUE(near(Pixel(200, sel.bottom), line));

  strip->SetTabColors(0xE06E00);
  strip->SetSelectedFill(kNoColor);
  Draw();
  EXPECT_EQ(Pixel(200, 150), BlendColors(kWhite, 0xE06E00, 5));
}

TEST_F(NiceTabCtrlTest, TabsOutOfViewScrollTheSelectionIn) {
  for (int i = 0; i < 20; ++i) strip->InsertItem(strip->GetItemCount(), "     .Another tab ", 0, nullptr);
  strip->SetCurSel(0);
  Draw();
  TabRect first;
  strip->GetItemRect(0, first);
  EXPECT_EQ(first.left, 0);
  strip->SetCurSel(22);
  // The tabs moved: one drawing is discarded.
  EXPECT_EQ(Draw(), 2);
  TabRect last;
  strip->GetItemRect(22, last);
  EXPECT_LE(last.right, 400);
  EXPECT_GT(last.left, 0);
  strip->GetItemRect(0, first);
  EXPECT_LT(first.left, 0);
  // Deleting the selected tab leaves none selected; one before it moves the selection.
  strip->SetCurSel(5);
  strip->DeleteItem(2);
  EXPECT_EQ(strip->GetCurSel(), 4);
  strip->DeleteItem(4);
  EXPECT_EQ(strip->GetCurSel(), -1);
  EXPECT_EQ(strip->InsertItem(-1, "x", 0, nullptr), -1);
  int count = strip->GetItemCount();
  EXPECT_EQ(strip->InsertItem(1000, "x", 0, nullptr), count);
}

TEST_F(NiceTabCtrlTest, AClickSelectsTheTabAndTellsTheParent) {
  std::vector<int> told;
  frame->Bind(EVT_TAB_SELCHANGE, [&](wxCommandEvent& e) { told.push_back(e.GetInt()); });
  auto click = [&](int pos) {
    TabRect r;
    strip->GetItemRect(pos, r);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(r.left + 8, r.top + 8));
    down.SetEventObject(strip);
    strip->ProcessWindowEvent(down);
  };
  click(2);
  click(2);  // the selected tab again: nothing to tell
  click(1);
  EXPECT_EQ(told, (std::vector<int>{2, 1}));
  EXPECT_EQ(strip->GetCurSel(), 1);
}

TEST_F(NiceTabCtrlTest, RightToLeftTheFirstTabStandsAtTheRightAndIsDrawnMirrored) {
  Draw();
  TabRect ltr0, ltr1;
  strip->GetItemRect(0, ltr0);
  strip->GetItemRect(1, ltr1);
  std::vector<RecordingStrip::Call> ltrCalls = strip->calls;
  strip->SetRightToLeft(true);
  EXPECT_TRUE(strip->IsRightToLeft());
  Draw();
  TabRect rtl0, rtl1;
  strip->GetItemRect(0, rtl0);
  strip->GetItemRect(1, rtl1);
  EXPECT_EQ(rtl0, (TabRect{400 - ltr0.right, ltr0.top, 400 - ltr0.left, ltr0.bottom}));
  EXPECT_EQ(rtl1, (TabRect{400 - ltr1.right, ltr1.top, 400 - ltr1.left, ltr1.bottom}));
  EXPECT_GT(rtl0.left, rtl1.left);
  // What DrawItem gets is the mirrored rectangle, and GetDrawnRect says the same.
  ASSERT_EQ(strip->calls.size(), ltrCalls.size());
  for (std::size_t i = 0; i < ltrCalls.size(); ++i) {
    const TabRect& l = ltrCalls[i].rect;
    EXPECT_EQ(strip->calls[i].rect, (TabRect{400 - l.right, l.top, 400 - l.left, l.bottom})) << i;
    TabRect drawn;
    ASSERT_TRUE(strip->GetDrawnRect(strip->calls[i].item, drawn));
    EXPECT_EQ(drawn, strip->calls[i].rect) << i;
  }
  // The shape's slant is on the left of each tab: the pixels of a row are those of the
  // left-to-right drawing, mirrored (a slanted outline may fall one pixel apart where the
  // line is drawn the other way: a few pixels at each tab edge).
  wxImage rtlImage = image;
  strip->SetRightToLeft(false);
  Draw();
  for (int y : {4, 12, 20}) {
    int differ = 0;
    for (int x = 0; x < 400; ++x)
      if (RGB(rtlImage.GetRed(399 - x, y), rtlImage.GetGreen(399 - x, y), rtlImage.GetBlue(399 - x, y)) != Pixel(x, y))
        ++differ;
    EXPECT_LE(differ, 3 * strip->GetItemCount()) << y;
  }
  // The tab's left side is its slant: at the top row the first tab's fill begins further
  // right than its rectangle.
  EXPECT_EQ(
      RGB(rtlImage.GetRed(rtl0.left + 1, 3), rtlImage.GetGreen(rtl0.left + 1, 3), rtlImage.GetBlue(rtl0.left + 1, 3)),
      Pixel(ltr0.right - 2, 3));
  // A click selects the tab under it where it stands now.
  strip->SetRightToLeft(true);
  EXPECT_EQ(strip->HitTest(wxPoint(rtl1.left + 8, 12)), 1);
  EXPECT_EQ(strip->HitTest(wxPoint(ltr1.left + 8, 12)), -1);
}

TEST_F(NiceTabCtrlTest, TooManyTabsGetArrowsAndTheWheelAndEveryTabCanBeReached) {
  EXPECT_FALSE(strip->HasScrollArrows());
  EXPECT_EQ(strip->ScrollArrowRect(true), TabRect{});
  for (int i = 0; i < 12; ++i) strip->InsertItem(strip->GetItemCount(), "     .Another tab ", 0, nullptr);
  const int count = strip->GetItemCount();
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    strip->SetRightToLeft(rtl);
    strip->SetCurSel(0);
    ASSERT_TRUE(strip->HasScrollArrows());
    EXPECT_EQ(strip->GetScrollOffset(), 0);
    // The arrows stand at the far end of the strip: the right left to right, the left right to left.
    TabRect towardLast = strip->ScrollArrowRect(true);
    TabRect towardFirst = strip->ScrollArrowRect(false);
    if (rtl) {
      EXPECT_EQ(towardLast.left, 0);
      EXPECT_EQ(towardFirst.left, towardLast.right);
    } else {
      EXPECT_EQ(towardLast.right, 400);
      EXPECT_EQ(towardFirst.right, towardLast.left);
    }
    auto send = [&](wxEventType type, wxPoint at, int rotation = 0) {
      wxMouseEvent e(type);
      e.SetPosition(at);
      e.m_wheelRotation = rotation;
      e.m_wheelDelta = 120;
      e.SetEventObject(strip);
      strip->ProcessWindowEvent(e);
    };
    auto middle = [](const TabRect& r) { return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    // A click on an arrow is no click on the tab under it.
    send(wxEVT_LEFT_DOWN, middle(towardLast));
    EXPECT_EQ(strip->GetCurSel(), 0);
    EXPECT_GT(strip->GetScrollOffset(), 0);
    EXPECT_EQ(strip->HitTest(middle(towardLast)), -1);
    // The wheel turned down moves on toward the last tab until the last one is in view.
    for (int n = 0; n < 100; ++n) send(wxEVT_MOUSEWHEEL, wxPoint(200, 12), -120);
    TabRect last;
    strip->GetItemRect(count - 1, last);
    const int areaLeft = rtl ? towardFirst.right : 0;
    const int areaRight = rtl ? 400 : towardFirst.left;
    EXPECT_GE(last.left, areaLeft);
    EXPECT_LE(last.right, areaRight);
    // The last tab is clicked where it is seen.
    send(wxEVT_LEFT_DOWN, wxPoint((last.left + last.right) / 2, 12));
    EXPECT_EQ(strip->GetCurSel(), count - 1);
    // Turned up, the wheel goes back to the first tab; the arrow toward the first too.
    int far = strip->GetScrollOffset();
    send(wxEVT_LEFT_DOWN, middle(towardFirst));
    EXPECT_LT(strip->GetScrollOffset(), far);
    for (int n = 0; n < 100; ++n) send(wxEVT_MOUSEWHEEL, wxPoint(200, 12), 120);
    EXPECT_EQ(strip->GetScrollOffset(), 0);
    TabRect first;
    strip->GetItemRect(0, first);
    EXPECT_GE(first.left, rtl ? areaLeft : 0);
    EXPECT_LE(first.right, 400);
    // Selecting a tab brings it into view again.
    strip->SetCurSel(count - 1);
    strip->GetItemRect(count - 1, last);
    EXPECT_GE(last.left, areaLeft);
    EXPECT_LE(last.right, areaRight);
  }
}
