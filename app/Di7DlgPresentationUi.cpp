// The main window's side of a playing presentation: the panes as the playback asks for them
// (PresentationHost), the presentation commands of the player's strip and the jump to a
// presentation bookmark.
#include <wx/display.h>
#include <wx/utils.h>

#include <cstdio>
#include <memory>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookTable.h"
#include "media/PlayerDlg.h"
#include "media/PlayerState.h"
#include "media/PresentationEvent.h"
#include "media/PresentationPlayback.h"
#include "personal/BookmarkFile.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "skin/dialogs/SpecialWarningsMessageDlg.h"

namespace {

using cp1255::W;

// Set at start; cleared for the rest of the run when the user unticks the show-again box.
bool g_ShowPresentationJumpWarning = true;

class MainPresentationHost : public PresentationHost {
 public:
  explicit MainPresentationHost(CDi7Dlg& dlg) : m_dlg(dlg) {}

  MyCTabCtrl* Pane(int panel) { return m_dlg.GetPane(panel == 1 ? 1 : 0); }

  bool IsSecondPaneVisible() override { return g_SplitScreen; }
  void SetSecondPaneVisible(bool shown) override { m_dlg.SetSecondPaneShown(shown); }
  void RelayoutPanes() override { m_dlg.LayoutPanes(false); }
  void ActivatePresentationPane(int panel) override {
    MyCTabCtrl* pane = Pane(panel);
    if (pane == m_dlg.GetActivePane()) return;
    if (panel == 1) m_dlg.LayoutPanes(false);
    m_dlg.SetActivePane(pane);
  }
  void ActivateBookTabInPane(int panel, int bookId) override {
    m_dlg.FindPageByBookIdInPane(bookId, true, Pane(panel));
  }
  void SelectLastTabOfPane(int panel) override {
    if (!g_AutoNewTabActive) return;
    MyCTabCtrl* pane = Pane(panel);
    if (!pane || pane->GetItemCount() == 0) return;
    pane->SetCurSel(pane->GetItemCount() - 1);
    pane->LayoutPages();
  }
  void ShowEventLocation(const std::string& key, int bookId, bool activate, int panel) override {
    MyCTabCtrl* pane = Pane(panel);
    if (bookId != 0) m_dlg.FindPageByBookIdInPane(bookId, activate, pane);
    if (bookId > 60) m_dlg.GoToBookmark(key, m_dlg.GetActivePane(), false);
  }
  void ShowPresentationSlide(int panel, int bookId, const std::string&, const std::string&) override {
    m_dlg.FindPageByBookIdInPane(bookId, true, Pane(panel));
  }
  void MaximizeMainWindowHeight() override {
    if (m_dlg.IsMaximized()) return;
    const int display = wxDisplay::GetFromWindow(&m_dlg);
    const wxRect area = wxDisplay(static_cast<unsigned>(display < 0 ? 0 : display)).GetClientArea();
    const wxRect rect = m_dlg.GetRect();
    if (rect.height < area.height - 16) m_dlg.SetSize(rect.x, area.y, rect.width, area.height);
  }
  std::vector<int> GetPaneBookIds(int panel) override {
    int ids[CDi7Dlg::kMaxPaneBookIds];
    const int count = m_dlg.GetPaneBookIds(Pane(panel), ids);
    return std::vector<int>(ids, ids + count);
  }
  void CloseBookPages(int panel, int bookId) override {
    MyCTabCtrl* pane = Pane(panel);
    if (!pane) return;
    for (int i = pane->GetItemCount() - 1; i >= 0; --i) {
      TabPage* page = pane->GetPage(i);
      if (page && page->pageSource.book && page->pageSource.book->uniqueId == bookId) pane->CloseTab(i, true, true);
    }
  }
  void SetActivePane(int panel) override { m_dlg.SetActivePane(Pane(panel)); }
  bool OpenBookInNewTab(int panel, int bookId) override {
    BookInfo* book = GlobalFindBookByUniqueId(bookId);
    if (!book) return false;
    m_dlg.SetActivePane(Pane(panel));
    GlobalAddNewTab();
    std::string shown;
    return RenderBook(shown, book, nullptr, panel == 1 ? 1 : 0, -1, 1);
  }

 private:
  CDi7Dlg& m_dlg;
};

std::unique_ptr<MainPresentationHost> g_mainPresentationHost;

}  // namespace

void CDi7Dlg::InstallPresentationHost(bool install) {
  if (install) {
    g_mainPresentationHost = std::make_unique<MainPresentationHost>(*this);
    SetPresentationHost(g_mainPresentationHost.get());
  } else if (g_mainPresentationHost) {
    if (GlobalPresentationHost() == g_mainPresentationHost.get()) SetPresentationHost(nullptr);
    g_mainPresentationHost.reset();
  }
}

int CDi7Dlg::FindGlobalSettingsBookmark(bool select) {
  if (!m_favorites) return -1;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) {
    const int index = m_favorites->ItemIndex(item);
    if (index < 0) continue;
    if (BookmarkValue(g_Bookmarks, index, "name").find("tp=3;") == std::string::npos) continue;
    if (select) m_favorites->SelectItem(item);
    return index;
  }
  return -1;
}

void CDi7Dlg::OnPresentationCommand(int code) {
  char text[96];
  const double t = GetPlayerPosition();
  switch (code) {
    case 0:
    case 1: {
      std::snprintf(text, sizeof text, code == 0 ? "@@@@ tm=%1.1f; tp=%d; pa=0;" : "@@@@ tm=%1.1f; tp=%d; pa=1;", t,
                    static_cast<int>(EventTextOrPicture));
      const wxTreeItemId item = StoreBookmark(W("הודעה"), "", false, false, 0, "", nullptr, text);
      if (item.IsOk()) EditBookmark(item, true);
      if (m_player) m_player->ResyncPresentation(code, EventTextOrPicture);
      break;
    }
    case 2:
      // The presentation menu (packages) is not part of the window yet.
      StandIn("ShowPresentationMenu()");
      break;
    case 33: {
      if (FindGlobalSettingsBookmark(true) >= 0) {
        ShowUserMessage(W("הגדרת מצגת כלליות כבר קיימות"), {}, kMsgOk | kMsgRightToLeft);
        if (m_favorites) m_favorites->SetFocus();
        return;
      }
      std::snprintf(text, sizeof text, "@@@@ tm=-1; tp=%d;", static_cast<int>(EventGlobalSettings));
      const wxTreeItemId item = StoreBookmark(W("הגדרות מצגת כלליות"), "", false, false, 0, "", nullptr, text);
      if (item.IsOk()) {
        if (m_favorites) m_favorites->SelectItem(item);
        EditBookmark(item, false);
      }
      if (m_favorites) m_favorites->SetFocus();
      if (m_player) m_player->ResyncPresentation(0, EventGlobalSettings);
      break;
    }
    case 44: {
      std::snprintf(text, sizeof text, "@@@@ tm=%1.1f; tp=%d; sub=0; pa=1;", t, static_cast<int>(EventCloseSecondPanel));
      const wxTreeItemId item = StoreBookmark(W("סגור פנל משני"), "", false, false, 0, "", nullptr, text);
      if (item.IsOk() && m_favorites) m_favorites->SelectItem(item);
      if (m_player) m_player->ResyncPresentation(0, EventCloseSecondPanel);
      break;
    }
    default:
      break;
  }
}

bool CDi7Dlg::PlayPresentationBookmark(const std::string& section, const std::string&, MyCTabCtrl*, bool) {
  if (!m_player) return false;
  const char* stored = g_Bookmarks.GetString(section, "name", "");
  const std::string name = stored ? stored : "";
  if (name.find("@@@@") == std::string::npos) return false;
  PresentationEventInfo event;
  if (!ParsePresentationEvent(name, event)) return false;
  m_player->SetPosition(event.time < 0 ? 0.0 : event.time);
  if (g_PresentationEditMode && g_PresentationSyncOn) {
    m_player->ReapplyPresentation();
  } else if (g_ShowPresentationJumpWarning) {
    const int again = ShowSpecialWarningMessage(
        W("הפעולה לא בוצעה בשלימותה"),
        W("סמניות טקסט ותמונות של מצגת פעילות לגמרי רק במצב עריכת מצגת\r\n\r\nוכן כפתור התאם תוכן לנגינה לחוץ"), 1, 0);
    if (again == 0) g_ShowPresentationJumpWarning = false;
  }
  return true;
}
