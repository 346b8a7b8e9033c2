/*
 * Defines the values that steer page rendering, with the defaults that hold until other code
 * assigns them.
 */
#include "render/RenderGlobals.h"

std::uint8_t g_LnkMode = 0;
std::uint8_t g_ExportingBookHtml = 0;
std::uint8_t g_SitePartMode = 0;

std::string g_MarkedWordOffsets[kMaxMarkedWords];
int g_MarkedWordCount = 0;

int g_NavigationSource = 0;
int g_PageOpenKind = 0;
std::string g_PageTargetText;
bool g_PageHookEnabled = false;
bool g_OpenNextPageInNewTab = false;
bool g_OpeningStartupPages = false;

int g_Zoom = 100;
int g_BaseFontSize = 16;
COLORREF g_TextColor1 = RGB(0, 0, 0);
COLORREF g_TextColor2 = RGB(0, 0, 128);
std::string g_LinkColorText = "blue";
std::string g_VisitedLinkColorText = "purple";
// A reference, not a second string: assigning through either name changes both.
std::string& g_ActiveLinkColorText = g_VisitedLinkColorText;
std::string g_PageFontFamily = "David";
std::string g_TaamimFontName = "Ezra SIL SR";
