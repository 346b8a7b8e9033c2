// The diary's two dialogs on a display: the settings dialog's lists and options, and the text
// editor's title and length limit. With DI7_CALENDAR_SHOT_DIR naming a folder, screenshots of
// both are left there.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "calendar/Diary.h"
#include "calendar/MareSettingsDlg.h"
#include "calendar/MareTextEditorDlg.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

namespace {

using cp1255::W;

// Runs the settings dialog and the text editor modally without anybody at the display. Values go
// in through a dialog's members, RunModal queues an action that works on the controls inside the
// modal loop and ends the dialog, and the members are then compared with what was entered. A timer
// ends a dialog that stays open too long, so a broken button fails the test instead of hanging it.
// The action must be queued before the dialog is shown, because showing it blocks.
class Watchdog : public wxTimer {
 public:
  explicit Watchdog(wxDialog* dlg, int ms = 8000) : dlg_(dlg) { StartOnce(wxtest::Slowed(ms)); }
  void Notify() override {
    fired = true;
    // EndModal is valid only for a dialog that is still modal. The abort code differs from the OK
    // and Cancel results the tests expect.
    if (dlg_->IsModal()) dlg_->EndModal(wxID_ABORT);
  }
  bool fired = false;

 private:
  // Not owned: the dialog must outlive the timer, as it does in RunModal, where the timer is a
  // local.
  wxDialog* dlg_;
};

int RunModal(wxDialog& dlg, std::function<void()> action) {
  Watchdog dog(&dlg);
  dlg.CallAfter(action);
  const int rc = dlg.ShowModal();
  EXPECT_FALSE(dog.fired) << "the dialog did not end by itself";
  return rc;
}

template <typename T>
T* Control(wxWindow* dlg, const char* name) {
  // Gives null when no such control exists or it has another type; the callers use the result
  // unchecked, so the name and the type must match the resource.
  return dynamic_cast<T*>(dlg->FindWindow(wxXmlResource::GetXRCID(name)));
}

// The event enters at the dialog itself, with the button named as its source.
void Press(wxDialog& dlg, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(dlg.FindWindow(id));
  dlg.GetEventHandler()->ProcessEvent(click);
}

void Shot(const char* name) {
  const char* dir = std::getenv("DI7_CALENDAR_SHOT_DIR");
  if (!dir || !*dir) return;
  wxtest::Pump(300);
  wxExecute(wxString::Format("import -window root %s/%s.png", dir, name), wxEXEC_SYNC);
}

}  // namespace

TEST(DiaryDialogsUi, SettingsDialogShowsAndReturnsItsValues) {
  MareSettingsDlg dlg(nullptr);
  ASSERT_TRUE(dlg.IsLoaded());
  dlg.m_gradeSubjects = W("תפילה - כוונה\r\nמידות - סבלנות");
  dlg.m_tempGradeSubjects = "temp";
  dlg.m_textSubjects = "text";
  dlg.m_tempTextSubjects = "temp text";
  dlg.m_descending = true;
  dlg.m_layout = 2;
  dlg.m_pageBreakDays = "7";
  dlg.m_addNotes = true;
  dlg.m_newDayAtFive = false;
  wxString shownLines, shownBreak;
  // Starts as true so that the later check fails if the action never ran.
  bool hiddenShown = true;
  const int rc = RunModal(dlg, [&] {
    shownLines = Control<wxTextCtrl>(&dlg, "1861")->GetValue();
    shownBreak = Control<wxTextCtrl>(&dlg, "1866")->GetValue();
    hiddenShown = Control<wxTextCtrl>(&dlg, "1863")->IsShown() || Control<wxCheckBox>(&dlg, "1865")->IsShown();
    Shot("diary-settings");
    Control<wxTextCtrl>(&dlg, "1861")->SetValue("one\ntwo\nthree");
    Control<wxTextCtrl>(&dlg, "1866")->SetValue("");
    Control<wxCheckBox>(&dlg, "1868")->SetValue(true);
    Press(dlg, wxID_OK);
  });
  EXPECT_EQ(rc, wxID_OK);
  // The members part lines with \r\n and the control with \n. Two subjects therefore show with a
  // single \n between them, and "one\ntwo\nthree" comes back with \r\n.
  EXPECT_EQ(plat::FromWx(shownLines), W("תפילה - כוונה\nמידות - סבלנות"));
  EXPECT_EQ(shownBreak, "7");
  EXPECT_FALSE(hiddenShown);
  EXPECT_EQ(dlg.m_gradeSubjects, "one\r\ntwo\r\nthree");
  EXPECT_EQ(dlg.m_pageBreakDays, "");
  EXPECT_TRUE(dlg.m_newDayAtFive);
  // The hidden controls give their values back unchanged.
  EXPECT_EQ(dlg.m_tempGradeSubjects, "temp");
  EXPECT_EQ(dlg.m_textSubjects, "text");
  EXPECT_EQ(dlg.m_tempTextSubjects, "temp text");
  EXPECT_TRUE(dlg.m_descending);
  EXPECT_EQ(dlg.m_layout, 2);
  EXPECT_TRUE(dlg.m_addNotes);
}

// Typed text reaches the members on OK; after Cancel "a" is still there although the control held
// "changed".
TEST(DiaryDialogsUi, SettingsDialogCancelKeepsTheMembers) {
  MareSettingsDlg dlg(nullptr);
  dlg.m_gradeSubjects = "a";
  const int rc = RunModal(dlg, [&] {
    Control<wxTextCtrl>(&dlg, "1861")->SetValue("changed");
    dlg.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(rc, wxID_CANCEL);
  EXPECT_EQ(dlg.m_gradeSubjects, "a");
}

TEST(DiaryDialogsUi, TextEditorTakesItsTitleAndAtMost30000Characters) {
  MareTextEditorDlg dlg(nullptr);
  ASSERT_TRUE(dlg.IsLoaded());
  dlg.m_title = W(" ערוך הערות ");
  dlg.m_text = "first\r\nsecond";
  wxString title, shown;
  const int rc = RunModal(dlg, [&] {
    title = dlg.GetTitle();
    shown = Control<wxTextCtrl>(&dlg, "1024")->GetValue();
    Shot("diary-text-editor");
    // 30010 characters go in and kDiaryMaxTextLength come out, so the limit also holds for text
    // that is set by program.
    Control<wxTextCtrl>(&dlg, "1024")->SetValue(wxString('x', 30010));
    Press(dlg, wxID_OK);
  });
  EXPECT_EQ(rc, wxID_OK);
  EXPECT_EQ(plat::FromWx(title), W(" ערוך הערות "));
  EXPECT_EQ(shown, "first\nsecond");
  EXPECT_EQ(dlg.m_text.size(), static_cast<std::size_t>(kDiaryMaxTextLength));

  // With no title given the dialog shows its own default caption.
  MareTextEditorDlg plain(nullptr);
  const int rc2 = RunModal(plain, [&] {
    title = plain.GetTitle();
    Press(plain, wxID_CANCEL);
  });
  EXPECT_EQ(rc2, wxID_CANCEL);
  EXPECT_EQ(plat::FromWx(title), W("ערוך"));
}
