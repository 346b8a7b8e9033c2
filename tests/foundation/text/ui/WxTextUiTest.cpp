// Windows-1255 text into the toolkit's strings: the direct conversion gives what the way
// through UTF-8 gives, for every byte and for text with a NUL inside.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace {

wxString ThroughUtf8(std::string_view text) {
  const std::string utf8 = cp1255::ToUtf8(text);
  return wxString::FromUTF8(utf8.data(), utf8.size());
}

TEST(WxText, EveryByteConvertsAsThroughUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(plat::ToWx(one), ThroughUtf8(one)) << b;
  }
  EXPECT_EQ(plat::ToWx(all), ThroughUtf8(all));
  const std::string withNul = cp1255::W("שלום") + std::string(1, '\0') + "abc";
  EXPECT_EQ(plat::ToWx(withNul).length(), withNul.size());
  EXPECT_EQ(plat::ToWx(withNul), ThroughUtf8(withNul));
  EXPECT_EQ(plat::FromWx(plat::ToWx(cp1255::W("בְּרֵאשִׁית ABC"))), cp1255::W("בְּרֵאשִׁית ABC"));
  EXPECT_TRUE(plat::ToWx("").empty());
}

}  // namespace
