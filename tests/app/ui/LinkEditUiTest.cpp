// Link edit mode through the real window: the maintenance command shows the link settings
// window and the page's edit links, a real click on a line's edit link loads that line, a
// style box with "Auto" on rewrites the book and refreshes the page, and the command switches
// the mode off again while the window is on show.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include <algorithm>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "authoring/LinkSettingsDlg.h"
#include "authoring/OnlineEditDlg.h"
#include "foundation/messages/UserMessage.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

class LinkEditUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.push_back(std::string(text));
      return kIdOk;
    });
    g_LinkTarget = {};
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetUserMessageHandler(oldMessages_);
    g_LinkTarget = {};
    g_OnlineEditSettings = {};
  }
  void Send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    Pump(50);
  }
  std::string Html() { return Script(CurrentView(dlg_->GetPane(0)), "document.body ? document.body.innerHTML : ''"); }
  bool WaitForHtml(const std::string& part, bool present) {
    return WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(0));
          return view && view->IsLoadDone(100000) && (Html().find(part) != std::string::npos) == present;
        },
        15000);
  }
  void RealClick(wxWindow* w) { ClickAt(w, wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2)); }

  std::vector<std::string> messages_;
  UserMessageHandler oldMessages_;
};

TEST_F(LinkEditUi, TheModeTheEditLinksAndAStyleChange) {
  g_DebugMode = true;
  const std::string book = lib_.Book("03_פירוש/links.txt");
  WriteBytes(book, H("&UniqueId=5100\r\n$ קישורים\r\nשורה רגילה\r\n<!--exa-->חמישית\r\nעוד\r\nועוד\r\nשביעית\r\n"
                     "<!--exa-->שמינית\r\nסוף\r\n"));
  Start();
  ClickBook(5100);
  ASSERT_TRUE(WaitForHtml(H("שורה רגילה"), true));
  // The maintenance menu's entry: the window on show and the page with its edit links.
  Send(maincmd::kLinkEditMode);
  EXPECT_TRUE(dlg_->IsLinkSettingsVisible());
  ASSERT_TRUE(WaitForHtml("LnkEdit8!", true)) << Html();
  EXPECT_NE(Html().find("LnkEdit4!"), std::string::npos);
  // A real click on line 8's edit link loads it.
  ClickLink(CurrentView(dlg_->GetPane(0)), "#LnkEdit8!", "##");
  LinkSettingsDlg* links = dlg_->LinkSettings();
  ASSERT_TRUE(WaitFor([&] { return g_LinkTarget.loaded; }, 10000)) << messages_.size();
  EXPECT_EQ(g_LinkTarget.line, 8);
  EXPECT_NE(plat::FromWx(links->GetTitle()).find(" : 8  -  "), std::string::npos);
  // "Auto" on, then a real click on "Bold": the book is rewritten and the page shows it bold.
  wxDynamicCast(links->FindWindow(LinkSettingsDlg::kAutoId), wxToggleButton)->SetValue(true);
  links->Raise();
  Pump(100);
  RealClick(links->FindWindow(LinkSettingsDlg::kBoldId));
  ASSERT_TRUE(WaitFor([&] { return ReadBytes(book).find("<!--exaBDMHMH-->") != std::string::npos; }, 5000));
  EXPECT_TRUE(WaitForHtml("<b>" + H("שמינית") + "</b>", true)) << Html();
  EXPECT_TRUE(messages_.empty());
  // The entry again with the window on show: the mode is off and the edit links are gone.
  Send(maincmd::kLinkEditMode);
  EXPECT_EQ(g_LnkMode, 0);
  EXPECT_TRUE(WaitForHtml("LnkEdit", false)) << Html();
}

// "Ctrl+X oper" ticked in the line editor and OK: the window's keys then send Ctrl+X in
// developer mode to the online replacement in mode 1.
TEST_F(LinkEditUi, TheLineEditorsCtrlXSettingReachesTheKeys) {
  g_OnlineEditSettings = {};
  Start();
  {
    auto* line = new OnlineEditDlg(dlg_, MainToolHost());
    line->m_storedLine = line->m_lineText = "abc";
    line->Show();
    line->OnInitDialog();
    Pump(60);
    wxDynamicCast(line->FindWindow(OnlineEditDlg::kCtrlXId), wxCheckBox)->SetValue(true);
    line->OnOk();
    line->Destroy();
    Pump(30);
  }
  EXPECT_TRUE(g_OnlineEditSettings.ctrlXOperation);
  g_DebugMode = true;
  wxUIActionSimulator sim;
  wxTreeCtrl* tree = dlg_->BookTree();
  sim.MouseMove(tree->ClientToScreen(wxPoint(tree->GetClientSize().x / 2, tree->GetClientSize().y - 20)));
  Pump(60);
  sim.MouseClick();
  Pump(60);
  sim.Char('x', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::vector<std::string>& c = dlg_->PageCommandCalls();
        return std::find(c.begin(), c.end(), "OnlineReplaceSelection(1)") != c.end();
      },
      3000));
}

}  // namespace
