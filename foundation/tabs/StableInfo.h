// The history record of one page tab: its ring of visits and the ring of copy files its pages
// are shown from. A generated page file is overwritten by the next page of its kind; showing
// every page from a private copy ("his_temp_<id>_<slot>.htm" in the temporary folder) lets the
// tab go back to an earlier page after its file has been overwritten.
#pragma once

#include <string>
#include <string_view>

#include "foundation/tabs/TabHistory.h"

class TabPage;

// Where a record shows its pages: the tab's browser view.
class PageNavigator {
 public:
  virtual ~PageNavigator() = default;
  // Shows url (a URL or a local path, optionally with "#anchor").
  virtual void Navigate2(std::string_view url) = 0;
  // Tells the view that the file at copyPath is a copy of origin.
  virtual void NoteHistoryCopy(std::string_view copyPath, std::string_view origin) = 0;
};

// Copy name ids shared by every record of the process: 1..kMaxCopyIds.
constexpr int kMaxCopyIds = 22000;
// The first free id, marked as taken; 0 when all are taken.
int AllocSlotId();
// Marks an id (1..kMaxCopyIds) free; other values are ignored.
void FreeSlotId(int id);

class StableInfo {
 public:
  // Takes a copy name id and g_MaxHistoryFiles (at least 1) as the number of copy files.
  StableInfo();
  ~StableInfo();
  StableInfo(const StableInfo&) = delete;
  StableInfo& operator=(const StableInfo&) = delete;

  TabPage* page = nullptr;  // the tab page it belongs to (not owned)
  int tabIndex = 0;
  PageNavigator* view = nullptr;  // where its pages are shown (not owned)
  TabHistory history;

  // "<g_TempFolder>/his_temp_<id>_<slot>.htm".
  std::string MakeCopyPath(int slot) const;
  // The copy slot for the next page; when all are in use, the oldest is reused and the
  // visits that still point at it are dropped first.
  int NextCopySlot();
  // Drops from the history the visits up to the newest one that shows the slot's copy.
  void ReleaseCopySlot(int slot);
  // Shows file (with an optional "#anchor"): a local file is copied into the next copy file
  // and the copy is shown, with the anchor; the result is the path shown. Any other text (a
  // URL) is shown as it is, without its anchor. When the record has no copy name id, or the
  // copy cannot be written, the file itself is shown (with the anchor).
  std::string AddPage(std::string_view file);

  int CopyNameId() const { return m_nameId; }
  int CopiesInUse() const { return m_inUse; }
  int CopyCapacity() const { return m_capacity; }

 private:
  int m_nextSlot = 0;
  int m_inUse = 0;
  int m_capacity;
  int m_nameId;
};
