/*
 * Builds file dialog requests and hands them to a replaceable runner, the only shared state here,
 * guarded by a mutex. Browsing picks a start folder, goes through the prompt function, and stores
 * the folder of the chosen file in the user settings.
 */
#include "foundation/messages/FileDialogs.h"

#include <mutex>

#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"

namespace {
std::mutex g_runnerMutex;
FileDialogRunner g_runner;

// Returns a copy so that the lock is released before the dialog runs; holding it through a modal
// dialog would block anyone installing a runner.
FileDialogRunner CurrentRunner() {
  std::lock_guard<std::mutex> lock(g_runnerMutex);
  return g_runner;
}
}  // namespace

FileDialogRunner SetFileDialogRunner(FileDialogRunner runner) {
  std::lock_guard<std::mutex> lock(g_runnerMutex);
  FileDialogRunner old = std::move(g_runner);
  g_runner = std::move(runner);
  return old;
}

std::optional<std::string> PromptForFile(bool open, const char* extension, const char* title, const char* initialFolder,
                                         const char* defaultName) {
  if (g_NoFileAccess) return std::string();
  FileDialogRequest req;
  req.open = open;
  std::string pattern = extension ? extension : "*.*";
  // "*.txt" becomes "*.txt files|*.txt||".
  req.filter = pattern + " files|" + pattern + "||";
  req.title = title ? title : (open ? "Select file to open" : "Select file to save");
  if (initialFolder && *initialFolder) req.initialFolder = plat::NormalizeSeparators(initialFolder);
  if (defaultName) req.defaultName = defaultName;
  req.confirmOverwrite = !open;
  FileDialogRunner run = CurrentRunner();
  if (!run) return std::nullopt;
  return run(req);
}

std::optional<std::string> BrowseForFile(bool open, const char* extension, const char* title, const char* initialFolder,
                                         const char* defaultName) {
  if (g_NoFileAccess || plat::CurrentFolder().empty()) return std::string();
  // The remembered folder; "C:\" (the default) or any folder that does not exist here starts the
  // dialog in the user's documents folder.
  std::string stored = plat::NormalizeSeparators(g_UserConfig.GetString("General", "CurrentPath", "C:\\"));
  while (stored.size() > 1 && stored.back() == '/') stored.pop_back();
  // A folder given by the caller is used without checking that it exists; only the remembered one
  // is tested.
  std::string start = initialFolder && *initialFolder ? std::string(initialFolder)
                      : plat::FolderExists(stored)    ? stored
                                                      : plat::DocumentsFolder();
  std::optional<std::string> result = PromptForFile(open, extension, title, start.c_str(), defaultName);
  // A cancelled dialog and the empty text both leave the remembered folder alone, even when it no
  // longer exists and the documents folder stood in for it.
  if (result && !result->empty()) {
    std::string chosen = plat::FolderOf(plat::NormalizeSeparators(*result));
    if (!chosen.empty() && chosen != stored) {
      g_UserConfig.SetString("General", "CurrentPath", chosen);
      g_UserConfig.Save(g_UserConfigPath, true, true, false);
    }
  }
  return result;
}
