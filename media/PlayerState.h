// The player's process-wide state: there is one player, and the free functions of the player,
// its pane and the presentation code read and change this without holding its window.
#pragma once

#include <string>

#include "media/ComboHistory.h"

extern std::string g_MediaSource;             // the source as opened (file, address or package); empty: none
extern std::string g_PlayedFile;              // the file handed to the control (a package's unpacked media)
extern std::string g_PresentationConfigPath;  // config.txt of the unpacked package; emptied by every open
extern ComboHistory g_RecentMedia;            // recent sources, newest first; numbers: positions in tenths
extern std::string g_RecentMediaFile;         // "MediaPlayerRecentllyUsed.txt" in the user-data folder
extern std::string g_RecentUrlFile;           // "MediaPlayerUrlRecentllyUsed.txt"
extern std::string g_RecentNetFileFile;       // "MediaPlayerNetFileRecentllyUsed.txt"
extern bool g_PlayerReady;                    // the player window finished its start-up
extern bool g_PlayerVideoLayout;              // the layout the player applied last (true at first)

// The presentation's flags: content follows the player, and the main window's panes were
// resized or split since the presentation was laid out.
extern bool g_PresentationSyncOn;
extern bool g_PresentationLayoutChanged;

// The recent-list file names in the user-data folder.
void SetRecentMediaFiles(const std::string& userDataFolder);
