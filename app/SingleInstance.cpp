#include "app/SingleInstance.h"

namespace {

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::vector<int> ChooseProcessesToEnd(const std::vector<plat::ProcessEntry>& processes,
                                      const InstanceCleanupInput& in) {
  std::vector<int> out;
  for (const plat::ProcessEntry& p : processes) {
    if (p.pid <= 0 || p.pid == in.selfPid || p.uid != in.selfUid) continue;
    if (in.maintenancePid > 0 && p.pid == in.maintenancePid) continue;
    if (in.exeName.empty() || !SameName(p.exeName, in.exeName)) continue;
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
