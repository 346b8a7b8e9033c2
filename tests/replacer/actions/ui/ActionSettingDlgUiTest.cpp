// The settings panel in a test frame: labels and enabled fields, the line it is given and the
// line it gives back, and what reaches the main window.
#include <wx/button.h>

#include <unistd.h>

#include "../../../support/TestFiles.h"
#include "PanelTestSupport.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"

namespace replacer::test {
namespace {

// Fills the settings panel from action lines, edits it as a user would, and compares the line it
// gives back. SetActionLine fills the controls and reports nothing; an edit builds a whole new
// line and hands it to host_, which counts the changes and keeps the lines. If the host has no
// current row, the panel puts its controls back to the last action it was given. Lines are built
// and parsed with ScriptAction, so the tests compare fields instead of tab positions. The
// screenshot and the key test need a real display, as they read pixels and send keys.
std::string LineOf(const ScriptAction& a) { return a.FormatActionLine(); }

// The other fields keep their defaults, so tests that use this vary the operation alone.
ScriptAction WithOperation(int code) {
  ScriptAction a;
  a.operation = code;
  return a;
}

TEST_F(PanelTest, LabelsAndEnabledFieldsFollowTheRulesForEveryOperation) {
  for (int code = 0; code < kOperationCount; ++code) {
    SCOPED_TRACE(code);
    panel_->SetActionLine(LineOf(WithOperation(code)));
    EXPECT_EQ(panel_->OperationFromCombo(), code);
    // Scope 0 and condition 0 are those of a default action, so these are the rules the panel
    // should have applied.
    PanelFieldRules r = FieldRulesFor(0, code, 0);
    EXPECT_EQ(Label(kIdOldLabel), plat::ToWx(r.oldLabel));
    EXPECT_EQ(Label(kIdNewLabel), plat::ToWx(r.newLabel));
    EXPECT_EQ(Enabled(kIdOldEdit), r.oldEnabled);
    EXPECT_EQ(Enabled(kIdNewEdit), r.newEnabled);
    EXPECT_EQ(Enabled(kIdEnsureRepeat), code == kOpReplace);
  }
}

TEST_F(PanelTest, ChoosingCallAnotherScriptWordByWordAndAllways) {
  panel_->SetEnabled(true);
  ScriptAction a;
  a.conditionKind = kConditionContains;
  a.conditionText = "keep me";
  a.sizeMin = "2";
  panel_->SetActionLine(LineOf(a));
  EXPECT_TRUE(Enabled(kIdConditionEdit));
  EXPECT_TRUE(Enabled(kIdConditionEditorButton));

  // Choose takes a position in the list, so an operation code has to be converted first.
  Choose(kIdOperationCombo, OperationListIndexOf(kOpCallScript));
  EXPECT_EQ(Label(kIdOldLabel), "Script name");
  EXPECT_TRUE(Enabled(kIdOldEdit));
  EXPECT_EQ(Label(kIdNewLabel), "");
  EXPECT_FALSE(Enabled(kIdNewEdit));
  EXPECT_FALSE(Enabled(kIdEnsureRepeat));

  // Scope and condition codes can be passed as they are, because in those lists the position is
  // the code.
  Choose(kIdScopeCombo, kScopeWordByWord);
  EXPECT_EQ(Label(kIdBeginLabel), "Begin word delimiter");
  EXPECT_EQ(Label(kIdEndLabel), "End word delimiter");
  EXPECT_TRUE(Enabled(kIdBeginEdit));
  EXPECT_TRUE(Enabled(kIdEndEdit));
  EXPECT_TRUE(Enabled(kIdScopeInvert));
  EXPECT_FALSE(Enabled(kIdSizeMinEdit));
  EXPECT_FALSE(Enabled(kIdSizeMaxEdit));
  // The size label is hidden, whereas the other labels are set to an empty text, so it needs its
  // own check.
  EXPECT_FALSE(panel_->FindWindow(kIdSizeLabel)->IsShown());
  EXPECT_FALSE(Enabled(kIdExcludeBegin));

  // Switching back shows that the rules are applied anew at each choice and can also enable what
  // an earlier choice disabled.
  Choose(kIdScopeCombo, kScopeBetween);
  EXPECT_TRUE(Enabled(kIdSizeMinEdit));
  EXPECT_TRUE(panel_->FindWindow(kIdSizeLabel)->IsShown());
  EXPECT_TRUE(Enabled(kIdExcludeEnd));

  Choose(kIdConditionCombo, kConditionAlways);
  EXPECT_EQ(Label(kIdConditionLabel), "");
  EXPECT_FALSE(Enabled(kIdConditionEdit));
  EXPECT_FALSE(Enabled(kIdConditionEditorButton));
  // The text stays and is still stored.
  ScriptAction stored;
  ASSERT_TRUE(stored.ParseActionLine(panel_->GetActionLine()));
  EXPECT_EQ(stored.conditionKind, kConditionAlways);
  EXPECT_EQ(stored.conditionText, "keep me");
  EXPECT_EQ(stored.operation, kOpCallScript);
  EXPECT_EQ(stored.scopeKind, kScopeBetween);
  // The size survived the word by word scope, in which its field was disabled: disabling a field
  // does not clear it.
  EXPECT_EQ(stored.sizeMin, "2");
  // Every user change reached the main window once.
  EXPECT_EQ(host_.changes, 4);
}

TEST_F(PanelTest, LinesComeBackAsTheyWereGivenExceptTheEnabledFields) {
  ScriptAction full;
  // This flag and reservedFlag are set to 0 because they are the two that the panel does not give
  // back as it got them.
  full.enabled = 0;
  full.scopeKind = kScopeLinesBetween;
  full.operation = kOpMergeComments;
  full.ensureRepeat = 1;
  full.scopeInvert = 1;
  full.excludeBegin = 1;
  full.excludeEnd = 1;
  full.beginText = "<b>";
  full.endText = "</b>";
  full.newText = "\\n$A";
  // Hebrew bytes have to survive the way into the control's Unicode text and back into the code
  // page.
  full.oldText = cp1255::W("שלום עולם");
  // Neither size is a plain number. They must come back character for character, so the panel may
  // not turn them into integers and format them again.
  full.sizeMin = " 03";
  full.sizeMax = "x9";
  full.conditionKind = kConditionEndsWith;
  full.reservedFlag = 0;
  full.conditionText = "a$|b|c";
  full.conditionInvert = 1;
  full.oldHasWildcard = 0;
  full.conditionHasWildcard = 0;
  auto withOp = [](int code, int scope) {
    ScriptAction a;
    a.operation = code;
    a.scopeKind = scope;
    a.oldText = "o";
    a.newText = "n";
    return a;
  };
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"the default action", LineOf(ScriptAction())},
      {"every field set", LineOf(full)},
      {"Replace only BEGIN END bounds", LineOf(withOp(kOpReplaceBounds, kScopeBetween))},
      {"ReplaceTable CLEAR", LineOf(withOp(kOpReplaceTableClear, 0))},
      {"Debug", LineOf(withOp(kOpDebug, kScopeLineByLine))},
      {"Break", LineOf(withOp(kOpBreak, 0))},
      {"flags that are not 0 or 1", "1\t0\t0\t2\t0\t0\t0\t\t\t\t\t\t\t0\t1\t\t0\t7\t-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(panel_->SetActionLine(c.line));
    ScriptAction expected;
    ASSERT_TRUE(expected.ParseActionLine(c.line));
    // The panel writes 1 for these two whatever the line held, so the expected line is adjusted
    // before comparing. The action with every field set has 0 in both.
    expected.enabled = 1;
    expected.reservedFlag = 1;
    // The expected line went through the same parser, so the flags 2, 7 and -3 must come back as
    // the parser read them, although a check box shows only on or off.
    EXPECT_EQ(panel_->GetActionLine(), LineOf(expected));
  }
  EXPECT_EQ(host_.changes, 0);
}

TEST_F(PanelTest, ALineThatIsNotAnActionShowsTheDefaultAction) {
  ScriptAction a = WithOperation(kOpWrap);
  a.oldText = "<b>";
  panel_->SetActionLine(LineOf(a));
  std::string line = LineOf(a);
  // Cutting at the last TAB removes one whole field, which is enough for the line to be rejected.
  line.erase(line.rfind('\t'));  // 18 fields
  EXPECT_FALSE(panel_->SetActionLine(line));
  // A rejected line still resets the panel. If the fields of the wrap action stayed, the next edit
  // could store them in a different row.
  EXPECT_EQ(panel_->GetActionLine(), LineOf(ScriptAction()));
  EXPECT_EQ(Edit(kIdOldEdit)->GetValue(), "");
  EXPECT_EQ(Label(kIdOldLabel), "Old text");
  EXPECT_FALSE(panel_->SetActionLine(""));
  EXPECT_EQ(host_.changes, 0);
}

TEST_F(PanelTest, CodesNoItemCarriesAreShownAsUnknownAndStoredBack) {
  ScriptAction a = WithOperation(28);
  a.oldText = "x";
  panel_->SetActionLine(LineOf(a));
  wxChoice* ops = Item<wxChoice>(kIdOperationCombo);
  // The item's text goes on after the word with blanks and the code, so only the first word is
  // compared.
  EXPECT_EQ(ops->GetStringSelection().BeforeFirst(' '), "Unknown");
  EXPECT_EQ(panel_->OperationFromCombo(), 28);
  // The 28 known operations and one item added for this code.
  EXPECT_EQ(ops->GetCount(), 29u);
  // Labelled as "Replace".
  EXPECT_EQ(Label(kIdOldLabel), "Old text");
  EXPECT_TRUE(Enabled(kIdEnsureRepeat));
  Type(kIdNewEdit, "y");
  // One edit gives one line. It has to carry code 28 on, or editing any other field would silently
  // turn the action into a "Replace".
  ASSERT_EQ(host_.lines.size(), 1u);
  ScriptAction stored;
  ASSERT_TRUE(stored.ParseActionLine(host_.lines[0]));
  EXPECT_EQ(stored.operation, 28);
  EXPECT_EQ(stored.newText, "y");

  // Scope and condition kinds of a newer script likewise.
  ScriptAction b;
  b.scopeKind = 9;
  b.conditionKind = 5;
  panel_->SetActionLine(LineOf(b));
  EXPECT_EQ(ops->GetCount(), 28u);  // the unknown operation item went with its action
  EXPECT_EQ(panel_->ScopeFromCombo(), 9);
  // An unknown scope is ruled like the entire document, which has no BEGIN text.
  EXPECT_EQ(Label(kIdBeginLabel), "");
  EXPECT_EQ(panel_->GetActionLine(), LineOf(b));

  // The operation list's index is not the code.
  EXPECT_EQ(panel_->OperationFromComboIndex(1), kOpReplaceBounds);
  EXPECT_EQ(panel_->OperationFromComboIndex(99), 0);
  EXPECT_EQ(panel_->ComboIndexFromOperation(kOpDebug), 27);
  // The panel gives position 0 for an unknown code, where OperationListIndexOf gives -1; a caller
  // cannot tell it from "Replace" here.
  EXPECT_EQ(panel_->ComboIndexFromOperation(28), 0);
}

TEST_F(PanelTest, ATypedTabIsStoredAsAnEscapeAndRunsAsATab) {
  Type(kIdOldEdit, "a\tb");
  std::string line = panel_->GetActionLine();
  std::vector<std::string> fields;
  // A raw TAB in the old text would give one field more than a script line has.
  EXPECT_EQ(ScriptAction::SplitFields(line, '\t', fields, 100), kScriptLineFields);
  ScriptAction a;
  ASSERT_TRUE(a.ParseActionLine(line));
  EXPECT_EQ(a.oldText, "a\\tb");
  // A pasted line break would start a new script line.
  Type(kIdNewEdit, "x\ny");
  ASSERT_TRUE(a.ParseActionLine(panel_->GetActionLine()));
  // Only a LF was typed, so only "\n" appears, without a "\r".
  EXPECT_EQ(a.newText, "x\\ny");
  ASSERT_EQ(host_.changes, 2);

  // The saved script replaces with a real TAB.
  std::string root = plat::JoinPath(plat::SystemTempFolder(), "replacer-panel-tab-" + std::to_string(::getpid()));
  InitReplacerFolders(plat::JoinPath(root, "program"), plat::JoinPath(root, "user"));
  {
    // The block ends the session before the folder with its script is removed.
    ReplacerSession session;
    g_QuietMode = true;
    Type(kIdNewEdit, "<\t>");
    ScriptAction action;
    ASSERT_TRUE(action.ParseActionLine(panel_->GetActionLine()));
    // The field held the escaped TAB from above. A plain "-" is searched for instead, so the run
    // depends on the new text alone.
    action.oldText = "-";
    session.AppendRow(action);
    std::string script = plat::JoinPath(root, "tab.rep");
    ASSERT_TRUE(session.SaveScript(script, false));
    // Saving and loading sends the text through the file, so the TAB in the output was decoded
    // from the escape stored there.
    ASSERT_TRUE(session.LoadScript(script, false));
    session.SetInputText("1-2");
    session.ExecuteAll();
    session.RunToEnd();
    // The new text was stored as "<\t>" in four characters, and the run writes three: '<', a real
    // TAB and '>'.
    EXPECT_EQ(session.GetOutputText(), "1<\t>2");
    g_QuietMode = false;
  }
  testfs::RemoveTree(root);
}

TEST_F(PanelTest, WithoutACurrentRowAChangeIsUndone) {
  ScriptAction a = WithOperation(kOpReplace);
  a.oldText = "old";
  panel_->SetActionLine(LineOf(a));
  // With no current row there is nowhere to store an edit, so the panel has to take it back.
  host_.hasRow = false;
  Type(kIdOldEdit, "typed");
  EXPECT_EQ(Edit(kIdOldEdit)->GetValue(), "old");
  Click(kIdScopeInvert);
  EXPECT_FALSE(Item<wxCheckBox>(kIdScopeInvert)->GetValue());
  // Position 3 is "ReplaceTable ADD". The undo has to restore the selection and the labels that
  // depend on it, not just the texts.
  Choose(kIdOperationCombo, 3);
  EXPECT_EQ(panel_->OperationFromCombo(), kOpReplace);
  EXPECT_EQ(Label(kIdOldLabel), "Old text");
  EXPECT_EQ(host_.changes, 0);
  EXPECT_EQ(panel_->GetActionLine(), LineOf(a));

  host_.hasRow = true;
  Type(kIdOldEdit, "typed");
  Click(kIdScopeInvert);
  Type(kIdSizeMaxEdit, "12");
  EXPECT_EQ(host_.changes, 3);
  ScriptAction stored;
  // Each reported line holds the whole panel, so the last one contains all three edits.
  ASSERT_TRUE(stored.ParseActionLine(host_.lines.back()));
  EXPECT_EQ(stored.oldText, "typed");
  EXPECT_EQ(stored.scopeInvert, 1);
  EXPECT_EQ(stored.sizeMax, "12");
}

TEST_F(PanelTest, FillingThePanelIsNotAChange) {
  // Each round uses other values than the one before, so the controls really change while they are
  // filled and would report it if filling counted as an edit.
  for (int i = 0; i < 3; ++i) {
    ScriptAction a = WithOperation(kOpWrap);
    a.oldText = "p" + std::to_string(i);
    a.conditionKind = i;
    a.scopeInvert = i % 2;
    panel_->SetActionLine(LineOf(a));
  }
  panel_->SetEnabled(false);
  panel_->SetEnabled(true);
  panel_->UpdateFieldLabels(true);
  EXPECT_EQ(host_.changes, 0);
}

TEST_F(PanelTest, ADisabledPanelKeepsItsFieldsDisabled) {
  ScriptAction a = WithOperation(kOpReplace);
  a.oldText = "kept";
  panel_->SetActionLine(LineOf(a));
  panel_->SetEnabled(false);
  // Filling applies the field rules, which would enable fields again. Both a rejected line and a
  // valid one have to leave a disabled panel disabled.
  panel_->SetActionLine("");
  panel_->SetActionLine(LineOf(a));
  for (int id : kPanelSwitchedControls) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(kIdWildcardHelpButton));
  EXPECT_EQ(Edit(kIdOldEdit)->GetValue(), "kept");
  // Texts and labels still follow the line; only the enabling is held back.
  EXPECT_EQ(Label(kIdOldLabel), "Old text");

  panel_->SetEnabled(true);
  EXPECT_TRUE(Enabled(kIdOldEdit));
  EXPECT_TRUE(Enabled(kIdOperationCombo));
  // The rules apply again: the entire document has no BEGIN text.
  EXPECT_FALSE(Enabled(kIdBeginEdit));
  EXPECT_FALSE(Enabled(kIdConditionEdit));
}

TEST_F(PanelTest, TheCaptionBandsInAScreenshot) {
  panel_->SetActionLine(LineOf(WithOperation(kOpCallScript)));
  frame_->Refresh();
  frame_->Update();
  // Painting needs the event loop, so it runs for a while before the screen is read.
  wxtest::Pump(300);
  ScreenshotIfAsked("-panel");
  // The bands' colour at the anchors, on the screen.
  wxImage screen = GrabScreen();
  ASSERT_TRUE(screen.IsOk());
  for (int id : {kIdOperationAnchor, kIdScopesAnchor, kIdConditionsAnchor}) {
    SCOPED_TRACE(id);
    const int y = panel_->FindWindow(id)->GetPosition().y;
    // Five pixels inside the right edge is clear of the caption text at the left. Height 10 lies
    // within the band and height 21, used below, is already past its lower edge.
    const wxPoint band = panel_->ClientToScreen(wxPoint(panel_->GetClientSize().x - 5, y + 10));
    EXPECT_EQ(wxColour(screen.GetRed(band.x, band.y), screen.GetGreen(band.x, band.y), screen.GetBlue(band.x, band.y)),
              wxColour(112, 140, 177));
    const wxPoint below = panel_->ClientToScreen(wxPoint(panel_->GetClientSize().x - 5, y + 21));
    EXPECT_EQ(
        wxColour(screen.GetRed(below.x, below.y), screen.GetGreen(below.x, below.y), screen.GetBlue(below.x, below.y)),
        *wxWHITE);
    // White caption text on the band: some pixels of its first letters are white.
    int white = 0;
    // The area is 16 rows of 25 pixels, 400 in all.
    for (int dy = 2; dy < 18; ++dy)
      for (int dx = 15; dx < 40; ++dx) {
        wxPoint p = panel_->ClientToScreen(wxPoint(dx, y + dy));
        // Only pure white counts. Smoothed letter edges are blends with the band's colour, which
        // is why the test asks for just more than five.
        if (screen.GetRed(p.x, p.y) == 255 && screen.GetGreen(p.x, p.y) == 255 && screen.GetBlue(p.x, p.y) == 255)
          ++white;
      }
    EXPECT_GT(white, 5);
  }
}

}  // namespace
}  // namespace replacer::test

namespace replacer::test {
namespace {

// Keys typed into the OLD field, as the user types them.
TEST_F(PanelTest, TypedKeysReachTheMainWindowOnceEachOrAreUndone) {
  wxTextCtrl* old = Edit(kIdOldEdit);
  old->SetFocus();
  // Simulated keys go to the window with the focus, and the focus arrives through events, so
  // typing has to wait for it.
  ASSERT_TRUE(wxtest::WaitFor([&] { return wxWindow::FindFocus() == old; }));
  wxUIActionSimulator sim;
  sim.Text("ab");
  // Each key is a change of its own. Keys arrive through the event loop, so the count is waited
  // for instead of being read at once.
  ASSERT_TRUE(wxtest::WaitFor([&] { return host_.changes == 2; }));
  EXPECT_EQ(old->GetValue(), "ab");
  ScriptAction a;
  ASSERT_TRUE(a.ParseActionLine(host_.lines.back()));
  EXPECT_EQ(a.oldText, "ab");

  host_.hasRow = false;
  sim.Text("cd");
  // Undone keys leave no count to wait for, so the loop gets a fixed time in which they can arrive
  // and be taken back.
  wxtest::Pump(300);
  EXPECT_EQ(old->GetValue(), "ab");
  EXPECT_EQ(host_.changes, 2);
}

}  // namespace
}  // namespace replacer::test
