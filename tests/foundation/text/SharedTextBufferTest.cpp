/*
 * Checks the one shared text buffer: how it grows, what it keeps and how a failed request is
 * reported.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/messages/UserMessage.h"
#include "foundation/text/SharedTextBuffer.h"

TEST(SharedTextBuffer, GrowthRuleKeepsContentAndReportsFailure) {
  char* b = GlobalGetTextBuffer(10);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SharedTextBufferSize(), 2000000u);
  std::strcpy(b, "kept");
  b = GlobalGetTextBuffer(1999000);
  EXPECT_EQ(SharedTextBufferSize(), 2000000u);  // fits already
  b = GlobalGetTextBuffer(3000000);
  ASSERT_NE(b, nullptr);
  // Growth adds 1000 to the request: 3000000 + 1000.
  EXPECT_EQ(SharedTextBufferSize(), 3001000u);
  EXPECT_STREQ(b, "kept");

  std::string shown;
  auto old = SetUserMessageHandler([&](std::string_view t, std::string_view, unsigned) {
    shown = t;
    return kIdOk;
  });
  SetSharedTextBufferLimitForTests(4000000);
  EXPECT_EQ(GlobalGetTextBuffer(5000000), nullptr);
  // After the failed request no buffer is left, not even the old one.
  EXPECT_EQ(SharedTextBufferSize(), 0u);
  EXPECT_EQ(shown, "ERROR: fail to allocate memory!");
  SetSharedTextBufferLimitForTests(0);
  // The handler refers to the local shown, so it must be replaced before the test ends.
  SetUserMessageHandler(old);
  EXPECT_NE(GetSharedTextBuffer(5), nullptr);
}
