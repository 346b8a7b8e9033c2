// Starting other programs. A program is started from an argument list (never through a shell,
// so no argument can change what runs), and the caller keeps a handle to the child: waiting
// for it or killing it goes through that handle, never through a bare process number that the
// system may have given to another process in the meantime.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A wait time that means "until the process ends".
constexpr int kWaitForever = 2147483647;

// One started child process. The handle may be shared and used from any thread. When the last
// handle goes away while the child still runs, the child keeps running and is reaped in the
// background when it ends.
class ChildProcess {
 public:
  explicit ChildProcess(int pid) : pid_(pid) {}
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int Pid() const { return pid_; }
  // Whether the child still runs (the answer is final once it has ended).
  bool IsRunning();
  // Waits up to timeoutMs (kWaitForever: without limit); true when the child has ended.
  bool Wait(int timeoutMs);
  // The exit status once the child has ended: its exit code, or 128 + the signal that ended it;
  // -1 while it runs.
  int ExitCode();
  // Ends the child at once (no effect once it has ended). True when the signal was sent.
  bool Kill();

 private:
  bool TryReapLocked();

  const int pid_;
  std::mutex mutex_;
  bool ended_ = false;
  int exitCode_ = -1;
};

enum class ProcessState {
  CouldNotStart,  // the program could not be run (missing, not executable, bad folder)
  Ended,          // the program ran and has ended; exitCode holds its status
  StillRunning,   // the program runs (after the wait, if one was asked for)
};

struct ProcessResult {
  ProcessState state = ProcessState::CouldNotStart;
  int exitCode = -1;                      // when Ended
  int error = 0;                          // errno of the failure when CouldNotStart
  std::shared_ptr<ChildProcess> process;  // null when CouldNotStart
  int Pid() const { return process ? process->Pid() : 0; }
};

// Starts args[0] with the arguments args[1...] (Windows-1255 texts; a program name without a
// separator is looked up in PATH) in the given working folder (empty: the caller's own).
// stdHandle, when not -1, is a file descriptor that becomes the child's standard output and
// standard error; no other descriptor of this process passes to the child. hide is accepted
// for the callers' sake: programs here open no console, and a graphical program decides
// itself whether it shows a window. With waitMs not 0 the call waits up to that long
// (kWaitForever: until the child ends). The busy hook, when one is installed, is told when
// the call begins and ends (the user interface shows the wait cursor). environment holds
// "NAME=value" entries (Windows-1255) that the child receives in addition to this process's
// environment, replacing a variable of the same name; this process's own environment is not
// changed (setenv is unsafe while other threads run).
ProcessResult RunProcess(const std::vector<std::string>& args, bool hide = false, int waitMs = 0, int stdHandle = -1,
                         std::string_view folder = {}, const std::vector<std::string>& environment = {});

// Replaces this process by args[0] (a path) with the arguments args[1...], all in the system's
// form (as main received its arguments), keeping the environment and the descriptors. Returns only when that fails
// (false).
bool ReplaceProcess(const std::vector<std::string>& args);

// Opens a document (a page, a folder) with the user's default program. False when the opener
// could not be started.
bool OpenDocument(std::string_view path);
// Replaces the program that OpenDocument starts (tests record the paths instead); an empty
// function restores the desktop's opener. Returns the previous one.
using DocumentOpener = std::function<bool(std::string_view path)>;
DocumentOpener SetDocumentOpener(DocumentOpener opener);

// Whether the program's own downloaded installers (Windows installers) can run on this system.
bool CanRunInstallers();

// Called with true when RunProcess begins and false when it returns, on the caller's thread.
using ProcessBusyHook = std::function<void(bool busy)>;
void SetProcessBusyHook(ProcessBusyHook hook);

// Installed by the user interface at start-up: the wait cursor while RunProcess runs on the
// user-interface thread (defined in the user-interface library).
void InstallProcessBusyCursor();

// Installed by the user interface once it runs: a request of the system to end the program
// (SIGTERM here) calls onEnd on the user-interface thread from its event loop, never inside
// the signal handler, so that the program can close as through its own close box. Without it
// (or before it) such a request ends the program at once. Defined in the user-interface library.
void InstallEndRequestHandler(std::function<void()> onEnd);

}  // namespace plat
