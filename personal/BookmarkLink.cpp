#include "personal/BookmarkLink.h"

#include <cstdio>

std::string FormatBookmarkLink(int uniqueId, const std::string& anchor, const std::string& text) {
  char id[32];
  std::snprintf(id, sizeof id, "%07d", uniqueId);
  return "<a href=\"#bm:" + std::string(id) + "-#" + anchor + "!\">" + text + "</a>";
}
