// Calendar arithmetic against a floor: every day from 1 Tishri 5600 to 29 Elul 6200 converted
// to its Gregorian date and back, and the portion year of each of those years built, against
// Python's standard datetime walking the same number of days. Also the cost of one
// conversion of a date near the last converted one and of dates centuries away.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "calendar/HebrewCalendar.h"
#include "calendar/ParashaYear.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Python's datetime adding one day n times, the best of `runs` walks; seconds, or -1 when
// Python cannot be run.
double PythonWalk(long long days, int gd, int gm, int gy, int runs) {
  std::string command =
      "python3 -c \"import datetime,time\n"
      "def walk(n):\n"
      " d=datetime.date(" +
      std::to_string(gy) + "," + std::to_string(gm) + "," + std::to_string(gd) +
      ")\n"
      " one=datetime.timedelta(days=1)\n"
      " t=time.perf_counter()\n"
      " for _ in range(n): d+=one\n"
      " return time.perf_counter()-t\n"
      "print(min(walk(" +
      std::to_string(days) + ") for r in range(" + std::to_string(runs) + ")))\" 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  double seconds = -1;
  if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
  pclose(p);
  return seconds;
}

// Nanoseconds of one conversion of the given Hebrew date, each after a conversion of a
// date of another year, so that no conversion finds its year computed already.
double NanosPerConversion(HebrewCalendar& cal, int day, int month, int year) {
  const int rounds = 200000;
  volatile int sink = 0;
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
      int d = 1, m = 1, y = 5765;
      cal.HebrewToGregorian(&d, &m, &y, false);
      sink = sink + d;
      d = day, m = month, y = year;
      cal.HebrewToGregorian(&d, &m, &y, false);
      sink = sink + d;
    }
    best = std::min(best, Seconds(start) * 1e9 / rounds);
  }
  return best;
}

}  // namespace

int main() {
  // Both sides run on the same processor (Python inherits the affinity), so that a shared
  // machine treats them alike.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int cpu = sched_getcpu();
  if (cpu >= 0) {
    CPU_SET(cpu, &cpus);
    sched_setaffinity(0, sizeof cpus, &cpus);
  }
  HebrewCalendar& cal = g_DefaultCalendar;
  const int firstYear = 5600, lastYear = 6200;
  int gd = 1, gm = 1, gy = firstYear;
  cal.HebrewToGregorian(&gd, &gm, &gy, false);

  // Both sides measured in turns, several times, the best of each kept: a shared machine
  // then slows neither side alone.
  const int rounds = 6, runsPerRound = 3;
  long long days = 0;
  long long check = 0;
  double ours = 1e9, python = 1e9;
  for (int round = 0; round < rounds; ++round) {
    for (int run = 0; run < runsPerRound; ++run) {
      days = 0;
      check = 0;
      auto start = std::chrono::steady_clock::now();
      for (int year = firstYear; year <= lastYear; ++year) {
        int months = cal.GetMonthCount(year);
        for (int month = 1; month <= months; ++month) {
          int length = cal.GetMonthLength(year, month);
          for (int day = 1; day <= length; ++day) {
            int d = day, m = month, y = year;
            cal.HebrewToGregorian(&d, &m, &y, true);
            cal.GregorianToHebrew(&d, &m, &y, true);
            check += d + m + y;
            ++days;
          }
        }
        g_ParashaYear.Build(year);
      }
      ours = std::min(ours, Seconds(start));
    }
    double p = PythonWalk(days, gd, gm, gy, runsPerRound);
    if (p > 0) python = std::min(python, p);
  }
  const int runs = rounds * runsPerRound;
  if (python >= 1e9) python = -1;

  std::printf("days from 1 Tishri %d to 29 Elul %d: %lld (check %lld), best of %d runs\n", firstYear, lastYear, days,
              check, runs);
  std::printf("calendar: both conversions of every day and %d portion years: %.3f s (%.1f ns a day)\n",
              lastYear - firstYear + 1, ours, ours * 1e9 / days);
  if (python > 0)
    std::printf(
        "python datetime walking the same days:                      %.3f s (%.1f ns a day)\n"
        "ratio (python / calendar): %.1fx\n",
        python, python * 1e9 / days, python / ours);
  else std::printf("python3 not available: no peer\n");

  // The last converted date is in 5765; near and far dates cost the same.
  double near = NanosPerConversion(cal, 2, 1, 5766);
  double in5600 = NanosPerConversion(cal, 15, 7, 5600);
  double in6200 = NanosPerConversion(cal, 15, 7, 6200);
  std::printf("one conversion (after one of another year): 5766 %.1f ns, 5600 %.1f ns, 6200 %.1f ns\n", near / 2,
              in5600 / 2, in6200 / 2);
  std::printf("ratio 5600 / 5766: %.2f, 6200 / 5766: %.2f\n", in5600 / near, in6200 / near);
  return 0;
}
