// The file side of di7's start-up and shutdown: the modes from the marker files, the folders
// and path globals, the settings files in their order, the library scan, and at the end the
// saving of the user settings and the emptying of the temporary folder. The main window calls
// these in its own order; they touch no window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/AppFolders.h"
#include "foundation/config/ProgramPaths.h"

// What start-up could not do, in the words shown to the user (Windows-1255).
struct StartupProblems {
  std::vector<std::string> messages;
  // UserConfig.txt exists but could not be read: it is then never saved over.
  bool userConfigUnreadable = false;
};

// Developer mode from "debug.txt", co-editor mode from "coeditor.txt", both in the folder given
// (the current folder at start-up).
void DetectModeMarkers(std::string_view currentFolder);

// Sets every path global from the two folders and makes the folders of start-up.
void SetUpFolders(const AppPaths& paths, StartupProblems& problems);

// Loads, in this order, Config.txt, BooksConfig.txt (with the library), Bookmarks.txt (backed up
// once to BookmarksBackup.txt), UserConfig.txt, BooksList.txt, DailyLearning.cfg and
// UserSearches.txt, and reads the program and user settings.
void LoadSettingsFiles(StartupProblems& problems);

// Reads again the files that a copy of the program saves when it closes (UserConfig.txt,
// DailyLearning.cfg, UserSearches.txt) and the user settings from them: after start-up ended
// another running copy, which saved them after this copy first read them. The next save then
// keeps what that copy saved.
void ReloadUserSettingsFiles(StartupProblems& problems);

// Starts reading ahead, on a worker thread, the folders of the library that LoadLibrary will
// walk (the folders of g_AppPaths), so that the reading is done while the window is made;
// LoadLibrary takes it over. Changes nothing.
void StartLibraryReadAhead();

// Scans the library into the book table; tells what could not be read.
void LoadLibrary(StartupProblems& problems);

// Saves the user settings (nothing in safe mode, nothing over a file that could not be read).
bool SaveUserConfigFile(const StartupProblems& problems);

// One message of everything start-up could not do; empty when all went well.
std::string StartupProblemsText(const StartupProblems& problems);
