// What the page tabs need of the main window that involves windows: the twelve tab state
// icons, and the notice that a window attached to a tab was shown or hidden.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <functional>
#include <string_view>

#include "foundation/tabs/TabRules.h"

// The state icons, 32 x 32, index number - 1: "pics/CancelIcon1.ico" .. "CancelIcon4.ico",
// "WaitIcon1..4.ico", "EmptyIcon1..4.ico" of the program folder. An icon that could not be
// read is an invalid bitmap and is not drawn.
extern wxBitmap g_CancelIcon[4];
extern wxBitmap g_WaitIcon[4];
extern wxBitmap g_EmptyIcon[4];

// Loads the twelve icons from programFolder's "pics" folder (found regardless of letter case).
// Returns how many could be read.
int LoadTabIcons(std::string_view programFolder);
// Loads them from g_ProgramFolder once, unless LoadTabIcons was called before.
void EnsureTabIconsLoaded();
// The icon of a choice; an invalid bitmap for none.
const wxBitmap& TabIconBitmap(const TabIconChoice& choice);

// The main window's handling of a window attached to a tab being shown (activated) or hidden:
// its book-editor page keeps its selection. Until the main window installs a handler, nothing.
void OnTabPageActivate(wxWindow* window, bool activated);
using TabPageActivateHandler = std::function<void(wxWindow* window, bool activated)>;
// Installs the handler (an empty function: none); returns the previous one.
TabPageActivateHandler SetTabPageActivateHandler(TabPageActivateHandler handler);
