// The conversion workbench's window: its resource (fields, labels, mode texts, hidden buttons),
// "Set 1" and a conversion through the controls, CopyUp and Clear, "Load" and "Save" with the
// timer that disables "Save" while the window is hidden, the refusals and questions of the
// folder and marked flows, and the Hebrew round trip through the panes.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AuthoringFixtures.h"
#include "authoring/TextConvert.h"
#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Works the conversion window through its own controls: a test fills the panes and the rule
// fields, picks a mode, presses buttons and reads back the panes, the files or the recorded
// messages. The window learns about the selected and marked books through four callbacks that read
// or count the fixture's fields, so a test can change the selection after the window exists. The
// path of the loaded book and the closing flag are globals, and are reset on both sides of each
// test.
class TextConvertUi : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    g_ConvertBookPath.clear();
    g_AppClosing = false;
    book_ = program_ + "/Books/book.txt";
    // Written in Windows-1255 bytes, the encoding the tests expect back in the backup.
    WriteBytes(book_, cp1255::W("$ ספר\r\nשורה\r\n"));
    TextConvert::Services services;
    services.selectedBookPath = [this] { return selected_; };
    services.countMarked = [this] { return marked_; };
    // Returns the new count as its result, and the counter shows whether the window got past its
    // question.
    services.convertMarked = [this] { return ++converts_; };
    services.undoMarked = [this] { return ++undos_; };
    dlg_ = new TextConvert(nullptr, host_, services);
    dlg_->Show();
    wxtest::Pump(30);
  }
  void TearDown() override {
    dlg_->Destroy();
    // Lets the queued deletion happen before the base fixture is torn down, while the members used
    // by the callbacks are still alive.
    wxtest::Pump(20);
    g_ConvertBookPath.clear();
    g_AppClosing = false;
    ToolTest::TearDown();
  }
  template <class T>
  T* Get(int id) {
    return wxDynamicCast(dlg_->FindWindow(id), T);
  }
  void Press(int id) {
    wxButton* b = Get<wxButton>(id);
    // A fatal assertion in a helper leaves only the helper; the test that called it goes on, with
    // the failure recorded.
    ASSERT_TRUE(b) << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(e);
  }
  std::string Text(int id) { return plat::FromWx(Get<wxTextCtrl>(id)->GetValue()); }
  // ChangeValue sends no text event, so whatever a test sees afterwards comes from the button it
  // presses.
  void SetText(int id, const std::string& text) { Get<wxTextCtrl>(id)->ChangeValue(plat::ToWx(text)); }

  TextConvert* dlg_ = nullptr;
  std::string book_, selected_;
  int marked_ = 0, converts_ = 0, undos_ = 0;
};

TEST_F(TextConvertUi, ResourceHoldsTheFieldsModesAndButtons) {
  EXPECT_EQ(plat::FromWx(dlg_->GetTitle()), cp1255::W("המרה"));
  const char* initial[8] = {"", "~ ", "", "~ ", "", "~ ", "", "~ "};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Text(TextConvert::kFieldIds[i]), initial[i]) << i;
  wxComboBox* modes = Get<wxComboBox>(TextConvert::kModeId);
  ASSERT_TRUE(modes);
  ASSERT_EQ(modes->GetCount(), 20u);
  EXPECT_EQ(modes->GetSelection(), 0);
  EXPECT_EQ(modes->GetString(0).utf8_string(), "Find anywhere and replace");
  EXPECT_EQ(modes->GetString(7).utf8_string(), "Split books");
  EXPECT_EQ(modes->GetString(17).utf8_string(), "Book with numbers of comments - main part            (יקרא דחיי)");
  EXPECT_EQ(modes->GetString(19).utf8_string(), "Zohar conver");
  // These buttons must exist even though they are hidden: the lookup is dereferenced to ask
  // whether they are shown.
  for (int id : {1053, 1054, 1055, 1056}) EXPECT_FALSE(Get<wxButton>(id)->IsShown()) << id;
  EXPECT_FALSE(Get<wxButton>(TextConvert::kSaveId)->IsEnabled());
  int labels = 0;
  // Counted by their text through the child windows, with no id needed to find them.
  for (wxWindow* child : dlg_->GetChildren())
    if (auto* t = dynamic_cast<wxStaticText*>(child); t && t->GetLabel().StartsWith("Output prefix\nC")) ++labels;
  EXPECT_EQ(labels, 2);
}

TEST_F(TextConvertUi, SetOneThenConvertThroughTheControls) {
  // Puts a leftover in a field that "Set 1" leaves empty, to prove that the set overwrites all
  // eight fields and not just the first four.
  SetText(TextConvert::kFieldIds[4], "x");
  Press(TextConvert::kSet1Id);
  const char* set1[8] = {"{", "C!{", "}", "}C", "", "", "", ""};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Text(TextConvert::kFieldIds[i]), set1[i]) << i;
  SetText(TextConvert::kInputId, "a{b}c");
  Press(TextConvert::kConvertId);
  // Traced by the rules of set 1: "{" becomes "C!{" and "}" becomes "}C", where the C stands for a
  // line break. So "a{b}c" gives "a", "!{b}" and "c" on three lines, closed by a final line break.
  EXPECT_EQ(Text(TextConvert::kOutputId), "a\n!{b}\nc\n");
  Press(TextConvert::kCopyUpId);
  EXPECT_EQ(Text(TextConvert::kInputId), "a\n!{b}\nc\n");
  Press(TextConvert::kClearId);
  EXPECT_EQ(Text(TextConvert::kInputId), "");
  EXPECT_EQ(Text(TextConvert::kOutputId), "");
  // "Clear" empties the two panes but leaves the rule fields as they were.
  EXPECT_EQ(Text(TextConvert::kFieldIds[0]), "{");
}

TEST_F(TextConvertUi, HebrewCrossesThePanesAsWindows1255) {
  const std::string hebrew = cp1255::W("אב. שָׁלוֹם");
  SetText(TextConvert::kInputId, hebrew);
  // Choosing from code sends no event, so the conversion has to ask the list for its mode when the
  // button is pressed.
  Get<wxComboBox>(TextConvert::kModeId)->SetSelection(12);
  Press(TextConvert::kConvertId);
  // The part before the full stop becomes the heading in braces and the stop itself is dropped,
  // while the space after it stays. m_output holds Windows-1255 with "\r\n"; the pane shows the
  // same text in Unicode with "\n".
  EXPECT_EQ(dlg_->m_output, cp1255::W("! {אב}\r\n שָׁלוֹם\r\n"));
  EXPECT_EQ(Get<wxTextCtrl>(TextConvert::kOutputId)->GetValue().utf8_string(), "! {אב}\n שָׁלוֹם\n");
}

TEST_F(TextConvertUi, LoadSaveAndTheTimer) {
  Press(TextConvert::kSaveId);  // before any "Load": nothing
  EXPECT_FALSE(plat::FileExists(book_ + ".bak"));
  Press(TextConvert::kLoadId);  // nothing selected: nothing
  EXPECT_TRUE(g_ConvertBookPath.empty());
  selected_ = book_;
  Press(TextConvert::kLoadId);
  EXPECT_EQ(g_ConvertBookPath, book_);
  EXPECT_EQ(plat::FromWx(dlg_->GetTitle()), cp1255::W("המרה") + " - " + book_);
  EXPECT_TRUE(Get<wxButton>(TextConvert::kSaveId)->IsEnabled());
  // "Save" writes the output pane, not the input, and turns "\n" into "\r\n". The bytes it
  // replaces go to the ".bak" file.
  SetText(TextConvert::kOutputId, "new\n");
  Press(TextConvert::kSaveId);
  EXPECT_EQ(ReadBytes(book_), "new\r\n");
  EXPECT_EQ(ReadBytes(book_ + ".bak"), cp1255::W("$ ספר\r\nשורה\r\n"));

  dlg_->Hide();
  // Called directly, so the test does not depend on the real timer's interval. A tick while hidden
  // disables "Save", and showing the window again does not bring it back.
  dlg_->OnTick();
  dlg_->Show();
  EXPECT_FALSE(Get<wxButton>(TextConvert::kSaveId)->IsEnabled());
  EXPECT_TRUE(dlg_->TimerRunning());
  // A hidden window leaves the timer running; the closing flag is what makes a tick stop it.
  g_AppClosing = true;
  dlg_->OnTick();
  EXPECT_FALSE(dlg_->TimerRunning());
}

TEST_F(TextConvertUi, MarkedFlowAsksAndSplitBooksIsRefused) {
  // The host replies from this list. The question is asked even with 0 marked files, and Yes still
  // runs the conversion.
  host_.answers = {kIdYes};
  Press(TextConvert::kConvertMarkedId);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, "WARNING: Do you really want to change 0 marked files ???????");
  EXPECT_EQ(host_.messages[0].caption, "WARNING");
  EXPECT_EQ(converts_, 1);
  host_.answers = {kIdNo};
  marked_ = 3;
  Press(TextConvert::kConvertMarkedId);
  EXPECT_EQ(host_.messages.back().text, "WARNING: Do you really want to change 3 marked files ???????");
  EXPECT_EQ(converts_, 1);
  // In this mode the marked flow ends with a message and the convert callback is not reached, so
  // converts_ stays at 1.
  Get<wxComboBox>(TextConvert::kModeId)->SetSelection(kSplitBooksMode);
  Press(TextConvert::kConvertMarkedId);
  EXPECT_EQ(host_.messages.back().text,
            "This operation dont using convert only, put text inside the edit and the result go to output folder!");
  EXPECT_EQ(converts_, 1);
  Press(TextConvert::kUndoId);  // without asking
  EXPECT_EQ(undos_, 1);
}

TEST_F(TextConvertUi, SplitBooksLeavesTheOutputPane) {
  SetText(TextConvert::kOutputId, "kept");
  SetText(TextConvert::kInputId, "$ one\nx");
  Get<wxComboBox>(TextConvert::kModeId)->SetSelection(kSplitBooksMode);
  Press(TextConvert::kConvertId);
  EXPECT_EQ(Text(TextConvert::kOutputId), "kept");
  // The result goes to a numbered file in the output folder, with a line end added after the last
  // line, and the pane keeps its old text.
  EXPECT_EQ(ReadBytes(userData_ + "/Convert/Out/_001.txt"), "$ one\r\nx\r\n");
}

TEST_F(TextConvertUi, HelpNotepadAndFolders) {
  Press(TextConvert::kHelpId);
  EXPECT_EQ(host_.Texts().back(), TextConvert::kHelpText);
  Press(TextConvert::kNotepadId);
  // With no book selected, "Notepad" opens nothing and the list stays empty for the exact
  // comparison below.
  EXPECT_TRUE(host_.opened.empty());
  selected_ = book_;
  Press(TextConvert::kNotepadId);
  Press(TextConvert::kExploreInId);
  Press(TextConvert::kExploreOutId);
  EXPECT_EQ(host_.opened,
            (std::vector<std::string>{book_, TextConvertCore::ConvertInFolder(), TextConvertCore::ConvertOutFolder()}));
  // The input folder is there once its button was pressed, although the test itself did not create
  // it.
  EXPECT_TRUE(plat::FolderExists(TextConvertCore::ConvertInFolder()));
}

}  // namespace
