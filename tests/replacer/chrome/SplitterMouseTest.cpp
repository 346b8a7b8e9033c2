// Splitter drags and cursors of the docking panel window, and what presses, releases,
// double-clicks and timer messages do to the items of its strips.
#include <gtest/gtest.h>

#include "ChromeTestSupport.h"

namespace replacer::test {
namespace {

// A panel window attached to a recording host, driven through mouse and timer calls alone. The
// placement of 501 by 301 gives a client area whose last pixel is (500, 300). Tests build their
// panels first, then call Tick() so that rectangles and item spots exist before any mouse call.
struct Split : ::testing::Test {
  EasySplitCore s;
  RecordingSplitHost host;
  void SetUp() override {
    host.placement = XRect{0, 0, 501, 301};
    host.parent = {501, 301};
    s.Attach(&host, 0, false, false);
  }
  // Stands in for one message of the window's timer, which takes over the host's size and brings
  // layout and surface up to date.
  void Tick() { s.TimerMessage(); }
  const Panel& P(int id) { return *s.FindPanel(id); }
};

TEST_F(Split, PressAndReleaseWithoutMovingRepaintsNothing) {
  s.AddPanel(1, kRootPanelId);
  s.AddPanel(2, kRootPanelId);
  s.SetPanelSize(1, 100, 0, INT_MAX, 0);
  Tick();
  const long paints = s.PaintCount();
  // Panel 1 covers columns 0 to 99 and its bar 100 to 109, so x = 104 grabs the bar.
  s.OnLButtonDown(104, 50);
  EXPECT_TRUE(s.DragRunning());
  EXPECT_TRUE(host.captured);
  s.OnLButtonUp(104, 50);
  EXPECT_FALSE(s.DragRunning());
  EXPECT_FALSE(host.captured);
  EXPECT_EQ(s.PaintCount(), paints);
  // The tracker appears with the first real move, so a plain click on the bar leaves no trace on
  // the screen.
  EXPECT_EQ(host.trackerDraws, 0);
  EXPECT_EQ(P(1).width, 100);
}

TEST_F(Split, DraggingAColumnsBarStopsAtItsLimitsAndTheParentsEdge) {
  s.AddPanel(1, kRootPanelId);
  s.AddPanel(2, kRootPanelId);
  s.SetPanelSize(1, 100, 60, 300, 0);
  Tick();
  s.OnLButtonDown(104, 50);
  // The pointer moved 154 - 104 = 50 pixels, so the width becomes 150, and the tracker stands
  // where the bar would now begin.
  s.OnMouseMove(154, 50);
  EXPECT_EQ(P(1).width, 150);
  EXPECT_TRUE(host.trackerShown);
  EXPECT_EQ(host.lastTracker.left, 150);
  const long paints = s.PaintCount();
  // Measured from the press at 104 this asks for 100 - 94 = 6, below the minimum of 60.
  s.OnMouseMove(10, 50);
  EXPECT_EQ(P(1).width, 60);  // the minimum
  s.OnMouseMove(-500, 50);
  EXPECT_EQ(P(1).width, 60);
  s.OnMouseMove(5000, 50);  // clamped to the parent's edge, then to the maximum
  EXPECT_EQ(P(1).width, 300);
  EXPECT_EQ(s.PaintCount(), paints);  // only the tracker changes during the drag
  // The release removes the tracker, and only now are the panels laid out and painted with the new
  // width.
  s.OnLButtonUp(5000, 50);
  EXPECT_FALSE(host.trackerShown);
  EXPECT_GT(s.PaintCount(), paints);
  EXPECT_EQ(P(1).rect.right, 299);
}

TEST_F(Split, DraggingTheBarAboveABottomUpRowUpwardsMakesItTaller) {
  s.SetRowsBottomUp(true);
  s.AddPanel(1, kRootPanelId);
  s.AddPanel(11, 1);
  s.AddPanel(12, 1);
  s.SetPanelSize(11, 100, 0, INT_MAX, 0);
  Tick();
  // The client area ends at row 300, so the row covers 201 to 300 and its bar 191 to 200. The drag
  // runs from 196 to 156, and those 40 pixels upwards are added to the height of 100.
  const XRect bar = P(11).barRect;  // above the bottom row
  EXPECT_LT(bar.bottom, P(11).rect.top);
  s.OnLButtonDown(50, bar.top + 5);
  s.OnMouseMove(50, bar.top + 5 - 40);
  s.OnLButtonUp(50, bar.top + 5 - 40);
  EXPECT_EQ(P(11).height, 140);
  EXPECT_EQ(P(11).rect.top, 300 - 140 + 1);  // the client area is 301 rows high
}

TEST_F(Split, CursorFollowsTheBarUnderThePointer) {
  s.AddPanel(1, kRootPanelId);
  s.AddPanel(2, kRootPanelId);
  s.AddPanel(21, 2);
  s.AddPanel(22, 2);
  s.AddPanel(3, kRootPanelId);
  s.SetPanelSize(1, 100, 0, INT_MAX, 0);
  // The last argument is what sets this bar apart from that of panel 1, which shows the sizing
  // cursor.
  s.SetPanelSize(2, 100, 0, INT_MAX, 1);  // its bar keeps the arrow
  s.SetPanelSize(21, 100, 0, INT_MAX, 0);
  Tick();
  struct {
    int x, y, cursor;
  } cases[] = {{104, 50, kCursorSizeWE}, {150, 104, kCursorSizeNS}, {214, 50, kCursorArrow}, {50, 50, kCursorArrow}};
  for (const auto& c : cases) {
    s.OnMouseMove(c.x, c.y);
    EXPECT_EQ(host.cursor, c.cursor) << c.x << "," << c.y;
  }
  // Four moves inside the window lead to a single request; leave tracking is not asked for again
  // on each move.
  EXPECT_EQ(host.leaveRequests, 1);
  // Over a hosted window the arrow comes back and leave tracking stops.
  RecordingWindow w;
  s.SetPanelWindow(1, &w);
  Tick();
  // The pointer goes over the bar first to get a sizing cursor; the arrow was already set before,
  // so checking it directly would prove nothing.
  s.OnMouseMove(104, 50);
  s.OnMouseMove(50, 50);
  EXPECT_EQ(host.cursor, kCursorArrow);
}

// Adds a column with two rows, of which row 10 carries a caption. Row 11 is there to be covered
// when row 10 is maximized.
struct Caption : Split {
  void SetUp() override {
    Split::SetUp();
    s.AddPanel(1, kRootPanelId);
    s.AddPanel(10, 1);
    s.AddPanel(11, 1);
    s.SetPanelCaption(10, "Input", 0x10000000, 0x10000000, 1);
    Tick();
  }
};

TEST_F(Caption, OneStripOneItemAndDoubleClickMaximizes) {
  const Panel& p = P(10);
  ASSERT_EQ(p.bars.size(), 1u);
  const PanelBar& bar = *p.bars[0];
  EXPECT_EQ(bar.id, kCaptionBarId);
  EXPECT_EQ(bar.kind, 2);
  EXPECT_EQ(bar.rect.top, p.rect.top);
  EXPECT_EQ(bar.rect.bottom - bar.rect.top + 1, 20);
  ASSERT_EQ(bar.items.size(), 1u);
  EXPECT_EQ(bar.items[0]->id, kCaptionAreaItemId);
  const int x = (bar.rect.left + bar.rect.right) / 2, y = bar.rect.top + 5;
  // A single click on the caption must not maximize; only the double-click below does.
  s.OnLButtonDown(x, y);
  s.OnLButtonUp(x, y);
  EXPECT_EQ(s.MaximizedId(), INT_MAX);
  s.OnLButtonDblClk(x, y);
  EXPECT_EQ(s.MaximizedId(), 10);
  EXPECT_EQ(P(10).rect, s.ClientRect());
  EXPECT_FALSE(P(11).laidOutLeaf);
  const PanelBar& maxBar = *P(10).bars[0];
  // The position is read from the strip again, because maximizing has laid it out anew. The same
  // double-click now restores the panels.
  s.OnLButtonDblClk(maxBar.rect.left + 5, maxBar.rect.top + 5);
  EXPECT_EQ(s.MaximizedId(), INT_MAX);
  EXPECT_TRUE(P(11).laidOutLeaf);
  // A second caption keeps the one strip and its one item.
  s.SetPanelCaption(10, "Other", 0x10000000, 0x10000000, 1);
  // Setting a caption again updates the text of the existing strip instead of adding another.
  EXPECT_EQ(P(10).bars.size(), 1u);
  EXPECT_EQ(P(10).bars[0]->items.size(), 1u);
  EXPECT_EQ(P(10).bars[0]->text, "Other");
}

TEST_F(Caption, CloseAndMinimizeButtonsActOnTheirPanel) {
  // Each of the four flags yields one item in the strip.
  s.SetPanelCaption(11, "Output", 0, kCaptionArea | kCaptionClose | kCaptionMinimize | kCaptionMenu, 0);
  Tick();
  const PanelBar& bar = *P(11).bars[0];
  ASSERT_EQ(bar.items.size(), 4u);
  const ItemSpot* min = SpotOf(s, kMinimizeItemId);
  ASSERT_NE(min, nullptr);
  EXPECT_EQ(min->rect.right - min->rect.left + 1, 22);  // thickness + 2
  s.OnLButtonDown(min->rect.left + 5, min->rect.top + 5);
  s.OnLButtonUp(min->rect.left + 5, min->rect.top + 5);
  EXPECT_EQ(s.MaximizedId(), 11);
  // Calls the action directly, without a hit test. The button works as a switch, so the second
  // time it ends the maximized state, and the Tick() after it updates the spots for the next
  // search.
  s.FireItemAction(bar.FindItem(kMinimizeItemId), false);
  Tick();
  const ItemSpot* close = SpotOf(s, kCloseItemId);
  ASSERT_NE(close, nullptr);
  EXPECT_GT(close->rect.left, min->rect.left);  // docked right, the first added outermost
  s.OnLButtonDown(close->rect.left + 5, close->rect.top + 5);
  s.OnLButtonUp(close->rect.left + 5, close->rect.top + 5);
  // Closing only hides the panel. Its strip and items stay alive, which is why the menu item can
  // still be found through bar below.
  EXPECT_FALSE(P(11).shown);
  MessageRecorder messages;
  s.FireItemAction(bar.FindItem(kMenuItemId), false);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "MENU Should be located here!");
}

// Panel 1, 400 pixels wide, holds strip 5, whose items are pressed. Panel 2 serves as the
// indicator: tests hide it, press an item and read its shown flag to learn whether the action ran.
struct Items : Split {
  PanelBar* bar = nullptr;
  int fired = 0;
  void SetUp() override {
    Split::SetUp();
    s.AddPanel(1, kRootPanelId);
    s.AddPanel(2, kRootPanelId);
    s.SetPanelSize(1, 400, 0, INT_MAX, 0);
    bar = s.AddBar(1, 5, 24, 0, 1, nullptr, nullptr);
  }
  // Items whose action shows or hides panel 2 count through its shown flag changes.
  BarItem Template(int behaviour) {
    BarItem t;
    t.behaviour = behaviour;
    // Follow-state shows panel 2 when the item is pressed and hides it when it is not. INT_MAX in
    // the third place aims at the panel itself; a strip id there would aim at that strip.
    t.clickAction = ItemAction{kActionFollowState, 2, INT_MAX, 0, nullptr};
    return t;
  }
  // Gives the pointer position over an item. Spot rectangles ignore scrolling, so the scroll
  // position is taken off. Needs a Tick() after the item was added; without a spot it records a
  // failure and returns an empty point, so that no null pointer is used.
  XPoint Centre(int id) {
    const ItemSpot* spot = SpotOf(s, id);
    EXPECT_NE(spot, nullptr) << id;
    if (!spot) return {};
    return {(spot->rect.left + spot->rect.right) / 2 - bar->scrollPos, (spot->rect.top + spot->rect.bottom) / 2};
  }
};

TEST_F(Items, PushItemRepeatsAfterOneAndAHalfSecondsThenEveryInterval) {
  BarItem t = Template(1);
  t.clickAction = ItemAction{kActionShow, 2, INT_MAX, 0, nullptr};
  // A repeat interval makes the item fire at the press and again while held; without one it fires
  // at the release.
  t.repeatInterval = 100;
  s.AddItem(1, 5, 7, t);
  Tick();
  s.ShowPanel(2, 0);
  XPoint c = Centre(7);
  s.OnLButtonDown(c.x, c.y);
  EXPECT_TRUE(P(2).shown);  // fired at the press
  const int pressedAt = s.MsCounter();
  std::vector<int> fires;  // milliseconds after the press, as the timer messages count them
  // Seventy messages of 30 ms cover 2100 ms, enough for the first wait of 1500 ms and at least two
  // repeats.
  for (int tick = 0; tick < 70; ++tick) {
    // Hidden again before every message, so a shown panel afterwards means that this very message
    // fired the action.
    s.ShowPanel(2, 0);
    const int now = s.MsCounter();
    s.TimerMessage();
    if (P(2).shown) fires.push_back(now - pressedAt);
  }
  s.OnLButtonUp(c.x, c.y);
  ASSERT_GE(fires.size(), 3u);
  EXPECT_GE(fires[0], 1500);
  // The wait can end only on a timer message, so up to one tick of 30 ms is allowed on top.
  EXPECT_LE(fires[0], 1530);
  for (std::size_t i = 1; i < fires.size(); ++i) EXPECT_EQ(fires[i] - fires[i - 1], 120);  // 100 ms in 30 ms ticks
  // The release after a repeating press fires nothing more.
  s.ShowPanel(2, 0);
  s.OnLButtonDown(c.x, c.y);
  // The press has already shown the panel. Hiding it here leaves the release as the only thing
  // that could show it again.
  s.ShowPanel(2, 0);
  s.OnLButtonUp(c.x, c.y);
  EXPECT_FALSE(P(2).shown);
}

TEST_F(Items, ReleaseOutsideAPressedPushItemFiresNothing) {
  BarItem t = Template(1);
  t.clickAction = ItemAction{kActionShow, 2, INT_MAX, 0, nullptr};
  s.AddItem(1, 5, 7, t);
  Tick();
  s.ShowPanel(2, 0);
  XPoint c = Centre(7);
  s.OnLButtonDown(c.x, c.y);
  BarItem* item = bar->FindItem(7);
  EXPECT_TRUE(item->pressed);
  EXPECT_TRUE(host.captured);
  // Captured moves still arrive from outside the item. The pressed look follows the pointer off
  // and back on, while the press itself stays pending until the release.
  s.OnMouseMove(c.x + 200, c.y);
  EXPECT_FALSE(item->pressed);
  s.OnMouseMove(c.x, c.y);
  EXPECT_TRUE(item->pressed);
  s.OnMouseMove(c.x + 200, c.y);
  s.OnLButtonUp(c.x + 200, c.y);
  EXPECT_FALSE(item->pressed);
  // The capture has to end even when the release is outside, otherwise the window would keep
  // taking the mouse.
  EXPECT_FALSE(host.captured);
  EXPECT_FALSE(P(2).shown);
  s.OnLButtonDown(c.x, c.y);
  s.OnLButtonUp(c.x, c.y);
  EXPECT_TRUE(P(2).shown);  // inside it fires, at the release
}

TEST_F(Items, RadioItemsFireOnlyWhenNewlySelected) {
  BarItem t = Template(3);
  t.clickAction = ItemAction{kActionFollowState, 2, INT_MAX, 0, nullptr};
  // The shared group ties the two items together: selecting one releases the other.
  t.group = 4;
  s.AddItem(1, 5, 7, t);
  s.AddItem(1, 5, 8, t);
  Tick();
  BarItem* a = bar->FindItem(7);
  BarItem* b = bar->FindItem(8);
  EXPECT_NE(a->pressedColour, kNoColor);  // radio items get a pressed colour
  XPoint ca = Centre(7), cb = Centre(8);
  s.ShowPanel(2, 0);
  s.OnLButtonDown(ca.x, ca.y);
  s.OnLButtonUp(ca.x, ca.y);
  EXPECT_TRUE(a->pressed);
  EXPECT_TRUE(P(2).shown);  // fired: follows the state (pressed)
  s.ShowPanel(2, 0);
  // Radio items act at the press, so no release is needed before the checks that follow.
  s.OnLButtonDown(ca.x, ca.y);
  EXPECT_FALSE(P(2).shown);  // already selected: nothing fired
  s.OnLButtonDown(cb.x, cb.y);
  EXPECT_TRUE(b->pressed);
  EXPECT_FALSE(a->pressed);
  EXPECT_TRUE(P(2).shown);
}

TEST_F(Items, ToggleFollowsItsStateAndDisabledItemsIgnorePresses) {
  s.AddItem(1, 5, 7, Template(2));
  Tick();
  XPoint c = Centre(7);
  // A toggle changes its state and fires at the press. The releases are left out on purpose to
  // show that they play no part.
  s.OnLButtonDown(c.x, c.y);
  EXPECT_TRUE(bar->FindItem(7)->pressed);
  EXPECT_TRUE(P(2).shown);
  s.OnLButtonDown(c.x, c.y);
  EXPECT_FALSE(bar->FindItem(7)->pressed);
  EXPECT_FALSE(P(2).shown);
  bar->FindItem(7)->enabled = 0;
  s.OnLButtonDown(c.x, c.y);
  // An enabled toggle would be pressed after this third press, so a false value shows that the
  // press was ignored.
  EXPECT_FALSE(bar->FindItem(7)->pressed);
}

TEST_F(Items, NegativeSizesArePercentagesOfTheStrip) {
  BarItem t = Template(1);
  // Minus 50 means half of the strip: panel 1 is 400 wide, so the item gets 200 pixels, starting
  // at the strip's left edge.
  t.size = -50;
  s.AddItem(1, 5, 7, t);
  Tick();
  const XRect& r = bar->FindItem(7)->rect;
  EXPECT_EQ(r.right - r.left + 1, (bar->rect.right - bar->rect.left + 1) / 2);
  EXPECT_EQ(r.left, bar->rect.left);
}

TEST_F(Items, TooltipFollowsTheItemUnderThePointerWithoutRepeats) {
  // Repeated tooltips are held back by time, so the clock must stand still unless the test moves
  // it. It is installed before the first mouse move.
  ClockScope clock;
  BarItem t = Template(1);
  t.tooltip = "Seven";
  s.AddItem(1, 5, 7, t);
  Tick();
  XPoint c = Centre(7);
  s.OnMouseMove(c.x, c.y);
  // No time has passed and the item is the same, so the second move sends nothing.
  s.OnMouseMove(c.x + 1, c.y);
  ASSERT_EQ(host.tooltips.size(), 1u);
  EXPECT_EQ(host.tooltips[0], "Seven");
  clock.clock.Advance(250);
  s.OnMouseMove(c.x, c.y);
  EXPECT_EQ(host.tooltips.size(), 2u);  // the same text again after 200 ms
  // Row 150 is far below the strip of 24 rows. Leaving the item sends an empty text, which counts
  // as a change and goes out at once.
  s.OnMouseMove(c.x, 150);
  ASSERT_EQ(host.tooltips.size(), 3u);
  EXPECT_EQ(host.tooltips[2], "");
  s.OnMouseLeave();
  EXPECT_EQ(host.tooltips.size(), 3u);  // "" within 200 ms: nothing new
}

TEST_F(Items, StripsSwitchAndWindowsSwapThroughItemActions) {
  RecordingWindow a, b;
  s.SetBarWindow(1, 5, &a);
  BarItem t = Template(2);
  // Here the third value names a strip, so the toggle switches strip 5 of panel 1 and leaves the
  // panel itself shown.
  t.clickAction = ItemAction{kActionFollowState, 1, 5, 0, nullptr};
  // Starts pressed to agree with strip 5 being on; otherwise the first press would switch on what
  // is already on.
  t.pressed = 1;
  s.AddBar(1, 6, 20, 1, 1, nullptr, nullptr);
  s.AddItem(1, 6, 7, t);
  Tick();
  EXPECT_TRUE(bar->laidOut);
  EXPECT_TRUE(a.shown);
  XPoint c = Centre(7);
  s.OnLButtonDown(c.x, c.y);  // the toggle goes off: strip 5 is switched off
  EXPECT_FALSE(bar->enabled);
  // The press changes only the enabled flag. The strip leaves the layout and its window is hidden
  // with the next timer message.
  Tick();
  EXPECT_FALSE(bar->laidOut);
  EXPECT_FALSE(a.shown);
  // The point was computed before strip 5 went away, so this relies on strip 6 keeping its place.
  s.OnLButtonDown(c.x, c.y);
  Tick();
  EXPECT_TRUE(bar->laidOut);
  EXPECT_TRUE(a.shown);
  // Kind 3 puts a window into the panel's main bar; the one there before is hidden.
  BarItem put;
  put.clickAction = ItemAction{kActionPutWindow, 2, INT_MAX, 0, &b};
  BarItem* item = s.AddItem(1, 6, 8, put);
  RecordingWindow old;
  s.SetPanelWindow(2, &old);
  Tick();
  EXPECT_TRUE(old.shown);
  // The window swap also shows only after the Tick() that follows, which places b where the old
  // window was.
  s.FireItemAction(item, false);
  Tick();
  EXPECT_FALSE(old.shown);
  EXPECT_TRUE(b.shown);
}

TEST_F(Items, TabPanelWithSideStripsColoursThemFromTheSelectedTab) {
  BarStyle style = BarStyle::Defaults(s.FaceColour());
  style.sideStrips = 1;
  style.tabColoursSides = 1;
  style.atBottom = 0;
  // With side strips asked for in the style, this one call also creates the strips around the
  // panel under reserved ids. The tabs themselves take the top, so no separate top strip is made.
  PanelBar* tabs = s.AddBar(2, 9, 0, 0, 1, nullptr, &style);
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->side, 0);
  for (int id : {kLeftSideBarId, kRightSideBarId, kBottomSideBarId}) {
    PanelBar* side = s.FindBar(2, id);
    ASSERT_NE(side, nullptr) << id;
    EXPECT_EQ(side->thickness, 4 + 4 + 5);
    EXPECT_NE(side->FindItem(kStripFillerId), nullptr);
  }
  EXPECT_EQ(s.FindBar(2, kTopSideBarId), nullptr);
  EXPECT_EQ(tabs->FindItem(kBackwardItemId), nullptr);  // side strips: no arrows
  BarItem t;
  t.size = 60;
  t.pressedColour = 0x3366CC;
  s.AddItem(2, 9, 100, t);
  s.AddItem(2, 9, 101, t);
  // Tabs go in front of the filler.
  EXPECT_EQ(tabs->items.back()->id, kStripFillerId);
  // At 400 pixels panel 1 leaves panel 2 only columns 410 to 500, which is 91 pixels and too few
  // for two tabs of 60. At 100 it gets 391, less its side strips.
  s.SetPanelSize(1, 100, 0, INT_MAX, 0);  // room for both tabs
  Tick();
  const ItemSpot* spot = SpotOf(s, 101);
  ASSERT_NE(spot, nullptr);
  s.OnLButtonDown(spot->rect.left + 5, spot->rect.top + 5);
  // Pressing the tab copies its pressed colour into the light colour of the tab strip and, through
  // tabColoursSides, into the side strips too.
  EXPECT_EQ(tabs->style.light, 0x3366CCu);
  EXPECT_EQ(s.FindBar(2, kLeftSideBarId)->style.light, 0x3366CCu);
  EXPECT_EQ(s.FindBar(2, kBottomSideBarId)->style.light, 0x3366CCu);
  // A second strip of the same id is refused.
  EXPECT_EQ(s.AddBar(2, 9, 0, 0, 1, nullptr, &style), nullptr);
  // The id alone decides: another thickness and no style don't get the strip accepted either.
  EXPECT_EQ(s.AddBar(2, 9, 20, 0, 1, nullptr, nullptr), nullptr);
}

// A tab strip whose five tabs of 100 pixels need 120 pixels more than the strip gives them.
struct Tabs : Split {
  // Repeated scrolling while an arrow is held is timed by this clock, not by the number of timer
  // messages, so tests must advance it as well as send the messages.
  ClockScope clock;
  PanelBar* tabs = nullptr;
  void SetUp() override {
    Split::SetUp();
    s.AddPanel(1, kRootPanelId);
    BarStyle style = BarStyle::Defaults(s.FaceColour());
    tabs = s.AddBar(1, 9, 0, 0, 1, nullptr, &style);
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < 5; ++i) {
      BarItem t;
      t.size = 100;
      t.label = "Tab";
      s.AddItem(1, 9, 100 + i, t);
    }
    // The start filler (8) and the arrows (26 + 30) leave 380 pixels of the strip to 500
    // pixels of tabs.
    host.placement = XRect{0, 0, 8 + 26 + 30 + 380, 301};  // less the border: 444 pixels
    host.parent = {host.placement.right, 301};
    // The narrower placement takes effect here: the timer message reads the size from the host and
    // works out the overflow.
    Tick();
  }
};

TEST_F(Tabs, ForwardScrollsByStepsAndStopsAtTheOverflow) {
  EXPECT_TRUE(tabs->scrollable);
  EXPECT_EQ(tabs->overflow, 120);
  EXPECT_EQ(tabs->scrollPos, 0);
  BarItem* back = tabs->FindItem(kBackwardItemId);
  BarItem* fwd = tabs->FindItem(kForwardItemId);
  ASSERT_TRUE(back && fwd);
  // At position 0 there is nothing to scroll back to, so the arrow starts disabled and comes on
  // with the first step forward.
  EXPECT_FALSE(back->enabled);
  EXPECT_TRUE(fwd->enabled);
  const ItemSpot* f = SpotOf(s, kForwardItemId);
  ASSERT_NE(f, nullptr);
  const int x = (f->rect.left + f->rect.right) / 2, y = (f->rect.top + f->rect.bottom) / 2;
  s.OnLButtonDown(x, y);
  // The press itself scrolls by 15, without waiting for a timer message.
  EXPECT_EQ(tabs->scrollPos, 15);
  s.OnLButtonUp(x, y);
  EXPECT_TRUE(back->enabled);
  s.OnLButtonDown(x, y);
  EXPECT_EQ(tabs->scrollPos, 30);
  for (int i = 0; i < 5; ++i) {  // within half a second: no repeat
    clock.clock.Advance(30);
    s.TimerMessage();
  }
  EXPECT_EQ(tabs->scrollPos, 30);
  // The five messages took 150 ms, so 550 ms have now passed since the press. That is over the
  // half second, and the next message adds a smaller step of 5.
  clock.clock.Advance(400);
  s.TimerMessage();
  EXPECT_EQ(tabs->scrollPos, 35);
  // At 5 pixels a message the remaining 85 take 17 messages; the others make sure that the
  // position stays at 120 while the button is held.
  for (int i = 0; i < 40; ++i) {
    clock.clock.Advance(30);
    s.TimerMessage();
  }
  EXPECT_EQ(tabs->scrollPos, 120);
  EXPECT_FALSE(fwd->enabled);
  s.OnLButtonUp(x, y);
  // Backward all the way: disabled again at 0.
  const ItemSpot* b = SpotOf(s, kBackwardItemId);
  // Eight presses of 15 pixels cover the 120; the two extra ones must not take the position below
  // 0. The clock stands still, so no repeats join in.
  for (int i = 0; i < 10; ++i) {
    s.OnLButtonDown((b->rect.left + b->rect.right) / 2, y);
    s.OnLButtonUp((b->rect.left + b->rect.right) / 2, y);
  }
  EXPECT_EQ(tabs->scrollPos, 0);
  EXPECT_FALSE(back->enabled);
}

TEST_F(Tabs, SelectingAHiddenTabScrollsItIntoView) {
  BarItem* last = tabs->FindItem(104);
  // The layout places tabs beyond the visible part too; scrolling only shifts where they are drawn
  // and hit.
  ASSERT_TRUE(last->laidOut);
  EXPECT_EQ(last->style, 3);  // a tab of a bottom strip
  EXPECT_EQ(last->behaviour, 3);
  s.EnsureItemVisible(last);
  // The last tab ends at pixel 500 of a row that shows 380, so the full overflow of 120 is needed
  // to bring it into view.
  EXPECT_EQ(tabs->scrollPos, 120);
  // Hit tests follow the scrolled position.
  const int y = (last->rect.top + last->rect.bottom) / 2;
  // The item's rectangle doesn't move when the strip scrolls. A pointer position is therefore the
  // rectangle's less scrollPos, and the hit test has to add it back.
  EXPECT_EQ(s.HitTestItem(last->rect.left - tabs->scrollPos + 5, y), last);
}

}  // namespace
}  // namespace replacer::test
