// The properties of a plain bookmark as its dialog shows them, read from and written back to
// the bookmark's section.
#pragma once

#include <string>

#include "foundation/config/ConfigFile.h"

struct BookmarkProperties {
  std::string bookText;       // "book"
  std::string anchorText;     // "keta" in double quotes, empty when there is none
  std::string exactText;      // "ExactText" in double quotes, empty when there is none
  std::string uniqueText;     // "UniqueText" in double quotes, empty when there is none
  std::string name;           // the only field the user edits
  int loadingChoice = 0;      // the hidden combo box's index (exchanged, not used)
  bool remember = false;      // a remember-my-place bookmark
  bool loadAtStartup = true;  // LoadingMode is not 0
};

// Every text field of the dialog holds at most this many characters.
inline constexpr int kMaxPropertyChars = 99999;

BookmarkProperties ReadBookmarkProperties(ConfigFile& file, int index);
// Writes the name and, for a remember-my-place bookmark, LoadingMode 1 or 0 (the second pane
// can only be chosen in the file).
void WriteBookmarkProperties(ConfigFile& file, int index, const BookmarkProperties& properties);
