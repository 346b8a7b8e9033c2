/*
 * Turns numbers, weekdays, months, times and colours into the short texts of the calendar. Hebrew
 * texts are converted to Windows-1255 once, on first use, and kept in function-local statics. An
 * index outside a table gives an empty or substitute text instead of an error. The number writer
 * joins the hundreds, tens and units letters, and the time writer builds on the split functions
 * and reads the shared g_TimeFormat24 afresh on each call.
 */
#include "calendar/CalendarText.h"

#include <cstdio>
#include <vector>

#include "calendar/HebrewCalendar.h"
#include "platform/CodePage.h"

namespace {

// Each text of a list as its own Windows-1255 string.
std::vector<std::string> SplitLetters(const char* utf8) {
  // The conversion has to come first: a Hebrew letter is one byte in Windows-1255 but two in
  // UTF-8, and the loop cuts byte by byte.
  std::string bytes = cp1255::W(utf8);
  std::vector<std::string> out;
  for (char c : bytes) out.emplace_back(1, c);
  return out;
}

const std::vector<std::string>& Units() {
  static const std::vector<std::string> v = SplitLetters("אבגדהוזחט");
  return v;
}
const std::vector<std::string>& Tens() {
  static const std::vector<std::string> v = SplitLetters("יכלמנסעפצ");
  return v;
}

// A table indexed by the byte itself. A letter's value is its place in the group times the group's
// step: ל is third among the tens, so 30. Bytes not listed stay 0.
struct LetterValues {
  int value[256] = {};
  LetterValues() {
    struct Group {
      const char* letters;
      int step;
    };
    const Group groups[] = {{"אבגדהוזחט", 1}, {"יכלמנסעפצ", 10}, {"קרשת", 100}};
    for (const Group& g : groups) {
      std::string bytes = cp1255::W(g.letters);
      for (std::size_t i = 0; i < bytes.size(); ++i)
        value[static_cast<unsigned char>(bytes[i])] = static_cast<int>(i + 1) * g.step;
    }
    // The values below follow the order of these letters, each final form counting as its ordinary
    // one: ם 40, ן 50, ץ 90.
    std::string finals = cp1255::W("םןץףך");
    const int finalValues[] = {40, 50, 90, 80, 20};
    for (std::size_t i = 0; i < finals.size() && i < 5; ++i)
      value[static_cast<unsigned char>(finals[i])] = finalValues[i];
  }
};

}  // namespace

std::string HebrewUnitsLetter(int digit) { return digit >= 1 && digit <= 9 ? Units()[digit - 1] : std::string(); }

std::string HebrewTensLetter(int digit) { return digit >= 1 && digit <= 9 ? Tens()[digit - 1] : std::string(); }

std::string HebrewHundreds(int hundreds) {
  static const std::vector<std::string> v = [] {
    std::vector<std::string> h;
    for (const char* t : {"", "ק", "ר", "ש", "ת", "תק", "תר", "תש", "תת", "תתק"}) h.push_back(cp1255::W(t));
    return h;
  }();
  return hundreds >= 0 && hundreds <= 9 ? v[hundreds] : std::string();
}

int HebrewLetterValue(unsigned char c) {
  static const LetterValues values;
  return values.value[c];
}

std::string HebrewWeekdayName(int weekday, const char* unknownText) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const char* t : {"ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי", "שבת"}) n.push_back(cp1255::W(t));
    return n;
  }();
  // A null unknownText counts as empty, since a std::string cannot be made from null.
  if (weekday < 1 || weekday > 7) return unknownText ? unknownText : "";
  return names[weekday - 1];
}

std::string HebrewMonthName(int month, bool leapYear) {
  static const std::vector<std::string> plain = [] {
    std::vector<std::string> n;
    for (const char* t : {"תשרי", "חשון", "כסלו", "טבת", "שבט", "אדר", "ניסן", "אייר", "סיון", "תמוז", "אב", "אלול"})
      n.push_back(cp1255::W(t));
    return n;
  }();
  static const std::string adar1 = cp1255::W("אדר-א");
  static const std::string adar2 = cp1255::W("אדר-ב");
  int count = leapYear ? 13 : 12;
  if (month < 1 || month > count) return "???";
  if (!leapYear || month < 6) return plain[month - 1];
  if (month == 6) return adar1;
  if (month == 7) return adar2;
  // One less for the zero-based list and one less for the second Adar: month 8 of a leap year
  // takes entry 6, ניסן.
  return plain[month - 2];
}

void HebrewNumberPlain(std::string* out, int n) {
  out->clear();
  if (n < 0) return;
  // Thousands are dropped, so 5784 is written as 784, and 0 or 1000 gives an empty text.
  n %= 1000;
  *out += HebrewHundreds(n / 100);
  int rest = n % 100;
  // 15 and 16 are written as 9 + 6 and 9 + 7, because 10 + 5 and 10 + 6 would spell forms of the
  // divine name. The hundreds are already written, so 115 gives קטו.
  if (rest == 15 || rest == 16) {
    *out += HebrewUnitsLetter(9);
    *out += HebrewUnitsLetter(rest - 9);
    return;
  }
  *out += HebrewTensLetter(rest / 10);
  *out += HebrewUnitsLetter(rest % 10);
}

std::string HebrewNumberPlain(int n) {
  std::string s;
  HebrewNumberPlain(&s, n);
  return s;
}

void SplitSecondsHM(int seconds, int* hour, int* minute) {
  // A null pointer skips that part, so a caller may ask for the hour or the minute alone.
  if (hour) *hour = seconds / 3600;
  if (minute) *minute = seconds / 60 % 60;
}

void SplitSecondsHMS(int seconds, int* hour, int* minute, int* second) {
  SplitSecondsHM(seconds, hour, minute);
  if (second) *second = seconds % 60;
}

void FormatTimeOfDay(std::string* out, int seconds, bool withSeconds) {
  out->clear();
  if (seconds < 0) return;
  int h = 0, m = 0, s = 0;
  SplitSecondsHMS(seconds, &h, &m, &s);
  char buf[32];
  if (withSeconds) {
    if (!g_TimeFormat24 && h > 12) h -= 12;
    std::snprintf(buf, sizeof buf, "%2d:%02d:%02d", h, m, s);
  } else {
    // Rounding may carry over: 12:59:30 becomes 13:00 and 23:59:45 becomes 0:00. The wrap at 24
    // must come before the 12-hour step, which would otherwise turn 24 into 12.
    if (s >= 30) ++m;
    if (m >= 60) {
      m -= 60;
      ++h;
    }
    if (h >= 24) h -= 24;
    if (!g_TimeFormat24 && h > 12) h -= 12;
    std::snprintf(buf, sizeof buf, "%2d:%02d", h, m);
  }
  *out = buf;
}

std::string FormatTimeOfDay(int seconds, bool withSeconds) {
  std::string s;
  FormatTimeOfDay(&s, seconds, withSeconds);
  return s;
}

void ColorToHtml(std::string* out, COLORREF colour) {
  char buf[16];
  // A COLORREF keeps red in its lowest byte, so the parts are taken one by one: 0x0000FF gives
  // "#ff0000".
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  *out = buf;
}
