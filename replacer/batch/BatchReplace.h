// The batch replacer: the action list run over a list of files in place, each file keeping a
// ".bak" copy beside it. The copy is the source of every run, so running the list again after
// changing the script starts from the untouched text. The tables grow with the list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace replacer {

// The file paths of the last reading of the list, and beside each its backup (the path and
// ".bak").
extern std::vector<std::string> g_BatchFiles;
extern std::vector<std::string> g_BatchBackups;
extern int g_BatchCount;

// The file can be opened for reading (a folder cannot).
bool FileExists(std::string_view path);

class BatchReplace {
 public:
  // Converts one file: the list over the source's text, the output written to the target.
  using Converter = std::function<bool(std::string_view source, std::string_view target)>;

  // The list as the dialog's edit holds it, one path a line.
  std::string fileList;

  // The list into the tables: lines split at CR and LF, empty lines skipped, nothing trimmed;
  // a line that names neither an existing file nor an existing backup is left out.
  void ReadFileList();
  // A backup for every file that has none; an existing backup is never replaced.
  void OnCreateBackup();
  // Every file that has a backup gets it back (the backups stay).
  void OnRestore();
  // Asks first; on Yes deletes every backup of the list.
  void OnRemoveBackup();
  // Every file converted from its backup, in list order; without a backup for every file
  // "ERROR: Missing backup files ..." and no file is touched. False when it refused.
  bool OnReplaceAll(const Converter& convert);
};

}  // namespace replacer
