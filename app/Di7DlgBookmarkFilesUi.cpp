// The main window's bookmark files: the list and switching, making, renaming and deleting
// named files, the file menu, the favourites menu and the move menu with their buttons, the
// exchange text through the clipboard, deleting into the recycle bin, sorting, and the
// downloads of bookmarked remote files. The rules are in personal/; this is the window's side.
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

#include "downloads/BookmarkDownloader.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "personal/BookmarkDownloadQueue.h"
#include "personal/BookmarkEditing.h"
#include "personal/BookmarkExchange.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "personal/FavoritesModel.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "skin/dialogs/GetUserTextDlg.h"

namespace {

using cp1255::W;

// Titles longer than this also show as the tooltip of the title object.
constexpr std::size_t kTitleTooltipChars = 15;
// The menus open this far left of and below the mouse.
constexpr int kMenuOffsetX = -140;
constexpr int kMenuOffsetY = 18;

// The favourites menu's commands.
enum FavoritesCommand : int {
  kCmdCheckAll = 0,
  kCmdUncheckAll = 1,
  kCmdCopy = 8,
  kCmdPaste = 9,
  kCmdMove = 10,
  kCmdNewFile = 11,
  kCmdRenameFile = 12,
  kCmdDeleteFile = 13,
  kCmdFloating = 14,
  kCmdRemember = 15,
  kCmdHelp = 16,
  kCmdCleanUp = 20,
  kCmdSortAlpha = 21,
  kCmdSortPresentation = 22,
};
// The file menu's commands beyond the files (1 to count).
constexpr int kFileCmdNew = 258;
constexpr int kFileCmdDelete = 259;
constexpr int kFileCmdRename = 260;
constexpr int kFileCmdRecycleBin = 261;

bool CurrentFileIsFixed() {
  return g_BookmarksFileTitle == GeneralBookmarksTitle() || IsRecycleBinFile(g_BookmarksPath);
}

std::string DeleteFileEntryText() { return W("מחק קובץ סימניות") + ":  " + g_BookmarksFileTitle; }

int ShowMenuAtMouse(wxWindow* owner, const std::vector<MenuEntry>& menu) {
  if (const MainMenuTracker& tracker = InstalledMainMenuTracker()) return tracker(menu);
  const wxPoint mouse = wxGetMousePosition();
  return TrackPopupMenu(owner, menu, wxPoint(mouse.x + kMenuOffsetX, mouse.y + kMenuOffsetY));
}

// The user setting that names the current bookmark file (its file name only: the named files
// lie beside the general one); empty for the general file.
constexpr char kLastBookmarkFileKey[] = "LastBookmarkFile";

// The name stored for the current file: a named file's own name, empty for the general file
// and the recycle bin.
std::string StoredBookmarkFileName() {
  if (g_BookmarksPath.empty() || plat::EqualNoCase(g_BookmarksPath, g_GeneralBookmarksPath) ||
      IsRecycleBinFile(g_BookmarksPath))
    return {};
  return plat::FileNameOf(g_BookmarksPath);
}

}  // namespace

// ---- The list and the current file -----------------------------------------------------------

void CDi7Dlg::RefreshBookmarkFileList() { ::RefreshBookmarkFileList(); }

void CDi7Dlg::OpenBookmarkFile(const char* path) {
  const std::string given = path ? path : "";
  std::string title;
  if (!BookmarkFileTitleOf(given, title)) return;
  const std::string load = given.empty() ? g_GeneralBookmarksPath : given;
  g_BookmarksFileTitle = title;
  SetObjectText("simaniya_name", title);
  g_BookmarksPath = load;
  g_Bookmarks.Load(load);
  SetObjectTooltip("simaniya_name", title.size() > kTitleTooltipChars ? title : std::string());
  FillFavoritesTree();
  // The choice is kept at once, so that the next start shows the same file.
  const std::string stored = StoredBookmarkFileName();
  const char* before = g_UserConfig.GetString("General", kLastBookmarkFileKey, "");
  if (stored != (before ? before : "")) {
    g_UserConfig.SetString("General", kLastBookmarkFileKey, stored);
    SaveUserConfig();
  }
}

void CDi7Dlg::RestoreLastBookmarkFile() {
  const char* stored = g_UserConfig.GetString("General", kLastBookmarkFileKey, "");
  const std::string name = stored ? stored : "";
  // Only a named file beside the general one: the stored name never leads elsewhere.
  const std::string general = plat::FileNameOf(g_GeneralBookmarksPath);
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.size() <= general.size() + 1 ||
      name.compare(0, general.size() + 1, general + ".") != 0)
    return;
  const std::string path = plat::JoinPath(plat::FolderOf(g_GeneralBookmarksPath), name);
  if (!plat::FileExists(path) || IsRecycleBinFile(path)) return;
  OpenBookmarkFile(path.c_str());
}

void CDi7Dlg::OpenNextBookmarkFile() {
  const int next = NextBookmarkFileIndex(g_BookmarkFiles, g_BookmarksPath);
  if (next < 0 || next >= static_cast<int>(g_BookmarkFiles.size())) return;
  OpenBookmarkFile(g_BookmarkFiles[static_cast<std::size_t>(next)].path.c_str());
}

void CDi7Dlg::OnNextBookmarkFile() {
  if (g_BookmarkFiles.empty()) RefreshBookmarkFileList();
  OpenNextBookmarkFile();
}

bool CDi7Dlg::CreateBookmarkFile(const std::string& shortName, bool open) {
  if (!IsValidShortName(shortName)) {
    ShowUserMessage(W("יצירת קובץ הסימניות נכשלה - השתמש רק באותיות או ספרות"));
    return false;
  }
  const std::string path =
      MakeNamedBookmarkPath(g_GeneralBookmarksPath, BookmarkFileClock(), shortName);
  if (!plat::WriteFileAtomic(path, "")) {
    ShowUserMessage(W("יצירת קובץ הסימניות נכשלה - השתמש רק באותיות או ספרות"));
    return false;
  }
  RefreshBookmarkFileList();
  if (open) {
    OpenBookmarkFile(path.c_str());
    if (XDialogObject* page = FindObject("favorites_page", false, true)) ActivateObject(page, false, 0, true);
    ShowFavoritesPage();
  }
  return true;
}

void CDi7Dlg::AskNewBookmarkFile() {
  std::string text = W("קובץ סימניות חדש");
  if (!askUserText) {
    GetUserTextDlg dlg(this);
    dlg.caption = W("בחר שם (קצר) לקובץ סימניות");
    dlg.text = text;
    if (dlg.DoModal() != wxID_OK) return;
    text = dlg.text;
  } else if (!askUserText(W("בחר שם (קצר) לקובץ סימניות"), text)) {
    return;
  }
  CreateBookmarkFile(text, true);
}

void CDi7Dlg::RenameBookmarkFile() {
  if (CurrentFileIsFixed()) return;
  const std::string oldFolder = GetAttachedFilesFolder(g_BookmarksPath, false);
  std::string text = g_BookmarksFileTitle;
  bool ok = false;
  if (!askUserText) {
    GetUserTextDlg dlg(this);
    dlg.caption = W("בחר שם חדש לקובץ הסימניות");
    dlg.text = text;
    ok = dlg.DoModal() == wxID_OK;
    text = dlg.text;
  } else {
    ok = askUserText(W("בחר שם חדש לקובץ הסימניות"), text);
  }
  if (ok) {
    const std::string path = IsValidShortName(text)
                                 ? MakeNamedBookmarkPath(g_GeneralBookmarksPath, BookmarkFileClock(), text)
                                 : std::string();
    if (path.empty() || !plat::RenameFile(g_BookmarksPath, path))
      ShowUserMessage(W("שינוי השם נכשל - השתמש רק באותיות או ספרות"));
    else {
      OpenBookmarkFile(path.c_str());
      if (!oldFolder.empty() && plat::FolderExists(oldFolder))
        plat::RenameFile(oldFolder, GetAttachedFilesFolder(path, false));
    }
  }
  RefreshBookmarkFileList();
}

void CDi7Dlg::DeleteBookmarkFile() {
  if (CurrentFileIsFixed()) return;
  const std::string folder = GetAttachedFilesFolder(g_BookmarksPath, false);
  const bool attached = FolderHoldsFiles(folder);
  std::string question = W("האם אתה בטוח שברצונך למחוק את קבוצת הסימניות: ") + g_BookmarksFileTitle + " ?\r\n";
  if (attached) question += W("\r\nשים לב - במחיקה זו ימחקו גם כל קבצי המצגת הנלייום - אם יש כאלה");
  if (ShowUserMessage(question, W("מחיקת קבוצת סימניות"), kMsgYesNoCancel | kMsgIconQuestion) != kIdYes) return;
  plat::RemoveFile(g_BookmarksPath);
  if (attached) DeleteAttachedFilesFolder(folder);
  RefreshBookmarkFileList();
  OpenBookmarkFile(nullptr);
}

// ---- The menus -------------------------------------------------------------------------------

void CDi7Dlg::OnSelectBookmarkFile(bool ctrlHeld) {
  if (ctrlHeld) {
    OnNextBookmarkFile();
    return;
  }
  RefreshBookmarkFileList();
  std::vector<MenuEntry> menu;
  for (std::size_t i = 0; i < g_BookmarkFiles.size(); ++i)
    menu.push_back({static_cast<int>(i) + 1, g_BookmarkFiles[i].title, true});
  menu.push_back({kFileCmdRecycleBin, W("סל המיחזור - סמניות שנמחקו"), true});
  menu.push_back({});
  const bool fixed = CurrentFileIsFixed();
  menu.push_back({kFileCmdNew, W("יצר קובץ סימניות חדש"),
                  static_cast<int>(g_BookmarkFiles.size()) <= kMaxEntriesForNewFile});
  menu.push_back({kFileCmdRename, W("שנה שם קובץ סימניות"), !fixed});
  menu.push_back({kFileCmdDelete, DeleteFileEntryText(), !fixed});
  const int chosen = ShowMenuAtMouse(this, menu);
  if (chosen >= 1 && chosen <= static_cast<int>(g_BookmarkFiles.size())) {
    OpenBookmarkFile(g_BookmarkFiles[static_cast<std::size_t>(chosen - 1)].path.c_str());
  } else if (chosen == kFileCmdRecycleBin) {
    OpenBookmarkFile(g_BookmarksRecyclePath.c_str());
  } else if (chosen == kFileCmdNew) {
    AskNewBookmarkFile();
  } else if (chosen == kFileCmdRename) {
    RenameBookmarkFile();
  } else if (chosen == kFileCmdDelete) {
    DeleteBookmarkFile();
  }
}

void CDi7Dlg::OnFavoritesMenu(bool ctrlHeld) {
  if (g_BookmarkFiles.empty()) RefreshBookmarkFileList();
  const bool fixed = CurrentFileIsFixed();
  std::vector<MenuEntry> menu = {
      {kFavoritesMenuBase + kCmdNewFile, W("יצר קובץ סימניות חדש"), static_cast<int>(g_BookmarkFiles.size()) <= kMaxEntriesForNewFile},
      {kFavoritesMenuBase + kCmdRenameFile, W("שנה שם קובץ סימניות"), !fixed},
      {kFavoritesMenuBase + kCmdDeleteFile, DeleteFileEntryText(), !fixed},
      {},
      {kFavoritesMenuBase + kCmdCheckAll, W("סמן הכל"), true},
      {kFavoritesMenuBase + kCmdUncheckAll, W("בטל כל הסימונים"), true},
      {kFavoritesMenuBase + 2, W("סמן סמניות קול ווידאו"), true},
      {kFavoritesMenuBase + 3, W("סמן סמניות קול"), true},
      {kFavoritesMenuBase + 4, W("סמן סמניות וידאו"), true},
      {kFavoritesMenuBase + 6, W("סמן סמניות כפולות - אפילו אם השם שלהם שונה"), true},
      {kFavoritesMenuBase + 5, W("סמן סמניות כפולות - זהות לחלוטין"), true},
      {kFavoritesMenuBase + 7, W("סמן סמניות ספרים (ללא קול ווידאו)"), true},
      {},
      {kFavoritesMenuBase + kCmdSortAlpha, W("מיין סמניות לפי סדר א - ב"), true},
      {kFavoritesMenuBase + kCmdSortPresentation, W("מיין סימניות לפי סדר מצגת"), true},
      {},
      {kFavoritesMenuBase + kCmdCopy, W("העתק    -    (ניתן להדביק לתוך MAIL ולשלוח) "), true},
      {kFavoritesMenuBase + kCmdPaste, W("הדבק   -     (ניתן להעתיק מתוך MAIL ולהדביק כאן) "), true},
      {kFavoritesMenuBase + kCmdMove, W("העבר   -      לקובץ סימניות אחר ..."), true},
      {},
      {kFavoritesMenuBase + kCmdFloating, W("צור סימניה צפה - שאינה קשורה לכותרת - F8"), true},
      {kFavoritesMenuBase + kCmdRemember, W("זכור את מקומי בספר זה - ללא קשר לכותרת - F9"), true},
      {},
      {kFavoritesMenuBase + kMarkForDownload, W("בצע הורדה מהרשת - DOWNLOAD"), true},
      {kFavoritesMenuBase + kCancelDownload, W("בטל הורדה מהרשת"), true},
      {kFavoritesMenuBase + kCancelAndForgetDownload, W("בטל הורדה מהרשת ושימוש בקבצים שכבר הורדו"), true},
      {kFavoritesMenuBase + kCmdCleanUp, W("מחק הורדות שונות שכבר אינן בשימוש הסמניות"), true},
      {},
      // Without a help book there is nothing to show.
      {kFavoritesMenuBase + kCmdHelp, W("עזרה בנושא סמניות"), g_HelpBook != nullptr},
  };
  // Command 0 ("check all") must not read as a separator: the menu's ids carry an offset.
  const int picked = ShowMenuAtMouse(this, menu);
  const int chosen = picked >= kFavoritesMenuBase ? picked - kFavoritesMenuBase : -1;
  switch (chosen) {
    case kCmdNewFile: AskNewBookmarkFile(); break;
    case kCmdRenameFile: RenameBookmarkFile(); break;
    case kCmdDeleteFile: DeleteBookmarkFile(); break;
    case kCmdCheckAll: SetAllBookmarkChecks(true); break;
    case kCmdUncheckAll: SetAllBookmarkChecks(false); break;
    case 2: case 3: case 4: case 5: case 6: case 7: CheckBookmarksByKind(true, chosen); break;
    case kCmdSortAlpha: SortBookmarks(0); break;
    case kCmdSortPresentation: SortBookmarks(1); break;
    case kCmdCopy: CopyCheckedBookmarks(false); break;
    case kCmdPaste: PasteBookmarks(false, false); break;
    case kCmdMove: ShowMoveToFileMenu(); break;
    case kCmdFloating: AddFloatingBookmark(false, ctrlHeld ? "<?>" : ""); break;
    case kCmdRemember:
      if (g_BookmarksFileTitle != GeneralBookmarksTitle()) OpenBookmarkFile(nullptr);
      AddFloatingBookmark(true, "");
      break;
    case kMarkForDownload: case kCancelDownload: case kCancelAndForgetDownload: SetRemoteDownloadState(chosen); break;
    case kCmdCleanUp: DeleteUnusedDownloads(); break;
    case kCmdHelp:
      if (g_HelpBook) {
        std::string shown;
        RenderBook(shown, g_HelpBook, "a5", PaneIndex(GetActivePane()), -1);
      }
      break;
    default: break;
  }
}

void CDi7Dlg::ShowMoveToFileMenu() {
  if (g_BookmarkFiles.empty()) RefreshBookmarkFileList();
  std::vector<MenuEntry> menu;
  for (std::size_t i = 0; i < g_BookmarkFiles.size(); ++i) {
    const std::string& path = g_BookmarkFiles[i].path;
    const bool current = path.empty() ? IsGeneralBookmarkFile(g_BookmarksPath) : SameBookmarkFile(path, g_BookmarksPath);
    menu.push_back({static_cast<int>(i) + 1, W("העבר לקובץ") + ":  " + g_BookmarkFiles[i].title, !current});
  }
  const int chosen = ShowMenuAtMouse(this, menu);
  if (chosen >= 1 && chosen <= static_cast<int>(g_BookmarkFiles.size()))
    MoveCheckedBookmarksToFile(g_BookmarkFiles[static_cast<std::size_t>(chosen - 1)].path);
}

// ---- Exchange --------------------------------------------------------------------------------

std::vector<int> CDi7Dlg::CheckedBookmarkIndices(std::vector<wxTreeItemId>* items) const {
  std::vector<int> indices;
  if (!m_favorites) return indices;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) {
    if (!m_favorites->IsChecked(item)) continue;
    indices.push_back(m_favorites->ItemIndex(item));
    if (items) items->push_back(item);
  }
  return indices;
}

std::string CDi7Dlg::GetClipboardText() {
  std::string text;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = plat::FromWx(data.GetText());
    }
    wxTheClipboard->Close();
  }
  return text;
}

void CDi7Dlg::SetClipboardText(const std::string& text) {
  if (!wxTheClipboard->Open()) return;
  wxTheClipboard->SetData(new wxTextDataObject(plat::ToWx(text)));
  wxTheClipboard->Flush();
  wxTheClipboard->Close();
}

void CDi7Dlg::CopyCheckedBookmarks(bool toTransferBuffer) {
  g_BookmarkTransferText.clear();
  const std::string text = MakeBookmarkExchangeText(g_Bookmarks, CheckedBookmarkIndices());
  if (toTransferBuffer)
    g_BookmarkTransferText = text;
  else
    SetClipboardText(text);
}

int CDi7Dlg::PasteBookmarks(bool fileOnly, bool fromTransferBuffer) {
  const std::string text = fromTransferBuffer ? g_BookmarkTransferText : GetClipboardText();
  const int before = BookmarkCount(g_Bookmarks);
  const int added = PasteBookmarkRecords(g_Bookmarks, text);
  if (fileOnly || added == 0) return added;
  SaveBookmarks();
  if (!m_favorites) return added;
  SetAllBookmarkChecks(false);
  for (int i = before; i < before + added; ++i) {
    wxTreeItemId item = InsertBookmarkItem(i, false, true);
    if (item.IsOk()) {
      m_favorites->SetItemIndex(item, i);
      m_favorites->SetChecked(item, true);
    }
  }
  return added;
}

void CDi7Dlg::MoveCheckedBookmarksToFile(const std::string& targetPath) {
  const std::string target = targetPath.empty() ? g_GeneralBookmarksPath : targetPath;
  if (SameBookmarkFile(target, g_BookmarksPath)) return;
  std::vector<wxTreeItemId> items;
  const std::vector<int> indices = CheckedBookmarkIndices(&items);
  if (indices.empty()) return;
  int moved = 0;
  const std::vector<int> map = MoveBookmarksToFile(g_Bookmarks, indices, target, &moved);
  if (map.empty()) return;
  SaveBookmarks();
  if (!m_favorites) return;
  // The items follow their bookmarks' new numbers; those that went are removed.
  std::vector<wxTreeItemId> all;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) all.push_back(item);
  for (wxTreeItemId item : all) {
    const int index = m_favorites->ItemIndex(item);
    const int now = index >= 0 && index < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(index)] : index;
    if (now < 0)
      m_favorites->Delete(item);
    else
      m_favorites->SetItemIndex(item, now);
  }
}

// ---- Deleting --------------------------------------------------------------------------------

void CDi7Dlg::OnBookmarkDelete(bool shiftHeld) {
  // The clipboard is not touched: a deletion goes through the transfer text.
  DeleteCheckedBookmarks(true, !shiftHeld);
}

void CDi7Dlg::DeleteCheckedBookmarks(bool confirm, bool toRecycleBin) {
  wxBusyCursor wait;
  std::vector<wxTreeItemId> items;
  const std::vector<int> indices = CheckedBookmarkIndices(&items);
  const bool forGood = !toRecycleBin || IsRecycleBinFile(g_BookmarksPath);
  if (confirm) {
    if (indices.empty()) {
      ShowUserMessage(W("\nכדי למחוק סימניות עליך לסמן אותם תחילה ב V על ידי לחיצת כפתור עכבר שמאלי על הריבוע "
                        "שמימין לכיתוב\n\n"),
                      W("מחיקת סימניות"), kMsgOk);
      return;
    }
    std::string question;
    const std::string n = std::to_string(indices.size());
    if (forGood)
      question = indices.size() == 1 ? W("\nסימנת סמניה אחת למחיקה, האם אתה בטוח שברצונך למחוק אותה ?\n\n")
                                     : W("\nסימנת ") + n + W(" סימניות למחיקה, האם אתה בטוח שברצונך למחוק אותם ?\n\n");
    else
      question = indices.size() == 1
                     ? W("\nסימנת סמניה אחת למחיקה , האם אתה בטוח שברצונך למחוק אותה (לסל המיחזור) ?\n\n")
                     : W("\nסימנת ") + n + W(" סימניות למחיקה, האם אתה בטוח שברצונך למחוק אותם (לסל המיחזור) ?\n\n");
    if (ShowUserMessage(question, W("מחיקת סימניות"), kMsgYesNoCancel | kMsgIconQuestion) != kIdYes) return;
  }
  if (!forGood) {
    MoveCheckedBookmarksToFile(g_BookmarksRecyclePath);
    return;
  }
  const std::vector<int> map = DeleteBookmarkSections(g_Bookmarks, indices);
  SaveBookmarks();
  if (!m_favorites) return;
  wxTreeItemId select;
  std::vector<wxTreeItemId> all;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) all.push_back(item);
  for (wxTreeItemId item : all) {
    const int index = m_favorites->ItemIndex(item);
    const int now = index >= 0 && index < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(index)] : index;
    if (now < 0) {
      select = wxTreeItemId();
      m_favorites->Delete(item);
      continue;
    }
    m_favorites->SetItemIndex(item, now);
    if (!select.IsOk()) select = item;
  }
  if (select.IsOk()) m_favorites->SelectItem(select);
}

void CDi7Dlg::DeleteBookmarkItem(wxTreeItemId item, bool save, bool selectNext) {
  if (!m_favorites || !item.IsOk()) return;
  const int index = m_favorites->ItemIndex(item);
  if (index < 0 || index >= BookmarkCount(g_Bookmarks)) return;
  const wxTreeItemId next = GetNextFavoritesItem(item);
  m_favorites->Delete(item);
  if (selectNext && next.IsOk()) m_favorites->SelectItem(next);
  DeleteBookmarkSections(g_Bookmarks, {index});
  for (wxTreeItemId it = GetNextFavoritesItem({}); it.IsOk(); it = GetNextFavoritesItem(it)) {
    const int i = m_favorites->ItemIndex(it);
    if (i > index) m_favorites->SetItemIndex(it, i - 1);
  }
  if (save) SaveBookmarks();
}

// ---- Sorting ---------------------------------------------------------------------------------

void CDi7Dlg::SortBookmarks(int mode) {
  if (!m_favorites) return;
  std::vector<int> indices;
  std::vector<std::string> keys;
  constexpr std::size_t kMaxSorted = 10000;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk() && indices.size() < kMaxSorted;
       item = GetNextFavoritesItem(item)) {
    const int index = m_favorites->ItemIndex(item);
    indices.push_back(index);
    keys.push_back(mode == 0 ? plat::FromWx(m_favorites->GetItemText(item))
                             : PresentationSortKey(BookmarkValue(g_Bookmarks, index, "name")));
  }
  // Whole sections change places, every field with them.
  ReorderBookmarks(g_Bookmarks, SortedBookmarkOrder(indices, keys));
  SaveBookmarks();
  const std::string current = IsGeneralBookmarkFile(g_BookmarksPath) ? std::string() : g_BookmarksPath;
  OpenBookmarkFile(current.c_str());
}

// ---- Downloads -------------------------------------------------------------------------------

void CDi7Dlg::SetRemoteDownloadState(int command) {
  if (!m_favorites) return;
  std::vector<wxTreeItemId> items;
  const std::vector<int> indices = CheckedBookmarkIndices(&items);
  const std::vector<int> changed = ::SetRemoteDownloadState(g_Bookmarks, indices, command);
  for (std::size_t k = 0; k < indices.size(); ++k)
    if (std::find(changed.begin(), changed.end(), indices[k]) != changed.end()) {
      SetBookmarkItemAppearance(items[k], BookmarkSectionName(indices[k]).c_str(), -1);
      m_favorites->SetChecked(items[k], true);
    }
  if (!changed.empty()) SaveBookmarks();
  CollectPendingDownloads();
}

void CDi7Dlg::CollectPendingDownloads() { g_BookmarkDownloads.Collect(g_Bookmarks, g_BookmarksPath); }

void CDi7Dlg::PollBookmarkDownloads() {
  std::vector<int> changed;
  g_BookmarkDownloads.Poll(downloadPort ? *downloadPort : g_BookmarkDownloader, g_Bookmarks, g_BookmarksPath, &changed);
  if (!m_favorites) return;
  for (int index : changed) {
    const wxTreeItemId item = m_favorites->FindBookmarkItem(index);
    if (!item.IsOk()) continue;
    const bool checked = m_favorites->IsChecked(item);
    SetBookmarkItemAppearance(item, BookmarkSectionName(index).c_str(), -1);
    if (checked) m_favorites->SetChecked(item, true);
  }
}

void CDi7Dlg::DeleteUnusedDownloads() {
  wxBusyCursor wait;
  ::DeleteUnusedDownloads(g_BookmarkDownloads.RunningPath());
}

// ---- The buttons -----------------------------------------------------------------------------

void CDi7Dlg::CreateBookmarkFileButtons(wxSizer* files, wxSizer* exchange) {
  wxWindow* panel = RightPanel();
  if (!panel || !files || !exchange) return;
  auto held = [this](int key) { return keyHeld ? keyHeld(key) : wxGetKeyState(static_cast<wxKeyCode>(key)); };
  const struct {
    int id;
    const char* label;
    std::function<void()> run;
  } buttons[] = {
      {kBookmarkDeleteId, "Fav Delete", [this, held] { OnBookmarkDelete(held(WXK_SHIFT)); }},
      {kSelectBookmarkFileId, "Select favorits", [this, held] { OnSelectBookmarkFile(held(WXK_CONTROL)); }},
      {kFavoritesMenuId, "Favorits menu", [this, held] { OnFavoritesMenu(held(WXK_CONTROL)); }},
      {kNextBookmarkFileId, "next", [this] { OnNextBookmarkFile(); }},
      {kCopyBookmarksId, "copy", [this] { CopyCheckedBookmarks(false); }},
      {kPasteBookmarksId, "paste", [this] { PasteBookmarks(false, false); }},
      {kMoveBookmarksId, "move", [this] { ShowMoveToFileMenu(); }},
  };
  // The file buttons and next on one row, the exchange buttons in front of the tree's own
  // buttons on the other: the panel is narrow and short.
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    const auto& b = buttons[i];
    auto* button = new wxButton(panel, b.id, b.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->Bind(wxEVT_BUTTON, [run = b.run](wxCommandEvent&) { run(); });
    if (i < 4)
      files->Add(button, 0, 0, 0);
    else
      exchange->Add(button, 0, wxLEFT, 2);
  }
}
