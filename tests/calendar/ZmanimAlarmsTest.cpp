// The alarms on a fake clock over a table file whose midday (column 8) is at 12:00:00.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "ZmanimFixture.h"
#include "calendar/CalendarSettings.h"
#include "calendar/TitleTexts.h"
#include "calendar/ZmanimAlarms.h"
#include "platform/Clock.h"
#include "platform/Sound.h"

namespace {

using caltest::W;

// Supplies the same times for each day of the year, so the tests do not depend on the season.
// Columns other than 8 get half an hour per column number: column 3 is 1:30 and column 13 is 6:30.
class NoonTable : public ZmanimColumnProvider {
 public:
  bool GetColumn(int, int, int column, int yearDays, int* values, std::string*) override {
    for (int d = 0; d < yearDays; ++d) values[d] = column == 8 ? 12 * 3600 : column * 1800;
    return true;
  }
};

// Writes a small table and records sounds instead of playing them. The alarm state, count and text
// are globals, so they are cleared both before and after each test.
class ZmanimAlarmsTest : public caltest::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ZmanimTableLayout layout = caltest::FixtureLayout();
    layout.columns = {3, 8, 13};
    NoonTable provider;
    std::vector<std::uint8_t> image;
    std::string error;
    ASSERT_TRUE(BuildZmanimTableImage(layout, provider, &image, &error)) << error;
    ASSERT_TRUE(caltest::WriteImage(TablePath(), image));
    WriteHaftarot();
    // The player captures this fixture, so TearDown must put the previous one back before the
    // fixture goes away.
    previousPlayer_ = plat::SetSoundPlayer([this](const std::string& p) {
      played.push_back(p);
      return true;
    });
    g_ZmanimAlarmState = ZmanimAlarmState{};
    g_ZmanimAlarmCount = 0;
    g_AlarmText.clear();
    plat::SetClock(&clock_);
  }
  void TearDown() override {
    plat::SetClock(nullptr);
    plat::SetSoundPlayer(previousPlayer_);
    g_ZmanimAlarmState = ZmanimAlarmState{};
    g_ZmanimAlarmCount = 0;
    g_AlarmText.clear();
    ProgramFolderTest::TearDown();
  }
  // The extra lines continue the [Parameters] section. The noon alarm is on in each file written
  // here, with summer time off.
  void WriteValues(const std::string& extra) {
    const std::string text = "[Parameters]\nLocation=" + W("ירושלים") + "\nSummerClock=0\nALARM_TMT_HATSOT=1\n" + extra;
    ASSERT_TRUE(plat::WriteFileAtomic(CalendarValuesPath(), text));
  }
  // Sets the wall clock to Wednesday 15 January 2025.
  void At(int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 15;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    clock_.now = 0;
    clock_.wall = std::mktime(&tm);
  }
  void Tick(int seconds = 1) {
    // Checks after each single second, as the program would while running; one large jump would
    // pass over the moments at which texts change and sounds start.
    for (int i = 0; i < seconds; ++i) {
      clock_.wall += 1;
      CheckZmanimAlarms();
    }
  }

  std::vector<std::string> played;
  plat::FakeClock clock_;

 private:
  plat::SoundPlayer previousPlayer_;
};

TEST_F(ZmanimAlarmsTest, ThirtyMinutesSpareCountsDownAndEndsAMinuteBefore) {
  WriteValues("AlarmMode=1\nSpareTime=30\n");
  At(11, 29, 58);
  LoadZmanimAlarms(true);
  ASSERT_EQ(g_ZmanimAlarmCount, 1);
  EXPECT_EQ(g_ZmanimAlarms[0].time, 12 * 3600);
  Tick(1);  // 11:29:59
  EXPECT_EQ(g_AlarmText, "");
  Tick(1);  // 11:30:00
  EXPECT_EQ(g_AlarmText, W("זמן חצות היום מתקרב  (עוד 30 דקות בערך)"));
  // 28 minutes and 59 seconds after 11:30:00 is 11:58:59, the last second with a text. It ends at
  // 11:59:00, a minute before noon.
  Tick(28 * 60 + 59);  // 11:58:59
  EXPECT_EQ(g_AlarmText, W("זמן חצות היום מתקרב  (עוד 1 דקות בערך)"));
  Tick(1);  // 11:59:00
  EXPECT_EQ(g_AlarmText, "");
  EXPECT_TRUE(played.empty());  // mode 1: no sound
}

TEST_F(ZmanimAlarmsTest, NinetyMinutesSpareSoundsOnlyInTheLastHour) {
  WriteValues("AlarmMode=2\nSpareTime=90\nSoundType=4\nSnooze=10\n");
  At(10, 29, 59);
  LoadZmanimAlarms(true);
  Tick(1);
  EXPECT_EQ(g_AlarmText, W("זמן חצות היום  עוד 90 דקות בערך"));
  // At 10:59:30 there are 60.5 minutes left, shown as 60. The wording for the last hour and the
  // sound wait until 11:00:00.
  Tick(29 * 60 + 30);  // 10:59:30
  EXPECT_EQ(g_AlarmText, W("זמן חצות היום  עוד 60 דקות בערך"));
  EXPECT_TRUE(played.empty());
  Tick(30);  // 11:00:00
  EXPECT_EQ(g_AlarmText, W("זמן חצות היום מתקרב  (עוד 60 דקות בערך)"));
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], plat::JoinPath(dir, "voice/alarms/s1_1.wav"));
  Tick(59 * 60);  // to 11:59:00: repeats every ten minutes
  // One sound at 11:00 and one at each ten minutes up to 11:50 make six.
  EXPECT_EQ(played.size(), 6u);
}

TEST_F(ZmanimAlarmsTest, NoSnoozeSoundsOnceAndCandleLightingNeverOnAWeekday) {
  WriteValues("AlarmMode=2\nSpareTime=120\nALARM_TMT_HADLAKAT_HANER=1\n");
  At(9, 59, 59);
  LoadZmanimAlarms(true);
  ASSERT_EQ(g_ZmanimAlarmCount, 2);
  // Runs from 9:59:59 to 11:59:59, through the whole spare time of 120 minutes; without a Snooze
  // value the sound is not repeated.
  Tick(2 * 3600);
  EXPECT_EQ(played.size(), 1u);
  // An alarm with no time today keeps its place in the list with the time -1.
  EXPECT_EQ(g_ZmanimAlarms[1].time, -1);  // a Wednesday
}

TEST_F(ZmanimAlarmsTest, SpareTimeBelowTwoMinutesIsToldAfterAChange) {
  WriteValues("AlarmMode=1\nSpareTime=abc\n");
  At(11, 0, 0);
  // The same values are loaded twice: with true the short spare time passes in silence, with false
  // it is reported.
  LoadZmanimAlarms(true);
  EXPECT_TRUE(messages.empty());
  int notices = 0;
  SetZmanimAlarmHooks({[&] { ++notices; }, nullptr, nullptr});
  LoadZmanimAlarms(false);
  // The hook refers to a local variable, so it is removed before the test returns.
  SetZmanimAlarmHooks({});
  EXPECT_EQ(notices, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(g_ZmanimAlarmCount, 1);  // the list stays as built
  // Text that is not a number is read as 0, which falls below the limit of two minutes.
  EXPECT_EQ(g_ZmanimAlarms[0].spareTime, 0);
}

TEST_F(ZmanimAlarmsTest, BadValuesGiveNoAlarms) {
  // A location that is neither in the table nor given by coordinates has no times.
  ASSERT_TRUE(plat::WriteFileAtomic(CalendarValuesPath(), "[Parameters]\nLocation=" + W("נתניה") + "\nAlarmMode=1\n"));
  LoadZmanimAlarms(true);
  EXPECT_EQ(g_ZmanimAlarmCount, 0);
  bool told = false;
  for (const std::string& m : messages) told |= m == W("כשלון במנגנון ההתרעות - מיקום לא נמצא!");
  EXPECT_TRUE(told);
  // Binary bytes: no settings at all.
  const std::string binary("\x00\x01\xff\xfe\x00", 5);
  ASSERT_TRUE(plat::WriteFileAtomic(CalendarValuesPath(), binary));
  messages.clear();
  LoadZmanimAlarms(true);
  EXPECT_EQ(g_ZmanimAlarmState.mode, 0);
  EXPECT_EQ(g_ZmanimAlarmCount, 0);
  std::string after;
  plat::ReadFile(CalendarValuesPath(), after);
  // Loading must not rewrite a file it cannot understand.
  EXPECT_EQ(after, binary);
}

// A place given by coordinates has its times computed from the sun: its alarms are built and
// sound before the computed midday, within the spare time.
TEST_F(ZmanimAlarmsTest, APlaceGivenByCoordinatesHasAlarms) {
  ASSERT_TRUE(plat::WriteFileAtomic(CalendarValuesPath(),
                                    "[Parameters]\nLocation=" + W("בית -35.21/31.77 TZ:-2") +
                                        "\nSummerClock=0\nAlarmMode=2\nSpareTime=5\nALARM_TMT_HATSOT=1\n"));
  At(6, 0, 0);
  LoadZmanimAlarms(true);
  for (const std::string& m : messages) EXPECT_NE(m, W("כשלון במנגנון ההתרעות - מיקום לא נמצא!"));
  ASSERT_EQ(g_ZmanimAlarmCount, 1);
  const int midday = HebrewDate().GetZmanTime(kZmanChatzot, true);
  // Jerusalem's midday in January, standard time: about 11:45.
  EXPECT_NEAR(midday, 11 * 3600 + 45 * 60, 10 * 60);
  EXPECT_EQ(g_ZmanimAlarms[0].time, midday);
  // Runs from 6:00 until two seconds into the spare time. For a midday of 11:45:00 that is 42300 -
  // 300 - 21600 + 2 = 20402 ticks, so one sound is expected.
  Tick(midday - 5 * 60 - 6 * 3600 + 2);
  EXPECT_FALSE(g_AlarmText.empty());
  EXPECT_EQ(played.size(), 1u);
}

TEST_F(ZmanimAlarmsTest, AMissingSoundFilePlaysNothingQuietly) {
  plat::SetSoundPlayer(nullptr);
  EXPECT_FALSE(plat::PlaySoundFile(ZmanimAlarmSoundPath(-7)));
  // Sound type 4 leads to the same file that the ninety-minute test hears.
  EXPECT_EQ(ZmanimAlarmSoundPath(4), plat::JoinPath(dir, "voice/alarms/s1_1.wav"));
}

}  // namespace

namespace {

TEST_F(ZmanimAlarmsTest, NoSavedValuesMeansNoAlarmsAndNoMessage) {
  WriteValues("AlarmMode=1\nSpareTime=30\n");
  LoadZmanimAlarms(true);
  // Shows that the values do produce an alarm, so the zero further down comes from removing the
  // files.
  ASSERT_EQ(g_ZmanimAlarmCount, 1);
  plat::RemoveFile(CalendarValuesPath());
  DropTable();
  plat::RemoveFile(TablePath());
  // Forgets messages from the first load, so the final check concerns the second one alone.
  messages.clear();
  LoadZmanimAlarms(true);
  EXPECT_EQ(g_ZmanimAlarmCount, 0);
  EXPECT_EQ(g_ZmanimAlarmState.mode, 0);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
