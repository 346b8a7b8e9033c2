// Where di7 keeps its files: the program folder, the user-data folder "ZidizavUserData" and the
// folders and files inside them, as the program-wide path globals hold them (without a trailing
// separator).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The user-data folder's name.
inline constexpr const char* kUserDataFolderName = "ZidizavUserData";
// A file of this name in the program folder puts the user-data folder into the documents folder.
inline constexpr const char* kUseMyDocumentsMarker = "UseMyDocuments.txt";
// The marker files of the current folder that switch the developer and co-editor modes on.
inline constexpr const char* kDeveloperMarker = "debug.txt";
inline constexpr const char* kCoEditorMarker = "coeditor.txt";

// The program folder: the folder that DI7_PROGRAM_FOLDER names when it is set and not empty,
// else the executable's folder; without a trailing separator.
std::string ChooseProgramFolder(const char* environmentValue, std::string_view executableFolder);

// The user-data folder: in the documents folder when the program folder holds the marker
// "UseMyDocuments.txt" or cannot be written, else beside the program.
std::string ChooseUserDataFolder(std::string_view programFolder, std::string_view documentsFolder);

// Every path that start-up derives from the two folders.
struct AppPaths {
  std::string programFolder;
  std::string userDataFolder;
  std::string tempFolder;                  // <user>/Temp
  std::string myBooksFolder;               // <user>/MyBooks
  std::string commentPicsFolder;           // <user>/UserPics
  std::string mareFolder;                  // <user>/MareDechusbana
  std::string mareGraphsFolder;            // <mare>/graphs
  std::string dailyLearningConfigPath;     // <user>/DailyLearning.cfg
  std::string dailyLearningDataFolder;     // <user>/DailyLearningData
  std::string generalBookmarksPath;        // <user>/Bookmarks.txt
  std::string bookmarksBackupPath;         // <user>/BookmarksBackup.txt
  std::string bookmarksRecyclePath;        // <user>/BookmarksRecycle.txt
  std::string downloadsFolder;             // <user>/Downloads
  std::string userSearchesPath;            // <user>/UserSearches.txt
  std::string presentationsFolder;         // <user>/Presentations
  std::string presentationsTempFolder;     // <temp>/PresentationsTemp
  std::string presentationsUnpackFolder;   // <user>/Presentations/Breaked
  std::string downloadsTablePath;          // <program>/DownloadsManager/WikiDownloadsTable.txt
  std::string resolvedDownloadsTablePath;  // <user>/temp/WikiDownloadsTableWithMacrosResolving.txt
  std::string downloadPagesFolder;         // <user>/TempHtmlBooksDownloads
  std::string downloadBackupsFolder;       // <user>/DownloadBackups
  std::string userConfigPath;              // <user>/UserConfig.txt
  std::string programConfigPath;           // <program>/Config.txt
  std::string userSkinFolder;              // <user>/Skins
  std::string programSkinFolder;           // <program>/Skins
};

AppPaths MakeAppPaths(std::string_view programFolder, std::string_view userDataFolder);

// Creates the folders that start-up makes; returns the paths that could not be made.
std::vector<std::string> CreateAppFolders(const AppPaths& paths);
