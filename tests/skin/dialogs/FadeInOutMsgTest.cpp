// The fading picture message: its times, its fade steps, its picture table and its shape.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/dialogs/FadeInOutMsgCore.h"

namespace {

// Replaces the window operations of the fade with recordings, so that a test can drive the whole
// course by calling OnFadeTick. The using declaration makes PlaceAgainIfReady callable from the
// tests.
class FakeFade : public Fake<FadeInOutMsgCore> {
 public:
  using Fake<FadeInOutMsgCore>::Fake;
  // Decides whether a new colour key also touches the window's transparency. Tests that need a
  // window not yet created set it to false.
  bool windowExists = true;
  std::vector<int> alphas;  // every transparency change, as the window's alpha
  int placed = 0;
  bool shown = false;
  using FadeInOutMsgCore::PlaceAgainIfReady;

 protected:
  bool FadeWindowExists() const override { return windowExists; }
  // The percentage goes through the class's own AlphaOf before it is stored, so the expected lists
  // in the tests are alpha values from 0 to 255 and check that conversion too.
  void SetFadeTransparency(int percent) override { alphas.push_back(AlphaOf(percent)); }
  void PlaceFadeWindow() override { ++placed; }
  void ShowFadeWindow(bool show) override { shown = show; }
};

// A w x h picture: white, with a red block in its middle.
std::string WritePicture(const TempFolder& dir, const std::string& name, int w = 20, int h = 10) {
  // The block's place comes from integer division. A 20 x 10 picture gets its red at x 5 to 14 and
  // y 2 to 6, since 10 / 4 gives 2 and 10 / 2 gives 5. The shape test relies on these numbers.
  DibCanvas pic;
  EXPECT_TRUE(pic.Create(w, h, RGB(255, 255, 255)));
  pic.FillSolidRect(w / 4, h / 4, w / 2, h / 2, RGB(255, 0, 0));
  std::string path = dir.File(name);
  // The right and bottom of the rectangle are the last pixels themselves, hence w - 1 and h - 1
  // for the full picture.
  EXPECT_TRUE(plat::WriteFileAtomic(path, EncodeDibAreaAsBmp(pic, XRect{0, 0, w - 1, h - 1})));
  return path;
}

// Every test gets its own empty picture table, so the counts start at 0. The fake clock lets the
// pauses between fade steps pass without real waiting and makes their sum measurable.
class FadeTest : public ::testing::Test {
 protected:
  InstalledFakeClock clock;
  TempFolder dir;
  FadePictureCache cache;
};

TEST_F(FadeTest, TheStayIsCountedInWholeTicks) {
  FakeFade fade(&cache);
  // A tick is 200 ms and the remainder is dropped: 199 gives 0 ticks, 300 gives 1 and 1000 gives
  // 5.
  struct Case {
    int ms, ticks;
  } cases[] = {{150, 0}, {199, 0}, {200, 1}, {300, 1}, {1000, 5}, {0, 0}};
  for (const Case& c : cases) {
    fade.SetTimes(150, 150, c.ms);
    EXPECT_EQ(fade.Stay(), c.ticks) << c.ms;
  }
}

TEST_F(FadeTest, InvisibleForATickThenFadesInStaysAndFadesOut) {
  FakeFade fade(&cache);
  fade.SetBitmap(WritePicture(dir, "a.bmp"));
  fade.SetTimes(150, 150, 1000);  // stay 5
  fade.InitFade();
  EXPECT_EQ(fade.State(), FadeInOutMsgCore::kIdle);
  // Cleared so that the list checked next holds just what StartFade itself sets.
  fade.alphas.clear();
  fade.StartFade();
  EXPECT_EQ(fade.alphas, std::vector<int>{0}) << "fully transparent until the first tick";
  EXPECT_TRUE(fade.shown);
  EXPECT_EQ(fade.placed, 1);
  ASSERT_TRUE(fade.Running(FadeInOutMsgCore::kTimerId));
  EXPECT_EQ(fade.running[FadeInOutMsgCore::kTimerId], 200);
  fade.alphas.clear();

  const std::int64_t before = clock.now;
  fade.OnFadeTick();  // the fade in
  // One tick runs the whole fade in. The steps are tenths of 255, rounded down: 25.5 becomes 25,
  // 51 stays, 76.5 becomes 76, and the last is 178, seven tenths. Full strength is therefore 178
  // and not 255.
  EXPECT_EQ(fade.alphas, (std::vector<int>{0, 25, 51, 76, 102, 127, 153, 178}));
  EXPECT_EQ(clock.now - before, 80) << "a 10 ms pause after each of the eight steps";
  EXPECT_EQ(fade.State(), FadeInOutMsgCore::kStaying);

  // stay + 1 ticks at full strength.
  fade.alphas.clear();
  // With a stay of 5, six ticks pass without any change of transparency. The sixth one moves the
  // state to kEnding, and the fade out waits for the tick after it.
  for (int i = 0; i < 6; ++i) {
    fade.OnFadeTick();
    EXPECT_TRUE(fade.alphas.empty());
  }
  EXPECT_EQ(fade.State(), FadeInOutMsgCore::kEnding);
  fade.OnFadeTick();  // the fade out
  EXPECT_EQ(fade.alphas, (std::vector<int>{178, 153, 127, 102, 76, 51, 25, 0}));
  EXPECT_EQ(fade.State(), FadeInOutMsgCore::kIdle);
  EXPECT_FALSE(fade.Running(FadeInOutMsgCore::kTimerId));
  EXPECT_FALSE(fade.shown);
  EXPECT_TRUE(fade.ends.empty()) << "a modeless message does not end a dialog";
  // The end of the fade also lets go of the path and the picture, so a later showing has to call
  // SetBitmap again.
  EXPECT_TRUE(fade.PicturePath().empty());
  EXPECT_EQ(fade.Picture(), nullptr);
}

TEST_F(FadeTest, AStayOfZeroShowsThePictureForOneTick) {
  FakeFade fade(&cache);
  // 150 ms is less than one tick, so the stay is 0. The first tick fades in, the second changes
  // the state to kEnding and the third fades out and ends the dialog with kIdCancel.
  fade.SetTimes(150, 150, 150);
  fade.SetRunModal();
  fade.InitFade();  // a modal run starts at once
  EXPECT_EQ(fade.State(), FadeInOutMsgCore::kStarting);
  fade.OnFadeTick();
  fade.OnFadeTick();
  EXPECT_EQ(fade.State(), FadeInOutMsgCore::kEnding);
  fade.OnFadeTick();
  EXPECT_EQ(fade.ends, std::vector<int>{kIdCancel});
}

TEST_F(FadeTest, ClosingTheProgramEndsAModalFade) {
  FakeFade fade(&cache);
  fade.SetRunModal();
  fade.InitFade();
  // Started by hand so that the test can see the closing tick stop this timer as well as the
  // fade's own.
  fade.StartDialogTimer(FadeInOutMsgCore::kSkinTimerId, 50);
  // The flag is global to the program. It is put back right after the tick, before any check, so
  // that later tests do not see a closing program.
  g_AppClosing = true;
  fade.OnFadeTick();
  g_AppClosing = false;
  EXPECT_FALSE(fade.Running(FadeInOutMsgCore::kTimerId));
  EXPECT_FALSE(fade.Running(FadeInOutMsgCore::kSkinTimerId));
  EXPECT_EQ(fade.ends, std::vector<int>{kIdCancel});
  EXPECT_EQ(fade.State(), FadeInOutMsgCore::kStarting) << "nothing else happens on that tick";
}

TEST_F(FadeTest, TheCurrentPathIsNotReadAgain) {
  std::string path = WritePicture(dir, "p.bmp", 20, 10);
  FakeFade fade(&cache);
  EXPECT_TRUE(fade.SetBitmap(path));
  const DibCanvas* picture = fade.Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(fade.PictureWidth(), 20);
  EXPECT_EQ(fade.PictureHeight(), 10);
  // The file under the same path now has another size. A second reading would show as a width of
  // 40, so the 20 below proves that the stored picture was used.
  WritePicture(dir, "p.bmp", 40, 30);
  EXPECT_TRUE(fade.SetBitmap(path));
  EXPECT_EQ(fade.Picture(), picture);
  EXPECT_EQ(fade.PictureWidth(), 20);
  // A second message with the same path shares the entry, still as first read.
  FakeFade other(&cache);
  other.SetBitmap(path);
  EXPECT_EQ(other.Picture(), picture);
  EXPECT_EQ(other.PictureHeight(), 10);
  EXPECT_EQ(cache.Count(), 1);
}

TEST_F(FadeTest, PathsAreComparedExactly) {
  std::string path = WritePicture(dir, "Case.bmp");
  FakeFade fade(&cache);
  fade.SetBitmap(path);
  fade.SetBitmap(dir.File("case.bmp"));  // found by the case-blind retry, but a new entry
  EXPECT_EQ(cache.Count(), 2);
}

TEST_F(FadeTest, TheTableHolds256PicturesAndThenGivesNone) {
  std::string path = WritePicture(dir, "one.bmp", 8, 8);
  FakeFade fade(&cache);
  // None of these files exists, yet each new path takes a place in the table, so 256 failed
  // readings are enough to fill it.
  for (int i = 0; i < FadePictureCache::kCapacity; ++i) fade.SetBitmap(dir.File("n" + std::to_string(i) + ".bmp"));
  EXPECT_EQ(cache.Count(), 256);
  // This file can be read, so the null picture comes from the full table and not from a failed
  // reading. The path is still kept, while the count stays at 256.
  fade.SetBitmap(path);  // the 257th new path
  EXPECT_EQ(fade.PicturePath(), path);
  EXPECT_EQ(fade.Picture(), nullptr);
  EXPECT_EQ(fade.PictureWidth(), 0);
  EXPECT_EQ(cache.Count(), 256);
}

TEST_F(FadeTest, UnreadablePicturesGiveAnEmptyWindowAndKeepTheirEntry) {
  // A missing file, a folder, a truncated BMP and a file that is no picture at all.
  std::string truncated;
  ASSERT_TRUE(plat::ReadFile(WritePicture(dir, "full.bmp", 30, 30), truncated));
  truncated.resize(truncated.size() / 2);
  ASSERT_TRUE(plat::WriteFileAtomic(dir.File("cut.bmp"), truncated));
  ASSERT_TRUE(plat::WriteFileAtomic(dir.File("text.bmp"), "not a picture"));
  const std::string paths[] = {dir.File("missing.bmp"), dir.path, dir.File("cut.bmp"), dir.File("text.bmp")};
  for (const std::string& path : paths) {
    FakeFade fade(&cache);
    // The table is shared by all rounds of the loop, so the growth is measured from the count at
    // the start of each round.
    int before = cache.Count();
    fade.SetBitmap(path);
    EXPECT_EQ(fade.PictureWidth(), 0) << path;
    EXPECT_EQ(fade.PictureHeight(), 0) << path;
    EXPECT_EQ(cache.Count(), before + 1);
    // It still runs its course.
    fade.SetRunModal();
    fade.InitFade();
    // Three ticks are the course of a stay of 0: fade in, end of the stay, fade out. The bound
    // keeps a message that never ends from hanging the test.
    for (int i = 0; i < 3 && fade.ends.empty(); ++i) fade.OnFadeTick();
    EXPECT_EQ(fade.ends, std::vector<int>{kIdCancel});
  }
}

TEST_F(FadeTest, TheKeyColourLiesOutsideTheShape) {
  FakeFade fade(&cache);
  fade.SetBitmap(WritePicture(dir, "shape.bmp", 20, 10));
  fade.SetColorKey(RGB(255, 255, 255));
  EXPECT_EQ(fade.alphas, std::vector<int>{0}) << "an existing window becomes fully transparent";
  ASSERT_NE(fade.Picture(), nullptr);
  XRegion shape = FadeInOutMsgCore::ShapeOf(*fade.Picture(), fade.ColorKey());
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // The red block of WritePicture for 20 x 10, written with open upper ends. All the white
      // around it must be missing from the shape.
      bool red = x >= 5 && x < 15 && y >= 2 && y < 7;
      EXPECT_EQ(shape.Contains(x, y), red) << x << "," << y;
    }
  // The default key (green) takes nothing of this picture away.
  EXPECT_EQ(FadeInOutMsgCore::ShapeOf(*fade.Picture(), RGB(0, 255, 0)).Area(), 200);
}

TEST_F(FadeTest, TheKeyOfAWindowThatDoesNotExistIsOnlyKept) {
  FakeFade fade(&cache);
  fade.windowExists = false;
  fade.SetColorKey(RGB(255, 255, 255));
  EXPECT_TRUE(fade.alphas.empty());
  EXPECT_EQ(fade.ColorKey(), RGB(255, 255, 255));
}

TEST_F(FadeTest, TheCentreWindowPlacesAgainOnlyWhenReady) {
  FakeFade fade(&cache);
  // Placing again needs two things, a finished InitFade and a picture path. They are added one at
  // a time here, and the window moves when both are there.
  fade.PlaceAgainIfReady();
  EXPECT_EQ(fade.placed, 0);
  fade.InitFade();
  fade.PlaceAgainIfReady();
  EXPECT_EQ(fade.placed, 0) << "no picture path yet";
  fade.SetBitmap(WritePicture(dir, "c.bmp"));
  fade.PlaceAgainIfReady();
  EXPECT_EQ(fade.placed, 1);
}

}  // namespace
