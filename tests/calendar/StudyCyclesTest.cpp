/*
 * Checks which page or mishna each daily study cycle gives for a date, and that the tables behind
 * the cycles add up to the cycle lengths. Small helpers turn a date into the text to compare. Each
 * test fixes a known first day, then moves by days, by whole cycles and back before the start. The
 * cycles differ there: the Babylonian Talmud and the Mishna run backwards from their start, while
 * the Jerusalem Talmud and the Mishna Berura answer that the page is unknown.
 */
#include "CalendarTestSupport.h"
#include "calendar/StudyCycles.h"

namespace {

using namespace caltest;

// Callers that don't need the book number may leave the pointer out; the number is taken into a
// local first and copied just when asked for.
std::string Daf(const HebrewDate& d, int* bookId = nullptr) {
  std::string s;
  int id = 0;
  GetDafYomiForDate(&s, d, &id);
  if (bookId) *bookId = id;
  return s;
}

std::string Yerushalmi(const HebrewDate& d) {
  std::string s;
  GetYerushalmiDafForDate(&s, d);
  return s;
}

std::string MishnaBerura(const HebrewDate& d) {
  std::string s;
  GetMishnaBeruraForDate(&s, d);
  return s;
}

TEST(StudyCycleTables, AddUpToTheirCycles) {
  int pages = 0;
  // A wrong page count in a single row would shift every later tractate, so the sum is held
  // against the cycle length.
  for (const DafYomiTractate& t : DafYomiTractates) pages += t.pages;
  EXPECT_EQ(pages, kDafYomiCycleLength);
  pages = 0;
  for (const YerushalmiTractate& t : YerushalmiTractates) pages += t.pages;
  EXPECT_EQ(pages, kYerushalmiCycleLength);

  // Chapters and mishnayot of every tractate, in order.
  const int chapters[kMishnaTractateCount] = {
      9,  8,  7, 9, 10, 11, 5, 5, 4,  3,  4,  24, 10, 10, 8, 8, 5, 5, 4, 4,  4,  3,  3,  16, 13, 11, 9, 9, 9, 4, 10, 10,
      10, 11, 3, 8, 8,  5,  6, 3, 14, 13, 12, 9,  9,  7,  6, 6, 7, 5, 3, 30, 18, 14, 12, 10, 10, 10, 6, 5, 4, 4, 3};
  const int mishnayot[kMishnaTractateCount] = {57, 69, 53, 77,  89,  101, 40,  57,  38,  35, 39, 139, 96, 89, 52, 61,
                                               53, 42, 35, 34,  33,  24,  23,  128, 111, 90, 60, 67,  75, 47, 79, 101,
                                               86, 71, 34, 62,  74,  50,  108, 20,  101, 93, 74, 73,  50, 35, 43, 38,
                                               34, 34, 15, 254, 134, 115, 96,  92,  71,  79, 54, 32,  26, 22, 28};
  int chapterCount[kMishnaTractateCount] = {}, mishnaCount[kMishnaTractateCount] = {};
  int previousTractate = 0, previousChapter = 0, total = 0;
  for (const MishnaChapter& c : MishnaChapters) {
    // Each row must be the next chapter of the same tractate or chapter 1 of the next tractate.
    // Starting from tractate 0 and chapter 0, the first row has to be chapter 1 of tractate 0.
    // Stopping here also keeps the counters below from being filled out of order.
    ASSERT_TRUE(c.tractate == previousTractate ? c.chapter == previousChapter + 1
                                               : c.tractate == previousTractate + 1 && c.chapter == 1);
    previousTractate = c.tractate;
    previousChapter = c.chapter;
    ++chapterCount[c.tractate];
    mishnaCount[c.tractate] += c.mishnayot;
    total += c.mishnayot;
  }
  for (int t = 0; t < kMishnaTractateCount; ++t) {
    EXPECT_EQ(chapterCount[t], chapters[t]) << MishnaTractates[t].bookId;
    EXPECT_EQ(mishnaCount[t], mishnayot[t]) << MishnaTractates[t].bookId;
  }
  EXPECT_EQ(total, kMishnaCycleLength);
  // Tractate, chapter and count are packed into one number so that a row needs one comparison: {0,
  // 2, 8} becomes 208.
  const int firstRows[][3] = {{0, 1, 5}, {0, 2, 8}, {0, 3, 6}, {0, 4, 7}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(MishnaChapters[i].tractate * 10000 + MishnaChapters[i].chapter * 100 + MishnaChapters[i].mishnayot,
              firstRows[i][0] * 10000 + firstRows[i][1] * 100 + firstRows[i][2]);
  const int lastRows[][3] = {{62, 1, 6}, {62, 2, 10}, {62, 3, 12}};
  for (int i = 0; i < 3; ++i) {
    const MishnaChapter& c = MishnaChapters[kMishnaChapterCount - 3 + i];
    EXPECT_EQ(c.tractate * 10000 + c.chapter * 100 + c.mishnayot,
              lastRows[i][0] * 10000 + lastRows[i][1] * 100 + lastRows[i][2]);
  }

  EXPECT_EQ(MishnaBeruraSide(0), W("א-ד."));
  EXPECT_EQ(MishnaBeruraSide(1), W("א-ד:"));
  EXPECT_EQ(MishnaBeruraSide(2), W("א-ה."));
  // The first volume starts at page 4 and a page has two sides, "." and ":". Index 295 is
  // therefore page 4 + 147 = 151, second side, and index 296 opens the second volume at page 2.
  EXPECT_EQ(MishnaBeruraSide(295), W("א-קנא:"));
  EXPECT_EQ(MishnaBeruraSide(296), W("ב-ב."));
  EXPECT_EQ(MishnaBeruraSide(296 + 306 + 387), W("ד-קצו."));  // the fourth volume goes on from the third
  EXPECT_EQ(MishnaBeruraSide(kMishnaBeruraCycleLength - 2), W("ו-קסג:"));
  EXPECT_EQ(MishnaBeruraSide(kMishnaBeruraCycleLength - 1), W("ו-קסד."));
  // An index past the end gives an empty text; starting the cycle again is left to the function
  // that works from a date.
  EXPECT_EQ(MishnaBeruraSide(kMishnaBeruraCycleLength), "");
}

class StudyCycles : public CalendarTest {};

TEST_F(StudyCycles, BabylonianTalmud) {
  HebrewDate start = Hebrew(21, 6, 5765);
  int book = 0;
  EXPECT_EQ(Daf(start, &book), W("ברכות ב"));
  EXPECT_EQ(book, 841);
  EXPECT_EQ(Daf(start.Plus(1)), W("ברכות ג"));
  EXPECT_EQ(Daf(start.Plus(kDafYomiCycleLength)), W("ברכות ב"));
  EXPECT_EQ(Daf(FromGregorian(5, 1, 2020)), W("ברכות ב"));
  // The day before the start is the last page of the cycle before it.
  EXPECT_EQ(Daf(start.Minus(1), &book), W("נדה עג"));  // before the start the cycles go back
  EXPECT_EQ(book, 1056);
  // Me'ila and the tractates learnt with it.
  int meila = 0;
  // Adding up the 35 tractates before it gives the day on which Me'ila begins within the cycle.
  for (int t = 0; t < 35; ++t) meila += DafYomiTractates[t].pages;
  std::string text;
  // Pages begin at 2, so day 19 of the tractate is page 21. From day 20 the joint name is used,
  // and the page numbers run on without starting again, up to 37 on day 35.
  GetDafYomiEntry(&text, meila + 19, &book);
  EXPECT_EQ(text, W("מעילה כא"));
  GetDafYomiEntry(&text, meila + 20, &book);
  EXPECT_EQ(text, W("מעי-קני כב"));
  EXPECT_EQ(book, 1117);
  GetDafYomiEntry(&text, meila + 35, &book);
  EXPECT_EQ(text, W("מדות לז"));
  GetDafYomiEntry(&text, meila + 36, &book);
  EXPECT_EQ(text, W("נדה ב"));
  // An index of -1 wraps round to the last page and does not fail.
  GetDafYomiEntry(&text, -1, &book);
  EXPECT_EQ(text, W("נדה עג"));
  // The calendar's text writes abbreviated names out.
  int bavaKamma = 0;
  for (int t = 0; t < 20; ++t) bavaKamma += DafYomiTractates[t].pages;
  HebrewDate day = start.Plus(bavaKamma + 13);
  EXPECT_EQ(Daf(day), W("ב''ק טו"));
  // The flag set to true writes the abbreviated name in full; with false the text equals that of
  // GetDafYomiForDate.
  day.GetDafYomiText(&text, true, &book);
  EXPECT_EQ(text, W("בבא קמא טו"));
  EXPECT_EQ(book, 997);
  day.GetDafYomiText(&text, false, &book);
  EXPECT_EQ(text, W("ב''ק טו"));
}

TEST_F(StudyCycles, TheFirstCyclesOfTheBabylonianTalmud) {
  // Seven cycles of 2,702 days from 11 September 1923 (Shekalim to its page 13), then the
  // cycles of today from 24 June 1975; no page before the first.
  int book = -1;
  EXPECT_EQ(Daf(FromGregorian(11, 9, 1923), &book), W("ברכות ב"));
  EXPECT_EQ(book, 841);
  EXPECT_EQ(Daf(FromGregorian(1, 1, 1950)), W("ב''ק קטו"));
  EXPECT_EQ(Daf(FromGregorian(11, 9, 1923).Plus(2702)), W("ברכות ב"));
  // Seven cycles of 2,702 days are 18,914 days, which end on this date, so the change to the later
  // cycle happens without a gap or a repeated day.
  EXPECT_EQ(Daf(FromGregorian(23, 6, 1975)), W("נדה עג"));
  EXPECT_EQ(Daf(FromGregorian(24, 6, 1975)), W("ברכות ב"));
  EXPECT_EQ(Daf(FromGregorian(1, 1, 1900), &book), NoDafYomiText());
  EXPECT_EQ(book, 0);
  EXPECT_EQ(Daf(FromGregorian(10, 9, 1923)), NoDafYomiText());
  // Shekalim ends on its page 13 in those cycles, Yoma follows.
  int shekalim = 0;
  for (int t = 0; t < 4; ++t) shekalim += DafYomiTractates[t].pages;
  // Day 11 of the tractate is page 13, because pages begin at 2.
  EXPECT_EQ(Daf(FromGregorian(11, 9, 1923).Plus(shekalim + 11)), W("שקלים יג"));
  EXPECT_EQ(Daf(FromGregorian(11, 9, 1923).Plus(shekalim + 12)), W("יומא ב"));
}

TEST_F(StudyCycles, ConsecutiveDaysAgreeWithFreshCounts) {
  HebrewDate d = FromGregorian(1, 1, 2024);
  std::vector<std::string> walked;
  // Walking forward asks for neighbouring days in turn, and the loop below goes back in steps of
  // seven. A result that depended on the day asked before would differ from the entry counted
  // directly from the cycle's first day.
  for (int i = 0; i < 400; ++i) walked.push_back(Daf(d.Plus(i)));
  for (int i = 399; i >= 0; i -= 7) {
    std::string fresh;
    GetDafYomiEntry(&fresh, d.Plus(i).DaysSince(Hebrew(21, 6, 5765)), nullptr);
    EXPECT_EQ(walked[i], fresh) << i;
    EXPECT_EQ(Daf(d.Plus(i)), fresh) << i;
  }
}

TEST_F(StudyCycles, JerusalemTalmudPausesOnYomKippurAndTishaBeAv) {
  HebrewDate start = Hebrew(15, 5, 5740);
  EXPECT_EQ(Yerushalmi(start), W("ברכות א"));
  EXPECT_EQ(Yerushalmi(start.Plus(1)), W("ברכות ב"));
  EXPECT_EQ(Yerushalmi(start.Minus(1)), W("לא ידוע"));
  EXPECT_EQ(Yerushalmi(Hebrew(1, 1, 5700)), W("לא ידוע"));
  // 5741 and 5784 are leap years and 5785 is not, so both places of the month of Av are covered.
  for (int year : {5741, 5784, 5785}) {
    // The page of Yom Kippur is learnt on the day after it; the same for the ninth of Av.
    EXPECT_NE(Yerushalmi(Hebrew(9, 1, year)), Yerushalmi(Hebrew(10, 1, year))) << year;
    EXPECT_EQ(Yerushalmi(Hebrew(10, 1, year)), Yerushalmi(Hebrew(11, 1, year))) << year;
    EXPECT_NE(Yerushalmi(Hebrew(11, 1, year)), Yerushalmi(Hebrew(12, 1, year))) << year;
    // A leap year has a second Adar, which moves Av from month 11 to month 12.
    int av = g_DefaultCalendar.IsLeapYear(year) ? 12 : 11;
    EXPECT_NE(Yerushalmi(Hebrew(8, av, year)), Yerushalmi(Hebrew(9, av, year))) << year;
    EXPECT_EQ(Yerushalmi(Hebrew(9, av, year)), Yerushalmi(Hebrew(10, av, year))) << year;
    EXPECT_NE(Yerushalmi(Hebrew(10, av, year)), Yerushalmi(Hebrew(11, av, year))) << year;
  }
  // After a whole cycle of learning days (the paused days not counted) the cycle begins again.
  HebrewDate d = start;
  int learnt = 0, pauses = 0;
  while (learnt < kYerushalmiCycleLength) {
    ++d;
    int av = g_DefaultCalendar.IsLeapYear(d.GetYear()) ? 12 : 11;
    // The fast day and the day after it show the same page, so one of the two must be left out of
    // the count. The loop leaves out the later one, 11 Tishri or 10 Av; counting both would end
    // the cycle too early.
    if ((d.GetMonth() == 1 && d.GetDay() == 11) || (d.GetMonth() == av && d.GetDay() == 10)) ++pauses;
    else ++learnt;
  }
  EXPECT_GT(pauses, 0);
  EXPECT_EQ(Yerushalmi(d), W("ברכות א"));
  EXPECT_EQ(Yerushalmi(d.Minus(1)), W("נדה יג"));
}

TEST_F(StudyCycles, DailyMishnayot) {
  HebrewDate start = Hebrew(22, 10, 5770);
  std::string text;
  MishnaRef a, b;
  GetDailyMishnayot(&text, start, " - ", false, &a, &b);
  EXPECT_EQ(text, W("ברכות א.א - ברכות א.ב"));
  // Book, chapter and mishna are packed into one number: book 911, chapter 1, mishna 1.
  EXPECT_EQ(a.bookId * 10000 + a.chapter * 100 + a.mishna, 9110101);
  EXPECT_EQ(b.mishna, 2);
  GetDailyMishnayot(&text, start.Plus(2), ", ", false, &a, &b);
  // Two mishnayot are learnt a day, so day 2 has those at places 4 and 5. The first chapter has
  // five, which makes them 1:5 and 2:1, a pair that crosses into the next chapter.
  EXPECT_EQ(text, W("ברכות א.ה, ברכות ב.א"));
  GetDailyMishnayot(&text, start, " ", true, nullptr, nullptr);
  EXPECT_EQ(text, "<small><small>" + W("מ ") + "</small></small>" + W("ברכות א.א") +
                      " -&nbsp<small><small>&nbsp</small></small>" + W("ברכות א.ב"));
  // With two a day the cycle takes half as many days as it has mishnayot, and starting cleanly on
  // the first pair needs an even total.
  GetDailyMishnayot(&text, start.Plus(kMishnaCycleLength / 2), " - ", false, nullptr, nullptr);
  EXPECT_EQ(text, W("ברכות א.א - ברכות א.ב"));
  GetDailyMishnayot(&text, start.Minus(1), " - ", false, nullptr, &b);
  EXPECT_EQ(text, W("עוקצין ג.יא - עוקצין ג.יב"));
  EXPECT_EQ(b.bookId, 1221);
  // Rosh Hashana in the calendar's text.
  std::string roshHashana;
  int index = 0;
  // Counts the mishnayot before tractate 18, which gives the place of its first one in the cycle.
  for (const MishnaChapter& c : MishnaChapters) {
    if (c.tractate == 18) break;
    index += c.mishnayot;
  }
  start.Plus(index / 2).GetDailyMishnaText(&roshHashana, true, nullptr, nullptr);
  EXPECT_NE(roshHashana.find(W("ראש השנה א.")), std::string::npos) << index;
  start.Plus(index / 2).GetDailyMishnaText(&roshHashana, false, nullptr, nullptr);
  EXPECT_NE(roshHashana.find(W("ר''ה א.")), std::string::npos);
  // Rosh Hashana has 9, 9, 8 and 9 mishnayot: the days of its second half study 2:9, 3:1 and
  // 3:8 (the day of a mishna is its place in the cycle halved).
  const struct {
    int chapter, mishna, place;
  } shifted[] = {{2, 9, 9 + 8}, {3, 1, 9 + 9}, {3, 8, 9 + 9 + 7}};
  for (const auto& s : shifted) {
    const int g = index + s.place;
    MishnaRef x, y;
    GetDailyMishnayot(&text, start.Plus(g / 2), " - ", false, &x, &y);
    // The day is the place halved, and the remainder picks the half: an even place is the day's
    // first mishna and an odd one its second.
    const MishnaRef& r = g % 2 == 0 ? x : y;
    EXPECT_EQ(r.chapter * 100 + r.mishna, s.chapter * 100 + s.mishna) << cp1255::ToUtf8(text);
  }
}

TEST_F(StudyCycles, MishnaBerura) {
  HebrewDate start = Hebrew(18, 8, 5762);
  EXPECT_EQ(MishnaBerura(start), W("ח\"א - ד."));
  EXPECT_EQ(MishnaBerura(start.Plus(1)), W("ח\"א - ד:"));
  // One side is learnt a day, so the cycle length in days equals the number of sides and the first
  // side returns after it.
  EXPECT_EQ(MishnaBerura(start.Plus(kMishnaBeruraCycleLength)), W("ח\"א - ד."));
  EXPECT_EQ(MishnaBerura(start.Plus(kMishnaBeruraCycleLength - 1)), W("ח\"ו - קסד."));
  EXPECT_EQ(MishnaBerura(start.Minus(1)), W("לא ידוע"));
  std::string text;
  start.GetMishnaBeruraText(&text);
  EXPECT_EQ(text, W("ח\"א - ד."));
}

}  // namespace
