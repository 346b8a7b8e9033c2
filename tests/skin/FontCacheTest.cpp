/*
 * Checks that a font request is answered from a fixed-size cache keyed by face, three style flags
 * and height: an equal request returns the same pointer, and a new one gets null once the cache is
 * full.
 */
#include <gtest/gtest.h>

#include <string>

#include "skin/FontCache.h"

TEST(FontCache, OneEntryPerFaceStyleAndHeightUpToThirtyTwo) {
  FontCache cache;
  const SkinFont* a = cache.GetFont("Arial", false, false, false, 20);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache.GetFont("Arial", false, false, false, 20), a);
  EXPECT_NE(cache.GetFont("arial", false, false, false, 20), a);  // faces compare with case
  EXPECT_NE(cache.GetFont("Arial", true, false, false, 20), a);
  EXPECT_NE(cache.GetFont("Arial", false, true, false, 20), a);
  EXPECT_NE(cache.GetFont("Arial", false, false, true, 20), a);
  EXPECT_NE(cache.GetFont("Arial", false, false, false, 21), a);
  EXPECT_EQ(cache.Count(), 6);
  EXPECT_EQ(a->face, "Arial");
  EXPECT_EQ(a->height, 20);
  EXPECT_EQ(a->width, 0);
  // Six entries exist by now, so heights 100 to 125 add the 26 that bring the count to 32.
  for (int h = 100; cache.Count() < FontCache::kCapacity; ++h)
    ASSERT_NE(cache.GetFont("F", false, false, false, h), nullptr);
  EXPECT_EQ(cache.GetFont("F", false, false, false, 1), nullptr);  // the 33rd
  EXPECT_EQ(cache.GetFont("Arial", false, false, false, 20), a);   // the first ones still answer
}
