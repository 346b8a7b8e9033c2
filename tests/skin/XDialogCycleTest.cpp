// The tick (events, animation steps, the watch on the skin files with its automatic reload),
// the paint surface, the erase rules, the resize and the closing program.
#include <gtest/gtest.h>

#include <thread>

#include "SkinTestDialog.h"
#include "foundation/config/AppGlobals.h"

namespace {

using skintest::TestDialog;

// Each test gets its own folder and its own dialog. The one thing shared beyond a test is the
// global closing flag.
class Cycle : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = skintest::TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // g_AppClosing outlives the fixture, so it is set back here even when a test fails; left true,
  // it would make later tests' ticks stop their timers.
  void TearDown() override {
    g_AppClosing = false;
    skintest::RemoveTree(folder_);
  }
  // Calls the timer handler directly, so no real time passes and the number of ticks is exact.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) dlg.OnTimer(XDialogCore::kSkinTimerId);
  }
  int Count(int code) { return static_cast<int>(std::count(dlg.events.begin(), dlg.events.end(), code)); }
  // Rewrites a file so that its write time surely moves.
  static void Rewrite(const std::string& path, const std::string& text) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    plat::WriteFileAtomic(path, text);
  }
  TestDialog dlg;
  std::string folder_;
};

const char* kXdl = "[General]\nAnimCycleMs=100\n[Dialog]\nBgFillMode=-1\nBgColor1=255,0,0\n";

TEST_F(Cycle, SavedSkinIsRebuiltOnceItsFileIsStable) {
  dlg.Open(folder_, kXdl, 100, 50);
  Tick(3);
  EXPECT_EQ(dlg.reloads, 0);
  // The colour goes from red to blue, so the pixel read after the paint tells which of the two
  // contents was drawn.
  Rewrite(dlg.XdlFile(), "[Dialog]\nBgFillMode=-1\nBgColor1=0,0,255\n");
  Tick();  // the change is seen; the file may still be being written
  EXPECT_EQ(dlg.reloads, 0);
  Tick();  // unchanged for a tick: read
  EXPECT_EQ(dlg.reloads, 1);
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(dlg.canvas.GetPixel(10, 10), RGB(0, 0, 255));
  // Further ticks must not load again: after a reload the new write time has to count as the known
  // one.
  Tick(3);
  EXPECT_EQ(dlg.reloads, 1);
  // A change of the dialog's own file does not count as a gallery reload.
  EXPECT_EQ(Count(XDialogEvent::kGalleryReloaded), 0);
}

TEST_F(Cycle, AFileStillBeingWrittenWaits) {
  dlg.Open(folder_, kXdl, 100, 50);
  Rewrite(dlg.XdlFile(), "[Dialog]\nBgFillMode=-1\n");
  Tick();
  // The second write moves the time again between two ticks, so the wait starts over: tick 1 sees
  // a change, tick 2 sees another one, and tick 3 finds the file unchanged and reads it.
  Rewrite(dlg.XdlFile(), "[Dialog]\nBgFillMode=-1\nBgColor1=0,0,255\n");
  Tick();
  EXPECT_EQ(dlg.reloads, 0);
  Tick();
  EXPECT_EQ(dlg.reloads, 1);
}

TEST_F(Cycle, TouchingTheGalleryReloadsAndRaisesEventFiveOnce) {
  dlg.Open(folder_, kXdl, 100, 50, "[Gallery]\nX=1\n");
  Tick(2);
  // These two are preconditions of the watch: it needs the gallery's path and a known write time
  // to compare with.
  ASSERT_EQ(dlg.GalleryPath(), plat::JoinPath(folder_, "Galery.xdl"));
  ASSERT_NE(dlg.GalleryWriteTime(), 0);
  Rewrite(plat::JoinPath(folder_, "Galery.xdl"), "[Gallery]\nX=2\n");
  // Two ticks are enough for the reload, one to see the change and one to read it; the other two
  // show that neither the reload nor the event repeats.
  Tick(4);
  EXPECT_EQ(dlg.reloads, 1);
  EXPECT_EQ(Count(XDialogEvent::kGalleryReloaded), 1);
}

TEST_F(Cycle, WithoutAutomaticReloadNothingIsRead) {
  // The last argument turns the automatic reload off, so even a file that has been stable for
  // several ticks is left unread.
  dlg.Open(folder_, kXdl, 100, 50, "", false);
  Rewrite(dlg.XdlFile(), "[Dialog]\n");
  Tick(3);
  EXPECT_EQ(dlg.reloads, 0);
}

TEST_F(Cycle, DeletedSkinIsMadeAgainFromTheTemplate) {
  dlg.Open(folder_, kXdl, 100, 50);
  plat::RemoveFile(dlg.XdlFile());
  // A file that has vanished counts as a change too, and the reload writes it anew instead of
  // failing.
  Tick(2);
  EXPECT_EQ(dlg.reloads, 1);
  EXPECT_TRUE(plat::FileExists(dlg.XdlFile()));
}

TEST_F(Cycle, AnimationStepsOnEveryPeriodButNeverTickZero) {
  dlg.Open(folder_, kXdl, 100, 50);  // 100 ms: every second tick
  Tick(7);
  // With a period of 2 ticks, seven ticks give 2, 4 and 6. Zero is missing although it is a
  // multiple of 2 as well.
  EXPECT_EQ(dlg.animationTicks, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(Count(XDialogEvent::kTick), 7);
}

TEST_F(Cycle, SkinOffPaintsPlainButStillTicks) {
  dlg.Open(folder_, "[General]\nEnableXDialog=0\n[Dialog]\nBgFillMode=-1\n", 100, 50);
  EXPECT_FALSE(dlg.Paint());
  // With the skin off nothing will cover the window later, so the erase has to fill it with the
  // plain button face.
  EXPECT_EQ(dlg.EraseBackground(), XDialogCore::EraseAction::FillButtonFace);
  Tick(2);
  EXPECT_EQ(Count(XDialogEvent::kTick), 2);
  EXPECT_TRUE(dlg.animationTicks.empty());
}

TEST_F(Cycle, TheFirstTickAfterClosingStopsTheTimersOnly) {
  dlg.Open(folder_, kXdl, 100, 50);
  // Set after Open, so that the dialog starts normally and meets the flag on its first tick.
  g_AppClosing = true;
  Tick();
  EXPECT_EQ(dlg.timerStops, 1);
  // The tick ends before the event is raised, so the dialog's handler no longer runs while the
  // program closes.
  EXPECT_EQ(Count(XDialogEvent::kTick), 0);
}

TEST_F(Cycle, EraseIsSkippedWhereTheRootCoversEverything) {
  // The erase may be skipped where the root's own keys promise a full cover: a fill, an indirect
  // type or a bitmap. A bitmap with MiddleColor=-3 and a root with nothing but text leave gaps, so
  // these get the erase colour.
  struct Case {
    const char* root;
    XDialogCore::EraseAction want;
  } cases[] = {
      {"BgFillMode=-1", XDialogCore::EraseAction::Skip},
      {"IndirectType=X", XDialogCore::EraseAction::Skip},
      {"BmpFile=a.bmp", XDialogCore::EraseAction::Skip},
      {"BmpFile=a.bmp\nMiddleColor=-3", XDialogCore::EraseAction::FillEraseColor},
      {"Text=", XDialogCore::EraseAction::FillEraseColor},
  };
  for (const Case& c : cases) {
    TestDialog d;
    d.Open(folder_, std::string("[Dialog]\n") + c.root + "\n[X]\n", 50, 50);
    EXPECT_EQ(d.EraseBackground(), c.want) << c.root;
  }
}

TEST_F(Cycle, SuspendedDrawingOnlyNotesThatARepaintIsDue) {
  dlg.Open(folder_, kXdl, 100, 50);
  dlg.SetDrawingSuspended(true);
  EXPECT_FALSE(dlg.Paint());
  // Skipping the erase keeps the old picture on the screen while drawing is suspended; a fill
  // would leave a blank window until the next paint.
  EXPECT_EQ(dlg.EraseBackground(), XDialogCore::EraseAction::Skip);
  EXPECT_TRUE(dlg.RepaintPending());
  dlg.SetDrawingSuspended(false);
  EXPECT_TRUE(dlg.Paint());
}

TEST_F(Cycle, PaintSurfaceHasTheMarginAndTheEraseColour) {
  // The root has an empty text and no fill, so what remains on the surface is the erase colour
  // itself.
  dlg.Open(folder_, "[General]\nEraseColor=1,2,3\n[Dialog]\nText=\n", 100, 50);
  ASSERT_TRUE(dlg.Paint());
  EXPECT_GE(dlg.canvas.Width(), 152);
  EXPECT_GE(dlg.canvas.Height(), 102);
  // This point lies 31 pixels beyond the 100 x 50 area in both directions, so the margin has been
  // erased too, not just allocated.
  EXPECT_EQ(dlg.canvas.GetPixel(131, 81), RGB(1, 2, 3));
}

TEST_F(Cycle, MarkedVisibleControlsAreLeftOutOfThePaint) {
  skintest::FakeControl edit(7);
  dlg.controls.push_back(&edit);
  // The exclusion has to be asked for, and it applies here to the control whose object has a
  // UserID starting with "!"; the second son has neither the mark nor a control.
  dlg.SetPaintExcludesMarkedItems(true);
  dlg.Open(folder_,
           "[Dialog]\nBgFillMode=-1\n[Dialog_Son1]\nName=E\nType=E\nLocation=10,10,29,19\nDlgItemId=7\nUserID=!edit\n"
           "[Dialog_Son2]\nName=F\nType=E\nLocation=40,10,49,19\nUserID=plain\n[E]\nBgFillMode=-1\n",
           100, 50);
  ASSERT_TRUE(dlg.Paint());
  EXPECT_TRUE(dlg.excluded.Contains(10, 10));
  // The far corner of the location, 29,19, is inside the region: the object's right and bottom
  // edges are inclusive.
  EXPECT_TRUE(dlg.excluded.Contains(29, 19));
  EXPECT_FALSE(dlg.excluded.Contains(45, 15));
  // The region is worked out again at the next paint, and a hidden control no longer takes
  // anything out of it.
  edit.visible = false;
  ASSERT_TRUE(dlg.Paint());
  EXPECT_TRUE(dlg.excluded.IsEmpty());
}

TEST_F(Cycle, MaximizingReappliesCornersRelaysAndRepaintsAll) {
  dlg.Open(folder_,
           "[General]\nCornerSize=8\n[Dialog]\nBgFillMode=-1\n[Dialog_Son1]\nName=A\nType=E\nLocation=1,1,5,5\n[E]"
           "\nBgFillMode=-1\n",
           100, 50);
  ASSERT_TRUE(dlg.Paint());
  ASSERT_TRUE(dlg.FindObject("Dialog.A", false)->IsPlaced());
  // Drops what opening recorded, so that the list holds the sizes applied by HandleSize alone.
  dlg.cornerSizes.clear();
  dlg.HandleSize(true);
  EXPECT_EQ(dlg.cornerSizes, (std::vector<int>{0}));
  // A new size makes the old rectangles wrong, so the objects lose their place here and get it
  // back in the next paint.
  EXPECT_FALSE(dlg.FindObject("Dialog.A", false)->IsPlaced());
  EXPECT_EQ(dlg.erasingInvalidations, 1);
  dlg.HandleSize(false);
  EXPECT_EQ(dlg.cornerSizes.back(), 8);
  ASSERT_TRUE(dlg.Paint());
  EXPECT_EQ(dlg.FindObject("Dialog.A", false)->rect, (XRect{1, 1, 5, 5}));
}

}  // namespace
