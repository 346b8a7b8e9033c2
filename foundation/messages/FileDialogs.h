// The file open and save dialogs. The core decides what a dialog asks for (filter, title, start
// folder, the edition without file access, the remembered folder); the user interface installs
// the runner that shows the dialog (InstallFileDialogs in FileDialogsUi.h).
#pragma once

#include <functional>
#include <optional>
#include <string>

// What one file dialog is to show. Texts are Windows-1255.
struct FileDialogRequest {
  bool open = true;    // an open dialog, else a save dialog
  std::string filter;  // "<pattern> files|<pattern>||"
  std::string title;
  std::string initialFolder;  // empty: wherever the dialog starts by itself
  std::string defaultName;
  bool confirmOverwrite = false;  // a save dialog asks before it overwrites a file
};

// Shows the dialog: the chosen full path, or nothing when the user cancelled.
using FileDialogRunner = std::function<std::optional<std::string>(const FileDialogRequest&)>;
// Installs the runner (an empty function: every dialog reads as cancelled); returns the old one.
FileDialogRunner SetFileDialogRunner(FileDialogRunner runner);

// Asks the user for a file. extension is the filter pattern ("*.txt"; null for "*.*"); title,
// initialFolder and defaultName may be null. The result is the chosen path, nothing when the user
// cancelled, or an empty text (no dialog at all) while file access is switched off (g_NoFileAccess).
std::optional<std::string> PromptForFile(bool open, const char* extension, const char* title, const char* initialFolder,
                                         const char* defaultName);
// PromptForFile starting in the user's remembered folder ([General] CurrentPath of g_UserConfig)
// unless initialFolder names one. When the user chose a file in another folder, that folder is
// remembered and the user settings file is saved at once. The program's current folder is never
// changed.
std::optional<std::string> BrowseForFile(bool open, const char* extension, const char* title, const char* initialFolder,
                                         const char* defaultName);
