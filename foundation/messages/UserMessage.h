// The one way the core shows a message to the user. The user interface installs a handler
// that opens a message box; without one (tests, headless runs) the text goes to standard
// error and the default answer is returned.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Buttons and icon of a message, combined with '|'.
enum MessageFlags : unsigned {
  kMsgOk = 0x0,
  kMsgOkCancel = 0x1,
  kMsgYesNoCancel = 0x3,
  kMsgYesNo = 0x4,
  kMsgIconError = 0x10,
  kMsgIconQuestion = 0x20,
  kMsgIconWarning = 0x30,
  kMsgIconInfo = 0x40,
  // The box reads right to left, its text aligned to the right (a Hebrew question).
  kMsgRightToLeft = 0x100,
};

// Answers.
enum MessageResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Text and title are Windows-1255. Returns the button the user chose.
using UserMessageHandler = std::function<int(std::string_view text, std::string_view title, unsigned flags)>;

int ShowUserMessage(std::string_view text, std::string_view title = {}, unsigned flags = kMsgOk);
// Installs the handler (an empty function restores the default); returns the previous one.
UserMessageHandler SetUserMessageHandler(UserMessageHandler handler);

// The title of a failed operation: "לומרית - כשלון ביצוע" (Windows-1255).
const std::string& FailureTitle();
