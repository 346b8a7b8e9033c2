#include "replacer/batch/BatchRunHost.h"

#include "replacer/ReplacerSession.h"
#include "replacer/engine/EngineHooks.h"

namespace replacer {

void BatchRunHost::Step() { session_.RunTimeSlice(); }

void BatchRunHost::OpenScript(std::string_view path) { session_.OpenScript(path); }

void BatchRunHost::WaitForRun() {
  // A slice that cannot step because a message of the run is shown sets no idle flag; the
  // message is modal inside the step, so the next pass goes on.
  while (!g_RunIdle) Step();
}

}  // namespace replacer
