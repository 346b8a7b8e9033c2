// The check reports through the real main window: the cross-reference report of the shown
// commentary by command 29102, and the edition check's page as a browser view shows it.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainCommands.h"
#include "authoring/ToolFiles.h"
#include "bibletools/BibleToolCommands.h"
#include "bibletools/CrossReference.h"
#include "bibletools/EditionCheck.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

class CheckReportsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The reference library is kept between runs of the check. It is reset here and in TearDown so
    // that a report reads this test's books and not an earlier test's.
    ResetRefCheckLibrary();
    InstallBibleTools(InstallCommandAction, MainToolHost());
    oldOpener_ = SetMainShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      told_.push_back(std::string(text));
      return kIdOk;
    });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    // The ids of the two commands these tests send are given back empty actions.
    for (int id : {29102, 29252}) InstallCommandAction(id, {});
    SetMainShellOpener(oldOpener_);
    SetUserMessageHandler(oldMessages_);
    ResetRefCheckLibrary();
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
  std::vector<std::string> opened_, told_;
  MainShellOpener oldOpener_;
  UserMessageHandler oldMessages_;
};

TEST_F(CheckReportsUi, TheReportOfTheShownCommentary) {
  g_DebugMode = true;
  // Verses 1 and 2 both open with the three words the commentary quotes, and verse 3 does not. The
  // quotation therefore fits two verses, which is the ambiguous case the report has to show.
  WriteBytes(lib_.Book("01_תנך/gen721.txt"),
             H("&UniqueId=721\r\n$ בראשית\r\n~ בראשית פרק-א\r\n! {א}\r\nויאמר אלהים יהי אור\r\n! {ב}\r\n"
               "ויאמר אלהים יהי רקיע\r\n! {ג}\r\nוירא אלהים את האור\r\n"));
  const std::string commentary = lib_.Book("03_פירוש/perush.txt");
  // The reference names chapter א but leaves the verse open after the hyphen; the words quoted on
  // the next line are what the verse is found by.
  WriteBytes(commentary, H("&UniqueId=5000\r\n$ פירוש\r\n~ פרק א\r\nראה {בראשית א-}\r\nויאמר אלהים יהי\r\n"));
  Start();
  ClickBook(5000);
  ASSERT_TRUE(WaitForText("ויאמר אלהים יהי"));
  Send(29102);  // as a skin object bound to the id sends it
  const std::string report = ReadBytes(ScratchPath(H("Di7Report_פירוש.txt")));
  EXPECT_NE(report.find(H(" פרק א\t א/ב")), std::string::npos) << report;
  // The open reference is completed with both candidates, א/ב, and the question marks flag the
  // choice as undecided. This goes to a file beside the commentary.
  EXPECT_NE(ReadBytes(commentary + ".3.txt").find(H("ראה {בראשית א-א/ב ??}")), std::string::npos);
  EXPECT_TRUE(plat::FileExists(commentary + ".2.txt"));
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(told_.empty());
  // The hidden button runs the same report.
  plat::RemoveFile(commentary + ".3.txt");
  // Found by id although it is hidden. A hidden button cannot be clicked with the mouse, so the
  // click event is sent straight to its handler.
  wxWindow* button = dlg_->FindWindow(CDi7Dlg::kOrButtonId);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsShown());
  wxCommandEvent click(wxEVT_BUTTON, CDi7Dlg::kOrButtonId);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  Pump(50);
  // The file was removed above, so finding it again proves that the button ran the report and that
  // this is not the first run's output.
  EXPECT_TRUE(plat::FileExists(commentary + ".3.txt"));
}

TEST_F(CheckReportsUi, TheEditionPageInABrowserView) {
  g_DebugMode = true;
  // The old edition carries the marks and the new one plain text. The word שלום stands in the new
  // section א, so its mark can be placed, while section ב has לא but not ולא, which gives the page
  // its "not found" case.
  WriteBytes(lib_.Book("06_שולחן/old1552.txt"),
             H("&UniqueId=1552\r\n$ ישן\r\n~ פרק א\r\n! סעיף א\r\nא {{L1}} ב {שלום}\r\n! סעיף ב\r\n"
               "ג {{L2}} {ולא}\r\n"));
  WriteBytes(lib_.Book("06_שולחן/new1995.txt"),
             H("&UniqueId=1995\r\n$ חדש\r\n~ פרק א\r\n! סעיף א\r\nדברי שלום ואמת\r\n! סעיף ב\r\nג לא ד\r\n"));
  Start();
  ClickBook(1995);
  ASSERT_TRUE(WaitForText("דברי שלום"));
  Send(29252);
  // The opener only recorded the path, so the page is not on show yet and is navigated to below.
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(plat::FileNameOf(opened_[0]), "TempSelbor.html");
  // The page as a browser shows it: right to left, the placed mark in bold braces, the block of
  // the unplaced one.
  GlobalNavigate(opened_[0], "TempSelbor");
  // These words are in neither edition, so seeing them means that the report has replaced the book
  // in the pane.
  ASSERT_TRUE(WaitForText("לא נמצא"));
  CHHCtrl* view = CurrentView(dlg_->GetPane(0));
  // Asks for the computed style, so the check holds whichever way the page sets its direction.
  EXPECT_EQ(Script(view, "getComputedStyle(document.documentElement).direction"), "rtl");
  // In the old text a word stood between these two marks; here they are side by side, as the old
  // edition's own words are not carried over.
  EXPECT_NE(PageText(view).find(H("{{L1}} {שלום}")), std::string::npos);
  EXPECT_EQ(Script(view, "String(document.querySelectorAll('div b').length > 0)"), "true");
  // Unlike DI7_SHOT_DIR, this variable holds the picture's full file name, not a folder.
  if (const char* shot = std::getenv("DI7_EDITION_PAGE_SHOT"))
    std::system((std::string("import -window root ") + shot).c_str());
}

}  // namespace
