/*
 * Builds the Hebrew messages about a downloaded version, converting the literals to Windows-1255
 * while joining them with the caller's values.
 */
#include "app/UpdateOffer.h"

#include "platform/CodePage.h"

const std::string& NewVersionOfferTitle() {
  static const std::string title = cp1255::W("הושלמה הורדהת גירסה אוטומטית");
  return title;
}

// whatsNew is inserted unconverted between the two ruled lines, so it must already be
// Windows-1255. canInstall changes only the closing question.
std::string NewVersionOfferText(int n, const std::string& whatsNew, bool canInstall) {
  using cp1255::W;
  const std::string line = "-------------------------------------------------------------";
  std::string text = W("לבקשתך הושלמה הורדה אוטומטית של גירסה ") + std::to_string(n) + "\r\n\r\n\r\n" + line + "\r\n" +
                     W("חדש בגירסה זו") + "\r\n\r\n" + whatsNew + "\r\n\r\n" + line + "\r\n\r\n" +
                     W("גם אם לא תתקין כעת תוכל בהמשך לבחור בתפריט הראשי באפשרות ''פתח את תקיית הורדת הגירסאות "
                       "האוטומטית''") +
                     "\r\n\r\n";
  text += canInstall ? W("האם לצאת ולהתקין כעת ?") : W("האם לפתוח כעת את תקיית הורדת הגירסאות האוטומטית ?");
  return text;
}

std::string RefusedVersionText(int n) {
  using cp1255::W;
  // The number is joined in as ASCII digits, which are the same bytes in Windows-1255.
  return W("גירסה ") + std::to_string(n) +
         W(" שהורדה באופן אוטומטי נדחתה: הקובץ שהתקבל אינו תואם את החתימה (SHA-256) ") +
         W("שבדף העדכונים, ולכן לא נשמר.") + "\r\n\r\n" + W("ההורדה תנוסה שוב מאוחר יותר.");
}
