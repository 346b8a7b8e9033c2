/*
 * Gives each test a folder tree of its own under the system's temporary folder and collects the
 * program's messages in a list. SetUp points the program at that tree and diverts the messages;
 * TearDown undoes both the diversion and the files. The replace table is cleared on both sides,
 * since it outlives a single test.
 */
#include "AppTestSupport.h"

#include <atomic>
#include <functional>
#include <random>

#include "foundation/messages/UserMessage.h"
#include "replacer/engine/ExecutionLevel.h"
#include "tests/support/TestFiles.h"

namespace replacer::test {

namespace {
// The counter tells apart the tests of one run, and the random run id tells apart runs at the same
// time.
std::atomic<int> g_number{0};
const unsigned g_runId = std::random_device{}();

}  // namespace

void AppTest::SetUp() {
  root_ = plat::JoinPath(plat::SystemTempFolder(),
                         "replacer-app-test-" + std::to_string(g_runId) + "-" + std::to_string(g_number++));
  program_ = plat::JoinPath(root_, "program");
  user_ = plat::JoinPath(root_, "user");
  ASSERT_TRUE(plat::MakeFolders(program_));
  InitReplacerFolders(program_, user_);
  SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
    messages_.emplace_back(text);
    return static_cast<int>(kIdOk);
  });
  ExecutionLevel::ClearReplaceTable();
}

void AppTest::TearDown() {
  // The handler captured this fixture, so it must be gone before the fixture is.
  SetUserMessageHandler({});
  ExecutionLevel::ClearReplaceTable();
  testfs::RemoveTree(root_);
}

std::string AppTest::Write(std::string_view name, std::string_view data) {
  std::string path = PathOf(name);
  // The folder is made first, so a name may contain one, as "Scripts/one.rep" does.
  plat::MakeFolders(plat::FolderOf(path));
  EXPECT_TRUE(plat::WriteFileAtomic(path, data));
  return path;
}

std::string AppTest::WriteScriptFile(std::string_view name, const std::vector<std::string>& lines) {
  std::string body;
  for (const auto& l : lines) body += l + "\r\n";
  return Write(name, body);
}

std::string AppTest::Read(std::string_view path) {
  std::string data;
  plat::ReadFile(path, data);
  return data;
}

}  // namespace replacer::test
