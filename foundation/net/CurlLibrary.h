// The functions of libcurl that the downloader calls. The library is loaded the first time a
// transfer starts rather than linked, so that a start of the program does not load it and the
// libraries it needs; its header still gives the types and constants.
#pragma once

#include <curl/curl.h>

#include <string>

struct CurlLibrary {
  decltype(&::curl_global_init) globalInit = nullptr;
  decltype(&::curl_easy_init) easyInit = nullptr;
  decltype(&::curl_easy_setopt) easySetopt = nullptr;
  decltype(&::curl_easy_perform) easyPerform = nullptr;
  decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&::curl_easy_strerror) easyStrerror = nullptr;
  decltype(&::curl_slist_append) slistAppend = nullptr;
  decltype(&::curl_slist_free_all) slistFreeAll = nullptr;

  // Fills the table from the library named (a name the system's loader looks for). False, with
  // the reason in error, when the library or one of the functions is missing; the table is then
  // left as it was.
  bool Load(const char* library, std::string& error);

  // The process's table: the first call (from any thread, once) loads "libcurl.so.4" and starts
  // it. nullptr when that failed, with the reason in error.
  static const CurlLibrary* Get(std::string& error);
};
