// The main window's mouse on its tab strips and its tree, with real mouse events on the
// sample library: close icons, dragging tabs within a pane and into the other one (the page
// keeps its history), the tab menu's hook, hover, Escape, the drop marker, tree items dropped
// onto the contents page, and pages that stay loaded while the panes are laid out.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookTable.h"
#include "personal/ContentsElements.h"
#include "personal/UserContents.h"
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

std::vector<std::string> Titles(MyCTabCtrl* pane) {
  std::vector<std::string> out;
  for (int i = 0; i < pane->GetItemCount(); ++i) out.push_back(pane->GetTabTitle(i));
  return out;
}

// Points of a tab in its strip's client coordinates.
wxRect ItemRect(MyCTabCtrl* pane, int tab) {
  TabRect r;
  EXPECT_TRUE(pane->GetItemRect(tab, r)) << tab;
  return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
// The middle of the close icon as the tab is drawn now.
wxPoint CloseIconPoint(MyCTabCtrl* pane, int tab) {
  TabRect drawn;
  EXPECT_TRUE(pane->GetDrawnRect(tab, drawn));
  return wxPoint(drawn.left + 3 + kTabIconHitSize / 2, drawn.top + 3 + kTabIconHitSize / 2);
}
// On the tab, clear of its icon.
wxPoint TitlePoint(MyCTabCtrl* pane, int tab) {
  wxRect r = ItemRect(pane, tab);
  return wxPoint(r.GetRight() - 6, r.y + r.height / 2);
}
// The half of a tab toward the strip's last tab (the left half: the strips run right to left).
wxPoint AfterHalf(MyCTabCtrl* pane, int tab) {
  wxRect r = ItemRect(pane, tab);
  return wxPoint(pane->IsRightToLeft() ? r.x + 4 : r.GetRight() - 4, r.y + r.height / 2);
}
// Just inside the edge of a tab toward the strip's first tab.
wxPoint BeforeEdge(MyCTabCtrl* pane, int tab) {
  wxRect r = ItemRect(pane, tab);
  return wxPoint(pane->IsRightToLeft() ? r.GetRight() - 3 : r.x + 3, r.y + 8);
}

class TabsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The program's tab icons, so that a screenshot shows them.
    std::string pics = plat::JoinPath(lib_.program, "pics");
    plat::MakeFolders(pics);
    for (const char* set : {"Cancel", "Wait", "Empty"})
      for (int i = 1; i <= 4; ++i) {
        std::string name = std::string(set) + "Icon" + std::to_string(i) + ".ico", data;
        if (plat::ReadFile(std::string(DI7_SOURCE_DIR) + "/samples/pics/" + name, data))
          WriteBytes(plat::JoinPath(pics, name), data);
      }
  }
  void TearDown() override {
    if (HasFailure()) Shot("failure");
    wxUIActionSimulator().MouseUp();
    MainWindowTest::TearDown();
  }

  CDi7Dlg* Start(const std::string& userConfig = "[General]\r\nSplitScreen=1\r\n") {
    WriteBytes(plat::JoinPath(userData_, "UserConfig.txt"), userConfig);
    StartWindow();
    dlg_->Raise();
    EXPECT_TRUE(WaitForPage(dlg_->GetPane(0), "his_temp")) << "the start page did not load";
    return dlg_;
  }

  // Tabs with the titles given, added at the end of the pane (before "חדש*").
  void AddTabs(MyCTabCtrl* pane, std::initializer_list<const char*> titles) {
    for (const char* t : titles) ASSERT_TRUE(pane->AddTab(H(t), {}, nullptr, -1, true, true));
    dlg_->EnsureNewPageTab();
    Pump(60);
  }

  void MoveTo(wxPoint screen) {
    sim_.MouseMove(screen);
    Pump(40);
  }
  void Click(wxWindow* w, wxPoint client) {
    MoveTo(w->ClientToScreen(client));
    sim_.MouseClick();
    Pump(80);
  }
  // Presses at a point of a window and moves, in steps, to a screen point, the button held.
  void PressAndMove(wxWindow* w, wxPoint client, wxPoint toScreen) {
    wxPoint from = w->ClientToScreen(client);
    MoveTo(from);
    sim_.MouseDown();
    Pump(60);
    for (int step = 1; step <= 6; ++step) MoveTo(from + (toScreen - from) * step / 6);
    Pump(60);
  }
  void Release() {
    sim_.MouseUp();
    Pump(80);
  }
  void Drag(wxWindow* w, wxPoint client, wxPoint toScreen) {
    PressAndMove(w, client, toScreen);
    Release();
  }

  // The screen, for looking at (DI7_TABS_SHOT names a folder).
  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("DI7_TABS_SHOT"))
      wxExecute(wxString::Format("import -window root %s/%s.png", folder, name.c_str()), wxEXEC_SYNC);
  }

  wxUIActionSimulator sim_;
};

TEST_F(TabsUi, FifteenTabsRunRightToLeftAndEveryOneCanBeReached) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  AddTabs(upper, {"שמואל א", "בראשית", "שמות", "ויקרא", "במדבר", "דברים", "יהושע", "שופטים", "שמואל ב", "מלכים א",
                  "מלכים ב", "ישעיה", "ירמיה", "יחזקאל", "הושע"});
  const int width = upper->GetClientSize().x;
  const int last = upper->GetItemCount() - 1;
  // The first tab stands at the right, the later ones to its left.
  upper->SetCurSel(1);
  upper->Refresh();
  Pump(100);
  EXPECT_GT(ItemRect(upper, 0).x, ItemRect(upper, 1).x);
  EXPECT_GE(ItemRect(upper, 0).GetRight(), width - 8);
  // The new tab selected: it is in view, the first tabs are not, and the arrows are there.
  upper->SetCurSel(last - 1);
  upper->Refresh();
  Pump(100);
  ASSERT_TRUE(upper->HasScrollArrows());
  TabRect toFirst = upper->ScrollArrowRect(false);
  EXPECT_GE(ItemRect(upper, last - 1).x, toFirst.right);
  EXPECT_GT(ItemRect(upper, 0).x, width);
  Shot("many-tabs");
  // Clicks on the arrow toward the first tab bring it back; a click on it then selects it.
  for (int n = 0; n < 40 && ItemRect(upper, 0).GetRight() >= width; ++n)
    Click(upper, wxPoint((toFirst.left + toFirst.right) / 2, 12));
  wxRect first = ItemRect(upper, 0);
  ASSERT_LT(first.GetRight(), width);
  EXPECT_EQ(upper->GetCurSel(), last - 1);
  Shot("many-tabs-scrolled");
  Click(upper, TitlePoint(upper, 0));
  EXPECT_EQ(upper->GetCurSel(), 0);
  EXPECT_EQ(upper->GetTabTitle(0), H("ברוכים הבאים"));
  // And back to the last ones through the other arrow.
  TabRect toLast = upper->ScrollArrowRect(true);
  for (int n = 0; n < 40 && ItemRect(upper, last).x < toFirst.right; ++n)
    Click(upper, wxPoint((toLast.left + toLast.right) / 2, 12));
  EXPECT_GE(ItemRect(upper, last).x, toFirst.right);
  Click(upper, TitlePoint(upper, last - 1));
  EXPECT_EQ(upper->GetCurSel(), last - 1);
}

TEST_F(TabsUi, TheCloseIconClosesItsTab) {
  CDi7Dlg* dlg = Start("[General]\r\nSplitScreen=1\r\nEnableAutoNewTab=1\r\n");
  MyCTabCtrl* pane = dlg->GetPane(0);
  AddTabs(pane, {"א", "ב"});
  ASSERT_EQ(Titles(pane), (std::vector<std::string>{H("ברוכים הבאים"), H("א"), H("ב"), NewTabTitle()}));
  ASSERT_EQ(pane->GetCurSel(), 2);
  TabPage* second = pane->GetPage(2);

  // A click on a tab beside its icon selects it and closes nothing.
  Click(pane, TitlePoint(pane, 1));
  EXPECT_EQ(pane->GetItemCount(), 4);
  EXPECT_EQ(pane->GetCurSel(), 1);

  // A click on the icon of a tab that is not the current one closes that tab.
  Click(pane, CloseIconPoint(pane, 0));
  ASSERT_EQ(Titles(pane), (std::vector<std::string>{H("א"), H("ב"), NewTabTitle()}));
  EXPECT_EQ(pane->GetPage(1), second);
  EXPECT_FALSE(g_TabPressed);

  // Closing the last tabs leaves the new-page tab, which has no close icon.
  Click(pane, CloseIconPoint(pane, 1));
  Click(pane, CloseIconPoint(pane, 0));
  ASSERT_EQ(Titles(pane), (std::vector<std::string>{NewTabTitle()}));
  EXPECT_EQ(pane->CloseIconAt(CloseIconPoint(pane, 0)), -1);
  Click(pane, CloseIconPoint(pane, 0));
  EXPECT_EQ(Titles(pane), (std::vector<std::string>{NewTabTitle()}));
  // The other pane was not touched.
  EXPECT_EQ(dlg->GetPane(1)->GetItemCount(), 2);
}

TEST_F(TabsUi, PressingTheIconAndLeavingItClosesNothing) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetPane(0);
  AddTabs(pane, {"א", "ב"});
  PressAndMove(pane, CloseIconPoint(pane, 1), pane->ClientToScreen(TitlePoint(pane, 1)));
  EXPECT_TRUE(g_TabPressed);
  Release();
  EXPECT_FALSE(g_TabPressed);
  EXPECT_EQ(pane->GetItemCount(), 3);
}

TEST_F(TabsUi, DraggingATabAlongItsStripMovesIt) {
  CDi7Dlg* dlg = Start("[General]\r\nSplitScreen=1\r\nEnableAutoNewTab=1\r\n");
  MyCTabCtrl* pane = dlg->GetPane(0);
  AddTabs(pane, {"א", "ב"});
  TabPage* moved = pane->GetPage(0);
  StableInfo* history = pane->GetHistory(0);
  ASSERT_TRUE(history);

  // The first tab over the after half of the new-page tab: the marker stands at its before
  // edge, since nothing goes after it.
  PressAndMove(pane, TitlePoint(pane, 0), pane->ClientToScreen(AfterHalf(pane, 3)));
  EXPECT_TRUE(g_TabPressed);
  EXPECT_EQ(g_TabDropTarget, pane);
  EXPECT_EQ(g_TabDropIndex, 3);
  EXPECT_FALSE(g_TabDropMarker);
  // Then over the after half of "ב": at its after edge. Dropped there, after "ב".
  MoveTo(pane->ClientToScreen(AfterHalf(pane, 2)));
  EXPECT_EQ(g_TabDropIndex, 2);
  EXPECT_TRUE(g_TabDropMarker);
  Release();
  ASSERT_EQ(Titles(pane), (std::vector<std::string>{H("א"), H("ב"), H("ברוכים הבאים"), NewTabTitle()}));
  EXPECT_EQ(pane->GetPage(2), moved);
  EXPECT_EQ(pane->GetCurSel(), 2);
  EXPECT_EQ(pane->GetHistory(2), history);
  EXPECT_EQ(history->page, moved);
  EXPECT_EQ(g_TabDropTarget, nullptr);
  EXPECT_EQ(g_TabDropIndex, -1);
  EXPECT_FALSE(g_TabPressed);
  // Its view is the one on show, and still has its page.
  CHHCtrl* view = moved->GetView();
  EXPECT_TRUE(pane->GetRect().Contains(view->GetRect().GetTopLeft()));
  EXPECT_NE(PageText(view).find(H("ברוכים הבאים")), std::string::npos);

  // Back to the front: onto the before half of "א".
  Drag(pane, TitlePoint(pane, 2), pane->ClientToScreen(BeforeEdge(pane, 0)));
  EXPECT_EQ(Titles(pane), (std::vector<std::string>{H("ברוכים הבאים"), H("א"), H("ב"), NewTabTitle()}));
  EXPECT_EQ(pane->GetHistory(0), history);

  // The new-page tab is not dragged.
  Drag(pane, TitlePoint(pane, 3), pane->ClientToScreen(TitlePoint(pane, 0)));
  EXPECT_EQ(Titles(pane).back(), NewTabTitle());
  EXPECT_EQ(pane->GetItemCount(), 4);
}

TEST_F(TabsUi, DraggingATabOntoTheOtherPaneMovesItsPageAndHistory) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  ASSERT_TRUE(lower->IsShownOnScreen());
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001), nullptr, 0, -1, 0));
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(upper)).find(H("בראשית ברא")) != std::string::npos; }, 15000));
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1002), nullptr, 0, -1, 0));
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(upper)).find(H("מאימתי")) != std::string::npos; }, 15000));
  AddTabs(upper, {"א"});
  upper->SetCurSel(0);
  upper->LayoutPages();
  Pump(60);
  TabPage* moved = upper->GetPage(0);
  ASSERT_EQ(upper->GetTabTitle(0), H("משנה ברכות"));
  const int lowerTabs = lower->GetItemCount();

  // Dropped anywhere on the lower pane's page: the end of its tabs.
  wxRect page = lower->GetPageRect();
  Drag(upper, TitlePoint(upper, 0), dlg->ClientToScreen(page.GetPosition() + wxPoint(page.width / 2, page.height / 2)));
  ASSERT_EQ(lower->GetItemCount(), lowerTabs + 1);
  EXPECT_EQ(lower->GetPage(lowerTabs), moved);
  EXPECT_EQ(lower->GetCurSel(), lowerTabs);
  EXPECT_EQ(dlg->GetActivePane(), lower);
  EXPECT_EQ(Titles(upper), (std::vector<std::string>{H("א")}));
  ASSERT_TRUE(dlg->GetPaneBook(lower));
  EXPECT_EQ(dlg->GetPaneBook(lower)->uniqueId, 1002);
  CHHCtrl* view = moved->GetView();
  EXPECT_TRUE(lower->GetRect().Contains(view->GetRect().GetTopLeft()));
  EXPECT_NE(PageText(view).find(H("מאימתי")), std::string::npos);

  // Its history came along: back shows the first book in the lower pane.
  ASSERT_TRUE(dlg->GoBack());
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(lower)).find(H("בראשית ברא")) != std::string::npos; }, 15000));
  EXPECT_EQ(lower->GetPage(-1), moved);
  EXPECT_EQ(lower->GetTabTitle(-1), H("בראשית"));
  EXPECT_EQ(dlg->GetPaneBook(lower)->uniqueId, 1001);
  ASSERT_TRUE(dlg->GoForward());
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(lower)).find(H("מאימתי")) != std::string::npos; }, 15000));

  // And back up, in front of the upper pane's first tab; a new visit is recorded there.
  Drag(lower, TitlePoint(lower, lowerTabs), upper->ClientToScreen(BeforeEdge(upper, 0)));
  ASSERT_EQ(upper->GetPage(0), moved);
  EXPECT_EQ(lower->GetItemCount(), lowerTabs);
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001), nullptr, 0, 0, 0));
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(upper)).find(H("בראשית ברא")) != std::string::npos; }, 15000));
  ASSERT_TRUE(dlg->GoBack());
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(upper)).find(H("מאימתי")) != std::string::npos; }, 15000));
}

TEST_F(TabsUi, DropsOutsideAndEscapeCallTheDragOff) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  AddTabs(upper, {"א", "ב"});
  const std::vector<std::string> before = Titles(upper);

  // Over the tree, and back over the tab's own page: no target, nothing moves.
  wxTreeCtrl* tree = dlg->BookTree();
  PressAndMove(upper, TitlePoint(upper, 0), tree->ClientToScreen(wxPoint(40, 40)));
  EXPECT_TRUE(g_TabPressed);
  EXPECT_EQ(g_TabDropTarget, nullptr);
  Release();
  EXPECT_EQ(Titles(upper), before);
  wxRect page = upper->GetPageRect();
  Drag(upper, TitlePoint(upper, 0), dlg->ClientToScreen(page.GetPosition() + wxPoint(50, 50)));
  EXPECT_EQ(Titles(upper), before);

  // Escape while the marker stands after "ב".
  PressAndMove(upper, TitlePoint(upper, 0), upper->ClientToScreen(AfterHalf(upper, 2)));
  ASSERT_EQ(g_TabDropTarget, upper);
  EXPECT_EQ(g_TabDropIndex, 2);
  EXPECT_TRUE(g_TabDropMarker);
  sim_.Char(WXK_ESCAPE);
  Pump(80);
  EXPECT_FALSE(g_TabPressed);
  EXPECT_EQ(g_TabDropTarget, nullptr);
  Release();
  EXPECT_EQ(Titles(upper), before);
  EXPECT_EQ(dlg->PageCommandCalls(), std::vector<std::string>{});  // Escape stopped no search
}

TEST_F(TabsUi, ATabOpenedDuringADragCallsTheDropOff) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  AddTabs(upper, {"א", "ב"});
  // The press names "א"; a tab that other code opens in front of it moves it on.
  PressAndMove(upper, TitlePoint(upper, 1), upper->ClientToScreen(AfterHalf(upper, 2)));
  ASSERT_TRUE(g_TabPressed);
  ASSERT_TRUE(upper->AddTab(H("ג"), {}, nullptr, 0, false, true));
  Release();
  EXPECT_EQ(Titles(upper), (std::vector<std::string>{H("ג"), H("ברוכים הבאים"), H("א"), H("ב")}));
  EXPECT_FALSE(g_TabPressed);
}

TEST_F(TabsUi, MovingATabByCall) {
  CDi7Dlg* dlg = Start("[General]\r\nSplitScreen=1\r\nEnableAutoNewTab=1\r\n");
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  AddTabs(upper, {"א", "ב"});
  TabPage* page = upper->GetPage(1);
  // -1: the end of the other pane, before its new-page tab.
  ASSERT_TRUE(dlg->MoveTab(upper, 1, lower, -1));
  EXPECT_EQ(Titles(lower), (std::vector<std::string>{H("ברוכים הבאים"), H("א"), NewTabTitle()}));
  EXPECT_EQ(lower->GetPage(1), page);
  EXPECT_EQ(dlg->GetActivePane(), lower);
  EXPECT_EQ(Titles(upper), (std::vector<std::string>{H("ברוכים הבאים"), H("ב"), NewTabTitle()}));
  // A position past the end is the end, before the new-page tab; a tab that is not there
  // moves nothing.
  ASSERT_TRUE(dlg->MoveTab(lower, 0, lower, 99));
  EXPECT_EQ(Titles(lower), (std::vector<std::string>{H("א"), H("ברוכים הבאים"), NewTabTitle()}));
  EXPECT_FALSE(dlg->MoveTab(lower, 7, upper, 0));
  EXPECT_FALSE(dlg->MoveTab(lower, 0, nullptr, 0));
  // The last tab of a pane can go, and the pane keeps its new-page tab.
  ASSERT_TRUE(dlg->MoveTab(upper, 0, lower, 0));
  ASSERT_TRUE(dlg->MoveTab(upper, 0, lower, 0));
  EXPECT_EQ(Titles(upper), (std::vector<std::string>{NewTabTitle()}));
  EXPECT_EQ(lower->GetItemCount(), 5);
}

TEST_F(TabsUi, TheDropMarkerIsDrawnWhereTheTabWouldGo) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  AddTabs(upper, {"א", "ב"});
  // Over the after half of the lower pane's first tab: a marker at its after edge (the left).
  PressAndMove(upper, TitlePoint(upper, 1), lower->ClientToScreen(AfterHalf(lower, 0)));
  ASSERT_EQ(g_TabDropTarget, lower);
  ASSERT_EQ(g_TabDropIndex, 0);
  ASSERT_TRUE(g_TabDropMarker);
  Pump(200);
  Shot("drop-marker");
  // The marker's colour on the screen, 5 pixels wide at the tab's left edge.
  TabRect drawn;
  ASSERT_TRUE(lower->GetDrawnRect(0, drawn));
  wxPoint origin = lower->ClientToScreen(wxPoint(0, 0));
  wxBitmap grab(lower->GetClientSize().x, 30);
  {
    wxMemoryDC mem(grab);
    wxScreenDC screen;
    mem.Blit(0, 0, grab.GetWidth(), grab.GetHeight(), &screen, origin.x, origin.y);
  }
  wxImage image = grab.ConvertToImage();
  auto isMarker = [&](int x, int y) {
    return image.GetRed(x, y) == 0xFF && image.GetGreen(x, y) == 0x32 && image.GetBlue(x, y) == 0x00;
  };
  int markerX = drawn.left - 2 + (lower->GetCurSel() == 0 ? 2 : 0);
  EXPECT_TRUE(isMarker(markerX + 2, drawn.top + 5)) << markerX;
  EXPECT_FALSE(isMarker(drawn.right - 20, drawn.top + 5));
  Release();
  // Dropped there: the tab follows the lower pane's first one.
  EXPECT_EQ(lower->GetTabTitle(1), H("א"));
  EXPECT_EQ(Titles(upper), (std::vector<std::string>{H("ברוכים הבאים"), H("ב")}));
}

TEST_F(TabsUi, ARightClickOnATabCallsTheTabMenu) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  AddTabs(lower, {"א", "ב"});
  dlg->SetActivePane(upper);
  struct Call {
    MyCTabCtrl* pane;
    int tab;
    wxPoint at;
  };
  std::vector<Call> calls;
  dlg->SetTabMenuHandler([&](MyCTabCtrl* pane, int tab, wxPoint at) { calls.push_back({pane, tab, at}); });
  const wxPoint click = lower->ClientToScreen(TitlePoint(lower, 1));
  MoveTo(click);
  sim_.MouseClick(wxMOUSE_BTN_RIGHT);
  Pump(80);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].pane, lower);
  EXPECT_EQ(calls[0].tab, 1);
  EXPECT_LE(std::abs(calls[0].at.x - click.x) + std::abs(calls[0].at.y - click.y), 2);
  // The tab clicked is the one the menu's commands work on.
  EXPECT_EQ(dlg->GetActivePane(), lower);
  EXPECT_EQ(lower->GetCurSel(), 1);
  // Beside the tabs (left of the last one): no menu.
  MoveTo(lower->ClientToScreen(wxPoint(20, 12)));
  sim_.MouseClick(wxMOUSE_BTN_RIGHT);
  Pump(80);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TabsUi, ARightClickOpensTheTabMenuOfThatTab) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* lower = dlg->GetPane(1);
  AddTabs(lower, {"א", "ב"});
  dlg->SetActivePane(dlg->GetPane(0));
  // The menu's "close the tab" chosen on "א", which was not the current tab.
  std::vector<std::vector<MenuEntry>> menus;
  MainMenuTracker old = SetMainMenuTracker([&](const std::vector<MenuEntry>& menu) {
    menus.push_back(menu);
    return maincmd::kCloseTab;
  });
  MoveTo(lower->ClientToScreen(TitlePoint(lower, 1)));
  sim_.MouseClick(wxMOUSE_BTN_RIGHT);
  Pump(100);
  SetMainMenuTracker(old);
  EXPECT_EQ(menus.size(), 1u);
  EXPECT_EQ(Titles(lower), (std::vector<std::string>{H("ברוכים הבאים"), H("ב")}));
  EXPECT_EQ(dlg->GetActivePane(), lower);
}

TEST_F(TabsUi, HoverFollowsTheMouse) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  AddTabs(upper, {"א", "ב"});
  MoveTo(upper->ClientToScreen(TitlePoint(upper, 1)));
  MoveTo(upper->ClientToScreen(TitlePoint(upper, 1) + wxPoint(-2, 0)));
  EXPECT_EQ(g_HoverTabStrip, upper);
  EXPECT_EQ(g_HoverTabIndex, 1);
  MoveTo(upper->ClientToScreen(TitlePoint(upper, 2)));
  EXPECT_EQ(g_HoverTabIndex, 2);
  MoveTo(dlg->BookTree()->ClientToScreen(wxPoint(30, 30)));
  EXPECT_EQ(g_HoverTabStrip, nullptr);
  EXPECT_EQ(g_HoverTabIndex, -1);
}

TEST_F(TabsUi, PanesUnderAPointAndTheMouseInAPane) {
  CDi7Dlg* dlg = Start("[General]\r\nSplitScreen=0\r\n");
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  ASSERT_FALSE(lower->IsShown());
  MyCTabCtrl* hit = lower;
  wxRect page = upper->GetPageRect();
  const wxPoint inPage = dlg->ClientToScreen(page.GetPosition() + wxPoint(40, 60));
  EXPECT_TRUE(dlg->HitTestPanes(hit, inPage));
  EXPECT_EQ(hit, upper);
  EXPECT_TRUE(dlg->HitTestPanes(hit, upper->ClientToScreen(TitlePoint(upper, 0))));
  EXPECT_FALSE(dlg->HitTestPanes(hit, dlg->BookTree()->ClientToScreen(wxPoint(20, 20))));
  EXPECT_EQ(hit, nullptr);

  MoveTo(inPage);
  wxPoint at(-1, -1);
  dlg->GetRememberedPointInPane(at, upper);
  EXPECT_EQ(at, upper->ScreenToClient(inPage));
  dlg->GetRememberedPointInPane(at, lower);  // hidden
  EXPECT_EQ(at, wxPoint(0, 0));
  MoveTo(dlg->BookTree()->ClientToScreen(wxPoint(20, 20)));
  dlg->GetRememberedPointInPane(at, upper);
  EXPECT_EQ(at, wxPoint(0, 0));
  // With both panes shown, the lower pane is found under its own points.
  dlg->OnSplitOld();
  Pump(60);
  ASSERT_TRUE(lower->IsShownOnScreen());
  EXPECT_TRUE(dlg->HitTestPanes(hit, lower->ClientToScreen(wxPoint(50, 80))));
  EXPECT_EQ(hit, lower);
}

TEST_F(TabsUi, TreeItemsDragOntoTheContentsPageWhileASubjectIsEdited) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  wxTreeCtrl* tree = dlg->BookTree();
  wxTreeItemId item(reinterpret_cast<void*>(GlobalFindBookByUniqueId(1001)->treeItem));
  tree->EnsureVisible(item);
  Pump(30);
  wxRect r;
  ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
  const wxPoint onItem(r.x + r.width / 2, r.y + r.height / 2);
  wxRect page = upper->GetPageRect();
  const wxPoint onPage = dlg->ClientToScreen(page.GetPosition() + wxPoint(page.width / 2, page.height / 2));
  // The books added to the first personal subject.
  auto added = [] {
    const char* v = g_UserContents.GetString("Subject0", "AddedBookIds", "");
    return std::string(v ? v : "");
  };

  bool editing = true;
  dlg->SetEditingContentsSubjectHook([&] { return editing; });
  g_IndexPageSelection = 0;
  dlg->ShowContentsPage();
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(upper)).find(H("תוכן המאגר")) != std::string::npos; }, 15000));
  EXPECT_EQ(upper->GetTabTitle(-1), H("תוכן המאגר"));
  // Dropped on the page: the book joins the subject being edited; the book is not opened.
  PressAndMove(tree, onItem, onPage);
  EXPECT_TRUE(dlg->TreeDragActive());
  Release();
  EXPECT_FALSE(dlg->TreeDragActive());
  EXPECT_EQ(added(), "1001;");
  EXPECT_EQ(upper->GetTabTitle(-1), H("תוכן המאגר"));
  EXPECT_FALSE(tree->GetSelection().IsOk() && tree->GetSelection() == item);

  // Released over the tree itself, or called off with Escape: nothing.
  Drag(tree, onItem, tree->ClientToScreen(onItem + wxPoint(0, 40)));
  PressAndMove(tree, onItem, onPage);
  sim_.Char(WXK_ESCAPE);
  Pump(60);
  EXPECT_FALSE(dlg->TreeDragActive());
  Release();
  EXPECT_EQ(added(), "1001;");

  // Another page in the pane, or no subject in edit: a press is the tree's own (it opens the book).
  upper->RenameTab(H("אחר"), -1);
  Drag(tree, onItem, onPage);
  EXPECT_FALSE(dlg->TreeDragActive());
  EXPECT_EQ(added(), "1001;");
  EXPECT_TRUE(WaitFor([&] { return upper->GetTabTitle(-1) == H("בראשית"); }, 5000)) << upper->GetTabTitle(-1);
  upper->RenameTab(H("תוכן המאגר"), -1);
  editing = false;
  wxTreeItemId other(reinterpret_cast<void*>(GlobalFindBookByUniqueId(1003)->treeItem));
  ASSERT_TRUE(tree->GetBoundingRect(other, r, true));
  Click(tree, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  EXPECT_FALSE(dlg->TreeDragActive());
  EXPECT_EQ(added(), "1001;");
  EXPECT_TRUE(WaitFor([&] { return upper->GetTabTitle(-1) == H("תורה בטעמים"); }, 5000)) << upper->GetTabTitle(-1);
  g_IndexPageSelection = -1;
}

TEST_F(TabsUi, LayingThePanesOutKeepsTheirPagesLoaded) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1001), nullptr, 0, -1, 0));
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(upper)).find(H("בראשית ברא")) != std::string::npos; }, 15000));
  CHHCtrl* view = CurrentView(upper);
  ASSERT_EQ(Script(view, "window.kept = 'yes'; window.kept"), "yes");
  const std::string location = view->GetLocationURL();
  // Resizing the window, moving the strips, laying out and checking the placement.
  wxSize size = dlg->GetSize();
  dlg->SetSize(size.x - 60, size.y - 40);
  Pump(100);
  dlg->LayoutPanes(true);
  upper->LayoutPages();
  upper->CheckPlacement();
  dlg->OnSplitOld();
  Pump(100);
  dlg->OnSplitOld();
  Pump(300);
  EXPECT_EQ(Script(view, "window.kept || 'reloaded'"), "yes");
  EXPECT_EQ(view->GetLocationURL(), location);
  EXPECT_TRUE(view->IsShown());
  EXPECT_TRUE(upper->GetRect().Contains(view->GetRect().GetTopLeft()));
}

// The strip gives DrawItem the rectangles that the close-icon hit test assumes.
class RecordingStrip : public MyCTabCtrl {
 public:
  using MyCTabCtrl::MyCTabCtrl;
  std::vector<std::pair<int, TabRect>> drawn;

 protected:
  void DrawItem(const TabDrawItem& item) override {
    drawn.push_back({item.item, item.rect});
    MyCTabCtrl::DrawItem(item);
  }
};

TEST(TabsUiStrip, TabsAreDrawnWhereTheHitTestLooks) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(20, 20), wxSize(640, 200));
  auto* strip = new RecordingStrip(frame, wxID_ANY, wxPoint(0, 0), wxSize(620, 160));
  for (const char* t : {"א", "בראשית", "ג"}) strip->AddTab(H(t), {}, nullptr, -1, false, true);
  strip->SetCurSel(1);
  frame->Show();
  WaitFor([&] { return strip->ShownPaints() > 0; }, 3000);
  strip->drawn.clear();
  strip->Refresh();
  ASSERT_TRUE(WaitFor([&] { return strip->drawn.size() >= 3; }, 3000));
  for (auto& [i, rect] : strip->drawn) {
    TabRect t;
    ASSERT_TRUE(strip->GetTabRect(i, t));
    EXPECT_EQ(rect, TabDrawnRect(t, i, i == strip->GetCurSel())) << i;
  }
  // Right to left the strip draws each tab where GetDrawnRect and the hit test say.
  strip->SetRightToLeft(true);
  strip->drawn.clear();
  strip->Refresh();
  ASSERT_TRUE(WaitFor([&] { return strip->drawn.size() >= 3; }, 3000));
  for (auto& [i, rect] : strip->drawn) {
    TabRect t;
    ASSERT_TRUE(strip->GetDrawnRect(i, t));
    EXPECT_EQ(rect, t) << i;
    EXPECT_EQ(strip->HitTest(wxPoint((t.left + t.right) / 2, 12)), i) << i;
  }
  frame->Destroy();
  Pump(20);
}

TEST(TabsUiStrip, APageShownIntoATabIsLoadingUntilItHasLoaded) {
  TempFolder temp;
  g_TempFolder = temp.Sub("Temp");
  plat::MakeFolders(g_TempFolder);
  const std::string file = temp.Sub("page.htm");
  WriteBytes(file, "<html><body>" + H("דף") + "</body></html>");
  auto* frame = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(20, 20), wxSize(640, 400));
  auto* strip = new MyCTabCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(620, 360));
  ASSERT_TRUE(strip->AddTab(H("דף"), {}, nullptr, -1, true, true));
  strip->SetPagesVisible(true);
  frame->Show();
  Pump(50);
  CHHCtrl* view = CurrentView(strip);
  ASSERT_TRUE(view);
  // A fresh view, and one that has shown a page, are both busy from the moment a page is asked for.
  for (int round = 0; round < 2; ++round) {
    std::string shown = strip->ShowPage(file);
    EXPECT_FALSE(view->IsLoadDone(100000)) << round;
    EXPECT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000)) << round;
    EXPECT_EQ(UrlToFilePath(view->GetLocationURL()), std::string(CutAnchor(shown))) << round;
  }
  // A page that cannot be shown is refused, and its wait ends with it.
  strip->ShowPage(temp.Sub("missing.htm"));
  EXPECT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 5000));
  frame->Destroy();
  Pump(20);
}

}  // namespace
