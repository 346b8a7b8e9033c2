/*
 * Checks the texts and times that a Hebrew date produces: fasts, events, haftara, and the entry
 * and end times of Sabbaths and festivals. The date methods write into strings passed by the
 * caller, and the helpers here wrap them so that a result can be compared in one expression. The
 * time tests must first apply a times table, because without one the formatting reports failure.
 * Their expected times come from the same table through the date's own formatter, so they fix the
 * column, colour and label and not a clock reading. Months count from Tishri as 1, and those after
 * the leap month move up by one.
 */
#include "CalendarPagesSupport.h"
#include "calendar/HaftarotFile.h"
#include "calendar/HebrewDate.h"

namespace {

using namespace caltest;

class DayTexts : public CalendarTest {};

// Starts from an empty string on each call, so the result holds the events of that day alone. The
// haftara is asked for only when a buffer is passed.
std::string Events(const HebrewDate& d, std::string* haftara = nullptr) {
  std::string text;
  d.GetDayEvents(&text, haftara, false);
  return text;
}

// Each postponed fast is checked on both days: the Sabbath itself must give an empty text and the
// day after must carry the word for postponed. In the plain year 5772 month 11 is Av.
TEST_F(DayTexts, FastsMoveOffTheSabbath) {
  struct Case {
    int day, month, year;
    const char* fast;
  };
  const Case cases[] = {
      {3, 1, 5765, ""},  // the Sabbath 18 Sep 2004
      {4, 1, 5765, "צום גדליה דחוי"},
      {10, 11, 5772, "צום ט' באב דחוי"},  // 29 Jul 2012
      {9, 11, 5772, ""},                  // the Sabbath itself
      {3, 1, 5784, "צום גדליה"},
      {10, 4, 5784, "צום י' בטבת"},
  };
  for (const Case& c : cases) {
    std::string fast;
    Hebrew(c.day, c.month, c.year).GetFastText(&fast);
    EXPECT_EQ(fast, W(c.fast)) << c.day << "." << c.month << "." << c.year;
  }
  EXPECT_NE(Events(Hebrew(4, 1, 5765)).find(W("*צום גדליה דחוי")), std::string::npos);
}

TEST_F(DayTexts, IndependenceDayMovesWithTheWeekday) {
  // 5772 (plain): the 5th of Iyar is a Friday; 5784 (leap, Iyar = 9): a Monday.
  EXPECT_EQ(Hebrew(4, 8, 5772).GetDayOfWeek(), 5);
  // The week counts from Sunday as 1, so day 5 is a Thursday. With 5 Iyar on a Friday the
  // celebration moves back to the 4th and the memorial day to the 3rd.
  EXPECT_NE(Events(Hebrew(4, 8, 5772)).find(W("יום העצמאות")), std::string::npos);
  EXPECT_EQ(Events(Hebrew(3, 8, 5772)).find(W("*יום הזכרון לח' מ' ישראל")), 0u);
  EXPECT_EQ(Events(Hebrew(5, 8, 5772)).find(W("יום העצמאות")), std::string::npos);
  // With 5 Iyar on a Monday both days move forward by one: the memorial day takes the 5th and the
  // celebration the 6th.
  EXPECT_NE(Events(Hebrew(6, 9, 5784)).find(W("יום העצמאות")), std::string::npos);
  EXPECT_NE(Events(Hebrew(5, 9, 5784)).find(W("*יום הזכרון לח' מ' ישראל")), std::string::npos);
  EXPECT_EQ(Events(Hebrew(5, 9, 5784)).find(W("יום העצמאות")), std::string::npos);
}

// Hanukkah begins on 25 Kislev and its eighth day is seven days later. A Kislev of 29 days puts
// that on 3 Tevet, and one of 30 days on 2 Tevet, so the 3rd must then be silent.
TEST_F(DayTexts, HanukkahFollowsTheLengthOfKislev) {
  HebrewCalendar engine;
  ASSERT_EQ(engine.GetMonthLength(5768, 3), 29);
  EXPECT_NE(Events(Hebrew(3, 4, 5768)).find(W("<br>ח' חנוכה")), std::string::npos);
  ASSERT_EQ(engine.GetMonthLength(5785, 3), 30);
  EXPECT_NE(Events(Hebrew(2, 4, 5785)).find(W("<br>ח' חנוכה")), std::string::npos);
  EXPECT_EQ(Events(Hebrew(3, 4, 5785)).find(W("חנוכה")), std::string::npos);
}

TEST_F(DayTexts, ShabbatShuvaAndItsPortion) {
  // 5785: 1 Tishri is a Thursday, so the 3rd is a Sabbath (the fast moves to the 4th).
  const HebrewDate shuva = Hebrew(3, 1, 5785);
  ASSERT_EQ(shuva.GetDayOfWeek(), 7);
  const std::string portion = shuva.GetParashaName();
  // An empty portion would let the exact comparison below agree on a text with no portion in it.
  ASSERT_FALSE(portion.empty());
  EXPECT_EQ(Events(shuva),
            W("<small>שבת שובה</small><br><b><span style='color:RGB(165,255,255);'>") + portion + "</span></b>");
}

// Walks 40 years of Tishri. Thirty days hold at least four Sabbaths, so at least 160 are examined,
// and the final count guards against a loop that skipped them all.
TEST_F(DayTexts, TheLastPortionIsNeverAppended) {
  const std::string last = W("וזאת הברכה");
  int sabbaths = 0;
  for (int year = 5760; year < 5800; ++year)
    for (int day = 1; day <= 30; ++day) {
      const HebrewDate d = Hebrew(day, 1, year);
      if (d.GetDayOfWeek() != 7) continue;
      ++sabbaths;
      EXPECT_EQ(Events(d).find(last), std::string::npos) << day << " Tishri " << year;
    }
  EXPECT_GT(sabbaths, 100);
}

// Compares whole strings, since the markup itself separates the ranks: a minor day starts with an
// asterisk, while the major one is in bold without it.
TEST_F(DayTexts, MinorAndMajorDays) {
  EXPECT_EQ(Events(Hebrew(9, 1, 5786)), W("*ערב יוה''כ"));
  EXPECT_EQ(Events(Hebrew(10, 1, 5786)), W("<b>יום הכיפורים</b>"));
  EXPECT_EQ(Events(Hebrew(14, 8, 5785)), W("* פסח שני"));
  EXPECT_EQ(Events(Hebrew(15, 5, 5785)), W("*<br>ראש השנה לאילנות"));
}

TEST_F(DayTexts, HaftaraByPortionOrBySpecialSabbath) {
  // Passes a haftarot file but no times table, since the haftara lookup does not need one.
  ApplySettings("* ", kSummerTimeAuto, 32.08, -34.82, -2, nullptr, 30, DI7_SOURCE_DIR "/samples/LuachData/Haftarot.txt",
                0);
  ASSERT_GT(g_HaftarotFile.GetCount(), 0);
  // An ordinary Sabbath: the portion's own haftara.
  int checked = 0;
  // Takes the first ordinary Sabbath whose portion is in the sample file. In 5785 Heshvan begins
  // on a Sabbath, so the 1st and the 29th are passed over for their nearness to the new month, and
  // the 8th is the first candidate.
  for (int day = 1; day <= 29 && checked == 0; ++day) {
    const HebrewDate d = Hebrew(day, 2, 5785);  // Heshvan: no special Sabbath, no festival
    if (d.GetDayOfWeek() != 7 || day == 1 || day >= 29) continue;
    // A recognisable old value shows that the haftara replaces the buffer's content and is not
    // appended to it.
    std::string haftara = "stale";
    Events(d, &haftara);
    const std::string portion = d.GetParashaName();
    const std::string expected = FindHaftara(portion.c_str(), false, 7, 2, false);
    if (expected.empty()) continue;
    EXPECT_EQ(haftara, expected);
    std::string viaGetter;
    d.GetHaftara(&viaGetter);
    EXPECT_EQ(viaGetter, expected);
    ++checked;
  }
  EXPECT_EQ(checked, 1) << "no portion of Heshvan is in the sample haftarot";
  // Shabbat Shuva: looked up by the day's text.
  const HebrewDate shuva = Hebrew(3, 1, 5785);
  std::string haftara;
  const std::string text = Events(shuva, &haftara);
  // The true flag looks up by the day's event text, where the ordinary Sabbath above passed false
  // and the portion's name.
  EXPECT_EQ(haftara, FindHaftara(text.c_str(), true, 7, 1, false));
  // A day without events leaves the buffer as it was.
  std::string untouched = "as before";
  Events(Hebrew(12, 2, 5785), &untouched);
  EXPECT_EQ(untouched, "as before");
}

// ---- Sabbath and festival times --------------------------------------------------------

struct Times {
  // The outputs start with marker values, so a test can tell an output set to empty from one that
  // was not touched.
  std::string t1 = "t1", t2 = "t2", l1 = "l1", l2 = "l2";
  bool ok = false;
};

Times Shabbat(const HebrewDate& d) {
  Times t;
  t.ok = d.FormatShabbatHolidayTimes(&t.t1, &t.t2, &t.l1, &t.l2);
  return t;
}

// Sabbath times are expected in white and weekday times in black, with the time taken from the
// given column of the applied table.
std::string White(const HebrewDate& d, int column) {
  std::string time;
  d.FormatZmanTime(&time, column, true);
  return "<small style=color:white;'>" + time + "</small>";
}
std::string Black(const HebrewDate& d, int column) {
  std::string time;
  d.FormatZmanTime(&time, column, true);
  return "<small style=color:black;'>" + time + "</small>";
}

TEST_F(DayTexts, WithoutATableNoTimesAndOutputsUntouched) {
  const Times t = Shabbat(Hebrew(3, 1, 5785));
  EXPECT_FALSE(t.ok);
  EXPECT_EQ(t.t1 + t.t2 + t.l1 + t.l2, "t1t2l1l2");
}

TEST_F(DayTexts, SabbathLabelsFollowTheEndOfSabbathMode) {
  FormulaZmanimTable table;
  const HebrewDate sabbath = Hebrew(3, 1, 5785);
  struct Case {
    int mode;
    const char *l1, *l2;
    int c1, c2;
  };
  // Mode 0 shows the column 16 end, mode 1 the later one of column 17, and mode 2 both. A c1 of 0
  // means that the first time must be empty.
  const Case cases[] = {{0, "", "מוצ''ש", 0, 16}, {1, "", "מוצ''ש ר''ת", 0, 17}, {2, "מוצ''ש", "ר''ת", 16, 17}};
  for (const Case& c : cases) {
    ApplyTableSettings(&table, c.mode);
    const Times t = Shabbat(sabbath);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.l1, W(c.l1)) << c.mode;
    EXPECT_EQ(t.l2, W(c.l2)) << c.mode;
    EXPECT_EQ(t.t1, c.c1 ? White(sabbath, c.c1) : "") << c.mode;
    EXPECT_EQ(t.t2, White(sabbath, c.c2)) << c.mode;
  }
}

TEST_F(DayTexts, FridaysEvesAndFestivalEnds) {
  FormulaZmanimTable table;
  ApplyTableSettings(&table, 0);
  const HebrewDate friday = Hebrew(2, 1, 5785);  // 2 Tishri 5785 is a Friday
  ASSERT_EQ(friday.GetDayOfWeek(), 6);
  Times t = Shabbat(friday);
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.l2, W("הדה''נ"));
  EXPECT_EQ(t.t2, Black(friday, 12));
  EXPECT_EQ(t.l1 + t.t1, "");
  // A Friday that ends a festival still lights candles; a weekday festival end does not.
  for (int year = 5780; year < 5800; ++year) {
    const HebrewDate d = Hebrew(22, 1, year);
    t = Shabbat(d);
    ASSERT_TRUE(t.ok) << year;
    if (d.GetDayOfWeek() == 6) {
      EXPECT_EQ(t.l2, W("הדה''נ")) << year;
    } else if (d.GetDayOfWeek() != 7) {
      // A weekday festival end uses column 16 like the Sabbath's end, but in black and with its
      // own label.
      EXPECT_EQ(t.l2, W("מוצאי חג")) << year;
      EXPECT_EQ(t.t2, Black(d, 16)) << year;
    }
  }
  EXPECT_FALSE(Shabbat(Hebrew(13, 2, 5785)).ok);  // a Tuesday
}

TEST_F(DayTexts, TheDayPageWrapperGivesBothEndTimesOnTheSabbath) {
  FormulaZmanimTable table;
  // Mode 1 would show column 17 alone, so getting both times here proves that the wrapper does not
  // follow the mode.
  ApplyTableSettings(&table, 1);
  const HebrewDate sabbath = Hebrew(3, 1, 5785);
  Times t;
  ASSERT_TRUE(sabbath.GetShabbatTimes(&t.t1, &t.t2, &t.l1, &t.l2));
  EXPECT_EQ(t.t1, White(sabbath, 16));
  EXPECT_EQ(t.t2, White(sabbath, 17));
  EXPECT_EQ(t.l1 + t.l2, "");
  const HebrewDate friday = Hebrew(2, 1, 5785);
  Times w, f = Shabbat(friday);
  ASSERT_TRUE(friday.GetShabbatTimes(&w.t1, &w.t2, &w.l1, &w.l2));
  // On a Friday the wrapper must agree with the plain formatter in time and label.
  EXPECT_EQ(w.t2 + w.l2, f.t2 + f.l2);
}

// The month number alone does not decide: 29 of month 12 is a holiday eve in plain 5785, where it
// is Elul, but not in leap 5784, where month 12 is Av.
TEST_F(DayTexts, HolidayEvesAndEnds) {
  EXPECT_TRUE(Hebrew(29, 12, 5785).IsHolidayEve());
  EXPECT_TRUE(Hebrew(29, 13, 5784).IsHolidayEve());   // Elul of a leap year
  EXPECT_FALSE(Hebrew(29, 12, 5784).IsHolidayEve());  // Av of a leap year
  EXPECT_TRUE(Hebrew(14, 8, 5784).IsHolidayEve());    // 14 Nisan of a leap year
  EXPECT_TRUE(Hebrew(6, 10, 5784).IsHolidayEnd());    // 6 Sivan of a leap year
  EXPECT_FALSE(Hebrew(6, 9, 5784).IsHolidayEnd());    // 6 Iyar
}

}  // namespace
