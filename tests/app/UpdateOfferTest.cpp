/*
 * Pins the whole text and title of the box offering a downloaded version, so one changed letter,
 * dash or line break fails.
 */
#include "app/UpdateOffer.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

// Expected Hebrew is put into code page 1255; the ASCII parts need no conversion.
std::string H(const char* utf8) { return cp1255::W(utf8); }

// The version number and notes sit in a part both calls share; the flag changes only the closing
// question.
TEST(UpdateOffer, TheBoxText) {
  const std::string dashes(61, '-');
  const std::string common = H("לבקשתך הושלמה הורדה אוטומטית של גירסה ") + "7\r\n\r\n\r\n" + dashes + "\r\n" +
                             H("חדש בגירסה זו") + "\r\n\r\na\r\nb\r\n\r\n" + dashes + "\r\n\r\n" +
                             H("גם אם לא תתקין כעת תוכל בהמשך לבחור בתפריט הראשי באפשרות ''פתח את תקיית הורדת "
                               "הגירסאות האוטומטית''") +
                             "\r\n\r\n";
  // Where installers do not run, the question is about the folder that holds the download.
  EXPECT_EQ(NewVersionOfferText(7, "a\r\nb", false), common + H("האם לפתוח כעת את תקיית הורדת הגירסאות האוטומטית ?"));
  EXPECT_EQ(NewVersionOfferText(7, "a\r\nb", true), common + H("האם לצאת ולהתקין כעת ?"));
  EXPECT_EQ(NewVersionOfferTitle(), H("הושלמה הורדהת גירסה אוטומטית"));
}

}  // namespace
