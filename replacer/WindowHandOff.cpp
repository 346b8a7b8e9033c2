/*
 * Decides from the environment and the command file whether a window is needed, and names the
 * program that has it. CommandLineNeedsWindow walks the file by line and by piece, stopping at the
 * first command that settles the answer. Nothing is executed here, so the file can still be run
 * from its start afterwards.
 */
#include "replacer/WindowHandOff.h"

#include <cstdlib>

#include "platform/Files.h"
#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerSession.h"

namespace replacer {

namespace {
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as not set.
  return v && *v;
}
}  // namespace

bool DisplayAvailable() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

bool CommandLineNeedsWindow(std::string_view commandLine) {
  if (commandLine.empty()) return true;
  std::string data;
  if (ReadWholeFile(commandLine, data) != ReadResult::kOk) return true;
  bool first = true;
  std::size_t pos = 0;
  int count = 0;
  while (pos < data.size() && count < kMaxCommands) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    pos = end + 1;
    // A longer line is read in pieces, each a line of its own, as the reader does.
    for (std::size_t at = 0; at < line.size() || (at == 0 && line.empty()); at += kMaxCommandLineLength) {
      CommandEntry entry;
      if (!ParseCommandLine(line.substr(at, kMaxCommandLineLength), entry)) {
        if (line.empty()) break;
        continue;
      }
      ++count;
      // Only the first parsed command is held to "hide": hide, show gives true, while hide, exit,
      // show gives false at the exit.
      if (first && entry.word != "hide") return true;
      first = false;
      if (entry.word == "show") return true;
      if (entry.word == "exit") return false;
      if (line.empty()) break;
    }
  }
  return first;  // a file without commands opens the window like an ordinary start
}

std::string WindowProgramPath() { return plat::JoinPath(plat::ExecutableFolder(), kWindowProgramName); }

std::string MissingWindowProgramMessage(std::string_view path) {
  return "ERROR: Replacer cannot show its window: the window program '" + std::string(path) + "' is missing!";
}

}  // namespace replacer
