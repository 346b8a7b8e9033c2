/*
 * Keeps the visits of a tab in a fixed ring and builds the history menu from it. Entries are
 * numbered from 0, the oldest, to m_last, and Index turns such a number into a slot by adding
 * m_start, so dropping old entries moves m_start and copies nothing. AddVisit writes at m_current,
 * Back and Forward move m_current, and ChooseFromMenu repeats those single steps. Location, title
 * and source share a slot and must be written together.
 */
#include "foundation/tabs/TabHistory.h"

#include <algorithm>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "platform/CodePage.h"

void LoadTabHistorySettings(ConfigFile& config) {
  g_MaxHistorySteps = std::clamp<std::int32_t>(config.GetInt("General", "MaxHistorySteps", "100"), 1, kMaxHistorySteps);
  // Every tab needs at least one copy file to show its pages from.
  g_MaxHistoryFiles = std::max<std::int32_t>(config.GetInt("General", "MaxHistoryFiles", "32"), 1);
}

std::string HistoryMenuText(const HistoryMenuItem& item) {
  if (item.count < 2) return item.title;
  return item.title + "  (" + std::to_string(item.count) + ")";
}

TabHistory::TabHistory() : m_ring(std::clamp<std::int32_t>(g_MaxHistorySteps, 1, kMaxHistorySteps)) {}

void TabHistory::Set(int e, std::string_view location, const TabVisitContext& page) {
  int i = Index(e);
  m_locations[i] = std::string(location);
  m_titles[i] = page.title;
  m_sources[i] = page.source;
}

bool TabHistory::AddVisit(std::string_view location, const TabVisitContext* page) {
  if (!page || page->attachedWindow) return false;
  static const std::string kDailyInfo = cp1255::W("מידע יומי");
  static const std::string kDailyStudy = cp1255::W("הלימוד היומי");
  static const std::string kQuiz = cp1255::W("חידון");
  static const std::string kNewTab = cp1255::W("חדש*");
  if (page->title == kDailyInfo || page->title == kDailyStudy) return false;
  if (location.find("...") != std::string_view::npos || location.find(kQuiz) != std::string_view::npos ||
      location.find(kNewTab) != std::string_view::npos)
    return false;
  // Also reached when RemoveCopy has dropped the current entry: the visit is written as entry 0,
  // and newer entries that were left are discarded.
  if (m_current < 0) {
    m_last = m_current = 0;
    Set(0, location, *page);
    return true;
  }
  if (Location(m_current) == location) return false;
  // Going to the page that Forward would show keeps the rest of the forward entries. The result is
  // false because nothing was written, although m_current has moved.
  if (m_current < m_last && Location(m_current + 1) == location) {
    ++m_current;
    return false;
  }
  // With a ring of 3 and m_start 0, a visit at entry 2 makes m_start 1 and m_current 1; the
  // increment below brings it back to 2, and slot (2 + 1) % 3 = 0, the oldest, is overwritten.
  if (m_current == m_ring - 1) {
    --m_current;
    --m_last;
    m_start = (m_start + 1) % m_ring;
  }
  ++m_current;
  m_last = m_current;
  Set(m_current, location, *page);
  return true;
}

bool TabHistory::Back(std::string& location, std::string& title, PageSource& source) {
  if (m_current <= 0) return false;
  --m_current;
  location = Location(m_current);
  title = Title(m_current);
  source = Source(m_current);
  return true;
}

bool TabHistory::Forward(std::string& location, std::string& title, PageSource& source) {
  if (m_current >= m_last) return false;
  ++m_current;
  location = Location(m_current);
  title = Title(m_current);
  source = Source(m_current);
  return true;
}

bool TabHistory::RemoveCopy(std::string_view copyName) {
  if (copyName.empty()) return false;
  int b = -1;
  // Searching from the newest end finds the last use of the copy, so older entries naming it fall
  // away in the same cut.
  for (int e = m_last; e >= 0; --e) {
    if (Location(e).find(copyName) != std::string::npos) {
      b = e;
      break;
    }
  }
  if (b < 0) return false;
  // Entries 0..b go and the rest are renumbered. With b 2, m_current 4 and m_last 5, the results
  // are 1 and 2, and m_start advances by 3. If the current entry was among those dropped,
  // m_current becomes -1 while m_last may stay at 0 or more; Forward then leads to entry 0.
  m_current = std::max(m_current - (b + 1), -1);
  m_last = std::max(m_last - (b + 1), -1);
  m_start = (m_start + b + 1) % m_ring;
  return true;
}

std::vector<HistoryMenuItem> TabHistory::MenuItems(int& currentIndex) const {
  std::vector<HistoryMenuItem> back;
  // Walks from the nearest entry to the oldest, so the steps stored when a run begins lead to its
  // nearest entry. The limit counts runs: a 30th run still grows until a different title appears.
  for (int k = 1; m_current - k >= 0; ++k) {
    const std::string& t = Title(m_current - k);
    if (!back.empty() && back.back().title == t) {
      ++back.back().count;
    } else {
      if (static_cast<int>(back.size()) == kMaxHistoryMenuItems) break;
      back.push_back({t, 1, HistoryMenuItem::kBack, k});
    }
  }
  std::vector<HistoryMenuItem> items(back.rbegin(), back.rend());
  std::string currentTitle = m_current >= 0 ? Title(m_current) : cp1255::W("הדף הנוכחי");
  // The nearest backward run merges into the current item when the titles match. Titles A, A, B
  // and a current B give "A" with count 2 and steps 2, then the current "B" with count 2.
  if (!items.empty() && items.back().title == currentTitle) {
    ++items.back().count;
    items.back().kind = HistoryMenuItem::kCurrent;
    items.back().steps = 0;
  } else {
    items.push_back({currentTitle, 1, HistoryMenuItem::kCurrent, 0});
  }
  currentIndex = static_cast<int>(items.size()) - 1;
  int forwardItems = 0;
  for (int k = 1; m_current >= 0 && m_current + k <= m_last; ++k) {
    const std::string& t = Title(m_current + k);
    // The forwardItems test keeps a forward entry with the current title out of the current item,
    // which cannot be chosen to move.
    if (forwardItems > 0 && items.back().title == t) {
      ++items.back().count;
    } else {
      if (forwardItems == kMaxHistoryMenuItems) break;
      items.push_back({t, 1, HistoryMenuItem::kForward, k});
      ++forwardItems;
    }
  }
  return items;
}

bool TabHistory::ChooseFromMenu(const MenuPicker& pick, std::string& location, std::string& title, PageSource& source) {
  if (!pick) return false;
  int currentIndex = -1;
  std::vector<HistoryMenuItem> items = MenuItems(currentIndex);
  int chosen = pick(items, currentIndex);
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return false;
  const HistoryMenuItem& item = items[chosen];
  if (item.kind == HistoryMenuItem::kCurrent) return false;
  bool moved = false;
  // Each step overwrites the three outputs, so they end up describing the chosen entry. The step
  // stands before "|| moved" so that it runs even after an earlier one succeeded.
  for (int i = 0; i < item.steps; ++i)
    moved = (item.kind == HistoryMenuItem::kBack ? Back(location, title, source) : Forward(location, title, source)) ||
            moved;
  return moved;
}

void TabHistory::ForEachSource(const std::function<void(PageSource&)>& visit) {
  // Every slot of the ring, not only the entries in use: none keeps a handle unvisited.
  for (PageSource& source : m_sources) visit(source);
}
