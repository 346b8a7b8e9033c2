// The diary's model and files: subject lines, the year file, bad input and failed writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/Diary.h"
#include "calendar/DiaryPage.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/calendar/DiaryTestSupport.h"

using caltest::W;

namespace {

using DiaryModelTest = diarytest::DiaryFixture;

// The result of the read is dropped, and s starts out empty. Callers compare the returned bytes
// with what they expect, so a failed read shows up there.
std::string Slurp(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

}  // namespace

// A line is split into group, item and description: the dash parts group from item, and braces
// hold the description. A '#' may stand anywhere in the line; it sets the text flag and is left
// out of the names. Outer blanks are trimmed, and quotes come out as HTML entities, so the
// expected columns hold the escaped form. In "item {a-b}" the only dash is inside the braces and
// still splits the line: the group is "item", the item is "b", and the description keeps "a-b"
// whole.
TEST_F(DiaryModelTest, SubjectLinesMakeGroupItemAndDescription) {
  struct Case {
    const char* line;
    bool made;
    bool text;
    const char* group;
    const char* item;
    const char* description;
  } cases[] = {
      {"נושא ראשי - נושא משני {הסבר}", true, false, "נושא ראשי", "נושא משני", "הסבר"},
      {"#יומן", true, true, "", "יומן", ""},
      {"item {a-b}", true, false, "item", "b", "a-b"},
      {"- {x}", false, false, "", "", ""},
      {"   \t ", false, false, "", "", ""},
      {"  plain item  ", true, false, "", "plain item", ""},
      {"a # - b", true, true, "a", "b", ""},
      {"it's - \"q\"", true, false, "it&#39;s", "&quot;q&quot;", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    bool text = false;
    std::string group, item, description;
    EXPECT_EQ(ParseDiarySubjectLine(W(c.line), &text, &group, &item, &description), c.made);
    // A refused line, such as "- {x}" with a description but no name, has no outputs worth
    // checking; its last three columns are fillers.
    if (!c.made) continue;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(group, W(c.group));
    EXPECT_EQ(item, W(c.item));
    EXPECT_EQ(description, W(c.description));
  }
}

TEST_F(DiaryModelTest, SettingsBuildTheSubjectTableInOrderWithNotesLast) {
  WriteSettings("a - one\x01#free\x01two", "temp", "text1", "");
  EXPECT_TRUE(LoadDiarySettings());
  // Three grade lines, one temporary grade line, one text line, nothing from the empty fourth
  // list, and the notes subject: 3 + 1 + 1 + 0 + 1 = 6.
  ASSERT_EQ(g_DiarySubjectCount, 6);
  EXPECT_EQ(g_DiarySubjects[0].item, "one");
  EXPECT_EQ(g_DiarySubjects[0].group, "a");
  EXPECT_EQ(g_DiarySubjects[1].kind, 1);  // '#' in a grade list
  EXPECT_EQ(g_DiarySubjects[2].item, "two");
  EXPECT_EQ(g_DiarySubjects[3].item, "temp");
  EXPECT_EQ(g_DiarySubjects[3].kind, 0);
  EXPECT_EQ(g_DiarySubjects[4].item, "text1");
  EXPECT_EQ(g_DiarySubjects[4].kind, 1);
  EXPECT_EQ(g_DiarySubjects[5].item, "NOTES");
  EXPECT_EQ(DiaryShownName(g_DiarySubjects[5].item), W("הערות"));
}

// The user's file is not written here, so loading has to take its values from
// g_DiaryDefaultConfigPath, while saving must go to g_DiaryConfigPath.
TEST_F(DiaryModelTest, SettingsFallBackToTheProgramCopyAndSaveToTheUsers) {
  ConfigFile program;
  program.SetString("General", "m_global_grade_subjects", "from program");
  // With AddNotes at 0 the notes subject is left out, which is why the count below is 1 and not 2.
  program.SetString("General", "AddNotes", "0");
  ASSERT_TRUE(program.Save(g_DiaryDefaultConfigPath));
  EXPECT_TRUE(LoadDiarySettings());
  ASSERT_EQ(g_DiarySubjectCount, 1);
  EXPECT_EQ(g_DiarySubjects[0].item, "from program");
  EXPECT_TRUE(SaveDiarySettings());
  EXPECT_TRUE(plat::FileExists(g_DiaryConfigPath));
  // A separate ConfigFile reads the saved file, so the check sees what reached the disk and not
  // the values still in memory.
  ConfigFile user;
  ASSERT_TRUE(user.Load(g_DiaryConfigPath));
  EXPECT_STREQ(user.GetString("General", "m_global_grade_subjects", ""), "from program");
}

TEST_F(DiaryModelTest, LongListsStopAt256LinesAndTheTableAt512) {
  std::string lines;
  // The separator goes before every line but the first. This gives 257 lines, s0 to s256, one more
  // than a list may hold.
  for (int i = 0; i < 257; ++i) lines += (i ? "\x01" : "") + std::string("s") + std::to_string(i);
  WriteSettings(lines, "", "", "");
  LoadDiarySettings();
  EXPECT_EQ(g_DiarySubjectCount, 257);  // 256 lines and the notes subject
  // Index 255 is the 256th line, so s256 is the one that was cut.
  EXPECT_EQ(g_DiarySubjects[255].item, "s255");

  // A 2 MB list with no separator is one line; two full lists and more fill the table, and
  // the notes subject keeps the last place.
  WriteSettings(std::string(2 * 1024 * 1024, 'x'), lines, lines, lines);
  LoadDiarySettings();
  // The first list takes 1 place and the second 256, so at most 254 lines of the third fit before
  // the last place, index 511.
  EXPECT_EQ(g_DiarySubjectCount, kDiarySubjectCapacity);
  EXPECT_EQ(g_DiarySubjects[0].item.size(), 2u * 1024 * 1024);
  EXPECT_EQ(g_DiarySubjects[kDiarySubjectCapacity - 1].item, "NOTES");
}

TEST_F(DiaryModelTest, YearFileLinesSurviveReadingAndWritingByteForByte) {
  WriteSettings(W("גוף - שינה"), "", "", "");
  LoadDiarySettings();
  // The third line names a subject that is not in the settings and has kind 7. It must still be
  // kept and written back unchanged, or saving a year would lose entries whose subjects were since
  // removed.
  const std::string file = diarytest::Line(1, 1, 5785, W("גוף"), W("שינה"), 0, 4, "") +
                           diarytest::Line(1, 1, 5785, "NOTES", "NOTES", 1, 0, "a<br>b &#39;c") +
                           diarytest::Line(3, 2, 5785, "x", "y", 7, 2, "odd kind");
  WriteYear(5785, file);
  ASSERT_TRUE(ReadDiaryYear(5785));
  EXPECT_EQ(g_DiaryLoadedYear, 5785);
  EXPECT_EQ(DiaryDayOf(1, 1)->count, 2);
  // The first line names the group and item set up above, and its grade 4 also reaches the day's
  // grades array.
  EXPECT_EQ(DiaryDayOf(1, 1)->grades[0], 4);
  ASSERT_TRUE(WriteDiaryYear(5785));
  EXPECT_EQ(Slurp(DiaryYearPath(5785)), file);
}

// An entry of kind 0 with grade 0 and one of kind 1 with no text carry nothing, so reading drops
// them. A line dated in another year is dropped even when its day and month fit.
TEST_F(DiaryModelTest, EmptyEntriesFullDaysAndOtherYearsAreSkipped) {
  std::string file = diarytest::Line(2, 1, 5785, "g", "zero", 0, 0, "") +
                     diarytest::Line(2, 1, 5785, "g", "blank", 1, 0, "") +
                     diarytest::Line(2, 1, 5784, "g", "other year", 0, 3, "");
  // 65 entries, i0 to i64, for a day that holds 64: the first ones are kept in file order and i64
  // is dropped.
  for (int i = 0; i < 65; ++i) file += diarytest::Line(5, 1, 5785, "g", "i" + std::to_string(i), 1, 0, "t");
  WriteYear(5785, file);
  ASSERT_TRUE(ReadDiaryYear(5785));
  EXPECT_EQ(DiaryDayOf(2, 1)->count, 0);
  EXPECT_TRUE(IsDiaryDayEmpty(caltest::Hebrew(2, 1, 5785)));
  EXPECT_EQ(DiaryDayOf(5, 1)->count, kDiaryEntriesPerDay);
  EXPECT_EQ(DiaryDayOf(5, 1)->entries[63].item, "i63");
}

TEST_F(DiaryModelTest, MissingYearFileGivesAnEmptyYearWithItsLayout) {
  // A leftover count is planted so that the test can tell a cleared model from one that the failed
  // read left alone.
  DiaryDayOf(1, 1)->count = 3;
  EXPECT_FALSE(ReadDiaryYear(5784));  // a leap year
  EXPECT_EQ(DiaryDayOf(1, 1)->count, 0);
  const DiaryYearLayout& l = g_DiaryYearLayout;
  EXPECT_EQ(l.monthCount, 13);
  EXPECT_EQ(l.dayCount, 383);
  EXPECT_EQ(l.monthFirstDays[0], 0);
  // Tishri has 30 days, so the second month starts at running day 30, counted from 0.
  EXPECT_EQ(l.monthFirstDays[1], 30);
  // Indexes 5 and 6 are months 6 and 7, the two Adars of a leap year, told apart by the mark
  // before the name.
  EXPECT_EQ(l.monthNames[5], W(".אדר"));
  EXPECT_EQ(l.monthNames[6], W(":אדר"));
  EXPECT_EQ(l.weekOfDay[0], 1);
  EXPECT_EQ(l.indexOfDay[0], DiaryDayIndex(1, 1));
  // 1 Tishri 5784 is a Sabbath: the next day, a Sunday, begins week 2.
  EXPECT_EQ(l.weekOfDay[1], 2);
}

TEST_F(DiaryModelTest, LongTextsAndTabsSurviveTheFile) {
  std::string text;
  // 5000 times 6 characters is 30000; the resize then brings the text to exactly the longest
  // length allowed.
  for (int i = 0; i < 5000; ++i) text += "abcd\r\n";
  text.resize(kDiaryMaxTextLength, 'z');
  WriteSettings("", "", "t", "");
  LoadDiarySettings();
  g_DiaryYear = 5785;
  ReadDiaryYear(5785);
  DiarySelectedDay() = caltest::Hebrew(10, 4, 5785);
  std::string page;
  // Building the day block registers the cells, and EditDiaryText takes a cell number, so the page
  // must be written before the edit.
  WriteDiaryDayBlock(page, DiarySelectedDay(), false, 5785, false, true, true, 3);
  ASSERT_GE(g_DiaryCellCount, 1);
  host.nextText = text;
  ASSERT_TRUE(EditDiaryText(0));
  const std::string stored = DiaryDayOf(10, 4)->entries[0].text;
  // Reading again replaces the model in memory, so the text compared below has been through the
  // file that EditDiaryText wrote.
  ASSERT_TRUE(ReadDiaryYear(5785));
  ASSERT_EQ(DiaryDayOf(10, 4)->count, 1);
  EXPECT_EQ(DiaryDayOf(10, 4)->entries[0].text, stored);
  EXPECT_GT(stored.size(), 30000u);

  host.nextText = "a\tb";
  ASSERT_TRUE(EditDiaryText(0));
  ReadDiaryYear(5785);
  // A tab separates the fields of a year file, so one inside a text has to become a space or it
  // would end the field early.
  EXPECT_EQ(DiaryDayOf(10, 4)->entries[0].text, "a b");
}

TEST_F(DiaryModelTest, FailedWriteKeepsTheOldFileAndTheChangeInMemory) {
  const std::string old = diarytest::Line(1, 1, 5785, "", "a", 0, 2, "");
  WriteYear(5785, old);
  WriteSettings("a", "", "", "");
  LoadDiarySettings();
  ReadDiaryYear(5785);
  DiaryDayOf(1, 1)->entries[0].grade = 5;
  {
    // Writes fail only while this object lives; the block's end lets the second WriteDiaryYear
    // succeed.
    plat::FailingWrite fail;
    EXPECT_FALSE(WriteDiaryYear(5785));
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], W("תקלה בעדכון קובץ נתונים"));
  EXPECT_EQ(Slurp(DiaryYearPath(5785)), old);
  // The edit stays in memory after the failure, which is what lets a later write store it.
  EXPECT_EQ(DiaryDayOf(1, 1)->entries[0].grade, 5);
  EXPECT_TRUE(WriteDiaryYear(5785));
  ReadDiaryYear(5785);
  EXPECT_EQ(DiaryDayOf(1, 1)->entries[0].grade, 5);
}

TEST_F(DiaryModelTest, ReadOnlyFolderShowsTheMessageAndKeepsTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  const std::string old = diarytest::Line(1, 1, 5785, "", "a", 0, 2, "");
  WriteYear(5785, old);
  ReadDiaryYear(5785);
  DiaryDayOf(1, 1)->entries[0].grade = 3;
  ::chmod(g_MareFolder.c_str(), 0555);
  // EXPECT and not ASSERT: the test must go on to the second chmod, or the folder would stay
  // read-only and its cleanup would fail.
  EXPECT_FALSE(WriteDiaryYear(5785));
  ::chmod(g_MareFolder.c_str(), 0755);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(Slurp(DiaryYearPath(5785)), old);
  EXPECT_TRUE(WriteDiaryYear(5785));
  // The entry's kind is 0, so a 3 between two tabs can only be its grade.
  EXPECT_NE(Slurp(DiaryYearPath(5785)).find("\t3\t"), std::string::npos);
}

TEST_F(DiaryModelTest, BadYearFilesReadWithoutACrashAndKeepValidLines) {
  std::string file;
  file += std::string(100000, 'q') + "\r\n";
  // The zero byte is added as a string of its own, since a literal holding it would be cut there
  // when turned into a std::string.
  file += std::string("1,1,5785\t") + std::string(1, '\0') + "g\titem\t0\t3\t\t\r\n";
  file += "no tabs at all\r\n";
  file += "99,99,5785\tg\ti\t0\t3\t\t\r\n";
  file += "-5,1,5785\tg\ti\t0\t3\t\t\r\n";
  file += "1,1\tg\ti\t0\t3\t\t\r\n";
  file += diarytest::Line(2, 1, 5785, "g", std::string(100000, 'w'), 0, 2, "");
  file += diarytest::Line(3, 1, 5785, "g", "kept", 0, 1, "");
  WriteYear(5785, file);
  ASSERT_TRUE(ReadDiaryYear(5785));
  // Two lines name day 1 of month 1, but the one without a year is refused, so only the line with
  // the zero byte counts.
  EXPECT_EQ(DiaryDayOf(1, 1)->count, 1);
  EXPECT_EQ(DiaryDayOf(1, 1)->entries[0].group, std::string("\0g", 2));
  EXPECT_EQ(DiaryDayOf(2, 1)->count, 1);
  EXPECT_EQ(DiaryDayOf(3, 1)->entries[0].item, "kept");
  EXPECT_EQ(DiaryDayOf(99, 99), nullptr);
}

TEST_F(DiaryModelTest, BeforeFiveInTheMorningTheDiaryDayIsThePreviousOne) {
  clock.wall = diarytest::LocalTime(2025, 1, 15, 4, 59);
  g_DiarySuspendNewDay = true;
  // The offset is stored, not worked out on each use, so it must be computed again after every
  // change of the clock or the switch.
  ComputeDiaryDayOffset();
  EXPECT_EQ(g_DiaryDayOffset, -1);
  EXPECT_EQ(DiaryToday(), caltest::FromGregorian(14, 1, 2025));
  // With the switch off, 4:59 already belongs to the new day.
  g_DiarySuspendNewDay = false;
  ComputeDiaryDayOffset();
  EXPECT_EQ(g_DiaryDayOffset, 0);
  clock.wall = diarytest::LocalTime(2025, 1, 15, 5, 0);
  g_DiarySuspendNewDay = true;
  ComputeDiaryDayOffset();
  EXPECT_EQ(g_DiaryDayOffset, 0);
}

TEST_F(DiaryModelTest, SmallHelpers) {
  // 433 equals 13 * 31 + 30, which fits 31 places for each month.
  EXPECT_EQ(DiaryDayIndex(30, 13), 433);
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText(" \t\r\n"));
  // A byte above 0x7F is negative where char is signed; it must still count as text.
  EXPECT_FALSE(IsBlankText("\xE0"));
  EXPECT_EQ(EscapeQuotes("a'b\"c"), "a&#39;b&quot;c");
  ClearDiaryUsedFlags(99, 99);  // outside the table: nothing
  EXPECT_TRUE(IsDiaryDayEmpty(caltest::Hebrew(1, 1, 5785)));
}

TEST_F(DiaryModelTest, ScriptComesFromTheProgramFolder) {
  LoadDiaryScript();
  EXPECT_EQ(g_DiaryScript, "");
  std::filesystem::create_directories(g_ProgramFolder + "/Scripts");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the script is loaded.
  std::ofstream(g_ProgramFolder + "/Scripts/MareScript.js") << "function SetGrade(){}";
  LoadDiaryScript();
  EXPECT_EQ(g_DiaryScript, "function SetGrade(){}");
}
