// The main window's mouse on its tab strips and trees: the tab under the mouse, the close
// icons, dragging a tab within its pane or into the other one, the tab menu on a right
// click, and dragging a tree item onto the library contents page while a personal contents
// subject is edited. The rules live in TabDrag (core); this file feeds them the mouse and
// the strips' geometry, keeps the tab globals the strips draw from, and carries out the
// actions.
#include <wx/cursor.h>
#include <wx/eventfilter.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/TabDrag.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/tabs/TabRules.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace {

TabPoint ToTabPoint(const wxPoint& p) { return TabPoint{p.x, p.y}; }

TabRect ToTabRect(const wxRect& r) { return TabRect{r.x, r.y, r.x + r.width, r.y + r.height}; }

// The title of the library contents page, onto which tree items are dragged.
const std::string& ContentsPageTitle() {
  static const std::string title = cp1255::W("תוכן המאגר");
  return title;
}

// The strips as the drag rules see them, in screen coordinates.
void CollectStrips(const CDi7Dlg& dlg, PaneStrips& out) {
  for (int i = 0; i < 2; ++i) {
    MyCTabCtrl* strip = dlg.GetPane(i);
    PaneStrip& s = out[i];
    s = PaneStrip{};
    if (!strip) continue;
    s.shown = strip->IsShownOnScreen();
    wxRect area = strip->GetScreenRect();
    s.area = ToTabRect(area);
    s.tabRowBottom = area.y + strip->GetDisplayRect().top;
    const wxPoint origin = strip->ClientToScreen(wxPoint(0, 0));
    for (int t = 0; t < strip->GetItemCount(); ++t) {
      TabRect r;
      strip->GetItemRect(t, r);
      s.tabs.push_back(TabRect{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y});
    }
    // As the strip draws its drop marker: while new-tab tabs are kept, nothing goes after
    // the last tab.
    s.lastStaysLast = g_AutoNewTabActive && strip->GetItemCount() > 0;
    s.rightToLeft = strip->IsRightToLeft();
  }
}

}  // namespace

// The window side of the mouse handling. Lives as long as the main window; an event filter
// of its own sees Escape before any window does, so that a drag can be called off from
// wherever the keyboard focus is.
class CDi7Dlg::TabMouseUi : public wxEvtHandler, public wxEventFilter {
 public:
  explicit TabMouseUi(CDi7Dlg& dlg) : m_dlg(dlg) { wxEvtHandler::AddFilter(this); }
  ~TabMouseUi() override {
    wxEvtHandler::RemoveFilter(this);
    g_TabPressed = false;
    EndCapture();
    if (m_treeDrag && m_treeDrag->HasCapture()) m_treeDrag->ReleaseMouse();
  }

  void Watch(MyCTabCtrl* strip) {
    strip->Bind(wxEVT_LEFT_DOWN, &TabMouseUi::OnLeftDown, this);
    strip->Bind(wxEVT_LEFT_UP, &TabMouseUi::OnLeftUp, this);
    strip->Bind(wxEVT_MOTION, &TabMouseUi::OnMotion, this);
    strip->Bind(wxEVT_LEAVE_WINDOW, &TabMouseUi::OnLeave, this);
    strip->Bind(wxEVT_RIGHT_UP, &TabMouseUi::OnRightUp, this);
    strip->Bind(wxEVT_MOUSE_CAPTURE_LOST, &TabMouseUi::OnCaptureLost, this);
  }

  void WatchTree(wxTreeCtrl* tree) {
    if (!tree) return;
    tree->Bind(wxEVT_LEFT_DOWN, &TabMouseUi::OnTreeEvent, this);
    tree->Bind(wxEVT_LEFT_UP, &TabMouseUi::OnTreeEvent, this);
    tree->Bind(wxEVT_MOTION, &TabMouseUi::OnTreeEvent, this);
    tree->Bind(wxEVT_MOUSE_CAPTURE_LOST, &TabMouseUi::OnTreeCaptureLost, this);
  }

  void Strips(PaneStrips& out) const { CollectStrips(m_dlg, out); }

  // The tab globals the strips draw from; the strips whose drawing changed are repainted.
  void Publish() {
    const TabDropSpot& spot = m_mouse.Spot();
    MyCTabCtrl* target = spot.pane >= 0 ? m_dlg.GetPane(spot.pane) : nullptr;
    MyCTabCtrl* hover = m_mouse.HoverPane() >= 0 ? m_dlg.GetPane(m_mouse.HoverPane()) : nullptr;
    const bool changed = g_TabPressed != m_mouse.Pressed() || g_TabDropTarget != target ||
                         g_TabDropIndex != spot.markerTab || g_TabDropMarker != spot.markerRight ||
                         g_HoverTabStrip != hover || g_HoverTabIndex != m_mouse.HoverTab();
    g_TabPressed = m_mouse.Pressed();
    g_TabDropTarget = target;
    g_TabDropIndex = target ? spot.markerTab : -1;
    g_TabDropMarker = target && spot.markerRight;
    g_HoverTabStrip = hover;
    g_HoverTabIndex = hover ? m_mouse.HoverTab() : -1;
    if (changed) {
      for (int i = 0; i < 2; ++i)
        if (MyCTabCtrl* strip = m_dlg.GetPane(i)) strip->Refresh();
    }
  }

  // Escape calls off a drag of a tab or a tree item.
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) && (m_mouse.Pressed() || m_treeDrag) &&
        static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
      CancelDrags();
      return Event_Processed;
    }
    return Event_Skip;
  }

  void CancelDrags() {
    m_mouse.Cancel();
    EndCapture();
    EndTreeDrag();
    Publish();
  }

  // ---- Tree items onto the contents page
  bool TreeDragAllowed() const {
    if (!m_editingContents || !m_editingContents()) return false;
    MyCTabCtrl* pane = m_dlg.GetActivePane();
    return pane && pane->GetTabTitle(-1) == ContentsPageTitle();
  }

  bool OnTreeMouse(wxMouseEvent& event, wxTreeCtrl* tree) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
      if (m_treeDrag || !TreeDragAllowed()) return false;
      int flags = 0;
      wxTreeItemId item = tree->HitTest(event.GetPosition(), flags);
      if (!item.IsOk() || !(flags & wxTREE_HITTEST_ONITEM)) return false;
      m_treeDrag = tree;
      m_treeItem = item;
      if (!tree->HasCapture()) tree->CaptureMouse();
      tree->SetCursor(wxCursor(wxCURSOR_NO_ENTRY));
      // Held back from the tree: a press that starts this drag does not open the book.
      return true;
    }
    if (m_treeDrag != tree) return false;
    MyCTabCtrl* pane = nullptr;
    const bool overPane = m_dlg.HitTestPanes(pane, tree->ClientToScreen(event.GetPosition()));
    if (type == wxEVT_MOTION) {
      tree->SetCursor(wxCursor(overPane ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
      return true;
    }
    if (type == wxEVT_LEFT_UP) {
      wxTreeItemId item = m_treeItem;
      EndTreeDrag();
      if (overPane && item.IsOk()) m_dlg.AddDroppedToContentsSubject(item, tree);
      return true;
    }
    return false;
  }

  void EndTreeDrag() {
    if (wxTreeCtrl* tree = m_treeDrag.get()) {
      m_treeDrag = nullptr;
      if (tree->HasCapture()) tree->ReleaseMouse();
      tree->SetCursor(wxNullCursor);
    }
    m_treeItem = wxTreeItemId();
  }

  bool TreeDragActive() const { return m_treeDrag.get() != nullptr; }

  CDi7Dlg::TabMenuHandler m_menuHandler;
  std::function<bool()> m_editingContents;

 private:
  void OnTreeEvent(wxMouseEvent& event) {
    if (!m_dlg.PreTranslateMessage(event, dynamic_cast<wxTreeCtrl*>(event.GetEventObject()))) event.Skip();
  }

  void OnTreeCaptureLost(wxMouseCaptureLostEvent& event) {
    if (m_treeDrag && m_treeDrag == event.GetEventObject()) EndTreeDrag();
  }

  int PaneOf(wxEvent& event) const { return m_dlg.PaneIndex(dynamic_cast<MyCTabCtrl*>(event.GetEventObject())); }

  void OnLeftDown(wxMouseEvent& event) {
    // The strip selects the tab itself.
    event.Skip();
    const int pane = PaneOf(event);
    MyCTabCtrl* strip = m_dlg.GetPane(pane);
    if (!strip) return;
    const int tab = strip->HitTest(event.GetPosition());
    if (tab < 0) return;
    const bool onIcon = strip->CloseIconAt(event.GetPosition()) == tab;
    const bool draggable = !(g_AutoNewTabActive && strip->GetTabTitle(tab) == NewTabTitle());
    m_mouse.Press(pane, tab, ToTabPoint(strip->ClientToScreen(event.GetPosition())), onIcon, draggable);
    m_pressedPage = strip->GetPage(tab);
    m_captured = strip;
    if (!strip->HasCapture()) strip->CaptureMouse();
    Publish();
  }

  void OnMotion(wxMouseEvent& event) {
    event.Skip();
    const int pane = PaneOf(event);
    MyCTabCtrl* strip = m_dlg.GetPane(pane);
    if (!strip) return;
    if (m_mouse.Pressed()) {
      if (!event.LeftIsDown()) {
        // The release went elsewhere.
        CancelDrags();
        return;
      }
      PaneStrips strips;
      Strips(strips);
      if (m_mouse.Move(ToTabPoint(strip->ClientToScreen(event.GetPosition())), strips)) Publish();
      if (m_mouse.Dragging()) strip->SetCursor(wxCursor(m_mouse.Spot().pane >= 0 ? wxCURSOR_HAND : wxCURSOR_NO_ENTRY));
      return;
    }
    const wxPoint at = event.GetPosition();
    const bool inside = wxRect(strip->GetClientSize()).Contains(at);
    if (m_mouse.SetHover(pane, inside ? strip->HitTest(at) : -1)) Publish();
  }

  void OnLeave(wxMouseEvent& event) {
    event.Skip();
    if (!m_mouse.Pressed() && m_mouse.HoverPane() == PaneOf(event) && m_mouse.SetHover(-1, -1)) Publish();
  }

  void OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (!m_mouse.Pressed()) return;
    MyCTabCtrl* pressed = m_dlg.GetPane(m_mouse.PressedPane());
    MyCTabCtrl* strip = m_dlg.GetPane(PaneOf(event));
    if (!pressed || !strip) {
      CancelDrags();
      return;
    }
    const wxPoint screen = strip->ClientToScreen(event.GetPosition());
    const bool onIcon = pressed->CloseIconAt(pressed->ScreenToClient(screen)) == m_mouse.PressedTab();
    PaneStrips strips;
    Strips(strips);
    TabMouse::Action action = m_mouse.Release(ToTabPoint(screen), strips, onIcon);
    EndCapture();
    Publish();
    // Tabs that other code opened or closed meanwhile: the press no longer names its tab.
    if (pressed->GetPage(action.tab) != m_pressedPage) return;
    if (action.kind == TabMouse::Action::kClose) {
      m_dlg.CloseTabByIcon(pressed, action.tab);
    } else if (action.kind == TabMouse::Action::kMove) {
      m_dlg.MoveTab(pressed, action.tab, m_dlg.GetPane(action.toPane), action.toTab);
    }
  }

  void OnRightUp(wxMouseEvent& event) {
    event.Skip();
    if (m_mouse.Pressed()) return;
    MyCTabCtrl* strip = m_dlg.GetPane(PaneOf(event));
    if (!strip) return;
    const int tab = strip->HitTest(event.GetPosition());
    if (tab < 0) return;
    // The menu's commands work on the active pane's current tab: the tab clicked is chosen
    // as a left click would choose it.
    if (tab != strip->GetCurSel()) {
      strip->SetCurSel(tab);
      wxCommandEvent changed(EVT_TAB_SELCHANGE, strip->GetId());
      changed.SetEventObject(strip);
      changed.SetInt(tab);
      strip->ProcessWindowEvent(changed);
    }
    m_dlg.SetActivePane(strip);
    if (m_menuHandler) m_menuHandler(strip, tab, strip->ClientToScreen(event.GetPosition()));
  }

  void OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_captured = nullptr;
    m_mouse.Cancel();
    Publish();
  }

  void EndCapture() {
    if (MyCTabCtrl* strip = m_captured.get()) {
      m_captured = nullptr;
      if (strip->HasCapture()) strip->ReleaseMouse();
      strip->SetCursor(wxNullCursor);
    }
  }

  CDi7Dlg& m_dlg;
  TabMouse m_mouse;
  wxWeakRef<MyCTabCtrl> m_captured;
  TabPage* m_pressedPage = nullptr;
  wxWeakRef<wxTreeCtrl> m_treeDrag;
  wxTreeItemId m_treeItem;
};

void CDi7Dlg::InitTabMouse() {
  if (m_tabMouse || !m_upper || !m_lower) return;
  m_tabMouse = std::make_shared<TabMouseUi>(*this);
  m_tabMouse->Watch(m_upper);
  m_tabMouse->Watch(m_lower);
  m_tabMouse->WatchTree(m_tree);
  m_tabMouse->m_menuHandler = [this](MyCTabCtrl* pane, int tab, wxPoint at) { ShowTabMenu(pane, tab, at); };
}

void CDi7Dlg::EnableContentsDrag(wxTreeCtrl* tree) {
  if (m_tabMouse && tree && tree != m_tree) m_tabMouse->WatchTree(tree);
}

void CDi7Dlg::SetTabMenuHandler(TabMenuHandler handler) {
  if (m_tabMouse) m_tabMouse->m_menuHandler = std::move(handler);
}

void CDi7Dlg::SetEditingContentsSubjectHook(std::function<bool()> hook) {
  if (m_tabMouse) m_tabMouse->m_editingContents = std::move(hook);
}

bool CDi7Dlg::TreeDragActive() const { return m_tabMouse && m_tabMouse->TreeDragActive(); }

bool CDi7Dlg::PreTranslateMessage(wxMouseEvent& event, wxTreeCtrl* tree) {
  return m_tabMouse && tree && m_tabMouse->OnTreeMouse(event, tree);
}

bool CDi7Dlg::HitTestPanes(MyCTabCtrl*& out, wxPoint screenPoint) const {
  out = nullptr;
  PaneStrips strips;
  CollectStrips(*this, strips);
  int pane = PaneAtPoint(strips, ToTabPoint(screenPoint));
  out = pane >= 0 ? GetPane(pane) : nullptr;
  return out != nullptr;
}

void CDi7Dlg::GetRememberedPointInPane(wxPoint& out, MyCTabCtrl* pane) {
  out = wxPoint(0, 0);
  MyCTabCtrl* under = nullptr;
  const wxPoint mouse = wxGetMousePosition();
  if (pane && HitTestPanes(under, mouse) && under == pane) out = pane->ScreenToClient(mouse);
}

void CDi7Dlg::CloseTabByIcon(MyCTabCtrl* pane, int tab) {
  if (!pane || tab < 0 || tab >= pane->GetItemCount()) return;
  pane->CloseTab(tab);
  EnsureNewPageTab();
  pane->LayoutPages();
}

bool CDi7Dlg::MoveTab(MyCTabCtrl* from, int tab, MyCTabCtrl* to, int position) {
  if (!from || !to || PaneIndex(from) < 0 || PaneIndex(to) < 0) return false;
  TabPage* page = from->GetPage(tab);
  if (!page) return false;
  if (to != from && to->GetItemCount() >= kMaxTabs) {
    ShowUserMessage(kTooManyTabsMessage);
    return false;
  }
  const std::string title = page->title;
  // The page leaves its strip with its history record and goes in at its new place with it:
  // back and forward work there as they did here.
  std::unique_ptr<StableInfo> history = from->TakeHistory(tab);
  from->CloseTab(tab, false, false);
  const int count = to->GetItemCount();
  if (position < 0)
    position = TabInsertPosition(-1, count, count > 0 ? to->GetTabTitle(count - 1) : std::string(), g_AutoNewTabActive);
  position = std::clamp(position, 0, count);
  // A kept new-tab tab stays the last one.
  if (g_AutoNewTabActive && count > 0 && to->GetTabTitle(count - 1) == NewTabTitle() && title != NewTabTitle())
    position = std::min(position, count - 1);
  to->PutHistory(position, std::move(history));
  if (!to->AddTab(title, {}, page, position, true, false)) {
    // Cannot happen with room checked; the page is not lost either way.
    history = to->TakeHistory(position);
    from->PutHistory(tab, std::move(history));
    from->AddTab(title, {}, page, tab, true, false);
    return false;
  }
  if (CHHCtrl* view = page->GetView()) view->Raise();
  SetActivePane(to, position);
  EnsureNewPageTab();
  from->LayoutPages();
  to->LayoutPages();
  return true;
}
