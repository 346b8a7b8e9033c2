// Replacer's entry point: the whole command line is the path of a command file.
#include <string>

#include "platform/Files.h"
#include "replacer/ReplacerStartup.h"

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  // This build has no window; a command file that runs without one works all the same.
  return replacer::RunReplacer(plat::FromSystemPath(line), nullptr);
}
