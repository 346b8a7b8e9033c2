// What a reader meets in the main window on the full sample library (scripts/make-sample-library):
// contents links that jump and are remembered, the window's keys with the focus in a page, the
// pane clicked becoming the active one, the tab menu's "close the others", the top verse kept
// when a pane changes size, the browser's own menu kept out of the page and new tabs showing
// the start page. Every click and key is a real one through the X server.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

constexpr int kGenesis = 721;
constexpr int kObadiah = 738;
constexpr int kExodus = 722;
constexpr int kSamuel1 = 728;

class ReadingUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
    ASSERT_TRUE(plat::FolderExists(samples + "/Books")) << "no sample library (scripts/make-sample-library)";
    // A program folder of the test's own that reads the sample books where they are.
    lib_.program = temp_.Sub("prog");
    ASSERT_TRUE(plat::MakeFolders(lib_.program));
    for (const char* name : {"Config.txt", "BooksConfig.txt", "BooksList.txt"})
      ASSERT_TRUE(plat::CopyFile(samples + "/" + name, lib_.program + "/" + name));
    ASSERT_EQ(std::system(("ln -s '" + samples + "/Books' '" + lib_.program + "/Books'").c_str()), 0);
    userData_ = plat::JoinPath(lib_.program, kUserDataFolderName);
    ASSERT_TRUE(plat::MakeFolders(userData_));
    lib_.userData = userData_;
    ResetProgramSwitches();
  }

  // Opens a book in a pane through the renderer and waits for its text.
  void Open(int uniqueId, int pane = 0) {
    std::string shown;
    BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
    ASSERT_NE(book, nullptr) << uniqueId;
    ASSERT_TRUE(RenderBook(shown, book, nullptr, pane, -1, 0));
    ASSERT_TRUE(WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(pane));
          return view && view->IsLoadDone(100000) && view->GetLocationURL().find("#EntryPoint") != std::string::npos &&
                 Script(view, "document.readyState") == "complete";
        },
        15000));
    Pump(200);
  }

  // The texts of the contents links (anchors "#HtmpReportNum...") whose text matches a test.
  std::vector<std::string> ContentsLinks(CHHCtrl* view, const std::string& jsTest) {
    std::string all = Script(view,
                             "(function(){var a=document.querySelectorAll('a[href^=\"#HtmpReportNum\"]'),o=[];"
                             "for(var i=0;i<a.length;i++){var t=a[i].textContent.trim();if(" +
                                 jsTest + ")o.push(i+'|'+t);}return o.join('\\n');})()");
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < all.size()) {
      std::size_t end = all.find('\n', pos);
      if (end == std::string::npos) end = all.size();
      out.push_back(all.substr(pos, end - pos));
      pos = end + 1;
    }
    return out;
  }

  // Clicks the contents link of that index (scrolled into view first) with the mouse.
  void ClickContentsLink(CHHCtrl* view, int index) {
    const std::string js = "(function(){var a=document.querySelectorAll('a[href^=\"#HtmpReportNum\"]')[" +
                           std::to_string(index) +
                           "];a.scrollIntoView({block:'center'});var r=a.getBoundingClientRect();"
                           "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()";
    std::string at;
    int x = 0, y = 0;
    // On a busy machine the page may still be settling: the place is read until it is there.
    ASSERT_TRUE(WaitFor(
        [&] {
          at = Script(view, js);
          return std::sscanf(at.c_str(), "%d,%d", &x, &y) == 2;
        },
        10000))
        << at;
    Pump(100);
    ClickAt(view->GetBrowser(), wxPoint(x, y));
  }

  // Where the target of the contents link stands: its top as a fraction of the view's height.
  double TargetTop(CHHCtrl* view, int index) {
    std::string top = Script(
        view, "(function(){var a=document.querySelectorAll('a[href^=\"#HtmpReportNum\"]')[" + std::to_string(index) +
                  "];var n=a.getAttribute('href').substring(1);var t=document.getElementsByName(n)[0];"
                  "if(!t)return '9';var e=t.nextElementSibling||t;"
                  "return String(e.getBoundingClientRect().top/window.innerHeight);})()");
    return std::atof(top.c_str());
  }

  int HistoryEntries(MyCTabCtrl* pane) {
    StableInfo* info = pane->GetHistory(-1);
    return info ? info->history.Current() : -1;
  }

  // The middle of a tab's title, in the strip's coordinates.
  static wxPoint TabPoint(MyCTabCtrl* pane, int tab) {
    TabRect r;
    EXPECT_TRUE(pane->GetItemRect(tab, r));
    return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A point within the page text of a pane's view.
  static void ClickInPage(MyCTabCtrl* pane) {
    CHHCtrl* view = CurrentView(pane);
    wxSize size = view->GetBrowser()->GetClientSize();
    ClickAt(view->GetBrowser(), wxPoint(size.x / 2, size.y / 2));
  }
  std::vector<std::string> Titles(MyCTabCtrl* pane) {
    std::vector<std::string> out;
    for (int i = 0; i < pane->GetItemCount(); ++i) out.push_back(pane->GetTabTitle(i));
    return out;
  }

  void PressKey(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    Pump(150);
  }
};

// Chapter links of Genesis (headings) and verse links of Obadiah (anchors inside running text)
// bring their heading or verse to the top of the pane, and each jump is a step of the tab's
// history. Of each book's links the first two, one in the middle and the last two are clicked:
// the start of the text, a place inside it and the places near its end, which only reach the
// top through the room below the text.
TEST_F(ReadingUi, ContentsLinksJumpToTheirPlaceAndAreRemembered) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetPane(0);
  const struct {
    int book;
    const char* test;  // which contents links to click
  } cases[] = {
      {kGenesis, "t.indexOf('\u05e4\u05e8\u05e7-')>=0"},  // "פרק-": the chapters
      {kObadiah, "t.charAt(0)=='{'"},                     // the verses
  };
  for (const auto& c : cases) {
    Open(c.book);
    CHHCtrl* view = CurrentView(pane);
    const std::vector<std::string> all = ContentsLinks(view, c.test);
    ASSERT_GE(all.size(), 21u) << c.book;
    const std::size_t n = all.size();
    const std::vector<std::string> links = {all[0], all[1], all[n / 2], all[n - 2], all[n - 1]};
    for (const std::string& link : links) {
      const int index = std::atoi(link.c_str());
      const int before = HistoryEntries(pane);
      ClickContentsLink(view, index);
      EXPECT_TRUE(WaitFor(
          [&] {
            double top = TargetTop(view, index);
            return top > -0.02 && top < 0.2;
          },
          10000))
          << link << " stands at " << TargetTop(view, index);
      EXPECT_TRUE(WaitFor([&] { return HistoryEntries(pane) > before; }, 10000)) << link;
      EXPECT_EQ(dlg->GetPaneBook(pane)->uniqueId, c.book);
    }
  }
}

// A program folder named with a blank, '#', '%', '?' and Hebrew letters shows its pages.
TEST_F(ReadingUi, PagesShowFromAFolderNamedWithUrlCharacters) {
  const std::string moved = temp_.Sub("תכנית prog space #1 100% a?b");
  ASSERT_TRUE(plat::RenameFile(lib_.program, moved));
  lib_.program = moved;
  userData_ = plat::JoinPath(moved, kUserDataFolderName);
  lib_.userData = userData_;
  CDi7Dlg* dlg = Start();
  CHHCtrl* view = CurrentView(dlg->GetPane(0));
  EXPECT_NE(PageText(view).find(H("ברוכים הבאים")), std::string::npos) << PageText(view);
  ClickBook(kGenesis);
  EXPECT_TRUE(WaitFor([&] { return PageText(CurrentView(dlg->GetPane(0))).find(H("בראשית ברא")) != std::string::npos; },
                      15000));
  EXPECT_NE(CurrentView(dlg->GetPane(0))->GetLocationURL().find("#EntryPoint"), std::string::npos);
}

// With the focus in a page (a click in its text), the window's keys still work.
TEST_F(ReadingUi, TheWindowsKeysWorkWithTheFocusInAPage) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetPane(0);
  Open(kGenesis);
  Open(kExodus);
  ClickInPage(pane);
  ASSERT_EQ(dlg->GetPaneBook(pane)->uniqueId, kExodus);
  // Back and forward in the tab's history.
  PressKey(WXK_LEFT, wxMOD_ALT);
  EXPECT_TRUE(WaitFor([&] { return dlg->GetPaneBook(pane) && dlg->GetPaneBook(pane)->uniqueId == kGenesis; }, 5000));
  ClickInPage(pane);
  PressKey(WXK_RIGHT, wxMOD_ALT);
  EXPECT_TRUE(WaitFor([&] { return dlg->GetPaneBook(pane) && dlg->GetPaneBook(pane)->uniqueId == kExodus; }, 5000));
  // Keys of the key table whose calls are recorded when no tool is installed.
  ClickInPage(pane);
  // Escape in the page stops a search (none runs here): it records nothing and closes nothing.
  const std::size_t beforeEscape = dlg->PageCommandCalls().size();
  PressKey(WXK_ESCAPE, wxMOD_NONE);
  Pump(200);
  EXPECT_EQ(dlg->PageCommandCalls().size(), beforeEscape);
  EXPECT_TRUE(dlg->IsShown());
  int studyKind = -1;
  dlg->dayInfoStudyOpened = [&](int kind, int) { studyKind = kind; };
  PressKey('4', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return studyKind == 3; }, 3000));
  dlg->dayInfoStudyOpened = nullptr;
  // Ctrl+Z: the library contents page in the pane's tab.
  ClickInPage(pane);
  PressKey('z', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return pane->GetTabTitle(-1) == H("תוכן המאגר"); }, 3000));
}

// A click in a pane's page or on its tab makes that pane the active one: the next book chosen
// in the tree opens there.
TEST_F(ReadingUi, AClickInAPaneMakesItTheActiveOne) {
  CDi7Dlg* dlg = Start();
  if (!g_SplitScreen) dlg->OnSplitOld();
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  ASSERT_TRUE(WaitForPage(lower, "his_temp"));
  ASSERT_EQ(lower->GetItemCount(), 1);
  const struct {
    const char* how;
    std::function<void()> click;
  } clicks[] = {
      {"in the page", [&] { ClickInPage(lower); }},
      {"on its only tab", [&] { ClickAt(lower, TabPoint(lower, 0)); }},
  };
  for (const auto& c : clicks) {
    dlg->SetActivePane(upper);
    c.click();
    EXPECT_TRUE(WaitFor([&] { return dlg->GetActivePane() == lower; }, 2000)) << c.how;
  }
  ClickBook(kGenesis);
  EXPECT_TRUE(WaitFor([&] { return dlg->GetPaneBook(lower) && dlg->GetPaneBook(lower)->uniqueId == kGenesis; }, 10000));
  EXPECT_TRUE(dlg->GetPaneBook(upper) == nullptr);
}

// "Close the other tabs" on the first of three tabs leaves that tab (and, when new tabs are
// kept at the end, the new-tab tab).
TEST_F(ReadingUi, ClosingTheOtherTabsKeepsTheTabClicked) {
  for (bool keepNewTab : {false, true}) {
    SCOPED_TRACE(keepNewTab ? "with the new-tab tab" : "without it");
    if (dlg_) dlg_->Destroy();
    dlg_ = nullptr;
    Pump(50);
    ResetProgramSwitches();
    g_AutoNewTabActive = keepNewTab;
    CDi7Dlg* dlg = Start();
    MyCTabCtrl* pane = dlg->GetPane(0);
    Open(kSamuel1);
    for (int book : {kGenesis, kExodus}) {
      g_OpenNextPageInNewTab = true;
      Open(book);
    }
    const std::vector<std::string> before = Titles(pane);
    ASSERT_GE(before.size(), 3u);
    ASSERT_EQ(before[0], H("שמואל א"));
    MainMenuTracker old = SetMainMenuTracker([](const std::vector<MenuEntry>&) { return maincmd::kCloseOtherTabs; });
    wxUIActionSimulator sim;
    sim.MouseMove(pane->ClientToScreen(TabPoint(pane, 0)));
    Pump(60);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump(200);
    SetMainMenuTracker(old);
    // Besides it at most the new-tab tab, and only where new tabs are kept at the end.
    std::vector<std::string> left = Titles(pane);
    if (keepNewTab && left.size() == 2 && left[1] == NewTabTitle()) left.pop_back();
    EXPECT_EQ(left, std::vector<std::string>{H("שמואל א")});
    EXPECT_EQ(pane->GetCurSel(), 0);
    EXPECT_EQ(dlg->GetPaneBook(pane)->uniqueId, kSamuel1);
  }
}

// The browser's own menu does not come up in a page: a right click and the keys that would
// choose its "Back" leave the page, the tab and its history as they were.
TEST_F(ReadingUi, TheBrowsersOwnMenuDoesNotChangeThePage) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetPane(0);
  Open(kGenesis);
  Open(kExodus);
  CHHCtrl* view = CurrentView(pane);
  const std::string location = view->GetLocationURL();
  const int entries = HistoryEntries(pane);
  wxSize size = view->GetBrowser()->GetClientSize();
  wxUIActionSimulator sim;
  sim.MouseMove(view->GetBrowser()->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
  Pump(60);
  sim.MouseClick(wxMOUSE_BTN_RIGHT);
  Pump(300);
  sim.Char(WXK_DOWN);
  sim.Char(WXK_RETURN);
  Pump(1000);
  EXPECT_EQ(view->GetLocationURL(), location);
  EXPECT_NE(PageText(view).find(H("ואלה שמות")), std::string::npos);
  EXPECT_EQ(dlg->GetPaneBook(pane)->uniqueId, kExodus);
  EXPECT_EQ(HistoryEntries(pane), entries);
}

// A new tab shows the start page its title names.
TEST_F(ReadingUi, ANewTabShowsTheStartPage) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetPane(0);
  Open(kGenesis);
  const int tabs = pane->GetItemCount();
  MainMenuTracker old = SetMainMenuTracker([](const std::vector<MenuEntry>&) { return maincmd::kNewTab; });
  dlg->ShowTabMenu(pane, 0, wxDefaultPosition);
  SetMainMenuTracker(old);
  ASSERT_EQ(pane->GetItemCount(), tabs + 1);
  EXPECT_EQ(pane->GetTabTitle(-1), H("ברוכים הבאים"));
  EXPECT_TRUE(WaitFor([&] { return PageText(CurrentView(pane)).find(H("ברוכים הבאים")) != std::string::npos; }, 10000))
      << "the new tab shows: " << PageText(CurrentView(pane));
}

// The verse at the top of a pane stays there when the pane changes size: the right panel
// hidden (a real click on its check box) and shown again.
TEST_F(ReadingUi, TheTopOfThePageStaysWhenThePaneChangesSize) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetPane(0);
  Open(kGenesis);
  CHHCtrl* view = CurrentView(pane);
  // Chapter 3 at the top, as the reader scrolled it there.
  const std::string heading = "document.getElementsByName('HtmpReportNum0002_L2')[0]";
  Script(view, heading + ".scrollIntoView(true)");
  Pump(300);
  auto top = [&] { return std::atof(Script(view, "String(" + heading + ".getBoundingClientRect().top)").c_str()); };
  ASSERT_LT(std::abs(top()), 3.0);
  wxCheckBox* hide = dlg->HideRightPanelBox();
  ASSERT_NE(hide, nullptr);
  const int width = view->GetBrowser()->GetClientSize().x;
  for (bool hidden : {true, false}) {
    ClickAt(hide, wxPoint(8, hide->GetClientSize().y / 2));
    ASSERT_TRUE(WaitFor([&] { return dlg->IsRightPanelShown() != hidden; }, 3000)) << hidden;
    ASSERT_TRUE(WaitFor([&] { return (view->GetBrowser()->GetClientSize().x != width) == hidden; }, 3000));
    Pump(500);
    EXPECT_LT(std::abs(top()), 3.0) << (hidden ? "hidden" : "shown again");
  }
}

}  // namespace
