// Building presentation packages, and turning a package back into a bookmarks file: the names a
// presentation takes from its bookmarks file, the members of a package and its info.txt, and
// the placing of an unpacked package's files into a new attached-files folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ConfigFile;

// The played file: its extension (after the last '.') and its full path.
struct MediaSourceInfo {
  std::string extension;
  std::string path;
};

// The presentation's name from the path of its bookmarks file (a named file is "<general
// path>.<8 hex digits>###.<short name>.txt"): the short name, or for the attached-files folder
// "<stamp>_<short name>"; "מצגת" for a path without the markers (the general file).
std::string GetPresentationName(std::string_view bookmarksPath, bool forAttached);

// An own book that the presentation's book events open.
struct AttachedUserBook {
  int bookId = 0;
  std::string path;      // the book's file
  std::string fileName;  // its name without folder
};

// The own books (ids from 20,000 up that the library has) that type-1 events of the bookmarks
// open, each once, in the order of their first event.
std::vector<AttachedUserBook> CollectAttachedUserBooks(ConfigFile& bookmarks);

// The info.txt text of a package.
std::string BuildPresentationInfoText(std::string_view presentationName, const MediaSourceInfo& media,
                                      const std::vector<AttachedUserBook>& books);

// The name of the package or presentation file: without folder and extension; "מצגת" when
// the path has no folder or the name no '.'.
std::string PackageNameOf(std::string_view path);
// The media's name inside a package: "media.<extension>".
std::string PackageMediaName(std::string_view extension);

struct PackageBuildRequest {
  MediaSourceInfo media;
  std::string bookmarksPath;  // the current bookmarks file (on disk)
  std::string attachedFolder;
  std::vector<AttachedUserBook> books;
  std::string tempFolder;  // where info.txt is written first
  std::string target;      // the package file
};

enum class PackageBuildResult {
  kWritten,
  kMediaNotOnDisk,  // a network file, or one that is gone: nothing written
  kWriteFailed,     // the package could not be written: no file under the target's name
};

PackageBuildResult BuildPresentationPackage(const PackageBuildRequest& request);

// Deletes everything inside the folder (read-only files too), keeping the folder.
bool EmptyPresentationFolder(const std::string& folder);

// Moves an unpacked package's files (except config.txt and OldInfo.txt) into the attached-files
// folder, overwriting: info.txt becomes OldInfo.txt, and the file named like info.txt's MediaDest
// takes the name of its MediaOriginalName. Names from info.txt are taken only as plain file
// names. Returns the path the media got there, or empty when there was none.
std::string PlaceUnpackedPresentationFiles(const std::string& unpackFolder, const std::string& attachedFolder);

// The bookmarks file name a rebuilt package gets: "מצגת <name>" unless the name has "מצגת".
std::string RebuiltBookmarksName(std::string_view packageName);
