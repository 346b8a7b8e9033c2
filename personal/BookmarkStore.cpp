/*
 * Turns a working record into a section of the bookmark file. The key is split into its texts
 * first, because the generated name uses the exact text; then a slot is chosen, and the count and
 * the fields are written. Only the in-memory file changes, so the caller has to save it.
 */
#include "personal/BookmarkStore.h"

#include "personal/BookmarkFile.h"

std::string MakeBookmarkDisplayName(const std::string& book, const std::string& anchor, const std::string& exact,
                                    bool itsALink, const std::string& extra) {
  std::string text;
  if (!anchor.empty()) text = itsALink ? book + " - " + anchor : book + " - " + anchor + " - " + exact;
  else if (!book.empty() && !exact.empty()) text = book + " - " + exact;
  else if (!book.empty()) text = book;
  else text = exact;
  std::string collapsed;
  collapsed.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Two dashes around an empty middle become one: "A -  - B" gives "A - B".
    if (text.compare(i, 4, "-  -") == 0) {
      collapsed += '-';
      i += 4;
    } else {
      collapsed += text[i++];
    }
  }
  text.swap(collapsed);
  // The cut counts bytes, so a shortened name has 84 bytes before extra is added.
  if (text.size() > kMaxGeneratedNameBytes) text = text.substr(0, kMaxGeneratedNameBytes) + " ...";
  return text + extra;
}

StoredBookmark StoreBookmarkInFile(ConfigFile& file, BookmarkRecord r, const char* name, const char* extra) {
  SplitKeyTexts(r.key, r.uniqueText, r.exactText);
  const std::string display = MakeBookmarkDisplayName(r.book, r.shownAnchor.empty() ? r.anchor : r.shownAnchor,
                                                      r.exactText, r.itsALink, extra ? extra : "");

  StoredBookmark stored;
  int size = BookmarkCount(file);
  if (r.rememberLocation) {
    stored.slot = FindRememberBookmark(file, r.uniqueId);
    stored.reused = stored.slot >= 0;
  }
  // With Size 3 and no slot to reuse, the bookmark takes slot 3 and Size becomes 4; a reused slot
  // leaves Size as it was.
  if (!stored.reused) stored.slot = size++;

  const std::string section = BookmarkSectionName(stored.slot);
  // A new slot starts clean: a stray section of that number (beyond a damaged Size) goes.
  if (!stored.reused) file.DeleteSection(section);
  file.SetInt("General", "Size", size);
  file.SetString(section, "name", name && *name ? std::string(name) : display);
  file.SetString(section, "book", r.book);
  file.SetString(section, "keta", r.anchor);
  file.SetString(section, "bookmark", r.key);
  file.SetInt(section, "BookUniqueId", r.uniqueId);
  file.SetInt(section, "ItsALink", r.itsALink ? 1 : 0);
  file.SetInt(section, "RememberMyLocation", r.rememberLocation ? 1 : 0);
  file.SetString(section, "ExactText", r.itsALink ? std::string() : r.exactText);
  file.SetString(section, "UniqueText", r.itsALink ? std::string() : r.uniqueText);
  // A reused slot keeps its LoadingMode, so storing the place again does not undo the user's
  // startup choice.
  if (!r.rememberLocation) file.SetString(section, "LoadingMode", "0");
  else if (!stored.reused) file.SetString(section, "LoadingMode", "1");
  return stored;
}
