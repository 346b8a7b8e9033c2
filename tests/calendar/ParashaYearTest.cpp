#include "CalendarTestSupport.h"
#include "calendar/ParashaYear.h"

namespace {

using namespace caltest;

class Portions : public CalendarTest {};

std::string PortionOf(int gd, int gm, int gy) {
  HebrewDate d = FromGregorian(gd, gm, gy);
  EXPECT_EQ(d.GetDayOfWeek(), 7) << gd << "/" << gm << "/" << gy;
  std::string text;
  d.GetParashaText(&text);
  return text;
}

// Sabbaths of recent years and their readings in the Land of Israel. Most are the same
// abroad; the 5782 readings after Pesach are those of the Land of Israel only.
TEST_F(Portions, KnownSabbaths) {
  struct Case {
    int gd, gm, gy;
    const char* portion;
  } cases[] = {
      {7, 10, 2023, "וזאת הברכה"},  // Simchat Torah 5784 on the Sabbath
      {14, 10, 2023, "בראשית"},     {21, 10, 2023, "נח"},
      {4, 5, 2024, "אחרי מות"},  // a leap year: read alone
      {3, 8, 2024, "מטות-מסעי"},    {10, 8, 2024, "דברים"},
      {28, 9, 2024, "נצבים-וילך"},                           // 25 Elul of a leap year (month 13)
      {5, 10, 2024, "האזינו"},                               // between Rosh Hashana (Thursday) and Yom Kippur
      {12, 10, 2024, ""},                                    // Yom Kippur
      {19, 10, 2024, ""},                                    // Sukkot
      {26, 10, 2024, "בראשית"},     {22, 3, 2025, "ויקהל"},  // 5785 begins on Thursday, has 355 days, 1 Nisan on Sunday
      {29, 3, 2025, "פקודי"},       {19, 4, 2025, ""},       // the seventh day of Pesach
      {26, 4, 2025, "שמיני"},       {3, 5, 2025, "תזריע-מצורע"},
      {10, 5, 2025, "אחרי-קדושים"}, {24, 5, 2025, "בהר-בחקתי"},
      {26, 7, 2025, "מטות-מסעי"},   {2, 8, 2025, "דברים"},  // the Sabbath before the ninth of Av
      {20, 9, 2025, "נצבים"},                               // 5786 begins on a Tuesday
      {27, 9, 2025, "וילך"},        {18, 3, 2023, "ויקהל-פקודי"},
      {23, 4, 2022, "אחרי מות"},  // Israel: the day after Pesach (abroad its eighth day)
      {30, 4, 2022, "קדושים"},      {23, 7, 2022, "מטות"},
      {30, 7, 2022, "מסעי"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PortionOf(c.gd, c.gm, c.gy), W(c.portion)) << c.gd << "/" << c.gm << "/" << c.gy;
  EXPECT_TRUE(messages.empty());
}

TEST_F(Portions, EveryYearBuildsWithoutComplaint) {
  ParashaYear year;
  for (int y = 5600; y <= 6200; ++y) {
    ASSERT_TRUE(year.Build(y)) << y;
    ASSERT_EQ(year.GetValue(22, 1), 53) << y;
    ASSERT_TRUE(messages.empty()) << y << ": " << cp1255::ToUtf8(messages.front());
    // Every portion of the cycle is read once from Simchat Torah to the end of the year and
    // the Sabbaths of Tishri of the next year.
    std::vector<int> reads(kParashaCount, 0);
    for (int m = 1; m <= g_DefaultCalendar.GetMonthCount(y); ++m)
      for (int d = (m == 1 ? 23 : 1); d <= g_DefaultCalendar.GetMonthLength(y, m); ++d) {
        int v = year.GetValue(d, m);
        if (v == ParashaYear::kNoPortion) continue;
        ASSERT_EQ(g_DefaultCalendar.GetWeekday(d, m, y), 7);
        if (v < 0) {
          ++reads[-v];
          ++reads[-v + 1];
        } else {
          ++reads[v];
        }
      }
    ParashaYear next;
    ASSERT_TRUE(next.Build(y + 1));
    for (int d = 1; d <= 22; ++d) {
      int v = next.GetValue(d, 1);
      if (v != ParashaYear::kNoPortion) ++reads[v];
    }
    for (int p = 0; p < kParashaCount; ++p) ASSERT_EQ(reads[p], 1) << y << " " << p;
  }
}

TEST_F(Portions, DaysWithoutPortion) {
  std::string text;
  g_ParashaYear.GetName(&text, 3, 1, 5785);  // a Sabbath
  EXPECT_EQ(text, W("האזינו"));
  g_ParashaYear.GetName(&text, 4, 1, 5785);  // a Sunday
  EXPECT_EQ(text, "");
  HebrewDate sunday = Hebrew(4, 1, 5785);
  sunday.GetParashaText(&text);
  EXPECT_EQ(text, "");
  // 22 Tishri always has the last portion, whatever its weekday.
  g_ParashaYear.GetName(&text, 22, 1, 5786);
  EXPECT_EQ(text, W("וזאת הברכה"));
  EXPECT_EQ(ParashaName(54), "");
}

TEST(MapParashaToBooks, BooksOfTheCompilation) {
  struct Case {
    const char* name;
    const char* outName;
    int plain, cantillation;
  } cases[] = {
      {"בראשית", "בראשית", 1670, 1727}, {"ויחי", "ויחי", 1670, 1727},
      {"שמות", "שמות", 1671, 1728},     {"ויקהל-פקודי", "ויקהל", 1671, 1728},
      {"ויקרא", "ויקרא", 1672, 1729},   {"אחרי-קדושים", "אחרי מות", 1672, 1729},
      {"בהר-בחקתי", "בהר", 1672, 1729}, {"בחקתי", "בחוקותי", 1672, 1729},
      {"במדבר", "במדבר", 1673, 1730},   {"בהעלתך", "בהעלותך", 1673, 1730},
      {"שלח לך", "שלח", 1673, 1730},    {"קרח", "קורח", 1673, 1730},
      {"חקת", "חוקת", 1673, 1730},      {"מטות-מסעי", "מטות", 1673, 1730},
      {"דברים", "דברים", 1674, 1731},   {"וזאת הברכה", "וזאת הברכה", 1674, 1731},
  };
  for (const Case& c : cases) {
    std::string out;
    int plain = -1, cantillation = -1;
    EXPECT_TRUE(MapParashaToBooks(W(c.name), &out, &plain, &cantillation)) << c.name;
    EXPECT_EQ(out, W(c.outName)) << c.name;
    EXPECT_EQ(plain, c.plain) << c.name;
    EXPECT_EQ(cantillation, c.cantillation) << c.name;
  }
  std::string out = "x";
  int plain = -1, cantillation = -1;
  EXPECT_FALSE(MapParashaToBooks(W("חנוכה"), &out, &plain, &cantillation));
  EXPECT_EQ(out, "");
  EXPECT_EQ(plain, 0);
  EXPECT_EQ(cantillation, 0);
}

}  // namespace
