// The search progress dialog against a fake search: its bar, its texts, stopping and closing.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "platform/CodePage.h"
#include "skin/dialogs/ProgressBarCore.h"
#include "skin/dialogs/SearchProgress.h"

namespace {

// A search whose state the test sets. It registers itself as the program's search service and
// takes itself out again at the end, so a dialog that is ticked later finds no search.
class FakeSearch : public SearchProgressService {
 public:
  FakeSearch() { SetSearchProgressService(this); }
  ~FakeSearch() override { SetSearchProgressService(nullptr); }
  bool ProgressText() override {
    ++polls;
    // A finished search leaves the shared progress value and texts as they were. The true it
    // returns is what makes the dialog end.
    if (finished) return true;
    g_SearchProgress = progress;
    g_SearchProgressScanned = "scanned";
    g_SearchProgressBooks = "books";
    g_SearchProgressHits = "hits";
    return false;
  }
  // Counts the request and nothing more: the search keeps running until the test sets finished.
  // This separates asking for a stop from the end of the dialog.
  void Stop() override { ++stops; }
  bool finished = false;
  double progress = 0;
  int polls = 0;
  int stops = 0;
};

using Progress = Fake<ProgressBarCore>;
// The width used for the boundaries is 301, which is 320 - 20 + 1.
const XRect kBar{20, 14, 320, 36};  // as the control's window rectangle gives it

bool IsBarColour(COLORREF c) {
  // Between the dark and the light bar colour in every channel.
  auto in = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
  // Blue is 255 in both bar colours, so red and green carry the gradient. White fails the test
  // through its red of 255.
  return in(GetRValue(c), 93, 165) && in(GetGValue(c), 148, 208) && in(GetBValue(c), 255, 255);
}

TEST(ProgressBar, TheBarIsNeverLessThanFivePercentAndFullFrom95) {
  // The bar grows from the right edge to the left. The filled share f is the progress plus 0.05,
  // held between 0 and 1: for 0.4 it is 0.45, and 320 - 135.45 cuts down to 184. From 0.95 on the
  // boundary is 19, left of the bar, and no white remains. For -3 it is 320 and nothing is filled.
  struct Case {
    double progress;
    int boundary;  // m = R - W * f
  } cases[] = {
      {0.0, static_cast<int>(320 - 301 * 0.05)},
      {0.4, static_cast<int>(320 - 301 * 0.45)},
      {0.95, 320 - 301},
      {1.5, 320 - 301},
      {-3.0, static_cast<int>(320 - 301 * 0.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    DibCanvas dc;
    ASSERT_TRUE(dc.Create(340, 60, RGB(200, 230, 255)));
    ProgressBarCore::DrawBar(&dc, kBar, c.progress);
    const int m = c.boundary;
    const int mid = (kBar.top + kBar.bottom) / 2;
    // Filled from m to the right edge (the last column is left to the outline's side).
    if (m + 1 < kBar.right) {
      EXPECT_TRUE(IsBarColour(dc.GetPixel(m + 1, mid)));
      EXPECT_TRUE(IsBarColour(dc.GetPixel(kBar.right - 1, mid)));
    }
    // White from the left edge up to m.
    for (int x = kBar.left; x <= std::min(m, kBar.right - 1); ++x)
      ASSERT_EQ(dc.GetPixel(x, mid), RGB(255, 255, 255)) << x;
    // The outline around it.
    EXPECT_EQ(dc.GetPixel(kBar.left - 1, mid), RGB(0, 93, 172));
    // The right and bottom values lie just outside the bar's area, so the outline is drawn on
    // them, while on the left and at the top it lies one pixel before.
    EXPECT_EQ(dc.GetPixel(kBar.right, mid), RGB(0, 93, 172));
    EXPECT_EQ(dc.GetPixel(100, kBar.top - 1), RGB(0, 93, 172));
    EXPECT_EQ(dc.GetPixel(100, kBar.bottom), RGB(0, 93, 172));
  }
}

TEST(ProgressBar, TheBarIsDarkAtTheEdgesAndLightThirtyPercentDown) {
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(340, 60, 0));
  const XRect bar{20, 10, 320, 50};
  ProgressBarCore::DrawBar(&dc, bar, 1.0);
  // The gradient's first band lies next to the dark colour.
  COLORREF top = dc.GetPixel(200, 10);
  EXPECT_TRUE(IsBarColour(top));
  EXPECT_LE(GetRValue(top), 100);
  // The bar is 40 pixels high and 30 percent of that is 12, so the lightest row is expected near y
  // 22.
  COLORREF light = dc.GetPixel(200, 10 + 12);
  EXPECT_GE(GetRValue(light), 150);
  EXPECT_GE(GetGValue(light), 195);
  COLORREF low = dc.GetPixel(200, 48);
  EXPECT_LE(GetRValue(low), 110);
}

TEST(ProgressBar, PaintsTheBackgroundAndThreeRightAlignedLines) {
  // Must be in place before the painting, since it catches the text calls that the checks below
  // read. The progress values are set directly, as painting needs no search.
  RecordingPainter painter;
  g_SearchProgress = 0.4;
  g_SearchProgressScanned = cp1255::W("עד עכשיו נסרקו 10 / 4 ספרים");
  g_SearchProgressBooks = cp1255::W("הערך המבוקש נמצא ב 2 ספרים מתוכם");
  g_SearchProgressHits = cp1255::W("הערך המבוקש נמצא סה''כ 7 פעמים");
  Progress dlg;
  DibCanvas dc;
  ASSERT_TRUE(dc.Create(340, 170, 0));
  dlg.PaintProgress(&dc, XRect{0, 0, 340, 170}, kBar);
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(200, 230, 255));
  EXPECT_EQ(dc.GetPixel(339, 169), RGB(200, 230, 255));
  ASSERT_EQ(painter.drawn.size(), 3u);
  const std::string texts[] = {g_SearchProgressScanned, g_SearchProgressBooks, g_SearchProgressHits};
  const int ys[] = {55, 75, 95};
  for (int i = 0; i < 3; ++i) {
    const DrawnText& t = painter.drawn[static_cast<std::size_t>(i)];
    EXPECT_EQ(t.x, 300);
    EXPECT_EQ(t.y, ys[i]);
    EXPECT_EQ(t.text, texts[i]);
    EXPECT_EQ(t.align & kTaHorizontalMask, kTaRight);
    EXPECT_EQ(t.color, RGB(0, 93, 172));
    EXPECT_EQ(t.bkMode, kTransparent);
    EXPECT_EQ(t.font, nullptr);
  }
  EXPECT_TRUE(dlg.Running(ProgressBarCore::kTimerId)) << "every paint restarts the polling";
}

TEST(ProgressBar, StoppingTwiceAsksTwiceAndKeepsTheDialogOpen) {
  FakeSearch search;
  Progress dlg;
  dlg.InitProgress();
  dlg.OnStop();
  dlg.OnStop();
  EXPECT_EQ(search.stops, 2);
  // The stop requests alone do not end the dialog. This tick still finds the search running and so
  // repaints; the tick after finished is set closes it.
  dlg.OnProgressTick();
  EXPECT_FALSE(dlg.Ended());
  EXPECT_EQ(dlg.repaints, 1) << "a tick that finds the search running repaints";
  search.finished = true;
  dlg.OnProgressTick();
  EXPECT_EQ(dlg.ends, std::vector<int>{kIdCancel});
}

TEST(ProgressBar, PollsWithoutAnyPaint) {
  FakeSearch search;
  Progress dlg;
  dlg.InitProgress();
  ASSERT_TRUE(dlg.Running(ProgressBarCore::kTimerId));
  EXPECT_EQ(dlg.running[ProgressBarCore::kTimerId], 40);
  for (int i = 0; i < 3; ++i) dlg.OnProgressTick();
  // Each tick asks the search once, although nothing has been painted here.
  EXPECT_EQ(search.polls, 3);
  search.finished = true;
  dlg.OnProgressTick();
  EXPECT_TRUE(dlg.Ended());
}

TEST(ProgressBar, WithoutASearchTheFirstTickCloses) {
  SetSearchProgressService(nullptr);
  Progress dlg;
  dlg.InitProgress();
  // Set after InitProgress, so the 1.0 found below must come from the tick, which treats a missing
  // search as a finished one.
  g_SearchProgress = 0.2;
  dlg.OnProgressTick();
  EXPECT_EQ(dlg.ends, std::vector<int>{kIdCancel});
  EXPECT_TRUE(g_SearchProgressDone);
  EXPECT_DOUBLE_EQ(g_SearchProgress, 1.0);
  SearchStop();  // does nothing without a search
}

TEST(ProgressBar, TheTexts) {
  // The spaces at the start belong to the caption and are compared as well.
  EXPECT_EQ(ProgressBarCore::Caption(), cp1255::W("  החיפוש מתבצע כעת , אנא המתן ..."));
  EXPECT_EQ(ProgressBarCore::StopText(), cp1255::W("הפסק"));
}

}  // namespace
