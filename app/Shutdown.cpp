/*
 * Empties the temporary folder on the way out, but only after both paths are cleaned and compared
 * as text.
 */
#include "app/Shutdown.h"

#include <string>

#include "foundation/text/utils.h"
#include "platform/Files.h"

namespace {

std::string Clean(std::string_view path) {
  // A lone "/" keeps its slash, so the root does not become an empty path.
  std::string p = plat::NormalizeSeparators(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

bool IsUserTempFolder(std::string_view tempFolder, std::string_view userDataFolder) {
  std::string temp = Clean(tempFolder);
  std::string user = Clean(userDataFolder);
  if (user.empty() || temp.empty() || !plat::IsSafeFolderToEmpty(user)) return false;
  if (user.find("/../") != std::string::npos || temp.find("/..") != std::string::npos) return false;
  // The comparison is exact: "/u/data/" with "/u/data/Temp/" matches once cleaned.
  return temp == user + "/Temp";
}

bool EmptyTempFolderAtShutdown(std::string_view tempFolder, std::string_view userDataFolder) {
  if (!IsUserTempFolder(tempFolder, userDataFolder)) return false;
  // A folder that does not exist is already empty, so this counts as success.
  if (!plat::FolderExists(tempFolder)) return true;
  return EmptyFolderForce(tempFolder, true);
}
