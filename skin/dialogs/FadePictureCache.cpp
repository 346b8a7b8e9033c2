/*
 * Reads a picture with the BMP reader or else with the installed decoder, and keeps the result,
 * failures included, so a path is read at most once while the table has room.
 */
#include "skin/dialogs/FadePictureCache.h"

#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/SkinText.h"

bool ReadPictureFile(std::string_view path, DibCanvas& out) {
  out.End();
  if (path.empty()) return false;
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) {
    // A second attempt with the case that ResolveCase gives; when it returns the path unchanged,
    // reading again is skipped.
    std::string resolved = plat::ResolveCase(path);
    if (resolved == path || !plat::ReadFile(resolved, bytes)) return false;
  }
  if (DecodeBmp(bytes, out)) return out.IsActive();
  PictureDecoder decode = GetPictureDecoder();
  if (decode && decode(bytes, out) && out.IsActive()) return true;
  out.End();
  return false;
}

const FadePictureCache::Entry* FadePictureCache::Get(std::string_view path) {
  for (const auto& e : entries_)
    if (e->path == path) return e.get();
  if (Count() >= kCapacity) return nullptr;
  auto entry = std::make_unique<Entry>();
  entry->path = std::string(path);
  entry->picture = std::make_unique<DibCanvas>();
  if (ReadPictureFile(path, *entry->picture)) {
    entry->width = entry->picture->Width();
    entry->height = entry->picture->Height();
  }
  // The vector holds pointers, so an entry handed out earlier stays where it is when the vector
  // grows.
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

FadePictureCache& FadePictureCache::Program() {
  // Freed when the program ends.
  static FadePictureCache cache;
  return cache;
}
