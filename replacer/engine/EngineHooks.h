// What the script engine needs from the program around it, and the run-state flags that the
// engine and the program's run driver share. The engine never opens a window: every message
// goes to the installed MessageSink (a message box in the window; standard error when no sink
// is installed), the keyboard state comes from an injected callback, the second text from
// another, and called scripts are found through the scripts folder or a path callback.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace replacer {

// Receives the engine's messages (Windows-1255 text, OK button only). The call returns when
// the user has closed the message.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowMessage(std::string_view text) = 0;
};

// Writes messages to standard error (UTF-8, LF line ends).
class StderrMessageSink : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override;
};

struct EngineHooks {
  // nullptr: standard error.
  MessageSink* messages = nullptr;
  // Whether Ctrl and Shift are both held at this moment; empty: never.
  std::function<bool()> isCtrlShiftDown;
  // The second input text; empty: there is none.
  std::function<std::string_view()> secondText;
  // The folder of the scripts that operation 3 calls ("<folder>/<name>.rep").
  std::string scriptsFolder;
  // When set, gives the path of a called script's name instead of scriptsFolder (the program
  // may look in more than one folder).
  std::function<std::string(std::string_view name)> makeScriptPath;
};

// The hooks in force (process-wide; the engine runs on one thread).
EngineHooks& GetEngineHooks();
// Replaces the hooks; returns the previous ones.
EngineHooks SetEngineHooks(EngineHooks hooks);

// Both Ctrl and Shift are held now (the injected callback).
bool IsCtrlShiftDown();
// Shows a message of a run: the message-showing flag is up while the sink has it.
void ShowEngineMessage(std::string_view text);
// The path of a called script: "<scripts folder>/<name>.rep", or the hook's answer.
std::string MakeScriptPath(std::string_view name);
// The second input text.
std::string_view GetSecondText();

// Run-state flags shared with the run driver.
// Raised by the engine when Ctrl and Shift are held after a line or during a long repeated
// replace; cleared by the driver when a run starts.
extern bool g_BreakRequested;
// Up while an operation's message is shown; no step may run then.
extern bool g_MessageShowing;
// Set by a time slice that found nothing to run; cleared when a run starts.
extern bool g_RunIdle;
// Set when the user stopped a run.
extern bool g_UserBreak;

}  // namespace replacer
