// The main window's services: the title with the date, the alarm and the statistics, passing
// notices, the focus hand-over of the poll, the glossary editor following the tree, and the
// forwarding of the services that need no window.
#include "app/Di7DlgServicesUi.h"

#include <wx/treectrl.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/Di7DlgTargumUi.h"
#include "app/FavoritesPanelUi.h"
#include "app/MainCommands.h"
#include "app/MainServices.h"
#include "app/MainTitle.h"
#include "app/PlayerPaneUi.h"
#include "app/SearchBoxUi.h"
#include "authoring/SetDictionaryDlg.h"
#include "calendar/TitleTexts.h"
#include "calendar/ZmanimAlarms.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/Clock.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "search/BibleBookIds.h"
#include "skin/XDialogObject.h"
#include "skin/dialogs/AutoHidePopupMessageDlg.h"

struct CDi7Dlg::ServicesState {
  MainTitle title;
  // The date text changes at midnight and, for the omer count, at 16:00: it is worked out
  // again once a minute rather than on every tick of an alarm.
  std::string date;
  std::int64_t dateMinute = -1;
  GlossaryFollow glossary;
  bool glossaryVisible = false;
};

void CDi7Dlg::ServicesStateDeleter::operator()(ServicesState* state) const {
  // The services that reach the window through handlers go with it.
  SetMainWindowTitleHandler({});
  SetAutoHideMessageHandler({});
  delete state;
}

namespace {

bool IsWindowBelow(const wxWindow* parent, const wxWindow* target) {
  if (parent == target) return true;
  for (const wxWindow* child : parent->GetChildren())
    if (IsWindowBelow(child, target)) return true;
  return false;
}

// Whether the window still exists: one of the top-level windows or below one.
bool IsLiveWindow(const wxWindow* target) {
  for (const wxWindow* top : wxTopLevelWindows)
    if (!top->IsBeingDeleted() && IsWindowBelow(top, target)) return true;
  return false;
}

}  // namespace

void CDi7Dlg::InitServices() {
  if (m_services) return;
  m_services.reset(new ServicesState);

  // Passing notices: a message box, or the popup in developer or co-editor mode without Ctrl.
  InstallAutoHideMessageService({[] { return g_DebugMode; }, [] { return g_CoEditorMode; }});
  SetMainWindowTitleHandler([this](const char* status) { UpdateMainWindowTitle(status); });

  if (m_nav) {
    PollDuties& d = m_nav->hub.Duties();
    d.updateTitle = [this] { UpdateMainWindowTitle(nullptr); };
    d.alarmActive = [] { return !g_AlarmText.empty(); };
    d.alarms = [] { CheckZmanimAlarms(); };
    d.editingModes = [] { return g_DebugMode || g_CoEditorMode; };
    d.targumBackup = [] { TargumDictionary().BackupTargumDictionary(); };
    d.focusHandOver = [this] {
      // The search line's list keeps the focus while it is dropped down.
      if (wxWindow* target = g_FocusAfterTimer; target && !m_searchBox->IsDroppedDown()) {
        // The window may have gone since it was named: only a live one takes the focus.
        if (IsLiveWindow(target)) {
          m_tree->SetFocus();
          m_searchBox->NoteFocusHandOver(target);
          target->SetFocus();
        }
        g_FocusAfterTimer = nullptr;
      }
      if (g_SearchCaretToEndPending) {
        g_SearchCaretToEndPending = false;
        m_searchBox->PutCaretAtEnd();
      }
    };
  }

  // A book chosen in the tree goes to the glossary editor while it follows the tree.
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    event.Skip();
    if (!m_startupComplete || !m_nav || m_nav->selectingTree) return;
    BookInfo* book = GetBookOfTreeItem(event.GetItem());
    if (!book || !book->owner) return;
    if (!m_services->glossary.OnBookSelected(m_services->glossaryVisible)) return;
    const BookRecord& record = *book->owner;
    const std::string& name = book->displayName.empty() ? book->title : book->displayName;
    if (m_setDictionary)
      m_setDictionary->LoadForBook(record.path, GlossaryFilePath(g_UserDataFolder, record.fileName), name);
  });

  UpdateMainWindowTitle(nullptr);
}

char* CDi7Dlg::LoadFileAndFind(const std::string& path, const std::string& text, long long maxBytes,
                               long long extraBytes) {
  return ::LoadFileAndFind(path, text, maxBytes, extraBytes);
}

std::string CDi7Dlg::GetCtrlQueryMarker() const { return CtrlQueryMarker(wxGetKeyState(WXK_CONTROL)); }

void CDi7Dlg::UpdateMainWindowTitle(const char* status) {
  if (!m_services) return;
  ServicesState& s = *m_services;
  const std::int64_t minute = static_cast<std::int64_t>(plat::WallTime()) / 60;
  if (minute != s.dateMinute) {
    s.date = TitleDateText();
    s.dateMinute = minute;
  }
  std::string title;
  if (s.title.Update(status, g_AlarmText, s.date, g_StatisticsTitle, plat::NowMs(), title)) SetTitle(plat::ToWx(title));
}

int CDi7Dlg::MapBibleBookId(int id, bool reverse, bool keepUnknown) const {
  return ::MapBibleBookId(id, reverse, keepUnknown);
}

bool CDi7Dlg::FindNamedBooksList(const std::string& name, std::vector<int>& ids) const {
  auto found = ::FindNamedBooksList(name);
  if (!found) return false;
  ids = std::move(*found);
  return true;
}

SetDictionaryDlg* CDi7Dlg::GlossaryEditor() {
  if (!m_setDictionary) {
    SetDictionaryDlg::Services services;
    services.refreshPage = [] { GlobalRefreshActivePage(); };
    services.visibility = [this](bool visible) { SetGlossaryDialogVisible(visible); };
    m_setDictionary = new SetDictionaryDlg(this, MainToolHost(), std::move(services));
    m_setDictionary->Hide();
  }
  return m_setDictionary;
}

void CDi7Dlg::InitGlossaryEditor() {
  // The maintenance command empties the search text held for the hidden edit first.
  InstallCommandAction(29100, [this](BookInfo*) {
    m_searchInputs.text.clear();
    ShowSearchInputs();
    ShowSetDictionaryDlg();
    return true;
  });
}

void CDi7Dlg::ShowSetDictionaryDlg() { GlossaryEditor()->ShowGlossary(true); }

void CDi7Dlg::SetGlossaryDialogVisible(bool visible) {
  if (m_services) m_services->glossaryVisible = visible;
}

bool CDi7Dlg::IsGlossaryDialogVisible() const { return m_services && m_services->glossaryVisible; }

void CDi7Dlg::RefreshLinkEditPage() {
  const int pane = m_nav ? m_nav->dispatcher.LastLinkEditPane() : -1;
  if (MyCTabCtrl* strip = GetPane(pane)) RefreshPage(strip, -1, 0, true);
  else RefreshActivePage(1);
}

// The page-source edits are the editors' tools': they own the keys F2, Ctrl+E and Ctrl+X, the
// "Lnk" button and the "edlin_" links through what they install. A window without them (tests of
// the window alone) records the call instead.
void CDi7Dlg::MarkSelectionAsLinkBlock() {
  if (const KeyActionHandler* handler = FindKeyAction(KeyAction::kMarkLinkBlock))
    (*handler)({KeyAction::kMarkLinkBlock, 0});
  else if (m_nav) m_nav->targets.RecordToolCall("MarkSelectionAsLinkBlock()");
}

void CDi7Dlg::OnLnkButton() { MarkSelectionAsLinkBlock(); }

void CDi7Dlg::OnlineReplaceSelection(int mode) {
  if (const KeyActionHandler* handler = FindKeyAction(KeyAction::kOnlineReplace))
    (*handler)({KeyAction::kOnlineReplace, mode});
  else if (m_nav) m_nav->targets.RecordToolCall("OnlineReplaceSelection(" + std::to_string(mode) + ")");
}

bool CDi7Dlg::HandleEditLineCommand(const std::string& command, int pane) {
  return m_nav && m_nav->targets.RecordingPageCommandTargets::HandleEditLineCommand(command, pane);
}

bool MainPageCommandTargets::HandleEditLineCommand(const std::string& command, int pane) {
  return m_dlg.HandleEditLineCommand(command, pane);
}

// ---- For the rest of the program -----------------------------------------------------------

wxPoint GetCursorPoint() {
  wxPoint point = wxGetMousePosition();
  return point == wxDefaultPosition ? wxPoint(0, 0) : point;
}

void GlobalEditPageSourceBlock() {
  if (g_MainDlg) g_MainDlg->MarkSelectionAsLinkBlock();
}

void GlobalRefreshLinkEditPage() {
  if (g_MainDlg) g_MainDlg->RefreshLinkEditPage();
}

// ---- What the window's parts in classes of their own ask of it ----------------------------

PollDuties* CDi7Dlg::Duties() { return m_nav ? &m_nav->hub.Duties() : nullptr; }

std::string CDi7Dlg::LastFollowedReference() const {
  return m_nav ? m_nav->dispatcher.LastFollowedReference() : std::string();
}

// ---- What the player pane and the player ask of it -----------------------------------------

PlayerDlg* CDi7Dlg::Player() const { return m_playerPane->Player(); }

bool CDi7Dlg::AutoOpenMedia(const std::string& path) { return m_playerPane->AutoOpenMedia(path); }

void CDi7Dlg::ShowHelpTopic(const std::string& anchor) {
  std::string shown;
  RenderBook(shown, g_HelpBook, anchor.c_str(), PaneIndex(GetActivePane()), -1, 1);
}

void CDi7Dlg::OpenUrlInPane(const std::string& url, const std::string& title) {
  Navigate(url, title.empty() ? url : title, false, nullptr, -1, nullptr, 0);
}

bool CDi7Dlg::CreateLessonBookmarkFile(const std::string& name) { return CreateBookmarkFile(name, true); }

bool CDi7Dlg::IsBookmarksPanelShown() const {
  return FavoritesTree() && FavoritesTree()->IsShownOnScreen() && IsRightPanelShown();
}

// ---- What the favourites panel's callers ask of it ------------------------------------------

FavoritesTreeCtrl* CDi7Dlg::FavoritesTree() const { return m_favorites->Tree(); }

bool CDi7Dlg::GoToBookmark(const std::string& key, MyCTabCtrl* pane, bool newTab) {
  return m_favorites->GoToBookmark(key, pane, newTab);
}

void CDi7Dlg::OpenStartupBookmarks() { m_favorites->OpenStartupBookmarks(); }

void CDi7Dlg::PollBookmarkDownloads() { m_favorites->PollBookmarkDownloads(); }

wxTreeItemId CDi7Dlg::StoreBookmark(const std::string& book, const std::string& key, bool itsALink,
                                    bool rememberLocation, int uniqueId, const std::string& anchor, const char* name,
                                    const char* extra, const std::string& shownAnchor) {
  return m_favorites->StoreBookmark(book, key, itsALink, rememberLocation, uniqueId, anchor, name, extra, shownAnchor);
}

void CDi7Dlg::EditBookmark(wxTreeItemId item, bool flag) { m_favorites->EditBookmark(item, flag); }

void CDi7Dlg::SortBookmarks(int mode) { m_favorites->SortBookmarks(mode); }

bool CDi7Dlg::CreateBookmarkFile(const std::string& shortName, bool open) {
  return m_favorites->CreateBookmarkFile(shortName, open);
}

void CDi7Dlg::OpenBookmarkFile(const char* path) { m_favorites->OpenBookmarkFile(path); }

wxTreeItemId CDi7Dlg::GetNextFavoritesItem(wxTreeItemId item) const { return m_favorites->GetNextFavoritesItem(item); }

int CDi7Dlg::GetBookmarkBookId(wxTreeItemId item, bool& remember) const {
  return m_favorites->GetBookmarkBookId(item, remember);
}

void CDi7Dlg::OnXDialogEvent(XDialogEvent* event) {
  if (event && event->code == XDialogEvent::kActivated && event->object &&
      (event->label == "favorites_page" || event->object->shortName == "favorites_page"))
    m_favorites->ShowFavoritesPage();
  XDialog::OnXDialogEvent(event);
}

void CDi7Dlg::RecordToolCall(const std::string& line) {
  if (m_nav) m_nav->targets.RecordToolCall(line);
}
