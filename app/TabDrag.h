// The main window's mouse on its two tab strips, without windows: which tab is under the
// mouse, a press on a tab and its close icon, dragging a tab to another place in its strip or
// into the other pane, and where the drop marker stands meanwhile. The window side feeds it
// the mouse in screen coordinates and the strips' geometry, then publishes its state in the
// tab globals the strips draw from and carries out the action a release returns.
#pragma once

#include <vector>

#include "foundation/tabs/TabShape.h"

// What a drag needs to know of one pane's tab strip, in screen coordinates.
struct PaneStrip {
  bool shown = false;
  TabRect area;                // the strip with its page area
  int tabRowBottom = 0;        // the page area begins here
  std::vector<TabRect> tabs;   // the tabs' rectangles, first to last
  bool rightToLeft = false;    // the first tab stands at the right
  bool lastStaysLast = false;  // the last tab is the new-tab tab kept at the end: nothing goes after it
};
using PaneStrips = PaneStrip[2];

// The pane (0 or 1) whose shown strip holds the point; -1 for none.
int PaneAtPoint(const PaneStrips& panes, TabPoint p);

// Where a dragged tab would be dropped.
struct TabDropSpot {
  int pane = -1;             // -1: a drop here does nothing
  int markerTab = -1;        // the tab the drop marker stands on (-1: none, the strip is empty)
  bool markerRight = false;  // the marker stands at that tab's right edge: the drop goes after it
  int insertAt = 0;          // where the tab goes, counted while the dragged tab is still in place
  bool operator==(const TabDropSpot&) const = default;
};

// The drop spot of the tab fromTab of pane fromPane at point p. Over a strip's tab row the
// tab under the point, its left or right half deciding before or after it (past the last
// tab: after it; nothing after a tab that stays last); over the page area of the other pane,
// the end of its tabs. A spot that would leave the tab where it is, and the page area of
// its own pane, are no drop.
TabDropSpot FindTabDropSpot(const PaneStrips& panes, int fromPane, int fromTab, TabPoint p);

// The position a tab moved within its strip from `from` to insertAt ends at; -1 when it
// would not move.
int PositionAfterMove(int from, int insertAt);

class TabMouse {
 public:
  // The mouse must move this many pixels with the button held before a press becomes a drag.
  static constexpr int kDragThreshold = 4;

  // ---- Hover: the tab under the mouse (-1, -1: none). True when it changed.
  bool SetHover(int pane, int tab);
  int HoverPane() const { return m_hoverPane; }
  int HoverTab() const { return m_hoverTab; }

  // ---- Press, drag and release
  // The left button went down on tab of pane at p. onCloseIcon: on that tab's close icon;
  // draggable: the tab may be dragged (the new-tab tab kept at the end may not).
  void Press(int pane, int tab, TabPoint p, bool onCloseIcon, bool draggable);
  // The mouse moved to p with the button held; true when the drop spot changed.
  bool Move(TabPoint p, const PaneStrips& panes);

  struct Action {
    enum Kind { kNone, kClose, kMove };
    Kind kind = kNone;
    int pane = -1;  // the pressed tab's pane and position
    int tab = -1;
    int toPane = -1;  // kMove: the pane and the final position of the tab
    int toTab = -1;
    bool operator==(const Action&) const = default;
  };
  // The button came up at p. onPressedCloseIcon: p lies on the close icon of the tab that was
  // pressed. A press that never became a drag closes its tab when both press and release were
  // on its close icon; a drag moves the tab to the drop spot at p. Ends the press either way.
  Action Release(TabPoint p, const PaneStrips& panes, bool onPressedCloseIcon);
  // Escape, a lost mouse capture, a strip that changed under the drag: nothing happens.
  void Cancel();

  bool Pressed() const { return m_pressed; }
  bool Dragging() const { return m_dragging; }
  int PressedPane() const { return m_pane; }
  int PressedTab() const { return m_tab; }
  const TabDropSpot& Spot() const { return m_spot; }

 private:
  bool m_pressed = false;
  bool m_dragging = false;
  bool m_onCloseIcon = false;
  bool m_draggable = false;
  int m_pane = -1;
  int m_tab = -1;
  TabPoint m_start;
  TabDropSpot m_spot;
  int m_hoverPane = -1;
  int m_hoverTab = -1;
};
