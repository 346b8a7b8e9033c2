// The fixture of the main window's display tests: a sample library with its user data beside
// the program, the program-wide switches put back before and after each test, and the window
// made, shown and (when asked) waited for until its start page has loaded.
#pragma once

#include <gtest/gtest.h>

#include <wx/settings.h>
#include <wx/stopwatch.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "app/MainServices.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/WxTestSupport.h"

namespace mainwin {

using wxtest::Pump;
using wxtest::WaitFor;

// The view of the pane's current tab; null when there is none.
inline CHHCtrl* CurrentView(MyCTabCtrl* pane) {
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  return page ? page->GetView() : nullptr;
}

// The result of a script run in the view's page.
inline std::string Script(CHHCtrl* view, const std::string& js) {
  std::string out;
  if (!view || !view->RunScript(cp1255::FromUtf8(js), &out)) return "<script failed>";
  return out;
}

inline std::string PageText(CHHCtrl* view) { return Script(view, "document.body ? document.body.innerText : ''"); }

// A real mouse click at a point of a window.
// A click at about the point of the one before, within the toolkit's double-click time, would
// reach the window as the second half of a double click and not as a press: such a click waits
// until that time has passed since the one before.
inline void ClickAt(wxWindow* window, wxPoint client) {
  static wxStopWatch sinceLast;
  static wxPoint last(-1000, -1000);
  const wxPoint at = window->ClientToScreen(client);
  const int nearX = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X, window), 5);
  const int nearY = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_Y, window), 5);
  if (std::abs(at.x - last.x) <= nearX && std::abs(at.y - last.y) <= nearY) {
    const long pairing = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, window), 400) + 100;
    while (sinceLast.Time() < pairing) Pump(10);
  }
  wxUIActionSimulator sim;
  sim.MouseMove(at);
  Pump(60);
  sim.MouseClick();
  sinceLast.Start();
  last = at;
  Pump(60);
}

// Puts back the switches that the main window and the tests change.
inline void ResetProgramSwitches() {
  g_AppClosing = false;
  g_SafeMode = false;
  g_AutoNewTabActive = false;
  g_OpenNextPageInNewTab = false;
  g_ExportingBookHtml = 0;
  g_SplitScreen = false;
  g_DebugMode = false;
  g_CoEditorMode = false;
  g_LnkMode = 0;
  g_UserActivitySeen = false;
}

}  // namespace mainwin

template <class Dlg = CDi7Dlg>
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = WriteSampleLibrary(temp_.Path());
    userData_ = plat::JoinPath(lib_.program, kUserDataFolderName);
    ASSERT_TRUE(plat::RenameFile(lib_.userData, userData_));
    mainwin::ResetProgramSwitches();
  }
  void TearDown() override {
    if (dlg_) dlg_->Destroy();
    dlg_ = nullptr;
    mainwin::Pump(20);
    mainwin::ResetProgramSwitches();
  }

  // Makes and shows the main window; beforeInit runs between the constructor and start-up,
  // beforeShow between start-up and the window's showing.
  Dlg* StartWindow(const std::function<void(Dlg*)>& beforeInit = {}, const std::function<void(Dlg*)>& beforeShow = {}) {
    g_AppPaths = MakeAppPaths(lib_.program, ChooseUserDataFolder(lib_.program, temp_.Sub("docs")));
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", userData_ + "/Skins/");
    CommandLineWords words;
    words.direct = true;
    dlg_ = new Dlg(words);
    if (beforeInit) beforeInit(dlg_);
    EXPECT_TRUE(dlg_->CreateMainWindow());
    if (beforeShow) beforeShow(dlg_);
    dlg_->Show();
    mainwin::Pump(50);
    return dlg_;
  }

  // The same, then waits until the first pane's start page has loaded.
  Dlg* Start() {
    StartWindow();
    EXPECT_TRUE(WaitForPage(dlg_->GetPane(0), "his_temp")) << "the start page did not load";
    return dlg_;
  }

  // Waits until the pane's current view has loaded a page whose location holds part.
  bool WaitForPage(MyCTabCtrl* pane, const std::string& part, int ms = 15000) {
    return mainwin::WaitFor(
        [&] {
          CHHCtrl* v = mainwin::CurrentView(pane);
          return v && v->IsLoadDone(100000) && v->GetLocationURL().find(part) != std::string::npos;
        },
        ms);
  }

  // A real click on the book's item in the book tree.
  void ClickBook(int uniqueId) {
    wxTreeCtrl* tree = dlg_->BookTree();
    wxTreeItemId item(reinterpret_cast<void*>(GlobalFindBookByUniqueId(uniqueId)->treeItem));
    tree->EnsureVisible(item);
    mainwin::Pump(30);
    wxRect r;
    ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
    mainwin::ClickAt(tree, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }

  // Clicks the first link whose href begins with hrefStart and whose text holds text.
  void ClickLink(CHHCtrl* view, const std::string& hrefStart, const std::string& textUtf8) {
    std::string js =
        "(function(){var a=document.getElementsByTagName('a');for(var i=0;i<a.length;i++){"
        "var h=a[i].getAttribute('href')||'';if(h.indexOf('" +
        hrefStart + "')==0 && a[i].innerText.indexOf('" + textUtf8 +
        "')>=0){a[i].scrollIntoView();var r=a[i].getBoundingClientRect();"
        "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);}}return '';})()";
    std::string at = mainwin::Script(view, js);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(at.c_str(), "%d,%d", &x, &y), 2) << "no link " << hrefStart << " / " << at;
    mainwin::ClickAt(view->GetBrowser(), wxPoint(x, y));
  }

  TempFolder temp_;
  SampleLibrary lib_;
  std::string userData_;
  Dlg* dlg_ = nullptr;
};
