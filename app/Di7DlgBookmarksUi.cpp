// The main window's bookmarks: adding them from a pane's selection or heading, opening and
// following them, the start-up bookmarks, the favourites tree with its buttons and the
// bookmark properties. The file rules are in personal/; this is the window's side.
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/wrapsizer.h>
#include <wx/utils.h>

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

// A null pane gives a null page, so callers need to test only the result. The index -1 asks for
// the current tab.
TabPage* CurrentPage(MyCTabCtrl* pane) { return pane ? pane->GetPage(-1) : nullptr; }

// Null when the pane, its current page or that page's view is missing, so one test covers all
// three.
CHHCtrl* CurrentView(MyCTabCtrl* pane) {
  TabPage* page = CurrentPage(pane);
  return page ? page->GetView() : nullptr;
}

// Books whose Bible text stands beside its translation, where a selection often spans both.
bool IsBibleWithTranslation(int id) { return (id >= 1628 && id <= 1632) || (id >= 1722 && id <= 1726); }

}  // namespace

// The line is dropped when there is no navigation state to record it in.
void CDi7Dlg::RecordToolCall(const std::string& line) {
  if (m_nav) m_nav->targets.RecordToolCall(line);
}

// ---- Adding ----------------------------------------------------------------------------------

std::string CDi7Dlg::AddBookmarkAtSelection(const std::string& anchor, MyCTabCtrl* pane, bool rememberLocation,
                                            bool keyOnly, const std::string& text, const std::string& shownAnchor) {
  // The result is the new location key. It is empty when no page with a book and a view is open,
  // when nothing could be marked, and also when the link settings window took the key.
  TabPage* page = CurrentPage(pane);
  BookInfo* book = page ? page->pageSource.book : nullptr;
  CHHCtrl* view = page ? page->GetView() : nullptr;
  if (!book || !view) return {};
  // Only a call without an anchor needs a selection. With an anchor, the heading itself can serve
  // as the place if no mark can be made.
  if (anchor.empty() && view->GetSelectionText(false, false, false).empty()) {
    ShowUserMessage(W("יש לסמן קטע תחילה ולחזור על הפעולה"));
    return {};
  }
  // An empty or unreadable page file is passed on as a null pointer, not as an empty text.
  std::string pageText = ReadWholeFile(GetFastBookPath(book));
  std::string* pageTextArg = pageText.empty() ? nullptr : &pageText;
  std::string error;
  std::string mark = view->MakeSelectionMark(anchor, error, pageTextArg);
  bool itsALink = false;
  // Without an anchor there is nothing to fall back on, so a failed mark ends here. The user sees
  // a message only if the view gave a reason, with a longer explanation for the Bible and
  // translation books.
  if (mark.empty() && anchor.empty()) {
    if (!error.empty()) {
      if (IsBibleWithTranslation(book->uniqueId))
        error += W("\r\n\r\nכמו כן יתכן גם שהבעיה נובעת מכך שסמנת את טקסט המקרא\r\nבשנים מקרא ואחד תרגום\r\n\r\n"
                   "על טקסט זה ניתן ליצור רק סימניה רגילה על ידי לחיצה על אחת הכותרות ובחירת האפשרות בתפריט\r\n");
      ShowUserMessage(error, W("הפעולה נכשלה"), kMsgOk | kMsgIconWarning);
    }
    return {};
  }
  // With an anchor there are two fallbacks: first a mark from the selection alone, then a plain
  // link to the heading. For the anchor "a5" that link is "#a5", and itsALink records that it is
  // no text mark.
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
  if (m_linkSettings && m_linkSettings->TakeBookmarkLink(key)) return {};
  // The caller wants the key alone, so nothing is stored and no text is asked for. The link
  // settings window still comes first.
  if (keyOnly) return key;
  // The text "<?>" asks the user for a note. Typing abc gives " <> abc"; cancelling gives an empty
  // note, and the bookmark is still stored, without one.
  std::string extra = text;
  if (text == "<?>") {
    GetUserTextDlg dlg(this);
    dlg.caption = W("הכנס טקסט נלווה לסימניה");
    dlg.text.clear();
    extra = dlg.DoModal() == wxID_OK ? " <> " + dlg.text : std::string();
  }
  StoreBookmark(book->title, key, itsALink, rememberLocation, book->uniqueId, anchor, nullptr,
                extra.empty() ? nullptr : extra.c_str(), shownAnchor);
  return key;
}

// Fills a record, lets the file rules choose its slot, saves, and then brings the tree into line.
// Returns the tree item, which is invalid when there is no favourites tree.
wxTreeItemId CDi7Dlg::StoreBookmark(const std::string& book, const std::string& key, bool itsALink,
                                    bool rememberLocation, int uniqueId, const std::string& anchor, const char* name,
                                    const char* extra, const std::string& shownAnchor) {
  BookmarkRecord record;
  record.book = book;
  record.key = key;
  record.itsALink = itsALink;
  record.rememberLocation = rememberLocation;
  record.uniqueId = uniqueId;
  record.anchor = anchor;
  record.shownAnchor = shownAnchor;
  const StoredBookmark stored = StoreBookmarkInFile(g_Bookmarks, record, name, extra);
  // Saved before the properties window can open, so cancelling that window leaves the new bookmark
  // in the file.
  SaveBookmarks();
  // A reused slot already has its item in the tree, which is looked up; a new slot gets an
  // appended one. Selecting the item matters for the next step.
  wxTreeItemId item = InsertBookmarkItem(stored.slot, stored.reused, true);
  // The invalid item makes EditBookmark take the tree's selection, which is the item just
  // inserted. Without the selecting above, another bookmark's properties would open.
  if (g_SetFavoritPropertiesWhenAdded) EditBookmark(wxTreeItemId(), false);
  return item;
}

// A floating bookmark hangs on the selected text alone: the empty anchor passed on at the end
// keeps AddBookmarkAtSelection from falling back to a heading. The selection is tested here first
// to give a fuller message than the one there.
void CDi7Dlg::AddFloatingBookmark(bool rememberLocation, const std::string& text) {
  MyCTabCtrl* pane = GetActivePane();
  TabPage* page = CurrentPage(pane);
  BookInfo* book = page ? page->pageSource.book : nullptr;
  if (!book || !page->GetView()) return;
  if (page->GetView()->GetSelectionText(false, false, false).empty()) {
    ShowUserMessage(W("כדי ליצור סימניה צפה (שאינה קשורה לכותרת) חובה לסמן קטע תחילה\r\n\r\n"
                      "הקטע יכול להיות אפילו מילה בודדת, ורצוי שלא יהיה גדול מעשרים מילים לערך."));
    return;
  }
  // These two ids are the daily study page and the daily information page, on which the message
  // refuses bookmarks.
  if (book->uniqueId == 3 || book->uniqueId == 4) {
    ShowUserMessage(W("לא ניתן להוסיף סימניות על דף הלימוד היומי ולא על המידע היומי"));
    return;
  }
  AddBookmarkAtSelection("", pane, rememberLocation, false, text);
}

// ---- Opening and following -------------------------------------------------------------------

void CDi7Dlg::OpenBookmark(int index, MyCTabCtrl* pane, bool newTab) {
  // The index counts from zero, and one outside the file is ignored without a message.
  if (index < 0 || index >= BookmarkCount(g_Bookmarks)) return;
  const std::string section = BookmarkSectionName(index);
  // A number inside Size without a section of its own holds no bookmark.
  if (g_Bookmarks.SectionIndex(section) < 0) return;
  std::string key = BookmarkValue(g_Bookmarks, index, "bookmark");
  const std::string book = BookmarkValue(g_Bookmarks, index, "book");
  // For a book marked as a local copy, the download address inside the key is replaced by the path
  // of the file on disk, provided that file exists; otherwise the key stays as it was stored.
  if (book.find(LocalCopyMarker()) != std::string::npos) {
    const std::string address = BookmarkValue(g_Bookmarks, index, "UniqueText");
    const std::string local = GlobalCreateFolderPath(g_DownloadsFolder + "/" + address, false, true);
    // The address must not be empty: find would match an empty text at every position and the loop
    // would not end. The search goes on behind the inserted path, so with the address a.mp3 and
    // the path /d/a.mp3 the a.mp3 just written is not replaced again.
    if (!address.empty() && !local.empty() && plat::FileExists(local))
      for (std::size_t at = key.find(address); at != std::string::npos; at = key.find(address, at + local.size()))
        key.replace(at, address.size(), local);
  }
  // GoToBookmark rewrites only the value 1, so it leaves this 3 as it is.
  g_NavigationSource = 3;
  bool handled = false;
  // The presentation gets the first try when the bookmark has no key or edit mode is on. If it
  // declines, a bookmark with a key is still followed as a place in a book, and one without a key
  // does nothing.
  if (key.empty() || g_PresentationEditMode) handled = PlayPresentationBookmark(section, key, pane, newTab);
  if (!handled && !key.empty()) GoToBookmark(key, pane, newTab);
}

// Follows a key to the player or to a page. False means a key too short or a book not found, or
// comes from the player; for a book, true says that the jump was made, not that the mark was
// found.
bool CDi7Dlg::GoToBookmark(const std::string& key, MyCTabCtrl* pane, bool newTab) {
  if (!pane) pane = GetActivePane();
  // A key with "&" holds a text mark; one without it names a heading.
  const bool heading = key.find('&') == std::string::npos;
  RequestCloseAlternativeTree();
  // Tested before the substr calls below, which throw std::out_of_range when they start past the
  // end of the key.
  if (key.size() < kMinUsableKeyLength) return false;
  // Drops the place still waiting from an earlier jump, so that it is not used after this one,
  // even if this one ends at the player or finds no book.
  if (CHHCtrl* view = CurrentView(pane)) view->SetPendingLocation("");
  const int id = KeyBookId(key);
  // Media keys go to the player and open no page, so they leave before the page globals below are
  // touched.
  if (IsMediaId(id)) {
    ShowRightPanel();
    return m_playerPane->PlayMediaSegment(key);
  }
  // The place starts after eight characters, and a heading's one later, which skips its "#". Eight
  // characters followed by "#a5" give "a5", while a text mark is kept whole from the ninth
  // character.
  const std::string place = key.substr(heading ? 9 : 8);
  BookInfo* book = GlobalFindBookByUniqueId(id);
  if (!book) {
    ShowUserMessage(W("הספר המבוקש לא נמצא - אתכם הסליחה"));
    return false;
  }
  // Saved here and put back at the end, so that the new tab applies to this jump alone. When
  // newTab is false the setting in force is kept, not switched off.
  const bool savedNewTab = g_OpenNextPageInNewTab;
  if (newTab) g_OpenNextPageInNewTab = true;
  if (g_NavigationSource == 1) g_NavigationSource = 4;
  std::string shown;
  if (heading) {
    g_PageOpenKind = 2;
    RenderBook(shown, book, place.c_str(), PaneIndex(pane), -1);
  } else {
    // Kind and target are set before RenderBook is called, since they reach it as globals; only a
    // heading's place is handed over as an argument.
    g_PageOpenKind = 3;
    g_PageTargetText = place;
    bool found = false;
    // When the pane already shows this book, the view is asked to go to the mark in the loaded
    // page. The page is rendered again only if that is switched off, another book is shown or the
    // mark is not found.
    if (g_UserConfig.GetInt("General", "FastGotoBookmarks", "1") != 0 && GetPaneBook(pane) == book)
      if (CHHCtrl* view = CurrentView(pane)) found = view->GoToMark(place) != 0;
    if (!found) RenderBook(shown, book, nullptr, PaneIndex(pane), -1);
    // The view is looked up afresh, not kept from before RenderBook. It gets the place even when
    // GoToMark has already reached it.
    if (CHHCtrl* view = CurrentView(pane)) view->SetPendingLocation(place);
  }
  g_OpenNextPageInNewTab = savedNewTab;
  return true;
}

void CDi7Dlg::OpenStartupBookmarks() {
  // The earlier value is put back at the end, so a call made while the flag was already on does
  // not clear it.
  const bool wasOpening = g_OpeningStartupPages;
  g_OpeningStartupPages = true;
  for (const StartupBookmark& b : ChooseStartupBookmarks(g_Bookmarks)) {
    // A bookmark of the second pane needs the split screen first, before that pane is asked for.
    if (b.pane == 1 && !g_SplitScreen) OnSplitOld();
    OpenBookmark(b.index, GetPane(b.pane), true);
  }
  const bool autoLoad = g_UserConfig.GetInt("General", "DailyAutoLoad", "1") != 0;
  // The daily study book comes after the bookmarks, in a new tab of the pane that is active by
  // then. If the library has no such book, the step is skipped quietly.
  if (DailyLearningWanted(autoLoad, g_DailyLearningConfig))
    if (BookInfo* daily = GlobalFindBookByUniqueId(3)) {
      const bool savedNewTab = g_OpenNextPageInNewTab;
      g_OpenNextPageInNewTab = true;
      std::string shown;
      RenderBook(shown, daily, nullptr, PaneIndex(GetActivePane()), -1);
      g_OpenNextPageInNewTab = savedNewTab;
    }
  g_OpeningStartupPages = wasOpening;
}

// Keeps the mark of the current selection for OnGoToSavedMark. The reason for a failure is not
// shown, and a failed attempt also replaces the earlier mark.
void CDi7Dlg::OnSaveSelectionMark() {
  CHHCtrl* view = CurrentView(GetActivePane());
  if (!view) return;
  std::string error;
  g_SavedSelectionMark = view->MakeSelectionMark("", error, nullptr);
  view->SetPendingLocation(g_SavedSelectionMark);
}

// Looks for the mark in the pane that is active now, which need not be the one it was taken from.
void CDi7Dlg::OnGoToSavedMark() {
  if (CHHCtrl* view = CurrentView(GetActivePane())) view->GoToMark(g_SavedSelectionMark);
}

// ---- The favourites tree ---------------------------------------------------------------------

void CDi7Dlg::FillFavoritesTree() {
  if (!m_favorites) return;
  // Each bookmark's item as InsertBookmarkItem makes it, the first one selected.
  m_favorites->FillFromFile(g_Bookmarks);
  CollectPendingDownloads();
  // With the player's presentation editor on, a new bookmark file stops the synchronisation
  // of the contents with the player.
  if (g_MediaPlayerPresentaionEditor && Player()) StopPresentationSync(W("שינוי דפית סמניות"));
}

// With findExisting the item of this index is looked up, and if there is none the invalid item is
// returned and nothing is appended. Otherwise a new item goes in at the end.
wxTreeItemId CDi7Dlg::InsertBookmarkItem(int index, bool findExisting, bool select) {
  if (!m_favorites) return {};
  wxTreeItemId item = findExisting ? m_favorites->FindBookmarkItem(index) : m_favorites->AppendBookmarkItem();
  if (!item.IsOk()) return item;
  SetBookmarkItemAppearance(item, BookmarkSectionName(index).c_str(), index);
  if (select) {
    m_favorites->SelectItem(item);
    m_favorites->EnsureVisible(item);
  }
  return item;
}

// Section and index are separate because they need not agree: MoveBookmark draws a row from its
// neighbour's section, and EditBookmark passes -1 as the index.
void CDi7Dlg::SetBookmarkItemAppearance(wxTreeItemId item, const char* section, int index) {
  if (m_favorites && section) m_favorites->SetBookmarkAppearance(item, g_Bookmarks, section, index);
}

void CDi7Dlg::SetAllBookmarkChecks(bool on) {
  if (!m_favorites) return;
  // Starting from an invalid item gives the first bookmark, and an invalid result ends the walk.
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item))
    m_favorites->SetChecked(item, on);
}

void CDi7Dlg::CheckBookmarksByKind(bool on, int kind) {
  if (!m_favorites) return;
  // The two lists run in parallel: entry i of one belongs to entry i of the other, so the matches
  // can be carried back to the tree items.
  std::vector<wxTreeItemId> items;
  std::vector<FavoritesItemInfo> infos;
  for (wxTreeItemId item = GetNextFavoritesItem({}); item.IsOk(); item = GetNextFavoritesItem(item)) {
    const int index = m_favorites->ItemIndex(item);
    items.push_back(item);
    infos.push_back({BookmarkValue(g_Bookmarks, index, "bookmark"), BookmarkValue(g_Bookmarks, index, "name")});
  }
  const std::vector<bool> set = MatchBookmarksByKind(infos, kind);
  // Bookmarks that do not match keep the check they have, whichever value is being set.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (set[i]) m_favorites->SetChecked(items[i], on);
}

// Moves the selected bookmark one place by exchanging the contents of two rows; the tree items
// themselves stay where they are. False, with nothing saved, when there is no selection or no
// neighbour on that side.
bool CDi7Dlg::MoveBookmark(bool up) {
  if (!m_favorites) return false;
  const wxTreeItemId item = m_favorites->GetSelection();
  if (!item.IsOk()) return false;
  const int i = m_favorites->ItemIndex(item);
  const wxTreeItemId other = up ? m_favorites->GetPrevSibling(item) : m_favorites->GetNextFavoritesItem(item);
  if (!other.IsOk() || i < 0) return false;
  const int j = up ? i - 1 : i + 1;
  // Both images are read before anything is drawn, because setting the first row's image would
  // overwrite the one the second row needs.
  const int itemImage = m_favorites->GetItemImage(item);
  const int otherImage = m_favorites->GetItemImage(other);
  // Each row is drawn from the other's section while the file is still in its old order. Moving
  // row 4 up draws row 4 from section 3 and row 3 from section 4; the swap below then makes the
  // file agree.
  SetBookmarkItemAppearance(item, BookmarkSectionName(j).c_str(), i);
  SetBookmarkItemAppearance(other, BookmarkSectionName(i).c_str(), j);
  m_favorites->SetBothImages(item, otherImage);
  m_favorites->SetBothImages(other, itemImage);
  // The selection follows the bookmark to its new row, so pressing the button again moves the same
  // bookmark on.
  m_favorites->SelectItem(other);
  SwapBookmarkSections(g_Bookmarks, i, j);
  SaveBookmarks();
  return true;
}

void CDi7Dlg::OnBookmarkUp() { MoveBookmark(true); }
void CDi7Dlg::OnBookmarkDown() { MoveBookmark(false); }

wxTreeItemId CDi7Dlg::GetNextFavoritesItem(wxTreeItemId item) const {
  return m_favorites ? m_favorites->GetNextFavoritesItem(item) : wxTreeItemId();
}

int CDi7Dlg::GetBookmarkBookId(wxTreeItemId item, bool& remember) const {
  // Set before the early return, so the caller finds a defined value even without an item.
  remember = false;
  if (!m_favorites || !item.IsOk()) return 0;
  // The leading :: picks the free function; without it the name would mean this method.
  return ::GetBookmarkBookId(g_Bookmarks, m_favorites->ItemIndex(item), remember);
}

// ---- Properties ------------------------------------------------------------------------------

void CDi7Dlg::EditBookmark(wxTreeItemId item, bool flag) {
  if (!m_favorites) return;
  // An invalid item stands for the selected one, which is how StoreBookmark opens the properties
  // of a new bookmark.
  if (!item.IsOk()) item = m_favorites->GetSelection();
  if (!item.IsOk()) return;
  const int index = m_favorites->ItemIndex(item);
  if (index < 0 || index >= BookmarkCount(g_Bookmarks)) return;
  const std::string section = BookmarkSectionName(index);
  // The bookmark's name tells whether it is a presentation event. Types 1 to 4 are, and can be
  // edited only in edit mode; any other goes to the ordinary properties window.
  const int type = GetPresentationEventType(BookmarkValue(g_Bookmarks, index, "name"), nullptr, nullptr);
  if (type >= 1 && type <= 4 && !g_PresentationEditMode) {
    ShowUserMessage(W("עריכת סימניה זו אפשרית רק במצב עריכת מצגת\r\n\r\nכאשר כפתור 'מצב עריכה' בחלון עריכת המצגת לחוץ"));
    return;
  }
  if (type == 1 || type == 2 || type == 4) {
    PresentationEditorDlg dlg(this);
    // The window works on the bookmark file itself through this pointer, while saving to disk and
    // redrawing the row happen here, after OK.
    dlg.bookmarks = &g_Bookmarks;
    dlg.section = section;
    dlg.selectContent = flag;
    if (dlg.ShowModal() != wxID_OK) return;
    SaveBookmarks();
    SetBookmarkItemAppearance(item, section.c_str(), -1);
    return;
  }
  if (type == 3) {
    PresentationGlobalDefsDlg dlg(this);
    dlg.bookmarks = &g_Bookmarks;
    dlg.section = section;
    // Titles and ids go in together, so the same position in both lists means the same book.
    for (const PresentationBook& book : CollectPresentationBooks(g_Bookmarks)) {
      dlg.bookNames.push_back(book.title);
      dlg.bookIds.push_back(book.id);
    }
    if (dlg.ShowModal() != wxID_OK) return;
    SaveBookmarks();
    SetBookmarkItemAppearance(item, section.c_str(), -1);
    // The player, if there is one, has to take up the changed global settings, so it is
    // synchronised again after the save.
    if (Player()) Player()->ResyncPresentation(0, EventGlobalSettings);
    return;
  }
  FavoritesDlg dlg(this);
  // The window edits a copy, so cancelling leaves the bookmark as it was.
  dlg.properties = ReadBookmarkProperties(g_Bookmarks, index);
  if (dlg.DoModal() != wxID_OK) return;
  WriteBookmarkProperties(g_Bookmarks, index, dlg.properties);
  SaveBookmarks();
  SetBookmarkItemAppearance(item, section.c_str(), -1);
}

void CDi7Dlg::ShowFavoritesPage() {
  ShowRightPanel();
  if (m_favorites) {
    m_favorites->Show();
    m_favorites->SetFocus();
  }
}

void CDi7Dlg::OnXDialogEvent(XDialogEvent* event) {
  // The page may be named by the event's label or by the object's short name. The base class gets
  // the event in either case.
  if (event && event->code == XDialogEvent::kActivated && event->object &&
      (event->label == "favorites_page" || event->object->shortName == "favorites_page"))
    ShowFavoritesPage();
  XDialog::OnXDialogEvent(event);
}

// ---- The favourites' panel -------------------------------------------------------------------

void CDi7Dlg::CreateFavoritesPanel() {
  wxWindow* panel = RightPanel();
  // A second call does nothing, so the tree and its buttons are not made twice.
  if (!panel || m_favorites) return;
  m_favorites = new FavoritesTreeCtrl(panel, kFavoritesTreeId);
  m_favorites->onOpen = [this](wxTreeItemId item) {
    g_UserActivitySeen = true;
    OpenBookmark(m_favorites->ItemIndex(item), GetActivePane(), false);
  };
  m_favorites->onProperties = [this](wxTreeItemId item) { EditBookmark(item, false); };
  // The buttons under the tree: copy, paste and move, then up, down, all and none; the
  // bookmark files' buttons share the row of the player's check box, so that the panel, which
  // is short, loses no height to them. In a narrow panel a row goes on in a second line rather
  // than squeezing its buttons.
  auto* files = new wxWrapSizer(wxHORIZONTAL);
  auto* row = new wxWrapSizer(wxHORIZONTAL);
  // Fills both rows before the buttons below are added, which puts copy, paste and move ahead of
  // up and down.
  CreateBookmarkFileButtons(files, row);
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
    // The action is copied into the handler, because the button table is a local that is gone when
    // a button is pressed.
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
  m_favorites->SetMinSize(wxSize(-1, 100));
  // Only the tree has a proportion, so it takes the spare height that this sizer gives to the
  // items inserted here. The inserts at 0, 1 and 2 push what the panel already held further down.
  sizer->Insert(0, m_favorites, 1, wxEXPAND | wxBOTTOM, 2);
  sizer->Insert(1, row, 0, wxALIGN_RIGHT | wxBOTTOM, 2);
  wxWindow* player = panel->FindWindow(kShowPlayerId);
  // A window may belong to one sizer at a time, so the check box must leave this one before it
  // joins the row. Detach does not destroy it, and gives false if it was not here; the file
  // buttons then stand alone at the right.
  if (player && sizer->Detach(player)) {
    files->AddStretchSpacer(1);
    files->Add(player, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    sizer->Insert(2, files, 0, wxEXPAND | wxBOTTOM, 2);
  } else {
    sizer->Insert(2, files, 0, wxALIGN_RIGHT | wxBOTTOM, 2);
  }
  panel->Layout();
}
