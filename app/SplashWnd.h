// The welcome window of the splash process (the program started with "logo"): shown while the
// main program starts, and closed after at most 30 seconds; the main program ends the splash
// process when its own window is up.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

class SplashWnd : public wxFrame {
 public:
  static constexpr int kMaxLifeMs = 30000;

  // lifeMs: how long the window stays at most.
  explicit SplashWnd(int lifeMs = kMaxLifeMs);

 private:
  void OnPaint(wxPaintEvent& event);
  void OnTimer(wxTimerEvent& event);
  wxTimer m_timer;
};
