// The words of di7's command line. Only the arguments are looked at, word by word, so that a
// folder name in the program's own path ("Logos", "debugger") starts nothing.
#pragma once

#include <string>
#include <vector>

struct CommandLineWords {
  bool logo = false;            // the splash process: the welcome window only
  bool debug = false;           // the maintenance dialog instead of the main window
  bool direct = false;          // no splash process, no ending of other copies
  bool safe = false;            // settings under the user-data folder neither read nor written
  bool catchWord = false;       // accepted and ignored
  bool uninstUnder371 = false;  // removal of older installed versions (not available)
  bool uninstOlder = false;
  int maintProcess = 0;  // "maint_process=<pid>": the maintenance process that started us
};

// The words of the arguments (not the program path). A word is compared without regard to the
// case of A-Z; "maint_process=" is a prefix followed by the process id.
CommandLineWords ParseCommandLineWords(const std::vector<std::string>& arguments);
