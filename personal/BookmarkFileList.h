// The list of bookmark files: the general file, the named files ("bookmark groups") beside it
// and the recycle bin, with their titles; the names of new named files and the "next" order.
//
// A named file is "<general>.<number>###.<title>.txt": the general file's full name, '.', the
// creation time in seconds as eight hexadecimal digits, "###.", the short name and ".txt".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct BookmarkFileEntry {
  std::string path;  // empty for the general file
  std::string title;
};

// The most entries the list holds (the general file included).
inline constexpr int kMaxBookmarkFiles = 256;
// A new file can be made while the list has at most this many entries.
inline constexpr int kMaxEntriesForNewFile = 24;

// The list as the menus last built it; entry 0 is the general file.
extern std::vector<BookmarkFileEntry> g_BookmarkFiles;

// "סל המיחזור", the recycle bin's title.
const std::string& RecycleBinTitle();

// The title in a named file's name (the text between "###." and the next '.'); false for a
// name without "###." or without a '.' after it. Only the last component of a path counts.
bool NamedBookmarkFileTitle(std::string_view path, std::string& title);
// Whether a folder entry's name is a named file of the general file (by name only).
bool IsNamedBookmarkFileName(std::string_view generalName, std::string_view name);

// The general file (empty path) and the named files that exist beside it, sorted by the bytes
// of their titles; never more than kMaxBookmarkFiles entries, never a folder, never the recycle
// bin.
std::vector<BookmarkFileEntry> ListBookmarkFiles(const std::string& generalPath);
// Rebuilds g_BookmarkFiles from g_GeneralBookmarksPath.
void RefreshBookmarkFileList();

// The title under which a path opens: the general file's for an empty path or the general
// path, the recycle bin's, or the named file's; false for any other name.
bool BookmarkFileTitleOf(std::string_view path, std::string& title);
bool IsGeneralBookmarkFile(std::string_view path);
bool IsRecycleBinFile(std::string_view path);
bool SameBookmarkFile(std::string_view a, std::string_view b);

// Whether a short name can become part of a file name: not empty, no \ / : * ? " < > | and
// no control character.
bool IsValidShortName(std::string_view name);
// The clock of new file names: the current time in seconds (tests set their own; empty: the
// system's).
std::uint32_t BookmarkFileClock();
void SetBookmarkFileClock(std::function<std::uint32_t()> clock);
// "%s.%08X###.%s.txt" of the general path, the number and the short name, with the number
// raised while a file of that path exists.
std::string MakeNamedBookmarkPath(const std::string& generalPath, std::uint32_t number, std::string_view shortName);

// The entry "next" opens from the current path: entry 1 from the general file (-1 when the
// list holds only the general file), the entry after the current one (wrapping to 0), and 0
// for a file that is not in the list (the recycle bin).
int NextBookmarkFileIndex(const std::vector<BookmarkFileEntry>& list, std::string_view currentPath);

// Every bookmark file that exists: the general file, the named files (without the cap of the
// list) and, withRecycleBin, the recycle bin; at most kMaxBookmarkFiles of the named ones.
std::vector<std::string> ExistingBookmarkFiles(bool withRecycleBin);

// The folder of the presentation files attached to a bookmark file: AttachedFiles of the
// presentations folder, then the file's presentation name for it; made (with every missing
// level) when create is set. Empty without a presentations folder.
std::string GetAttachedFilesFolder(const std::string& bookmarkFile, bool create);
// Whether a folder holds any file (its sub-folders included).
bool FolderHoldsFiles(const std::string& folder);
// Deletes an attached-files folder with everything in it, read-only files included: only a
// path that is not empty and lies inside the user-data folder, never through a link.
bool DeleteAttachedFilesFolder(const std::string& folder);
