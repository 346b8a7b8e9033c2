// Replacer's application object and its window for RunReplacer: wx is started the first time a
// window is asked for (CanShow), the main window runs until it closes, and while it runs the
// program's messages are shown in message boxes of Replacer's own (left to right; OK, OK and
// Cancel, Yes and No, Yes, No and Cancel); without a window they go to standard error.
#pragma once

#include <wx/app.h>

#include "replacer/ReplacerStartup.h"

namespace replacer {

class ReplacerApp : public wxApp {
 public:
  // The command line is the command file's path, not options: nothing is parsed.
  bool OnInit() override { return true; }
};

class ReplacerAppWindow : public ReplacerWindow {
 public:
  ReplacerAppWindow(int argc, char** argv) : argc_(argc), argv_(argv) {}
  ~ReplacerAppWindow() override;
  // Starts wx on the display (once); false when no display can be opened.
  bool CanShow() override;
  int Run(ReplacerSession& session, ReplacerCommandScript* commands) override;

 private:
  int argc_;
  char** argv_;
  int tried_ = 0;  // 0 not yet, 1 started, -1 failed
};

}  // namespace replacer
