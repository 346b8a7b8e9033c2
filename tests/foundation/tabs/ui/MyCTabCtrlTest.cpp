#include "foundation/tabs/MyCTabCtrl.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include "tests/support/WxTestSupport.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/TabGlobals.h"
#include "foundation/tabs/TabGlobalsUi.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

using wxtest::Pump;
using wxtest::WaitFor;

// A page that counts its destruction.
class CountedPage : public TabPage {
 public:
  explicit CountedPage(int* destroyed) : m_destroyed(destroyed) {}
  ~CountedPage() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

const std::string kNew = cp1255::W("חדש*");

class MyCTabCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_loop = std::make_unique<wxGUIEventLoop>();
    m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
    saved = {g_AutoNewTabActive, g_ShowCancelButtons, g_TempFolder, g_ProgramFolder};
    char tmpl[] = "/tmp/di7_tabs_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    g_TempFolder = dir + "/Temp";
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
    g_ProgramFolder = std::string(DI7_SOURCE_DIR) + "/samples";
    SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return static_cast<int>(kIdOk);
    });
    frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(1400, 0), wxSize(600, 400));
    strip = new MyCTabCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(560, 360));
    // Not shown: a window that appears takes the keyboard from the tests that type.
    Pump(10);
  }
  void TearDown() override {
    delete frame;
    Pump(20);
    SetUserMessageHandler({});
    SetActivePaneProvider({});
    g_TabDropTarget = nullptr;
    g_TabDropIndex = -1;
    g_AutoNewTabActive = saved.autoNew;
    g_ShowCancelButtons = saved.cancel;
    g_TempFolder = saved.temp;
    g_ProgramFolder = saved.program;
    m_activator.reset();
    m_loop.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
  }
  // A tab without a browser view of its own (quick); the strip owns the page.
  TabPage* Add(const std::string& title, int position = -1, bool select = true) {
    auto* page = new TabPage;
    TabPage* added = strip->AddTab(title, "", page, position, select, false);
    if (!added) delete page;
    return added;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    for (int i = 0; i < strip->GetItemCount(); ++i) out.push_back(strip->GetTabTitle(i));
    return out;
  }
  std::string Page(const std::string& name, const std::string& body) {
    std::string path = dir + "/" + name;
    EXPECT_TRUE(plat::WriteFileAtomic(
        path,
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1255\"></head>"
        "<body dir=\"rtl\">" +
            body + "</body></html>"));
    return path;
  }
  // Draws the strip until a drawing is not discarded.
  wxImage Draw() {
    wxBitmap bitmap(580, 380, 24);
    for (int n = 0; n < 3; ++n) {
      wxMemoryDC dc(bitmap);
      if (strip->DrawTabs(dc)) break;
    }
    return bitmap.ConvertToImage();
  }
  static COLORREF Pixel(const wxImage& image, int x, int y) {
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  }

  struct Saved {
    bool autoNew = false;
    bool cancel = true;
    std::string temp, program;
  } saved;
  std::unique_ptr<wxGUIEventLoop> m_loop;
  std::unique_ptr<wxEventLoopActivator> m_activator;
  std::string dir;
  std::vector<std::string> messages;
  wxFrame* frame = nullptr;
  MyCTabCtrl* strip = nullptr;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(MyCTabCtrlTest, NewTabsGoBeforeTheTrailingNewTabTab) {
  g_AutoNewTabActive = true;
  Add("A");
  Add("B");
  Add(kNew, -1, false);
  EXPECT_EQ(Titles(), (Strings{"A", "B", kNew}));
  TabPage* c = Add("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Titles(), (Strings{"A", "B", "C", kNew}));
  EXPECT_EQ(c->tabIndex, 2);
  EXPECT_EQ(strip->GetCurSel(), 2);
  // Closing B, then the tab before the new-tab tab: the new-tab tab is not selected.
  strip->CloseTab(1);
  EXPECT_EQ(Titles(), (Strings{"A", "C", kNew}));
  EXPECT_EQ(strip->GetCurSel(), 1);
  strip->CloseTab(1);
  EXPECT_EQ(strip->GetCurSel(), 0);
  EXPECT_EQ(strip->GetTabTitle(-1), "A");
}

TEST_F(MyCTabCtrlTest, ClosingTheLastTabSelectsTheOneBefore) {
  Add("A");
  Add("B");
  Add("C");
  EXPECT_EQ(strip->GetCurSel(), 2);
  strip->CloseTab(-1);
  EXPECT_EQ(strip->GetTabTitle(-1), "B");
  strip->CloseTab(0);
  EXPECT_EQ(strip->GetTabTitle(-1), "B");
  strip->CloseTab(-1);
  EXPECT_EQ(strip->GetCurSel(), -1);
  EXPECT_EQ(strip->GetPage(-1), nullptr);
  EXPECT_EQ(strip->GetTabTitle(-1), "");
  EXPECT_EQ(strip->TakeCurrentCommand(), "");
  EXPECT_EQ(strip->ShowPage("/nothing.htm"), "");
}

TEST_F(MyCTabCtrlTest, CaptionsRenamesAndRefreshes) {
  Add(kNew);
  Add("T");
  g_ShowCancelButtons = false;
  Add("U");
  g_ShowCancelButtons = true;
  EXPECT_EQ(strip->GetItemCaption(0), "");
  EXPECT_EQ(strip->GetItemCaption(1), "     .T ");
  EXPECT_EQ(strip->GetItemCaption(2), " U ");
  // Renaming a tab that is not current keeps the current one.
  strip->SetCurSel(2);
  TabPage* page = strip->GetPage(1);
  strip->RenameTab("Renamed", 1);
  EXPECT_EQ(strip->GetCurSel(), 2);
  EXPECT_EQ(strip->GetPage(1), page);
  EXPECT_EQ(strip->GetItemCaption(1), "     .Renamed ");
  strip->RenameTab("Current", -1);
  EXPECT_EQ(strip->GetCurSel(), 2);
  EXPECT_EQ(strip->GetTabTitle(2), "Current");
  // Refreshing the current tab keeps it selected.
  strip->RefreshTab(-1);
  EXPECT_EQ(strip->GetCurSel(), 2);
  strip->RefreshTab(0);
  EXPECT_EQ(strip->GetCurSel(), 2);
}

TEST_F(MyCTabCtrlTest, TheThousandAndFirstTabIsRefusedAndPagesDieWithTheStrip) {
  int destroyed = 0;
  for (int i = 0; i < kMaxTabs; ++i)
    ASSERT_NE(strip->AddTab("T", "", new CountedPage(&destroyed), -1, false, false), nullptr) << i;
  auto* extra = new CountedPage(&destroyed);
  EXPECT_EQ(strip->AddTab("T", "", extra, -1, false, false), nullptr);
  EXPECT_EQ(strip->GetItemCount(), kMaxTabs);
  EXPECT_EQ(messages, (Strings{"ERROR: too many tabs!"}));
  // The last tab keeps its own history record.
  EXPECT_NE(strip->GetHistory(kMaxTabs - 1), strip->GetHistory(0));
  EXPECT_EQ(strip->GetHistory(kMaxTabs), nullptr);
  delete extra;
  EXPECT_EQ(destroyed, 1);
  strip->Destroy();
  strip = nullptr;
  EXPECT_EQ(destroyed, kMaxTabs + 1);
  // Their history records went with them: their copy name ids are free again.
  int id = AllocSlotId();
  EXPECT_GT(id, 0);
  EXPECT_LE(id, 10);
  FreeSlotId(id);
}

TEST_F(MyCTabCtrlTest, HistoryRecordsMoveWithTheirTabs) {
  Add("A");
  Add("B");
  StableInfo* a = strip->GetHistory(0);
  StableInfo* b = strip->GetHistory(1);
  ASSERT_TRUE(a && b && a != b);
  EXPECT_EQ(strip->GetPage(0)->GetTabHistory(), &a->history);
  auto* c = new TabPage;
  ASSERT_EQ(strip->AddTab("C", "", c, 1, false, true), c);
  EXPECT_EQ(strip->GetHistory(0), a);
  EXPECT_EQ(strip->GetHistory(2), b);
  EXPECT_EQ(b->page, strip->GetPage(2));
  EXPECT_EQ(b->tabIndex, 2);
  StableInfo* cRecord = strip->GetHistory(1);
  EXPECT_NE(cRecord, a);
  EXPECT_NE(cRecord, b);
  strip->CloseTab(1, true, true);
  EXPECT_EQ(strip->GetHistory(1), b);
  // A page taken out without freeing stops recording into its freed history.
  TabPage* moved = strip->GetPage(0);
  strip->CloseTab(0, true, false);
  EXPECT_EQ(moved->GetTabHistory(), nullptr);
  EXPECT_EQ(strip->GetHistory(0), b);
  EXPECT_FALSE(strip->InsertHistorySlot(kMaxTabs));
  EXPECT_TRUE(strip->InsertHistorySlot(kMaxTabs - 1));
  delete moved;
}

TEST_F(MyCTabCtrlTest, IconsComeFromTheProgramFolder) {
  EXPECT_EQ(LoadTabIcons(g_ProgramFolder), 12);
  for (const wxBitmap* set : {g_CancelIcon, g_WaitIcon, g_EmptyIcon}) {
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(set[i].IsOk());
      EXPECT_EQ(set[i].GetSize(), wxSize(32, 32));
      wxImage image = set[i].ConvertToImage();
      ASSERT_TRUE(image.HasAlpha());
      EXPECT_EQ(image.GetAlpha(31, 31), 0);  // transparent outside the glyph
      EXPECT_GT(image.GetAlpha(7, 7) + image.GetAlpha(7, 3), 0);
    }
  }
  // A program folder without pictures gives none, whatever the current folder holds.
  std::string cwd = plat::CurrentFolder();
  ASSERT_TRUE(plat::SetCurrentFolder(g_ProgramFolder));
  EXPECT_EQ(LoadTabIcons(dir), 0);
  plat::SetCurrentFolder(cwd);
  EXPECT_FALSE(g_CancelIcon[0].IsOk());
  LoadTabIcons(g_ProgramFolder);
}

TEST_F(MyCTabCtrlTest, WhatStandsOnTheTabs) {
  SetActivePaneProvider([this] { return strip; });
  wxBitmap red(32, 32, 24), green(32, 32, 24);
  {
    wxMemoryDC dc(red);
    dc.SetBackground(wxBrush(wxColour(255, 0, 0)));
    dc.Clear();
    dc.SelectObject(green);
    dc.SetBackground(wxBrush(wxColour(0, 255, 0)));
    dc.Clear();
  }
  wxBitmap savedWait = g_WaitIcon[1], savedCancel = g_CancelIcon[0], savedIdle = g_CancelIcon[3];
  g_WaitIcon[1] = red;      // the wait icon of the selected tab on the active pane
  g_CancelIcon[0] = green;  // the close icon of the same
  g_CancelIcon[3] = wxBitmap();
  Add("WWWWWW");
  Add(cp1255::W("מחפש WWW"));
  strip->GetPage(0)->colorMark = 0x0000FF;
  strip->SetActiveLook(true);
  g_TabDropTarget = strip;
  g_TabDropIndex = 0;
  g_TabDropMarker = false;

  strip->SetCurSel(1);
  wxImage image = Draw();
  TabRect r1, r0;
  strip->GetTabRect(1, r1);
  r1.top -= 2;
  EXPECT_EQ(Pixel(image, r1.left + 8, r1.top + 8), RGB(255, 0, 0));
  strip->GetTabRect(0, r0);
  r0.left -= 2;  // the first tab
  // The colour mark: a red bar at the top of tab 0; the drop marker at its left edge.
  EXPECT_EQ(Pixel(image, r0.left + 10, r0.top), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(image, r0.left + 1, r0.top + 6), RGB(255, 0x32, 0));

  strip->SetCurSel(0);
  image = Draw();
  strip->GetTabRect(0, r0);
  r0.top -= 2;
  r0.left -= 2;
  EXPECT_EQ(Pixel(image, r0.left + 8, r0.top + 8), RGB(0, 255, 0));
  // The title of the selected tab of the active strip is blue (0xC80000), else grey.
  auto bluest = [&](const TabRect& r) {
    int best = -1000;
    COLORREF found = 0;
    for (int y = r.top + 3; y < r.top + 18; ++y)
      for (int x = r.left + 21; x < r.left + 60; ++x) {
        COLORREF c = Pixel(image, x, y);
        int score = GetBValue(c) - GetRValue(c) - GetGValue(c);
        if (score > best) best = score, found = c;
      }
    return found;
  };
  COLORREF title = bluest(r0);
  EXPECT_LT(GetRValue(title), 60);
  EXPECT_GT(GetBValue(title), 150);
  // The active strip's selected tab and its frame are the page background colour.
  EXPECT_EQ(strip->GetSelectedFill(), g_BkColor);
  EXPECT_EQ(Pixel(image, 200, 200), g_BkColor);
  EXPECT_EQ(Pixel(image, r0.left + 60, r0.top + 21), g_BkColor);
  strip->SetActiveLook(false);
  image = Draw();
  EXPECT_EQ(Pixel(image, 200, 200), BlendColors(RGB(255, 255, 255), 0xE06E00, 5));
  title = bluest(r0);
  EXPECT_GT(GetRValue(title), 60);
  EXPECT_LT(GetBValue(title), 150);
  g_WaitIcon[1] = savedWait;
  g_CancelIcon[0] = savedCancel;
  g_CancelIcon[3] = savedIdle;
}

TEST_F(MyCTabCtrlTest, OnlyTheCurrentViewIsOnScreenAndTheOthersStayAlive) {
  TabPage* a = strip->AddTab("A");
  TabPage* b = strip->AddTab("B");
  ASSERT_TRUE(a && b && a->GetView() && b->GetView());
  EXPECT_EQ(a->GetView()->GetParent(), frame);
  EXPECT_EQ(a->GetView()->GetTabPage(), a);
  wxRect page = strip->GetPageRect();
  wxRect s = strip->GetRect();
  EXPECT_EQ(page, wxRect(s.x + 5, s.y + 28, s.width - 10, s.height - 33));
  // Nothing is on screen before the pages are made visible.
  EXPECT_FALSE(a->onScreen || b->onScreen);
  EXPECT_FALSE(page.Intersects(b->GetView()->GetRect()));
  strip->SetPagesVisible(true);
  EXPECT_EQ(b->GetView()->GetRect(), page);
  EXPECT_TRUE(b->onScreen);
  strip->SetCurSel(0);
  strip->LayoutPages();
  EXPECT_EQ(a->GetView()->GetRect(), page);
  EXPECT_EQ(b->GetView()->GetPosition(), wxPoint(5 - 15000, 28 - 15000));
  EXPECT_TRUE(b->GetView()->IsShown());
  strip->SetPagesVisible(false);
  EXPECT_EQ(a->GetView()->GetPosition(), wxPoint(5 - 15000, 28 - 15000));
  // A window attached to the current tab takes the view's place inside the strip.
  strip->SetPagesVisible(true);
  std::vector<std::pair<wxWindow*, bool>> told;
  SetTabPageActivateHandler([&](wxWindow* w, bool on) { told.emplace_back(w, on); });
  auto* editor = new wxPanel(frame);
  a->AttachWindow(editor);
  strip->LayoutPages();
  EXPECT_EQ(editor->GetParent(), strip);
  EXPECT_EQ(editor->GetRect(), wxRect(6, 30, page.width - 6, page.height - 6));
  EXPECT_TRUE(editor->IsShown());
  EXPECT_FALSE(a->onScreen);
  strip->ReloadCurrentPage();
  EXPECT_EQ(a->GetAttachedWindow(), nullptr);
  EXPECT_FALSE(editor->IsShown());
  EXPECT_TRUE(a->onScreen);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], std::make_pair(static_cast<wxWindow*>(editor), true));
  EXPECT_EQ(told[1], std::make_pair(static_cast<wxWindow*>(editor), false));
  SetTabPageActivateHandler({});
  // Closing with free page destroys the view; without, the page and its view live on.
  wxWeakRef<CHHCtrl> viewA = a->GetView();
  strip->CloseTab(0, true, true);
  EXPECT_FALSE(viewA);
  wxWeakRef<CHHCtrl> viewB = b->GetView();
  strip->Destroy();
  strip = nullptr;
  EXPECT_FALSE(viewB);
}

TEST_F(MyCTabCtrlTest, PagesAreShownFromHistoryCopiesAndTheTabGoesBack) {
  TabPage* tab = strip->AddTab("A");
  ASSERT_TRUE(tab && tab->GetView());
  strip->SetPagesVisible(true);
  CHHCtrl* view = tab->GetView();
  std::string p1 = Page("first.htm", "<p>one</p>");
  std::string p2 = Page("second.htm", "<p>two</p>");
  StableInfo* record = strip->GetHistory(0);
  ASSERT_NE(record, nullptr);
  std::string shown1 = strip->ShowPage(p1 + "#top");
  EXPECT_EQ(shown1, record->MakeCopyPath(0) + "#top");
  EXPECT_EQ(tab->pageFile, shown1);
  ASSERT_TRUE(WaitFor([&] { return view->GetLocationURL().find("his_temp_") != std::string::npos; }, 15000));
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  strip->RenameTab("B");
  std::string shown2 = strip->ShowPage(p2);
  EXPECT_EQ(shown2, record->MakeCopyPath(1));
  ASSERT_TRUE(
      WaitFor([&] { return view->GetLocationURL().find(record->MakeCopyPath(1)) != std::string::npos; }, 15000));
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  Pump(50);
  ASSERT_EQ(record->history.Last(), 1);
  EXPECT_EQ(record->history.Title(0), "A");
  EXPECT_EQ(record->history.Title(1), "B");
  // Back: the tab takes the title of the entry and shows its page again.
  ASSERT_TRUE(strip->GoBack());
  EXPECT_EQ(strip->GetTabTitle(-1), "A");
  EXPECT_EQ(record->history.Current(), 0);
  ASSERT_TRUE(
      WaitFor([&] { return view->GetLocationURL().find(record->MakeCopyPath(0)) != std::string::npos; }, 15000));
  Pump(50);
  EXPECT_EQ(record->history.Last(), 1);  // the navigation back records nothing new
  EXPECT_FALSE(strip->GoBack());
  ASSERT_TRUE(strip->GoToHistoryEntry([](const std::vector<HistoryMenuItem>& items, int current) {
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(current, 0);
    return 1;
  }));
  EXPECT_EQ(strip->GetTabTitle(-1), "B");
  // The jump to a numbered anchor keeps the copy and changes the anchor.
  strip->GoToNumberedAnchor("chapter one");
  EXPECT_EQ(tab->pageFile, record->MakeCopyPath(1));
  ASSERT_TRUE(WaitFor([&] { return view->GetLocationURL().find("#chapterBone") != std::string::npos; }, 15000));
}

// A tab closed while its view waits for the page's answer to a script: the wait ends, the call
// returns into a view that is still there, and the view goes once the answer is in.
TEST_F(MyCTabCtrlTest, ATabClosedWhileItsViewWaitsForThePage) {
  TabPage* keep = strip->AddTab("keep");
  TabPage* tab = strip->AddTab("busy");
  ASSERT_TRUE(keep && tab && tab->GetView());
  strip->SetPagesVisible(true);
  CHHCtrl* view = tab->GetView();
  // Every look-up of the selection keeps the page busy for a second.
  std::string page = Page("busy.htm",
                          "<p id=p>some text</p><script>var sel=__pageText.sel;__pageText.sel=function(){"
                          "var t=Date.now();while(Date.now()-t<1000){}return sel.apply(this,arguments);};</script>");
  strip->ShowPage(page);
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000) && view->GetScrollTop() >= 0; }, 15000));
  wxWeakRef<CHHCtrl> alive = view;
  wxTimer close;
  close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { strip->CloseTab(1); });
  close.StartOnce(100);
  // The call returns without an answer; the view it runs in is still whole.
  EXPECT_EQ(view->GetSelectionText(false, false, false), "");
  ASSERT_TRUE(alive);
  EXPECT_TRUE(view->IsClosing());
  EXPECT_FALSE(view->IsShown());
  EXPECT_EQ(view->GetTabPage(), nullptr);
  EXPECT_EQ(Strings({"keep"}), Titles());
  EXPECT_EQ(view->GetSelectionText(false, false, false), "");  // a closing view runs no script
  EXPECT_TRUE(WaitFor([&] { return !alive; }, 15000));
  EXPECT_EQ(strip->GetPage(0), keep);
}

// Two panes of three tabs, the active one showing a page: a picture for the eye, saved as
// tabs_screenshot.png beside the test program.
TEST_F(MyCTabCtrlTest, TwoStripsOfThreeTabsScreenshot) {
  delete frame;
  g_AutoNewTabActive = true;
  // The display is shared with the tests that run at the same time: this corner is left free
  // by those that click or type.
  frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(410, 0), wxSize(860, 410));
  auto* left = new MyCTabCtrl(frame, wxID_ANY, wxPoint(6, 6), wxSize(420, 370));
  auto* right = new MyCTabCtrl(frame, wxID_ANY, wxPoint(432, 6), wxSize(420, 370));
  strip = left;
  SetActivePaneProvider([left] { return left; });
  for (const char* t : {"בראשית", "שמות", "ויקרא"}) left->AddTab(cp1255::W(t), "", nullptr, -1, false);
  right->AddTab(cp1255::W("תהילים"), "", nullptr, -1, false);
  right->AddTab(cp1255::W("מחפש..."), "", nullptr, -1, true);
  right->AddTab(kNew, "", nullptr, -1, false);
  left->GetPage(1)->colorMark = 0x0000FF;
  left->SetCurSel(0);
  left->SetActiveLook(true);
  right->SetActiveLook(false);
  frame->Show();
  frame->Raise();
  left->SetPagesVisible(true);
  right->SetPagesVisible(true);
  std::string page = Page("genesis.htm", cp1255::W("<h2>בראשית</h2><p>בראשית ברא אלהים את השמים ואת הארץ.</p>"));
  left->ShowPage(page);
  CHHCtrl* view = left->GetPage(0)->GetView();
  ASSERT_TRUE(WaitFor([&] { return view->GetLocationURL().find("his_temp_") != std::string::npos; }, 15000));
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  Pump(600);
  EXPECT_EQ(view->GetRect(), left->GetPageRect());
  EXPECT_EQ(left->GetPage(1)->GetView()->GetRect().x < -10000 || !left->GetPage(1)->onScreen, true);

  frame->Raise();
  Pump(100);
  wxPoint origin = frame->GetScreenPosition();
  wxSize size = frame->GetSize();
  wxBitmap shot(size.GetWidth(), size.GetHeight(), 24);
  {
    wxScreenDC screen;
    wxMemoryDC dc(shot);
    dc.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, origin.x, origin.y);
  }
  EXPECT_TRUE(shot.ConvertToImage().SaveFile("tabs_screenshot.png", wxBITMAP_TYPE_PNG));

  // Selecting another tab paints twice: the first paint is discarded, the second shown.
  int shown = left->ShownPaints(), discarded = left->DiscardedPaints();
  left->SetCurSel(2);
  left->LayoutPages();
  EXPECT_TRUE(WaitFor([&] { return left->DiscardedPaints() > discarded && left->ShownPaints() > shown; }, 5000));
  EXPECT_EQ(left->GetPage(2)->GetView()->GetRect(), left->GetPageRect());
  EXPECT_EQ(view->GetPosition().x, left->GetPageRect().x - 15000);
  right->Destroy();
}
