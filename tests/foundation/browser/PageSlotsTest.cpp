/*
 * Checks the time limits and one-time values of PageSlots against a fake clock, so that waits of
 * many seconds pass at once. The fixture starts each timed test with new slots and a clock at a
 * known instant, which the test then moves forward. BeginCompletion hands out what a finished
 * document should get and EndCompletion uses it up, so the order of the two calls matters. The
 * message test needs no clock.
 */
#include "foundation/browser/PageSlots.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace {

class PageSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.wall = 1700000000;
    clock.now = 1000;
    plat::SetClock(&clock);
  }
  // The clock is a member and dies with the fixture, so the address handed out in SetUp is
  // withdrawn here while the clock is still alive.
  void TearDown() override { plat::SetClock(nullptr); }
  plat::FakeClock clock;
  PageSlots slots;
};

}  // namespace

TEST_F(PageSlotsTest, CommandIsOneShotAndTheLastClickWins) {
  slots.SetCommand("dbindex_open_book_12");
  slots.SetCommand("dbindex_open_book_13");
  EXPECT_EQ(slots.TakeCommand(), "dbindex_open_book_13");
  EXPECT_EQ(slots.TakeCommand(), "");
}

TEST_F(PageSlotsTest, LoadWaitCountsSecondsOrMilliseconds) {
  EXPECT_TRUE(slots.IsLoadDone(5));  // loaded until a wait starts
  slots.StartLoadWait();
  EXPECT_FALSE(slots.IsLoadDone(5));
  clock.Advance(499);
  EXPECT_FALSE(slots.IsLoadDone(500));
  clock.Advance(1);
  EXPECT_TRUE(slots.IsLoadDone(500));
  EXPECT_FALSE(slots.IsLoadDone(5));
  clock.Advance(4499);
  EXPECT_FALSE(slots.IsLoadDone(5));
  clock.Advance(1);
  EXPECT_TRUE(slots.IsLoadDone(5));
  // 5000 ms have passed since StartLoadWait. 99 is still taken as seconds, so its limit of 99000
  // ms is not reached, while 100 is taken as milliseconds and is long over.
  EXPECT_FALSE(slots.IsLoadDone(99));  // 99 seconds
  EXPECT_TRUE(slots.IsLoadDone(100));  // 100 milliseconds
  EXPECT_FALSE(slots.IsLoadDone(99000 + 1));
  slots.SetLoaded();
  EXPECT_TRUE(slots.IsLoadDone(99000 + 1));
}

TEST_F(PageSlotsTest, ScrollRequestsLastTwentySeconds) {
  slots.SetPendingScroll(-0.5);
  clock.Advance(19999);
  PageSlots::Completion c = slots.BeginCompletion();
  EXPECT_TRUE(c.applyScroll);
  EXPECT_EQ(c.scroll, -0.5);
  slots.EndCompletion();
  EXPECT_EQ(slots.PendingScroll(), 0.0);
  EXPECT_FALSE(slots.BeginCompletion().applyScroll);

  slots.SetPendingScroll(300);
  clock.Advance(25000);  // requested 25 seconds before the document completes
  EXPECT_FALSE(slots.BeginCompletion().applyScroll);
  // An expired request is used up as well, so that it cannot come back on a later completion.
  slots.EndCompletion();
  EXPECT_EQ(slots.PendingScroll(), 0.0);
}

TEST_F(PageSlotsTest, MarkIsTriedOnTwoCompletionsAndReportedOnTheFirst) {
  slots.StartLoadWait();
  slots.SetPendingLocation("&x&x");
  PageSlots::Completion first = slots.BeginCompletion();
  EXPECT_TRUE(first.tryMark);
  EXPECT_TRUE(first.reportMark);
  EXPECT_EQ(first.mark, "&x&x");
  slots.EndCompletion();
  EXPECT_TRUE(slots.Loaded());
  PageSlots::Completion second = slots.BeginCompletion();
  EXPECT_TRUE(second.tryMark);
  EXPECT_FALSE(second.reportMark);
  slots.EndCompletion();
  EXPECT_EQ(slots.PendingMark(), "");
  EXPECT_FALSE(slots.BeginCompletion().tryMark);

  // Older than ten seconds: not tried, and still counted down.
  slots.SetPendingLocation("&y&y");
  // At exactly 10000 ms the mark is already too old. The completion still costs one of its two
  // tries, which leaves 1.
  clock.Advance(10000);
  EXPECT_FALSE(slots.BeginCompletion().tryMark);
  slots.EndCompletion();
  EXPECT_EQ(slots.MarkCountdown(), 1);
}

TEST_F(PageSlotsTest, CancelledNavigationDropsScrollAndMarkButNotJump) {
  slots.SetPendingScroll(100);
  slots.SetPendingLocation("&x&x");
  slots.SetJumpAnchor("word");
  slots.DropPlacement();
  PageSlots::Completion c = slots.BeginCompletion();
  EXPECT_FALSE(c.applyScroll);
  EXPECT_FALSE(c.tryMark);
  EXPECT_EQ(c.jump, "word");
  slots.EndCompletion();
  EXPECT_EQ(slots.JumpText(), "");
}

TEST(PageSlotsMessages, MarkMessages) {
  EXPECT_EQ(PageSlots::MarkMessage(0), cp1255::W("הפעולה נכשלה - המקום המבוקש לא נמצא"));
  EXPECT_EQ(PageSlots::MarkMessage(2),
            cp1255::W("בגלל שינוי גירסאות לא הצלחתי להגיע למקום המדוייק - מקום זה אינו מדויק"));
  EXPECT_EQ(PageSlots::MarkMessage(1), "");
}
