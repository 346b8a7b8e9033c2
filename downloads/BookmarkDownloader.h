// The downloader of bookmarked remote files: one file at a time on a worker thread of its own
// (started with the first download), over http and https only, into a destination inside the
// downloads folder. The poll of the main window reads its state once a tick.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "personal/BookmarkDownloadQueue.h"

class BookmarkDownloader : public BookmarkDownloadPort {
 public:
  BookmarkDownloader() = default;
  ~BookmarkDownloader() override;
  BookmarkDownloader(const BookmarkDownloader&) = delete;
  BookmarkDownloader& operator=(const BookmarkDownloader&) = delete;

  int GetState() override;
  bool StartDownload(const std::string& address, const std::string& path, const std::string& tag,
                     int timeoutSeconds) override;
  void GetRequest(std::string& address, std::string& path, std::string& tag) override;

  // Stops the worker (a transfer that runs is finished first).
  void Stop();

  // A connection error is reported this long after it happened, so that the retry of the
  // next tick does not hammer a host that is down.
  int retryPauseMs = 5000;

 private:
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_worker;
  int m_state = kReady;
  bool m_stop = false;
  std::string m_address, m_path, m_tag;
};

// The one downloader of bookmarked files.
extern BookmarkDownloader g_BookmarkDownloader;
