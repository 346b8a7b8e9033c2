// The wait cursor while a process is started (and waited for) on the user-interface thread.
#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <csignal>
#include <utility>

#include "platform/Process.h"

namespace plat {

namespace {
std::function<void()>& EndRequestHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void InstallProcessBusyCursor() {
  SetProcessBusyHook([](bool busy) {
    if (!wxTheApp || !wxIsMainThread()) return;
    if (busy) wxBeginBusyCursor();
    else wxEndBusyCursor();
  });
}

void InstallEndRequestHandler(std::function<void()> onEnd) {
  if (!wxTheApp) return;
  EndRequestHandler() = std::move(onEnd);
#ifdef __UNIX__
  if (!EndRequestHandler()) {
    std::signal(SIGTERM, SIG_DFL);
    return;
  }
  // The toolkit's own signal support: its handler only notes the signal and wakes the event
  // loop, which then calls this one.
  wxTheApp->SetSignalHandler(SIGTERM, [](int) {
    if (EndRequestHandler()) EndRequestHandler()();
  });
#endif
}

}  // namespace plat
