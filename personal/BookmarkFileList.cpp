/*
 * Finds, names and orders the bookmark files beside the general one, and handles the folders of
 * their attached files. A named file is called after the general file, with a number, a mark and
 * its title added, so the folder itself serves as the index and no separate list is stored. In a
 * list, entry 0 is the general file with an empty path, and the other functions treat an empty
 * path the same way. Paths are compared as text after normalising, ignoring case. g_BookmarkFiles
 * is a snapshot that needs RefreshBookmarkFileList after files come or go.
 */
#include "personal/BookmarkFileList.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "foundation/config/ProgramPaths.h"
#include "foundation/text/utils.h"
#include "media/PresentationPackage.h"
#include "personal/BookmarkFile.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

std::vector<BookmarkFileEntry> g_BookmarkFiles;

namespace {

constexpr std::string_view kTitleMark = "###.";

// Gives both sides of a comparison the same form: one kind of separator and no '/' at the end,
// except for a path that is just "/".
std::string Normal(std::string_view path) {
  std::string p = plat::NormalizeSeparators(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && plat::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && plat::EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

const std::string& RecycleBinTitle() {
  static const std::string title = cp1255::W("סל המיחזור");
  return title;
}

bool NamedBookmarkFileTitle(std::string_view path, std::string& title) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t mark = name.find(kTitleMark);
  if (mark == std::string_view::npos) return false;
  const std::size_t start = mark + kTitleMark.size();
  // The title ends at the first dot behind the mark: "Bookmarks.txt.0000001F###.Work.txt" gives
  // "Work", while "###.a.b.txt" gives only "a".
  const std::size_t dot = name.find('.', start);
  if (dot == std::string_view::npos) return false;
  title.assign(name.substr(start, dot - start));
  return true;
}

bool IsNamedBookmarkFileName(std::string_view generalName, std::string_view name) {
  // The general file's own name is too short to pass, so it is not listed a second time.
  if (generalName.empty() || name.size() <= generalName.size() + 1) return false;
  if (!StartsWithNoCase(name, generalName) || name[generalName.size()] != '.') return false;
  if (!EndsWithNoCase(name, ".txt")) return false;
  std::string title;
  return NamedBookmarkFileTitle(name, title);
}

std::vector<BookmarkFileEntry> ListBookmarkFiles(const std::string& generalPath) {
  std::vector<BookmarkFileEntry> list;
  list.push_back({std::string(), GeneralBookmarksTitle()});
  if (generalPath.empty()) return list;
  const std::string general = Normal(generalPath);
  const std::string folder = plat::FolderOf(general);
  const std::string generalName = plat::FileNameOf(general);
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
    // The limit includes the general entry and applies in folder order, before sorting, so the
    // files left out are not necessarily the last by title.
    if (static_cast<int>(list.size()) >= kMaxBookmarkFiles) break;
    if (e.isFolder || !IsNamedBookmarkFileName(generalName, e.name)) continue;
    const std::string path = plat::JoinPath(folder, e.name);
    // A link is listed only when it leads to a file.
    if (e.isLink && !plat::FileExists(path)) continue;
    BookmarkFileEntry entry{path, {}};
    NamedBookmarkFileTitle(e.name, entry.title);
    list.push_back(std::move(entry));
  }
  // Sorting starts at the second entry to keep the general file at index 0. Titles are compared by
  // bytes, and equal ones stay in folder order.
  std::stable_sort(list.begin() + 1, list.end(),
                   [](const BookmarkFileEntry& a, const BookmarkFileEntry& b) { return a.title < b.title; });
  return list;
}

void RefreshBookmarkFileList() { g_BookmarkFiles = ListBookmarkFiles(g_GeneralBookmarksPath); }

bool SameBookmarkFile(std::string_view a, std::string_view b) { return plat::EqualNoCase(Normal(a), Normal(b)); }

bool IsGeneralBookmarkFile(std::string_view path) {
  // An empty path is what entry 0 of the list carries, so it counts as the general file even
  // before the paths are set.
  return path.empty() || (!g_GeneralBookmarksPath.empty() && SameBookmarkFile(path, g_GeneralBookmarksPath));
}

bool IsRecycleBinFile(std::string_view path) {
  return !path.empty() && !g_BookmarksRecyclePath.empty() && SameBookmarkFile(path, g_BookmarksRecyclePath);
}

bool BookmarkFileTitleOf(std::string_view path, std::string& title) {
  // The two fixed files are tested first because their names need not carry a title mark. When
  // nothing fits, title is left unchanged.
  if (IsGeneralBookmarkFile(path)) {
    title = GeneralBookmarksTitle();
    return true;
  }
  if (IsRecycleBinFile(path)) {
    title = RecycleBinTitle();
    return true;
  }
  return NamedBookmarkFileTitle(path, title);
}

bool IsValidShortName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Only control characters and those Windows forbids in file names are refused; bytes from 0x80
    // up pass, so Hebrew names are possible.
    if (u < 0x20 || u == 0x7F) return false;
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

namespace {
std::function<std::uint32_t()>& Clock() {
  static std::function<std::uint32_t()> clock;
  return clock;
}
}  // namespace

// Uses the replacement clock when one is set and the system time in seconds otherwise; setting an
// empty function brings the system time back.
std::uint32_t BookmarkFileClock() {
  if (Clock()) return Clock()();
  return static_cast<std::uint32_t>(std::time(nullptr));
}

void SetBookmarkFileClock(std::function<std::uint32_t()> clock) { Clock() = std::move(clock); }

// The short name goes into the path unchecked, so test it with IsValidShortName first. The number
// 31 and "Work" give "Bookmarks.txt.0000001F###.Work.txt" for a general file "Bookmarks.txt". No
// file is created: a second call with the same values returns the same path until one exists
// there.
std::string MakeNamedBookmarkPath(const std::string& generalPath, std::uint32_t number, std::string_view shortName) {
  const std::string general = Normal(generalPath);
  // A taken path moves on to the next number, which starts again at 0 after FFFFFFFF.
  for (;; ++number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08X", number);
    std::string path = general + "." + digits + std::string(kTitleMark) + std::string(shortName) + ".txt";
    if (!plat::PathExists(path)) return path;
  }
}

// Steps through the list in a circle: with three entries 0 leads to 1, 1 to 2 and 2 back to 0. A
// file not in the list, such as the recycle bin, leads to 0, and -1 means there is no other file
// to go to.
int NextBookmarkFileIndex(const std::vector<BookmarkFileEntry>& list, std::string_view currentPath) {
  if (IsGeneralBookmarkFile(currentPath) || g_GeneralBookmarksPath.empty()) return list.size() >= 2 ? 1 : -1;
  for (std::size_t i = 1; i < list.size(); ++i)
    if (SameBookmarkFile(list[i].path, currentPath)) return i + 1 < list.size() ? static_cast<int>(i + 1) : 0;
  return 0;
}

std::vector<std::string> ExistingBookmarkFiles(bool withRecycleBin) {
  std::vector<std::string> files;
  if (g_GeneralBookmarksPath.empty()) return files;
  if (plat::FileExists(g_GeneralBookmarksPath)) files.push_back(Normal(g_GeneralBookmarksPath));
  const std::vector<BookmarkFileEntry> named = ListBookmarkFiles(g_GeneralBookmarksPath);
  // Entry 0 has an empty path, so the general file was added above by its real one, and only if it
  // exists.
  for (std::size_t i = 1; i < named.size(); ++i) files.push_back(named[i].path);
  if (withRecycleBin && !g_BookmarksRecyclePath.empty() && plat::FileExists(g_BookmarksRecyclePath))
    files.push_back(Normal(g_BookmarksRecyclePath));
  return files;
}

std::string GetAttachedFilesFolder(const std::string& bookmarkFile, bool create) {
  if (g_PresentationsFolder.empty() || bookmarkFile.empty()) return {};
  const std::string attached = plat::JoinPath(g_PresentationsFolder, "AttachedFiles");
  const std::string folder = plat::JoinPath(attached, GetPresentationName(bookmarkFile, true));
  if (create) plat::MakeFolders(folder);
  // The path is returned whether or not the folder exists.
  return folder;
}

bool FolderHoldsFiles(const std::string& folder) {
  if (folder.empty()) return false;
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
    // A link counts as content and is not followed, so a link back to a parent cannot make the
    // recursion endless. Folders that hold nothing but empty folders give false.
    if (!e.isFolder || e.isLink) return true;
    if (FolderHoldsFiles(plat::JoinPath(folder, e.name))) return true;
  }
  return false;
}

bool DeleteAttachedFilesFolder(const std::string& folder) {
  if (folder.empty() || g_UserDataFolder.empty()) return false;
  const std::string path = Normal(folder);
  const std::string root = Normal(g_UserDataFolder);
  // Only a folder below the user-data folder may go, never that folder itself. The separator test
  // keeps "/u/data2/x" from passing for a root "/u/data", and ".." parts are refused because a
  // comparison of text does not resolve them.
  if (path.size() <= root.size() + 1 || !plat::EqualNoCase(std::string_view(path).substr(0, root.size()), root) ||
      path[root.size()] != '/' || path.find("/../") != std::string::npos || path.ends_with("/.."))
    return false;
  // A link is refused, since its content lies elsewhere.
  if (plat::Stat(path).isLink || !plat::FolderExists(path)) return false;
  DeleteFolderTree(path, true);
  // The result tells whether the folder itself could be removed once its content was dealt with.
  return plat::RemoveFolder(path);
}
