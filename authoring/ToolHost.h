// How the editors' tools reach the user and the desktop: messages and questions, the state of
// the keys at this moment, and the desktop's opener for files and folders. The main window
// implements it; tests use a recording fake with scripted answers and keys.
#pragma once

#include <string>
#include <string_view>

#include "foundation/messages/UserMessage.h"

class ToolHost {
 public:
  virtual ~ToolHost() = default;

  // Shows a message (Windows-1255 text and caption, MessageFlags) and returns the answer.
  virtual int Message(std::string_view text, std::string_view caption, unsigned flags) = 0;
  // Whether each key is held (Caps Lock: switched on) at this moment.
  virtual bool CtrlHeld() = 0;
  virtual bool ShiftHeld() = 0;
  virtual bool AltHeld() = 0;
  virtual bool EscapeHeld() = 0;
  virtual bool CapsLockOn() = 0;
  // Opens a file or a folder with the user's program for it; false when nothing was started.
  virtual bool OpenWithDesktop(const std::string& path) = 0;

  // A message with an OK button only and no caption, the way the tools report a failure.
  void Tell(std::string_view text) { Message(text, {}, kMsgOk); }
};

// A host without a window: messages through ShowUserMessage, Ctrl through the program's one
// "Ctrl held now", no other key held, the desktop opener of the platform layer.
class PlainToolHost : public ToolHost {
 public:
  int Message(std::string_view text, std::string_view caption, unsigned flags) override;
  bool CtrlHeld() override;
  bool ShiftHeld() override { return false; }
  bool AltHeld() override { return false; }
  bool EscapeHeld() override { return false; }
  bool CapsLockOn() override { return false; }
  bool OpenWithDesktop(const std::string& path) override;
};
