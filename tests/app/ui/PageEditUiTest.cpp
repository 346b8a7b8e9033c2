// Editing the book source from the page on the real window, with the editors' tools installed as
// the program installs them: in link edit mode the second of three occurrences of a word is
// selected in the page and F2, the "Lnk" button or the link window's "Add link" turns it into an
// escape line of the book, which the link window shows and the refreshed page marks.
#include <gtest/gtest.h>

#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include "app/Di7Dlg.h"
#include "app/MainCommands.h"
#include "app/PageCommandDispatcher.h"
#include "app/main/EditorToolsWiring.h"
#include "authoring/LinkSettingsDlg.h"
#include "authoring/ToolFiles.h"
#include "bibletools/PageSourceEdit.h"
#include "foundation/messages/UserMessage.h"
#include "platform/WxText.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

const char* const kBook = "&UniqueId=5200\r\n$ עריכה\r\n\r\nאחת מילה שתים מילה שלוש מילה\r\nסוף\r\n";
const char* const kAfter = "&UniqueId=5200\r\n$ עריכה\r\n\r\nאחת מילה שתים \r\n<!--exa-->מילה\r\n שלוש מילה\r\nסוף\r\n";

class PageEditUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallEditorToolsOnMainWindow();
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.push_back(std::string(text));
      return kIdOk;
    });
    g_LinkTarget = {};
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    InstallKeyAction(KeyAction::kOnlineReplace, {});
    InstallKeyAction(KeyAction::kMarkLinkBlock, {});
    InstallEditLineCommandHandler({});
    SetUserMessageHandler(oldMessages_);
    g_LinkTarget = {};
  }
  void Send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    Pump(50);
  }
  CHHCtrl* View() { return CurrentView(dlg_->GetPane(0)); }
  std::string Html() { return Script(View(), "document.body ? document.body.innerHTML : ''"); }
  bool WaitForHtml(const std::string& part) {
    return WaitFor(
        [&] {
          CHHCtrl* view = View();
          return view && view->IsLoadDone(100000) && Html().find(part) != std::string::npos;
        },
        15000);
  }
  // Selects the n-th occurrence of a word in the page's text.
  std::string SelectOccurrence(const std::string& utf8Word, int n) {
    return Script(
        View(),
        "(function(){var w=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);var n;var k=0;"
        "while((n=w.nextNode())){var i=-1;while((i=n.data.indexOf('" +
            utf8Word +
            "',i+1))>=0){"
            "if(++k==" +
            std::to_string(n) +
            "){var r=document.createRange();r.setStart(n,i);"
            "r.setEnd(n,i+" +
            std::to_string(cp1255::FromUtf8(utf8Word).size()) +
            ");"
            "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return 'ok';}}}return 'none';})()");
  }
  // The book shown in link edit mode with the link window's "Auto" on.
  std::string ShowBookInLinkEditMode() {
    const std::string book = lib_.Book("03_פירוש/pageedit.txt");
    WriteBytes(book, H(kBook));
    Start();
    g_DebugMode = true;  // start-up takes it from the current folder's marker
    ClickBook(5200);
    EXPECT_TRUE(WaitForHtml(H("שלוש")));
    Send(maincmd::kLinkEditMode);
    EXPECT_TRUE(dlg_->IsLinkSettingsVisible());
    wxDynamicCast(dlg_->LinkSettings()->FindWindow(LinkSettingsDlg::kAutoId), wxToggleButton)->SetValue(true);
    // The page again, now with the page marker before the book's text.
    EXPECT_TRUE(WaitFor(
        [&] {
          CHHCtrl* view = View();
          return view && view->IsLoadDone(100000) &&
                 Script(view, "String(document.body.innerHTML.indexOf('\\u0002') >= 0)") == "true";
        },
        15000))
        << Html();
    EXPECT_EQ(SelectOccurrence("מילה", 2), "ok");
    // The marker reaches the text the edit counts in.
    EXPECT_NE(View()->GetSelectionText(false, true, false).find('\x02'), std::string::npos)
        << View()->GetSelectionText(false, true, false);
    return book;
  }
  // The book has the escape, the caption names the appearance, the link window the line, and the
  // refreshed page the line's edit link.
  void ExpectTheEscape(const std::string& book) {
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(book) == H(kAfter); }, 5000)) << ReadBytes(book);
    EXPECT_EQ(plat::FromWx(dlg_->GetTitle()), "App:2");
    EXPECT_TRUE(g_LinkTarget.loaded);
    EXPECT_EQ(g_LinkTarget.line, 5);
    EXPECT_NE(plat::FromWx(dlg_->LinkSettings()->GetTitle()).find(" : 5  -  "), std::string::npos);
    EXPECT_TRUE(WaitForHtml("LnkEdit5!")) << Html();
    EXPECT_NE(Html().find("## (" + H("ע") + ")"), std::string::npos);
    std::string backup;
    EXPECT_TRUE(plat::ReadFile(ScratchPath(kPageEditBackupName), backup));
    EXPECT_EQ(backup, H(kBook));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
  }

  std::vector<std::string> messages_;
  UserMessageHandler oldMessages_;
};

TEST_F(PageEditUi, F2MakesTheSecondOccurrenceALink) {
  const std::string book = ShowBookInLinkEditMode();
  wxUIActionSimulator sim;
  wxTreeCtrl* tree = dlg_->BookTree();
  sim.MouseMove(tree->ClientToScreen(wxPoint(tree->GetClientSize().x / 2, tree->GetClientSize().y - 20)));
  Pump(60);
  sim.MouseClick();
  Pump(60);
  sim.Char(WXK_F2);
  Pump(120);
  ExpectTheEscape(book);
}

TEST_F(PageEditUi, TheLnkButtonAndTheLinkWindowsAddLinkDoTheSame) {
  const std::string book = ShowBookInLinkEditMode();
  wxWindow* lnk = dlg_->FindWindow(CDi7Dlg::kLnkButtonId);
  ASSERT_NE(lnk, nullptr);
  ASSERT_TRUE(lnk->IsShown());
  ClickAt(lnk, wxPoint(lnk->GetClientSize().x / 2, lnk->GetClientSize().y / 2));
  ExpectTheEscape(book);

  // Back to the first book, then "Add link" of the link window on the same selection.
  WriteBytes(book, H(kBook));
  g_LinkTarget = {};
  dlg_->RefreshActivePage(1);
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* view = View();
        return view && view->IsLoadDone(100000) && Html().find("LnkEdit5!") == std::string::npos;
      },
      15000));
  ASSERT_EQ(SelectOccurrence("מילה", 2), "ok");
  wxWindow* add = dlg_->LinkSettings()->FindWindow(LinkSettingsDlg::kAddLinkId);
  ASSERT_NE(add, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, LinkSettingsDlg::kAddLinkId);
  click.SetEventObject(add);
  add->GetEventHandler()->ProcessEvent(click);
  ExpectTheEscape(book);
}

}  // namespace
