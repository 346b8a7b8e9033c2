// Changes to the bookmarks of a file as a whole: deleting with the renumbering that keeps the
// numbers contiguous, sorting, and moving bookmarks into another file.
#pragma once

#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"

// Deletes the bookmarks (indices in any order; those outside 0 to Size-1 are ignored) and
// gives the later ones the numbers that close the gaps; Size is lowered. The file is not
// saved. The result maps each old index to its new one (-1 for a deleted bookmark).
std::vector<int> DeleteBookmarkSections(ConfigFile& file, const std::vector<int>& indices);

// The key of presentation order for a bookmark's name: "a " for an event of "tp=3;", "b " for
// an event without "tm=", "c %08dd" of the time in tenths of a second, "d " for a bookmark
// that is no event.
std::string PresentationSortKey(const std::string& name);
// The order of a sort: the indices sorted by their keys (bytes compared), equal keys in their
// former order.
std::vector<int> SortedBookmarkOrder(const std::vector<int>& indices, const std::vector<std::string>& keys);
// Renumbers the bookmarks so that bookmark order[i] becomes bookmark i, every field kept;
// bookmarks not named in order follow in their former order. Not saved.
void ReorderBookmarks(ConfigFile& file, const std::vector<int>& order);

// Moves the bookmarks (in the order given) from source to the end of the file at targetPath
// through the exchange text (g_BookmarkTransferText): the target is loaded, appended to and
// saved first; only then are the bookmarks that were written there deleted from source (not
// saved). A target whose save fails takes nothing from source. Returns the old-to-new map of
// source's indices (empty when nothing was deleted); moved gets how many went.
std::vector<int> MoveBookmarksToFile(ConfigFile& source, const std::vector<int>& indices, const std::string& targetPath,
                                     int* moved);
