// The bookmark files: the one current file in memory, the general file and the recycle bin,
// the layout of a bookmark section, the location key that says where a bookmark points and the
// state markers of bookmarks on remote files.
//
// A file: [General] Size and the sections "Bookmark0" to "Bookmark<Size-1>", each with the keys
// name, book, keta, bookmark, BookUniqueId, ItsALink, RememberMyLocation, ExactText, UniqueText
// and LoadingMode. The location key is "%07d-%s": the book's UniqueId in seven digits, '-', and
// either '#' and a heading anchor, or a selection mark "anchor&unique&exact".
#pragma once

#include <string>
#include <string_view>

#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"

// ---- The files (start-up sets the paths and loads the general file)
extern ConfigFile g_Bookmarks;              // the current bookmark file in memory
extern std::string g_BookmarksPath;         // its full path; the general file at start-up
extern std::string g_BookmarksFileTitle;    // its title; "סימניות כלליות" for the general file
extern std::string g_GeneralBookmarksPath;  // "Bookmarks.txt" in the user-data folder
extern std::string g_BookmarksRecyclePath;  // "BookmarksRecycle.txt" in the user-data folder
// g_DownloadsFolder ("Downloads" in the user-data folder) is declared in foundation/config/ProgramPaths.h.

// SetFavoritPropertiesWhenAdded of Config.txt ("0"): a new bookmark's properties open at once.
extern bool g_SetFavoritPropertiesWhenAdded;

// The selection mark kept by the hidden buttons "B.M Save" and "B.M Load".
extern std::string g_SavedSelectionMark;

// The title of the general file, "סימניות כלליות" (Windows-1255).
const std::string& GeneralBookmarksTitle();

// ---- Keys and markers
inline constexpr int kFirstMediaId = 9999990;  // ids 9999990-9999999 are media segments
inline constexpr int kLastMediaId = 9999999;
inline constexpr int kAudioBookmarkId = 9999991;
inline constexpr int kVideoBookmarkId = 9999992;
inline constexpr std::size_t kMinUsableKeyLength = 8;

// "Bookmark%d".
std::string BookmarkSectionName(int index);
// "%07d-%s" of the id and the place.
std::string MakeLocationKey(int uniqueId, std::string_view place);
// The number in front of the key's '-' (a decimal conversion that stops at the first
// non-digit); 0 for an empty key.
int KeyBookId(std::string_view key);
inline bool IsMediaId(int id) { return id >= kFirstMediaId && id <= kLastMediaId; }

// The unique and the exact text of a key, without the escapes of the mark: the exact text is
// after the last '&', the unique text between the last two; a key without '&' gives both empty.
void SplitKeyTexts(std::string_view key, std::string& unique, std::string& exact);

// The state markers of a remote file's "book" value (each begins with two blanks).
const std::string& DownloadMarker();   // "  {להורדה}"
const std::string& LocalCopyMarker();  // "  {מקומי}"
const std::string& FailedMarker();     // "  {ה.נכשלה}"
// 0 not remote, 1 remote, 2 marked for download, 3 downloaded, 4 failed.
int GetRemoteBookState(std::string_view book);

// ---- Readers
// The bookmarks a reader walks: Size of [General], but never below 0 and never beyond the
// highest "Bookmark%d" section the file holds (+1), so that a damaged Size neither hangs nor
// floods the tree.
int BookmarkCount(ConfigFile& file);
// The first bookmark 0 to Size-1 whose RememberMyLocation is not 0 and whose BookUniqueId is
// the id; -1 when there is none.
int FindRememberBookmark(ConfigFile& file, int uniqueId);
// The id in front of the bookmark's key (0 for an empty key or an index outside 0 to Size-1);
// remember is set from RememberMyLocation.
int GetBookmarkBookId(ConfigFile& file, int index, bool& remember);
// A value of a bookmark's section ("" when missing).
std::string BookmarkValue(ConfigFile& file, int index, std::string_view key);

// The whole file as text; empty when it cannot be read.
std::string ReadWholeFile(std::string_view path);

// Saves a bookmark file (blank lines, comments, not sorted). On failure shows "ERROR: fail to
// save bookmarks file <path>!" and returns false; the file on disk stays as it was.
bool SaveBookmarkFile(ConfigFile& file, std::string_view path);
// Saves g_Bookmarks to g_BookmarksPath the same way.
bool SaveBookmarks();
