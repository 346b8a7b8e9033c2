/*
 * Sends each message to the installed handler, or prints it as UTF-8 and answers by default.
 */
#include "foundation/messages/UserMessage.h"

#include <cstdio>
#include <mutex>

#include "platform/CodePage.h"

namespace {
std::mutex g_handlerMutex;
UserMessageHandler g_handler;

// The low four bits hold the buttons: kMsgYesNo | kMsgIconQuestion is 0x24, which masks to 4 and
// answers kIdYes.
int DefaultAnswer(unsigned flags) {
  switch (flags & 0xF) {
    case kMsgYesNo:
    case kMsgYesNoCancel: return kIdYes;
    default: return kIdOk;
  }
}
}  // namespace

int ShowUserMessage(std::string_view text, std::string_view title, unsigned flags) {
  UserMessageHandler h;
  {
    // The handler is called on a copy, outside the lock, so it may itself show a message or
    // install another handler.
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    h = g_handler;
  }
  if (h) return h(text, title, flags);
  std::fprintf(stderr, "%s%s%s\n", cp1255::ToUtf8(title).c_str(), title.empty() ? "" : ": ",
               cp1255::ToUtf8(text).c_str());
  return DefaultAnswer(flags);
}

UserMessageHandler SetUserMessageHandler(UserMessageHandler handler) {
  std::lock_guard<std::mutex> lock(g_handlerMutex);
  UserMessageHandler old = std::move(g_handler);
  g_handler = std::move(handler);
  return old;
}

const std::string& FailureTitle() {
  static const std::string title = cp1255::W("לומרית - כשלון ביצוע");
  return title;
}
