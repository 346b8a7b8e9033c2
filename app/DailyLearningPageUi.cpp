// The window side of daily learning: the daily-learning page into a pane, the day's advance,
// the "daily_" commands of the page and of a book's daily icon, the ordering and restoring
// lists, and the schedule dialog of the shown book. The files, the page and the schedule steps
// are the calendar's (calendar/DailyLearning*.h).
#include "app/DailyLearningPageUi.h"

#include <wx/utils.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainServices.h"
#include "calendar/DailyLearningBookSettingDlg.h"
#include "calendar/DailyLearningFiles.h"
#include "calendar/DailyLearningPage.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/DialogCore.h"
#include "skin/dialogs/SelectionListDlg.h"

namespace {

// Serves both to find an open daily-learning tab and to look up the page's own BookInfo.
constexpr int kDailyLearningBookId = 3;

// Copies the globals at the moment of the call, so a changed setting shows when a page is next
// written.
DailyPageLook PageLookFromSettings() {
  DailyPageLook look;
  look.background = g_BkColor;
  look.textColour = g_TextColor1;
  look.zoom = g_Zoom;
  look.baseFontSize = g_BaseFontSize;
  look.linkColorText = g_LinkColorText;
  look.visitedLinkColorText = g_VisitedLinkColorText;
  look.fontFamily = g_PageFontFamily;
  look.extraZoomNikud = g_ExtraZoomNikud;
  look.hearaPrefix = g_GlobalHearaPrefix;
  return look;
}

}  // namespace

DailyLearningPageUi::DailyLearningPageUi(CDi7Dlg& window) : window_(window) {}

DailyLearningPageUi::~DailyLearningPageUi() = default;

void DailyLearningPageUi::Create() {
  SetDailyPageLookSource(PageLookFromSettings);
  // The hook keeps a bare pointer to this object, so Destroy has to run before the object goes
  // away. It reports false when no daily-learning page is open.
  SetDailyLearningPageRefreshHook([this] { return ActivatePage(true); });
}

void DailyLearningPageUi::Destroy() {
  SetDailyLearningPageRefreshHook(nullptr);
  SetDailyPageLookSource(nullptr);
}

// ---- The page --------------------------------------------------------------------------------

void DailyLearningPageUi::BuildPage(BookInfo* book, const std::string& anchor, MyCTabCtrl* pane, int tab) {
  g_OpenNextPageInNewTab = g_OpeningStartupPages;
  // During a refresh the open page is the one being rebuilt: ActivatePage would find it and return
  // before the file is written.
  if (!g_RefreshingCurrentPage) {
    // The advance comes before the search for an open tab, so that a tab found there is refreshed
    // with the portions already moved.
    const bool advanced = CheckAdvance();
    if (ActivatePage(advanced)) return;
  }
  if (!pane) pane = window_.GetActivePane();
  const std::string path = DailyLearningPagePath();
  // The file must be written before the view is sent to it; on failure the pane keeps what it
  // shows.
  if (!WriteDailyLearningPage(path, g_DailyLearningConfig, g_DailyLearningDataFolder, PageLookFromSettings(),
                              DefaultDailyBookLookup())) {
    ShowDailyPageWriteFailure();
    return;
  }
  if (!book) book = GlobalFindBookByUniqueId(kDailyLearningBookId);
  // The lookup may find nothing; the source then carries null for both owner and book.
  PageSource source{book ? book->owner : nullptr, book};
  window_.Navigate(path, DailyLearningPageTitle(), !anchor.empty(), pane, tab, &source);
  if (pane)
    if (TabPage* page = pane->GetPage(-1); page && page->GetView()) page->GetView()->SetJumpAnchor("");
  SaveDailyLearningConfig();
  ::SetBusyCursor(true);
}

bool DailyLearningPageUi::WriteBookBlock(BookInfo* book, HtmlReport& page, bool first) {
  return book && ::WriteDailyBookBlock(page, *book, first, g_DailyLearningConfig, g_DailyLearningDataFolder,
                                       PageLookFromSettings());
}

std::string DailyLearningPageUi::GetTodaysPortion(BookInfo* book, std::string& prev, std::string& next) {
  if (!book) return {};
  // The leading :: is needed, as the member of the same name hides the calendar's function.
  // Without a book, prev and next stay untouched.
  return ::GetTodaysPortion(*book, g_DailyLearningConfig, g_DailyLearningDataFolder, prev, next);
}

std::string DailyLearningPageUi::PreparePortionHtml(const std::string& portion, BookInfo* /*book*/) {
  return ::PrepareDailyPortionHtml(portion, g_GlobalHearaPrefix);
}

bool DailyLearningPageUi::CheckAdvance() {
  // MoveAllBooks also saves the schedule, so the advance is on disk before the page is rebuilt.
  if (DailyAdvanceDue(g_DailyLearningConfig, g_DailyAdvance, TodayAsNumber())) {
    MoveAllBooks(false);
    return true;
  }
  // True here means just "rebuild the page": no book has moved. The keyHeld hook, when set,
  // replaces the real keyboard state.
  return window_.keyHeld ? window_.keyHeld(WXK_CONTROL) : IsCtrlHeldNow();
}

bool DailyLearningPageUi::ActivatePage(bool refresh) {
  for (MyCTabCtrl* pane : {window_.GetPane(1), window_.GetPane(0)}) {
    int tab = -1;
    if (!window_.FindPageByBookIdInPane(kDailyLearningBookId, false, pane, &tab)) continue;
    pane->SetCurSel(tab);
    window_.LayoutPanes(false);
    // Has to be compared before SetActivePane, after which the two panes would be the same.
    if (pane != window_.GetActivePane()) g_UserActivitySeen = true;
    window_.SetActivePane(pane, tab);
    // Works on the active page, hence after the tab and the pane have been made current.
    if (refresh) window_.RefreshActivePage(1);
    return true;
  }
  return false;
}

// ---- The commands ----------------------------------------------------------------------------

bool DailyLearningPageUi::RunSettings(BookInfo* book, const std::string& sourcePage) {
  if (!book) return false;
  DailyLearningBookSettingDlg dlg(&window_);
  dlg.m_Book = book;
  dlg.m_SourcePagePath = sourcePage;
  const int result = runSettingsDialog ? runSettingsDialog(dlg) : dlg.DoModal();
  if (result != wxID_OK) return false;
  // The removed list changes only if the book was switched on or off; switched on, it is called
  // with false. Other edits to the schedule leave the list alone.
  if (dlg.m_BecameEnabled || dlg.m_BecameDisabled) UpdateRemovedBooks(dlg.m_BecameDisabled, book->uniqueId);
  return true;
}

// The command is matched by substrings, tested one after another rather than as exclusive cases.
// The result is 1 once a branch has handled it, and 0 without a pane or a match.
int DailyLearningPageUi::OnCommand(const std::string& command, MyCTabCtrl* pane) {
  if (!pane) pane = window_.GetActivePane();
  if (!pane) return 0;
  const int id = DailyCommandBookId(command);
  auto has = [&](const char* prefix) { return command.find(prefix) != std::string::npos; };
  // Raises the refresh flag so that a BuildPage reached from here writes the page anew instead of
  // bringing the open tab forward. The former value is put back because a refresh may already be
  // under way.
  auto rebuild = [&] {
    const bool was = g_RefreshingCurrentPage;
    g_RefreshingCurrentPage = true;
    window_.RefreshPage(pane, -1, 1, true);
    g_RefreshingCurrentPage = was;
  };
  int done = 0;
  // Both forms need a test of their own: in "daily_settingB_" the B stands before the underscore,
  // so the first prefix does not match it.
  if (has("daily_setting_") || has("daily_settingB_")) {
    TabPage* page = pane->GetPage(-1);
    BookInfo* book = id > 0 ? GlobalFindBookByUniqueId(id) : nullptr;
    if (!page || !page->GetView() || !book) return 0;
    // Just the B form hands the dialog the path of the shown page; the other passes an empty one.
    const std::string source = has("daily_settingB_") ? page->GetView()->GetCurrentFilePath(false) : std::string();
    DailyLearningBookSettingDlg dlg(&window_);
    dlg.m_Book = book;
    dlg.m_SourcePagePath = source;
    const int result = runSettingsDialog ? runSettingsDialog(dlg) : dlg.DoModal();
    if (result == wxID_OK) {
      rebuild();
      if (dlg.m_BecameEnabled || dlg.m_BecameDisabled) UpdateRemovedBooks(dlg.m_BecameDisabled, id);
    }
    // A cancelled dialog counts as handled too.
    done = 1;
  }
  // The commands for all books do not match here, since "all_" stands between "daily_" and the
  // direction.
  if (has("daily_fore_") || has("daily_back_")) {
    if (MoveBook(command)) {
      rebuild();
      done = 1;
    }
  }
  if (has("daily_all_fore") || has("daily_all_back")) {
    // One test covers both directions: "daily_all_back" gives true, "daily_all_fore" false.
    MoveAllBooks(has("daily_all_back"));
    rebuild();
    done = 1;
  }
  if (has("daily_orgnize")) {
    OrganizeBooks();
    // The page is rebuilt even when the list was cancelled; the same holds for restoring below.
    rebuild();
    done = 1;
  }
  if (has("daily_load_history")) {
    RestoreRemovedBook();
    rebuild();
    done = 1;
  }
  // The prefix is tested first, so the quantity is not touched by other commands; a refused change
  // brings no rebuild.
  if (has("daily_more_") && ChangeDailyQuantity(g_DailyLearningConfig, id, 1, DefaultDailyBookLookup())) {
    rebuild();
    done = 1;
  }
  if (has("daily_less_") && ChangeDailyQuantity(g_DailyLearningConfig, id, -1, DefaultDailyBookLookup())) {
    rebuild();
    done = 1;
  }
  return done;
}

int DailyLearningPageUi::MoveBook(const std::string& command) {
  // An unsuccessful move leaves the file unsaved and returns 0, which spares OnCommand the
  // rebuild.
  if (!::MoveDailyBook(g_DailyLearningConfig, command, DefaultDailyBookLookup())) return 0;
  SaveDailyLearningConfig();
  return 1;
}

void DailyLearningPageUi::MoveAllBooks(bool back) {
  ::MoveAllDailyBooks(g_DailyLearningConfig, back, DefaultDailyBookLookup());
  SaveDailyLearningConfig();
}

namespace {

// The daily books of a key of the schedule in a selection list: false when there are none or
// the list was not ended with OK; ids are the books' ids as the list left them.
bool ChooseFromDailyBooks(DailyLearningPageUi& page, wxWindow* parent, const char* key, SelectionListCore::Mode mode,
                          const char* utf8Title, std::vector<std::int32_t>& ids, int& chosenRow) {
  std::vector<std::string> names;
  ids.clear();
  // Names and ids are filled side by side, so a row number fits both.
  for (const DailyBookEntry& e : ListDailyBooks(g_DailyLearningConfig, key, DefaultDailyBookLookup())) {
    names.push_back(e.title);
    ids.push_back(e.id);
  }
  if (names.empty()) return false;
  SelectionListDlg list(parent);
  list.mode = mode;
  // The dialog works on the vectors' own buffers: neither vector may be resized until it has
  // ended. A reordering therefore reaches the caller through ids.
  list.names = names.data();
  list.values = ids.data();
  list.count = static_cast<int>(names.size());
  list.title = cp1255::W(utf8Title);
  const int result = page.runSelectionList ? page.runSelectionList(list) : list.DoModal();
  chosenRow = list.chosenRow;
  return result == wxID_OK;
}

}  // namespace

void DailyLearningPageUi::OrganizeBooks() {
  std::vector<std::int32_t> ids;
  int chosen = -1;
  if (ChooseFromDailyBooks(*this, &window_, "EnabledBooks", SelectionListCore::kReorder, "הגדר את סדר הופעת הספרים",
                           ids, chosen)) {
    // Reached after OK alone; a cancelled reordering may have touched ids but never the schedule.
    SetDailyBookOrder(g_DailyLearningConfig, std::vector<int>(ids.begin(), ids.end()));
    SaveDailyLearningConfig();
  }
  window_.Refresh(false);
}

void DailyLearningPageUi::RestoreRemovedBook() {
  std::vector<std::int32_t> ids;
  int chosen = -1;
  if (ChooseFromDailyBooks(*this, &window_, "RemovedBooks", SelectionListCore::kPickEntry,
                           "שחזר ספר שהוסר מהלימוד היומי", ids, chosen) &&
      chosen >= 0 && chosen < static_cast<int>(ids.size())) {
    // The row counts within ids: with ids 12 and 40, row 1 restores book 40. The range check above
    // also catches the -1 of no choice.
    RestoreDailyBook(g_DailyLearningConfig, ids[static_cast<std::size_t>(chosen)]);
    SaveDailyLearningConfig();
  }
  window_.Refresh(false);
}

void DailyLearningPageUi::UpdateRemovedBooks(bool removed, int bookId) {
  ::UpdateRemovedBooks(g_DailyLearningConfig, removed, bookId);
  SaveDailyLearningConfig();
}

// Moves nothing by itself; the new value counts from the next CheckAdvance.
void DailyLearningPageUi::OnDailyAdvance(bool on) { g_DailyAdvance = on; }

void DailyLearningPageUi::OnOldMixedDisplay(bool on) { g_UseOldMixedDisplay = on; }

void DailyLearningPageUi::OpenSettings() {
  MyCTabCtrl* pane = window_.GetActivePane();
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  BookInfo* book = page ? page->pageSource.book : nullptr;
  // Covers a missing pane, a missing tab and a tab without a book, so page is not null below.
  if (!book) return;
  RunSettings(book, page->GetView() ? page->GetView()->GetCurrentFilePath(false) : std::string());
}
