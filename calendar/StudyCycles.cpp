/*
 * Turns a date into the text of what is learnt that day in four repeating cycles. Constant tables
 * are unrolled on first use into flat lists with one element per page, mishna or side, and a
 * DayCounter gives the days from the cycle's start date. That count, wrapped to the cycle's
 * length, indexes the list, and the entry found is written out in Windows-1255. The two Talmud
 * cycles correct the count first, one for early cycles of another length, the other for days of
 * pause. Lists and counters are function statics that live on between calls.
 */
#include "calendar/StudyCycles.h"

#include <cstdio>
#include <vector>

#include "calendar/CalendarText.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "platform/CodePage.h"

// The rows stand in the order of learning, and their page counts have to add up to
// kDafYomiCycleLength (2,711), or GetDafYomiEntry gives an empty text. Two positions are used as
// plain numbers further down: row 4 is Shekalim, which the first cycles cut short, and row 35 is
// Me'ila, whose last pages have texts of their own. Inserting or moving a row means changing those
// numbers too.
const DafYomiTractate DafYomiTractates[kDafYomiTractateCount] = {
    {"ברכות", 63, 841},   {"שבת", 156, 844},     {"עירובין", 104, 847}, {"פסחים", 120, 908},    {"שקלים", 21, 850},
    {"יומא", 87, 853},    {"סוכה", 55, 857},     {"ביצה", 39, 859},     {"ראש השנה", 34, 1106}, {"תענית", 30, 888},
    {"מגילה", 31, 862},   {"מועד קטן", 28, 892}, {"חגיגה", 26, 1136},   {"יבמות", 121, 868},    {"כתובות", 111, 920},
    {"נדרים", 90, 895},   {"נזיר", 65, 903},     {"סוטה", 48, 928},     {"גיטין", 89, 934},     {"קידושין", 81, 899},
    {"ב''ק", 118, 997},   {"ב''מ", 118, 959},    {"ב''ב", 175, 948},    {"סנהדרין", 112, 1003}, {"מכות", 23, 1007},
    {"שבועות", 48, 1014}, {"ע''ז", 75, 1022},    {"הוריות", 13, 1027},  {"זבחים", 119, 1030},   {"מנחות", 109, 1040},
    {"חולין", 141, 1045}, {"בכורות", 60, 1132},  {"ערכין", 33, 1060},   {"תמורה", 33, 1035},    {"כריתות", 27, 1121},
    {"מעילה", 36, 1117},  {"נדה", 72, 1056},
};

const YerushalmiTractate YerushalmiTractates[kYerushalmiTractateCount] = {
    {"ברכות", 68},     {"פאה", 37},       {"דמאי", 34},     {"כלאים", 44},    {"שביעית", 31},   {"תרומות", 59},
    {"מעשרות", 26},    {"מעשר שני", 33},  {"חלה", 28},      {"ערלה", 20},     {"ביכורים", 13},  {"שבת", 92},
    {"עירובין", 65},   {"פסחים", 71},     {"ביצה", 22},     {"ראש השנה", 22}, {"יומא", 42},     {"סוכה", 26},
    {"תענית", 26},     {"שקלים", 33},     {"מגילה", 34},    {"חגיגה", 22},    {"מועד קטן", 19}, {"יבמות", 85},
    {"כתובות", 72},    {"סוטה", 47},      {"נדרים", 40},    {"נזיר", 47},     {"גיטין", 54},    {"קידושין", 48},
    {"בבא קמא", 44},   {"בבא מציעא", 37}, {"בבא בתרא", 34}, {"שבועות", 44},   {"מכות", 9},      {"סנהדרין", 57},
    {"עבודה זרה", 37}, {"הוריות", 19},    {"נדה", 13},
};

// A row's position is the tractate number used by kChaptersPerTractate and by the rows of
// MishnaChapters, so these tables must keep one order.
const MishnaTractate MishnaTractates[kMishnaTractateCount] = {
    {"ברכות", 911},     {"פאה", 914},     {"דמאי", 964},    {"כלאים", 972},    {"שביעית", 976},   {"תרומות", 979},
    {"מעשרות", 982},    {"מעשר.ש", 985},  {"חלה", 988},     {"ערלה", 969},     {"ביכורים", 963},  {"שבת", 1049},
    {"עירובין", 991},   {"פסחים", 994},   {"שקלים", 1052},  {"יומא", 1064},    {"סוכה", 1110},    {"ביצה", 1070},
    {"ר''ה", 1091},     {"תענית", 1114},  {"מגילה", 1094},  {"מועד.ק", 1097},  {"חגיגה", 1067},   {"יבמות", 1165},
    {"כתובות", 1141},   {"נדרים", 1168},  {"נזיר", 1158},   {"סוטה", 1162},    {"גיטין", 1125},   {"קידושין", 1144},
    {"ב''ק", 1171},     {"ב''מ", 1174},   {"ב''ב", 1198},   {"סנהדרין", 1193}, {"מכות", 1194},    {"שבועות", 1195},
    {"עדיות", 1179},    {"ע''ז", 1178},   {"אבות", 1196},   {"הוריות", 1197},  {"זבחים", 1201},   {"מנחות", 1200},
    {"חולין", 1199},    {"בכורות", 1202}, {"ערכין", 1203},  {"תמורה", 1204},   {"כריתות", 1205},  {"מעילה", 1206},
    {"תמיד", 1207},     {"מדות", 1208},   {"קנים", 1209},   {"כלים", 1210},    {"אהלות", 1211},   {"נגעים", 1212},
    {"פרה", 1213},      {"טהרות", 1214},  {"מקואות", 1215}, {"נדה", 1216},     {"מכשירין", 1217}, {"זבים", 1218},
    {"טבול יום", 1219}, {"ידים", 1220},   {"עוקצין", 1221},
};

namespace {
// The number of mishnayot of each chapter, tractate by tractate, in the order of
// MishnaTractates.
constexpr int kChapterSizes[] = {
    // Zeraim
    5, 8, 6, 7, 5, 8, 5, 8, 5,             // Berakhot
    6, 8, 8, 11, 8, 11, 8, 9,              // Peah
    4, 5, 6, 7, 11, 12, 8,                 // Demai
    9, 11, 7, 9, 8, 9, 8, 6, 10,           // Kilayim
    8, 10, 10, 10, 9, 6, 7, 11, 9, 9,      // Sheviit
    10, 6, 9, 13, 9, 6, 7, 12, 7, 12, 10,  // Terumot
    8, 8, 10, 6, 8,                        // Maasrot
    7, 10, 13, 12, 15,                     // Maaser Sheni
    9, 8, 10, 11,                          // Challah
    9, 17, 9,                              // Orlah
    11, 11, 12, 5,                         // Bikkurim
    // Moed
    11, 7, 6, 2, 4, 10, 4, 7, 7, 6, 6, 6, 7, 4, 3, 8, 8, 3, 6, 5, 3, 6, 5, 5,  // Shabbat
    10, 6, 9, 11, 9, 10, 11, 11, 4, 15,                                        // Eruvin
    7, 8, 8, 9, 10, 6, 13, 8, 11, 9,                                           // Pesachim
    7, 5, 4, 9, 6, 6, 7, 8,                                                    // Shekalim
    8, 7, 11, 6, 7, 8, 5, 9,                                                   // Yoma
    11, 9, 15, 10, 8,                                                          // Sukkah
    10, 10, 8, 7, 7,                                                           // Beitzah
    9, 9, 8, 9,    // Rosh Hashanah (2:9 is Rabban Gamliel and R. Yehoshua)
    7, 10, 9, 8,   // Taanit
    11, 6, 6, 10,  // Megillah
    10, 5, 9,      // Moed Katan
    8, 7, 8,       // Chagigah
    // Nashim
    4, 10, 10, 13, 6, 6, 6, 6, 6, 9, 7, 6, 13, 9, 10, 7,  // Yevamot
    10, 10, 9, 12, 9, 7, 10, 8, 9, 6, 6, 4, 11,           // Ketubot
    4, 5, 11, 8, 6, 10, 9, 7, 10, 8, 12,                  // Nedarim
    7, 10, 7, 7, 7, 11, 4, 2, 5,                          // Nazir
    9, 6, 8, 5, 5, 4, 8, 7, 15,                           // Sotah
    6, 7, 8, 9, 9, 7, 9, 10, 10,                          // Gittin
    10, 10, 13, 14,                                       // Kiddushin
    // Nezikin
    4, 6, 11, 9, 7, 6, 7, 7, 12, 10,     // Bava Kamma
    8, 11, 12, 12, 11, 8, 11, 9, 13, 6,  // Bava Metzia
    6, 14, 8, 9, 11, 8, 4, 8, 10, 8,     // Bava Batra
    6, 5, 8, 5, 5, 6, 11, 7, 6, 6, 6,    // Sanhedrin
    10, 8, 16,                           // Makkot
    7, 5, 11, 13, 5, 7, 8, 6,            // Shevuot
    14, 10, 12, 12, 7, 3, 9, 7,          // Eduyot
    9, 7, 10, 12, 12,                    // Avodah Zarah
    18, 16, 18, 22, 23, 11,              // Avot
    5, 7, 8,                             // Horayot
    // Kodashim
    4, 5, 6, 6, 8, 7, 6, 12, 7, 8, 8, 6, 8, 10,  // Zevachim
    4, 5, 7, 5, 9, 7, 6, 7, 9, 9, 9, 5, 11,      // Menachot
    7, 10, 7, 7, 5, 7, 6, 6, 8, 4, 2, 5,         // Chullin
    7, 9, 4, 10, 6, 12, 7, 10, 8,                // Bekhorot
    4, 6, 5, 4, 6, 5, 5, 7, 8,                   // Arakhin
    6, 3, 5, 4, 6, 5, 6,                         // Temurah
    7, 6, 10, 3, 8, 9,                           // Keritot
    4, 9, 8, 6, 5, 6,                            // Meilah
    4, 5, 9, 3, 6, 3, 4,                         // Tamid
    9, 6, 8, 7, 4,                               // Middot
    4, 5, 6,                                     // Kinnim
    // Tohorot
    9, 8, 8, 4, 11, 4, 6, 11, 8, 8, 9, 8, 8, 8, 6, 8, 17, 9, 10, 7, 3, 10, 5, 17, 9, 9, 12, 10, 8, 4,  // Kelim
    8, 7, 7, 3, 7, 7, 6, 6, 16, 7, 9, 8, 6, 7, 10, 5, 5, 10,                                           // Oholot
    6, 5, 8, 11, 5, 8, 5, 10, 3, 10, 12, 7, 12, 13,                                                    // Negaim
    4, 5, 11, 4, 9, 5, 12, 11, 9, 6, 9, 11,                                                            // Parah
    9, 8, 8, 13, 9, 10, 9, 9, 9, 8,                                                                    // Tohorot
    8, 10, 4, 5, 6, 11, 7, 5, 7, 8,                                                                    // Mikvaot
    7, 7, 7, 7, 9, 14, 5, 4, 11, 8,                                                                    // Niddah
    6, 11, 8, 10, 11, 8,                                                                               // Makhshirin
    6, 4, 3, 7, 12,                                                                                    // Zavim
    5, 8, 6, 7,                                                                                        // Tevul Yom
    5, 4, 5, 8,                                                                                        // Yadayim
    6, 10, 12,                                                                                         // Uktzin
};
// Divides the flat list of sizes among the tractates: the first 9 belong to row 0, the next 8 to
// row 1 and so on. The numbers have to add up to kMishnaChapterCount (525). A larger sum makes the
// ChapterTable constructor index past its arrays, which fails to compile; a smaller one would
// leave rows of zeros at the end.
constexpr int kChaptersPerTractate[kMishnaTractateCount] = {
    9,  8,  7,  9,  10, 11, 5,  5, 4, 3, 4,     // Zeraim
    24, 10, 10, 8,  8,  5,  5,  4, 4, 4, 3, 3,  // Moed
    16, 13, 11, 9,  9,  9,  4,                  // Nashim
    10, 10, 10, 11, 3,  8,  8,  5, 6, 3,        // Nezikin
    14, 13, 12, 9,  9,  7,  6,  6, 7, 5, 3,     // Kodashim
    30, 18, 14, 12, 10, 10, 10, 6, 5, 4, 4, 3,  // Tohorot
};
// Catches a chapter too many or too few in the list, but not a wrong size within it. The sum of
// the sizes is compared with kMishnaCycleLength at run time, in GetMishnaEntry.
static_assert(sizeof kChapterSizes / sizeof kChapterSizes[0] == kMishnaChapterCount);

// Joins the two arrays into one row per chapter at compile time. The array sits in a struct
// because a constexpr constructor can fill it with a loop, which an array initializer cannot.
struct ChapterTable {
  MishnaChapter rows[kMishnaChapterCount];
  constexpr ChapterTable() : rows() {
    int row = 0;
    // row runs on across the tractates while c starts again at 1, so row 9 becomes tractate 1,
    // chapter 1, with 6 mishnayot.
    for (int t = 0; t < kMishnaTractateCount; ++t)
      for (int c = 1; c <= kChaptersPerTractate[t]; ++c, ++row) rows[row] = {t, c, kChapterSizes[row]};
  }
};
constexpr ChapterTable kChapterTable;
}  // namespace

// Refers to the array inside kChapterTable without copying it. The length stays part of the type,
// which lets MishnaCycle loop over it directly.
const MishnaChapter (&MishnaChapters)[kMishnaChapterCount] = kChapterTable.rows;

namespace {

// ---- Expanded cycles ---------------------------------------------------------------------------

struct DafEntry {
  int tractate;
  int page;
};

// One element per day of the cycle, built on the first call and reused afterwards. The first
// tractate has 63 pages, so elements 0 to 62 are its pages 2 to 64 and element 63 is page 2 of the
// second tractate.
const std::vector<DafEntry>& DafCycle() {
  static const std::vector<DafEntry> cycle = [] {
    std::vector<DafEntry> v;
    for (int t = 0; t < kDafYomiTractateCount; ++t)
      for (int p = 2; p <= DafYomiTractates[t].pages + 1; ++p) v.push_back({t, p});
    return v;
  }();
  return cycle;
}

// Built like DafCycle but from page 1: element 67 is page 68 of the first tractate and element 68
// is page 1 of the second.
const std::vector<DafEntry>& YerushalmiCycle() {
  static const std::vector<DafEntry> cycle = [] {
    std::vector<DafEntry> v;
    for (int t = 0; t < kYerushalmiTractateCount; ++t)
      for (int p = 1; p <= YerushalmiTractates[t].pages; ++p) v.push_back({t, p});
    return v;
  }();
  return cycle;
}

// tractate counts from 0, as an index into MishnaTractates; chapter and mishna count from 1, as
// they are shown.
struct MishnaEntry {
  int tractate;
  int chapter;
  int mishna;
};

// The first chapter has 5 mishnayot, so elements 0 to 4 are chapter 1 and element 5 is chapter 2,
// mishna 1.
const std::vector<MishnaEntry>& MishnaCycle() {
  static const std::vector<MishnaEntry> cycle = [] {
    std::vector<MishnaEntry> v;
    for (const MishnaChapter& c : MishnaChapters)
      for (int m = 1; m <= c.mishnayot; ++m) v.push_back({c.tractate, c.chapter, m});
    return v;
  }();
  return cycle;
}

// Holds finished texts, not numbers. A page gives two of them except where firstSide or lastSide
// cuts one off at the end of a volume. The six volumes give 296, 306, 387, 189, 304 and 325 sides,
// together the 1,807 at which GetMishnaBeruraForDate wraps.
const std::vector<std::string>& MishnaBeruraCycle() {
  static const std::vector<std::string> cycle = [] {
    struct Volume {
      const char* letter;
      int firstPage, firstSide, lastPage, lastSide;  // side 0 = first, 1 = second
    };
    const Volume volumes[] = {{"א", 4, 0, 151, 1},   {"ב", 2, 0, 154, 1}, {"ג", 2, 0, 195, 0},
                              {"ד", 196, 0, 290, 0}, {"ה", 2, 0, 153, 1}, {"ו", 2, 0, 164, 0}};
    std::vector<std::string> v;
    for (const Volume& vol : volumes) {
      std::string letter = cp1255::W(vol.letter);
      for (int page = vol.firstPage; page <= vol.lastPage; ++page)
        for (int side = 0; side < 2; ++side) {
          if (page == vol.firstPage && side < vol.firstSide) continue;
          // The third volume ends on the first side of page 195, so that page gives a single text.
          if (page == vol.lastPage && side > vol.lastSide) continue;
          v.push_back(letter + "-" + HebrewNumberPlain(page) + (side == 0 ? "." : ":"));
        }
    }
    return v;
  }();
  return cycle;
}

// The day count of a cycle for a date, with a one-day cache: consecutive days (a calendar
// page) cost one comparison.
class DayCounter {
 public:
  // Takes the day, month and year of the Hebrew date that counts as day 0. Months are numbered
  // from Tishri as 1.
  DayCounter(int day, int month, int year) : startDay_(day), startMonth_(month), startYear_(year) {}
  // A date one day after that of the previous call adds 1 to the stored count. Any other date, the
  // same one again included, is counted afresh from the start date.
  int Count(const HebrewDate& date) {
    HebrewDate before = date.Minus(1);
    int count;
    if (hasCache_ && before == cached_) count = cachedCount_ + 1;
    else {
      HebrewDate start;
      start.SetFromDate(startDay_, startMonth_, startYear_, true);
      count = date.DaysSince(start);
    }
    cached_ = date;
    cachedCount_ = count;
    // An invalid count must not be kept, or the next day would get the sentinel plus 1 and pass
    // for a real count.
    hasCache_ = count != kInvalidDayDifference;
    return count;
  }

 private:
  int startDay_, startMonth_, startYear_;
  bool hasCache_ = false;
  HebrewDate cached_;
  int cachedCount_ = 0;
};

// Each cycle has its own counter because a counter holds both a start date and the date last asked
// for. Day 0 here isn't the beginning of the first cycle; GetDafYomiForDate deals with the days
// before it.
DayCounter& DafCounter() {
  static DayCounter c(21, 6, 5765);
  return c;
}
DayCounter& YerushalmiCounter() {
  static DayCounter c(15, 5, 5740);
  return c;
}
DayCounter& MishnaCounter() {
  static DayCounter c(22, 10, 5770);
  return c;
}
DayCounter& MishnaBeruraCounter() {
  static DayCounter c(18, 8, 5762);
  return c;
}

const std::string& Unknown() {
  static const std::string text = cp1255::W("לא ידוע");
  return text;
}

}  // namespace

// Doesn't wrap: an index outside the list gives a static empty string, so the reference returned
// stays valid after the call either way.
const std::string& MishnaBeruraSide(int index) {
  static const std::string empty;
  const auto& cycle = MishnaBeruraCycle();
  return index >= 0 && index < static_cast<int>(cycle.size()) ? cycle[index] : empty;
}

// ---- Babylonian Talmud ---------------------------------------------------------------------------

namespace {

// The text of one page of the cycle, and its book.
void DafEntryText(std::string* out, const DafEntry& e, int* bookId) {
  // Set before the special texts are looked at, so those pages also report the book id of Me'ila's
  // row. A null bookId is skipped.
  if (bookId) *bookId = DafYomiTractates[e.tractate].bookId;
  // Me'ila is followed by the short tractates that the cycle learns with it.
  static const char* const kMeilaTail[] = {"מעי-קני כב", "קנים כג", "קנים כד", "קני-תמיד כה", "תמיד כו", "תמיד כז",
                                           "תמיד כח",    "תמיד כט", "תמיד ל",  "תמיד לא",     "תמיד לב", "תמיד לג",
                                           "מדות לד",    "מדות לה", "מדות לו", "מדות לז"};
  // Row 35 has 36 pages, 2 to 37, and the last sixteen take their text from the array: page 22 is
  // element 0 and page 37 is element 15. A change to the row or the array has to keep these bounds
  // in step.
  if (e.tractate == 35 && e.page >= 22 && e.page <= 37) {
    *out = cp1255::W(kMeilaTail[e.page - 22]);
    return;
  }
  *out = cp1255::W(DafYomiTractates[e.tractate].name) + " " + HebrewNumberPlain(e.page);
}

// The first seven cycles, from 11 September 1923 to 23 June 1975, learnt Shekalim to its page 13
// only: 2,702 days a cycle. The cycle of today's length began on 24 June 1975, four cycles
// before the one of 2 March 2005 that the day count starts from.
constexpr int kShekalimTractate = 4;
// Shekalim runs to page 22 in the table, so stopping at 13 drops 9 pages: 2,711 - 9 = 2,702.
constexpr int kFirstCyclesLastShekalimPage = 13;
constexpr int kFirstCyclesLength = 2702;
constexpr int kFirstCyclesCount = 7;
// Puts the change of length at day -4 * 2,711 = -10,844 of DafCounter.
constexpr int kCyclesSince1975 = 4;

// Filters today's cycle, so a change to DafYomiTractates alters the early cycles too. The size has
// to equal kFirstCyclesLength, since GetDafYomiForDate takes the day modulo that constant and
// indexes the list directly.
const std::vector<DafEntry>& FirstDafCycles() {
  static const std::vector<DafEntry> cycle = [] {
    std::vector<DafEntry> v;
    for (const DafEntry& e : DafCycle())
      if (e.tractate != kShekalimTractate || e.page <= kFirstCyclesLastShekalimPage) v.push_back(e);
    return v;
  }();
  return cycle;
}

}  // namespace

// Accepts any int: 2,711 is the same page as 0, and -1 is the last page of the cycle, 73 of the
// last tractate. If the table doesn't match kDafYomiCycleLength, the text is empty and *bookId
// isn't written.
void GetDafYomiEntry(std::string* out, int index, int* bookId) {
  out->clear();
  const auto& cycle = DafCycle();
  if (static_cast<int>(cycle.size()) != kDafYomiCycleLength) return;
  long long i = index;
  // Adding 2,000 whole cycles doesn't change the page: -1 becomes 5,421,999, whose remainder is
  // 2,710. For an index below -5,422,000 the remainder can still be negative, and the last step
  // adds one more cycle.
  if (i < 0) i += static_cast<long long>(kDafYomiCycleLength) * 2000;
  i %= kDafYomiCycleLength;
  if (i < 0) i += kDafYomiCycleLength;
  DafEntryText(out, cycle[static_cast<std::size_t>(i)], bookId);
}

const std::string& NoDafYomiText() {
  static const std::string text = cp1255::W("אין דף יומי - הלימוד החל בראש השנה תרפ\"ד");
  return text;
}

// Chooses the list by where the day falls: today's cycle from the change of length on, the shorter
// one before that, and a fixed text with book id 0 before the first cycle. When the day can't be
// counted the text is empty and *bookId keeps the caller's value.
void GetDafYomiForDate(std::string* out, const HebrewDate& day, int* bookId) {
  int n = DafCounter().Count(day);
  if (n == kInvalidDayDifference) {
    out->clear();
    return;
  }
  const int since1975 = -kCyclesSince1975 * kDafYomiCycleLength;
  if (n >= since1975) {
    GetDafYomiEntry(out, n, bookId);
    return;
  }
  // Moves day 0 back to the start of the first cycle, 7 * 2,702 = 18,914 days before the change of
  // length. The day before the change, n = -10,845, gives 18,913 with remainder 2,701, the last
  // page of the seventh cycle. The earliest day with a page is n = -29,758.
  const long long since1923 = static_cast<long long>(n) - since1975 + kFirstCyclesCount * kFirstCyclesLength;
  if (since1923 < 0) {
    *out = NoDafYomiText();
    if (bookId) *bookId = 0;
    return;
  }
  const auto& cycle = FirstDafCycles();
  DafEntryText(out, cycle[static_cast<std::size_t>(since1923 % kFirstCyclesLength)], bookId);
}

// ---- Jerusalem Talmud ----------------------------------------------------------------------------

void GetYerushalmiDafForDate(std::string* out, const HebrewDate& day) {
  const auto& cycle = YerushalmiCycle();
  if (static_cast<int>(cycle.size()) != kYerushalmiCycleLength) {
    *out = "???";
    return;
  }
  int n = YerushalmiCounter().Count(day);
  // The sentinel is compared by name as well, so the test doesn't depend on its sign.
  if (n < 0 || n == kInvalidDayDifference) {
    *out = Unknown();
    return;
  }
  // The cycle pauses on Yom Kippur and on the ninth of Av.
  const int year = day.GetYear();
  // Counts the Yom Kippur days already passed. The start lies in month 5 of 5740, after that
  // year's Yom Kippur, so the first one to count is in 5741; until the 11th of month 1 the current
  // year's is taken back.
  int yomKippur = year - 5740;
  if (day.GetMonth() == 1 && day.GetDay() < 11) --yomKippur;
  // A leap year has a second Adar before Av, which moves Av from month 11 to 12.
  int av = day.GetEngine()->IsLeapYear(year) ? 12 : 11;
  // The ninth of Av of 5740 comes after the start and does count. The difference covers the years
  // before this one, and the current year's is added from the tenth on.
  int tishaBeAv = year - 5740;
  if ((day.GetMonth() == av && day.GetDay() > 9) || day.GetMonth() > av) ++tishaBeAv;
  // A fast is taken off only from the day after it, when n has also grown by 1, so the fast day
  // and the next day show the same page.
  n -= yomKippur + tishaBeAv;
  if (n < 0) {
    *out = Unknown();
    return;
  }
  const DafEntry& e = cycle[n % kYerushalmiCycleLength];
  *out = cp1255::W(YerushalmiTractates[e.tractate].name) + " " + HebrewNumberPlain(e.page);
}

// ---- Mishna ------------------------------------------------------------------------------------------

void GetMishnaEntry(std::string* out, int index, MishnaRef* ref) {
  // Cleared first, so that a table of the wrong length gives an empty text; ref is then left
  // alone. The index wraps as in GetDafYomiEntry: 4,192 is the first mishna again and -1 the last.
  out->clear();
  const auto& cycle = MishnaCycle();
  if (static_cast<int>(cycle.size()) != kMishnaCycleLength) return;
  long long i = index;
  if (i < 0) i += static_cast<long long>(kMishnaCycleLength) * 2000;
  i %= kMishnaCycleLength;
  if (i < 0) i += kMishnaCycleLength;
  const MishnaEntry& e = cycle[static_cast<std::size_t>(i)];
  *out = cp1255::W(MishnaTractates[e.tractate].name) + " " + HebrewNumberPlain(e.chapter) + "." +
         HebrewNumberPlain(e.mishna);
  if (ref) *ref = {MishnaTractates[e.tractate].bookId, e.chapter, e.mishna};
}

// Day n takes elements 2n and 2n + 1, so the cycle lasts 2,096 days. Days before the start are
// accepted: n = -1 gives -2 and -1, which GetMishnaEntry wraps to the last two mishnayot. When the
// day can't be counted, first and second aren't written.
void GetDailyMishnayot(std::string* out, const HebrewDate& day, const char* separator, bool small, MishnaRef* first,
                       MishnaRef* second) {
  int n = MishnaCounter().Count(day);
  if (n == kInvalidDayDifference) {
    out->clear();
    return;
  }
  long long index = 2LL * n;
  // Keep the index within an int; the cycle repeats every 4,192 mishnayot.
  index %= kMishnaCycleLength;
  std::string a, b;
  // The index is even and at most 4,190 after the modulo, so index + 1 can't run past the end.
  GetMishnaEntry(&a, static_cast<int>(index), first);
  GetMishnaEntry(&b, static_cast<int>(index + 1), second);
  // A null separator counts as empty; a std::string must not be built from a null pointer.
  std::string sep = separator ? separator : "";
  if (small)
    *out = "<small><small>" + cp1255::W("מ ") + "</small></small>" + a + sep +
           "-&nbsp<small><small>&nbsp</small></small>" + b;
  else *out = a + sep + b;
}

// ---- Mishna Berura --------------------------------------------------------------------------------------

void GetMishnaBeruraForDate(std::string* out, const HebrewDate& day) {
  int n = MishnaBeruraCounter().Count(day);
  if (n < 0 || n == kInvalidDayDifference) {
    *out = Unknown();
    return;
  }
  std::string side = MishnaBeruraSide(n % kMishnaBeruraCycleLength);
  // Only the first dash, between volume letter and page, is widened: "א-ד." becomes "א - ד.", and
  // the prefix then goes in front of the letter.
  std::size_t dash = side.find('-');
  if (dash != std::string::npos) side.replace(dash, 1, " - ");
  *out = cp1255::W("ח\"") + side;
}
