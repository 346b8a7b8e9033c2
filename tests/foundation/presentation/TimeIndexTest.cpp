#include "foundation/presentation/TimeIndex.h"

#include <gtest/gtest.h>

#include "foundation/presentation/PresentationModel.h"

namespace {

int g_start, g_first, g_second, g_third;
void* const kStart = &g_start;
void* const kFirst = &g_first;
void* const kSecond = &g_second;
void* const kThird = &g_third;

TEST(TimeIndex, SeekFollowsTheLessonBothWays) {
  PresentationModel m;
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.Capacity(), 0);
  EXPECT_TRUE(m.IsUnsorted());
  ASSERT_TRUE(m.Add(2.5, kSecond));  // added out of order: sorted on the first seek
  ASSERT_TRUE(m.Add(1.0, kFirst));
  EXPECT_EQ(m.Capacity(), TimeIndex::kGrowBy);

  struct Step {
    double at;
    void* event;
    bool found;
  } steps[] = {{0.5, kStart, false}, {1.0, kFirst, true},  {3.0, kSecond, true}, {1.2, kFirst, true},
               {0.2, kStart, true},  {2.49, kFirst, true}, {2.5, kSecond, true}, {100, kSecond, true}};
  for (const Step& s : steps) {
    TimeIndex::SeekResult r = m.Seek(s.at, kStart);
    EXPECT_EQ(r.event, s.event) << s.at;
    EXPECT_EQ(r.found, s.found) << s.at;
  }
  EXPECT_FALSE(m.IsUnsorted());
  EXPECT_EQ(m.EntryAt(0).predecessor, kStart);
  EXPECT_EQ(m.EntryAt(1).predecessor, kFirst);
  EXPECT_EQ(m.LastPosition(), 1000);
}

TEST(TimeIndex, AddingAfterSeekingSortsAgainAndResets) {
  PresentationModel m;
  m.Add(1.0, kFirst);
  m.Add(3.0, kThird);
  EXPECT_EQ(m.Seek(3.5, kStart).event, kThird);
  m.Add(2.0, kSecond);
  EXPECT_TRUE(m.IsUnsorted());
  TimeIndex::SeekResult r = m.Seek(2.2, kStart);
  EXPECT_EQ(r.event, kSecond);
  EXPECT_EQ(m.Cursor(), 2);
  EXPECT_EQ(m.EntryAt(2).predecessor, kSecond);
}

TEST(TimeIndex, ResetAndSortWithoutEntries) {
  PresentationModel m;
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
  EXPECT_EQ(m.Seek(5, kStart).event, kStart);
}

TEST(TimeIndex, GrowsByAHundred) {
  TimeIndex t;
  for (int i = 0; i < 250; ++i) ASSERT_TRUE(t.Add(250 - i, reinterpret_cast<void*>(static_cast<std::intptr_t>(i + 1))));
  EXPECT_EQ(t.Capacity(), 300);
  EXPECT_EQ(t.Seek(1.0, kStart).event, reinterpret_cast<void*>(250));
  EXPECT_EQ(t.Seek(250.0, kStart).event, reinterpret_cast<void*>(1));
}

}  // namespace
