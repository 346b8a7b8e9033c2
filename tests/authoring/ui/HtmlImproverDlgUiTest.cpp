// The HTML improver's window under a display: its settings shown and saved, the close box and
// Enter, the preview pages and their failures, and the paste importer run from "Html Paste".
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "AuthoringFixtures.h"
#include "authoring/HtmlImprover.h"
#include "authoring/HtmlImproverDlg.h"
#include "authoring/HtmlPasteImporterDlg.h"
#include "authoring/ToolFiles.h"
#include "personal/RichTextHtml.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

using cp1255::W;

namespace {

class HtmlImproverUi : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The records and page counters are globals. The counters choose the page names, so they must
    // start at 0 for names such as ImprovedHtml0.html to hold.
    ReleaseImproverRecords();
    g_ImproverPageCounter = g_ScriptSyntaxPageCounter = 0;
    HtmlImproverDlg::Services s;
    // Creates the file empty when it is missing. That is a write too, and it counts for a
    // FailingWrite in force at the time.
    s.userFile = [this](std::string& path, const char* name) {
      path = userData_ + "/" + name;
      if (!plat::FileExists(path)) plat::WriteFileAtomic(path, "");
      return true;
    };
    s.navigate = [this](const std::string& path, const std::string& title) { shown_.push_back({path, title}); };
    // An arbitrary position: a 77 in scrolls_ proves that the dialog read the position and handed
    // the same one back for the new page.
    s.scrollPos = [] { return 77; };
    s.setScrollPosDeferred = [this](int pos) { scrolls_.push_back(pos); };
    dlg_ = new HtmlImproverDlg(nullptr, host_, std::move(s));
    dlg_->Show();
  }
  void TearDown() override {
    // The dialog goes first and the events are pumped, so that it is really deleted before the
    // records are released.
    dlg_->Destroy();
    wxtest::Pump(20);
    ReleaseImproverRecords();
    ToolTest::TearDown();
  }
  wxTextCtrl* Edit(int id) { return wxDynamicCast(dlg_->FindWindow(id), wxTextCtrl); }
  wxCheckBox* Box(int id) { return wxDynamicCast(dlg_->FindWindow(id), wxCheckBox); }
  // Takes the window as a parameter because the paste importer's buttons are pressed through it as
  // well.
  void Press(wxWindow* w, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    w->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }
  std::string Read(const std::string& path) {
    std::string s;
    plat::ReadFile(path, s);
    return s;
  }
  // Runs "Html Paste"; act sees the importer shown and may end it.
  void RunPaste(const std::function<void(HtmlPasteImporterDlg&)>& act) {
    // The press further down does not return until the importer's modal loop ends, so act has to
    // run from inside that loop, by way of this timer. The timer and act are captured by
    // reference, which holds because both live until the press returns.
    wxTimer timer;
    dlg_->beforePasteImporter = [&](HtmlPasteImporterDlg& imp) {
      timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The timer starts before the importer is shown, so ticks that come too early are skipped.
        if (!imp.IsShown()) return;
        // Stopped before act, since act may handle events itself and a further tick would start it
        // a second time.
        timer.Stop();
        act(imp);
        // An act that leaves the importer open would otherwise keep the press from ever returning.
        if (imp.IsModal()) imp.EndModal(wxID_CANCEL);
      });
      timer.Start(200);
    };
    Press(dlg_, HtmlImproverDlg::kHtmlPasteId);
    // The hook refers to locals of this call and must not outlive it.
    dlg_->beforePasteImporter = nullptr;
  }
  static void Type(HtmlPasteImporterDlg& imp, const std::string& utf8) { imp.Bridge().TypeText(W(utf8)); }

  struct Shown {
    std::string path, title;
  };
  std::vector<Shown> shown_;
  std::vector<int> scrolls_;
  HtmlImproverDlg* dlg_ = nullptr;
};

TEST_F(HtmlImproverUi, AFirstStartShowsTheDefaultsAndTheCloseBoxSavesThem) {
  EXPECT_EQ(dlg_->GetTitle(), "Html Improver");
  EXPECT_TRUE(Box(HtmlImproverDlg::kEverytimeId)->GetValue());
  EXPECT_TRUE(Box(HtmlImproverDlg::kZoomId)->GetValue());
  EXPECT_TRUE(Box(HtmlImproverDlg::kTooltipId)->GetValue());
  EXPECT_TRUE(Box(HtmlImproverDlg::kCopyColorId)->GetValue());
  EXPECT_TRUE(Box(HtmlImproverDlg::kBalanceId)->GetValue());
  EXPECT_FALSE(Box(HtmlImproverDlg::kShowRangeId)->GetValue());
  // The box exists but is kept hidden, so it is looked up and then checked for not being shown.
  EXPECT_FALSE(Box(HtmlImproverDlg::kAutoShowId)->IsShown());
  EXPECT_EQ(Edit(HtmlImproverDlg::kDefaultSizeId)->GetValue(), "12");
  EXPECT_EQ(Edit(HtmlImproverDlg::kRejectedFontsId)->GetValue(), "0");
  EXPECT_FALSE(Edit(HtmlImproverDlg::kFromId)->IsEnabled());
  // The free fields have eight consecutive ids, and each must be a text control.
  for (int i = 0; i < 8; ++i) EXPECT_NE(Edit(HtmlImproverDlg::kFreeEndId + i), nullptr) << i;

  Box(HtmlImproverDlg::kShowRangeId)->SetValue(true);
  // Setting a checkbox from code sends no event, so the update that a click would bring is called
  // by hand.
  dlg_->UpdateRangeControls();
  EXPECT_TRUE(Edit(HtmlImproverDlg::kFromId)->IsEnabled());

  // Enter hides without saving; the close box saves and hides.
  const std::string cfg = HtmlImproverDlg::SettingsPath();
  // The leading blank is the point of this value: it must survive the trip through the settings
  // file.
  Edit(1763)->ChangeValue(" <B>");
  dlg_->OnOK();
  EXPECT_FALSE(dlg_->IsShown());
  // No file exists yet at this point, so the one found after Close can only come from the close
  // box.
  EXPECT_FALSE(plat::FileExists(cfg));
  dlg_->Show();
  dlg_->Close();
  EXPECT_FALSE(dlg_->IsShown());
  ASSERT_TRUE(plat::FileExists(cfg));
  // The leading blank is stored as the byte 0xFF, and ReadImproverSettings turns it back into a
  // blank.
  EXPECT_NE(Read(cfg).find("\xFF<B>"), std::string::npos);
  HtmlImproverSettings back;
  ReadImproverSettings(cfg, back);
  EXPECT_EQ(back.m_bold_begin, " <B>");
  EXPECT_EQ(back.m_show_range, 1);

  // A settings file that cannot be written is reported.
  plat::FailingWrite fail;
  dlg_->Show();
  // Cancelling saves just as the close box does, so it meets the failing write and has to name the
  // settings file in its message.
  dlg_->OnCancel();
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find("HtmlImproverConfig.cfg"), std::string::npos);
}

TEST_F(HtmlImproverUi, PreviewPagesCycleAndKeepTheHistorysCopies) {
  ASSERT_TRUE(plat::WriteFileAtomic(userData_ + "/input.txt", "<body><p>ab"));
  Press(dlg_, HtmlImproverDlg::kLoadId);
  EXPECT_TRUE(shown_.empty());  // "Load" shows nothing
  Press(dlg_, HtmlImproverDlg::kFinalId);
  ASSERT_EQ(shown_.size(), 1u);
  const std::string first = tempFolder_ + "/ImprovedHtml0.html";
  EXPECT_EQ(shown_[0].path, first);
  EXPECT_EQ(shown_[0].title, "Debug with additional data");
  // The position of the page being left is passed on, so the new preview opens at the same place.
  EXPECT_EQ(scrolls_, std::vector<int>{77});
  EXPECT_EQ(Read(first), Read(userData_ + "/output.txt"));
  // The tab history keeps a second name of the page.
  const std::string history = tempFolder_ + "/history0.html";
  // A hard link shares the file's contents. Writing into the page in place would change the
  // history's copy as well, so a page must be replaced by a new file under the same name.
  ASSERT_EQ(::link(plat::ToSystemPath(first).c_str(), plat::ToSystemPath(history).c_str()), 0);
  const std::string before = Read(history);

  ASSERT_TRUE(plat::WriteFileAtomic(userData_ + "/input.txt", "<body><p>cd"));
  Press(dlg_, HtmlImproverDlg::kLoadId);
  // Ten more previews after the first: presses 1 to 9 use pages 1 to 9, and press 10 comes round
  // to page 0. Odd presses show the tags, so page 1 is one with tags and page 0 is again a final
  // page.
  for (int i = 1; i <= 10; ++i) Press(dlg_, i % 2 ? HtmlImproverDlg::kShowWithTagsId : HtmlImproverDlg::kFinalId);
  ASSERT_EQ(shown_.size(), 11u);
  EXPECT_EQ(shown_[9].path, tempFolder_ + "/ImprovedHtml9.html");
  EXPECT_EQ(shown_[10].path, first);
  EXPECT_NE(Read(first).find("cd"), std::string::npos);
  // Page 0 now holds "cd", while the linked copy still has the bytes of the first preview.
  EXPECT_EQ(Read(history), before);
  EXPECT_NE(Read(tempFolder_ + "/ImprovedHtml1.html").find(" P=0 "), std::string::npos);

  // Input, output, statistics and help pages; their titles.
  Press(dlg_, HtmlImproverDlg::kShowInputId);
  EXPECT_EQ(shown_.back().title, W("קובץ מקור"));
  // The input page is shown raw, with no tags added or closed.
  EXPECT_EQ(Read(shown_.back().path), "<body><p>cd");
  Press(dlg_, HtmlImproverDlg::kShowOutputId);
  EXPECT_EQ(shown_.back().title, W("קובץ תוצאה"));
  Press(dlg_, HtmlImproverDlg::kStatisticsId);
  EXPECT_EQ(shown_.back().title, W("סטטיסטיקה"));
  EXPECT_NE(Read(shown_.back().path).find("Run with SHIFT"), std::string::npos);
  host_.shift = true;
  Press(dlg_, HtmlImproverDlg::kStatisticsId);
  EXPECT_NE(Read(shown_.back().path).find("This statistics ignoring the script (run with shift)"), std::string::npos);
  // Shift applies to that one run: the flag is back to false afterwards, so later previews use the
  // script again.
  EXPECT_FALSE(g_ImproverIgnoreScript);
  Press(dlg_, HtmlImproverDlg::kScriptSyntaxId);
  // The syntax pages have their own counter, so this one is number 0 in spite of all the previews
  // before it.
  EXPECT_EQ(shown_.back().path, tempFolder_ + "/ScriptSyntax_0.html");
  EXPECT_NE(Read(shown_.back().path).find("#set_para_range"), std::string::npos);

  // The opening buttons hand their files to the desktop.
  Press(dlg_, HtmlImproverDlg::kOpenInputId);
  Press(dlg_, HtmlImproverDlg::kOpenOutputId);
  Press(dlg_, HtmlImproverDlg::kScriptId);
  EXPECT_EQ(host_.opened, (std::vector<std::string>{userData_ + "/input.txt", userData_ + "/output.txt",
                                                    userData_ + "/HtmlImproverScript.txt"}));
  // The script was missing, so it was created empty through the userFile service before being
  // opened.
  EXPECT_TRUE(plat::FileExists(userData_ + "/HtmlImproverScript.txt"));
}

TEST_F(HtmlImproverUi, APageThatCannotBeWrittenIsNotShown) {
  ASSERT_TRUE(plat::WriteFileAtomic(userData_ + "/input.txt", "<body><p>ab"));
  ASSERT_TRUE(plat::WriteFileAtomic(userData_ + "/output.txt", "old"));
  // Made beforehand, because creating a missing script would be a write of its own and shift which
  // write is the third.
  ASSERT_TRUE(plat::WriteFileAtomic(userData_ + "/HtmlImproverScript.txt", ""));
  // The settings, the output and then the preview page: the third write fails.
  {
    plat::FailingWrite fail(3);
    Press(dlg_, HtmlImproverDlg::kFinalId);
  }
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find("ImprovedHtml0.html"), std::string::npos);
  {
    plat::FailingWrite fail;
    Press(dlg_, HtmlImproverDlg::kStatisticsId);
  }
  EXPECT_TRUE(shown_.empty());
  // The count includes the message from the first part, so the failed statistics page added
  // exactly one.
  EXPECT_EQ(host_.messages.size(), 2u);
}

TEST_F(HtmlImproverUi, ThePasteImporterWritesTheInputPage) {
  const std::string input = userData_ + "/input.txt";
  ASSERT_TRUE(plat::WriteFileAtomic(input, "<body>old"));
  // Fills the records from the old input. They stay in use until the next load, which is checked
  // further down.
  Press(dlg_, HtmlImproverDlg::kLoadId);
  // Cancel leaves the input as it was.
  RunPaste([&](HtmlPasteImporterDlg& imp) {
    EXPECT_EQ(imp.GetTitle(), "Html paste importer");
    // The importer is aimed at the improver's own input file, so OK overwrites what "Load" reads.
    EXPECT_EQ(imp.m_target_path, input);
    Type(imp, "אב");
    Press(&imp, wxID_CANCEL);
  });
  EXPECT_EQ(Read(input), "<body>old");

  // An empty control writes the head and the tail only, and the next load finds nothing.
  RunPaste([&](HtmlPasteImporterDlg& imp) { Press(&imp, wxID_OK); });
  EXPECT_EQ(Read(input), richhtml::PageHead() + richhtml::PageTail());
  EXPECT_NE(Read(input).find("charset=windows-1255"), std::string::npos);
  EXPECT_NE(Read(input).find("<title>RitchText</title>"), std::string::npos);
  // The previous input is still the improver's until the next load.
  Press(dlg_, HtmlImproverDlg::kFinalId);
  // The final page is built from the loaded records, not from the file, so "old" still appears
  // although the input has been replaced.
  EXPECT_NE(Read(userData_ + "/output.txt").find("old"), std::string::npos);
  Press(dlg_, HtmlImproverDlg::kLoadId);
  EXPECT_TRUE(g_ImproverRecords.empty());

  // Every line break is a paragraph; button 1070 writes the scratch file and stays open.
  bool openAfterFixed = false;
  RunPaste([&](HtmlPasteImporterDlg& imp) {
    EXPECT_EQ(imp.FindWindow(HtmlPasteImporterDlg::kSaveFixedId)->GetLabel(), "Save on Scratch/text1.html");
    Type(imp, "אב\nגד");
    Press(&imp, HtmlPasteImporterDlg::kSaveFixedId);
    // Noted inside the callback, because the importer has been closed by the time RunPaste
    // returns.
    openAfterFixed = imp.IsModal();
    Press(&imp, wxID_OK);
  });
  EXPECT_TRUE(openAfterFixed);
  // Both buttons write the same page, differing only in the target.
  EXPECT_EQ(Read(ScratchPath("text1.html")), Read(input));
  EXPECT_NE(Read(input).find(W("אב<p>\r\nגד")), std::string::npos);
  Press(dlg_, HtmlImproverDlg::kLoadId);
  std::string chars;
  // Paragraph marks become "|" so that the whole list of records can be compared as one string.
  for (const ImproverRecord& r : g_ImproverRecords) chars += r.Char == kParagraphMark ? '|' : static_cast<char>(r.Char);
  EXPECT_EQ(chars, W(" אב|גד"));  // the page's line end after its body tag is the leading blank

  // A target that cannot be written: told, the input as it was, the dialog open with its text.
  const std::string kept = Read(input);
  bool stillOpen = false;
  std::string text;
  RunPaste([&](HtmlPasteImporterDlg& imp) {
    Type(imp, "זה");
    {
      // The inner braces limit the failure to this one press of OK.
      plat::FailingWrite fail;
      Press(&imp, wxID_OK);
    }
    // Read before RunPaste cancels the importer that the failed save left open.
    stillOpen = imp.IsModal();
    text = plat::FromWx(imp.RichEdit()->GetValue());
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(text, W("זה"));
  // The failed write must leave the earlier page whole, not cut short or emptied.
  EXPECT_EQ(Read(input), kept);
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_NE(host_.messages[0].text.find("input.txt"), std::string::npos);
}

// The page's bytes offered under "text/html" as a browser offers them (wx's own HTML object
// overruns its buffer when this process serves it to itself).
void OfferHtml(const std::string& bytes) {
  // If the clipboard cannot be opened nothing is offered, and the caller's check of the page fails
  // instead.
  if (!wxTheClipboard->Open()) return;
  auto* data = new wxCustomDataObject(wxDataFormat("text/html"));
  data->SetData(bytes.size(), bytes.data());
  // The clipboard takes ownership of the object, so it must not be deleted here.
  wxTheClipboard->SetData(data);
  wxTheClipboard->Close();
}

std::string Utf16WithMark(const std::string& utf8) {
  const wxCharBuffer utf16 = wxString::FromUTF8(utf8).mb_str(wxMBConvUTF16LE());
  // The length is passed explicitly because UTF-16 text has zero bytes in it: "<" is 3C 00, and a
  // copy up to the first NUL would end after one byte. FF FE is the mark for little-endian order.
  return "\xFF\xFE" + std::string(utf16.data(), utf16.length());
}

TEST_F(HtmlImproverUi, APasteTakesTheClipboardsHtmlWithItsFormats) {
  const std::string html =
      "<html><body><p><b><span style='font-size:14pt;color:#ff0000;font-family:DejaVu Serif'>שלום</span></b></p>"
      "<p><i>עולם</i></p></body></html>";
  // The same page in three encodings must give the same result. The closing NUL is added as a
  // counted string, since appending the literal "\0" would add nothing.
  const struct {
    const char* encoding;
    std::string bytes;
  } offers[] = {
      {"UTF-8", html},
      {"UTF-8 with its mark and a closing NUL", "\xEF\xBB\xBF" + html + std::string(1, '\0')},
      {"UTF-16 with its mark", Utf16WithMark(html)},
  };
  std::string page;
  for (const auto& offer : offers) {
    SCOPED_TRACE(offer.encoding);
    RunPaste([&](HtmlPasteImporterDlg& imp) {
      OfferHtml(offer.bytes);
      imp.PasteFromClipboard();
      // Taken while the importer is still there, as it is gone once RunPaste returns.
      page = imp.PageHtml();
    });
    // The formats come out in the importer's own form: one span with color, size and font in that
    // order, the bold tag inside it, and 14pt written as 14px.
    EXPECT_NE(page.find("<span style='color:#ff0000; font-size:14px; font-family:DejaVu Serif;'><b>" + W("שלום")),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<i>" + W("עולם")), std::string::npos) << page;
  }

  // Plain text when the clipboard has no HTML.
  RunPaste([&](HtmlPasteImporterDlg& imp) {
    if (wxTheClipboard->Open()) {
      // Setting new data replaces the HTML offered before, so the paste finds plain text alone.
      wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8("אבג")));
      wxTheClipboard->Close();
    }
    imp.PasteFromClipboard();
    page = plat::FromWx(imp.RichEdit()->GetValue());
  });
  EXPECT_EQ(page, W("אבג"));
}

}  // namespace
