/*
 * Works out which Torah portion falls on each Sabbath of one Hebrew year and turns the result into
 * names and book ids. Build first decides from the year's length and weekdays which pairs are
 * joined, then walks the Sabbaths and fills a table indexed by month and day. GetName rebuilds
 * that table whenever another year is asked for, so the shared g_ParashaYear holds one year at a
 * time. MapParashaToBooks needs no table and works from the name alone.
 */
#include "calendar/ParashaYear.h"

#include <string>
#include <vector>

#include "calendar/HebrewCalendar.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"

const char* const ParashaNames[kParashaCount] = {
    "בראשית", "נח",    "לך לך",  "וירא",   "חיי שרה", "תולדות",  "ויצא",     "וישלח",  "וישב",   "מקץ",        "ויגש",
    "ויחי",   "שמות",  "וארא",   "בא",     "בשלח",    "יתרו",    "משפטים",   "תרומה",  "תצוה",   "כי תשא",     "ויקהל",
    "פקודי",  "ויקרא", "צו",     "שמיני",  "תזריע",   "מצורע",   "אחרי מות", "קדושים", "אמור",   "בהר",        "בחקתי",
    "במדבר",  "נשא",   "בהעלתך", "שלח לך", "קרח",     "חקת",     "בלק",      "פינחס",  "מטות",   "מסעי",       "דברים",
    "ואתחנן", "עקב",   "ראה",    "שופטים", "כי תצא",  "כי תבוא", "נצבים",    "וילך",   "האזינו", "וזאת הברכה",
};

ParashaYear g_ParashaYear;

namespace {

constexpr int kVezotHabracha = 53;
constexpr int kDevarim = 43;
constexpr int kHaazinu = 52;
constexpr int kVayelech = 51;

// The names are converted to Windows-1255 once, at the first call, and kept.
const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const char* n : ParashaNames) v.push_back(cp1255::W(n));
    return v;
  }();
  return names;
}

// Gives each month 32 slots, so 22 Tishri is 1 * 32 + 22 = 54 and the last day of a 13-month year
// stays below kTableSize.
int Index(int month, int day) { return month * 32 + day; }

// Only reports: Build goes on after it and still returns true. Code 1 is a wrong portion count at
// the year's end, 2 an overrun of the list, 3 Devarim on the wrong Sabbath.
void ShowBuildProblem(int year, int code) {
  std::string text = std::to_string(year) +
                     cp1255::W(" - התגלתה בעיה בבניית הלוח - הלוח המוצג אינו נכון - אנא דווח לנו - ") +
                     std::to_string(code);
  ShowUserMessage(text);
}

}  // namespace

std::string ParashaName(int index) { return index >= 0 && index < kParashaCount ? Names()[index] : std::string(); }

bool ParashaYear::Build(int year) {
  for (int& v : table_) v = kNoPortion;
  HebrewCalendar& cal = g_DefaultCalendar;
  const bool leap = cal.IsLeapYear(year);
  const int months = cal.GetMonthCount(year);
  const int nisan = leap ? 8 : 7;
  const int sivan = nisan + 2;
  const int av = nisan + 4;
  const int a = cal.GetNewYearWeekday(year);
  const int n = cal.GetWeekday(1, nisan, year);
  const int length = cal.GetYearLength(year);
  // Weekdays run from 1 to 7, the Sabbath being 7. A year of 355 days that begins on 2 gives (1 +
  // 355) % 7 + 1 = 7.
  const int b = (a - 1 + length) % 7 + 1;  // the weekday of the next 1 Tishri

  // Pairs read together this year, by their first portion.
  bool together[kParashaCount] = {};
  together[21] = !(leap || (n == 1 && length == 355));
  together[26] = !leap;
  together[28] = !leap;
  together[31] = !(leap || n == 7);
  together[41] = !(leap && a != 7 && n != 5);
  together[50] = !(b == 2 || b == 3);
  const int firstPortion = (a == 2 || a == 3) ? kVayelech : kHaazinu;
  // The index that must come next when the year runs out. It matches the firstPortion of the
  // following year: 51 if that year begins on weekday 2 or 3, else 52.
  const int expectedEnd = (b == 2 || b == 3) ? 51 : 52;

  // The Sabbaths between Rosh Hashana and Sukkot end the old cycle.
  int j = firstPortion;
  int weekday = a;  // of the day being looked at
  for (int day = 1; day <= 21; ++day, weekday = weekday % 7 + 1)
    if (weekday == 7 && day != 1 && day != 2 && day != 10 && day < 15) table_[Index(1, day)] = j++;
  // The one or two Sabbaths counted above must lead exactly to index 53. Clearing year_ makes
  // GetName try the build again and not read a half-filled table.
  if (j != kVezotHabracha) {
    year_ = 0;
    ShowUserMessage("ERROR: invalid parasha on simchat tora!");
    return false;
  }
  table_[Index(1, 22)] = kVezotHabracha;

  // From the day after Simchat Torah the new cycle, skipping the Sabbaths of Pesach and
  // Shavuot.
  j = 0;
  bool overrunShown = false;
  int month = 1;
  // If 23 Tishri is weekday 3, this gives 23 + 4 = 27; if it is itself a Sabbath, the remainder
  // keeps it at 23.
  int day = 23 + (7 - cal.GetWeekday(23, 1, year)) % 7;  // the first Sabbath from 23 Tishri
  for (;;) {
    const int monthLength = cal.GetMonthLength(year, month);
    if (day > monthLength) {
      day -= monthLength;
      if (++month > months) break;
      continue;
    }
    bool festival = (month == nisan && day >= 15 && day <= 21) || (month == sivan && day == 6);
    if (!festival) {
      // A pair is stored as the negative of its first index. The lowest index that can begin a
      // pair is 21, so the sign is never lost on portion 0.
      if (j >= 0 && j < kParashaCount && together[j]) {
        table_[Index(month, day)] = -j;
        j += 2;
      } else {
        table_[Index(month, day)] = j;
        j += 1;
      }
      if (j > 54 && !overrunShown) {
        overrunShown = true;
        ShowBuildProblem(year, 2);
      }
    }
    // Also runs for a festival Sabbath, which takes no portion: j stays, and the next Sabbath
    // continues the cycle.
    day += 7;
  }
  if (j != expectedEnd) ShowBuildProblem(year, 1);
  // Devarim is read on the Sabbath on or before the ninth of Av.
  int chazon = 9;
  // Steps back one weekday at a time: a ninth of Av on weekday 3 passes 2 and 1 to reach 7, which
  // leaves chazon at 6.
  for (int w = cal.GetWeekday(9, av, year); w != 7; w = (w + 5) % 7 + 1) --chazon;
  if (table_[Index(av, chazon)] != kDevarim) ShowBuildProblem(year, 3);
  year_ = year;
  return true;
}

int ParashaYear::GetValue(int day, int month) const {
  if (month < 0 || day < 0 || month * 32 + day >= kTableSize) return kNoPortion;
  return table_[Index(month, day)];
}

void ParashaYear::GetName(std::string* out, int day, int month, int year) {
  out->clear();
  if (year != year_ && !Build(year)) return;
  int v = GetValue(day, month);
  if (v == kNoPortion) return;
  if (v >= 0) {
    *out = ParashaName(v);
    return;
  }
  int first = -v;
  // This pair has a joined name shorter than its two list names put together; MapParashaToBooks
  // turns its first part back into the list name.
  if (first == 28) {
    *out = cp1255::W("אחרי-קדושים");
    return;
  }
  if (first + 1 >= kParashaCount) return;
  *out = ParashaName(first) + "-" + ParashaName(first + 1);
}

bool MapParashaToBooks(const std::string& name, std::string* outName, int* plainBookId, int* cantillationBookId) {
  std::string key = name;
  std::size_t dash = key.find('-');
  if (dash != std::string::npos) key.resize(dash);
  if (key == cp1255::W("אחרי")) key = cp1255::W("אחרי מות");
  *outName = key;
  int plain = 1670, cantillation = 1727;
  int found = -1;
  for (int i = 0; i < kParashaCount; ++i) {
    // The first portions of the second to fifth books of the Torah. Index 24 has passed 12 and 23,
    // so its ids are 1672 and 1729.
    if (i == 12 || i == 23 || i == 33 || i == 43) {
      ++plain;
      ++cantillation;
    }
    if (Names()[i] == key) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    *plainBookId = *cantillationBookId = 0;
    outName->clear();
    return false;
  }
  *plainBookId = plain;
  *cantillationBookId = cantillation;
  // The compilation's headings spell some names in full.
  static const char* const kSpellings[][2] = {
      {"בחקתי", "בחוקותי"}, {"בהעלתך", "בהעלותך"}, {"קרח", "קורח"}, {"שלח לך", "שלח"}, {"חקת", "חוקת"}};
  // Compares with key, which keeps the list spelling, so at most one replacement applies.
  for (const auto& s : kSpellings)
    if (key == cp1255::W(s[0])) *outName = cp1255::W(s[1]);
  return true;
}
