// Fetches one file at a time over HTTP or HTTPS into a local file, on a worker thread of its
// own, while the owner polls the state and the progress. The new-version download, the
// bookmarks of remote books and the media player use it.
//
// The worker is made at the first start and then waits for requests. Only http:// and
// https:// addresses are fetched (redirects included); the destination is replaced only by a
// body that arrived whole, and a file shorter than kMinimumBytes never counts as a download
// (a short error page, say). Stopping reaches the transfer between two pieces of the body.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Whether the address is one the downloads fetch: http:// or https:// (https:// only with
// httpsOnly), the scheme in any letter case, and something after it.
bool IsWebAddress(std::string_view url, bool httpsOnly = false);

class Downloader {
 public:
  enum State : int {
    DW_READY = 0,             // idle; a download may be started
    DW_START_DONWLOAD = 1,    // a request waits for the worker
    DW_WORKING = 2,           // the worker is transferring
    DW_COMPLETED = 3,         // received whole, at least kMinimumBytes
    DW_SIZE_ERROR = 4,        // fewer than kMinimumBytes, or cancelled
    DW_URL_ERROR = 5,         // failed while the probe address still opens
    DW_CONNECTION_ERROR = 6,  // failed, and the probe address does not open either
  };
  static constexpr std::int64_t kMinimumBytes = 32000;
  static constexpr long kConnectTimeoutMs = 3000;
  static constexpr long kProbeConnectTimeoutMs = 1000;
  static constexpr int kConnectAttempts = 3;
  // The most that one piece of the body brings.
  static constexpr long kChunkBytes = 500000;

  Downloader() = default;
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Stores the request and returns at once; false, changing nothing, unless the state is
  // DW_READY (or after StopThread). timeoutSeconds: the longest time without received data
  // (0: the transfer's default).
  bool StartDownload(const std::string& url, const std::string& destinationFile, const std::string& tag,
                     int timeoutSeconds);
  // The state; a finished state (3 to 6) is reported once, and DW_READY after it.
  int GetState();
  // The state's name, "???" for a value that is none.
  static const char* GetStateName(int state);
  // 0 while the length is not known, then the part received in per cent (100 at the end).
  int GetPercent() const;
  // The length the server announced (0 until known); once the body is whole, its length.
  std::int64_t GetSize() const { return m_size.load(); }
  // The last request's strings.
  bool GetRequest(std::string& url, std::string& destinationFile, std::string& tag);
  // Whether the probe address opens.
  bool IsInternetReachable();
  // Stops a running transfer and returns to DW_READY.
  void Cancel();
  // Ends the worker (after the piece of the transfer in progress); the object is not started
  // again afterwards.
  void StopThread();

  // A file of certificate authorities that this downloader's transfers trust in place of the
  // system's (empty: the system's).
  void SetCaFile(const std::string& path);

  // The address whose answer tells a failed address from a missing network: the home page of
  // a site that is normally reachable. Program-wide; a setting names it.
  static void SetProbeUrl(const std::string& url);
  static std::string ProbeUrl();
  static const char* DefaultProbeUrl() { return "https://www.wikipedia.org/"; }

 private:
  enum ThreadState : int { kNoThread = 0, kCreating = 1, kRunning = 2, kStopAsked = 3, kStopped = 4 };

  void ThreadProc();
  void WorkerLoop();
  void DownloadFile(const std::string& url, const std::string& destinationFile);

  std::thread m_threadHandle;
  std::atomic<int> m_state{DW_READY};
  std::atomic<int> m_threadState{kNoThread};
  std::atomic<bool> m_cancel{false};
  std::atomic<std::int64_t> m_done{0};
  std::atomic<std::int64_t> m_size{0};

  // The request, written only while the worker waits.
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_tag, m_url, m_destinationFile, m_caFile;
  int m_timeoutSeconds = 0;
};
