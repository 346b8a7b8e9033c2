// The update check in the real main window: its poll timer switches the check on after
// start-up, the title shows the download, and the box offers the kept version. The update
// page and the installer come from a local HTTPS server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "app/UpdateOffer.h"
#include "downloads/Sha256.h"
#include "downloads/UpdateChecker.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/support/LocalServer.h"

namespace {

using mainwin::Pump;
using mainwin::WaitFor;

struct Shown {
  std::string text, title;
  unsigned flags = 0;
};

class UpdatesUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest<>::SetUp();
    setenv("no_proxy", "127.0.0.1", 1);
    ResetUpdateChecker();
    marker_ = plat::JoinPath(temp_.Path(), "installer-ran");
    // The installer is a script that would leave a marker if anything ran it.
    installer_ = "#!/bin/sh\ntouch '" + plat::ToSystemPath(marker_) + "'\nexit 0\n#" + std::string(40000, 'x') + "\n";
    server_ = std::make_unique<LocalServer>([this](const Request& req, int fd) { Serve(req, fd); }, true);
    ASSERT_TRUE(server_->Ok());
    page_ = "<html><body>" + cp1255::W("עדכון מס 7") + "<!--MAIN_URL=" + server_->Url("/installer.exe") +
            "--><!--MAIN_SHA256=" + Sha256Hex(installer_) + "--><!-- NEW-ON-THIS-VERSION-->" + cp1255::W("תיקונים") +
            "<BR>" + cp1255::W("ושיפורים") + "<!-- END-NEW-ON-THIS-VERSION--></body></html>";

    ConfigFile program;
    const std::string programConfig = plat::JoinPath(lib_.program, "Config.txt");
    ASSERT_TRUE(program.Load(programConfig));
    program.SetString("General", "UpdatePageUrl", server_->Url("/Downloads2.htm"));
    program.SetString("General", "UpdateCaFile", LocalServer::CaFile());
    program.SetString("General", "InternetProbeUrl", server_->Url("/"));
    ASSERT_TRUE(program.Save(programConfig));

    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view title, unsigned flags) {
      shown_.push_back({std::string(text), std::string(title), flags});
      return kIdYes;
    });
    oldOpener_ = SetMainShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
  }
  void TearDown() override {
    MainWindowTest<>::TearDown();
    SetUserMessageHandler(oldMessages_);
    SetMainShellOpener(oldOpener_);
    ResetUpdateChecker();
    closing_ = true;
    server_.reset();
  }

  void SetAutoUpgrade(int mode) {
    WriteBytes(plat::JoinPath(userData_, "UserConfig.txt"),
               "[General]\r\nAutoUpgrade=" + std::to_string(mode) + "\r\n");
  }

  // The installer comes in pieces, so that the download shows its progress for a while.
  void Serve(const Request& req, int fd) {
    if (req.path == "/Downloads2.htm") return LocalServer::Respond(fd, req, "200 OK", "", page_);
    if (req.path != "/installer.exe") return LocalServer::Respond(fd, req, "200 OK", "", "home");
    if (!LocalServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(installer_.size()) +
                                   "\r\nConnection: close\r\n\r\n"))
      return;
    for (std::size_t at = 0; at < installer_.size() && !closing_; at += 2000) {
      if (!LocalServer::Send(fd, installer_.substr(at, 2000))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(slowMs_));
    }
  }

  std::string Title() { return plat::FromWx(dlg_->GetTitle()); }
  std::string Kept() { return plat::JoinPath(userData_, "Downloads/NewVersions/InstallZidizav7.exe"); }

  std::unique_ptr<LocalServer> server_;
  std::string page_, installer_, marker_;
  std::atomic<int> slowMs_{100};
  std::atomic<bool> closing_{false};  // the server goes: its handlers end
  std::vector<Shown> shown_;
  std::vector<std::string> opened_;
  UserMessageHandler oldMessages_;
  MainShellOpener oldOpener_;
};

TEST_F(UpdatesUi, TheDownloadedVersionIsOfferedAndItsFolderOpened) {
  SetAutoUpgrade(2);
  Start();
  // The check begins about a second after start-up, from the poll timer.
  ASSERT_TRUE(WaitFor([] { return g_UpdateThreadRunning.load(); }, 15000));
  EXPECT_TRUE(plat::FolderExists(plat::JoinPath(userData_, "Downloads/NewVersions")));
  ASSERT_TRUE(WaitFor([&] { return Title().find("(Downloading ver 7 - ") != std::string::npos; }, 20000)) << Title();
  EXPECT_NE(Title().find("%)"), std::string::npos) << Title();
  ASSERT_TRUE(WaitFor([&] { return !shown_.empty(); }, 30000));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, NewVersionOfferTitle());
  EXPECT_EQ(shown_[0].text, NewVersionOfferText(7, cp1255::W("תיקונים\r\nושיפורים"), false));
  EXPECT_EQ(shown_[0].flags, unsigned(kMsgYesNo | kMsgIconQuestion | kMsgRightToLeft));
  // Yes opens the folder of the downloaded versions; the installer itself never runs.
  ASSERT_EQ(opened_, std::vector<std::string>{g_NewVersionsFolder});
  EXPECT_EQ(g_NewVersionsFolder, plat::JoinPath(userData_, "Downloads/NewVersions"));
  EXPECT_EQ(ReadBytes(Kept()), installer_);
  // The title no longer tells a download.
  EXPECT_TRUE(WaitFor([&] { return Title().find("Downloading") == std::string::npos; }, 5000)) << Title();
  Pump(300);
  EXPECT_FALSE(plat::PathExists(marker_));
  EXPECT_EQ(shown_.size(), 1u);  // offered once

  // "Check now" from the file menu makes the running check read the page at its next turn.
  const int reads = server_->Count("/Downloads2.htm");
  wxCommandEvent now(wxEVT_MENU, maincmd::kCheckForUpdateNow);
  now.SetEventObject(dlg_);
  dlg_->GetEventHandler()->ProcessEvent(now);
  EXPECT_TRUE(WaitFor([&] { return server_->Count("/Downloads2.htm") > reads; }, 10000));

  // Closing stops the check.
  dlg_->OnCancel();
  EXPECT_FALSE(g_UpdateThreadRunning.load());
  EXPECT_FALSE(plat::PathExists(marker_));
}

TEST_F(UpdatesUi, ClosingDuringTheDownloadStopsTheCheck) {
  slowMs_ = 1000;
  SetAutoUpgrade(2);
  Start();
  ASSERT_TRUE(WaitFor([&] { return Title().find("(Downloading ver 7 - ") != std::string::npos; }, 20000)) << Title();
  dlg_->OnCancel();
  EXPECT_FALSE(g_UpdateThreadRunning.load());
  EXPECT_FALSE(plat::PathExists(Kept()));
  EXPECT_TRUE(shown_.empty());
}

TEST_F(UpdatesUi, WithAutoUpgradeThreeTheVersionIsKeptSilently) {
  slowMs_ = 1;
  SetAutoUpgrade(3);
  Start();
  ASSERT_TRUE(WaitFor([&] { return plat::FileExists(Kept()) && g_NewVersionNumber.load() == 0; }, 30000));
  Pump(300);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(ReadBytes(Kept()), installer_);
  dlg_->OnCancel();
  EXPECT_TRUE(plat::FileExists(Kept()));
}

// An installer that does not match the page's hash is refused, and the user is told in Hebrew.
TEST_F(UpdatesUi, ARefusedDownloadIsToldOnce) {
  slowMs_ = 1;
  const std::string good = Sha256Hex(installer_);
  page_.replace(page_.find(good), good.size(), Sha256Hex("another installer"));
  SetAutoUpgrade(2);
  Start();
  ASSERT_TRUE(WaitFor([&] { return !shown_.empty(); }, 30000));
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, RefusedVersionText(7));
  EXPECT_NE(shown_[0].text.find(cp1255::W("נדחתה")), std::string::npos);
  EXPECT_TRUE(shown_[0].flags & kMsgRightToLeft);
  EXPECT_FALSE(plat::PathExists(Kept()));
  dlg_->OnCancel();
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_FALSE(plat::PathExists(marker_));
}

TEST_F(UpdatesUi, WithoutAutoUpgradeNothingIsRead) {
  SetAutoUpgrade(1);
  Start();
  Pump(2500);  // past the second after start-up at which the check would begin
  EXPECT_FALSE(g_UpdateThreadRunning.load());
  EXPECT_EQ(server_->Count("/Downloads2.htm"), 0);
  // The folder entry of the file menu opens the folder all the same.
  wxCommandEvent event(wxEVT_MENU, maincmd::kOpenNewVersionsFolder);
  event.SetEventObject(dlg_);
  dlg_->GetEventHandler()->ProcessEvent(event);
  EXPECT_EQ(opened_, std::vector<std::string>{plat::JoinPath(userData_, "Downloads/NewVersions")});
}

}  // namespace
