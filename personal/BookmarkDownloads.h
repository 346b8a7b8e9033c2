// Bookmarked remote files: the local path of a downloaded address.
#pragma once

#include <string>
#include <string_view>

// A safe local path for "<downloads folder>/<address>": the downloads folder followed by the
// parts of the address (after its scheme and a leading "www." when removeWebPrefixes), split
// at \ / : * ? " < > | and joined with '/', without ".", ".." and empty parts. Empty for an
// empty path, for a path that is not absolute (after the message "ERROR: Missing DRIVE while
// calling 'GlobalCreateFolderPath'!") and for anything that would not lie inside the downloads
// folder. With createFolders the folders of the result are made.
std::string GlobalCreateFolderPath(std::string_view path, bool createFolders, bool removeWebPrefixes);

inline constexpr int kMaxFolderPathParts = 256;
