// The main window's side of a playing presentation: the panes as the playback asks for them
// (PresentationHost), the presentation commands of the player's strip and the jump to a
// presentation bookmark.
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/presentation/PresentationPack.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/text/utils.h"
#include "library/BookTable.h"
#include "media/PlayerDlg.h"
#include "media/PlayerState.h"
#include "media/PresentationEvent.h"
#include "media/PresentationPackage.h"
#include "media/PresentationPlayback.h"
#include "media/PresentationSlide.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "skin/dialogs/SpecialWarningsMessageDlg.h"

namespace {

using cp1255::W;

// Set at start; cleared for the rest of the run when the user unticks the show-again box.
bool g_ShowPresentationJumpWarning = true;

// Carries out the playback's requests on the window's panes. It holds only a reference to the
// window, so InstallPresentationHost(false) has to run before the window goes.
class MainPresentationHost : public PresentationHost {
 public:
  explicit MainPresentationHost(CDi7Dlg& dlg) : m_dlg(dlg) {}

  // Panel 1 is the second pane; every other number, not just 0, means the first.
  MyCTabCtrl* Pane(int panel) { return m_dlg.GetPane(panel == 1 ? 1 : 0); }

  bool IsSecondPaneVisible() override { return g_SplitScreen; }
  void SetSecondPaneVisible(bool shown) override { m_dlg.SetSecondPaneShown(shown); }
  void RelayoutPanes() override { m_dlg.LayoutPanes(false); }
  void ActivatePresentationPane(int panel) override {
    MyCTabCtrl* pane = Pane(panel);
    if (pane == m_dlg.GetActivePane()) return;
    // The second pane is laid out before it is activated. A pane that is already active returns
    // above, so repeated events cost no layout.
    if (panel == 1) m_dlg.LayoutPanes(false);
    m_dlg.SetActivePane(pane);
  }
  void ActivateBookTabInPane(int panel, int bookId) override {
    m_dlg.FindPageByBookIdInPane(bookId, true, Pane(panel));
  }
  void SelectLastTabOfPane(int panel) override {
    if (!g_AutoNewTabActive) return;
    MyCTabCtrl* pane = Pane(panel);
    // The count test keeps the index below from becoming -1. With five tabs, tab 4 is selected.
    if (!pane || pane->GetItemCount() == 0) return;
    pane->SetCurSel(pane->GetItemCount() - 1);
    pane->LayoutPages();
  }
  void ShowEventLocation(const std::string& key, int bookId, bool activate, int panel) override {
    MyCTabCtrl* pane = Pane(panel);
    // Two separate thresholds: 0 means no book, so no tab is looked for, and only numbers above 60
    // also jump to the key. Book 12 just gets its tab, 61 gets the tab and then the jump. The tab
    // comes first, because the jump works in the active pane.
    if (bookId != 0) m_dlg.FindPageByBookIdInPane(bookId, activate, pane);
    if (bookId > 60) m_dlg.GoToBookmark(key, m_dlg.GetActivePane(), false);
  }
  void ActivateBookPage(int bookId) override { m_dlg.FindPageByBookId(bookId, true); }
  void ShowEventBook(const std::string& key, int bookId, bool activate) override {
    // The same two thresholds as in ShowEventLocation, but the tab is looked for without naming a
    // pane.
    if (bookId != 0) m_dlg.FindPageByBookId(bookId, activate);
    if (bookId > 60) m_dlg.GoToBookmark(key, m_dlg.GetActivePane(), false);
  }
  void ShowPresentationSlide(int panel, int bookId, const std::string& content, const std::string& options) override {
    PlayerDlg::ShowPresentationSlide(static_cast<unsigned char>(panel), bookId, content, options);
  }
  void GetMainPaneClientSize(int& width, int& height) override {
    // Zeroed first, so the caller gets 0 by 0 and not leftover values when the pane is missing.
    width = height = 0;
    MyCTabCtrl* pane = Pane(0);
    if (!pane) return;
    const wxSize size = pane->GetClientSize();
    width = size.GetWidth();
    height = size.GetHeight();
  }
  void NavigateSlidePage(int panel, int bookId, const std::string& path) override {
    PageSource source;
    // The source ties the page to its book, which is how CloseBookPages later recognises the tab.
    source.book = GlobalFindBookByUniqueId(bookId);
    GlobalNavigateEx(path, W("הודעה"), Pane(panel), -1, &source);
  }
  void MaximizeMainWindowHeight() override {
    if (m_dlg.IsMaximized()) return;
    const int display = wxDisplay::GetFromWindow(&m_dlg);
    // A window on no display gives a negative index, and the first display is used then. Height
    // grows only when it is more than 16 pixels short: in an area 1040 high, a window of 1000 is
    // stretched and one of 1030 stays. Left edge and width are kept.
    const wxRect area = wxDisplay(static_cast<unsigned>(display < 0 ? 0 : display)).GetClientArea();
    const wxRect rect = m_dlg.GetRect();
    if (rect.height < area.height - 16) m_dlg.SetSize(rect.x, area.y, rect.width, area.height);
  }
  std::vector<int> GetPaneBookIds(int panel) override {
    int ids[CDi7Dlg::kMaxPaneBookIds];
    const int count = m_dlg.GetPaneBookIds(Pane(panel), ids);
    // Only the first count entries were filled; the rest of the array is uninitialised and must
    // not be copied.
    return std::vector<int>(ids, ids + count);
  }
  void CloseBookPages(int panel, int bookId) override {
    MyCTabCtrl* pane = Pane(panel);
    if (!pane) return;
    // Runs from the last tab down, because closing a tab moves the later ones forward. Going up,
    // closing tab 1 would put the old tab 2 in its place and the loop would skip it.
    for (int i = pane->GetItemCount() - 1; i >= 0; --i) {
      TabPage* page = pane->GetPage(i);
      if (page && page->pageSource.book && page->pageSource.book->uniqueId == bookId) pane->CloseTab(i, true, true);
    }
  }
  void SetActivePane(int panel) override { m_dlg.SetActivePane(Pane(panel)); }
  bool OpenBookInNewTab(int panel, int bookId) override {
    BookInfo* book = GlobalFindBookByUniqueId(bookId);
    if (!book) return false;
    // GlobalAddNewTab takes no pane, so the wanted pane is made active first. An unknown book
    // returns before this, leaving panes and tabs as they were.
    m_dlg.SetActivePane(Pane(panel));
    GlobalAddNewTab();
    std::string shown;
    return RenderBook(shown, book, nullptr, panel == 1 ? 1 : 0, -1, 1);
  }

 private:
  CDi7Dlg& m_dlg;
};

// Owns the host between the two calls of InstallPresentationHost; the presentation code is handed
// only a raw pointer.
std::unique_ptr<MainPresentationHost> g_mainPresentationHost;

}  // namespace

void CDi7Dlg::InstallPresentationHost(bool install) {
  if (install) {
    g_mainPresentationHost = std::make_unique<MainPresentationHost>(*this);
    SetPresentationHost(g_mainPresentationHost.get());
    // The reader captures nothing of the window, so it can stay set after the host is removed. A
    // picture with a zero or negative side counts as unreadable.
    SetPictureSizeReader([](const std::string& path, int& width, int& height) {
      const wxSize size = GetPictureSize(path);
      width = size.GetWidth();
      height = size.GetHeight();
      return width > 0 && height > 0;
    });
  } else if (g_mainPresentationHost) {
    // The raw pointer is withdrawn before the object is freed, and only if it is still ours.
    if (GlobalPresentationHost() == g_mainPresentationHost.get()) SetPresentationHost(nullptr);
    g_mainPresentationHost.reset();
  }
}

// Gives the book an empty page of its own in the active pane: the page is written to a path
// derived from a temporary one, then opened with the book as its source. If writing fails, the
// user is told and no tab changes.
void CDi7Dlg::OpenPresentationPanelBook(int bookId) {
  BookInfo* book = GlobalFindBookByUniqueId(bookId);
  if (!book) return;
  const std::string path = SlidePagePathFor(MakeTempHtmlPath());
  if (!WriteEmptyPanelPage(path)) {
    ShowUserMessage(SlideWriteFailureText(), SlideWriteFailureCaption(), kMsgOk | kMsgRightToLeft);
    return;
  }
  PageSource source;
  source.book = book;
  Navigate(path, W("הודעה"), false, GetActivePane(), -1, &source);
}

// Walks the favorites tree and returns the file index of the first bookmark whose name holds
// "tp=3;", or -1. The semicolon keeps a type such as 31 from matching. The number has to stay
// equal to EventGlobalSettings, which command 33 writes into the name.
int CDi7Dlg::FindGlobalSettingsBookmark(bool select) {
  if (!FavoritesTree()) return -1;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) {
    const int index = FavoritesTree()->ItemIndex(item);
    // Tree items without a bookmark index are passed over.
    if (index < 0) continue;
    if (BookmarkValue(g_Bookmarks, index, "name").find("tp=3;") == std::string::npos) continue;
    if (select) FavoritesTree()->SelectItem(item);
    return index;
  }
  return -1;
}

// Writes events as bookmarks whose name text starts with "@@@@", the mark PlayPresentationBookmark
// looks for. The time is rounded to one decimal: code 1 at 75.26 seconds gives "tm=75.3" and
// "pa=1", code 0 gives "pa=0". After storing, the player is told to resync, so that the new event
// takes part in playback.
void CDi7Dlg::OnPresentationCommand(int code) {
  char text[96];
  const double t = GetPlayerPosition();
  switch (code) {
    case 0:
    case 1: {
      std::snprintf(text, sizeof text, code == 0 ? "@@@@ tm=%1.1f; tp=%d; pa=0;" : "@@@@ tm=%1.1f; tp=%d; pa=1;", t,
                    static_cast<int>(EventTextOrPicture));
      const wxTreeItemId item = StoreBookmark(W("הודעה"), "", false, false, 0, "", nullptr, text);
      // The new event has no content yet, so it is opened for editing at once. An invalid item
      // means that nothing was stored.
      if (item.IsOk()) EditBookmark(item, true);
      if (Player()) Player()->ResyncPresentation(code, EventTextOrPicture);
      break;
    }
    case 2: ShowPresentationMenu(); break;
    case 33: {
      // General settings may exist once per bookmark file. A second request selects the existing
      // bookmark and stores nothing.
      if (FindGlobalSettingsBookmark(true) >= 0) {
        ShowUserMessage(W("הגדרת מצגת כלליות כבר קיימות"), {}, kMsgOk | kMsgRightToLeft);
        if (FavoritesTree()) FavoritesTree()->SetFocus();
        return;
      }
      // This event belongs to no moment, hence the time of -1; a jump to it goes to position 0.
      std::snprintf(text, sizeof text, "@@@@ tm=-1; tp=%d;", static_cast<int>(EventGlobalSettings));
      const wxTreeItemId item = StoreBookmark(W("הגדרות מצגת כלליות"), "", false, false, 0, "", nullptr, text);
      if (item.IsOk()) {
        if (FavoritesTree()) FavoritesTree()->SelectItem(item);
        EditBookmark(item, false);
      }
      if (FavoritesTree()) FavoritesTree()->SetFocus();
      if (Player()) Player()->ResyncPresentation(0, EventGlobalSettings);
      break;
    }
    case 44: {
      // Closing the second panel needs no text from the user, so the bookmark is only selected,
      // not opened for editing.
      std::snprintf(text, sizeof text, "@@@@ tm=%1.1f; tp=%d; sub=0; pa=1;", t,
                    static_cast<int>(EventCloseSecondPanel));
      const wxTreeItemId item = StoreBookmark(W("סגור פנל משני"), "", false, false, 0, "", nullptr, text);
      if (item.IsOk() && FavoritesTree()) FavoritesTree()->SelectItem(item);
      if (Player()) Player()->ResyncPresentation(0, EventCloseSecondPanel);
      break;
    }
    default: break;
  }
}

// ---- The presentation menu: packages and the presentation's folders ---------------------------

void CDi7Dlg::ShowPresentationMenu() {
  const bool edit = g_PresentationEditMode;
  const bool developer = g_DebugMode || g_CoEditorMode;
  wxMenu menu;
  auto add = [&](int command, const char* text, bool enabled) {
    menu.Append(command, plat::ToWx(W(text)));
    menu.Enable(command, enabled);
  };
  add(1, "מיין סמניות מצגת לפי זמן", edit);
  add(7, "פתח את תקיית הקבצים הנלווים", edit);
  add(2, "יצר קובץ מצגת", edit);
  add(33, "הגדרות מצגת כלליות", edit);
  menu.AppendSeparator();
  add(4, "פתח את תקיית מצגות שנשמרו", true);
  add(8, "בנה דפית סמניות מהמצגת הטעונה כרגע", edit);
  add(88, "בנה דפית סמניות ממצגת במקום כלשהוא", true);
  if (developer) {
    menu.AppendSeparator();
    add(6, "פתח קבצי מצגת זמניים", true);
    add(5, "פרק מצגת", true);
  }
  plat::SetMenuRightToLeft(menu);
  // The mouse position is in screen coordinates and the popup wants them relative to the window.
  // The shift of 16 right and 16 up is applied before the right-to-left adjustment.
  const wxPoint at = ScreenToClient(wxGetMousePosition()) + wxPoint(16, -16);
  const int command = GetPopupMenuSelectionFromUser(menu, plat::RightToLeftMenuPoint(menu, at, this));
  if (command != wxID_NONE) RunPresentationMenuCommand(command);
}

void CDi7Dlg::RunPresentationMenuCommand(int command) {
  // Edit mode is tested again here, so a command that does not come from the greyed menu is held
  // to the same rule. Commands 4, 5, 6 and 88 work without it.
  const bool edit = g_PresentationEditMode;
  switch (command) {
    case 1:
      if (edit) SortBookmarks(1);
      break;
    case 7:
      if (edit) plat::OpenDocument(GetAttachedFilesFolder(g_BookmarksPath, true));
      break;
    case 2:
      if (edit) BuildPresentationPackageFile();
      break;
    case 33:
      if (edit) OnPresentationCommand(33);
      break;
    case 4:
      plat::MakeFolders(g_PresentationsFolder);
      plat::OpenDocument(g_PresentationsFolder);
      break;
    case 8:
      if (edit) RebuildBookmarksFromPackage(false);
      break;
    case 88: RebuildBookmarksFromPackage(true); break;
    case 6: plat::OpenDocument(g_PresentationsTempFolder); break;
    case 5: {
      // Emptied before unpacking, so that files of an earlier package do not mix with the new
      // ones. This happens before the choice, so cancelling also leaves the folder empty.
      EmptyPresentationFolder(g_PresentationsUnpackFolder);
      const std::optional<std::string> chosen =
          BrowseForFile(true, nullptr, W("בחר מצגת לפירוק").c_str(), nullptr, nullptr);
      if (!chosen || chosen->empty()) break;
      {
        // The inner block ends the busy cursor before the folder is opened.
        wxBusyCursor wait;
        plat::MakeFolders(plat::FolderOf(g_PresentationsUnpackFolder));
        PresentationPack::ExtractTimed(*chosen, g_PresentationsUnpackFolder, true);
      }
      plat::OpenDocument(g_PresentationsUnpackFolder);
      break;
    }
    default: break;
  }
}

// Collects the played media, the bookmark file, its attached folder and its books into one request
// and packs them into the chosen target. It needs a player with a file it can name; cancelling the
// dialog ends it before anything is saved or packed.
void CDi7Dlg::BuildPresentationPackageFile() {
  if (!Player()) return;
  MediaSourceInfo media;
  if (!Player()->GetPlayedFile(media.extension, media.path)) {
    ShowUserMessage(W("לא ניתן לבנות מצגת בשבלב זה, וודא שבחרת קובץ לנגינה"), {}, kMsgOk | kMsgRightToLeft);
    return;
  }
  plat::MakeFolders(g_PresentationsFolder);
  // The extension is held without its dot: "mp4" gives "*.mp4+".
  const std::string filter = "*." + media.extension + "+";
  const std::optional<std::string> chosen =
      BrowseForFile(false, filter.c_str(), W("בחר שם מצגת לשמירה").c_str(), g_PresentationsFolder.c_str(),
                    GetPresentationName(g_BookmarksPath, false).c_str());
  if (!chosen || chosen->empty()) return;
  PackageBuildRequest request;
  request.media = media;
  request.bookmarksPath = g_BookmarksPath;
  request.attachedFolder = GetAttachedFilesFolder(g_BookmarksPath, true);
  request.books = CollectAttachedUserBooks(g_Bookmarks);
  request.tempFolder = g_TempFolder;
  request.target = *chosen;
  // The events as the tree shows them are the ones packed.
  SaveBookmarks();
  // Only failures are reported; a written package ends silently.
  switch (BuildPresentationPackage(request)) {
    case PackageBuildResult::kMediaNotOnDisk:
      ShowUserMessage(W("הפעולה נכשלה, לא ניתן ליצור מצגת מקבצי רשת, יש להורידם תחילה"), {}, kMsgOk | kMsgRightToLeft);
      break;
    case PackageBuildResult::kWriteFailed:
      ShowUserMessage(W("לא ניתן לכתוב את קובץ המצגת:") + "\n" + *chosen, {}, kMsgOk | kMsgRightToLeft | kMsgIconError);
      break;
    case PackageBuildResult::kWritten: break;
  }
}

// Turns a package back into an editable bookmark file: unpack it, create a new file, overwrite
// that with the packed config.txt, move the media and attachments to its folder, then open both.
// With choose false the package is the one the player has loaded.
void CDi7Dlg::RebuildBookmarksFromPackage(bool choose) {
  EmptyPresentationFolder(g_PresentationsUnpackFolder);
  if (!Player()) return;
  std::string package;
  if (!choose) {
    package = Player()->GetPresentationSource();
    if (package.empty()) {
      ShowUserMessage(W("קובץ מצגת לא טעון כרגע - טען מצגת וחזור על הפעולה"), {}, kMsgOk | kMsgRightToLeft);
      return;
    }
  } else {
    const std::optional<std::string> chosen =
        BrowseForFile(true, nullptr, W("בחק מצגת לבניית קובץ סמניות").c_str(), nullptr, nullptr);
    if (!chosen || chosen->empty()) return;
    package = *chosen;
  }
  // A package needs a folder part and a dot in its file name; without either, the work ends here
  // with no message.
  if (package.find_last_of("/\\") == std::string::npos) return;
  const std::string fileName = plat::FileNameOf(package);
  if (fileName.find('.') == std::string::npos) return;
  const std::string name = PackageNameOf(package);
  {
    wxBusyCursor wait;
    plat::MakeFolders(plat::FolderOf(g_PresentationsUnpackFolder));
    PresentationPack::ExtractTimed(package, g_PresentationsUnpackFolder, true);
  }
  // Creating the file makes it the current one, so g_BookmarksPath is read only after this
  // succeeds. If creation fails, the unpacked files are left where they are.
  if (!CreateBookmarkFile(RebuiltBookmarksName(name), true)) return;
  // A copy, so that the steps below keep naming the new file even if the global changes while it
  // is being opened.
  const std::string bookmarksPath = g_BookmarksPath;
  const std::string config = plat::JoinPath(g_PresentationsUnpackFolder, "config.txt");
  if (plat::FileExists(config)) {
    std::string text;
    // If config.txt is missing or cannot be read, the newly created file stays as it is and the
    // media is still placed.
    if (plat::ReadFile(config, text)) plat::WriteFileAtomic(bookmarksPath, text);
  }
  const std::string attached = GetAttachedFilesFolder(bookmarksPath, true);
  const std::string media = PlaceUnpackedPresentationFiles(g_PresentationsUnpackFolder, attached);
  // Opened only after the text has been replaced on disk, so that the tree shows the packed events
  // and not the fresh file.
  OpenBookmarkFile(bookmarksPath.c_str());
  if (!media.empty() && Player()) Player()->OpenMedia(media.c_str(), 0, -1.0f, false);
}

// False means that this is no presentation event or there is no player, and nothing has moved.
// True means that the position was set, even if the event's content could not be shown in full.
bool CDi7Dlg::PlayPresentationBookmark(const std::string& section, const std::string&, MyCTabCtrl*, bool) {
  if (!Player()) return false;
  const char* stored = g_Bookmarks.GetString(section, "name", "");
  const std::string name = stored ? stored : "";
  if (name.find("@@@@") == std::string::npos) return false;
  PresentationEventInfo event;
  if (!ParsePresentationEvent(name, event)) return false;
  // General settings carry a time of -1, which becomes the start of the media.
  Player()->SetPosition(event.time < 0 ? 0.0 : event.time);
  // Text and pictures are applied only with both edit mode and sync on. Otherwise just the
  // position moves, and the user is told so until an answer of 0 turns the notice off for this
  // run.
  if (g_PresentationEditMode && g_PresentationSyncOn) {
    Player()->ReapplyPresentation();
  } else if (g_ShowPresentationJumpWarning) {
    const int again = ShowSpecialWarningMessage(
        W("הפעולה לא בוצעה בשלימותה"),
        W("סמניות טקסט ותמונות של מצגת פעילות לגמרי רק במצב עריכת מצגת\r\n\r\nוכן כפתור התאם תוכן לנגינה לחוץ"), 1, 0);
    if (again == 0) g_ShowPresentationJumpWarning = false;
  }
  return true;
}

void CDi7Dlg::StopPresentationSync(const std::string& reason) {
  if (Player()) Player()->StopContentSync(reason);
}

void CDi7Dlg::NoteMainWindowResize(bool stop, const std::string&) {
  g_PresentationLayoutChanged = true;
  if (stop) StopPresentationSync(W("שינוי גודל"));
}
