// The back-and-forward history of one page tab: a ring of visited locations with the tab's
// title and the book shown at each visit, and the items of the history popup menu.
//
// Text is Windows-1255. Locations are the URLs the browser view reports (program's form).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ConfigFile;
struct BookInfo;
struct BookRecord;

// Which book a page shows: the book handle and the owner reference its handle held when the
// page was shown. Copied as a unit.
struct PageSource {
  BookRecord* owner = nullptr;  // the book handle's owner field
  BookInfo* book = nullptr;     // null: the page shows no book
  bool bookGone = false;        // the page shows a book that has left the table since
  bool operator==(const PageSource&) const = default;
};

// What a visit needs to know of the tab page it happens in.
struct TabVisitContext {
  bool attachedWindow = false;  // another window stands in the tab instead of the view
  std::string title;            // the tab's title now
  PageSource source;            // the page's book now
};

// Largest ring of visits; [General] MaxHistorySteps is forced into 1..kMaxHistorySteps.
constexpr int kMaxHistorySteps = 500;
// Items of the history menu on either side of the current one.
constexpr int kMaxHistoryMenuItems = 30;

// Reads [General] MaxHistorySteps (default "100", forced into 1..500) and MaxHistoryFiles
// (default "32", at least 1) of Config.txt into g_MaxHistorySteps and g_MaxHistoryFiles.
void LoadTabHistorySettings(ConfigFile& config);

// One item of the history menu: a run of neighbouring entries with the same title.
struct HistoryMenuItem {
  enum Kind { kBack, kCurrent, kForward };
  std::string title;
  int count = 1;  // entries the item stands for
  Kind kind = kBack;
  int steps = 0;  // Back or Forward steps to the nearest of them (0 for the current item)
};
// The menu text of an item: the title, followed by two blanks and "(count)" for 2 or more.
std::string HistoryMenuText(const HistoryMenuItem& item);

class TabHistory {
 public:
  // The ring holds g_MaxHistorySteps entries (forced into 1..500), as it is when the history
  // is made; a later change of the setting does not disturb histories that exist.
  TabHistory();

  // Records a visit of location in the tab page page describes. Not recorded: no page, a page
  // with an attached window, the daily-information and daily-study tabs, locations holding
  // "...", "חידון" or "חדש*", the current location again. A visit of the next forward entry
  // moves onto it. A new visit discards the forward entries; a full ring drops its oldest.
  bool AddVisit(std::string_view location, const TabVisitContext* page);

  // One step back or forward; false (nothing changes) at either end.
  bool Back(std::string& location, std::string& title, PageSource& source);
  bool Forward(std::string& location, std::string& title, PageSource& source);

  // Drops the newest entry whose location contains copyName and every older entry (their
  // copy file is about to be overwritten). False when no entry names it.
  bool RemoveCopy(std::string_view copyName);

  // The menu items: up to 30 backward items (oldest first), the current item, up to 30
  // forward items. Neighbouring entries with the same title make one item. currentIndex gets
  // the index of the current item.
  std::vector<HistoryMenuItem> MenuItems(int& currentIndex) const;

  // Shows the menu through pick (it returns the chosen item's index, -1 for none) and moves
  // to the chosen entry. False when nothing was chosen or the current item was.
  using MenuPicker = std::function<int(const std::vector<HistoryMenuItem>& items, int currentIndex)>;
  bool ChooseFromMenu(const MenuPicker& pick, std::string& location, std::string& title, PageSource& source);

  int Last() const { return m_last; }
  int Current() const { return m_current; }
  int RingSize() const { return m_ring; }
  // Entry e (0..Last()).
  const std::string& Location(int e) const { return m_locations[Index(e)]; }
  const std::string& Title(int e) const { return m_titles[Index(e)]; }
  const PageSource& Source(int e) const { return m_sources[Index(e)]; }
  // Calls visit with the book of every entry, so that handles can be re-pointed.
  void ForEachSource(const std::function<void(PageSource&)>& visit);

 private:
  int Index(int e) const { return (e + m_start) % m_ring; }
  void Set(int e, std::string_view location, const TabVisitContext& page);

  int m_ring;
  std::array<std::string, kMaxHistorySteps> m_locations;
  std::array<std::string, kMaxHistorySteps> m_titles;
  std::array<PageSource, kMaxHistorySteps> m_sources;
  int m_last = -1;
  int m_current = -1;
  int m_start = 0;
};
