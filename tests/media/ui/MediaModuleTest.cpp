// The media module, loaded on first use: which files it takes and what it says of those it does
// not.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/MediaModuleUi.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// The file of a library loaded in every process, that is no media module.
std::string SystemLibrary() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&std::fopen), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

TEST(MediaModule, FilesThatAreNoModuleAreSaidWhyAndPassedOver) {
  TempFolder dir;
  const std::string missing = plat::JoinPath(dir.Path(), "missing.so");
  const std::string text = plat::JoinPath(dir.Path(), "text.so");
  WriteBytes(text, "not a library\n");
  const std::string library = SystemLibrary();
  ASSERT_FALSE(library.empty());
  struct Case {
    std::vector<std::string> candidates;
    std::string detail;  // how the reason starts
  };
  const Case cases[] = {
      {{}, "the media module was not found"},                         // nowhere to look
      {{missing}, "the media module was not found"},                  // no such file
      {{text}, "cannot load " + text + ": "},                         // no library
      {{library}, "not a media module of this program: " + library},  // no module
      {{text, missing}, "cannot load " + text + ": "},                // the reason kept
  };
  for (const Case& c : cases) {
    const MediaModule module(c.candidates);
    EXPECT_EQ(module.Api(), nullptr) << c.detail;
    EXPECT_EQ(module.Detail().substr(0, c.detail.size()), c.detail);
  }
  // The loader's own reason follows the file's name.
  EXPECT_GT(MediaModule({text}).Detail().size(), ("cannot load " + text + ": ").size());
}

TEST(MediaModule, TheProgramsModuleLoadsAfterFilesThatAreNone) {
  TempFolder dir;
  const std::string text = plat::JoinPath(dir.Path(), "text.so");
  WriteBytes(text, "not a library\n");
  const MediaModule& program = MediaModule::Get();
  ASSERT_NE(program.Api(), nullptr) << program.Detail();
  EXPECT_TRUE(MediaModule::IsLoaded());
  const MediaModule again({plat::JoinPath(dir.Path(), "missing.so"), text, program.Detail()});
  EXPECT_EQ(again.Api(), program.Api());
  EXPECT_EQ(again.Detail(), program.Detail());
}

}  // namespace
