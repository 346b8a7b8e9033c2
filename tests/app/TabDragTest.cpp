// The rules of the tab-strip mouse: drop spots, moves, and the press / drag / release cycle.
#include "app/TabDrag.h"

#include <gtest/gtest.h>

namespace {

// Two panes one above the other, 600 pixels wide: the upper with three tabs, the lower with
// two; the tab rows end 28 pixels below each pane's top.
struct Panes {
  PaneStrips strips;
  Panes() {
    strips[0].shown = true;
    strips[0].area = {0, 0, 600, 400};
    strips[0].tabRowBottom = 28;
    strips[0].tabs = {{2, 2, 60, 24}, {60, 2, 120, 24}, {120, 2, 180, 24}};
    strips[1].shown = true;
    strips[1].area = {0, 400, 600, 800};
    strips[1].tabRowBottom = 428;
    strips[1].tabs = {{2, 402, 60, 424}, {60, 402, 120, 424}};
  }
};

std::string Describe(const TabDropSpot& s) {
  return "pane " + std::to_string(s.pane) + " marker " + std::to_string(s.markerTab) +
         (s.markerRight ? " right" : " left") + " insert " + std::to_string(s.insertAt);
}

}  // namespace

TEST(TabDragTest, PositionAfterMove) {
  struct Case {
    int from, insertAt, expected;
  } cases[] = {
      {0, 0, -1}, {0, 1, -1}, {0, 2, 1}, {0, 3, 2}, {2, 0, 0}, {2, 1, 1}, {2, 2, -1}, {2, 3, -1}, {1, 0, 0}, {1, 3, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PositionAfterMove(c.from, c.insertAt), c.expected) << c.from << " -> " << c.insertAt;
}

TEST(TabDragTest, DropSpots) {
  const TabDropSpot none;
  struct Case {
    const char* what;
    int fromPane, fromTab;
    TabPoint p;
    TabDropSpot expected;
  } cases[] = {
      {"left half of the third tab", 0, 0, {130, 10}, {0, 2, false, 2}},
      {"right half of the third tab", 0, 0, {170, 10}, {0, 2, true, 3}},
      {"the tab row past the last tab", 0, 0, {400, 10}, {0, 2, true, 3}},
      {"the tab row before the first tab", 0, 2, {1, 10}, {0, 0, false, 0}},
      {"on the dragged tab itself", 0, 0, {20, 10}, none},
      {"right half of the dragged tab", 0, 0, {50, 10}, none},
      {"left half of the next tab: the same place", 0, 0, {70, 10}, none},
      {"right half of the next tab", 0, 0, {110, 10}, {0, 1, true, 2}},
      {"left half of the tab before", 0, 2, {70, 10}, {0, 1, false, 1}},
      {"the page area of its own pane", 0, 0, {300, 200}, none},
      {"outside both panes", 0, 0, {700, 100}, none},
      {"a tab of the other pane", 0, 1, {30, 410}, {1, 0, false, 0}},
      {"past the other pane's tabs", 0, 1, {500, 410}, {1, 1, true, 2}},
      {"the other pane's page area: its end", 0, 1, {300, 600}, {1, 1, true, 2}},
      {"the upper pane's page area from the lower", 1, 0, {300, 200}, {0, 2, true, 3}},
  };
  Panes panes;
  for (const Case& c : cases) {
    TabDropSpot got = FindTabDropSpot(panes.strips, c.fromPane, c.fromTab, c.p);
    EXPECT_EQ(got, c.expected) << c.what << ": " << Describe(got);
  }
}

TEST(TabDragTest, DropSpotsInARightToLeftStrip) {
  // The upper pane's tabs mirrored: the first at the right edge.
  Panes panes;
  panes.strips[0].rightToLeft = true;
  panes.strips[0].tabs = {{540, 2, 598, 24}, {480, 2, 540, 24}, {420, 2, 480, 24}};
  struct Case {
    const char* what;
    TabPoint p;
    TabDropSpot expected;
  } cases[] = {
      {"right half of the third tab: before it", {470, 10}, {0, 2, false, 2}},
      {"left half of the third tab: after it", {430, 10}, {0, 2, true, 3}},
      {"the tab row past the last tab (left of it)", {100, 10}, {0, 2, true, 3}},
      {"the tab row before the first tab (right of it)", {599, 10}, {0, 0, false, 0}},
      {"left half of the second tab", {490, 10}, {0, 1, true, 2}},
  };
  for (const Case& c : cases) {
    int from = c.expected.insertAt == 0 ? 2 : 0;
    TabDropSpot got = FindTabDropSpot(panes.strips, 0, from, c.p);
    EXPECT_EQ(got, c.expected) << c.what << ": " << Describe(got);
  }
}

TEST(TabDragTest, DropSpotsNextToAKeptNewTabTabAndInOddStrips) {
  Panes panes;
  panes.strips[1].lastStaysLast = true;
  // Nothing goes after the new-tab tab: its marker stands at its left edge, the tab goes before it.
  EXPECT_EQ(FindTabDropSpot(panes.strips, 0, 0, {110, 410}), (TabDropSpot{1, 1, false, 1}));
  EXPECT_EQ(FindTabDropSpot(panes.strips, 0, 0, {500, 410}), (TabDropSpot{1, 1, false, 1}));
  EXPECT_EQ(FindTabDropSpot(panes.strips, 0, 0, {300, 600}), (TabDropSpot{1, 1, false, 1}));
  EXPECT_EQ(FindTabDropSpot(panes.strips, 0, 0, {40, 410}), (TabDropSpot{1, 0, true, 1}));
  // Within its own strip a tab just before the new-tab tab stays where it is.
  EXPECT_EQ(FindTabDropSpot(panes.strips, 1, 0, {110, 410}), TabDropSpot{});
  // A hidden pane takes nothing.
  panes.strips[1].shown = false;
  EXPECT_EQ(FindTabDropSpot(panes.strips, 0, 0, {300, 600}), TabDropSpot{});
  EXPECT_EQ(PaneAtPoint(panes.strips, {300, 600}), -1);
  EXPECT_EQ(PaneAtPoint(panes.strips, {599, 399}), 0);
  EXPECT_EQ(PaneAtPoint(panes.strips, {600, 399}), -1);
  // An empty strip takes the tab as its first one; there is no marker to draw.
  panes.strips[1].shown = true;
  panes.strips[1].tabs.clear();
  EXPECT_EQ(FindTabDropSpot(panes.strips, 0, 2, {300, 600}), (TabDropSpot{1, -1, false, 0}));
  EXPECT_EQ(FindTabDropSpot(panes.strips, 0, 2, {300, 410}), (TabDropSpot{1, -1, false, 0}));
}

TEST(TabDragTest, ClicksOnTheCloseIcon) {
  Panes panes;
  const TabPoint icon{70, 10};
  using A = TabMouse::Action;
  struct Case {
    const char* what;
    bool pressOnIcon;
    TabPoint releaseAt;
    bool releaseOnIcon;
    A expected;
  } cases[] = {
      {"press and release on the icon", true, icon, true, A{A::kClose, 0, 1, -1, -1}},
      {"a jitter smaller than a drag", true, {72, 12}, true, A{A::kClose, 0, 1, -1, -1}},
      {"released just off the icon", true, {73, 10}, false, A{}},
      {"pressed off the icon, released on it", false, icon, true, A{}},
  };
  for (const Case& c : cases) {
    TabMouse mouse;
    mouse.Press(0, 1, icon, c.pressOnIcon, true);
    EXPECT_TRUE(mouse.Pressed()) << c.what;
    EXPECT_FALSE(mouse.Move(c.releaseAt, panes.strips)) << c.what;
    EXPECT_FALSE(mouse.Dragging()) << c.what;
    EXPECT_EQ(mouse.Release(c.releaseAt, panes.strips, c.releaseOnIcon), c.expected) << c.what;
    EXPECT_FALSE(mouse.Pressed()) << c.what;
  }
  // A drag that comes back to the icon is still a drag: it closes nothing.
  TabMouse mouse;
  mouse.Press(0, 1, icon, true, true);
  EXPECT_TRUE(mouse.Move({200, 10}, panes.strips));  // past the last tab
  EXPECT_TRUE(mouse.Dragging());
  EXPECT_EQ(mouse.Release(icon, panes.strips, true), A{});
}

TEST(TabDragTest, DraggingMovesWithinAndAcrossPanes) {
  Panes panes;
  using A = TabMouse::Action;
  TabMouse mouse;
  // The first tab of the upper pane after its third.
  mouse.Press(0, 0, {20, 10}, false, true);
  EXPECT_FALSE(mouse.Move({22, 11}, panes.strips));
  EXPECT_FALSE(mouse.Dragging());
  EXPECT_TRUE(mouse.Move({170, 10}, panes.strips));
  EXPECT_TRUE(mouse.Dragging());
  EXPECT_EQ(mouse.Spot(), (TabDropSpot{0, 2, true, 3}));
  EXPECT_FALSE(mouse.Move({175, 12}, panes.strips));  // the same spot: nothing to redraw
  EXPECT_TRUE(mouse.Move({130, 12}, panes.strips));   // the left half: before the third tab
  EXPECT_EQ(mouse.Release({170, 10}, panes.strips, false), (A{A::kMove, 0, 0, 0, 2}));
  EXPECT_FALSE(mouse.Pressed());
  EXPECT_EQ(mouse.Spot(), TabDropSpot{});

  // The third tab into the lower pane, dropped on its page area.
  mouse.Press(0, 2, {150, 10}, false, true);
  EXPECT_TRUE(mouse.Move({300, 600}, panes.strips));
  EXPECT_EQ(mouse.Spot().pane, 1);
  EXPECT_EQ(mouse.Release({300, 600}, panes.strips, false), (A{A::kMove, 0, 2, 1, 2}));

  // Dropped outside, or where it stands, nothing moves.
  for (TabPoint at : {TabPoint{700, 100}, TabPoint{300, 200}, TabPoint{40, 10}}) {
    mouse.Press(0, 0, {20, 10}, false, true);
    mouse.Move({170, 10}, panes.strips);
    EXPECT_EQ(mouse.Release(at, panes.strips, false), A{}) << at.x << "," << at.y;
  }
}

TEST(TabDragTest, CancelAndTabsThatStay) {
  Panes panes;
  TabMouse mouse;
  mouse.Press(0, 0, {20, 10}, false, true);
  EXPECT_TRUE(mouse.Move({300, 600}, panes.strips));
  mouse.Cancel();
  EXPECT_FALSE(mouse.Pressed());
  EXPECT_FALSE(mouse.Dragging());
  EXPECT_EQ(mouse.Spot(), TabDropSpot{});
  EXPECT_EQ(mouse.Release({300, 600}, panes.strips, false), TabMouse::Action{});
  EXPECT_FALSE(mouse.Move({310, 610}, panes.strips));

  // The new-tab tab is pressed (its icon shows it) but never dragged.
  mouse.Press(1, 1, {90, 410}, false, false);
  EXPECT_TRUE(mouse.Pressed());
  EXPECT_FALSE(mouse.Move({30, 10}, panes.strips));
  EXPECT_FALSE(mouse.Dragging());
  EXPECT_EQ(mouse.Release({30, 10}, panes.strips, false), TabMouse::Action{});

  // A press beside the tabs is no press.
  mouse.Press(0, -1, {400, 10}, false, true);
  EXPECT_FALSE(mouse.Pressed());
}

TEST(TabDragTest, Hover) {
  TabMouse mouse;
  EXPECT_EQ(mouse.HoverPane(), -1);
  EXPECT_TRUE(mouse.SetHover(0, 2));
  EXPECT_FALSE(mouse.SetHover(0, 2));
  EXPECT_TRUE(mouse.SetHover(1, 2));
  EXPECT_EQ(mouse.HoverPane(), 1);
  EXPECT_EQ(mouse.HoverTab(), 2);
  // A pane without a tab under the mouse is no hover at all.
  EXPECT_TRUE(mouse.SetHover(1, -1));
  EXPECT_EQ(mouse.HoverPane(), -1);
  EXPECT_FALSE(mouse.SetHover(-1, 3));
}
