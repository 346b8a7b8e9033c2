// The PDF paste converter under a display: the table read at opening and saved at every
// keystroke, "Paste converted" through the clipboard and the paste file, AutoTranslate, the
// table backup at the clock's time, and a paste file that cannot be written.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include "AuthoringFixtures.h"
#include "authoring/PdfConvert.h"
#include "authoring/PdfConvertDlg.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

using cp1255::W;

namespace {

class PdfConvertUi : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    work_ = userData_ + "/PdfConvert";
    plat::MakeFolders(work_);
    WriteBytes(program_ + "/PdfTranslate.cfg", W("#א=05d0\r\r\n#ב=05d1\r\r\n"));
    dlg_ = new PdfConvertDlg(nullptr, host_, work_, program_, userData_);
    dlg_->Show();
    dlg_->OnInitDialog();
  }
  void TearDown() override {
    dlg_->Destroy();
    wxtest::Pump(20);
    ToolTest::TearDown();
  }
  static void SetClipboard(const wxString& text) {
    if (wxTheClipboard->Open()) {
      if (text.empty()) wxTheClipboard->Clear();
      else wxTheClipboard->SetData(new wxTextDataObject(text));
      wxTheClipboard->Close();
    }
  }
  std::string Output() { return plat::FromWx(dlg_->OutputEdit()->GetValue()); }
  std::string Source() { return plat::FromWx(dlg_->SourceEdit()->GetValue()); }
  void AutoTranslate() {
    dlg_->AutoTranslateBox()->SetValue(true);
    dlg_->OnAutoTranslate();
  }
  std::string work_;
  PdfConvertDlg* dlg_ = nullptr;
};

TEST_F(PdfConvertUi, PastingConvertsTheClipboard) {
  EXPECT_EQ(plat::FromWx(dlg_->TableEdit()->GetValue()), W("#א=05d0\r\n#ב=05d1\r\n"));
  SetClipboard(wxString::FromUTF8("בא x"));
  AutoTranslate();
  dlg_->OnPasteConverted();
  EXPECT_EQ(ReadBytes(dlg_->PasteFilePath()), "_05d1_05d0 x\r\n");
  EXPECT_EQ(Source(), "_05d1_05d0 x\r\n");
  EXPECT_EQ(Output(), "x " + W("אב") + "\r\n");
  // An empty clipboard leaves the source as it was.
  SetClipboard({});
  dlg_->OnPasteConverted();
  EXPECT_EQ(Source(), "_05d1_05d0 x\r\n");
  EXPECT_EQ(ReadBytes(dlg_->PasteFilePath()), "<!--\r\n");
}

TEST_F(PdfConvertUi, AnUnwritablePasteFileIsReportedAndTheSourceStays) {
  dlg_->SourceEdit()->ChangeValue("kept");
  WriteBytes(dlg_->PasteFilePath(), "old paste\r\n");
  SetClipboard("new");
  {
    plat::FailingWrite fail;
    dlg_->OnPasteConverted();
  }
  EXPECT_EQ(Source(), "kept");
  EXPECT_EQ(host_.messages.size(), 1u);
  EXPECT_FALSE(plat::FileExists(dlg_->PasteFilePath()));
}

TEST_F(PdfConvertUi, EveryTableKeystrokeSavesAndTranslates) {
  AutoTranslate();
  dlg_->SourceEdit()->SetValue("_05d1_05d0");
  wxtest::Pump(20);
  EXPECT_EQ(Output(), W("אב") + "\r\n");
  // The editor types a new table: saved in the user-data folder, used at once.
  dlg_->TableEdit()->SetValue(plat::ToWx(W("#ג=05d0\n#ב=05d1\n")));
  EXPECT_EQ(ReadBytes(userData_ + "/PdfTranslate.cfg"), W("#ג=05d0\r\n#ב=05d1\r\n"));
  EXPECT_EQ(Output(), W("גב") + "\r\n");
  EXPECT_EQ(ReadBytes(program_ + "/PdfTranslate.cfg"), W("#א=05d0\r\r\n#ב=05d1\r\r\n"));
}

TEST_F(PdfConvertUi, TheTableBackupIsNamedByTheClock) {
  dlg_->TableEdit()->SetValue("#a=0041\n");
  dlg_->BackupTable();
  EXPECT_EQ(ReadBytes(work_ + "/backup_5f3a1b2c.txt"), "#a=0041\r\n");
  dlg_->OnExplore();
  EXPECT_EQ(host_.opened, std::vector<std::string>{work_});
}

}  // namespace
