// The per-day texts of the calendar pages: events, fasts, special Sabbaths, the haftara and the
// Sabbath and festival times. Operations of HebrewDate.
#include <cstdio>
#include <unordered_map>

#include "calendar/HaftarotFile.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "platform/CodePage.h"

namespace {

// Fixed texts converted once: the pages ask for the same few hundred texts many times.
const std::string& W(const char* utf8) {
  static std::unordered_map<const char*, std::string> converted;
  auto it = converted.find(utf8);
  if (it == converted.end()) it = converted.emplace(utf8, cp1255::W(utf8)).first;
  return it->second;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void RemoveAll(std::string* text, const std::string& part) {
  std::size_t pos;
  while ((pos = text->find(part)) != std::string::npos) text->erase(pos, part.size());
}

// The month as a plain year numbers it from Adar on (Adar II of a leap year is 6, Nisan 7 ...);
// the months before Adar keep their number.
int PlainMonth(HebrewCalendar* engine, int month, int year) {
  return engine->IsLeapYear(year) && month >= 7 ? month - 1 : month;
}

// The stored month of a plain-numbered month from Adar on, in the given year.
int StoredMonth(HebrewCalendar* engine, int plainMonth, int year) {
  return engine->IsLeapYear(year) && plainMonth >= 6 ? plainMonth + 1 : plainMonth;
}

// The small, white and black forms of a time of a zmanim column.
std::string TimeForm(const HebrewDate& day, int column, bool white) {
  std::string time;
  day.FormatZmanTime(&time, column, true);
  return std::string(white ? "<small style=color:white;'>" : "<small style=color:black;'>") + time + "</small>";
}

}  // namespace

void HebrewDate::GetFastText(std::string* out, int /*flag*/) const {
  out->clear();
  HebrewCalendar* engine = engine_;
  const int pm = PlainMonth(engine, month_, year_);
  const int w = GetDayOfWeek();
  struct Fast {
    int month;  // plain numbering
    int day;
    const char* name;
  };
  static const Fast kFasts[] = {
      {1, 3, "צום גדליה"}, {4, 10, "צום י' בטבת"}, {10, 17, "צום יז בתמוז"}, {11, 9, "צום ט' באב"}};
  for (const Fast& fast : kFasts) {
    if (pm != fast.month) continue;
    const int fastWeekday = engine->GetWeekday(fast.day, StoredMonth(engine, fast.month, year_), year_);
    if (day_ == fast.day && w != 7) {
      *out = W(fast.name);
      return;
    }
    if (day_ == fast.day + 1 && fastWeekday == 7) {
      *out = W(fast.name) + W(" דחוי");
      return;
    }
  }
}

bool HebrewDate::IsHolidayEve() const {
  const int pm = PlainMonth(engine_, month_, year_);
  const bool elul = month_ == engine_->GetMonthCount(year_);
  return (elul && day_ == 29) || (month_ == 1 && (day_ == 1 || day_ == 9 || day_ == 14 || day_ == 21)) ||
         (pm == 7 && (day_ == 14 || day_ == 20)) || (pm == 9 && day_ == 5);
}

bool HebrewDate::IsHolidayEnd() const {
  const int pm = PlainMonth(engine_, month_, year_);
  return (month_ == 1 && (day_ == 2 || day_ == 10 || day_ == 15 || day_ == 22)) ||
         (pm == 7 && (day_ == 15 || day_ == 21)) || (pm == 9 && day_ == 6);
}

void HebrewDate::GetDayEvents(std::string* out, std::string* haftara, bool withoutParasha) const {
  std::string text;
  HebrewCalendar* engine = engine_;
  const bool leap = engine->IsLeapYear(year_);
  const int w = GetDayOfWeek();
  const int m = month_;
  const int d = day_;
  const int pm = PlainMonth(engine, m, year_);
  const bool adar = leap ? m == 7 : m == 6;
  const bool elul = m == engine->GetMonthCount(year_);
  auto add = [&text](const char* utf8) { text += W(utf8); };
  auto dayNumber = [&](int day, int plainMonth) {
    return engine->HebrewDayNumber(day, StoredMonth(engine, plainMonth, year_), year_);
  };
  const std::int64_t today = engine->HebrewDayNumber(d, m, year_);

  // 1. Tishri.
  if (m == 1) {
    static const char* const kSukkot[] = {"א' חוהמ''ס", "ב' חוהמ''ס", "ג' חוהמ''ס", "ד' חוהמ''ס", "ה' חוהמ''ס"};
    if (d == 9) add("*ערב יוה''כ");
    if (d == 10) add("<b>יום הכיפורים</b>");
    if (d == 14) add("*ערב סוכות");
    if (d == 15) add("<b>חג הסוכות</b>");
    if (d >= 16 && d <= 20) add(kSukkot[d - 16]);
    if (d == 21) add("הושענא רבה");
    if (d == 22) add("<b>שמיני עצרת<br><small>ושמחת תורה</small></b>");
  }
  // 2. Purim.
  if (adar && d == 14) add("פורים");
  if (adar && d == 15) add("פורים שושן");
  if (leap && m == 6 && d == 14) add("*פורים קטן");
  if (leap && m == 6 && d == 15) add("*פ.שושן קטן");
  // 3. The fast of Esther, brought forward to Thursday when the 13th is a Sabbath.
  if (adar && d == 11 && w == 5) add("*תענית אסתר מוקדמת");
  if (adar && d == 13 && w != 7) add("*תענית אסתר");
  // 4. Passover.
  if (pm == 7) {
    static const char* const kPesach[] = {"א' חוהמ''פ", "ב' חוהמ''פ", "ג' חוהמ''פ", "ד' חוהמ''פ", "ה' חוהמ''פ"};
    if (d == 13 && w == 6) add("*בדיקת חמץ");
    if (d == 14) add(w == 7 ? "*ערב פסח" : "*ערב פסח - בדיקת חמץ");
    if (d == 15) add("<b>פסח</b>");
    if (d >= 16 && d <= 20) add(kPesach[d - 16]);
    if (d == 21) add("<b>שביעי של פסח</b>");
    if (d == 22) add("*אסרו חג");
  }
  // 5. Shavuot.
  if (pm == 9) {
    if (d == 5) add("*ערב שבועות");
    if (d == 6) add("<b>חג השבועות</b>");
    if (d == 7) add("*אסרו חג");
  }
  // 6.-8.
  if (pm == 8 && d == 18) add("ל''ג בעומר");
  if (m == 1 && d == 1) add("<b>א' דראש השנה</b>");
  if (m == 1 && d == 2) add("<b>ב' דראש השנה</b>");
  if (pm == 8 && d == 14) add("* פסח שני");
  // 9. New-moon days.
  if (d == 1 && m != 1) {
    const int previousMonth = m - 1;
    const bool after30 = engine->GetMonthLength(year_, previousMonth) == 30;
    const char* name = after30 ? "ב' דר''ח" : "ראש חודש";
    if (m == 4) text += "<small>" + W(name) + "</small>";
    else text += "*" + W(name);
  } else if (d == 30) {
    if (m == 3) add("<small>א' דר''ח</small>");
    else add("*א' דר''ח");
  } else if (d == 29) {
    if (m == 3) add("<small>ער''ח</small>");
    else text += "*" + W(elul ? "ערה''ש" : "ער''ח");
  }
  // 10. Hanukkah.
  bool hanukkah = false;
  {
    static const char* const kDays[] = {"<br>א' חנוכה", "<br>ב' חנוכה", "<br>ג' חנוכה", "<br>ד' חנוכה",
                                        "<br>ה' חנוכה", "<br>ו' חנוכה", "<br>ז' חנוכה", "<br>ח' חנוכה"};
    int index = -1;
    const bool longKislev = engine->GetMonthLength(year_, 3) == 30;
    if (m == 3 && d >= 25) index = d - 25;
    if (m == 4 && d <= 3) index = (longKislev ? 5 : 4) + d;
    if (index >= 0 && index < 8) {
      add(kDays[index]);
      hanukkah = true;
    }
  }
  // 11. Holocaust memorial day, kept off Friday and Sunday.
  if (pm == 7 && d >= 25) {
    const int w27 = engine->GetWeekday(27, m, year_);
    const int day = w27 == 6 ? 26 : (w27 == 1 ? 28 : 27);
    if (d == day) add("*יום הזכרון לשואה");
  }
  // 12. Independence day and the memorial day before it, kept off Friday, the Sabbath and Monday.
  if (pm == 8) {
    if (d < 8) {
      const int w5 = engine->GetWeekday(5, m, year_);
      const int i = w5 == 6 ? 4 : (w5 == 7 ? 3 : (w5 == 2 ? 6 : 5));
      if (d == i - 1) add("*יום הזכרון לח' מ' ישראל");
      if (d == i) add("יום העצמאות");
    }
    if (d == 28) add("*יום שחרור ירושלים ת''ו");
  }
  // 13.-14.
  if (pm == 11 && d == 15) add("*ט''ו באב");
  {
    std::string fast;
    GetFastText(&fast);
    if (!fast.empty()) text += "*" + fast;
  }
  // 15. Special Sabbaths.
  bool special = false;
  if (w == 7) {
    auto sabbath = [&](const char* shortForm, const char* longForm, bool mark) {
      add(text.empty() ? longForm : shortForm);
      if (mark) special = true;
    };
    const std::int64_t nisan1 = dayNumber(1, 7);
    if (m == 1 && d >= 3 && d <= 9) sabbath("-שובה", "<small>שבת שובה</small>", true);
    if (((!leap && m == 5) || (leap && m == 6)) && d >= 24 && d <= 30)
      sabbath("-שקלים", "<small>שבת שקלים</small>", true);
    if (adar && d >= 8 && d <= 14) sabbath("-זכור", "<small>שבת זכור</small>", true);
    if (pm == 7 && d >= 8 && d <= 14) sabbath("-ש.הגדול", "<small>שבת הגדול</small>", true);
    if (adar || pm == 7) {
      const std::int64_t before = nisan1 - today;
      if (before >= 7 && before <= 13) sabbath("-ש.פרה", "<small>שבת פרה</small>", true);
      if (before >= 0 && before <= 6) sabbath("-ש.החודש", "<small>שבת החודש</small>", true);
    }
    if (pm == 10 || pm == 11) {
      const int tammuz = StoredMonth(engine, 10, year_);
      const int t = engine->GetWeekday(17, tammuz, year_) == 7 ? 18 : 17;
      std::int64_t n = today - engine->HebrewDayNumber(t, tammuz, year_);
      if (n < 0) n = 1000;
      if (n < 7) sabbath("-ש.דברי", "<small>שבת דברי</small>", true);
      else if (n < 14) sabbath("-ש.שמעו", "<small>שבת שמעו</small>", true);
      else if (n < 21) sabbath("-ש.חזון", "<small>שבת חזון</small>", false);
    }
  }
  // 16. The Sabbath: new moon in small letters, the portion.
  int newMoonKind = 0;
  std::string portion;
  if (w == 7) {
    if (text == W("*ער''ח")) {
      text = W("<small>ער''ח</small>");
      newMoonKind = 1;
    } else if (text == W("*א' דר''ח") || text == W("*ב' דר''ח")) {
      text = "<small>" + text.substr(1) + "</small>";
      newMoonKind = 2;
    } else if (Contains(text, W("ראש חודש"))) {
      newMoonKind = 2;
    }
    if (Contains(text, W("חנוכה")) && !Contains(text, W("ראש חודש")) && !Contains(text, W("ר''ח")))
      RemoveAll(&text, "<br>");
    if (!text.empty()) text += "<br>";
    if (!withoutParasha) portion = GetParashaName();
    if (!portion.empty() && portion != W("וזאת הברכה"))
      text += "<b><span style='color:RGB(165,255,255);'>" + portion + "</span></b>";
  }
  // 17.-18.
  if (m == 5 && d == 15) add(text.empty() ? "*<br>ראש השנה לאילנות" : "<br><small>ראש השנה לאילנות</small>");
  if (pm == 7 && d == 1) add("<br>ברכת האילנות");
  // 19. The haftara: by the portion on an ordinary Sabbath, else by the day's text.
  if (haftara && !text.empty()) {
    if (!portion.empty() && !special && !hanukkah && newMoonKind == 0)
      *haftara = g_HaftarotFile.GetHaftara(portion.c_str(), false, w, m, false);
    else *haftara = g_HaftarotFile.GetHaftara(text.c_str(), true, w, m, newMoonKind == 2);
  }
  *out = std::move(text);
}

void HebrewDate::GetHaftara(std::string* out) const {
  std::string events;
  out->clear();
  GetDayEvents(&events, out, false);
}

bool HebrewDate::FormatShabbatHolidayTimes(std::string* time1, std::string* time2, std::string* label1,
                                           std::string* label2) const {
  if (!g_CalendarZmanimTable) return false;
  const int w = GetDayOfWeek();
  auto endTimes = [&](bool white, const char* plain, const char* rabbeinuTam, const char* both) {
    if (g_MotsashMode == 0) {
      *label2 = W(plain);
      *time2 = TimeForm(*this, kZmanMotzaeiShabbat, white);
      label1->clear();
      time1->clear();
    } else if (g_MotsashMode == 1) {
      *label2 = W(rabbeinuTam);
      *time2 = TimeForm(*this, kZmanMotzaeiShabbat2, white);
      label1->clear();
      time1->clear();
    } else {
      *label1 = W(plain);
      *time1 = TimeForm(*this, kZmanMotzaeiShabbat, white);
      *label2 = W(both);
      *time2 = TimeForm(*this, kZmanMotzaeiShabbat2, white);
    }
  };
  if (w == 7) {
    endTimes(true, "מוצ''ש", "מוצ''ש ר''ת", "ר''ת");
    return true;
  }
  if (w == 6 || IsHolidayEve()) {
    *label2 = W("הדה''נ");
    *time2 = TimeForm(*this, kZmanCandleLighting, false);
    label1->clear();
    time1->clear();
    return true;
  }
  if (IsHolidayEnd()) {
    endTimes(false, "מוצאי חג", "מוצאי חג ר''ת", "ר''ת");
    return true;
  }
  return false;
}

bool HebrewDate::GetShabbatTimes(std::string* time1, std::string* time2, std::string* label1,
                                 std::string* label2) const {
  if (g_CalendarZmanimTable && GetDayOfWeek() == 7) {
    *time1 = TimeForm(*this, kZmanMotzaeiShabbat, true);
    *time2 = TimeForm(*this, kZmanMotzaeiShabbat2, true);
    label1->clear();
    label2->clear();
    return true;
  }
  return FormatShabbatHolidayTimes(time1, time2, label1, label2);
}
