// Downloads in the main window: a book of the tree whose file is missing but that the
// downloads table names opens as its download stub, whose link reaches the in-page commands;
// a bundle dropped on the window opens the downloads import over it.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>

#include "app/Di7Dlg.h"
#include "downloads/DownloadsImportDlg.h"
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
  EXPECT_TRUE(WaitFor([&] { return Called("ShowHelpTopic(horadot)"); }, 5000));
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

}  // namespace
