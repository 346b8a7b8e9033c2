/*
 * Defines the program-wide settings objects with the values they hold until something assigns
 * them. A reader that runs before the settings are loaded therefore sees these initial values, and
 * the ConfigFile objects begin with no named section and an empty path.
 */
#include "foundation/config/ProgramSettings.h"

bool g_DebugModeAtStart = false;
bool g_CoEditorMode = false;
bool g_Debug = false;

ConfigFile g_ProgramConfig;
ConfigFile g_DailyLearningConfig;
ConfigFile g_UserSearchesConfig;

int g_HistorySize = 100;
// The parentheses select the constructor taking a count and a character; braces would be read as a
// list of characters.
std::string g_SpaceLine(512, ' ');
bool g_SplitScreen = true;
std::string g_CurrentPlugInPath;
std::string g_UserHiddenBooksPath;
int g_AutoUpgrade = 1;
std::string g_WindowPlacement;
int g_MaxResults = 100;
int g_FindResultWidth = 150;
int g_CombWidth = 200;
bool g_MergeOverlappedResults = false;
bool g_SkipDuplicateSearch = false;
bool g_PrintSearchList = false;
bool g_NumbersOnSearchResults = false;
bool g_NewFindInterface = false;
bool g_DictionaryEnableNikudExample = false;
bool g_EnableWarningLuachShana = true;
bool g_DailyAdvance = true;
bool g_UseOldMixedDisplay = false;
bool g_ExtendedEscapeMode = false;
int g_ExtraZoomNikud = 125;
std::string g_GlobalHearaPrefix;
int g_MediaPlayerEnabled = 1;
int g_GlobalMediaPlayerHeightMode = 0;
int g_GlobalMediaPlayerMyBooksAction = 1;
int g_MediaPlayerPresentaionEditor = 0;
int g_MediaPlayerAutoStartStop = 0;
int g_MediaPlayerAutoSaveLocation = 1;
int g_EnableWarningPresentationSyncLost = 1;

OnlineEditSettings g_OnlineEditSettings;
bool g_PresentationEditMode = false;
// Null until a function is installed, so a caller has to test the pointer before calling through
// it.
double (*g_PlayerPositionSeconds)() = nullptr;
