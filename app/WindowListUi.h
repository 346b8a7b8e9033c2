// The program's shown windows and where they stand on the screen, written to a file for tests
// that drive the running program from outside (a control has no X window of its own, so its
// place cannot be asked of the X server). Only when DI7_WINDOW_LIST names the file.
#pragma once

#include <wx/timer.h>

#include <string>
#include <vector>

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
  //   element <view id> <x> <y> <width> <height> <query>
  //   focus <id> <class>
  // in screen pixels; a text field's label is the text it holds (its line ends as blanks).
  // After each page view come the elements of its page that the queries
  // find (DI7_WINDOW_LIST_FIND: one query a line, a CSS selector, or "text:" and a text): the
  // first box of the first match, as the page last answered (the page is asked in the
  // background, so the answer is a list or two behind). The last line names the window that
  // has the keyboard focus.
  static std::string Describe(const std::vector<std::string>& queries = {});

 private:
  void Write();

  wxTimer m_timer;
  std::string m_path;
  std::vector<std::string> m_queries;
  std::string m_written;
};
