// The calendar pages of a whole year against hebcal listing the same year: the month grids of
// Hebrew year 5785 with every column and the full tooltips at a location of the shipped zmanim
// table, and the week sheets of that year; hebcal prints every day of 5785 for Jerusalem with
// the Hebrew date, holidays, portions, omer and candle lighting.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "calendar/CalendarSettings.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/CodePage.h"

namespace {

constexpr int kYear = 5785;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Writes the year's month grids and week sheets; the bytes written.
long WriteYear(std::FILE* out) {
  HebrewCalendar engine;
  int columns[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 28, 29, 30, 31};
  DateRecord selected;
  for (int m = 1; m <= engine.GetMonthCount(kYear); ++m)
    engine.WriteMonthPage(out, kYear, m, true, selected, true, "loc", 17, columns);
  HebrewDate d;
  d.SetFromDate(1, 1, kYear, true);
  while (d.GetDayOfWeek() > 1) d.AddDays(-1);
  for (; d.GetYear() <= kYear; d.AddDays(7)) engine.WriteWeekPage(out, d, false, selected, "loc", 0);
  return std::ftell(out);
}

// hebcal over the same year; seconds and bytes, or -1 when it cannot be run.
double Hebcal(long* bytes) {
  const auto start = std::chrono::steady_clock::now();
  FILE* p = popen("hebcal -H -d -s -o -i -c -C Jerusalem 5785 2>/dev/null", "r");
  if (!p) return -1;
  char buf[65536];
  long n = 0;
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) n += static_cast<long>(got);
  const int rc = pclose(p);
  *bytes = n;
  return rc == 0 && n > 0 ? Seconds(start) : -1;
}

}  // namespace

int main() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int cpu = sched_getcpu();
  if (cpu >= 0) {
    CPU_SET(cpu, &cpus);
    sched_setaffinity(0, sizeof cpus, &cpus);
  }
  g_ProgramFolder = DI7_SOURCE_DIR "/samples";
  ConfigFile values;
  values.SetString("Parameters", "Location", cp1255::W("ירושלים"));
  values.SetString("Parameters", "TooltipMode", "1");
  std::string location;
  if (!ApplyCalendarSettings(&values, &location)) {
    std::printf("the shipped zmanim table cannot be applied\n");
    return 1;
  }
  double ours = 1e9, peer = 1e9;
  long ourBytes = 0, peerBytes = 0;
  for (int run = 0; run < 5; ++run) {
    std::FILE* out = std::tmpfile();
    const auto start = std::chrono::steady_clock::now();
    ourBytes = WriteYear(out);
    ours = std::min(ours, Seconds(start));
    std::fclose(out);
    const double h = Hebcal(&peerBytes);
    if (h > 0) peer = std::min(peer, h);
  }
  std::printf("calendar pages of %d (month grids with every column and tooltips, week sheets): %.3f s, %ld bytes\n",
              kYear, ours, ourBytes);
  if (peer < 1e9)
    std::printf(
        "hebcal listing every day of %d for Jerusalem:                              %.3f s, %ld bytes\n"
        "ratio (calendar pages / hebcal): %.2fx (target: at most 10x)\n",
        kYear, peer, peerBytes, ours / peer);
  else std::printf("hebcal not available: no peer\n");
  return 0;
}
