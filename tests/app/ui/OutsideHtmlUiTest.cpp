// Pages from outside issue no command in the main window, each way in tried as a book, a
// framed page and a downloaded page would try it: a frame of a book page whose script sends
// the frame to a program page's command address, an SVG link whose address an animation
// sets, clicked, and a downloaded raw page, opened from a book's link, whose script sends its
// page to a command. Each is tried again with the walls in front of it taken away one by one
// (the sanitiser, the page's policy, the frame's folder, the gate's folders) until the command
// is issued, so that each wall is seen to hold it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/text/HtmlSanitizer.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

// The window with its in-page commands recorded instead of carried out.
class RecordingDlg : public CDi7Dlg {
 public:
  using CDi7Dlg::CDi7Dlg;
  std::vector<std::string> commands;

 protected:
  void OnPageCommand(const std::string& command, int pane) override {
    (void)pane;
    commands.push_back(command);
  }
};

constexpr int kBookId = 1903;

std::string FileUrl(const std::string& path) { return "file://" + plat::NormalizeSeparators(path); }

class OutsideHtmlUi : public MainWindowTest<RecordingDlg> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The book is in the tree from the start; its text is written by each test.
    WriteBytes(Book(), "&UniqueId=1903\r\n$ outside\r\n! a\r\nT0\r\n");
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    HtmlSanitizer::SetEnabledForTesting(true);
    SetPageContentPolicyEnabledForTesting(true);
    SetProgramPageFolders("", "");
  }
  std::string Book() const { return lib_.Book("01_תנך/outside.txt"); }

  // Writes the book's text, renders it into the active pane and waits until it has loaded.
  CHHCtrl* ShowBook(const std::string& line) {
    WriteBytes(Book(), "&UniqueId=1903\r\n$ outside\r\n! a\r\n" + line + "\r\n");
    MyCTabCtrl* pane = dlg_->GetActivePane();
    CHHCtrl* view = CurrentView(pane);
    if (view) view->StartLoadWait();
    std::string shown;
    EXPECT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(kBookId), nullptr, 0, -1, 0));
    EXPECT_TRUE(WaitForPage(pane, "#EntryPoint"));
    view = CurrentView(pane);
    EXPECT_TRUE(view && WaitFor([&] { return view->IsLoadDone(100000); }, 15000));
    return view;
  }

  bool Issued(const std::string& command) const {
    for (const std::string& c : dlg_->commands)
      if (c.find(command) != std::string::npos) return true;
    return false;
  }
  // Whether the command is issued by now: taken by the window or still waiting in the view,
  // once the page has answered a script (every request the page made before is in then).
  bool IssuedByNow(CHHCtrl* view, const std::string& command) {
    Script(view, "1");
    const std::string pending = view->TakeCommand();
    return Issued(command) || pending.find(command) != std::string::npos;
  }
  bool WaitIssued(const std::string& command) {
    return WaitFor([&] { return Issued(command); }, 15000);
  }
};

// A book line frames a page whose script sends its frame to a command address of a program
// page. The sanitiser takes the frame out; the page's policy loads no frame; a frame whose page
// is not the program's issues no command. A frame whose page is the program's does.
TEST_F(OutsideHtmlUi, AFramedPagesScriptIssuesNoCommand) {
  Start();
  const std::string command = "open_download_manager_2";
  const std::string target = FileUrl(plat::JoinPath(g_TempFolder, "target.htm")) + "#" + command + "!";
  const std::string framed = "<html><body>framed<script>location.href='" + target + "';</script></body></html>";
  const std::string outside = lib_.Book("01_תנך/evil.htm");
  const std::string own = plat::JoinPath(g_TempFolder, "framed.htm");
  WriteBytes(outside, framed);
  WriteBytes(own, framed);
  struct Case {
    const char* what;
    bool sanitiser, policy;
    std::string page;
    bool issued;
  } cases[] = {
      {"all walls", true, true, outside, false},
      {"no sanitiser", false, true, outside, false},
      {"no sanitiser, no policy", false, false, outside, false},
      {"no sanitiser, no policy, the frame's page the program's", false, false, own, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HtmlSanitizer::SetEnabledForTesting(c.sanitiser);
    SetPageContentPolicyEnabledForTesting(c.policy);
    dlg_->commands.clear();
    CHHCtrl* view = CurrentView(dlg_->GetActivePane());
    const int refused = view ? view->RefusedCommands() : 0;
    view = ShowBook("<iframe src=\"" + FileUrl(c.page) + "\">T1</iframe>");
    ASSERT_NE(view, nullptr);
    const std::string frames = Script(view, "String(document.getElementsByTagName('iframe').length)");
    if (c.sanitiser) {
      EXPECT_EQ(frames, "0");
      EXPECT_FALSE(IssuedByNow(view, command));
    } else if (c.policy) {
      // The frame is there, and stays empty: its page never ran.
      EXPECT_EQ(frames, "1");
      EXPECT_EQ(Script(view, "(function(){try{return frames[0].location.href}catch(e){return 'loaded'}})()"),
                "about:blank");
      EXPECT_FALSE(IssuedByNow(view, command));
    } else if (!c.issued) {
      ASSERT_TRUE(WaitFor([&] { return view->RefusedCommands() > refused; }, 15000)) << "no attempt seen";
      EXPECT_FALSE(IssuedByNow(view, command));
    } else {
      EXPECT_TRUE(WaitIssued(command));
    }
  }
}

// An SVG link whose address an animation sets, clicked: the sanitiser takes the SVG out and
// leaves its text; without it the click issues the command.
TEST_F(OutsideHtmlUi, AnSvgLinkWithAnAnimatedAddressIssuesNoCommand) {
  Start();
  const std::string command = "open_download_manager_3";
  for (bool sanitiser : {true, false}) {
    SCOPED_TRACE(sanitiser ? "sanitiser" : "no sanitiser");
    HtmlSanitizer::SetEnabledForTesting(sanitiser);
    dlg_->commands.clear();
    CHHCtrl* view = ShowBook(
        "<svg width=\"300\" height=\"60\"><a><animate attributeName=\"href\" values=\"#" + command +
        "!;#x\" dur=\"1000s\"/><text x=\"150\" y=\"40\" text-anchor=\"middle\" font-size=\"30\">T9</text></a></svg>");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Script(view, "String(document.getElementsByTagName('svg').length)"), sanitiser ? "0" : "1");
    // The text's place, wherever the page put it.
    const std::string at = Script(
        view,
        "(function(){var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);var n;"
        "while((n=w.nextNode()))if(n.nodeValue.indexOf('T9')>=0){var e=n.parentNode;e.scrollIntoView({block:'center'});"
        "var b=e.getBoundingClientRect();"
        "return Math.round(b.left+b.width/2)+','+Math.round(b.top+b.height/2);}return '';})()");
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(at.c_str(), "%d,%d", &x, &y), 2) << at;
    ClickAt(view->GetBrowser(), wxPoint(x, y));
    if (sanitiser) EXPECT_FALSE(IssuedByNow(view, command));
    else EXPECT_TRUE(WaitIssued(command));
  }
}

// A plain link of a book to a raw page the downloads manager fetched, whose script sends its
// page to a command address: the folder of downloaded pages is not the program's. With the
// gate taking every page of the user-data folder (as it once did), the command is issued.
TEST_F(OutsideHtmlUi, ADownloadedPagesScriptIssuesNoCommand) {
  Start();
  const std::string command = "open_download_manager_2";
  const std::string page = plat::JoinPath(g_AppPaths.downloadPagesFolder, "fetched.html");
  WriteBytes(page, "<html><body>fetched<script>location.href='#" + command + "!';</script></body></html>");
  for (bool folderCheck : {true, false}) {
    SCOPED_TRACE(folderCheck ? "folders" : "every folder of the user data");
    SetProgramPageFolders("", folderCheck ? "" : g_AppPaths.userDataFolder);
    dlg_->commands.clear();
    CHHCtrl* view = ShowBook("<a href=\"" + FileUrl(page) + "\">T2</a>");
    ASSERT_NE(view, nullptr);
    const int refused = view->RefusedCommands();
    ClickLink(view, "file:", "T2");
    if (folderCheck) {
      ASSERT_TRUE(WaitFor([&] { return view->RefusedCommands() > refused; }, 15000)) << "no attempt seen";
      EXPECT_FALSE(IssuedByNow(view, command));
    } else {
      EXPECT_TRUE(WaitIssued(command));
    }
  }
}

}  // namespace
