// Navigation in the main window on the sample library: a click in the tree, a link in the
// page, back and forward, tabs, panes and in-page commands clicked in a real page.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/BookContextMenu.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/PageCommandDispatcher.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookTable.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

class NavigationUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The book context menu is counted and closed without a choice.
    SetMainMenuTracker([this](const std::vector<MenuEntry>& menu) {
      for (const MenuEntry& e : menu)
        if (e.id == bookmenu::kUserComment) ++bookMenus_;
      return 0;
    });
  }
  void TearDown() override {
    SetMainMenuTracker({});
    MainWindowTest::TearDown();
  }

  int bookMenus_ = 0;
};

TEST_F(NavigationUi, TreeClickThenAHeadingLinkThenBack) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ASSERT_EQ(pane, dlg->GetPane(0));

  // 1. The book from the tree, in the current tab, at its entry point.
  EXPECT_FALSE(g_UserActivitySeen);
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"))
      << CurrentView(pane)->GetLocationURL() << " file " << pane->GetPage(-1)->pageFile << " title "
      << pane->GetTabTitle(-1) << " last " << CurrentView(pane)->GetLastURL() << " text "
      << PageText(CurrentView(pane)).substr(0, 60) << " browser "
      << plat::FromWx(CurrentView(pane)->GetBrowser()->GetCurrentURL());
  EXPECT_TRUE(g_UserActivitySeen);
  CHHCtrl* view = CurrentView(pane);
  EXPECT_EQ(pane->GetItemCount(), 1);
  EXPECT_EQ(pane->GetTabTitle(-1), H("בראשית"));
  EXPECT_NE(view->GetLocationURL().find("his_temp_"), std::string::npos) << view->GetLocationURL();
  ASSERT_TRUE(dlg->GetPaneBook(nullptr));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
  EXPECT_EQ(pane->GetPage(-1)->pageSource.book, GlobalFindBookByUniqueId(1001));
  EXPECT_NE(PageText(view).find(H("בראשית ברא אלהים")), std::string::npos);
  const std::string bookPage = view->GetLocationURL();

  // 2. The contents link of the second chapter moves the page to its heading.
  ClickLink(view, "#HtmpReportNum", "פרק ב");
  ASSERT_TRUE(WaitFor([&] { return view->GetLocationURL().find("#HtmpReportNum") != std::string::npos; }, 10000))
      << view->GetLocationURL();
  const std::string chapterPage = view->GetLocationURL();
  EXPECT_EQ(std::string(CutAnchor(chapterPage)), std::string(CutAnchor(bookPage)));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
  EXPECT_NE(PageText(view).find(H("ויכלו")), std::string::npos);
  // The heading's own link is a reference: it reaches the book's menu, no navigation.
  ClickLink(view, "#ספר בראשית - פרק", "פרק א");
  EXPECT_TRUE(WaitFor([&] { return bookMenus_ == 1; }, 5000));

  if (const char* shot = std::getenv("DI7_NAVIGATION_SHOT")) {
    Pump(300);
    wxExecute(wxString::Format("import -window root %s", shot), wxEXEC_SYNC);
  }

  // 3. Back: the page at its entry point again, still the same book in the same tab.
  ASSERT_TRUE(dlg->GoBack());
  std::string entries;
  if (StableInfo* record = pane->GetHistory(-1))
    for (int e = 0; e <= record->history.Last(); ++e)
      entries += std::to_string(e) + (e == record->history.Current() ? "* " : " ") + record->history.Location(e) + "\n";
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint")) << view->GetLocationURL() << "\n" << entries;
  EXPECT_EQ(pane->GetTabTitle(-1), H("בראשית"));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
  EXPECT_NE(PageText(CurrentView(pane)).find(H("בראשית ברא אלהים")), std::string::npos);
}

TEST_F(NavigationUi, BackAndForwardBetweenBooksInOneTab) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  ClickBook(1002);
  ASSERT_TRUE(WaitFor([&] { return dlg->GetPaneBook(nullptr) && dlg->GetPaneBook(nullptr)->uniqueId == 1002; }, 5000));
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(pane)).find(H("מאימתי")) != std::string::npos; }, 15000));
  EXPECT_EQ(pane->GetItemCount(), 1);
  EXPECT_EQ(pane->GetTabTitle(-1), H("משנה ברכות"));

  ASSERT_TRUE(dlg->GoBack());
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(pane)).find(H("בראשית ברא")) != std::string::npos; }, 15000));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
  EXPECT_EQ(pane->GetTabTitle(-1), H("בראשית"));
  ASSERT_TRUE(dlg->GoForward());
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(pane)).find(H("מאימתי")) != std::string::npos; }, 15000));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1002);
  EXPECT_FALSE(dlg->GoForward());
}

// Another page took the book's place in its tab (a search's results, say): a click on the book,
// still the one selected in the tree, opens it again.
TEST_F(NavigationUi, AClickOnTheSelectedBookOpensItAgain) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  const std::string other = plat::JoinPath(g_TempFolder, "other.htm");
  WriteBytes(other, "<html><body>another page</body></html>");
  dlg->Navigate(other, "other", false);
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(pane)).find("another page") != std::string::npos; }, 15000));
  ASSERT_EQ(dlg->BookTree()->GetSelection(),
            wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(1001)->treeItem)));
  ClickBook(1001);
  EXPECT_TRUE(
      WaitFor([&] { return PageText(CurrentView(pane)).find(H("בראשית ברא אלהים")) != std::string::npos; }, 15000));
  EXPECT_EQ(pane->GetTabTitle(-1), H("בראשית"));
}

TEST_F(NavigationUi, TheNextPageInANewTabOnceThenTheCurrentTab) {
  WriteBytes(plat::JoinPath(userData_, "UserConfig.txt"),
             "[General]\r\nEnableAutoNewTab=1\r\nCreateContentsOnNewPages2=0\r\n");
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ASSERT_EQ(pane->GetItemCount(), 2);  // the start page and "חדש*"
  g_OpenNextPageInNewTab = true;
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1002), nullptr, 0, -1, 0));
  EXPECT_FALSE(g_OpenNextPageInNewTab);
  ASSERT_EQ(pane->GetItemCount(), 3);
  EXPECT_EQ(pane->GetTabTitle(1), H("משנה ברכות"));  // before the new-page tab
  EXPECT_EQ(pane->GetTabTitle(2), NewTabTitle());
  EXPECT_EQ(pane->GetCurSel(), 1);
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001), nullptr, 0, -1, 0));
  EXPECT_EQ(pane->GetItemCount(), 3);
  EXPECT_EQ(pane->GetTabTitle(1), H("בראשית"));

  // Choosing the new-page tab shows what it offers; a page shown from it renames it and a
  // fresh new-page tab follows.
  pane->SetCurSel(2);
  wxCommandEvent sel(EVT_TAB_SELCHANGE, pane->GetId());
  sel.SetEventObject(pane);
  pane->GetEventHandler()->ProcessEvent(sel);
  ASSERT_TRUE(
      WaitFor([&] { return PageText(CurrentView(pane)).find(H("הצג בדפים חדשים")) != std::string::npos; }, 15000));
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1002), nullptr, 0, -1, 0));
  ASSERT_EQ(pane->GetItemCount(), 4);
  EXPECT_EQ(pane->GetTabTitle(2), H("משנה ברכות"));
  EXPECT_EQ(pane->GetTabTitle(3), NewTabTitle());
  // With the contents page on new pages, the next chosen new-page tab shows the contents page.
  g_CreateContentsOnNewPages = true;
  pane->SetCurSel(3);
  pane->GetEventHandler()->ProcessEvent(sel);
  EXPECT_TRUE(WaitFor(
      [&] { return PageText(CurrentView(pane)).find(H("ניתן להציג דף זה מכל מקום")) != std::string::npos; }, 15000));
}

TEST_F(NavigationUi, PanesAndFindingPages) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  // The split command shows the second pane; the inverted query then says false.
  if (g_SplitScreen) dlg->OnSplitOld();
  EXPECT_FALSE(g_SplitScreen);
  EXPECT_FALSE(lower->IsShown());
  EXPECT_TRUE(dlg->IsSecondPaneShown());
  dlg->OnSplitOld();
  EXPECT_TRUE(g_SplitScreen);
  EXPECT_TRUE(lower->IsShown());
  EXPECT_FALSE(dlg->IsSecondPaneShown());
  dlg->SetActivePane(lower);
  EXPECT_EQ(dlg->GetActivePane(), lower);
  EXPECT_EQ(GlobalGetActivePane(), lower);
  dlg->OnSelectTags(0);
  EXPECT_EQ(dlg->GetActivePane(), upper);

  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001), nullptr, 0, -1, 0));
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001), nullptr, 1, -1, 0));
  MyCTabCtrl* found = nullptr;
  int tab = -1;
  ASSERT_TRUE(dlg->FindPageByTitle(H("בראשית"), false, &found, &tab));
  EXPECT_EQ(found, lower);
  EXPECT_EQ(tab, 0);
  ASSERT_TRUE(dlg->FindPageByBookId(1001, true, &found, &tab));
  EXPECT_EQ(found, lower);
  EXPECT_EQ(dlg->GetActivePane(), lower);
  int ids[CDi7Dlg::kMaxPaneBookIds];
  EXPECT_EQ(dlg->GetPaneBookIds(upper, ids), 1);
  EXPECT_EQ(ids[0], 1001);
  EXPECT_FALSE(dlg->FindPageByBookId(1002, false));

  // Hiding the second pane makes the first one active again.
  dlg->ShowSecondPane();
  EXPECT_FALSE(g_SplitScreen);
  EXPECT_EQ(dlg->GetActivePane(), upper);
}

TEST_F(NavigationUi, NothingIsShownWhileAPageIsExported) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  const std::string before = pane->GetPage(-1)->pageFile;
  g_ExportingBookHtml = 1;
  EXPECT_EQ(dlg->Navigate(plat::JoinPath(g_TempFolder, "x.htm"), "x", true), "");
  EXPECT_EQ(pane->GetItemCount(), 1);
  EXPECT_EQ(pane->GetTabTitle(-1), H("ברוכים הבאים"));
  EXPECT_EQ(pane->GetPage(-1)->pageFile, before);
  g_ExportingBookHtml = 0;
  // Otherwise the entry point is added to a URL without an anchor.
  WriteBytes(plat::JoinPath(g_TempFolder, "x.htm"), "<html><body>x</body></html>");
  std::string shown = dlg->Navigate(plat::JoinPath(g_TempFolder, "x.htm"), "x", true);
  EXPECT_NE(shown.find("#EntryPoint"), std::string::npos) << shown;
  EXPECT_EQ(pane->GetTabTitle(-1), "x");
}

TEST_F(NavigationUi, RefreshKeepsTheScrollPosition) {
  // A long book, so that the page scrolls.
  std::string text = "&UniqueId=1050\r\n$ " + H("ארוך") + "\r\n";
  for (int i = 0; i < 400; ++i) text += H("שורה ארוכה של טקסט") + " " + std::to_string(i) + "\r\n";
  WriteBytes(lib_.Book("01_תנך/ארוך.txt"), text);
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1050), nullptr, 0, -1, 0));
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  CHHCtrl* view = CurrentView(pane);
  view->SetScrollTop(1500);
  ASSERT_TRUE(WaitFor([&] { return view->GetScrollTop() >= 1400; }, 5000));
  const int before = view->GetScrollTop();
  view->StartLoadWait();
  dlg->RefreshActivePage(1);
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  EXPECT_TRUE(WaitFor([&] { return view->GetScrollTop() == before; }, 5000)) << view->GetScrollTop() << " " << before;
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1050);
}

TEST_F(NavigationUi, BadCommandsClickedInAPageAreRefusedWithoutHarm) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  CHHCtrl* view = CurrentView(pane);
  // The page lies in the program's temporary folder, so its links may issue commands.
  std::string page = plat::JoinPath(g_TempFolder, "commands.htm");
  std::string body = "<html><head><meta charset=\"windows-1255\"></head><body>";
  body += "<a id=long href=\"#bm:" + std::string(2600, 'x') + "!\">long</a><br>";
  // Raw bytes that Windows-1255 leaves undefined: whatever the browser makes of them, no
  // owner gets them.
  body += "<a id=bytes href=\"#bm:\xFF\xDB!\">bytes</a><br>";
  body += "<a id=unknown href=\"#zz_unknown_prefix!\">unknown</a><br>";
  body += "<a id=daily href=\"#xdaily_y!\">daily</a><br>";
  body += "</body></html>";
  WriteBytes(page, body);
  view->StartLoadWait();
  pane->ShowPage(page, -1);
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  const std::string before = view->GetLocationURL();
  for (const char* id : {"long", "bytes", "unknown", "daily"}) {
    Script(view, std::string("document.getElementById('") + id + "').click(); 'ok'");
    Pump(150);
  }
  // The daily-learning handler took the last command and found nothing in it to do: the
  // settings of daily learning stay as they were.
  const std::string daily = g_DailyLearningConfig.SaveToText();
  ASSERT_TRUE(WaitFor([&] { return dlg->LastPageCommand() == "xdaily_y"; }, 5000));
  EXPECT_EQ(g_DailyLearningConfig.SaveToText(), daily);
  std::vector<std::string> calls = dlg->PageCommandCalls();
  for (const std::string& c : calls) EXPECT_EQ(c.find("OnDailyLearningCommand"), std::string::npos) << c;
  // The unknown prefix is a reference: the book's menu came up for it.
  EXPECT_EQ(bookMenus_, 1);
  // The long command reached nobody; the bytes arrived, if at all, as Windows-1255 text.
  for (const std::string& c : calls) {
    EXPECT_LT(c.size(), 100u);
    EXPECT_TRUE(IsAcceptablePageCommand(c)) << c;
  }
  // The page is still there and the window still works.
  EXPECT_EQ(view->GetLocationURL(), before);
  EXPECT_TRUE(dlg->IsShown());
}

}  // namespace
