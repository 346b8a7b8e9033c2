/*
 * Gives each engine test its own scripts folder, hooks and cleared global state, and puts the
 * earlier hooks back afterwards. Run writes the lines to a script file, starts a level on it and
 * steps that level until it finishes.
 */
#include "EngineTestSupport.h"

#include <atomic>
#include <random>

namespace replacer::test {

namespace {
std::atomic<int> g_folderNumber{0};
// Keeps folder names of test processes running at the same time apart; the counter separates tests
// within one process.
const unsigned g_runId = std::random_device{}();
}  // namespace

void EngineTest::SetUp() {
  scripts_ = plat::JoinPath(plat::SystemTempFolder(),
                            "replacer-engine-test-" + std::to_string(g_runId) + "-" + std::to_string(g_folderNumber++));
  ASSERT_TRUE(plat::MakeFolders(scripts_));
  EngineHooks hooks;
  hooks.messages = &sink_;
  hooks.scriptsFolder = scripts_;
  hooks.secondText = [this]() { return std::string_view(second_); };
  hooks.isCtrlShiftDown = [this]() {
    ++ctrlShiftCalls_;
    // Calls count from 1, so a value of 3 reports the keys as held from the third query on.
    return ctrlShiftFromCall_ > 0 && ctrlShiftCalls_ >= ctrlShiftFromCall_;
  };
  saved_ = SetEngineHooks(std::move(hooks));
  ExecutionLevel::ClearReplaceTable();
  g_BreakRequested = g_MessageShowing = g_RunIdle = g_UserBreak = false;
}

void EngineTest::TearDown() {
  SetEngineHooks(std::move(saved_));
  ExecutionLevel::ClearReplaceTable();
  g_BreakRequested = false;
  for (const auto& e : plat::ListFolder(scripts_)) plat::RemoveFile(plat::JoinPath(scripts_, e.name));
  plat::RemoveFolder(scripts_);
}

std::string EngineTest::WriteScript(std::string_view name, const std::vector<std::string>& lines) {
  std::string body;
  for (const auto& l : lines) body += l + "\r\n";
  std::string path = plat::JoinPath(scripts_, std::string(name) + ".rep");
  EXPECT_TRUE(plat::WriteFileAtomic(path, body));
  return path;
}

void EngineTest::RunToEnd(ExecutionLevel& level) {
  // Stops a script that never ends after 100000 steps; the caller then sees the text reached so
  // far.
  int guard = 0;
  while (!level.IsFinished() && guard++ < 100000) level.Step();
}

std::string EngineTest::Run(const std::vector<std::string>& lines, std::string_view input) {
  auto level = std::make_unique<ExecutionLevel>();
  level->Start(WriteScript("main-under-test", lines), input);
  RunToEnd(*level);
  return std::string(level->Text());
}

}  // namespace replacer::test
