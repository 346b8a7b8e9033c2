/*
 * Holds the tab state that windows share, and finds the active pane through a replaceable
 * function.
 */
#include "foundation/tabs/TabGlobals.h"

#include <utility>

bool g_TabPressed = false;
MyCTabCtrl* g_TabDropTarget = nullptr;
std::int32_t g_TabDropIndex = -1;
bool g_TabDropMarker = false;
MyCTabCtrl* g_HoverTabStrip = nullptr;
std::int32_t g_HoverTabIndex = -1;

namespace {
// A function-local static is built on first use, so a provider can be installed even during static
// initialisation.
std::function<MyCTabCtrl*()>& ActivePaneProvider() {
  static std::function<MyCTabCtrl*()> provider;
  return provider;
}
}  // namespace

MyCTabCtrl* GlobalGetActivePane() {
  auto& provider = ActivePaneProvider();
  return provider ? provider() : nullptr;
}

void SetActivePaneProvider(std::function<MyCTabCtrl*()> provider) { ActivePaneProvider() = std::move(provider); }
