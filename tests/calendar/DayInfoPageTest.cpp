// The day-information page's pieces and whole page on a fixed clock, and its commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "CalendarPagesSupport.h"
#include "CalendarTestSupport.h"
#include "calendar/DayInfoPage.h"
#include "calendar/HebrewDate.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "library/BookInfo.h"
#include "platform/Files.h"

namespace {

using caltest::W;

// Times relative to noon, so that a page built at noon has notes of known lengths.
class NoonOffsetsTable : public ZmanimSource {
 public:
  // Answers in seconds after midnight and ignores the date, so 12 * 3600 + 45 * 60 is 12:45 on
  // whichever day is asked for. Columns without a case get half-hour steps, for example column 4
  // gives 7200, which is 02:00.
  int GetTimeForDate(const std::string&, int, int, int, int column, bool) override {
    switch (column) {
      case 10: return 12 * 3600 + 45 * 60;  // class 1, blue
      case 9: return 12 * 3600 + 20 * 60;   // class 1, red
      case 5: return 12 * 3600 + 20 * 60;   // class 2, purple
      case 11: return 12 * 3600 + 61 * 60;  // too far
      default: return column * 1800;
    }
  }
};

// The page code keeps its offset, its built flag and its refresh state in globals, so the fixture
// puts them back to a known start before each test.
class DayInfoPageTest : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    g_DayInfoOffset = 0;
    g_DayInfoPageBuilt = false;
    // Without this the refresh test could inherit the minute and location stamped by an earlier
    // test and see its first request refused.
    ResetDayInfoRefresh();
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's page.
    path = "/tmp/di7_dayinfo_" + std::to_string(::getpid()) + ".htm";
  }
  void TearDown() override {
    g_DayInfoOffset = 0;
    plat::RemoveFile(path);
    CalendarTest::TearDown();
  }
  // Uses EXPECT_TRUE because a fatal ASSERT cannot stand in a function that returns a value. After
  // a failed write the text checks of the caller therefore still run.
  std::string Build() {
    EXPECT_TRUE(WriteDayInfoPage(path, DailyPageLook{}));
    std::string text;
    plat::ReadFile(path, text);
    return text;
  }
  std::string path;
};

// One and two days either way have words of their own, and larger distances are counted with a
// number in smaller print. Offset 0 is checked apart because it carries no coloured span.
TEST_F(DayInfoPageTest, RelativeDayTexts) {
  const struct {
    int offset;
    const char* text;
  } cases[] = {{1, "מחר"},
               {2, "מחרותיים"},
               {-1, "אתמול"},
               {-2, "שלשום"},
               {-5, "<small><small>לפני 5 ימים</small></small>"},
               {3, "<small><small>בעוד 3 ימים</small></small>"}};
  EXPECT_EQ(RelativeDayText(0), W("היום"));
  for (const auto& c : cases)
    EXPECT_EQ(RelativeDayText(c.offset), "<span style='color:RGB(176,0,107);'>" + W(c.text) + "</span>") << c.offset;
}

// Builds the page twice on one clock. The first build is at offset 0 without a table, the second
// at offset 3 with one, so the reset link and the coloured distance must come from the offset.
TEST_F(DayInfoPageTest, HeadOfTodayAndOfADayAhead) {
  caltest::NoonClock clock(2025, 1, 15);
  std::string page = Build();
  EXPECT_EQ(page.find("#day_info_reset!"), std::string::npos);
  EXPECT_NE(page.find(W("<small>היום:</small>")), std::string::npos);
  g_DayInfoOffset = 3;
  static NoonOffsetsTable table;  // the engine keeps it for the rest of the run
  caltest::ApplyTableSettings(&table);
  page = Build();
  EXPECT_NE(page.find("#day_info_reset!"), std::string::npos);
  EXPECT_NE(page.find(W("<span style='color:RGB(176,0,107);'><small><small>בעוד 3 ימים</small></small></span>")),
            std::string::npos);
  EXPECT_NE(page.find(W("זמנים <span style='color:RGB(176,0,107);'>(")), std::string::npos);
  // Not today: no count-down.
  EXPECT_EQ(page.find(W("(עוד<b>")), std::string::npos);
}

TEST_F(DayInfoPageTest, CountDownNotesByDistanceAndClass) {
  // The clock must stand at noon before the rows are written, since a note's length is the row's
  // time minus the present time: 12:45 gives 45 and 12:20 gives 20.
  caltest::NoonClock clock(2025, 1, 15);
  static NoonOffsetsTable table;  // the engine keeps it for the rest of the run
  caltest::ApplyTableSettings(&table);
  HebrewDate day;
  const std::string text = caltest::WrittenText([&](std::FILE* f) { WriteDayInfoZmanim(f, day, true); });
  // The colour depends on both class and distance: class 1 is blue at 45 minutes and red at 20,
  // while class 2 is purple at the same 20 minutes.
  EXPECT_NE(text.find(W("&nbsp<small style='color:blue;'>(עוד<b> 45 </b>ד')</small>")), std::string::npos);
  EXPECT_NE(text.find(W("&nbsp<small style='color:red;'>(עוד<b> 20 </b>ד')</small>")), std::string::npos);
  EXPECT_NE(text.find(W("&nbsp<small style='color:RGB(155,0,155);'>(עוד<b> 20 </b>ד')</small>")), std::string::npos);
  // Column 11 lies at 13:01, one minute past the hour, and must get no note.
  EXPECT_EQ(text.find(W("<b> 61 </b>")), std::string::npos);
  // Fifteen rows in three columns.
  EXPECT_EQ(caltest::CountOf(text, "</td><td  width=50px></td><td width=100px>"), 2);
  // Same table, day and clock with just the last flag turned off, which shows that the flag alone
  // suppresses the notes.
  const std::string none = caltest::WrittenText([&](std::FILE* f) { WriteDayInfoZmanim(f, day, false); });
  EXPECT_EQ(none.find(W("(עוד<b>")), std::string::npos);
}

TEST_F(DayInfoPageTest, WithoutATableTheRedNoticeAndTheDrawTimeIsStored) {
  caltest::NoonClock clock(2025, 1, 15);
  // Zeroed first so that the value compared after the build can only have been stored by the
  // build.
  g_UserConfig.SetInt("General", "LastDrawTime", 0);
  const std::string page = Build();
  EXPECT_NE(
      page.find("<small><span style='color:red;'>" +
                W("יש להגדיר מיקום גיאוגרפי בדפית <b>'שונות-לוח שנה'</b> כדי לקבל טבלאת זמנים") + "</span></small>"),
      std::string::npos);
  EXPECT_EQ(g_UserConfig.GetInt("General", "LastDrawTime"), TodayAsNumber());
  EXPECT_TRUE(g_DayInfoPageBuilt);
}

TEST_F(DayInfoPageTest, PortionLabelsOnTheSabbathAndOnAWednesday) {
  caltest::NoonClock sabbath(2025, 1, 18);
  std::string page = Build();
  EXPECT_NE(page.find(W("פרשה:")), std::string::npos);
  // The label of the coming portion does not contain the shorter label with its colon, so the two
  // searches cannot match the same text.
  EXPECT_EQ(page.find(W("פרשה הבאה:")), std::string::npos);
  // Created while the Sabbath clock is still alive, so the later clock must take precedence for
  // the second build.
  caltest::NoonClock wednesday(2025, 1, 15);
  page = Build();
  EXPECT_NE(page.find(W("פרשה הבאה:")), std::string::npos);
  EXPECT_NE(page.find(W("הפטרה הבאה:")), std::string::npos);
  std::string coming;
  (HebrewDate() + 3).GetParashaText(&coming);
  // Searching for an empty string succeeds at position 0, so an empty portion would make the next
  // check pass without proving anything.
  ASSERT_FALSE(coming.empty());
  EXPECT_NE(page.find(coming), std::string::npos);
}

// A command can shift the shown day, name a kind of study or ask for the menu. The test checks
// that these effects stay apart, with -1 as the kind of a command that names no study.
TEST_F(DayInfoPageTest, CommandsMoveTheOffsetOrNameAStudyKind) {
  const struct {
    const char* command;
    int kind;
  } kinds[] = {{"day_info_open_bavli", 2},    {"day_info_open_mishna", 0},     {"day_info_open_2nd_mishna", 1},
               {"day_info_open_norm_hok", 4}, {"day_info_open_taamim_hok", 3}, {"day_info_x", -1}};
  for (const auto& k : kinds) EXPECT_EQ(ApplyDayInfoCommand(k.command).studyKind, k.kind) << k.command;
  // Guards against a study command also moving the day, which would spoil the counting that
  // follows.
  EXPECT_EQ(g_DayInfoOffset, 0);
  ApplyDayInfoCommand("day_info_back");
  ApplyDayInfoCommand("day_info_back");
  EXPECT_EQ(g_DayInfoOffset, -2);
  EXPECT_NE(RelativeDayText(g_DayInfoOffset).find(W("שלשום")), std::string::npos);
  ApplyDayInfoCommand("day_info_reset");
  // Each command moves one day, so the offset reaches 10000 with no limit cutting it off. Counted
  // from January 2025 that is about 27 years ahead.
  for (int i = 0; i < 10000; ++i) ApplyDayInfoCommand("day_info_fore");
  EXPECT_EQ(g_DayInfoOffset, 10000);
  caltest::NoonClock clock(2025, 1, 15);
  Build();  // ten thousand days ahead still builds
  EXPECT_TRUE(ApplyDayInfoCommand("day_info_open_book").openMenu);
}

TEST_F(DayInfoPageTest, RefreshAtMostOnceAMinuteUnlessForced) {
  // A forced request is refused too while no page has been built, because there is nothing to
  // refresh.
  EXPECT_FALSE(DayInfoRefreshDue(true));  // never built
  g_DayInfoPageBuilt = true;
  caltest::NoonClock clock(2025, 1, 15);
  // The granted request records the minute, which is why the same call on the next line is refused
  // while the clock stands still.
  EXPECT_TRUE(DayInfoRefreshDue(false));
  EXPECT_FALSE(DayInfoRefreshDue(false));
  // Force overrides the once-a-minute limit without the clock moving.
  EXPECT_TRUE(DayInfoRefreshDue(true));
  g_CalendarLocationName = W("חיפה");
  EXPECT_TRUE(DayInfoRefreshDue(false));  // a new location forces it
}

TEST_F(DayInfoPageTest, StudyTextsOfTheDailyBooks) {
  BookInfo watches, weekday, month;
  watches.uniqueId = 1797;
  weekday.uniqueId = 1795;
  month.uniqueId = 1796;
  // Stands in for the library's lookup by id and returns null for an unknown id, which the study
  // code has to pass on as a null book.
  auto find = [&](int id) -> BookInfo* {
    return id == 1797 ? &watches : id == 1795 ? &weekday : id == 1796 ? &month : nullptr;
  };
  caltest::NoonClock friday(2025, 1, 17);
  EXPECT_EQ(FindDayInfoStudy(5, 0, true, find).heading, W("מעמד ליום ששי"));
  EXPECT_EQ(FindDayInfoStudy(6, 0, true, find).heading, W("ליום השישי"));
  // The heading also depends on the day of the month, so just its fixed part is searched for.
  EXPECT_TRUE(FindDayInfoStudy(7, 0, true, find).heading.find(W(" לחודש")) != std::string::npos);
  EXPECT_EQ(FindDayInfoStudy(6, 0, true, find).book, &weekday);
  // The compilation is not in this table: nothing opens.
  EXPECT_EQ(FindDayInfoStudy(3, 0, true, find).book, nullptr);
  EXPECT_EQ(FindDayInfoStudy(9, 0, true, find).book, nullptr);
  BookInfo plain, marked;
  // Offers the compilation as two runs of five ids, 1670 to 1674 without cantillation and 1727 to
  // 1731 with it, so the returned pointer tells which run was chosen.
  auto compilation = [&](int id) -> BookInfo* {
    return id >= 1670 && id <= 1674 ? &plain : id >= 1727 && id <= 1731 ? &marked : nullptr;
  };
  const DayInfoStudyTarget t = FindDayInfoStudy(3, 0, true, compilation);
  EXPECT_EQ(t.book, &marked);
  EXPECT_NE(t.heading.find(W(" יום שישי   תורה")), std::string::npos);
  EXPECT_EQ(FindDayInfoStudy(3, 0, false, compilation).book, &plain);  // no cantillation font
  caltest::NoonClock sabbath(2025, 1, 18);
  // The lookup still knows the compilation, so the null comes from the day being a Sabbath and not
  // from a missing book.
  EXPECT_EQ(FindDayInfoStudy(3, 0, true, compilation).book, nullptr);
}

// Both kinds of slash count as separators and the last one is cut off with the name. A bare file
// name has no parent and gives an empty string.
TEST_F(DayInfoPageTest, ParentFolderOfPaths) {
  EXPECT_EQ(ParentFolder("a/b/c.txt"), "a/b");
  EXPECT_EQ(ParentFolder("a\\b\\c.txt"), "a\\b");
  EXPECT_EQ(ParentFolder("c.txt"), "");
}

}  // namespace
