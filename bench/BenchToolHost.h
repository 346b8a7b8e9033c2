// The editors' tools' host in the benchmarks: no key held, nothing opened, every question
// answered with one answer, and the first messages printed to stderr (UTF-8) so that a run that
// went wrong says so.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "authoring/ToolHost.h"
#include "platform/CodePage.h"

class BenchToolHost : public ToolHost {
 public:
  explicit BenchToolHost(int answer = kIdOk, int printed = 1000) : answer_(answer), printed_(printed) {}
  int messages = 0;
  int Message(std::string_view text, std::string_view, unsigned) override {
    if (++messages <= printed_) std::fprintf(stderr, "message: %s\n", cp1255::ToUtf8(text).c_str());
    return answer_;
  }
  bool CtrlHeld() override { return false; }
  bool ShiftHeld() override { return false; }
  bool AltHeld() override { return false; }
  bool EscapeHeld() override { return false; }
  bool CapsLockOn() override { return false; }
  bool OpenWithDesktop(const std::string&) override { return false; }

 private:
  int answer_;
  int printed_;
};
