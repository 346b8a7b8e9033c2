/*
 * Starts small real programs through plat::RunProcess and checks the state, exit code, error and
 * process handle it hands back. A program that ends within its wait limit gives Ended and its exit
 * code, one that outlives it gives StillRunning and a handle to wait on or kill, and one that
 * cannot start gives no handle. Two tests send the child's output to a temporary file through a
 * descriptor, then read it back to see what arguments, folder and environment the child received.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

#include <chrono>
#include <thread>

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

using plat::ProcessState;

TEST(Process, EndedProcessReportsItsStatus) {
  auto r = plat::RunProcess({"/bin/sh", "-c", "exit 3"}, true, plat::kWaitForever);
  EXPECT_EQ(r.state, ProcessState::Ended);
  EXPECT_EQ(r.exitCode, 3);
  ASSERT_TRUE(r.process);
  EXPECT_FALSE(r.process->IsRunning());
  EXPECT_FALSE(r.process->Kill());  // nothing to kill once it has ended
  EXPECT_EQ(r.process->ExitCode(), 3);

  auto limited = plat::RunProcess({"true"}, false, 5000);  // found through PATH
  EXPECT_EQ(limited.state, ProcessState::Ended);
  EXPECT_EQ(limited.exitCode, 0);
}

TEST(Process, MissingProgramCouldNotStart) {
  // An absolute path and a bare name take different ways to the program, the second through PATH;
  // both must fail at once even with an endless wait.
  for (const char* program : {"/no/such/program", "no-such-program-di7"}) {
    auto r = plat::RunProcess({program, "x"}, false, plat::kWaitForever);
    EXPECT_EQ(r.state, ProcessState::CouldNotStart) << program;
    EXPECT_EQ(r.process, nullptr);
    EXPECT_EQ(r.Pid(), 0);
    EXPECT_NE(r.error, 0);
  }
  EXPECT_EQ(plat::RunProcess({}).state, ProcessState::CouldNotStart);
  // A working folder that does not exist.
  EXPECT_EQ(plat::RunProcess({"/bin/true"}, false, 0, -1, "/no/such/folder").state, ProcessState::CouldNotStart);
}

TEST(Process, WaitWithALimitReturnsWhenTheLimitPasses) {
  auto r = plat::RunProcess({"sleep", "30"}, true, 300);
  ASSERT_EQ(r.state, ProcessState::StillRunning);
  ASSERT_TRUE(r.process);
  EXPECT_GT(r.Pid(), 0);
  EXPECT_TRUE(r.process->IsRunning());
  // A wait that runs out returns false and leaves the process alone, so the exit code is still -1
  // here and Kill has something to end.
  EXPECT_FALSE(r.process->Wait(50));
  EXPECT_EQ(r.process->ExitCode(), -1);
  EXPECT_TRUE(r.process->Kill());
  EXPECT_TRUE(r.process->Wait(plat::kWaitForever));
  // A process ended by a signal reports 128 plus the signal's number, as shells do: SIGKILL is 9,
  // giving 137.
  EXPECT_EQ(r.process->ExitCode(), 128 + 9);
}

TEST(Process, WithoutAWaitTheCallReturnsAtOnce) {
  auto r = plat::RunProcess({"sleep", "30"});
  ASSERT_EQ(r.state, ProcessState::StillRunning);
  // The handle can be waited on from another thread while this one kills.
  std::thread waiter([p = r.process] { EXPECT_TRUE(p->Wait(plat::kWaitForever)); });
  // Gives the waiter time to be blocked in Wait before the kill; the checks hold in either order.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(r.process->Kill());
  waiter.join();
  EXPECT_FALSE(r.process->IsRunning());
}

TEST(Process, ArgumentsReachTheProgramUnchangedAndOutputGoesToTheHandle) {
  std::string dir = plat::SystemTempFolder();
  std::string out = plat::JoinPath(dir, "process_out_" + std::to_string(::getpid()) + ".txt");
  int fd = ::open(plat::ToSystemPath(out).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // No shell reads the arguments: quotes, semicolons and '$' stay text. Hebrew arguments
  // reach the program in the system's encoding.
  const std::string hebrew = cp1255::W("שלום");
  // The doubled backslash hands printf a backslash and an n, which printf itself turns into the
  // newline expected at the end of the text.
  auto r = plat::RunProcess({"printf", "%s|%s|%s\\n", "a b; echo no", "$HOME", hebrew}, true, plat::kWaitForever, fd);
  ::close(fd);
  ASSERT_EQ(r.state, ProcessState::Ended);
  std::string text;
  ASSERT_TRUE(plat::ReadFile(out, text));
  EXPECT_EQ(text, "a b; echo no|$HOME|" + cp1255::ToUtf8(hebrew) + "\n");

  // Standard error goes to the handle too, and the working folder is used.
  fd = ::open(plat::ToSystemPath(out).c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  // The file was reopened with O_TRUNC, so only this run's output is compared: pwd prints the
  // folder "/", then err follows by way of standard error.
  r = plat::RunProcess({"/bin/sh", "-c", "pwd; echo err >&2"}, false, plat::kWaitForever, fd, "/");
  ::close(fd);
  ASSERT_TRUE(plat::ReadFile(out, text));
  EXPECT_EQ(text, "/\nerr\n");
  plat::RemoveFile(out);
}

TEST(Process, TheChildGetsTheGivenEnvironmentEntries) {
  std::string dir = plat::SystemTempFolder();
  std::string out = plat::JoinPath(dir, "process_env_" + std::to_string(::getpid()) + ".txt");
  int fd = ::open(plat::ToSystemPath(out).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // An entry is added or replaces the variable of its name; the rest of ours passes unchanged,
  // and our own environment is not changed.
  const std::string hebrew = cp1255::W("תיקיה");
  // The C++ side passes the variable names as text and the child's shell expands them, so the
  // output shows the child's environment: one entry added, one replaced, and PATH inherited.
  auto r = plat::RunProcess({"/bin/sh", "-c", "printf '%s|%s|%s' \"$DI7_TEST_A\" \"$HOME\" \"$PATH\""}, true,
                            plat::kWaitForever, fd, {}, {"DI7_TEST_A=/a b/" + hebrew, "HOME=/elsewhere"});
  ::close(fd);
  ASSERT_EQ(r.state, ProcessState::Ended);
  std::string text;
  ASSERT_TRUE(plat::ReadFile(out, text));
  const char* path = std::getenv("PATH");
  EXPECT_EQ(text, "/a b/" + cp1255::ToUtf8(hebrew) + "|/elsewhere|" + std::string(path ? path : ""));
  EXPECT_EQ(std::getenv("DI7_TEST_A"), nullptr);
  EXPECT_NE(std::string(std::getenv("HOME") ? std::getenv("HOME") : ""), "/elsewhere");
  plat::RemoveFile(out);
}

TEST(Process, NoOtherDescriptorPassesToTheChild) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);  // not close-on-exec
  // The write end stays open here during the run, so its number would exist under the child's
  // /proc/self/fd if it were inherited; the shell would then exit with 7 instead of 0.
  auto r = plat::RunProcess({"/bin/sh", "-c", "test -e /proc/self/fd/" + std::to_string(fds[1]) + " && exit 7; exit 0"},
                            false, plat::kWaitForever);
  EXPECT_EQ(r.state, ProcessState::Ended);
  EXPECT_EQ(r.exitCode, 0);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(Process, BusyHookFramesTheCall) {
  std::vector<bool> calls;
  plat::SetProcessBusyHook([&](bool busy) { calls.push_back(busy); });
  plat::RunProcess({"true"}, false, plat::kWaitForever);
  plat::RunProcess({"/no/such/program"});
  // The hook holds a reference to the local vector, so it must be cleared before the test returns.
  // The run after it adds nothing, leaving one true, false pair for each earlier call, the failed
  // start included.
  plat::SetProcessBusyHook(nullptr);
  plat::RunProcess({"true"});
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
