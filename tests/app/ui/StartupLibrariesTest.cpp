// The libraries the system loads at every start of di7: those needed only for downloads (the
// transfer library and the cryptography library it brings) are left out, as they cost the start
// time of every user for a task that few starts perform.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Process.h"

TEST(StartupLibraries, DownloadLibrariesAreNotLoadedAtStart) {
  const std::string listing =
      plat::JoinPath(plat::SystemTempFolder(), "di7_startup_libraries_" + std::to_string(::getpid()) + ".txt");
  std::FILE* out = plat::OpenFile(listing, "wb");
  ASSERT_NE(out, nullptr);
  // ldd lists every library the loader brings in at the start, the indirect ones too.
  plat::ProcessResult r = plat::RunProcess({"ldd", DI7_EXE}, true, plat::kWaitForever, ::fileno(out));
  std::fclose(out);
  std::string text;
  ASSERT_TRUE(plat::ReadFile(listing, text));
  plat::RemoveFile(listing);
  ASSERT_EQ(r.state, plat::ProcessState::Ended);
  ASSERT_EQ(r.exitCode, 0) << text;
  ASSERT_NE(text.find("libwx_baseu"), std::string::npos) << text;  // the listing is whole
  for (const char* library : {"libcurl", "libcrypto", "libssl"})
    EXPECT_EQ(text.find(library), std::string::npos) << library << " is loaded at start:\n" << text;
}
