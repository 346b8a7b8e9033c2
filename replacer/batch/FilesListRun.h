// Files-list runs: the action list run over many files, one after the other, from a list that
// the user types, drops onto the window or loads from a "*.lst" file. A line names an existing
// file, which is converted in place (its backup going into the Backups folder first) or into a
// ".tmp" file beside it, or is a small command that loads a script, loads the main or second
// text, runs the list or saves the output. Lists hold CR LF line ends and are kept byte for
// byte. Backups are named after the run's time and the file's path, so that a restore finds
// the file's place again from the name alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class DurableBatch;
}

namespace replacer {

class BatchRunHost;

// The run state: the main and second file (set by "loadmain" and "loadsecond", used by "save
// main" and "save second"), the folder of relative names, the text last read, and the time at
// which the run started (it names the run's backups).
extern std::string g_ListMainPath;
extern std::string g_ListSecondPath;
extern std::string g_ListDefaultFolder;
extern std::string g_ListFileText;
extern std::int64_t g_ListRunTime;

// The commands help text ("?").
extern const char* const kFilesListCommandsHelp;

class FilesListRun {
 public:
  explicit FilesListRun(BatchRunHost& host) : host_(host) {}

  // The list (CR LF line ends), the output mode ("Output to *.tmp files") and the drop filter.
  std::string list;
  bool outputToTmp = false;
  std::string dropFilter;

  // Runs the list from its first line; stops at the first line that fails or when the user
  // stopped a run of the action list. The files it writes (backups and results) are flushed to
  // disk together: each file's backup is put in place before its result, and the files are in
  // place before a command line runs and when the run ends.
  void Execute();
  // One command line; false when the run must stop.
  bool RunCommand(std::string_view line);
  // One file's conversion: its backup first when it is converted in place; false when the run
  // must stop.
  bool ConvertWithBackup(std::string_view source, std::string_view target);
  // Copies the file into the Backups folder under its backup name of this run; false when the
  // copy fails, when that name exists already, or when the name would not give the path back.
  bool BackupToFolder(std::string_view path);

  // "%08x   %s": the run's time and the path with every '/' made three blanks (and the ':' of
  // a drive letter made ';').
  static std::string BackupName(std::int64_t runTime, std::string_view path);
  // The path a backup's name stands for; "" for a name of 10 characters or fewer.
  static std::string OriginalPathFromBackup(std::string_view backupPath);
  // A name that is absolute (a leading separator or a drive letter) as it is; else the
  // default folder, a separator and the name.
  static std::string MakeFullPath(std::string_view name);
  // The path is not empty and names a file that opens for reading.
  static bool FileExistsNonEmpty(std::string_view path);

  // ---- Drops ----------------------------------------------------------------------------
  // Blanks after a line break and before a CR go, then empty lines.
  static void TidyList(std::string& list);
  // The drop filter as a text the paths must contain: "*.txt" becomes ".txt".
  static std::string MakeDropFilter(std::string_view filterText);
  // A dropped file, or every file beneath a dropped folder (links are never followed), whose
  // path contains the filter, appended with CR LF unless the list holds it already.
  static void AddDroppedPath(std::string& list, std::string_view path, std::string_view filter);
  // The whole drop: the list tidied, the paths added in order, tidied again.
  void OnDropFiles(const std::vector<std::string>& paths);

  // ---- Lists on disk --------------------------------------------------------------------
  // The file's bytes become the list (an empty list when it cannot be read).
  bool LoadList(std::string_view path);
  // The list's bytes into the file, through a temporary file.
  bool SaveList(std::string_view path) const;
  // "Load list" and "Save list": the prompt in the FilesLists folder.
  void OnLoadList();
  void OnSaveList();
  void OnClearAll() { list.clear(); }
  // "Restore": a backup chosen in the Backups folder goes back to its original path and is
  // deleted, and the prompt opens again until the user cancels.
  void OnRestore();

 private:
  bool ReadText(const std::string& path, std::string& out);
  bool Fail(std::string text);
  // The output into the file: staged in the run's batch during Execute, else written at once.
  bool WriteOutput(std::string_view path, std::string_view data);
  // Puts the run's staged files in place; false (with its message) when one is not.
  bool CommitWrites();

  BatchRunHost& host_;
  plat::DurableBatch* batch_ = nullptr;  // the files written by the run in Execute
};

// Line ends of a list as an edit gives them (LF, or CR LF) made CR LF, and back.
std::string ListToCrLf(std::string_view text);
std::string ListFromCrLf(std::string_view text);

}  // namespace replacer
