// The skinned dialog as a window, text drawn through wx onto the surface, and pictures decoded by
// wx's image handlers. These need a display (Xvfb).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "skin/WxSkinServices.h"
#include "skin/XDialog.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Draws text and pictures onto a DibCanvas and checks the pixels, then builds dialogs in code or
// from XRC and checks them through the skin's control interface and through the screen. The text
// and picture tests call InstallWxSkinServices before they use fonts or load images. The dialog
// tests run in SkinWindow, which points the static paths of XDialogCore at a temporary folder
// before a dialog is initialised and resets them afterwards. DemoDialog records events and custom
// paints, so a test can run the event loop until one has arrived.
std::string TempRoot(const char* name) {
  std::string root =
      plat::JoinPath(plat::SystemTempFolder(), std::string("skin_ui_") + name + "_" + std::to_string(::getpid()));
  plat::MakeFolders(root);
  return root;
}

// Runs the event loop until done() (the check after it tells a state that never came).
template <class Done>
void PumpUntil(Done done) {
  wxtest::WaitFor(done);
}

// Compares channel by channel because smoothed glyph edges blend with the background. For RGB(0,
// 0, 255) and a tolerance of 40, RGB(40, 40, 215) counts and RGB(41, 0, 255) does not.
int CountNear(const DibCanvas& c, COLORREF colour, int tolerance) {
  int n = 0;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      COLORREF p = c.GetPixel(x, y);
      n += std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
           std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
           std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance;
    }
  return n;
}

TEST(SkinText, DrawsHebrewAndLatinTextOntoTheSurfaceWithinItsClip) {
  InstallWxSkinServices();
  FontCache fonts;
  const SkinFont* font = fonts.GetFont("Ariel", true, false, false, 24);
  DibCanvas c;
  ASSERT_TRUE(c.Create(200, 60, RGB(255, 255, 255)));
  c.SelectFont(font);
  c.SetTextColor(RGB(0, 0, 255));
  c.SetBkMode(kTransparent);
  // The clip covers the left half of the 200 wide canvas, so columns from 100 on must keep their
  // white fill whatever the length of the text.
  c.IntersectClipRect(0, 0, 100, 60);
  ASSERT_TRUE(c.TextOut(4, 4, cp1255::W("שלום abc")));
  // Only a lower bound, since the exact number of coloured pixels depends on the fonts installed.
  EXPECT_GT(CountNear(c, RGB(0, 0, 255), 40), 20);
  if (const char* out = std::getenv("DI7_SKIN_TEXT_SHOT"))
    CanvasToBitmap(c, XRect{0, 0, 200, 60}).SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
  // ASSERT stops at the first stray pixel; EXPECT could report up to 6000 of them (60 rows of 100
  // columns).
  for (int y = 0; y < 60; ++y)
    for (int x = 100; x < 200; ++x) ASSERT_EQ(c.GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
  // The cell of a positive height is about that height.
  XSize size = c.GetTextExtent("Xg");
  // The font was asked for with height 24, and four pixels either way are allowed.
  EXPECT_GE(size.cy, 20);
  EXPECT_LE(size.cy, 28);
  // Right alignment puts the text left of the anchor.
  DibCanvas r;
  ASSERT_TRUE(r.Create(200, 40, RGB(255, 255, 255)));
  r.SelectFont(font);
  r.SetBkMode(kTransparent);
  r.SetTextAlign(kTaRight);
  r.TextOut(100, 5, "abc");
  // Any pixel that is not white counts, faint edge pixels included, so not even a smoothed edge
  // may reach column 100.
  int left = 0, right = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (r.GetPixel(x, y) != RGB(255, 255, 255)) (x < 100 ? left : right)++;
  EXPECT_GT(left, 10);
  EXPECT_EQ(right, 0);
}

TEST(SkinPictures, OtherFormatsThroughWxAndScaled) {
  InstallWxSkinServices();
  std::string root = TempRoot("pictures");
  wxImage img(4, 2);
  // The left two columns are red and the right two blue, so a picture that is mirrored or not
  // stretched shows up in the corner checks.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) img.SetRGB(x, y, x < 2 ? 255 : 0, 0, x < 2 ? 0 : 255);
  std::string png = plat::JoinPath(root, "two.png");
  ASSERT_TRUE(img.SaveFile(wxString::FromUTF8(png.c_str()), wxBITMAP_TYPE_PNG));
  DibCanvas c;
  // The fill is neither red nor blue, so a pixel the picture did not reach cannot pass for one of
  // its own.
  ASSERT_TRUE(c.Create(8, 4, RGB(1, 1, 1)));
  // Each source pixel is doubled both ways: corner (0, 0) comes from source (0, 0), which is red,
  // and (7, 3) from source (3, 1), which is blue.
  ASSERT_TRUE(c.LoadImageFile(png, 8, 4));
  EXPECT_EQ(c.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(c.GetPixel(7, 3), RGB(0, 0, 255));
  std::string jpg = plat::JoinPath(root, "two.jpg");
  ASSERT_TRUE(img.SaveFile(wxString::FromUTF8(jpg.c_str()), wxBITMAP_TYPE_JPEG));
  DibCanvas j;
  ASSERT_TRUE(j.Create(4, 2, RGB(1, 1, 1)));
  ASSERT_TRUE(j.LoadImageFile(jpg, 0, 0));
  // JPEG is lossy and blurs the border between the colours, so red is only required to be strong;
  // the fill would give 1.
  EXPECT_GT(GetRValue(j.GetPixel(0, 0)), 150);
  EXPECT_FALSE(j.LoadImageFile(plat::JoinPath(root, "missing.jpg"), 4, 2));
  std::string junk = plat::JoinPath(root, "junk.gif");
  // The file starts with a GIF signature but holds no valid picture, so recognising the format is
  // not enough and the decoder itself has to report the failure.
  ASSERT_TRUE(plat::WriteFileAtomic(junk, "GIF89a but not really"));
  EXPECT_FALSE(j.LoadImageFile(junk, 4, 2));
  testfs::RemoveTree(root);
}

// A skinned dialog with a few controls, drawing a mark of its own over the skin.
class DemoDialog : public XDialog {
 public:
  explicit DemoDialog(const char* xdlName) : XDialog(200, nullptr), name_(xdlName) {
    Create("Skin", wxDefaultPosition, wxSize(320, 200));
    // The static texts are mixed with the button and the edit field on purpose of the numbering
    // check: one, two and three must become 30000, 30001 and 30002, with no number used up by the
    // controls between them.
    new wxStaticText(this, wxID_ANY, "one", wxPoint(10, 10));
    new wxButton(this, 1001, "OK", wxPoint(10, 40));
    new wxStaticText(this, wxID_ANY, "two", wxPoint(10, 80));
    new wxTextCtrl(this, 1002, "text", wxPoint(100, 40));
    new wxStaticText(this, wxID_ANY, "three", wxPoint(10, 110));
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent&) { InitXDialog(name_.c_str(), "Dialog", "Galery.xdl", true, false, 200, ""); });
  }
  void OnXDialogEvent(XDialogEvent* e) override { events.push_back(e->code); }
  void OnCustomDraw(DibCanvas* dc) override {
    ++customDraws;
    // Covers x from 20 to 79 and y from 150 to 169, below the controls; the paint test samples
    // (30, 160) inside it.
    dc->FillSolidRect(20, 150, 60, 20, RGB(200, 30, 30));
  }
  std::vector<int> events;
  int customDraws = 0;

 private:
  std::string name_;
};

// The program path and skin folders belong to XDialogCore as a whole and not to one dialog, so
// they must be set before a dialog is initialised and reset before another test runs.
class SkinWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name goes into the folder name, which keeps the fixture's tests apart.
    root_ = TempRoot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    XDialogCore::SetProgramPath(plat::JoinPath(root_, "di7"));
    XDialogCore::SetSkinFolders(plat::JoinPath(root_, "di7_XDL"), "");
  }
  void TearDown() override {
    testfs::RemoveTree(root_);
    XDialogCore::SetSkinFolders("", "");
    XDialogCore::SetProgramPath("");
  }
  std::string root_;
};

TEST_F(SkinWindow, InitialisingNumbersStaticsCreatesTheSkinAndTicks) {
  DemoDialog dlg("DemoDlg");
  // Sends the init-dialog event without showing the window, so everything up to the timer check
  // works on a hidden dialog.
  dlg.InitDialog();
  // Unnamed statics are numbered in window order; named controls keep their ids.
  std::vector<int> ids;
  for (wxWindow* child : dlg.GetChildren())
    if (dynamic_cast<wxStaticText*>(child)) ids.push_back(child->GetId());
  EXPECT_EQ(ids, (std::vector<int>{30000, 30001, 30002}));
  EXPECT_NE(dlg.FindWindow(1001), nullptr);
  // The folder held no skin file, so initialising the dialog has created this one under the name
  // it was given.
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(root_, "di7_XDL/DemoDlg.xdl")));
  // 200 is the number passed to the XDialog constructor and 320 the width passed to Create.
  EXPECT_STREQ(dlg.Content().GetString("General", "DlgResourceId"), "200");
  EXPECT_STREQ(dlg.Content().GetString("General", "DialogWidth"), "320");
  // Controls are reached by id through the skin's control interface.
  XDialogControl* edit = dlg.FindDialogItem(1002);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetKind(), XDialogControl::Kind::Edit);
  EXPECT_EQ(edit->GetText(), "text");
  edit->SetText(cp1255::W("טקסט"));
  EXPECT_EQ(edit->GetText(), cp1255::W("טקסט"));
  XDialogControl* ok = dlg.FindDialogItem(1001);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetKind(), XDialogControl::Kind::PushButton);
  int clicks = 0;
  dlg.Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1001; }, 1001);
  // The count is read straight afterwards with no pump between, so Click must deliver the button
  // event before it returns.
  ok->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dlg.FindDialogItem(4242), nullptr);
  XDialogControl* label = dlg.FindDialogItem(30001);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "two");
  // The skin timer runs and raises the tick event.
  EXPECT_TRUE(dlg.IsDialogTimerRunning(XDialogCore::kSkinTimerId));
  PumpUntil([&] { return !dlg.events.empty(); });
  // PumpUntil gives no result here, and front() on an empty vector is undefined, so the list is
  // checked first.
  ASSERT_FALSE(dlg.events.empty());
  EXPECT_EQ(dlg.events.front(), XDialogEvent::kTick);
  dlg.Destroy();
}

TEST_F(SkinWindow, ThePaintShowsTheSurfaceInTheEraseColour) {
  // The skin file has to be in place before Show, which triggers the initialisation that reads it.
  plat::MakeFolders(plat::JoinPath(root_, "di7_XDL"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(root_, "di7_XDL/PaintDlg.xdl"),
                                    "[General]\r\nEraseColor=40,90,160\r\n[Dialog]\r\n"));
  DemoDialog dlg("PaintDlg");
  dlg.Show();
  PumpUntil([&] { return dlg.customDraws > 0; });
  ASSERT_GT(dlg.customDraws, 0);
  EXPECT_EQ(dlg.Settings().eraseColor, RGB(40, 90, 160));
  // Forces a complete repaint and lets pending events through, so that the screen holds the final
  // picture before it is copied.
  dlg.Refresh();
  dlg.Update();
  wxTheApp->Yield(true);
  // Read the window back from the screen.
  wxClientDC client(&dlg);
  wxSize size = dlg.GetClientSize();
  wxBitmap shot(size.x, size.y, 24);
  {
    // The memory DC must be gone before the bitmap it holds is converted, hence the inner scope.
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, size.x, size.y, &client, 0, 0);
  }
  wxImage img = shot.ConvertToImage();
  // Away from the controls the face is the erase colour; the dialog's own mark is drawn over it.
  EXPECT_EQ(img.GetRed(300, 180), 40);
  EXPECT_EQ(img.GetGreen(300, 180), 90);
  EXPECT_EQ(img.GetBlue(300, 180), 160);
  EXPECT_EQ(img.GetRed(30, 160), 200);
  EXPECT_EQ(img.GetGreen(30, 160), 30);
  if (const char* out = std::getenv("DI7_SKIN_SHOT")) img.SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
  dlg.Destroy();
}

// A dialog laid out in an XRC file: controls named by number carry that id, unnamed static
// texts are numbered from 30000.
class ResourceDialog : public XDialog {
 public:
  // Creates no window yet; CreateFromResource does that from the XRC description.
  ResourceDialog() : XDialog(300, nullptr) {}
};

TEST_F(SkinWindow, ADialogFromAnXrcFileKeepsTheNumericIds) {
  std::string xrc = plat::JoinPath(root_, "test.xrc");
  ASSERT_TRUE(plat::WriteFileAtomic(xrc, R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="IDD_TEST">
    <title>Test</title>
    <size>300,200</size>
    <object class="wxStaticText"><label>first</label><pos>10,10</pos></object>
    <object class="wxButton" name="1001"><label>OK</label><pos>10,40</pos></object>
    <object class="wxCheckBox" name="1003"><label>check</label><pos>10,80</pos></object>
    <object class="wxStaticText"><label>second</label><pos>10,120</pos></object>
  </object>
</resource>
)"));
  // The handlers turn the XRC classes into controls, so they must be registered before the dialog
  // is created from the file.
  wxXmlResource::Get()->InitAllHandlers();
  ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(xrc.c_str())));
  ResourceDialog dlg;
  ASSERT_TRUE(dlg.CreateFromResource("IDD_TEST"));
  // Called directly because this class binds no init-dialog handler. The static texts get their
  // numbers here: first becomes 30000 and second 30001, although a button and a check box stand
  // between them.
  dlg.InitXDialog("ResourceDlg", "Dialog", "Galery.xdl", true, false, 300, "");
  EXPECT_NE(dlg.FindWindow(1001), nullptr);
  EXPECT_NE(dlg.FindWindow(1003), nullptr);
  ASSERT_NE(dlg.FindDialogItem(30000), nullptr);
  EXPECT_EQ(dlg.FindDialogItem(30000)->GetText(), "first");
  EXPECT_EQ(dlg.FindDialogItem(30001)->GetText(), "second");
  XDialogControl* check = dlg.FindDialogItem(1003);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetKind(), XDialogControl::Kind::CheckBox);
  // The box starts unchecked, so one click must leave it checked.
  check->Click();
  EXPECT_TRUE(check->GetCheck());
  // wxXmlResource::Get() is shared by the whole process; unloading keeps this dialog out of later
  // tests and comes before TearDown deletes the file.
  wxXmlResource::Get()->Unload(wxString::FromUTF8(xrc.c_str()));
  dlg.Destroy();
}

}  // namespace
