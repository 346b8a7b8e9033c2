// The command-line words: word by word, never by substring, and only from the arguments.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// All six fields are compared for every row, so a word that sets a wrong flag as well fails too.
TEST(CommandLineWords, EachWordIsRecognisedOnItsOwn) {
  struct Case {
    std::vector<std::string> args;
    bool logo, debug, direct, safe, catchWord;
    int maint;
  };
  // One argument may hold several words: "safe maint_process=4711" gives both the safe flag and
  // 4711. Case does not matter, as DEBUG shows. A maint of 0 means no process id, which is also
  // the result for an empty, negative or partly numeric value.
  const Case cases[] = {
      {{}, false, false, false, false, false, 0},
      {{"logo"}, true, false, false, false, false, 0},
      {{"DEBUG"}, false, true, false, false, false, 0},
      {{"direct", "safe"}, false, false, true, true, false, 0},
      {{"safe maint_process=4711"}, false, false, false, true, false, 4711},
      {{"catch"}, false, false, false, false, true, 0},
      // Substrings of other words start nothing.
      {{"/home/u/Logos/di7", "debugger", "indirect", "unsafe", "catcher"}, false, false, false, false, false, 0},
      {{"logos", "directory"}, false, false, false, false, false, 0},
      // A bad process id is no id.
      {{"maint_process="}, false, false, false, false, false, 0},
      {{"maint_process=12x"}, false, false, false, false, false, 0},
      {{"maint_process=-5"}, false, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    CommandLineWords w = ParseCommandLineWords(c.args);
    // An empty list has no args[0] to name the failing row with.
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(w.logo, c.logo) << label;
    EXPECT_EQ(w.debug, c.debug) << label;
    EXPECT_EQ(w.direct, c.direct) << label;
    EXPECT_EQ(w.safe, c.safe) << label;
    EXPECT_EQ(w.catchWord, c.catchWord) << label;
    EXPECT_EQ(w.maintProcess, c.maint) << label;
  }
  // These two flags are not in the table, so they get their own check.
  CommandLineWords u = ParseCommandLineWords({"uninst_older", "uninst_under_371"});
  EXPECT_TRUE(u.uninstOlder);
  EXPECT_TRUE(u.uninstUnder371);
}

}  // namespace
