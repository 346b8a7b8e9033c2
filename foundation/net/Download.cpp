#include "foundation/net/Download.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/net/CurlLibrary.h"
#include "platform/Files.h"

namespace {

constexpr long kConnectTimeoutMs = 1000;
constexpr int kFetchAttempts = 3;
constexpr int kDownloadAttempts = 5;
constexpr std::size_t kMaxStatus = 254;

std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return std::string(s);
}

bool HeaderIs(std::string_view line, std::string_view name, std::string& value) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  value = Trimmed(line.substr(name.size() + 1));
  return true;
}

void SetStatus(std::string& status, std::string text) {
  if (text.size() > kMaxStatus) text.resize(kMaxStatus);
  status = std::move(text);
}

// One transfer: what the answer said and where its body goes.
struct Transfer {
  // Where the body goes; opened when the first byte arrives, so that the answer's status
  // decides whether an earlier part is continued or replaced.
  std::string path;
  std::FILE* out = nullptr;
  bool appendAllowed = false;  // a 206 answer continues the file at path
  std::uint64_t offset = 0;    // the bytes the range asked to skip
  bool writeFailed = false;
  bool badRange = false;
  std::uint64_t written = 0;
  std::size_t stopAfter = 0;  // stop after this many body bytes (0: never)
  bool discard = false;       // count the body without keeping it
  const TransferOptions* options = nullptr;
  bool cancelled = false;           // the caller's progress function stopped it
  std::int64_t contentLength = -1;  // the last answer's Content-Length

  // From the last answer's headers (an answer after a redirect starts afresh).
  long code = 0;
  std::string etag, lastModified;
  bool haveRange = false;
  std::uint64_t rangeStart = 0;
  std::int64_t rangeTotal = -1;
};

std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  std::string value;
  if (line.substr(0, 5) == "HTTP/") {
    std::size_t sp = line.find(' ');
    t.code = sp == std::string_view::npos ? 0 : std::atol(std::string(line.substr(sp + 1, 3)).c_str());
    t.etag.clear();
    t.lastModified.clear();
    t.haveRange = false;
    t.rangeTotal = -1;
    t.contentLength = -1;
  } else if (HeaderIs(line, "Content-Length", value)) {
    char* end = nullptr;
    long long n = std::strtoll(value.c_str(), &end, 10);
    if (end != value.c_str() && n >= 0) t.contentLength = n;
  } else if (HeaderIs(line, "ETag", value)) {
    t.etag = value;
  } else if (HeaderIs(line, "Last-Modified", value)) {
    t.lastModified = value;
  } else if (HeaderIs(line, "Content-Range", value)) {
    unsigned long long a = 0, b = 0, total = 0;
    if (std::sscanf(value.c_str(), "bytes %llu-%llu/%llu", &a, &b, &total) == 3) {
      t.haveRange = true;
      t.rangeStart = a;
      t.rangeTotal = static_cast<std::int64_t>(total);
    } else if (std::sscanf(value.c_str(), "bytes %llu-%llu/*", &a, &b) == 2) {
      t.haveRange = true;
      t.rangeStart = a;
    }
  }
  return size * n;
}

// Asks the caller's progress function whether to go on.
bool Proceed(Transfer& t) {
  if (t.cancelled) return false;
  if (!t.options || !t.options->progress) return true;
  const bool answered = t.code >= 200 && t.code <= 299;
  if (!t.options->progress(answered ? t.written : 0, answered ? t.contentLength : -1)) t.cancelled = true;
  return !t.cancelled;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* user) {
  Transfer& t = *static_cast<Transfer*>(user);
  std::size_t bytes = size * n;
  if (t.code < 200 || t.code > 299) return bytes;  // the body of an answer that is not used
  if (t.discard) {
    t.written += bytes;
    return t.stopAfter && t.written >= t.stopAfter ? 0 : bytes;
  }
  if (!t.out) {
    bool continuing = t.code == 206;
    if (continuing && (!t.appendAllowed || !t.haveRange || t.rangeStart != t.offset)) {
      t.badRange = true;
      return 0;
    }
    t.out = plat::OpenFile(t.path, continuing ? "ab" : "wb");
    if (!t.out) {
      t.writeFailed = true;
      return 0;
    }
  }
  if (std::fwrite(data, 1, bytes, t.out) != bytes) {
    t.writeFailed = true;
    return 0;
  }
  t.written += bytes;
  if (t.stopAfter && t.written >= t.stopAfter) return 0;
  if (!Proceed(t)) return 0;
  return bytes;
}

// The transfer's own progress calls, which also come while no data arrives.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Transfer& t = *static_cast<Transfer*>(user);
  return Proceed(t) ? 0 : 1;
}

struct Easy {
  explicit Easy(const CurlLibrary& library) : lib(library), curl(library.easyInit()) {}
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  ~Easy() {
    if (headers) lib.slistFreeAll(headers);
    if (curl) lib.easyCleanup(curl);
  }
  // The library reads a number option as a long (or a curl_off_t): a narrower one passed
  // through its variable arguments would be read wrongly.
  template <class T>
  void Set(CURLoption option, T value) {
    static_assert(!std::is_integral_v<T> || std::is_same_v<T, long> || std::is_same_v<T, curl_off_t>);
    lib.easySetopt(curl, option, value);
  }
  void AddHeader(const std::string& line) { headers = lib.slistAppend(headers, line.c_str()); }

  const CurlLibrary& lib;
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};
};

// The settings every request shares: the two web protocols only, redirects followed, a
// forced reload from the server, the system's proxy settings (from the environment).
void Prepare(Easy& e, const std::string& url, Transfer& t) {
  e.Set(CURLOPT_URL, url.c_str());
  e.Set(CURLOPT_PROTOCOLS_STR, "http,https");
  e.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  e.Set(CURLOPT_FOLLOWLOCATION, 1L);
  e.Set(CURLOPT_MAXREDIRS, 10L);
  const TransferOptions* o = t.options;
  e.Set(CURLOPT_CONNECTTIMEOUT_MS, o && o->connectTimeoutMs > 0 ? o->connectTimeoutMs : kConnectTimeoutMs);
  // A server that stops sending for a minute (or the caller's time) has broken the transfer.
  e.Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  e.Set(CURLOPT_LOW_SPEED_TIME, o && o->receiveTimeoutSeconds > 0 ? static_cast<long>(o->receiveTimeoutSeconds) : 60L);
  if (o && !o->caFile.empty()) e.Set(CURLOPT_CAINFO, o->caFile.c_str());
  if (o && o->chunkBytes > 0) e.Set(CURLOPT_BUFFERSIZE, o->chunkBytes);
  if (o && o->progress) {
    e.Set(CURLOPT_XFERINFOFUNCTION, OnProgress);
    e.Set(CURLOPT_XFERINFODATA, &t);
    e.Set(CURLOPT_NOPROGRESS, 0L);
  }
  e.Set(CURLOPT_NOSIGNAL, 1L);
  e.Set(CURLOPT_FAILONERROR, 1L);
  e.Set(CURLOPT_USERAGENT, "di7");
  e.Set(CURLOPT_ERRORBUFFER, e.error);
  e.AddHeader("Cache-Control: no-cache");
  e.AddHeader("Pragma: no-cache");
  e.Set(CURLOPT_HEADERFUNCTION, OnHeader);
  e.Set(CURLOPT_HEADERDATA, &t);
  e.Set(CURLOPT_WRITEFUNCTION, OnBody);
  e.Set(CURLOPT_WRITEDATA, &t);
}

bool IsConnectFailure(CURLcode rc, const Transfer& t) {
  return t.code == 0 && (rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT ||
                         rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY);
}

// Runs the request, trying the connection again when it cannot be made.
CURLcode Perform(Easy& e, Transfer& t, int attempts) {
  CURLcode rc = CURLE_FAILED_INIT;
  if (t.options && t.options->connectAttempts > 0) attempts = t.options->connectAttempts;
  for (int i = 0; i < attempts; ++i) {
    e.error[0] = 0;
    rc = e.lib.easyPerform(e.curl);
    if (!IsConnectFailure(rc, t) || t.cancelled) break;
  }
  return rc;
}

std::string FailureText(CURLcode rc, const Easy& e, const Transfer& t) {
  if (t.cancelled) return "cancelled";
  if (t.writeFailed) return "cannot write the downloaded file";
  if (t.badRange) return "the server answered a range that was not asked for";
  long code = 0;
  e.lib.easyGetinfo(e.curl, CURLINFO_RESPONSE_CODE, &code);
  if (rc == CURLE_HTTP_RETURNED_ERROR || (rc == CURLE_OK && (code < 200 || code > 299)))
    return "HTTP error " + std::to_string(code);
  if (e.error[0]) return e.error;
  return e.lib.easyStrerror(rc);
}

bool CloseOut(Transfer& t) {
  if (!t.out) return true;
  bool ok = std::fclose(t.out) == 0;
  t.out = nullptr;
  return ok;
}

// A validator that tells the server's copy unchanged: a strong entity tag, or else the
// modification time.
std::string ValidatorOf(const Transfer& t) {
  if (!t.etag.empty() && t.etag.rfind("W/", 0) != 0) return t.etag;
  return t.lastModified;
}

}  // namespace

std::string DownloadPartPath(std::string_view targetPath) { return std::string(targetPath) + ".part"; }
std::string DownloadInfoPath(std::string_view targetPath) { return std::string(targetPath) + ".part.info"; }

bool FetchUrlToFile(std::string_view url, std::string_view targetPath, std::string& status) {
  return FetchUrlToFile(url, targetPath, status, TransferOptions());
}

bool FetchUrlToFile(std::string_view url, std::string_view targetPath, std::string& status,
                    const TransferOptions& options) {
  status = "OK";
  std::string why;
  const CurlLibrary* library = CurlLibrary::Get(why);
  if (!library) return SetStatus(status, why), false;
  Easy e(*library);
  if (!e.curl) return SetStatus(status, "the Internet library cannot start"), false;
  Transfer t;
  t.path = plat::TempSiblingPath(targetPath);
  t.options = &options;
  Prepare(e, std::string(url), t);
  e.Set(CURLOPT_HTTPHEADER, e.headers);
  CURLcode rc = Perform(e, t, kFetchAttempts);
  bool ok = rc == CURLE_OK && t.code >= 200 && t.code <= 299 && !t.writeFailed;
  if (ok && !t.out) {
    // An empty body: the file is empty.
    t.out = plat::OpenFile(t.path, "wb");
    if (!t.out) t.writeFailed = true, ok = false;
  }
  bool closed = CloseOut(t);
  if (ok && !closed) t.writeFailed = true, ok = false;
  const bool replaced =
      ok && (options.syncToDisk ? plat::ReplaceFile(t.path, targetPath) : plat::RenameFile(t.path, targetPath));
  if (ok && !replaced) {
    plat::RemoveFile(t.path);
    SetStatus(status, "cannot replace the target file");
    return false;
  }
  if (!ok) {
    plat::RemoveFile(t.path);
    SetStatus(status, FailureText(rc, e, t));
  }
  return ok;
}

bool DownloadUrlToFile(std::string_view url, std::string_view targetPath, std::string& status, bool append) {
  status = "OK";
  std::string why;
  const CurlLibrary* library = CurlLibrary::Get(why);
  if (!library) return SetStatus(status, why), false;
  Easy e(*library);
  if (!e.curl) return SetStatus(status, "the Internet library cannot start"), false;
  const std::string part = DownloadPartPath(targetPath);
  const std::string info = DownloadInfoPath(targetPath);

  Transfer t;
  t.path = part;
  std::string validator;
  if (append) {
    plat::FileInfo pi = plat::Stat(part);
    std::string saved;
    if (pi.exists && !pi.isFolder && pi.size > 0 && plat::ReadFile(info, saved)) validator = Trimmed(saved);
    if (!validator.empty()) t.offset = pi.size;
  }
  if (t.offset == 0) {
    // Starting from the beginning: an earlier part cannot be trusted.
    plat::RemoveFile(part);
    plat::RemoveFile(info);
    if (!append) {
      // The target must be creatable; it is only replaced once the body is whole.
      plat::FileInfo ti = plat::Stat(targetPath);
      if (ti.isFolder) return SetStatus(status, "the target is a folder"), false;
    }
  }

  Prepare(e, std::string(url), t);
  if (t.offset > 0) {
    t.appendAllowed = true;
    std::string range = std::to_string(t.offset) + "-";
    e.Set(CURLOPT_RANGE, range.c_str());
    e.AddHeader("If-Range: " + validator);
  }
  e.Set(CURLOPT_HTTPHEADER, e.headers);
  CURLcode rc = Perform(e, t, kDownloadAttempts);
  bool closed = CloseOut(t);
  if (!closed) t.writeFailed = true;

  const bool answered = t.code >= 200 && t.code <= 299;
  if (answered && t.code == 200) {
    // A full answer: remember its validator so that a broken transfer can continue.
    std::string v = ValidatorOf(t);
    if (!v.empty()) plat::WriteFileAtomic(info, v + "\r\n");
    else plat::RemoveFile(info);
  }
  if (t.writeFailed || t.badRange || t.code == 416) {
    // Nothing of this attempt can be continued.
    plat::RemoveFile(part);
    plat::RemoveFile(info);
    SetStatus(status, t.code == 416 ? "HTTP error 416" : FailureText(rc, e, t));
    return false;
  }
  if (rc != CURLE_OK || !answered) {
    // A broken transfer keeps its part for a later call with append, when it can be checked.
    if (!plat::FileExists(info)) plat::RemoveFile(part);
    SetStatus(status, FailureText(rc, e, t));
    return false;
  }

  if (t.written == 0 && t.code != 206) {
    std::FILE* f = plat::OpenFile(part, "wb");
    if (!f || std::fclose(f) != 0) return SetStatus(status, "cannot write the downloaded file"), false;
  }
  std::int64_t remote = -1;
  if (t.code == 206) {
    remote = t.rangeTotal;
  } else {
    curl_off_t length = -1;
    e.lib.easyGetinfo(e.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    remote = length;
  }
  std::uint64_t have = plat::Stat(part).size;
  if (remote >= 0 && have != static_cast<std::uint64_t>(remote)) {
    SetStatus(status, "the download is incomplete");
    if (!plat::FileExists(info) || have > static_cast<std::uint64_t>(remote)) {
      plat::RemoveFile(part);
      plat::RemoveFile(info);
    }
    return false;
  }
  if (!plat::ReplaceFile(part, targetPath)) return SetStatus(status, "cannot replace the target file"), false;
  plat::RemoveFile(info);
  return true;
}

bool UrlExists(std::string_view url) { return UrlExists(url, TransferOptions()); }

bool UrlExists(std::string_view url, const TransferOptions& options) {
  std::string why;
  const CurlLibrary* library = CurlLibrary::Get(why);
  if (!library) return false;
  // An ordinary request (some servers refuse HEAD), given up at the first byte of the body.
  Easy e(*library);
  if (!e.curl) return false;
  Transfer t;
  t.discard = true;
  t.stopAfter = 1;
  t.options = &options;
  Prepare(e, std::string(url), t);
  e.Set(CURLOPT_HTTPHEADER, e.headers);
  Perform(e, t, kFetchAttempts);
  return t.code >= 200 && t.code <= 299 && t.written > 0;
}
