// The captions a Hebrew reader sees: no control of the main window, the books editor and the
// book-list wizard that is on screen shows a Latin-only caption (the resource names the code
// keeps are covered by the skin's own captions).
#include <gtest/gtest.h>

#include "app/Di7Dlg.h"
#include "app/SearchBoxUi.h"
#include "personal/TextEditorDlg.h"
#include "search/FindSelectWizardDlg.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/support/Captions.h"

namespace {

using namespace mainwin;

class CaptionsUi : public MainWindowTest<> {};

std::string Joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += s + "\n";
  return out;
}

TEST_F(CaptionsUi, NoWindowShowsALatinOnlyCaption) {
  CDi7Dlg* dlg = Start();
  // The main window with its right panel (the favourites' buttons) and its search bar.
  EXPECT_TRUE(WaitFor([&] { return wxtest::LatinOnlyCaptions(dlg).empty(); }, 3000))
      << Joined(wxtest::LatinOnlyCaptions(dlg));
  // Its resource names stay in the code: the captions are the skin's.
  EXPECT_EQ(dlg->FindWindow(CDi7Dlg::kFindButtonId)->GetLabel(), wxString::FromUTF8("חפש"));

  dlg->OpenBookEditor(true, 0);
  TextEditorDlg* editor = dlg->TextEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(WaitFor([&] { return editor->IsShownOnScreen(); }, 5000));
  EXPECT_TRUE(wxtest::LatinOnlyCaptions(editor).empty()) << Joined(wxtest::LatinOnlyCaptions(editor));

  FindSelectWizardDlg* wizard = dlg->SearchBox().SelectWizard();
  ASSERT_NE(wizard, nullptr);
  wizard->Show();
  ASSERT_TRUE(WaitFor([&] { return wizard->IsShownOnScreen(); }, 5000));
  EXPECT_TRUE(wxtest::LatinOnlyCaptions(wizard).empty()) << Joined(wxtest::LatinOnlyCaptions(wizard));
  wizard->Hide();
}

}  // namespace
