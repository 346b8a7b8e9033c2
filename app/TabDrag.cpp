/*
 * Turns mouse points into tab hovers, closes and moves, working only on the rectangles passed in.
 * A press records the tab, moves past the threshold turn it into a drag and keep the drop spot
 * current, and the release works out the spot once more and returns the action. Both the marker
 * and the final move come from the same spot search, so they follow the same rules.
 */
#include "app/TabDrag.h"

#include <cstdlib>

namespace {

// The right and bottom edges are outside, so a point on a shared edge belongs to one rectangle
// only.
bool Inside(const TabRect& r, TabPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

int PaneAtPoint(const PaneStrips& panes, TabPoint p) {
  for (int i = 0; i < 2; ++i)
    if (panes[i].shown && Inside(panes[i].area, p)) return i;
  return -1;
}

// Taking the tab out shifts the later ones down by one: from 1 to insertAt 3 ends at 2, while
// insertAt 1 or 2 leaves it in place and gives -1.
int PositionAfterMove(int from, int insertAt) {
  int to = insertAt > from ? insertAt - 1 : insertAt;
  return to == from ? -1 : to;
}

TabDropSpot FindTabDropSpot(const PaneStrips& panes, int fromPane, int fromTab, TabPoint p) {
  TabDropSpot none;
  int pane = PaneAtPoint(panes, p);
  if (pane < 0) return none;
  const PaneStrip& strip = panes[pane];
  const int count = static_cast<int>(strip.tabs.size());
  TabDropSpot spot;
  spot.pane = pane;
  if (count == 0) {
    // An empty strip takes the tab as its first.
    if (pane == fromPane) return none;
    return spot;
  }
  int tab = -1;
  bool right = true;
  if (p.y < strip.tabRowBottom) {
    for (int i = 0; i < count && tab < 0; ++i) {
      const TabRect& r = strip.tabs[i];
      if (p.x >= r.left && p.x < r.right) {
        // For a tab from 100 to 200 the middle is 150: x 160 means after it left to right, but
        // before it right to left.
        tab = i;
        // The half toward the last tab puts the tab after this one.
        right = strip.rightToLeft ? p.x < (r.left + r.right) / 2 : p.x >= (r.left + r.right) / 2;
      }
    }
    // Beside the tabs, the nearer end of the row in reading order is taken.
    if (tab < 0) {
      bool beforeAll = strip.rightToLeft ? p.x >= strip.tabs[0].right : p.x < strip.tabs[0].left;
      tab = beforeAll ? 0 : count - 1;
      right = !beforeAll;
    }
  } else {
    // The page area: into the other pane at the end of its tabs; no drop in its own pane.
    if (pane == fromPane) return none;
    tab = count - 1;
  }
  // Before the kept last tab is the furthest place: with 3 tabs insertAt becomes 2.
  if (strip.lastStaysLast && tab == count - 1) right = false;
  spot.markerTab = tab;
  spot.markerRight = right;
  spot.insertAt = tab + (right ? 1 : 0);
  if (pane == fromPane && PositionAfterMove(fromTab, spot.insertAt) < 0) return none;
  return spot;
}

bool TabMouse::SetHover(int pane, int tab) {
  if (pane < 0 || tab < 0) pane = tab = -1;
  if (pane == m_hoverPane && tab == m_hoverTab) return false;
  m_hoverPane = pane;
  m_hoverTab = tab;
  return true;
}

void TabMouse::Press(int pane, int tab, TabPoint p, bool onCloseIcon, bool draggable) {
  m_pressed = pane >= 0 && tab >= 0;
  m_dragging = false;
  m_onCloseIcon = onCloseIcon;
  m_draggable = draggable;
  m_pane = m_pressed ? pane : -1;
  m_tab = m_pressed ? tab : -1;
  m_start = p;
  m_spot = TabDropSpot{};
}

bool TabMouse::Move(TabPoint p, const PaneStrips& panes) {
  if (!m_pressed) return false;
  if (!m_dragging) {
    if (!m_draggable) return false;
    if (std::abs(p.x - m_start.x) < kDragThreshold && std::abs(p.y - m_start.y) < kDragThreshold) return false;
    m_dragging = true;
  }
  TabDropSpot spot = FindTabDropSpot(panes, m_pane, m_tab, p);
  // Starting a drag over no drop spot also returns false, as the spot is still the empty one.
  if (spot == m_spot) return false;
  m_spot = spot;
  return true;
}

TabMouse::Action TabMouse::Release(TabPoint p, const PaneStrips& panes, bool onPressedCloseIcon) {
  Action action;
  if (!m_pressed) return action;
  action.pane = m_pane;
  action.tab = m_tab;
  if (m_dragging) {
    TabDropSpot spot = FindTabDropSpot(panes, m_pane, m_tab, p);
    if (spot.pane == m_pane) {
      action.kind = Action::kMove;
      action.toPane = spot.pane;
      // Never -1 here, since the search already turned down spots that leave the tab in place.
      action.toTab = PositionAfterMove(m_tab, spot.insertAt);
    } else if (spot.pane >= 0) {
      action.kind = Action::kMove;
      action.toPane = spot.pane;
      action.toTab = spot.insertAt;
    }
  } else if (m_onCloseIcon && onPressedCloseIcon) {
    action.kind = Action::kClose;
  }
  // A release without effect equals a default Action, with no pane or tab left in it.
  if (action.kind == Action::kNone) action = Action{};
  Cancel();
  return action;
}

// The hover is kept, as it does not depend on the press.
void TabMouse::Cancel() {
  m_pressed = false;
  m_dragging = false;
  m_onCloseIcon = false;
  m_draggable = false;
  m_pane = -1;
  m_tab = -1;
  m_spot = TabDropSpot{};
}
