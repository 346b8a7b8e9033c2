// The user-books editor inside the main window on the sample library: its tab, new books and
// the reloads they cause, switching sections, the formats of typing and pasting, the keys, the
// open-book menu and the recovery of an interrupted save.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/SearchBoxUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/lists/MyList.h"
#include "foundation/lists/MyListCtrl.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookLibrary.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "library/BookTreeData.h"
#include "library/UserBookRegistry.h"
#include "personal/TextEditorDlg.h"
#include "personal/UserBookFile.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/FindSelectWizardDlg.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

class BookEditorUi : public MainWindowTest<> {
 protected:
  TextEditorDlg* Editor() { return dlg_->TextEditor(); }
  std::string EditorTitle() const { return H("עריכת ספר"); }
  bool EditorTabShown() { return dlg_->FindPageByTitle(EditorTitle(), false); }
  // Opens the editor's tab with the book and waits until its first section is loaded.
  void OpenWith(int bookId) {
    dlg_->OpenBookEditor(true, bookId);
    Editor()->SelectRow(0);
    ASSERT_TRUE(WaitFor([&] { return Editor()->ShownRow() == 0 && Editor()->IsShownOnScreen(); }, 5000));
    ASSERT_TRUE(WaitFor([&] { return Editor()->TitleText() == H("פרק א"); }, 3000));
  }
  wxTreeItemId Item(int id) { return wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(id)->treeItem)); }
  int State(int id) { return TreeCheckState(dlg_->BookTree()->GetItemImage(Item(id))); }
  std::string NotesPath() { return plat::JoinPath(userData_, H("MyBooks/0000_הערות שלי.txt")); }
  void Answer(std::vector<std::string> answers) {
    answers_ = std::move(answers);
    Editor()->askUserText = [this](const std::string& caption, std::string& text) {
      captions_.push_back(caption);
      if (answers_.empty()) return false;
      text = answers_.front();
      answers_.erase(answers_.begin());
      return true;
    };
  }
  std::vector<std::string> answers_, captions_;
};

TEST_F(BookEditorUi, TheEditorTabOpensAndClosesAndKeepsTheActivePane) {
  Start();
  ASSERT_NE(Editor(), nullptr);
  g_UserConfig.SetInt("General", "OpenTextEditorOnTheOtherTab", 3);
  dlg_->SetActivePane(dlg_->GetPane(0));
  dlg_->OpenBookEditor(false, 0);
  MyCTabCtrl* pane = nullptr;
  int tab = -1;
  ASSERT_TRUE(dlg_->FindPageByTitle(EditorTitle(), false, &pane, &tab));
  EXPECT_EQ(pane, dlg_->GetPane(1));
  EXPECT_EQ(dlg_->GetActivePane(), dlg_->GetPane(0));
  EXPECT_EQ(pane->GetPage(tab)->GetAttachedWindow(), Editor());
  EXPECT_TRUE(Editor()->IsShown());
  // The command keeps it; the key closes it.
  dlg_->OpenBookEditor(true, 0);
  EXPECT_TRUE(EditorTabShown());
  dlg_->OpenBookEditor(false, 0);
  EXPECT_FALSE(EditorTabShown());
  EXPECT_FALSE(Editor()->IsShown());
}

// How many windows of that kind the window holds, at any depth.
template <class W>
int ChildrenOfKind(wxWindow* parent) {
  int n = 0;
  for (wxWindow* child : parent->GetChildren()) n += (dynamic_cast<W*>(child) != nullptr) + ChildrenOfKind<W>(child);
  return n;
}

// Start-up opens the editor's last book (its state file read and written back) without making
// the editor's window or the book-list wizard's: each is made on its first use, the editor with
// the book that start-up opened, the wizard with the lists that start-up read.
TEST_F(BookEditorUi, StartUpOpensTheLastBookAndTheWindowsAreMadeOnFirstUse) {
  WriteBytes(NotesPath(), "@ " + H("פרק א") + "\r\n\r\nfirst\r\n@ " + H("פרק ב") +
                              "\r\n\r\n//<!-- loc=2,selected -->\r\nsecond\r\n");
  WriteBytes(plat::JoinPath(userData_, "EditedBook.cfg"),
             "[General]\r\nBookName=" + H("הערות שלי") + "\r\nBookId=20000\r\n[History]\r\nsize=1\r\nh0=1001\r\n");
  StartWindow();
  EXPECT_EQ(ChildrenOfKind<TextEditorDlg>(dlg_), 0);
  EXPECT_EQ(ChildrenOfKind<FindSelectWizardDlg>(dlg_), 0);
  // The state as start-up wrote it: the book reopened, first in the history.
  ConfigFile state;
  ASSERT_TRUE(state.Load(plat::JoinPath(userData_, "EditedBook.cfg")));
  EXPECT_EQ(state.GetInt("General", "BookId", "0"), 20000);
  EXPECT_EQ(state.GetInt("History", "size", "0"), 2);
  EXPECT_EQ(state.GetInt("History", "h0", "0"), 20000);
  EXPECT_EQ(state.GetInt("History", "h1", "0"), 1001);

  // The editor's command: the window made, showing that book at its marked section.
  dlg_->OpenBookEditor(true, 0);
  EXPECT_EQ(ChildrenOfKind<TextEditorDlg>(dlg_), 1);
  TextEditorDlg* editor = dlg_->TextEditor();
  ASSERT_TRUE(WaitFor([&] { return editor->IsShownOnScreen() && editor->ShownRow() == 1; }, 5000));
  EXPECT_EQ(editor->OpenBookId(), 20000);
  EXPECT_EQ(editor->BookNameText(), H("הערות שלי"));
  EXPECT_EQ(editor->Model().Count(), 2);
  EXPECT_TRUE(editor->TextCtrl()->IsEnabled());
  EXPECT_TRUE(WaitFor([&] { return editor->TitleText() == H("פרק ב"); }, 3000));
  EXPECT_EQ(editor->Html().Control()->GetValue(), "second");

  // The wizard's button: the window made and shown with the fixed entries.
  dlg_->SearchBox().OnSelectBookWizard();
  EXPECT_EQ(ChildrenOfKind<FindSelectWizardDlg>(dlg_), 1);
  FindSelectWizardDlg* wizard = dlg_->SearchBox().SelectWizard();
  ASSERT_TRUE(WaitFor([&] { return wizard->IsShownOnScreen(); }, 5000));
  EXPECT_EQ(wizard->List()->GetItemCount(), 2);
}

TEST_F(BookEditorUi, ANewBookKeepsTheScopeAppearsInTheTreeAndOpens) {
  Start();
  dlg_->SetTreeCheck(true, Item(1001));
  dlg_->SetTreeCheck(true, Item(20000));
  MessageCatcher messages;
  // The default name first, then a taken name (asked again), then "א".
  Answer({H("הערות שלי"), H("א")});
  Editor()->OnCreateBook();
  ASSERT_GE(captions_.size(), 2u);
  EXPECT_EQ(captions_[0], H("בחר שם לספר החדש"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages()[0].find(H("כבר קיים")), std::string::npos);
  const int id = FindUserBookId("#0000_" + H("א"));
  ASSERT_NE(id, 0);
  BookInfo* book = GlobalFindBookByUniqueId(id);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(ReadBytes(book->owner->path), "\r\n\r\n@ " + H("פרק א") + "\r\n");
  EXPECT_EQ(dlg_->GetBookOfTreeItem(), book);
  EXPECT_EQ(Editor()->OpenBookId(), id);
  EXPECT_EQ(State(1001), kTreeChecked);
  EXPECT_EQ(State(20000), kTreeChecked);
  // A name that cannot be a file name makes nothing.
  Answer({"../x"});
  Editor()->OnCreateBook();
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[1], H("פעולת יצירת הקובץ נכשלה"));
  EXPECT_FALSE(plat::PathExists(plat::JoinPath(userData_, "x.txt")));
  EXPECT_EQ(FindUserBookId("#0000_../x"), 0);
}

TEST_F(BookEditorUi, SwitchingSectionsStoresAndSavesAndKeepsTheHeader) {
  WriteBytes(NotesPath(), "&CosmeticsType=#nik=1#\r\n@ " + H("פרק א") + "\r\n\r\nfirst\r\n");
  Start();
  OpenWith(20000);
  Answer({"second"});
  Editor()->OnAddTitle();
  ASSERT_EQ(Editor()->Model().Count(), 2);
  ASSERT_TRUE(WaitFor([&] { return Editor()->ShownRow() == 1 && Editor()->TitleText() == "second"; }, 3000));
  Editor()->Html().TypeText(std::string("typed <&>"));
  Editor()->SelectRow(0);
  ASSERT_TRUE(WaitFor([&] { return Editor()->ShownRow() == 0; }, 3000));
  const std::string bytes = ReadBytes(NotesPath());
  EXPECT_EQ(bytes.rfind("&CosmeticsType=#nik=1#\r\n", 0), 0u);
  EXPECT_NE(bytes.find("~ second\r\n\r\n//<!-- loc=9, -->\r\ntyped &lt;&amp;&gt;\r\n"), std::string::npos);
  EXPECT_EQ(Editor()->Html().Control()->GetValue(), "first");
  // The book state: the book and its history.
  ConfigFile state;
  ASSERT_TRUE(state.Load(plat::JoinPath(userData_, "EditedBook.cfg")));
  EXPECT_EQ(state.GetInt("General", "BookId", "0"), 20000);
  EXPECT_EQ(state.GetInt("History", "h0", "0"), 20000);
  // Looking at a section and leaving it unchanged writes nothing.
  const auto before = plat::Stat(NotesPath()).modifiedNs;
  Editor()->SelectRow(1);
  ASSERT_TRUE(WaitFor([&] { return Editor()->ShownRow() == 1; }, 3000));
  Editor()->SelectRow(0);
  ASSERT_TRUE(WaitFor([&] { return Editor()->ShownRow() == 0; }, 3000));
  EXPECT_EQ(plat::Stat(NotesPath()).modifiedNs, before);
}

// The book's page, open in a pane beside the editor, follows each save of the editor, and the
// editor's state lines written into the book never show in it.
TEST_F(BookEditorUi, TheBooksPageFollowsEachSaveWithoutTheStateLines) {
  WriteBytes(NotesPath(), "@ " + H("פרק א") + "\r\n\r\nfirst\r\n@ " + H("פרק ב") + "\r\n\r\nsecond\r\n");
  Start();
  MyCTabCtrl* pane = dlg_->GetPane(0);
  dlg_->SetActivePane(pane);
  dlg_->OpenBookOfTreeItem(Item(20000));
  auto pageHolds = [&](const std::string& text) {
    CHHCtrl* v = CurrentView(pane);
    return v && v->IsLoadDone(100000) && PageText(v).find(text) != std::string::npos;
  };
  ASSERT_TRUE(WaitFor([&] { return pageHolds("second"); }, 15000));
  OpenWith(20000);
  ASSERT_NE(dlg_->GetPane(1)->GetPage(-1)->GetAttachedWindow(), nullptr) << "the editor is in the other pane";
  Editor()->Html().TypeText(std::string("typed "));
  // Another section chosen: the section is stored and the book saved.
  Editor()->SelectRow(1);
  ASSERT_TRUE(WaitFor([&] { return Editor()->ShownRow() == 1; }, 3000));
  ASSERT_NE(ReadBytes(NotesPath()).find("//<!-- loc="), std::string::npos);
  EXPECT_TRUE(WaitFor([&] { return pageHolds("typed first"); }, 15000)) << PageText(CurrentView(pane));
  EXPECT_EQ(PageText(CurrentView(pane)).find("//"), std::string::npos) << PageText(CurrentView(pane));
  // And again at the next save.
  Editor()->Html().TypeText(std::string("more "));
  Editor()->SelectRow(0);
  ASSERT_TRUE(WaitFor([&] { return Editor()->ShownRow() == 0; }, 3000));
  EXPECT_TRUE(WaitFor([&] { return pageHolds("more second"); }, 15000)) << PageText(CurrentView(pane));
  EXPECT_EQ(PageText(CurrentView(pane)).find("//"), std::string::npos);
}

TEST_F(BookEditorUi, PastedTextTakesThePastedFormatsAndTypingTheFormerOnes) {
  Start();
  OpenWith(20000);
  RichEditHtml& html = Editor()->Html();
  wxTextCtrl* text = html.Control();
  text->SetSelection(text->GetLastPosition(), text->GetLastPosition());
  Editor()->PasteAsPlainText("P\r\nQ");
  html.TypeText(std::string("t"));
  std::string out;
  html.ToBookHtml(out, false);
  EXPECT_NE(out.find("<span style='color:#296bc4;'><i>P\r\nQ</i></span>t"), std::string::npos) << out;
}

TEST_F(BookEditorUi, DefaultCursorSettings) {
  WriteBytes(NotesPath(), "@ a\r\n//<!-- loc=3, -->\r\nabcdef\r\n@ b\r\n//<!-- loc=2, -->\r\nxyz\r\n");
  Start();
  dlg_->OpenBookEditor(true, 20000);
  struct Case {
    int setting, row;
    long caret;
  } cases[] = {{1, 0, 6}, {2, 0, 0}, {2, 1, 3}, {3, 0, 3}, {3, 1, 2}};
  for (const Case& c : cases) {
    g_UserConfig.SetInt("General", "TextEditorDefaultCursor", c.setting);
    ASSERT_TRUE(Editor()->LoadSection(c.row));
    long from = -1, to = -1;
    Editor()->TextCtrl()->GetSelection(&from, &to);
    EXPECT_EQ(to, c.caret) << c.setting << " " << c.row;
  }
}

TEST_F(BookEditorUi, UndoOnlyWithItsSetting) {
  Start();
  OpenWith(20000);
  wxTextCtrl* text = Editor()->TextCtrl();
  text->SetFocus();
  Pump(100);
  if (wxWindow::FindFocus() != text) GTEST_SKIP() << "no keyboard focus under this display";
  const wxString before = text->GetValue();
  Editor()->Html().RememberForUndo(false);
  Editor()->Html().TypeText(std::string("zz"));
  wxKeyEvent z(wxEVT_CHAR_HOOK);
  z.m_keyCode = 'Z';
  z.m_controlDown = true;
  g_UserConfig.SetInt("General", "TextEditorEnableControlZ", 0);
  EXPECT_FALSE(Editor()->HandleKey(z));  // on to the main window
  EXPECT_NE(text->GetValue(), before);
  g_UserConfig.SetInt("General", "TextEditorEnableControlZ", 1);
  EXPECT_TRUE(Editor()->HandleKey(z));
  EXPECT_EQ(text->GetValue(), before);
}

TEST_F(BookEditorUi, TheOpenBookMenuPagesThroughTheBooks) {
  for (int i = 1; i <= 20; ++i)
    WriteBytes(plat::JoinPath(userData_, "MyBooks/0000_b" + std::to_string(100 + i) + ".txt"), "@ t\r\n");
  Start();
  dlg_->OpenBookEditor(true, 20000);
  auto entries = Editor()->OpenBookMenuEntries(0);
  // The history's book, a separator, eight of the registry's, a separator and "next".
  ASSERT_EQ(entries.size(), 12u);
  EXPECT_EQ(entries[0].bookId, 20000);
  EXPECT_EQ(entries[1].bookId, 0);
  EXPECT_EQ(entries[11].bookId, -1);
  EXPECT_EQ(entries[11].title, H("הספרים הבאים ... "));
  auto next = Editor()->OpenBookMenuEntries(7);
  EXPECT_EQ(next[2].bookId, entries[9].bookId);  // seven on: the eighth of the first page
  // Choosing "next" moves on by seven and shows the menu again; a book there opens.
  int shown = 0;
  Editor()->chooseFromMenu = [&](const std::vector<std::string>& items) {
    ++shown;
    return shown == 1 ? static_cast<int>(items.size()) - 1 : 2;
  };
  Editor()->OnOpenBookMenu();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Editor()->OpenBookId(), entries[9].bookId);
}

TEST_F(BookEditorUi, AnInterruptedSaveIsTakenBackAtTheRebuildAndToldOnce) {
  Start();
  const std::string left = MakeSaveTempPath(NotesPath());
  WriteBytes(left, "@ " + H("פרק א") + "\r\nnewer\r\n");
  MessageCatcher messages;
  dlg_->RebuildBookTree();
  EXPECT_FALSE(plat::FileExists(left));
  bool asideFound = false;
  for (const auto& e : plat::ListFolder(plat::JoinPath(userData_, "MyBooks")))
    if (e.name.find(" (##) ") != std::string::npos) asideFound = true;
  EXPECT_TRUE(asideFound);
  ASSERT_TRUE(WaitFor([&] { return !messages.Messages().empty(); }, 3000));
  Pump(300);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].rfind(H("הודעה חשובה\r\n\r\nהתוכנה זיהתה"), 0), 0u);
  EXPECT_FALSE(g_EditorSaveInterrupted);
}

TEST(BookEditorTitles, LongTitlesBreakAtTheirLastBlank) {
  EXPECT_EQ(TextEditorDlg::TitleLabel("short"), "short");
  const std::string longTitle = std::string(30, 'a') + " " + std::string(5, 'b') + " " + std::string(10, 'c');
  EXPECT_EQ(TextEditorDlg::TitleLabel(longTitle),
            std::string(30, 'a') + " " + std::string(5, 'b') + "\\n" + std::string(10, 'c'));
}

}  // namespace
