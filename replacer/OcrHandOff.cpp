/*
 * Finds the path of the hand-off file and takes a new file over by renaming it before reading it.
 * A configured path wins over the runtime folder, which wins over a folder made below the user
 * folder.
 */
#include "replacer/OcrHandOff.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"

namespace replacer {

std::string DefaultOcrHandOffPath() {
  std::string runtime = plat::PathFromEnvironment("XDG_RUNTIME_DIR");
  if (runtime.empty() || !plat::FolderExists(runtime)) {
    runtime = plat::JoinPath(g_ReplacerUserFolder, "runtime");
    plat::MakeUserOnlyFolder(runtime);
  }
  return plat::JoinPath(runtime, kOcrHandOffFileName);
}

std::string OcrHandOffPath() {
  const char* set = g_ReplacerConfig.GetString("General", "OcrHandOffFile", "");
  if (set && *set) return set;
  return DefaultOcrHandOffPath();
}

std::optional<std::string> TakeOcrHandOff(std::string_view path) {
  if (path.empty()) return std::nullopt;
  std::string taken = std::string(path) + ".tmp";
  // This runs at each poll, new file or not, so a taken file lasts only until the next call.
  plat::RemoveFile(taken);
  if (!plat::RenameFile(path, taken)) return std::nullopt;
  std::FILE* f = plat::OpenFile(taken, "rb");
  if (!f) return std::nullopt;
  std::string text(kMaxOcrTextBytes, '\0');
  std::size_t n = std::fread(text.data(), 1, kMaxOcrTextBytes, f);
  std::fclose(f);
  // A file of 120 bytes gives a text of 120; an empty file gives an empty text, not nullopt.
  text.resize(n);
  return text;
}

}  // namespace replacer
