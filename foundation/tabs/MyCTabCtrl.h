// The tab strip of one page pane: every tab has a TabPage with its own browser view, so each
// open page keeps its browser, scroll position and history while other tabs are shown. The
// strip adds, renames, refreshes and closes tabs, lays the views out so that only the current
// tab's view is seen (the others stay alive, parked off-screen), lets another window stand in
// a tab instead of its view, shows pages into a tab from the tab's history copies, and draws
// captions and state icons over the tab shapes of NiceTabCtrl.
//
// Text is Windows-1255. The strip owns its tab pages and history records and frees them with
// itself; a page taken out with CloseTab without freeing belongs to the caller until it is
// added to a strip again.
#pragma once

#include <wx/menu.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/browser/HHCTRL.h"
#include "foundation/draw/Color.h"
#include "foundation/tabs/NiceTabCtrl.h"
#include "foundation/tabs/StableInfo.h"
#include "foundation/tabs/TabHistory.h"
#include "foundation/tabs/TabRules.h"

class MyCTabCtrl;

// One tab: its title, its browser view and what it shows.
class TabPage : public PageNavigator {
 public:
  TabPage();
  ~TabPage() override;
  TabPage(const TabPage&) = delete;
  TabPage& operator=(const TabPage&) = delete;

  // A window shown in the tab's area instead of the view; null for none (not owned).
  wxWindow* GetAttachedWindow() const { return m_attached.get(); }
  // Attaches a window (null: detaches). The main window is told of the window shown or, when
  // detaching, of the window hidden; a detached window is hidden. The caller lays the pages out.
  void AttachWindow(wxWindow* window);

  // The tab's browser view (created when the tab is added to a strip).
  CHHCtrl* GetView() const { return m_view.get(); }

  std::string title;              // the tab's title
  int tabIndex = -1;              // the position the tab had when it was last inserted
  bool onScreen = false;          // the view occupies the page rectangle
  std::string pageFile;           // the file last shown through MyCTabCtrl::ShowPage
  PageSource pageSource;          // which book the page shows
  COLORREF colorMark = kNoColor;  // a mark on tabs opened from links (0xFF0000 or 0x0000FF)

  // Where the tab's history records visits (the view's history log).
  TabHistory* GetTabHistory() const { return m_log.history; }
  // What a visit records of the tab now.
  TabVisitContext VisitContext() const;

  // The record's way of showing pages: through the view.
  void Navigate2(std::string_view url) override;
  void NoteHistoryCopy(std::string_view copyPath, std::string_view origin) override;

 private:
  friend class MyCTabCtrl;
  // Passes the view's visits on to the tab's history.
  class HistoryLog : public TabVisitLog {
   public:
    bool AddVisit(const std::string& location, TabPage* page) override;
    TabHistory* history = nullptr;
  };
  wxWeakRef<wxWindow> m_attached;
  wxWeakRef<CHHCtrl> m_view;
  HistoryLog m_log;
};

class MyCTabCtrl : public NiceTabCtrl {
 public:
  MyCTabCtrl();
  MyCTabCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize);
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
  ~MyCTabCtrl() override;

  // ---- Tabs
  // Adds a tab with title (text is not used) for page, or for a new page when page is null,
  // at position (-1: at the end, before a trailing "חדש*" tab when that is kept). select makes
  // it the current tab; insertHistorySlot moves the history records from position on up by
  // one. Returns the page, or null when the tab could not be added (1,000 tabs, no memory);
  // a page made by this call is then freed.
  TabPage* AddTab(const std::string& title, const std::string& text = {}, TabPage* page = nullptr, int position = -1,
                  bool select = true, bool insertHistorySlot = false);
  // Closes a tab (-1: the current one); removeHistory frees its history record and moves the
  // following records down; freePage frees the page and its view, otherwise the caller keeps
  // the page. Selects the tab that takes its place.
  void CloseTab(int position = -1, bool removeHistory = true, bool freePage = true);
  // Gives a tab (-1: the current one) a new title; the current tab stays selected.
  void RenameTab(const std::string& title, int position = -1);
  // Draws a tab again after its title or marks changed; the current tab stays selected.
  void RefreshTab(int position = -1);
  TabPage* GetPage(int position = -1) const;
  std::string GetTabTitle(int position = -1) const;
  // The tab whose close icon lies under a point of the strip, as the tabs are drawn now; -1
  // for none.
  int CloseIconAt(const wxPoint& point) const;

  // ---- Layout
  // The strip's rectangle in its parent, moved in by 5 pixels at the left, the right and the
  // bottom and by 28 at the top: where the current view stands.
  wxRect GetPageRect() const;
  // Shows the current tab's view (or attached window) in the page rectangle; the other views
  // stay alive, parked 15,000 pixels off-screen, and other attached windows are hidden.
  void LayoutPages();
  void SetPagesVisible(bool visible);
  bool GetPagesVisible() const { return m_pagesVisible; }
  // Lays the pages out again when the strip moved or changed size since the last call.
  void CheckPlacement();

  // ---- Pages
  // Shows file (with an optional anchor; empty: the file shown last) in a tab (-1: the
  // current one) from the tab's next history copy. Returns the path shown, empty without a tab.
  std::string ShowPage(const std::string& file, int position = -1, const PageSource* source = nullptr);
  // Goes back to the page of the current tab (without its anchor) and detaches an attached
  // window.
  void ReloadCurrentPage();
  // Reloads the current tab's page.
  void RefreshCurrentPage();
  // Repaints the current tab's view.
  void InvalidateCurrentPage();
  // Jumps to a numbered anchor (blanks read as 'B') of a tab's page.
  void GoToNumberedAnchor(const std::string& anchor, int position = -1);
  // The current tab's pending in-page command, emptied.
  std::string TakeCurrentCommand();

  // Calls visit with the book of every tab and of every entry of the tabs' histories, so
  // that the holders of book handles can re-point them after the table changed.
  void ForEachPageSource(const std::function<void(PageSource&)>& visit);

  // ---- Appearance
  // The active pane's strip shows its selected tab in the page background colour.
  void SetActiveLook(bool active);
  bool GetActiveLook() const { return m_activeLook; }

  // ---- History
  // The history record of a tab (-1: the current one), made on first use and attached to the
  // tab's view; null (with a message) for a position that is not 0..999 or not a tab, or when
  // no record can be made.
  StableInfo* GetHistory(int position = -1);
  void AttachHistory(int position);
  bool InsertHistorySlot(int position);
  void RemoveHistory(int position);
  // A tab's history record taken out of the strip, the following records moving down (as
  // RemoveHistory does, without freeing it), and put back in at a position, the records from
  // there on moving up: a page moved to another position or strip keeps its history. Put the
  // record in before the page's tab is added there (AddTab without a history slot).
  std::unique_ptr<StableInfo> TakeHistory(int position);
  bool PutHistory(int position, std::unique_ptr<StableInfo> record);
  // Move the current tab one step back or forward, or to an entry chosen from the history
  // menu (pick: how the menu is shown; empty: a popup menu at the mouse). False when nothing
  // moved.
  bool GoBack();
  bool GoForward();
  bool GoToHistoryEntry(const TabHistory::MenuPicker& pick = {});

 protected:
  void DrawItem(const TabDrawItem& item) override;

 private:
  bool MoveInHistory(int how, const TabHistory::MenuPicker& pick);
  void ForgetPage(TabPage* page);
  void OnSelChange(wxCommandEvent& event);

  std::array<std::unique_ptr<StableInfo>, kMaxTabs> m_history;
  wxRect m_placement;
  bool m_pagesVisible = false;
  std::string m_lastFile;
  bool m_activeLook = false;
};

// "ERROR: fail to allocate StableInfo !"
extern const char* const kStableInfoAllocMessage;

// The history menu: one item per entry of items (command = index + 1), a separator between
// items of different kinds, the current item checked as a radio item.
wxMenu* BuildHistoryMenu(const std::vector<HistoryMenuItem>& items, int currentIndex);
// Shows that menu at the mouse, 140 pixels to the left and 10 down, over the program's top
// window; the chosen item's index, -1 for none.
int PopUpHistoryMenu(const std::vector<HistoryMenuItem>& items, int currentIndex);
