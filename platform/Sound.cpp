/*
 * Holds the one sound player of the process in a function-local static and hands each non-empty
 * path to it.
 */
#include "platform/Sound.h"

namespace plat {

namespace {
SoundPlayer& Player() {
  static SoundPlayer player;
  return player;
}
}  // namespace

bool PlaySoundFile(std::string_view path) {
  if (!Player() || path.empty()) return false;
  return Player()(std::string(path));
}

SoundPlayer SetSoundPlayer(SoundPlayer player) {
  SoundPlayer previous = std::move(Player());
  Player() = std::move(player);
  return previous;
}

}  // namespace plat
