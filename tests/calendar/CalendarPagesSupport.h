// Shared pieces of the day-text, page and service tests: a formula zmanim table whose exact
// years can be limited, a fixed local clock and a page written into memory.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

#include "CalendarTestSupport.h"
#include "calendar/ZmanimSource.h"
#include "platform/Clock.h"

namespace caltest {

// Every column has a value: hour = column (so 16:00 for column 16), minute = day of month.
// Years outside [firstYear, lastYear] are answered only with anyYear.
class FormulaZmanimTable : public ZmanimSource {
 public:
  int firstYear = 1900;
  int lastYear = 2100;
  int GetTimeForDate(const std::string&, int year, int, int day, int column, bool anyYear) override {
    if (!anyYear && (year < firstYear || year > lastYear)) return -1;
    return column * 3600 + day * 60;
  }
};

// The settings of a test with a table: 24-hour times, no summer time, the given MotsashMode
// and TooltipMode.
inline void ApplyTableSettings(ZmanimSource* table, int motsash = 0, int tooltip = 0,
                               const std::string& haftarot = "") {
  HebrewCalendar engine;
  engine.SetCalendarSettings(W("ירושלים"), kSummerTimeNever, 31.78, -35.22, -2, table, 30, true, motsash, 0, tooltip,
                             haftarot, 0);
}

// A fake clock set to noon of a local date.
class NoonClock {
 public:
  NoonClock(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    clock_.wall = std::mktime(&tm);
    plat::SetClock(&clock_);
  }
  ~NoonClock() { plat::SetClock(nullptr); }

 private:
  plat::FakeClock clock_;
};

// What a writer of an open file wrote.
template <typename Writer>
std::string WrittenText(Writer write) {
  std::FILE* f = std::tmpfile();
  write(f);
  std::string text;
  std::rewind(f);
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

inline int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++n;
  return n;
}

}  // namespace caltest
