/*
 * Maps a bookmark's section to the dialog's fields and back; only the name and, for a
 * remember-my-place bookmark, LoadingMode are written, so the rest is for display.
 */
#include "personal/BookmarkProperties.h"

#include "personal/BookmarkFile.h"

namespace {

std::string Quoted(const std::string& text) { return text.empty() ? std::string() : "\"" + text + "\""; }

}  // namespace

BookmarkProperties ReadBookmarkProperties(ConfigFile& file, int index) {
  BookmarkProperties p;
  p.bookText = BookmarkValue(file, index, "book");
  p.anchorText = Quoted(BookmarkValue(file, index, "keta"));
  p.exactText = Quoted(BookmarkValue(file, index, "ExactText"));
  p.uniqueText = Quoted(BookmarkValue(file, index, "UniqueText"));
  p.name = BookmarkValue(file, index, "name");
  const std::string section = BookmarkSectionName(index);
  p.remember = file.GetInt(section, "RememberMyLocation", "0") != 0;
  const int mode = file.GetInt(section, "LoadingMode", "0");
  p.loadAtStartup = mode != 0;
  // A mode outside 0 to 2 shows as choice 1: 5 gives choice 1 with loadAtStartup true.
  p.loadingChoice = mode >= 0 && mode <= 2 ? mode : 1;
  return p;
}

void WriteBookmarkProperties(ConfigFile& file, int index, const BookmarkProperties& p) {
  const std::string section = BookmarkSectionName(index);
  file.SetString(section, "name", p.name);
  // Plain bookmarks keep the LoadingMode they have.
  if (p.remember) file.SetInt(section, "LoadingMode", p.loadAtStartup ? 1 : 0);
}
