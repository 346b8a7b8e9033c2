// How the window-less Replacer executable hands over to the window program. Replacer itself
// links no user-interface library, so that a command file starting with "hide" runs without a
// display; when the window is needed and a display is there, it replaces itself (same command
// line, before any command has run) by the program beside it that has the window.
#pragma once

#include <string>
#include <string_view>

namespace replacer {

// The file name of the window program, beside the Replacer executable.
constexpr const char* kWindowProgramName = "Replacer-window";

// Whether a display is named in the environment (X11 or Wayland).
bool DisplayAvailable();
// Whether the command line needs the window: an ordinary start (empty), a command file whose
// first command is not "hide" or that holds a "show" before its end, or a command file that
// cannot be read (the window then tells so and opens empty).
bool CommandLineNeedsWindow(std::string_view commandLine);
// "<folder of the executable>/Replacer-window".
std::string WindowProgramPath();
// "ERROR: ..." when the window is needed and its program is missing.
std::string MissingWindowProgramMessage(std::string_view path);

}  // namespace replacer
