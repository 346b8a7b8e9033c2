/*
 * Resolves the libcurl functions at run time into a table that the whole process shares, and
 * starts the library before anyone receives that table.
 */
#include "foundation/net/CurlLibrary.h"

#include <iterator>
#include <mutex>
#include <type_traits>

#include "platform/SharedLibrary.h"

bool CurlLibrary::Load(const char* library, std::string& error) {
  // In the order of the members they fill below.
  static constexpr const char* kNames[] = {"curl_global_init",   "curl_easy_init",    "curl_easy_setopt",
                                           "curl_easy_perform",  "curl_easy_getinfo", "curl_easy_cleanup",
                                           "curl_easy_strerror", "curl_slist_append", "curl_slist_free_all"};
  // Collected here first, so that a failed lookup leaves the members untouched.
  void* found[std::size(kNames)] = {};
  if (!plat::LoadLibraryFunctions(library, kNames, found, error)) return false;
  std::size_t i = 0;
  // Each call takes the next address and casts it to the member's type, so a fill out of step with
  // kNames compiles but calls the wrong function.
  auto fill = [&](auto& member) { member = reinterpret_cast<std::remove_reference_t<decltype(member)>>(found[i++]); };
  fill(globalInit);
  fill(easyInit);
  fill(easySetopt);
  fill(easyPerform);
  fill(easyGetinfo);
  fill(easyCleanup);
  fill(easyStrerror);
  fill(slistAppend);
  fill(slistFreeAll);
  return true;
}

const CurlLibrary* CurlLibrary::Get(std::string& error) {
  static std::once_flag once;
  static CurlLibrary library;
  static bool ready = false;
  static std::string failure;
  // Runs once even when it fails: later calls report the same stored reason and do not try to load
  // again.
  std::call_once(once, [] {
    std::string why;
    if (!library.Load("libcurl.so.4", why)) {
      failure = "the Internet library cannot be loaded (" + why + ")";
      return;
    }
    if (library.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "the Internet library cannot start";
      return;
    }
    ready = true;
  });
  if (!ready) error = failure;
  return ready ? &library : nullptr;
}
