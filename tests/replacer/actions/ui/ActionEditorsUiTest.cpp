// The editors and menus behind the settings panel's "..." buttons.
#include <unistd.h>
#include <wx/button.h>

#include "../../../support/TestFiles.h"
#include "PanelTestSupport.h"
#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/actions/ReplacesListDlg.h"
#include "replacer/actions/ZoomEditDlg.h"

namespace replacer::test {
namespace {

// Opens the panel's editors and menus as modal windows and works in them from inside the test. A
// test gives the panel an action line, sets up a WhenShown handler or MenuKeys, and then makes the
// call that opens the window. That order is needed because the call does not return until the
// window is closed. Afterwards the panel's line is parsed back, and host_.changes tells how many
// changes were reported. The script picker's tests also point the global script folders at folders
// of their own.
std::string LineOf(int operation, std::string oldText = {}, std::string newText = {}, int condition = 0,
                   std::string conditionText = {}) {
  ScriptAction a;
  a.operation = operation;
  a.oldText = std::move(oldText);
  a.newText = std::move(newText);
  a.conditionKind = condition;
  a.conditionText = std::move(conditionText);
  return a.FormatActionLine();
}

// Parsing the panel's line lets a test compare single fields. The check is not fatal: after a
// failed parse the test goes on with whatever the action holds.
ScriptAction Stored(ActionSettingDlg* panel) {
  ScriptAction a;
  EXPECT_TRUE(a.ParseActionLine(panel->GetActionLine()));
  return a;
}

// ProcessEvent runs the button's handler before it returns, so a test can look at the outcome on
// the next line, while the dialog is still open.
void PressButton(wxWindow* dialog, int id) {
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(dialog->FindWindow(id));
  dialog->GetEventHandler()->ProcessEvent(event);
}

TEST_F(PanelTest, TheConditionEditorShowsOneAlternativeALine) {
  panel_->SetActionLine(LineOf(kOpReplace, {}, {}, kConditionContains, "x$|y|b|c"));
  wxString shown;
  WhenShown<ZoomEditDlg> ok([&](ZoomEditDlg* dlg) {
    shown = dlg->Editor()->GetValue();
    EXPECT_EQ(dlg->GetTitle(), "Zoom edit");
    ScreenshotIfAsked("-zoom");
    PressButton(dlg, wxID_OK);
  });
  panel_->EditConditionText();
  EXPECT_TRUE(ok.acted());
  // The text control gives its line breaks as a single "\n", although the list functions work with
  // CR LF.
  EXPECT_EQ(shown, "x|y\nb\nc");
  EXPECT_EQ(Stored(panel_).conditionText, "x$|y|b|c");
  // OK counts as a change even though the text came back the same.
  EXPECT_EQ(host_.changes, 1);

  // A TAB typed there comes back as "\t"; Cancel changes nothing.
  WhenShown<ZoomEditDlg> tab([&](ZoomEditDlg* dlg) {
    // The text is written at the insertion point, so it has to be at the end for "\td" to follow
    // the last alternative.
    dlg->Editor()->SetInsertionPointEnd();
    dlg->Editor()->WriteText("\td");
    PressButton(dlg, wxID_OK);
  });
  panel_->EditConditionText();
  EXPECT_EQ(Stored(panel_).conditionText, "x$|y|b|c\\td");
  EXPECT_EQ(Edit(kIdConditionEdit)->GetValue(), "x$|y|b|c\\td");
  WhenShown<ZoomEditDlg> cancel([&](ZoomEditDlg* dlg) {
    dlg->Editor()->SetValue("other");
    dlg->EndModal(wxID_CANCEL);
  });
  panel_->EditConditionText();
  EXPECT_TRUE(cancel.acted());
  EXPECT_EQ(Stored(panel_).conditionText, "x$|y|b|c\\td");
  // The two OKs are counted and the Cancel is not.
  EXPECT_EQ(host_.changes, 2);
}

TEST_F(PanelTest, InsertingAMacroInTheConditionEditor) {
  struct Case {
    wxString text;
    wxString result;
  } cases[] = {{"", "<Digits>"}, {"a\n\nb", "a\nb\n<Digits>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    wxString result;
    WhenShown<ZoomEditDlg> insert([&](ZoomEditDlg* dlg) {
      dlg->Editor()->SetValue(c.text);
      {
        // The keys have to be set up before the menu opens, as the menu holds the test until
        // something is chosen or it is dismissed.
        MenuKeys keys(MenuKeys::Entry(4));  // the fourth macro
        dlg->OnInsertMacro();
      }
      result = dlg->Editor()->GetValue();
      dlg->EndModal(wxID_CANCEL);
    });
    panel_->EditConditionText();
    // Without this check, a dialog that never opened would show up only as an empty result.
    EXPECT_TRUE(insert.acted());
    EXPECT_EQ(result, c.result);
  }
  // No choice: nothing changes.
  wxString result;
  WhenShown<ZoomEditDlg> dismiss([&](ZoomEditDlg* dlg) {
    dlg->Editor()->SetValue("kept");
    {
      // With no keys to choose an entry, the menu closes without a choice.
      MenuKeys keys({});
      dlg->OnInsertMacro();
    }
    result = dlg->Editor()->GetValue();
    dlg->EndModal(wxID_CANCEL);
  });
  panel_->EditConditionText();
  EXPECT_EQ(result, "kept");
}

TEST_F(PanelTest, TheReplacePairEditor) {
  panel_->SetActionLine(LineOf(kOpReplaceTableAdd, "a|b$|c", "1|2"));
  wxString oldShown, newShown;
  WhenShown<ReplacesListDlg> cancel([&](ReplacesListDlg* dlg) {
    EXPECT_EQ(dlg->GetTitle(), "REPLACES");
    oldShown = dlg->OldEditor()->GetValue();
    newShown = dlg->NewEditor()->GetValue();
    ScreenshotIfAsked("-pairs");
    dlg->OldEditor()->SetValue("changed");
    PressButton(dlg, wxID_CANCEL);
  });
  // The same call opens what the operation needs: this pair editor for table entries, a menu of
  // presets for wrapping, a menu of scripts for calling one.
  panel_->OnOldTextMenu();
  EXPECT_TRUE(cancel.acted());
  EXPECT_EQ(oldShown, "a\nb|c");
  EXPECT_EQ(newShown, "1\n2");
  EXPECT_EQ(Stored(panel_).oldText, "a|b$|c");
  // The old list was edited before Cancel, so a count of 0 shows that the edit was dropped and not
  // reported.
  EXPECT_EQ(host_.changes, 0);

  WhenShown<ReplacesListDlg> ok([&](ReplacesListDlg* dlg) {
    dlg->OldEditor()->SetValue("p\tq\nr|s");
    dlg->NewEditor()->SetValue("P\nR");
    PressButton(dlg, wxID_OK);
  });
  panel_->OnOldTextMenu();
  ScriptAction a = Stored(panel_);
  // Three conversions meet here: the TAB becomes "\t", the line break becomes the separator, and
  // the typed bar gets its dollar.
  EXPECT_EQ(a.oldText, "p\\tq|r$|s");
  EXPECT_EQ(a.newText, "P|R");
  EXPECT_EQ(Edit(kIdOldEdit)->GetValue(), "p\\tq|r$|s");
  // Both lists are stored as one change, not as one for each field.
  EXPECT_EQ(host_.changes, 1);
}

TEST_F(PanelTest, TextsOverTheEditorsLimitsAreRefused) {
  RecordedMessages messages;
  // Lines of 99 characters: with their line breaks one character over the limit.
  const wxString line = wxString('z', 99) + "\n";
  wxString zoomText;
  // A line counts as 101 characters, 99 and CR LF. The loop gives 19802 lines: 2,000,002
  // characters counted that way, but only 1,980,200 with one character a break. The text is thus
  // refused only if breaks count as two.
  for (std::size_t n = 0; n * 101 <= ZoomEditDlg::kMaxChars; ++n) zoomText += line;
  bool refused = false, stillShown = false, intact = false;
  WhenShown<ZoomEditDlg> over([&](ZoomEditDlg* dlg) {
    // ChangeValue sets the text without sending a text event.
    dlg->Editor()->ChangeValue(zoomText);
    PressButton(dlg, wxID_OK);
    refused = messages.texts.size() == 1;
    // A refusal has to leave the dialog open with its text, so this is looked at inside the
    // handler, before the dialog is ended.
    stillShown = dlg->IsShown() && dlg->IsModal();
    intact = dlg->Editor()->GetValue() == zoomText;
    dlg->EndModal(wxID_CANCEL);
  });
  panel_->SetActionLine(LineOf(kOpReplace, {}, {}, kConditionContains, "c"));
  panel_->EditConditionText();
  EXPECT_TRUE(over.acted());
  EXPECT_TRUE(refused);
  EXPECT_TRUE(stillShown);
  EXPECT_TRUE(intact);
  ASSERT_FALSE(messages.texts.empty());
  EXPECT_EQ(messages.texts[0], "Enter no more than 2000000 characters.");
  EXPECT_EQ(Stored(panel_).conditionText, "c");

  // Each list of the pair editor holds up to 10,000,000 characters.
  ReplacesListDlg pairs(frame_);
  pairs.SetTexts("a", "b");
  wxString big;
  // 99010 lines here: 10,000,010 characters with CR LF, and 9,901,000 with single breaks.
  for (std::size_t n = 0; n * 101 <= ReplacesListDlg::kMaxChars; ++n) big += line;
  bool pairsRefused = false;
  WhenShown<ReplacesListDlg> bigNew([&](ReplacesListDlg* dlg) {
    dlg->NewEditor()->ChangeValue(big);
    // AcceptTexts returns false when it refuses, and is called directly here instead of through
    // the OK button.
    pairsRefused = !dlg->AcceptTexts();
    dlg->EndModal(wxID_CANCEL);
  });
  pairs.ShowModal();
  EXPECT_TRUE(pairsRefused);
  EXPECT_EQ(messages.texts.size(), 2u);
  // The refused text does not replace the one given to SetTexts.
  EXPECT_EQ(pairs.GetNewText(), "b");
}

TEST_F(PanelTest, WrapPresets) {
  panel_->SetActionLine(LineOf(kOpWrap));
  {
    // Menu entries count from 1, so entry 2 is kWrapPresets[1].
    MenuKeys keys(MenuKeys::Entry(2));  // "HTML Yellow mark"
    panel_->OnOldTextMenu();
  }
  ScriptAction a = Stored(panel_);
  EXPECT_EQ(a.oldText, "<span style='background-color:yellow;'>");
  EXPECT_EQ(a.newText, "</span>");
  EXPECT_EQ(Edit(kIdNewEdit)->GetValue(), "</span>");
  // A preset fills prefix and suffix together and is reported once.
  EXPECT_EQ(host_.changes, 1);
  {
    MenuKeys keys({});  // dismissed
    panel_->OnOldTextMenu();
  }
  EXPECT_EQ(Stored(panel_).oldText, "<span style='background-color:yellow;'>");
  EXPECT_EQ(host_.changes, 1);
  // Other operations have no menu.
  panel_->SetActionLine(LineOf(kOpRemove, "x"));
  // No keys are set up, because no menu may open for this operation.
  panel_->OnOldTextMenu();
  EXPECT_EQ(host_.changes, 1);
}

class ScriptPickerTest : public PanelTest {
 protected:
  // The globals are saved before they are replaced, and TearDown puts them back, so other tests
  // keep their folders.
  void SetUp() override {
    PanelTest::SetUp();
    savedUser_ = g_ScriptsFolder;
    savedProgram_ = g_ProgramScriptsFolder;
    root_ = plat::JoinPath(plat::SystemTempFolder(), "replacer-picker-" + std::to_string(::getpid()));
    g_ScriptsFolder = plat::JoinPath(root_, "user");
    // This folder is named but never made, so the picker's tests also run with a program folder
    // that cannot be listed.
    g_ProgramScriptsFolder = plat::JoinPath(root_, "program");
    ASSERT_TRUE(plat::MakeFolders(g_ScriptsFolder));
  }
  void TearDown() override {
    g_ScriptsFolder = savedUser_;
    g_ProgramScriptsFolder = savedProgram_;
    testfs::RemoveTree(root_);
    PanelTest::TearDown();
  }
  std::string root_, savedUser_, savedProgram_;
};

TEST_F(ScriptPickerTest, OffersTheScriptsAndTakesTheChosenName) {
  for (const char* name : {"_x.rep", "Y.REP", "z.rep", "w.txt"})
    ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(g_ScriptsFolder, name), "x"));
  ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(g_ScriptsFolder, "d.rep")));
  std::vector<std::string> names;
  // The result is the number of names offered, and the names themselves come back in the vector.
  EXPECT_EQ(panel_->PickScriptName(names, 512), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"Y", "z"}));

  panel_->SetActionLine(LineOf(kOpCallScript, "before"));
  {
    // The menu follows the order of the collected names, so entry 2 is "z".
    MenuKeys keys(MenuKeys::Entry(2));
    panel_->OnOldTextMenu();
  }
  EXPECT_EQ(Stored(panel_).oldText, "z");
  EXPECT_EQ(Edit(kIdOldEdit)->GetValue(), "z");
  EXPECT_EQ(host_.changes, 1);
}

TEST_F(ScriptPickerTest, FoldersThatCannotBeListedGiveAnEmptyMenuAndNoMessage) {
  RecordedMessages messages;
  testfs::RemoveTree(g_ScriptsFolder);
  // The old entry shows that the vector is cleared even when nothing is found.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(panel_->PickScriptName(names, 512), 0);
  EXPECT_TRUE(names.empty());
  panel_->SetActionLine(LineOf(kOpCallScript, "before"));
  {
    MenuKeys keys({});
    panel_->OnOldTextMenu();
  }
  EXPECT_EQ(Stored(panel_).oldText, "before");
  // Dismissing the empty menu keeps the script name and reports nothing.
  EXPECT_EQ(host_.changes, 0);
  EXPECT_TRUE(messages.texts.empty());
}

}  // namespace
}  // namespace replacer::test
