// The main window over its session: the action list and its editing commands, the caption, the
// check boxes, the panes, the keys, the OCR hand-off and closing.
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "WindowTestSupport.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/FileDialogs.h"
#include "platform/WxText.h"
#include "replacer/Big2EditDlg.h"
#include "replacer/BigEditDlg.h"
#include "replacer/ReplacerCommandScript.h"
#include "replacer/actions/ActionSettingDlg.h"
#include "replacer/chrome/XButtonUi.h"

namespace replacer::test {
namespace {

class ReplacerDlgTest : public WindowTest {
 protected:
  std::vector<std::string> FiveRows() {
    return {Act(kOpReplace).Old("a").New("1"), Act(kOpReplace).Old("b").New("2"), Act(kOpReplace).Old("c").New("3"),
            Act(kOpReplace).Old("d").New("4"), Act(kOpReplace).Old("e").New("5")};
  }
  std::string Cell(int column, int row) { return dlg_->List()->GetText(column, row); }
};

TEST_F(ReplacerDlgTest, TheListShowsTheRowsLeftToRightWithGridLinesAndCheckBoxes) {
  std::string path = Write("s.rep", std::string(Act(kOpReplace).Old("a b-c").New("x")) + "\r\n\r\n" +
                                        std::string(Act(kOpRemove).Old("q").Disabled()) + "\r\n");
  Open();
  session_->LoadScript(path, true);
  MyList* list = dlg_->List();
  ASSERT_EQ(list->GetItemCount(), 3);  // the blank line is a default action
  EXPECT_EQ(list->GetColumnCount(), 5);
  const char* titles[] = {"Mode", "Param1", "Param2", "Details", "Serialize"};
  for (int c = 0; c < 5; ++c) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, item);
    EXPECT_EQ(item.GetText(), titles[c]);
  }
  EXPECT_EQ(Cell(0, 0), "Replace");
  // Blanks shown as bullets, a "-" as a dash and a blank.
  EXPECT_EQ(Cell(1, 0), std::string("a\x95"
                                    "b\x96"
                                    " c"));
  EXPECT_EQ(Cell(2, 0), "x");
  EXPECT_EQ(Cell(3, 0), session_->RowAction(0).GetDetailsText());
  EXPECT_EQ(Cell(4, 0), session_->Row(0).line);
  EXPECT_EQ(Cell(4, 1), ScriptAction().FormatActionLine());
  EXPECT_TRUE(list->GetCheck(0));
  EXPECT_FALSE(list->GetCheck(2));
  EXPECT_TRUE(list->HasCheckBoxes());
  EXPECT_TRUE(list->HasFlag(wxLC_HRULES) && list->HasFlag(wxLC_VRULES));
  EXPECT_EQ(list->GetLayoutDirection(), wxLayout_LeftToRight);
  EXPECT_FALSE(list->Header().IsAttached());  // the header in the system's colours
  EXPECT_EQ(g_CurrentRow, -1);
  EXPECT_FALSE(dlg_->Panel()->IsPanelEnabled());
}

TEST_F(ReplacerDlgTest, NewRowsAndTheCaption) {
  Open();
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled");
  // On an empty list the new row is row 0 and current.
  dlg_->InsertNewAction();
  EXPECT_EQ(g_CurrentRow, 0);
  EXPECT_EQ(dlg_->List()->GetSelectionMark(), 0);
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled*");

  session_->LoadScript(WriteScript("five.rep", FiveRows()), true);
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled");
  Select(2);
  EXPECT_EQ(g_CurrentRow, 2);
  EXPECT_TRUE(dlg_->Panel()->IsPanelEnabled());
  dlg_->InsertNewAction();
  EXPECT_EQ(g_CurrentRow, 3);
  EXPECT_EQ(Cell(0, 3), "Replace");
  EXPECT_TRUE(dlg_->List()->GetCheck(3));
  EXPECT_EQ(Cell(1, 4), "d");

  // With Ctrl held the new row goes before the current one.
  session_->LoadScript(WriteScript("five.rep", FiveRows()), true);
  Select(2);
  wxUIActionSimulator sim;
  sim.KeyDown(WXK_CONTROL);
  wxtest::WaitFor([] { return wxGetKeyState(WXK_CONTROL); }, 1000);
  dlg_->InsertNewAction();
  sim.KeyUp(WXK_CONTROL);
  wxtest::Pump(50);
  EXPECT_EQ(g_CurrentRow, 2);
  EXPECT_EQ(session_->RowAction(3).oldText, "c");

  // A change in the settings panel marks the script modified.
  session_->LoadScript(WriteScript("five.rep", FiveRows()), true);
  Select(1);
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled");
  wxTextCtrl* old = nullptr;
  for (wxWindow* w : dlg_->Panel()->GetChildren())
    if (auto* t = dynamic_cast<wxTextCtrl*>(w); t && t->GetValue() == "b") old = t;
  ASSERT_NE(old, nullptr);
  old->SetValue("bb");
  wxtest::Pump(20);
  EXPECT_EQ(session_->RowAction(1).oldText, "bb");
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled*");
}

TEST_F(ReplacerDlgTest, DeleteCopyAndCheckBoxes) {
  Open();
  session_->LoadScript(WriteScript("five.rep", FiveRows()), true);
  Select(4);
  dlg_->DeleteAction();
  EXPECT_EQ(g_CurrentRow, 3);
  EXPECT_EQ(dlg_->List()->GetItemCount(), 4);
  // Unchecking a row writes the disabled flag and adds no asterisk.
  session_->LoadScript(WriteScript("five.rep", FiveRows()), true);
  dlg_->List()->CheckItem(1, false);
  wxtest::Pump(20);
  EXPECT_EQ(session_->Row(1).line, std::string(Act(kOpReplace).Old("b").New("2").Disabled()));
  EXPECT_FALSE(g_ScriptModified);
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled");
  // Copy without a current row.
  dlg_->List()->ClearSelection();
  dlg_->RunTimerStep(9999);
  dlg_->CopyAction();
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: line not selected for copy!"});
  // The only row deleted: none is current.
  session_->LoadScript(WriteScript("one.rep", {Act(kOpReplace).Old("a")}), true);
  Select(0);
  dlg_->DeleteAction();
  EXPECT_EQ(g_CurrentRow, -1);
  EXPECT_EQ(dlg_->List()->GetItemCount(), 0);
  EXPECT_FALSE(dlg_->Panel()->IsPanelEnabled());
}

TEST_F(ReplacerDlgTest, ExecSelectedRunsADisabledRowWithTheWildcardRows) {
  Open();
  session_->LoadScript(
      WriteScript("s.rep", {Act(kOpSetWildcard).Old("$A").New("1,1,x").Disabled(),
                            Act(kOpReplace).Old("x").New("y").Disabled(), Act(kOpReplace).Old("q").New("z")}),
      true);
  session_->SetInputText("axq");
  Select(1);
  dlg_->OnExecSelected();
  FinishRun();
  EXPECT_EQ(session_->GetOutputText(), "ayq");
  EXPECT_EQ(Read(g_SingleScriptPath),
            session_->Row(0).line + "\r\n" + std::string(Act(kOpReplace).Old("x").New("y")) + "\r\n");
}

TEST_F(ReplacerDlgTest, CheckBoxesOfTheToolbar) {
  Open();
  wxCheckBox* autoApply = dlg_->Box(kIdAutoApply);
  dlg_->SetCheckBox(kIdAutoApply, true);
  dlg_->SetCheckBox(kIdShowHtml, true);
  EXPECT_FALSE(autoApply->GetValue());
  EXPECT_FALSE(autoApply->IsEnabled());
  dlg_->SetCheckBox(kIdShowHtml, false);
  EXPECT_TRUE(autoApply->IsEnabled());
  EXPECT_FALSE(autoApply->GetValue());

  // The page of "Show html": the output's tags, its line ends as breaks.
  session_->LoadScript(WriteScript("s.rep", {Act(kOpReplace).Old("x").New("<b>x</b>")}), true);
  session_->SetInputText("x\nend");
  dlg_->SetCheckBox(kIdShowHtml, true);
  dlg_->OnExecList();
  FinishRun();
  std::string page = Read(g_TempHtmlPath);
  // The run gives its lines CR LF ends; each LF becomes a break.
  EXPECT_NE(page.find("<body><b>x</b>\r<br>end</body>"), std::string::npos) << page;
  EXPECT_FALSE(dlg_->OutputPane()->IsShown());
  dlg_->SetCheckBox(kIdShowHtml, false);
  EXPECT_TRUE(dlg_->OutputPane()->IsShown());

  // "Auto apply": every change of the panel runs the list.
  dlg_->SetCheckBox(kIdAutoApply, true);
  FinishRun();
  Select(0);
  session_->SetInputText("xx");
  dlg_->MainActionChanged();
  FinishRun();
  EXPECT_EQ(session_->GetOutputText(), "<b>x</b><b>x</b>");

  dlg_->SetCheckBox(kIdOcrSlave, true);
  EXPECT_TRUE(dlg_->HasFlag(wxSTAY_ON_TOP));
  dlg_->SetCheckBox(kIdOcrSlave, false);
  EXPECT_FALSE(dlg_->HasFlag(wxSTAY_ON_TOP));
}

TEST_F(ReplacerDlgTest, PanesKeepEveryByte) {
  Open();
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  all += '\0';
  all += "end";
  session_->SetInputText(all);
  EXPECT_EQ(dlg_->InputPane()->GetText(), all);
  dlg_->RunTimerStep(9999);
  EXPECT_EQ(session_->GetInputText(), all);
  // Switching the wrap keeps the text.
  dlg_->SetCheckBox(kIdWrapAround, true);
  EXPECT_TRUE(dlg_->InputPane()->GetWrap());
  EXPECT_EQ(dlg_->InputPane()->GetText(), all);
  dlg_->SetCheckBox(kIdWrapAround, false);
  EXPECT_EQ(dlg_->InputPane()->GetText(), all);
  // The pane shows the whole text, past its NUL byte, and what it shows reads back as the bytes.
  EXPECT_TRUE(dlg_->InputPane()->Pane().ActiveEdit()->GetValue().EndsWith("end"));
  dlg_->InputPane()->Pane().ReplaceText(all);
  EXPECT_EQ(dlg_->InputPane()->GetText(), all);
  // What the user types goes back into the session, Enter a line break.
  wxTextCtrl* edit = dlg_->InputPane()->Pane().ActiveEdit();
  edit->ChangeValue("");
  edit->SetFocus();
  wxtest::Pump(50);
  wxUIActionSimulator sim;
  sim.Text("ab");
  sim.Char(WXK_RETURN);
  sim.Text("c");
  wxtest::WaitFor([&] { return edit->GetValue().size() >= 4; }, 2000);
  dlg_->RunTimerStep(9999);
  EXPECT_EQ(session_->GetInputText(), "ab\nc");
  EXPECT_TRUE(dlg_->IsShown());
  // Escape in a control does nothing.
  sim.Char(WXK_ESCAPE);
  wxtest::Pump(50);
  EXPECT_TRUE(dlg_->IsShown());
  EXPECT_EQ(session_->GetInputText(), "ab\nc");

  // Paste replaces the input with the clipboard, Copy puts the output there.
  session_->SetOutputText("copied");
  dlg_->OnCopyOutput();
  dlg_->OnPasteInput();
  EXPECT_EQ(session_->GetInputText(), "copied");
  dlg_->OnClear();
  EXPECT_EQ(dlg_->InputPane()->GetText(), "");
  EXPECT_EQ(dlg_->OutputPane()->GetText(), "");
}

TEST_F(ReplacerDlgTest, CtrlSSavesOncePerPress) {
  std::string script = WriteScript("Scripts/named.rep", {Act(kOpReplace).Old("a")});
  Open();
  session_->OpenScript(script);
  EXPECT_EQ(g_CurrentScriptName, "named.rep");
  plat::RemoveFile(plat::JoinPath(g_ScriptsFolder, "named.rep"));
  dlg_->Panel()->SetFocus();
  wxtest::Pump(50);
  wxUIActionSimulator sim;
  sim.KeyDown('S', wxMOD_CONTROL);
  sim.KeyDown('S', wxMOD_CONTROL);  // the key's repeat while held
  wxtest::Pump(100);
  std::string saved = plat::JoinPath(g_ScriptsFolder, "named.rep");
  EXPECT_TRUE(plat::FileExists(saved));
  plat::RemoveFile(saved);
  sim.KeyDown('S', wxMOD_CONTROL);
  wxtest::Pump(100);
  EXPECT_FALSE(plat::FileExists(saved));  // still the same press
  sim.KeyUp('S', wxMOD_CONTROL);
  wxtest::Pump(50);
  sim.KeyDown('S', wxMOD_CONTROL);
  sim.KeyUp('S', wxMOD_CONTROL);
  wxtest::Pump(100);
  EXPECT_TRUE(plat::FileExists(saved));
  EXPECT_TRUE(messages_.empty());
  // A save that cannot be written keeps the name and the modified flag.
  g_CurrentScriptName = PathOf("no/such/folder/x.rep");
  session_->MarkModified();
  dlg_->SaveScriptShortcut();
  EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: fail to save file!"});
  EXPECT_TRUE(g_ScriptModified);
  EXPECT_EQ(g_CurrentScriptName, PathOf("no/such/folder/x.rep"));
  // The proposed name of an untitled script.
  std::string name = ReplacerDlg::ProposedScriptName(0x1A2B3C4D);
  EXPECT_EQ(name, "_Replace_1A2B3C4D.rep");
}

TEST_F(ReplacerDlgTest, EveryControlOfTheSettingsPanelIsOnScreen) {
  // Every control a user works with, the condition text, its editor and the size range among
  // them.
  const int ids[] = {1014, 1046, 1024, 1019, 1047, 1025, 1020, 1021, 1045, 1013, 1018, 1023, 1016,
                     1032, 1026, 1017, 1034, 1015, 1031, 1028, 1027, 1048, 1049, 1029, 1030};
  struct Size {
    const char* name;
    int width, height;  // 0: the window's own size
  } sizes[] = {{"default size", 0, 0}, {"1280x800", 1280, 800}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.name);
    Open();
    // A row whose scope and condition use every field, so that every label is shown too.
    Act row(kOpReplace, kScopeBetween);
    row.Begin("<").End(">").If(kConditionContains, "x").Size("1", "9").Old("a").New("b");
    session_->AppendRow(row.a);
    Select(0);
    if (size.width > 0) {
      dlg_->SetSize(size.width, size.height);
      ASSERT_TRUE(wxtest::WaitFor([&] { return dlg_->GetSize() == wxSize(size.width, size.height); }));
    }
    ActionSettingDlg* panel = dlg_->Panel();
    ASSERT_TRUE(wxtest::WaitFor([&] { return panel->IsShownOnScreen() && panel->GetClientSize().y > 0; }));
    wxtest::Pump(100);
    // What of the panel the window shows, in screen coordinates.
    wxRect shown = panel->GetScreenRect().Intersect(wxRect(dlg_->ClientToScreen(wxPoint(0, 0)), dlg_->GetClientSize()));
    for (int id : ids) {
      SCOPED_TRACE(id);
      wxWindow* w = panel->FindWindow(id);
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->IsShownOnScreen());
      wxRect r = w->GetScreenRect();
      EXPECT_TRUE(shown.Contains(r)) << "control at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                     << ", panel shown at " << shown.x << "," << shown.y << " " << shown.width << "x"
                                     << shown.height;
    }
    if (const char* shot = std::getenv("DI7_SCREENSHOT"))
      std::system(("import -window root " + std::string(shot) + "-" + std::to_string(size.width) + ".png").c_str());
    CloseWindow();
  }
}

TEST_F(ReplacerDlgTest, AnUntitledScriptIsSavedThroughThePrompt) {
  std::vector<FileDialogRequest> asked;
  std::string chosen = PathOf("user/Scripts/mine.rep");
  FileDialogRunner saved = SetFileDialogRunner([&](const FileDialogRequest& r) -> std::optional<std::string> {
    asked.push_back(r);
    return chosen;
  });
  Open();
  session_->InsertNewAction(false);
  dlg_->SaveScriptShortcut();
  SetFileDialogRunner(saved);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].open);
  EXPECT_EQ(asked[0].title, "Enter script file name to save");
  EXPECT_EQ(asked[0].initialFolder, g_ScriptsFolder);
  // The folder and the name are given apart: a name with a folder in it stops the dialog.
  const std::string name = asked[0].defaultName;
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  ASSERT_EQ(name.size(), std::string("_Replace_12345678.rep").size()) << name;
  EXPECT_EQ(name.rfind("_Replace_", 0), 0u);
  EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 9), 17u) << name;
  EXPECT_EQ(name.substr(17), ".rep");
  EXPECT_EQ(Read(chosen), ScriptAction().FormatActionLine() + "\r\n");
  EXPECT_EQ(g_CurrentScriptName, "mine.rep");
  EXPECT_FALSE(g_ScriptModified);
  EXPECT_EQ(g_RecentFiles[0], chosen);

  // An empty list runs at once: the output is the input, the window stays enabled.
  session_->NewScript();
  session_->SetInputText("as it was");
  dlg_->OnExecList();
  EXPECT_TRUE(dlg_->IsEnabled());
  EXPECT_EQ(dlg_->OutputPane()->GetText(), "as it was");
}

TEST_F(ReplacerDlgTest, TheOcrHandOffRunsEachNewText) {
  Open();
  session_->LoadScript(WriteScript("s.rep", {Act(kOpReplace).Old("a").New("b")}), true);
  std::string path = PathOf("hand-off.txt");
  Write("hand-off.txt", "aaa");
  dlg_->RunTimerStep(9999);
  EXPECT_TRUE(plat::FileExists(path));  // the box is off: the file is left alone
  dlg_->SetCheckBox(kIdOcrSlave, true);
  dlg_->RunTimerStep(9999);
  EXPECT_FALSE(plat::FileExists(path));
  EXPECT_EQ(session_->GetInputText(), "aaa");
  FinishRun();
  EXPECT_EQ(session_->GetOutputText(), "bbb");
  session_->SetOutputText({});
  Write("hand-off.txt", "aaa");
  dlg_->RunTimerStep(9999);
  FinishRun();
  EXPECT_EQ(session_->GetOutputText(), "bbb");
  dlg_->SetCheckBox(kIdOcrSlave, false);
}

TEST_F(ReplacerDlgTest, ClosingAsksAboutAModifiedScript) {
  Open();
  session_->InsertNewAction(false);
  ASSERT_TRUE(g_ScriptModified);
  answer_ = kIdCancel;
  EXPECT_FALSE(dlg_->OnCancelClose());
  EXPECT_EQ(messages_,
            std::vector<std::string>{"Current file had been modified\r\n\r\nDo you want to save it first?\r\n\t\n"});
  EXPECT_FALSE(plat::PathExists(g_LastScriptPath));
  EXPECT_TRUE(dlg_->IsShown());
  // No: the state of this use is saved for the next.
  answer_ = kIdNo;
  session_->SetInputText("main");
  session_->SetSecondText("second");
  EXPECT_TRUE(dlg_->OnCancelClose());
  EXPECT_EQ(Read(g_LastScriptPath), ScriptAction().FormatActionLine() + "\r\n");
  EXPECT_EQ(Read(g_LastTextPath), "main");
  EXPECT_EQ(Read(g_LastText2Path), "second");
  // In quiet mode nothing is asked or saved.
  plat::RemoveFile(g_LastTextPath);
  g_QuietMode = true;
  messages_.clear();
  EXPECT_TRUE(dlg_->OnCancelClose());
  g_QuietMode = false;
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(plat::PathExists(g_LastTextPath));
}

TEST_F(ReplacerDlgTest, TheReadersInteractiveCommandFile) {
  std::string script = WriteScript("Scripts/x.rep", {Act(kOpReplace).Old("a").New("b"), Act(kOpRemove).Old("c")});
  std::string book = Write("book.txt", "abc");
  struct Host : CommandHost {
    void HideWindow() override {}
    bool ShowWindow() override { return true; }
    void CloseWindow() override {}
  } host;
  ReplacerCommandScript commands(*session_, host);
  ASSERT_TRUE(commands.ReadCommandScript(Write("cmd.txt", "load " + script + "\nload " + book + "\n")));
  Open(&commands);
  EXPECT_TRUE(wxtest::WaitFor([&] { return g_NextCommand >= 2; }));
  EXPECT_EQ(dlg_->List()->GetItemCount(), 2);
  EXPECT_EQ(dlg_->InputPane()->GetText(), "abc");
  for (int id : {kIdNewScript, kIdRecent, kIdLoad}) EXPECT_FALSE(dlg_->Button(id)->IsShown()) << id;
  EXPECT_TRUE(dlg_->Button(kIdSave)->IsShown());
  // Ctrl+S saves the script in place.
  Select(1);
  dlg_->DeleteAction();
  dlg_->SaveScriptShortcut();
  EXPECT_EQ(Read(script), std::string(Act(kOpReplace).Old("a").New("b")) + "\r\n");
  EXPECT_FALSE(g_ScriptModified);
}

TEST_F(ReplacerDlgTest, ALongRunShowsItsProgressAndBreaksOnCtrlShift) {
  std::vector<std::string> lines;
  const std::string letters = "abcdefghijk";
  for (std::size_t i = 0; i + 1 < letters.size(); ++i)
    lines.push_back(Act(kOpReplace).Old(letters.substr(i, 1)).New(letters.substr(i + 1, 1)));
  Open();
  session_->LoadScript(WriteScript("long.rep", lines), true);
  session_->SetInputText("a");
  dlg_->OnExecList();
  EXPECT_FALSE(dlg_->IsEnabled());
  EXPECT_FALSE(dlg_->Button(kIdExecList)->IsEnabled());
  session_->RunStep();
  session_->RunStep();
  EXPECT_NE(dlg_->GetTitle().find("% done"), wxString::npos) << dlg_->GetTitle();
  EXPECT_EQ(dlg_->GetTitle().find("Duvorizev v1.0  -  Untitled  -  "), 0u) << dlg_->GetTitle();
  // The timer's slices wait while the keys go down (as while a message of the run is shown).
  g_MessageShowing = true;
  wxUIActionSimulator sim;
  sim.KeyDown(WXK_CONTROL);
  sim.KeyDown(WXK_SHIFT);
  EXPECT_TRUE(wxtest::WaitFor([] { return wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT); }, 2000));
  g_MessageShowing = false;
  session_->RunStep();
  sim.KeyUp(WXK_SHIFT);
  sim.KeyUp(WXK_CONTROL);
  wxtest::WaitFor([] { return !wxGetKeyState(WXK_CONTROL) && !wxGetKeyState(WXK_SHIFT); }, 2000);
  FinishRun();
  EXPECT_EQ(messages_, std::vector<std::string>{"*** BREAKED BY THE USER ***\r\n\r\n(before execute line 3)"});
  EXPECT_EQ(session_->GetOutputText(), "c");
  EXPECT_TRUE(dlg_->IsEnabled());
  EXPECT_TRUE(dlg_->Button(kIdExecList)->IsEnabled());
  EXPECT_EQ(dlg_->GetTitle(), "Duvorizev v1.0  -  Untitled");
}

}  // namespace
}  // namespace replacer::test
