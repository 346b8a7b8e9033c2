/*
 * Holds the single definition of each shared setting, with the value readers see before start-up
 * fills it in.
 */
#include "foundation/config/AppGlobals.h"

// ConfigFile tests this on each read and save, so it has to be set before g_UserConfig is loaded.
bool g_SafeMode = false;
bool g_DebugMode = false;
// Atomic, so other threads can poll it without a lock.
std::atomic<bool> g_AppClosing{false};
bool g_NoFileAccess = false;

std::string g_ProgramFolder;
std::string g_TempFolder;
std::string g_LastTempHtmlPath;

COLORREF g_BkColor = RGB(255, 255, 255);
COLORREF g_HrLineColor = RGB(0, 0, 0);
int g_HrLineOpacity = 20;
std::int32_t g_LimitBookWidth = 0;
bool g_ProtectPrinting = false;
bool g_IsiloMode = false;
bool g_SiteExportMode = false;
std::int32_t g_PageFrameWidth = 2147483647;

COLORREF g_LinkColor = kNoColor;
bool g_ShowCancelButtons = true;
bool g_AutoNewTabActive = false;
std::int32_t g_MaxHistorySteps = 256;
std::int32_t g_MaxHistoryFiles = 10;

// All sixteen are spelled out as white, since omitted elements would be zero, which is black.
COLORREF g_ColorPalette[kPaletteSize] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                         0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                         0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

ConfigFile g_UserConfig;
std::string g_UserConfigPath;
