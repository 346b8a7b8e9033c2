// The main window on a small sample library, made in the test process (the words say "direct",
// so that no other process is touched).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "foundation/AppGlobals.h"
#include "foundation/HHCTRL.h"
#include "foundation/MyCTabCtrl.h"
#include "foundation/TabRules.h"
#include "foundation/UserMessage.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/library/LibraryFixtures.h"

namespace {

void Pump(int ms) {
  for (int i = 0; i < ms / 5; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(5);
  }
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    if (done()) return true;
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
  return done();
}

std::string TreeText(wxTreeCtrl* tree, wxTreeItemId item) { return plat::FromWx(tree->GetItemText(item)); }

std::vector<wxTreeItemId> Children(wxTreeCtrl* tree, wxTreeItemId item) {
  std::vector<wxTreeItemId> out;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie)) out.push_back(c);
  return out;
}

class Di7DlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = WriteSampleLibrary(temp_.Path());
    // The user data lies beside the program.
    userData_ = plat::JoinPath(lib_.program, kUserDataFolderName);
    ASSERT_TRUE(plat::RenameFile(lib_.userData, userData_));
    g_AppClosing = false;
    g_SafeMode = false;
    g_AutoNewTabActive = false;
  }
  void TearDown() override {
    if (dlg_) dlg_->Destroy();
    Pump(20);
  }

  CDi7Dlg* Start(const std::function<void(CDi7Dlg*)>& beforeInit = {}) {
    g_AppPaths = MakeAppPaths(lib_.program, ChooseUserDataFolder(lib_.program, temp_.Sub("docs")));
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", userData_ + "/Skins/");
    CommandLineWords words;
    words.direct = true;
    dlg_ = new CDi7Dlg(words);
    if (beforeInit) beforeInit(dlg_);
    EXPECT_TRUE(dlg_->CreateMainWindow());
    dlg_->Show();
    Pump(50);
    return dlg_;
  }

  TempFolder temp_;
  SampleLibrary lib_;
  std::string userData_;
  CDi7Dlg* dlg_ = nullptr;
};

TEST_F(Di7DlgTest, Probe) {
  wxDialog d(nullptr, wxID_ANY, "x");
  CHHCtrl* v = new CHHCtrl;
  EXPECT_TRUE(v->CreateDefault(&d));
  EXPECT_TRUE(v->GetBrowser());
  CDi7Dlg* dlg = Start();
  CHHCtrl* v2 = new CHHCtrl;
  EXPECT_TRUE(v2->CreateDefault(dlg));
  EXPECT_TRUE(dlg->GetPane(0)->GetPage(0)->GetView()->GetBrowser());
}

TEST_F(Di7DlgTest, PanesShowTheirStartPage) {
  CDi7Dlg* dlg = Start();
  for (int p = 0; p < 2; ++p) {
    MyCTabCtrl* pane = dlg->GetPane(p);
    ASSERT_TRUE(pane);
    ASSERT_GE(pane->GetItemCount(), 1);
    EXPECT_EQ(pane->GetTabTitle(0), cp1255::W("ברוכים הבאים"));
    CHHCtrl* view = pane->GetPage(0)->GetView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsShown());
    wxRect r = view->GetRect();
    EXPECT_TRUE(pane->GetRect().Contains(r.GetTopLeft())) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000)) << view->GetLastURL() << " browser " << (view->GetBrowser() != nullptr) << " file " << pane->GetPage(0)->pageFile;
    EXPECT_NE(view->GetLocationURL().find("his_temp"), std::string::npos) << view->GetLocationURL();
  }
}

}  // namespace
