// The rules of showing a page in the main window's panes that need no window: the entry-point
// anchor, which tab a navigation uses (the current one, a given one, or a new one), when the
// tab is renamed, and the order in which the panes are searched for a page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The anchor a page opens at when the caller names none.
inline constexpr std::string_view kEntryPointAnchor = "#EntryPoint";

// The URL with "#EntryPoint" appended when addEntryPoint is set and it holds no '#'.
std::string WithEntryPoint(std::string_view url, bool addEntryPoint);

// What the pane looks like when a navigation starts.
struct PaneTabs {
  std::vector<std::string> titles;  // every tab's title, in order
  int current = -1;                 // the current tab, -1 for none
};

struct NavigationRequest {
  std::string title;          // the title the page is shown under
  int tab = -1;               // the tab asked for, -1: the current one
  bool openInNewTab = false;  // g_OpenNextPageInNewTab
  bool exporting = false;     // g_ExportingBookHtml: nothing is shown
};

struct NavigationPlan {
  bool show = false;              // false: nothing is shown and nothing changes
  bool addTab = false;            // a new tab, at the end (before a trailing new-page tab)
  int tab = -1;                   // the tab used when none is added
  bool rename = false;            // the tab gets the request's title
  bool clearNewTabFlag = false;   // the navigation used up g_OpenNextPageInNewTab
  bool leavesNewPageTab = false;  // the page replaces the new-page tab's offer: a fresh one follows
};

NavigationPlan PlanNavigation(const NavigationRequest& request, const PaneTabs& pane);

// Where a title is found among the panes' tabs: the second pane is searched before the first.
// Returns false when no tab has the title.
bool FindTitleInPanes(const PaneTabs (&panes)[2], std::string_view title, int& pane, int& tab);

struct SearchHitTarget;

// A results page is shown: set while the search lists its hits, cleared when one is followed.
extern bool g_SearchResultsShown;

// Opens a search hit in the pane: the book at the hit's table index, at the anchor of its
// heading (position -1) or at the found place ("ExactFindPoint"). The words of the
// "SEARCH_TEXTS" marker of the page the hit was clicked in (pagePath; empty for none) are
// highlighted in the new page. False when the table has no such book.
bool OpenSearchHit(const SearchHitTarget& hit, const std::string& pagePath, int pane);
