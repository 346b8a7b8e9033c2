// The windows that the main window's keys open over its panes: printing the shown page, the
// contents jump, the list of the open tabs, the accessibility mode's key menu and the colour
// picker of the page background.
#include <wx/time.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/Di7Dlg.h"
#include "app/SettingsRows.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/pages/IndexJumpDlg.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "skin/dialogs/SelectColorDlg.h"
#include "skin/dialogs/SpecialAccessKeysDlg.h"
#include "skin/dialogs/TreeSelectionListDlg.h"

namespace {

CHHCtrl* CurrentView(MyCTabCtrl* pane) {
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  return page ? page->GetView() : nullptr;
}

// The keys of the accessibility mode's menu.
constexpr int kKeyF1 = 0x70, kKeyF2 = 0x71, kKeyF3 = 0x72, kKeyF4 = 0x73, kKeyF5 = 0x74, kKeyF6 = 0x75, kKeyF7 = 0x76,
              kKeyF8 = 0x77, kKeyF9 = 0x78, kKeyDigit0 = 0x30;

// How long a book just opened may take to load before its contents dialog is given up.
constexpr int kContentsWaitMs = 20000;
constexpr int kContentsPollMs = 50;
// When the wait for the page began.
wxLongLong g_contentsWaitStart;

}  // namespace

// ---- Printing ------------------------------------------------------------------------------

void CDi7Dlg::PrintActivePage() {
  // Protected printing keeps the pages from the printer.
  if (g_ProtectPrinting) return;
  if (CHHCtrl* view = CurrentView(GetActivePane())) view->OnFilePrint();
}

// ---- The contents jump ---------------------------------------------------------------------

bool CDi7Dlg::OpenContentsJump() {
  MyCTabCtrl* pane = GetActivePane();
  CHHCtrl* view = CurrentView(pane);
  if (!view) return false;
  // The file shown (a history copy of a book's page is the page as shown).
  const std::string path = view->GetCurrentFilePath(false);
  std::string text;
  if (path.empty() || !plat::ReadFile(path, text)) return false;
  IndexJumpDlg dlg(this);
  dlg.pageText = text;
  if (dlg.ShowModal() != wxID_OK || dlg.chosenAnchor.empty()) return false;
  std::string anchor = dlg.chosenAnchor;
  if (anchor[0] == '#') anchor.erase(0, 1);
  pane->GoToNumberedAnchor(anchor, -1);
  view->SetFocus();
  return true;
}

void CDi7Dlg::RequestContentsJump() {
  if (!m_contentsJumpWait) {
    m_contentsJumpWait = std::make_unique<wxTimer>();
    m_contentsJumpWait->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      CHHCtrl* view = CurrentView(GetActivePane());
      const bool loaded = view && view->IsLoadDone(100000);
      if (!loaded && wxGetLocalTimeMillis() - g_contentsWaitStart < kContentsWaitMs) return;
      m_contentsJumpWait->Stop();
      if (loaded) OpenContentsJump();
    });
  }
  g_contentsWaitStart = wxGetLocalTimeMillis();
  m_contentsJumpWait->Start(kContentsPollMs);
}

bool CDi7Dlg::ContentsJumpPending() const { return m_contentsJumpWait && m_contentsJumpWait->IsRunning(); }

// ---- The open tabs -------------------------------------------------------------------------

void CDi7Dlg::ChooseOpenTab() {
  struct Entry {
    MyCTabCtrl* pane;
    int tab;
  };
  std::vector<Entry> entries;
  TreeSelectionListDlg dlg(this);
  MyCTabCtrl* active = GetActivePane();
  for (int p = 0; p < 2; ++p) {
    MyCTabCtrl* pane = GetPane(p);
    if (!pane || (p == 1 && !g_SplitScreen)) continue;
    for (int t = 0; t < pane->GetItemCount() && static_cast<int>(entries.size()) < TreeSelectionListDlg::kMaxItems;
         ++t) {
      if (pane == active && t == pane->GetCurSel()) dlg.initialIndex = static_cast<int>(entries.size());
      dlg.texts[entries.size()] = pane->GetTabTitle(t);
      entries.push_back({pane, t});
    }
  }
  if (entries.empty()) return;
  dlg.count = static_cast<int>(entries.size());
  if (dlg.DoModal() != wxID_OK) return;
  if (dlg.initialIndex < 0 || dlg.initialIndex >= dlg.count) return;
  const Entry& chosen = entries[static_cast<std::size_t>(dlg.initialIndex)];
  SetActivePane(chosen.pane, chosen.tab);
  if (CHHCtrl* view = CurrentView(chosen.pane)) view->SetFocus();
}

// ---- The accessibility mode ----------------------------------------------------------------

void CDi7Dlg::SetAccessibilityMode(bool on) {
  g_ExtendedEscapeMode = on;
  SaveUserConfig();
  RefreshSettingsList();
  // Switched on, the key menu tells the keys at once.
  if (on) CallAfter([this] { ShowAccessKeyMenu(); });
}

void CDi7Dlg::ShowAccessKeyMenu() {
  SpecialAccessKeysDlg dlg(this);
  if (dlg.DoModal() != wxID_OK || dlg.chosenKey == 0) return;
  RunAccessKey(dlg.chosenKey);
}

void CDi7Dlg::RunAccessKey(int key) {
  wxTreeCtrl* tree = m_tree;
  switch (key) {
    case kKeyF1: {
      // The tree closed, its first section selected.
      if (!tree) return;
      tree->SetFocus();
      tree->CollapseAll();
      wxTreeItemIdValue cookie;
      const wxTreeItemId root = tree->GetRootItem();
      const wxTreeItemId first =
          root.IsOk() ? (tree->HasFlag(wxTR_HIDE_ROOT) ? tree->GetFirstChild(root, cookie) : root) : wxTreeItemId();
      if (first.IsOk()) tree->SelectItem(first);
      return;
    }
    case kKeyF2: {
      // The selected book opened, then its contents.
      if (!tree) return;
      const wxTreeItemId item = tree->GetSelection();
      if (!item.IsOk() || !GetBookOfTreeItem(item)) return;
      OpenBookOfTreeItem(item);
      if (CHHCtrl* view = CurrentView(GetActivePane())) view->SetFocus();
      RequestContentsJump();
      return;
    }
    case kKeyF3: OpenContentsJump(); return;
    case kKeyF4:
      if (tree) tree->SetFocus();
      return;
    case kKeyF5:
      if (CHHCtrl* view = CurrentView(GetActivePane())) view->SetFocus();
      return;
    case kKeyF6: ChooseOpenTab(); return;
    case kKeyF7: AddNewTab(); return;
    case kKeyF8: OnRemoveTag(); return;
    case kKeyF9: {
      // The commentaries of the selected combined book chosen, and the book opened with them.
      const wxTreeItemId item = tree ? tree->GetSelection() : wxTreeItemId();
      BookInfo* book = item.IsOk() ? GetBookOfTreeItem(item) : nullptr;
      if (book && book->IsCombined()) OpenWithChosenCommentaries(book, true, -1, m_activePane);
      return;
    }
    case kKeyDigit0: SetAccessibilityMode(false); return;
    default: return;
  }
}

// ---- The page background colour ------------------------------------------------------------

int CDi7Dlg::PickSettingsColor(int column, int row, COLORREF initial, COLORREF* chosen) {
  if (column != SettingsList::kValueColumn || row != SettingsList::RowOfKey("BkColor")) return -1;
  SelectColorDlg dlg(this);
  dlg.color = initial;
  if (dlg.DoModal() != wxID_OK) return 0;
  *chosen = dlg.color;
  return 1;
}
