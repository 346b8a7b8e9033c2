// State of the page tabs that the main window keeps and the tab strips read: the tab being
// dragged and where it would be dropped, the tab under the mouse, the active pane. Until the
// main window sets them they hold the defaults given here (nothing pressed, dragged or hovered,
// no active pane).
#pragma once

#include "foundation/text/utils.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class MyCTabCtrl;

// A tab was pressed and may be dragged.
extern bool g_TabPressed;
// The strip and the position where a dragged tab would be dropped, and whether the drop
// marker is drawn at the tab's right edge (set) or its left edge (clear).
extern MyCTabCtrl* g_TabDropTarget;
extern std::int32_t g_TabDropIndex;
extern bool g_TabDropMarker;
// The strip and the tab under the mouse (-1: none).
extern MyCTabCtrl* g_HoverTabStrip;
extern std::int32_t g_HoverTabIndex;

// The tab strip of the main window's active pane; null until the main window tells how to
// find it.
MyCTabCtrl* GlobalGetActivePane();
// Installs the way the active pane is found (an empty function: no active pane).
void SetActivePaneProvider(std::function<MyCTabCtrl*()> provider);

// SpacesToB (anchor names built from titles) is in foundation/text/utils.h.
