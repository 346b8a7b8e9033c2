// The program-wide modes and settings that more than one subsystem reads: the settings files
// in memory and the user settings with a global of their own. The main window's start-up
// (app/AppSettings) loads them from Config.txt and UserConfig.txt and writes them back.
#pragma once

#include <string>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"

// ---- Modes
extern bool g_DebugModeAtStart;  // developer mode as it was at start-up
extern bool g_CoEditorMode;      // co-editor mode
extern bool g_Debug;             // [General] Debug of Config.txt, the program-wide debug switch

// ---- Settings files
extern ConfigFile g_ProgramConfig;        // Config.txt
extern ConfigFile g_DailyLearningConfig;  // DailyLearning.cfg
extern ConfigFile g_UserSearchesConfig;   // UserSearches.txt

// ---- User settings with a global of their own (the others are kept in g_UserConfig)
extern int g_HistorySize;                // HistorySize (100); 0 keeps no search history
extern std::string g_SpaceLine;          // 512 blanks
extern bool g_SplitScreen;               // the second pane is shown
extern std::string g_CurrentPlugInPath;  // CurrentExtentionFile
extern std::string g_UserHiddenBooksPath;
extern int g_AutoUpgrade;              // AutoUpgrade (1)
extern std::string g_WindowPlacement;  // WindowPlacement: "x,y,width,height,maximized"
// Search.
extern int g_MaxResults;                     // MaxResults (100)
extern int g_FindResultWidth;                // FindResultWidth (150): context characters of a result
extern int g_CombWidth;                      // CombWidth (200): largest distance of one result's words
extern bool g_MergeOverlappedResults;        // MergeOverlappedResults2 (0): close results are merged
extern bool g_SkipDuplicateSearch;           // SkipDuplicateSearch (0): a book checked in both editions once
extern bool g_PrintSearchList;               // PrintSearchList (0): the searched books head the results
extern bool g_NumbersOnSearchResults;        // NumbersOnSearchResults (0): results are numbered
extern bool g_NewFindInterface;              // NewFindInterface2 (0): searches run in the background
extern bool g_DictionaryEnableNikudExample;  // DictionaryEnableNikudExample (0)
// The calendar.
extern bool g_EnableWarningLuachShana;  // EnableWarningLuachShana (1): the calendar notice
// Daily learning and the page look of its portions.
extern bool g_DailyAdvance;        // DailyAdvance (1): the schedules move on each new day
extern bool g_UseOldMixedDisplay;  // UseOldMixedDisplay (0)
// The accessibility mode for screen readers: Escape opens its key menu, and the commentaries of a
// combined book are chosen in the keyboard tree list.
extern bool g_ExtendedEscapeMode;        // ExtendedEscapeMode (0)
extern int g_ExtraZoomNikud;             // ExtraZoomNikud (125): percent for books with vowel points
extern std::string g_GlobalHearaPrefix;  // GlobalHearaPrefix (""): the prefix of the reader's notes
// The media player.
extern int g_MediaPlayerEnabled;                 // GlobalMediaPlayerEnableButton (1)
extern int g_GlobalMediaPlayerHeightMode;        // GlobalMediaPlayerHeightMode (0): 0 by media, 1 audio, 2 video
extern int g_GlobalMediaPlayerMyBooksAction;     // GlobalMediaPlayerMyBooksAction (1): 0 never, 1 pane shown, 2 always
extern int g_MediaPlayerPresentaionEditor;       // MediaPlayerPresentaionEditor (0)
extern int g_MediaPlayerAutoStartStop;           // MediaPlayerAutoStartStop (0)
extern int g_MediaPlayerAutoSaveLocation;        // MediaPlayerAutoSaveLocation (1)
extern int g_EnableWarningPresentationSyncLost;  // EnableWarningPresentationSyncLost (1): warn when following stops

// The limits of the contents page's settings.

// The limits of MaxHistorySteps.
inline constexpr int kMinHistoryStepsSetting = 1;
inline constexpr int kMaxHistoryStepsSetting = 500;

// The line editor's settings: they last for the program's run, across its openings, and are
// never written to a file. The main window's keys read "Ctrl+X oper" and "Rfrsh" from here.
struct OnlineEditSettings {
  std::string prefix;
  std::string suffix;
  int modeChoice = 0;  // "OFF", "ADD Prefix - suffix", "REMOVE Prefix - suffix"
  bool closeAfterExec = true;
  bool effectAll = false;
  bool ctrlXOperation = false;
  bool paintEditedLine = true;
  bool refresh = false;
  int fontHeight = 16;  // the line edit's font, program-wide
};
extern OnlineEditSettings g_OnlineEditSettings;

// Presentation edit mode; the presentation editor switches it.
extern bool g_PresentationEditMode;
// The player's position in seconds for presentation events; the player installs it (none: 0).
extern double (*g_PlayerPositionSeconds)();
