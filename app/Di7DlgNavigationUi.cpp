// The main window's navigation: pages into panes and tabs, the tree click, back and forward,
// finding and refreshing pages, the in-page commands and the duties of the poll timer.
#include "app/Di7DlgNavigationUi.h"

#include <wx/event.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/DailyLearningPageUi.h"
#include "app/Di7Dlg.h"
#include "app/DiaryPageUi.h"
#include "app/MainServices.h"
#include "app/Navigation.h"
#include "app/SearchBoxUi.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/NiceTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookInfo.h"
#include "media/PlayerState.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "render/ParagraphComments.h"
#include "render/RenderDialogsUi.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/SelectionLists.h"

namespace {

// RefreshPage knows the statistics page by this title alone, so the title must stay equal to the
// one the page's tab carries. It is converted once, on first use, and kept for the run.
const std::string& StatisticsTabTitle() {
  static const std::string title = cp1255::W("מעקב לימוד");
  return title;
}

// Takes a copy of the pane's titles and selected tab for the rules in PlanNavigation and
// FindTitleInPanes, which work on plain data. The copy goes stale as soon as a tab is added,
// closed or renamed, so take a new one for each decision. A null pane gives an empty title list.
PaneTabs TabsOf(const MyCTabCtrl* pane) {
  PaneTabs tabs;
  if (!pane) return tabs;
  for (int i = 0; i < pane->GetItemCount(); ++i) tabs.titles.push_back(pane->GetTabTitle(i));
  tabs.current = pane->GetCurSel();
  return tabs;
}

}  // namespace

// ---- The owners of the in-page commands ----------------------------------------------------

void MainPageCommandTargets::OpenLinkTarget(const SearchHitTarget& target, int pane) {
  // The file shown in the pane goes along as the page the link was followed from. It stays empty
  // when the pane, its page or its view is missing, and the hit is opened all the same.
  std::string page;
  if (MyCTabCtrl* strip = m_dlg.GetPane(pane))
    if (TabPage* p = strip->GetPage(-1); p && p->GetView()) page = p->GetView()->GetCurrentFilePath(false);
  OpenSearchHit(target, page, pane);
}

// CDi7Dlg::GetPaneBook reads a null pane as the active one, so an index for which GetPane gives
// null is answered with the active pane's book.
BookInfo* MainPageCommandTargets::GetPaneBook(int pane) { return m_dlg.GetPaneBook(m_dlg.GetPane(pane)); }

// The leading :: picks the free function. Without it the name would find this method, which would
// then call itself without end.
void MainPageCommandTargets::OnContentsPageCommand(const std::string& command, int pane) {
  ::OnContentsPageCommand(command, pane);
}

// Routes each kind of special page to its builder and returns whether the request was handled. A
// negative pane means the active pane for the diary, the statistics, the contents and the daily
// learning; the quiz and the day information get a null pane and settle it themselves. A new kind
// needs its own branch above the check that turns away the kinds not listed.
bool Di7Navigation::BuildSpecialPage(SpecialPage kind, BookInfo* book, const std::string& anchor, int pane, int tab,
                                     int /*flag*/) {
  if (kind == SpecialPage::kDiary) {
    // The builder reports through this string: left empty, no page was shown and the caller gets
    // false.
    std::string shown;
    dlg.Diary().BuildPage(&shown, book, "", 0, pane >= 0 ? dlg.GetPane(pane) : dlg.GetActivePane(), tab);
    return !shown.empty();
  }
  if (kind == SpecialPage::kQuiz) {
    return dlg.BuildQuizPage(book, pane >= 0 ? dlg.GetPane(pane) : nullptr, tab);
  }
  if (kind == SpecialPage::kStudyStatistics) {
    std::string shown;
    dlg.BuildStudyStatisticsPage(&shown, anchor, false, pane >= 0 ? dlg.GetPane(pane) : dlg.GetActivePane(), tab);
    return !shown.empty();
  }
  if (kind == SpecialPage::kPresentationPanel) {
    // The panel is opened by the book's id, so without a book there is nothing to open.
    if (!book) return false;
    dlg.OpenPresentationPanelBook(book->uniqueId);
    return true;
  }
  if (kind == SpecialPage::kDayInfo) {
    dlg.BuildDayInfoPage(pane >= 0 ? dlg.GetPane(pane) : nullptr, tab);
    return true;
  }
  // Only the two kinds that share the code below get past this line. Both need a real pane, which
  // is why the null check comes after it.
  if (kind != SpecialPage::kLibraryContents && kind != SpecialPage::kDailyLearning) return false;
  MyCTabCtrl* strip = pane >= 0 ? dlg.GetPane(pane) : dlg.GetActivePane();
  if (!strip) return false;
  if (kind == SpecialPage::kDailyLearning) dlg.DailyLearning().BuildPage(book, anchor, strip, tab);
  else dlg.BuildLibraryContentsPage(false, strip, tab);
  return true;
}

void MainPageCommandTargets::OnDailyLearningCommand(const std::string& command, int pane) {
  m_dlg.DailyLearning().OnCommand(command, m_dlg.GetPane(pane));
}

void MainPageCommandTargets::OnDayInfoCommand(const std::string& command, int /*pane*/) {
  m_dlg.OnDayInfoCommand(command.c_str());
}

void MainPageCommandTargets::GoToBookmark(const std::string& key, int pane, bool newTab) {
  m_dlg.GoToBookmark(key, m_dlg.GetPane(pane), newTab);
}

void MainPageCommandTargets::ReopenCurrentTab(int pane) {
  // Tab -1 makes RefreshPage take the selected tab. The last argument is false, so the scroll
  // position is not carried over.
  if (MyCTabCtrl* strip = m_dlg.GetPane(pane)) m_dlg.RefreshPage(strip, -1, 1, false);
}

// ---- The renderer's host -------------------------------------------------------------------

Di7Navigation::Di7Navigation(CDi7Dlg& d, PollDuties duties)
    : dlg(d), targets(d), dispatcher(targets), hub(std::move(duties)), m_start(std::chrono::steady_clock::now()) {
  // From here on the renderer calls back into this object, so the destructor has to withdraw it.
  SetRenderHost(this);
  // The commentary choice's "copy to all" writes the renderer's list of hidden commentaries.
  SetCopyToAllHandler(GlobalSetUndisplayedCommentaries);
}

Di7Navigation::~Di7Navigation() {
  // Withdrawn only if this object is still the host; a host set later by someone else stays in
  // place.
  if (GlobalRenderHost() == this) SetRenderHost(nullptr);
}

std::int64_t Di7Navigation::NowMs() const {
  // Milliseconds since this object was made. The steady clock never runs backwards, so a change of
  // the system time does not upset the poll hub's intervals.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
}

void Di7Navigation::Navigate(const std::string& url, const std::string& title, int pane, int tab,
                             const RenderedPageSource* source) {
  PageSource ps;
  // An owner is passed on only together with a book: a source without a book becomes a pair of
  // nulls. With no source at all, the window gets a null pointer instead of an empty pair.
  if (source) ps = PageSource{source->book ? source->owner : nullptr, source->book};
  dlg.Navigate(url, title, false, dlg.GetPane(pane), tab, source ? &ps : nullptr, 0);
}

int Di7Navigation::ActivePane() const { return dlg.PaneIndex(dlg.GetActivePane()); }

int Di7Navigation::RunSelectionListDialog(const std::string& title, const std::vector<std::string>& names,
                                          std::vector<bool>& checked) {
  // In the accessibility mode the commentaries are chosen in the keyboard tree list.
  if (g_ExtendedEscapeMode) return RunTreeCheckListDialog(&dlg, title, names, checked);
  // The :: is needed because this method hides the free function of the same name, which takes the
  // parent window as an extra first argument.
  return ::RunSelectionListDialog(&dlg, title, names, checked);
}

void Di7Navigation::SetBusyCursor(bool busy) { SetBusyCursorUi(busy); }

bool Di7Navigation::OpenMediaInPlayer(const std::string& path) { return dlg.AutoOpenMedia(path); }

void MainPageCommandTargets::ShowHelpTopic(const std::string& topic) { m_dlg.ShowHelpTopic(topic); }
void MainPageCommandTargets::OpenDownloadManager() { m_dlg.OpenDownloadsManager(false); }

// ---- Set-up and the poll timer -------------------------------------------------------------

void CDi7Dlg::InitNavigation() {
  // A second call does nothing, so the handlers below are not bound twice.
  if (m_nav) return;
  // The duties are handed to the poll hub, which decides at each tick which of them run. They look
  // up m_nav when they are called, not now, so they can be built before the object exists.
  PollDuties d;
  d.skinTick = [this] { XDialog::OnTimer(kPollTimerId); };
  d.pollSearch = [this] { m_searchBox->PollSearchTask(); };
  d.minuteElapsed = [this] { MinuteElapsed(false); };
  d.editorMessage = [this] { ShowEditorSaveNotice(); };
  // Stops the same two timers that PollTick stops by itself while there is no m_nav yet.
  d.stopTimers = [this] {
    KillDialogTimer(kSkinTimerId);
    KillDialogTimer(kPollTimerId);
  };
  d.checkPlacement = [this] {
    m_upper->CheckPlacement();
    m_lower->CheckPlacement();
  };
  d.dispatchCommands = [this] {
    // One command at most is taken from each pane in a round, the upper pane (0) before the lower
    // one (1).
    for (int pane = 0; pane < 2; ++pane) {
      std::string command = GetPane(pane)->TakeCurrentCommand();
      if (!command.empty()) OnPageCommand(command, pane);
    }
  };
  d.tabRequests = [this] {
    std::vector<Di7Navigation::TabRequest> requests;
    // The queue is emptied before the work starts. A request that arrives while these are carried
    // out waits for the next round and does not disturb the loop.
    requests.swap(m_nav->tabRequests);
    for (const Di7Navigation::TabRequest& r : requests) {
      MyCTabCtrl* pane = GetPane(r.pane);
      if (!pane) continue;
      if (r.close) {
        // The index was noted when the request was made and the tabs may have changed since, so it
        // is checked against the present count. With three tabs, 2 is closed and 3 is ignored.
        if (r.tab >= 0 && r.tab < pane->GetItemCount()) pane->CloseTab(r.tab);
      } else {
        pane->AddTab(r.title, {}, nullptr, -1, true, true);
      }
    }
    // Done once after the whole batch, and not at all when there was nothing to do.
    if (!requests.empty()) EnsureNewPageTab();
  };
  d.ensureNewPageTab = [this] { EnsureNewPageTab(); };
  d.closeFloatingTree = [this] { CloseAlternativeTreeIfRequested(); };
  d.openStartupBookmarks = [this] { OpenStartupBookmarks(); };
  d.pollDownloads = [this] { PollBookmarkDownloads(); };
  m_nav = new Di7Navigation(*this, std::move(d));
  // The renderer asks the window's comment store for the comments of the book it renders.
  SetCommentSource(&m_UserComments);

  // A click in the tree opens the book; a tab chosen makes its pane the active one.
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    event.Skip();
    // While selectingTree is set, a change of selection does not open a book.
    if (!m_nav->selectingTree) OpenBookOfTreeItem(event.GetItem());
  });
  // A click on the book that is selected already changes no selection: it opens the book again
  // (a search may have put its results in the book's tab since).
  m_tree->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    const wxTreeItemId item = m_tree->HitTest(event.GetPosition(), flags);
    // The press comes here before the tree has handled it, so GetSelection still gives the old
    // selection. A press on another item is left to the selection handler above; otherwise the
    // book would be opened twice. Presses beside the label and icon do not count.
    if (!item.IsOk() || item != m_tree->GetSelection() ||
        !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON)))
      return;
    // Put off until the tree has finished with the press. The selection is compared again then,
    // because it may have changed in between.
    CallAfter([this, item] {
      if (m_tree && item == m_tree->GetSelection() && !m_nav->selectingTree) OpenBookOfTreeItem(item);
    });
  });
  // A press in a page or on a tab makes its pane the active one.
  Bind(EVT_HHCTRL_PAGE_PRESSED, [this](wxCommandEvent& event) {
    event.Skip();
    // If the event does not come from a page view the cast gives null, and the loop below ends
    // before it looks at a tab.
    auto* view = dynamic_cast<CHHCtrl*>(event.GetEventObject());
    for (MyCTabCtrl* pane : {m_upper, m_lower})
      for (int i = 0; view && i < pane->GetItemCount(); ++i)
        if (pane->GetPage(i) && pane->GetPage(i)->GetView() == view && pane != GetActivePane()) SetActivePane(pane);
  });
  for (MyCTabCtrl* pane : {m_upper, m_lower}) {
    pane->Bind(wxEVT_LEFT_DOWN, [this, pane](wxMouseEvent& event) {
      event.Skip();
      // Skipped for the pane that is active already, which saves repainting both strips on every
      // press.
      if (pane != GetActivePane()) SetActivePane(pane);
    });
    pane->Bind(EVT_TAB_SELCHANGE, [this, pane](wxCommandEvent& event) {
      event.Skip();
      SetActivePane(pane);
      // The new-page tab shows what it offers when it is chosen (once the strip has laid
      // its pages out).
      CallAfter([this, pane] {
        TabPage* page = pane->GetPage(-1);
        // Both conditions are needed: a tab that has a page file already shows something, and an
        // empty tab under another title is waiting for its own page.
        if (page && page->pageFile.empty() && pane->GetTabTitle(-1) == NewTabTitle()) {
          std::string offer =
              g_CreateContentsOnNewPages ? BuildLibraryContentsPage(true, pane, pane->GetCurSel()) : WriteLinkPage();
          // An empty result means there is no offer to show, and the tab is left as it is.
          if (!offer.empty()) pane->ShowPage(offer, -1);
        }
      });
    });
  }
  // The keys, commands and menus (Di7DlgCommandsUi.cpp).
  InitCommands();
  m_dailyLearning->Create();
  InitDayInfo();
}

void CDi7Dlg::DestroyNavigation() {
  // The renderer holds a pointer to this window's comment store, so it is taken back before
  // anything is torn down.
  SetCommentSource(nullptr);
  DestroyDayInfo();
  m_dailyLearning->Destroy();
  DestroyCommands();
  // Deleted after the parts above have been shut down. The pointer is then cleared, because
  // PollTick, DispatchPageCommand and the request methods take a null m_nav to mean that there is
  // no navigation.
  delete m_nav;
  m_nav = nullptr;
}

void CDi7Dlg::PollTick() {
  if (!m_nav) {
    // Early in start-up: the closing guard and the skin's handling only.
    if (g_AppClosing) {
      KillDialogTimer(kSkinTimerId);
      KillDialogTimer(kPollTimerId);
      return;
    }
    XDialog::OnTimer(kPollTimerId);
    return;
  }
  // Only ticks on which the hub really ran are counted in m_pollTicks; those it turned away are
  // not.
  if (m_nav->hub.Tick(g_AppClosing, m_startupComplete, m_nav->NowMs()) == PollHub::TickResult::kRan) ++m_pollTicks;
}

void CDi7Dlg::DispatchPageCommand(const std::string& command, int pane) {
  if (!m_nav) return;
  g_UserActivitySeen = true;
  // The Ctrl key is read at this moment, when the command is dispatched, and not when the link was
  // pressed.
  m_nav->dispatcher.Dispatch(command, pane, wxGetKeyState(WXK_CONTROL));
}

// While m_nav exists the reference points into it, so it must not be kept past DestroyNavigation.
// Without m_nav it refers to a lasting empty list.
const std::vector<std::string>& CDi7Dlg::PageCommandCalls() const {
  static const std::vector<std::string> none;
  return m_nav ? m_nav->targets.calls : none;
}

void CDi7Dlg::RequestNewTab(int pane, const std::string& title) {
  // Only queued here; the tab is added by the tabRequests duty on a later poll. A request made
  // while there is no m_nav is dropped.
  if (m_nav) m_nav->tabRequests.push_back({pane, false, -1, title});
}

void CDi7Dlg::RequestCloseTab(int pane, int tab) {
  // The tab is closed later, from the poll, so the caller may still be running code that belongs
  // to that tab's page.
  if (m_nav) m_nav->tabRequests.push_back({pane, true, tab, {}});
}

// ---- Panes ---------------------------------------------------------------------------------

int CDi7Dlg::PaneIndex(const MyCTabCtrl* pane) const {
  // The null check matters before the panes exist: a null argument would otherwise equal a null
  // m_upper and be taken for pane 0.
  if (pane && pane == m_upper) return 0;
  if (pane && pane == m_lower) return 1;
  return -1;
}

// Makes the pane the active one and, if asked, selects a tab in it. A pane that is neither of the
// two changes nothing. A tab out of range is ignored while the pane still becomes active: with
// three tabs, tab 3 switches the pane and leaves the selection alone.
void CDi7Dlg::SetActivePane(MyCTabCtrl* pane, int tab) {
  int index = PaneIndex(pane);
  if (index < 0) return;
  m_activePane = index;
  m_upper->SetActiveLook(index == 0);
  m_lower->SetActiveLook(index == 1);
  if (tab >= 0 && tab < pane->GetItemCount() && tab != pane->GetCurSel()) {
    pane->SetCurSel(tab);
    // The selected tab has changed, so the pages are laid out again; this is not needed when only
    // the active pane changes.
    pane->LayoutPages();
  }
  m_upper->Refresh();
  m_lower->Refresh();
}

void CDi7Dlg::OnSelectTags(int flag) { SetActivePane(flag ? m_lower : m_upper); }

void CDi7Dlg::OnSplitOld() {
  g_PresentationLayoutChanged = true;
  StopPresentationSync(cp1255::W("פיצול מסך"));
  g_SplitScreen = !g_SplitScreen;
  // With the split off, the lower pane must not stay active, since pages opened without a named
  // pane go to the active one. It is done before the new layout.
  if (!g_SplitScreen && m_activePane == 1) SetActivePane(m_upper);
  LayoutPanes(true);
}

bool CDi7Dlg::IsSecondPaneShown() const { return !g_SplitScreen; }

void CDi7Dlg::SetSecondPaneShown(bool shown) {
  // With nothing to change, the panes are not laid out again.
  if (g_SplitScreen == shown) return;
  g_SplitScreen = shown;
  if (!shown && m_activePane == 1) SetActivePane(m_upper);
  LayoutPanes(true);
}

void CDi7Dlg::ShowSecondPane() {
  g_SplitScreen = false;
  if (m_activePane == 1) SetActivePane(m_upper);
  LayoutPanes(true);
}

void CDi7Dlg::OnRemoveTag() {
  MyCTabCtrl* pane = GetActivePane();
  if (!pane || pane->GetItemCount() == 0) return;
  StopPresentationSync(cp1255::W("סגירת לשונית"));
  // The presentation is stopped first, while the tab still exists. Afterwards EnsureNewPageTab
  // runs, and the layout comes last so that it sees the final set of tabs.
  pane->CloseTab(-1);
  EnsureNewPageTab();
  pane->LayoutPages();
}

void CDi7Dlg::AddNewTab() {
  MyCTabCtrl* pane = GetActivePane();
  if (!pane) return;
  // If the strip refuses the tab, stop here; otherwise the start page would be written over the
  // page of the tab that is selected now.
  if (!pane->AddTab(StartPageTitle(), {}, nullptr, -1, true, true)) return;
  EnsureNewPageTab();
  pane->LayoutPages();
  // The tab shows the start page its title names.
  const std::string start = WriteStartPage(PaneIndex(pane));
  if (!start.empty()) pane->ShowPage(start, -1);
}

// ---- Navigation ----------------------------------------------------------------------------

std::string CDi7Dlg::Navigate(const std::string& url, const std::string& title, bool addEntryPoint, MyCTabCtrl* pane,
                              int tab, const PageSource* source, int flags) {
  // Shows a page in a pane and returns what ShowPage reports, or an empty string when nothing was
  // shown. PlanNavigation decides whether to show it, in which tab, and whether that tab is added
  // or renamed; this method carries the plan out. A null pane means the active one.
  if (!m_upper || !m_lower) return {};
  if (!pane) pane = GetActivePane();
  NavigationRequest request;
  request.title = title;
  request.tab = tab;
  // A request for a new tab comes in through this global, which callers such as ShowWindowAsPage
  // set just before they navigate.
  request.openInNewTab = g_OpenNextPageInNewTab;
  request.exporting = g_ExportingBookHtml != 0;
  NavigationPlan plan = PlanNavigation(request, TabsOf(pane));
  if (!plan.show) return {};
  if (plan.addTab) {
    if (!pane->AddTab(title, {}, nullptr, -1, true, true)) return {};
    // The new tab was added as the selected one, so its index is read back from the strip.
    tab = pane->GetCurSel();
  } else {
    tab = plan.tab;
  }
  if (plan.clearNewTabFlag) g_OpenNextPageInNewTab = false;
  // Renamed first: the visit the view records carries the tab's title.
  if (plan.rename) pane->RenameTab(title, tab);
  // Pages reached through a link get a coloured tab, which is redrawn at once to show it.
  if (TabPage* page = pane->GetPage(tab); page && (flags & kNavigateFromLink)) {
    page->colorMark = 0x0000FF;
    pane->RefreshTab(tab);
  }
  std::string shown = pane->ShowPage(WithEntryPoint(url, addEntryPoint), tab, source);
  EnsureNewPageTab();
  return shown;
}

void CDi7Dlg::OpenBookOfTreeItem(wxTreeItemId item) {
  // Selections made in the tree while the program starts open nothing.
  if (!m_startupComplete || !item.IsOk()) return;
  g_UserActivitySeen = true;
  BookInfo* book = GetBookOfTreeItem(item);
  // A tree item without a book, such as a folder, ends here.
  if (!book) return;
  g_NavigationSource = 1;
  std::string shown;
  RenderBook(shown, book, nullptr, m_activePane, -1, 0);
}

BookInfo* CDi7Dlg::GetPaneBook(MyCTabCtrl* pane) const {
  if (!pane) pane = GetActivePane();
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  // This is the book recorded as the page's source; it is null for a page that was opened without
  // one.
  return page ? page->pageSource.book : nullptr;
}

bool CDi7Dlg::GoBack() {
  MyCTabCtrl* pane = GetActivePane();
  return pane && pane->GoBack();
}

bool CDi7Dlg::GoForward() {
  MyCTabCtrl* pane = GetActivePane();
  return pane && pane->GoForward();
}

// ---- Finding and refreshing pages ----------------------------------------------------------

bool CDi7Dlg::FindPageByTitle(const std::string& title, bool activate, MyCTabCtrl** pane, int* tab) {
  const PaneTabs panes[2] = {TabsOf(m_upper), TabsOf(m_lower)};
  int p = -1, t = -1;
  // On failure the caller's pane and tab are left untouched, so callers set them to null and -1
  // beforehand.
  if (!FindTitleInPanes(panes, title, p, t)) return false;
  if (pane) *pane = GetPane(p);
  if (tab) *tab = t;
  if (activate) SetActivePane(GetPane(p), t);
  return true;
}

bool CDi7Dlg::FindPageByBookIdInPane(int id, bool activate, MyCTabCtrl* pane, int* index) {
  // Id 0 stands for no book, as in GetPaneBookIds, so it never matches a page.
  if (!pane || id == 0) return false;
  for (int i = 0; i < pane->GetItemCount(); ++i) {
    TabPage* page = pane->GetPage(i);
    if (page && page->pageSource.book && page->pageSource.book->uniqueId == id) {
      if (index) *index = i;
      if (activate) SetActivePane(pane, i);
      return true;
    }
  }
  return false;
}

bool CDi7Dlg::FindPageByBookId(int id, bool activate, MyCTabCtrl** pane, int* index) {
  // The lower pane is searched first: a book open in both panes is found in the lower one.
  for (MyCTabCtrl* p : {m_lower, m_upper})
    if (FindPageByBookIdInPane(id, activate, p, index)) {
      if (pane) *pane = p;
      return true;
    }
  return false;
}

bool CDi7Dlg::ActivatePageOfBook(bool refresh, int id) {
  MyCTabCtrl* pane = nullptr;
  int tab = -1;
  // The page is brought to the front by the search itself, before any refresh. The refresh keeps
  // the reader's place.
  if (!FindPageByBookId(id, true, &pane, &tab)) return false;
  if (refresh) RefreshPage(pane, tab, 1, true);
  return true;
}

// Fills the caller's array with the ids of the books in the pane's tabs, in tab order, and returns
// how many were written. Pages without a book are passed over and a book open twice is listed
// twice: tabs with books 5, none and 5 give 5, 5 and a count of 2. Entries beyond the count are
// not touched.
int CDi7Dlg::GetPaneBookIds(MyCTabCtrl* pane, int (&ids)[kMaxPaneBookIds]) const {
  int count = 0;
  if (!pane) return 0;
  for (int i = 0; i < pane->GetItemCount() && count < kMaxPaneBookIds; ++i) {
    TabPage* page = pane->GetPage(i);
    if (page && page->pageSource.book && page->pageSource.book->uniqueId != 0)
      ids[count++] = page->pageSource.book->uniqueId;
  }
  return count;
}

int CDi7Dlg::GetPageScrollPos(MyCTabCtrl* pane, int tab) const {
  if (!pane) pane = GetActivePane();
  TabPage* page = pane ? pane->GetPage(tab) : nullptr;
  // -1 means there is no view to ask. It can be handed on as it is, because SetPageScrollPos
  // refuses negative positions.
  return page && page->GetView() ? page->GetView()->GetScrollTop() : -1;
}

bool CDi7Dlg::SetPageScrollPos(int position, MyCTabCtrl* pane, int tab, bool deferred) {
  if (!pane) pane = GetActivePane();
  TabPage* page = pane ? pane->GetPage(tab) : nullptr;
  if (!page || !page->GetView() || position < 0) return false;
  // A deferred position is left with the view as a pending one, for a page that is about to be
  // loaded; otherwise the present page scrolls at once.
  if (deferred) page->GetView()->SetPendingScroll(position);
  else page->GetView()->SetScrollTop(position);
  return true;
}

// Rebuilds the page of a tab in one of three ways: the statistics page through its own builder, a
// book's page by rendering the book again, and any other page by reloading it, which is done only
// if its tab is the selected one. With a null pane and tab -1 it works on the selected tab of the
// active pane.
void CDi7Dlg::RefreshPage(MyCTabCtrl* pane, int tab, int flags, bool keepPosition) {
  if (!pane) pane = GetActivePane();
  if (!pane) return;
  if (tab < 0) tab = pane->GetCurSel();
  TabPage* page = pane->GetPage(tab);
  if (!page) return;
  const int position = keepPosition ? GetPageScrollPos(pane, tab) : -1;
  // Must come before the rebuilding, so that the position is waiting when the new page loads. A
  // page at 340 is given 340 as its pending scroll; -1, for no position, is skipped.
  if (position >= 0) SetPageScrollPos(position, pane, tab, true);
  // Page builders that run on every opening skip those steps while their page is rebuilt.
  const bool wasRefreshing = g_RefreshingCurrentPage;
  // The old value is put back at the end instead of false, so that a refresh started inside
  // another one does not end the outer one's mark.
  g_RefreshingCurrentPage = true;
  // Tested before the book, so that a statistics page goes to its own builder even if its tab has
  // a book recorded.
  if (pane->GetTabTitle(tab) == StatisticsTabTitle() && m_nav) {
    m_nav->targets.RebuildStatisticsPage(PaneIndex(pane));
  } else if (BookInfo* book = page->pageSource.book) {
    std::string shown;
    RenderBook(shown, book, nullptr, PaneIndex(pane), tab, flags);
  } else if (tab == pane->GetCurSel()) {
    pane->RefreshCurrentPage();
  }
  g_RefreshingCurrentPage = wasRefreshing;
}

void CDi7Dlg::RefreshActivePage(int flags) { RefreshPage(GetActivePane(), -1, flags, true); }

std::string CDi7Dlg::GetActivePageLocation() const {
  MyCTabCtrl* pane = GetActivePane();
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  return page && page->GetView() ? page->GetView()->GetCurrentFilePath(false) : std::string();
}

// ---- The main window's services for the rest of the program --------------------------------

std::string GlobalNavigate(const std::string& url, const std::string& title) {
  // Like the other Global functions below, it may be called while there is no main window; it then
  // returns an empty value and does nothing.
  return g_MainDlg ? g_MainDlg->Navigate(url, title, false) : std::string();
}

std::string GlobalNavigateEx(const std::string& url, const std::string& title, MyCTabCtrl* pane, int tab,
                             const PageSource* source) {
  return g_MainDlg ? g_MainDlg->Navigate(url, title, false, pane, tab, source) : std::string();
}

BookInfo* GlobalGetActivePageBook() { return g_MainDlg ? g_MainDlg->GetPaneBook(nullptr) : nullptr; }

void GlobalRefreshActivePage() {
  if (g_MainDlg) g_MainDlg->RefreshActivePage(1);
}

void GlobalRefreshPage(MyCTabCtrl* pane, int tab, int flags, bool keepPosition) {
  if (g_MainDlg) g_MainDlg->RefreshPage(pane, tab, flags, keepPosition);
}

bool GlobalFindPageByTitle(const std::string& title, bool activate, MyCTabCtrl** pane, int* tab) {
  return g_MainDlg && g_MainDlg->FindPageByTitle(title, activate, pane, tab);
}

int GlobalGetPageScrollPos(MyCTabCtrl* pane, int tab) {
  // Without a window the answer is -1, the same as for a tab that has no view, so callers have one
  // case to check.
  return g_MainDlg ? g_MainDlg->GetPageScrollPos(pane, tab) : -1;
}

bool GlobalSetPageScrollPos(int position, MyCTabCtrl* pane, int tab, bool deferred) {
  return g_MainDlg && g_MainDlg->SetPageScrollPos(position, pane, tab, deferred);
}

std::string GlobalGetActivePageLocation() { return g_MainDlg ? g_MainDlg->GetActivePageLocation() : std::string(); }

void GlobalAddNewTab() {
  if (g_MainDlg) g_MainDlg->AddNewTab();
}
