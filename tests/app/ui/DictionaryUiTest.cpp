// The dictionary pane in the main window: the pane and its controls at start-up, the editors'
// commands over a small dictionary, the modes driven by the timer's poll, a commentary book's
// candidate with its link, and the window for words that are not in the book.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Di7DlgCommandsUi.h"
#include "app/DictionaryPaneUi.h"
#include "foundation/browser/WebViewModuleUi.h"
#include "foundation/config/ProgramSettings.h"
#include "library/BookInfo.h"
#include "platform/CodePage.h"
#include "search/DicionaryDlg.h"
#include "search/DictionaryEngine.h"
#include "search/DictionaryPage.h"
#include "search/FindAnotherTextInDictDlg.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;
using cp1255::W;

class DictionaryUiTest : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest<>::SetUp();
    dict_ = plat::JoinPath(lib_.program, "Dictionaries");
    ASSERT_TRUE(plat::MakeFolders(dict_));
    WriteBytes(plat::JoinPath(dict_, "dictionary1.txt"), W("ברא=יצר דבר חדש\r\nתהו=שממה\r\n"));
    WriteBytes(plat::JoinPath(dict_, "dictionary2.txt"), W("ב''ה=ברוך השם\r\n"));
    WriteBytes(plat::JoinPath(lib_.program, "Config.txt"),
               W("[General]\r\nMaxHistorySteps=100\r\nDictionariesNumber=2\r\n"
                 "[Dictinary0]\r\nfname=dictionary1.txt\r\nimage=a.bmp\r\nname=first\r\nUserDataKey=First\r\n"
                 "[Dictinary1]\r\nfname=dictionary2.txt\r\nimage=b.bmp\r\nname=second\r\nUserDataKey=Second\r\n"
                 "[MefarshimForDictionary]\r\nsize=1\r\nName0=words\r\nList0=1901\r\nMefareshKey0=Words\r\n"));
    WriteBytes(plat::JoinPath(lib_.program, W("Books/03_ביאורים/ביאור.txt")),
               W("&UniqueId=1901\r\n$ ביאור\r\n~ פרק א\r\n<b>תהו</b> מקום ריק:\r\n"));
    previousOpener_ = SetMainShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
  }
  void TearDown() override {
    SetMainShellOpener(previousOpener_);
    MainWindowTest<>::TearDown();
    g_DictionaryEngine.Reset();
    g_PendingSearchText.clear();
  }
  CHHCtrl* DictView() { return dlg_->Dictionary().Browser(); }
  std::string DictPage() { return PageText(DictView()); }
  // Waits until the dictionary page shows the text (UTF-8; the page text comes as
  // Windows-1255).
  bool WaitForDictText(const std::string& utf8, int ms = 15000) {
    const std::string text = W(utf8);
    return WaitFor([&] { return DictPage().find(text) != std::string::npos; }, ms);
  }
  // Selects the first occurrence of the word (UTF-8) in the active pane's page.
  std::string SelectInBook(const std::string& utf8) {
    return Script(CurrentView(dlg_->GetActivePane()),
                  "(function(){var t=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);var n;"
                  "while((n=t.nextNode())){var i=n.data.indexOf('" +
                      utf8 +
                      "');if(i>=0){var r=document.createRange();"
                      "r.setStart(n,i);r.setEnd(n,i+" +
                      std::to_string(wxString::FromUTF8(utf8).length()) +
                      ");"
                      "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return 'ok';}}return 'none';})()");
  }
  std::string dict_;
  std::vector<std::string> opened_;
  MainShellOpener previousOpener_;
};

TEST_F(DictionaryUiTest, ThePaneAndItsControlsAtStartUp) {
  Start();
  DicionaryDlg* pane = dlg_->Dictionary().Pane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetId(), 1153);
  EXPECT_EQ(pane->GetParent(), dlg_);
  EXPECT_TRUE(pane->IsShown());
  ASSERT_NE(dlg_->Dictionary().FindAnotherTextDlg(), nullptr);
  EXPECT_FALSE(dlg_->Dictionary().FindAnotherTextDlg()->IsShown());
  // The controls, with their ids; mode 1 at start hides the text field's row.
  for (int id : {1164, 1165, 1166, 1167, 1155, 1168, 1169, 1170, 1171, 1158, 1159, 1161, 1157, 1160})
    EXPECT_NE(dlg_->FindWindow(id), nullptr) << id;
  EXPECT_FALSE(dlg_->FindWindow(1164)->IsShown());
  EXPECT_FALSE(dlg_->FindWindow(1167)->IsShown());
  EXPECT_TRUE(static_cast<wxCheckBox*>(dlg_->FindWindow(1170))->GetValue());
  EXPECT_EQ(g_DictMode, 1);
  XDialogObject* text = dlg_->FindObject("DictText", false, true);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->runtimeText, W(kDictModeText1));
  // The welcome page; no combined file yet, so an empty engine.
  ASSERT_TRUE(WaitFor([&] { return DictView()->GetLocationURL().find("DictTemp0") != std::string::npos; }));
  EXPECT_TRUE(WaitForDictText("בכדי לחפש ערך בגוף הספר"));
  EXPECT_EQ(g_DictionaryEngine.EntryCount(), 0);
  dlg_->Dictionary().OnDicMode0();
  EXPECT_TRUE(dlg_->FindWindow(1164)->IsShown());
  EXPECT_EQ(text->runtimeText, "");
  dlg_->Dictionary().OnDicMode2();
  EXPECT_FALSE(dlg_->FindWindow(1164)->IsShown());
  EXPECT_EQ(text->runtimeText, W(kDictModeText2));
}

// Start-up makes the window without the browser engine: the dictionary's welcome page, like
// the start pages, is written and shown once the window is on the screen.
TEST_F(DictionaryUiTest, TheWelcomePageWaitsForTheWindowAndNoEngineLoadsBefore) {
  StartWindow({}, [&](CDi7Dlg* dlg) {
    EXPECT_FALSE(WebViewModule::IsLoaded());
    ASSERT_NE(dlg->Dictionary().Browser(), nullptr);
    EXPECT_FALSE(dlg->Dictionary().Browser()->HasBrowser());
    for (int pane = 0; pane < 2; ++pane)
      if (CHHCtrl* view = CurrentView(dlg->GetPane(pane))) {
        EXPECT_FALSE(view->HasBrowser()) << pane;
      }
  });
  ASSERT_TRUE(WaitFor([&] { return DictView()->GetLocationURL().find("DictTemp0") != std::string::npos; }));
  EXPECT_TRUE(WaitForDictText("בכדי לחפש ערך בגוף הספר"));
  EXPECT_TRUE(WaitForPage(dlg_->GetPane(0), "his_temp"));
}

// The window is drawn once before the browser engine loads: neither the first ticks of the
// window's poll (the dictionary pane's look at the book's selection) nor the start pages or the
// welcome page make a web view until the window's first paint; the pages come after it.
TEST_F(DictionaryUiTest, TheWindowIsPaintedBeforeTheEngineLoads) {
  auto loadedAtFirstPaint = std::make_shared<int>(-1);
  StartWindow({}, [&](CDi7Dlg* dlg) {
    dlg->Bind(wxEVT_PAINT, [dlg, loadedAtFirstPaint](wxPaintEvent& event) {
      event.Skip();
      if (*loadedAtFirstPaint >= 0) return;
      bool made = WebViewModule::IsLoaded() || dlg->Dictionary().Browser()->HasBrowser();
      for (int pane = 0; pane < 2; ++pane)
        if (CHHCtrl* view = CurrentView(dlg->GetPane(pane))) made = made || view->HasBrowser();
      *loadedAtFirstPaint = made ? 1 : 0;
    });
  });
  ASSERT_TRUE(WaitFor([&] { return *loadedAtFirstPaint >= 0; })) << "the window was not painted";
  EXPECT_EQ(*loadedAtFirstPaint, 0) << "a web view or the engine was made before the window's first paint";
  ASSERT_TRUE(WaitFor([&] { return DictView()->GetLocationURL().find("DictTemp0") != std::string::npos; }));
  EXPECT_TRUE(WaitForDictText("בכדי לחפש ערך בגוף הספר"));
  EXPECT_TRUE(WaitForPage(dlg_->GetPane(0), "his_temp"));
}

// The pane's poll acts every few tens of milliseconds while the pane shows; an idle pane is not
// drawn again whole at each of its actions (what the page itself redraws, a scroll bar's strip,
// is its own).
TEST_F(DictionaryUiTest, AnIdlePaneIsNotDrawnWholeAtEachActionOfThePoll) {
  Start();
  ASSERT_TRUE(WaitForDictText("בכדי לחפש ערך בגוף הספר"));
  const DictionaryPoll& poll = dlg_->Dictionary().PollState();
  ASSERT_TRUE(WaitFor([&] { return poll.Actions() >= 3; }, 30000));
  wxWindow* pane = dlg_->Dictionary().Pane();
  auto painted = std::make_shared<long long>(0);
  pane->Bind(wxEVT_PAINT, [painted, pane](wxPaintEvent& event) {
    const wxRect box = pane->GetUpdateRegion().GetBox();
    *painted += static_cast<long long>(box.width) * box.height;
    event.Skip();
  });
  const std::int64_t from = poll.Actions();
  ASSERT_TRUE(WaitFor([&] { return poll.Actions() >= from + 20; }, 60000));
  const long long whole = static_cast<long long>(pane->GetSize().x) * pane->GetSize().y;
  EXPECT_LT(*painted, 3 * whole) << "the pane's area drawn during 20 actions of the poll, in panes";
}

TEST_F(DictionaryUiTest, EditorsCommandsBuildReloadAndTheModesShowTheWords) {
  Start();
  const std::size_t callsBefore = dlg_->PageCommandCalls().size();
  g_DebugMode = true;
  EXPECT_TRUE(dlg_->OnCommand(29241));
  const std::string final = plat::JoinPath(dict_, "FinalDictionary.txt");
  ASSERT_TRUE(plat::FileExists(final));
  EXPECT_EQ(opened_, std::vector<std::string>{final});
  dlg_->OnCommand(29111);
  EXPECT_EQ(g_DictionaryEngine.EntryCount(), 3);
  EXPECT_EQ(dlg_->PageCommandCalls().size(), callsBefore);  // nothing recorded
  g_DebugMode = false;

  // Mode 0: a typed word (Latin keys of the Hebrew keyboard), looked up after Enter.
  dlg_->Dictionary().OnDicMode0();
  dlg_->Dictionary().SetText("crt");
  EXPECT_EQ(dlg_->Dictionary().Text(), W("ברא"));
  dlg_->Dictionary().OnDicFind();
  EXPECT_EQ(g_PendingSearchText, W("ברא"));
  EXPECT_TRUE(WaitForDictText("יצר דבר חדש"));

  // Mode 2: the whole vocabulary with its letter index.
  dlg_->Dictionary().OnDicMode2();
  EXPECT_TRUE(WaitForDictText("כל אוצר המילים"));
  EXPECT_NE(DictPage().find(W("ברוך השם")), std::string::npos);

  // Mode 1: a word selected in the book page.
  dlg_->Dictionary().OnDicMode1();
  ClickBook(1001);
  ASSERT_TRUE(WaitFor([&] { return SelectInBook("תהו") == "ok"; }, 15000));
  EXPECT_TRUE(WaitForDictText("שממה"));

  // With the commentator group on, the commentary's bold headword joins as a candidate, whose
  // link goes to the bookmark opening.
  auto* mefarshim = static_cast<wxCheckBox*>(dlg_->FindWindow(1158));
  mefarshim->SetValue(true);
  dlg_->Dictionary().OnCheckDictMefarshim();
  ASSERT_TRUE(WaitForDictText("מקום ריק:"));
  ClickLink(DictView(), "#bm:", "ביאור פרק א");
  // The bookmark opening shows the commentary at its heading in the active pane.
  EXPECT_TRUE(WaitFor(
      [&] {
        const BookInfo* shown = dlg_->GetPaneBook(dlg_->GetActivePane());
        return shown && shown->uniqueId == 1901;
      },
      8000));
}

TEST_F(DictionaryUiTest, TheWindowForOtherWordsAddsTheUsersEntries) {
  Start();
  dlg_->Dictionary().OnFindOtherDictText();
  FindAnotherTextInDictDlg* other = dlg_->Dictionary().FindAnotherTextDlg();
  ASSERT_TRUE(other->IsShown());
  other->ReactBox()->SetValue(true);
  other->TextCtrl()->ChangeValue(wxString::FromUTF8("אב=הורה"));
  other->OnOK();
  EXPECT_EQ(other->Word(), W("אב"));
  EXPECT_EQ(g_PendingSearchText, W("אב"));
  EXPECT_EQ(plat::FromWx(other->TextCtrl()->GetValue()), W("אב"));
  std::string text;
  ASSERT_TRUE(plat::ReadFile(plat::JoinPath(dict_, "dictionary1.txt"), text));
  EXPECT_NE(text.find(W("אב=הורה")), std::string::npos);
  dlg_->Dictionary().OnFindOtherDictText();
  EXPECT_FALSE(other->IsShown());
}

}  // namespace
