// Replacer's entry point: the whole command line is the path of a command file. This program
// links no window library: when the window is needed and a display is there, it hands over to
// the window program beside it with the same command line, before any command has run.
#include <string>
#include <vector>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "replacer/ReplacerStartup.h"
#include "replacer/WindowHandOff.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  const std::string commandLine = plat::FromSystemPath(line);
  if (replacer::DisplayAvailable() && replacer::CommandLineNeedsWindow(commandLine)) {
    const std::string program = replacer::WindowProgramPath();
    if (plat::FileExists(program)) {
      std::vector<std::string> args = {plat::ToSystemPath(program)};
      for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
      plat::ReplaceProcess(args);
    }
    if (commandLine.empty()) {
      ShowUserMessage(replacer::MissingWindowProgramMessage(program));
      return 1;
    }
  }
  // A command file that runs without a window works all the same.
  return replacer::RunReplacer(commandLine, nullptr);
}
