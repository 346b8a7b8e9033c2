// The panel tree of the docking panel window: layout of columns and rows, squeezing, hiding,
// bottom-up rows, maximizing, following the parent, and the errors of the tree operations.
#include <gtest/gtest.h>

#include "ChromeTestSupport.h"

namespace replacer::test {
namespace {

// Three columns inside one row container over an area 500 wide.
struct Columns : ::testing::Test {
  EasySplitCore s;
  // Panels 1 and 2 get a width of 100 with no real limits. Panel 3 gets none, so as the last
  // column it takes whatever is left.
  void SetUp() override {
    s.SetClientArea(500, 300);
    for (int id : {1, 2, 3}) s.AddPanel(id, kRootPanelId);
    s.SetPanelSize(1, 100, 0, INT_MAX, 0);
    s.SetPanelSize(2, 100, 0, INT_MAX, 0);
  }
  // Computes rectangles only, without a host or a refresh; tests call it after each change and
  // before reading a panel.
  void Layout() { s.LayoutPanels(nullptr, nullptr, 0); }
  // The id must be in the tree, since the pointer from FindPanel is used unchecked. The reference
  // is to the live panel, so later layouts change what it shows.
  const Panel& P(int id) { return *s.FindPanel(id); }
};

TEST_F(Columns, SideBySideWithBarsBetween) {
  Layout();
  EXPECT_EQ(P(1).rect.left, 0);
  // Rectangles include their last pixel: 0 to 99 is the width of 100, and the bar takes the next
  // ten, 100 to 109.
  EXPECT_EQ(P(1).rect.right, 99);
  EXPECT_EQ(P(1).barRect.left, 100);
  EXPECT_EQ(P(1).barRect.right, 109);
  EXPECT_EQ(P(2).rect.left, 110);
  EXPECT_EQ(P(2).rect.right, 209);
  EXPECT_EQ(P(2).barRect.left, 210);
  EXPECT_EQ(P(2).barRect.right, 219);
  EXPECT_EQ(P(3).rect.left, 220);
  EXPECT_EQ(P(3).rect.right, 499);
  EXPECT_FALSE(P(3).hasBar);
  EXPECT_EQ(P(1).rect.top, 0);
  EXPECT_EQ(P(1).rect.bottom, 299);
}

TEST_F(Columns, TooWideColumnIsSqueezedAndEndsTheRow) {
  // From 110 a width of 450 would end at 559, beyond the last column 499. The panel is cut to 489,
  // its bar fills 490 to 499, and nothing remains for panel 3.
  s.SetPanelSize(2, 450, 0, INT_MAX, 0);
  Layout();
  EXPECT_TRUE(P(2).squeezed);
  EXPECT_EQ(P(2).rect.left, 110);
  EXPECT_EQ(P(2).rect.right, 489);  // 10 pixels left for its bar
  EXPECT_TRUE(P(2).hasBar);
  EXPECT_FALSE(P(3).laidOutLeaf);
  EXPECT_FALSE(P(1).squeezed);
}

TEST_F(Columns, HidingTheLastMakesTheOneBeforeItLast) {
  s.ShowPanel(3, 0);
  Layout();
  EXPECT_FALSE(P(2).hasBar);
  // The set width of 100 gives way here: the last visible panel stretches to the edge.
  EXPECT_EQ(P(2).rect.right, 499);
  EXPECT_FALSE(P(3).laidOutLeaf);
}

TEST_F(Columns, ASingleVisibleChildTakesEverything) {
  s.ShowPanel(1, 0);
  s.ShowPanel(3, 0);
  Layout();
  EXPECT_EQ(P(2).rect.left, 0);
  EXPECT_EQ(P(2).rect.right, 499);
  EXPECT_FALSE(P(2).hasBar);
}

TEST_F(Columns, ContainerWithHiddenChildrenTakesNoSpace) {
  // Children turn panel 2 into a container. It was never hidden itself, but with both children
  // hidden it counts as invisible, so panel 3 starts at 110, right after the bar of panel 1.
  s.AddPanel(20, 2);
  s.AddPanel(21, 2);
  s.ShowPanel(20, 0);
  s.ShowPanel(21, 0);
  Layout();
  EXPECT_FALSE(s.IsPanelVisible(&P(2)));
  EXPECT_EQ(P(1).barRect.left, 100);
  EXPECT_EQ(P(3).rect.left, 110);
  EXPECT_EQ(P(3).rect.right, 499);
}

TEST_F(Columns, MaximizingALeafHidesTheRestAndRestoringGivesItBack) {
  s.AddPanel(30, 3);
  s.AddPanel(31, 3);
  s.LayoutPanels(nullptr, nullptr, 0);
  // Copies, because P() hands out references to panels that the next layouts overwrite.
  const XRect before30 = P(30).rect, before1 = P(1).rect;
  BarItem t;
  t.doubleClickAction.kind = kActionMaximize;
  s.AddBar(30, 77, 20, 0, 1, nullptr, nullptr);
  BarItem* item = s.AddItem(30, 77, 5, t);
  // The second argument picks the double-click action over the click action. Firing the same
  // action again restores the layout.
  s.FireItemAction(item, true);
  EXPECT_EQ(s.MaximizedId(), 30);
  EXPECT_EQ(P(30).rect.left, 0);
  EXPECT_EQ(P(30).rect.right, 499);
  EXPECT_EQ(P(30).rect.bottom, 299);
  for (int id : {1, 2, 31}) EXPECT_FALSE(P(id).laidOutLeaf) << id;
  for (const auto& p : s.Panels()) EXPECT_FALSE(p->hasBar) << p->id;
  s.FireItemAction(item, true);
  // INT_MAX is the value for no maximized panel, which is also why AddPanel refuses it as an id.
  EXPECT_EQ(s.MaximizedId(), INT_MAX);
  EXPECT_EQ(P(30).rect, before30);
  EXPECT_EQ(P(1).rect, before1);
  // A maximized panel that is hidden afterwards is forgotten.
  s.FireItemAction(item, true);
  s.ShowPanel(30, 0);
  s.CheckMaximized();
  EXPECT_EQ(s.MaximizedId(), INT_MAX);
}

TEST(PanelLayout, RightToLeftColumnsStartAtTheRightEdge) {
  EasySplitCore s;
  // The third argument turns on right-to-left order; a null host is enough when only the layout is
  // examined.
  s.Attach(nullptr, 0, true, false);
  s.SetClientArea(500, 100);
  s.AddPanel(1, kRootPanelId);
  s.AddPanel(2, kRootPanelId);
  s.SetPanelSize(1, 100, 0, INT_MAX, 0);
  s.LayoutPanels(nullptr, nullptr, 0);
  // Of 500 columns panel 1 takes 400 to 499, its bar 390 to 399, and panel 2 the remaining 0 to
  // 389.
  EXPECT_EQ(s.FindPanel(1)->rect.left, 400);
  EXPECT_EQ(s.FindPanel(1)->barRect.left, 390);
  EXPECT_EQ(s.FindPanel(2)->rect.right, 389);
  EXPECT_EQ(s.FindPanel(2)->rect.left, 0);
}

TEST(PanelLayout, BottomUpRowsStartAtTheBottom) {
  EasySplitCore s;
  s.SetClientArea(200, 400);
  s.SetRowsBottomUp(true);
  s.AddPanel(1, kRootPanelId);  // a column whose children are rows
  s.AddPanel(11, 1);
  s.AddPanel(12, 1);
  s.SetPanelSize(11, 100, 0, INT_MAX, 0);
  s.LayoutPanels(nullptr, nullptr, 0);
  const Panel& first = *s.FindPanel(11);
  EXPECT_EQ(first.orientation, 1);
  // The first row takes 300 to 399 of the 400 rows and its bar lies above it at 290 to 299, which
  // leaves 0 to 289 for the second.
  EXPECT_EQ(first.rect.top, 300);
  EXPECT_EQ(first.rect.bottom, 399);
  EXPECT_EQ(first.barRect.top, 290);
  EXPECT_EQ(first.barRect.bottom, 299);
  EXPECT_EQ(s.FindPanel(12)->rect.top, 0);
  EXPECT_EQ(s.FindPanel(12)->rect.bottom, 289);
}

TEST(PanelLayout, FollowsTheParentKeepingItsMargins) {
  EasySplitCore s;
  RecordingSplitHost host;
  s.Attach(&host, 0, false, false);
  s.SetStretch(true, true);
  s.SetMargins(0, 48, 20, 38);
  host.parent = {800, 600};
  s.OnTimer();
  // A placement ends one past its last pixel, while the client rectangle includes it. The right
  // edge is 800 - 20 + 1 = 781 and the bottom 600 - 38 + 1 = 563; the client area then ends at 563
  // - 48 - 1 = 514.
  EXPECT_EQ(host.placement, (XRect{0, 48, 781, 563}));
  EXPECT_EQ(s.ClientRect(), (XRect{0, 0, 780, 514}));
  host.parent = {1000, 700};
  s.OnTimer();
  EXPECT_EQ(host.placement.right - 1, 1000 - 20);
  EXPECT_EQ(host.placement.bottom - 1, 700 - 38);
  EXPECT_EQ(host.placement.top, 48);
  // Margins never set are recorded from the first placement.
  EasySplitCore t;
  RecordingSplitHost h2;
  // Set before the first timer call, which derives the margins from it: the last column is 310, so
  // the right margin is 800 - 310 = 490, and the bottom one is 600 - 420 = 180.
  h2.placement = XRect{10, 20, 311, 421};
  t.Attach(&h2, 0, false, false);
  t.SetStretch(true, true);
  t.OnTimer();
  EXPECT_EQ(t.MarginLeft(), 10);
  EXPECT_EQ(t.MarginTop(), 20);
  EXPECT_EQ(t.MarginRight(), 800 - 310);
  EXPECT_EQ(t.MarginBottom(), 600 - 420);
}

TEST(PanelLayout, RefusedIdsAndMissingParentsAreTold) {
  EasySplitCore s;
  MessageRecorder messages;
  ASSERT_NE(s.AddPanel(5, kRootPanelId), nullptr);
  // An id already in use, the value reserved for no maximized panel, and the root itself.
  for (int id : {5, INT_MAX, kRootPanelId}) {
    messages.texts.clear();
    EXPECT_EQ(s.AddPanel(id, kRootPanelId), nullptr);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "ERROR: panel id " + std::to_string(id) + " already exist or illegal!");
  }
  messages.texts.clear();
  EXPECT_EQ(s.AddPanel(6, 99), nullptr);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "ERROR: panel 99 not exist!");
  // By-id operations on an unknown id change nothing and say nothing.
  messages.texts.clear();
  RecordingWindow w;
  EXPECT_EQ(s.SetPanelSize(42, 10, 0, 10, 0), 0);
  EXPECT_EQ(s.SetPanelWindow(42, &w), 0);
  EXPECT_EQ(s.ShowPanel(42, 0), 0);
  EXPECT_EQ(s.SetPanelCaption(42, "x", 0, kCaptionArea, 0), 0);
  EXPECT_EQ(s.AddBar(42, 1, 20, 0, 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(s.SetBarEnabled(42, 1, 0), 0);
  EXPECT_EQ(s.AddItem(42, 1, 1, BarItem{}), nullptr);
  EXPECT_TRUE(messages.texts.empty());
  // The root and panel 5: the refused calls left nothing behind in the tree.
  EXPECT_EQ(s.Panels().size(), 2u);
}

TEST(PanelLayout, ControlIdsSkipThoseInUse) {
  int ids[4];
  // 1002 blocks 2 as well, so the first free ids are 4 and 5 rather than 2 and 4. The result is
  // the number of ids found, which can be less than the number asked for.
  EXPECT_EQ(EasySplitCore::AllocateControlIds({1, 1002, 3}, ids, 4), 4);
  EXPECT_EQ(ids[0], 4);
  EXPECT_EQ(ids[1], 5);
  std::vector<int> all;
  for (int i = 0; i < 997; ++i) all.push_back(i);
  EXPECT_EQ(EasySplitCore::AllocateControlIds(all, ids, 4), 3);  // only 997, 998, 999 are free
}

TEST(PanelLayout, HostedWindowsArePlacedAndHidden) {
  EasySplitCore s;
  s.SetClientArea(300, 200);
  RecordingWindow a, b;
  s.AddPanel(1, kRootPanelId);
  s.AddPanel(2, kRootPanelId);
  s.SetPanelSize(1, 100, 0, INT_MAX, 0);
  s.SetPanelWindow(1, &a);
  s.SetPanelWindow(2, &b);
  s.Refresh(false);
  EXPECT_TRUE(a.shown);
  EXPECT_EQ(a.rect, (XRect{0, 0, 99, 199}));
  EXPECT_EQ(s.WindowSpotCount(), 2);
  int places = a.places;
  s.Refresh(false);
  EXPECT_EQ(a.places, places);  // already there: not moved again
  s.Refresh(true);
  EXPECT_EQ(a.places, places + 1);  // an erasing refresh forces the placement
  s.ShowPanel(1, 0);
  s.Refresh(false);
  EXPECT_FALSE(a.shown);
  // With panel 1 hidden, its neighbour gets the whole client area and its window is moved along in
  // the same refresh.
  EXPECT_EQ(b.rect, (XRect{0, 0, 299, 199}));
  // A new window in a panel hides the one it replaces.
  RecordingWindow c;
  s.SetPanelWindow(2, &c);
  // The replaced window is hidden at once, without waiting for a refresh.
  EXPECT_FALSE(b.shown);
}

}  // namespace
}  // namespace replacer::test
