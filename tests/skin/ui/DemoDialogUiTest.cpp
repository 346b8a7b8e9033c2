// The demonstration dialog as a window: what the window shows is the surface the skin drew, a
// skin file saved while the dialog is open is shown at once, and a nesting report comes after
// the paint, never from inside it. DI7_SKIN_DEMO_SHOT=<png> saves what the window shows.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "skin/WxSkinServices.h"
#include "skin/XDialog.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WxTestSupport.h"

namespace {

const std::string kFixtures = std::string(DI7_TEST_DATA) + "/../fixtures";

// Ignores a timeout, unlike a check, so each test has to test afterwards what it needs.
template <class Done>
void PumpUntil(Done done) {
  wxtest::WaitFor(done);
}

// The tests work on a copy because one of them rewrites the skin. The test's name and the process
// id keep the folders apart; the caller removes the folder.
std::string CopyFixtures(const char* name) {
  std::string root =
      plat::JoinPath(plat::SystemTempFolder(), std::string("skin_demo_") + name + "_" + std::to_string(::getpid()));
  plat::MakeFolders(root);
  for (const char* file : {"Demo.xdl", "button.bmp", "icon.bmp", "frame.bmp"}) {
    std::string bytes;
    plat::ReadFile(plat::JoinPath(kFixtures, file), bytes);
    plat::WriteFileAtomic(plat::JoinPath(root, file), bytes);
  }
  return root;
}

// Loads its skin when the init event arrives, which Show sends, so objects can be looked up only
// after Show. The path is kept as a member because the handler uses it after the constructor has
// returned.
class ShownDemo : public XDialog {
 public:
  explicit ShownDemo(std::string path) : XDialog(400, nullptr), path_(std::move(path)) {
    // Away from where the other display tests put their windows: the tests read the screen back.
    Create("Demonstration", wxPoint(790, 20), wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    SetClientSize(480, 360);
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent&) { InitXDialog(path_.c_str(), "Dialog", "", true, true, 400, ""); });
  }
  void OnCustomDraw(DibCanvas*) override { ++paints; }
  // Replaces the whole state of each object and skips names the skin does not have. Call it after
  // Show, then Refresh to have the states painted.
  void SetStates() {
    struct {
      const char* name;
      std::uint32_t bits;
    } states[] = {{"Dialog.Tools.Open.ToolButton", StateHover},
                  {"Dialog.Tools.Save.ToolButton", StatePressed},
                  {"Dialog.Tools.Print.ToolButton", StateDisabled},
                  {"Dialog.List.Row2", StateChecked},
                  {"Dialog.List.Row4", StateHover},
                  {"Dialog.Options.Check1", StateChecked}};
    for (const auto& s : states)
      if (XDialogObject* o = FindObject(s.name, true)) o->ObjState = s.bits;
  }
  // Reads the pixels back from the screen, not from the skin's surface, so a window lying over the
  // dialog shows up in the result. The inner block releases the bitmap before it is converted.
  wxImage Shot() {
    wxClientDC client(this);
    wxSize size = GetClientSize();
    wxBitmap shot(size.x, size.y, 24);
    {
      wxMemoryDC mem(shot);
      mem.Blit(0, 0, size.x, size.y, &client, 0, 0);
    }
    return shot.ConvertToImage();
  }
  int paints = 0;

 private:
  std::string path_;
};

TEST(DemoWindow, ShowsTheSurfaceTheSkinDrew) {
  std::string root = CopyFixtures("shows");
  {
    ShownDemo dlg(plat::JoinPath(root, "Demo.xdl"));
    dlg.Show();
    dlg.SetStates();
    dlg.Refresh();
    PumpUntil([&] { return dlg.paints > 0; });
    ASSERT_GT(dlg.paints, 0);
    // The same dialog drawn off-screen, text included.
    DibCanvas surface;
    ASSERT_TRUE(dlg.PaintToCanvas(surface, 480, 360, nullptr, nullptr));
    // Counts the pixels where the largest difference among red, green and blue is above 8, which
    // lets small rounding through. The limit used below is 480 * 360 / 200 = 864 pixels, half a
    // percent of the area.
    auto differing = [&](const wxImage& img) {
      int n = 0;
      for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x) {
          COLORREF p = surface.GetPixel(x, y);
          int d = std::max({std::abs(img.GetRed(x, y) - GetRValue(p)), std::abs(img.GetGreen(x, y) - GetGValue(p)),
                            std::abs(img.GetBlue(x, y) - GetBValue(p))});
          n += d > 8;
        }
      return n;
    };
    // Other windows of a busy display may lie over it for a moment.
    wxImage img;
    // Repaints and compares until the picture matches or the time is up. The last image is kept
    // after the loop, so a timeout is reported by the check below and not here.
    for (wxStopWatch drawing;;) {
      dlg.Refresh();
      dlg.Update();
      wxTheApp->Yield(true);
      img = dlg.Shot();
      if (differing(img) < 480 * 360 / 200 || drawing.Time() > wxtest::Slowed(20000)) break;
      wxMilliSleep(100);
    }
    // Saved before the check, so a picture is there to look at when the comparison fails.
    if (const char* out = std::getenv("DI7_SKIN_DEMO_SHOT")) img.SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
    EXPECT_LT(differing(img), 480 * 360 / 200);
    // The title's text was drawn (dark letters on the light title bar).
    int dark = 0;
    for (int x = 18; x < 160; ++x)
      for (int y = 10; y < 38; ++y) dark += img.GetRed(x, y) < 90 && img.GetBlue(x, y) < 120;
    EXPECT_GT(dark, 20);
    dlg.Destroy();
  }
  testfs::RemoveTree(root);
}

TEST(DemoWindow, SkinSavedWhileOpenIsShownWithinTicks) {
  std::string root = CopyFixtures("reload");
  {
    ShownDemo dlg(plat::JoinPath(root, "Demo.xdl"));
    dlg.Show();
    PumpUntil([&] { return dlg.paints > 0; });
    std::string xdl;
    ASSERT_TRUE(plat::ReadFile(plat::JoinPath(root, "Demo.xdl"), xdl));
    // Both the old and the new text are 18 characters long, so the replacement leaves the rest of
    // the file where it was.
    std::size_t at = xdl.find("BgColor1=70,90,140");
    ASSERT_NE(at, std::string::npos);
    xdl.replace(at, 18, "BgColor1=250,20,20");
    // Sets the save apart in time from the copy made at the start of the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(root, "Demo.xdl"), xdl));
    // The test asks for no repaint: the dialog has to notice the saved file and redraw by itself.
    // Red at 2,2 must rise above 200, where the old colour's red is 70 and the new one's 250.
    PumpUntil([&] {
      wxImage img = dlg.Shot();
      return img.GetRed(2, 2) > 200;
    });
    wxImage img = dlg.Shot();
    EXPECT_GT(img.GetRed(2, 2), 200);
    EXPECT_LT(img.GetGreen(2, 2), 60);
    dlg.Destroy();
  }
  testfs::RemoveTree(root);
}

TEST(DemoWindow, NestingTooDeepIsReportedAfterThePaintOnce) {
  std::string root = plat::JoinPath(plat::SystemTempFolder(), "skin_demo_nest_" + std::to_string(::getpid()));
  plat::MakeFolders(root);
  // The type Loop names itself as its indirect type, so resolving the son never comes to an end
  // without a depth limit.
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(root, "Nest.xdl"),
                                    "[Dialog]\nBgFillMode=-1\n[Dialog_Son1]\nName=Loop\nType=Loop\nLocation=0,0,20,20\n"
                                    "[Loop]\nIndirectType=Loop\n"));
  int shown = 0;
  bool insidePaint = false;
  // Takes the place of the message box, so the test does not stop for a click. It refers to
  // locals, so the previous handler is put back before they go out of scope.
  UserMessageHandler previous = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    ++shown;
    EXPECT_FALSE(insidePaint);
    // The first 26 characters are the fixed heading with its line break; what follows is left
    // open.
    EXPECT_EQ(text.substr(0, 26), "XDialog nesting too deep:\n");
    return 1;
  });
  {
    ShownDemo dlg(plat::JoinPath(root, "Nest.xdl"));
    // Runs before the dialog's own paint; the reset is queued ahead of anything that paint queues.
    dlg.Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
      // Handlers bound later run first, so the flag is up before the skin paints, and Skip passes
      // the event on. A report made straight from the paint would find the flag still set; one
      // queued by the paint runs after the reset.
      insidePaint = true;
      dlg.CallAfter([&] { insidePaint = false; });
      e.Skip();
    });
    dlg.Show();
    PumpUntil([&] { return shown > 0; });
    insidePaint = false;
    // A second paint meets the same loop again. About 200 milliseconds of events leave time for
    // another report, and the count must still be 1.
    dlg.Refresh();
    for (int i = 0; i < 20; ++i) {
      wxTheApp->Yield(true);
      wxMilliSleep(10);
    }
    EXPECT_EQ(shown, 1);
    dlg.Destroy();
  }
  SetUserMessageHandler(previous);
  testfs::RemoveTree(root);
}

}  // namespace
