// The main window's search line on the sample library: the keyboard map while typing, the
// history in UserSearches.txt and its list, choosing an entry, the state kept across a restart,
// clearing the history, the mode button, the focus hand-over while the list is down, Next and
// Mark on a book's page, and the book-list wizard over the real tree.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/SearchBoxUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "search/BookListTable.h"
#include "search/FindSelectWizardDlg.h"
#include "search/NamedBookLists.h"
#include "search/SearchParams.h"
#include "search/SearchScope.h"
#include "skin/dialogs/DialogCore.h"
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

class SearchLineUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return answer_;
    });
    oldCtrl_ = SetCtrlHeldReader([this] { return ctrl_; });
  }
  void TearDown() override {
    SetMainMenuTracker({});
    MainWindowTest::TearDown();
    SetUserMessageHandler(oldMessages_);
    SetCtrlHeldReader(oldCtrl_);
    g_HistorySize = 100;
    g_UserSearchesConfig.Clear();
  }

  wxComboBox* Line() { return dynamic_cast<wxComboBox*>(dlg_->FindWindow(CDi7Dlg::kSearchLineId)); }
  std::string LineText() { return plat::FromWx(Line()->GetValue()); }
  std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    for (unsigned i = 0; i < Line()->GetCount(); ++i) texts.push_back(plat::FromWx(Line()->GetString(i)));
    return texts;
  }
  wxTreeItemId Item(int id) { return wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(id)->treeItem)); }
  std::vector<int> Checked() {
    std::vector<int> ids;
    for (BookInfo* b : dlg_->GetCheckedBookList()) ids.push_back(b->uniqueId);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  void Scope(std::initializer_list<int> ids) {
    dlg_->OnCheckNoBooks();
    for (int id : ids) dlg_->SetTreeCheck(true, Item(id));
  }
  void Press(int id) {
    wxWindow* w = dlg_->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
  }
  // A search run from the line as the user runs it (the modal search).
  void Search(const std::string& text) {
    Line()->SetValue(plat::ToWx(text));
    dlg_->SearchBox().OnFind();
    Pump(20);
  }
  void Choose(int index) {
    Line()->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, CDi7Dlg::kSearchLineId);
    event.SetEventObject(Line());
    event.SetInt(index);
    Line()->GetEventHandler()->ProcessEvent(event);
  }
  std::string SearchesFile() { return plat::JoinPath(userData_, "UserSearches.txt"); }
  ConfigFile Saved() {
    ConfigFile f;
    f.Load(SearchesFile());
    return f;
  }

  std::vector<std::string> messages_;
  int answer_ = kIdYes;
  bool ctrl_ = false;
  UserMessageHandler oldMessages_;
  std::function<bool()> oldCtrl_;
};

TEST_F(SearchLineUi, TheKeyboardMapTurnsLatinKeysIntoHebrewLetters) {
  Start();
  const struct {
    const char* typed;
    bool developer;
    bool settingOn;
    const char* shown;  // UTF-8
  } cases[] = {
      {"aka", false, false, "שלש"},     {"A", false, false, "ש"},
      {"qw/19", false, false, "qw/19"}, {"tcdsvuzjyhflknobixgp;m.era,", false, false, "אבגדהוזחטיכךלמםנןסעפףצץקרשת"},
      {"aka", true, false, "aka"},      {"aka", true, true, "שלש"},
  };
  for (const auto& c : cases) {
    g_DebugMode = c.developer;
    g_UserConfig.SetString("General", "DebugTranslateSearchedTextAlsoOnFactory", c.settingOn ? "1" : "0");
    Line()->SetValue(plat::ToWx(H(c.typed)));
    EXPECT_EQ(cp1255::ToUtf8(LineText()), c.shown) << c.typed;
    EXPECT_EQ(cp1255::ToUtf8(dlg_->CurrentSearchInputs().text), c.shown) << c.typed;
  }
  g_DebugMode = false;
  // Hebrew letters stay; typed keys keep the caret where the typing left it.
  Line()->SetValue(plat::ToWx(H("של")));
  EXPECT_EQ(LineText(), H("של"));
  Line()->SetFocus();
  Pump(50);
  Line()->SetInsertionPoint(1);
  wxUIActionSimulator sim;
  sim.Char('k');
  Pump(80);
  EXPECT_EQ(LineText(), H("שלל"));
  EXPECT_EQ(Line()->GetInsertionPoint(), 2);
}

TEST_F(SearchLineUi, SearchesFillTheHistoryAndChoosingOneBringsItsScopeBack) {
  Start();
  Scope({1001});
  Search(H("ברא"));
  Scope({1002});
  Search(H("ברא"));  // another scope: a second entry
  Search(H("ברא"));  // the same search again: none
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{H("ברא"), H("ברא")}));
  ConfigFile f = Saved();
  EXPECT_EQ(f.GetInt("General", "Size"), 2);
  // The older one: its scope comes back, the caret goes to the end of the text.
  Choose(1);
  EXPECT_EQ(Checked(), std::vector<int>{1001});
  EXPECT_TRUE(g_SearchCaretToEndPending || Line()->GetInsertionPoint() == Line()->GetLastPosition());
  // The newest again with only the mode changed: a new entry.
  Scope({1002});
  dlg_->CurrentSearchInputs().mode = 1;
  dlg_->ShowSearchInputs();
  Search(H("ברא"));
  EXPECT_EQ(Saved().GetInt("General", "Size"), 3);
  EXPECT_EQ(Saved().GetInt("Data2", "FindMode"), 1);
  // An entry without a scope clears the whole tree; the mode follows the entry.
  g_UserSearchesConfig.SetString("Data0", "SelList", "");
  dlg_->CurrentSearchInputs().mode = 0;
  Choose(2);
  EXPECT_TRUE(Checked().empty());
  EXPECT_EQ(dlg_->CurrentSearchInputs().mode, 0);
  Choose(0);
  EXPECT_EQ(Checked(), std::vector<int>{1002});
  EXPECT_EQ(dlg_->CurrentSearchInputs().mode, 1);
  Shot("history");
}

TEST_F(SearchLineUi, ARestartBringsTheLineItsScopeAndModeBack) {
  Start();
  Scope({1002});
  Line()->SetValue(plat::ToWx(H("ויכלו \"השמים\"")));
  dlg_->CurrentSearchInputs().mode = 4;
  dlg_->ShowSearchInputs();
  dynamic_cast<wxCheckBox*>(dlg_->FindWindow(CDi7Dlg::kWholeWordId))->SetValue(true);
  dlg_->OnCancel();
  ConfigFile f = Saved();
  EXPECT_STREQ(f.GetString("CurrentState", "Text"), H("ויכלו \"השמים\"").c_str());
  dlg_->Destroy();
  dlg_ = nullptr;
  Pump(50);
  mainwin::ResetProgramSwitches();
  StartWindow();
  EXPECT_EQ(LineText(), H("ויכלו \"השמים\""));
  EXPECT_EQ(Checked(), std::vector<int>{1002});
  EXPECT_EQ(dlg_->CurrentSearchInputs().mode, 4);
  EXPECT_TRUE(dlg_->CurrentSearchInputs().wholeWord);
  EXPECT_EQ(plat::FromWx(dlg_->FindWindow(CDi7Dlg::kSearchModeButtonId)->GetLabel()), g_SearchModeNames[4]);
}

TEST_F(SearchLineUi, AStateWithoutScopeKeepsTheTree) {
  Start();
  Scope({1001, 1002});
  g_UserSearchesConfig.SetString("CurrentState", "Text", "x");
  g_UserSearchesConfig.SetString("CurrentState", "SelList", "");
  dlg_->SearchBox().RestoreState();
  EXPECT_EQ(Checked(), (std::vector<int>{1001, 1002}));
  EXPECT_EQ(LineText(), "x");
}

TEST_F(SearchLineUi, ClearingAsksAndOnYesRemovesThePastSearchesFromTheFile) {
  Start();
  for (const char* text : {"ברא", "ויכלו", "השמים"}) Search(H(text));
  for (int answer : {kIdNo, kIdCancel}) {
    answer_ = answer;
    dlg_->SearchBox().ClearHistory();
    EXPECT_EQ(Saved().GetInt("General", "Size"), 3) << answer;
    EXPECT_EQ(ListTexts().size(), 3u);
  }
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_NE(messages_[0].find(H("האם אתה בטוח שברצונך למחוק את היסטורית החיפוש ?")), std::string::npos);
  answer_ = kIdYes;
  dlg_->SearchBox().ClearHistory();
  ConfigFile f = Saved();
  EXPECT_EQ(f.GetInt("General", "Size"), 0);
  EXPECT_EQ(f.GetInt("General", "FirstIndex"), 0);
  std::string text;
  ASSERT_TRUE(plat::ReadFile(SearchesFile(), text));
  EXPECT_EQ(text.find("[Data"), std::string::npos) << text;
  EXPECT_EQ(ListTexts(), std::vector<std::string>{""});
}

TEST_F(SearchLineUi, NoHistoryKeepsOnlyTheEmptyItem) {
  Start();
  Search(H("ברא"));
  g_HistorySize = 0;
  dlg_->SearchBox().SetHistorySize(0);
  EXPECT_EQ(ListTexts(), std::vector<std::string>{""});
  Search(H("ויכלו"));
  EXPECT_EQ(ListTexts(), std::vector<std::string>{""});
  EXPECT_EQ(Saved().GetInt("General", "MaxHistorySize"), 0);
  // And back to a capacity: searches are kept again.
  g_HistorySize = 5;
  dlg_->SearchBox().SetHistorySize(5);
  Search(H("ויכלו"));
  EXPECT_EQ(ListTexts(), std::vector<std::string>{H("ויכלו")});
}

TEST_F(SearchLineUi, ADamagedHistoryFileLoadsWhatCanBeRead) {
  ASSERT_TRUE(plat::WriteFileAtomic(SearchesFile(),
                                    "[General]\r\nMaxHistorySize=3\r\nSize=500\r\nFirstIndex=-4\r\n"
                                    "[Data0]\r\nText=zero\r\nFindMode=99\r\n[Data2]\r\nText=two\r\n"
                                    "[CurrentState]\r\nText=now\r\nFindMode=99\r\n"));
  Start();
  EXPECT_EQ(ListTexts(), (std::vector<std::string>{"", "zero", "two"}));
  EXPECT_EQ(LineText(), "now");
  // Mode 99 has no name: the button keeps the caption it had.
  EXPECT_EQ(plat::FromWx(dlg_->FindWindow(CDi7Dlg::kSearchModeButtonId)->GetLabel()), g_SearchModeNames[0]);
  Choose(1);
  EXPECT_EQ(dlg_->CurrentSearchInputs().mode, 99);
}

TEST_F(SearchLineUi, TheModeMenuOpensOnlyForTheMouse) {
  Start();
  std::vector<std::vector<MenuEntry>> menus;
  SetMainMenuTracker([&](const std::vector<MenuEntry>& menu) {
    menus.push_back(menu);
    return 1000 + 7;
  });
  // Enter on the focused button: no menu.
  wxWindow* button = dlg_->FindWindow(CDi7Dlg::kSearchModeButtonId);
  button->SetFocus();
  Pump(50);
  wxUIActionSimulator sim;
  sim.Char(WXK_RETURN);
  Pump(80);
  sim.Char(' ');
  Pump(80);
  EXPECT_TRUE(menus.empty());
  // A click: the eleven modes, and the choice is the mode.
  ClickAt(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
  Pump(50);
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_EQ(menus[0].size(), 11u);
  for (int mode = 0; mode < 11; ++mode) {
    EXPECT_EQ(menus[0][mode].id, 1000 + mode);
    EXPECT_EQ(menus[0][mode].text, g_SearchModeNames[mode]);
  }
  EXPECT_EQ(dlg_->CurrentSearchInputs().mode, 7);
  EXPECT_EQ(plat::FromWx(button->GetLabel()), g_SearchModeNames[7]);
  // Closing the menu without a choice leaves the mode.
  SetMainMenuTracker([](const std::vector<MenuEntry>&) { return 0; });
  dlg_->SearchBox().OnModeButton(true, wxPoint(10, 10));
  EXPECT_EQ(dlg_->CurrentSearchInputs().mode, 7);
}

TEST_F(SearchLineUi, WhileTheListIsDownTheTimerLeavesTheFocusThere) {
  Start();
  wxCommandEvent down(wxEVT_COMBOBOX_DROPDOWN, CDi7Dlg::kSearchLineId);
  down.SetEventObject(Line());
  Line()->GetEventHandler()->ProcessEvent(down);
  EXPECT_TRUE(dlg_->SearchBox().IsDroppedDown());
  wxWindow* other = dlg_->FindWindow(CDi7Dlg::kFindButtonId);
  g_FocusAfterTimer = other;
  const std::int64_t ticks = dlg_->PollTicks();
  ASSERT_TRUE(WaitFor([&] { return dlg_->PollTicks() > ticks + 3; }, 3000));
  EXPECT_EQ(g_FocusAfterTimer, other);
  wxCommandEvent up(wxEVT_COMBOBOX_CLOSEUP, CDi7Dlg::kSearchLineId);
  up.SetEventObject(Line());
  Line()->GetEventHandler()->ProcessEvent(up);
  EXPECT_FALSE(dlg_->SearchBox().IsDroppedDown());
  // Closing the list puts the focus into the line.
  EXPECT_EQ(g_FocusAfterTimer, nullptr);
  ASSERT_TRUE(WaitFor(
      [&] {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
          if (w == Line()) return true;
        return false;
      },
      3000));
  // The caret the timer is asked for goes to the end of the text.
  Line()->ChangeValue(plat::ToWx(H("בראשית")));
  Line()->SetInsertionPoint(0);
  g_SearchCaretToEndPending = true;
  ASSERT_TRUE(WaitFor([&] { return !g_SearchCaretToEndPending; }, 3000));
  EXPECT_EQ(Line()->GetInsertionPoint(), Line()->GetLastPosition());
}

TEST_F(SearchLineUi, CtrlFFromABookPagePutsTheFocusInTheLine) {
  Start();
  dlg_->OpenBookOfTreeItem(Item(1001));
  ASSERT_TRUE(WaitForPage(dlg_->GetActivePane(), ".htm"));
  dlg_->BookTree()->SetFocus();
  Pump(50);
  wxUIActionSimulator sim;
  sim.Char('f', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor(
      [&] {
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
          if (w == Line()) return true;
        return false;
      },
      3000));
}

TEST_F(SearchLineUi, NextFindsAnyOfTheWordsAndMarkHighlightsThem) {
  Start();
  dlg_->OpenBookOfTreeItem(Item(1001));
  MyCTabCtrl* pane = dlg_->GetActivePane();
  // The book's page, not the start page that is also a page of the temporary folder.
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  CHHCtrl* view = CurrentView(pane);
  Script(view, "getSelection().removeAllRanges()");
  // Three words: the nearest of any of them.
  dlg_->CurrentSearchInputs().mode = 1;
  dlg_->ShowSearchInputs();
  Line()->ChangeValue(plat::ToWx(H("הארץ אלהים השמים")));
  dlg_->SearchBox().OnNext();
  EXPECT_EQ(g_SearchWordCount, 3);
  EXPECT_EQ(Script(view, "getSelection().toString()"), H("אלהים"));
  dlg_->SearchBox().OnNext();
  EXPECT_EQ(Script(view, "getSelection().toString()"), H("השמים"));
  dlg_->SearchBox().OnPrev();
  EXPECT_EQ(Script(view, "getSelection().toString()"), H("אלהים"));
  // One word: the line's prepared text itself, a phrase with its blank.
  Script(view, "getSelection().removeAllRanges()");
  Line()->ChangeValue(plat::ToWx(H("\"השמים ואת\"")));
  dlg_->SearchBox().OnNext();
  EXPECT_EQ(g_SearchWordCount, 1);
  EXPECT_EQ(Script(view, "getSelection().toString()"), H("השמים ואת"));

  Line()->ChangeValue(plat::ToWx(H("ויכלו ברא")));
  dlg_->SearchBox().OnMark();
  EXPECT_EQ(g_MarkedWordCount, 0);
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) &&
               Script(v, "document.body ? document.body.innerHTML : ''").find(H("ויכלו</")) != std::string::npos;
      },
      15000))
      << Script(CurrentView(pane), "document.body.innerHTML");
  // The state was saved by the rebuild.
  EXPECT_STREQ(Saved().GetString("CurrentState", "Text"), H("ויכלו ברא").c_str());
  // ClearEdit empties the line and the search text.
  dlg_->SearchBox().OnClearEdit();
  EXPECT_EQ(LineText(), "");
  EXPECT_EQ(dlg_->CurrentSearchInputs().text, "");
}

// Next and Prev step over the points and cantillation marks of a page, as the search does: an
// unpointed word finds its pointed and cantillated forms, marks and all.
TEST_F(SearchLineUi, NextFindsAnUnpointedWordInAPointedPage) {
  Start();
  MyCTabCtrl* pane = dlg_->GetActivePane();
  const std::string page = plat::JoinPath(g_TempFolder, "pointed.htm");
  WriteBytes(page,
             "<html><head><meta charset=\"utf-8\"></head><body dir=rtl>"
             "בְּרֵאשִׁ֖ית בָּרָ֣א אֱלֹהִ֑ים וַיֹּ֣אמֶר אֱלֹהִ֔ים יְהִ֣י א֑וֹר וַיֹּאמֶר שוב ויאמר"
             "</body></html>");
  dlg_->Navigate(page, "pointed", false);
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) && PageText(v).find(H("שוב")) != std::string::npos;
      },
      15000));
  CHHCtrl* view = CurrentView(pane);
  Script(view, "getSelection().removeAllRanges()");
  dlg_->CurrentSearchInputs().mode = 1;
  dlg_->ShowSearchInputs();
  Line()->ChangeValue(plat::ToWx(H("ויאמר")));
  // The selection: its letters without their marks, and its length with them (the page's
  // cantillation marks have no place in the code page of the results).
  auto selected = [&] {
    return Script(view,
                  "(function(){var s=getSelection().toString();"
                  "return s.replace(/[\\u0591-\\u05C7]/g,'')+'|'+s.length;})()");
  };
  dlg_->SearchBox().OnNext();
  EXPECT_EQ(selected(), H("ויאמר") + "|10");
  dlg_->SearchBox().OnNext();
  EXPECT_EQ(selected(), H("ויאמר") + "|9");
  dlg_->SearchBox().OnNext();
  EXPECT_EQ(selected(), H("ויאמר") + "|5");
  dlg_->SearchBox().OnPrev();
  EXPECT_EQ(selected(), H("ויאמר") + "|9");
  // A word of two letters, the last with its marks: "אור" over "א֑וֹר".
  Script(view, "getSelection().removeAllRanges()");
  Line()->ChangeValue(plat::ToWx(H("אור")));
  dlg_->SearchBox().OnNext();
  EXPECT_EQ(selected(), H("אור") + "|5");
}

// ---- The book-list wizard -------------------------------------------------------------------

class BookListWizardUi : public SearchLineUi {
 protected:
  FindSelectWizardDlg* Wizard() {
    dlg_->SearchBox().OnSelectBookWizard();
    Pump(50);
    return dlg_->SearchBox().SelectWizard();
  }
  std::vector<std::string> Rows(FindSelectWizardDlg* w) {
    std::vector<std::string> rows;
    for (int i = 0; i < w->List()->GetItemCount(); ++i) rows.push_back(w->List()->GetText(0, i));
    return rows;
  }
  ConfigFile SavedUserConfig() {
    ConfigFile f;
    f.Load(plat::JoinPath(userData_, "UserConfig.txt"));
    return f;
  }
};

TEST_F(BookListWizardUi, TheFixedEntriesSelectThePointedBooks) {
  Start();
  FindSelectWizardDlg* w = Wizard();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsShown());
  EXPECT_EQ(Rows(w), (std::vector<std::string>{H("כל הספרים המנוקדים"), H("כל הספרים שאינם מנוקדים")}));
  EXPECT_EQ(w->List()->GetColumnWidth(0), FindSelectWizardDlg::kColumnWidth);
  Shot("wizard");
  dlg_->OnCheckAllBooks();
  // A real click on the first row, then "SET".
  wxRect row;
  ASSERT_TRUE(w->List()->GetItemRect(0, row));
  ClickAt(w->List(), wxPoint(row.x + row.width / 2, row.y + row.height / 2));
  Pump(50);
  EXPECT_EQ(w->SelectedRow(), 0);
  w->ApplyList(kBookListSet);
  EXPECT_EQ(Checked(), (std::vector<int>{1001, 1003}));
  w->SelectRow(1);
  w->ApplyList(kBookListAdd);
  // The user's own book has no vowel points either.
  EXPECT_EQ(Checked(), (std::vector<int>{1001, 1002, 1003, 20000}));
  w->ApplyList(kBookListCheckNone);
  EXPECT_TRUE(Checked().empty());
}

TEST_F(BookListWizardUi, UserListsAreNumberedSavedRenamedAndDeleted) {
  Start();
  FindSelectWizardDlg* w = Wizard();
  Scope({1002});
  for (int i = 0; i < 3; ++i) w->OnNewList();
  const std::vector<std::string> rows = Rows(w);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.end()),
            (std::vector<std::string>{H("רשימה חדשה - 1"), H("רשימה חדשה - 2"), H("רשימה חדשה - 3")}));
  EXPECT_EQ(SavedUserConfig().GetInt("BooksList", "Size"), 3);
  // A new list is selected and editable.
  EXPECT_EQ(w->SelectedRow(), 4);
  EXPECT_TRUE(dlg_->SearchBox().SelectWizard()->FindWindow(FindSelectWizardDlg::kRemoveListId)->IsEnabled());
  w->SelectRow(3);
  w->OnRemoveList();
  EXPECT_EQ(w->SelectedRow(), 3);
  w->OnNewList();
  EXPECT_EQ(g_BookLists[4].name, H("רשימה חדשה - 2"));
  // Renamed with a quote: two apostrophes are stored.
  w->askName = [](std::string& name) {
    name = H("ספרי \"קודש\"");
    return true;
  };
  w->SelectRow(2);
  w->OnRenameList();
  EXPECT_EQ(g_BookLists[2].name, H("ספרי ''קודש''"));
  EXPECT_STREQ(SavedUserConfig().GetString("BooksList", "ListName0"), H("ספרי ''קודש''").c_str());
  // A double click on a user list makes its books the scope and hides the wizard.
  Scope({1001});
  w->SelectRow(2);
  w->OnListDblClk();
  EXPECT_EQ(Checked(), std::vector<int>{1002});
  EXPECT_FALSE(w->IsShown());
  // Deleting the last of the three: "Size" 2, the keys numbered 2 stay.
  w->SelectRow(4);
  w->OnRemoveList();
  ConfigFile f = SavedUserConfig();
  EXPECT_EQ(f.GetInt("BooksList", "Size"), 2);
  EXPECT_NE(f.GetString("BooksList", "ListName2"), nullptr);
}

TEST_F(BookListWizardUi, ProgramListsNeedDeveloperModeAndCtrl) {
  Start();
  FindSelectWizardDlg* w = Wizard();
  g_DebugMode = true;
  ctrl_ = true;
  w->OnNewList();
  ctrl_ = false;
  const int program = g_BookListCount - 1;
  EXPECT_EQ(g_BookLists[program].name, H("F רשימה חדשה - 1"));
  EXPECT_EQ(g_BookLists[program].kind, kBookListProgram);
  ConfigFile config;
  ASSERT_TRUE(config.Load(plat::JoinPath(lib_.program, "Config.txt")));
  EXPECT_TRUE(FindNamedBooksList(config, H("F רשימה חדשה - 1")));
  std::vector<int> ids;
  EXPECT_TRUE(dlg_->FindNamedBooksList(H("F רשימה חדשה - 1"), ids));
  // A user list made now goes before it.
  w->OnNewList();
  EXPECT_EQ(g_BookLists[2].kind, kBookListUser);
  EXPECT_EQ(g_BookLists[3].kind, kBookListProgram);
  // The program list's buttons follow Ctrl within a tick of the timer, in developer mode only.
  w->SelectRow(3);
  wxWindow* rename = w->FindWindow(FindSelectWizardDlg::kRenameListId);
  w->UpdateListButtons();
  EXPECT_FALSE(rename->IsEnabled());
  ctrl_ = true;
  EXPECT_TRUE(WaitFor([&] { return rename->IsEnabled(); }, 3000));
  g_DebugMode = false;
  EXPECT_TRUE(WaitFor([&] { return !rename->IsEnabled(); }, 3000));
  for (int id : {FindSelectWizardDlg::kSaveCurrentId, FindSelectWizardDlg::kRemoveListId})
    EXPECT_FALSE(w->FindWindow(id)->IsEnabled()) << id;
  // Without them the list cannot be changed.
  w->OnRemoveList();
  EXPECT_EQ(g_BookLists[3].kind, kBookListProgram);
}

TEST_F(BookListWizardUi, TheWizardButtonShowsItAndOkHidesIt) {
  Start();
  ASSERT_NE(dlg_->SearchBox().SelectWizard(), nullptr);
  EXPECT_FALSE(dlg_->SearchBox().SelectWizard()->IsShown());
  Press(CDi7Dlg::kSelectBookWizardButtonId);
  Pump(50);
  FindSelectWizardDlg* w = dlg_->SearchBox().SelectWizard();
  EXPECT_TRUE(w->IsShown());
  wxWindow* ok = w->FindWindow(wxID_OK);
  ASSERT_NE(ok, nullptr);
  ClickAt(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
  EXPECT_TRUE(WaitFor([&] { return !w->IsShown(); }, 3000));
}

}  // namespace
