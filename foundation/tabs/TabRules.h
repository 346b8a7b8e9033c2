// The rules of the page tabs that need no window: where a new tab goes, which tab is selected
// after a close, the caption that sizes a tab, and what is drawn on a tab (title, state icon,
// colour mark, drop marker).
//
// Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>

#include "foundation/draw/Color.h"
#include "foundation/tabs/TabShape.h"

// Tabs one strip holds; the next one is refused with kTooManyTabsMessage.
constexpr int kMaxTabs = 1000;
// "ERROR: too many tabs!"
extern const char* const kTooManyTabsMessage;

// "חדש*": the trailing tab that opens a new tab.
const std::string& NewTabTitle();

// The caption of a tab: empty for "חדש*" and "+"; otherwise " title ", or, with close
// buttons, five blanks, a point, the title and a blank (room for the close icon). The caption
// only sets the tab's width.
std::string TabCaption(std::string_view title, bool showCancelButtons);

// Where a new tab goes: the position asked for, or the end for -1; with the trailing new-tab
// tab kept (autoNewTab) a tab added at the end goes before it.
int TabInsertPosition(int requested, int count, std::string_view lastTitle, bool autoNewTab);

// The tab selected after closing position, countLeft tabs remaining: -1 when none is left;
// the one before when the closed tab was the last; with the trailing new-tab tab kept, not
// that tab.
int TabSelectionAfterClose(int position, int countLeft, bool autoNewTab);

// The title colour: 0xC80000 on the selected tab of the active strip, else 0x785A5A.
COLORREF TabTitleColor(bool selected, bool activeLook);

// State of a tab's icon: 3 pressed (selected on the active pane while a tab is pressed),
// 2 selected on the active pane, 1 under the mouse, 0 otherwise.
int TabIconState(bool tabPressed, bool selected, bool activePane, bool hover);

enum class TabIconSet { kNone, kCancel, kWait, kEmpty };
struct TabIconChoice {
  TabIconSet set = TabIconSet::kNone;
  int number = 0;  // 1..4: the file "<Set>Icon<number>.ico"
  int dx = 0;      // position on the tab from its left, top corner
  int dy = 0;
};
// The icon of a tab with close buttons shown: the empty icon on the trailing new-tab tab
// (autoNewTab), the wait icon while the title says a search is running ("מחפש"), else the
// close icon; none without close buttons.
TabIconChoice ChooseTabIcon(std::string_view title, bool showCancelButtons, bool autoNewTab, int state);

// The rectangle a tab is drawn in (what DrawItem gets), from the strip's tab rectangle of that
// tab (NiceTabCtrl::GetTabRect): the selected tab reaches 2 pixels further up and down, the
// others end 2 pixels higher; the first tab reaches 2 pixels further left.
TabRect TabDrawnRect(TabRect tabRect, int position, bool selected);

// The square around a state icon that a click hits: the icon's glyph lies inside it.
constexpr int kTabIconHitSize = 16;
// Whether a point of the strip lies on the close icon of a tab drawn in drawn (clipped to the
// tab): only tabs that show the close icon have one (not the trailing new-tab tab, not a tab
// whose search is running, none without close buttons).
bool IsOnTabCloseIcon(const TabRect& drawn, std::string_view title, bool showCancelButtons, bool autoNewTab,
                      TabPoint point);

// Everything that is drawn on one tab.
struct TabItemInput {
  TabRect rect;
  bool hasPage = true;
  std::string title;
  bool selected = false;
  bool activeLook = false;
  int iconState = 0;
  COLORREF colorMark = kNoColor;
  bool showCancelButtons = true;
  bool autoNewTab = false;
  bool dropHere = false;       // the drop target is this strip and the drop index this tab
  bool dropOnLastTab = false;  // the drop index is the strip's last tab
  bool dropMarker = false;     // g_TabDropMarker
  bool rightToLeft = false;    // the strip runs right to left: "after" is the tab's left edge
};
struct TabItemLayout {
  bool drawTitle = false;
  int titleX = 0;
  int titleY = 0;
  COLORREF titleColor = 0;
  TabIconChoice icon;
  bool drawMark = false;
  TabRect mark;  // filled, right and bottom exclusive
  bool drawDrop = false;
  TabRect drop;
};
// The drop marker's colour.
constexpr COLORREF kTabDropMarkerColor = 0x0032FF;
TabItemLayout LayOutTabItem(const TabItemInput& in);
