/*
 * Supplies the accessibility help text and decides which keys end its dialog. InitKeys hands the
 * text to the window and starts a timer, whose first tick selects the heading and stops the timer.
 * OnSpecialKey records an accepted key before ending the dialog, so the caller can read chosenKey
 * afterwards.
 */
#include "skin/dialogs/SpecialAccessKeysCore.h"

#include "platform/CodePage.h"

std::string SpecialAccessKeysCore::HelpText() {
  static const char* const kLines[] = {
      "ל תוכנות JAWS ו COBRA מקשים מיוחדים לשיפור הנגישות",
      "",
      "התמקד על עץ הספרים, סגור אותו, ובחר במחיצה הראשונה - F1",
      "פתח ספר נבחר, התמקד עליו והצג תוכן עניינים - F2",
      "פתח תוכן עניינים - F3",
      "התמקד בעץ הספרים - F4",
      "התמקד בגוף הספר - F5",
      "בחר חלון מהרשימה - F6",
      "צור חלון חדש - F7",
      "הסר את החלון הנוכחי - F8",
      "הגדר את רשימת המפרשים הרצויה עבור ספר תצוגה משולבת הנבחר - F9 - (ניתן לבצע פעולה זו גם בשילוב עם "
      "פתיחת ספר על ידי החזקת קונטרול תוך כדי הלחיצה על F2)",
      "סגור חלון עזרה זה מבלי לבצע פעולה",
      "לפתיחת חלון עזרה מפורט לחץ CONTROL ביחד עם F1",
      "",
      "בטל את כל פעולות הנגישות המיוחדות - 0 - כדי לחזור למצב זה יש ללחוץ שיפט קונטרול והסיפרה 1",
  };
  std::string text;
  for (const char* line : kLines) {
    text += cp1255::W(line);
    // The last line gets a line break too.
    text += "\r\n";
  }
  return text;
}

std::string SpecialAccessKeysCore::Caption() { return cp1255::W("נגישות JAWS COBRA"); }
std::string SpecialAccessKeysCore::CloseText() { return cp1255::W("סגור חלון"); }

void SpecialAccessKeysCore::InitKeys() {
  helpText = HelpText();
  // The text has to be in the control before the tick selects part of it.
  PutHelpText();
  StartDialogTimer(kTimerId, kTimerMs);
}

void SpecialAccessKeysCore::OnKeysTick() {
  SelectText(0, kHeadingSelection);
  StopDialogTimer(kTimerId);
}

bool SpecialAccessKeysCore::OnSpecialKey(int key) {
  // A refused key leaves chosenKey as it was and the dialog open, so the window can treat the key
  // itself.
  if (!IsSpecialKey(key)) return false;
  chosenKey = key;
  EndDialogWith(kIdOk);
  return true;
}
