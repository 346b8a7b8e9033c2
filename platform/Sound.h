// Playing a sound file without waiting for it. The core asks for a file; the user-interface side
// installs the player that makes it heard (wx's sound, or the media engine where that cannot
// play), and tests install a recording fake.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Plays the file (a Windows-1255 path) asynchronously: a later call cuts an earlier sound short.
// False when no player is installed or the file is missing or cannot be played; nothing is heard
// then (there is no system default sound to fall back to here).
bool PlaySoundFile(std::string_view path);

// The player in use. An empty function leaves no player (every call fails quietly).
using SoundPlayer = std::function<bool(const std::string& path)>;
// Installs a player; returns the previous one.
SoundPlayer SetSoundPlayer(SoundPlayer player);
// Installs the program's own player (the user-interface side).
void InstallSoundPlayer();

}  // namespace plat
