// The main window's side of starting a search: the search line submitted, and the search run
// behind the modal progress dialog, its results page shown in the active pane.
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <memory>
#include <new>
#include <string>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainServices.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/ProgressBarDlg.h"
#include "search/SearchLaunch.h"
#include "search/SearchParams.h"
#include "search/SearchResultsPage.h"
#include "search/SearchScope.h"
#include "search/ThreadsSearchManager.h"

void CDi7Dlg::OnFind() { StartSearch(); }

void CDi7Dlg::StartSearch() {
  // The background queue is not part of the program yet: every search runs behind the
  // progress dialog.
  RunModalSearch();
}

void CDi7Dlg::RememberFocusControl(int id) {
  if (wxWindow* w = FindWindow(id)) g_FocusAfterTimer = w;
}

void CDi7Dlg::AddSearchHistoryEntry() { StandIn("AddSearchHistoryEntry()"); }

std::string CDi7Dlg::SearchLineText() const {
  wxWindow* w = FindWindow(kSearchLineId);
  auto* line = dynamic_cast<wxComboBox*>(w);
  return line ? plat::FromWx(line->GetValue()) : std::string();
}

bool CDi7Dlg::SubmitSearchLine() {
  if (!m_search) CreateSearchPanel();
  // The prepared text goes into the hidden edit the parser reads; the search line keeps the
  // text as typed.
  const std::string prepared = PrepareSearchText(SearchLineText());
  m_searchInputs.text = prepared;
  if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kSearchTextId))) edit->ChangeValue(plat::ToWx(prepared));
  return ParseSearchText();
}

void CDi7Dlg::RunModalSearch() {
  MyCTabCtrl* pane = GetActivePane();
  if (pane && IsSearchTaskTitle(pane->GetTabTitle(-1)) && !g_OpenNextPageInNewTab) return;
  RememberFocusControl(kSearchLineId);
  const std::string typed = SearchLineText();
  if (!SubmitSearchLine()) return;
  if (!g_ModalSearchManager) g_ModalSearchManager = new (std::nothrow) ThreadsSearchManager;
  if (!g_ModalSearchManager) return;
  std::unique_ptr<ThreadsSearchManager> owner(g_ModalSearchManager);
  ThreadsSearchManager& m = *g_ModalSearchManager;
  auto release = [&owner] {
    owner.reset();
    g_ModalSearchManager = nullptr;
  };
  m.pagePath = MakeTempHtmlPath();
  if (!BeginSearchResultsPage(m.page, m.pagePath, typed, g_PageFontFamily)) {
    ShowUserMessage(cp1255::W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle());
    release();
    return;
  }
  AddSearchHistoryEntry();
  BookTreeAccess& tree = BookTreeView();
  SearchPageHead head;
  head.searchText = typed;
  head.words.assign(g_SearchWords, g_SearchWords + std::max(0, std::min(g_SearchWordCount, kMaxSearchWords)));
  head.zoom = g_Zoom;
  head.printSearchList = g_PrintSearchList;
  if (g_PrintSearchList) head.searchedBooks = SearchedBooksList(tree);
  WriteSearchPageHead(m.page, m, head);
  const int workers = SearchWorkerCountForThisMachine();
  m.booksInScope = AssignScopeToWorkers(tree, workers);
  m.CopyScope();
  m.TakeSearchParameters();
  m.taskNumber = 1;
  m.tabTitle = SearchTaskTabTitle(m.taskNumber);
  m.searchText = typed;
  m.shortTitle = SearchShortTitle(m_searchInputs.text);
  m.state = 1;
  g_SearchProgressDone = false;
  g_SearchProgress = 0;
  ModalSearchProgress progress;
  SetSearchProgressService(&progress);
  if (m.Start(workers, &m.page)) {
    ProgressBarDlg dlg(this);
    dlg.DoModal();
  }
  // The dialog closes once the workers have ended; a failed start has none to wait for.
  m.WaitForCompletion();
  SetSearchProgressService(nullptr);
  m.state = 2;
  g_SearchProgress = 1;
  const bool written = FinishSearchResultsPage(m.page, m);
  const std::string path = m.pagePath, title = m.shortTitle;
  release();
  if (!written) {
    ShowUserMessage(cp1255::W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle());
    return;
  }
  Navigate(path, title, true);
  EnsureNewPageTab();
}

void CDi7Dlg::StopCurrentSearchTask() {
  // Only the modal search exists; its dialog stops it. Escape outside it has nothing to stop.
  if (g_ModalSearchManager) g_ModalSearchManager->Stop();
}
