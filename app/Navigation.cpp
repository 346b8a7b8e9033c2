/*
 * Decides where a page is shown and opens the book behind a search hit. The tab planning is pure:
 * it takes a snapshot of the pane and returns a plan for the caller to carry out. Opening a hit
 * instead works through global state, which is filled in before the renderer is called.
 */
#include "app/Navigation.h"

#include "app/PageCommandDispatcher.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/PageState.h"
#include "render/RenderGlobals.h"

std::string WithEntryPoint(std::string_view url, bool addEntryPoint) {
  std::string out(url);
  if (addEntryPoint && !HasAnchor(out)) out += kEntryPointAnchor;
  return out;
}

NavigationPlan PlanNavigation(const NavigationRequest& request, const PaneTabs& pane) {
  NavigationPlan plan;
  if (request.exporting) return plan;
  plan.show = true;
  const int count = static_cast<int>(pane.titles.size());
  // A tab outside the pane falls back to the current one: with three tabs, a request for 5 uses
  // pane.current. If that is -1 too, a tab is added below.
  int tab = request.tab >= 0 && request.tab < count ? request.tab : pane.current;
  if (request.openInNewTab || count == 0 || tab < 0 || tab >= count) {
    plan.addTab = true;
    plan.clearNewTabFlag = request.openInNewTab;
    return plan;
  }
  plan.tab = tab;
  const std::string& old = pane.titles[static_cast<std::size_t>(tab)];
  plan.rename = !request.title.empty() && old != request.title;
  // The new-page tab that shows a page becomes an ordinary tab; a fresh one is added after it.
  plan.leavesNewPageTab = old == NewTabTitle() && request.title != NewTabTitle();
  return plan;
}

bool FindTitleInPanes(const PaneTabs (&panes)[2], std::string_view title, int& pane, int& tab) {
  // A title present in both panes is reported for pane 1, at its first tab there. The outputs stay
  // untouched when nothing matches.
  for (int p : {1, 0}) {
    const std::vector<std::string>& titles = panes[p].titles;
    for (std::size_t i = 0; i < titles.size(); ++i)
      if (titles[i] == title) {
        pane = p;
        tab = static_cast<int>(i);
        return true;
      }
  }
  return false;
}

bool g_SearchResultsShown = false;

bool OpenSearchHit(const SearchHitTarget& hit, const std::string& pagePath, int pane) {
  g_SearchResultsShown = false;
  BookRecord* record = g_BookTable.At(hit.tableIndex);
  if (!record || hit.blockIndex != 0 || record->blockCount < 1) return false;
  BookInfo* book = &record->info;
  // Reset before the page is read, so that an empty path or a failed read leaves no words from an
  // earlier hit marked.
  g_MarkedWordCount = 0;
  std::string page;
  if (!pagePath.empty() && plat::ReadFile(pagePath, page)) {
    std::vector<std::string> words = ParseSearchTexts(page);
    for (const std::string& w : words) g_MarkedWordOffsets[g_MarkedWordCount++] = w;
  }
  std::string shown;
  if (hit.position < 0) return RenderBook(shown, book, hit.heading.c_str(), pane, -1, 0);
  g_PageState.exactFindPosition = hit.position;
  g_PageState.exactFindFile = hit.file;
  return RenderBook(shown, book, nullptr, pane, -1, 0);
}
// The loop above stores each parsed word without its own check against kMaxMarkedWords, so the two
// limits must stay equal.
static_assert(kMaxSearchTextWords == kMaxMarkedWords);
