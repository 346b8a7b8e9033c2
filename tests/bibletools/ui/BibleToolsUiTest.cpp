// The Bible-text tools as the editors reach them: each command id of the main window runs its
// tool over the shown book (no recorded call left for them), the bracket design's dialog with
// its values, and the page shown again from the replaced book where it was.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "bibletools/BibleToolCommands.h"
#include "bibletools/BibleToolDialogs.h"
#include "bibletools/DesignBracketsDlg.h"
#include "bibletools/RemoveLongBoldDlg.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

constexpr int kToolIds[] = {29107, 29108, 29109, 29113, 29115, 29122, 29123, 29231, 29253};

// Takes a screenshot into DI7_SHOT_DIR when it is set.
void Shot(const char* name) {
  if (const char* dir = std::getenv("DI7_SHOT_DIR"))
    wxExecute(wxString::Format("import -window root %s/%s.png", dir, name), wxEXEC_SYNC);
}

class BibleToolsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallBibleTools(InstallCommandAction, MainToolHost());
    oldOpener_ = SetMainShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      told_.push_back(std::string(text));
      return kIdOk;
    });
    oldFiles_ = SetFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<std::string> {
      titles_.push_back(request.title);
      return chosen_;
    });
    // The tools' dialogs come up for real; their OK is pressed once they are on show.
    oldRunner_ = SetBibleToolDialogRunner([this](wxDialog& dialog) {
      dialog.CallAfter([this, &dialog] {
        Pump(50);
        if (onDialog_) onDialog_(dialog);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.GetEventHandler()->ProcessEvent(ok);
      });
      return dialog.ShowModal();
    });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    for (int id : kToolIds) InstallCommandAction(id, {});
    SetMainShellOpener(oldOpener_);
    SetUserMessageHandler(oldMessages_);
    SetFileDialogRunner(oldFiles_);
    SetBibleToolDialogRunner(oldRunner_);
  }

  void Send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    Pump(50);
  }
  bool WaitForText(const std::string& utf8) {
    return WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(0));
          return view && view->IsLoadDone(100000) && PageText(view).find(H(utf8)) != std::string::npos;
        },
        15000);
  }
  std::string Fixture() { return lib_.Book("03_פירוש/brackets.txt"); }
  void WriteFixture() {
    WriteBytes(Fixture(), H("&UniqueId=5001\r\n$ סוגריים\r\n~ פרק\r\nטקסט (בסוגריים) ועוד [מרובעים] סוף\r\n"));
  }

  std::vector<std::string> opened_, told_, titles_;
  std::optional<std::string> chosen_;
  std::function<void(wxDialog&)> onDialog_;
  MainShellOpener oldOpener_;
  UserMessageHandler oldMessages_;
  FileDialogRunner oldFiles_;
  BibleToolDialogRunner oldRunner_;
};

TEST_F(BibleToolsUi, EveryToolRunsInPlaceOfItsRecordedCall) {
  WriteFixture();
  Start();
  ClickBook(5001);
  ASSERT_TRUE(WaitForText("בסוגריים"));
  WriteBytes(plat::JoinPath(userData_, "input.txt"), "{1} note\r\n");
  const std::string chosen = temp_.Sub("chosen.txt");
  WriteBytes(chosen, H("! א\r\n! ג\r\n"));
  chosen_ = chosen;
  const std::vector<std::string> before = dlg_->PageCommandCalls();
  for (int id : kToolIds) {
    opened_.clear();
    told_.clear();
    Send(id);
    // Each has done its work: a file opened for review, or the book replaced (refreshed).
    if (id == 29107 || id == 29109 || id == 29115)
      EXPECT_TRUE(told_.empty()) << id << ": " << (told_.empty() ? "" : told_[0]);
    else EXPECT_FALSE(opened_.empty()) << id;
    // The schemes' backups are named by the second: the next tool gets a new one.
    wxMilliSleep(1100);
  }
  EXPECT_EQ(dlg_->PageCommandCalls(), before);
  // The file choosers asked with their titles.
  EXPECT_EQ(titles_, (std::vector<std::string>{"Please enter tora or corrections file name", H("אסופת ברזל")}));
}

TEST_F(BibleToolsUi, ToolsOnTheShownBookDoNothingWithoutOne) {
  Start();
  for (int id : {29107, 29109, 29115, 29122, 29123, 29231}) {
    Send(id);
    EXPECT_TRUE(opened_.empty() && told_.empty() && titles_.empty()) << id;
  }
}

TEST_F(BibleToolsUi, TheBracketDesignFromTheMaintenanceMenu) {
  WriteFixture();
  const std::string old = ReadBytes(Fixture());
  Start();
  ClickBook(5001);
  ASSERT_TRUE(WaitForText("בסוגריים"));
  const std::string scrollBefore = Script(CurrentView(dlg_->GetPane(0)), "String(window.scrollY)");
  g_DebugMode = true;  // start-up decides it from the program's folder
  // The menu's entry is chosen as the editor would.
  int tracked = 0;
  MainMenuTracker oldTracker = SetMainMenuTracker([&tracked](const std::vector<MenuEntry>& menu) {
    ++tracked;
    for (const MenuEntry& e : menu)
      if (e.text == H("עיצוב סוגריים אוטומטי")) return e.id;
    return 0;
  });
  // The dialog as it opens: its initial values and its warning, then the colour ticked.
  onDialog_ = [](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8("עיצוב סוגריים"));
    auto box = [&](int id) { return wxDynamicCast(dialog.FindWindow(id), wxCheckBox); };
    auto edit = [&](int id) { return wxDynamicCast(dialog.FindWindow(id), wxTextCtrl); };
    ASSERT_TRUE(box(1147) && box(1148) && box(1149) && box(1150) && edit(1151) && edit(1152));
    EXPECT_FALSE(box(1147)->GetValue());
    EXPECT_FALSE(box(1148)->GetValue());
    EXPECT_TRUE(box(1149)->GetValue() && box(1150)->GetValue());
    EXPECT_EQ(edit(1151)->GetValue(), "1");
    EXPECT_EQ(edit(1152)->GetValue(), "0,100,255");
    bool warned = false;
    for (wxWindow* child : dialog.GetChildren())
      if (auto* text = dynamic_cast<wxStaticText*>(child)) {
        wxString label = text->GetLabel();
        label.Replace("\n", " ");  // the wrapping's line breaks
        warned =
            warned || label == wxString(
                                   "WARNING: Using this dialog destroy the previous  brakets settings (but a backup "
                                   "created on C:\\BracketsBackup_XXXXXXXX.txt, THIS ALSO RESET PREVIOUS COLORS !!!!");
      }
    EXPECT_TRUE(warned);
    Shot("design-brackets-dialog");
    box(1147)->SetValue(true);
  };
  dlg_->ShowMaintenanceMenu();
  SetMainMenuTracker(oldTracker);
  ASSERT_EQ(tracked, 1);

  const std::string designed = ReadBytes(Fixture());
  EXPECT_NE(designed.find(H("<small><small><span style=\"color:#0064ff\">(בסוגריים)</span></small></small>")),
            std::string::npos);
  std::vector<std::string> backups;
  for (const plat::FolderEntry& e : plat::ListFolder(ScratchFolder()))
    if (e.name.rfind("BracketsBackup_", 0) == 0) backups.push_back(e.name);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadBytes(plat::JoinPath(ScratchFolder(), backups[0])), old);
  // Shown again from the new file, where it was: the brackets in small type.
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* view = CurrentView(dlg_->GetPane(0));
        return view && view->IsLoadDone(100000) &&
               Script(view, "String(document.getElementsByTagName('small').length)") != "0";
      },
      15000));
  EXPECT_EQ(Script(CurrentView(dlg_->GetPane(0)), "String(window.scrollY)"), scrollBefore);
  // A new dialog each time: the colour box is off again.
  onDialog_ = [](wxDialog& dialog) {
    EXPECT_FALSE(wxDynamicCast(dialog.FindWindow(1147), wxCheckBox)->GetValue());
    wxDynamicCast(dialog.FindWindow(1151), wxTextCtrl)->ChangeValue("0");
  };
  wxMilliSleep(1100);
  Send(29109);
  EXPECT_EQ(ReadBytes(Fixture()).find("<small>"), std::string::npos);
}

TEST_F(BibleToolsUi, TheLongBoldDialogsValues) {
  WriteBytes(Fixture(), "&UniqueId=5001\r\n$ b\r\n<b>" + std::string(80, 'x') + " y</b> <b>short</b>\r\n");
  Start();
  ClickBook(5001);
  ASSERT_TRUE(WaitForText("short"));
  onDialog_ = [](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Remove long bold");
    auto* size = wxDynamicCast(dialog.FindWindow(RemoveLongBoldDlg::kMaxSizeEdit), wxTextCtrl);
    auto* first = wxDynamicCast(dialog.FindWindow(RemoveLongBoldDlg::kFirstWordBox), wxCheckBox);
    ASSERT_TRUE(size && first);
    EXPECT_EQ(size->GetValue(), "60");
    EXPECT_TRUE(first->GetValue());
    first->SetValue(false);
  };
  Send(29115);
  EXPECT_EQ(ReadBytes(Fixture()), "&UniqueId=5001\r\n$ b\r\n" + std::string(80, 'x') + " y <B>short</B>\r\n");
}

// The real maintenance menu from Ctrl+D, photographed when asked, closed with Escape.
TEST_F(BibleToolsUi, CtrlDOpensTheRealMenu) {
  Start();
  g_DebugMode = true;
  SetMainMenuTracker({});
  wxUIActionSimulator sim;
  wxTreeCtrl* tree = dlg_->BookTree();
  sim.MouseMove(tree->ClientToScreen(wxPoint(tree->GetClientSize().x / 2, 40)));
  Pump(60);
  sim.MouseClick();
  Pump(60);
  bool shown = false;
  wxTimer timer;
  int step = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (++step == 3) {
      shown = true;
      Shot("maintenance-menu");
      wxUIActionSimulator().Char(WXK_ESCAPE);
    } else if (step > 30) {
      timer.Stop();
      wxUIActionSimulator().Char(WXK_ESCAPE);
    }
  });
  timer.Start(150);
  sim.Char('d', wxMOD_CONTROL);
  Pump(1500);
  timer.Stop();
  EXPECT_TRUE(shown);
}

}  // namespace
