/*
 * Starts child programs with posix_spawn and follows each through a shared handle that can poll,
 * wait for or kill it. RunProcess converts the Windows-1255 strings, prepares environment,
 * descriptors and signals, spawns, then waits as long as asked; the handle stays in its result. A
 * handle's mutex guards its ended state, and TryReapLocked is the one member that reaps while the
 * handle lives. A hook is told when a RunProcess call begins and ends, and OpenDocument goes
 * through RunProcess unless an opener has been set.
 */
#include "platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/CodePage.h"
#include "platform/Files.h"

extern char** environ;

namespace plat {
namespace {

std::mutex g_hookMutex;
ProcessBusyHook g_busyHook;

// An exit with code 3 gives 3; a death by signal gives 128 plus its number, as shells report it,
// so SIGKILL (9) gives 137.
int StatusToCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Keeps its own copy of the hook, so the same hook gets true and then false even when
// SetProcessBusyHook changes it in between. The first call runs under g_hookMutex, so the hook
// must not call SetProcessBusyHook there.
class BusyScope {
 public:
  BusyScope() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook_ = g_busyHook;
    if (hook_) hook_(true);
  }
  ~BusyScope() {
    if (hook_) hook_(false);
  }

 private:
  ProcessBusyHook hook_;
};

}  // namespace

// ---- ChildProcess -------------------------------------------------------------------------------

// Reaps the child when it has ended; the caller holds the mutex. While the child is not
// reaped its number cannot be given to another process, so signals sent under the mutex
// always reach our own child.
bool ChildProcess::TryReapLocked() {
  if (ended_) return true;
  int status = 0;
  pid_t r;
  // WNOHANG makes this return 0 at once while the child still runs, so the mutex is never held for
  // a wait.
  do r = ::waitpid(pid_, &status, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == pid_) {
    ended_ = true;
    exitCode_ = StatusToCode(status);
  } else if (r < 0 && errno == ECHILD) {
    // Someone else reaped it; it has ended with an unknown status.
    ended_ = true;
  }
  return ended_;
}

ChildProcess::~ChildProcess() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (TryReapLocked()) return;
  // Nobody holds the handle any more; reap the child whenever it ends.
  int pid = pid_;
  try {
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // Without a thread the child stays a zombie until this process ends.
  }
}

bool ChildProcess::IsRunning() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !TryReapLocked();
}

// True once the child has ended, false on timeout. A negative timeout other than kWaitForever
// counts as 0: one check, no sleep.
bool ChildProcess::Wait(int timeoutMs) {
  if (timeoutMs == kWaitForever) {
    // Block until the child is waitable without reaping it, then reap under the mutex.
    siginfo_t info;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (TryReapLocked()) return true;
      }
      // The mutex is free during this block, so Kill and IsRunning work from other threads.
      // WNOWAIT leaves the child unreaped, and the next turn of the loop reaps it.
      int r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
      if (r < 0 && errno != EINTR) {
        std::lock_guard<std::mutex> lock(mutex_);
        return TryReapLocked();
      }
    }
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto step = std::chrono::milliseconds(1);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (TryReapLocked()) return true;
    }
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The cast drops fractions of a millisecond; the added one keeps the last sleep from being
    // zero and the loop from spinning up to the deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
    std::this_thread::sleep_for(std::min(step, left));
    // The pauses grow 1, 2, 4, 8, 16, 32 ms and stay at 32: a short run is noticed quickly, a long
    // one costs few wakeups.
    if (step < std::chrono::milliseconds(20)) step *= 2;
  }
}

int ChildProcess::ExitCode() {
  std::lock_guard<std::mutex> lock(mutex_);
  TryReapLocked();
  return ended_ ? exitCode_ : -1;
}

// Only sends the signal: true doesn't mean the child has ended yet, and a later Wait, IsRunning or
// ExitCode reaps it.
bool ChildProcess::Kill() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (TryReapLocked()) return false;
  return ::kill(pid_, SIGKILL) == 0;
}

// ---- Starting -----------------------------------------------------------------------------------

bool ReplaceProcess(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  std::vector<std::string> sys(args);
  std::vector<char*> argv;
  for (auto& a : sys) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  return false;
}

ProcessResult RunProcess(const std::vector<std::string>& args, bool hide, int waitMs, int stdHandle,
                         std::string_view folder, const std::vector<std::string>& environment) {
  (void)hide;
  BusyScope busy;
  ProcessResult result;
  if (args.empty() || args[0].empty()) {
    result.error = EINVAL;
    return result;
  }
  std::vector<std::string> sysArgs;
  sysArgs.reserve(args.size());
  sysArgs.push_back(ToSystemPath(args[0]));
  // Only the program's own name gets its separators normalised; a '\' in an argument stays, as it
  // need not be part of a path.
  for (std::size_t i = 1; i < args.size(); ++i) sysArgs.push_back(cp1255::ToUtf8(args[i]));
  std::vector<char*> argv;
  // The pointers lead into the strings, so sysArgs must not change from here until the spawn.
  for (std::string& a : sysArgs) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child's environment: ours, with the given entries added or replacing ours.
  std::vector<std::string> sysEnv;
  for (const std::string& entry : environment) sysEnv.push_back(cp1255::ToUtf8(entry));
  std::vector<char*> envp;
  if (!sysEnv.empty()) {
    for (char** e = environ; e && *e; ++e) {
      std::string_view current(*e);
      bool replaced = false;
      for (const std::string& entry : sysEnv) {
        std::size_t eq = entry.find('=');
        // The comparison includes the '=': an entry "PATH=/x" replaces "PATH=/bin" but leaves
        // "PATHS=1" alone. An entry without '=' replaces nothing and is just appended.
        if (eq != std::string::npos && current.size() > eq && current.compare(0, eq + 1, entry, 0, eq + 1) == 0)
          replaced = true;
      }
      if (!replaced) envp.push_back(*e);
    }
    for (std::string& entry : sysEnv) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }
  char** childEnv = sysEnv.empty() ? environ : envp.data();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdHandle >= 0) {
    // File actions run in the order added: the handle is copied to both outputs before the closing
    // below takes the original.
    posix_spawn_file_actions_adddup2(&actions, stdHandle, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stdHandle, STDERR_FILENO);
  }
  std::string sysFolder;
  if (!folder.empty()) {
    sysFolder = ToSystemPath(folder);
    posix_spawn_file_actions_addchdir_np(&actions, sysFolder.c_str());
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A blocked or ignored signal stays so across exec; the child therefore starts with nothing
  // blocked and with the default SIGPIPE and SIGCHLD, whatever this process has set.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // Checked after conversion, so "tools\run" counts as a path, while a bare "xdg-open" is looked
  // up in PATH.
  bool searchPath = sysArgs[0].find('/') == std::string::npos;
  int rc = searchPath ? ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), childEnv)
                      : ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), childEnv);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn calls return the error number itself rather than setting errno.
  if (rc != 0) {
    result.error = rc;
    return result;
  }
  result.process = std::make_shared<ChildProcess>(pid);
  bool ended = waitMs != 0 ? result.process->Wait(waitMs) : !result.process->IsRunning();
  if (ended) {
    result.state = ProcessState::Ended;
    result.exitCode = result.process->ExitCode();
  } else {
    result.state = ProcessState::StillRunning;
  }
  return result;
}

namespace {
// A local static is built on first use, so an opener can be set even during static initialisation.
DocumentOpener& Opener() {
  static DocumentOpener opener;
  return opener;
}
}  // namespace

DocumentOpener SetDocumentOpener(DocumentOpener opener) {
  DocumentOpener previous = std::move(Opener());
  Opener() = std::move(opener);
  return previous;
}

bool CanRunInstallers() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

// True tells that the opener program was started, not that the document opened. An opener that was
// set gets the path exactly as given.
bool OpenDocument(std::string_view path) {
  if (path.empty()) return false;
  if (Opener()) return Opener()(path);
  std::string p = NormalizeSeparators(path);
  // A relative name that begins with '-' would be read as an option by the opener.
  if (p[0] == '-') p = "./" + p;
  return RunProcess({"xdg-open", p}).state != ProcessState::CouldNotStart;
}

void SetProcessBusyHook(ProcessBusyHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_busyHook = std::move(hook);
}

}  // namespace plat
