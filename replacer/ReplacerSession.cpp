/*
 * Holds the script's rows and the input, output and second texts, and carries out editing, file
 * access and runs on them. ExecuteList hands the enabled lines to the global g_MainLevel,
 * RunTimeSlice or RunToEnd advances it through RunStep, and the last step moves the result into
 * the output text. Changes are reported to an optional view, so the same code works without a
 * window. The current row, script name, modified mark and run flags are globals shared with other
 * parts, and the constructor resets them.
 */
#include "replacer/ReplacerSession.h"

#include <cstdio>
#include <new>
#include <utility>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/engine/ExecutionLevel.h"

namespace replacer {

std::string g_CurrentScriptName = kUntitledScriptName;
bool g_ScriptModified = false;
int g_CurrentRow = -1;
bool g_ScriptFromCommandFile = false;
bool g_QuietMode = false;
std::array<std::string, kMaxRecentFiles> g_RecentFiles;
int g_RecentFileCount = 0;
ConfigFile g_ReplacerConfig;
std::string g_ActionClipboard;

namespace {

constexpr const char* kProgramTitle = "Duvorizev";
constexpr const char* kProgramVersion = "v1.0";

// The engine's messages go through the program's one message helper.
class UserMessageSink : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { ShowUserMessage(text); }
};
// Static, because the engine hooks keep a pointer to it.
UserMessageSink g_userMessageSink;

void Message(const char* text) { ShowUserMessage(text); }

// The lines of a script file: CR LF, LF and a lone CR end a line; a last line without a line
// end counts, an empty text has none. Lines are taken whole, however long.
std::vector<std::string_view> SplitLines(std::string_view data) {
  // The views point into data, so the caller must keep that text alive while it uses them.
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = data.size();
    lines.push_back(data.substr(pos, end - pos));
    // CR LF is skipped as one line end. For "a\r\nb" the first line ends at 1 and pos becomes 3,
    // giving "a" and "b"; "a\n\nb" gives an empty line in between.
    if (end < data.size() && data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') pos = end + 2;
    else pos = end + 1;
  }
  return lines;
}

}  // namespace

// Keeps a failed open apart from a failed read: LoadScript tries another spelling of the name only
// after the first. On either failure out is left empty.
ReadResult ReadWholeFile(std::string_view path, std::string& out) {
  out.clear();
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return ReadResult::kCannotOpen;
  bool good = true;
  try {
    plat::FileInfo info = plat::Stat(path);
    // The size only saves reallocations; the loop reads until fread returns 0, so a file that has
    // grown or reports size 0 is still read whole. Running out of memory is caught below so that
    // the file still gets closed.
    if (info.exists && info.size > 0) out.reserve(static_cast<std::size_t>(info.size));
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    good = !std::ferror(f);
  } catch (const std::exception&) {
    good = false;
  }
  std::fclose(f);
  if (!good) {
    // Swapping with an empty string gives the memory back, which clear() need not do after a large
    // partial read.
    std::string().swap(out);
    return ReadResult::kCannotRead;
  }
  return ReadResult::kOk;
}

bool WriteWholeFile(std::string_view path, std::string_view data) {
  if (path.empty()) return false;
  plat::FileInfo info = plat::Stat(path);
  // Checked before writing, because an atomic write that renames a new file over the old one would
  // not be stopped by the old file's read-only mark.
  if (info.exists && (info.isFolder || info.readOnly)) return false;
  return plat::WriteFileAtomic(path, data);
}

bool IsRunFinished() { return g_MainLevel.IsFinished(); }

// ---- Construction ------------------------------------------------------------------------

ReplacerSession::ReplacerSession() {
  // These values are globals and would otherwise carry over from an earlier session in the same
  // process.
  g_CurrentScriptName = kUntitledScriptName;
  g_ScriptModified = false;
  g_CurrentRow = -1;
  g_ScriptFromCommandFile = false;
  g_QuietMode = false;
  for (auto& f : g_RecentFiles) f.clear();
  g_RecentFileCount = 0;
  g_BreakRequested = false;
  g_MessageShowing = false;
  g_RunIdle = false;
  g_UserBreak = false;
  g_MainLevel.Clear();

  EngineHooks hooks;
  hooks.messages = &g_userMessageSink;
  // keyState_ is looked up at each call, so SetKeyState may come after construction; until then
  // the keys count as not pressed.
  hooks.isCtrlShiftDown = [this] { return keyState_ ? keyState_() : false; };
  // The view is valid only until the second text is next replaced.
  hooks.secondText = [this] { return std::string_view(second_); };
  // Read at construction, so InitReplacerFolders has to run before a session is created.
  hooks.scriptsFolder = g_ScriptsFolder;
  hooks.makeScriptPath = [](std::string_view name) { return FindScriptFile(name); };
  // The hooks above capture this session, so the earlier ones are kept and the destructor puts
  // them back before the captured pointer goes stale.
  savedHooks_ = SetEngineHooks(std::move(hooks));
}

ReplacerSession::~ReplacerSession() {
  // The level is emptied while this session's hooks are still installed.
  g_MainLevel.Clear();
  SetEngineHooks(std::move(savedHooks_));
}

void ReplacerSession::SetKeyState(std::function<bool()> ctrlShiftDown) { keyState_ = std::move(ctrlShiftDown); }

void ReplacerSession::Notify(void (SessionView::*what)()) {
  // Without a view the call does nothing, which lets the session run without a window.
  if (view_) (view_->*what)();
}

// ---- Rows ----------------------------------------------------------------------------------

ScriptAction ReplacerSession::RowAction(int row) const {
  ScriptAction a;
  // A row out of range gives a default action instead of an error.
  if (row >= 0 && row < RowCount()) a.ParseActionLine(rows_[static_cast<std::size_t>(row)].line);
  return a;
}

void ReplacerSession::SetRow(int row, const ScriptAction& action) {
  if (row < 0 || row >= RowCount()) return;
  ActionRow& r = rows_[static_cast<std::size_t>(row)];
  // The stored line and the check mark are both derived from the same action, so they cannot
  // disagree after this call.
  action.FormatActionLine(r.line);
  r.checked = action.enabled != 0;
  Notify(&SessionView::RowsChanged);
}

// The row's line stays empty until SetRow fills it. Until then ScriptLines leaves the row out and
// a run of the selected action refuses it.
int ReplacerSession::AppendEmptyRow() {
  rows_.emplace_back();
  Notify(&SessionView::RowsChanged);
  return RowCount() - 1;
}

int ReplacerSession::AppendRow(const ScriptAction& action) {
  // The row must exist first, since SetRow ignores an index out of range.
  rows_.emplace_back();
  SetRow(RowCount() - 1, action);
  return RowCount() - 1;
}

void ReplacerSession::DeleteAllRows() {
  rows_.clear();
  Notify(&SessionView::RowsChanged);
}

void ReplacerSession::SetRowChecked(int row, bool checked) {
  if (row < 0 || row >= RowCount()) return;
  // The enabled state is part of the line's text, so the line is parsed, changed and formatted
  // again instead of setting only the check mark.
  ScriptAction a = RowAction(row);
  a.enabled = checked ? 1 : 0;
  SetRow(row, a);
}

// ---- Editing commands ------------------------------------------------------------------

namespace {
// g_CurrentRow can point past the rows, as DeleteAllRows leaves it unchanged, so the editing
// commands test the range and not just for -1.
bool IsRowOf(const ReplacerSession& s, int row) { return row >= 0 && row < s.RowCount(); }
}  // namespace

void ReplacerSession::MarkModified() {
  // The caption already shows the star after the first change, so later changes cost nothing.
  if (g_ScriptModified) return;
  g_ScriptModified = true;
  UpdateCaption();
}

int ReplacerSession::InsertNewAction(bool beforeCurrent) {
  int at = RowCount();
  // With three rows and row 1 current, the new row goes to 1 (before) or 2 (after). Without a
  // current row it goes to the end.
  if (IsRowOf(*this, g_CurrentRow)) at = beforeCurrent ? g_CurrentRow : g_CurrentRow + 1;
  ActionRow row;
  ScriptAction().FormatActionLine(row.line);
  row.checked = true;
  rows_.insert(rows_.begin() + at, std::move(row));
  // Set before the notification so that the view finds the new row as the current one.
  g_CurrentRow = at;
  Notify(&SessionView::RowsChanged);
  MarkModified();
  return at;
}

int ReplacerSession::DuplicateAction() {
  if (!IsRowOf(*this, g_CurrentRow)) return -1;
  // Taken by value before the insert, which may move the rows in memory.
  ScriptAction a = RowAction(g_CurrentRow);
  int at = g_CurrentRow + 1;
  rows_.insert(rows_.begin() + at, ActionRow());
  SetRow(at, a);
  g_CurrentRow = at;
  MarkModified();
  return at;
}

int ReplacerSession::DeleteAction() {
  if (!IsRowOf(*this, g_CurrentRow)) return -1;
  int row = g_CurrentRow;
  rows_.erase(rows_.begin() + row);
  // The row that moves up into the gap becomes current; after the last row it is the new last one.
  // Deleting row 2 of three leaves 1 current, deleting row 0 leaves 0. The result is -1 both for
  // an emptied list and when there was nothing to delete.
  if (rows_.empty()) g_CurrentRow = -1;
  else if (row >= RowCount()) g_CurrentRow = RowCount() - 1;
  else g_CurrentRow = row;
  Notify(&SessionView::RowsChanged);
  MarkModified();
  return g_CurrentRow;
}

bool ReplacerSession::CopyAction() {
  if (!IsRowOf(*this, g_CurrentRow)) {
    Message("ERROR: line not selected for copy!");
    return false;
  }
  // The clipboard holds the action as a script line, so it is independent of later changes to the
  // row.
  g_ActionClipboard = Row(g_CurrentRow).line;
  return true;
}

bool ReplacerSession::PasteAction() {
  if (!IsRowOf(*this, g_CurrentRow)) {
    Message("ERROR: line not selected for paste!");
    return false;
  }
  ScriptAction a;
  a.ParseActionLine(g_ActionClipboard);  // a line that is no action leaves the default action
  // Overwrites the current row; no row is inserted.
  SetRow(g_CurrentRow, a);
  MarkModified();
  return true;
}

int ReplacerSession::MoveRowUp(int count, int row) {
  if (!IsRowOf(*this, row)) return row;
  bool moved = false;
  // Swaps with the row above until count is used up or the top is reached: a count of 5 from row 2
  // makes two swaps and ends at row 0.
  while (count > 0 && row > 0) {
    ScriptAction here = RowAction(row), above = RowAction(row - 1);
    SetRow(row - 1, here);
    SetRow(row, above);
    --row;
    --count;
    moved = true;
  }
  // A row already at the top must not mark the script as modified.
  if (moved) {
    g_CurrentRow = row;
    MarkModified();
  }
  return row;
}

int ReplacerSession::MoveRowDown(int row) {
  if (!IsRowOf(*this, row) || row + 1 >= RowCount()) return row;
  // Both actions are read before either row is written, as the first SetRow overwrites one of
  // them.
  ScriptAction here = RowAction(row), below = RowAction(row + 1);
  SetRow(row + 1, here);
  SetRow(row, below);
  g_CurrentRow = row + 1;
  MarkModified();
  return row + 1;
}

// Unsaved changes are dropped without a question, so asking is up to the caller. The texts stay.
void ReplacerSession::NewScript() {
  rows_.clear();
  g_CurrentScriptName = kUntitledScriptName;
  g_ScriptModified = false;
  g_CurrentRow = -1;
  Notify(&SessionView::RowsChanged);
  UpdateCaption();
}

// ---- Texts ---------------------------------------------------------------------------------

void ReplacerSession::SetInputText(std::string text) {
  input_ = std::move(text);
  Notify(&SessionView::TextsChanged);
}

void ReplacerSession::SetOutputText(std::string text) {
  output_ = std::move(text);
  Notify(&SessionView::TextsChanged);
}

void ReplacerSession::SetSecondText(std::string text) {
  second_ = std::move(text);
  Notify(&SessionView::TextsChanged);
}

void ReplacerSession::ClearOutput() { SetOutputText(std::string()); }

// Clears input and output with a single notification; the second text stays.
void ReplacerSession::ClearTexts() {
  input_.clear();
  output_.clear();
  Notify(&SessionView::TextsChanged);
}

// ---- Script files --------------------------------------------------------------------------

std::vector<std::string> ReplacerSession::ScriptLines() const {
  // Rows without a line are skipped, so a line's position in the result can be lower than its row
  // index.
  std::vector<std::string> lines;
  for (const ActionRow& r : rows_)
    if (!r.line.empty()) lines.push_back(r.line);
  return lines;
}

namespace {
bool WriteLines(std::string_view path, const std::vector<std::string>& lines) {
  std::string data;
  std::size_t size = 0;
  // The extra 2 is for the CR LF that ends each line, the last one included; SplitLines does not
  // read that as a further empty line.
  for (const auto& l : lines) size += l.size() + 2;
  data.reserve(size);
  for (const auto& l : lines) {
    data += l;
    data += "\r\n";
  }
  return WriteWholeFile(path, data);
}
}  // namespace

bool ReplacerSession::SaveScript(std::string_view path, bool showError) {
  bool ok = false;
  try {
    ok = WriteLines(path, ScriptLines());
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok && showError) Message("ERROR: fail to save file!");
  return ok;
}

namespace {
// The lines of a run of the current row: that action enabled, and the list's wildcard
// definitions. False without a current row or action.
bool SelectedLines(const ReplacerSession& s, std::vector<std::string>& lines) {
  lines.clear();
  if (g_CurrentRow < 0 || g_CurrentRow >= s.RowCount() || s.Row(g_CurrentRow).line.empty()) return false;
  for (int i = 0; i < s.RowCount(); ++i) {
    const std::string& line = s.Row(i).line;
    if (line.empty()) continue;
    ScriptAction a;
    a.ParseActionLine(line);
    // With a wildcard definition in rows 0 and 3, other actions in 1 and 2, and row 2 current, the
    // lines are those of rows 0, 2 and 3. The chosen action is enabled in this copy only, so an
    // unchecked row can be run without changing it. Definitions are passed on as they stand,
    // disabled ones too.
    if (i == g_CurrentRow) {
      a.enabled = 1;
      lines.push_back(a.FormatActionLine());
    } else if (a.operation == kOpSetWildcard) {
      lines.push_back(line);
    }
  }
  return true;
}
}  // namespace

bool ReplacerSession::SaveSelectedScript(std::string_view path) {
  std::vector<std::string> lines;
  // Returns without a message when there is no action to save; only a failed write reports one.
  if (!SelectedLines(*this, lines)) return false;
  if (!WriteLines(path, lines)) {
    Message("ERROR: fail to save file!");
    return false;
  }
  return true;
}

bool ReplacerSession::LoadScript(std::string_view path, bool showError) {
  // The old rows go before the file is read, so a failed load leaves an empty list.
  rows_.clear();
  std::string data;
  ReadResult r = path.empty() ? ReadResult::kCannotOpen : ReadWholeFile(path, data);
  // Scripts copied from a Windows installation may differ from their stored names in case.
  if (r == ReadResult::kCannotOpen && !path.empty()) {
    std::string resolved = plat::ResolveCase(path);
    // When the lookup gives the same path, a second attempt would only fail in the same way.
    if (resolved != plat::NormalizeSeparators(path)) r = ReadWholeFile(resolved, data);
  }
  bool ok = r == ReadResult::kOk;
  if (ok) {
    for (std::string_view line : SplitLines(data)) {
      ScriptAction a;
      a.ParseActionLine(line);  // a line that is no action leaves the default action
      rows_.emplace_back();
      ActionRow& row = rows_.back();
      // The row keeps the line as the formatter writes it, not the file's own text, so a later
      // save can differ from the file that was loaded.
      a.FormatActionLine(row.line);
      row.checked = a.enabled != 0;
    }
  }
  // Reset after a failure as well, because the rows are gone either way. The script's name is left
  // to the caller.
  g_CurrentRow = -1;
  g_ScriptModified = false;
  Notify(&SessionView::RowsChanged);
  UpdateCaption();
  if (!ok && showError) Message("ERROR: fail to read file!");
  return ok;
}

void ReplacerSession::OpenScript(std::string_view path) {
  if (path.empty()) return;
  // The copy keeps the path valid even if the argument is a view of g_CurrentScriptName, which is
  // replaced below.
  std::string p(path);
  LoadScript(p, true);
  if (p.find_first_of("/\\") != std::string::npos) {
    g_CurrentScriptName = plat::FileNameOf(p);
    UpdateCaption();
  }
  AddRecentFile(p);
}

bool ReplacerSession::SaveScriptInPlace() {
  bool ok = SaveScript(g_CurrentScriptName, true);
  // After a failed save the star stays, so the changes still count as unsaved.
  if (ok) {
    g_ScriptModified = false;
    UpdateCaption();
  }
  return ok;
}

// ---- Recent scripts ------------------------------------------------------------------------

void ReplacerSession::AddRecentFile(std::string_view path) {
  std::array<std::string, kMaxRecentFiles> list;
  int n = 0;
  // The new path goes first and its older entry is left out below: adding C to A, B, C gives C, A,
  // B. When the list is full, the oldest entry drops off. Paths are compared exactly, so two
  // spellings of one file are two entries.
  list[n++] = std::string(path);
  for (int i = 0; i < g_RecentFileCount && n < kMaxRecentFiles; ++i)
    if (g_RecentFiles[static_cast<std::size_t>(i)] != path)
      list[static_cast<std::size_t>(n++)] = std::move(g_RecentFiles[static_cast<std::size_t>(i)]);
  for (int i = n; i < kMaxRecentFiles; ++i) list[static_cast<std::size_t>(i)].clear();
  g_RecentFiles = std::move(list);
  g_RecentFileCount = n;
}

void ReplacerSession::LoadRecentFiles() {
  g_ReplacerConfig.Load(g_ReplacerConfigPath, false, false);
  int count = g_ReplacerConfig.GetInt("RecentllyUsedFiles", "size", "0");
  // The number comes from a settings file, so it is limited to the array's size before it is used
  // as a bound: -3 becomes 0.
  if (count < 0) count = 0;
  if (count > kMaxRecentFiles) count = kMaxRecentFiles;
  for (auto& f : g_RecentFiles) f.clear();
  for (int i = 0; i < count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "File%d", i);
    // The section name is spelled the same here and in SaveRecentFiles; changing it in one place
    // or both would lose the lists already stored.
    const char* v = g_ReplacerConfig.GetString("RecentllyUsedFiles", key, "");
    g_RecentFiles[static_cast<std::size_t>(i)] = v ? v : "";
  }
  g_RecentFileCount = count;
}

bool ReplacerSession::SaveRecentFiles() {
  g_ReplacerConfig.SetString("General", "LastUsedFile", g_CurrentScriptName);
  g_ReplacerConfig.SetInt("RecentllyUsedFiles", "size", g_RecentFileCount);
  for (int i = 0; i < g_RecentFileCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "File%d", i);
    // Entries are numbered from 0 with the latest script first, the order in which LoadRecentFiles
    // reads them back.
    g_ReplacerConfig.SetString("RecentllyUsedFiles", key, g_RecentFiles[static_cast<std::size_t>(i)]);
  }
  return g_ReplacerConfig.Save(g_ReplacerConfigPath, true, true, false);
}

// ---- Text files ----------------------------------------------------------------------------

namespace {
// Reads a text file; messages only with showError.
bool LoadText(std::string_view path, bool showError, std::string& out) {
  switch (ReadWholeFile(path, out)) {
    case ReadResult::kOk: return true;
    case ReadResult::kCannotOpen:
      if (showError) Message("ERROR: fail to load text file!");
      return false;
    case ReadResult::kCannotRead:
      // The second exclamation mark is all that tells a failed read from a failed open in the
      // message.
      if (showError) Message("ERROR: fail to load text file!!");
      return false;
  }
  return false;
}
}  // namespace

bool ReplacerSession::LoadInputFile(std::string_view path, bool showError) {
  std::string text;
  // The file is read into a local text first, so a failure leaves the current input untouched.
  if (!LoadText(path, showError, text)) return false;
  SetInputText(std::move(text));
  return true;
}

bool ReplacerSession::LoadSecondFile(std::string_view path, bool showError) {
  std::string text;
  if (!LoadText(path, showError, text)) return false;
  SetSecondText(std::move(text));
  return true;
}

bool ReplacerSession::SaveInputFile(std::string_view path, bool showError) {
  bool ok = WriteWholeFile(path, input_);
  if (!ok && showError) Message("ERROR: fail to save text file!");
  return ok;
}

bool ReplacerSession::SaveSecondFile(std::string_view path, bool showError) {
  bool ok = WriteWholeFile(path, second_);
  if (!ok && showError) Message("ERROR: fail to save text file!");
  return ok;
}

bool ReplacerSession::LoadMainFile(std::string_view path) {
  std::string text;
  switch (ReadWholeFile(path, text)) {
    case ReadResult::kOk: break;
    // A file that cannot be opened gives no message here, only the result; a failed read does show
    // one.
    case ReadResult::kCannotOpen: return false;
    case ReadResult::kCannotRead: Message("ERROR: fail to load text file!!"); return false;
  }
  SetInputText(std::move(text));
  // The output belonged to the previous input.
  ClearOutput();
  return true;
}

bool ReplacerSession::SaveOutputFile(std::string_view path) { return WriteWholeFile(path, output_); }

bool ReplacerSession::ConvertFile(std::string_view source, std::string_view target) {
  // Cleared before reading, so a source that cannot be read leaves both texts empty and no target
  // is written. An empty source is treated the same way.
  ClearTexts();
  std::string text;
  if (ReadWholeFile(source, text) != ReadResult::kOk || text.empty()) return false;
  SetInputText(std::move(text));
  ExecuteAll();
  // Blocks until the run is over, since the output is written right after it.
  RunToEnd();
  return WriteWholeFile(target, output_);
}

// ---- The last use --------------------------------------------------------------------------

void ReplacerSession::RestoreLastUse() {
  // No messages: on the first use none of these files exists yet. LoadScript does not set a name,
  // so the restored list keeps the current one.
  LoadScript(g_LastScriptPath, false);
  LoadInputFile(g_LastTextPath, false);
  LoadSecondFile(g_LastText2Path, false);
}

void ReplacerSession::SaveLastUse() {
  // Each save is tried whatever became of the one before, and failures are silent.
  SaveScript(g_LastScriptPath, false);
  SaveInputFile(g_LastTextPath, false);
  SaveSecondFile(g_LastText2Path, false);
  SaveRecentFiles();
}

// ---- Runs ----------------------------------------------------------------------------------

void ReplacerSession::ExecuteList(bool selectedOnly) {
  // Clears requests left from an earlier run; a break request still set would stop the new run at
  // its first step.
  g_BreakRequested = false;
  g_RunIdle = false;
  std::vector<std::string> lines;
  if (selectedOnly) {
    if (!SelectedLines(*this, lines)) return;
    // The run's script is kept on disk as the window always kept it; a run without a window
    // writes no file.
    if (!g_QuietMode && !SaveSelectedScript(g_SingleScriptPath)) return;
  } else {
    lines = ScriptLines();
    if (!g_QuietMode) SaveScript(g_LastScriptPath, false);
  }
  // Every run builds its replace table anew from the lines of its script (and the scripts
  // they call): a second run of the same script, in a files list or a batch, must not find the
  // entries of the first one and apply them twice.
  ExecutionLevel::ClearReplaceTable();
  // The level takes the lines as its script file would hold them, numbered from 1.
  g_MainLevel.Start(std::string_view(), input_);
  // Numbers count the lines handed over, not the rows, so empty rows do not use one up. A true
  // result from AddLine ends the loading.
  int number = 0;
  for (const std::string& line : lines)
    if (g_MainLevel.AddLine(line, ++number)) break;
  if (!g_MainLevel.IsEmpty()) {
    running_ = true;
    Notify(&SessionView::RunStarted);
  } else {
    // With nothing to run, the output is the unchanged input and neither RunStarted nor RunEnded
    // is sent.
    SetOutputText(input_);
  }
}

bool ReplacerSession::RunTimeSlice() {
  // While a message is shown, its event loop can still fire the timer; stepping then would enter
  // the run a second time.
  if (g_MessageShowing) return false;
  plat::Clock& clock = GetClock();
  // A slice lasts until the clock's second changes, not for a fixed time: begun at 5.9 s it gets
  // about 0.1 s. A single long step can overrun it.
  const std::time_t second = clock.WallTime();
  bool ran = false;
  // At least one step runs while the run lasts: a slice that began as the second turned must
  // not look like a run that has nothing left to do.
  while (!g_MainLevel.IsEmpty() && (!ran || clock.WallTime() == second)) {
    RunStep();
    ran = true;
  }
  // Set only by a slice that found nothing to do; ExecuteList clears it again.
  if (!ran) g_RunIdle = true;
  return ran;
}

void ReplacerSession::BreakRun() {
  // g_BreakRequested is not cleared here; the next ExecuteList does that.
  g_MainLevel.Abort();
  std::string msg;
  g_MainLevel.GetBreakMessage(msg);
  ShowEngineMessage(msg);
  g_UserBreak = true;
}

void ReplacerSession::RunStep() {
  // Tested before the break request, so a run that has finished delivers its result even when a
  // break was asked for late.
  if (g_MainLevel.IsFinished()) {
    if (!g_MainLevel.IsEmpty()) {
      // The result is taken before Clear empties the level. RunEnded goes out before the new
      // output text, so the view already sees the run as over when the text changes.
      std::string result = g_MainLevel.GetResultText();
      g_MainLevel.Clear();
      running_ = false;
      Notify(&SessionView::RunEnded);
      SetOutputText(std::move(result));
    }
    // Without a status the caption loses the progress text.
    UpdateCaption();
    return;
  }
  if (IsCtrlShiftDown() || g_BreakRequested) {
    BreakRun();
    return;
  }
  std::string progress;
  g_MainLevel.GetProgressText(progress);
  // Shown before the step, so a long step is announced while it works.
  UpdateCaption(progress);
  g_MainLevel.Step();
  if (!g_MainLevel.IsEmpty()) {
    g_MainLevel.GetPercentText(progress);
    UpdateCaption(progress);
  }
  // A break asked for during the step takes effect now, before the next call could find the run
  // finished.
  if (g_BreakRequested) BreakRun();
}

void ReplacerSession::RunToEnd() {
  while (!g_MainLevel.IsEmpty()) {
    // A slice that cannot step (a message of the run is being shown) would never finish here.
    if (!RunTimeSlice() && g_MessageShowing) break;
    // The loop does not return to the caller between slices, so the view gets its chance to
    // refresh here.
    if (view_) view_->UpdateControls();
  }
}

// ---- Caption -------------------------------------------------------------------------------

std::string ReplacerSession::CaptionText(std::string_view status) const {
  std::string c = kProgramTitle;
  c += ' ';
  c += kProgramVersion;
  c += "  -  ";
  c += g_CurrentScriptName;
  // A modified "a.rep" with the status "50%" ends in "a.rep*  -  50%"; an empty status leaves out
  // its separator too.
  if (g_ScriptModified) c += '*';
  if (!status.empty()) {
    c += "  -  ";
    c += status;
  }
  return c;
}

void ReplacerSession::UpdateCaption(std::string_view status) {
  std::string c = CaptionText(status);
  // RunStep comes here up to twice per step, so an unchanged caption is not sent to the window
  // again.
  if (c == caption_) return;
  caption_ = std::move(c);
  if (view_) view_->SetCaption(caption_);
}

}  // namespace replacer
