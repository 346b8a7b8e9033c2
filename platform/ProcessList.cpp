/*
 * Reads the process table under /proc. A listing walks the numeric folders there, and one reader
 * turns each into a process number, a real user id and an executable name. Finding by name filters
 * that listing, while ending or checking one process reads its entry afresh, so the decision rests
 * on what the number denotes at that moment.
 */
#include "platform/ProcessList.h"

#include <dirent.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace plat {
namespace {

// The entry counts only when true is returned: on false, uid may already be filled in although the
// executable could not be read.
bool ReadEntry(int pid, ProcessEntry& out) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", pid);
  std::FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char line[256];
  bool haveUid = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "Uid:", 4) == 0) {
      // The line holds several ids, the real one first; strtoul stops at the blank after it.
      out.uid = static_cast<unsigned>(std::strtoul(line + 4, nullptr, 10));
      haveUid = true;
      break;
    }
  }
  std::fclose(f);
  if (!haveUid) return false;
  std::snprintf(path, sizeof path, "/proc/%d/exe", pid);
  char buf[4096];
  ssize_t n = ::readlink(path, buf, sizeof buf - 1);
  if (n <= 0) return false;
  // readlink writes no terminator; the size passed above leaves this byte free.
  buf[n] = 0;
  std::string exe(buf, static_cast<std::size_t>(n));
  // A replaced executable reads "<path> (deleted)".
  const std::string deleted = " (deleted)";
  // "/opt/app/tool (deleted)" becomes "/opt/app/tool", so a process still matches by name after
  // its file was replaced.
  if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
    exe.resize(exe.size() - deleted.size());
  std::size_t slash = exe.rfind('/');
  out.exeName = FromSystemPath(slash == std::string::npos ? exe : exe.substr(slash + 1));
  out.pid = pid;
  return true;
}

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Only names that are wholly a positive number pass: "self" gives 0, and "12x" leaves end on
    // the x.
    if (pid <= 0 || !end || *end) continue;
    ProcessEntry entry;
    if (ReadEntry(static_cast<int>(pid), entry)) out.push_back(std::move(entry));
  }
  ::closedir(d);
  return out;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }
unsigned CurrentUserId() { return static_cast<unsigned>(::getuid()); }

std::string CurrentExecutableName() {
  ProcessEntry e;
  if (ReadEntry(CurrentProcessId(), e)) return e.exeName;
  return {};
}

int FindProcessesByName(std::string_view exeName, int* ids, int maxIds) {
  int n = 0;
  unsigned uid = CurrentUserId();
  for (const ProcessEntry& e : ListProcesses()) {
    // Tested before the write, so a maxIds of 0 leaves ids untouched.
    if (n >= maxIds) break;
    if (e.uid == uid && EqualNoCase(e.exeName, exeName)) ids[n++] = e.pid;
  }
  return n;
}

bool EndProcess(int pid, std::string_view exeName) {
  // To kill, 0 and negative numbers mean process groups, so they must not get through.
  if (pid <= 0 || pid == CurrentProcessId()) return false;
  ProcessEntry e;
  if (!ReadEntry(pid, e) || e.uid != CurrentUserId() || !EqualNoCase(e.exeName, exeName)) return false;
  return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

bool ForceEndProcess(int pid, std::string_view exeName) {
  if (pid <= 0 || pid == CurrentProcessId()) return false;
  ProcessEntry e;
  if (!ReadEntry(pid, e) || e.uid != CurrentUserId() || !EqualNoCase(e.exeName, exeName)) return false;
  return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

bool ProcessRuns(int pid, std::string_view exeName) {
  // An ended process that its parent has not waited for has no executable any more.
  ProcessEntry e;
  return pid > 0 && ReadEntry(pid, e) && EqualNoCase(e.exeName, exeName);
}

}  // namespace plat
