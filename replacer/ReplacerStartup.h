// The start of the Replacer program: its folders, the session, and the command file given on
// its command line. A command file whose first command is "hide" runs here to its end without
// any window (and so without a display); everything else needs the window, which the
// user-interface library supplies through ReplacerWindow.
#pragma once

#include <string>
#include <string_view>

namespace replacer {

class ReplacerSession;
class ReplacerCommandScript;

// Replacer's main window, supplied by the user-interface library.
class ReplacerWindow {
 public:
  virtual ~ReplacerWindow() = default;
  // Whether a window can be shown here (a display is there).
  virtual bool CanShow() = 0;
  // Runs the window over the session until it closes; commands is the command file in
  // progress (null without one), whose remaining commands the window's timer executes. The
  // program's exit status.
  virtual int Run(ReplacerSession& session, ReplacerCommandScript* commands) = 0;
};

// "ERROR: ..." shown when the window is needed and cannot be shown.
std::string NoWindowMessage();

// Runs Replacer with its command line (taken whole as the command file's path; empty: an
// ordinary start). window may be null (a build without a window). The exit status: 0 when
// every command succeeded; 1 when the command file is missing, a command failed, or the
// window was needed and could not be shown. The program folder is REPLACER_PROGRAM_FOLDER of
// the environment when it is set, else the executable's folder.
int RunReplacer(std::string_view commandLine, ReplacerWindow* window);

// The same with the folders given (tests; an empty user folder means the default one).
int RunReplacer(std::string_view commandLine, ReplacerWindow* window, std::string_view programFolder,
                std::string_view userFolder);

}  // namespace replacer
