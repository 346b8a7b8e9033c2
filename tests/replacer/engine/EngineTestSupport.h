// Helpers of the engine's tests: a compact way to write actions, a fixture that installs
// recording hooks and a scripts folder of its own, and a runner that takes a script through a
// file and a level to its result.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/ScriptAction.h"

namespace replacer::test {

// Builds an action field by field (texts as a script file holds them, escapes undecoded).
struct Act {
  ScriptAction a;
  explicit Act(int operation, int scope = kScopeEntireDocument) {
    a.operation = operation;
    a.scopeKind = scope;
  }
  Act& Old(std::string s) {
    a.oldText = std::move(s);
    return *this;
  }
  Act& New(std::string s) {
    a.newText = std::move(s);
    return *this;
  }
  Act& Begin(std::string s) {
    a.beginText = std::move(s);
    return *this;
  }
  Act& End(std::string s) {
    a.endText = std::move(s);
    return *this;
  }
  Act& Exc(bool b = true, bool e = true) {
    a.excludeBegin = b;
    a.excludeEnd = e;
    return *this;
  }
  Act& Invert() {
    a.scopeInvert = 1;
    return *this;
  }
  Act& Repeat() {
    a.ensureRepeat = 1;
    return *this;
  }
  Act& Size(std::string mn, std::string mx) {
    a.sizeMin = std::move(mn);
    a.sizeMax = std::move(mx);
    return *this;
  }
  Act& If(int kind, std::string text) {
    a.conditionKind = kind;
    a.conditionText = std::move(text);
    return *this;
  }
  Act& NotIf(int kind, std::string text) {
    If(kind, std::move(text));
    a.conditionInvert = 1;
    return *this;
  }
  Act& Disabled() {
    a.enabled = 0;
    return *this;
  }
  std::string Line() const { return a.FormatActionLine(); }
  operator std::string() const { return Line(); }
};

class RecordingSink : public MessageSink {
 public:
  std::vector<std::string> messages;
  void ShowMessage(std::string_view text) override {
    // The flag that keeps runs from stepping is up while a message is shown.
    EXPECT_TRUE(g_MessageShowing);
    messages.emplace_back(text);
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a script file "<scripts>/<name>.rep" of the lines; returns its path.
  std::string WriteScript(std::string_view name, const std::vector<std::string>& lines);
  // Runs the lines over input in a fresh level; the level's text (LF line ends) at the end.
  std::string Run(const std::vector<std::string>& lines, std::string_view input);
  std::string Run(const std::string& line, std::string_view input) {
    return Run(std::vector<std::string>{line}, input);
  }
  // Steps the level to its end.
  static void RunToEnd(ExecutionLevel& level);

  std::string scripts_;
  std::string second_;
  RecordingSink sink_;
  int ctrlShiftCalls_ = 0;
  // Ctrl+Shift counts as held from this call on (0: never).
  int ctrlShiftFromCall_ = 0;
  EngineHooks saved_;
};

// Windows-1255 of a UTF-8 text.
inline std::string H(std::string_view utf8) { return cp1255::W(utf8); }

}  // namespace replacer::test
