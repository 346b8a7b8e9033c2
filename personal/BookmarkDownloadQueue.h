// Downloading the remote files that bookmarks ask for: the marker commands of the favourites
// menu, the queue of addresses collected from the bookmark files, one step of the machine that
// drives a downloader (one download at a time) and marks the bookmarks when it ends, and the
// clean-up of the downloads folder.
//
// The downloader itself lives above this layer; it is reached through BookmarkDownloadPort.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/ConfigFile.h"

// What the machine needs of a downloader that fetches one file at a time on its own thread.
class BookmarkDownloadPort {
 public:
  enum State : int {
    kReady = 0,
    kStartRequested = 1,
    kWorking = 2,
    kCompleted = 3,
    kSizeError = 4,
    kAddressError = 5,
    kConnectionError = 6,
  };
  virtual ~BookmarkDownloadPort() = default;
  // The state; a finished state (3 to 6) is reported once, and the downloader is ready again
  // afterwards.
  virtual int GetState() = 0;
  // False while a download runs.
  virtual bool StartDownload(const std::string& address, const std::string& path, const std::string& tag,
                             int timeoutSeconds) = 0;
  // The strings of the last request.
  virtual void GetRequest(std::string& address, std::string& path, std::string& tag) = 0;
};

// The name a download has while it runs.
inline constexpr std::string_view kDownloadTempSuffix = ".$tmp$";
inline constexpr int kMaxPendingDownloads = 3000;

// The marker of "book" cut at the first "  {", else " {", else "{", and the marker appended.
std::string ReplaceStateMarker(const std::string& book, const std::string& marker);
// The local copy of an address: GlobalCreateFolderPath of "<downloads>/<address>".
std::string LocalDownloadPath(const std::string& address, bool createFolders);

// The favourites-menu commands on bookmarks: 17 marks for download, 18 cancels a download
// that is marked or failed, 19 also gives up a downloaded copy. The new "book" of one
// bookmark; false when the command leaves it as it is.
inline constexpr int kMarkForDownload = 17;
inline constexpr int kCancelDownload = 18;
inline constexpr int kCancelAndForgetDownload = 19;
bool ApplyDownloadCommand(const std::string& book, int command, std::string& newBook);
// The command over bookmarks of a file (not saved); the indices that changed.
std::vector<int> SetRemoteDownloadState(ConfigFile& file, const std::vector<int>& indices, int command);

// Marks the bookmarks on that address that wait for it ("  {להורדה}") as downloaded or failed
// in every bookmark file but the current one (the file that asked is included even when it is
// the recycle bin); each changed file is saved.
void MarkDownloadInBookmarkFiles(const std::string& address, bool ok, const std::string& currentPath,
                                 const std::string& tagPath);

struct PendingDownload {
  std::string address;
  std::string bookmarkFile;
  bool done = false;
};

class BookmarkDownloadQueue {
 public:
  // Rebuilds the queue from the current file (in memory) and the other bookmark files (read
  // when their text holds the download marker).
  void Collect(ConfigFile& current, const std::string& currentPath);

  // One step: starts the next download when the downloader is ready, or handles the one that
  // finished. changed gets the indices of the current file's bookmarks whose "book" changed
  // (the file was saved).
  void Poll(BookmarkDownloadPort& port, ConfigFile& current, const std::string& currentPath, std::vector<int>* changed);

  const std::vector<PendingDownload>& Entries() const { return entries_; }
  // The local path of the download that runs (with its temporary suffix), empty when none.
  const std::string& RunningPath() const { return running_; }

 private:
  std::vector<PendingDownload> entries_;
  std::string running_;
};

extern BookmarkDownloadQueue g_BookmarkDownloads;

// ---- The clean-up ---------------------------------------------------------------------------

// The used files of the clean-up, kept in memory (the system keeps no archive flag here).
struct DownloadMarks {
  std::set<std::string> marked;  // normalized paths
};
// Operations on every file below a folder (sub-folders included, links never followed):
// 0 makes files writable, 1 read-only, 2 clears their mark, 3 sets it, 4 deletes files that
// are writable, 5 deletes files without the mark (and links, and sub-folders left empty).
// Returns the number of files it acted on.
int ApplyFileAttributeOperation(const std::string& folder, int operation, DownloadMarks& marks);
// Marks the local copies that "  {מקומי}" bookmarks of the files use.
void MarkUsedDownloads(const std::vector<std::string>& bookmarkFiles, DownloadMarks& marks);
// Deletes every file of the downloads folder that no downloaded bookmark of any bookmark file
// (the recycle bin included) uses, keeping the file of the download that runs. Returns the
// number of files deleted.
int DeleteUnusedDownloads(const std::string& keepPath);
