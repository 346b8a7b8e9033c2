// What the editors' tools' tests share: a host that records messages and openings and answers
// from a script, and a program with its folders, a fixed clock and a few books of its own.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "LibraryFixtures.h"
#include "authoring/ToolHost.h"
#include "platform/Clock.h"

class RecordingToolHost : public ToolHost {
 public:
  struct Shown {
    std::string text, caption;
    unsigned flags;
  };
  std::vector<Shown> messages;
  std::vector<std::string> opened;
  std::deque<int> answers;  // taken in order; kIdOk when none is left
  bool ctrl = false, shift = false, alt = false, escape = false, capsLock = false;

  int Message(std::string_view text, std::string_view caption, unsigned flags) override {
    messages.push_back({std::string(text), std::string(caption), flags});
    if (answers.empty()) return kIdOk;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  bool CtrlHeld() override { return ctrl; }
  bool ShiftHeld() override { return shift; }
  bool AltHeld() override { return alt; }
  bool EscapeHeld() override { return escape; }
  bool CapsLockOn() override { return capsLock; }
  bool OpenWithDesktop(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const Shown& s : messages) t.push_back(s.text);
    return t;
  }
};

// The program folder, the user-data folder and the temporary folder in a fresh folder; the
// clock stands at 0x5f3a1b2c; books are added to the program's book table.
class ToolTest : public ::testing::Test {
 protected:
  static constexpr std::time_t kNow = 0x5f3a1b2c;
  void SetUp() override;
  void TearDown() override;
  // Writes a book file (UTF-8 text given, Windows-1255 written) and enters it in the table.
  std::string AddBook(int uniqueId, std::string_view utf8Title, std::string_view fileName, std::string_view utf8Text);
  // The files of a folder, by name.
  std::vector<std::string> FilesIn(const std::string& folder) const;

  TempFolder temp_;
  std::string program_, userData_, tempFolder_;
  plat::FakeClock clock_;
  RecordingToolHost host_;

 private:
  std::string savedUserData_, savedTemp_, savedProgram_;
};
