/*
 * Holds the storage of path globals for the rest of the program; each string is constructed empty,
 * so code that runs before start-up has set one reads an empty path.
 */
#include "foundation/config/ProgramPaths.h"

std::string g_UserDataFolder;
std::string g_CommentPicsFolder;
std::string g_MyBooksFolder;
std::string g_MareFolder;
std::string g_MareGraphsFolder;
std::string g_DailyLearningConfigPath;
std::string g_DailyLearningDataFolder;
std::string g_UserSearchesPath;
std::string g_PresentationsFolder;
std::string g_PresentationsTempFolder;
std::string g_PresentationsUnpackFolder;
std::string g_DownloadsTablePath;
std::string g_ResolvedDownloadsTablePath;
std::string g_DownloadPagesFolder;
std::string g_DownloadBackupsFolder;
AppPaths g_AppPaths;
