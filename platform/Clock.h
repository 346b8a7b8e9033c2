// Time for the core: a clock and a sleep that tests can replace with a fake.
#pragma once

#include <cstdint>
#include <ctime>

namespace plat {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a steady clock (only differences mean anything).
  virtual std::int64_t NowMs() = 0;
  // Wall-clock time, seconds since 1970.
  virtual std::time_t WallTime() = 0;
  virtual void SleepMs(int ms) = 0;
};

// The clock in use; the system clock unless a test installed another.
Clock& GetClock();
// Installs a clock (nullptr restores the system clock). The caller keeps it alive.
void SetClock(Clock* clock);

inline std::int64_t NowMs() { return GetClock().NowMs(); }
inline std::time_t WallTime() { return GetClock().WallTime(); }
inline void SleepMs(int ms) { GetClock().SleepMs(ms); }

// A clock that only moves when told to; SleepMs advances it.
class FakeClock : public Clock {
 public:
  std::int64_t now = 0;
  std::time_t wall = 0;
  std::int64_t NowMs() override { return now; }
  std::time_t WallTime() override { return wall + static_cast<std::time_t>(now / 1000); }
  void SleepMs(int ms) override { now += ms; }
  void Advance(int ms) { now += ms; }
};

// Local broken-down time (thread-safe localtime).
std::tm LocalTime(std::time_t t);

}  // namespace plat
