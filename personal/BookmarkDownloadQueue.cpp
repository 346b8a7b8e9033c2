/*
 * Moves bookmarks through their download states and keeps the downloads folder in step with them.
 * Collect gathers the addresses whose "book" holds the download marker, and repeated Poll calls
 * hand them to the port one at a time. When a download ends, Poll settles the file on disk first
 * and then rewrites the markers, either in the current file in memory or in the other bookmark
 * files on disk. The clean-up works the other way round: it marks the paths that bookmarks use and
 * deletes the rest. Paths are compared as plain strings there, so both sides must be normalized
 * alike.
 */
#include "personal/BookmarkDownloadQueue.h"

#include <algorithm>

#include "personal/BookmarkDownloads.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkFileList.h"
#include "platform/Files.h"

BookmarkDownloadQueue g_BookmarkDownloads;

namespace {

// Gives a folder or file one spelling, without trailing slashes, so that the string lookups in
// DownloadMarks can match. A lone "/" is kept.
std::string Normal(std::string_view path) {
  std::string p = plat::NormalizeSeparators(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// A quick look at the raw text that spares parsing most files. The marker may stand anywhere in
// it, so callers still test each bookmark.
bool HasDownloadMarker(const std::string& path) {
  return ReadWholeFile(path).find(DownloadMarker()) != std::string::npos;
}

// The bookmark files other than the current one, as the queue and the marking walk them.
std::vector<std::string> OtherBookmarkFiles(const std::string& currentPath, const std::string& alsoPath) {
  std::vector<std::string> files;
  for (const std::string& f : ExistingBookmarkFiles(false))
    if (!SameBookmarkFile(f, currentPath)) files.push_back(f);
  if (!alsoPath.empty() && !SameBookmarkFile(alsoPath, currentPath) && plat::FileExists(alsoPath) &&
      std::none_of(files.begin(), files.end(), [&](const std::string& f) { return SameBookmarkFile(f, alsoPath); }))
    files.push_back(Normal(alsoPath));
  return files;
}

// Repeats until no suffix is left, wherever it stands: "a.pdf.$tmp$" gives "a.pdf".
std::string WithoutTempSuffix(std::string path) {
  for (std::size_t at = path.find(kDownloadTempSuffix); at != std::string::npos; at = path.find(kDownloadTempSuffix))
    path.erase(at, kDownloadTempSuffix.size());
  return path;
}

}  // namespace

std::string ReplaceStateMarker(const std::string& book, const std::string& marker) {
  // The widest form is tried first so that the spaces before the brace go too. It also wins over
  // an earlier narrow one: "a {b}  {c}" is cut to "a {b}".
  std::size_t cut = book.find("  {");
  if (cut == std::string::npos) cut = book.find(" {");
  if (cut == std::string::npos) cut = book.find('{');
  return (cut == std::string::npos ? book : book.substr(0, cut)) + marker;
}

std::string LocalDownloadPath(const std::string& address, bool createFolders) {
  if (address.empty() || g_DownloadsFolder.empty()) return {};
  return GlobalCreateFolderPath(g_DownloadsFolder + "/" + address, createFolders, true);
}

bool ApplyDownloadCommand(const std::string& book, int command, std::string& newBook) {
  // State 0 refuses every command. Marking works from a failed download (4) but not from a waiting
  // (2) or downloaded (3) one, so a failure can be tried again. newBook is written only when the
  // result is true.
  const int state = GetRemoteBookState(book);
  if (state == 0) return false;
  switch (command) {
    case kMarkForDownload:
      if (state == 2 || state == 3) return false;
      newBook = ReplaceStateMarker(book, DownloadMarker());
      return true;
    case kCancelDownload:
      if (state != 2 && state != 4) return false;
      newBook = ReplaceStateMarker(book, "");
      return true;
    case kCancelAndForgetDownload:
      if (state < 2) return false;
      newBook = ReplaceStateMarker(book, "");
      return true;
    default: return false;
  }
}

std::vector<int> SetRemoteDownloadState(ConfigFile& file, const std::vector<int>& indices, int command) {
  std::vector<int> changed;
  for (int i : indices) {
    std::string newBook;
    // Each bookmark is judged by its own state, so a mixed selection changes just where the
    // command applies.
    if (!ApplyDownloadCommand(BookmarkValue(file, i, "book"), command, newBook)) continue;
    file.SetString(BookmarkSectionName(i), "book", newBook);
    changed.push_back(i);
  }
  return changed;
}

void MarkDownloadInBookmarkFiles(const std::string& address, bool ok, const std::string& currentPath,
                                 const std::string& tagPath) {
  const std::string& marker = ok ? LocalCopyMarker() : FailedMarker();
  for (const std::string& path : OtherBookmarkFiles(currentPath, tagPath)) {
    if (!HasDownloadMarker(path)) continue;
    ConfigFile file;
    if (!file.Load(path)) continue;
    bool changed = false;
    const int count = BookmarkCount(file);
    for (int i = 0; i < count; ++i) {
      const std::string book = BookmarkValue(file, i, "book");
      // Both the marker and the exact address must match, so a bookmark whose marker was taken
      // away in the meantime is left alone.
      if (book.find(DownloadMarker()) == std::string::npos || BookmarkValue(file, i, "UniqueText") != address) continue;
      file.SetString(BookmarkSectionName(i), "book", ReplaceStateMarker(book, marker));
      changed = true;
    }
    if (changed) SaveBookmarkFile(file, path);
  }
}

void BookmarkDownloadQueue::Collect(ConfigFile& current, const std::string& currentPath) {
  entries_.clear();
  auto take = [this](ConfigFile& file, const std::string& path) {
    const int count = BookmarkCount(file);
    // The limit counts entries over all files together, not per file.
    for (int i = 0; i < count && static_cast<int>(entries_.size()) < kMaxPendingDownloads; ++i) {
      if (BookmarkValue(file, i, "book").find(DownloadMarker()) == std::string::npos) continue;
      std::string address = BookmarkValue(file, i, "UniqueText");
      if (!address.empty()) entries_.push_back({std::move(address), path, false});
    }
  };
  // The current file is read from memory and goes first, so markers not yet saved count and its
  // downloads start before those of other files.
  take(current, currentPath);
  // Starts at 1 because the current file uses up one place of kMaxBookmarkFiles.
  int files = 1;
  for (const std::string& path : OtherBookmarkFiles(currentPath, "")) {
    if (++files > kMaxBookmarkFiles || static_cast<int>(entries_.size()) >= kMaxPendingDownloads) break;
    if (!HasDownloadMarker(path)) continue;
    ConfigFile file;
    if (file.Load(path)) take(file, path);
  }
}

void BookmarkDownloadQueue::Poll(BookmarkDownloadPort& port, ConfigFile& current, const std::string& currentPath,
                                 std::vector<int>* changed) {
  const int state = port.GetState();
  // A download is under way, so there is nothing to do until a later call.
  if (state == BookmarkDownloadPort::kStartRequested || state == BookmarkDownloadPort::kWorking) return;
  if (state == BookmarkDownloadPort::kConnectionError) {
    // The entry stays pending and starts again on a later tick.
    running_.clear();
    return;
  }
  if (state == BookmarkDownloadPort::kReady) {
    if (entries_.empty()) return;
    // Takes the first entry still open and returns after that one attempt. The entry is not closed
    // here, so if the port refuses the start, the next ready step tries it again.
    for (PendingDownload& e : entries_) {
      if (e.done || e.address.empty()) continue;
      // An address that gives no local path inside the downloads folder is handed on without
      // one, and the downloader refuses it.
      const std::string local = LocalDownloadPath(e.address, true);
      // The data arrives under a temporary name, so an unfinished file does not carry the name
      // that a "local" bookmark leads to.
      const std::string path = local.empty() ? std::string() : local + std::string(kDownloadTempSuffix);
      if (port.StartDownload(e.address, path, e.bookmarkFile, 0)) running_ = path;
      return;
    }
    // Every entry is done. The queue stays empty until Collect runs again.
    entries_.clear();
    return;
  }
  // Completed, size error or address error.
  running_.clear();
  std::string address, path, tag;
  port.GetRequest(address, path, tag);
  // Closes every entry with this address, so two bookmarks on the same address cost one download.
  for (PendingDownload& e : entries_)
    if (e.address == address) {
      e.done = true;
      e.address.clear();
      e.bookmarkFile.clear();
    }
  bool ok = false;
  if (state == BookmarkDownloadPort::kCompleted && !path.empty()) {
    // The finished file takes its final name first (replacing an older copy); the bookmarks
    // say "local" only when it is there.
    const std::string final = WithoutTempSuffix(path);
    if (final == path) {
      ok = plat::FileExists(path);
    } else {
      ok = plat::RenameFile(path, final) && plat::FileExists(final);
      // A failed rename counts as a failed download, and the temporary file is not left behind.
      if (!ok) plat::RemoveFile(path);
    }
  } else if (!path.empty()) {
    plat::RemoveFile(path);
  }
  // The tag is the bookmark file that StartDownload was given for the entry. When it is not the
  // current file, the markers are changed on disk and changed receives nothing.
  if (!SameBookmarkFile(tag, currentPath)) {
    MarkDownloadInBookmarkFiles(address, ok, currentPath, tag);
    return;
  }
  const std::string& marker = ok ? LocalCopyMarker() : FailedMarker();
  bool any = false;
  const int count = BookmarkCount(current);
  for (int i = 0; i < count; ++i) {
    const std::string book = BookmarkValue(current, i, "book");
    // The state is read again because the bookmark may have been altered while the download ran;
    // only one still waiting (2) is changed.
    if (GetRemoteBookState(book) != 2 || BookmarkValue(current, i, "UniqueText") != address) continue;
    current.SetString(BookmarkSectionName(i), "book", ReplaceStateMarker(book, marker));
    if (changed) changed->push_back(i);
    any = true;
  }
  if (any) SaveBookmarkFile(current, currentPath);
}

// ---- The clean-up ---------------------------------------------------------------------------

namespace {

int Walk(const plat::FolderHandle& folder, const std::string& path, int operation, DownloadMarks& marks, int depth) {
  // The top folder has depth 0, and anything deeper than 64 levels is left untouched.
  if (!folder.IsOpen() || depth > 64) return 0;
  int acted = 0;
  // Names are collected first and removed after the loop, so the folder does not change while its
  // entries are being walked.
  std::vector<std::string> remove;
  for (const plat::FolderEntry& e : folder.List()) {
    const std::string full = path + "/" + e.name;
    if (e.isFolder && !e.isLink) {
      plat::FolderHandle sub = folder.OpenSubFolder(e.name);
      acted += Walk(sub, full, operation, marks, depth + 1);
      // Runs after the recursion has removed the sub-folder's files, so a chain of emptied folders
      // disappears from the bottom up. Removed folders are not added to the count.
      if (operation == 5 && sub.IsOpen() && sub.List().empty()) folder.RemoveSubFolder(e.name);
      continue;
    }
    if (e.isLink) {
      // A link is never followed; the clean-up removes it like a file nobody uses.
      if (operation == 5 && !marks.marked.count(full)) remove.push_back(e.name);
      continue;
    }
    switch (operation) {
      case 0: acted += folder.MakeEntryWritable(e.name) ? 1 : 0; break;
      case 1: acted += plat::SetReadOnly(full, true) ? 1 : 0; break;
      case 2: acted += marks.marked.erase(full) ? 1 : 0; break;
      // Counts the file even if it was already marked, unlike operation 2, which counts only marks
      // that really existed.
      case 3: marks.marked.insert(full), ++acted; break;
      case 4:
        if (!plat::Stat(full).readOnly) remove.push_back(e.name);
        break;
      case 5:
        if (!marks.marked.count(full)) remove.push_back(e.name);
        break;
      default: break;
    }
  }
  for (const std::string& name : remove) acted += folder.RemoveEntry(name) ? 1 : 0;
  return acted;
}

}  // namespace

int ApplyFileAttributeOperation(const std::string& folder, int operation, DownloadMarks& marks) {
  if (!plat::IsSafeFolderToEmpty(folder)) return 0;
  // The walk builds its paths from this normalized base, which gives them the same form as the
  // paths in marks.
  const std::string base = Normal(folder);
  return Walk(plat::FolderHandle::Open(base), base, operation, marks, 0);
}

void MarkUsedDownloads(const std::vector<std::string>& bookmarkFiles, DownloadMarks& marks) {
  for (const std::string& path : bookmarkFiles) {
    ConfigFile file;
    if (!file.Load(path)) continue;
    const int count = BookmarkCount(file);
    for (int i = 0; i < count; ++i) {
      if (BookmarkValue(file, i, "book").find(LocalCopyMarker()) == std::string::npos) continue;
      // Passes false so that looking up a path does not create folders during a clean-up.
      const std::string local = LocalDownloadPath(BookmarkValue(file, i, "UniqueText"), false);
      if (!local.empty()) marks.marked.insert(Normal(local));
    }
  }
}

int DeleteUnusedDownloads(const std::string& keepPath) {
  if (g_DownloadsFolder.empty() || !plat::FolderExists(g_DownloadsFolder)) return 0;
  DownloadMarks marks;
  ApplyFileAttributeOperation(g_DownloadsFolder, 2, marks);
  // All marks must be in place before operation 5, which deletes whatever has none.
  MarkUsedDownloads(ExistingBookmarkFiles(true), marks);
  // The running download has its temporary name, which no bookmark leads to, so it needs a mark of
  // its own.
  if (!keepPath.empty()) marks.marked.insert(Normal(keepPath));
  return ApplyFileAttributeOperation(g_DownloadsFolder, 5, marks);
}
