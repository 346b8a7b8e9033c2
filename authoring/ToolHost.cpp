/*
 * Passes the windowless host's messages, Ctrl query and file opening straight to the program's
 * shared functions, keeping no state.
 */
#include "authoring/ToolHost.h"

#include "platform/Process.h"
#include "skin/dialogs/DialogCore.h"

int PlainToolHost::Message(std::string_view text, std::string_view caption, unsigned flags) {
  return ShowUserMessage(text, caption, flags);
}

bool PlainToolHost::CtrlHeld() { return IsCtrlHeldNow(); }

bool PlainToolHost::OpenWithDesktop(const std::string& path) { return plat::OpenDocument(path); }
