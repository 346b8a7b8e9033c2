/*
 * Classifies a file name by the text after its last dot, which is lower-cased, cut at the
 * local-copy marker and looked up in a fixed table.
 */
#include "foundation/browser/MediaFileKind.h"

#include <string>

#include "platform/CodePage.h"

namespace {

struct MediaKind {
  const char* extension;
  int kind;
  bool package;
};

// Matching is exact, so "mp3" and "mp3+" need separate rows, and an extension written here with
// capitals would not be found.
constexpr MediaKind kMediaKinds[] = {
    {"mpg", 2, false}, {"wmv", 2, false}, {"mp3", 1, false}, {"wma", 1, false}, {"wav", 1, false}, {"mpg+", 2, true},
    {"wmv+", 2, true}, {"mp3+", 1, true}, {"wma+", 1, true}, {"wav+", 1, true}, {"ppg", 2, true},  {"pmv", 2, true},
    {"pp3", 1, true},  {"pma", 1, true},  {"pav", 1, true},  {"mp4", 2, false}, {"flv", 2, false},
};

}  // namespace

int GetMediaFileKind(const char* name, bool* isPackage) {
  if (isPackage) *isPackage = false;
  if (!name) return 0;
  std::string copy(name);
  const std::size_t dot = copy.rfind('.');
  if (dot == std::string::npos) return 0;
  std::string extension = copy.substr(dot + 1);
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The marker is converted once to the code page that the names are in. For "song.MP3  {מקומי}"
  // the cut leaves "mp3".
  static const std::string localMarker = cp1255::W("  {מקומי}");
  if (std::size_t at = extension.find(localMarker); at != std::string::npos) extension.resize(at);
  for (const MediaKind& k : kMediaKinds)
    if (extension == k.extension) {
      if (isPackage) *isPackage = k.package;
      return k.kind;
    }
  return 0;
}
