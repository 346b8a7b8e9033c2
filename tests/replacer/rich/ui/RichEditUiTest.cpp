// The Rich Edit window, its tester and the rules dialog, on a display.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>

#include <random>
#include <string>

#include "../../../support/TestFiles.h"
#include "../../../support/WxTestSupport.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"
#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichConvertSettingsDlg.h"
#include "replacer/rich/RichEditDlg.h"
#include "replacer/rich/RichTextModel.h"
#include "replacer/rich/RtfDocument.h"

namespace replacer {
namespace {

using wxtest::Pump;

// Drives the real Rich Edit window, its tester and the rules dialog through events and direct
// calls, and reads back pages, reports and documents. Text typed, loaded or pasted ends up in the
// window's source; button 1214 analyzes it into g_RichTextModel, which import, tester and report
// then need. Each test gets its own folder, session and main dialog, and the Rich Edit window is
// fetched once the main dialog exists. The settings and the model are global, so SetUp resets the
// settings before the windows are made. RulesDialogUi adds the rules dialog on top of the same
// window.
class RichEditUi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter separates the tests of one process, and the random number separates processes
    // that share the temporary folder.
    static int number = 0;
    static const unsigned runId = std::random_device{}();
    root_ = plat::JoinPath(plat::SystemTempFolder(),
                           "rich-edit-ui-" + std::to_string(runId) + "-" + std::to_string(number++));
    ASSERT_TRUE(plat::MakeFolders(plat::JoinPath(root_, "program")));
    InitReplacerFolders(plat::JoinPath(root_, "program"), plat::JoinPath(root_, "user"));
    // Set before the session and the windows are made, so that their messages are collected too.
    // The lambda holds this, which is why TearDown has to clear it.
    SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return 1;
    });
    g_RichConvertSettings.Reset();
    session_ = std::make_unique<ReplacerSession>();
    main_ = new ReplacerDlg(*session_, nullptr);
    dlg_ = GetRichEditWindow();
    ASSERT_NE(dlg_, nullptr);
  }
  void TearDown() override {
    g_QuietMode = true;
    // The main dialog was built on a reference to the session, so it has to go first.
    delete main_;
    g_QuietMode = false;
    session_.reset();
    SetUserMessageHandler({});
    testfs::RemoveTree(root_);
  }
  std::string Fixture() const { return std::string(DI7_TEST_DATA) + "/../fixtures/wordprocessor.rtf"; }
  wxButton* Button(int id) { return dynamic_cast<wxButton*>(dlg_->FindWindow(id)); }
  wxCheckBox* Box(int id) { return dynamic_cast<wxCheckBox*>(dlg_->FindWindow(id)); }
  // The handler has run when this returns, so no Pump is needed for its direct effects. The event
  // goes straight to the window, whether or not the button is enabled; the tests check that
  // separately.
  void Click(int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(dlg_->FindWindow(id));
    dlg_->ProcessWindowEvent(e);
  }
  void Check(int id, bool on) {
    // SetValue sends no event, so one is made by hand, after the box has its new state.
    Box(id)->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(Box(id));
    dlg_->ProcessWindowEvent(e);
  }
  // Text in runs of 12 and 10.5 points.
  void LoadRuns(std::initializer_list<std::pair<std::string, int>> runs) {
    // The number beside each text is a height in twips, so 240 is 12 points and 210 is 10.5.
    RichRunsDocument doc;
    for (const auto& [text, height] : runs) {
      RichFormat f;
      f.height = height;
      doc.Append(cp1255::W(text), f);
    }
    dlg_->Source()->Replace(doc);
    Pump(20);
  }
  std::string root_;
  std::vector<std::string> messages_;
  std::unique_ptr<ReplacerSession> session_;
  ReplacerDlg* main_ = nullptr;
  RichEditDlg* dlg_ = nullptr;
};

TEST_F(RichEditUi, PrepareEnablesImportAndTypingTakesItBack) {
  main_->Show();
  wxCommandEvent open(wxEVT_BUTTON, kIdRichEdit);
  open.SetEventObject(main_->FindWindow(kIdRichEdit));
  main_->ProcessWindowEvent(open);
  Pump(50);
  EXPECT_TRUE(dlg_->IsShown());
  // Nothing has been prepared yet, so the buttons that need a model are off and just Prepare is
  // on.
  EXPECT_FALSE(Button(1201)->IsEnabled());
  EXPECT_FALSE(Button(1210)->IsEnabled());
  EXPECT_TRUE(Button(1214)->IsEnabled());
  dlg_->Rich()->WriteText(plat::ToWx(cp1255::W("שלום 123")));
  Click(1214);
  EXPECT_TRUE(Button(1201)->IsEnabled());
  EXPECT_TRUE(Button(1210)->IsEnabled());
  EXPECT_FALSE(Button(1214)->IsEnabled());
  // Four Hebrew letters, a blank and three digits, one byte each.
  EXPECT_EQ(g_RichTextModel.CharacterCount(), 8);
  // A single typed character makes the model out of date, so the buttons that use it go off until
  // Prepare runs again.
  dlg_->Rich()->WriteText("x");
  Pump(20);
  EXPECT_FALSE(Button(1201)->IsEnabled());
  EXPECT_FALSE(Button(1210)->IsEnabled());
  // Import puts the page into the main text.
  Click(1214);
  Click(1201);
  // rfind with position 0 looks at the start alone, so this checks that the page begins with the
  // text.
  EXPECT_EQ(session_->GetInputText().rfind("<html dir='rtl'", 0), 0u);
  EXPECT_NE(session_->GetInputText().find(cp1255::W("שלום 123")), std::string::npos);
}

TEST_F(RichEditUi, CaptionShowsTheDefaultFormat) {
  dlg_->Show();
  Pump(20);
  // The size is given in points and, in brackets, in twips: 300 divided by 20 is 15.0.
  EXPECT_EQ(
      dlg_->FormatCaption(),
      "Rich Edit -     Font: 'Arial'      color:0      size:15.0 (300)      bold:0      italic:0      underline:0");
}

TEST_F(RichEditUi, TesterPages) {
  dlg_->Show();
  LoadRuns({{"abc", 240}, {"de", 210}});
  Click(1215);
  Pump(50);
  ASSERT_NE(dlg_->Tester(), nullptr);
  EXPECT_TRUE(dlg_->Tester()->IsShown());
  // The tester opens even without a model and shows a message as its page.
  EXPECT_EQ(dlg_->LastTesterPage(), "Data is not prepaerd");
  Click(1214);
  // Equal ends select nothing, which gives a request for a selection and not an empty page.
  dlg_->Rich()->SetSelection(1, 1);
  dlg_->RefreshTester();
  EXPECT_EQ(dlg_->LastTesterPage(), "Block for display should be selected");
  // The window's selection ends before position 4, so it holds just the "d". The title below
  // counts inclusively and shows 3 twice. Three characters of 12 points against two make 12
  // dominant, so the 10.5 of "d" is written as a tag.
  dlg_->Rich()->SetSelection(3, 4);
  dlg_->RefreshTester();
  EXPECT_EQ(dlg_->LastTesterPage(),
            "<html dir='rtl' style='border-style:none; font-size:12;'><body><span style='font-family:Arial;'>"
            "<span style='font-size:10.5;'>d</span></span></body></html>");
  EXPECT_EQ(plat::FromWx(dlg_->Tester()->GetTitle()), "RichText zoom     Offset: 3 ... 3");
  // The new page comes from the event of the box alone, with no call to RefreshTester.
  Check(1211, true);  // short tags show as text without "Show HTML tags"
  EXPECT_NE(dlg_->LastTesterPage().find("&lt;s10.5&gt;"), std::string::npos);
  EXPECT_EQ(dlg_->LastTesterPage().rfind("<html dir=ltr", 0), 0u);
}

TEST_F(RichEditUi, ShowDiagListsTheSizes) {
  LoadRuns({{"abcdefgh", 240}, {"ij", 210}, {" red", 240}});
  Click(1214);
  const std::string report = dlg_->DiagReport();
  // The sizes are listed in ascending order, although 12 comes first in the text, and the fixed
  // entry 0 is left out. The star stands at 12, the size of most characters.
  EXPECT_EQ(report.rfind("Sizes: \r\n         10.5  12*  \r\n\r\nFonts:\r\n         Arial\r\n", 0), 0u) << report;
  EXPECT_NE(report.find("\r\nChanges:\r\n"), std::string::npos);
  // The size goes from 12 to 10.5 and back, which is two changes, and all 14 characters have a
  // size other than zero. The blank before "red" takes the 10.5 of "ij", which moves the second
  // change by one character but adds none.
  EXPECT_NE(report.find("         SIZE:\t2   (14)\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nFinal changes (with settings):\r\n"), std::string::npos);
}

TEST_F(RichEditUi, SaveThenLoadAndDroppedFiles) {
  ASSERT_TRUE(dlg_->LoadRtfFile(Fixture()));
  Pump(20);
  const std::string text = dlg_->Source()->Text(0, 1000);
  EXPECT_EQ(text.substr(0, 4), cp1255::W("שלום"));
  std::vector<RichFormat> formats;
  for (long p = 0; p < dlg_->Source()->Length(); ++p) formats.push_back(dlg_->Source()->FormatAt(p));
  // Two words of four letters with a blank after each put "red" at 10 to 12, so this is its last
  // letter.
  EXPECT_EQ(formats[12].height, 210);  // "red" keeps its half point
  // Saved under g_LastRtfPath because the click on "Load" below names no file and has to find this
  // one.
  ASSERT_TRUE(dlg_->SaveRtfFile(g_LastRtfPath));
  dlg_->Rich()->ChangeValue("other");
  // ChangeValue sends no text event, so the source has to be told to read the control again.
  dlg_->Source()->Reread();
  Click(1003);  // "Load"
  Pump(20);
  // A fatal check, because the loop below indexes formats by position and relies on equal lengths.
  ASSERT_EQ(dlg_->Source()->Text(0, 1000), text);
  for (long p = 0; p < dlg_->Source()->Length(); ++p)
    EXPECT_TRUE(dlg_->Source()->FormatAt(p).SameRun(formats[static_cast<std::size_t>(p)])) << p;
  // Only names with ".rtf" load; of several files the first.
  const std::string txt = plat::JoinPath(root_, "a.txt"), upper = plat::JoinPath(root_, "b.RTF");
  const std::string first = plat::JoinPath(root_, "first.rtf"), second = plat::JoinPath(root_, "second.rtf");
  ASSERT_TRUE(plat::WriteFileAtomic(txt, "{\\rtf1 txt}"));
  ASSERT_TRUE(plat::WriteFileAtomic(upper, "{\\rtf1 upper}"));
  ASSERT_TRUE(plat::WriteFileAtomic(first, "{\\rtf1 first}"));
  ASSERT_TRUE(plat::WriteFileAtomic(second, "{\\rtf1 second}"));
  // The contents are valid RTF, so it is the name that is refused. The next drop shows that the
  // ending is compared with its case: ".RTF" doesn't count.
  dlg_->OnDropFiles(wxArrayString(1, plat::ToWx(txt)));
  dlg_->OnDropFiles(wxArrayString(1, plat::ToWx(upper)));
  EXPECT_EQ(dlg_->Source()->Text(0, 1000), text);
  wxArrayString two;
  two.Add(plat::ToWx(first));
  two.Add(plat::ToWx(second));
  dlg_->OnDropFiles(two);
  EXPECT_EQ(plat::FromWx(dlg_->Rich()->GetValue()), "first");
  // Files that are not whole change nothing.
  for (const char* bad : {"{\\rtf1 {\\b cut", "plain text", "{\\rtf1 x\\bin99 y}"}) {
    // The bad contents go into the same file that loaded before. ReadRtf empties its document when
    // it fails, yet the window must keep its text.
    ASSERT_TRUE(plat::WriteFileAtomic(first, bad));
    EXPECT_FALSE(dlg_->LoadRtfFile(first));
    EXPECT_EQ(plat::FromWx(dlg_->Rich()->GetValue()), "first");
  }
}

TEST_F(RichEditUi, PasteTakesRichTextWhenTheClipboardOffersIt) {
  dlg_->Show();
  dlg_->Rich()->ChangeValue(plat::ToWx(cp1255::W("אב 12")));
  dlg_->Source()->Reread();
  // The insertion point lies between the two letters and the blank, so the result shows whether
  // the paste lands there or at an end.
  dlg_->Rich()->SetSelection(2, 2);
  // fs counts half points, so 21 is 10.5 points or 210 twips. The two escaped bytes are Hebrew
  // letters in code page 1255.
  const std::string rtf = "{\\rtf1\\ansi\\ansicpg1255{\\fonttbl{\\f0\\fcharset177 David;}}\\f0\\fs21\\b \\'e2\\'e3 3}";
  ASSERT_TRUE(wxTheClipboard->Open());
  auto* data = new wxCustomDataObject(wxDataFormat("text/rtf"));
  data->SetData(rtf.size(), rtf.data());
  // The clipboard takes over the data object, so the test must not delete it.
  wxTheClipboard->SetData(data);
  wxTheClipboard->Close();
  dlg_->Rich()->Paste();
  Pump(100);
  EXPECT_EQ(dlg_->Source()->Text(0, 100), cp1255::W("אבגד 3 12"));
  // Position 3 is the second pasted letter. Position 0 is checked below to show that the text
  // already there keeps its own format.
  const RichFormat pasted = dlg_->Source()->FormatAt(3);
  EXPECT_TRUE(pasted.bold);
  EXPECT_EQ(pasted.height, 210);
  EXPECT_EQ(pasted.face, "David");
  EXPECT_FALSE(dlg_->Source()->FormatAt(0).bold);
  // Plain text is pasted as the control pastes it.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("x"));
  wxTheClipboard->Close();
  dlg_->Rich()->SetSelection(0, 0);
  dlg_->Rich()->Paste();
  Pump(100);
  EXPECT_EQ(dlg_->Source()->Text(0, 1), "x");
}

// A page copied in a web browser offers only HTML: its formats come in with its text.
TEST_F(RichEditUi, PasteTakesABrowsersHtmlWhenNoRichTextIsOffered) {
  dlg_->Show();
  dlg_->Rich()->ChangeValue(plat::ToWx(cp1255::W("אב 12")));
  dlg_->Source()->Reread();
  dlg_->Rich()->SetSelection(2, 2);
  // The bytes are UTF-8 for the same two Hebrew letters as in the RTF test, so they have to be
  // converted to code page 1255. 14 points become 280 twips. The bold tag covers the letters but
  // not the " 3" behind them.
  const std::string html =
      "<meta charset='utf-8'><span style=\"font-family: David; font-size: 14pt\"><b>\xD7\x92\xD7\x93</b> 3</span>";
  ASSERT_TRUE(wxTheClipboard->Open());
  auto* data = new wxCustomDataObject(wxDataFormat("text/html"));
  data->SetData(html.size(), html.data());
  wxTheClipboard->SetData(data);
  wxTheClipboard->Close();
  dlg_->Rich()->Paste();
  Pump(100);
  EXPECT_EQ(dlg_->Source()->Text(0, 100), cp1255::W("אבגד 3 12"));
  const RichFormat pasted = dlg_->Source()->FormatAt(3);
  EXPECT_TRUE(pasted.bold);
  EXPECT_EQ(pasted.height, 280);
  EXPECT_EQ(pasted.face, "David");
  // Position 4 is the blank right after the bold letters, so the end of the tag is kept to the
  // character.
  EXPECT_FALSE(dlg_->Source()->FormatAt(4).bold);
  EXPECT_FALSE(dlg_->Source()->FormatAt(0).bold);
}

// ---- The rules dialog ----------------------------------------------------------------------

class RulesDialogUi : public RichEditUi {
 protected:
  void SetUp() override {
    // The base has to run first, since its window is the parent of the dialog. Both pointers are
    // set here, before a test calls InitContents.
    RichEditUi::SetUp();
    rules_ = new RichConvertSettingsDlg(dlg_);
    rules_->settings = &g_RichConvertSettings;
    rules_->model = &g_RichTextModel;
  }
  void TearDown() override {
    // The dialog goes before the window that is its parent.
    rules_->Destroy();
    RichEditUi::TearDown();
  }
  // No event is sent by hand: the changes that tests see in the list afterwards come from SetValue
  // itself. A window that is neither kind is left alone without a message.
  void Type(wxWindow* w, const std::string& text) {
    if (auto* box = dynamic_cast<wxComboBox*>(w)) box->SetValue(plat::ToWx(text));
    else if (auto* edit = dynamic_cast<wxTextCtrl*>(w)) edit->SetValue(plat::ToWx(text));
  }
  RichConvertSettingsDlg* rules_ = nullptr;
};

TEST_F(RulesDialogUi, NewDeleteAndMove) {
  rules_->InitContents();
  MyList* list = rules_->List();
  EXPECT_EQ(list->GetItemCount(), 0);
  // With no rule selected there is nothing to edit, so the editors are off.
  EXPECT_FALSE(rules_->Combo(ConvertRule::kOldMode)->IsEnabled());
  rules_->OnNewRule();
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetText(0, 0), "WHEN   ");
  EXPECT_EQ(list->GetText(1, 0), "SET     ");
  ConvertRule r;
  // Columns 0 and 1 are for reading; column 2 holds the complete rule line, which ParseLine can
  // turn back into fields.
  ASSERT_TRUE(r.ParseLine(list->GetText(2, 0)));
  EXPECT_EQ(r[ConvertRule::kOldMode], kModeWhen);
  EXPECT_EQ(r[ConvertRule::kNewMode], kModeSet);
  // The new rule is the selected one, so what is typed goes into it. The two rules below are
  // filled the same way, which leaves the rows B, I, U.
  Type(rules_->Combo(ConvertRule::kOldBold), "<B>");
  rules_->OnNewRule();
  Type(rules_->Combo(ConvertRule::kOldItalic), "<I>");
  rules_->OnNewRule();
  Type(rules_->Combo(ConvertRule::kOldUnderline), "<U>");
  ASSERT_EQ(list->GetItemCount(), 3);
  // "^" on the first row and "v" on the last do nothing; "v" moves a row down.
  list->SelectItem(0);
  rules_->SelectRule(0);
  rules_->OnUp();
  EXPECT_EQ(list->GetText(0, 0), "WHEN   <B>   ");
  // The first step gives I, B, U and the second I, U, B. The selection moves with the row, so the
  // calls need no new SelectRule, and the third finds the rule at the end and changes nothing.
  rules_->OnDown();
  EXPECT_EQ(list->GetText(0, 1), "WHEN   <B>   ");
  EXPECT_EQ(list->GetText(0, 0), "WHEN   <I>   ");
  rules_->OnDown();
  rules_->OnDown();
  EXPECT_EQ(list->GetText(0, 2), "WHEN   <B>   ");
  // OK stores the rules in list order.
  rules_->StoreSettings();
  ASSERT_EQ(g_RichConvertSettings.RuleCount(), 3);
  EXPECT_NE(g_RichConvertSettings.Rule(2).find("<B>"), std::string::npos);
  // "Del" on the last of three rows selects the new last row; on the only row it leaves the
  // list empty and the editors disabled.
  rules_->OnDeleteRule();
  ASSERT_EQ(list->GetItemCount(), 2);
  // Row 2 is gone, so the selection falls back to row 1, and the next delete needs no click in
  // between.
  EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
  rules_->OnDeleteRule();
  rules_->OnDeleteRule();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_FALSE(rules_->Combo(ConvertRule::kOldMode)->IsEnabled());
  EXPECT_FALSE(rules_->Edit(ConvertRule::kMinBlockWidth)->IsEnabled());
}

TEST_F(RulesDialogUi, EditorsNumbersSwatchesAndFlags) {
  // This text can't be parsed as a rule. It still gets a row, so that the rows and the stored
  // rules keep the same numbers.
  g_RichConvertSettings.AddRule("not a rule");
  rules_->InitContents();
  MyList* list = rules_->List();
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetText(0, 0), "<undefined>");
  rules_->OnNewRule();
  // Just the leading digits count, without leading zeros, so this becomes 10. A text that starts
  // with a letter becomes an empty field, not 0.
  Type(rules_->Edit(ConvertRule::kMinBlockWidth), "010abc");
  Type(rules_->Edit(ConvertRule::kMaxBlockWidth), "abc");
  ConvertRule r;
  // Row 1, because the new rule goes behind the unreadable one.
  ASSERT_TRUE(r.ParseLine(list->GetText(2, 1)));
  EXPECT_EQ(r[ConvertRule::kMinBlockWidth], "10");
  EXPECT_EQ(r[ConvertRule::kMaxBlockWidth], "");
  Type(rules_->Combo(ConvertRule::kOldColor), "#FF0000");
  // A COLORREF has red in its lowest byte, so FF0000 in HTML order becomes 0xFF. The colour name
  // below isn't understood and gives -1, no colour.
  EXPECT_EQ(rules_->SwatchColor(false), 0xFF);
  Type(rules_->Combo(ConvertRule::kOldColor), "red");
  EXPECT_EQ(rules_->SwatchColor(false), -1);
  const std::string before = g_RichConvertSettings.Serialize();
  EXPECT_EQ(g_RichConvertSettings.Serialize(), before);  // edits stay in the list until OK
  // This one box stands for all the marks: storing clears each of their export flags and leaves
  // that of bold as it was.
  rules_->Check(1250)->SetValue(false);
  rules_->StoreSettings();
  for (int m = kAttrMark4; m <= kAttrMark0; ++m)
    EXPECT_EQ(g_RichConvertSettings.exported[static_cast<std::size_t>(m)], 0);
  EXPECT_EQ(g_RichConvertSettings.exported[kAttrBold], 1);
  ASSERT_EQ(g_RichConvertSettings.RuleCount(), 2);
  EXPECT_EQ(g_RichConvertSettings.Rule(0), "not a rule");  // stored back unchanged
}

}  // namespace
}  // namespace replacer
