// The program-wide path globals: the folders and files inside the program folder and the
// user-data folder, as start-up derives them (without a trailing separator). Start-up (app/)
// sets them; every subsystem reads them from here.
#pragma once

#include <string>

#include "foundation/config/AppFolders.h"

// The user-data folder and its comment-pictures folder "UserPics" (set at start-up).
extern std::string g_UserDataFolder;
extern std::string g_CommentPicsFolder;

// The other folders and files of start-up.
extern std::string g_MyBooksFolder;
extern std::string g_DownloadsFolder;  // "Downloads" in the user-data folder
extern std::string g_MareFolder;
extern std::string g_MareGraphsFolder;
extern std::string g_DailyLearningConfigPath;
extern std::string g_DailyLearningDataFolder;
extern std::string g_UserSearchesPath;
extern std::string g_PresentationsFolder;
extern std::string g_PresentationsTempFolder;
extern std::string g_PresentationsUnpackFolder;
extern std::string g_DownloadsTablePath;
extern std::string g_ResolvedDownloadsTablePath;
extern std::string g_DownloadPagesFolder;
extern std::string g_DownloadBackupsFolder;
extern AppPaths g_AppPaths;
