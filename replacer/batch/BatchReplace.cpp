/*
 * Keeps a ".bak" copy beside each listed file and converts from that copy into the file, so a
 * conversion can be repeated from the same source. Each operation first rebuilds the shared lists
 * with ReadFileList.
 */
#include "replacer/batch/BatchReplace.h"

#include <cstdio>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"

namespace replacer {

// Parallel lists: entry i of one belongs to entry i of the other, and g_BatchCount is their common
// length.
std::vector<std::string> g_BatchFiles;
std::vector<std::string> g_BatchBackups;
int g_BatchCount = 0;

// Tests by opening for reading, so a file that cannot be opened counts as absent.
bool FileExists(std::string_view path) {
  if (path.empty() || plat::FolderExists(path)) return false;
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void BatchReplace::ReadFileList() {
  g_BatchFiles.clear();
  g_BatchBackups.clear();
  g_BatchCount = 0;
  std::size_t pos = 0;
  while (pos < fileList.size()) {
    // Either character ends a line. In "a\r\nb" the first line ends at 1, the next starts at 2 and
    // is empty, so it is skipped, and "b" follows.
    std::size_t end = fileList.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = fileList.size();
    std::string line = fileList.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    std::string backup = line + ".bak";
    // A backup alone is enough, so OnRestore can bring back a deleted file.
    if (!FileExists(line) && !FileExists(backup)) continue;
    g_BatchFiles.push_back(std::move(line));
    g_BatchBackups.push_back(std::move(backup));
    ++g_BatchCount;
  }
}

void BatchReplace::OnCreateBackup() {
  ReadFileList();
  // An existing backup is left alone, as it may hold the text from before an earlier conversion.
  for (int i = 0; i < g_BatchCount; ++i)
    if (!FileExists(g_BatchBackups[i])) plat::CopyFile(g_BatchFiles[i], g_BatchBackups[i], false);
}

void BatchReplace::OnRestore() {
  ReadFileList();
  for (int i = 0; i < g_BatchCount; ++i)
    if (FileExists(g_BatchBackups[i])) plat::CopyFile(g_BatchBackups[i], g_BatchFiles[i], true);
}

void BatchReplace::OnRemoveBackup() {
  if (ShowUserMessage("Are you sure you want to remoev the backups ?\r\n\t\n", "Attention",
                      kMsgYesNoCancel | kMsgIconQuestion) != kIdYes)
    return;
  ReadFileList();
  for (int i = 0; i < g_BatchCount; ++i)
    if (FileExists(g_BatchBackups[i])) plat::RemoveFile(g_BatchBackups[i]);
}

bool BatchReplace::OnReplaceAll(const Converter& convert) {
  ReadFileList();
  // All backups are checked before the first conversion, so a missing one stops the run with no
  // file changed.
  for (int i = 0; i < g_BatchCount; ++i) {
    if (!FileExists(g_BatchBackups[i])) {
      ShowUserMessage("ERROR: Missing backup files you must create a backups (operation source is the backup file)");
      return false;
    }
  }
  // The results are not examined: a file whose backup is empty or unreadable keeps its text.
  for (int i = 0; i < g_BatchCount; ++i) convert(g_BatchBackups[i], g_BatchFiles[i]);
  return true;
}

}  // namespace replacer
