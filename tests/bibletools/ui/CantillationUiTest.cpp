// The cantillation editor as the editors use it (the letters and the marks clicked in its
// pages, OK and Escape), and the cantillation commands through the real main window.
#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "authoring/OnlineEditDlg.h"
#include "authoring/ToolFiles.h"
#include "bibletools/BibleToolCommands.h"
#include "bibletools/cantillation/NikudRestorer.h"
#include "bibletools/cantillation/TaamimBooks.h"
#include "bibletools/cantillation/TaamimEditorDlg.h"
#include "bibletools/cantillation/TaamimEditorPages.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "render/BookTextFilters.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

const std::string kSamples = std::string(DI7_SOURCE_DIR) + "/samples";

// Does nothing unless DI7_SHOT_DIR is set. The synchronous run holds the test until the picture is
// taken, so the screen cannot change under it.
void Shot(const char* name) {
  if (const char* dir = std::getenv("DI7_SHOT_DIR"))
    wxExecute(wxString::Format("import -window root %s/%s.png", dir, name), wxEXEC_SYNC);
}

// Only the part below Books goes through H, because the Hebrew folder and file names must be in
// the byte form that the file functions are given elsewhere in these tests.
std::string SampleBook(std::string_view utf8Edition, std::string_view utf8File) {
  return plat::JoinPath(kSamples + "/Books", H(std::string(utf8Edition) + "/01_תורה/" + std::string(utf8File)));
}

// The first verse line of the sample's cantillated Genesis.
std::string GenesisFirstVerse() {
  std::vector<std::string> lines;
  // An unreadable file gives an empty string, as does one without a TF line. Callers must check
  // for it: one test falls back to a made-up line, another stops.
  if (!ReadBookTextLines(SampleBook("03_תנך בטעמים", "01_בראשית.txt"), lines)) return {};
  for (const std::string& l : lines)
    if (l.rfind("<TF>", 0) == 0) return l;
  return {};
}

// Runs fn once the editor has opened (polled by a timer: the browser engine runs events of its
// own while the panes' views are made, and those must not be kept busy).
void WhenReady(TaamimEditorDlg& dlg, std::function<void()> fn) {
  // On the heap because WhenReady returns before ShowModal starts the loop in which the timer
  // ticks.
  auto* timer = new wxTimer;
  timer->Bind(wxEVT_TIMER, [timer, &dlg, fn](wxTimerEvent&) {
    if (!dlg.Ready()) return;
    // Stopped first so that fn is queued a single time. The timer is deleted in the queued call
    // and not here, since deleting it now would destroy the handler that is still running.
    timer->Stop();
    dlg.CallAfter([timer, fn] {
      delete timer;
      fn();
    });
  });
  timer->Start(100);
}

class CantillationUi : public MainWindowTest<> {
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
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    InstallCommandAction(29224, {});
    InstallCommandAction(29225, {});
    // This hook is set through a static function of the line editor, not through a command id, so
    // it has to be emptied separately.
    OnlineEditDlg::InstallCantillationEditor({});
    SetMainShellOpener(oldOpener_);
    SetUserMessageHandler(oldMessages_);
    // The restorer is a global; resetting it keeps what it holds from this test's library out of
    // the next test.
    g_NikudRestorer.Reset();
  }
  void Send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    Pump(50);
  }
  // Clicks the page's link with that href as the page itself would.
  static bool ClickHref(CHHCtrl* pane, const std::string& href) {
    // The href is placed between single quotes inside a double-quoted script string, so it must
    // contain neither kind of quote. A missing link yields 'none' and the method returns false.
    const std::string js = "(function(){var a=document.querySelector(\"a[href='" + href +
                           "']\");if(!a)return 'none';a.click();return 'ok';})()";
    return Script(pane, js) == "ok";
  }
  static bool WaitForPane(CHHCtrl* pane, const std::string& part) {
    // Searches the page's markup, not its visible text, so link targets and colours can be waited
    // for. The script allows for a document that has no root element yet.
    return WaitFor(
        [&] {
          return pane->IsLoadDone(100000) &&
                 Script(pane, "document.documentElement ? document.documentElement.outerHTML : ''").find(part) !=
                     std::string::npos;
        },
        15000);
  }

  std::vector<std::string> opened_, told_;
  MainShellOpener oldOpener_;
  UserMessageHandler oldMessages_;
};

TEST_F(CantillationUi, EditorSetsAMarkByClicks) {
  Start();
  std::string line = GenesisFirstVerse();
  // Stands in when the samples are absent. The tag's four characters take indexes 0 to 3, so index
  // 4 is 0xE1 and index 5, the one marked below, is 0xE2.
  if (line.empty()) line = "<TF>\xE1\xE2\xE3\xE4 \xE5\xE6:</TF>";
  g_TaamimFontSize = 40;
  TaamimEditorDlg dlg(dlg_);
  dlg.m_Text = line;
  // An ASSERT that fails inside the callback leaves just the callback, so this flag tells the test
  // whether the steps ran to their end.
  bool checked = false;
  WhenReady(dlg, [&] {
    Pump(50);
    CHHCtrl* upper = dlg.Pane(0);
    CHHCtrl* lower = dlg.Pane(1);
    ASSERT_TRUE(upper && lower);
    EXPECT_TRUE(WaitForPane(lower, "select_5!"));
    EXPECT_TRUE(WaitForPane(upper, "sel_taam_1425!"));
    // Letter 5 (the fifth entry: "<", "T", "F", ">" come first) is selected, then mark 1430.
    EXPECT_TRUE(ClickHref(lower, "#select_5!"));
    // The click reaches the program through the browser, so the selection changes some time after
    // the script returns and must be waited for.
    EXPECT_TRUE(WaitFor([&] { return g_TaamimSelected == 5; }, 5000));
    // The highlight marks the letter's present accent in the upper pane. A letter with code 0 has
    // none to highlight, so that case passes as well.
    EXPECT_TRUE(WaitForPane(upper, "RGB(255,200,65)") || g_TaamimLetters[5].code == 0);
    EXPECT_TRUE(ClickHref(upper, "#sel_taam_1430!"));
    // The link's number is the stored code plus 1400: 1430 is kept as 30, just as 1426 gives code
    // 26 in the line editor's test.
    EXPECT_TRUE(WaitFor([&] { return g_TaamimLetters[5].code == 30; }, 5000));
    EXPECT_TRUE(WaitForPane(upper, "RGB(255,200,65)"));
    Pump(300);
    Shot("taamim-editor");
    checked = true;
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.GetEventHandler()->ProcessEvent(ok);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  ASSERT_TRUE(checked);
  // Builds the expected line with the same parser and serializer. They work on the global letters
  // that the dialog edits too, so this must wait until the dialog has closed.
  ParseTaamimLetters(line);
  g_TaamimLetters[5].code = 30;
  EXPECT_EQ(dlg.m_Text, SerializeTaamimLetters());
  // Guards against a sample whose letter already carries mark 30, where the comparison above would
  // hold even if nothing had been changed.
  EXPECT_NE(dlg.m_Text, line);
}

TEST_F(CantillationUi, EditorEscapeAndFontSize) {
  Start();
  g_TaamimFontSize = 12;
  {
    TaamimEditorDlg dlg(dlg_);
    dlg.m_Text = "\xE0\xE1" + TaamCodeToSymbols(25);
    WhenReady(dlg, [&] {
      // The size is already at its lower limit, so minus leaves 12; plus then adds a step of 4 and
      // gives 16.
      dlg.OnMinus();
      EXPECT_EQ(g_TaamimFontSize, 12);
      dlg.OnPlus();
      EXPECT_EQ(g_TaamimFontSize, 16);
      // Calls the pane handler directly, with the command as it reads without the link's leading #
      // and closing exclamation mark. A mark is set on letter 0 so that Escape has a change to
      // discard.
      dlg.OnPaneCommand(1, "select_0");
      dlg.OnPaneCommand(0, "sel_taam_1440");
      wxKeyEvent escape(wxEVT_CHAR_HOOK);
      escape.m_keyCode = WXK_ESCAPE;
      // The event names the lower pane as its source, as when the key is pressed with the focus in
      // the browser view, but it is the dialog that handles it.
      escape.SetEventObject(dlg.Pane(1));
      dlg.GetEventHandler()->ProcessEvent(escape);
    });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(dlg.m_Text, "\xE0\xE1" + TaamCodeToSymbols(25));
    std::string page;
    // The pane's page is still on disk after the dialog closes, and it shows that the lower pane
    // was written again at the new size.
    ASSERT_TRUE(plat::ReadFile(dlg.PanePath(1), page));
    EXPECT_NE(page.find("font-size:16px;'>"), std::string::npos);
    EXPECT_NE(dlg.PanePath(0).find("_taamim_editor1.htm"), std::string::npos);
  }
  // The size holds at the next opening.
  TaamimEditorDlg again(dlg_);
  WhenReady(again, [&] { again.EndModal(wxID_CANCEL); });
  again.ShowModal();
  EXPECT_EQ(g_TaamimFontSize, 16);
  // The size is global, so the usual value is put back for the tests that follow.
  g_TaamimFontSize = 40;
}

// The line editor's "T" runs the editor on its line and takes the line back on OK.
TEST_F(CantillationUi, TheLineEditorReachesTheEditor) {
  Start();
  const std::string line = "\xE0\xE1\xE2 \xE3" + TaamCodeToSymbols(25);
  OnlineEditDlg* edit = new OnlineEditDlg(dlg_, MainToolHost());
  edit->m_storedLine = edit->m_lineText = line;
  edit->Show();
  edit->OnInitDialog();
  Pump(60);
  bool seen = false;
  auto* timer = new wxTimer;
  timer->Bind(wxEVT_TIMER, [&, timer](wxTimerEvent&) {
    // The line editor creates the cantillation editor itself and the test holds no pointer to it,
    // so it is searched for among the open top-level windows.
    for (wxWindow* w : wxTopLevelWindows) {
      auto* editor = dynamic_cast<TaamimEditorDlg*>(w);
      if (!editor || !editor->Ready()) continue;
      timer->Stop();
      // editor and timer are captured by value because these locals of the handler are gone when
      // the queued call runs.
      editor->CallAfter([&, editor, timer] {
        delete timer;
        seen = editor->m_Text == line;
        editor->OnPaneCommand(1, "select_1");
        editor->OnPaneCommand(0, "sel_taam_1426");
        editor->OnOK();
      });
      return;
    }
  });
  // Must start before the button is pressed: the press does not return until the modal editor
  // closes, and it is this timer that closes it.
  timer->Start(100);
  wxCommandEvent press(wxEVT_BUTTON, OnlineEditDlg::kCantillationId);
  press.SetEventObject(edit->FindWindow(OnlineEditDlg::kCantillationId));
  edit->GetEventHandler()->ProcessEvent(press);
  EXPECT_TRUE(seen);
  // Index 1 is the letter 0xE1, so code 26 appears right after it, while the mark 25 at the line's
  // end stays where it was.
  EXPECT_EQ(edit->m_lineText, "\xE0\xE1" + TaamCodeToSymbols(26) + "\xE2 \xE3" + TaamCodeToSymbols(25));
  // Destroy may put off the deletion, and the pump gives it the chance to happen before the
  // fixture takes the main window down.
  edit->Destroy();
  Pump(20);
}

// Copies the sample's pointed and cantillated Genesis and its code table into the program.
class CantillationProgramUi : public CantillationUi {
 protected:
  // Returns false when the samples are absent or a copy fails, and the test is then skipped. The
  // target folders are made first, as the copies go into them.
  bool CopySamples() {
    if (!plat::FileExists(SampleBook("02_תנך מנוקד", "01_בראשית.txt")) ||
        !plat::FileExists(kSamples + "/TaamimCodesDontDelete/01.txt"))
      return false;
    pointed_ = lib_.Book("02_תנך מנוקד/01_תורה/01_בראשית.txt");
    cantillated_ = lib_.Book("03_תנך בטעמים/01_תורה/01_בראשית.txt");
    plat::MakeFolders(plat::FolderOf(pointed_));
    plat::MakeFolders(plat::FolderOf(cantillated_));
    plat::MakeFolders(lib_.program + "/TaamimCodesDontDelete");
    return plat::CopyFile(SampleBook("02_תנך מנוקד", "01_בראשית.txt"), pointed_) &&
           plat::CopyFile(SampleBook("03_תנך בטעמים", "01_בראשית.txt"), cantillated_) &&
           plat::CopyFile(kSamples + "/TaamimCodesDontDelete/01.txt", lib_.program + "/TaamimCodesDontDelete/01.txt");
  }
  std::string pointed_, cantillated_;
};

TEST_F(CantillationProgramUi, RestorerToolAndRebuildThroughTheMainWindow) {
  if (!CopySamples()) GTEST_SKIP() << "samples/Books was not generated (scripts/make-sample-library)";
  Start();
  g_DebugMode = true;
  // The restorer's tool on the plain Genesis 1:1.
  const std::string input = ScratchPath("NikudTaamimInput.txt");
  WriteBytes(input, H("בראשית ברא אלהים את השמים ואת הארץ:\r\n"));
  Send(29224);
  const std::string verse = GenesisFirstVerse();
  ASSERT_FALSE(verse.empty());
  // The verse ends with a colon inside the closing TF tag. The tool's output has the colon after
  // the tag and a space before the verse, so the expected line is cut at the last colon and put
  // together again.
  EXPECT_EQ(ReadBytes(ScratchPath("NikudTaamimOutput.txt")), " " + verse.substr(0, verse.rfind(':')) + "</TF>:\r\n");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0], input);

  // The rebuild on the shown pointed Genesis.
  ClickBook(760);
  // The rebuild works on the shown book, so the command must wait until the pointed text has
  // loaded.
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* view = CurrentView(dlg_->GetPane(0));
        return view && view->IsLoadDone(100000) && PageText(view).find(H("פרק")) != std::string::npos;
      },
      15000));
  // The library's own cantillated Genesis is rebuilt where it stands: no second book of its id.
  // The sample holds the maqaf as the corpus does (0xCE); the rebuild writes it as '-'.
  std::string expected = ReadBytes(cantillated_);
  std::replace(expected.begin(), expected.end(), static_cast<char>(0xCE), '-');
  // This overwrites the very file that the expected text was read from, so the reading above has
  // to come first.
  Send(29225);
  const std::string built = ReadBytes(cantillated_);
  // The path where a separate output would have been written; a file there would mean a second
  // book with the same id.
  EXPECT_FALSE(plat::FileExists(TaamimOutputPath(pointed_)));
  ASSERT_FALSE(built.empty()) << (told_.empty() ? "" : told_[0]);
  EXPECT_EQ(built.rfind("&UniqueId=1683", 0), 0u);
  // Compares from the first line break on, which leaves out the id line checked just above. The
  // rest must agree byte for byte.
  EXPECT_TRUE(built.substr(built.find('\n')) == expected.substr(expected.find('\n')));
  Shot("taamim-program");
}

}  // namespace
