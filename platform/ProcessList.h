// The running processes of the machine, as far as the program needs them: to find the other
// copies of itself that the same user runs, and to end one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ProcessEntry {
  int pid = 0;
  unsigned uid = 0;     // the real user id of the process
  std::string exeName;  // the file name of its executable, without folders
};

// Every process whose user and executable can be read (others are left out).
std::vector<ProcessEntry> ListProcesses();
int CurrentProcessId();
unsigned CurrentUserId();
// The file name of the running executable.
std::string CurrentExecutableName();

// Fills ids with up to maxIds process ids of the processes of the current user whose
// executable has that name (compared without regard to the case of A-Z); returns how many.
int FindProcessesByName(std::string_view exeName, int* ids, int maxIds);

// Ends a process of the current user, after checking again that it still runs the named
// executable (a process number may have been given to another process meanwhile). True when
// the signal was sent.
bool EndProcess(int pid, std::string_view exeName);
// Like EndProcess, with a signal that a process cannot catch (SIGKILL here): for a process that
// did not end when asked.
bool ForceEndProcess(int pid, std::string_view exeName);
// Whether a process of that number still runs the named executable (an ended child that is not
// waited for counts as gone).
bool ProcessRuns(int pid, std::string_view exeName);

}  // namespace plat
