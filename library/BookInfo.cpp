/*
 * Decides from the global switch and a book's display options whether it counts as scrambled.
 */
#include "library/BookInfo.h"

#include "library/CosmeticsOptions.h"

bool g_GpActive = true;

bool BookInfo::IsScrambled() const {
  if (!g_GpActive) return false;
  return GetBookCosmetics(this).find("#orp=1") != std::string::npos;
}
