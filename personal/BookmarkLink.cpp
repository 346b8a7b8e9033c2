/*
 * Builds the HTML link text; the id is padded to seven digits, so 42 gives "#bm:0000042-#".
 */
#include "personal/BookmarkLink.h"

#include <cstdio>

std::string FormatBookmarkLink(int uniqueId, std::string_view anchor, std::string_view text) {
  char id[32];
  std::snprintf(id, sizeof id, "%07d", uniqueId);
  std::string out = "<a href=\"#bm:";
  out += id;
  out += "-#";
  out += anchor;
  out += "!\">";
  out += text;
  out += "</a>";
  return out;
}
