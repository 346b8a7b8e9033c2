// The window side of the main window's keys, commands and menus: how a menu is shown and how a
// file is opened with the shell. Both can be replaced (tests choose menu entries themselves and
// open nothing).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/MainCommands.h"

#include <wx/gdicmn.h>

class BookConfigCopier;
class ToolHost;
class wxWindow;

using MainMenuTracker = std::function<int(const std::vector<MenuEntry>& menu)>;
using MainShellOpener = std::function<bool(const std::string& path)>;

// Installs the menu tracker and the shell opener of the main window (an empty function: the
// popup menu at the mouse, the user's default program); each returns the previous one.
MainMenuTracker SetMainMenuTracker(MainMenuTracker tracker);
// The keys of the main window's key table that a focused page hands to the window, as wx key
// codes and wx modifiers; HandMainKeysToPages makes the pages made from then on hand them.
std::vector<std::pair<int, int>> MainKeysOfPages();
void HandMainKeysToPages();
MainShellOpener SetMainShellOpener(MainShellOpener opener);
// Opens a file with the installed shell opener, or with the user's default program.
bool MainShellOpen(const std::string& path);
// Runs the parameter copier's window and returns its result (wxID_OK: copied); empty: modally.
// Tests install one that looks at the window and presses its OK. Returns the previous one.
using BookConfigCopierRunner = std::function<int(BookConfigCopier& copier)>;
BookConfigCopierRunner SetBookConfigCopierRunner(BookConfigCopierRunner runner);

// The editors' tools' host of the program: messages through the message helper, the keys as
// the keyboard has them now, files opened with the installed shell opener.
ToolHost& MainToolHost();

// The tracker installed now (empty: none).
const MainMenuTracker& InstalledMainMenuTracker();

// Shows the entries as a popup menu of the window at a screen point (the default: the mouse)
// and waits for the choice: the chosen id, 0 when the menu was closed without one.
int TrackPopupMenu(wxWindow* owner, const std::vector<MenuEntry>& menu, wxPoint screenPoint = wxDefaultPosition);
