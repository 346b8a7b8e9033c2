// Replacer's main window: the toolbar of bitmap buttons and four check boxes along the top, and
// below it the docking panel window with the action list, the action settings panel, the input
// pane and the output pane (or the HTML pane in its place). It shows the session (the rows and
// the texts live there) and forwards the user's commands to it, drives the command file in
// progress, the time-sliced runs and the OCR hand-off from its 10 ms timer, and closes the
// program when it closes.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerSession.h"
#include "replacer/actions/ActionSettingDlg.h"
#include "replacer/chrome/XButtonCore.h"

class MyList;
class wxCheckBox;
class wxListEvent;
class wxPaintEvent;

namespace replacer {

class ActionSettingDlg;
class Big2EditDlg;
class BigEditDlg;
class EasySplit;
class HTMLWrapperDlg;
class XButton;

// Control ids of the toolbar, the check boxes and the list. The script buttons "New" and
// "recent" have menu-command numbers in the design (32774, 32773), beyond the window ids of
// this toolkit: they take 30774 and 30773.
enum ReplacerControlId : int {
  kIdNewScript = 30774,
  kIdRecent = 30773,
  kIdLoad = 1003,
  kIdSave = 1002,
  kIdNewAction = 1000,
  kIdDeleteAction = 1001,
  kIdExecSelected = 1004,
  kIdExecList = 1005,
  kIdPaste = 1007,
  kIdRichEdit = 1202,
  kIdFastIO = 1065,
  kIdExecOnFilesList = 1450,
  kIdCopy = 1006,
  kIdClear = 1008,
  kIdUp = 1100,
  kIdDown = 1101,
  kIdOptions = 1047,
  kIdActionList = 1012,
  kIdWrapAround = 1020,
  kIdShowHtml = 1019,
  kIdAutoApply = 1022,
  kIdOcrSlave = 1023,
};
constexpr int kToolbarButtonCount = 17;

// The windows that later parts of the program add (the rich-text window, the saved flows, the
// files-list runs, the batch replacer). Each opens through a function that its part installs.
enum class Satellite { kRichEdit, kFastIO, kExecOnFilesList, kBatchReplace };
void SetSatelliteOpener(Satellite which, std::function<void(wxWindow* owner)> open);

class ReplacerDlg : public wxDialog, public SessionView, public CommandHost, public ActionPanelHost {
 public:
  // commands: the command file in progress (null without one); the window's timer runs its
  // remaining commands.
  ReplacerDlg(ReplacerSession& session, ReplacerCommandScript* commands);
  ~ReplacerDlg() override;

  ReplacerSession& Session() { return session_; }

  // ---- The timer body: event 0 as a tick, 9999 without the command-file step ----------
  void RunTimerStep(int event = 0);

  // ---- Rows ---------------------------------------------------------------------------
  void SetRow(int row, const ScriptAction& action);
  void ShowRowInPanel(int newRow, int oldRow);
  void SetRowChecked(int row, bool checked);
  void ApplyPanelToRow();
  void InsertNewAction();
  void DuplicateAction();
  void DeleteAction();
  void CopyAction();
  void PasteAction();
  void OnMoveUp();
  void OnMoveDown();
  // The hidden spin control: a positive change moves the row down, a negative one up.
  void OnSpinDelta(int delta);
  void OnListRightClick();

  // ---- Scripts ------------------------------------------------------------------------
  void OnLoad();
  bool SaveScriptCommand();
  void OnSave();
  void SaveScriptShortcut();
  bool AskSaveIfModified();
  void OnNewScript();
  void OnRecent();
  // "_Replace_%08X.rep" with the time in seconds.
  static std::string ProposedScriptName(std::int64_t seconds);

  // ---- Texts and runs -----------------------------------------------------------------
  void OnClear();
  void OnCopyOutput();
  void OnPasteInput();
  void OnExecList();
  void OnExecSelected();
  void PollOcrHandOff();
  void WriteHtmlFile(std::string_view text, const std::string& path);

  // ---- Check boxes and options --------------------------------------------------------
  void OnWrapAround();
  void OnShowHtml();
  void OnAutoApply();
  void OnOcrSlave();
  void OnOptions();
  void SetCheckBox(int id, bool value);
  bool CheckBoxValue(int id) const;

  // ---- Closing ------------------------------------------------------------------------
  // The close box: false when the user cancelled the save question (the window stays).
  bool OnCancelClose();

  // ---- The windows (for the forwarders and tests) ------------------------------------
  MyList* List() const { return list_; }
  ActionSettingDlg* Panel() const { return panel_; }
  BigEditDlg* InputPane() const { return input_; }
  BigEditDlg* OutputPane() const { return output_; }
  Big2EditDlg* SecondWindow() const { return second_; }
  HTMLWrapperDlg* HtmlPane() const { return html_; }
  EasySplit* Split() const { return split_; }
  XButton* Button(int id) const;
  wxCheckBox* Box(int id) const;
  // Writes what the user typed into the panes back into the session.
  void SyncPanes();
  // The panes, the list and the caption from the session.
  void UpdateFromSession();

  // SessionView
  void SetCaption(std::string_view caption) override;
  void RunStarted() override;
  void RunEnded() override;
  void TextsChanged() override;
  void RowsChanged() override;
  void UpdateControls() override;
  // CommandHost
  void HideWindow() override;
  bool ShowWindow() override;
  void CloseWindow() override;
  void SetWaitCursor(bool on) override;
  void HideScriptFileButtons() override;
  // ActionPanelHost
  bool MainHasCurrentRow() override;
  void MainActionChanged() override;

 private:
  void CreateToolbar();
  void CreateLayout();
  void OnButton(wxCommandEvent& e);
  void OnCharHook(wxKeyEvent& e);
  void OnSaveKeyReleased() { saveKeyDown_ = false; }
  void OnPaint(wxPaintEvent& e);
  void OnClose(wxCloseEvent& e);
  void OnListItemChecked(wxListEvent& e, bool checked);
  void EndEdit(int row, int oldRow);
  void FillList();
  void SelectRow(int row);
  void Destroyed();

  ReplacerSession& session_;
  ReplacerCommandScript* commands_;
  EasySplit* split_ = nullptr;
  ActionSettingDlg* panel_ = nullptr;
  MyList* list_ = nullptr;
  BigEditDlg* input_ = nullptr;
  BigEditDlg* output_ = nullptr;
  Big2EditDlg* second_ = nullptr;
  HTMLWrapperDlg* html_ = nullptr;
  XButtonStyle style_;
  std::array<XButton*, kToolbarButtonCount> buttons_{};
  wxCheckBox* wrap_ = nullptr;
  wxCheckBox* showHtml_ = nullptr;
  wxCheckBox* autoApply_ = nullptr;
  wxCheckBox* ocrSlave_ = nullptr;
  wxTimer timer_;
  std::string ocrPath_;
  bool htmlMade_ = false;
  // Key releases anywhere in the program end a Ctrl+S press.
  class KeyUpFilter;
  KeyUpFilter* keyUpFilter_ = nullptr;
  bool saveKeyDown_ = false;
  bool saveRunning_ = false;
  bool sliceRunning_ = false;
  bool inTimer_ = false;
  bool syncing_ = false;
  bool closing_ = false;
  bool scriptButtonsHidden_ = false;
};

// The one main window; null while there is none.
extern ReplacerDlg* g_ReplacerDlg;
// Set while the program itself sets a row's check box.
extern bool g_SuppressCheckNotify;

// The main window's operations for the parts that reach it without a pointer.
std::string& MainGetOutputText();
void MainSetInputText(std::string_view text);
const char* MainGetSecondText();
void MainSetSecondText(std::string_view text);
void MainClearOutput();
bool MainConvertFile(std::string_view source, std::string_view target);
void MainRunTimerStep();
void MainInsertNewAction();
void MainDuplicateAction();
void MainCopyAction();
void MainPasteAction();
bool MainHasCurrentRow();
void MainActionChanged();
bool MainSaveLastScript();
bool MainSaveSingleScript();
// MakeScriptPath is the engine's (replacer/engine/EngineHooks.h).

}  // namespace replacer
