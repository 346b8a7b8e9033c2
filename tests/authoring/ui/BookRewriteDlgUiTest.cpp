// The dialogs of the global replacer, the title prefix merger, scope removal and the note
// counters under a display, and the glossary editor: its loading, its save at every change,
// its marking and clearing with backups, and its resize rule.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include "AuthoringFixtures.h"
#include "authoring/BookRewriteDlg.h"
#include "authoring/SetDictionaryDlg.h"
#include "foundation/config/ConfigFile.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Gives null when the id is missing or belongs to another kind of control. Most callers use the
// result unchecked, so an id must match its control type.
wxTextCtrl* Edit(wxWindow* w, int id) { return wxDynamicCast(w->FindWindow(id), wxTextCtrl); }
wxCheckBox* Box(wxWindow* w, int id) { return wxDynamicCast(w->FindWindow(id), wxCheckBox); }
// The handler runs inside ProcessEvent, so its effects can be checked on the next line without an
// event loop. The button must exist, as it is used unchecked.
void Press(wxWindow* w, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(w->FindWindow(id));
  w->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}
std::string Read(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

class BookRewriteDialogs : public ToolTest {
 protected:
  // These values are globals that the dialogs write back to, so a test would otherwise start with
  // whatever the previous one had typed.
  void SetUp() override {
    ToolTest::SetUp();
    g_TitleMergeLevels = "2";
    g_TitleMergeToTempFile = true;
    g_TitleMergeDelimiter = "-";
    g_ScopeRemovalValues = {};
    g_NoteCounterValues = {};
  }
  void TearDown() override {
    // Takes the scripted runner away, so that steps left over from one test cannot answer a dialog
    // of the next.
    SetBookRewriteDialogRunner({});
    ToolTest::TearDown();
  }
  // Each run of a dialog in turn: set its fields, press a button; the dialog's result.
  void Script(std::vector<std::function<void(wxDialog&)>> steps) {
    // The runner outlives this call and may be copied, so the queue is shared: every copy takes
    // its steps from the same one and no step is played twice.
    auto queue = std::make_shared<std::deque<std::function<void(wxDialog&)>>>(steps.begin(), steps.end());
    SetBookRewriteDialogRunner([queue](wxDialog& dlg) {
      // A tool that asks again after a wrong value would loop for good once the steps are used up.
      // Cancel ends it.
      if (queue->empty()) return int(wxID_CANCEL);
      auto step = queue->front();
      queue->pop_front();
      // The code is cleared first so that a press which did not end the dialog can be told from
      // one that did. If it is still wxID_NONE after the step, the run counts as cancelled.
      dlg.SetReturnCode(wxID_NONE);
      step(dlg);
      return dlg.GetReturnCode() == wxID_NONE ? int(wxID_CANCEL) : dlg.GetReturnCode();
    });
  }
};

TEST_F(BookRewriteDialogs, TheReplacerKeepsItsPairsWithTheirBlanks) {
  {
    GlobalReplacerDlg dlg(nullptr);
    EXPECT_TRUE(Box(&dlg, GlobalReplacerDlg::kPromptBox)->GetValue());
    EXPECT_TRUE(Box(&dlg, GlobalReplacerDlg::kTempShowBox)->GetValue());
    EXPECT_FALSE(Box(&dlg, GlobalReplacerDlg::kMishnaBox)->GetValue());
    // Field ids, stored keys and indexes count differently: what is typed in 1321 is found below
    // as pairs[0] and as key m_f1, and what is typed in 1340 as key m_r9.
    Edit(&dlg, 1321)->ChangeValue("a b");
    Edit(&dlg, 1340)->ChangeValue("last");
    Box(&dlg, GlobalReplacerDlg::kTempShowBox)->SetValue(false);
    // With no steps, any dialog that OK runs through the runner is cancelled at once instead of
    // waiting for a user.
    Script({});
    Press(&dlg, wxID_OK);
    EXPECT_EQ(dlg.Options().pairs[0].find, "a b");
    EXPECT_FALSE(dlg.Options().tempReplaceAndShow);
    dlg.Destroy();
  }
  ConfigFile stored;
  ASSERT_TRUE(stored.Load(GlobalReplacerDlg::SettingsPath()));
  // A blank is stored as the byte 0xFF and turned back on loading. The literal is split because
  // "\xffb" would be read as one hex escape that takes in the "b".
  EXPECT_STREQ(stored.GetString("General", "m_f1", ""),
               "a\xff"
               "b");
  EXPECT_STREQ(stored.GetString("General", "m_r9", ""), "last");
  GlobalReplacerDlg again(nullptr);
  EXPECT_EQ(Edit(&again, 1321)->GetValue(), "a b");
  EXPECT_EQ(again.Options().pairs[0].find, "a b");
  EXPECT_TRUE(Box(&again, GlobalReplacerDlg::kTempShowBox)->GetValue());  // the options start anew
  // Only the pair "a b" with an empty replacement acts here, so the blanks on both sides of it
  // remain and give "x  y". The pair that has just the replacement "last" adds nothing.
  std::string text = "x a b y";
  ApplyReplacePairs(text, again.Options().pairs);
  EXPECT_EQ(text, "x  y");
  again.Destroy();
}

// The two columns are captioned, the old text on the right as Hebrew reads, and typed right to left.
TEST_F(BookRewriteDialogs, TheReplacersColumnsAreCaptionedRightToLeft) {
  GlobalReplacerDlg dlg(nullptr);
  wxWindow* oldCaption = dlg.FindWindow(GlobalReplacerDlg::kOldCaption);
  wxWindow* newCaption = dlg.FindWindow(GlobalReplacerDlg::kNewCaption);
  ASSERT_NE(oldCaption, nullptr);
  ASSERT_NE(newCaption, nullptr);
  // The caption is searched, not compared whole, so other text around the word does not matter.
  EXPECT_NE(plat::FromWx(oldCaption->GetLabel()).find(cp1255::W("הישן")), std::string::npos);
  EXPECT_NE(plat::FromWx(newCaption->GetLabel()).find(cp1255::W("החדש")), std::string::npos);
  EXPECT_GT(oldCaption->GetPosition().x, newCaption->GetPosition().x);
  // Each replacement field has the id one above its search field, which is how the rows are paired
  // here. Every field must start at the same x as its caption.
  for (int id : GlobalReplacerDlg::kFindIds) {
    wxWindow* find = Edit(&dlg, id);
    wxWindow* replace = Edit(&dlg, id + 1);
    // Stops the test before the pointers are used if a row lacks one of its fields.
    ASSERT_TRUE(find && replace) << id;
    EXPECT_EQ(find->GetPosition().x, oldCaption->GetPosition().x) << id;
    EXPECT_EQ(replace->GetPosition().x, newCaption->GetPosition().x) << id;
    EXPECT_GT(find->GetPosition().y, oldCaption->GetPosition().y) << id;
    EXPECT_EQ(find->GetLayoutDirection(), wxLayout_RightToLeft) << id;
  }
  dlg.Destroy();
}

TEST_F(BookRewriteDialogs, TitleMergerValuesMixedDisplayAndRemove) {
  AddBook(1, "b", "b.txt", "$ b\r\n# X\r\n@ X - Y\r\n");
  BookInfo& book = g_BookTable[0].info;
  {
    TitlePrefixMergerDlg dlg(nullptr, host_, book);
    EXPECT_EQ(Edit(&dlg, TitlePrefixMergerDlg::kLevelsEdit)->GetValue(), "2");
    EXPECT_TRUE(Box(&dlg, TitlePrefixMergerDlg::kTempFileBox)->GetValue());
    // With the temporary file switched off the merger rewrites the book itself, which the check of
    // the book's file below relies on.
    Box(&dlg, TitlePrefixMergerDlg::kTempFileBox)->SetValue(false);
    Edit(&dlg, TitlePrefixMergerDlg::kLevelsEdit)->ChangeValue("1");
    // The dialog is not run modally, so its code is cleared to make sure that the wxID_OK below
    // comes from the button.
    dlg.SetReturnCode(wxID_NONE);
    Press(&dlg, TitlePrefixMergerDlg::kRemoveButton);
    EXPECT_EQ(dlg.GetReturnCode(), wxID_OK);
    EXPECT_EQ(Edit(&dlg, TitlePrefixMergerDlg::kLevelsEdit)->GetValue(), "1");
    dlg.Destroy();
  }
  // "@ X - Y" stands under "# X", so the repeated "X" and the delimiter "-" are dropped and "@ Y"
  // is left.
  EXPECT_EQ(Read(g_BookTable[0].path), "$ b\r\n# X\r\n@ Y\r\n");
  // The fields are written back to the globals, from which the next opening takes its values.
  EXPECT_EQ(g_TitleMergeLevels, "1");
  EXPECT_FALSE(g_TitleMergeToTempFile);
  EXPECT_EQ(FilesIn(userData_ + "/Backups").size(), 1u);

  // book refers to the table's own entry, so the flag is set there too. The merger then refuses
  // with a message, ends with wxID_CANCEL and leaves the file as the first run made it.
  book.mixedDisplay = 1;
  TitlePrefixMergerDlg mixed(nullptr, host_, book);
  mixed.SetReturnCode(wxID_NONE);
  Press(&mixed, wxID_OK);
  EXPECT_EQ(mixed.GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(host_.Texts(),
            std::vector<std::string>{"Not available on mixed display, please open the basic book and rerun it!"});
  EXPECT_EQ(Read(g_BookTable[0].path), "$ b\r\n# X\r\n@ Y\r\n");
  mixed.Destroy();
}

TEST_F(BookRewriteDialogs, ScopeRemovalAsksAgainAfterAWrongValue) {
  AddBook(1, "b", "b.txt", "$ b\r\n<!--#autolink|h=0|--> {q}\r\n");
  // Three runs of the dialog. "-1" brings the distance message, and a begin mark that is only a
  // blank brings the empty mark message. The third run passes with an empty largest distance, so
  // that field may be left blank.
  Script({
      [](wxDialog& d) {
        Press(&d, 1000);  // the preset
        Edit(&d, RemoveScopeContentsDlg::kLargestEdit)->ChangeValue("-1");
        Press(&d, wxID_OK);
      },
      [](wxDialog& d) {
        EXPECT_EQ(Edit(&d, RemoveScopeContentsDlg::kBeginEdit)->GetValue(), "<!--#autolink");  // kept for the run
        Edit(&d, RemoveScopeContentsDlg::kBeginEdit)->ChangeValue(" ");
        Edit(&d, RemoveScopeContentsDlg::kLargestEdit)->ChangeValue("");
        Press(&d, wxID_OK);
      },
      [](wxDialog& d) {
        Edit(&d, RemoveScopeContentsDlg::kLargestEdit)->ChangeValue("0");
        // The "0" typed just before is lost here, because the preset resets the field to the empty
        // value this run opened with. The boxes are therefore set after the preset.
        Press(&d, 1000);  // also puts back the other fields' opening values
        EXPECT_EQ(Edit(&d, RemoveScopeContentsDlg::kLargestEdit)->GetValue(), "");
        Box(&d, RemoveScopeContentsDlg::kUpdateBox)->SetValue(true);
        Box(&d, RemoveScopeContentsDlg::kWithMarkersBox)->SetValue(true);
        Press(&d, wxID_OK);
      },
  });
  EXPECT_TRUE(RemoveScopeContents(host_, nullptr, g_BookTable[0].info));
  EXPECT_EQ(host_.Texts(), (std::vector<std::string>{"Invalid distance range", "Empty begin or end not avaliable!"}));
  // With the markers included, everything from "<!--#autolink" to the end of that comment is
  // removed. The blank after it and "{q}" stay.
  EXPECT_EQ(Read(g_BookTable[0].path), "$ b\r\n {q}\r\n");
  // Cancel is the one way out of the dialog that makes the tool return false here.
  Script({[](wxDialog& d) { Press(&d, wxID_CANCEL); }});
  EXPECT_FALSE(RemoveScopeContents(host_, nullptr, g_BookTable[0].info));
}

TEST_F(BookRewriteDialogs, NoteCountersDialog) {
  AddBook(1, "b", "b.txt", "$ b\r\n{{{}}}{{{}}}\r\n");
  Script({
      [](wxDialog& d) {
        EXPECT_EQ(Edit(&d, AddCountersDlg::kPrefixEdit)->GetValue(), "{{{");
        EXPECT_EQ(wxDynamicCast(d.FindWindow(AddCountersDlg::kFormChoice), wxChoice)->GetSelection(), 1);
        EXPECT_TRUE(d.FindWindow(AddCountersDlg::kHebrewNote)->HasFlag(wxALIGN_RIGHT));
        // An empty prefix is refused with a message and the dialog is run again, which is why a
        // second step follows.
        Edit(&d, AddCountersDlg::kPrefixEdit)->ChangeValue("");
        Press(&d, wxID_OK);
      },
      [](wxDialog& d) {
        // The prefix is typed again because the last run left it empty.
        Edit(&d, AddCountersDlg::kPrefixEdit)->ChangeValue("{{{");
        wxDynamicCast(d.FindWindow(AddCountersDlg::kFormChoice), wxChoice)->SetSelection(0);
        Box(&d, AddCountersDlg::kUpdateBox)->SetValue(true);
        Press(&d, wxID_OK);
      },
  });
  EXPECT_TRUE(AddCounters(host_, nullptr, g_BookTable[0].info));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"Prefix and Suffix are mandatory !!!"});
  // Form 0 numbers the notes with digits in the order they stand: the two empty "{{{}}}" become 1
  // and 2.
  EXPECT_EQ(Read(g_BookTable[0].path), "$ b\r\n{{{1}}}{{{2}}}\r\n");
  EXPECT_EQ(g_NoteCounterValues.options.form, 0);
}

class GlossaryEditor : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The services only record what the dialog asks for. They capture the fixture, so the dialog
    // has to be gone before the fixture is.
    SetDictionaryDlg::Services s;
    s.refreshPage = [this] { ++refreshes_; };
    s.visibility = [this](bool v) { visible_.push_back(v); };
    dlg_ = new SetDictionaryDlg(nullptr, host_, std::move(s));
    book_ = AddBook(1, "b", "b.txt", "$ b\r\n! {א}\r\nw and v {x} \r\n");
    glossary_ = userData_ + "/b.txt.dic.txt";
  }
  // wxWidgets deletes a top-level window later, while handling events, so the events are pumped
  // before the base fixture takes down what the dialog still refers to.
  void TearDown() override {
    dlg_->Destroy();
    wxtest::Pump(20);
    ToolTest::TearDown();
  }
  void Type(const std::string& text) {
    // ChangeValue would send no text event, and the save that hangs on that event would not run.
    Edit(dlg_, SetDictionaryDlg::kGlossaryEdit)->SetValue(plat::ToWx(text));  // sends the change
  }
  SetDictionaryDlg* dlg_ = nullptr;
  std::string book_, glossary_;
  int refreshes_ = 0;
  std::vector<bool> visible_;
};

TEST_F(GlossaryEditor, LoadSaveAndCaption) {
  // Until a book is loaded there is no file to save to, so the text and the buttons are locked.
  EXPECT_FALSE(Edit(dlg_, SetDictionaryDlg::kGlossaryEdit)->IsEnabled());
  EXPECT_FALSE(dlg_->FindWindow(SetDictionaryDlg::kTestButton)->IsEnabled());
  // Each row is 20 bytes, so the loop ends at 5,000 rows and exactly 100,000 bytes.
  std::string big;
  while (big.size() < 100000) big += "word * explanation\r\n";
  plat::WriteFileAtomic(glossary_, big);
  dlg_->LoadForBook(book_, glossary_, "Title");
  EXPECT_EQ(dlg_->GetTitle(), "Dictionary: Title");
  EXPECT_EQ(dlg_->GlossaryText(), big);  // whole, past 64,999 bytes
  EXPECT_EQ(Read(glossary_), big);       // loading does not save
  EXPECT_TRUE(dlg_->FindWindow(SetDictionaryDlg::kClearButton)->IsEnabled());
  Type("w * e");
  EXPECT_EQ(Read(glossary_), "w * e");
  // A file that cannot be written.
  dlg_->LoadForBook(book_, userData_ + "/missing/x.dic.txt", "T");
  Type("x");
  // Just one message is expected, and it comes from the save: loading a glossary that does not
  // exist yet is not an error.
  EXPECT_EQ(host_.Texts(),
            std::vector<std::string>{"ERROR: fail to save dictionary file " + userData_ + "/missing/x.dic.txt!"});
}

TEST_F(GlossaryEditor, MarkAndClearWithBackups) {
  dlg_->LoadForBook(book_, glossary_, "b");
  // "w" occurs in the book's text and "q" does not, so one entry gets marked and the other gets
  // its question marks.
  Type("w * e\nq * none");
  EXPECT_TRUE(dlg_->MarkTarget());
  const std::string mark = " {<small><span style='color:#0077ff'><B>e</B></span></small>} ";
  // The mark brings a blank at each end and the book's own blank follows, hence two blanks before
  // "and". The heading lines are left alone.
  EXPECT_EQ(Read(book_), H("$ b\r\n! {א}\r\nw" + mark + " and v {x} \r\n"));
  // Marking also normalizes the line ends: the typed "\n" comes back as "\r\n".
  EXPECT_EQ(dlg_->GlossaryText(), "w * e\r\n???q * none");
  EXPECT_EQ(Read(glossary_), "w * e\r\nq * none");  // the dialog's own text waits for the next change
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(FilesIn(userData_ + "/Backups").size(), 1u);
  EXPECT_TRUE(dlg_->ClearMarks());
  // Clearing takes the mark away with its own blanks, so the line is byte for byte as before.
  // "{x}" was not made by the marking and stays.
  EXPECT_EQ(Read(book_), H("$ b\r\n! {א}\r\nw and v {x} \r\n"));
  // Clearing makes a backup of its own, as marking did, which gives two.
  EXPECT_EQ(FilesIn(userData_ + "/Backups").size(), 2u);
  dlg_->OnRemoveQuestionMarks();
  EXPECT_EQ(dlg_->GlossaryText(), "w * e\r\nq * none");
  {
    plat::FailingWrite fail(2);  // the backup goes through, the book's write fails
    EXPECT_FALSE(dlg_->MarkTarget());
  }
  EXPECT_EQ(Read(book_), H("$ b\r\n! {א}\r\nw and v {x} \r\n"));
  EXPECT_EQ(host_.Texts().back(), "ERROR: fail to write book file!");
}

TEST_F(GlossaryEditor, EscapeHidesAndTheEditFollowsTheSize) {
  dlg_->ShowGlossary(true);
  // Lets the pending show and size events run, since the edit is laid out in answer to them.
  wxtest::Pump(20);
  dlg_->SetClientSize(700, 600);
  wxtest::Pump(20);
  wxTextCtrl* edit = Edit(dlg_, SetDictionaryDlg::kGlossaryEdit);
  const wxRect r = edit->GetRect();
  // GetRight and GetBottom give the last pixel inside the rectangle, so 1 is added to get the edge
  // that must lie kEditMargin from the window's border.
  EXPECT_EQ(r.GetRight() + 1, 700 - SetDictionaryDlg::kEditMargin);
  EXPECT_EQ(r.GetBottom() + 1, 600 - SetDictionaryDlg::kEditMargin);
  // The char hook reaches the dialog before the focused control would get the key, so Escape works
  // while the edit has the focus.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  dlg_->GetEventHandler()->ProcessEvent(escape);
  EXPECT_FALSE(dlg_->IsShown());
  // One report for showing and one for hiding, with no repeats from the resize between them.
  EXPECT_EQ(visible_, (std::vector<bool>{true, false}));
}

}  // namespace
