// Helpers for display tests: run the event loop for a while, or until a condition holds.
#pragma once

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace wxtest {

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
  wxStopWatch sw;
  while (!done()) {
    if (sw.Time() > ms) return false;
    Pump(5);
  }
  return true;
}

}  // namespace wxtest
