// The editors' tools through the real window: the book chosen in the tree, the command sent as
// the maintenance menu sends it with Ctrl really held, the question, and the page shown again
// from the replaced book.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/RtlMessageDlg.h"
#include "authoring/HtmlImprover.h"
#include "authoring/HtmlImproverDlg.h"
#include "authoring/HtmlPasteImporterDlg.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "skin/dialogs/DialogCore.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

class EditorToolsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    oldOpener_ = SetMainShellOpener([this](const std::string& path) {
      opened_.push_back(path);
      return true;
    });
    oldMessages_ = SetUserMessageHandler([this](std::string_view text, std::string_view caption, unsigned flags) {
      asked_.push_back({std::string(text), std::string(caption), flags});
      return kIdYes;
    });
    oldCtrl_ = SetCtrlHeldReader([] { return wxGetKeyState(WXK_CONTROL); });
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetMainShellOpener(oldOpener_);
    SetUserMessageHandler(oldMessages_);
    SetCtrlHeldReader(oldCtrl_);
  }

  void Send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    Pump(50);
  }

  bool WaitForText(const std::string& utf8) {
    return WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(0));
          return view && view->IsLoadDone(100000) && PageText(view).find(H(utf8)) != std::string::npos;
        },
        15000);
  }

  struct Asked {
    std::string text, caption;
    unsigned flags;
  };
  std::vector<Asked> asked_;
  std::vector<std::string> opened_;
  MainShellOpener oldOpener_;
  UserMessageHandler oldMessages_;
  std::function<bool()> oldCtrl_;
};

TEST_F(EditorToolsUi, VowelPointsWithCtrlAndYesReplaceTheShownBook) {
  g_DebugMode = true;
  const std::string book = lib_.Book("01_תנך/בראשית.txt");
  const std::string old = ReadBytes(book);
  WriteBytes(plat::JoinPath(userData_, "input.txt"), H("בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ\r\nוְהָאָרֶץ הָיְתָה תֹהוּ וָבֹהוּ\r\n"
                                                       "וַיְכֻלּוּ הַשָּׁמַיִם וְהָאָרֶץ\r\n"));
  Start();
  ClickBook(1001);
  ASSERT_TRUE(WaitForText("בראשית ברא"));
  const std::string scrollBefore = Script(CurrentView(dlg_->GetPane(0)), "String(window.scrollY)");

  wxUIActionSimulator sim;
  sim.KeyDown(WXK_CONTROL);
  Pump(60);
  Send(29237);
  sim.KeyUp(WXK_CONTROL);
  Pump(60);

  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].text, H("האם לעדכן קבצים קבועים ?"));
  EXPECT_EQ(asked_[0].caption, H("האם לעדכן קבצים אמיתיים - בכל מקרה בוצע גיבוי"));
  EXPECT_TRUE(asked_[0].flags & kMsgRightToLeft);
  EXPECT_NE(ReadBytes(book), old);
  EXPECT_NE(ReadBytes(book).find(H("בְּרֵאשִׁית בָּרָא")), std::string::npos);
  std::vector<std::string> backups;
  for (const plat::FolderEntry& e : plat::ListFolder(plat::JoinPath(userData_, "Backups"))) backups.push_back(e.name);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(ReadBytes(plat::JoinPath(userData_, "Backups/" + backups[0])), old);
  EXPECT_TRUE(opened_.empty());
  // The page is shown again from the new file, where it was.
  ASSERT_TRUE(WaitForText("בְּרֵאשִׁית"));
  EXPECT_EQ(Script(CurrentView(dlg_->GetPane(0)), "String(window.scrollY)"), scrollBefore);
}

TEST_F(EditorToolsUi, ReferenceLinksRefreshTheCommentary) {
  WriteBytes(
      lib_.Book("01_תנך/bereshit760.txt"),
      H("&UniqueId=760\r\n$ בראשית מנוקד\r\n~ בראשית פרק-א\r\n! {א}\r\nבראשית ברא אלהים את השמים ואת הארץ:\r\n"));
  WriteBytes(lib_.Book("03_פירוש/perush.txt"), H("&UniqueId=5000\r\n$ פירוש\r\nכתוב {בראשית ברא} כאן\r\n"));
  Start();
  ClickBook(5000);
  ASSERT_TRUE(WaitForText("כתוב"));
  Send(29230);
  EXPECT_TRUE(WaitForText("{{בראשית א-א}}"));
  EXPECT_TRUE(asked_.empty());
}

// A small page as a word processor saves it: its head, nested spans with "mso-" styles, a
// bold heading and two paragraphs.
const char* const kWordPage =
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><meta http-equiv=Content-Type "
    "content=\"text/html; charset=windows-1255\"><style>p.MsoNormal {margin:0cm}</style></head>\r\n"
    "<body lang=HE style='tab-interval:36.0pt'><div class=WordSection1 dir=rtl>\r\n"
    "<p class=MsoNormal dir=RTL style='text-align:justify'><b><span lang=HE style='font-size:16.0pt;"
    "font-family:\"David\",serif;mso-ascii-font-family:Arial;color:#1F3864'>פרק ראשון</span></b></p>\r\n"
    "<p class=MsoNormal dir=RTL><span lang=HE style='font-size:12.0pt;font-family:\"David\",serif;"
    "mso-bidi-language:HE'>בראשית ברא אלהים <span style='color:red'>את השמים</span> ואת הארץ.<o:p></o:p></span></p>\r\n"
    "<p class=MsoNormal dir=RTL><span lang=HE style='font-size:12.0pt'>והארץ היתה תהו ובהו.</span></p>\r\n"
    "</div></body></html>\r\n";

// The improver's window through the real program: its command as a skin object sends it, a
// word processor's page loaded and shown with its paragraph numbers by real clicks, and a
// paste of HTML from the clipboard into the importer saved as the new input.
TEST_F(EditorToolsUi, TheHtmlImproverShowsAWordProcessorsPageAndImportsAPaste) {
  g_DebugMode = true;
  Start();
  const std::string input = plat::JoinPath(userData_, "input.txt");
  WriteBytes(input, H(kWordPage));
  Send(29236);
  HtmlImproverDlg* improver = dlg_->HtmlImprover();
  ASSERT_NE(improver, nullptr);
  EXPECT_TRUE(improver->IsShown());
  EXPECT_EQ(improver->MainWindow(), dlg_);
  improver->Move(dlg_->GetScreenPosition() + wxPoint(300, 300));
  Pump(100);
  auto press = [&](wxWindow* w, int id) {
    wxWindow* button = w->FindWindow(id);
    ASSERT_NE(button, nullptr);
    ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    Pump(100);
  };
  press(improver, HtmlImproverDlg::kLoadId);
  EXPECT_FALSE(g_ImproverRecords.empty());
  press(improver, HtmlImproverDlg::kShowWithTagsId);
  // The pane shows the page under its history's name.
  ASSERT_TRUE(WaitForText("P=1"));
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(g_TempFolder, "ImprovedHtml0.html")));
  CHHCtrl* view = CurrentView(dlg_->GetPane(0));
  const std::string text = PageText(view);
  EXPECT_NE(text.find(H("פרק ראשון")), std::string::npos) << text;
  EXPECT_NE(text.find(H("בראשית ברא אלהים את השמים ואת הארץ.")), std::string::npos) << text;
  EXPECT_EQ(Script(view, "getComputedStyle(document.body).direction"), "rtl");
  EXPECT_EQ(Script(view, "document.getElementsByTagName('span')[0].style.backgroundColor"), "yellow");
  // A second command only shows the window again.
  improver->Hide();
  Send(29236);
  EXPECT_EQ(dlg_->HtmlImprover(), improver);
  EXPECT_TRUE(improver->IsShown());

  // HTML on the clipboard, pasted into the importer with Ctrl+V and saved on the input.
  // Offered under "text/html" as a browser offers it (wx's own HTML object overruns its buffer
  // when this process serves it to itself).
  if (wxTheClipboard->Open()) {
    const std::string html =
        "<html><body><p><b><span style='color:#C00000;font-size:14pt'>שלום</span></b> <i>עולם</i></p></body></html>";
    auto* data = new wxCustomDataObject(wxDataFormat("text/html"));
    data->SetData(html.size(), html.data());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
  }
  std::string pasted;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    HtmlPasteImporterDlg* importer = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<HtmlPasteImporterDlg*>(w); d && d->IsShown()) importer = d;
    if (!importer) return;
    timer.Stop();
    wxTextCtrl* edit = importer->RichEdit();
    ClickAt(edit, wxPoint(20, 20));
    wxUIActionSimulator sim;
    sim.Char('v', wxMOD_CONTROL);
    WaitFor([&] { return !edit->GetValue().empty(); }, 3000);
    pasted = plat::FromWx(edit->GetValue());
    ClickAt(importer->FindWindow(wxID_OK), wxPoint(10, 10));
    Pump(50);
    if (importer->IsModal()) importer->EndModal(wxID_CANCEL);
  });
  timer.Start(200);
  press(improver, HtmlImproverDlg::kHtmlPasteId);
  timer.Stop();
  EXPECT_EQ(pasted, H("שלום עולם"));
  const std::string page = ReadBytes(input);
  EXPECT_NE(page.find("<title>RitchText</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<b>" + H("שלום")), std::string::npos) << page;
  EXPECT_NE(page.find("<i>" + H("עולם")), std::string::npos) << page;
  EXPECT_NE(page.find("color:#c00000;"), std::string::npos) << page;
}

// The right-to-left box: its icon stands right of its text, and each button ends it with its
// own answer.
TEST(RtlMessageBox, LaidOutRightToLeftWithEveryAnswer) {
  for (int button : {wxID_YES, wxID_NO, wxID_CANCEL}) {
    RtlMessageDlg box(nullptr, wxString::FromUTF8("האם לעדכן קבצים קבועים ?"), wxString::FromUTF8("כותרת"),
                      wxYES_NO | wxCANCEL | wxICON_QUESTION);
    EXPECT_EQ(box.GetLayoutDirection(), wxLayout_RightToLeft);
    wxWindow* icon = nullptr;
    wxWindow* text = nullptr;
    for (wxWindow* child : box.GetChildren()) {
      if (dynamic_cast<wxStaticBitmap*>(child)) icon = child;
      if (dynamic_cast<wxStaticText*>(child)) text = child;
    }
    ASSERT_TRUE(icon && text);
    box.Show();
    Pump(30);
    EXPECT_GT(icon->GetScreenPosition().x, text->GetScreenPosition().x);
    box.Hide();
    wxTheApp->CallAfter([&box, button] {
      wxCommandEvent click(wxEVT_BUTTON, button);
      click.SetEventObject(box.FindWindow(button));
      box.FindWindow(button)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(box.Run(), button);
  }
}

}  // namespace
