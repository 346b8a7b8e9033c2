/*
 * Runs a strip of browser tabs whose TabPage objects hold a view and sometimes an attached window.
 * History records lie in m_history by tab position, so adding or closing a tab must also shift
 * them; GetHistory makes a missing record and renews its links to the page. LayoutPages puts the
 * current view or attached window in the page area and moves other views out of sight. ShowPage
 * hands a page to the tab's record, while MoveInHistory takes a location from the record and sends
 * it to the view.
 */
#include "foundation/tabs/MyCTabCtrl.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include <new>

#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/tabs/TabGlobalsUi.h"
#include "platform/WxText.h"

const char* const kStableInfoAllocMessage = "ERROR: fail to allocate StableInfo !";

namespace {

constexpr int kParkOffset = 15000;
constexpr COLORREF kActiveLinkColor = 0xFF00FF;

wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Where views that are not current wait, out of sight.
wxRect Parked(wxRect r) {
  // A view at (5, 28) waits at (-14995, -14972) with its size unchanged.
  r.Offset(-kParkOffset, -kParkOffset);
  return r;
}

}  // namespace

// ---- TabPage ----------------------------------------------------------------------------

TabPage::TabPage() : m_view(new CHHCtrl) {}

TabPage::~TabPage() {
  CHHCtrl* view = m_view.get();
  if (!view) return;
  // Both pointers lead into this page, which is gone before a view whose destruction is put off,
  // so they are cleared first.
  view->SetTabHistory(nullptr);
  view->SetTabPage(nullptr);
  // A tab may be closed from inside one of its view's script calls (a click or a timer while
  // the call waits for the page): the view goes once that call has returned.
  if (view->GetParent()) view->DestroyWhenUnused();
  else delete view;
}

void TabPage::AttachWindow(wxWindow* window) {
  wxWindow* old = m_attached.get();
  if (window == old) return;
  // The old window is hidden only when it is detached with null; when another window replaces it,
  // its visibility is left to the caller.
  if (window) {
    OnTabPageActivate(window, true);
  } else {
    OnTabPageActivate(old, false);
    if (old) old->Hide();
  }
  m_attached = window;
}

TabVisitContext TabPage::VisitContext() const {
  return TabVisitContext{GetAttachedWindow() != nullptr, title, pageSource};
}

void TabPage::Navigate2(std::string_view url) {
  if (CHHCtrl* view = GetView()) view->Navigate2(url);
}

void TabPage::NoteHistoryCopy(std::string_view copyPath, std::string_view origin) {
  if (CHHCtrl* view = GetView()) view->NoteHistoryCopy(copyPath, origin);
}

bool TabPage::HistoryLog::AddVisit(const std::string& location, TabPage* page) {
  // The strip sets history to null when it frees the record, so a page that lives on without one
  // simply records nothing.
  if (!history || !page) return false;
  TabVisitContext context = page->VisitContext();
  return history->AddVisit(location, &context);
}

// ---- MyCTabCtrl: tabs -------------------------------------------------------------------

MyCTabCtrl::MyCTabCtrl() = default;

MyCTabCtrl::MyCTabCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  Create(parent, id, pos, size);
}

bool MyCTabCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  if (!NiceTabCtrl::Create(parent, id, pos, size)) return false;
  EnsureTabIconsLoaded();
  Bind(EVT_TAB_SELCHANGE, &MyCTabCtrl::OnSelChange, this);
  return true;
}

MyCTabCtrl::~MyCTabCtrl() {
  // The drag and hover globals may still name this strip and would point to a destroyed window.
  if (g_TabDropTarget == this) g_TabDropTarget = nullptr;
  if (g_HoverTabStrip == this) g_HoverTabStrip = nullptr;
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    auto* page = static_cast<TabPage*>(GetItemData(i));
    if (!page) continue;
    // Attached windows are not ours: they must not go down with the strip.
    if (wxWindow* attached = page->GetAttachedWindow(); attached && attached->GetParent() == this) {
      attached->Hide();
      attached->Reparent(GetParent());
    }
    // The history records are members and outlive this body, so their links to the page are
    // cleared before it is deleted.
    ForgetPage(page);
    delete page;
  }
}

void MyCTabCtrl::OnSelChange(wxCommandEvent& event) {
  LayoutPages();
  // Lets other handlers of the selection change run as well.
  event.Skip();
}

// With a null page a new one is made, and deleted again if the tab cannot be added; a page handed
// in is never deleted here, so after a null result it is still the caller's. The result is the
// page now in the tab.
TabPage* MyCTabCtrl::AddTab(const std::string& title, const std::string& text, TabPage* page, int position, bool select,
                            bool insertHistorySlot) {
  (void)text;
  int count = GetItemCount();
  if (count >= kMaxTabs) {
    ShowUserMessage(kTooManyTabsMessage);
    return nullptr;
  }
  int at = TabInsertPosition(position, count, count > 0 ? GetTabTitle(count - 1) : std::string(), g_AutoNewTabActive);
  bool created = page == nullptr;
  if (created) {
    page = new (std::nothrow) TabPage;
    if (!page) return nullptr;
  }
  page->title = title;
  page->tabIndex = at;
  int inserted = InsertItem(at, TabCaption(title, g_ShowCancelButtons), 0, page);
  if (inserted < 0) {
    if (created) delete page;
    return nullptr;
  }
  // InsertItem may settle on another position than the one asked for; what follows must use that
  // one.
  at = page->tabIndex = inserted;
  CHHCtrl* view = page->GetView();
  if (created && view) {
    view->SetTabPage(page);
    // The view becomes a child of the strip's parent, not of the strip, so its rectangles are in
    // the parent's coordinates.
    view->CreateDefault(GetParent(), -1, 0, nullptr, true);
    // Out of sight until the pages are laid out.
    view->SetSize(Parked(GetPageRect()));
    view->Raise();
    Show();
    view->SetPageLinkColors(g_LinkColor, kActiveLinkColor);
  } else if (view && view->GetParent() && view->GetParent() != GetParent()) {
    // A page moved in from a strip with another parent.
    view->Reparent(GetParent());
    view->Raise();
  }
  if (select) {
    SetCurSel(at);
    LayoutPages();
  }
  // Moves the records from this position on up by one, so that they stay with their tabs.
  // RenameTab and RefreshTab pass false: they put a tab back where it was and its record has not
  // moved.
  if (insertHistorySlot) InsertHistorySlot(at);
  // This call also creates the record and links it to the page, so it is needed even when no
  // failure is expected.
  if (!GetHistory(at)) {
    // Without a history record the tab cannot show pages: it is not added.
    DeleteItem(at);
    // Undone only if a slot was inserted above; otherwise the record of another tab would be
    // shifted away.
    if (insertHistorySlot) RemoveHistory(at);
    ForgetPage(page);
    if (created) delete page;
    LayoutPages();
    return nullptr;
  }
  return page;
}

// Cuts the links from the records to a page about to be deleted; the records and their visits
// stay. RemoveHistory looks at record->page, so this must come before the page is freed.
void MyCTabCtrl::ForgetPage(TabPage* page) {
  for (auto& record : m_history) {
    if (record && record->page == page) {
      record->page = nullptr;
      record->view = nullptr;
    }
  }
}

void MyCTabCtrl::CloseTab(int position, bool removeHistory, bool freePage) {
  if (position == -1) position = GetCurSel();
  TabPage* page = GetPage(position);
  if (freePage && page) {
    // An attached window is not owned by the page: it is hidden and detached, not destroyed.
    if (wxWindow* attached = page->GetAttachedWindow()) {
      attached->Hide();
      page->AttachWindow(nullptr);
    }
    ForgetPage(page);
    delete page;
  }
  if (position >= 0 && position < GetItemCount()) {
    DeleteItem(position);
    // With freePage false the page lives on, and RemoveHistory stops it from recording into the
    // freed record.
    if (removeHistory) RemoveHistory(position);
  }
  int count = GetItemCount();
  // The choice is made with the number of tabs left after the removal.
  SetCurSel(TabSelectionAfterClose(position, count, g_AutoNewTabActive));
  LayoutPages();
}

void MyCTabCtrl::RenameTab(const std::string& title, int position) {
  int current = GetCurSel();
  if (position == -1) position = current;
  TabPage* page = GetPage(position);
  if (page) {
    // The caption is fixed when an item is inserted, so the tab is taken out and put in again with
    // the same page. Its history record stays in its slot.
    DeleteItem(position);
    AddTab(title, "", page, position, false, false);
  }
  // Taking out the current tab loses the selection, so the earlier position is selected again.
  SetCurSel(current);
}

void MyCTabCtrl::RefreshTab(int position) {
  int current = GetCurSel();
  if (position == -1) position = current;
  TabPage* page = GetPage(position);
  if (!page) return;
  DeleteItem(position);
  AddTab(page->title, "", page, position, false, false);
  // Taking the current tab out and in again would leave no tab selected.
  if (position == current) SetCurSel(current);
  Refresh();
  Update();
  LayoutPages();
}

TabPage* MyCTabCtrl::GetPage(int position) const {
  if (position == -1) position = GetCurSel();
  return static_cast<TabPage*>(GetItemData(position));
}

std::string MyCTabCtrl::GetTabTitle(int position) const {
  TabPage* page = GetPage(position);
  return page ? page->title : std::string();
}

int MyCTabCtrl::CloseIconAt(const wxPoint& point) const {
  const int cur = GetCurSel();
  auto hits = [&](int i) {
    TabRect r;
    return GetPage(i) && GetDrawnRect(i, r) &&
           IsOnTabCloseIcon(r, GetTabTitle(i), g_ShowCancelButtons, g_AutoNewTabActive, TabPoint{point.x, point.y});
  };
  // The selected tab is drawn over its neighbours.
  if (cur >= 0 && hits(cur)) return cur;
  for (int i = 0; i < GetItemCount(); ++i)
    if (i != cur && hits(i)) return i;
  return -1;
}

// ---- Layout -----------------------------------------------------------------------------

wxRect MyCTabCtrl::GetPageRect() const {
  wxRect r = GetRect();
  // A strip at (0, 0) of 800 by 600 gives a page area at (5, 28) of 790 by 567, in the coordinates
  // of the strip's parent.
  return wxRect(r.x + 5, r.y + 28, r.width - 10, r.height - 33);
}

void MyCTabCtrl::LayoutPages() {
  int cur = GetCurSel();
  bool show = m_pagesVisible;
  wxRect pageRect = GetPageRect();
  for (int i = 0; i < GetItemCount(); ++i) {
    TabPage* page = GetPage(i);
    if (!page) continue;
    CHHCtrl* view = page->GetView();
    wxWindow* attached = page->GetAttachedWindow();
    // A view without a parent has no window yet and cannot be placed.
    if (view && view->GetParent()) {
      // An attached window takes the place of the view, so the current tab's view is parked as
      // well while one is there.
      if (show && i == cur && !attached) {
        view->Show();
        view->SetSize(pageRect);
        // Repainted, not reloaded: a reload would cancel a load just begun and lose the
        // reader's place.
        view->wxWindow::Refresh();
        // Remembers that the view is in the page area, so that a view already parked is not moved
        // again at each layout.
        page->onScreen = true;
      } else if (page->onScreen) {
        // Views that are not current stay alive and shown, out of sight.
        view->SetSize(Parked(pageRect));
        page->onScreen = false;
      }
    }
    if (attached) {
      bool visible = show && i == cur;
      if (!visible && attached->IsShown()) attached->Hide();
      if (visible) {
        // Unlike the views, the attached window is a child of the strip, and its position (6, 30)
        // counts from the strip's corner. In a strip of 800 by 600 it measures 784 by 561.
        if (attached->GetParent() != this) attached->Reparent(this);
        attached->SetSize(6, 30, pageRect.width - 6, pageRect.height + 24 - 30);
        attached->Show();
        attached->Raise();
        attached->Refresh();
      }
    }
  }
}

void MyCTabCtrl::SetPagesVisible(bool visible) {
  // The flag stays in force for later layouts, so selecting a tab while the pages are hidden does
  // not bring one out.
  m_pagesVisible = visible;
  LayoutPages();
}

void MyCTabCtrl::CheckPlacement() {
  wxRect r = GetRect();
  // The views are not children of the strip and do not follow it when it moves, so a changed
  // rectangle calls for a new layout. An unchanged one costs just this comparison.
  if (r != m_placement) {
    m_placement = r;
    LayoutPages();
  }
}

// ---- Pages ------------------------------------------------------------------------------

std::string MyCTabCtrl::ShowPage(const std::string& file, int position, const PageSource* source) {
  // An empty name shows again the file last shown in this strip, whichever tab it was shown in.
  std::string shown = file.empty() ? m_lastFile : file;
  m_lastFile = shown;
  if (position == -1) position = GetCurSel();
  TabPage* page = GetPage(position);
  if (!page) return "";
  page->pageFile = shown;
  // Set before the navigation, because a visit recorded on the way reads the title and source
  // through VisitContext. Without a source the previous one is replaced by an empty one.
  page->pageSource = source ? *source : PageSource{};
  StableInfo* record = GetHistory(position);
  if (!record) {
    page->Navigate2(shown);
    return shown;
  }
  // The name that AddPage returns, not the one asked for, is kept in the page and given to the
  // caller.
  page->pageFile = record->AddPage(shown);
  return page->pageFile;
}

void MyCTabCtrl::ReloadCurrentPage() {
  TabPage* page = GetPage(-1);
  if (!page) return;
  CHHCtrl* view = page->GetView();
  std::string location = view ? view->GetLocationURL() : std::string();
  if (!location.empty()) view->Navigate2(CutAnchor(location));
  // An attached window would cover the reloaded page, so it is detached and the view is laid out
  // in its place.
  if (page->GetAttachedWindow()) {
    page->AttachWindow(nullptr);
    LayoutPages();
  }
}

void MyCTabCtrl::RefreshCurrentPage() {
  TabPage* page = GetPage(-1);
  if (page && page->GetView()) page->GetView()->Refresh();
}

void MyCTabCtrl::InvalidateCurrentPage() {
  TabPage* page = GetPage(-1);
  // The cast picks wxWindow's Refresh, which just repaints; RefreshCurrentPage calls the view's
  // own.
  if (page && page->GetView()) static_cast<wxWindow*>(page->GetView())->Refresh();
}

void MyCTabCtrl::GoToNumberedAnchor(const std::string& anchor, int position) {
  TabPage* page = GetPage(position);
  if (!page) return;
  // The old anchor goes first so that jumps do not pile up: from "page.htm#a" a jump to "b" leads
  // to "page.htm#b". The stored pageFile stays without an anchor.
  page->pageFile = std::string(CutAnchor(page->pageFile));
  page->Navigate2(page->pageFile + "#" + SpacesToB(anchor));
}

std::string MyCTabCtrl::TakeCurrentCommand() {
  TabPage* page = GetPage(-1);
  return page && page->GetView() ? page->GetView()->TakeCommand() : std::string();
}

// Visits the sources of the open tabs first, then those in the history records. The visitor gets
// references and may change what they hold.
void MyCTabCtrl::ForEachPageSource(const std::function<void(PageSource&)>& visit) {
  for (int i = 0; i < GetItemCount(); ++i)
    if (TabPage* page = GetPage(i)) visit(page->pageSource);
  for (auto& record : m_history)
    if (record) record->history.ForEachSource(visit);
}

// ---- Appearance -------------------------------------------------------------------------

void MyCTabCtrl::SetActiveLook(bool active) {
  // Kept because DrawItem reads it at each later painting.
  m_activeLook = active;
  if (active) {
    SetSelectedFill(g_BkColor);
    SetTabColors(0xFF9600);
  } else {
    SetSelectedFill(kNoColor);
    SetTabColors(0xE06E00);
  }
  Refresh();
  Update();
}

void MyCTabCtrl::DrawItem(const TabDrawItem& item) {
  wxDC& dc = *item.dc;
  const TabRect& r = item.rect;
  auto* page = static_cast<TabPage*>(item.data);
  // LayOutTabItem decides places, colours and icon from this input alone; the code after it just
  // paints. An item without a page has an empty title and gets no icon.
  TabItemInput in;
  in.rect = r;
  in.hasPage = page != nullptr;
  if (page) {
    in.title = page->title;
    in.colorMark = page->colorMark;
  }
  in.selected = item.selected;
  in.activeLook = m_activeLook;
  bool activePane = GlobalGetActivePane() == this;
  bool hover = g_HoverTabStrip == this && g_HoverTabIndex == item.item;
  in.iconState = TabIconState(g_TabPressed, item.selected, activePane, hover);
  in.showCancelButtons = g_ShowCancelButtons;
  in.autoNewTab = g_AutoNewTabActive;
  in.dropHere = g_TabDropTarget == this && g_TabDropIndex == item.item;
  in.dropOnLastTab = g_TabDropIndex == GetItemCount() - 1;
  in.dropMarker = g_TabDropMarker;
  in.rightToLeft = IsRightToLeft();
  TabItemLayout out = LayOutTabItem(in);

  // Keeps a long title from running into the next tab.
  wxDCClipper clip(dc, wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  if (out.drawTitle) {
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ToColour(out.titleColor));
    dc.DrawText(plat::ToWx(in.title), out.titleX, out.titleY);
  }
  if (in.hasPage) {
    const wxBitmap& icon = TabIconBitmap(out.icon);
    if (icon.IsOk()) dc.DrawBitmap(icon, r.left + out.icon.dx, r.top + out.icon.dy, true);
  }
  // Without a transparent pen the rectangles below would get an outline. The mark and the drop
  // marker are painted after title and icon and so lie over them.
  dc.SetPen(*wxTRANSPARENT_PEN);
  if (out.drawMark) {
    dc.SetBrush(wxBrush(ToColour(in.colorMark)));
    dc.DrawRectangle(out.mark.left, out.mark.top, out.mark.right - out.mark.left, out.mark.bottom - out.mark.top);
  }
  if (out.drawDrop) {
    dc.SetBrush(wxBrush(ToColour(kTabDropMarkerColor)));
    dc.DrawRectangle(out.drop.left, out.drop.top, out.drop.right - out.drop.left, out.drop.bottom - out.drop.top);
  }
}

// ---- History ----------------------------------------------------------------------------

StableInfo* MyCTabCtrl::GetHistory(int position) {
  // Position -1 means the current tab. A negative position after that gives null silently, one
  // beyond the last slot also shows a message.
  if (position == -1) position = GetCurSel();
  if (position < 0 || position >= kMaxTabs) {
    if (position >= kMaxTabs) ShowUserMessage(kTooManyTabsMessage);
    return nullptr;
  }
  // No record is made for a position without a page.
  if (!GetPage(position)) return nullptr;
  if (!m_history[position]) {
    m_history[position].reset(new (std::nothrow) StableInfo);
    if (!m_history[position]) {
      ShowUserMessage(kStableInfoAllocMessage);
      return nullptr;
    }
  }
  // Done on every call, not just for a new record, because inserting or closing tabs may have
  // changed the record's position or page.
  AttachHistory(position);
  return m_history[position].get();
}

void MyCTabCtrl::AttachHistory(int position) {
  if (position < 0 || position >= kMaxTabs || !m_history[position]) return;
  StableInfo* record = m_history[position].get();
  TabPage* page = GetPage(position);
  record->tabIndex = position;
  record->page = page;
  record->view = page;
  if (!page) return;
  // Points into the record itself. Shifting slots moves the unique_ptr and not the record, so the
  // pointer holds until the record is freed.
  page->m_log.history = &record->history;
  if (CHHCtrl* view = page->GetView()) {
    view->SetTabHistory(&page->m_log);
    view->SetTabPage(page);
  }
}

bool MyCTabCtrl::InsertHistorySlot(int position) {
  if (position < 0 || position >= kMaxTabs) return false;
  // The record pushed out of the last slot belongs to no tab: it is freed.
  if (m_history[kMaxTabs - 1] && m_history[kMaxTabs - 1]->page) {
    TabPage* page = m_history[kMaxTabs - 1]->page;
    if (page->m_log.history == &m_history[kMaxTabs - 1]->history) page->m_log.history = nullptr;
  }
  m_history[kMaxTabs - 1].reset();
  // Runs from the top down so that no record is overwritten: for position 1, slot 2 goes to 3
  // before 1 goes to 2. The freed slot stays empty until GetHistory or PutHistory fills it.
  for (int i = kMaxTabs - 1; i > position; --i) m_history[i] = std::move(m_history[i - 1]);
  m_history[position].reset();
  return true;
}

void MyCTabCtrl::RemoveHistory(int position) {
  if (position < 0 || position >= kMaxTabs) return;
  if (StableInfo* record = m_history[position].get(); record && record->page) {
    // A page that lives on (moved to another strip) stops recording into the freed history.
    if (record->page->m_log.history == &record->history) record->page->m_log.history = nullptr;
  }
  m_history[position].reset();
  // Runs upward to close the gap: after slot 1 is freed, 2 goes to 1, then 3 to 2.
  for (int i = position; i < kMaxTabs - 1; ++i) m_history[i] = std::move(m_history[i + 1]);
  m_history[kMaxTabs - 1].reset();
}

// Hands the record to the caller and closes the gap. Unlike RemoveHistory it leaves the links
// between record and page alone, so they stay usable while the caller keeps the record.
std::unique_ptr<StableInfo> MyCTabCtrl::TakeHistory(int position) {
  if (position < 0 || position >= kMaxTabs) return nullptr;
  std::unique_ptr<StableInfo> record = std::move(m_history[position]);
  for (int i = position; i < kMaxTabs - 1; ++i) m_history[i] = std::move(m_history[i + 1]);
  m_history[kMaxTabs - 1].reset();
  return record;
}

bool MyCTabCtrl::PutHistory(int position, std::unique_ptr<StableInfo> record) {
  // On false the record is freed with the parameter. On success its links still name the former
  // place until GetHistory is called for this position.
  if (!InsertHistorySlot(position)) return false;
  m_history[position] = std::move(record);
  return true;
}

bool MyCTabCtrl::MoveInHistory(int how, const TabHistory::MenuPicker& pick) {
  StableInfo* record = GetHistory(-1);
  if (!record) return false;
  std::string location;
  std::string title;
  PageSource source;
  bool moved = false;
  // Negative goes back, positive forward, and 0 lets the user choose, from the popup menu unless a
  // picker is given. The three outputs are used only after a move.
  if (how < 0) moved = record->history.Back(location, title, source);
  else if (how > 0) moved = record->history.Forward(location, title, source);
  else
    moved =
        record->history.ChooseFromMenu(pick ? pick : TabHistory::MenuPicker(PopUpHistoryMenu), location, title, source);
  if (!moved) return false;
  RenameTab(title, -1);
  TabPage* page = GetPage(-1);
  // True even without a page, since the history has already moved.
  if (!page) return true;
  page->pageSource = source;
  if (!source.book) page->pageSource.owner = nullptr;
  // Goes straight to the view; ShowPage would hand the location to the record's AddPage.
  page->Navigate2(location);
  if (page->GetAttachedWindow()) {
    page->AttachWindow(nullptr);
    LayoutPages();
  }
  return true;
}

bool MyCTabCtrl::GoBack() { return MoveInHistory(-1, {}); }
bool MyCTabCtrl::GoForward() { return MoveInHistory(1, {}); }
bool MyCTabCtrl::GoToHistoryEntry(const TabHistory::MenuPicker& pick) { return MoveInHistory(0, pick); }

// ---- History menu -----------------------------------------------------------------------

wxMenu* BuildHistoryMenu(const std::vector<HistoryMenuItem>& items, int currentIndex) {
  auto* menu = new wxMenu;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    // A line separates neighbours of different kinds. Ids are the index plus one, which
    // PopUpHistoryMenu turns back; a currentIndex outside the list marks nothing.
    if (i > 0 && items[i].kind != items[i - 1].kind) menu->AppendSeparator();
    wxString text = plat::ToWx(HistoryMenuText(items[i]));
    if (i == currentIndex) {
      menu->AppendRadioItem(i + 1, text)->Check(true);
    } else {
      menu->Append(i + 1, text);
    }
  }
  plat::SetMenuRightToLeft(*menu);
  return menu;
}

int PopUpHistoryMenu(const std::vector<HistoryMenuItem>& items, int currentIndex) {
  wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!owner) return -1;
  // A popup menu is not owned by the window it opens on, so it is freed here.
  std::unique_ptr<wxMenu> menu(BuildHistoryMenu(items, currentIndex));
  wxPoint at = owner->ScreenToClient(wxGetMousePosition() + wxPoint(-140, 10));
  int id = owner->GetPopupMenuSelectionFromUser(*menu, plat::RightToLeftMenuPoint(*menu, at, owner));
  // A menu closed without a choice gives wxID_NONE and so -1; id 4 stands for entry 3.
  if (id == wxID_NONE || id < 1 || id > static_cast<int>(items.size())) return -1;
  return id - 1;
}
