#include <gtest/gtest.h>

#include "search/BibleBookIds.h"

namespace {

struct Case {
  int id;
  bool reverse;
  bool keepUnknown;
  int expected;
};

TEST(MapBibleBookId, TableOfCases) {
  const Case cases[] = {
      {760, false, false, 1424},  // first of the pointed row
      {765, false, false, 1429},  // last before the gap
      {766, false, false, 1431},  // the gap: 1430 is skipped
      {798, false, false, 1463},  // last of the pointed row
      {721, false, false, 1424},  // the unpointed row maps to the same book
      {722, false, false, 1425}, {759, false, false, 1463},
      {1431, true, false, 766},  // reverse goes to the pointed row
      {1424, true, false, 760},  {1463, true, false, 798},
      {1430, true, false, 0},                             // not in the third row
      {1430, true, true, 1430},  {720, false, false, 0},  // just outside both rows
      {799, false, true, 799},   {0, false, false, 0},
      {-5, false, true, -5},     {1424, false, false, 0},  // a third-row id without reverse is unknown
      {760, true, false, 0},                               // a pointed id with reverse is unknown
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapBibleBookId(c.id, c.reverse, c.keepUnknown), c.expected)
        << c.id << (c.reverse ? " reverse" : "") << (c.keepUnknown ? " keep" : "");
}

TEST(MapBibleBookId, EveryBookRoundTrips) {
  for (int i = 0; i < kBibleBookCount; ++i) {
    int third = MapBibleBookId(760 + i, false, false);
    ASSERT_NE(third, 0) << i;
    EXPECT_NE(third, 1430);
    EXPECT_EQ(MapBibleBookId(721 + i, false, false), third) << i;
    EXPECT_EQ(MapBibleBookId(third, true, false), 760 + i) << i;
  }
}

}  // namespace
