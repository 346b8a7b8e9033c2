// The main window's side of the library contents page: the host through which the page's core
// shows pages and opens books, the page into a pane's tab, the rebuild of open contents pages,
// the drop of tree items on the page, and the organiser of personal subjects.
#include <wx/button.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookTable.h"
#include "personal/ContentsElements.h"
#include "personal/ContentsPage.h"
#include "personal/FavoritesTreeCtrl.h"
#include "personal/UserContents.h"
#include "personal/UserContentsManagerDlg.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"

// Links the core of the library contents page to the main window. Requests from the core reach the
// host object, which turns pane numbers into tab strips and hands the work to the window or the
// book renderer. Building goes the other way: the window settles the pane and tab, then calls the
// core's free function. A drop marks books, adds the marked ones to a subject and rebuilds the
// open contents pages, so the marks are state shared between the first two steps. InitContents
// installs the host and DestroyContents withdraws it.
class CDi7Dlg::ContentsHost : public ContentsPageHost {
 public:
  explicit ContentsHost(CDi7Dlg& dlg) : m_dlg(dlg) {}

  // A negative pane index is raised to 0, so the core gets 0 even when the active pane is not
  // found.
  int ActivePane() override { return std::max(0, m_dlg.PaneIndex(m_dlg.GetActivePane())); }
  int SelectedTab(int pane) override {
    MyCTabCtrl* strip = m_dlg.GetPane(pane);
    return strip ? strip->GetCurSel() : -1;
  }
  std::string TabTitle(int pane, int tab) override {
    MyCTabCtrl* strip = m_dlg.GetPane(pane);
    return strip ? strip->GetTabTitle(tab) : std::string();
  }
  void ShowPage(const std::string& path, const std::string& title, int pane, int tab) override {
    MyCTabCtrl* strip = m_dlg.GetPane(pane);
    if (!strip) return;
    // A tab of its own is named: the page never goes to a new tab.
    if (tab < 0) tab = strip->GetCurSel();
    m_dlg.Navigate(path, title, false, strip, tab);
  }
  void RefreshSettingsList() override { m_dlg.RefreshSettingsList(); }
  void RefreshContentsPages() override { m_dlg.RefreshContentsPages(); }
  void OpenUserContentsManager(int subject) override { m_dlg.OpenUserContentsManager(subject); }
  void OpenWithChosenCommentaries(BookInfo* book, bool ask, int pane) override {
    ::OpenWithChosenCommentaries(book, ask, -1, pane);
  }
  // The leading :: is needed: inside the class the plain name would find this method, not the
  // renderer's function. The string passed first is local and is discarded on return.
  void RenderBook(BookInfo* book, int pane, int tab) override {
    std::string shown;
    ::RenderBook(shown, book, nullptr, pane, tab, 1);
  }
  void GoToBookmark(const std::string& key, int pane) override { m_dlg.GoToBookmark(key, m_dlg.GetPane(pane), false); }
  std::string WriteLinkPage() override { return m_dlg.WriteLinkPage(); }
  void SetNavigationSource(int source) override { g_NavigationSource = source; }

 private:
  CDi7Dlg& m_dlg;
};

namespace {

// The book tree as the personal contents walk it.
class ContentsBookTree : public ContentsTreeView {
 public:
  ContentsBookTree(const CDi7Dlg& dlg, wxTreeCtrl& tree) : m_dlg(dlg), m_tree(tree) {}
  BookTreeItem Root() const override { return Id(m_tree.GetRootItem()); }
  BookTreeItem Parent(BookTreeItem item) const override { return Id(m_tree.GetItemParent(Item(item))); }
  // Collects direct children only, in tree order. The same cookie must go through the whole walk,
  // because wx keeps its place among the siblings in it.
  std::vector<BookTreeItem> Children(BookTreeItem item) const override {
    std::vector<BookTreeItem> out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = m_tree.GetFirstChild(Item(item), cookie); c.IsOk();
         c = m_tree.GetNextChild(Item(item), cookie))
      out.push_back(Id(c));
    return out;
  }
  std::int32_t ItemData(BookTreeItem item) const override { return m_dlg.GetTreeItemData(Item(item)); }

  // An id is the wx item pointer stored as a number, and Item turns it back. It therefore means
  // something only while that item still exists in the tree.
  static BookTreeItem Id(wxTreeItemId item) {
    return item.IsOk() ? reinterpret_cast<BookTreeItem>(item.GetID()) : kNoTreeItem;
  }
  static wxTreeItemId Item(BookTreeItem id) { return wxTreeItemId(reinterpret_cast<void*>(id)); }

 private:
  const CDi7Dlg& m_dlg;
  wxTreeCtrl& m_tree;
};

}  // namespace

void CDi7Dlg::InitContents() {
  if (m_contents) return;
  m_contents = new ContentsHost(*this);
  SetContentsPageHost(m_contents);
  SetEditingContentsSubjectHook([] { return IsEditingContentsSubject(); });
  m_openContentsButton = new wxButton(this, kOpenContentsButtonId, "OpenContents", wxDefaultPosition, wxSize(100, 28));
  m_openContentsButton->SetToolTip(plat::ToWx(ContentsPageTitle()));
  m_openContentsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowContentsPage(); });
  PlaceBandButtons();
}

// The host is withdrawn before it is deleted, so the core is not left with a dangling pointer. If
// another host has been installed meanwhile, that one stays in place. Calling this twice does no
// harm, since the pointer is cleared.
void CDi7Dlg::DestroyContents() {
  if (GetContentsPageHost() == m_contents) SetContentsPageHost(nullptr);
  delete m_contents;
  m_contents = nullptr;
}

// A null pane means the active one, and a pane that PaneIndex does not find counts as index 0. The
// tab is passed on unchanged.
std::string CDi7Dlg::BuildLibraryContentsPage(bool fileOnly, MyCTabCtrl* pane, int tab) {
  if (!pane) pane = GetActivePane();
  int index = PaneIndex(pane);
  if (index < 0) index = 0;
  return ::BuildLibraryContentsPage(fileOnly, index, tab);
}

void CDi7Dlg::ShowContentsPage() {
  MyCTabCtrl* pane = GetActivePane();
  if (!pane) return;
  BuildLibraryContentsPage(false, pane, pane->GetCurSel());
}

// Checks the title first, so files are searched only for tabs that could be contents pages. Each
// match is rebuilt into its own pane and tab.
void CDi7Dlg::RefreshContentsPages() {
  for (MyCTabCtrl* pane : {m_upper, m_lower}) {
    if (!pane) continue;
    for (int tab = 0; tab < pane->GetItemCount(); ++tab) {
      TabPage* page = pane->GetPage(tab);
      // A tab without a page ends this pane's walk; the other pane is still walked.
      if (!page || !page->GetView()) break;
      if (pane->GetTabTitle(tab) != ContentsPageTitle()) continue;
      // Other pages may carry the same title: only a page that holds the marker is rebuilt.
      const std::string file = page->GetView()->GetCurrentFilePath(false);
      if (file.empty() || !LoadFileAndFind(file, kContentsPageMarker, 4000, 0)) continue;
      const int position = GetPageScrollPos(pane, tab);
      SetPageScrollPos(position, pane, tab, true);
      BuildLibraryContentsPage(false, pane, tab);
    }
  }
}

// The dialog works directly on the global subjects through a pointer, so nothing opens until they
// are loaded. ShowModal blocks, which keeps the captured window pointer valid for the refresh
// handler.
void CDi7Dlg::OpenUserContentsManager(int subject) {
  if (!g_UserContentsLoaded) return;
  UserContentsManagerDlg dlg(this);
  dlg.SetSubjects(&g_UserContents, g_UserContentsPath, g_PrivateContentsSize, subject);
  dlg.SetRefreshHandler([this] { RefreshContentsPages(); });
  dlg.ShowModal();
}

// The drop counts only if the selected subject is in range (with 3 subjects, 0 to 2) and the mouse
// is over a pane whose page holds the contents marker. Otherwise nothing is marked or added.
void CDi7Dlg::AddDroppedToContentsSubject(wxTreeItemId item, wxTreeCtrl* tree) {
  const int subject = g_IndexPageSelection;
  if (subject < 0 || subject >= g_PrivateContentsSize || !tree || !item.IsOk()) return;
  MyCTabCtrl* pane = nullptr;
  if (!HitTestPanes(pane, wxGetMousePosition()) || !pane) return;
  TabPage* page = pane->GetPage(-1);
  if (!page || !page->GetView()) return;
  const std::string file = page->GetView()->GetCurrentFilePath(false);
  if (file.empty() || !LoadFileAndFind(file, kContentsPageMarker, 4000, 0)) return;

  // Only the book tree branch can change the depth; a favourite is added with depth 0.
  int depth = 0;
  bool fromFavorites = false;
  if (tree == m_tree) {
    ContentsBookTree view(*this, *m_tree);
    MarkBooksUnderTreeItem(view, ContentsBookTree::Id(item), &depth, 0);
  } else if (tree == static_cast<wxTreeCtrl*>(FavoritesTree())) {
    // The bookmark's id is used only when this flag comes back true. Otherwise the user gets a
    // message and the method returns before marking anything.
    bool remember = false;
    const int id = GetBookmarkBookId(item, remember);
    if (!remember) {
      ShowUserMessage(NotRememberBookmarkMessage(), {}, kMsgOk);
      return;
    }
    MarkBooksWithId(id);
    fromFavorites = true;
  } else {
    return;
  }
  // Runs after the marking, since it works on the marked books, and before the refresh, so that
  // the rebuilt pages include the new entries.
  AddMarkedBooksToSubject(subject, fromFavorites, depth);
  RefreshContentsPages();
}
