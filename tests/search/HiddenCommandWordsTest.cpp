// The hidden command words against a fake key state.
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "search/HiddenCommandWords.h"

namespace {

std::string H(const char* utf8) { return cp1255::FromUtf8(utf8); }

TEST(HiddenCommandWords, TheTableInItsOrderWithItsCtrlRule) {
  using C = HiddenCommand;
  // A row gives the text, whether Ctrl is held and the command expected. ץח has to be the whole
  // text, while a word such as quil need only open it: "quil and more" matches, "qui" is one
  // letter short. The row of טצלב is the one here that gives a command without Ctrl.
  const struct {
    std::string text;
    bool ctrl;
    C expected;
  } cases[] = {
      {H("ץח"), true, C::kShowOrButton},
      {H("ץח"), false, C::kNone},
      {H("ץח א"), true, C::kNone},    // exact
      {H("שבלחי"), false, C::kNone},  // searched as text without Ctrl
      {H("שבלחי"), true, C::kDebugSwitch},
      {H("דזכת"), true, C::kBookProperties},
      {H("בחיט"), true, C::kCoEditorMode},
      {"quil and more", true, C::kCoEditorMode},
      {"qui", true, C::kNone},  // fewer than four characters
      {H("רחצבל") + "x", true, C::kIsiloMode},
      {H("רחצב"), true, C::kNone},
      {"26480513", true, C::kLockHiddenBooks},
      {"26480522 9", true, C::kUnlockHiddenBooks},
      {"2648051", true, C::kNone},
      {"mornXYZ", true, C::kDeveloperMode},
      {H("זילח") + " " + H("שלום"), true, C::kDeveloperMode},
      {"mornavi", false, C::kNone},
      {H("טצלב"), false, C::kLnkMode},
      {H("טצלב") + H("ים"), true, C::kLnkMode},
      {H("חלטזבי"), true, C::kDictionarySetUp},
      {H("חלטזבי"), false, C::kNone},
      {H("על פני"), true, C::kNone},
      {"", true, C::kNone},
  };
  // EXPECT lets the remaining rows run after a failure, and the text is turned back to UTF-8 so
  // that its Hebrew can be read in the message.
  for (const auto& c : cases)
    EXPECT_EQ(MatchHiddenCommandWord(c.text, c.ctrl), c.expected) << cp1255::ToUtf8(c.text) << " ctrl " << c.ctrl;
}

}  // namespace
