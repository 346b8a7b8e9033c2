/*
 * Downloads one file at a time on a worker thread, while callers poll atomics for state and
 * progress. StartDownload creates the thread on first use, stores the request under m_mutex and
 * sets DW_START_DONWLOAD; WorkerLoop takes it, DownloadFile leaves a final state, and GetState
 * hands that out once before returning to DW_READY. m_wake serves every wait: for the thread's
 * start, a request, a cancel or a stop. Once a worker has been stopped, the object starts no
 * further download.
 */
#include "downloads/Downloader.h"

#include <string_view>
#include <system_error>

#include "foundation/net/Download.h"
#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

// The probe address is shared by all Downloader objects, so it has a mutex of its own instead of
// m_mutex.
std::mutex g_probeMutex;
std::string g_probeUrl = Downloader::DefaultProbeUrl();

}  // namespace

bool IsWebAddress(std::string_view url, bool httpsOnly) {
  for (std::string_view scheme : {"https://", "http://"}) {
    if (url.size() > scheme.size() && plat::EqualNoCase(url.substr(0, scheme.size()), scheme)) return true;
    if (httpsOnly) break;
  }
  return false;
}

Downloader::~Downloader() { StopThread(); }

void Downloader::SetProbeUrl(const std::string& url) {
  std::lock_guard<std::mutex> lock(g_probeMutex);
  g_probeUrl = url.empty() ? std::string(DefaultProbeUrl()) : url;
}

std::string Downloader::ProbeUrl() {
  std::lock_guard<std::mutex> lock(g_probeMutex);
  return g_probeUrl;
}

void Downloader::SetCaFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_caFile = path;
}

bool Downloader::StartDownload(const std::string& url, const std::string& destinationFile, const std::string& tag,
                               int timeoutSeconds) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A finished result blocks new starts until GetState or Cancel has cleared it.
  if (m_state.load() != DW_READY) return false;
  const int threadState = m_threadState.load();
  if (threadState == kStopAsked || threadState == kStopped) return false;
  if (threadState == kNoThread) {
    m_threadState = kCreating;
    try {
      m_threadHandle = std::thread([this] { ThreadProc(); });
    } catch (const std::system_error&) {
      m_threadState = kNoThread;  // no thread could be made: nothing is started
      return false;
    }
    // The wait releases m_mutex, which WorkerLoop needs in order to report kRunning.
    m_wake.wait(lock, [this] { return m_threadState.load() != kCreating; });
  }
  m_tag = tag;
  m_timeoutSeconds = timeoutSeconds;
  m_url = url;
  m_destinationFile = destinationFile;
  m_done = 0;
  m_size = 0;
  // A flag left by an earlier Cancel would end the new transfer at once.
  m_cancel = false;
  m_state = DW_START_DONWLOAD;  // last: the worker takes the request once it sees this
  lock.unlock();
  m_wake.notify_all();
  return true;
}

int Downloader::GetState() {
  int state = m_state.load();
  // A failed exchange reloads state, so of two callers polling together just one receives the
  // final state.
  while (state >= DW_COMPLETED && !m_state.compare_exchange_weak(state, DW_READY)) {
  }
  return state;
}

const char* Downloader::GetStateName(int state) {
  switch (state) {
    case DW_READY: return "DW_READY";
    case DW_START_DONWLOAD: return "DW_START_DONWLOAD";
    case DW_WORKING: return "DW_WORKING";
    case DW_COMPLETED: return "DW_COMPLETED";
    case DW_SIZE_ERROR: return "DW_SIZE_ERROR";
    case DW_URL_ERROR: return "DW_URL_ERROR";
    case DW_CONNECTION_ERROR: return "DW_CONNECTION_ERROR";
    default: return "???";
  }
}

// Rounds down: 999 of 1000 bytes gives 99. An unknown size gives 0.
int Downloader::GetPercent() const {
  const std::int64_t size = m_size.load(), done = m_done.load();
  if (size <= 0) return 0;
  if (done < size) return static_cast<int>(done * 100 / size);
  return 100;
}

bool Downloader::GetRequest(std::string& url, std::string& destinationFile, std::string& tag) {
  std::lock_guard<std::mutex> lock(m_mutex);
  url = m_url;
  destinationFile = m_destinationFile;
  tag = m_tag;
  return true;
}

// Takes m_mutex itself, so the caller must not hold it; DownloadFile calls it with the lock
// released.
bool Downloader::IsInternetReachable() {
  TransferOptions options;
  options.connectTimeoutMs = kProbeConnectTimeoutMs;
  options.connectAttempts = kConnectAttempts;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    options.caFile = m_caFile;
  }
  // A stop does not wait for the probe's time-outs.
  options.progress = [this](std::uint64_t, std::int64_t) { return !m_cancel.load(); };
  return UrlExists(ProbeUrl(), options);
}

void Downloader::Cancel() {
  int state = m_state.load();
  if (state == DW_READY || state >= DW_COMPLETED) {
    m_state = DW_READY;
    return;
  }
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cancel = true;
    // A worker told to stop leaves a pending request in its state, so waiting for m_state alone
    // might never end.
    m_wake.wait(lock, [this] {
      const int s = m_state.load();
      return (s != DW_START_DONWLOAD && s != DW_WORKING) || m_threadState.load() >= kStopAsked;
    });
  }
  // Drops the outcome the aborted transfer left, so that no later poll reports it.
  m_state = DW_READY;
}

void Downloader::StopThread() {
  if (m_threadState.load() != kNoThread) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Makes the progress callback end a running transfer, so the join below need not wait for
      // the whole file.
      m_cancel = true;
      m_threadState = kStopAsked;
    }
    m_wake.notify_all();
    if (m_threadHandle.joinable()) m_threadHandle.join();
  }
  m_state = DW_READY;
}

void Downloader::ThreadProc() { WorkerLoop(); }

void Downloader::WorkerLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_threadState = kRunning;
  m_wake.notify_all();
  while (true) {
    m_wake.wait(lock, [this] { return m_state.load() == DW_START_DONWLOAD || m_threadState.load() == kStopAsked; });
    // Stop goes before a pending request, which is then not started.
    if (m_threadState.load() == kStopAsked) {
      m_threadState = kStopped;
      m_wake.notify_all();
      return;
    }
    m_state = DW_WORKING;
    const std::string url = m_url, destination = m_destinationFile;
    lock.unlock();
    DownloadFile(url, destination);
    lock.lock();
    // A Cancel waiting for the end of the transfer.
    m_wake.notify_all();
  }
}

void Downloader::DownloadFile(const std::string& url, const std::string& destinationFile) {
  m_size = 0;
  m_done = 0;
  m_state = DW_WORKING;
  if (!IsWebAddress(url) || destinationFile.empty() || !plat::IsAbsolutePath(destinationFile)) {
    // Not an address this downloader fetches: no request is made and no file is created.
    m_state = DW_URL_ERROR;
    return;
  }
  if (m_cancel.load()) {
    m_state = DW_SIZE_ERROR;
    return;
  }
  TransferOptions options;
  options.connectTimeoutMs = kConnectTimeoutMs;
  options.connectAttempts = kConnectAttempts;
  options.chunkBytes = kChunkBytes;
  // The owner checks what arrived and keeps its own copy (the installer is copied with a
  // flush); a download need not wait for the disk.
  options.syncToDisk = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    options.receiveTimeoutSeconds = m_timeoutSeconds;
    options.caFile = m_caFile;
  }
  options.progress = [this](std::uint64_t done, std::int64_t total) {
    // An unannounced length leaves m_size, and with it GetPercent, at 0 until the body is whole.
    if (total > 0) m_size = total;
    m_done = static_cast<std::int64_t>(done);
    return !m_cancel.load();
  };
  std::string status;
  const bool ok = FetchUrlToFile(url, destinationFile, status, options);
  // Looked at before ok, so a transfer already cancelled does not go on to the probe.
  if (m_cancel.load()) {
    m_state = DW_SIZE_ERROR;
    return;
  }
  if (!ok) {
    // If the probe address answers, the connection works and the requested address is blamed.
    m_state = IsInternetReachable() ? DW_URL_ERROR : DW_CONNECTION_ERROR;
    return;
  }
  // The body is whole: a server that announced no length has now given it.
  const std::int64_t received = static_cast<std::int64_t>(plat::Stat(destinationFile).size);
  m_done = received;
  if (m_size.load() == 0) m_size = received;
  // Even a whole body counts as an error when it is shorter than kMinimumBytes.
  m_state = received >= kMinimumBytes ? DW_COMPLETED : DW_SIZE_ERROR;
}
