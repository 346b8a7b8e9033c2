// Program-wide state that the main window sets at start-up and the lower layers read.
// The main window (app/) owns the values and fills them from the settings files; until it has
// done so they hold the defaults given here. Each is documented with the setting it mirrors.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/draw/Color.h"

// Set when the program was started with the word "safe"; settings under the user-data
// folder are then neither read nor written.
extern bool g_SafeMode;
// Developer mode: marker file "debug.txt" in the current folder at start-up, or a hidden word.
extern bool g_DebugMode;
// Set once by the main window when the program shuts down; never cleared.
extern std::atomic<bool> g_AppClosing;
// Restricted organisation edition: no file dialogs.
extern bool g_NoFileAccess;

// The program folder (the executable's folder, or DI7_PROGRAM_FOLDER), without trailing '/'.
extern std::string g_ProgramFolder;
// "Temp" in the user-data folder; generated pages and history copies go here.
extern std::string g_TempFolder;
// The path MakeTempHtmlPath gave last (read by the site export).
extern std::string g_LastTempHtmlPath;

// Page look ([General] of UserConfig.txt).
extern COLORREF g_BkColor;             // BkColor
extern COLORREF g_HrLineColor;         // HrLineColor
extern int g_HrLineOpacity;            // HrLineOpacity, percent (20)
extern std::int32_t g_LimitBookWidth;  // LimitBookWidth, pixels, 0 for none
extern bool g_ProtectPrinting;         // [General] GlobalProtectPrinting of Config.txt
extern bool g_IsiloMode;               // page heads without a style element
extern bool g_SiteExportMode;          // pages written for the static site export: no frame
extern std::int32_t g_PageFrameWidth;  // frame width of the page begun last (INT32_MAX: none)

// Browser views and tabs.
extern COLORREF g_LinkColor;            // [General] LinkColor of Config.txt, -1 until loaded
extern bool g_ShowCancelButtons;        // [General] ShowCancelButtons of UserConfig.txt (1)
extern bool g_AutoNewTabActive;         // [General] EnableAutoNewTab of UserConfig.txt
extern std::int32_t g_MaxHistorySteps;  // [General] MaxHistorySteps of Config.txt (256 until loaded)
extern std::int32_t g_MaxHistoryFiles;  // [General] MaxHistoryFiles of Config.txt (10 until loaded)

// [Pallete] Color0..Color15 of Config.txt: the 16 shared custom colours.
constexpr int kPaletteSize = 16;
extern COLORREF g_ColorPalette[kPaletteSize];

// The user settings file UserConfig.txt in the user-data folder, loaded at start-up, and its
// path. The file dialogs keep the user's last folder in it ([General] CurrentPath).
#include "foundation/config/ConfigFile.h"
extern ConfigFile g_UserConfig;
extern std::string g_UserConfigPath;
