// The organiser of the personal contents under a display: its list, the keys that close it
// (Enter without a rebuild of the contents pages, Escape and "סיים" with one) and a move.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "foundation/config/ConfigFile.h"
#include "foundation/lists/MyList.h"
#include "library/BookTable.h"
#include "personal/UserContents.h"
#include "personal/UserContentsManagerDlg.h"
#include "platform/WxText.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Each test gets a temporary folder for the saved file, a ConfigFile loaded from text with two
// subjects, and a hidden host frame as the dialog's parent.
class UserContentsManagerUi : public ::testing::Test {
 protected:
  void SetUp() override {
    path = tmp.Path() + "/UserContents.cfg";
    // Subject0 holds three entries, a heading marked by #, a subject and the number 777777, while
    // Subject1 starts empty so that a move into it shows exactly what arrived.
    file.LoadFromText(H("[Subject0]\nShortName=שלי\nAddedBookIds=#כותרת;נושא;777777;\n[Subject1]\nAddedBookIds=\n"));
    frame = new wxFrame(nullptr, wxID_ANY, "host");
  }
  void TearDown() override { frame->Destroy(); }

  // The event goes straight to the dialog's handler and is processed before the call returns, so
  // the result doesn't depend on which window has the keyboard focus.
  void Key(UserContentsManagerDlg& dlg, int code) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(&dlg);
    dlg.GetEventHandler()->ProcessEvent(key);
  }

  TempFolder tmp;
  std::string path;
  ConfigFile file;
  wxFrame* frame = nullptr;
};

TEST_F(UserContentsManagerUi, ListsTheEntriesAndClosesByItsKeys) {
  int refreshed = 0;
  const struct {
    int key;
    int rebuilds;
  } cases[] = {{WXK_RETURN, 0}, {WXK_ESCAPE, 1}};
  for (const auto& c : cases) {
    // The handler captures this counter by reference and both cases share it, so it starts again
    // from zero.
    refreshed = 0;
    UserContentsManagerDlg dlg(frame);
    dlg.SetSubjects(&file, path, 2, 0);
    dlg.SetRefreshHandler([&] { ++refreshed; });
    dlg.Show();
    wxtest::Pump(50);
    ASSERT_EQ(dlg.List()->GetItemCount(), 3);
    EXPECT_EQ(dlg.List()->GetText(0, 0), H("כותרת: כותרת"));
    EXPECT_EQ(dlg.List()->GetText(0, 1), "????");
    EXPECT_EQ(dlg.List()->GetText(0, 2), "???");
    EXPECT_EQ(plat::FromWx(dlg.NameEdit()->GetValue()), H("שלי"));
    Key(dlg, c.key);
    EXPECT_FALSE(dlg.IsShown()) << c.key;
    EXPECT_EQ(refreshed, c.rebuilds) << c.key;
  }
}

TEST_F(UserContentsManagerUi, TickedEntriesMoveToTheChosenSubject) {
  UserContentsManagerDlg dlg(frame);
  dlg.SetSubjects(&file, path, 2, 0);
  // The chooser's 1 is the index of the target, Subject1.
  dlg.SetMoveChooser([] { return 1; });
  dlg.Show();
  wxtest::Pump(50);
  dlg.List()->SetCheck(0, true);
  dlg.List()->SetCheck(2, true);
  dlg.OnMove();
  EXPECT_EQ(dlg.List()->GetItemCount(), 1);
  // Rows 0 and 2 move and keep their order; row 1 stays behind.
  EXPECT_EQ(std::string(file.GetString("Subject1", "AddedBookIds", "")), H("#כותרת;777777;"));
  // Nothing else in the test writes to this path, so finding the shortened list there shows that
  // the move itself saved the file.
  EXPECT_NE(ReadBytes(path).find(H("AddedBookIds=נושא;")), std::string::npos);
  // The name is saved as it is typed.
  dlg.NameEdit()->SetValue(plat::ToWx(H("אחר")));
  EXPECT_EQ(std::string(file.GetString("Subject0", "ShortName", "")), H("אחר"));
  dlg.OnFinish();
}

}  // namespace
