// The program model of Replacer without its windows: the script being edited (one row per
// action, each row holding its 19-field script line and its check box), the current row, the
// script's name and modified flag, the main, second and output texts, the script and text
// files, the recent scripts, and the run driver that steps the engine's main level a line at a
// time. The main window shows this model and forwards its commands to it; a run without a
// window (the automation command file in quiet mode) uses it alone.
//
// Messages go through ShowUserMessage (and the engine's through the same helper), so that the
// window shows them in message boxes and a run without a window writes them to standard error.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "replacer/ReplacerConfigFile.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ScriptAction.h"

namespace replacer {

constexpr const char* kUntitledScriptName = "Untitled";
constexpr int kMaxRecentFiles = 32;

// Name or path of the script in the list ("Untitled" for a new one).
extern std::string g_CurrentScriptName;
// The list differs from its file.
extern bool g_ScriptModified;
// The row shown in the settings panel; -1 for none.
extern int g_CurrentRow;
// Set by the command file's first "load" of a script; stays set for the process.
extern bool g_ScriptFromCommandFile;
// The commands of the command file run without a window ("hide" sets it, "show" clears it);
// closing then neither asks nor saves anything.
extern bool g_QuietMode;
// Recently used scripts, the most recent first.
extern std::array<std::string, kMaxRecentFiles> g_RecentFiles;
extern int g_RecentFileCount;
// UserConfig.cfg with the recent scripts.
extern ConfigFile g_ReplacerConfig;
// The internal clipboard of one action line (the system clipboard is not used for actions).
extern std::string g_ActionClipboard;

// One row of the action list.
struct ActionRow {
  // The action's script line; empty for a row that holds no action yet.
  std::string line;
  // The row's check box: the action's enabled flag.
  bool checked = false;
};

// What the window does when the model changes. Every method does nothing by default.
class SessionView {
 public:
  virtual ~SessionView() = default;
  // The window's caption text.
  virtual void SetCaption(std::string_view /*caption*/) {}
  // A run began (the window is disabled) or ended (enabled again).
  virtual void RunStarted() {}
  virtual void RunEnded() {}
  // The main, second or output text changed.
  virtual void TextsChanged() {}
  // Rows were added, removed or rewritten.
  virtual void RowsChanged() {}
  // A run driven outside the window's timer: let the window update its controls.
  virtual void UpdateControls() {}
};

// The main level has no run to complete (also true when it is idle).
bool IsRunFinished();

class ReplacerSession {
 public:
  // Resets the program-wide values of the script and the run flags, and installs the engine's
  // hooks (messages, key state, second text, called scripts).
  ReplacerSession();
  // Puts the engine's previous hooks back.
  ~ReplacerSession();
  ReplacerSession(const ReplacerSession&) = delete;
  ReplacerSession& operator=(const ReplacerSession&) = delete;

  void SetView(SessionView* view) { view_ = view; }
  // The clock of the time slices (nullptr: the process's clock).
  void SetClock(plat::Clock* clock) { clock_ = clock; }
  plat::Clock& GetClock() const { return clock_ ? *clock_ : plat::GetClock(); }
  // Whether Ctrl and Shift are held now; empty: never (no keyboard).
  void SetKeyState(std::function<bool()> ctrlShiftDown);

  // ---- Rows -----------------------------------------------------------------------------
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const ActionRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  // The row's action (the default action for a row without one).
  ScriptAction RowAction(int row) const;
  // Writes the row's line and check box from the action; a row out of range does nothing.
  void SetRow(int row, const ScriptAction& action);
  // Appends a row without an action; its index.
  int AppendEmptyRow();
  // Appends a row holding the action; its index.
  int AppendRow(const ScriptAction& action);
  void DeleteAllRows();
  // The check box changed: the row's line gets the new enabled flag. The modified flag stays.
  void SetRowChecked(int row, bool checked);

  // ---- Editing commands -----------------------------------------------------------------
  // Each command that changes the list makes its resulting row current (g_CurrentRow) and
  // marks the script modified; the window then shows that row.
  // A new row with the default action right after the current row (before it with
  // beforeCurrent), or last without a current row; its index.
  int InsertNewAction(bool beforeCurrent);
  // A copy of the current row's action right after it; its index, -1 without a current row.
  int DuplicateAction();
  // Deletes the current row; the row current afterwards: none when it was the only row, the
  // row before when it was the last, else the row that took its place. -1 without a current
  // row (nothing changes).
  int DeleteAction();
  // The current row's line into g_ActionClipboard; without a current row "ERROR: line not
  // selected for copy!" and false.
  bool CopyAction();
  // The clipboard's action (the default action for an empty or malformed line) into the
  // current row; without a current row "ERROR: line not selected for paste!" and false.
  bool PasteAction();
  // Exchanges the row's action with the one above, count times while there is a row above
  // (an empty row becomes the default action as it moves); the row's new index.
  int MoveRowUp(int count, int row);
  // Exchanges the row's action with the one below; the row's new index.
  int MoveRowDown(int row);
  // A new untitled script: no rows, no current row, not modified.
  void NewScript();
  // The first change of the script sets the modified flag and refreshes the caption.
  void MarkModified();

  // ---- Texts ----------------------------------------------------------------------------
  const std::string& GetInputText() const { return input_; }
  void SetInputText(std::string text);
  const std::string& GetOutputText() const { return output_; }
  void SetOutputText(std::string text);
  const std::string& GetSecondText() const { return second_; }
  void SetSecondText(std::string text);
  void ClearOutput();
  // Input and output empty.
  void ClearTexts();

  // ---- Script files ---------------------------------------------------------------------
  // Writes every row that holds an action, one line each (CR LF), in list order. With showError
  // a file that cannot be written shows "ERROR: fail to save file!".
  bool SaveScript(std::string_view path, bool showError);
  // The current row's action, enabled, with every "Set WILDCARD table entry" row of the list;
  // false without a current row or action, or when the file cannot be written (with a message).
  bool SaveSelectedScript(std::string_view path);
  // Empties the list and fills it with one row per line of the file (a line that is not an
  // action gives the default action). No row is current afterwards and the script is not
  // modified. With showError a file that cannot be read shows "ERROR: fail to read file!".
  // The script's name is the caller's. True when the file was read.
  bool LoadScript(std::string_view path, bool showError);
  // Loads the script with messages, names it after its file name and adds it to the recent list.
  void OpenScript(std::string_view path);
  // Saves the script under its name (a script that the command file loaded).
  bool SaveScriptInPlace();
  // The lines of the script's rows, as SaveScript writes them.
  std::vector<std::string> ScriptLines() const;

  // ---- Recent scripts -------------------------------------------------------------------
  void AddRecentFile(std::string_view path);
  // Loads UserConfig.cfg and takes the recent list from it (at most 32 entries).
  void LoadRecentFiles();
  // Writes the name of the script and the recent list into the content loaded before and
  // saves the file.
  bool SaveRecentFiles();

  // ---- Text files -----------------------------------------------------------------------
  // A text file is read whole, however large; one that cannot be read whole is refused, never
  // cut. The messages (only with showError): "ERROR: fail to load text file!" when the file
  // cannot be opened, "ERROR: fail to load text file!!" when it cannot be read whole, "ERROR:
  // fail to save text file!" when it cannot be written.
  bool LoadInputFile(std::string_view path, bool showError);
  bool LoadSecondFile(std::string_view path, bool showError);
  bool SaveInputFile(std::string_view path, bool showError);
  bool SaveSecondFile(std::string_view path, bool showError);
  // The command file's "load" of a text: the file becomes the main text and the output is
  // emptied. A file that cannot be opened gives false without a message; one that cannot be
  // read whole gives false with "ERROR: fail to load text file!!".
  bool LoadMainFile(std::string_view path);
  // The command file's "save": the output text byte for byte; false without a message when the
  // file cannot be written.
  bool SaveOutputFile(std::string_view path);
  // The whole list over one file: source read whole (an empty or missing source gives false
  // and leaves both texts empty), run to its end, the output written to the target.
  bool ConvertFile(std::string_view source, std::string_view target);

  // ---- The last use ---------------------------------------------------------------------
  // The list and the texts of the last use (an ordinary start without a command file).
  void RestoreLastUse();
  // Saves the list, the texts and the recent scripts for the next use (closing a window that
  // is not in quiet mode).
  void SaveLastUse();

  // ---- Runs -----------------------------------------------------------------------------
  // Starts a run of the whole list, or of the current row (with the list's "Set WILDCARD
  // table entry" rows). A list without an enabled action copies the input to the output at
  // once. Outside quiet mode the run's script is also written to ReplacerLast.txt or
  // ReplacerTempSingle.txt.
  void ExecuteList(bool selectedOnly);
  void ExecuteAll() { ExecuteList(false); }
  void OnExecSelected() { ExecuteList(true); }
  // One time slice: steps while the run lasts and the clock shows the same second. True when
  // a step ran; false also while a message of the run is shown.
  bool RunTimeSlice();
  // One step with its finishing and break handling.
  void RunStep();
  // Runs the current run until its result stands in the output text.
  void RunToEnd();
  // A run was started and its result has not been delivered yet.
  bool IsRunning() const { return running_; }

  // ---- Caption --------------------------------------------------------------------------
  // "Duvorizev v1.0  -  <name>" with "*" after the name when modified, and "  -  <status>"
  // when the status text is not empty. The view is told only when the caption changed.
  void UpdateCaption(std::string_view status = {});
  std::string CaptionText(std::string_view status) const;
  const std::string& LastCaption() const { return caption_; }

 private:
  void BreakRun();
  void Notify(void (SessionView::*what)());

  SessionView* view_ = nullptr;
  plat::Clock* clock_ = nullptr;
  std::vector<ActionRow> rows_;
  std::string input_;
  std::string output_;
  std::string second_;
  bool running_ = false;
  std::string caption_;
  EngineHooks savedHooks_;
  std::function<bool()> keyState_;
};

// Reads a whole file into out: kOk, kCannotOpen, or kCannotRead (a read error, or too large to
// hold); out is empty unless kOk.
enum class ReadResult { kOk, kCannotOpen, kCannotRead };
ReadResult ReadWholeFile(std::string_view path, std::string& out);
// Writes the bytes through a temporary file renamed over the target. A target that exists and
// is read-only is not replaced.
bool WriteWholeFile(std::string_view path, std::string_view data);

}  // namespace replacer
