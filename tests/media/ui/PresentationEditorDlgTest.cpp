// The presentation's editors under a display: the event editor's time fields, spin, panes,
// caption, refused contents and picture choice, and the general settings' panes per book.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "media/MediaHost.h"
#include "media/PresentationEditorDlg.h"
#include "media/PresentationGlobalDefsDlg.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/WxTestSupport.h"

namespace {

using cp1255::W;

// Only CurrentAttachedFilesFolder does real work here. The other overrides do nothing or return a
// fixed value, so a test reaches the disk only through the folder it sets.
class FolderHost : public MediaHost {
 public:
  std::string folder;
  void SetPlayerLayoutMode(bool, bool) override {}
  void StoreMediaBookmark(const std::string&, const std::string&, const std::string&, const std::string&) override {}
  bool CreateBookmarkFile(const std::string&) override { return false; }
  void ShowHelpTopic(const std::string&) override {}
  void OpenUrlInPane(const std::string&, const std::string&) override {}
  bool IsBookmarksPanelShown() override { return true; }
  void ApplyPlayerSettings(bool) override {}
  void RefreshSettingsAndSave() override {}
  void StopPresentationSync(const std::string&) override {}
  std::string CurrentAttachedFilesFolder(bool create) override {
    // The folder is made only on request, so a plain query for its path leaves the disk as it was.
    if (create) plat::MakeFolders(folder);
    return folder;
  }
};

// Holds three bookmarks in memory and a message handler that records texts, so the dialogs run
// with no file on disk and no box waiting for a click.
class Editors : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "editors");
    frame->Show();
    // A bookmark's name value is its content, then "@@@@", then fields such as tm (time in
    // seconds), tp (type) and pa (pane), with free options after "$". Bookmark0 is a text event at
    // 83.4 seconds, Bookmark1 closes the second pane, and Bookmark2 carries the general settings
    // in its keta key.
    file.LoadFromText(
        "[General]\r\nsize=3\r\n"
        "[Bookmark0]\r\nname=" +
        W("הודעה") +
        "@@@@ tm=83.4; tp=2; pa=0;$zoom=150\r\n"
        "[Bookmark1]\r\nname=" +
        W("סגור") +
        "@@@@ tm=30.0; tp=4; sub=0; pa=1;\r\n"
        "[Bookmark2]\r\nname=g@@@@ tm=-1; tp=3;\r\nketa=BookId:7_Par:panel=0_END;\r\n");
    // Yes/no questions get the current value of answer, read at each call, so a test can change
    // its reply between two steps. Other messages get OK.
    SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned flags) {
      messages.emplace_back(text);
      return (flags & kMsgYesNo) ? answer : static_cast<int>(kIdOk);
    });
  }
  void TearDown() override {
    // The handlers capture the fixture or a test's locals, and the host is itself a local, so none
    // of them may stay registered for the next test.
    SetUserMessageHandler({});
    SetFileDialogRunner({});
    SetMediaHost(nullptr);
    // wxWidgets deletes a destroyed frame later, from its event loop, hence the pumping
    // afterwards.
    frame->Destroy();
    wxtest::Pump(20);
  }
  std::string Name(int i) { return file.GetString("Bookmark" + std::to_string(i), "name", ""); }
  // SetValue sends a text event, unlike ChangeValue, so the dialog reacts as it does to typing.
  static void Type(wxTextCtrl* box, const std::string& text) { box->SetValue(plat::ToWx(text)); }

  wxFrame* frame = nullptr;
  ConfigFile file;
  std::vector<std::string> messages;
  int answer = kIdNo;
};

TEST_F(Editors, TimeFieldsSpinAndPane) {
  PresentationEditorDlg dlg(frame);
  dlg.bookmarks = &file;
  // The file and the section must be set before Open, which fills the fields from them.
  dlg.section = "Bookmark0";
  dlg.Open();
  EXPECT_EQ(plat::FromWx(dlg.GetTitle()), W("עורך מצגת - טקסט או תמונה"));
  // 83.4 seconds is 1 minute, 23 seconds and 4 tenths; minutes and seconds are padded to two
  // digits.
  EXPECT_EQ(plat::FromWx(dlg.Field(PresentationEditorDlg::kMinutesId)->GetValue()), "01");
  EXPECT_EQ(plat::FromWx(dlg.Field(PresentationEditorDlg::kSecondsId)->GetValue()), "23");
  EXPECT_EQ(plat::FromWx(dlg.Field(PresentationEditorDlg::kTenthsId)->GetValue()), "4");
  EXPECT_EQ(plat::FromWx(dlg.Field(PresentationEditorDlg::kContentId)->GetValue()), W("הודעה"));
  EXPECT_EQ(plat::FromWx(dlg.Field(PresentationEditorDlg::kOptionsId)->GetValue()), "zoom=150");
  EXPECT_TRUE(dlg.MainPaneBox()->GetValue());

  // An empty field counts as zero: 0 hours, 2 * 60 seconds, 0 seconds and 5 tenths give 120.5. The
  // event follows each edit, before Accept is called.
  Type(dlg.Field(PresentationEditorDlg::kHoursId), "");
  Type(dlg.Field(PresentationEditorDlg::kSecondsId), "");
  Type(dlg.Field(PresentationEditorDlg::kMinutesId), "2");
  Type(dlg.Field(PresentationEditorDlg::kTenthsId), "5");
  EXPECT_DOUBLE_EQ(dlg.event.time, 120.5);
  // The first argument is the direction and the second picks tenths over whole seconds: 120.5 goes
  // up to 121.5, then down by 0.1 to 121.4.
  dlg.Spin(true, false);
  EXPECT_DOUBLE_EQ(dlg.event.time, 121.5);
  EXPECT_EQ(plat::FromWx(dlg.Field(PresentationEditorDlg::kSecondsId)->GetValue()), "01");
  dlg.Spin(false, true);
  EXPECT_NEAR(dlg.event.time, 121.4, 1e-9);

  // The content in lines, the second pane: written back with pa=1 and type 2.
  Type(dlg.Field(PresentationEditorDlg::kContentId), "a\r\nb");
  dlg.SecondPaneBox()->SetValue(true);
  // Setting a wxCheckBox from code sends no event, so the click is built by hand to run the
  // handler that unchecks the other pane.
  wxCommandEvent click(wxEVT_CHECKBOX, PresentationEditorDlg::kSecondPaneId);
  dlg.SecondPaneBox()->GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(dlg.MainPaneBox()->GetValue());
  ASSERT_TRUE(dlg.Accept());
  // The line break is stored as ";", which keeps the value on one line, and the options return
  // after "$" unchanged.
  EXPECT_EQ(Name(0), "a;b@@@@ tm=121.4; tp=2; pa=1;$zoom=150");
}

TEST_F(Editors, RefusedContentAndCloseEvent) {
  const std::string before = Name(0);
  {
    PresentationEditorDlg dlg(frame);
    dlg.bookmarks = &file;
    dlg.section = "Bookmark0";
    dlg.Open();
    // Content holding "tm=" would look like the time field inside the stored value, so Accept
    // refuses it, names the text in a message and leaves the file alone.
    Type(dlg.Field(PresentationEditorDlg::kContentId), "at tm=5 now");
    EXPECT_FALSE(dlg.Accept());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("tm="), std::string::npos);
    EXPECT_EQ(Name(0), before);
  }
  PresentationEditorDlg close(frame);
  close.bookmarks = &file;
  close.section = "Bookmark1";
  close.Open();
  EXPECT_EQ(plat::FromWx(close.GetTitle()), W("סגור פנל משני"));
  // A closing event (tp=4) has no content or pane to choose, so those controls are disabled and
  // the content box shows the caption in place of the stored name.
  EXPECT_FALSE(close.ContentBox()->IsEnabled());
  EXPECT_FALSE(close.MainPaneBox()->IsEnabled());
  EXPECT_EQ(plat::FromWx(close.ContentBox()->GetValue()), W("סגור פנל משני"));
}

TEST_F(Editors, PictureReplacesAnAttachedFileOnlyWhenAsked) {
  TempFolder tmp;
  FolderHost host;
  host.folder = tmp.Sub("attached");
  SetMediaHost(&host);
  WriteBytes(tmp.Sub("pick/p.jpg"), "NEW");
  // Same name but different bytes, which is the case that has to raise the question.
  WriteBytes(host.folder + "/p.jpg", "OLD");
  SetFileDialogRunner([&](const FileDialogRequest&) { return std::optional<std::string>(tmp.Sub("pick/p.jpg")); });
  PresentationEditorDlg dlg(frame);
  dlg.bookmarks = &file;
  dlg.section = "Bookmark0";
  dlg.Open();
  answer = kIdNo;
  dlg.ChoosePicture();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(ReadBytes(host.folder + "/p.jpg"), "OLD");
  // Answering No keeps the attached file, yet the content still names the picture.
  EXPECT_EQ(plat::FromWx(dlg.ContentBox()->GetValue()), "p.jpg");
  answer = kIdYes;
  dlg.ChoosePicture();
  EXPECT_EQ(ReadBytes(host.folder + "/p.jpg"), "NEW");
  // The same bytes need no question.
  messages.clear();
  dlg.ChoosePicture();
  EXPECT_TRUE(messages.empty());
}

TEST_F(Editors, GeneralSettingsPerBook) {
  PresentationGlobalDefsDlg dlg(frame);
  dlg.bookmarks = &file;
  dlg.section = "Bookmark2";
  // The two lists run in parallel and SelectBook takes a position in them, not an id: 0 is book 7
  // and 1 is book 8.
  dlg.bookNames = {"seven", "eight"};
  dlg.bookIds = {7, 8};
  dlg.Open();
  EXPECT_TRUE(dlg.MainPaneBox()->GetValue());
  EXPECT_FALSE(dlg.OpenBothBox()->GetValue());
  dlg.SetPane(false);
  dlg.SelectBook(1);
  // Book 8 has no entry in keta, so it starts on the main pane; the choice just made for book 7
  // doesn't carry over.
  EXPECT_TRUE(dlg.MainPaneBox()->GetValue());
  dlg.SetPane(false);
  dlg.SetOpenBoth(true);
  dlg.SelectBook(0);
  // The choice for book 7 was kept in the dialog while book 8 was shown.
  EXPECT_TRUE(dlg.SecondPaneBox()->GetValue());
  // Cancel keeps the file; OK writes the settings text.
  EXPECT_EQ(std::string(file.GetString("Bookmark2", "keta", "")), "BookId:7_Par:panel=0_END;");
  // Each book gets its own entry, with panel=1 for the second pane, while open_both belongs to no
  // book and is stored under id 0.
  dlg.Accept();
  EXPECT_EQ(std::string(file.GetString("Bookmark2", "keta", "")),
            "BookId:7_Par:panel=1_END;BookId:8_Par:panel=1_END;BookId:0_Par:open_both=1_END;");
}

}  // namespace
