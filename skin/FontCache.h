// The fonts a skinned dialog's text drawing uses, kept for the life of the dialog so that each
// combination of face, height and style is made once.
#pragma once

#include <array>
#include <string_view>

#include "skin/SkinText.h"

class FontCache {
 public:
  static constexpr int kCapacity = 32;

  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font with exactly this face (case counts), style and height; a new entry when there
  // is none yet, or null once all 32 entries are in use.
  const SkinFont* GetFont(std::string_view face, bool bold, bool underline, bool italic, int height);
  int Count() const { return count_; }

 private:
  std::array<SkinFont, kCapacity> entries_;
  int count_ = 0;
};
