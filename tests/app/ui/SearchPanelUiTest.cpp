// The main window's search panel on the sample library: its controls, "ALL" and "NONE", a real
// click on a tree item's check box (it checks the book and marks its folder, and opens
// nothing) beside a click on its text (which opens the book), the scope kept across a tree
// rebuild and written as BookSelections, and the scope services over the real tree.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/SearchBoxUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramSettings.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "search/CheckedBooks.h"
#include "search/HiddenCommandWords.h"
#include "search/SearchLaunch.h"
#include "search/SearchParams.h"
#include "search/SearchScope.h"
#include "search/SearchTaskQueue.h"
#include "search/ThreadsSearchManager.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

// With DI7_SEARCH_SHOTS naming a folder, the screen is saved there under the name (to look at).
void Shot(const char* name) {
  const char* folder = std::getenv("DI7_SEARCH_SHOTS");
  if (!folder) return;
  Pump(300);
  wxExecute(wxString::Format("import -window root %s/%s.png", folder, name), wxEXEC_SYNC);
}

class SearchPanelUi : public MainWindowTest<> {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    g_SkipDuplicateSearch = false;
    g_NewFindInterface = false;
  }

  wxTreeItemId Item(int id) { return wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(id)->treeItem)); }
  int State(wxTreeItemId item) { return TreeCheckState(dlg_->BookTree()->GetItemImage(item)); }
  void Press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    wxWindow* w = dlg_->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
  }
  bool Called(const std::string& line) {
    const std::vector<std::string>& calls = dlg_->PageCommandCalls();
    return std::find(calls.begin(), calls.end(), line) != calls.end();
  }
  // The number of searches in the history.
  int Searches() { return g_UserSearchesConfig.GetInt("General", "Size", "0"); }
  // A real click on a tree item: on its check box (just before the text: the tree is right to
  // left and its image unmirrored), or on the middle of its text.
  void ClickItem(wxTreeItemId item, bool onCheckBox) {
    wxTreeCtrl* tree = dlg_->BookTree();
    tree->EnsureVisible(item);
    Pump(30);
    wxRect text;
    ASSERT_TRUE(tree->GetBoundingRect(item, text, true));
    const int logicalX = onCheckBox ? text.x - 3 - 6 : text.x + text.width / 2;
    const int y = text.y + text.height / 2;
    ClickAt(tree, wxPoint(logicalX, y));
  }
};

TEST_F(SearchPanelUi, TheControlsAreInPlace) {
  Start();
  const struct {
    int id;
    const char* label;
    bool shown;
  } controls[] = {
      // The captions are the skin's (the code keeps the resource names "Find", "Next"...).
      {CDi7Dlg::kFindButtonId, "חפש", true},
      {CDi7Dlg::kNextButtonId, "הבא", true},
      {CDi7Dlg::kPrevButtonId, "הקודם", true},
      {CDi7Dlg::kMarkButtonId, "סמן", true},
      {CDi7Dlg::kClearEditButtonId, "נקה", true},
      {CDi7Dlg::kSelectBookWizardButtonId, "רשימות ספרים", true},
      {CDi7Dlg::kCheckAllBooksId, "הכל", true},
      {CDi7Dlg::kCheckNoBooksId, "כלום", true},
      {CDi7Dlg::kWholeWordId, "מילה שלמה", true},
      {CDi7Dlg::kKtivHaserId, "כתיב חסר", true},
      {CDi7Dlg::kMergeOverlappedId, "אחד תוצאות קרובות", true},
      {CDi7Dlg::kSkipDuplicateId, "המנע מחיפוש כפול", true},
      {CDi7Dlg::kSearchModeButtonId, "בדיוק", true},
      {CDi7Dlg::kOrButtonId, "OR", false},
      {CDi7Dlg::kDebugButtonId, "Debug", false},
  };
  for (const auto& c : controls) {
    wxWindow* w = dlg_->FindWindow(c.id);
    ASSERT_NE(w, nullptr) << c.id;
    EXPECT_EQ(w->GetLabel().ToStdString(wxConvUTF8), c.label) << c.id;
    EXPECT_EQ(w->IsShown(), c.shown) << c.id;
  }
  ASSERT_NE(dynamic_cast<wxComboBox*>(dlg_->FindWindow(CDi7Dlg::kSearchLineId)), nullptr);
  auto* text = dynamic_cast<wxTextCtrl*>(dlg_->FindWindow(CDi7Dlg::kSearchTextId));
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->IsShown());
  EXPECT_EQ(dlg_->FindWindow(CDi7Dlg::kSkipDuplicateId)->GetToolTipText().ToStdString(wxConvUTF8),
            "כאשר מסמנים לחיפוש ספר לא מנוקד וגם מסמנים את אותו ספר מנוקד - החיפוש יתבצע רק בספר המנוקד");
  // The panel stays in sight with the right panel hidden: its bar lies under the top band,
  // above the panes.
  dlg_->HideRightPanelBox()->SetValue(true);
  dlg_->OnHideRightPanel();
  Pump(50);
  for (int id : {CDi7Dlg::kSearchLineId, CDi7Dlg::kFindButtonId, CDi7Dlg::kSkipDuplicateId}) {
    wxWindow* w = dlg_->FindWindow(id);
    EXPECT_TRUE(w->IsShown()) << id;
    EXPECT_LE(w->GetRect().GetBottom(), dlg_->GetPane(0)->GetRect().GetTop()) << id;
  }
  Shot("search_panel_hidden_right");
}

TEST_F(SearchPanelUi, AllAndNoneCheckAndClearTheWholeTree) {
  Start();
  EXPECT_FALSE(dlg_->AreAllBooksChecked());
  Press(CDi7Dlg::kCheckAllBooksId);
  EXPECT_TRUE(dlg_->AreAllBooksChecked());
  EXPECT_EQ(State(Item(1001)), kTreeChecked);
  EXPECT_EQ(State(dlg_->BookTree()->GetItemParent(Item(1001))), kTreeChecked);
  // The library's books with blocks that are no HTML book: 1001, 1003, 1002 and the draft.
  const std::vector<BookInfo*> scope = dlg_->GetCheckedBookList();
  EXPECT_GE(scope.size(), 3u);
  for (BookInfo* b : scope) EXPECT_FALSE(b->owner->isHtmlBook);
  Shot("search_all_checked");
  Press(CDi7Dlg::kCheckNoBooksId);
  EXPECT_TRUE(dlg_->GetCheckedBookList().empty());
  EXPECT_EQ(dlg_->EncodeBookSelection(), "");
  EXPECT_EQ(State(dlg_->BookTree()->GetItemParent(Item(1001))), kTreeUnchecked);
}

TEST_F(SearchPanelUi, AClickOnTheCheckBoxChecksTheBookAndOpensNothing) {
  Start();
  MyCTabCtrl* pane = dlg_->GetPane(0);
  const std::string before = CurrentView(pane)->GetLocationURL();
  ClickItem(Item(1001), true);
  Pump(300);
  EXPECT_EQ(State(Item(1001)), kTreeChecked);
  EXPECT_EQ(State(dlg_->BookTree()->GetItemParent(Item(1001))), kTreePartlyChecked);
  EXPECT_EQ(CurrentView(pane)->GetLocationURL(), before);
  EXPECT_NE(dlg_->BookTree()->GetSelection(), Item(1001));
  EXPECT_EQ(dlg_->EncodeBookSelection(), "1001,");
  Shot("search_checked_tree");
  // A second click clears it again, and the folder with it.
  ClickItem(Item(1001), true);
  Pump(300);
  EXPECT_EQ(State(Item(1001)), kTreeUnchecked);
  EXPECT_EQ(State(dlg_->BookTree()->GetItemParent(Item(1001))), kTreeUnchecked);
  // A click on the text opens the book and leaves its check box alone.
  ClickItem(Item(1001), false);
  EXPECT_TRUE(WaitForPage(pane, "#EntryPoint"));
  EXPECT_EQ(dlg_->GetPaneBook(pane), GlobalFindBookByUniqueId(1001));
  EXPECT_EQ(State(Item(1001)), kTreeUnchecked);
}

TEST_F(SearchPanelUi, TheScopeSurvivesATreeRebuildAndIsSavedAsBookSelections) {
  Start();
  dlg_->SetTreeCheck(true, Item(1003));
  dlg_->SetTreeCheck(true, Item(1002));
  const std::string scope = dlg_->EncodeBookSelection();
  EXPECT_FALSE(scope.empty());
  dlg_->RebuildBookTree();
  EXPECT_EQ(dlg_->EncodeBookSelection(), scope);
  EXPECT_EQ(State(Item(1003)), kTreeChecked);
  EXPECT_EQ(State(Item(1001)), kTreeUnchecked);
  ASSERT_TRUE(dlg_->SaveUserConfig());
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(g_UserConfigPath));
  EXPECT_EQ(std::string(saved.GetString("General", "BookSelections", "missing")), scope);
}

TEST_F(SearchPanelUi, SkipDuplicateSearchFollowsItsCheckBoxAndTheToolsSeeTheScope) {
  Start();
  auto* box = dynamic_cast<wxCheckBox*>(dlg_->FindWindow(CDi7Dlg::kSkipDuplicateId));
  ASSERT_NE(box, nullptr);
  box->SetValue(true);
  wxCommandEvent event(wxEVT_CHECKBOX, CDi7Dlg::kSkipDuplicateId);
  event.SetEventObject(box);
  event.SetInt(1);
  box->GetEventHandler()->ProcessEvent(event);
  EXPECT_TRUE(g_SkipDuplicateSearch);
  EXPECT_TRUE(dlg_->CurrentSearchInputs().skipDuplicate);
  // The tools' services read the main tree.
  dlg_->SetTreeCheck(true, Item(1001));
  BookInfo* out[8] = {};
  ASSERT_EQ(GlobalGetCheckedBooks(out, 8), 1);
  EXPECT_EQ(out[0]->uniqueId, 1001);
  EXPECT_EQ(GlobalGetCheckedBookList().size(), 1u);
  EXPECT_EQ(dlg_->CountCheckedBookFiles(), 1);
  EXPECT_EQ(dlg_->ApplyTextConvertToCheckedBooks(), 0);  // no conversion tool yet
  EXPECT_EQ(dlg_->GetTreeItemPath(Item(1001)).find(cp1255::W("בראשית")) != std::string::npos, true);
}

// Find searches the checked books behind the progress dialog and shows the results page in the
// active pane under its short title; the search line keeps the quotes as typed, the search word
// holds the phrase with its blank.
TEST_F(SearchPanelUi, FindSearchesTheCheckedBooksAndShowsTheResultsInThePane) {
  Start();
  dlg_->OnCheckNoBooks();
  dlg_->SetTreeCheck(true, Item(1001));
  auto* line = dynamic_cast<wxComboBox*>(dlg_->FindWindow(CDi7Dlg::kSearchLineId));
  ASSERT_NE(line, nullptr);
  const std::string typed = "\"" + H("השמים ואת") + "\"";
  line->SetValue(plat::ToWx(typed));
  Press(CDi7Dlg::kFindButtonId);
  EXPECT_EQ(Searches(), 1);
  EXPECT_EQ(plat::FromWx(line->GetValue()), typed);
  ASSERT_EQ(g_SearchWordCount, 1);
  EXPECT_EQ(g_SearchWords[0], H("השמים ואת"));
  // No modal search is left behind, and the dialog's service is gone with it.
  EXPECT_EQ(g_ModalSearchManager, nullptr);
  EXPECT_EQ(GetSearchProgressService(), nullptr);
  MyCTabCtrl* pane = dlg_->GetActivePane();
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  EXPECT_EQ(pane->GetTabTitle(-1), SearchShortTitle(H("השמים ואת")));
  const std::string text = PageText(CurrentView(pane));
  EXPECT_NE(text.find(H("תוצאות חיפוש: ") + typed), std::string::npos) << cp1255::ToUtf8(text);
  EXPECT_NE(text.find(H("בראשית-פרק א")), std::string::npos) << cp1255::ToUtf8(text);
  Shot("find-results");
}

// A search tab in front: Find does nothing unless a new tab was asked for.
TEST_F(SearchPanelUi, FindFromASearchTabDoesNothing) {
  Start();
  MyCTabCtrl* pane = dlg_->GetActivePane();
  const std::string status = plat::JoinPath(g_TempFolder, "status.htm");
  ASSERT_TRUE(plat::WriteFileAtomic(status, "<html><body>status</body></html>"));
  dlg_->Navigate(status, SearchTaskTabTitle(1), false);
  Pump(50);
  ASSERT_EQ(pane->GetTabTitle(-1), SearchTaskTabTitle(1));
  dynamic_cast<wxComboBox*>(dlg_->FindWindow(CDi7Dlg::kSearchLineId))->SetValue(plat::ToWx(H("ויכלו")));
  Press(CDi7Dlg::kFindButtonId);
  EXPECT_EQ(Searches(), 0);
  EXPECT_EQ(pane->GetTabTitle(-1), SearchTaskTabTitle(1));
}

// With the background search on, Find gives the task a tab of its own with the status page;
// the main timer runs the task and shows its results in that tab under the short title.
TEST_F(SearchPanelUi, ABackgroundSearchShowsItsStatusTabThenTheResults) {
  Start();
  g_NewFindInterface = true;
  dlg_->OnCheckNoBooks();
  dlg_->SetTreeCheck(true, Item(1001));
  auto* line = dynamic_cast<wxComboBox*>(dlg_->FindWindow(CDi7Dlg::kSearchLineId));
  line->SetValue(plat::ToWx(H("השמים")));
  Press(CDi7Dlg::kFindButtonId);
  EXPECT_EQ(Searches(), 1);
  MyCTabCtrl* pane = dlg_->GetActivePane();
  ASSERT_TRUE(WaitFor([&] { return !g_SearchTaskHead; }, 15000));
  EXPECT_FALSE(dlg_->FindPageByTitle(SearchTaskTabTitle(1), false));
  ASSERT_TRUE(dlg_->FindPageByTitle(SearchShortTitle(H("השמים")), false));
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) && PageText(v).find(H("בראשית-פרק א")) != std::string::npos;
      },
      15000))
      << cp1255::ToUtf8(PageText(CurrentView(pane)));
  g_NewFindInterface = false;
}

// The link-data word needs no Ctrl and toggles back when typed again; it searches nothing.
TEST_F(SearchPanelUi, TheLinkDataWordTogglesItsModeAndSearchesNothing) {
  Start();
  const std::uint8_t before = g_LnkMode;
  auto* line = dynamic_cast<wxComboBox*>(dlg_->FindWindow(CDi7Dlg::kSearchLineId));
  for (int i = 1; i <= 2; ++i) {
    line->SetValue(plat::ToWx(H("טצלב")));
    Press(CDi7Dlg::kFindButtonId);
    EXPECT_EQ(g_LnkMode != before, i == 1) << i;
  }
  EXPECT_EQ(Searches(), 0);
  EXPECT_TRUE(dlg_->FindWindow(1009)->IsShown());
  g_LnkMode = before;
}

// The words' effects: the hidden-books lock reports a missing file as a failure; developer
// mode creates and deletes its marker where start-up looks for it; the "OR" button appears.
TEST_F(SearchPanelUi, HiddenWordsSwitchTheirModes) {
  Start();
  MessageCatcher catcher;
  g_UserHiddenBooksPath = plat::JoinPath(temp_.Path(), "missing/UserHiddenBooks.txt");
  dlg_->SearchBox().RunHiddenCommand(HiddenCommand::kLockHiddenBooks);
  ASSERT_EQ(catcher.Messages().size(), 1u);
  EXPECT_EQ(catcher.Messages()[0], "ERROR: fail to open file " + g_UserHiddenBooksPath + "!");
  const std::string cwd = plat::CurrentFolder();
  ASSERT_TRUE(plat::SetCurrentFolder(temp_.Path()));
  const std::string marker = plat::JoinPath(temp_.Path(), "debug.txt");
  const bool wasDebug = g_DebugMode;
  g_DebugMode = false;
  dlg_->SearchBox().RunHiddenCommand(HiddenCommand::kDeveloperMode);
  EXPECT_TRUE(g_DebugMode);
  EXPECT_TRUE(plat::FileExists(marker));
  dlg_->SearchBox().RunHiddenCommand(HiddenCommand::kDeveloperMode);
  EXPECT_FALSE(g_DebugMode);
  EXPECT_FALSE(plat::FileExists(marker));
  plat::SetCurrentFolder(cwd);
  g_DebugMode = wasDebug;
  dlg_->SearchBox().RunHiddenCommand(HiddenCommand::kShowOrButton);
  EXPECT_TRUE(dlg_->FindWindow(CDi7Dlg::kOrButtonId)->IsShown());
  Press(CDi7Dlg::kOrButtonId);
  EXPECT_TRUE(Called("OnToraOrReport()"));
}

}  // namespace
