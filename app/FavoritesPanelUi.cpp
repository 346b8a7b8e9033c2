// The favourites panel's bookmarks: adding them from a pane's selection or heading, opening and
// following them, the start-up bookmarks, the favourites tree with its buttons and the
// bookmark properties (see FavoritesPanelUi.h). The file rules are in personal/.
#include "app/FavoritesPanelUi.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wrapsizer.h>

#include <cstdio>

#include "app/AppSettings.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainServices.h"
#include "app/PlayerPaneUi.h"
#include "authoring/LinkSettingsDlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "media/PlayerDlg.h"
#include "media/PresentationEditorDlg.h"
#include "media/PresentationEvent.h"
#include "media/PresentationGlobalDefsDlg.h"
#include "personal/BookmarkDownloads.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkProperties.h"
#include "personal/BookmarkStore.h"
#include "personal/FavoritesDlg.h"
#include "personal/FavoritesModel.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/GetUserTextDlg.h"

namespace {

using cp1255::W;

// Gives null for a null pane, so callers can hand on GetActivePane() or GetPane() unchecked and
// test only the result.
TabPage* CurrentPage(MyCTabCtrl* pane) { return pane ? pane->GetPage(-1) : nullptr; }

// Null when the pane, its page or the page's view is missing. Callers ask again after rendering
// rather than keeping the pointer, since RenderBook may change which page is current.
CHHCtrl* CurrentView(MyCTabCtrl* pane) {
  TabPage* page = CurrentPage(pane);
  return page ? page->GetView() : nullptr;
}

// Books whose Bible text stands beside its translation, where a selection often spans both.
bool IsBibleWithTranslation(int id) { return (id >= 1628 && id <= 1632) || (id >= 1722 && id <= 1726); }

}  // namespace

FavoritesPanelUi::FavoritesPanelUi(CDi7Dlg& window) : window_(window) {}

FavoritesPanelUi::~FavoritesPanelUi() = default;

// ---- Adding ----------------------------------------------------------------------------------

std::string FavoritesPanelUi::AddBookmarkAtSelection(const std::string& anchor, MyCTabCtrl* pane, bool rememberLocation,
                                                     bool keyOnly, const std::string& text,
                                                     const std::string& shownAnchor) {
  // The pane's page, the book and the view are all needed: the book supplies the id and title, the
  // view supplies the mark. An empty return means that nothing was stored here.
  TabPage* page = CurrentPage(pane);
  BookInfo* book = page ? page->pageSource.book : nullptr;
  CHHCtrl* view = page ? page->GetView() : nullptr;
  if (!book || !view) return {};
  // A selection is required only when there is no anchor. With an anchor the heading itself can
  // serve as the target further down.
  if (anchor.empty() && view->GetSelectionText(false, false, false).empty()) {
    ShowUserMessage(W("יש לסמן קטע תחילה ולחזור על הפעולה"));
    return {};
  }
  // The page's text is read from the book's fast file and lent to MakeSelectionMark for both
  // attempts. A missing or empty file becomes a null pointer rather than a pointer to an empty
  // string.
  std::string pageText = ReadWholeFile(GetFastBookPath(book));
  std::string* pageTextArg = pageText.empty() ? nullptr : &pageText;
  std::string error;
  std::string mark = view->MakeSelectionMark(anchor, error, pageTextArg);
  bool itsALink = false;
  // Without an anchor there is nothing to fall back on, so a failed mark ends the call. The user
  // sees a message only if MakeSelectionMark left an error text.
  if (mark.empty() && anchor.empty()) {
    if (!error.empty()) {
      if (IsBibleWithTranslation(book->uniqueId))
        error +=
            W("\r\n\r\nכמו כן יתכן גם שהבעיה נובעת מכך שסמנת את טקסט המקרא\r\nבשנים מקרא ואחד תרגום\r\n\r\n"
              "על טקסט זה ניתן ליצור רק סימניה רגילה על ידי לחיצה על אחת הכותרות ובחירת האפשרות בתפריט\r\n");
      ShowUserMessage(error, W("הפעולה נכשלה"), kMsgOk | kMsgIconWarning);
    }
    return {};
  }
  // With an anchor there are two fallbacks. First the mark is tried again without the anchor; if
  // that is empty too, the heading becomes the target. For the anchor "A5" the mark is then "#A5",
  // and itsALink records that it came from a heading and not from a selection.
  if (mark.empty()) {
    mark = view->MakeSelectionMark("", error, pageTextArg);
    if (mark.empty()) {
      mark = "#" + anchor;
      itsALink = true;
    }
  }
  const std::string key = MakeLocationKey(book->uniqueId, mark);
  // The link settings window, while it waits for a link target, takes the key instead of a
  // bookmark.
  if (window_.LinkSettingsIfMade() && window_.LinkSettingsIfMade()->TakeBookmarkLink(key)) return {};
  // keyOnly callers want just the key, so this return comes before the text prompt and before
  // anything is written to the bookmark file.
  if (keyOnly) return key;
  std::string extra = text;
  // The text "<?>" is a request to ask the user. OK with "abc" gives " <> abc"; cancelling leaves
  // extra empty, and the bookmark is still stored, only without accompanying text.
  if (text == "<?>") {
    GetUserTextDlg dlg(&window_);
    dlg.caption = W("הכנס טקסט נלווה לסימניה");
    dlg.text.clear();
    extra = dlg.DoModal() == wxID_OK ? " <> " + dlg.text : std::string();
  }
  // A null name and a null extra tell StoreBookmark that none was given, so an empty extra is
  // turned into null here rather than passed as "".
  StoreBookmark(book->title, key, itsALink, rememberLocation, book->uniqueId, anchor, nullptr,
                extra.empty() ? nullptr : extra.c_str(), shownAnchor);
  return key;
}

// Writes the record to the bookmark file, then brings the tree into line with it. The store
// chooses the slot and reports whether it was already in use, which decides between refreshing an
// existing item and appending one. The returned item is invalid when there is no tree.
wxTreeItemId FavoritesPanelUi::StoreBookmark(const std::string& book, const std::string& key, bool itsALink,
                                             bool rememberLocation, int uniqueId, const std::string& anchor,
                                             const char* name, const char* extra, const std::string& shownAnchor) {
  BookmarkRecord record;
  record.book = book;
  record.key = key;
  record.itsALink = itsALink;
  record.rememberLocation = rememberLocation;
  record.uniqueId = uniqueId;
  record.anchor = anchor;
  record.shownAnchor = shownAnchor;
  const StoredBookmark stored = StoreBookmarkInFile(g_Bookmarks, record, name, extra);
  SaveBookmarks();
  wxTreeItemId item = InsertBookmarkItem(stored.slot, stored.reused, true);
  // The invalid item makes EditBookmark take the tree's selection. That is the new bookmark,
  // because InsertBookmarkItem was just told to select it.
  if (g_SetFavoritPropertiesWhenAdded) EditBookmark(wxTreeItemId(), false);
  return item;
}

// Adds a bookmark that rests on the selection alone, with no heading. The empty anchor passed on
// means AddBookmarkAtSelection has no heading to fall back on, so the selection is checked here
// first with a fuller explanation.
void FavoritesPanelUi::AddFloatingBookmark(bool rememberLocation, const std::string& text) {
  MyCTabCtrl* pane = window_.GetActivePane();
  TabPage* page = CurrentPage(pane);
  BookInfo* book = page ? page->pageSource.book : nullptr;
  if (!book || !page->GetView()) return;
  if (page->GetView()->GetSelectionText(false, false, false).empty()) {
    ShowUserMessage(
        W("כדי ליצור סימניה צפה (שאינה קשורה לכותרת) חובה לסמן קטע תחילה\r\n\r\n"
          "הקטע יכול להיות אפילו מילה בודדת, ורצוי שלא יהיה גדול מעשרים מילים לערך."));
    return;
  }
  // These two ids are the daily learning page and the daily information, which take no floating
  // bookmarks. OpenStartupBookmarks opens id 3 by itself.
  if (book->uniqueId == 3 || book->uniqueId == 4) {
    ShowUserMessage(W("לא ניתן להוסיף סימניות על דף הלימוד היומי ולא על המידע היומי"));
    return;
  }
  AddBookmarkAtSelection("", pane, rememberLocation, false, text);
}

// ---- Opening and following -------------------------------------------------------------------

void FavoritesPanelUi::OpenBookmark(int index, MyCTabCtrl* pane, bool newTab) {
  // Indexes run from 0 to BookmarkCount - 1. Anything else is ignored without a message, including
  // a negative index from a tree item that has no bookmark.
  if (index < 0 || index >= BookmarkCount(g_Bookmarks)) return;
  const std::string section = BookmarkSectionName(index);
  // A number inside Size without a section of its own holds no bookmark.
  if (g_Bookmarks.SectionIndex(section) < 0) return;
  std::string key = BookmarkValue(g_Bookmarks, index, "bookmark");
  const std::string book = BookmarkValue(g_Bookmarks, index, "book");
  // For a bookmark whose book text carries the local copy marker, the address inside the key is
  // replaced by the downloaded file's path, but only if that file exists. Just the local key
  // changes, not the bookmark file. The search resumes after the inserted path, since the path may
  // itself contain the address and would otherwise be replaced without end. An empty address is
  // excluded because it would match everywhere.
  if (book.find(LocalCopyMarker()) != std::string::npos) {
    const std::string address = BookmarkValue(g_Bookmarks, index, "UniqueText");
    const std::string local = GlobalCreateFolderPath(g_DownloadsFolder + "/" + address, false, true);
    if (!address.empty() && !local.empty() && plat::FileExists(local))
      for (std::size_t at = key.find(address); at != std::string::npos; at = key.find(address, at + local.size()))
        key.replace(at, address.size(), local);
  }
  // Set before either way of opening. GoToBookmark turns only the value 1 into 4, so the 3 set
  // here survives it.
  g_NavigationSource = 3;
  bool handled = false;
  // The presentation gets the first chance when the key is empty, as there is then no place to go
  // to, or while presentations are being edited. A key that it does not handle is followed in the
  // usual way.
  if (key.empty() || g_PresentationEditMode) handled = window_.PlayPresentationBookmark(section, key, pane, newTab);
  if (!handled && !key.empty()) GoToBookmark(key, pane, newTab);
}

// Follows a key to a media segment, a heading or a marked place in a book. A key without '&' is a
// heading, one with it is a selection mark. A null pane means the active one. False means that the
// key was too short, the book was not found or the media segment did not play.
bool FavoritesPanelUi::GoToBookmark(const std::string& key, MyCTabCtrl* pane, bool newTab) {
  if (!pane) pane = window_.GetActivePane();
  const bool heading = key.find('&') == std::string::npos;
  window_.RequestCloseAlternativeTree();
  // The length is checked before the book id is read and before the substr calls below, which need
  // a key at least as long as their starting position.
  if (key.size() < kMinUsableKeyLength) return false;
  // Drops the location left from an earlier jump, so that the page does not return to it. The mark
  // branch below sets the new one.
  if (CHHCtrl* view = CurrentView(pane)) view->SetPendingLocation("");
  const int id = KeyBookId(key);
  if (IsMediaId(id)) {
    window_.ShowRightPanel();
    return window_.PlayerPane().PlayMediaSegment(key);
  }
  // A heading key loses one character more than a mark key: from a key of 12 characters, a heading
  // keeps the last 3 and a mark the last 4.
  const std::string place = key.substr(heading ? 9 : 8);
  BookInfo* book = GlobalFindBookByUniqueId(id);
  if (!book) {
    ShowUserMessage(W("הספר המבוקש לא נמצא - אתכם הסליחה"));
    return false;
  }
  // The flag is global and also governs other page openings, so it is raised only for this jump
  // and put back at the end. The early returns above come before the change and need no restoring.
  const bool savedNewTab = g_OpenNextPageInNewTab;
  if (newTab) g_OpenNextPageInNewTab = true;
  if (g_NavigationSource == 1) g_NavigationSource = 4;
  std::string shown;
  if (heading) {
    g_PageOpenKind = 2;
    RenderBook(shown, book, place.c_str(), window_.PaneIndex(pane), -1);
  } else {
    g_PageOpenKind = 3;
    g_PageTargetText = place;
    bool found = false;
    // If the pane already shows this book, the mark is looked for in the open page, and a hit
    // saves rendering it again. The FastGotoBookmarks setting, on by default, controls this
    // shortcut. A miss falls through to RenderBook.
    if (g_UserConfig.GetInt("General", "FastGotoBookmarks", "1") != 0 && window_.GetPaneBook(pane) == book)
      if (CHHCtrl* view = CurrentView(pane)) found = view->GoToMark(place) != 0;
    if (!found) RenderBook(shown, book, nullptr, window_.PaneIndex(pane), -1);
    // The view is fetched anew because RenderBook may have brought another page to the front. The
    // pending location is set after rendering so that it lands on the page now shown.
    if (CHHCtrl* view = CurrentView(pane)) view->SetPendingLocation(place);
  }
  g_OpenNextPageInNewTab = savedNewTab;
  return true;
}

// Opens the chosen bookmarks in new tabs, then the daily learning page if it is wanted.
// g_OpeningStartupPages is on throughout and gets its former value back at the end, so a caller
// that had already set it is not disturbed.
void FavoritesPanelUi::OpenStartupBookmarks() {
  const bool wasOpening = g_OpeningStartupPages;
  g_OpeningStartupPages = true;
  for (const StartupBookmark& b : ChooseStartupBookmarks(g_Bookmarks)) {
    // Pane 1 exists for use only with a split screen, so the window is split before GetPane is
    // asked for it. Later bookmarks for pane 1 find it split already.
    if (b.pane == 1 && !g_SplitScreen) window_.OnSplitOld();
    OpenBookmark(b.index, window_.GetPane(b.pane), true);
  }
  const bool autoLoad = g_UserConfig.GetInt("General", "DailyAutoLoad", "1") != 0;
  if (DailyLearningWanted(autoLoad, g_DailyLearningConfig))
    if (BookInfo* daily = GlobalFindBookByUniqueId(3)) {
      const bool savedNewTab = g_OpenNextPageInNewTab;
      g_OpenNextPageInNewTab = true;
      std::string shown;
      RenderBook(shown, daily, nullptr, window_.PaneIndex(window_.GetActivePane()), -1);
      g_OpenNextPageInNewTab = savedNewTab;
    }
  g_OpeningStartupPages = wasOpening;
}

void FavoritesPanelUi::OnSaveSelectionMark() {
  CHHCtrl* view = CurrentView(window_.GetActivePane());
  if (!view) return;
  std::string error;
  // One mark is kept for the whole program, so each save replaces the last, whichever pane it came
  // from. The error text is dropped without a message.
  g_SavedSelectionMark = view->MakeSelectionMark("", error, nullptr);
  view->SetPendingLocation(g_SavedSelectionMark);
}

void FavoritesPanelUi::OnGoToSavedMark() {
  if (CHHCtrl* view = CurrentView(window_.GetActivePane())) view->GoToMark(g_SavedSelectionMark);
}

// ---- The favourites tree ---------------------------------------------------------------------

void FavoritesPanelUi::FillFavoritesTree() {
  if (!tree_) return;
  // Each bookmark's item as InsertBookmarkItem makes it, the first one selected.
  tree_->FillFromFile(g_Bookmarks);
  CollectPendingDownloads();
  // With the player's presentation editor on, a new bookmark file stops the synchronisation
  // of the contents with the player.
  if (g_MediaPlayerPresentaionEditor && window_.Player()) window_.StopPresentationSync(W("שינוי דפית סמניות"));
}

// Shows the bookmark at index in the tree, either by refreshing the item it already has or by
// appending one. With findExisting and no matching item, nothing is added and the invalid item is
// returned.
wxTreeItemId FavoritesPanelUi::InsertBookmarkItem(int index, bool findExisting, bool select) {
  if (!tree_) return {};
  wxTreeItemId item = findExisting ? tree_->FindBookmarkItem(index) : tree_->AppendBookmarkItem();
  if (!item.IsOk()) return item;
  SetBookmarkItemAppearance(item, BookmarkSectionName(index).c_str(), index);
  if (select) {
    tree_->SelectItem(item);
    tree_->EnsureVisible(item);
  }
  return item;
}

// The section names the bookmark whose data is shown, while index is passed separately and need
// not match it: MoveBookmark gives the section of one row with the index of another, and
// EditBookmark gives -1.
void FavoritesPanelUi::SetBookmarkItemAppearance(wxTreeItemId item, const char* section, int index) {
  if (tree_ && section) tree_->SetBookmarkAppearance(item, g_Bookmarks, section, index);
}

void FavoritesPanelUi::SetAllBookmarkChecks(bool on) {
  if (!tree_) return;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item))
    tree_->SetChecked(item, on);
}

// Sets the check of the bookmarks that match kind and leaves the rest as they were, so calls for
// several kinds add up. The whole list is gathered first because MatchBookmarksByKind judges all
// entries together; items and infos run in parallel, so set[i] belongs to items[i].
void FavoritesPanelUi::CheckBookmarksByKind(bool on, int kind) {
  if (!tree_) return;
  std::vector<wxTreeItemId> items;
  std::vector<FavoritesItemInfo> infos;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) {
    const int index = tree_->ItemIndex(item);
    items.push_back(item);
    infos.push_back({BookmarkValue(g_Bookmarks, index, "bookmark"), BookmarkValue(g_Bookmarks, index, "name")});
  }
  const std::vector<bool> set = MatchBookmarksByKind(infos, kind);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (set[i]) tree_->SetChecked(items[i], on);
}

// Swaps the selected bookmark with its neighbour, in the tree and in the file. The tree items stay
// where they are and exchange their contents. Returns false at either end of the list, where there
// is no neighbour.
bool FavoritesPanelUi::MoveBookmark(bool up) {
  if (!tree_) return false;
  const wxTreeItemId item = tree_->GetSelection();
  if (!item.IsOk()) return false;
  const int i = tree_->ItemIndex(item);
  const wxTreeItemId other = up ? tree_->GetPrevSibling(item) : tree_->GetNextFavoritesItem(item);
  if (!other.IsOk() || i < 0) return false;
  const int j = up ? i - 1 : i + 1;
  const int itemImage = tree_->GetItemImage(item);
  const int otherImage = tree_->GetItemImage(other);
  // This must come before SwapBookmarkSections, as each row is drawn from the section that still
  // holds its new content. Moving row 3 up gives i = 3 and j = 2: row 3 is drawn from section 2
  // and row 2 from section 3, and then the sections change places to match.
  SetBookmarkItemAppearance(item, BookmarkSectionName(j).c_str(), i);
  SetBookmarkItemAppearance(other, BookmarkSectionName(i).c_str(), j);
  // The images were read before the redraw and are exchanged here, so each bookmark keeps its own
  // image in its new row.
  tree_->SetBothImages(item, otherImage);
  tree_->SetBothImages(other, itemImage);
  // The bookmark now lives in the other row, so the selection follows it and repeated presses keep
  // moving the same bookmark.
  tree_->SelectItem(other);
  SwapBookmarkSections(g_Bookmarks, i, j);
  SaveBookmarks();
  return true;
}

void FavoritesPanelUi::OnBookmarkUp() { MoveBookmark(true); }
void FavoritesPanelUi::OnBookmarkDown() { MoveBookmark(false); }

wxTreeItemId FavoritesPanelUi::GetNextFavoritesItem(wxTreeItemId item) const {
  return tree_ ? tree_->GetNextFavoritesItem(item) : wxTreeItemId();
}

int FavoritesPanelUi::GetBookmarkBookId(wxTreeItemId item, bool& remember) const {
  // Set first, so that the caller gets a defined value even when there is no tree or no valid item
  // and the id returned is 0.
  remember = false;
  if (!tree_ || !item.IsOk()) return 0;
  // The :: is needed: without it the name would mean this member function, which hides the free
  // function of the same name.
  return ::GetBookmarkBookId(g_Bookmarks, tree_->ItemIndex(item), remember);
}

// ---- Properties ------------------------------------------------------------------------------

void FavoritesPanelUi::EditBookmark(wxTreeItemId item, bool flag) {
  if (!tree_) return;
  if (!item.IsOk()) item = tree_->GetSelection();
  if (!item.IsOk()) return;
  const int index = tree_->ItemIndex(item);
  if (index < 0 || index >= BookmarkCount(g_Bookmarks)) return;
  const std::string section = BookmarkSectionName(index);
  const int type = GetPresentationEventType(BookmarkValue(g_Bookmarks, index, "name"), nullptr, nullptr);
  // Presentation events can be edited only in presentation edit mode; ordinary bookmarks skip this
  // check.
  if (type >= 1 && type <= 4 && !g_PresentationEditMode) {
    ShowUserMessage(
        W("עריכת סימניה זו אפשרית רק במצב עריכת מצגת\r\n\r\nכאשר כפתור 'מצב עריכה' בחלון עריכת המצגת לחוץ"));
    return;
  }
  if (type == 1 || type == 2 || type == 4) {
    PresentationEditorDlg dlg(&window_);
    // The dialog gets the bookmark file itself and the section to work on, so after OK there is
    // nothing to copy back, only to save and redraw.
    dlg.bookmarks = &g_Bookmarks;
    dlg.section = section;
    dlg.selectContent = flag;
    if (dlg.ShowModal() != wxID_OK) return;
    SaveBookmarks();
    SetBookmarkItemAppearance(item, section.c_str(), -1);
    return;
  }
  if (type == 3) {
    PresentationGlobalDefsDlg dlg(&window_);
    dlg.bookmarks = &g_Bookmarks;
    dlg.section = section;
    // The two lists are filled together, so the same position in bookNames and bookIds means the
    // same book.
    for (const PresentationBook& book : CollectPresentationBooks(g_Bookmarks)) {
      dlg.bookNames.push_back(book.title);
      dlg.bookIds.push_back(book.id);
    }
    if (dlg.ShowModal() != wxID_OK) return;
    SaveBookmarks();
    SetBookmarkItemAppearance(item, section.c_str(), -1);
    // The global definitions affect a presentation in progress, so an existing player is told to
    // take them up after they are saved.
    if (window_.Player()) window_.Player()->ResyncPresentation(0, EventGlobalSettings);
    return;
  }
  FavoritesDlg dlg(&window_);
  // Unlike the presentation dialogs, this one works on a copy of the properties. Cancelling
  // therefore leaves the bookmark data untouched, and OK needs the explicit write before the save.
  dlg.properties = ReadBookmarkProperties(g_Bookmarks, index);
  if (dlg.DoModal() != wxID_OK) return;
  WriteBookmarkProperties(g_Bookmarks, index, dlg.properties);
  SaveBookmarks();
  SetBookmarkItemAppearance(item, section.c_str(), -1);
}

void FavoritesPanelUi::ShowFavoritesPage() {
  window_.ShowRightPanel();
  if (tree_) {
    tree_->Show();
    tree_->SetFocus();
  }
}

// ---- The favourites' panel -------------------------------------------------------------------

void FavoritesPanelUi::Create() {
  // Does nothing without a panel or when the tree already exists, so a second call cannot add a
  // second set of controls. Everything made here has the panel as its parent, and wxWidgets
  // deletes it along with the panel.
  wxWindow* panel = window_.RightPanel();
  if (!panel || tree_) return;
  tree_ = new FavoritesTreeCtrl(panel, kFavoritesTreeId);
  tree_->onOpen = [this](wxTreeItemId item) {
    // Noted here and not in OpenBookmark, because OpenStartupBookmarks also goes through that
    // method without any action by the user.
    g_UserActivitySeen = true;
    OpenBookmark(tree_->ItemIndex(item), window_.GetActivePane(), false);
  };
  tree_->onProperties = [this](wxTreeItemId item) { EditBookmark(item, false); };
  // The buttons under the tree: copy, paste and move, then up, down, all and none; the
  // bookmark files' buttons share the row of the player's check box, so that the panel, which
  // is short, loses no height to them. In a narrow panel a row goes on in a second line rather
  // than squeezing its buttons.
  auto* files = new wxWrapSizer(wxHORIZONTAL);
  auto* row = new wxWrapSizer(wxHORIZONTAL);
  // Called before the loop below, so whatever it puts in row stands ahead of Up, Down, all and
  // none.
  CreateFileButtons(files, row);
  const struct {
    int id;
    const char* label;
    std::function<void()> run;
  } buttons[] = {
      {kBookmarkUpId, "Up", [this] { OnBookmarkUp(); }},
      {kBookmarkDownId, "Down", [this] { OnBookmarkDown(); }},
      {kCheckAllBookmarksId, "all", [this] { SetAllBookmarkChecks(true); }},
      {kCheckNoBookmarksId, "none", [this] { SetAllBookmarkChecks(false); }},
  };
  for (const auto& b : buttons) {
    auto* button = new wxButton(panel, b.id, b.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The handler keeps its own copy of run, because the buttons array is gone once Create returns
    // and a reference into it would dangle.
    button->Bind(wxEVT_BUTTON, [run = b.run](wxCommandEvent&) { run(); });
    row->Add(button, 0, wxLEFT, 2);
  }
  // The hidden test buttons of the selection marks.
  auto* save = new wxButton(panel, kSaveMarkButtonId, "B.M Save");
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveSelectionMark(); });
  save->Hide();
  auto* load = new wxButton(panel, kGoToMarkButtonId, "B.M Load");
  load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGoToSavedMark(); });
  load->Hide();
  wxSizer* sizer = panel->GetSizer();
  // The tree shares the panel with the settings list; neither may be squeezed to nothing.
  tree_->SetMinSize(wxSize(-1, 100));
  // Positions 0, 1 and 2 put the tree and its rows above what the panel already holds. Only the
  // tree has a proportion of 1, so of these three it alone takes up spare height.
  sizer->Insert(0, tree_, 1, wxEXPAND | wxBOTTOM, 2);
  sizer->Insert(1, row, 0, wxALIGN_RIGHT | wxBOTTOM, 2);
  wxWindow* player = panel->FindWindow(CDi7Dlg::kShowPlayerId);
  // The check box must leave the panel's sizer before it joins the files row, since a window may
  // belong to only one sizer. The stretch spacer pushes it to the far end. If it is not there to
  // be moved, the row is simply aligned right.
  if (player && sizer->Detach(player)) {
    files->AddStretchSpacer(1);
    files->Add(player, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    sizer->Insert(2, files, 0, wxEXPAND | wxBOTTOM, 2);
  } else {
    sizer->Insert(2, files, 0, wxALIGN_RIGHT | wxBOTTOM, 2);
  }
  panel->Layout();
}
