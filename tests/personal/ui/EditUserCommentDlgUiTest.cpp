// The comment editor under a display: the stored comment split into its picture and its text,
// the picture buttons, the size list, dropped files, the default picture, and what OK gives.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "personal/EditUserCommentDlg.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/ParagraphComments.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "skin/dialogs/DialogCore.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using cp1255::W;

// Opens the real comment editor under a display and works its controls from inside the modal loop.
// A stored comment goes in through m_Text as picture parameters, the character \x03 and the text,
// and m_Text is rewritten when OK ends the dialog. SetUp points the global folders at a temporary
// picture folder and the sample files, and TearDown puts the old values back so that later tests
// are not affected. A test hands Run a function that checks and presses things once the dialog is
// up.
class EditUserCommentDlgUi : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPics_ = g_CommentPicsFolder;
    savedProgram_ = g_ProgramFolder;
    g_CommentPicsFolder = plat::JoinPath(tmp_.Path(), "UserPics");
    plat::MakeFolder(g_CommentPicsFolder);
    // The default picture is found below this folder, in samples/pics, and a test compares against
    // that file.
    g_ProgramFolder = std::string(DI7_SOURCE_DIR) + "/samples";
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", tmp_.Path() + "/Skins/");
    book_.uniqueId = 1001;
  }
  void TearDown() override {
    g_CommentPicsFolder = savedPics_;
    g_ProgramFolder = savedProgram_;
    // One test makes Ctrl look held down; without this reset it would stay held for the tests that
    // follow.
    SetCtrlHeldReader({});
  }

  // Runs the dialog; act sees it shown and ends it (or leaves it to be cancelled).
  int Run(EditUserCommentDlg& dlg, const std::function<void(EditUserCommentDlg&)>& act) {
    wxTimer timer;
    // DoModal does not return until the dialog closes, so the test's steps have to run from an
    // event inside it. Ticks that come before the dialog is shown are passed over.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!dlg.IsShown()) return;
      // Stopped first, so that a further tick cannot start the steps again while they handle
      // events of their own.
      timer.Stop();
      act(dlg);
      // Closes a dialog that the steps left open; otherwise the test would hang.
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    timer.Start(300);
    return dlg.DoModal();
  }
  void Press(EditUserCommentDlg& dlg, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    // The event goes straight to the button's handler, without focus or mouse. The id must belong
    // to an existing window, as the result of FindWindow is used unchecked.
    dlg.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  bool Shown(EditUserCommentDlg& dlg, int id) { return dlg.FindWindow(id)->IsShown(); }

  TempFolder tmp_;
  BookInfo book_;
  std::string savedPics_, savedProgram_;
};

TEST_F(EditUserCommentDlgUi, TheStoredCommentIsShownAndOkGivesItBackTrimmed) {
  const std::string key = W("ספר בראשית - פרק א 1");
  EditUserCommentDlg dlg(nullptr);
  dlg.m_Book = &book_;
  dlg.m_Key = key;
  dlg.m_Title = W(" ערוך הערה - ") + key + " ";
  dlg.m_Text = std::string("hp=1; sz=50; tp=png; me=2;\x03") + W("הערה\nשנייה");
  // When this variable names a file, a picture of the screen is stored there by the external
  // import command; otherwise nothing is captured.
  const char* shot = std::getenv("DI7_COMMENT_EDITOR_SHOT");
  int result = Run(dlg, [&](EditUserCommentDlg& d) {
    EXPECT_EQ(plat::FromWx(d.GetTitle()), dlg.m_Title);
    EXPECT_EQ(plat::FromWx(d.TextEdit()->GetValue()), W("הערה\nשנייה"));
    EXPECT_TRUE(d.Picture().hasPicture);
    EXPECT_EQ(d.Picture().type, "png");
    EXPECT_EQ(d.SizeList()->GetCount(), 23u);
    EXPECT_EQ(d.SizeList()->GetSelection(), 17);  // 50%
    EXPECT_TRUE(Shown(d, EditUserCommentDlg::kSizeListId));
    EXPECT_TRUE(Shown(d, EditUserCommentDlg::kRemovePictureId));
    EXPECT_FALSE(Shown(d, EditUserCommentDlg::kImportPictureId));
    EXPECT_FALSE(Shown(d, EditUserCommentDlg::kBoldId));
    // These trailing blanks and line ends must be gone from the result, while the line break
    // inside the text stays.
    d.TextEdit()->AppendText(" \n\r\n  ");
    if (shot) std::system((std::string("import -window root ") + shot).c_str());
    Press(d, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // The parameters come back exactly as stored, me=2 included, because nothing about the picture
  // was changed.
  EXPECT_EQ(dlg.m_Text, std::string("hp=1; sz=50; tp=png; me=2;\x03") + W("הערה\nשנייה"));
}

TEST_F(EditUserCommentDlgUi, PictureCommandsChangeTheButtonsAndTheStoredParameters) {
  EditUserCommentDlg dlg(nullptr);
  dlg.m_Book = &book_;
  dlg.m_Key = "k 1";
  dlg.m_Text = "text";
  MessageCatcher messages;
  std::vector<std::string> questions;
  int result = Run(dlg, [&](EditUserCommentDlg& d) {
    EXPECT_FALSE(d.Picture().hasPicture);
    EXPECT_FALSE(Shown(d, EditUserCommentDlg::kSizeListId));
    EXPECT_TRUE(Shown(d, EditUserCommentDlg::kImportPictureId));
    EXPECT_TRUE(Shown(d, EditUserCommentDlg::kCreatePictureId));
    // A dropped tif is ignored; an imported one is refused.
    const std::string tif = plat::JoinPath(tmp_.Path(), "x.tif");
    WriteBytes(tif, "II*");
    // Dropping ignores the unsupported type silently, but choosing the same file for import is
    // answered with a message.
    d.OnDropFiles({tif});
    EXPECT_TRUE(messages.Messages().empty());
    d.ImportPictureFile(tif);
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{W("פורמט קובץ תמונה זה אינו נתמך")});
    EXPECT_FALSE(d.Picture().hasPicture);

    // The default picture: the actual-size entry, the picture's own width.
    Press(d, EditUserCommentDlg::kCreatePictureId);
    ASSERT_TRUE(d.Picture().hasPicture);
    EXPECT_EQ(d.Picture().size, 90);
    EXPECT_EQ(d.SizeList()->GetSelection(), 0);
    EXPECT_TRUE(Shown(d, EditUserCommentDlg::kEditPictureId));
    EXPECT_FALSE(Shown(d, EditUserCommentDlg::kCreatePictureId));
    // The first entry of the list stands for the actual size, so the picture's measured width of
    // 240 is stored with me=1, not the 90 held in the size field.
    EXPECT_EQ(d.BuildPictureParams(), "hp=1; sz=240; me=1;");
    // Equal bytes show that the sample picture was copied to the comment's own file unchanged.
    EXPECT_EQ(ReadBytes(d.GetPictureFilePath()),
              ReadBytes(std::string(DI7_SOURCE_DIR) + "/samples/pics/DefaultCommentPicture.bmp"));

    // A drop while a picture is set asks first; No keeps the picture.
    SetUserMessageHandler([&](std::string_view text, std::string_view title, unsigned) {
      questions.push_back(std::string(title) + "|" + std::string(text));
      return static_cast<int>(kIdNo);
    });
    const std::string png = plat::JoinPath(tmp_.Path(), "p.png");
    WriteBytes(png, "png bytes");
    // Two files are dropped, but the question comes once and is about the picture that can be
    // used.
    d.OnDropFiles({png, tif});
    EXPECT_EQ(questions, std::vector<std::string>{
                             W("האם להחליף את התמונה הקיימת|כרגע כבר מוגדרת תמונה להערה, האם להחליפה בתמונה החדשה")});
    EXPECT_EQ(d.Picture().type, "bmp");
    // Yes takes the new one, with its type.
    SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return static_cast<int>(kIdYes); });
    d.OnDropFiles({png});
    EXPECT_EQ(d.Picture().type, "png");
    EXPECT_EQ(ReadBytes(d.GetPictureFilePath()), "png bytes");
    SetUserMessageHandler({});

    // "..." removes the picture from the comment; its file stays.
    const std::string file = d.GetPictureFilePath();
    Press(d, EditUserCommentDlg::kRemovePictureId);
    EXPECT_FALSE(d.Picture().hasPicture);
    EXPECT_TRUE(plat::FileExists(file));
    EXPECT_TRUE(Shown(d, EditUserCommentDlg::kImportPictureId));
    EXPECT_EQ(d.BuildPictureParams(), "");

    // Create again without Ctrl keeps the bitmap that is there; with Ctrl it is replaced.
    WriteBytes(d.GetPictureFilePath(), "drawn");
    Press(d, EditUserCommentDlg::kCreatePictureId);
    EXPECT_EQ(ReadBytes(d.GetPictureFilePath()), "drawn");
    // The file cannot be measured: the 500-pixel entry instead.
    EXPECT_EQ(d.BuildPictureParams(), "hp=1; sz=500; me=0;");
    EXPECT_EQ(d.SizeList()->GetSelection(), 5);
    // Stays in force until TearDown, so the next press counts as made with Ctrl.
    SetCtrlHeldReader([] { return true; });
    Press(d, EditUserCommentDlg::kCreatePictureId);
    EXPECT_NE(ReadBytes(d.GetPictureFilePath()), "drawn");

    // Clear empties the text.
    Press(d, EditUserCommentDlg::kClearId);
    EXPECT_TRUE(d.TextEdit()->GetValue().empty());
    d.TextEdit()->SetValue(wxString::FromUTF8("אחרי"));
    Press(d, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // The width of 240 is back because the Ctrl press replaced the unreadable file with the default
  // picture, which can be measured again.
  EXPECT_EQ(dlg.m_Text, std::string("hp=1; sz=240; me=1;\x03") + W("אחרי"));
}

TEST_F(EditUserCommentDlgUi, TheTextIsLimitedAndCancelLeavesItAsItWas) {
  EditUserCommentDlg dlg(nullptr);
  dlg.m_Book = &book_;
  dlg.m_Key = "k";
  dlg.m_Text = "before";
  int result = Run(dlg, [&](EditUserCommentDlg& d) {
    // At most 60,000 characters.
    d.TextEdit()->SetValue(wxString(60010, 'x'));
    // Of the 60,010 characters set, the last ten are cut; the limit holds for text set by code as
    // well as typed.
    EXPECT_EQ(d.TextEdit()->GetLastPosition(), EditUserCommentDlg::kMaxTextChars);
    d.TextEdit()->SetValue("changed");
    Press(d, wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
  // The field held other text when Cancel was pressed, and none of it reaches m_Text.
  EXPECT_EQ(dlg.m_Text, "before");
}

}  // namespace
