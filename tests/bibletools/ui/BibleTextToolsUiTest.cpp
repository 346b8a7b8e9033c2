// The Bible-text tools that work from fixed files and book ids, through the real main window
// with the program's actions installed: the compilation update and the page it leaves, the
// numbered split with its two outputs opened in order, and the aliyah tool's refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainCommands.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "bibletools/BibleTextCommands.h"
#include "bibletools/VerseCache.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

// Ids whose actions TearDown replaces with empty ones, so the tools installed for one test do not
// stay bound to them in the next.
constexpr int kIds[] = {29221, 29227, 29228, 29243, 29249};

std::size_t FileCount(const std::string& folder) {
  std::size_t n = 0;
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) n += e.isFolder ? 0 : 1;
  return n;
}

class BibleTextToolsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The verse cache is a global that outlives the window. It is emptied here and again in
    // TearDown, so a verse taken from one test's library cannot answer for another's.
    g_VerseCache.Clear();
    InstallBibleTextTools(InstallCommandAction, MainToolHost());
    // Records the path and reports success without starting a desktop program, which lets a test
    // check both the files and their order.
    oldOpener_ = SetMainShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      told_.push_back(std::string(text));
      return kIdOk;
    });
  }
  // The handlers capture this fixture, so the previous ones must be back before it is destroyed.
  void TearDown() override {
    MainWindowTest::TearDown();
    for (int id : kIds) InstallCommandAction(id, {});
    SetMainShellOpener(oldOpener_);
    SetUserMessageHandler(oldMessages_);
    g_VerseCache.Clear();
  }
  // ProcessEvent runs the handler before it returns; the short pump afterwards lets events that
  // the command queued be handled too.
  void Send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    Pump(50);
  }
  // The view is looked up anew on each poll, since a navigation may put another one in the pane. H
  // turns the UTF-8 literal into the single-byte Hebrew that pages and book files are compared in.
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

TEST_F(BibleTextToolsUi, TheCompilationUpdateAndItsPage) {
  g_DebugMode = true;
  WriteBytes(lib_.Book("05_טעמים/gen1683.txt"),
             H("&UniqueId=1683\r\n$ בראשית\r\n~ בראשית פרק-א\r\n! {א}\r\n<TF>בר+\\++\\+אשית-ברא | אלהים:</TF>\r\n"));
  const std::string cleaned = lib_.Book("06_חוק/hok1670.txt");
  const std::string marked = lib_.Book("06_חוק/hok1727.txt");
  const std::string quote =
      "&UniqueId=%d\r\n$ חוק\r\n~ חוק פרק-א\r\n! {א}\r\nא <!--It=760,c=1,p=1-->ישן<!--ep--> ב\r\n";
  std::string text = H(quote);
  // replace changes text itself, so its %d is gone afterwards; the template has to be taken afresh
  // before the second id is put in.
  WriteBytes(cleaned, text.replace(text.find("%d"), 2, "1670"));
  text = H(quote);
  WriteBytes(marked, text.replace(text.find("%d"), 2, "1727"));
  Start();
  Send(29249);
  EXPECT_TRUE(told_.empty());
  // Book 1670 gets the verse as plain words: the tags, the plus and backslash marks and the bar
  // are gone, and the hyphen has become a space. Book 1727, checked next, takes the same line with
  // its tags and marks unchanged.
  EXPECT_NE(ReadBytes(cleaned).find(H("-->בראשית ברא אלהים:<!--ep-->")), std::string::npos) << ReadBytes(cleaned);
  EXPECT_NE(ReadBytes(marked).find(H("--><TF>בר+\\++\\+אשית-ברא | אלהים:</TF><!--ep-->")), std::string::npos);
  // One backup for each of the two books rewritten.
  EXPECT_EQ(FileCount(BookRewrite::BackupFolder()), 2u);
  ClickBook(1670);
  EXPECT_TRUE(WaitForText("בראשית ברא אלהים:"));
  EXPECT_FALSE(wxIsBusy());
}

TEST_F(BibleTextToolsUi, TheSplitOpensItsOutputsAndTheAliyahToolRefusesOtherBooks) {
  g_DebugMode = true;
  Start();
  WriteBytes(plat::JoinPath(g_UserDataFolder, "input.txt"), "1. a\r\nb\r\n");
  ClickBook(1002);
  ASSERT_TRUE(WaitFor([&] { return dlg_->GetPaneBook() != nullptr; }, 15000));
  Send(29243);
  EXPECT_TRUE(told_.empty());
  EXPECT_EQ(opened_, (std::vector<std::string>{ScratchPath("Output1.txt"), ScratchPath("Output2.txt")}));
  // The number's "1." has become "1:", and the line break between a and b is now a p tag, with
  // blank lines around the entry.
  EXPECT_EQ(ReadBytes(ScratchPath("Output2.txt")), "\r\n\r\n1: a<p>b\r\n\r\n");
  Send(29221);
  ASSERT_EQ(told_.size(), 1u);
  // rfind with position 0 matches at the start alone, so this checks how the refusal begins and
  // leaves the rest of its wording free.
  EXPECT_EQ(told_[0].rfind(H("ניתן לשלב עליות"), 0), 0u);
}

}  // namespace
