/*
 * Keeps the installed host pointer, which is not owned here, and the menu handler; each setter
 * returns the value it replaces, so a caller can put it back.
 */
#include "research/ServiceHost.h"

#include <utility>

namespace {

ServiceHost* g_host = nullptr;
ServiceMenuHandler& MenuHandler() {
  static ServiceMenuHandler handler;
  return handler;
}

}  // namespace

ServiceHost* GlobalServiceHost() { return g_host; }

ServiceHost* SetServiceHost(ServiceHost* host) { return std::exchange(g_host, host); }

ServiceMenuHandler SetServiceMenuHandler(ServiceMenuHandler handler) {
  return std::exchange(MenuHandler(), std::move(handler));
}

void RunServiceMenuCommand(const std::string& request, int code, int serviceType) {
  // Calling an empty std::function would throw, hence the test.
  if (MenuHandler()) MenuHandler()(request, code, serviceType);
}
