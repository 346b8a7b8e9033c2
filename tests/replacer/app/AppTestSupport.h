// Helpers of the program model's tests: a fixture with a program folder and a per-user folder
// of its own, messages recorded instead of printed, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../engine/EngineTestSupport.h"
#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"

namespace replacer::test {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file in the test's own folder.
  std::string PathOf(std::string_view name) const { return plat::JoinPath(root_, name); }
  std::string Write(std::string_view name, std::string_view data);
  std::string WriteScriptFile(std::string_view name, const std::vector<std::string>& lines);
  static std::string Read(std::string_view path);

  std::string root_;
  std::string program_;
  std::string user_;
  std::vector<std::string> messages_;
};

}  // namespace replacer::test
