// Skinned dialogs answer real mouse input sent to the display with xdotool: hover and press on
// the demonstration dialog's tool buttons, and a splitter dragged between two panes; the child
// form of the skinned window (a panel inside another window) paints and answers the same way.
// DI7_SKIN_MOUSE_SHOTS=<folder> saves screenshots before and after each step.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "platform/Files.h"
#include "skin/XDialog.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Drives windows built by MouseDialog and MousePanel with pointer moves and button presses that
// xdotool sends to the display, then reads back the skin objects' state, sizes and colours. Each
// test puts its skin file into a temporary folder, shows the window and waits for the first custom
// paint before it looks up objects by dotted path, because their rectangles are used to aim the
// pointer. Input arrives asynchronously, so hover, press and capture changes are awaited by
// running the event loop until they hold. At the end the window is destroyed before its folder is
// removed.
const std::string kFixtures = std::string(DI7_TEST_DATA) + "/../fixtures";

template <class Done>
bool PumpUntil(Done done) {
  return wxtest::WaitFor(done);
}

using wxtest::Pump;

// The shell splits args into words, and the call blocks until xdotool has ended. The window reacts
// only once the event loop runs again, so a move or press is followed by a pump or a wait.
bool Xdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

// Does nothing unless the variable is set. The capture is of the whole display, and a failure to
// write it is silent, so it cannot change a test's result.
void Shot(const char* name) {
  const char* folder = std::getenv("DI7_SKIN_MOUSE_SHOTS");
  if (!folder) return;
  std::string cmd = std::string("import -window root '") + folder + "/" + name + ".png' >/dev/null 2>&1";
  (void)std::system(cmd.c_str());
}

// The process id keeps parallel runs apart, and the name keeps apart the tests of one process.
std::string TempRoot(const char* name) {
  std::string root =
      plat::JoinPath(plat::SystemTempFolder(), std::string("skin_mouse_") + name + "_" + std::to_string(::getpid()));
  plat::MakeFolders(root);
  return root;
}

class MouseDialog : public XDialog {
 public:
  MouseDialog(std::string path, wxSize client) : XDialog(400, nullptr), path_(std::move(path)) {
    Create("Mouse", wxPoint(40, 40), wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    // The size is that of the client area because the tests aim in client coordinates; a size with
    // the title bar and borders would shift the layout they count on.
    SetClientSize(client);
    // The skin is loaded when the init-dialog event comes as the window is shown, by which time
    // the client size is already set.
    Bind(wxEVT_INIT_DIALOG,
         [this](wxInitDialogEvent&) { InitXDialog(path_.c_str(), "Dialog", "", true, true, 400, ""); });
  }
  void OnXDialogEvent(XDialogEvent* e) override {
    // Other event codes are dropped. Paths are kept in order of arrival, so a test can check both
    // which object was activated and how often.
    if (e->code == XDialogEvent::kActivated && e->object) activated.push_back(e->object->ObjPath);
  }
  // Draws nothing of its own; the count tells the tests that the skin has been painted at least
  // once.
  void OnCustomDraw(DibCanvas*) override { ++paints; }
  // Moves the pointer to a point of the client area.
  void MoveTo(int x, int y) {
    // xdotool takes absolute screen coordinates, while the rectangles of skin objects are in
    // client coordinates.
    wxPoint s = ClientToScreen(wxPoint(x, y));
    Xdo("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y));
  }
  std::vector<std::string> activated;
  int paints = 0;

 private:
  std::string path_;
};

TEST(SkinMouse, DemonstrationButtonsHoverPressAndActivate) {
  std::string root = TempRoot("demo");
  // The dialog works on copies in the test's own folder, which leaves the fixtures untouched.
  for (const char* file : {"Demo.xdl", "button.bmp", "icon.bmp", "frame.bmp"}) {
    std::string bytes;
    plat::ReadFile(plat::JoinPath(kFixtures, file), bytes);
    plat::WriteFileAtomic(plat::JoinPath(root, file), bytes);
  }
  {
    MouseDialog dlg(plat::JoinPath(root, "Demo.xdl"), wxSize(480, 360));
    dlg.Show();
    dlg.Raise();
    ASSERT_TRUE(PumpUntil([&] { return dlg.paints > 0; }));
    XDialogObject* open = dlg.FindObject("Dialog.Tools.Open.ToolButton", false);
    ASSERT_NE(open, nullptr);
    // The rectangle is used below to aim the pointer, so the object must have been given its place
    // first.
    ASSERT_TRUE(open->IsPlaced());
    const int cx = (open->rect.left + open->rect.right) / 2, cy = (open->rect.top + open->rect.bottom) / 2;
    // Parks the pointer at a fixed point, so that the first picture does not depend on where an
    // earlier test left it.
    dlg.MoveTo(5, 200);
    Pump(100);
    Shot("demo-before");
    dlg.MoveTo(cx, cy);
    EXPECT_TRUE(PumpUntil([&] { return (open->ObjState & StateHover) != 0; }));
    Pump(100);
    Shot("demo-hover");
    // Press and release are sent separately so that the pressed state can be seen between them.
    Xdo("mousedown 1");
    EXPECT_TRUE(PumpUntil([&] { return (open->ObjState & StatePressed) != 0; }));
    Pump(100);
    Shot("demo-pressed");
    Xdo("mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return !dlg.activated.empty(); }));
    // The whole list is compared, so a second activation, or one of another object, fails as well.
    EXPECT_EQ(dlg.activated, std::vector<std::string>{"Dialog.Tools.Open.ToolButton"});
    // There is no wait of its own here: the release must have cleared the pressed state by the
    // time the activation was seen.
    EXPECT_FALSE(open->ObjState & StatePressed);
    // Leaving the window clears the hover.
    const wxPoint outside = dlg.GetScreenRect().GetBottomRight() + wxPoint(100, 100);
    // The point is already in screen coordinates and lies 100 pixels beyond the corner of the
    // outer frame, so MoveTo, which converts from the client area, is not used.
    Xdo("mousemove " + std::to_string(outside.x) + " " + std::to_string(outside.y));
    EXPECT_TRUE(PumpUntil([&] { return !(open->ObjState & StateHover); }));
    Shot("demo-after");
    dlg.Destroy();
  }
  testfs::RemoveTree(root);
}

// A printf format whose one %d receives CascadeSpecialBits; a literal percent sign would have to
// be doubled. The left pane starts at 150 and the splitter is 6 wide, so the splitter covers 150
// to 156 and the right pane takes what remains. Both background colours of a pane are equal, which
// gives a sampled pixel one expected value.
const char* kPanes =
    "[General]\nEraseColor=200,200,210\nCornerSize=0\n"
    "[Dialog]\nBgFillMode=1\nBgColor1=230,230,230\nBgColor2=230,230,230\n"
    "[Dialog_Son1]\nName=Panes\nType=Panes\nLocation=0,0,0*,0*\n"
    "[Panes]\nCascadeSonsDirection=1\nCascadeSpecialBits=%d\n"
    "[Panes_Son1]\nName=Left\nType=LeftPane\n"
    "[Panes_Son2]\nName=Split\nType=Splitter\n"
    "[Panes_Son3]\nName=Right\nType=RightPane\n"
    "[LeftPane]\nCascadeSize=150,50,300\nBgFillMode=1\nBgColor1=200,60,60\nBgColor2=200,60,60\n"
    "[Splitter]\nObjType=5\nEnableSensor=1\nCascadeSize=6\nBgFillMode=1\nBgColor1=40,40,40\nBgColor2=40,40,40\n"
    "[RightPane]\nBgFillMode=1\nBgColor1=60,60,200\nBgColor2=60,60,200\n";

TEST(SkinMouse, SplitterDragResizesTheRowWithinItsLimits) {
  // The same drags run with CascadeSpecialBits 1 and 0, and both must end at the same sizes.
  for (int live : {1, 0}) {
    std::string root = TempRoot(live ? "live" : "band");
    char xdl[2048];
    std::snprintf(xdl, sizeof xdl, kPanes, live);
    ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(root, "Panes.xdl"), xdl));
    {
      MouseDialog dlg(plat::JoinPath(root, "Panes.xdl"), wxSize(500, 200));
      dlg.Show();
      dlg.Raise();
      ASSERT_TRUE(PumpUntil([&] { return dlg.paints > 0; }));
      XDialogObject* left = dlg.FindObject("Dialog.Panes.Left", false);
      XDialogObject* split = dlg.FindObject("Dialog.Panes.Split", false);
      ASSERT_NE(left, nullptr);
      ASSERT_NE(split, nullptr);
      ASSERT_TRUE(split->IsPlaced());
      const int sx = (split->rect.left + split->rect.right) / 2;
      const std::string tag = live ? "live" : "band";
      Shot(("split-" + tag + "-before").c_str());
      dlg.MoveTo(sx, 100);
      Pump(50);
      Xdo("mousedown 1");
      // The moves must wait for the capture; motion handled before the press would not count as a
      // drag.
      EXPECT_TRUE(PumpUntil([&] { return dlg.CapturedObject() == split; }));
      // Five positions, from sx to sx + 80, with a pump after each so that the window sees a
      // gradual drag and not one jump.
      for (int x = sx; x <= sx + 80; x += 20) {
        dlg.MoveTo(x, 100);
        Pump(30);
      }
      Pump(100);
      Shot(("split-" + tag + "-dragging").c_str());
      Xdo("mouseup 1");
      EXPECT_TRUE(PumpUntil([&] { return dlg.CapturedObject() == nullptr; }));
      Pump(100);
      // The pane started at 150 and the pointer went 80 to the right, so about 230 is expected,
      // with leeway of 15 below and 5 above.
      EXPECT_GE(left->cascadeSize, 215);
      EXPECT_LE(left->cascadeSize, 235);
      Shot(("split-" + tag + "-after").c_str());
      // Far to the right: the row stops at its maximum of 300.
      const int sx2 = (split->rect.left + split->rect.right) / 2;
      dlg.MoveTo(sx2, 100);
      Pump(50);
      Xdo("mousedown 1");
      EXPECT_TRUE(PumpUntil([&] { return dlg.CapturedObject() == split; }));
      // From a splitter middle near 233 this is a move of about 257, which without a limit would
      // make the pane about 487 wide. The point still lies inside the 500 wide client area.
      dlg.MoveTo(490, 100);
      Pump(50);
      Xdo("mouseup 1");
      EXPECT_TRUE(PumpUntil([&] { return dlg.CapturedObject() == nullptr; }));
      EXPECT_EQ(left->cascadeSize, 300);
      dlg.Destroy();
    }
    testfs::RemoveTree(root);
  }
}

// The child form: the same skin in a panel that lies inside a frame.
class MousePanel : public XDialogPanel {
 public:
  MousePanel(wxWindow* parent, std::string path, wxPoint pos, wxSize size)
      : XDialogPanel(401, parent), path_(std::move(path)) {
    Create(pos, size);
  }
  // Called by the test itself once the frame is shown, since this class binds no init-dialog
  // handler.
  void Init() { InitXDialog(path_.c_str(), "Dialog", "", true, true, 401, ""); }
  void OnCustomDraw(DibCanvas*) override { ++paints; }
  void MoveTo(int x, int y) {
    wxPoint s = ClientToScreen(wxPoint(x, y));
    Xdo("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y));
  }
  // The colour of a point of the panel as it is on the screen.
  wxColour ShownColour(int x, int y) {
    wxClientDC client(this);
    wxBitmap one(1, 1, 24);
    {
      // The inner scope ends the memory DC, which releases the bitmap before it is converted.
      wxMemoryDC mem(one);
      mem.Blit(0, 0, 1, 1, &client, x, y);
    }
    wxImage img = one.ConvertToImage();
    return wxColour(img.GetRed(0, 0), img.GetGreen(0, 0), img.GetBlue(0, 0));
  }
  int paints = 0;

 private:
  std::string path_;
};

TEST(SkinMouse, TheChildFormPaintsItsSkinAndAnswersTheMouseInsideItsParent) {
  std::string root = TempRoot("panel");
  char xdl[2048];
  std::snprintf(xdl, sizeof xdl, kPanes, 1);
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(root, "Panes.xdl"), xdl));
  {
    // The frame owns the host panel and the skinned panel inside it, so they are never deleted
    // here, and their pointers are dead once the frame is destroyed.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(20, 20), wxSize(700, 420));
    // The frame's one child fills it; the skinned panel lies where it is put in that child.
    auto* host = new wxPanel(frame);
    auto* panel = new MousePanel(host, plat::JoinPath(root, "Panes.xdl"), wxPoint(60, 50), wxSize(500, 200));
    frame->Show();
    frame->Raise();
    panel->Init();
    EXPECT_FALSE(panel->IsTopLevel());
    EXPECT_EQ(panel->GetParent(), host);
    EXPECT_TRUE(panel->IsDialogTimerRunning(XDialogCore::kSkinTimerId));
    ASSERT_TRUE(PumpUntil([&] { return panel->paints > 0; }));
    // Its place is within its parent, where it was put.
    EXPECT_EQ(panel->GetPosition(), wxPoint(60, 50));
    XDialogObject* left = panel->FindObject("Dialog.Panes.Left", false);
    XDialogObject* split = panel->FindObject("Dialog.Panes.Split", false);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(split->IsPlaced());
    // Refresh marks the panel and Update paints it at once; the pump then lets the display catch
    // up before pixels are read from it.
    panel->Refresh();
    panel->Update();
    Pump(50);
    Shot("panel-before");
    // x = 50 lies in the left pane (0 to 150) and x = 450 well to the right of the splitter.
    EXPECT_EQ(panel->ShownColour(50, 100), wxColour(200, 60, 60));
    EXPECT_EQ(panel->ShownColour(450, 100), wxColour(60, 60, 200));
    // The splitter is dragged as in the dialog: the mouse is captured by the panel.
    const int sx = (split->rect.left + split->rect.right) / 2;
    panel->MoveTo(sx, 100);
    Pump(50);
    Xdo("mousedown 1");
    EXPECT_TRUE(PumpUntil([&] { return panel->CapturedObject() == split; }));
    for (int x = sx; x <= sx + 80; x += 20) {
      panel->MoveTo(x, 100);
      Pump(30);
    }
    Xdo("mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return panel->CapturedObject() == nullptr; }));
    Pump(100);
    EXPECT_GE(left->cascadeSize, 215);
    EXPECT_LE(left->cascadeSize, 235);
    Shot("panel-after");
    // A size in percent is of the parent's client area, the panel centred in it.
    panel->SetDialogSize(-50, -50);
    wxSize client = host->GetClientSize();
    EXPECT_EQ(panel->GetSize(), wxSize(client.x / 2, client.y / 2));
    EXPECT_EQ(panel->GetPosition(), wxPoint(client.x / 2 - client.x / 4, client.y / 2 - client.y / 4));
    frame->Destroy();
    // Destroying a top-level window is deferred, so the loop runs once more to delete it before
    // the folder goes.
    Pump(50);
  }
  testfs::RemoveTree(root);
}

}  // namespace
