// Fetching files over HTTP and HTTPS (the update check, the installer, downloaded pages and
// books). The functions block their caller (the callers run them on worker threads), share no
// state and show no message: they report through their result and a status text.
//
// Only http:// and https:// addresses are followed (redirects too), and only a 2xx answer
// counts. The body goes into a temporary file that replaces the target only when the whole
// body has arrived, so a failed fetch never destroys the previous copy.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What a caller may change of a transfer; the defaults are those of the plain calls.
struct TransferOptions {
  // Told the body's bytes received so far and the length the server announced (-1 while it is
  // not known), after every piece and at least once a second while nothing comes. Returning
  // false stops the transfer, which then fails with the status "cancelled".
  std::function<bool(std::uint64_t done, std::int64_t total)> progress;
  // The longest time without received data before the transfer counts as broken (0: 60 s).
  int receiveTimeoutSeconds = 0;
  // The time a connection may take (0: 1,000 ms) and how often it is tried (0: the call's own).
  long connectTimeoutMs = 0;
  int connectAttempts = 0;
  // A file of certificate authorities to trust in place of the system's (empty: the system's).
  // Certificates are always verified.
  std::string caFile;
  // The most the transfer hands over at a time (0: the library's default).
  long chunkBytes = 0;
  // Whether the body reaches the disk before it takes the target's name (FetchUrlToFile). A
  // caller that checks the file and keeps a copy of its own may leave it to the system.
  bool syncToDisk = true;
};

// Fetches url into targetPath. status becomes "OK", or the reason of the failure (at most 254
// characters).
bool FetchUrlToFile(std::string_view url, std::string_view targetPath, std::string& status);
bool FetchUrlToFile(std::string_view url, std::string_view targetPath, std::string& status,
                    const TransferOptions& options);

// Like FetchUrlToFile, for large files: the body is collected in "<target>.part" and the
// server's validator (its entity tag or modification time) in "<target>.part.info". When a
// transfer breaks off, both are kept; a later call with append asks for the rest only, with a
// range that the server honours only while the file is unchanged (If-Range), and otherwise
// starts again from the beginning. True when the target now holds the whole remote file.
bool DownloadUrlToFile(std::string_view url, std::string_view targetPath, std::string& status, bool append);

// True when the address answers with 2xx and a body that is not empty.
bool UrlExists(std::string_view url);
bool UrlExists(std::string_view url, const TransferOptions& options);

// The names of the side files of DownloadUrlToFile for a target.
std::string DownloadPartPath(std::string_view targetPath);
std::string DownloadInfoPath(std::string_view targetPath);
