// The link settings window over a book file: loading a line and its caption, the style boxes
// and the texts writing the line at once, the refused '|', "X" with its refresh, the texts the
// window sets itself writing nothing, and the bookmark hand-off with its red flash.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "AuthoringFixtures.h"
#include "authoring/LinkSettingsDlg.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Drives a LinkSettingsDlg over a small book file and checks what reaches the disk, the global
// g_LinkTarget and two counted callbacks. A test loads a line by its number with LinkSetting, acts
// through a control's event or a direct call, then reads the file back. The window writes an
// accepted change at once, so no save step stands between the act and the check. g_LinkTarget
// outlives the window, which is why the fixture resets it both before and after a test.
class LinkSettingsUi : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    g_LinkTarget = {};
    g_LinkEscapeLetter = 'a';
    book_ = userData_ + "/book.txt";
    WriteBytes(book_, kBook);
    LinkSettingsDlg::Services services;
    services.refreshPage = [this] { ++refreshes_; };
    services.addLink = [this] { ++addLinks_; };
    dlg_ = new LinkSettingsDlg(nullptr, host_, services);
  }
  void TearDown() override {
    dlg_->Destroy();
    // Destroy only queues a top-level window for deletion; pumping events lets it go while the
    // fixture that its callbacks point to still exists.
    wxtest::Pump(20);
    g_LinkTarget = {};
    ToolTest::TearDown();
  }
  template <class T>
  T* Get(int id) {
    // Null when the id is absent or belongs to another control class. Callers dereference the
    // result directly, so the id and T must match.
    return wxDynamicCast(dlg_->FindWindow(id), T);
  }
  void Click(int boxId) {
    wxCheckBox* box = Get<wxCheckBox>(boxId);
    // SetValue on a checkbox sends no event, so the click is completed by building the event by
    // hand and giving it to the handler.
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, boxId);
    e.SetEventObject(box);
    e.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(e);
  }
  // Typing into one of the three texts: the edit sends its change event.
  void Type(int id, const std::string& utf8) { Get<wxTextCtrl>(id)->SetValue(wxString::FromUTF8(utf8)); }
  std::string Text(int id) { return plat::FromWx(Get<wxTextCtrl>(id)->GetValue()); }

  // Mixed line ends on purpose: "\r\n", a lone "\n" and a lone "\r" each close a line, which makes
  // the escape line number 5 of 6.
  static constexpr const char* kBook = "$ head\r\nl2\nl3\rl4\r\n<!--exa-->w\r\nl6\r\n";
  std::string book_;
  LinkSettingsDlg* dlg_ = nullptr;
  int refreshes_ = 0, addLinks_ = 0;
};

TEST_F(LinkSettingsUi, LoadingShowsTheFieldsAndTheCaptionAndWritesNothing) {
  dlg_->LinkSetting(book_, 5, "T");
  EXPECT_TRUE(dlg_->IsShown());
  EXPECT_EQ(plat::FromWx(dlg_->GetTitle()), "LinkSetting - T : 5  -  " + book_ + ",");
  EXPECT_EQ(Text(LinkSettingsDlg::kPlainFormId), "<!--exa0||-->w");
  // The file holds the bare "<!--exa-->w"; the encoded form shown here is filled in by the window
  // and must not leak back into the file on loading.
  EXPECT_EQ(Text(LinkSettingsDlg::kEncodedFormId), "<!--exaADMHMH-->w");
  EXPECT_EQ(Text(LinkSettingsDlg::kBasicTextId), "w");
  EXPECT_FALSE(Get<wxCheckBox>(LinkSettingsDlg::kBoldId)->GetValue());
  EXPECT_TRUE(Get<wxTextCtrl>(LinkSettingsDlg::kLinkId)->IsEnabled());
  EXPECT_FALSE(Get<wxTextCtrl>(LinkSettingsDlg::kBasicTextId)->IsEnabled());
  EXPECT_TRUE(dlg_->CaptureOn());
  wxtest::Pump(30);
  EXPECT_EQ(ReadBytes(book_), kBook);
  EXPECT_TRUE(FilesIn(userData_ + "/Backups").empty());
}

TEST_F(LinkSettingsUi, BoxesAndTextsWriteTheLineAtOnce) {
  dlg_->LinkSetting(book_, 5, "T");
  Click(LinkSettingsDlg::kBoldId);
  // Only the first letter after "exa" changes, A to B, and the other line ends of the book stay as
  // mixed as they were.
  EXPECT_EQ(ReadBytes(book_), "$ head\r\nl2\nl3\rl4\r\n<!--exaBDMHMH-->w\r\nl6\r\n");
  EXPECT_EQ(Text(LinkSettingsDlg::kPlainFormId), "<!--exa1||-->w");
  EXPECT_EQ(refreshes_, 0);
  // The box click above wrote without a refresh. With this toggle on, the next accepted text also
  // calls refreshPage once.
  Get<wxToggleButton>(LinkSettingsDlg::kAutoId)->SetValue(true);
  Type(LinkSettingsDlg::kLinkId, "go");
  EXPECT_EQ(refreshes_, 1);
  EXPECT_EQ(linkedit::LoadEscapeLine(ReadBytes(book_), 5).fields.link, "go");
  // A '|' is refused and the last good link stays.
  Type(LinkSettingsDlg::kLinkId, "go|x");
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{std::string(linkedit::kBarInLink)});
  EXPECT_EQ(Text(LinkSettingsDlg::kLinkId), "go");
  EXPECT_EQ(linkedit::LoadEscapeLine(ReadBytes(book_), 5).fields.link, "go");
  Type(LinkSettingsDlg::kTooltipId, "a|b");
  EXPECT_EQ(linkedit::LoadEscapeLine(ReadBytes(book_), 5).fields.tooltip, "a|b");
  // Several writes were made since loading, yet they share one backup file.
  EXPECT_EQ(FilesIn(userData_ + "/Backups").size(), 1u);
}

TEST_F(LinkSettingsUi, ALineWithAnotherLetterKeepsIt) {
  // The line carries the letter 'c' while g_LinkEscapeLetter is 'a': rewriting must keep the
  // line's own letter. It also has no line end, and the rewritten line gains "\r\n".
  WriteBytes(book_, "<!--excBDMHMH-->{x}");
  dlg_->LinkSetting(book_, 1, "T");
  EXPECT_TRUE(Get<wxCheckBox>(LinkSettingsDlg::kBoldId)->GetValue());
  Click(LinkSettingsDlg::kItalicId);
  EXPECT_EQ(ReadBytes(book_), "<!--excFDMHMH-->{x}\r\n");
}

TEST_F(LinkSettingsUi, AFailedLoadLeavesTheFileAlone) {
  dlg_->LinkSetting(book_, 9, "T");
  Click(LinkSettingsDlg::kBoldId);
  EXPECT_EQ(ReadBytes(book_), kBook);
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{std::string(linkedit::kLineNotFound)});
}

TEST_F(LinkSettingsUi, RemovingTheLinkJoinsAndRefreshes) {
  dlg_->LinkSetting(book_, 5, "T");
  dlg_->OnRemoveLink();
  // The escape goes together with the line ends on both sides of its line, so "l4", "w" and "l6"
  // become one line.
  EXPECT_EQ(ReadBytes(book_), "$ head\r\nl2\nl3\rl4wl6\r\n");
  EXPECT_EQ(plat::FromWx(dlg_->GetTitle()), "LinkSetting");
  EXPECT_EQ(refreshes_, 1);
  EXPECT_FALSE(g_LinkTarget.loaded);
  // With nothing loaded any more, a second removal neither writes nor refreshes; adding a link
  // still reaches its callback.
  dlg_->OnRemoveLink();
  EXPECT_EQ(refreshes_, 1);
  dlg_->OnAddLink();
  EXPECT_EQ(addLinks_, 1);
}

TEST_F(LinkSettingsUi, TakingABookmarkAsTheLink) {
  const std::string key = cp1255::W("0001002-#פרק א");
  // Hidden: the bookmark is made.
  EXPECT_FALSE(dlg_->TakeBookmarkLink(key));
  EXPECT_EQ(dlg_->FlashPaints(), 0);
  // On show before any line: a red flash, and the bookmark is made.
  dlg_->Show();
  wxtest::WaitFor([&] { return dlg_->IsShownOnScreen(); });
  wxtest::Pump(50);
  EXPECT_FALSE(dlg_->TakeBookmarkLink(key));
  // Read with no pumping after the call: the flash is painted, and its flag cleared, before
  // TakeBookmarkLink returns.
  EXPECT_GE(dlg_->FlashPaints(), 1);
  EXPECT_FALSE(g_LinkTarget.flash);
  // A line loaded, "Capture" on: the key becomes the link, written at once.
  dlg_->LinkSetting(book_, 5, "T");
  EXPECT_TRUE(dlg_->TakeBookmarkLink(key));
  EXPECT_EQ(linkedit::LoadEscapeLine(ReadBytes(book_), 5).fields.link, "bm:" + key);
  EXPECT_FALSE(Get<wxTextCtrl>(LinkSettingsDlg::kLinkId)->IsEnabled());
  // Again: a flash only.
  const int flashes = dlg_->FlashPaints();
  EXPECT_FALSE(dlg_->TakeBookmarkLink(key));
  EXPECT_GT(dlg_->FlashPaints(), flashes);
  // "Capture" off: nothing taken.
  dlg_->LinkSetting(book_, 5, "T");
  // The line was loaded afresh just above, so the refusal comes from the toggle and not from the
  // link taken earlier.
  Get<wxToggleButton>(LinkSettingsDlg::kCaptureId)->SetValue(false);
  EXPECT_FALSE(dlg_->TakeBookmarkLink(key));
}

TEST_F(LinkSettingsUi, EscapeHidesTheWindowAndKeepsTheLine) {
  dlg_->LinkSetting(book_, 5, "T");
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  dlg_->GetEventHandler()->ProcessEvent(key);
  EXPECT_FALSE(dlg_->IsShown());
  EXPECT_TRUE(g_LinkTarget.loaded);
  // Closing must hide rather than destroy, because TearDown still calls Destroy through the same
  // pointer.
  dlg_->Close();
  EXPECT_FALSE(dlg_->IsShown());
}

}  // namespace
