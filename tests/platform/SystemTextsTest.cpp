#include <gtest/gtest.h>

#include <libintl.h>

#include <clocale>
#include <string>

#include "platform/SystemTexts.h"

namespace {

// The toolkit's own buttons come out in Hebrew, while numbers keep the session's rules.
TEST(SystemTexts, HebrewMessagesLeaveNumbersAlone) {
  const std::string before = std::setlocale(LC_MESSAGES, nullptr);
  ASSERT_TRUE(plat::UseHebrewSystemTexts()) << "scripts/install-deps generates he_IL.UTF-8";
  bind_textdomain_codeset("gtk30", "UTF-8");
  const std::string cancel = dgettext("gtk30", "_Cancel");
  EXPECT_NE(cancel, "_Cancel");
  EXPECT_NE(cancel.find("\xD7"), std::string::npos);  // a Hebrew letter in UTF-8
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  std::setlocale(LC_MESSAGES, before.c_str());
}

}  // namespace
