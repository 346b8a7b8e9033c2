// Fetching files over HTTP and HTTPS (the update check, the installer, downloaded pages and
// books). The functions block their caller (the callers run them on worker threads), share no
// state and show no message: they report through their result and a status text.
//
// Only http:// and https:// addresses are followed (redirects too), and only a 2xx answer
// counts. The body goes into a temporary file that replaces the target only when the whole
// body has arrived, so a failed fetch never destroys the previous copy.
#pragma once

#include <string>
#include <string_view>

// Fetches url into targetPath. status becomes "OK", or the reason of the failure (at most 254
// characters).
bool FetchUrlToFile(std::string_view url, std::string_view targetPath, std::string& status);

// Like FetchUrlToFile, for large files: the body is collected in "<target>.part" and the
// server's validator (its entity tag or modification time) in "<target>.part.info". When a
// transfer breaks off, both are kept; a later call with append asks for the rest only, with a
// range that the server honours only while the file is unchanged (If-Range), and otherwise
// starts again from the beginning. True when the target now holds the whole remote file.
bool DownloadUrlToFile(std::string_view url, std::string_view targetPath, std::string& status, bool append);

// True when the address answers with 2xx and a body that is not empty.
bool UrlExists(std::string_view url);

// The names of the side files of DownloadUrlToFile for a target.
std::string DownloadPartPath(std::string_view targetPath);
std::string DownloadInfoPath(std::string_view targetPath);
