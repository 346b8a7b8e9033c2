// The wait cursor while a process is started (and waited for) on the user-interface thread.
#include <wx/app.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "platform/Process.h"

namespace plat {

void InstallProcessBusyCursor() {
  SetProcessBusyHook([](bool busy) {
    if (!wxTheApp || !wxIsMainThread()) return;
    if (busy) wxBeginBusyCursor();
    else wxEndBusyCursor();
  });
}

}  // namespace plat
