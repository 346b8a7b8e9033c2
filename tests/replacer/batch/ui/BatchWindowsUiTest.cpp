// The batch tools' windows over the main window: how the main window opens them, runs that
// step through its timer body, the line editor's controls, and the last flow kept at closing.
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "../../ui/WindowTestSupport.h"
#include "platform/WxText.h"
#include "replacer/BigEditDlg.h"
#include "replacer/batch/BatchReplaceDlg.h"
#include "replacer/batch/BatchWindowsUi.h"
#include "replacer/batch/EditLine2Ui.h"
#include "replacer/batch/ExecOnFilesListDlg.h"
#include "replacer/batch/FastLoadSaveDlg.h"
#include "replacer/chrome/XButtonUi.h"

namespace replacer::test {
namespace {

class BatchWindowsTest : public WindowTest {
 protected:
  // The event goes straight to the window's handlers, so whatever they do at once is done when
  // Click returns. Work left to a timer has to be waited for.
  void Click(wxWindow* w) {
    wxCommandEvent ev(wxEVT_BUTTON, w->GetId());
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
  }
  // The id must belong to a child of dlg, since Click uses the window it gets without a check.
  void ClickIn(wxWindow* dlg, int id) { Click(dlg->FindWindow(id)); }
  std::string LastFlowPath() const { return plat::JoinPath(g_LoadSaveFolder, kLastFlowName); }
};

// Opening the main window creates the three tool windows hidden, so they exist before a toolbar
// button is pressed. Their lifetime follows the main window: after it closes, g_FlowDlg is null
// again.
TEST_F(BatchWindowsTest, TheToolbarOpensTheHiddenWindows) {
  Open();
  ASSERT_NE(g_FlowDlg, nullptr);
  ASSERT_NE(GetExecOnFilesListDlg(), nullptr);
  ASSERT_NE(GetBatchReplaceDlg(), nullptr);
  EXPECT_FALSE(g_FlowDlg->IsShown());
  EXPECT_FALSE(GetExecOnFilesListDlg()->IsShown());
  EXPECT_FALSE(GetBatchReplaceDlg()->IsShown());
  Click(dlg_->Button(kIdFastIO));
  EXPECT_TRUE(g_FlowDlg->IsShown());
  Click(dlg_->Button(kIdExecOnFilesList));
  EXPECT_TRUE(GetExecOnFilesListDlg()->IsShown());
  EXPECT_TRUE(messages_.empty());
  // The close box hides a window and keeps it.
  GetExecOnFilesListDlg()->Close();
  EXPECT_FALSE(GetExecOnFilesListDlg()->IsShown());
  EXPECT_NE(GetExecOnFilesListDlg(), nullptr);
  CloseWindow();
  EXPECT_EQ(g_FlowDlg, nullptr);
}

TEST_F(BatchWindowsTest, AFilesListRunStepsThroughTheMainWindow) {
  Open();
  session_->LoadScript(WriteScript("s.rep", {Act(kOpReplace).Old("a").New("b")}), false);
  // The script was loaded into the session behind the window's back, so the window has to be
  // brought up to date before it runs anything.
  dlg_->UpdateFromSession();
  std::string f = Write("books/f.txt", "aaa");
  std::string g = Write("books/g.txt", "a");
  ExecOnFilesListDlg* list = GetExecOnFilesListDlg();
  list->ListEdit()->SetValue(plat::ToWx(f + "\n" + g + "\n"));
  // The whole run is over when this returns, which is why the files are checked without waiting.
  // The list window is enabled again by then, and the output pane holds the result of the last
  // file, "b".
  ClickIn(list, kIdExecute);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_EQ(Read(f), "bbb");
  EXPECT_EQ(Read(g), "b");
  EXPECT_EQ(plat::ListFolder(g_BackupsFolder).size(), 2u);
  EXPECT_TRUE(list->IsEnabled());
  EXPECT_EQ(dlg_->OutputPane()->GetText(), "b");
}

TEST_F(BatchWindowsTest, TheBatchListTakesTheEditsLines) {
  Open();
  std::string f = Write("books/f.txt", "x");
  BatchReplaceDlg* batch = GetBatchReplaceDlg();
  batch->ListEdit()->SetValue(plat::ToWx(f + "\n\n" + f));
  // The empty line is left out, but the same path given twice counts twice, hence 2.
  batch->ReadFileList();
  EXPECT_EQ(g_BatchCount, 2);
  ClickIn(batch, kIdCreateBackup);
  EXPECT_EQ(Read(f + ".bak"), "x");
}

// Converting only leaves the save of the output pending; the file appears later from a timer. The
// test therefore waits for the file first, and then for the title to go back to its idle text.
TEST_F(BatchWindowsTest, ConvertSavesTheOutputFromTheTimer) {
  Open();
  std::string script = WriteScript("s.rep", {Act(kOpReplace).Old("a").New("b")});
  std::string main = Write("main.txt", "aa");
  std::string out = PathOf("out.txt");
  g_FlowDlg->Field(kIdFlowScript)->ChangeValue(plat::ToWx(script));
  g_FlowDlg->Field(kIdFlowMain)->ChangeValue(plat::ToWx(main));
  g_FlowDlg->Field(kIdFlowOutput)->ChangeValue(plat::ToWx(out));
  ClickIn(g_FlowDlg, kIdConvert);
  EXPECT_TRUE(wxtest::WaitFor([&] { return plat::FileExists(out); }));
  EXPECT_EQ(Read(out), "bb");
  EXPECT_FALSE(g_PendingOutputSave);
  EXPECT_TRUE(wxtest::WaitFor([&] { return g_FlowDlg->GetTitle() == "FastLoadSave        "; }));
  // The empty output's message.
  session_->ClearOutput();
  ClickIn(g_FlowDlg, kIdSaveOutput);
  EXPECT_EQ(messages_, std::vector<std::string>{"Output is empty - please convert first"});
}

TEST_F(BatchWindowsTest, ClosingKeepsTheLastFlowOutsideQuietMode) {
  // The file must be there before Open, because the fields are filled from it while the windows
  // are created.
  Write("user/LoadSave/LastFastLoadSave.dat", "[General]\r\nMainFile=m.txt\r\nScript=s.rep\r\n");
  Open();
  EXPECT_EQ(g_FlowDlg->Field(kIdFlowMain)->GetValue(), "m.txt");
  // Deleting the file first means that the one read below can only have been written by closing.
  // The second round does the same in quiet mode, where no file may appear.
  ASSERT_TRUE(plat::RemoveFile(LastFlowPath()));
  EXPECT_TRUE(dlg_->OnCancelClose());
  std::string saved = Read(LastFlowPath());
  EXPECT_NE(saved.find("MainFile=m.txt"), std::string::npos);
  EXPECT_NE(saved.find("Script=s.rep"), std::string::npos);

  ASSERT_TRUE(plat::RemoveFile(LastFlowPath()));
  g_QuietMode = true;
  EXPECT_TRUE(dlg_->OnCancelClose());
  // The flag is global and would otherwise change how later tests close their windows.
  g_QuietMode = false;
  EXPECT_FALSE(plat::PathExists(LastFlowPath()));
}

TEST_F(BatchWindowsTest, TheLineEditorsControls) {
  Open();
  std::string path = Write("lines.txt", "word\trest\nsecond line\nthird\n");
  EditLine2 ed(dlg_, path);
  EXPECT_EQ(ed.GetTitle(), plat::ToWx("LineEditor        " + path + "       (3 lines)"));
  EXPECT_EQ(ed.Token()->GetValue(), "word\t");
  EXPECT_EQ(ed.Text()->GetValue(), "rest");
  EXPECT_EQ(ed.Original()->GetValue(), "word\trest");
  ed.Text()->SetValue("typed");
  ed.OnNextLine();
  EXPECT_EQ(ed.LineNumber()->GetValue(), "2");
  EXPECT_EQ(ed.Token()->GetValue(), "second ");
  // Setting a check box from code sends no event, so the handler is called by hand.
  ed.Protect()->SetValue(false);
  ed.OnProtectChanged();
  EXPECT_EQ(ed.Text()->GetValue(), "second line");
  ed.FindText()->ChangeValue("thi");
  ed.OnFind();
  EXPECT_EQ(ed.LineNumber()->GetValue(), "3");
  ed.OnSave();
  EXPECT_EQ(Read(path), "word\ttyped\r\nsecond line\r\nthird\r\n");
}

}  // namespace
}  // namespace replacer::test
