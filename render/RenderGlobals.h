// Program-wide values that steer the next rendering of a book page. The main window sets the
// page-look values from the user settings at start-up and the navigation values before it asks
// for a page; the renderer only reads them (PageState and the marked words it also clears).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/config/ProgramPaths.h"
#include "foundation/draw/Color.h"

// Link-edit mode: the page marker byte 0x02 before the book's text and an edit link before
// every link escape line.
extern std::uint8_t g_LnkMode;
// Set around a rendering for the export of a book's page: navigation is suppressed.
extern std::uint8_t g_ExportingBookHtml;
// Set with g_SiteExportMode while one part of a split book is rendered: no table of contents.
extern std::uint8_t g_SitePartMode;

// The words highlighted in the next page the renderer writes.
inline constexpr int kMaxMarkedWords = 64;
extern std::string g_MarkedWordOffsets[kMaxMarkedWords];
extern int g_MarkedWordCount;

// How the next page is opened (set by the main window before it calls the renderer).
extern int g_NavigationSource;  // 1 tree or list, 3 bookmark file, 4 key followed from 1, 5 daily text
extern int g_PageOpenKind;      // 2 heading key, 3 selection key, 5 daily text
extern std::string g_PageTargetText;
extern bool g_PageHookEnabled;
// The next navigation opens a new tab (cleared by that navigation).
extern bool g_OpenNextPageInNewTab;
// Set while the start-up bookmarks are opened.
extern bool g_OpeningStartupPages;

// Page look ([General] of UserConfig.txt).
extern int g_Zoom;                          // Zoom, percent (100)
extern int g_BaseFontSize;                  // base text size in pixels (16)
extern COLORREF g_TextColor1;               // TextColor1 (black)
extern COLORREF g_TextColor2;               // TextColor2 (0,0,128)
extern std::string g_LinkColorText;         // "RGB(%d,%d,%d)" of LinkColorV4; "blue" until set
extern std::string g_VisitedLinkColorText;  // "RGB(%d,%d,%d)" of ActiveLinkColor; "purple" until set
// The same setting under the name the media and service pages use.
extern std::string& g_ActiveLinkColorText;
extern std::string g_PageFontFamily;  // the main window's page font family ("David")
extern std::string g_TaamimFontName;  // TaamimFontName, the cantillation font ("Ezra SIL SR")
