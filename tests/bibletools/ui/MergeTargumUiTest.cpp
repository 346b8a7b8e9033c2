// The translation merge window on screen: its rows, squares and range bar, the keys that reach
// the edits and the ones it keeps, the built-in entry editor, and the whole run from the main
// window's command to the combined book on its page.
#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainCommands.h"
#include "authoring/BookRewrite.h"
#include "authoring/ToolHost.h"
#include "bibletools/MergeEntryEditorDlg.h"
#include "bibletools/MergeTargumDlg.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

// Without DI7_SHOT_DIR this does nothing; with it, the run is synchronous, so the window stays as
// it is until the picture is taken.
void Shot(const char* name) {
  if (const char* dir = std::getenv("DI7_SHOT_DIR"))
    wxExecute(wxString::Format("import -window root %s/%s.png", dir, name), wxEXEC_SYNC);
}

// A host whose Ctrl the test sets, messages recorded, nothing opened.
class TestHost : public ToolHost {
 public:
  std::vector<std::string> told;
  bool ctrl = false;
  int Message(std::string_view text, std::string_view, unsigned) override {
    told.emplace_back(text);
    return kIdOk;
  }
  // The test sets this flag itself, since a key sent by the simulator is no longer down when an
  // editor closes later.
  bool CtrlHeld() override { return ctrl; }
  bool ShiftHeld() override { return false; }
  bool AltHeld() override { return false; }
  bool EscapeHeld() override { return false; }
  bool CapsLockOn() override { return false; }
  bool OpenWithDesktop(const std::string&) override { return true; }
};

// Runs the merge window alone, without the main window, over twelve source entries and twelve
// translations in files of its own.
class MergeTargumUi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The index maps and the range are globals that outlive the dialog, so marks, gaps or a range
    // left by one test would show up in the next one's squares.
    g_SourceIndexMap = IndexMap();
    g_TranslationIndexMap = IndexMap();
    g_MergeRangeBegin = g_MergeRangeEnd = -999;
    savedTemp_ = g_TempFolder;
    // Sends temporary files into the test's own folder; TearDown puts the former path back.
    g_TempFolder = temp_.Sub("tmp");
    plat::MakeFolders(g_TempFolder);
    std::string source, translation;
    const char* words[] = {"בראשית ברא אלהים את השמים ואת הארץ", "והארץ היתה תהו ובהו וחשך על פני תהום",
                           "ויאמר אלהים יהי אור ויהי אור", "וירא אלהים את האור כי טוב"};
    const char* targum[] = {"בקדמין ברא ה ית שמיא וית ארעא", "וארעא הות צדיא וריקניא", "ואמר ה יהי נהורא והוה נהורא",
                            "וחזא ה ית נהורא ארי טב"};
    // Twelve entries parted by blank lines, cycling through four texts: entries 0, 4 and 8 are the
    // same, so a row's text follows from its position modulo 4.
    for (int i = 0; i < 12; ++i) {
      source += std::string(words[i % 4]) + "\r\n\r\n";
      translation += std::string(targum[i % 4]) + "\r\n\r\n";
    }
    work_ = temp_.Sub("work");
    plat::MakeFolders(work_);
    WriteBytes(work_ + "/src.txt", H(source));
    WriteBytes(work_ + "/dst.txt", "x\r\n");
    WriteBytes(work_ + "/t.txt", H(translation));
    dlg_ = new MergeTargumDlg(nullptr, host_);
    dlg_->Load(work_ + "/src.txt", work_ + "/dst.txt", work_ + "/t.txt", work_ + "/a1.cfg", work_ + "/a2.cfg", work_);
    dlg_->Show();
    Pump(300);
  }
  void TearDown() override {
    // A window may be deleted some time after Destroy. The pump lets that happen while host_,
    // which the dialog was given, still exists.
    dlg_->Destroy();
    Pump(20);
    g_TempFolder = savedTemp_;
  }
  TempFolder temp_;
  std::string work_, savedTemp_;
  TestHost host_;
  MergeTargumDlg* dlg_ = nullptr;
};

TEST_F(MergeTargumUi, RowsSquaresAndRangeBar) {
  dlg_->Merge().showCount = true;
  // The flag was set in the data alone; this carries it to the controls before the rows are drawn.
  dlg_->DataToControls();
  // Row 0 now shows entry 4, the same text as entry 0. The title therefore reads 004 of 012, and
  // the count before the row is 0007 for the verse's seven words.
  dlg_->ScrollBy(4);
  g_TranslationIndexMap.ToggleMark(6);
  g_TranslationIndexMap.Shift(7, 1);
  g_MergeRangeBegin = 2;
  g_MergeRangeEnd = 3;
  dlg_->RefreshDisplay();
  Pump(300);
  Shot("merge-targum");
  EXPECT_EQ(dlg_->GetLineText(0, 0), "0007: " + H("בראשית ברא אלהים את השמים ואת הארץ"));
  EXPECT_EQ(plat::FromWx(dlg_->GetTitle()), "Offset: 004 / 012");
  // One rectangle for the range bar and eight for the rows -3 to 4. Row r is rectangle r + 4, and
  // with the offset at 4 its position is also r + 4, so here a square's index equals its position.
  ASSERT_EQ(g_MergeMarkerRects.size(), 9u);
  EXPECT_EQ(g_MergeMarkerRects[0].colour, 0);                    // the range bar of positions 2 and 3
  EXPECT_EQ(g_MergeMarkerRects[6].colour, MergeRgb(0, 0, 255));  // position 6 is marked
  EXPECT_EQ(g_MergeMarkerRects[7].colour, MergeRgb(255, 0, 0));  // position 7: a gap
  // Each square stands beside its row's translation edit.
  for (int r = -3; r <= 4; ++r) EXPECT_EQ(g_MergeMarkerRects[r + 4].rect.height, dlg_->GetLineEdit(r, 1)->GetSize().y);
}

TEST_F(MergeTargumUi, KeysAndTheEntryEditor) {
  wxTextCtrl* search = wxDynamicCast(dlg_->FindWindow(wxXmlResource::GetXRCID("1545")), wxTextCtrl);
  ASSERT_NE(search, nullptr);
  search->SetFocus();
  Pump(100);
  wxUIActionSimulator sim;
  // A plain letter typed in the search field must stay text there and not be taken as a command.
  // The simulator sends real key strokes, so the field needs the focus first.
  sim.Char('e');
  Pump(200);
  EXPECT_EQ(plat::FromWx(search->GetValue()), "e");
  sim.Char(WXK_ESCAPE);
  Pump(200);
  // Escape is kept from closing the merge window, where a plain dialog would be dismissed by it.
  EXPECT_TRUE(dlg_->IsShown());

  // Ctrl+E opens the built-in editor; closed untouched with Ctrl held, the entry comes back.
  int opened = 0;
  std::string shown, hint;
  bool hintShown = false;
  // The steps are queued before ShowModal, which blocks until the editor closes, and so they run
  // inside its loop.
  MergeEditorRunner old = SetMergeEditorRunner([&](wxDialog& editor) {
    ++opened;
    editor.CallAfter([&editor, &shown, &hint, &hintShown] {
      Pump(50);
      shown = plat::FromWx(static_cast<MergeEntryEditorDlg&>(editor).Editor()->GetValue());
      // The window tells that the entry comes back only with Ctrl held as it closes.
      if (wxWindow* line = editor.FindWindow(MergeEntryEditorDlg::kCtrlHintId)) {
        hint = plat::FromWx(line->GetLabel());
        // A label can count as shown and still be cut off by the window's edge, so its whole
        // rectangle has to lie within the client area.
        const wxRect inside(wxPoint(0, 0), editor.GetClientSize());
        hintShown = line->IsShownOnScreen() && inside.Contains(line->GetRect());
      }
      editor.Close();
    });
    return editor.ShowModal();
  });
  // Held through the host and not the keyboard, and left on for the second editor below, so that
  // its entry comes back as well.
  host_.ctrl = true;
  const std::string before = dlg_->Merge().entries[0];
  sim.Char('e', wxMOD_CONTROL);
  Pump(500);
  EXPECT_EQ(opened, 1);
  // The editor's text sets the entry behind a "===" marker.
  EXPECT_NE(shown.find("===" + before), std::string::npos);
  EXPECT_NE(hint.find("Ctrl"), std::string::npos);
  EXPECT_TRUE(hintShown);
  EXPECT_EQ(dlg_->Merge().entries[0], before);

  // An edit typed there is saved into the translation file.
  SetMergeEditorRunner([&](wxDialog& editor) {
    editor.CallAfter([&editor] {
      wxTextCtrl* text = static_cast<MergeEntryEditorDlg&>(editor).Editor();
      // Appended at the end of the editor's text, so the words join the entry shown there last.
      text->SetValue(text->GetValue() + plat::ToWx(H(" נוסף")));
      editor.Close();
    });
    return editor.ShowModal();
  });
  // This button leads to the same editor as Ctrl+E, now with the second runner in place.
  dlg_->Press(1074);
  Pump(200);
  EXPECT_EQ(dlg_->Merge().entries[0], before + H(" נוסף"));
  // The 7 is the length of the added text in the file: a space and four single-byte letters make
  // 5, and the line end makes 2.
  EXPECT_EQ(ReadBytes(work_ + "/t.txt").substr(0, before.size() + 7), before + H(" נוסף\r\n"));
  // The runner installed above is a local of this test, so the former one is put back before the
  // test ends.
  SetMergeEditorRunner(old);
}

// The whole run: the command from the shown book, Page Down, "Upd" and "Create".
class MergeTargumProgram : public MainWindowTest<> {};

TEST_F(MergeTargumProgram, CommandOpensTheMergeAndCreateWritesTheBook) {
  // Book 1775 starts with nothing but old text. Create is to replace it with the paragraphs of
  // book 1154, each followed by its translation from TargumZohar/1775.txt in braces.
  WriteBytes(lib_.Book("03_פירוש/zohar1775.txt"), H("&UniqueId=1775\r\n$ זוהר מתורגם\r\nישן\r\n"));
  std::string source = H("&UniqueId=1154\r\n$ זוהר מקור\r\n");
  std::string translation;
  // The closing letter tells a paragraph's position: a is 0 and h is 7, so a pair that got out of
  // step would be visible.
  for (int i = 0; i < 8; ++i) {
    source += H("פסקה מספר ") + char('a' + i) + "\r\n\r\n";
    translation += H("תרגום מספר ") + char('a' + i) + "\r\n\r\n";
  }
  WriteBytes(lib_.Book("03_פירוש/zohar1154.txt"), source);
  plat::MakeFolders(lib_.program + "/TargumZohar");
  WriteBytes(lib_.program + "/TargumZohar/1775.txt", translation);
  std::vector<std::string> told;
  UserMessageHandler oldMessages = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    told.emplace_back(text);
    return kIdOk;
  });
  // The last argument is the refresh to run once the book is written; the wait near the end of the
  // test depends on it to see the new text.
  InstallMergeTargum(InstallCommandAction, MainToolHost(), [] { GlobalRefreshActivePage(); });
  Start();
  ClickBook(1775);
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(dlg_->GetPane(0));
        return v && v->IsLoadDone(100000) && PageText(v).find(H("ישן")) != std::string::npos;
      },
      15000));
  wxCommandEvent command(wxEVT_MENU, 29226);
  command.SetEventObject(dlg_);
  dlg_->GetEventHandler()->ProcessEvent(command);
  Pump(300);
  // The command returns with the window still open, and the global is how the test gets hold of
  // it. If it is null, the last message the program gave is printed as the likely reason.
  ASSERT_NE(g_MergeTargumDlg, nullptr) << (told.empty() ? "" : told.back());
  MergeTargumDlg* merge = g_MergeTargumDlg;
  ASSERT_TRUE(merge->IsShown());
  // The focus is put in a row's translation edit, so that Page Down has to get past a text control
  // to scroll the window.
  merge->GetLineEdit(0, 1)->SetFocus();
  Pump(100);
  wxUIActionSimulator sim;
  sim.Char(WXK_PAGEDOWN);
  Pump(300);
  // Page Down moves the top from entry 0 to entry 5, so row 0 now holds paragraph f. The edit
  // below therefore belongs to f, as the combined book must show.
  EXPECT_EQ(merge->Merge().top, 5);
  merge->GetLineEdit(0, 1)->SetValue(plat::ToWx(H("תרגום מתוקן")));
  // "Upd" comes first, to store the edited row in the translation file, and "Create" then builds
  // the combined book. The two results are checked in the same order.
  merge->Press(1533);
  merge->Press(1517);
  Pump(300);
  EXPECT_NE(ReadBytes(lib_.program + "/TargumZohar/1775.txt").find(H("תרגום מתוקן")), std::string::npos);
  const std::string combined = ReadBytes(lib_.Book("03_פירוש/zohar1775.txt"));
  // The bytes are turned into UTF-8 for the failure message alone, to make the Hebrew readable
  // there.
  EXPECT_NE(combined.find(H("פסקה מספר f\r\n\r\n\r\n{ תרגום מתוקן }")), std::string::npos) << cp1255::ToUtf8(combined);
  // The replaced book was backed up.
  EXPECT_FALSE(plat::ListFolder(BookRewrite::BackupFolder()).empty());
  EXPECT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(dlg_->GetPane(0));
        return v && v->IsLoadDone(100000) && PageText(v).find(H("{ תרגום מתוקן }")) != std::string::npos;
      },
      15000));
  Shot("merge-targum-program");
  merge->Destroy();
  InstallCommandAction(29226, {});
  // The handler writes into the local told, so it must not stay installed after the test returns.
  SetUserMessageHandler(oldMessages);
}

}  // namespace
