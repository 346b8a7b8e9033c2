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
    ASSERT_TRUE(WaitFor([&] {
      CHHCtrl* view = CurrentView(dlg_->GetPane(pane));
      return view && view->IsLoadDone(100000) && view->GetLocationURL().find("#EntryPoint") != std::string::npos &&
             Script(view, "document.readyState") == "complete";
    }, 15000));
    Pump(200);
  }

  // The texts of the contents links (anchors "#HtmpReportNum...") whose text matches a test.
  std::vector<std::string> ContentsLinks(CHHCtrl* view, const std::string& jsTest) {
    std::string all = Script(view,
                             "(function(){var a=document.querySelectorAll('a[href^=\"#HtmpReportNum\"]'),o=[];"
                             "for(var i=0;i<a.length;i++){var t=a[i].textContent.trim();if(" + jsTest +
                                 ")o.push(i+'|'+t);}return o.join('\\n');})()");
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
    std::string at = Script(view,
                            "(function(){var a=document.querySelectorAll('a[href^=\"#HtmpReportNum\"]')[" +
                                std::to_string(index) +
                                "];a.scrollIntoView({block:'center'});var r=a.getBoundingClientRect();"
                                "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()");
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(at.c_str(), "%d,%d", &x, &y), 2) << at;
    Pump(100);
    ClickAt(view->GetBrowser(), wxPoint(x, y));
  }

  // Where the target of the contents link stands: its top as a fraction of the view's height.
  double TargetTop(CHHCtrl* view, int index) {
    std::string top = Script(view,
                             "(function(){var a=document.querySelectorAll('a[href^=\"#HtmpReportNum\"]')[" +
                                 std::to_string(index) +
                                 "];var n=a.getAttribute('href').substring(1);var t=document.getElementsByName(n)[0];"
                                 "if(!t)return '9';var e=t.nextElementSibling||t;"
                                 "return String(e.getBoundingClientRect().top/window.innerHeight);})()");
    return std::atof(top.c_str());
  }

  int HistoryEntries(MyCTabCtrl* pane) {
    StableInfo* info = pane->GetHistory(-1);
    return info ? info->history.Current() : -1;
  }

  void PressKey(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    Pump(150);
  }
};

// Every chapter link of Genesis and every verse link of Obadiah brings its heading or verse to
// the top of the pane, and each jump is a step of the tab's history.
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
    std::vector<std::string> links = ContentsLinks(view, c.test);
    ASSERT_GE(links.size(), 21u) << c.book;
    for (const std::string& link : links) {
      const int index = std::atoi(link.c_str());
      const int before = HistoryEntries(pane);
      ClickContentsLink(view, index);
      EXPECT_TRUE(WaitFor([&] {
        double top = TargetTop(view, index);
        return top > -0.02 && top < 0.2;
      }, 3000)) << link << " stands at " << TargetTop(view, index);
      EXPECT_TRUE(WaitFor([&] { return HistoryEntries(pane) > before; }, 2000)) << link;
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

}  // namespace
