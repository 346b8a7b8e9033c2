/*
 * Drives a long skip research from a progress window, asks for the book, skip and offset of a
 * focused report, and creates shuffled control books in a folder. The research runs on a worker
 * thread, which shares the engine with the window: the worker sets Done, the window sets
 * StopRequest, and a timer tick on the window's thread reads the progress. SetRun has to come
 * before ShowModal, since the latter starts the worker. The two other dialogs work on the calling
 * thread. Each dialog is loaded from the embedded resources, or built by hand with the same
 * control ids when loading fails.
 */
#include "research/DilugResearchDlg.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "research/ControlBooks.h"
#include "research/SkipDictionary.h"
#include "research/SkipResearchEngine.h"

extern const char* const kResearchDialogsXrc;

bool LoadResearchDialogResources() { return plat::LoadEmbeddedXrc(kResearchDialogsXrc, "di7-research-dialogs.xrc"); }

// After a failed load, Create leaves an empty dialog, and the lookups below then add the bar, the
// text and the button one by one. The same lookups also repair a loaded dialog that lacks one of
// them.
DilugResearchProgress::DilugResearchProgress(wxWindow* parent) : m_timer(this) {
  if (!LoadResearchDialogResources() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DILUG_RESEARCH_PROGRESS"))
    Create(parent, wxID_ANY, "Parallel dilug research progress", wxDefaultPosition, wxSize(520, 330),
           wxCAPTION | wxSYSTEM_MENU);
  // The cast gives null both for a missing control and for one of another class, so either case
  // leads to a new control.
  m_bar = dynamic_cast<wxGauge*>(FindWindow(kBarId));
  m_text = dynamic_cast<wxStaticText*>(FindWindow(kStateId));
  if (!m_bar) m_bar = new wxGauge(this, kBarId, kBarRange, wxPoint(12, 245), wxSize(496, 24));
  if (!m_text) m_text = new wxStaticText(this, kStateId, {}, wxPoint(165, 12), wxSize(345, 220));
  if (!FindWindow(kStopId)) new wxButton(this, kStopId, "Stop", wxPoint(210, 282), wxSize(100, 32));
  // Escape and Enter do nothing, and neither does the window's close button: the dialog ends
  // through "Stop" or when the research is done.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);
  // The hook sees a key before the focused control does. Returning without Skip swallows it, so
  // Enter does not press a focused Stop button either.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) return;
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) {
    if (event.CanVeto()) event.Veto();
  });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(); }, kStopId);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
}

// Destroying a joinable std::thread ends the program, so a worker still running is told to stop
// and joined. The hook is put back only after the join, because the worker may call it until then,
// and it captures this dialog.
DilugResearchProgress::~DilugResearchProgress() {
  m_timer.Stop();
  if (m_worker.joinable()) {
    if (m_engine) m_engine->StopRequest = true;
    m_worker.join();
  }
  if (m_engine && m_ready) m_engine->MessageHook = m_savedHook;
}

// The engine is kept by address and has to outlive the dialog.
void DilugResearchProgress::SetRun(SkipResearchEngine& engine, const ResearchRun& run) {
  m_engine = &engine;
  m_run = run;
  m_ready = true;
}

// Initialises before the modal loop begins. Without an earlier SetRun nothing is started and the
// answer is wxID_CANCEL at once.
int DilugResearchProgress::ShowModal() {
  if (!OnInitDialog()) return wxID_CANCEL;
  return wxDialog::ShowModal();
}

// Puts the engine in its starting state, installs the message hook and only then starts the
// worker. Done is cleared here as well as in the worker, so a tick that comes before the worker
// has begun does not take an earlier run's flag for the end of this one.
bool DilugResearchProgress::OnInitDialog() {
  if (!m_ready || !m_engine) return false;
  m_bar->SetRange(kBarRange);
  m_bar->SetValue(0);
  m_start = plat::WallTime();
  m_engine->TotalWork = 0;
  m_engine->ProgressCounter = 0;
  m_engine->Done = false;
  // The research's messages (the trace's hook, a refused request) are shown on this thread:
  // the worker posts them and waits for the box to be closed.
  m_savedHook = m_engine->MessageHook;
  m_engine->MessageHook = [this, main = std::this_thread::get_id()](std::string_view text) {
    // A message raised on the window's own thread is shown directly. Posting it and waiting would
    // block the very thread that has to show it.
    if (std::this_thread::get_id() == main) {
      ShowUserMessage(text);
      return;
    }
    // Both sides own the lock and the flag through shared pointers, so they stay alive while the
    // window's thread is still notifying, even if the worker has already woken and left the hook.
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto answered = std::make_shared<bool>(false);
    CallAfter([state, answered, message = std::string(text)] {
      ShowUserMessage(message);
      // The flag changes under the lock, so the worker cannot miss the notification between
      // testing the flag and going to sleep.
      std::lock_guard<std::mutex> lock(state->first);
      *answered = true;
      state->second.notify_all();
    });
    std::unique_lock<std::mutex> lock(state->first);
    // The condition covers spurious wake-ups and an answer given before the wait began.
    state->second.wait(lock, [&] { return *answered; });
  };
  m_state.clear();
  m_timer.Start(kTimerMs);
  m_worker = std::thread([this] { Worker(); });
  return true;
}

// Runs on the worker thread and touches no control itself. Done is set last, since the window
// takes it as leave to join and close.
void DilugResearchProgress::Worker() {
  SkipResearchEngine& e = *m_engine;
  e.TotalWork = 0;
  e.Done = false;
  e.RunBooks(m_run.booksCount, m_run.paths, m_run.names, false, m_run.out, m_run.logStart, m_run.logMaxLines,
             m_run.hookIndex, m_run.traceFlags, m_run.interleave);
  e.Done = true;
}

// Shutdown is tested first, then the end of the research, and only a run still going has its
// progress shown.
void DilugResearchProgress::OnTick() {
  if (!m_engine) return;
  if (g_AppClosing) {
    // The program is shutting down: the research stops and its worker is joined before
    // anything it uses goes away.
    m_engine->StopRequest = true;
    Stop();
    return;
  }
  if (m_engine->Done) {
    Finish();
    return;
  }
  double percent = 0;
  const std::string state = FormatResearchProgressState(*m_engine, m_start, plat::WallTime(), &percent);
  // The bar counts hundredths of a percent, cut to a whole number: 12.345 percent becomes 1234.
  m_bar->SetValue(static_cast<int>(percent * 100));
  // The label is set only when its text changed, which spares a repaint on ticks without news.
  if (state != m_state) {
    m_state = state;
    m_text->SetLabel(plat::ToWx(state));
  }
}

// Waits by polling instead of joining at once. The worker may be blocked in the message hook until
// this thread shows its box, so a plain join here could wait forever. Yield delivers that posted
// call.
void DilugResearchProgress::WaitForWorker() {
  wxBusyCursor busy;
  while (m_engine && !m_engine->Done && m_worker.joinable()) {
    // The window stays painted and the research's messages are answered while it ends.
    if (wxTheApp) wxTheApp->Yield(true);
    // The pause keeps the loop from using a full processor core while it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// WaitForWorker handles events, so another click on Stop or another shutdown tick can arrive while
// this call is still waiting. m_stopping makes those calls return at once.
void DilugResearchProgress::Stop() {
  if (m_stopping || !m_engine) return;
  m_stopping = true;
  m_engine->StopRequest = true;
  WaitForWorker();
  Finish();
}

// Can be reached from a tick during WaitForWorker and again from Stop, hence the joinable test.
// The modal result is wxID_CANCEL for a completed run too, so it does not tell completion from
// stopping.
void DilugResearchProgress::Finish() {
  m_timer.Stop();
  if (m_worker.joinable()) m_worker.join();
  if (IsModal()) EndModal(wxID_CANCEL);
}

void RunResearchInProgressDialog(wxWindow* owner, SkipResearchEngine& engine, const ResearchRun& run) {
  DilugResearchProgress dialog(owner);
  dialog.SetRun(engine, run);
  dialog.ShowModal();
}

// ---- The focused report -------------------------------------------------------------------

namespace {

// Null when the control is absent or of another class; callers test the result before using it.
template <typename T>
T* Child(wxWindow* dlg, int id) {
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

}  // namespace

DilugAdditionaFocusSettingsDlg::DilugAdditionaFocusSettingsDlg(wxWindow* parent, std::vector<std::string> bookNames)
    : m_names(std::move(bookNames)) {
  if (!LoadResearchDialogResources() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DILUG_FOCUS_SETTINGS")) {
    Create(parent, wxID_ANY, wxString::FromUTF8("הגדרות נוספות לדוח ממוקד"), wxDefaultPosition, wxSize(400, 300));
    new wxChoice(this, kBookListId, wxPoint(20, 42), wxSize(360, 30));
    new wxTextCtrl(this, kSkipId, {}, wxPoint(20, 114), wxSize(160, 30));
    new wxTextCtrl(this, kOffsetId, {}, wxPoint(200, 114), wxSize(180, 30));
    new wxButton(this, wxID_OK, "OK", wxPoint(200, 220));
    new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(80, 220));
  }
  SetLayoutDirection(wxLayout_RightToLeft);
  // The filter keeps out characters other than digits but still lets a field stay empty, which
  // OnOK refuses.
  for (int id : {kSkipId, kOffsetId})
    if (auto* edit = Child<wxTextCtrl>(this, id)) edit->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  // The handler does not call Skip, so the default OK handling does not close the dialog; OnOK
  // decides that.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

int DilugAdditionaFocusSettingsDlg::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}

// A single book is selected in advance. Empty fields take the texts of the last accepted dialog,
// while texts already set by the caller are kept.
bool DilugAdditionaFocusSettingsDlg::OnInitDialog() {
  auto* list = Child<wxChoice>(this, kBookListId);
  if (list) {
    list->Clear();
    for (std::size_t i = 0; i < m_names.size(); ++i) list->Insert(plat::ToWx(m_names[i]), static_cast<unsigned>(i));
    if (m_names.size() == 1) selected = 0;
    list->SetSelection(selected);
  }
  if (skipText.empty()) skipText = g_DilugFocusSkipText;
  if (offsetText.empty()) offsetText = g_DilugFocusOffsetText;
  if (auto* e = Child<wxTextCtrl>(this, kSkipId)) e->ChangeValue(plat::ToWx(skipText));
  if (auto* e = Child<wxTextCtrl>(this, kOffsetId)) e->ChangeValue(plat::ToWx(offsetText));
  return true;
}

// Reads the controls, where a list without a selection gives -1. An incomplete form shows a
// message, leaves the dialog open and does not change the remembered texts.
bool DilugAdditionaFocusSettingsDlg::OnOK() {
  if (auto* list = Child<wxChoice>(this, kBookListId)) selected = list->GetSelection();
  if (auto* e = Child<wxTextCtrl>(this, kSkipId)) skipText = plat::FromWx(e->GetValue());
  if (auto* e = Child<wxTextCtrl>(this, kOffsetId)) offsetText = plat::FromWx(e->GetValue());
  if (skipText.empty() || offsetText.empty() || selected < 0) {
    ShowUserMessage(cp1255::W("יש למלא את כל השדות"));
    return false;
  }
  g_DilugFocusSkipText = skipText;
  g_DilugFocusOffsetText = offsetText;
  // EndModal may be called only during a modal loop, so the test lets OnOK also run on a dialog
  // that was not shown modally.
  if (IsModal()) EndModal(wxID_OK);
  return true;
}

// Names the two files, has the request written, reads its books, asks for the settings, checks
// them and writes the report. A request that cannot be loaded, a cancelled dialog, refused input
// or a failed write ends it before a tab is added or anything is shown.
void RunFocusedDilugReport(wxWindow* owner, bool newTab, const FocusedReportHooks& hooks) {
  const int counter = ++g_FocusedReportCounter;
  const std::time_t now = plat::WallTime();
  // Both names are made from the same time and counter, taken once above, so the request and the
  // report stay a pair even if the clock moves on.
  const std::string requestPath = FocusedReportFile(now, counter, false);
  const std::string reportPath = FocusedReportFile(now, counter, true);
  if (hooks.writeRequest) hooks.writeRequest(requestPath, reportPath);
  ConfigFile request;
  if (!request.Load(requestPath)) return;
  LoadSkipDictionary(PlugInsDataFolder());
  std::vector<std::string> paths, names;
  ReadResearchBooks(request, paths, names, kMaxResearchBooks, nullptr, nullptr);
  DilugAdditionaFocusSettingsDlg dialog(owner, names);
  const int answer = hooks.showDialog ? hooks.showDialog(dialog) : dialog.ShowModal();
  if (answer != wxID_OK) return;
  int skip = 0, offset = 0;
  // An empty text means the input was accepted, with skip and offset filled in as numbers;
  // otherwise it is the message to show.
  const std::string refused =
      CheckFocusInput(paths, dialog.selected, dialog.skipText, dialog.offsetText, &skip, &offset);
  if (!refused.empty()) {
    ShowUserMessage(refused);
    return;
  }
  const std::size_t book = static_cast<std::size_t>(dialog.selected);
  if (!WriteFocusedDilugReport(request, paths[book], names[book], skip, offset, reportPath, hooks.fontName)) return;
  if (newTab && hooks.addTab) hooks.addTab();
  // Skip 50 and offset 1200 give the Hebrew word for skip with 50, two spaces, then the word for
  // "at offset" with 1200. snprintf cuts the title at 127 bytes.
  char title[128];
  std::snprintf(title, sizeof title, "%s %d  %s %d", cp1255::W("דילוג").c_str(), skip, cp1255::W("באופסט").c_str(),
                offset);
  if (hooks.show) hooks.show(reportPath, title);
  // The report is deleted as soon as the show hook returns, so the hook has to be done with the
  // file by then.
  plat::RemoveFile(reportPath);
}

// ---- The control-book creator -------------------------------------------------------------

namespace {

// The 35 numbers offered in the count list, in rising order with widening steps. The list is
// filled from here and its selected position is looked up here again, so position 10 means 15,
// position 18 means 60 and position 31 means 600.
std::vector<int> MixCounts() {
  std::vector<int> counts;
  for (int n = 1; n <= 10; ++n) counts.push_back(n);
  for (int n = 15; n <= 50; n += 5) counts.push_back(n);
  for (int n = 60; n <= 100; n += 10) counts.push_back(n);
  for (int n = 150; n <= 500; n += 50) counts.push_back(n);
  for (int n : {600, 700, 800, 999}) counts.push_back(n);
  return counts;
}

}  // namespace

DilugMixCreatorDlg::DilugMixCreatorDlg(wxWindow* parent, std::string folder,
                                       std::vector<std::pair<std::string, std::string>> sources)
    : m_folder(std::move(folder)), m_sources(std::move(sources)) {
  if (!LoadResearchDialogResources() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_DILUG_MIX_CREATOR")) {
    Create(parent, wxID_ANY, wxString::FromUTF8("מחולל ספרים מעורבלים"), wxDefaultPosition, wxSize(520, 300));
    new wxChoice(this, kSourceId, wxPoint(20, 40), wxSize(480, 30));
    new wxChoice(this, kMethodId, wxPoint(20, 108), wxSize(340, 30));
    new wxChoice(this, kCountId, wxPoint(380, 108), wxSize(120, 30));
    new wxButton(this, kCreateId, "Create", wxPoint(20, 160));
    new wxButton(this, kClearId, "Clear mixed from folder", wxPoint(185, 160));
    new wxButton(this, kCopyId, "Copy original", wxPoint(350, 160));
    new wxButton(this, kShowFolderId, "Show folder", wxPoint(20, 210));
    new wxButton(this, wxID_CANCEL, "Exit", wxPoint(350, 210));
  }
  SetLayoutDirection(wxLayout_RightToLeft);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreateBooks(); }, kCreateId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearMixed(); }, kClearId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopyOriginal(); }, kCopyId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowFolder(); }, kShowFolderId);
}

int DilugMixCreatorDlg::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}

// Fills the lists first and selects afterwards, because DoDataExchange accepts only positions that
// exist in a list.
bool DilugMixCreatorDlg::OnInitDialog() {
  if (auto* c = Child<wxChoice>(this, kSourceId)) {
    c->Clear();
    // A source without a name still gets a row, shown as a space, so that list positions stay
    // equal to positions in m_sources.
    for (const auto& entry : m_sources) c->Append(plat::ToWx(entry.second.empty() ? std::string(" ") : entry.second));
  }
  if (auto* c = Child<wxChoice>(this, kMethodId)) {
    c->Clear();
    // The items offer shuffling the words within verses, shuffling all the letters of the book,
    // and shuffling the words in separate groups of seven. Their order matters: OnCreateBooks
    // passes the position plus one as the method.
    for (const char* item :
         {"1 - ערבב את סדר המילים בפסוקים", "2 - ערבב את כל אותיות הספר", "3 - ערבב סדר המילים כל 7 מילים בנפרד"})
      c->Append(wxString::FromUTF8(item));
  }
  if (auto* c = Child<wxChoice>(this, kCountId)) {
    c->Clear();
    for (int n : MixCounts()) c->Append(std::to_string(n));
  }
  source = count = method = 0;
  DoDataExchange(false);
  return true;
}

// With save the list positions go into the members, -1 standing for no selection. Without it the
// members select in the lists, and a position outside a list leaves that list as it was.
void DilugMixCreatorDlg::DoDataExchange(bool save) {
  const std::pair<int, int*> fields[] = {{kSourceId, &source}, {kMethodId, &method}, {kCountId, &count}};
  for (const auto& [id, value] : fields)
    if (auto* c = Child<wxChoice>(this, id)) {
      if (save) *value = c->GetSelection();
      else if (*value >= 0 && *value < static_cast<int>(c->GetCount())) c->SetSelection(*value);
    }
}

void DilugMixCreatorDlg::OnCreateBooks() {
  DoDataExchange(true);
  if (source < 0 || source >= static_cast<int>(m_sources.size())) return;
  const auto& entry = m_sources[static_cast<std::size_t>(source)];
  if (entry.first.empty()) return;
  const std::vector<int> counts = MixCounts();
  // Turns the list position into a number of books: position 12 gives 25. Without a valid position
  // one book is made.
  const int n = count >= 0 && count < static_cast<int>(counts.size()) ? counts[static_cast<std::size_t>(count)] : 1;
  std::string error;
  // The books are made on the window's thread, so the callback puts the current file in the title
  // and yields to let the window repaint.
  const bool ok =
      CreateControlBooks(entry.first, entry.second, m_folder, method + 1, n, &error, [this](const std::string& file) {
        SetTitle(plat::ToWx(cp1255::W("מייצר - ") + file + " ..."));
        if (wxTheApp) wxTheApp->Yield(true);
      });
  // The title is restored after success and failure alike, before an error box appears.
  SetTitle(wxString::FromUTF8("מחולל ספרים מעורבלים"));
  if (!ok) ShowUserMessage(error, FailureTitle(), kMsgOk | kMsgIconError);
}

void DilugMixCreatorDlg::OnClearMixed() { ClearControlBooks(m_folder); }

// Reads the lists again first, since the members do not follow the user's selection by themselves.
void DilugMixCreatorDlg::OnCopyOriginal() {
  DoDataExchange(true);
  if (source < 0 || source >= static_cast<int>(m_sources.size())) return;
  const auto& entry = m_sources[static_cast<std::size_t>(source)];
  CopyOriginalBook(entry.first, entry.second, m_folder);
}

void DilugMixCreatorDlg::OnShowFolder() { plat::OpenDocument(m_folder); }
