// Storing one bookmark: the working record, the generated display name and the slot it takes
// in the current file.
#pragma once

#include <string>

#include "foundation/config/ConfigFile.h"

struct BookmarkRecord {
  std::string key;          // the whole location key
  std::string book;         // the book's name (or a media path or address)
  std::string anchor;       // "keta": the heading anchor, empty for a floating bookmark
  std::string shownAnchor;  // the heading as the reader reads it, for the name; empty: the anchor
  std::string uniqueText;   // from the key; empty for a heading bookmark
  std::string exactText;
  bool itsALink = false;
  bool rememberLocation = false;
  int uniqueId = 0;
};

// Generated names longer than this many bytes are cut and followed by " ...".
inline constexpr std::size_t kMaxGeneratedNameBytes = 80;

// The generated display name: "book - anchor" (a heading bookmark), "book - anchor - exact",
// or without an anchor "book - exact", the book or the exact text alone; every "-  -" made
// "-"; cut to 80 bytes and " ..."; extra appended after the cut.
std::string MakeBookmarkDisplayName(const std::string& book, const std::string& anchor, const std::string& exact,
                                    bool itsALink, const std::string& extra);

struct StoredBookmark {
  int slot = -1;        // the bookmark's index
  bool reused = false;  // a remember-my-place slot of the same book was taken again
};

// Writes the bookmark into the file (not saved): the remember-my-place bookmark of the book
// takes its earlier slot, every other bookmark a new one at the end. name (null or empty: the
// generated one) replaces the display name, extra is appended to the generated one. The texts
// of the key are split from it (unescaped); heading bookmarks store them empty.
StoredBookmark StoreBookmarkInFile(ConfigFile& file, BookmarkRecord record, const char* name, const char* extra);
