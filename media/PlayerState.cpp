/*
 * Defines the single copy of the player's shared state, with start values that mean nothing is
 * loaded and the player is not ready.
 */
#include "media/PlayerState.h"

#include "platform/Files.h"

std::string g_MediaSource;
std::string g_PlayedFile;
std::string g_PresentationConfigPath;
ComboHistory g_RecentMedia;
std::string g_RecentMediaFile;
std::string g_RecentUrlFile;
std::string g_RecentNetFileFile;
bool g_PlayerReady = false;
bool g_PlayerVideoLayout = true;
bool g_PresentationSyncOn = false;
bool g_PresentationLayoutChanged = false;

// The three paths are empty until this runs; calling it again replaces all of them together.
void SetRecentMediaFiles(const std::string& userDataFolder) {
  g_RecentMediaFile = plat::JoinPath(userDataFolder, "MediaPlayerRecentllyUsed.txt");
  g_RecentUrlFile = plat::JoinPath(userDataFolder, "MediaPlayerUrlRecentllyUsed.txt");
  g_RecentNetFileFile = plat::JoinPath(userDataFolder, "MediaPlayerNetFileRecentllyUsed.txt");
}
