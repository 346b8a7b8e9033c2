// The passing notice's clock and face.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "platform/CodePage.h"
#include "skin/dialogs/AutoHidePopupMessageCore.h"

namespace {

using Popup = Fake<AutoHidePopupMessageCore>;

// Ticks until the popup ends (at most limit); returns the elapsed time at the end, -1 if none.
int RunUntilEnd(Popup& popup, FakeCtrlKey& ctrl, int releaseAtMs, int limit = 100) {
  // The release is checked before the tick, so Ctrl let go at 1,200 ms is first seen by the tick
  // that brings the clock to 1,250. A negative releaseAtMs leaves the key as it is. The default
  // limit of 100 ticks stands for five seconds at 50 ms each.
  for (int i = 0; i < limit && !popup.Ended(); ++i) {
    if (releaseAtMs >= 0 && popup.ElapsedMs() >= releaseAtMs) ctrl.held = false;
    popup.OnPopupTick();
  }
  return popup.Ended() ? popup.ElapsedMs() : -1;
}

// Nine ticks of 50 ms give 450 and leave it open; the tenth reaches 500 and closes it, so the
// limit itself counts as reached.
TEST(AutoHidePopup, EndsAtTheTickWhereHalfASecondIsReached) {
  FakeCtrlKey ctrl;
  Popup popup;
  popup.StartPopup();
  ASSERT_TRUE(popup.Running(AutoHidePopupMessageCore::kTimerId));
  EXPECT_EQ(popup.starts.back().second, 50);
  for (int i = 0; i < 9; ++i) popup.OnPopupTick();
  EXPECT_FALSE(popup.Ended()) << "still open at 450 ms";
  popup.OnPopupTick();
  ASSERT_EQ(popup.ends, std::vector<int>{kIdCancel});
  EXPECT_EQ(popup.ElapsedMs(), 500);
}

TEST(AutoHidePopup, CtrlHeldKeepsItOpenUntilTheTickAfterTheRelease) {
  FakeCtrlKey ctrl;
  ctrl.held = true;
  Popup popup;
  popup.StartPopup();
  // Released at 1,200 ms: the next tick (1,250 ms) closes it.
  EXPECT_EQ(RunUntilEnd(popup, ctrl, 1200), 1250);
  EXPECT_EQ(popup.ends, std::vector<int>{kIdCancel});
}

// After six ticks the first popup is at 300 ms. Four more bring it to 500 and end it, while the
// second, started in between, is only at 200. A clock shared by both would fail here.
TEST(AutoHidePopup, TwoPopupsKeepTheirOwnClocks) {
  FakeCtrlKey ctrl;
  Popup first, second;
  first.StartPopup();
  for (int i = 0; i < 6; ++i) first.OnPopupTick();
  second.StartPopup();  // must not reset the first one's clock
  EXPECT_EQ(first.ElapsedMs(), 300);
  EXPECT_EQ(second.ElapsedMs(), 0);
  for (int i = 0; i < 4; ++i) {
    first.OnPopupTick();
    second.OnPopupTick();
  }
  EXPECT_TRUE(first.Ended());
  EXPECT_FALSE(second.Ended());
}

// The black frame is one pixel wide along the client's edge: row 117 is frame and row 116 is
// already fill. The text hangs centred at 364 / 2 = 182 and starts at 118 / 2 - 10 = 49.
TEST(AutoHidePopup, PaintsTheFrameAndTheCentredWhiteText) {
  RecordingPainter painter;
  Popup popup;
  popup.text = cp1255::W("המקום לא נמצא");
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(364, 118, RGB(1, 2, 3)));
  const XRect client{0, 0, 364, 118};
  popup.PaintPopup(&dc, client);
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(186, 0, 96));
  EXPECT_EQ(dc.GetPixel(200, 60), RGB(186, 0, 96));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(363, 50), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(100, 117), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(100, 116), RGB(186, 0, 96));
  ASSERT_EQ(painter.drawn.size(), 1u);
  const DrawnText& t = painter.drawn[0];
  EXPECT_EQ(t.x, 182);
  EXPECT_EQ(t.y, 49);
  EXPECT_EQ(t.text, popup.text);
  EXPECT_EQ(t.align & kTaHorizontalMask, kTaCenter);
  EXPECT_EQ(t.color, RGB(255, 255, 255));
  EXPECT_EQ(t.bkMode, kTransparent);
  EXPECT_EQ(t.font, nullptr) << "the default font";
}

TEST(AutoHidePopup, OddClientEdgesAreHalvedOneByOne) {
  RecordingPainter painter;
  Popup popup;
  popup.text = "x";
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(50, 50, 0));
  popup.PaintPopup(&dc, XRect{3, 5, 21, 41});
  ASSERT_EQ(painter.drawn.size(), 1u);
  // Halving each edge first gives 1 + 10 = 11, where halving the sum 24 would give 12. In the same
  // way y is 2 + 20 - 10 = 12 and not 13.
  EXPECT_EQ(painter.drawn[0].x, 3 / 2 + 21 / 2);
  EXPECT_EQ(painter.drawn[0].y, 5 / 2 + 41 / 2 - 10);
}

// Either of the two modes is enough for the popup, but a held Ctrl overrides them both.
TEST(AutoHideMessage, ThePopupOnlyInAnEditingModeWithoutCtrl) {
  struct Case {
    bool ctrl, a, b, popup;
  } cases[] = {
      {false, false, false, false}, {false, true, false, true}, {false, false, true, true},
      {false, true, true, true},    {true, true, false, false}, {true, false, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(NoticeUsesPopup(c.ctrl, c.a, c.b), c.popup) << c.ctrl << c.a << c.b;
}

}  // namespace
