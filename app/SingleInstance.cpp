/*
 * Picks this user's other processes of the same executable name from the process list, asks each
 * to end, waits for them and forces the rest. The choice is a function of its arguments alone,
 * while the ending works on the running system.
 */
#include "app/SingleInstance.h"

#include "platform/AsciiCase.h"
#include "platform/Clock.h"

std::vector<int> ChooseProcessesToEnd(const std::vector<plat::ProcessEntry>& processes,
                                      const InstanceCleanupInput& in) {
  std::vector<int> out;
  for (const plat::ProcessEntry& p : processes) {
    if (p.pid <= 0 || p.pid == in.selfPid || p.uid != in.selfUid) continue;
    if (in.maintenancePid > 0 && p.pid == in.maintenancePid) continue;
    if (in.exeName.empty() || !plat::EqualNoCase(p.exeName, in.exeName)) continue;
    // With splashPid 0 nothing is left to choose here, since pids of 0 or less were dropped above.
    if (in.developerOrCoEditor && p.pid != in.splashPid) continue;
    out.push_back(p.pid);
  }
  return out;
}

int KillProcessesByName(const InstanceCleanupInput& input, int waitMs) {
  std::vector<int> asked;
  for (int pid : ChooseProcessesToEnd(plat::ListProcesses(), input))
    if (plat::EndProcess(pid, input.exeName)) asked.push_back(pid);
  const auto anyRuns = [&] {
    for (int pid : asked)
      if (plat::ProcessRuns(pid, input.exeName)) return true;
    return false;
  };
  constexpr int kStepMs = 50;
  // Sleeps in 50 ms steps and stops early once none runs; 30000 ms allows 600 steps.
  for (int waited = 0; waited < waitMs && anyRuns(); waited += kStepMs) plat::SleepMs(kStepMs);
  // The name is checked along with the pid, as the system may have given the pid to another
  // program.
  for (int pid : asked)
    if (plat::ProcessRuns(pid, input.exeName)) plat::ForceEndProcess(pid, input.exeName);
  return static_cast<int>(asked.size());
}
