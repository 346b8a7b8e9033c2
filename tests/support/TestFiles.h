// Removing a test's scratch folder with everything in it. Links are removed as links, never
// followed, so a link in the folder cannot take files outside it along.
#pragma once

#include <string>

#include "platform/Files.h"

namespace testfs {

inline void RemoveTree(const std::string& path) {
  for (const auto& e : plat::ListFolder(path)) {
    std::string p = plat::JoinPath(path, e.name);
    if (e.isFolder && !e.isLink) RemoveTree(p);
    else plat::RemoveFile(p);
  }
  plat::RemoveFolder(path);
}

}  // namespace testfs
