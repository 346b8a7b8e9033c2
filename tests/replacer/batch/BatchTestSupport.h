// The batch tools' fixture: the program model's folders and recorded messages, a session
// with a script of its own, and a host that steps runs without a window.
#pragma once

#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "replacer/ReplacerSession.h"
#include "replacer/batch/BatchRunHost.h"

namespace replacer::test {

class BatchTest : public AppTest {
 protected:
  // Runs write no ReplacerLast.txt, so that the writes a test counts are the tool's own.
  void SetUp() override {
    AppTest::SetUp();
    g_QuietMode = true;
  }
  void TearDown() override {
    g_QuietMode = false;
    AppTest::TearDown();
  }
  // The list holds the one action.
  void UseScript(const std::vector<std::string>& lines) {
    ASSERT_TRUE(session_.LoadScript(WriteScriptFile("script.rep", lines), false));
  }
  // Every "a" doubled: a second run over a result shows.
  void UseDoublingScript() { UseScript({Act(kOpReplace).Old("a").New("aa")}); }

  ReplacerSession session_;
  BatchRunHost host_{session_};
};

}  // namespace replacer::test
