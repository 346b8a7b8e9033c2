// Helpers of the main window's display tests: program and user folders of the test's own,
// messages recorded with a chosen answer, the main window over a session.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../support/TestFiles.h"
#include "../../support/WxTestSupport.h"
#include "../engine/EngineTestSupport.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"
#include "replacer/engine/ExecutionLevel.h"

namespace replacer::test {

// Gives each test a fresh folder tree under the system's temporary folder, a session over it and,
// once Open is called, a shown main window. SetUp points the program's folders and the hand-off
// file into that tree before the session is made, and sends user messages into messages_ with
// answer_ as the reply. TearDown runs backwards: window, session, message handler, then the files.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int number = 0;
    // The random run id keeps test processes running side by side apart, and the counter keeps the
    // tests of one process apart.
    static const unsigned runId = std::random_device{}();
    root_ = plat::JoinPath(plat::SystemTempFolder(),
                           "replacer-window-test-" + std::to_string(runId) + "-" + std::to_string(number++));
    ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(root_, "program")));
    InitReplacerFolders(plat::JoinPath(root_, "program"), plat::JoinPath(root_, "user"));
    g_ReplacerConfig.SetString("General", "OcrHandOffFile", PathOf("hand-off.txt"));
    SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return answer_;
    });
    ExecutionLevel::ClearReplaceTable();
    session_ = std::make_unique<ReplacerSession>();
  }
  void TearDown() override {
    CloseWindow();
    session_.reset();
    SetUserMessageHandler({});
    g_ReplacerConfig.SetString("General", "OcrHandOffFile", "");
    testfs::RemoveTree(root_);
  }
  // The main window, shown.
  ReplacerDlg& Open(ReplacerCommandScript* commands = nullptr) {
    dlg_ = new ReplacerDlg(*session_, commands);
    dlg_->Show();
    wxtest::Pump(100);
    return *dlg_;
  }
  void CloseWindow() {
    if (!dlg_) return;
    // Quiet mode is on just while the window is destroyed and is off afterwards, whatever it was
    // before. The pointer is cleared, so a test may close the window itself and TearDown then
    // finds nothing to do.
    g_QuietMode = true;
    delete dlg_;
    dlg_ = nullptr;
    g_QuietMode = false;
  }
  std::string PathOf(std::string_view name) const { return plat::JoinPath(root_, name); }
  std::string Write(std::string_view name, std::string_view data) {
    std::string path = PathOf(name);
    plat::MakeFolders(plat::FolderOf(path));
    EXPECT_TRUE(plat::WriteFileAtomic(path, data));
    return path;
  }
  std::string WriteScript(std::string_view name, const std::vector<std::string>& lines) {
    std::string body;
    for (const auto& l : lines) body += l + "\r\n";
    return Write(name, body);
  }
  // The result of ReadFile is dropped, so a failed read shows only through the text the caller
  // compares.
  static std::string Read(std::string_view path) {
    std::string data;
    plat::ReadFile(path, data);
    return data;
  }
  // Makes the row the list's selection, as a click does.
  void Select(int row) {
    dlg_->List()->ClearSelection();
    dlg_->List()->SelectItem(row);
    dlg_->RunTimerStep(9999);
  }
  // Runs the timer until the run has delivered its result.
  void FinishRun() {
    // The result arrives through the timer step, so each poll runs one before it asks whether the
    // session is still running.
    EXPECT_TRUE(wxtest::WaitFor([this] {
      dlg_->RunTimerStep(9999);
      return !session_->IsRunning();
    }));
  }

  std::string root_;
  std::unique_ptr<ReplacerSession> session_;
  ReplacerDlg* dlg_ = nullptr;
  std::vector<std::string> messages_;
  int answer_ = kIdOk;
};

}  // namespace replacer::test
