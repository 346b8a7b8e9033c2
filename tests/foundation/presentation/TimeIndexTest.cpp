/*
 * Checks an index that maps times to values and answers which value holds at a given time, for
 * seeks forwards and backwards. Entries may be added in any order; the next seek sorts them and
 * links each to the value before it. Seek also depends on where earlier seeks left the cursor, so
 * the order of calls within a test matters.
 */
#include "foundation/presentation/TimeIndex.h"

#include <gtest/gtest.h>

namespace {

constexpr int kStart = -2147483647 - 1;  // the smallest int: no entry reached
constexpr int kFirst = 7;
constexpr int kSecond = 0;  // a value of 0 must still count as found
constexpr int kThird = 1001;

TEST(TimeIndex, SeekFollowsTheLessonBothWays) {
  TimeIndex m;
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.Capacity(), 0);
  EXPECT_TRUE(m.IsUnsorted());
  ASSERT_TRUE(m.Add(2.5, kSecond));  // added out of order: sorted on the first seek
  ASSERT_TRUE(m.Add(1.0, kFirst));
  EXPECT_EQ(m.Capacity(), TimeIndex::kGrowBy);

  // The steps share one index and build on each other. At 0.5 nothing has been reached yet, so
  // found is false; at 0.2 the seek goes back over the first entry, which gives the start value
  // with found true.
  struct Step {
    double at;
    int value;
    bool found;
  } steps[] = {{0.5, kStart, false}, {1.0, kFirst, true},  {3.0, kSecond, true}, {1.2, kFirst, true},
               {0.2, kStart, true},  {2.49, kFirst, true}, {2.5, kSecond, true}, {100, kSecond, true}};
  for (const Step& s : steps) {
    TimeIndex::SeekResult r = m.Seek(s.at, kStart);
    EXPECT_EQ(r.value, s.value) << s.at;
    EXPECT_EQ(r.found, s.found) << s.at;
  }
  EXPECT_FALSE(m.IsUnsorted());
  EXPECT_EQ(m.EntryAt(0).predecessor, kStart);
  EXPECT_EQ(m.EntryAt(1).predecessor, kFirst);
  // The last seek was at 100, and the position is kept as ten times the time.
  EXPECT_EQ(m.LastPosition(), 1000);
}

TEST(TimeIndex, AddingAfterSeekingSortsAgainAndResets) {
  TimeIndex m;
  m.Add(1.0, kFirst);
  m.Add(3.0, kThird);
  EXPECT_EQ(m.Seek(3.5, kStart).value, kThird);
  m.Add(2.0, kSecond);
  EXPECT_TRUE(m.IsUnsorted());
  TimeIndex::SeekResult r = m.Seek(2.2, kStart);
  EXPECT_EQ(r.value, kSecond);
  // Two of the three entries lie at or before 2.2, so the cursor stands at index 2, the next one
  // to be reached.
  EXPECT_EQ(m.Cursor(), 2);
  EXPECT_EQ(m.EntryAt(2).predecessor, kSecond);
}

TEST(TimeIndex, ResetAndSortWithoutEntries) {
  TimeIndex m;
  m.Sort(kStart);  // nothing was ever added: nothing happens
  EXPECT_TRUE(m.IsUnsorted());
  EXPECT_EQ(m.Seek(5, kStart).found, false);
  m.Add(1.0, kFirst);
  m.Seek(2, kStart);
  m.Reset(false);
  EXPECT_EQ(m.Count(), 1);
  EXPECT_EQ(m.LastPosition(), -1);
  EXPECT_EQ(m.Seek(0.5, kStart).found, false);
  m.Reset(true);
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.Seek(5, kStart).value, kStart);
}

TEST(TimeIndex, GrowsByAHundred) {
  TimeIndex t;
  // Added from the latest time to the earliest: time 250 holds value 1 and time 1 holds value 250.
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(t.Add(250 - i, i + 1));
  EXPECT_EQ(t.Capacity(), 300);
  EXPECT_EQ(t.Seek(1.0, kStart).value, 250);
  EXPECT_EQ(t.Seek(250.0, kStart).value, 1);
}

TEST(TimeIndex, EqualTimesKeepTheirAddingOrder) {
  TimeIndex m;
  m.Add(5.0, 1);
  m.Add(5.0, 2);
  m.Add(5.0, 3);
  // With equal times the entry added last wins, which needs a sort that keeps their order.
  EXPECT_EQ(m.SeekValue(5.0, kStart), 3);
  EXPECT_EQ(m.EntryAt(1).predecessor, 1);
  EXPECT_EQ(m.SeekValue(4.9, kStart), kStart);
}

}  // namespace
