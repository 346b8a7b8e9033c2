// Ending the other copies of di7 at start-up, so that one copy runs at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/ProcessList.h"

struct InstanceCleanupInput {
  int selfPid = 0;
  unsigned selfUid = 0;
  std::string exeName;     // this program's executable name
  int maintenancePid = 0;  // "maint_process=" of the command line; never ended
  int splashPid = 0;       // the splash process this run started (0: none)
  bool developerOrCoEditor = false;
};

// The processes to end: in developer or co-editor mode only the splash process this run
// started; otherwise every process of the same user running an executable of the same name
// (case of A-Z ignored), except this one and the maintenance process.
std::vector<int> ChooseProcessesToEnd(const std::vector<plat::ProcessEntry>& processes,
                                      const InstanceCleanupInput& input);

// How long the copies that were asked to end may take to save and close before they are ended
// by force: on a busy machine a copy's close takes several seconds, and one ended by force
// loses what it was saving.
inline constexpr int kInstanceEndWaitMs = 30000;

// Ends the processes ChooseProcessesToEnd gives for the running processes; returns how many.
// Each is asked to end (it then closes as through its close box, saving what it saves); a copy
// that still runs after waitMs is ended by force.
int KillProcessesByName(const InstanceCleanupInput& input, int waitMs = kInstanceEndWaitMs);
