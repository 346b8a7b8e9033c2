// The letter-skip research's dialogs: the progress of a run over its worker thread (dialog
// 215) and the focused report's settings (dialog 218). Both are laid out in
// resources/dialogs/ResearchDialogs.xrc.
#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "research/SkipResearchService.h"

class wxGauge;
class wxStaticText;

bool LoadResearchDialogResources();

class DilugResearchProgress : public wxDialog {
 public:
  static constexpr unsigned kIdd = 215;
  static constexpr int kStopId = 1395, kBarId = 1125, kStateId = 1394;
  static constexpr int kTimerMs = 200;
  static constexpr int kBarRange = 10000;

  explicit DilugResearchProgress(wxWindow* parent);
  ~DilugResearchProgress() override;

  // Stores the run and sets the ready flag; the engine stays the caller's.
  void SetRun(SkipResearchEngine& engine, const ResearchRun& run);
  // Starts the worker and shows the dialog until the research is done or stopped.
  int ShowModal() override;

  // One tick of the timer (public so that tests can drive it).
  void OnTick();
  // "Stop": asks the research to stop, keeps the window painted while the worker ends, closes.
  void Stop();
  const std::string& StateText() const { return m_state; }
  bool WorkerJoined() const { return !m_worker.joinable(); }

 private:
  bool OnInitDialog();
  void Worker();
  void WaitForWorker();
  void Finish();

  SkipResearchEngine* m_engine = nullptr;
  ResearchRun m_run;
  bool m_ready = false;
  bool m_stopping = false;
  std::thread m_worker;
  wxTimer m_timer;
  std::time_t m_start = 0;
  std::string m_state;
  wxGauge* m_bar = nullptr;
  wxStaticText* m_text = nullptr;
  std::function<void(std::string_view)> m_savedHook;
};

// Runs a research in the progress dialog, owned by the given window (the runner the service
// uses while the window is up).
void RunResearchInProgressDialog(wxWindow* owner, SkipResearchEngine& engine, const ResearchRun& run);

// The focused report's settings: a book of the request's list, a skip and an offset.
class DilugAdditionaFocusSettingsDlg : public wxDialog {
 public:
  static constexpr unsigned kIdd = 218;
  static constexpr int kBookListId = 1396, kSkipId = 1401, kOffsetId = 1402;

  DilugAdditionaFocusSettingsDlg(wxWindow* parent, std::vector<std::string> bookNames);
  int ShowModal() override;

  // The choice after OK (and before it, what the dialog shows).
  int selected = -1;
  std::string skipText, offsetText;

  bool OnInitDialog();
  // OK: keeps the texts program-wide and closes; with an empty field shows "יש למלא את כל השדות".
  bool OnOK();

 private:
  std::vector<std::string> m_names;
};

// What the focused report needs of the main window.
struct FocusedReportHooks {
  // Writes the current plug-in's request (false: no panel, nothing written).
  std::function<bool(const std::string& request, const std::string& report)> writeRequest;
  std::function<void()> addTab;
  std::function<void(const std::string& url, const std::string& title)> show;
  std::string fontName;
  // Shows the dialog (tests answer it here); empty: modal.
  std::function<int(DilugAdditionaFocusSettingsDlg&)> showDialog;
};
// Asks for a book, a skip and an offset and shows their focused report (in a new tab when
// newTab); the request file stays in Temp, the report file is removed once shown.
void RunFocusedDilugReport(wxWindow* owner, bool newTab, const FocusedReportHooks& hooks);

// The control-book creator (dialog 216): scrambled copies of a source book in an external-books
// folder.
class DilugMixCreatorDlg : public wxDialog {
 public:
  static constexpr unsigned kIdd = 216;
  static constexpr int kSourceId = 1396, kMethodId = 1397, kCountId = 1398;
  static constexpr int kCreateId = 1399, kClearId = 1403, kCopyId = 1404, kShowFolderId = 1405;

  DilugMixCreatorDlg(wxWindow* parent, std::string folder, std::vector<std::pair<std::string, std::string>> sources);
  int ShowModal() override;
  bool OnInitDialog();

  int source = 0, count = 0, method = 0;  // the selected indexes
  void OnCreateBooks();
  void OnClearMixed();
  void OnCopyOriginal();
  void OnShowFolder();
  const std::string& Folder() const { return m_folder; }

 private:
  void DoDataExchange(bool save);
  std::string m_folder;
  std::vector<std::pair<std::string, std::string>> m_sources;
};
