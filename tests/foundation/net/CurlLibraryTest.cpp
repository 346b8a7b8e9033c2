#include "foundation/net/CurlLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Filled(const CurlLibrary& c) {
  return c.globalInit && c.easyInit && c.easySetopt && c.easyPerform && c.easyGetinfo && c.easyCleanup &&
         c.easyStrerror && c.slistAppend && c.slistFreeAll;
}

bool Empty(const CurlLibrary& c) {
  return !c.globalInit && !c.easyInit && !c.easySetopt && !c.easyPerform && !c.easyGetinfo && !c.easyCleanup &&
         !c.easyStrerror && !c.slistAppend && !c.slistFreeAll;
}

}  // namespace

// The downloader's functions come from the library loaded at its first transfer. A library that
// is missing, or one without those functions, leaves the table empty (nothing to call) and says
// what was missing; the transfers then fail with that reason.
TEST(CurlLibrary, LoadsOnlyALibraryWithEveryFunction) {
  struct Case {
    const char* library;
    bool loads;
    const char* reason;  // a part of the error
  };
  const Case cases[] = {
      {"libcurl.so.4", true, ""},
      {"libdi7-not-installed.so.1", false, "libdi7-not-installed.so.1"},
      {"libc.so.6", false, "libc.so.6 has no function curl_global_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library);
    CurlLibrary library;
    std::string error;
    EXPECT_EQ(library.Load(c.library, error), c.loads);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(c.loads ? Filled(library) : Empty(library));
  }
}
