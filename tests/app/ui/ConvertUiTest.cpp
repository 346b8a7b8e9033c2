// The developer settings panel and the conversion workbench in the real main window: button
// 1045 showing and hiding the panel, "Prop", the workbench made once, the marked-book services
// before and after it exists, the blank marker of button 1001, and the whole way through the
// program with real clicks, looked at in a screenshot.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "MainWindowFixture.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "app/SearchBoxUi.h"
#include "app/main/EditorToolsWiring.h"
#include "authoring/BookRewriteDlg.h"
#include "authoring/SettingsGld.h"
#include "authoring/TextConvert.h"
#include "authoring/ToolFiles.h"
#include "foundation/messages/UserMessage.h"
#include "search/HiddenCommandWords.h"

namespace {

// Works the developer tools of the main window over the fixture's sample library and checks the
// outcome in the controls and in the bytes of the book files on disk. A book is named by its
// unique id, which the helpers turn into its tree item or its file path; both need the library
// that Start loads. Commands are sent straight to a control's handler or called on the window,
// while the last test uses the mouse and so has to wait for each result. The debug flag and the
// path of the loaded book are process globals, so they are cleared after each test.
class ConvertUi : public MainWindowTest<> {
 protected:
  // The globals are reset here because they outlive the window: a path left over would end the
  // wait for a loaded book in the mouse test at once.
  void TearDown() override {
    g_Debug = false;
    g_ConvertBookPath.clear();
    MainWindowTest::TearDown();
  }
  // ProcessEvent runs the button's handler before it returns, so callers can check the result on
  // their next line without pumping events. A failed ASSERT leaves only this helper, not the
  // calling test.
  void Press(wxWindow* owner, int id) {
    wxWindow* w = owner->FindWindow(id);
    ASSERT_NE(w, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(event);
  }
  // The book keeps its tree item as a raw pointer, wrapped here again as an item id. The id must
  // belong to a loaded book, as the lookup result is used without a null check.
  wxTreeItemId Item(int id) { return wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(id)->treeItem)); }
  std::string BookPath(int id) {
    // A linear search of the book table; an unknown id gives an empty path.
    for (int i = 0; i < g_BookTable.Count(); ++i)
      if (g_BookTable[i].info.uniqueId == id) return g_BookTable[i].path;
    return {};
  }
};

TEST_F(ConvertUi, DebugButtonTogglesThePanelAndPropSetsDebug) {
  Start();
  SettingsGld* panel = dlg_->SettingsPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsShown());
  EXPECT_EQ(plat::FromWx(panel->GetTitle()), "Settings");
  Press(dlg_, CDi7Dlg::kDebugButtonId);
  EXPECT_TRUE(panel->IsShown());
  Press(dlg_, CDi7Dlg::kDebugButtonId);
  EXPECT_FALSE(panel->IsShown());
  // The hidden controls hold their values and are exchanged with the fields.
  EXPECT_EQ(plat::FromWx(wxDynamicCast(panel->FindWindow(1017), wxTextCtrl)->GetValue()), "100");
  // SetValue sends no event, so the field is read only after the debug switch has run, which
  // exchanges controls and fields.
  wxDynamicCast(panel->FindWindow(1008), wxCheckBox)->SetValue(false);
  dlg_->SearchBox().RunHiddenCommand(HiddenCommand::kDebugSwitch);
  EXPECT_FALSE(panel->m_mergeOverlap);
  // IsShown tells a control's own flag and not that of its parent, so this holds whether or not
  // the panel itself is on the screen.
  for (int id : {1017, 1012, 1006, 1008, 1042, 1067}) EXPECT_FALSE(panel->FindWindow(id)->IsShown()) << id;

  // Cleared before each press, so that a true value must come from that press. The button sets the
  // flag and does not toggle it: the second press also ends with true.
  g_Debug = false;
  Press(panel, SettingsGld::kPropId);
  EXPECT_TRUE(g_Debug);
  g_Debug = false;
  Press(panel, SettingsGld::kPropId);  // hides the book properties again
  EXPECT_TRUE(g_Debug);
}

TEST_F(ConvertUi, ConvertMakesTheWorkbenchOnceAndTheMarkedServicesUseIt) {
  Start();
  dlg_->OnCheckNoBooks();
  dlg_->SetTreeCheck(true, Item(1001));
  dlg_->SetTreeCheck(true, Item(1002));
  // Without a workbench there are no conversion settings to apply: the count is 0 although two
  // books are marked, and the call must not create the window.
  EXPECT_EQ(dlg_->ApplyTextConvertToCheckedBooks(), 0);  // never opened
  ASSERT_EQ(dlg_->TextConvertDlg(), nullptr);
  Press(dlg_->SettingsPanel(), SettingsGld::kConvertId);
  TextConvert* work = dlg_->TextConvertDlg();
  ASSERT_NE(work, nullptr);
  EXPECT_TRUE(work->IsShown());
  // A typed mark. Finding it again after the window was hidden and reopened shows, together with
  // the equal pointer, that the workbench was reused and not made anew.
  wxDynamicCast(work->FindWindow(TextConvert::kFieldIds[0]), wxTextCtrl)->ChangeValue("kept");
  work->Hide();
  dlg_->OnConvert();
  EXPECT_EQ(dlg_->TextConvertDlg(), work);
  EXPECT_TRUE(work->IsShown());
  EXPECT_EQ(plat::FromWx(wxDynamicCast(work->FindWindow(TextConvert::kFieldIds[0]), wxTextCtrl)->GetValue()), "kept");

  // Mode 0 with empty fields leaves every marked book byte for byte; undo puts the last save back.
  for (int id : TextConvert::kFieldIds) wxDynamicCast(work->FindWindow(id), wxTextCtrl)->ChangeValue("");
  const std::string a = BookPath(1001), b = BookPath(1002);
  const std::string textA = ReadBytes(a), textB = ReadBytes(b);
  // The result counts the marked books that were processed, not those that changed: it is 2 here
  // although both files stay the same. A .bak is written even then.
  EXPECT_EQ(dlg_->ApplyTextConvertToCheckedBooks(), 2);
  EXPECT_EQ(ReadBytes(a), textA);
  EXPECT_EQ(ReadBytes(b), textB);
  EXPECT_EQ(ReadBytes(a + ".bak"), textA);
  // A real change, then the undo of it.
  wxDynamicCast(work->FindWindow(TextConvert::kFieldIds[0]), wxTextCtrl)->ChangeValue("$");
  wxDynamicCast(work->FindWindow(TextConvert::kFieldIds[1]), wxTextCtrl)->ChangeValue("$$");
  EXPECT_EQ(dlg_->ApplyTextConvertToCheckedBooks(), 2);
  EXPECT_NE(ReadBytes(a), textA);
  // The second run saved the bytes from before its own change, which are still textA and textB, so
  // one undo leads back to the original files.
  EXPECT_EQ(dlg_->UndoTextConvertOnCheckedBooks(), 2);
  EXPECT_EQ(ReadBytes(a), textA);
  EXPECT_EQ(ReadBytes(b), textB);
  // "Split books" over the marked books converts nothing.
  wxDynamicCast(work->FindWindow(TextConvert::kModeId), wxComboBox)->SetSelection(kSplitBooksMode);
  // The fields still hold "$" and "$$", so a replacement made in this mode would show in the
  // bytes. The count is 2 all the same.
  EXPECT_EQ(dlg_->ApplyTextConvertToCheckedBooks(), 2);
  EXPECT_EQ(ReadBytes(a), textA);
  EXPECT_EQ(ReadBytes(b), textB);
}

// The global replacer over the marked books ends with a message that counts the books it changed.
TEST_F(ConvertUi, TheGlobalReplacerTellsHowManyBooksItChanged) {
  InstallEditorToolsOnMainWindow();
  Start();
  dlg_->OnCheckNoBooks();
  dlg_->SetTreeCheck(true, Item(1001));
  dlg_->SetTreeCheck(true, Item(1002));
  const std::string a = BookPath(1001), b = BookPath(1002);
  const std::string textA = ReadBytes(a);
  // Takes the place of showing the dialog: it fills in the fields, presses OK and hands back the
  // return code. The code is read last because the OK handler has to run first to set it.
  SetBookRewriteDialogRunner([](wxDialog& dlg) {
    wxDynamicCast(dlg.FindWindow(GlobalReplacerDlg::kFindIds[0]), wxTextCtrl)->ChangeValue("$");
    wxDynamicCast(dlg.FindWindow(GlobalReplacerDlg::kFindIds[0] + 1), wxTextCtrl)->ChangeValue("$$");
    wxDynamicCast(dlg.FindWindow(GlobalReplacerDlg::kPromptBox), wxCheckBox)->SetValue(false);
    wxDynamicCast(dlg.FindWindow(GlobalReplacerDlg::kTempShowBox), wxCheckBox)->SetValue(false);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    return dlg.GetReturnCode();
  });
  std::vector<std::string> told;
  // The handler writes into the local list by reference, so it must be removed before the list
  // goes out of scope.
  UserMessageHandler old = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    told.emplace_back(text);
    return kIdOk;
  });
  const CommandAction* action = FindCommandAction(29120);
  ASSERT_NE(action, nullptr);
  (*action)(nullptr);
  SetUserMessageHandler(old);
  SetBookRewriteDialogRunner({});
  EXPECT_NE(ReadBytes(a), textA);
  ASSERT_FALSE(told.empty());
  // Other messages may come earlier; only the last one has to give the count, 2 for the two marked
  // books.
  EXPECT_EQ(told.back(), GlobalReplacerDlg::DoneText(2));
}

TEST_F(ConvertUi, MarkBlanksWritesOutAndCountsInTheTitle) {
  Start();
  std::string in;
  for (int i = 1; i <= 1000; ++i) in += (i == 5 || i == 500 ? "a @ b @\n" : i == 999 ? "@\n" : "x y\n");
  WriteBytes(ScratchPath("selbor.txt"), in);
  ASSERT_NE(dlg_->FindWindow(CDi7Dlg::kMarkBlanksButtonId), nullptr);
  EXPECT_FALSE(dlg_->FindWindow(CDi7Dlg::kMarkBlanksButtonId)->IsEnabled());
  // Called directly, since the button is disabled and would not take a click.
  dlg_->MarkBlanksInInputFile();
  std::string expected = in;
  // Only spaces change in the output: "x y" becomes "x^y" and "a @ b @" becomes "a^@^b^@".
  for (char& c : expected)
    if (c == ' ') c = '^';
  EXPECT_EQ(ReadBytes(ScratchPath("out.txt")), expected);
  EXPECT_EQ(plat::FromWx(dlg_->GetTitle()), "Line 1000 Blanks 5");
}

TEST_F(ConvertUi, ThroughTheProgramWithRealClicks) {
  Start();
  dlg_->Raise();
  auto* line = dynamic_cast<wxComboBox*>(dlg_->FindWindow(CDi7Dlg::kSearchLineId));
  ASSERT_NE(line, nullptr);
  line->SetValue(wxString::FromUTF8("שבלחי"));
  // Submitted as a search with Ctrl held, with a click on "Find".
  wxWindow* find = dlg_->FindWindow(CDi7Dlg::kFindButtonId);
  ASSERT_NE(find, nullptr);
  wxUIActionSimulator sim;
  // The key goes down and is pumped through before the click, so that the click's handler finds
  // Ctrl held. It is released afterwards, or the later clicks would carry it too.
  sim.KeyDown(WXK_CONTROL);
  mainwin::Pump(50);
  mainwin::ClickAt(find, wxPoint(find->GetSize().x / 2, find->GetSize().y / 2));
  sim.KeyUp(WXK_CONTROL);
  mainwin::Pump(200);
  wxWindow* debug = dlg_->FindWindow(CDi7Dlg::kDebugButtonId);
  ASSERT_TRUE(mainwin::WaitFor([&] { return debug->IsShown(); }, 3000)) << "the hidden word did not show 1045";
  mainwin::ClickAt(debug, wxPoint(debug->GetSize().x / 2, debug->GetSize().y / 2));
  SettingsGld* panel = dlg_->SettingsPanel();
  ASSERT_TRUE(mainwin::WaitFor([&] { return panel->IsShown(); }, 3000));
  mainwin::Pump(200);
  wxWindow* convert = panel->FindWindow(SettingsGld::kConvertId);
  mainwin::ClickAt(convert, wxPoint(convert->GetSize().x / 2, convert->GetSize().y / 2));
  // The workbench does not exist until the click is handled, so the pointer is tested before it is
  // used.
  ASSERT_TRUE(mainwin::WaitFor([&] { return dlg_->TextConvertDlg() && dlg_->TextConvertDlg()->IsShown(); }, 3000));
  TextConvert* work = dlg_->TextConvertDlg();
  // A mouse click goes to the window on top at that point, so the panel is hidden and the
  // workbench moved before its buttons are clicked.
  panel->Hide();
  work->Move(300, 200);
  mainwin::Pump(300);
  // A pointed book, its verses numbered by letters and full stops.
  WriteBytes(BookPath(1003), cp1255::W("$ תורה בטעמים\r\nא. בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ׃\r\n"
                                       "ב. וְהָאָרֶץ הָיְתָה תֹהוּ וָבֹהוּ וְחֹשֶׁךְ עַל־פְּנֵי תְהוֹם׃\r\n"));
  // Load takes the book selected in the tree, so the file is written and the item selected before
  // the click.
  dlg_->BookTree()->SelectItem(Item(1003));
  mainwin::Pump(100);
  work->Raise();
  mainwin::Pump(200);
  wxWindow* load = work->FindWindow(TextConvert::kLoadId);
  mainwin::ClickAt(load, wxPoint(load->GetSize().x / 2, load->GetSize().y / 2));
  ASSERT_TRUE(mainwin::WaitFor([&] { return !g_ConvertBookPath.empty(); }, 3000));
  EXPECT_EQ(plat::FromWx(work->GetTitle()), cp1255::W("המרה") + " - " + BookPath(1003));
  auto* modes = wxDynamicCast(work->FindWindow(TextConvert::kModeId), wxComboBox);
  // SetSelection sends no event; the mode has to be picked up when the convert button is clicked.
  modes->SetSelection(12);
  wxWindow* run = work->FindWindow(TextConvert::kConvertId);
  mainwin::ClickAt(run, wxPoint(run->GetSize().x / 2, run->GetSize().y / 2));
  mainwin::Pump(500);
  EXPECT_FALSE(wxDynamicCast(work->FindWindow(TextConvert::kOutputId), wxTextCtrl)->GetValue().empty());
  // The letter and full stop that open the first verse, "א.", must come out as the mark "! {א}".
  EXPECT_NE(plat::FromWx(wxDynamicCast(work->FindWindow(TextConvert::kOutputId), wxTextCtrl)->GetValue())
                .find(cp1255::W("! {א}")),
            std::string::npos);
  // Pictures are taken only when the variable is set, and their result is not checked. The value
  // a.png gives panes-a.png with the list closed and a.png with it open.
  if (const char* shot = std::getenv("DI7_SHOT")) {
    std::system((std::string("import -window root panes-") + shot).c_str());
    modes->Popup();
    mainwin::Pump(500);
    std::system((std::string("import -window root ") + shot).c_str());
    modes->Dismiss();
    mainwin::Pump(100);
  }
}

}  // namespace
