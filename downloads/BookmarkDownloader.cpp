/*
 * Fetches one file at a time on a worker thread that the first request starts. StartDownload
 * stores the request under m_mutex and wakes Run, which transfers with the mutex released and then
 * stores a result; GetState hands out a state of kCompleted or above once and makes the object
 * ready again. Stop is final, since m_stop is never cleared and StartDownload refuses from then
 * on.
 */
#include "downloads/BookmarkDownloader.h"

#include <chrono>

#include "downloads/Downloader.h"
#include "foundation/net/Download.h"
#include "platform/Files.h"

BookmarkDownloader g_BookmarkDownloader;

BookmarkDownloader::~BookmarkDownloader() { Stop(); }

void BookmarkDownloader::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

int BookmarkDownloader::GetState() {
  std::lock_guard<std::mutex> lock(m_mutex);
  const int state = m_state;
  if (state >= kCompleted) m_state = kReady;
  return state;
}

bool BookmarkDownloader::StartDownload(const std::string& address, const std::string& path, const std::string& tag,
                                       int /*timeoutSeconds*/) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != kReady || m_stop) return false;
    m_address = address;
    m_path = path;
    m_tag = tag;
    m_state = kStartRequested;
    // The new thread blocks on m_mutex in Run until this block ends, so it finds the whole
    // request.
    if (!m_worker.joinable()) m_worker = std::thread([this] { Run(); });
  }
  m_wake.notify_all();
  return true;
}

void BookmarkDownloader::GetRequest(std::string& address, std::string& path, std::string& tag) {
  std::lock_guard<std::mutex> lock(m_mutex);
  address = m_address;
  path = m_path;
  tag = m_tag;
}

void BookmarkDownloader::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stop || m_state == kStartRequested; });
    if (m_stop) return;
    m_state = kWorking;
    const std::string address = m_address, path = m_path;
    lock.unlock();
    int result = kCompleted;
    if (!IsWebAddress(address) || path.empty() || !plat::IsAbsolutePath(path)) {
      // Only web addresses are fetched, and only into a real destination.
      result = kAddressError;
    } else {
      std::string status;
      if (!FetchUrlToFile(address, path, status)) {
        // The result is read from the wording of the status text, so changed messages there would
        // change the code reported here.
        if (status.rfind("HTTP error", 0) == 0) result = kAddressError;
        else if (status.find("write") != std::string::npos || status.find("replace") != std::string::npos)
          result = kSizeError;
        else result = kConnectionError;
      }
    }
    lock.lock();
    // m_state stays kWorking through the pause, so a new start is refused; Stop cuts the pause
    // short.
    if (result == kConnectionError && retryPauseMs > 0)
      m_wake.wait_for(lock, std::chrono::milliseconds(retryPauseMs), [this] { return m_stop; });
    m_state = result;
  }
}
