// Downloads in the main window: a book of the tree whose file is missing but that the
// downloads table names opens as its download stub, whose link reaches the in-page commands;
// a bundle dropped on the window opens the downloads import over it; the downloads manager
// opens from the file menu and from its in-page command, and a run that writes the shown book
// shows it once the window closes.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>

#include "app/Di7Dlg.h"
#include "downloads/Downloader.h"
#include "downloads/DownloadsImportDlg.h"
#include "downloads/DownloadsManagerDlg.h"
#include "downloads/DownloadsManagerDbase.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/lists/MyList.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/LocalServer.h"

namespace {

using namespace mainwin;

class DownloadsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ResetDownloadsTable();
    const std::string table =
        "[Book]\r\nBookName=" + H("משנה") + "\r\nFolder=Books\\" + H("02_משנה") + "\r\n[Sub]\r\nSubName=" + H("ברכות") +
        "\r\nBookId=1002\r\nFileName=" + H("ברכות.txt") +
        "\r\nTempUrl=https://example.org/b\r\nTempHtml=b.html\r\n";
    WriteBytes(plat::JoinPath(lib_.program, "DownloadsManager/WikiDownloadsTable.txt"), table);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ResetDownloadsTable();
  }
  bool Called(const std::string& line) const {
    const std::vector<std::string>& c = dlg_->PageCommandCalls();
    return std::find(c.begin(), c.end(), line) != c.end();
  }
};

TEST_F(DownloadsUi, MissingBookShowsItsStubAndTheStubsLinkIsACommand) {
  WriteBytes(plat::JoinPath(lib_.program, "Books/05_HORADOT/help.htm"),
             "<html><body><p>top</p><a name=\"horadot\"></a><p>downloads help</p></body></html>");
  CDi7Dlg* dlg = Start();
  ASSERT_TRUE(plat::RemoveFile(lib_.Book("02_משנה/ברכות.txt")));
  ClickBook(1002);
  MyCTabCtrl* pane = dlg->GetActivePane();
  const std::string stubText = H("ספר זה אינו מסופק ביחד עם המאגר");
  ASSERT_TRUE(WaitFor([&] {
    CHHCtrl* view = CurrentView(pane);
    return view && view->IsLoadDone(100000) && PageText(view).find(stubText) != std::string::npos;
  }, 15000)) << PageText(CurrentView(pane));
  CHHCtrl* view = CurrentView(pane);
  EXPECT_EQ(Script(view, "getComputedStyle(document.querySelector('center')).direction"), "rtl");
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(g_TempFolder, "download_stub_1002.txt")));
  if (const char* dir = std::getenv("DI7_SHOT_DIR")) {
    Pump(500);
    std::system(("import -window root " + std::string(dir) + "/stub.png").c_str());
  }
  ClickLink(view, "#show_help=horadot!", "להצגת הסבר מפורט");
  // The link opens the help book at its topic.
  EXPECT_TRUE(WaitFor([&] {
    CHHCtrl* v = CurrentView(pane);
    return v && v->IsLoadDone(100000) && PageText(v).find("downloads help") != std::string::npos;
  }, 15000));
  EXPECT_NE(CurrentView(pane)->GetLastURL().find("#horadot"), std::string::npos) << CurrentView(pane)->GetLastURL();
}

TEST_F(DownloadsUi, DroppedBundleOpensTheImportOverIt) {
  CDi7Dlg* dlg = Start();
  const std::string bundle = temp_.Sub("חבילה.LMD");
  WriteBytes(bundle, "&Quality=0500&Quantity=0800&UniqueId=1002&HiddenFromIndex=0&DownloadTime=&DownTime2=99&url=&BookName=" +
                         H("ברכות") + "&Downloaded=1\r\n$ x\r\n");
  // The dialog runs modally: a timer looks at it and closes it.
  std::string seenPath;
  int seenRows = -1;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* import = dynamic_cast<DownloadsImportDlg*>(w); import && import->IsModal()) {
        timer.Stop();
        seenPath = import->m_bundlePath;
        seenRows = import->List()->GetItemCount();
        import->EndModal(wxID_CANCEL);
        return;
      }
  });
  timer.Start(50);
  auto* files = new wxString[2]{plat::ToWx(temp_.Sub("a.txt")), plat::ToWx(bundle)};
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 2, files);
  dlg->GetEventHandler()->ProcessEvent(drop);
  timer.Stop();
  EXPECT_EQ(seenPath, bundle);
  EXPECT_EQ(seenRows, 1);
  for (const std::string& call : dlg->PageCommandCalls()) EXPECT_EQ(call.find("DownloadsImportDlg("), std::string::npos);
}

// Looks for the modal downloads manager on every tick and hands it to act (which closes it).
class ManagerWatch {
 public:
  explicit ManagerWatch(std::function<bool(DownloadsManagerDlg&)> act) : act_(std::move(act)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* m = dynamic_cast<DownloadsManagerDlg*>(w); m && m->IsModal()) {
          seen = true;
          if (act_(*m)) timer_.Stop();
          return;
        }
    });
    timer_.Start(50);
  }
  ~ManagerWatch() { timer_.Stop(); }
  bool seen = false;

 private:
  std::function<bool(DownloadsManagerDlg&)> act_;
  wxTimer timer_;
};

TEST_F(DownloadsUi, FileMenuOpensTheManagerAndItsHelpButtonClosesIt) {
  WriteBytes(plat::JoinPath(lib_.program, "Books/05_HORADOT/help.htm"),
             "<html><body><p>top</p><a name=\"horadot\"></a><p>downloads help</p></body></html>");
  CDi7Dlg* dlg = Start();
  int rows = -1;
  bool noAutoMark = false;
  int ticks = 0;
  ManagerWatch watch([&](DownloadsManagerDlg& m) {
    rows = m.List()->GetItemCount();
    noAutoMark = m.m_noAutoMark;
    if (const char* dir = std::getenv("DI7_SHOT_DIR")) {
      // A few ticks for the window to paint, then the picture.
      if (++ticks < 10) return false;
      std::system(("import -window root " + std::string(dir) + "/downloads_manager.png").c_str());
    }
    wxCommandEvent click(wxEVT_BUTTON, DownloadsManagerDlg::kCloseWithHelpId);
    click.SetEventObject(m.FindWindow(DownloadsManagerDlg::kCloseWithHelpId));
    m.FindWindow(DownloadsManagerDlg::kCloseWithHelpId)->GetEventHandler()->ProcessEvent(click);
    return true;
  });
  wxCommandEvent command(wxEVT_MENU, 29200);
  command.SetEventObject(dlg);
  dlg->GetEventHandler()->ProcessEvent(command);
  EXPECT_TRUE(watch.seen);
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(noAutoMark);
  EXPECT_EQ(g_DownloadsManagerDlg, nullptr);
  MyCTabCtrl* pane = dlg->GetActivePane();
  EXPECT_TRUE(WaitFor([&] {
    CHHCtrl* v = CurrentView(pane);
    return v && v->IsLoadDone(100000) && PageText(v).find("downloads help") != std::string::npos;
  }, 15000));
  for (const std::string& call : dlg->PageCommandCalls()) EXPECT_EQ(call.find("OpenDownloadManager"), std::string::npos);
}

TEST_F(DownloadsUi, PageCommandOpensTheManagerAndARunShowsTheNewBook) {
  LocalServer server([](const Request& req, int fd) {
    LocalServer::Respond(fd, req, "200 OK", "", "<main>" + cp1255::ToUtf8(H("טקסט שהורד")) + "</main>");
  });
  ASSERT_TRUE(server.Ok());
  const std::string table = "[Book]\r\nBookName=" + H("משנה") + "\r\nFolder=Books\\" + H("02_משנה") +
                            "\r\n[Sub]\r\nSubName=" + H("ברכות") + "\r\nBookId=1002\r\nFileName=" + H("ברכות.txt") +
                            "\r\nTempUrl=" + server.Url("/b") +
                            "\r\nTempHtml=b.html\r\nConvertor=General\r\nUtf8Covertion=1\r\n"
                            "RelevantTextStart=<main>\r\nRelevantTextEnd=</main>\r\n";
  WriteBytes(plat::JoinPath(lib_.program, "DownloadsManager/WikiDownloadsTable.txt"), table);
  CDi7Dlg* dlg = Start();
  Downloader::SetProbeUrl(server.Url("/probe"));
  ASSERT_TRUE(plat::RemoveFile(lib_.Book("02_משנה/ברכות.txt")));
  ClickBook(1002);
  MyCTabCtrl* pane = dlg->GetActivePane();
  ASSERT_TRUE(WaitFor([&] {
    CHHCtrl* view = CurrentView(pane);
    return view && view->IsLoadDone(100000) && PageText(view).find(H("ספר זה אינו מסופק")) != std::string::npos;
  }, 15000));
  CHHCtrl* view = CurrentView(pane);
  Script(view, "document.body.insertAdjacentHTML('afterbegin', \"<p><a href='#open_download_manager_!'>manager</a></p>\");"
               "'ok'");
  int bookId = -1, checked = -1;
  bool noAutoMark = true, started = false;
  ManagerWatch watch([&](DownloadsManagerDlg& m) {
    if (!started) {
      bookId = m.m_currentBookId;
      noAutoMark = m.m_noAutoMark;
      checked = m.List()->GetItemCount() == 1 && m.List()->GetCheck(0);
      started = true;
      m.m_endPauseMs = 0;
      m.OnDownload();
      return false;
    }
    if (m.IsRunning() || !m.FindWindow(DownloadsManagerDlg::kDownloadId)->IsEnabled()) return false;
    m.OnCancel();
    return true;
  });
  ClickLink(view, "#open_download_manager_!", "manager");
  ASSERT_TRUE(WaitFor([&] { return watch.seen && g_DownloadsManagerDlg == nullptr; }, 30000));
  EXPECT_EQ(bookId, 1002);
  EXPECT_FALSE(noAutoMark);
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(plat::FileExists(lib_.Book("02_משנה/ברכות.txt")));
  EXPECT_TRUE(WaitFor([&] {
    CHHCtrl* v = CurrentView(pane);
    return v && v->IsLoadDone(100000) && PageText(v).find(H("טקסט שהורד")) != std::string::npos;
  }, 15000)) << PageText(CurrentView(pane));
  for (const std::string& call : dlg->PageCommandCalls()) EXPECT_EQ(call.find("OpenDownloadManager"), std::string::npos);
}

}  // namespace
