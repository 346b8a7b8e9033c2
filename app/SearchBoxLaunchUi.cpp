// The search box's side of starting a search: the search line submitted, its hidden command
// words, and the search run behind the modal progress dialog or queued as a task of its own tab,
// its results page shown in the active pane.
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <memory>
#include <new>
#include <string>

#include "app/SearchBoxUi.h"

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainServices.h"
#include "app/Navigation.h"
#include "authoring/SettingsGld.h"
#include "foundation/config/AppFolders.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/draw/Color.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "search/HiddenCommandWords.h"
#include "search/SearchLaunch.h"
#include "search/SearchParams.h"
#include "search/SearchResultsPage.h"
#include "search/SearchScope.h"
#include "search/SearchTaskQueue.h"
#include "search/ThreadsSearchManager.h"
#include "skin/dialogs/ProgressBarDlg.h"

// Turns the text of the search line into either a hidden command or a search. Both launch paths go
// through Submit, which prepares and parses the text, and then fill a ThreadsSearchManager: first
// its page head, then the book scope and the parameters. The modal path waits for the workers and
// shows the results in one call. The task path only queues the manager, and PollSearchTask moves
// the head of the queue from state 0 (waiting) through 1 (running) to 2 (ended), one step per
// call. The parsed words pass between these steps in globals.
void SearchBoxUi::OnFind() { StartSearch(); }

// The modal path blocks until the search has ended, while the task path returns once the task is
// queued, so the busy cursor covers only the queueing.
void SearchBoxUi::StartSearch() {
  if (!g_NewFindInterface) {
    RunModalSearch();
    return;
  }
  wxBusyCursor wait;
  StartSearchTask();
}

void SearchBoxUi::RememberFocusControl(int id) {
  if (wxWindow* w = window_.FindWindow(id)) g_FocusAfterTimer = w;
}

std::string SearchBoxUi::Text() const {
  wxComboBox* line = Line();
  return line ? plat::FromWx(line->GetValue()) : std::string();
}

// False means that the caller must not search: either the text was a hidden command, already
// carried out here, or the parser refused it. The parsed words are read afterwards from
// g_SearchWords and g_SearchWordCount.
bool SearchBoxUi::Submit() {
  window_.CreateSearchPanel();
  // The prepared text goes into the hidden edit the parser reads; the search line keeps the
  // text as typed.
  const std::string prepared = PrepareSearchText(Text());
  window_.CurrentSearchInputs().text = prepared;
  // ChangeValue sends no text event, so the edit's own change handler does not run on text that is
  // already prepared.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(window_.FindWindow(CDi7Dlg::kSearchTextId)))
    edit->ChangeValue(plat::ToWx(prepared));
  // The Ctrl key is read at this moment as part of the match, so the same word can give different
  // results with and without it.
  const HiddenCommand command = MatchHiddenCommandWord(prepared, wxGetKeyState(WXK_CONTROL));
  if (command != HiddenCommand::kNone) {
    RunHiddenCommand(command);
    return false;
  }
  return window_.ParseSearchText();
}

namespace {

void ShowHiddenButton(wxWindow* parent, int id) {
  if (wxWindow* w = parent->FindWindow(id)) {
    w->Show();
    // Show alone does not give the button its place in a sizer, so the parent is laid out again.
    if (parent->GetSizer()) parent->Layout();
  }
}

// The message when a results page could not be written.
void ShowTempWriteFailure() {
  ShowUserMessage(cp1255::W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle());
}

// Begins the results page of a search at its path and writes its head: the typed text, the
// words and, when asked for, the list of searched books. False (and the message shown) when
// the page cannot be written.
bool BeginSearchPage(ThreadsSearchManager& m, const std::string& typed, BookTreeAccess& tree) {
  if (!BeginSearchResultsPage(m.page, m.pagePath, typed, g_PageFontFamily)) {
    ShowTempWriteFailure();
    return false;
  }
  SearchPageHead head;
  head.searchText = typed;
  // The count is clamped to 0..kMaxSearchWords before it is used as an offset into the array: -1
  // gives an empty list, and a count above the maximum copies just the first kMaxSearchWords
  // words.
  head.words.assign(g_SearchWords, g_SearchWords + std::max(0, std::min(g_SearchWordCount, kMaxSearchWords)));
  head.zoom = g_Zoom;
  head.printSearchList = g_PrintSearchList;
  if (g_PrintSearchList) head.searchedBooks = SearchedBooksList(tree);
  WriteSearchPageHead(m.page, m, head);
  return true;
}

}  // namespace

void SearchBoxUi::RunHiddenCommand(HiddenCommand command) {
  auto clearSearchText = [this] {
    window_.CurrentSearchInputs().text.clear();
    window_.ShowSearchInputs();
  };
  const std::string folder = plat::CurrentFolder();
  switch (command) {
    case HiddenCommand::kNone: return;
    case HiddenCommand::kShowOrButton: ShowHiddenButton(&window_, CDi7Dlg::kOrButtonId); return;
    case HiddenCommand::kDebugSwitch:
    case HiddenCommand::kBookProperties:
      g_Debug = true;
      clearSearchText();
      if (SettingsGld* panel = window_.SettingsPanel()) panel->TransferDataFromWindow();
      ShowHiddenButton(&window_, CDi7Dlg::kDebugButtonId);
      if (command == HiddenCommand::kBookProperties) window_.ToggleBookProperties();
      return;
    case HiddenCommand::kCoEditorMode: {
      // The marker file follows the mode: written when the mode is turned on, removed when it is
      // turned off. It lies in the folder that is current when the command runs.
      const std::string marker = plat::JoinPath(folder, kCoEditorMarker);
      if (!g_CoEditorMode) {
        ShowUserMessage(cp1255::W("ברוך הבא שותף יקר"));
        g_CoEditorMode = true;
        window_.ShowSkinObject("maint", true);
        plat::WriteFileAtomic(marker, "coeditor\r\n");
      } else {
        plat::RemoveFile(marker);
        g_CoEditorMode = false;
        window_.ShowSkinObject("maint", false);
      }
      return;
    }
    case HiddenCommand::kIsiloMode:
      g_IsiloMode = !g_IsiloMode;
      ShowUserMessage(g_IsiloMode ? cp1255::W("ISILO ברוך הבא - נכנסת למוד") : cp1255::W("ISILO יצאת ממוד"));
      window_.RefreshActivePage(1);
      return;
    case HiddenCommand::kLockHiddenBooks:
    case HiddenCommand::kUnlockHiddenBooks: {
      const bool lock = command == HiddenCommand::kLockHiddenBooks;
      // Only a change that was made is reported as made.
      if (plat::FileExists(g_UserHiddenBooksPath) && plat::SetReadOnly(g_UserHiddenBooksPath, lock))
        ShowUserMessage(lock ? cp1255::W("קובץ תכולת המאגר נחסם") : cp1255::W("בוטלה החסימה מקובץ תכולת המאגר"));
      else ShowUserMessage("ERROR: fail to open file " + g_UserHiddenBooksPath + "!");
      return;
    }
    case HiddenCommand::kDeveloperMode: {
      const std::string marker = plat::JoinPath(folder, kDeveloperMarker);
      if (!g_DebugMode) {
        g_DebugMode = g_DebugModeAtStart = g_Debug = true;
        window_.ShowSkinObject("maint", true);
        plat::WriteFileAtomic(marker, "");
      } else {
        plat::RemoveFile(marker);
        g_DebugMode = g_DebugModeAtStart = g_Debug = false;
        // Co-editor mode shows the same skin object, so leaving developer mode keeps it visible
        // while co-editor mode is on.
        window_.ShowSkinObject("maint", g_CoEditorMode);
      }
      return;
    }
    case HiddenCommand::kLnkMode:
      g_LnkMode = g_LnkMode ? 0 : 1;
      window_.ShowLnkButton(true);
      clearSearchText();
      window_.RefreshActivePage(1);
      return;
    case HiddenCommand::kDictionarySetUp:
      clearSearchText();
      window_.ShowSetDictionaryDlg();
      return;
  }
}

void SearchBoxUi::RunModalSearch() {
  MyCTabCtrl* pane = window_.GetActivePane();
  // A search is not started from a tab that carries a search task's title, unless the next page is
  // due to open in a new tab.
  if (pane && IsSearchTaskTitle(pane->GetTabTitle(-1)) && !g_OpenNextPageInNewTab) return;
  RememberFocusControl(CDi7Dlg::kSearchLineId);
  // Taken before Submit, because a hidden command may change the inputs. The page head and
  // searchText use this typed form, while the short title is made from the prepared text.
  const std::string typed = Text();
  if (!Submit()) return;
  if (!g_ModalSearchManager) g_ModalSearchManager = new (std::nothrow) ThreadsSearchManager;
  if (!g_ModalSearchManager) return;
  std::unique_ptr<ThreadsSearchManager> owner(g_ModalSearchManager);
  ThreadsSearchManager& m = *g_ModalSearchManager;
  // The global and the owner hold the same manager, so they are given up together. After this call
  // m is a dangling reference and must not be used.
  auto release = [&owner] {
    owner.reset();
    g_ModalSearchManager = nullptr;
  };
  m.pagePath = MakeTempHtmlPath();
  BookTreeAccess& tree = window_.BookTreeView();
  if (!BeginSearchPage(m, typed, tree)) {
    release();
    return;
  }
  // Recorded only once the page has been begun, so a refused text or a page that could not be
  // written leaves no history entry.
  AddHistoryEntry();
  const int workers = SearchWorkerCountForThisMachine();
  // The worker count is read once and used both to divide the books here and to start the workers
  // below. CopyScope follows because it needs the finished division.
  m.booksInScope = AssignScopeToWorkers(tree, workers);
  m.CopyScope();
  m.TakeSearchParameters();
  m.taskNumber = GetNextSearchTaskNumber();
  m.tabTitle = SearchTaskTabTitle(m.taskNumber);
  m.searchText = typed;
  m.shortTitle = SearchShortTitle(window_.CurrentSearchInputs().text);
  m.state = 1;
  g_SearchProgressDone = false;
  g_SearchProgress = 0;
  ModalSearchProgress progress;
  // The service points at a local object, so it is taken away again before this function returns,
  // and only after WaitForCompletion, when no worker can still report to it.
  SetSearchProgressService(&progress);
  if (m.Start(workers, &m.page)) {
    ProgressBarDlg dlg(&window_);
    dlg.DoModal();
  }
  // The dialog closes once the workers have ended; a failed start has none to wait for.
  m.WaitForCompletion();
  SetSearchProgressService(nullptr);
  m.state = 2;
  g_SearchProgress = 1;
  const bool written = FinishSearchResultsPage(m.page, m);
  // Copied because release destroys the manager that holds them, and Navigate needs both
  // afterwards.
  const std::string path = m.pagePath, title = m.shortTitle;
  release();
  if (!written) {
    ShowTempWriteFailure();
    return;
  }
  window_.Navigate(path, title, true);
  window_.EnsureNewPageTab();
}

void SearchBoxUi::StopCurrentSearchTask() {
  // Only the task at the head of the queue is told to stop; those waiting behind it stay queued.
  // The stopped task is finished and removed later by PollSearchTask.
  if (g_SearchTaskHead) g_SearchTaskHead->manager->Stop();
}

namespace {

bool WhiteBackground() {
  // All three channels must be at their maximum: 255, 255, 254 does not count as white.
  return GetRValue(g_BkColor) == 255 && GetGValue(g_BkColor) == 255 && GetBValue(g_BkColor) == 255;
}

}  // namespace

// Writes the task's status page and shows it in the tab carrying its title (or where Navigate
// chooses when that tab is gone).
static void ShowSearchStatus(CDi7Dlg& dlg, ThreadsSearchManager& m, bool findTab) {
  const std::string status = SearchStatusPagePath(m.pagePath);
  WriteSearchStatusPage(m, status, WhiteBackground());
  // PollSearchTask measures the time to the next refresh from this stamp.
  m.statusTime = plat::WallTime();
  MyCTabCtrl* pane = nullptr;
  int tab = -1;
  if (findTab && !dlg.FindPageByTitle(m.tabTitle, false, &pane, &tab)) pane = nullptr, tab = -1;
  g_SearchResultsShown = true;
  dlg.Navigate(status, m.tabTitle, false, pane, tab);
  g_SearchResultsShown = false;
}

void SearchBoxUi::StartSearchTask() {
  MyCTabCtrl* pane = window_.GetActivePane();
  if (pane && IsSearchTaskTitle(pane->GetTabTitle(-1)) && !g_OpenNextPageInNewTab) return;
  RememberFocusControl(CDi7Dlg::kSearchLineId);
  const std::string typed = Text();
  const int number = GetNextSearchTaskNumber();
  if (!Submit()) return;
  ThreadsSearchManager* added = AddSearchTask();
  if (!added) return;
  ThreadsSearchManager& m = *added;
  // The number keeps the files of queued tasks apart: task 7 gets the name TempHtml_Task7. The
  // same number goes into the tab title by which the poll finds the task again.
  m.pagePath = MakeTempHtmlPath("TempHtml_Task" + std::to_string(number));
  BookTreeAccess& tree = window_.BookTreeView();
  if (!BeginSearchPage(m, typed, tree)) {
    // Undoes the AddSearchTask above, so that the poll never meets a task without a page.
    RemoveNewestSearchTask();
    return;
  }
  AddHistoryEntry();
  // The scope is taken now: the task searches the books checked at this moment.
  m.booksInScope = AssignScopeToWorkers(tree, SearchWorkerCountForThisMachine());
  m.CopyScope();
  m.TakeSearchParameters();
  m.taskNumber = number;
  m.tabTitle = SearchTaskTabTitle(number);
  m.searchText = typed;
  m.shortTitle = SearchShortTitle(window_.CurrentSearchInputs().text);
  m.state = 0;
  ShowSearchStatus(window_, m, false);
  // With no other task in the queue this one starts at once instead of at the next tick. The call
  // comes last because the poll reads the state, title and scope set above.
  if (g_SearchTaskCount == 1) PollSearchTask();
  window_.EnsureNewPageTab();
}

void SearchBoxUi::PollSearchTask() {
  if (!g_SearchTaskHead || g_AppClosing) return;
  ThreadsSearchManager& m = *g_SearchTaskHead->manager;
  if (m.state == 0) {
    m.state = 1;
    // A failed start is stopped but keeps state 1, so later ticks take it through the same steps
    // as a running search.
    if (!m.Start(SearchWorkerCountForThisMachine(), &m.page)) m.Stop();
    g_OpenNextPageInNewTab = false;
    ShowSearchStatus(window_, m, true);
    return;
  }
  if (!m.IsFinished()) {
    // Ticks come more often than the status needs rewriting: with a stamp of 100 nothing happens
    // until the clock reads 101.
    if (plat::WallTime() - m.statusTime < 1) return;
    if (!window_.FindPageByTitle(m.tabTitle, false)) {
      // The user closed the task's tab: the search stops, and its page is dropped.
      m.Stop();
      // The new stamp spaces out the repeated checks while the workers wind down. No status page
      // is shown here, as that would bring back the tab the user closed.
      m.statusTime = plat::WallTime();
      return;
    }
    ShowSearchStatus(window_, m, true);
    return;
  }
  g_OpenNextPageInNewTab = false;
  m.state = 2;
  MyCTabCtrl* pane = nullptr;
  int tab = -1;
  // Looked up again because the tab may have been closed since the last refresh. The page is then
  // ended without results and the task removed, which lets the next one reach the head.
  if (!window_.FindPageByTitle(m.tabTitle, false, &pane, &tab)) {
    m.page.EndPage(false);
    RemoveFinishedSearchTask();
    return;
  }
  g_SearchProgress = 1;
  const bool written = FinishSearchResultsPage(m.page, m);
  const std::string path = m.pagePath, title = m.shortTitle;
  // Destroys the manager behind m, so the page is finished and the path and title are copied
  // first.
  RemoveFinishedSearchTask();
  if (!written) return;
  g_SearchResultsShown = true;
  window_.Navigate(path, title, false, pane, tab);
  g_SearchResultsShown = false;
}
