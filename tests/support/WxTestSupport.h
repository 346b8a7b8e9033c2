// Helpers for display tests: run the event loop for a while, or until a condition holds.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdlib>

namespace wxtest {

// A watchdog's time stretched by DI7_TEST_SLOWDOWN (set by scripts/sanitize: the programs run
// several times slower under a sanitizer), so that a slow run is not taken for a hang.
inline int Slowed(int ms) {
  static const int factor = [] {
    const char* text = std::getenv("DI7_TEST_SLOWDOWN");
    int f = text ? std::atoi(text) : 1;
    return f >= 1 && f <= 100 ? f : 1;
  }();
  return ms * factor;
}

// Handles pending events for about ms milliseconds.
inline void Pump(int ms) {
  wxStopWatch sw;
  do {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->Yield(true);
    else if (wxTheApp) wxTheApp->Yield(true);
    if (wxTheApp) wxTheApp->ProcessPendingEvents();
    wxMilliSleep(2);
  } while (sw.Time() < ms);
}

// Handles events until done() is true; false when ms milliseconds pass first.
template <class Done>
bool WaitFor(Done done, int ms = 3000) {
  ms = Slowed(ms);
  wxStopWatch sw;
  while (!done()) {
    if (sw.Time() > ms) return false;
    Pump(5);
  }
  return true;
}

// Waits for a state that another process brings about (its windows, its files, the screen it
// paints): looks again every stepMs until done() is true; false when ms milliseconds, stretched
// like a watchdog's, pass first. This process's own events are not handled meanwhile.
template <class Done>
bool WaitUntil(Done done, int ms, int stepMs = 50) {
  ms = Slowed(ms);
  wxStopWatch sw;
  for (;;) {
    if (done()) return true;
    if (sw.Time() > ms) return false;
    wxMilliSleep(stepMs);
  }
}

}  // namespace wxtest
