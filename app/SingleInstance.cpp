#include "app/SingleInstance.h"

#include "platform/AsciiCase.h"

std::vector<int> ChooseProcessesToEnd(const std::vector<plat::ProcessEntry>& processes,
                                      const InstanceCleanupInput& in) {
  std::vector<int> out;
  for (const plat::ProcessEntry& p : processes) {
    if (p.pid <= 0 || p.pid == in.selfPid || p.uid != in.selfUid) continue;
    if (in.maintenancePid > 0 && p.pid == in.maintenancePid) continue;
    if (in.exeName.empty() || !plat::EqualNoCase(p.exeName, in.exeName)) continue;
    if (in.developerOrCoEditor && p.pid != in.splashPid) continue;
    out.push_back(p.pid);
  }
  return out;
}

int KillProcessesByName(const InstanceCleanupInput& input) {
  int n = 0;
  for (int pid : ChooseProcessesToEnd(plat::ListProcesses(), input))
    if (plat::EndProcess(pid, input.exeName)) ++n;
  return n;
}
