// Child processes for the tests of files that must survive a crash: a child that is killed at
// a chosen moment, and a child that runs under a limit on the size of the files it writes.
// The child reports to the parent through a pipe, one line per report.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testproc {

class Child {
 public:
  // Forks; the child runs body with the writing end of the report pipe and then ends with
  // body's result (never returning into the test).
  explicit Child(const std::function<int(int reportFd)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      ::_exit(body(fds[1]));
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (fd_ >= 0) ::close(fd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0 && fd_ >= 0; }
  // Kills the child at once and waits for it.
  void Kill() {
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
    Wait();
  }
  // Waits for the child's end; its exit status (-1 when it was killed).
  int Wait() {
    if (pid_ <= 0 || reaped_) return status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
    }
    reaped_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  // Blocks until one full report line has come (false at the end of the pipe).
  bool ReadReport(std::string& line) {
    line.clear();
    char c;
    while (true) {
      const ssize_t n = ::read(fd_, &c, 1);
      if (n <= 0) return false;
      if (c == '\n') return true;
      line += c;
    }
  }
  // Every report line that can still be read (after the child's end).
  std::vector<std::string> RemainingReports() {
    std::vector<std::string> lines;
    std::string line;
    while (ReadReport(line)) lines.push_back(line);
    return lines;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  int status_ = -1;
};

// Writes one report line from the child.
inline void Report(int fd, const std::string& text) {
  const std::string line = text + "\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// In the child: files may grow to at most limit bytes, and a write beyond it fails instead of
// killing the process.
inline bool LimitFileSize(std::uint64_t limit) {
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit rl;
  rl.rlim_cur = static_cast<rlim_t>(limit);
  rl.rlim_max = static_cast<rlim_t>(limit);
  return ::setrlimit(RLIMIT_FSIZE, &rl) == 0;
}

}  // namespace testproc
