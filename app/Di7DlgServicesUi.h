// The main window's services for the rest of the program that need the window (nothing
// happens without a main window). The ones that need no window are in app/MainServices.h.
#pragma once

#include <wx/gdicmn.h>

// The mouse cursor's position on the screen; (0, 0) when the system cannot tell.
wxPoint GetCursorPoint();
// The editors' tool: the selection of the active page becomes a link block.
void GlobalEditPageSourceBlock();
// Refreshes the page of the pane where the last "LnkEdit" link was clicked (keeping its
// scroll position), else the active page.
void GlobalRefreshLinkEditPage();
// The site export's rendering: CDi7Dlg::ExportBookHtml on the main window (false without one).
bool GlobalExportBookHtml(int uniqueId, const char* targetFile);
