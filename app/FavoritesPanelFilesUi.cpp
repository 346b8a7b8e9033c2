// The favourites panel's bookmark files: the list and switching, making, renaming and deleting
// named files, the file menu, the favourites menu and the move menu with their buttons, the
// exchange text through the clipboard, deleting into the recycle bin, sorting, and the
// downloads of bookmarked remote files (see FavoritesPanelUi.h). The rules are in personal/.
#include "app/FavoritesPanelUi.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "downloads/BookmarkDownloader.h"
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
  // These values are offsets that the menu adds to kFavoritesMenuBase. The numbers 2 to 7 have no
  // name here because the menu passes them on unchanged as the kind for CheckBookmarksByKind, so a
  // new command must not reuse them.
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
// The commands share one range of ids with the listed files, and OnSelectBookmarkFile tests the
// files first. The list must therefore stay shorter than 258 entries for the four commands to be
// reached.
constexpr int kFileCmdDelete = 259;
constexpr int kFileCmdRename = 260;
constexpr int kFileCmdRecycleBin = 261;

// Tells whether the current file is the general one or the recycle bin, neither of which may be
// renamed or deleted. The general file is known by its title here, so g_BookmarksFileTitle must
// change together with g_BookmarksPath, as it does in OpenBookmarkFile.
bool CurrentFileIsFixed() {
  return g_BookmarksFileTitle == GeneralBookmarksTitle() || IsRecycleBinFile(g_BookmarksPath);
}

std::string DeleteFileEntryText() { return W("מחק קובץ סימניות") + ":  " + g_BookmarksFileTitle; }

// An installed tracker answers in place of the popup and its result is returned unchanged, so
// callers handle the same ids either way.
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
  // An empty path counts as the general file too. The empty name stored for the recycle bin makes
  // RestoreLastBookmarkFile return early, so a start does not reopen the bin.
  if (g_BookmarksPath.empty() || plat::EqualNoCase(g_BookmarksPath, g_GeneralBookmarksPath) ||
      IsRecycleBinFile(g_BookmarksPath))
    return {};
  return plat::FileNameOf(g_BookmarksPath);
}

}  // namespace

// ---- The list and the current file -----------------------------------------------------------

void FavoritesPanelUi::RefreshBookmarkFileList() { ::RefreshBookmarkFileList(); }

// Makes another file the current one; a null or empty path means the general file. The title is
// resolved first, so a path without one returns while everything is still unchanged. Title, path
// and bookmarks are then replaced before the tree is filled. Nothing is saved here beforehand: a
// caller with changes in g_Bookmarks must call SaveBookmarks first, as SortBookmarks does.
void FavoritesPanelUi::OpenBookmarkFile(const char* path) {
  const std::string given = path ? path : "";
  std::string title;
  if (!BookmarkFileTitleOf(given, title)) return;
  const std::string load = given.empty() ? g_GeneralBookmarksPath : given;
  g_BookmarksFileTitle = title;
  window_.SetObjectText("simaniya_name", title);
  g_BookmarksPath = load;
  g_Bookmarks.Load(load);
  // A title of 15 bytes or fewer sends an empty text, which takes the place of the tooltip given
  // for the file shown before.
  window_.SetObjectTooltip("simaniya_name", title.size() > kTitleTooltipChars ? title : std::string());
  FillFavoritesTree();
  // The choice is kept at once, so that the next start shows the same file.
  const std::string stored = StoredBookmarkFileName();
  // The configuration is saved only when the name differs, so opening the same file again, as
  // sorting does, costs no write. A null from the configuration is compared as an empty name.
  const char* before = g_UserConfig.GetString("General", kLastBookmarkFileKey, "");
  if (stored != (before ? before : "")) {
    g_UserConfig.SetString("General", kLastBookmarkFileKey, stored);
    window_.SaveUserConfig();
  }
}

// Reopens the file that OpenBookmarkFile stored last. Each test that fails returns without
// touching the file that is current.
void FavoritesPanelUi::RestoreLastBookmarkFile() {
  const char* stored = g_UserConfig.GetString("General", kLastBookmarkFileKey, "");
  const std::string name = stored ? stored : "";
  // Only a named file beside the general one: the stored name never leads elsewhere.
  const std::string general = plat::FileNameOf(g_GeneralBookmarksPath);
  // The name must be the general file's name, a dot and at least one more character. If the
  // general file were "fav.ini" (7 characters), "fav.ini.x" with 9 would pass, while "fav.ini."
  // with 8 is not longer than 7 + 1 and is refused. The comparison is case-sensitive.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.size() <= general.size() + 1 ||
      name.compare(0, general.size() + 1, general + ".") != 0)
    return;
  const std::string path = plat::JoinPath(plat::FolderOf(g_GeneralBookmarksPath), name);
  // The file may have been removed or renamed since its name was stored, so its existence is
  // tested before the switch.
  if (!plat::FileExists(path) || IsRecycleBinFile(path)) return;
  OpenBookmarkFile(path.c_str());
}

void FavoritesPanelUi::OpenNextBookmarkFile() {
  // The step is reckoned from the list as it was last refreshed. An index outside the list,
  // negative or too large, leaves the current file open.
  const int next = NextBookmarkFileIndex(g_BookmarkFiles, g_BookmarksPath);
  if (next < 0 || next >= static_cast<int>(g_BookmarkFiles.size())) return;
  OpenBookmarkFile(g_BookmarkFiles[static_cast<std::size_t>(next)].path.c_str());
}

void FavoritesPanelUi::OnNextBookmarkFile() {
  // The list is read here only if it is still empty. Should it stay empty, the range test in
  // OpenNextBookmarkFile rejects every index.
  if (g_BookmarkFiles.empty()) RefreshBookmarkFileList();
  OpenNextBookmarkFile();
}

// Makes an empty named file and tells whether it was written. The short name is checked before a
// path is built from it, and a bad name and a failed write give the user the same message. With
// open set, the new file also becomes the current one and the favourites page comes up.
bool FavoritesPanelUi::CreateBookmarkFile(const std::string& shortName, bool open) {
  if (!IsValidShortName(shortName)) {
    ShowUserMessage(W("יצירת קובץ הסימניות נכשלה - השתמש רק באותיות או ספרות"));
    return false;
  }
  const std::string path = MakeNamedBookmarkPath(g_GeneralBookmarksPath, BookmarkFileClock(), shortName);
  if (!plat::WriteFileAtomic(path, "")) {
    ShowUserMessage(W("יצירת קובץ הסימניות נכשלה - השתמש רק באותיות או ספרות"));
    return false;
  }
  RefreshBookmarkFileList();
  if (open) {
    OpenBookmarkFile(path.c_str());
    // The page object may be absent, in which case only its activation is skipped;
    // ShowFavoritesPage runs regardless.
    if (XDialogObject* page = window_.FindObject("favorites_page", false, true))
      window_.ActivateObject(page, false, 0, true);
    ShowFavoritesPage();
  }
  return true;
}

void FavoritesPanelUi::AskNewBookmarkFile() {
  std::string text = W("קובץ סימניות חדש");
  // The askUserText hook, when set, replaces the dialog. Both ways start from the suggested name,
  // leave the answer in text, and end without a file when the user cancels.
  if (!askUserText) {
    GetUserTextDlg dlg(&window_);
    dlg.caption = W("בחר שם (קצר) לקובץ סימניות");
    dlg.text = text;
    if (dlg.DoModal() != wxID_OK) return;
    text = dlg.text;
  } else if (!askUserText(W("בחר שם (קצר) לקובץ סימניות"), text)) {
    return;
  }
  CreateBookmarkFile(text, true);
}

void FavoritesPanelUi::RenameBookmarkFile() {
  // The menu entry is already greyed for a fixed file; the test here covers calls that come by
  // another way.
  if (CurrentFileIsFixed()) return;
  // The attached folder's path is derived from the bookmark file's path, so it has to be taken
  // while g_BookmarksPath still holds the old one.
  const std::string oldFolder = GetAttachedFilesFolder(g_BookmarksPath, false);
  std::string text = g_BookmarksFileTitle;
  bool ok = false;
  if (!askUserText) {
    GetUserTextDlg dlg(&window_);
    dlg.caption = W("בחר שם חדש לקובץ הסימניות");
    dlg.text = text;
    ok = dlg.DoModal() == wxID_OK;
    text = dlg.text;
  } else {
    ok = askUserText(W("בחר שם חדש לקובץ הסימניות"), text);
  }
  if (ok) {
    // An invalid name becomes an empty path, so it ends in the same message as a rename that fails
    // on the disk, and the old file stays current.
    const std::string path = IsValidShortName(text)
                                 ? MakeNamedBookmarkPath(g_GeneralBookmarksPath, BookmarkFileClock(), text)
                                 : std::string();
    if (path.empty() || !plat::RenameFile(g_BookmarksPath, path))
      ShowUserMessage(W("שינוי השם נכשל - השתמש רק באותיות או ספרות"));
    else {
      // Opening the renamed file brings the title, g_BookmarksPath and the stored setting over to
      // the new name; until then they still point to a file that no longer exists.
      OpenBookmarkFile(path.c_str());
      // The attached files must follow, because GetAttachedFilesFolder derives their folder from
      // the new path from now on and would not find them under the old name.
      if (!oldFolder.empty() && plat::FolderExists(oldFolder))
        plat::RenameFile(oldFolder, GetAttachedFilesFolder(path, false));
    }
  }
  RefreshBookmarkFileList();
}

void FavoritesPanelUi::DeleteBookmarkFile() {
  if (CurrentFileIsFixed()) return;
  const std::string folder = GetAttachedFilesFolder(g_BookmarksPath, false);
  // This one test decides both the extra warning in the question and the removal of the folder, so
  // the user is told about the attached files before they go.
  const bool attached = FolderHoldsFiles(folder);
  std::string question = W("האם אתה בטוח שברצונך למחוק את קבוצת הסימניות: ") + g_BookmarksFileTitle + " ?\r\n";
  if (attached) question += W("\r\nשים לב - במחיקה זו ימחקו גם כל קבצי המצגת הנלייום - אם יש כאלה");
  // No and Cancel are treated alike: anything but Yes leaves the file and its folder in place.
  if (ShowUserMessage(question, W("מחיקת קבוצת סימניות"), kMsgYesNoCancel | kMsgIconQuestion) != kIdYes) return;
  plat::RemoveFile(g_BookmarksPath);
  if (attached) DeleteAttachedFilesFolder(folder);
  RefreshBookmarkFileList();
  // The current path still names the deleted file at this point, so the panel falls back to the
  // general file.
  OpenBookmarkFile(nullptr);
}

// ---- The menus -------------------------------------------------------------------------------

void FavoritesPanelUi::OnSelectBookmarkFile(bool ctrlHeld) {
  // With Ctrl the button skips the menu and steps straight to the next file.
  if (ctrlHeld) {
    OnNextBookmarkFile();
    return;
  }
  RefreshBookmarkFileList();
  std::vector<MenuEntry> menu;
  // A file's id is its index plus 1, because an id of 0 would read as a separator. The first file,
  // index 0, gets id 1, and the subtraction after the choice turns it back into 0. The list must
  // therefore not change between building the menu and using the answer.
  for (std::size_t i = 0; i < g_BookmarkFiles.size(); ++i)
    menu.push_back({static_cast<int>(i) + 1, g_BookmarkFiles[i].title, true});
  menu.push_back({kFileCmdRecycleBin, W("סל המיחזור - סמניות שנמחקו"), true});
  menu.push_back({});
  // Taken once for both entries: renaming and deleting are greyed for the general file and the
  // recycle bin.
  const bool fixed = CurrentFileIsFixed();
  menu.push_back(
      {kFileCmdNew, W("יצר קובץ סימניות חדש"), static_cast<int>(g_BookmarkFiles.size()) <= kMaxEntriesForNewFile});
  menu.push_back({kFileCmdRename, W("שנה שם קובץ סימניות"), !fixed});
  menu.push_back({kFileCmdDelete, DeleteFileEntryText(), !fixed});
  const int chosen = ShowMenuAtMouse(&window_, menu);
  if (chosen >= 1 && chosen <= static_cast<int>(g_BookmarkFiles.size())) {
    OpenBookmarkFile(g_BookmarkFiles[static_cast<std::size_t>(chosen - 1)].path.c_str());
  } else if (chosen == kFileCmdRecycleBin) {
    // The bin opens like a named file, but its stored name is empty, so the next start does not
    // return to it.
    OpenBookmarkFile(g_BookmarksRecyclePath.c_str());
  } else if (chosen == kFileCmdNew) {
    AskNewBookmarkFile();
  } else if (chosen == kFileCmdRename) {
    RenameBookmarkFile();
  } else if (chosen == kFileCmdDelete) {
    DeleteBookmarkFile();
  }
}

void FavoritesPanelUi::OnFavoritesMenu(bool ctrlHeld) {
  // The list serves here only for its length, which decides whether a new file may still be made,
  // so an existing list is used as it is. A length equal to kMaxEntriesForNewFile still allows
  // one.
  if (g_BookmarkFiles.empty()) RefreshBookmarkFileList();
  const bool fixed = CurrentFileIsFixed();
  std::vector<MenuEntry> menu = {
      {kFavoritesMenuBase + kCmdNewFile, W("יצר קובץ סימניות חדש"),
       static_cast<int>(g_BookmarkFiles.size()) <= kMaxEntriesForNewFile},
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
  const int picked = ShowMenuAtMouse(&window_, menu);
  // Takes the offset off again: kFavoritesMenuBase + 9 becomes 9, which is kCmdPaste. An id below
  // the base becomes -1 and falls through to the default, so it cannot be taken for command 0.
  const int chosen = picked >= kFavoritesMenuBase ? picked - kFavoritesMenuBase : -1;
  switch (chosen) {
    case kCmdNewFile: AskNewBookmarkFile(); break;
    case kCmdRenameFile: RenameBookmarkFile(); break;
    case kCmdDeleteFile: DeleteBookmarkFile(); break;
    case kCmdCheckAll: SetAllBookmarkChecks(true); break;
    case kCmdUncheckAll: SetAllBookmarkChecks(false); break;
    // For these six entries the command number is itself the kind to tick, so the menu's numbers
    // must agree with the ones CheckBookmarksByKind expects.
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: CheckBookmarksByKind(true, chosen); break;
    case kCmdSortAlpha: SortBookmarks(0); break;
    case kCmdSortPresentation: SortBookmarks(1); break;
    case kCmdCopy: CopyCheckedBookmarks(false); break;
    case kCmdPaste: PasteBookmarks(false, false); break;
    case kCmdMove: ShowMoveToFileMenu(); break;
    // ctrlHeld is the state of the key when the menu button was pressed, not when this entry was
    // picked.
    case kCmdFloating: AddFloatingBookmark(false, ctrlHeld ? "<?>" : ""); break;
    case kCmdRemember:
      // The reader's place belongs in the general file, so that file is opened before the bookmark
      // is added; otherwise the bookmark would be made while a named file is current.
      if (g_BookmarksFileTitle != GeneralBookmarksTitle()) OpenBookmarkFile(nullptr);
      AddFloatingBookmark(true, "");
      break;
    case kMarkForDownload:
    case kCancelDownload:
    // The number goes on unchanged as the command for the download rules, so the three constants
    // serve both as menu offsets and as commands.
    case kCancelAndForgetDownload: SetRemoteDownloadState(chosen); break;
    case kCmdCleanUp: DeleteUnusedDownloads(); break;
    case kCmdHelp:
      // The entry is greyed without a help book, but an installed tracker could still return its
      // id, so the pointer is tested again before use.
      if (g_HelpBook) {
        std::string shown;
        RenderBook(shown, g_HelpBook, "a5", window_.PaneIndex(window_.GetActivePane()), -1);
      }
      break;
    default: break;
  }
}

void FavoritesPanelUi::ShowMoveToFileMenu() {
  if (g_BookmarkFiles.empty()) RefreshBookmarkFileList();
  std::vector<MenuEntry> menu;
  for (std::size_t i = 0; i < g_BookmarkFiles.size(); ++i) {
    const std::string& path = g_BookmarkFiles[i].path;
    // An entry with an empty path stands for the general file and needs its own test, since there
    // is no path to compare. The current file's entry is greyed because MoveCheckedBookmarksToFile
    // does nothing when source and target are the same.
    const bool current =
        path.empty() ? IsGeneralBookmarkFile(g_BookmarksPath) : SameBookmarkFile(path, g_BookmarksPath);
    menu.push_back({static_cast<int>(i) + 1, W("העבר לקובץ") + ":  " + g_BookmarkFiles[i].title, !current});
  }
  const int chosen = ShowMenuAtMouse(&window_, menu);
  if (chosen >= 1 && chosen <= static_cast<int>(g_BookmarkFiles.size()))
    MoveCheckedBookmarksToFile(g_BookmarkFiles[static_cast<std::size_t>(chosen - 1)].path);
}

// ---- Exchange --------------------------------------------------------------------------------

std::vector<int> FavoritesPanelUi::CheckedBookmarkIndices(std::vector<wxTreeItemId>* items) const {
  // Gathers the bookmark numbers of the ticked items in the order of the walk. When items is given
  // it grows in step, so items[k] is the tree item of the bookmark indices[k];
  // SetRemoteDownloadState relies on that pairing. Without a tree the result is empty.
  std::vector<int> indices;
  if (!tree_) return indices;
  // An invalid item asks for the first one, and an invalid answer marks the end; the other walks
  // in this code use the same form.
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) {
    if (!tree_->IsChecked(item)) continue;
    indices.push_back(tree_->ItemIndex(item));
    if (items) items->push_back(item);
  }
  return indices;
}

// Gives an empty text when the clipboard cannot be opened or holds no text, which PasteBookmarks
// then handles like any other text.
std::string FavoritesPanelUi::GetClipboardText() {
  std::string text;
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = plat::FromWx(data.GetText());
    }
    // Must follow each successful Open, whether or not text was found, or the clipboard stays
    // locked for other programs.
    wxTheClipboard->Close();
  }
  return text;
}

void FavoritesPanelUi::SetClipboardText(const std::string& text) {
  if (!wxTheClipboard->Open()) return;
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  wxTheClipboard->SetData(new wxTextDataObject(plat::ToWx(text)));
  // Leaves the text on the clipboard after the program ends; without it the text would go with the
  // program.
  wxTheClipboard->Flush();
  wxTheClipboard->Close();
}

void FavoritesPanelUi::CopyCheckedBookmarks(bool toTransferBuffer) {
  // Cleared for both targets, so an ordinary copy to the clipboard also drops what an earlier
  // transfer left behind.
  g_BookmarkTransferText.clear();
  const std::string text = MakeBookmarkExchangeText(g_Bookmarks, CheckedBookmarkIndices());
  if (toTransferBuffer) g_BookmarkTransferText = text;
  else SetClipboardText(text);
}

int FavoritesPanelUi::PasteBookmarks(bool fileOnly, bool fromTransferBuffer) {
  const std::string text = fromTransferBuffer ? g_BookmarkTransferText : GetClipboardText();
  // Counted before pasting because the new bookmarks are numbered from here on: with 5 bookmarks
  // and 2 added, the loop below makes items for numbers 5 and 6.
  const int before = BookmarkCount(g_Bookmarks);
  const int added = PasteBookmarkRecords(g_Bookmarks, text);
  // With fileOnly the records are added to g_Bookmarks but neither saved nor shown, which is then
  // left to the caller. When nothing was added, the file, the tree and the ticks stay as they
  // were.
  if (fileOnly || added == 0) return added;
  SaveBookmarks();
  if (!tree_) return added;
  // Earlier ticks are dropped so that just the pasted bookmarks end up ticked, and a copy, move or
  // deletion that follows applies to them alone.
  SetAllBookmarkChecks(false);
  for (int i = before; i < before + added; ++i) {
    wxTreeItemId item = InsertBookmarkItem(i, false, true);
    if (item.IsOk()) {
      tree_->SetItemIndex(item, i);
      tree_->SetChecked(item, true);
    }
  }
  return added;
}

void FavoritesPanelUi::MoveCheckedBookmarksToFile(const std::string& targetPath) {
  const std::string target = targetPath.empty() ? g_GeneralBookmarksPath : targetPath;
  // Source and target must differ. DeleteCheckedBookmarks depends on this early return being
  // known: inside the recycle bin it deletes for good instead of moving.
  if (SameBookmarkFile(target, g_BookmarksPath)) return;
  std::vector<wxTreeItemId> items;
  const std::vector<int> indices = CheckedBookmarkIndices(&items);
  if (indices.empty()) return;
  int moved = 0;
  // The map holds the new number for each old one, negative for a bookmark that went. Moving
  // number 1 out of four gives 0, -1, 1, 2. An empty map ends the work before anything is saved or
  // the tree is touched.
  const std::vector<int> map = MoveBookmarksToFile(g_Bookmarks, indices, target, &moved);
  if (map.empty()) return;
  SaveBookmarks();
  if (!tree_) return;
  // The items follow their bookmarks' new numbers; those that went are removed.
  std::vector<wxTreeItemId> all;
  // The items are collected before any is deleted, because the walk continues from the item in
  // hand and cannot go on from a deleted one.
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item))
    all.push_back(item);
  for (wxTreeItemId item : all) {
    const int index = tree_->ItemIndex(item);
    // A number past the end of the map is kept as it is.
    const int now = index >= 0 && index < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(index)] : index;
    if (now < 0) tree_->Delete(item);
    else tree_->SetItemIndex(item, now);
  }
}

// ---- Deleting --------------------------------------------------------------------------------

void FavoritesPanelUi::OnBookmarkDelete(bool shiftHeld) {
  // The clipboard is not touched: a deletion goes through the transfer text.
  DeleteCheckedBookmarks(true, !shiftHeld);
}

// Deletes the ticked bookmarks either by moving them to the recycle bin's file or for good.
// Without confirm the user sees neither the hint about ticking nor the question, so the caller
// answers for both.
void FavoritesPanelUi::DeleteCheckedBookmarks(bool confirm, bool toRecycleBin) {
  wxBusyCursor wait;
  std::vector<wxTreeItemId> items;
  const std::vector<int> indices = CheckedBookmarkIndices(&items);
  // Within the recycle bin a deletion must be for good whatever was asked: a move from the bin to
  // itself returns at once and would leave the bookmarks there.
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
    // This call reads the ticks again, saves and updates the tree itself, so the ticks must still
    // stand here and nothing is left to do afterwards.
    MoveCheckedBookmarksToFile(g_BookmarksRecyclePath);
    return;
  }
  // The map has the same form as in MoveCheckedBookmarksToFile: a new number for a bookmark that
  // stays, a negative one for a deleted bookmark.
  const std::vector<int> map = DeleteBookmarkSections(g_Bookmarks, indices);
  SaveBookmarks();
  if (!tree_) return;
  wxTreeItemId select;
  std::vector<wxTreeItemId> all;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item))
    all.push_back(item);
  for (wxTreeItemId item : all) {
    const int index = tree_->ItemIndex(item);
    const int now = index >= 0 && index < static_cast<int>(map.size()) ? map[static_cast<std::size_t>(index)] : index;
    if (now < 0) {
      // Each deletion forgets the candidate, so the selection ends on the first item that stays
      // after the last deleted one. With A, B, C, D and B deleted, A is noted, dropped at B, and C
      // is then noted and kept. If D is deleted there is none, and the selection is not set here.
      select = wxTreeItemId();
      tree_->Delete(item);
      continue;
    }
    tree_->SetItemIndex(item, now);
    if (!select.IsOk()) select = item;
  }
  if (select.IsOk()) tree_->SelectItem(select);
}

// Removes one tree item together with its bookmark and closes the gap in the numbers of the rest.
void FavoritesPanelUi::DeleteBookmarkItem(wxTreeItemId item, bool save, bool selectNext) {
  if (!tree_ || !item.IsOk()) return;
  const int index = tree_->ItemIndex(item);
  // Checked before the tree is touched: an item without a valid bookmark is left alone, so items
  // and bookmarks stay paired.
  if (index < 0 || index >= BookmarkCount(g_Bookmarks)) return;
  // Taken before the deletion, since the walk cannot start from an item that is gone.
  const wxTreeItemId next = GetNextFavoritesItem(item);
  tree_->Delete(item);
  if (selectNext && next.IsOk()) tree_->SelectItem(next);
  DeleteBookmarkSections(g_Bookmarks, {index});
  // The bookmarks behind the deleted one move down by one: after deleting 3, item 4 becomes 3 and
  // 5 becomes 4, while 0 to 2 keep their numbers. Without this the later items would point to the
  // wrong bookmarks.
  for (wxTreeItemId it = GetNextFavoritesItem({}); it.IsOk(); it = GetNextFavoritesItem(it)) {
    const int i = tree_->ItemIndex(it);
    if (i > index) tree_->SetItemIndex(it, i - 1);
  }
  // With save false the change stays in memory until the caller saves.
  if (save) SaveBookmarks();
}

// ---- Sorting ---------------------------------------------------------------------------------

void FavoritesPanelUi::SortBookmarks(int mode) {
  if (!tree_) return;
  std::vector<int> indices;
  std::vector<std::string> keys;
  constexpr std::size_t kMaxSorted = 10000;
  // The walk ends after kMaxSorted items, which bounds the work; indices and keys grow together,
  // so keys[k] is the sort key of bookmark indices[k].
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk() && indices.size() < kMaxSorted;
       item = GetNextFavoritesItem(item)) {
    const int index = tree_->ItemIndex(item);
    indices.push_back(index);
    // Mode 0 compares the texts shown in the tree; any other mode takes a key made from the
    // bookmark's stored name.
    keys.push_back(mode == 0 ? plat::FromWx(tree_->GetItemText(item))
                             : PresentationSortKey(BookmarkValue(g_Bookmarks, index, "name")));
  }
  // Whole sections change places, every field with them.
  ReorderBookmarks(g_Bookmarks, SortedBookmarkOrder(indices, keys));
  // Must come before the file is opened again, because that loads it from the disk and would bring
  // back the old order.
  SaveBookmarks();
  // The general file is passed as an empty path, the form OpenBookmarkFile resolves to it. Opening
  // also fills the tree anew, so the items need no moving here.
  const std::string current = IsGeneralBookmarkFile(g_BookmarksPath) ? std::string() : g_BookmarksPath;
  OpenBookmarkFile(current.c_str());
}

// ---- Downloads -------------------------------------------------------------------------------

void FavoritesPanelUi::SetRemoteDownloadState(int command) {
  if (!tree_) return;
  std::vector<wxTreeItemId> items;
  const std::vector<int> indices = CheckedBookmarkIndices(&items);
  // The leading :: calls the free function; inside this method the plain name would find the
  // method itself. It returns the numbers of the bookmarks it changed, and the items of the others
  // are left as they are.
  const std::vector<int> changed = ::SetRemoteDownloadState(g_Bookmarks, indices, command);
  for (std::size_t k = 0; k < indices.size(); ++k)
    if (std::find(changed.begin(), changed.end(), indices[k]) != changed.end()) {
      // The item's look is renewed first and its tick set afterwards, so the bookmarks stay ticked
      // for a further command.
      SetBookmarkItemAppearance(items[k], BookmarkSectionName(indices[k]).c_str(), -1);
      tree_->SetChecked(items[k], true);
    }
  if (!changed.empty()) SaveBookmarks();
  // Runs even when no bookmark changed, and after the save, so the queue is gathered from the
  // state that is in the file.
  CollectPendingDownloads();
}

void FavoritesPanelUi::CollectPendingDownloads() { g_BookmarkDownloads.Collect(g_Bookmarks, g_BookmarksPath); }

void FavoritesPanelUi::PollBookmarkDownloads() {
  std::vector<int> changed;
  // One step of the downloads, through downloadPort when one is set and through the program's own
  // downloader otherwise. It comes before the test for the tree, so downloads go on while no tree
  // exists; only the display needs one.
  g_BookmarkDownloads.Poll(downloadPort ? *downloadPort : g_BookmarkDownloader, g_Bookmarks, g_BookmarksPath, &changed);
  if (!tree_) return;
  for (int index : changed) {
    const wxTreeItemId item = tree_->FindBookmarkItem(index);
    // A changed bookmark may have no item in the tree; there is then nothing to redraw.
    if (!item.IsOk()) continue;
    // The tick is read before the look is renewed and put back after it, so a download's progress
    // does not cost the user a choice already made.
    const bool checked = tree_->IsChecked(item);
    SetBookmarkItemAppearance(item, BookmarkSectionName(index).c_str(), -1);
    if (checked) tree_->SetChecked(item, true);
  }
}

void FavoritesPanelUi::DeleteUnusedDownloads() {
  wxBusyCursor wait;
  ::DeleteUnusedDownloads(g_BookmarkDownloads.RunningPath());
}

// ---- The buttons -----------------------------------------------------------------------------

void FavoritesPanelUi::CreateFileButtons(wxSizer* files, wxSizer* exchange) {
  wxWindow* panel = window_.RightPanel();
  if (!panel || !files || !exchange) return;
  // Asks for a key at the moment of the click, through the window's keyHeld hook when it is set
  // and from the keyboard otherwise. It captures just the panel, and the handlers below hold
  // copies of it, so they stay valid after this method returns.
  auto held = [this](int key) {
    return window_.keyHeld ? window_.keyHeld(key) : wxGetKeyState(static_cast<wxKeyCode>(key));
  };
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
    // The place in the table decides the row: entries 0 to 3 go to the file row and 4 onwards to
    // the exchange row. A new entry among the first four pushes one over unless the limit below is
    // changed with it.
    const auto& b = buttons[i];
    // The panel as parent owns the button and deletes it, so no pointer is kept here.
    auto* button = new wxButton(panel, b.id, b.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The action is copied into the handler because the table is local and gone by the time the
    // button is pressed.
    button->Bind(wxEVT_BUTTON, [run = b.run](wxCommandEvent&) { run(); });
    if (i < 4) files->Add(button, 0, 0, 0);
    else exchange->Add(button, 0, wxLEFT, 2);
  }
}
