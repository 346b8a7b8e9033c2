// The context-help window and the wildcard help box of the settings panel.
#include "PanelTestSupport.h"
#include "replacer/actions/ActionHelp.h"
#include "replacer/actions/ActionsContextHelp.h"

namespace replacer::test {
namespace {

std::string LineWithOperation(int code) {
  ScriptAction a;
  a.operation = code;
  return a.FormatActionLine();
}

TEST_F(PanelTest, TheHelpWindowIsHiddenUntilAskedForAndShowsTheChosenOperation) {
  ASSERT_NE(g_ContextHelp, nullptr);
  EXPECT_FALSE(g_ContextHelp->IsShown());
  EXPECT_EQ(g_ContextHelp->GetTitle(), "Context help");
  // Hidden, it is not refreshed.
  panel_->SetActionLine(LineWithOperation(kOpReplace));
  EXPECT_EQ(g_ContextHelp->ShownText(), "");

  panel_->OnHelpButton();
  EXPECT_TRUE(g_ContextHelp->IsShown());
  EXPECT_TRUE(g_ContextHelp->ShownText().StartsWith("REPLACE - replace simple or wildcard on curent scope"));
  struct Case {
    int code;
    std::string help;
  } cases[] = {
      {kOpReverseText, ""},
      {kOpDebug, OperationHelpText(kOpDebug)},
      {kOpBreak, "Just break now"},
      {28, ""},
      {kOpSetWildcard, OperationHelpText(kOpSetWildcard)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    panel_->SetActionLine(LineWithOperation(c.code));
    EXPECT_EQ(g_ContextHelp->GetHelpText(), c.help);
    // The window's text box shows it with its line breaks.
    EXPECT_EQ(g_ContextHelp->ShownText().Freq('\n'), static_cast<int>(std::count(c.help.begin(), c.help.end(), '\n')));
  }
  EXPECT_TRUE(g_ContextHelp->ShownText().StartsWith("SET WILDCARD - Add new wildcard"));
  wxtest::Pump(200);
  ScreenshotIfAsked("-help");
  // A change of the user's refreshes it too.
  Choose(kIdOperationCombo, OperationListIndexOf(kOpBreak));
  EXPECT_EQ(g_ContextHelp->GetHelpText(), "Just break now");
}

TEST_F(PanelTest, ClosingTheHelpWindowOnlyHidesIt) {
  panel_->OnHelpButton();
  ActionsContextHelp* help = g_ContextHelp;
  ASSERT_TRUE(help->IsShown());
  // Shown on the screen before it is closed (a window hidden before the toolkit mapped it
  // would be shown again when the map arrives).
  ASSERT_TRUE(wxtest::WaitFor([&] { return help->IsShownOnScreen(); }));
  wxtest::Pump(100);
  help->Close();
  wxtest::Pump(50);
  EXPECT_EQ(g_ContextHelp, help);
  EXPECT_FALSE(help->IsShown());
  panel_->OnHelpButton();
  EXPECT_TRUE(help->IsShown());
  wxtest::Pump(200);
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  help->GetEventHandler()->ProcessEvent(ok);
  EXPECT_FALSE(help->IsShown());
  EXPECT_EQ(g_ContextHelp, help);
}

TEST_F(PanelTest, TheWildcardHelpBox) {
  RecordedMessages messages;
  panel_->SetEnabled(false);
  // The button stays enabled with the panel disabled.
  EXPECT_TRUE(Enabled(kIdWildcardHelpButton));
  wxCommandEvent click(wxEVT_BUTTON, kIdWildcardHelpButton);
  panel_->FindWindow(kIdWildcardHelpButton)->GetEventHandler()->ProcessEvent(click);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0].rfind("WILDCARDS TEXTS", 0), 0u);
}

TEST(ContextHelpTest, TheWindowGoesWithThePanelThatMadeIt) {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "panels");
  auto* first = new ActionSettingDlg(frame, nullptr);
  ActionsContextHelp* help = g_ContextHelp;
  ASSERT_NE(help, nullptr);
  // A second panel uses the same window.
  auto* second = new ActionSettingDlg(frame, nullptr);
  EXPECT_EQ(g_ContextHelp, help);
  second->Destroy();
  wxtest::Pump(20);
  EXPECT_EQ(g_ContextHelp, help);
  first->Destroy();
  wxtest::Pump(20);
  EXPECT_EQ(g_ContextHelp, nullptr);
  frame->Destroy();
  wxtest::Pump(20);
}

}  // namespace
}  // namespace replacer::test
