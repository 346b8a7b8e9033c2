// The line editor under a display: the opening's selection and focus, EXEC with the clipboard,
// mode 1 with "Ctrl+X oper", a point button, the font height and the settings kept across
// openings, and the cantillation editor's hand-back.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "AuthoringFixtures.h"
#include "authoring/OnlineEditDlg.h"
#include "authoring/OnlineLineEdit.h"
#include "platform/WxText.h"
#include "skin/XDialogCore.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Runs the line editor without its modal loop: Open fills the fields a caller would set, shows the
// window and waits, then a test presses buttons and reads the results. Those results are
// m_lineText, the edit's text, the clipboard and EndCode, which stays 0 until the window ends
// itself. Settings live in the global g_OnlineEditSettings and so pass from one window to the
// next; a test that depends on one sets it before Open, and the fixture restores the defaults
// around each test.
class OnlineEditUi : public ::testing::Test {
 protected:
  void SetUp() override { g_OnlineEditSettings = {}; }
  // The cantillation hook is installed statically and may capture a test's locals by reference, so
  // it must not stay behind for the next test.
  void TearDown() override {
    OnlineEditDlg::InstallCantillationEditor({});
    g_OnlineEditSettings = {};
  }
  // A window opened on a line (not modal: the steps run one by one) and its timer waited for.
  std::unique_ptr<OnlineEditDlg, void (*)(OnlineEditDlg*)> Open(const std::string& line, long from, long to,
                                                                int mode = 0) {
    // The deleter calls Destroy, the wx way to end a top-level window, instead of a plain delete
    // that could leave events pending for it.
    std::unique_ptr<OnlineEditDlg, void (*)(OnlineEditDlg*)> dlg(new OnlineEditDlg(nullptr, host_),
                                                                 [](OnlineEditDlg* d) { d->Destroy(); });
    dlg->m_mode = mode;
    dlg->m_selStart = from;
    dlg->m_selEnd = to;
    // Both edits start from the same text. These fields have to be filled before OnInitDialog,
    // which runs by hand below because no ShowModal triggers it.
    dlg->m_storedLine = dlg->m_lineText = line;
    dlg->Show();
    dlg->OnInitDialog();
    wxtest::WaitFor([&] { return dlg->IsShownOnScreen(); });
    wxtest::Pump(60);
    return dlg;
  }
  static void Press(wxWindow* w, int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w->FindWindow(id));
    // The handler runs inside this call, so its effects can be checked right after Press returns.
    // The id must exist in the window.
    w->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
  }
  static std::string Clipboard() {
    // Stays empty when the clipboard cannot be opened or holds no text, which makes a comparison
    // fail instead of passing on stale data.
    std::string text;
    if (wxTheClipboard->Open()) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = plat::FromWx(data.GetText());
      wxTheClipboard->Close();
    }
    return text;
  }
  static void SetClipboard(const std::string& text) {
    if (wxTheClipboard->Open()) {
      // The clipboard takes ownership of the data object, so it is not deleted here.
      wxTheClipboard->SetData(new wxTextDataObject(plat::ToWx(text)));
      wxTheClipboard->Close();
    }
  }
  RecordingToolHost host_;
};

TEST_F(OnlineEditUi, OpeningSelectsTheRangeInBothEdits) {
  for (bool paint : {true, false}) {
    // Set before the window opens, as the setting decides which of the two edits gets the focus
    // and the selection.
    g_OnlineEditSettings.paintEditedLine = paint;
    auto dlg = Open("abcdefghijklmnopqrst", 5, 9);
    // The display keeps one selection (X11's primary selection): the focused edit holds it.
    wxTextCtrl* focused = paint ? dlg->LineEdit() : dlg->StoredLineEdit();
    long from = 0, to = 0;
    focused->GetSelection(&from, &to);
    EXPECT_EQ(from, 5) << paint;
    EXPECT_EQ(to, 9) << paint;
    EXPECT_EQ(wxWindow::FindFocus(), focused) << paint;
    EXPECT_EQ(dlg->EndCode(), 0);
  }
}

TEST_F(OnlineEditUi, ExecWrapsAndEnds) {
  // In "x abc y" the range 2 to 5 is "abc". Normally only that piece is wrapped and copied;
  // effectAll ignores the range and wraps the whole line. The empty range 1 to 1 inserts "[[]]"
  // right after the "x".
  const struct {
    bool effectAll, closeAfter;
    long from, to;
    const char* line;
    const char* clip;
  } cases[] = {
      {false, false, 2, 5, "x [[abc]] y", "[[abc]]"},
      {true, false, 2, 5, "[[x abc y]]", "[[x abc y]]"},
      {false, true, 2, 5, "x [[abc]] y", "[[abc]]"},
      {false, false, 1, 1, "x[[]] abc y", "[[]]"},
  };
  for (const auto& c : cases) {
    g_OnlineEditSettings.effectAll = c.effectAll;
    g_OnlineEditSettings.closeAfterExec = c.closeAfter;
    // Overwrites what the previous case copied, so a press that copies nothing cannot pass on an
    // old value; the first and third cases expect the same text.
    SetClipboard("old clipboard");
    auto dlg = Open("x abc y", c.from, c.to);
    Press(dlg.get(), 1002);  // "[["
    Press(dlg.get(), OnlineEditDlg::kExecId);
    EXPECT_EQ(plat::FromWx(dlg->LineEdit()->GetValue()), c.line);
    EXPECT_EQ(dlg->m_lineText, c.line);
    EXPECT_EQ(Clipboard(), c.clip);
    // Without closeAfterExec the window stays open after the operation, ready for another one.
    EXPECT_EQ(dlg->EndCode(), c.closeAfter ? wxID_OK : 0) << c.line;
  }
}

TEST_F(OnlineEditUi, ModeOneWithCtrlXWrapsByItself) {
  g_OnlineEditSettings.ctrlXOperation = true;
  // Turned off to show that mode 1 ends the window with wxID_OK regardless of this setting.
  g_OnlineEditSettings.closeAfterExec = false;
  g_OnlineEditSettings.prefix = "((";
  g_OnlineEditSettings.suffix = "))";
  auto dlg = Open("x abc y", 2, 5, 1);
  // No button was pressed: the wrapping and the ending both happened while Open was waiting.
  EXPECT_EQ(dlg->EndCode(), wxID_OK);
  EXPECT_EQ(dlg->m_lineText, "x ((abc)) y");
  // Mode 0 waits for the editor.
  auto other = Open("x abc y", 2, 5, 0);
  EXPECT_EQ(other->EndCode(), 0);
}

TEST_F(OnlineEditUi, APointButtonGoesAfterTheSelection) {
  auto dlg = Open("abc", 0, 3);
  Press(dlg.get(), 1018);  // qamats
  // The selected "abc" is kept, not replaced: the point is added behind it as the single byte C8,
  // and the caret lands after it at 4 with nothing selected.
  EXPECT_EQ(dlg->m_lineText, "abc\xC8");
  long from = 0, to = 0;
  dlg->LineEdit()->GetSelection(&from, &to);
  EXPECT_EQ(from, 4);
  EXPECT_EQ(to, 4);
}

// Each point button shows its picture from the skin folder, with the point as its tooltip; with
// no picture there the point itself is the label.
TEST_F(OnlineEditUi, PointButtonsShowTheirPicturesWithThePointAsTooltip) {
  // The skin folders are shared by the whole process, so the current pair is kept here and put
  // back after the loop.
  const std::string program = XDialogCore::ProgramSkinFolder(), user = XDialogCore::UserSkinFolder();
  for (bool pictures : {true, false}) {
    XDialogCore::SetSkinFolders(
        pictures ? std::string(DI7_SOURCE_DIR) + "/resources/skins/" : std::string("/nonexistent/"), user);
    auto dlg = Open("abc", 0, 3);
    for (const onlineedit::PointButton& p : onlineedit::kPointButtons) {
      auto* b = dynamic_cast<wxButton*>(dlg->FindWindow(p.id));
      ASSERT_NE(b, nullptr) << p.id;
      // The expected text is U+25CC, the dotted circle that conventionally carries a lone
      // combining mark, followed by the point converted from its one byte.
      const wxString glyph = wxString(wxUniChar(0x25CC)) + plat::ToWx(std::string(1, static_cast<char>(p.byte)));
      ASSERT_NE(b->GetToolTip(), nullptr) << p.id;
      EXPECT_EQ(b->GetToolTip()->GetTip(), glyph) << p.id;
      EXPECT_EQ(b->GetBitmap().IsOk(), pictures) << p.id;
      EXPECT_EQ(b->GetLabel(), pictures ? wxString() : glyph) << p.id;
    }
  }
  XDialogCore::SetSkinFolders(program, user);
}

TEST_F(OnlineEditUi, TheFontAndTheSettingsLastForTheRun) {
  {
    auto dlg = Open("abc", 0, 0);
    // Three presses arrive at 22 and one press down in the next window gives 20, so a step is two
    // pixels and the height carries over between windows.
    for (int i = 0; i < 3; ++i) Press(dlg.get(), OnlineEditDlg::kFontBiggerId);
    EXPECT_EQ(g_OnlineEditSettings.fontHeight, 22);
    EXPECT_EQ(dlg->LineEdit()->GetFont().GetPixelSize().GetHeight(),
              OnlineEditDlg::LineFont().GetPixelSize().GetHeight());
    wxDynamicCast(dlg->FindWindow(OnlineEditDlg::kPrefixId), wxTextCtrl)->SetValue("<<");
    // Setting a checkbox from code sends no event, so the window must read the box itself for the
    // setting to be kept. Ending by Cancel keeps it too.
    wxDynamicCast(dlg->FindWindow(OnlineEditDlg::kCtrlXId), wxCheckBox)->SetValue(true);
    Press(dlg.get(), wxID_CANCEL);
    EXPECT_EQ(dlg->EndCode(), wxID_CANCEL);
  }
  EXPECT_EQ(g_OnlineEditSettings.prefix, "<<");
  EXPECT_TRUE(g_OnlineEditSettings.ctrlXOperation);
  auto next = Open("abc", 0, 0);
  EXPECT_EQ(g_OnlineEditSettings.fontHeight, 22);
  EXPECT_EQ(plat::FromWx(wxDynamicCast(next->FindWindow(OnlineEditDlg::kPrefixId), wxTextCtrl)->GetValue()), "<<");
  Press(next.get(), OnlineEditDlg::kFontSmallerId);
  EXPECT_EQ(g_OnlineEditSettings.fontHeight, 20);
}

TEST_F(OnlineEditUi, TheCantillationEditorHandsTheTextBack) {
  bool answer = true;
  std::string seen;
  // Both locals are captured by reference, so changing answer later alters the reply of the hook
  // already installed.
  OnlineEditDlg::InstallCantillationEditor([&](wxWindow*, std::string& text) {
    seen = text;
    text = "edited";
    return answer;
  });
  auto dlg = Open("line", 0, 0);
  Press(dlg.get(), OnlineEditDlg::kCantillationId);
  EXPECT_EQ(seen, "line");
  EXPECT_EQ(dlg->m_lineText, "edited");
  EXPECT_EQ(plat::FromWx(dlg->LineEdit()->GetValue()), "edited");
  answer = false;
  Press(dlg.get(), OnlineEditDlg::kCantillationId);
  EXPECT_EQ(dlg->m_lineText, "edited");
  // With an empty hook the button reports a message through the host. The count of one also shows
  // that the two presses before it reported nothing.
  OnlineEditDlg::InstallCantillationEditor({});
  Press(dlg.get(), OnlineEditDlg::kCantillationId);
  EXPECT_EQ(host_.messages.size(), 1u);
}

}  // namespace
