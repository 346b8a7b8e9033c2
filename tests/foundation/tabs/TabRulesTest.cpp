#include "foundation/tabs/TabRules.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {
const std::string kNew = cp1255::W("חדש*");
}

TEST(TabRulesTest, Captions) {
  struct Case {
    std::string title;
    bool cancel;
    std::string caption;
  } cases[] = {
      {kNew, true, ""},        {kNew, false, ""},   {"+", true, ""},
      {"T", true, "     .T "}, {"T", false, " T "}, {cp1255::W("בראשית"), true, "     ." + cp1255::W("בראשית") + " "},
      {"", false, "  "},
  };
  for (const Case& c : cases) EXPECT_EQ(TabCaption(c.title, c.cancel), c.caption) << c.title << c.cancel;
}

TEST(TabRulesTest, InsertPositions) {
  struct Case {
    int requested, count;
    std::string last;
    bool autoNew;
    int expected;
  } cases[] = {
      {-1, 3, kNew, true, 2},                                                // before the trailing new-tab tab
      {-1, 3, kNew, false, 3},                                               // not kept: at the end
      {-1, 3, "B", true, 3},   {-1, 0, "", true, 0}, {1, 3, kNew, true, 1},  // an explicit position stays
      {3, 3, kNew, true, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabInsertPosition(c.requested, c.count, c.last, c.autoNew), c.expected) << c.requested << c.count;
}

TEST(TabRulesTest, SelectionAfterClose) {
  struct Case {
    int position, left;
    bool autoNew;
    int expected;
  } cases[] = {
      {2, 2, false, 1},                                       // the last of A, B, C: B
      {0, 2, false, 0},  {1, 2, false, 1},  {1, 2, true, 0},  // B of A, B, new: A, not the new-tab tab
      {0, 2, true, 0},   {0, 1, true, 0},                     // one left: that one
      {0, 0, false, -1}, {-1, 0, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TabSelectionAfterClose(c.position, c.left, c.autoNew), c.expected) << c.position << c.left << c.autoNew;
}

TEST(TabRulesTest, TitleColours) {
  EXPECT_EQ(TabTitleColor(true, true), 0xC80000u);
  EXPECT_EQ(TabTitleColor(true, false), 0x785A5Au);
  EXPECT_EQ(TabTitleColor(false, true), 0x785A5Au);
  EXPECT_EQ(TabTitleColor(false, false), 0x785A5Au);
}

TEST(TabRulesTest, IconStatesAndChoices) {
  EXPECT_EQ(TabIconState(true, true, true, true), 3);
  EXPECT_EQ(TabIconState(false, true, true, false), 2);
  EXPECT_EQ(TabIconState(true, true, false, true), 1);  // another pane's tab under the mouse
  EXPECT_EQ(TabIconState(true, false, true, false), 0);
  const std::string searching = cp1255::W("מחפש את המילה");
  struct Case {
    std::string title;
    bool autoNew;
    TabIconSet set;
    int numbers[4];
    int dx;
  } cases[] = {
      {"Book", false, TabIconSet::kCancel, {4, 3, 1, 2}, 3},
      {searching, false, TabIconSet::kWait, {4, 3, 2, 1}, 3},
      {kNew, true, TabIconSet::kEmpty, {4, 3, 2, 1}, 9},
      {kNew, false, TabIconSet::kCancel, {4, 3, 1, 2}, 3},  // not kept: an ordinary tab
  };
  for (const Case& c : cases) {
    for (int state = 0; state < 4; ++state) {
      TabIconChoice icon = ChooseTabIcon(c.title, true, c.autoNew, state);
      EXPECT_EQ(icon.set, c.set) << c.title << state;
      EXPECT_EQ(icon.number, c.numbers[state]) << c.title << state;
      EXPECT_EQ(icon.dx, c.dx);
      EXPECT_EQ(icon.dy, 3);
    }
    EXPECT_EQ(ChooseTabIcon(c.title, false, c.autoNew, 2).set, TabIconSet::kNone);
  }
}

TEST(TabRulesTest, ItemLayout) {
  TabItemInput in;
  in.rect = {100, 2, 180, 26};
  in.title = "T";
  in.selected = true;
  in.activeLook = true;
  in.iconState = 2;
  TabItemLayout out = LayOutTabItem(in);
  EXPECT_TRUE(out.drawTitle);
  EXPECT_EQ(out.titleX, 121);
  EXPECT_EQ(out.titleY, 5);
  EXPECT_EQ(out.titleColor, 0xC80000u);
  EXPECT_EQ(out.icon.set, TabIconSet::kCancel);
  EXPECT_EQ(out.icon.number, 1);
  EXPECT_FALSE(out.drawMark);
  EXPECT_FALSE(out.drawDrop);

  in.showCancelButtons = false;
  in.colorMark = 0x0000FF;
  out = LayOutTabItem(in);
  EXPECT_EQ(out.titleX, 108);
  EXPECT_EQ(out.icon.set, TabIconSet::kNone);
  EXPECT_EQ(out.mark, (TabRect{103, 10, 107, 15}));  // a 4 x 5 block
  in.showCancelButtons = true;
  out = LayOutTabItem(in);
  EXPECT_EQ(out.mark, (TabRect{101, 2, 101 + 68, 4}));  // a bar 2 pixels high

  in.title = kNew;
  in.autoNewTab = true;
  out = LayOutTabItem(in);
  EXPECT_FALSE(out.drawTitle);
  EXPECT_EQ(out.icon.set, TabIconSet::kEmpty);

  in.hasPage = false;
  out = LayOutTabItem(in);
  EXPECT_FALSE(out.drawTitle);
  EXPECT_EQ(out.icon.set, TabIconSet::kNone);
  EXPECT_FALSE(out.drawMark);
}

TEST(TabRulesTest, DropMarkerSide) {
  struct Case {
    bool selected, autoNew, onLast, marker;
    int x;
    bool rightToLeft = false;
  } cases[] = {
      {false, false, false, false, 98},  // marker clear: the left edge
      {true, false, false, false, 100},
      {false, false, false, true, 177},  // marker set: the right edge
      {true, false, false, true, 175},
      {false, true, true, true, 98},  // the trailing new-tab tab: always its left edge
      {false, true, false, true, 177},
      // Right to left "before" is the right edge and "after" the left.
      {false, false, false, false, 177, true},
      {true, false, false, false, 175, true},
      {false, false, false, true, 98, true},
      {true, false, false, true, 100, true},
      {false, true, true, true, 177, true},
  };
  for (const Case& c : cases) {
    TabItemInput in;
    in.rect = {100, 2, 180, 26};
    in.selected = c.selected;
    in.autoNewTab = c.autoNew;
    in.dropHere = true;
    in.dropOnLastTab = c.onLast;
    in.dropMarker = c.marker;
    in.rightToLeft = c.rightToLeft;
    TabItemLayout out = LayOutTabItem(in);
    ASSERT_TRUE(out.drawDrop);
    EXPECT_EQ(out.drop, (TabRect{c.x, 2, c.x + 5, 14}))
        << c.selected << c.autoNew << c.onLast << c.marker << c.rightToLeft;
  }
  TabItemInput elsewhere;
  EXPECT_FALSE(LayOutTabItem(elsewhere).drawDrop);
}

TEST(TabRulesTest, DrawnRectangles) {
  const TabRect t{40, 2, 100, 28};
  EXPECT_EQ(TabDrawnRect(t, 1, false), (TabRect{40, 2, 100, 26}));
  EXPECT_EQ(TabDrawnRect(t, 1, true), (TabRect{40, 0, 100, 30}));
  EXPECT_EQ(TabDrawnRect(t, 0, false), (TabRect{38, 2, 100, 26}));
  EXPECT_EQ(TabDrawnRect(t, 0, true), (TabRect{38, 0, 100, 30}));
}

TEST(TabRulesTest, CloseIconHits) {
  const TabRect drawn{40, 2, 120, 26};
  const std::string title = cp1255::W("בראשית");
  const std::string searching = cp1255::W("מחפש: אור");
  struct Case {
    std::string title;
    bool cancel, autoNew;
    TabPoint p;
    bool hit;
  } cases[] = {
      {title, true, false, {43, 5}, true},        // the icon's first pixel
      {title, true, false, {50, 10}, true},       // on the glyph
      {title, true, false, {58, 20}, true},       // the hit square's last pixel
      {title, true, false, {59, 10}, false},      // just right of it: the title
      {title, true, false, {42, 10}, false},      // just left of it
      {title, true, false, {50, 4}, false},       // just above it
      {title, true, false, {50, 21}, false},      // just below it
      {title, false, false, {50, 10}, false},     // no close buttons, no icon
      {kNew, true, true, {50, 10}, false},        // the new-tab tab has the empty icon
      {kNew, true, false, {50, 10}, true},        // ... only while it is kept at the end
      {searching, true, false, {50, 10}, false},  // the wait icon of a running search
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOnTabCloseIcon(drawn, c.title, c.cancel, c.autoNew, c.p), c.hit)
        << c.p.x << "," << c.p.y << " " << c.cancel << c.autoNew;
  // A narrow tab clips the hit square to its right edge.
  EXPECT_FALSE(IsOnTabCloseIcon(TabRect{40, 2, 52, 26}, title, true, false, TabPoint{53, 10}));
  EXPECT_TRUE(IsOnTabCloseIcon(TabRect{40, 2, 52, 26}, title, true, false, TabPoint{51, 10}));
}
