// The main window's services on a real window over the sample library: how a passing notice
// is shown, the title with the date, the status, the statistics and the alarms, the glossary
// editor following the tree, and the refresh of the pane of the last link edit.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgServicesUi.h"
#include "app/MainServices.h"
#include "app/MainTitle.h"
#include "authoring/LinkSettingsDlg.h"
#include "authoring/SetDictionaryDlg.h"
#include "calendar/TitleTexts.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "skin/dialogs/AutoHidePopupMessageDlg.h"
#include "skin/dialogs/DialogCore.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

// The window as the rest of the program sees it, with the in-page command entry open to tests.
class TestDlg : public CDi7Dlg {
 public:
  using CDi7Dlg::CDi7Dlg;
  using CDi7Dlg::OnPageCommand;
};

class ServicesUi : public MainWindowTest<TestDlg> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    g_SplitScreen = true;
    g_AlarmText.clear();
    g_StatisticsTitle.clear();
    previousMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return static_cast<int>(kIdOk);
    });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetUserMessageHandler(previousMessages_);
    g_AlarmText.clear();
    g_StatisticsTitle.clear();
  }

  // The window made and shown, without waiting for its pages.
  TestDlg* Start() { return StartWindow(); }

  std::string Title() const { return plat::FromWx(dlg_->GetTitle()); }

  bool CalledWith(const std::string& prefix) const {
    for (const std::string& c : dlg_->PageCommandCalls())
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }
  int CallsStartingWith(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : dlg_->PageCommandCalls()) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  std::vector<std::string> messages_;
  UserMessageHandler previousMessages_;
};

// Whether a passing notice came as the popup: one is open while the notice is being shown.
bool NoticeCameAsPopup(const std::string& text) {
  bool popupSeen = false;
  wxTheApp->CallAfter([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (dynamic_cast<AutoHidePopupMessageDlg*>(w) && w->IsShown()) popupSeen = true;
  });
  ShowAutoHideMessage(text);
  Pump(20);
  return popupSeen;
}

TEST_F(ServicesUi, APassingNoticeIsAPopupOnlyInAnEditingModeWithoutCtrl) {
  Start();
  bool ctrl = false;
  std::function<bool()> previousCtrl = SetCtrlHeldReader([&] { return ctrl; });
  struct Case {
    bool debug, coEditor, ctrl, popup;
  } cases[] = {
      {false, false, false, false},                              // neither mode: a message box
      {true, false, false, true},                                // developer mode
      {false, true, false, true},                                // co-editor mode
      {true, true, false, true},    {true, false, true, false},  // Ctrl held: a message box even in an editing mode
      {false, true, true, false},   {false, false, true, false},
  };
  for (const Case& c : cases) {
    g_DebugMode = c.debug;
    g_CoEditorMode = c.coEditor;
    ctrl = c.ctrl;
    messages_.clear();
    const bool popup = NoticeCameAsPopup("notice");
    EXPECT_EQ(popup, c.popup) << c.debug << c.coEditor << c.ctrl;
    EXPECT_EQ(messages_, c.popup ? std::vector<std::string>{} : std::vector<std::string>{"notice"})
        << c.debug << c.coEditor << c.ctrl;
  }
  SetCtrlHeldReader(previousCtrl);
}

TEST_F(ServicesUi, TheTitleShowsTheDateStatusStatisticsAndAlarms) {
  const std::string before = TitleDateText();
  Start();
  const std::string after = TitleDateText();
  // The title is the date from the start on.
  EXPECT_TRUE(Title() == before || Title() == after) << cp1255::ToUtf8(Title());
  const std::string date = after;

  // A status from another part of the program; null keeps it.
  UpdateMainWindowTitle("checking");
  EXPECT_EQ(Title(), date + "  -  checking");
  UpdateMainWindowTitle(nullptr);
  EXPECT_EQ(Title(), date + "  -  checking");

  // The statistics text comes with the poll's next slow round (every 100th tick); the text
  // is set here, in place of the statistics' own step.
  dlg_->SetStatisticsStep(nullptr);
  g_StatisticsTitle = H("לימוד נוכחי: 0:00:05 שנ' ");
  EXPECT_TRUE(WaitFor([&] { return Title() == date + "  -  checking " + g_StatisticsTitle; }, 10000))
      << cp1255::ToUtf8(Title());

  // An alarm leads the title (the text set here, in place of the alarms' own step).
  dlg_->SetAlarmStep(nullptr);
  g_AlarmText = H("שקיעה  עוד 90 דקות בערך");
  const std::string withAlarm = g_AlarmText + "  -  " + date + "  -  checking " + g_StatisticsTitle;
  EXPECT_TRUE(WaitFor([&] { return Title() == withAlarm; }, 5000)) << cp1255::ToUtf8(Title());

  // An approaching alarm blinks: with and without it, within a few periods of 600 ms.
  g_AlarmText = H("שקיעה מתקרב  (עוד 5 דקות בערך)");
  const std::string on = g_AlarmText + "  -  " + date + "  -  checking " + g_StatisticsTitle;
  const std::string off = date + "  -  checking " + g_StatisticsTitle;
  bool seenOn = false, seenOff = false;
  WaitFor(
      [&] {
        seenOn |= Title() == on;
        seenOff |= Title() == off;
        return seenOn && seenOff;
      },
      5000);
  EXPECT_TRUE(seenOn);
  EXPECT_TRUE(seenOff);

  // Without the alarm the title goes back.
  g_AlarmText.clear();
  g_StatisticsTitle.clear();
  EXPECT_TRUE(WaitFor([&] { return Title() == date + "  -  checking"; }, 10000)) << cp1255::ToUtf8(Title());
}

TEST_F(ServicesUi, TheGlossaryEditorFollowsTheTreeOnceItWasVisible) {
  TestDlg* dlg = Start();
  wxTreeCtrl* tree = dlg->BookTree();
  SetDictionaryDlg* glossary = dlg->GlossaryEditor();
  ASSERT_NE(glossary, nullptr);  // made at start-up, hidden
  EXPECT_FALSE(glossary->IsShown());
  auto select = [&](int id) {
    tree->SelectItem(wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(id)->treeItem)));
    Pump(30);
  };
  select(1001);
  EXPECT_TRUE(glossary->BookPath().empty());

  dlg->ShowSetDictionaryDlg();
  EXPECT_TRUE(glossary->IsShown());
  EXPECT_TRUE(dlg->IsGlossaryDialogVisible());
  select(1002);
  BookInfo* berachot = GlobalFindBookByUniqueId(1002);
  EXPECT_EQ(glossary->BookPath(), berachot->owner->path);
  EXPECT_EQ(glossary->GlossaryPath(), plat::JoinPath(g_UserDataFolder, H("ברכות.txt.dic.txt")));
  EXPECT_EQ(plat::FromWx(glossary->GetTitle()), "Dictionary: " + H("משנה ברכות"));

  // Hidden again (Escape): it still follows, since it was visible at an earlier selection.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  glossary->GetEventHandler()->ProcessEvent(escape);
  EXPECT_FALSE(dlg->IsGlossaryDialogVisible());
  select(1001);
  EXPECT_NE(glossary->GlossaryPath().find(H("בראשית.txt.dic.txt")), std::string::npos);
}

TEST_F(ServicesUi, TheLinkEditRefreshGoesToThePaneOfTheLastLinkEdit) {
  TestDlg* dlg = Start();
  MyCTabCtrl* upper = dlg->GetPane(0);
  MyCTabCtrl* lower = dlg->GetPane(1);
  for (MyCTabCtrl* pane : {upper, lower}) {
    CHHCtrl* view = CurrentView(pane);
    ASSERT_TRUE(view && WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
  }
  dlg->SetActivePane(upper);
  // A mark in each page's document: a page loaded again has lost it.
  auto mark = [&](MyCTabCtrl* pane) { Script(CurrentView(pane), "document.body.setAttribute('data-mark','1'); 'ok'"); };
  auto marked = [&](MyCTabCtrl* pane) {
    return Script(CurrentView(pane), "document.body && document.body.getAttribute('data-mark')=='1' ? 'y' : 'n'") ==
           "y";
  };
  mark(upper);
  mark(lower);
  ASSERT_TRUE(marked(upper) && marked(lower));

  // No link edit yet: the active page.
  GlobalRefreshLinkEditPage();
  EXPECT_TRUE(WaitFor([&] { return !marked(upper) && CurrentView(upper)->IsLoadDone(100000); }, 10000));
  EXPECT_TRUE(marked(lower));

  // A link edit in the lower pane: its page, though the upper pane is the active one.
  mark(upper);
  dlg->OnPageCommand("LnkEdit3", 1);
  // The link settings window takes line 3 of the lower pane's file.
  EXPECT_TRUE(dlg->IsLinkSettingsVisible());
  EXPECT_NE(plat::FromWx(dlg->LinkSettings()->GetTitle()).find(" : 3  -  "), std::string::npos);
  GlobalRefreshLinkEditPage();
  EXPECT_TRUE(WaitFor([&] { return !marked(lower); }, 10000));
  EXPECT_TRUE(marked(upper));
  EXPECT_EQ(dlg->GetActivePane(), upper);
}

TEST_F(ServicesUi, SmallServicesOfTheWindow) {
  TestDlg* dlg = Start();
  // Ctrl is not held in the test's display.
  EXPECT_EQ(dlg->GetCtrlQueryMarker(), "");
  EXPECT_EQ(dlg->MapBibleBookId(760, false, false), 1424);
  GlobalEditPageSourceBlock();
  EXPECT_TRUE(CalledWith("MarkSelectionAsLinkBlock()"));
  dlg->DebugAction();
  const wxPoint p = GetCursorPoint();
  EXPECT_GE(p.x, 0);
  EXPECT_GE(p.y, 0);

  char* found = dlg->LoadFileAndFind(lib_.Book("01_תנך/בראשית.txt"), H("ויכלו"), 100000, 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(std::string(found, H("ויכלו").size()), H("ויכלו"));

  g_ProgramConfig.SetString("BooksList", "Size", "1");
  g_ProgramConfig.SetString("BooksList", "ListName0", H("משנה"));
  g_ProgramConfig.SetString("BooksList", "BooksList0", "1002,");
  std::vector<int> ids;
  EXPECT_TRUE(dlg->FindNamedBooksList(H("משנה"), ids));
  EXPECT_EQ(ids, std::vector<int>{1002});
  EXPECT_FALSE(dlg->FindNamedBooksList(H("גמרא"), ids));
  g_ProgramConfig.DeleteSection("BooksList");
}

TEST_F(ServicesUi, TheNextTickHandsTheFocusOver) {
  TestDlg* dlg = Start();
  dlg->Raise();
  Pump(100);
  wxWindow* target = dlg->GetPane(1);
  g_FocusAfterTimer = target;
  g_SearchCaretToEndPending = true;
  EXPECT_TRUE(WaitFor([] { return g_FocusAfterTimer == nullptr && !g_SearchCaretToEndPending; }, 5000));
  Pump(50);
  wxWindow* focus = wxWindow::FindFocus();
  EXPECT_TRUE(focus == target || (focus && target->IsDescendant(focus))) << focus;

  // A window that went before the tick is let go without being touched.
  auto* gone = new wxWindow(dlg, wxID_ANY);
  g_FocusAfterTimer = gone;
  delete gone;
  EXPECT_TRUE(WaitFor([] { return g_FocusAfterTimer == nullptr; }, 5000));
  EXPECT_EQ(wxWindow::FindFocus(), focus);
}

}  // namespace
