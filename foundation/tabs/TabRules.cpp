/*
 * Decides captions, positions, selection, icons and geometry of page tabs from plain values,
 * without touching a window. LayOutTabItem gathers title colour, icon, colour mark and drop marker
 * for one tab, and IsOnTabCloseIcon uses the same icon choice, so the clickable spot follows the
 * drawn icon. The title from NewTabTitle acts as a marker that several rules compare against.
 */
#include "foundation/tabs/TabRules.h"

#include "platform/CodePage.h"

const char* const kTooManyTabsMessage = "ERROR: too many tabs!";

const std::string& NewTabTitle() {
  static const std::string title = cp1255::W("חדש*");
  return title;
}

std::string TabCaption(std::string_view title, bool showCancelButtons) {
  if (title == NewTabTitle() || title == "+") return "";
  std::string t(title);
  // The caption sets the tab's width, so the longer prefix makes room for the icon; LayOutTabItem
  // then starts the title 21 pixels in instead of 8.
  return showCancelButtons ? "     ." + t + " " : " " + t + " ";
}

int TabInsertPosition(int requested, int count, std::string_view lastTitle, bool autoNewTab) {
  if (requested != -1) return requested;
  // A tab added without a position goes before a trailing new-tab tab: with 5 tabs it gets
  // position 4.
  if (autoNewTab && count > 0 && lastTitle == NewTabTitle()) return count - 1;
  return count;
}

int TabSelectionAfterClose(int position, int countLeft, bool autoNewTab) {
  if (countLeft <= 0) return -1;
  // countLeft is the count after removal. Closing the last of 4 tabs gives position 3 with 3 left,
  // so 2 is selected.
  if (position > countLeft - 1) return position - 1;
  // Keeps the selection off the trailing tab: closing position 2 with 3 left would otherwise
  // select that tab, so 1 is selected.
  if (autoNewTab && countLeft > 1 && position == countLeft - 1) return position - 1;
  return position;
}

COLORREF TabTitleColor(bool selected, bool activeLook) { return selected && activeLook ? 0xC80000 : 0x785A5A; }

int TabIconState(bool tabPressed, bool selected, bool activePane, bool hover) {
  // The order matters: a selected tab in the active pane keeps state 2 or 3 even under the mouse.
  if (tabPressed && selected && activePane) return 3;
  if (selected && activePane) return 2;
  if (hover) return 1;
  return 0;
}

TabIconChoice ChooseTabIcon(std::string_view title, bool showCancelButtons, bool autoNewTab, int state) {
  if (!showCancelButtons || state < 0 || state > 3) return {};
  static const std::string kSearching = cp1255::W("מחפש");
  if (title == NewTabTitle() && autoNewTab) {
    static const int numbers[4] = {4, 3, 2, 1};
    return {TabIconSet::kEmpty, numbers[state], 9, 3};
  }
  if (title.find(kSearching) != std::string_view::npos) {
    static const int numbers[4] = {4, 3, 2, 1};
    return {TabIconSet::kWait, numbers[state], 3, 3};
  }
  // States 2 and 3 map to icons 1 and 2 here, the reverse of the other two sets.
  static const int numbers[4] = {4, 3, 1, 2};
  return {TabIconSet::kCancel, numbers[state], 3, 3};
}

TabRect TabDrawnRect(TabRect r, int position, bool selected) {
  if (selected) {
    r.top -= 2;
    r.bottom += 2;
  } else {
    r.bottom -= 2;
  }
  if (position == 0) r.left -= 2;
  return r;
}

bool IsOnTabCloseIcon(const TabRect& drawn, std::string_view title, bool showCancelButtons, bool autoNewTab,
                      TabPoint p) {
  // State 0 will do, because the state changes the icon number but not its set or offset.
  TabIconChoice icon = ChooseTabIcon(title, showCancelButtons, autoNewTab, 0);
  if (icon.set != TabIconSet::kCancel) return false;
  auto inside = [&](const TabRect& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  TabRect hit{drawn.left + icon.dx, drawn.top + icon.dy, drawn.left + icon.dx + kTabIconHitSize,
              drawn.top + icon.dy + kTabIconHitSize};
  // The hit square may reach past a small tab, so the point must lie in both; right and bottom
  // edges are excluded.
  return inside(hit) && inside(drawn);
}

TabItemLayout LayOutTabItem(const TabItemInput& in) {
  TabItemLayout out;
  const TabRect& r = in.rect;
  if (in.hasPage) {
    out.titleColor = TabTitleColor(in.selected, in.activeLook);
    if (in.title != NewTabTitle()) {
      out.drawTitle = true;
      out.titleX = r.left + (in.showCancelButtons ? 21 : 8);
      out.titleY = r.top + 3;
    }
    out.icon = ChooseTabIcon(in.title, in.showCancelButtons, in.autoNewTab, in.iconState);
    if (in.colorMark != kNoColor) {
      out.drawMark = true;
      // The bar is 12 pixels narrower than the tab: from 10 to 110 it runs from 11 to 99.
      if (in.showCancelButtons) out.mark = {r.left + 1, r.top, r.left + 1 + (r.right - r.left - 12), r.top + 2};
      else out.mark = {r.left + 3, r.top + 8, r.left + 3 + 4, r.top + 8 + 5};
    }
  }
  if (in.dropHere) {
    out.drawDrop = true;
    // The marker stands on the edge where the tab would go: before this tab or after it.
    bool before = (in.autoNewTab && in.dropOnLastTab) || !in.dropMarker;
    int x;
    // Right to left, "before" means the right edge, so the comparison swaps the sides. For an
    // unselected tab from 100 to 200 the marker starts at 98 or 197; selection moves it 2 pixels
    // inward.
    if (before != in.rightToLeft) x = r.left - 2 + (in.selected ? 2 : 0);
    else x = r.right - 3 - (in.selected ? 2 : 0);
    out.drop = {x, r.top, x + 5, r.top + 12};
  }
  return out;
}
