// The program's shown windows and where they stand on the screen, written to a file for tests
// that drive the running program from outside (a control has no X window of its own, so its
// place cannot be asked of the X server). Only when DI7_WINDOW_LIST names the file.
#pragma once

#include <wx/timer.h>

#include <string>

class wxWindow;

class WindowList {
 public:
  // Starts writing the list now and then, when DI7_WINDOW_LIST names a file; else does nothing.
  void StartIfAsked();
  void Stop() { m_timer.Stop(); }

  // The list as written: one line per shown window, top-level windows first with their
  // controls after each, then the shown items of its trees. Tab-separated, in UTF-8:
  //   window <id> <class> <x> <y> <width> <height> <label>
  //   item <tree id> <x> <y> <width> <height> <label>
  // in screen pixels.
  static std::string Describe();

 private:
  void Write();

  wxTimer m_timer;
  std::string m_path;
  std::string m_written;
};
