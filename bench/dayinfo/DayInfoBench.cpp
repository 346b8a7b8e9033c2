// bench_dayinfo: the day information's two costs.
//   - the alarm step: CheckZmanimAlarms on a fake clock over a whole day of 10 ms ticks
//     (8,640,000 calls, six alarms set), its mean cost per tick against the 10 ms of a tick
//     (target: below 0.1 %);
//   - the page: the day-information page built 100 times on the shipped table, against cp of
//     the page file it wrote, 100 times (target: at most 20 times).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "../BenchTiming.h"
#include "calendar/CalendarSettings.h"
#include "calendar/DayInfoPage.h"
#include "calendar/ZmanimAlarms.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Sound.h"

int main() {
  const std::string dir = DI7_BENCH_DIR "/dayinfo-run";
  plat::MakeFolders(dir);
  g_ProgramFolder = DI7_SOURCE_DIR "/samples";
  g_UserDataFolder = dir;
  const std::string values = "[Parameters]\nLocation=" + cp1255::W("ירושלים") +
                             "\nSummerClock=0\nAlarmMode=2\nSpareTime=90\nSnooze=5\n"
                             "ALARM_TMT_SOF_SHEMA_MAGEN=1\nALARM_TMT_SOF_SHEMA_GRA=1\nALARM_TMT_SOF_ZEMAN_TEFILA=1\n"
                             "ALARM_TMT_HATSOT=1\nALARM_TMT_HADLAKAT_HANER=1\nALARM_TMT_SHKIYA_MISHOR=1\n";
  if (!plat::WriteFileAtomic(CalendarValuesPath(), values)) return 1;
  long sounds = 0;
  plat::SetSoundPlayer([&](const std::string&) { return ++sounds > 0; });
  plat::FakeClock clock;
  std::tm tm{};
  tm.tm_year = 2025 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 16;
  tm.tm_isdst = -1;
  clock.wall = std::mktime(&tm);
  plat::SetClock(&clock);
  LoadZmanimAlarms(true);
  if (g_ZmanimAlarmCount != 6) {
    std::fprintf(stderr, "bench_dayinfo: %d alarms set (the shipped table or the values are missing)\n",
                 g_ZmanimAlarmCount);
    return 1;
  }
  constexpr long kTicks = 8640000;
  const double t0 = Now();
  for (long i = 0; i < kTicks; ++i) {
    clock.now += 10;
    CheckZmanimAlarms();
  }
  const double perTick = (Now() - t0) / kTicks;
  std::printf("alarm step: %.1f ns a tick, %.5f %% of the 10 ms tick (target below 0.1 %%), %ld sounds\n",
              perTick * 1e9, perTick / 0.010 * 100, sounds);

  // The page, today's, with the times of the shipped table.
  const std::string page = dir + "/DayInfo.htm";
  const std::string copy = dir + "/DayInfoCopy.htm";
  constexpr int kBuilds = 100;
  const double build = Best(1, [&] {
    for (int i = 0; i < kBuilds; ++i) WriteDayInfoPage(page, DailyPageLook{});
  });
  const std::string cp = "cp '" + page + "' '" + copy + "'";
  const double copies = Best(1, [&] {
    for (int i = 0; i < kBuilds; ++i)
      if (std::system(cp.c_str()) != 0) std::fprintf(stderr, "bench_dayinfo: cp failed\n");
  });
  std::printf("page: %d builds %.3f s, %d cp %.3f s, ratio %.2f (target at most 20)\n", kBuilds, build, kBuilds, copies,
              build / copies);
  plat::SetClock(nullptr);
  return 0;
}
