/*
 * Finds a font by searching the used entries in turn and otherwise fills the next free one;
 * entries are never moved or dropped, so returned pointers last as long as the cache.
 */
#include "skin/FontCache.h"

const SkinFont* FontCache::GetFont(std::string_view face, bool bold, bool underline, bool italic, int height) {
  for (int i = 0; i < count_; ++i) {
    const SkinFont& f = entries_[static_cast<std::size_t>(i)];
    if (f.height == height && f.bold == bold && f.underline == underline && f.italic == italic && f.face == face)
      return &f;
  }
  if (count_ == kCapacity) return nullptr;
  SkinFont& f = entries_[static_cast<std::size_t>(count_++)];
  f.face = std::string(face);
  f.height = height;
  f.width = 0;
  f.bold = bold;
  f.underline = underline;
  f.italic = italic;
  f.native.reset();
  return &f;
}
