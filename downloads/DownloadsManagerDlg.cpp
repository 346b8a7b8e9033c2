/*
 * Runs the window that lists downloadable books, lets the user mark them and fetches them on a
 * worker thread. Marks live in two places, the check boxes of the visible rows and Marked in the
 * table's sub records; ListToTable and TableToList carry them across, using the row maps that
 * FillList builds. A download copies the marks into the table, disables the controls and starts
 * RunDownloadWorker, which works on the same table. The worker reports through global progress,
 * status and done values, which a 50 ms timer polls on the window's thread. When the done flag is
 * seen, the thread is joined before the window touches the books again, and closing the window
 * goes through the same join.
 */
#include "downloads/DownloadsManagerDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <ctime>

#include "downloads/BookBundles.h"
#include "downloads/Downloader.h"
#include "downloads/DownloadsImportDlg.h"
#include "downloads/DownloadsText.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/net/Download.h"
#include "library/BookLibrary.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxDropFiles.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kDownloadsManagerDlgXrc;

// The window that has been initialised and not yet ended. Not owned: Initialise sets it, and
// EndWindow and the destructor clear it.
DownloadsManagerDlg* g_DownloadsManagerDlg = nullptr;

namespace {

// The Replacer that the interactive button started last: a second press waits until it ended.
std::shared_ptr<plat::ChildProcess> g_InteractiveReplacer;

bool LoadDownloadsManagerDlgResource() {
  return plat::LoadEmbeddedXrc(kDownloadsManagerDlgXrc, "di7-downloads-manager-dlg.xrc");
}

using cp1255::W;

}  // namespace

// Gives false when no manager window is up, because the settings for the script come from that
// window.
bool GlobalRunReplacerScript(const std::string& scriptName, const std::string& inputFile,
                             const std::string& outputFile) {
  DownloadsManagerDlg* dlg = g_DownloadsManagerDlg;
  return dlg && dlg->RunReplacerScript(scriptName, inputFile, outputFile);
}

// The table gets a copy of folders before folders_ takes the original by move. Members are
// initialised in the order of their declaration, so m_table has to stay declared ahead of
// folders_, or it would copy emptied strings.
DownloadsManagerDlg::DownloadsManagerDlg(wxWindow* parent, DownloadsFolders folders, std::string userDataFolder)
    : m_table(folders),
      folders_(std::move(folders)),
      userDataFolder_(userDataFolder.empty() ? g_UserDataFolder : std::move(userDataFolder)),
      m_timer(this) {
  // If the resource fails to load, a bare dialog is created instead. It has none of the resource's
  // controls, which is why the lookups by id in this class test for null.
  if (!LoadDownloadsManagerDlgResource() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DOWNLOADS_MANAGER"))
    Create(parent, wxID_ANY, wxString::FromUTF8("מנהל ההורדות"), wxDefaultPosition, wxSize(960, 600));
  m_list = new MyList(this, kListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  // The "unknown" place of the resource is a container: the list takes its place and id.
  if (wxWindow* place = FindWindow(kListId); place && place != m_list) {
    // The placeholder's rectangle is read before Destroy. When there is no placeholder, the lookup
    // finds m_list itself under the same id, and the fixed size below is used.
    m_list->SetSize(place->GetRect());
    place->Destroy();
  } else {
    m_list->SetSize(10, 10, 940, 330);
  }
  // Both pointers stay null when the control is missing or of another class; each use tests them.
  m_progress = dynamic_cast<wxGauge*>(FindWindow(kProgressId));
  m_statusText = dynamic_cast<wxTextCtrl*>(FindWindow(kStatusId));
  // The layout stands as the resource draws it (the Hebrew start on the right); the texts run
  // right to left.
  for (wxWindow* child : GetChildren())
    if (child != m_list) child->SetLayoutDirection(wxLayout_RightToLeft);
  // The window takes ownership of the drop target, so it is not deleted here.
  SetDropTarget(new plat::PathsDropTarget([this](const std::vector<std::string>& paths) { OnDropFiles(paths); }));

  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Initialise(); });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  auto button = [this](int id, std::function<void()> fn) {
    Bind(wxEVT_BUTTON, [fn = std::move(fn)](wxCommandEvent&) { fn(); }, id);
  };
  button(kDownloadId, [this] { OnDownload(); });
  // Only raises the flag: the worker ends in its own time, and the timer tick then joins it and
  // enables the controls again.
  button(kStopId, [] { g_DownloadStopRequest = true; });
  button(kMarkAllId, [this] { MarkAll(true); });
  button(kClearMarksId, [this] { MarkAll(false); });
  button(kMarkMissingId, [this] { MarkMissingBooks(); });
  button(kMarkGroupId, [this] { OnMarkGroup(); });
  button(kExportId, [this] { OnExport(); });
  button(kImportId, [this] { OnImport(); });
  button(kRestoreId, [this] { OnRestore(); });
  button(kGeneralBackupId, [this] { OnGeneralBackup(); });
  button(kShowBackupsId, [this] {
    // The backups folder may not exist before the first backup, so it is made before it is opened.
    plat::MakeFolders(folders_.backupsFolder);
    plat::OpenDocument(folders_.backupsFolder);
  });
  button(kShowTempFilesId, [this] { plat::OpenDocument(folders_.pagesFolder); });
  button(kOpenSourceSiteId, [this] { OnOpenSourceSite(); });
  button(kCloseWithHelpId, [this] { OnCloseWithHelp(); });
  button(kRefreshCurrentId, [this] {
    wxBusyCursor wait;
    if (m_refreshActivePage) m_refreshActivePage();
  });
  button(kOpenReplacerId, [this] { OnOpenReplacer(); });
  button(kResolveMacrosId, [this] { OnResolveMacros(); });
  button(kCloseId, [this] { OnCancel(); });
  button(wxID_CANCEL, [this] { OnCancel(); });
  // Escape closes the window as its close button does (not while a run disables that button).
  SetEscapeId(kCloseId);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    wxWindow* close = FindWindow(kCloseId);
    if (event.GetKeyCode() == WXK_ESCAPE && close && close->IsEnabled()) {
      OnCancel();
      return;
    }
    event.Skip();
  });
  // The two filters change which rows exist, so they rebuild the list. The other check boxes below
  // only change settings that are read when an action starts.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RefreshList(); }, kShowOnlyCurrentId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RefreshList(); }, kHideExistingId);
  for (int id : {kKeepTempFilesId, kSkipDownloadId, kListOnlyId, kNoFinalReplacementsId, kAutoBackupId})
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { TakeCheckBoxes(); }, id);
}

// The worker uses m_table, so it must be joined before the members go; destroying a joinable
// std::thread would also end the process. The global is cleared only if it still points here, so
// that another window's registration survives.
DownloadsManagerDlg::~DownloadsManagerDlg() {
  StopAndWait();
  m_timer.Stop();
  if (g_DownloadsManagerDlg == this) g_DownloadsManagerDlg = nullptr;
}

void DownloadsManagerDlg::Initialise() {
  if (initialised_) return;
  initialised_ = true;
  g_DownloadsManagerDlg = this;
  {
    wxBusyCursor wait;
    // LoadTable adds to the records already held, so the table is emptied first to avoid
    // duplicates.
    m_table.Clear();
    // A missing or broken table leaves the list empty.
    m_table.LoadFromFolders();
  }
  m_list->Init(true);
  m_list->SetBackgroundColour(*wxWHITE);
  m_list->SetColumnCount(5);
  // The five columns match the texts that FillList writes to columns 0 to 4; a change to one needs
  // the other.
  const char* titles[5] = {"שם הספר", "דפים", "נבדקו", "זמן עדכון", "דף הבית"};
  const int widths[5] = {250, 60, 60, 120, 600};
  for (int c = 0; c < 5; ++c) {
    m_list->SetText(c, -1, W(titles[c]));
    m_list->SetColumnWidth(c, widths[c]);
  }
  wxWindow* onlyCurrent = FindWindow(kShowOnlyCurrentId);
  // Without a book (0) the filter has nothing to show either, even when a record has no id.
  if (m_currentBookId == 0 || !TableHasBookId(m_table, m_currentBookId)) {
    m_currentBookId = 0;
    m_showOnlyCurrentBook = false;
    if (onlyCurrent) onlyCurrent->Disable();
  }
  // With m_noAutoMark the window opens on the full list, and the marking of missing books at the
  // end of this method is left out as well.
  if (m_noAutoMark) m_showOnlyCurrentBook = false;
  if (g_DebugModeAtStart)
    for (int id : {kSkipDownloadId, kListOnlyId, kOpenReplacerId, kNoFinalReplacementsId, kResolveMacrosId})
      if (wxWindow* w = FindWindow(id)) w->Show();
  // Progress counts in thousandths: a g_DownloadProgress of 250 fills a quarter of the gauge.
  if (m_progress) m_progress->SetRange(1000);
  m_shownStatus.clear();
  SetDownloadStatusText("");
  m_shownProgress = 0;
  // The fields are settled by now, so the boxes and the list both show the corrected filter state.
  ShowCheckBoxes();
  FillList();
  m_timer.Start(50);
  // Needs the filled list, since the marks reach the rows through m_indexToRow.
  if (m_currentBookId != 0 && !m_noAutoMark) MarkMissingBooks();
}

// Copies the boxes into the fields. A box that is missing leaves its field as it was, so values
// set from outside survive without the resource.
void DownloadsManagerDlg::TakeCheckBoxes() {
  auto take = [this](int id, bool& field) {
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id))) field = box->GetValue();
  };
  take(kShowOnlyCurrentId, m_showOnlyCurrentBook);
  take(kKeepTempFilesId, m_keepTempFiles);
  take(kSkipDownloadId, m_skipDownload);
  take(kAutoBackupId, m_autoBackup);
  take(kHideExistingId, m_hideExistingBooks);
  take(kListOnlyId, m_listOnly);
  take(kNoFinalReplacementsId, m_noFinalReplacements);
}

// The reverse of TakeCheckBoxes. SetValue sends no check box event, so calling this from
// RefreshList does not start another refresh.
void DownloadsManagerDlg::ShowCheckBoxes() {
  auto show = [this](int id, bool field) {
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id))) box->SetValue(field);
  };
  show(kShowOnlyCurrentId, m_showOnlyCurrentBook);
  show(kKeepTempFilesId, m_keepTempFiles);
  show(kSkipDownloadId, m_skipDownload);
  show(kAutoBackupId, m_autoBackup);
  show(kHideExistingId, m_hideExistingBooks);
  show(kListOnlyId, m_listOnly);
  show(kNoFinalReplacementsId, m_noFinalReplacements);
}

// Rebuilds the rows and both maps. With three records of which the second is filtered out,
// m_rowToIndex becomes {0, 2} and m_indexToRow {0, -1, 1}. Check boxes are not set here: a caller
// that wants to keep marks saves them with ListToTable before and restores them with TableToList
// after.
void DownloadsManagerDlg::FillList() {
  // The list paints once, when it is full.
  wxWindowUpdateLocker noUpdates(m_list);
  m_list->DeleteAllItems();
  m_rowToIndex.clear();
  m_indexToRow.assign(m_table.GetSubCount(), -1);
  for (int i = 0; i < m_table.GetSubCount(); ++i) {
    DownloadsSubRecord* sub = m_table.GetSub(i);
    // A record without a book ends the listing; the records after it keep -1 in m_indexToRow and
    // so count as hidden.
    if (!sub || !sub->Book) break;
    if (!IsSubShown(*sub, m_currentBookId, m_showOnlyCurrentBook, m_hideExistingBooks)) continue;
    const int row = m_list->AddItem();
    if (row < 0) break;
    m_rowToIndex.push_back(i);
    m_indexToRow[i] = row;
    sub->TableIndex = i;
    m_list->SetText(0, row, sub->GetDisplayName());
    m_list->SetText(1, row, SubPagesText(*sub));
    m_list->SetText(2, row, SubCheckedText(*sub));
    m_list->SetText(3, row, SubTimeText(*sub));
    m_list->SetText(4, row, sub->Book->HomePage);
  }
}

// Records hidden by a filter are marked too, so their marks appear when the filter is lifted. A
// download or export nevertheless takes only the checks of visible rows.
void DownloadsManagerDlg::MarkAll(bool value) {
  for (int row = 0; row < m_list->GetItemCount(); ++row) m_list->SetCheck(row, value);
  for (int i = 0; i < m_table.GetSubCount(); ++i)
    if (DownloadsSubRecord* sub = m_table.GetSub(i)) sub->Marked = value ? 1 : 0;
}

// Only visible rows are copied; a hidden record keeps the Marked it had. Callers that must act on
// visible rows alone, such as OnDownload and ExportBundle, set every Marked to 0 first.
void DownloadsManagerDlg::ListToTable() {
  for (std::size_t row = 0; row < m_rowToIndex.size(); ++row)
    if (DownloadsSubRecord* sub = m_table.GetSub(m_rowToIndex[row]))
      sub->Marked = m_list->GetCheck(static_cast<int>(row)) ? 1 : 0;
}

void DownloadsManagerDlg::TableToList() {
  for (std::size_t i = 0; i < m_indexToRow.size(); ++i) {
    const int row = m_indexToRow[i];
    if (row < 0 || row >= m_list->GetItemCount()) continue;
    if (DownloadsSubRecord* sub = m_table.GetSub(static_cast<int>(i))) m_list->SetCheck(row, sub->Marked != 0);
  }
}

// The order matters: the checks are saved while m_rowToIndex still describes the old rows, then
// the rows are rebuilt and the marks put back. Saving after FillList would read the fresh rows and
// lose the user's marks.
void DownloadsManagerDlg::RefreshList() {
  TakeCheckBoxes();
  ListToTable();
  FillList();
  TableToList();
  ShowCheckBoxes();
}

// Clearing first drops the marks of hidden records, while visible checks are kept. The list is
// rebuilt rather than just updated because new book files can change what the hide-existing filter
// lets through.
void DownloadsManagerDlg::ReloadLocalState() {
  for (int i = 0; i < m_table.GetSubCount(); ++i)
    if (DownloadsSubRecord* sub = m_table.GetSub(i)) sub->Marked = 0;
  ListToTable();
  m_table.RefreshLocalState();
  FillList();
  TableToList();
}

// A LocalQuantity of -1 is what counts as missing here. Hidden records are marked as well, but
// only visible rows can show it.
void DownloadsManagerDlg::MarkMissingBooks() {
  for (int i = 0; i < m_table.GetSubCount(); ++i)
    if (DownloadsSubRecord* sub = m_table.GetSub(i); sub && sub->LocalQuantity == -1) sub->Marked = 1;
  TableToList();
}

void DownloadsManagerDlg::OnMarkGroup() {
  MarkGroupMenu menu = BuildMarkGroupMenu(m_table);
  // A TAB in a menu text introduces its accelerator here, which would hide the choice's second
  // half: it is shown as blanks.
  std::vector<std::string> shown = menu.items;
  for (std::string& item : shown) dltext::ReplaceAll(item, "\t", "    ");
  const int chosen = m_pickFromMenu ? m_pickFromMenu(shown) : PickFromPopupMenu(shown, this);
  // The menu's items and choices run in parallel, so the picked position indexes both. A negative
  // result means that nothing was picked.
  if (chosen < 0 || chosen >= static_cast<int>(menu.choices.size())) return;
  const MarkGroupMenu::Choice& choice = menu.choices[chosen];
  // Entries without a book, if picked, mark nothing.
  if (!choice.book) return;
  for (int i = 0; i < m_table.GetSubCount(); ++i) {
    DownloadsSubRecord* sub = m_table.GetSub(i);
    if (sub && sub->Book == choice.book && (!choice.onlyNew || sub->LocalQuantity == -1)) sub->Marked = 1;
  }
  TableToList();
}

// The bridge from the worker to the window: controls are touched here, on the window's thread, and
// never by the worker's own signals. The shown values are remembered so that a control is updated
// only on a change, not 20 times a second.
void DownloadsManagerDlg::OnTimerTick() {
  g_DownloadCtrlHeld = wxGetKeyState(WXK_CONTROL);
  const int progress = g_DownloadProgress.load();
  if (progress != m_shownProgress) {
    m_shownProgress = progress;
    if (m_progress) m_progress->SetValue(progress);
  }
  const std::string status = GetDownloadStatusText();
  if (status != m_shownStatus) {
    m_shownStatus = status;
    // ChangeValue, unlike SetValue, sends no text event.
    if (m_statusText) m_statusText->ChangeValue(plat::ToWx(status));
  }
  if (g_DownloadRunDone.load()) {
    g_DownloadRunDone = false;
    // The flag can be seen while the thread is still returning, so the join comes before anything
    // that reads or changes the table.
    if (m_worker.joinable()) m_worker.join();
    // Reads the marks of the run, so it comes before ReloadLocalState, which sets them anew.
    AddRunBooks();
    EnableControls(true);
    if (m_refreshAfterRun) ReloadLocalState();
    g_DownloadStopRequest = false;
  }
}

void DownloadsManagerDlg::EnableControls(bool enable) {
  // The general backup and the restore change the marks and the books that a run works on: they
  // wait for the run too.
  for (int id : {kShowOnlyCurrentId, kCloseId, kDownloadId, kMarkGroupId, kMarkMissingId, kClearMarksId, kMarkAllId,
                 kExportId, kImportId, kCloseWithHelpId, kListId, kKeepTempFilesId, kSkipDownloadId, kRefreshCurrentId,
                 kAutoBackupId, kHideExistingId, kGeneralBackupId, kRestoreId})
    if (wxWindow* w = FindWindow(id)) w->Enable(enable);
  // Stop is the opposite of the rest: usable only while a run is on.
  if (wxWindow* stop = FindWindow(kStopId)) stop->Enable(!enable);
  // The current-book filter stays off when the book is not in the table.
  if (enable && m_currentBookId == 0)
    if (wxWindow* w = FindWindow(kShowOnlyCurrentId)) w->Disable();
}

ConversionSettings DownloadsManagerDlg::Conversion() const {
  ConversionSettings s;
  s.programFolder = folders_.programFolder;
  s.tempFolder = folders_.tempFolder;
  s.replacerExecutable = g_ReplacerExecutable;
  s.noFinalReplacements = m_noFinalReplacements;
  return s;
}

// The options are a copy, so the worker does not depend on window fields that may change during
// the run. The table is the exception and is shared.
DownloadRunOptions DownloadsManagerDlg::RunOptions() const {
  DownloadRunOptions o;
  o.folders = folders_;
  o.userDataFolder = userDataFolder_;
  o.conversion = Conversion();
  o.keepTempFiles = m_keepTempFiles;
  o.skipDownload = m_skipDownload;
  o.debugMode = g_DebugModeAtStart;
  o.endPauseMs = m_endPauseMs;
  o.caFile = m_caFile;
  return o;
}

// Counts as connected when downloading is skipped, since nothing will be fetched. Otherwise it
// blocks the window while the probe address is tried, for which the connect timeout is set.
bool DownloadsManagerDlg::CheckConnection() {
  if (m_skipDownload) return true;
  TransferOptions options;
  options.connectTimeoutMs = Downloader::kProbeConnectTimeoutMs;
  options.caFile = m_caFile;
  wxBusyCursor wait;
  return UrlExists(EncodeHebrewUrl(Downloader::ProbeUrl()), options);
}

// Sets the table's marks to the visible checks as a side effect, even with allBooks, where
// WriteBundle does not use them. The target folder is made first, as a backup may be the first
// file in it.
bool DownloadsManagerDlg::ExportBundle(const std::string& path, bool allBooks) {
  for (int i = 0; i < m_table.GetSubCount(); ++i)
    if (DownloadsSubRecord* sub = m_table.GetSub(i)) sub->Marked = 0;
  ListToTable();
  plat::MakeFolders(plat::FolderOf(path));
  return m_table.WriteBundle(path, true, allBooks);
}

void DownloadsManagerDlg::OnDownload() {
  if (IsRunning()) return;
  TakeCheckBoxes();
  SetDownloadRunTime(std::time(nullptr));
  const bool connected = CheckConnection();
  if (!connected) {
    // Debug mode only warns and goes on, but without a connection the backup below is left out.
    if (g_DebugModeAtStart) {
      ShowUserMessage(W("גירסאת פיתוח\r\n\r\nלא ניתן לבצע את הפעולה ללא חיבור לרשת"), {}, kMsgRightToLeft);
    } else {
      ShowUserMessage(W("לא ניתן לבצע את הפעולה ללא חיבור לרשת"), {}, kMsgRightToLeft);
      return;
    }
  }
  for (int i = 0; i < m_table.GetSubCount(); ++i)
    if (DownloadsSubRecord* sub = m_table.GetSub(i)) sub->Marked = 0;
  ListToTable();
  // List mode writes a report and leaves before the controls are disabled, so there is no run for
  // the timer to finish.
  if (m_listOnly) {
    const std::string report = DownloadsReportPath(folders_.tempFolder);
    if (WriteDownloadsReport(m_table, report)) plat::OpenDocument(report);
    return;
  }
  EnableControls(false);
  // The flags are reset before the thread starts. Resetting them later could wipe out the worker's
  // own done signal, and an old stop request could end the new run at once.
  g_DownloadRunDone = false;
  g_DownloadStopRequest = false;
  SetDownloadStatusText("");
  g_DownloadProgress = 0;
  if (connected) {
    m_refreshAfterRun = true;
    // The backup runs here, before the worker starts, so that it holds the book files as they were
    // before the download.
    if (m_autoBackup) {
      SetDownloadStatusText(W("מגבה קבצים"));
      wxBusyCursor wait;
      ExportBundle(BeforeDownloadBackupPath(folders_.backupsFolder, std::time(nullptr)), false);
    }
  }
  SetDownloadStatusText(W("הפעולה מתבצעת כעת ..."));
  DownloadRunOptions options = RunOptions();
  // Assigning to a thread that is still joinable would end the process, hence the IsRunning test
  // at the top. The lambda holds this for m_table, so the window must outlive the thread;
  // StopAndWait in the destructor sees to that.
  m_worker = std::thread([this, options = std::move(options)] { RunDownloadWorker(m_table, options); });
}

// Blocks the window until the worker has ended. It does the tick's work itself and clears the done
// flag, so a later tick will not handle the same run twice. Without a run it does nothing.
void DownloadsManagerDlg::StopAndWait() {
  if (!m_worker.joinable()) return;
  g_DownloadStopRequest = true;
  {
    wxBusyCursor wait;
    m_worker.join();
  }
  g_DownloadRunDone = false;
  g_DownloadStopRequest = false;
  // The books written before the stop are in the library as well.
  AddRunBooks();
}

// Works from the marks, not from what was really written, so a book that failed still names its
// folder. Each folder is passed once: two marked books in one folder give one entry.
void DownloadsManagerDlg::AddRunBooks() {
  // The folders of the run's books: a book file new in one of them joins the book tree.
  std::vector<std::string> folders;
  for (int i = 0; i < m_table.GetSubCount(); ++i) {
    const DownloadsSubRecord* sub = m_table.GetSub(i);
    if (!sub || !sub->Marked || !sub->Book) continue;
    std::string folder = plat::FolderOf(sub->GetBookFilePath());
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
  }
  if (!folders.empty()) GlobalAddNewBooks(folders);
}

// The object is not destroyed here: a modal window ends its loop, a modeless one is only hidden.
// Clearing the global makes GlobalRunReplacerScript return false from now on.
void DownloadsManagerDlg::EndWindow() {
  m_timer.Stop();
  g_DownloadsManagerDlg = nullptr;
  if (IsModal()) EndModal(wxID_CANCEL);
  else Hide();
}

void DownloadsManagerDlg::OnCancel() {
  StopAndWait();
  EndWindow();
}

// The worker is stopped first, so the help topic opens with no run behind it.
void DownloadsManagerDlg::OnCloseWithHelp() {
  StopAndWait();
  if (m_showHelpTopic) m_showHelpTopic("horadot");
  EndWindow();
}

void DownloadsManagerDlg::RunImport(DownloadsImportDlg& dlg) {
  if (m_runImportDialog) m_runImportDialog(dlg);
  else dlg.ShowModal();
}

void DownloadsManagerDlg::OnExport() {
  if (g_NoFileAccess) return;
  const std::string desktop = plat::DesktopFolder();
  const std::string name = DownloadsExportName(std::time(nullptr));
  std::optional<std::string> chosen =
      BrowseForFile(false, "*.lmd", W("בחר שם קובץ ליצוא הספרים שנבחרו").c_str(), desktop.c_str(), name.c_str());
  if (!chosen || chosen->empty()) return;
  ExportBundle(*chosen, false);
}

void DownloadsManagerDlg::OnGeneralBackup() {
  wxBusyCursor wait;
  ExportBundle(CompleteBackupPath(folders_.backupsFolder, std::time(nullptr)), true);
}

void DownloadsManagerDlg::OnImport() {
  if (g_NoFileAccess) return;
  {
    DownloadsImportDlg dlg(this, folders_);
    RunImport(dlg);
  }
  ReloadLocalState();
}

void DownloadsManagerDlg::OnRestore() {
  DownloadsImportDlg dlg(this, folders_);
  dlg.m_restoreMode = true;
  RunImport(dlg);
}

// Looks at the first dropped path only, and at the text from its last dot: "a.b.lmd" is taken,
// "a.lmd.txt" and "a.LMD" are ignored.
void DownloadsManagerDlg::OnDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& path = paths.front();
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.compare(dot, std::string::npos, ".lmd") != 0) return;
  DownloadsImportDlg dlg(this, folders_);
  dlg.m_bundlePath = path;
  RunImport(dlg);
}

void DownloadsManagerDlg::OnOpenSourceSite() {
  // Goes by the selected row, not by the check boxes; the bounds test covers an empty list and no
  // selection.
  const int row = m_list->GetSelectionMark();
  if (row < 0 || row >= static_cast<int>(m_rowToIndex.size())) return;
  const DownloadsSubRecord* sub = m_table.GetSub(m_rowToIndex[row]);
  if (!sub || !sub->Book) return;
  CheckConnection();
  const std::string url = EncodeHebrewUrl(sub->Book->HomePage);
  // Only a web address goes to the browser: a file or script address would run something.
  if (!dltext::IsWebAddress(url)) return;
  if (m_openWebAddress) m_openWebAddress(url);
  else wxLaunchDefaultBrowser(plat::ToWx(url));
}

bool DownloadsManagerDlg::RunReplacerScript(const std::string& scriptName, const std::string& inputFile,
                                            const std::string& outputFile) {
  std::string error;
  // The leading :: picks the free function of the same name instead of this method. The error text
  // is dropped; the caller learns only success or failure.
  return ::RunReplacerScript(Conversion(), scriptName, inputFile, outputFile, error);
}

void DownloadsManagerDlg::OnOpenReplacer() {
  const ConversionSettings settings = Conversion();
  // With Ctrl held, Replacer opens in its scripts folder without a book, so no row is needed.
  if (wxGetKeyState(WXK_CONTROL)) {
    const std::string exe =
        settings.replacerExecutable.empty() ? DefaultReplacerExecutable() : settings.replacerExecutable;
    plat::RunProcess({exe}, false, 0, -1, ReplacerScriptsFolder(settings.programFolder));
    return;
  }
  // The row is the selected one, else the only row, else the only checked one. With nothing
  // selected and just row 3 checked, row 3 is used; with rows 1 and 3 checked, checked is 2, row
  // goes back to -1 and the message appears.
  int row = m_list->GetSelectionMark();
  const int rows = m_list->GetItemCount();
  if (row < 0 || row >= rows) {
    row = -1;
    if (rows == 1) {
      row = 0;
    } else {
      int checked = 0;
      for (int r = 0; r < rows; ++r)
        if (m_list->GetCheck(r)) {
          ++checked;
          row = r;
        }
      if (checked != 1) row = -1;
    }
  }
  if (row < 0) {
    ShowUserMessage(W("ספר לא נבחר"));
    return;
  }
  m_list->SelectItem(row);
  if (row >= static_cast<int>(m_rowToIndex.size())) return;
  const DownloadsSubRecord* sub = m_table.GetSub(m_rowToIndex[row]);
  if (!sub || !sub->Book) return;
  // The process is held outside the window, so one started before the window was closed and
  // reopened still blocks a second.
  if (g_InteractiveReplacer && g_InteractiveReplacer->IsRunning()) {
    ShowUserMessage("Replacer is already running");
    return;
  }
  std::string error;
  g_InteractiveReplacer = OpenReplacerOnBook(settings, sub->FinlizeReplacerScript, sub->GetBookFilePath(), error);
  if (!g_InteractiveReplacer && !error.empty()) ShowUserMessage(error);
}

std::shared_ptr<plat::ChildProcess> DownloadsManagerDlg::InteractiveReplacer() { return g_InteractiveReplacer; }

void DownloadsManagerDlg::OnResolveMacros() {
  // The expanded copy goes beside the table, as "WikiDownloadsTable.txt.rep.txt" for a table of
  // that name. The table file and the records already loaded stay as they are.
  DownloadsManagerDbase::ResolveMacros(folders_.tablePath, folders_.tablePath + ".rep.txt");
}
