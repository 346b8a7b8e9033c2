// The window chrome on the screen: the demonstration window with the toolbar pictures copied
// beside the program, the panel window following its parent, splitter drags, cursors and
// caption double-clicks through synthesised mouse events, caption text with its shadow, and
// the bitmap buttons' commands. DI7_CHROME_SHOTS=<folder> saves a screenshot.
#include <gtest/gtest.h>

#include <wx/app.h>

#include <cstdlib>
#include <set>

#include "DemoWindow.h"
#include "foundation/draw/DrawUtils.h"
#include "skin/WxSkinServices.h"
#include "tests/support/WxTestSupport.h"

namespace replacer::test {
namespace {

// Drives the splitter window, its captions and the bitmap buttons with mouse events made in the
// process, then checks state, window positions and pixels. Send hands each event straight to the
// window's handler, so its direct effects can be checked as soon as it returns, while the placing
// of hosted windows is checked after pumping the event loop. Every motion event reports the left
// button as down, even a plain hover, so only a preceding press makes it a drag. Two fixtures
// build a new frame for each test; the caption test needs none and reads the drawn surface of the
// splitter core.
void Send(wxWindow* w, wxEventType type, int x, int y) {
  wxMouseEvent e(type);
  e.m_x = x;
  e.m_y = y;
  e.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || (type == wxEVT_MOTION);
  e.SetEventObject(w);
  e.SetId(w->GetId());
  w->GetEventHandler()->ProcessEvent(e);
}

struct Demo : ::testing::Test {
  DemoWindow* frame = nullptr;
  void SetUp() override {
    frame = new DemoWindow(REPLACER_DIR);
    frame->Show();
    // 48 is the top margin that DemoWindow gives the split, so reaching it shows that the layout
    // has run. If this fails the test body is skipped, but TearDown still runs.
    ASSERT_TRUE(wxtest::WaitFor([&] { return frame->split->GetPosition().y == 48; }));
    wxtest::Pump(100);
  }
  void TearDown() override {
    frame->Destroy();
    // Destroy on a top-level window only queues it for deletion; pumping lets that happen before
    // the next test builds its own frame.
    wxtest::Pump(50);
  }
  // The id must belong to a panel of the demo layout, because the result of the search is
  // dereferenced without a check.
  const Panel& P(int id) { return *frame->split->FindPanel(id); }
};

TEST_F(Demo, ShowsTheToolbarPicturesAndFollowsTheFrame) {
  EasySplit& s = *frame->split;
  wxSize client = frame->GetClientSize();
  EXPECT_EQ(s.GetPosition().x, 0);
  // GetRight() is the last pixel inside, so adding 1 gives the outer edge. With a client area 900
  // wide, the right margin of 20 puts that edge at 900 - 20 + 1 = 881.
  EXPECT_EQ(s.GetRect().GetRight() + 1, client.x - 20 + 1);  // the border pixel beyond the margin
  EXPECT_EQ(s.GetRect().GetBottom() + 1, client.y - 38 + 1);
  EXPECT_TRUE(frame->input->IsShown());
  EXPECT_EQ(frame->input->GetPosition().x, P(kDemoInput).rect.left);
  // Every button shows its picture: the normal face holds pixels of neither background.
  for (XButton* b : frame->buttons) {
    const DibCanvas& face = *b->Face(0).GetDC();
    // Counts distinct colours: a face filled with one or a few flat colours stays at 8 or below
    // and fails.
    std::set<COLORREF> colours;
    for (int y = 0; y < face.Height(); ++y)
      for (int x = 0; x < face.Width(); ++x) colours.insert(face.GetPixel(x, y));
    EXPECT_GT(colours.size(), 8u) << b->GetId();
  }
  frame->SetSize(1000, 640);
  // The new size may reach the split only after some events, so both sides are read again at each
  // poll.
  ASSERT_TRUE(wxtest::WaitFor([&] { return s.GetRect().GetRight() + 1 == frame->GetClientSize().x - 20 + 1; }));
  EXPECT_EQ(s.GetRect().GetBottom() + 1, frame->GetClientSize().y - 38 + 1);
  wxtest::Pump(100);
  // Runs only when the variable is set. The command's result is dropped, so a machine without the
  // screenshot tool still passes.
  if (const char* folder = std::getenv("DI7_CHROME_SHOTS")) {
    std::string cmd = std::string("import -window root '") + folder + "/demo.png' >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
  }
}

TEST_F(Demo, DraggingAColumnBarWithTheMouse) {
  EasySplit& s = *frame->split;
  const XRect bar = P(kDemoLeft).barRect;
  const int x = (bar.left + bar.right) / 2, y = 200;
  // No press came before this motion, so it only picks the cursor for the bar under the point.
  Send(&s, wxEVT_MOTION, x, y);
  EXPECT_EQ(s.CursorKind(), kCursorSizeWE);
  Send(&s, wxEVT_LEFT_DOWN, x, y);
  EXPECT_TRUE(s.DragRunning());
  Send(&s, wxEVT_MOTION, x + 60, y);
  EXPECT_TRUE(s.TrackerShown());
  // The panel already has its new width while the button is held and the tracker is shown; the
  // release only ends the drag.
  EXPECT_EQ(P(kDemoLeft).width, 320);
  Send(&s, wxEVT_LEFT_UP, x + 60, y);
  EXPECT_FALSE(s.DragRunning());
  EXPECT_FALSE(s.TrackerShown());
  wxtest::Pump(100);
  // The hosted window moves at the split's next redraw, hence the pump first. It starts 10 pixels
  // beyond the left panel's 320.
  EXPECT_EQ(frame->input->GetPosition().x, 320 + 10);
  const XRect rowBar = P(kDemoTabs).barRect;
  Send(&s, wxEVT_MOTION, 100, (rowBar.top + rowBar.bottom) / 2);
  EXPECT_EQ(s.CursorKind(), kCursorSizeNS);
}

TEST_F(Demo, DoubleClickOnACaptionFillsTheWindowWithItsPanel) {
  EasySplit& s = *frame->split;
  const PanelBar* caption = s.FindBar(kDemoOutput, kCaptionBarId);
  ASSERT_NE(caption, nullptr);
  const int x = caption->rect.left + 40, y = caption->rect.top + 8;
  Send(&s, wxEVT_LEFT_DOWN, x, y);
  Send(&s, wxEVT_LEFT_UP, x, y);
  // INT_MAX stands for no maximized panel: a single click on the caption must leave it so.
  EXPECT_EQ(s.MaximizedId(), INT_MAX);
  Send(&s, wxEVT_LEFT_DCLICK, x, y);
  EXPECT_EQ(s.MaximizedId(), kDemoOutput);
  wxtest::Pump(100);
  EXPECT_FALSE(frame->input->IsShown());
  EXPECT_FALSE(frame->list->IsShown());
  EXPECT_EQ(frame->output->GetPosition().x, 0);
  // Maximizing lays the panels out again, so the caption is looked up anew; the earlier x and y
  // belong to the old layout.
  const PanelBar* top = s.FindBar(kDemoOutput, kCaptionBarId);
  Send(&s, wxEVT_LEFT_DCLICK, top->rect.left + 40, top->rect.top + 8);
  EXPECT_EQ(s.MaximizedId(), INT_MAX);
  wxtest::Pump(100);
  EXPECT_TRUE(frame->input->IsShown());
}

TEST(CaptionText, WhiteTextHasADarkerCopyOneDownAndRightBlackTextNone) {
  InstallWxSkinServices();
  const COLORREF background = 0x0000C0;
  // Made with a blend of the caption colour towards black, so shadow pixels can be found by exact
  // comparison.
  const COLORREF shadow = BlendColors(background, 0, 35);
  for (COLORREF text : {0xFFFFFFu, 0x000000u}) {
    EasySplitCore s;
    s.SetClientArea(300, 100);
    s.AddPanel(1, kRootPanelId);
    s.SetCaptionTextColour(text);
    s.SetCaptionColour(background);
    s.SetPanelCaption(1, "MMMM", 0, 0, 0);
    s.Refresh(true);
    const PanelBar* bar = s.FindBar(1, kCaptionBarId);
    ASSERT_NE(bar, nullptr);
    const DibCanvas& c = s.Surface();
    int textPixels = 0, shadowPixels = 0, shadowUnderText = 0;
    // The rectangle's right and bottom are inclusive here, hence <= in both loops.
    for (int y = bar->rect.top; y <= bar->rect.bottom; ++y)
      for (int x = bar->rect.left; x <= bar->rect.right; ++x) {
        if (c.GetPixel(x, y) == text) ++textPixels;
        if (c.GetPixel(x, y) == shadow) {
          ++shadowPixels;
          if (c.GetPixel(x - 1, y - 1) == text) ++shadowUnderText;
        }
      }
    // Proves that text was drawn at all; without it the check for zero shadow pixels under black
    // text would also pass on an empty caption.
    ASSERT_GT(textPixels, 20) << std::hex << text;
    if (text == 0xFFFFFF) {
      EXPECT_GT(shadowPixels, 10);
      EXPECT_GT(shadowUnderText, shadowPixels / 2);  // the copy lies one pixel down and right
    } else {
      EXPECT_EQ(shadowPixels, 0);
    }
  }
}

struct Buttons : ::testing::Test {
  wxFrame* frame = nullptr;
  XButton* plain = nullptr;
  XButton* check = nullptr;
  XButton* r1 = nullptr;
  XButton* r2 = nullptr;
  std::vector<int> commands;
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "Buttons", wxPoint(10, 10), wxSize(400, 200));
    plain = new XButton(frame, 101, "Go", wxPoint(10, 10), wxSize(60, 30));
    check = new XButton(frame, 102, "Check", wxPoint(80, 10), wxSize(60, 30));
    r1 = new XButton(frame, 103, "One", wxPoint(150, 10), wxSize(60, 30));
    r2 = new XButton(frame, 104, "Two", wxPoint(210, 10), wxSize(60, 30));
    // Command events travel up from a button to its parent, so one handler on the frame records
    // the ids of all four buttons in order.
    frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    frame->Show();
    ASSERT_TRUE(wxtest::WaitFor([&] { return plain->IsInitialised() && r2->IsInitialised(); }));
  }
  void TearDown() override {
    frame->Destroy();
    wxtest::Pump(50);
  }
};

TEST_F(Buttons, ClicksAreCommandsToTheParent) {
  Send(plain, wxEVT_ENTER_WINDOW, 5, 5);
  Send(plain, wxEVT_MOTION, 5, 5);
  Send(plain, wxEVT_LEFT_DOWN, 5, 5);
  EXPECT_TRUE(commands.empty());
  Send(plain, wxEVT_LEFT_UP, 5, 5);
  EXPECT_EQ(commands, (std::vector<int>{101}));
  Send(plain, wxEVT_MOTION, 5, 5);
  Send(plain, wxEVT_LEFT_DOWN, 5, 5);
  // x = 200 lies outside the 60 pixel wide button, so the release there cancels the click and the
  // count stays at 1.
  Send(plain, wxEVT_MOTION, 200, 5);
  Send(plain, wxEVT_LEFT_UP, 200, 5);
  EXPECT_EQ(commands.size(), 1u);
  check->SetCheckBox();
  Send(check, wxEVT_LEFT_DOWN, 5, 5);
  Send(check, wxEVT_LEFT_UP, 5, 5);
  // A check box acts on the press: two presses with one release between them record 102 twice and
  // bring it back to unchecked.
  Send(check, wxEVT_LEFT_DOWN, 5, 5);
  EXPECT_FALSE(check->IsChecked());
  r1->SetRadioGroup(r1, r2);
  Send(r1, wxEVT_LEFT_DOWN, 5, 5);
  // Pressing a radio button that is already checked keeps it checked but still sends its command,
  // which is why 103 appears twice below.
  Send(r1, wxEVT_LEFT_DOWN, 5, 5);
  EXPECT_TRUE(r1->IsChecked());
  Send(r2, wxEVT_LEFT_DOWN, 5, 5);
  EXPECT_FALSE(r1->IsChecked());
  EXPECT_EQ(commands, (std::vector<int>{101, 102, 102, 103, 103, 104}));
}

TEST_F(Buttons, TabLayoutNeedsARadioGroup) {
  // Must exist before the call, so that the error text lands in its list.
  MessageRecorder messages;
  const wxRect before = plain->GetRect();
  plain->SetTabControlLayout(4, true, false, false);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "XButton ERROR: SetTabControlLayout available only after radio definition!");
  EXPECT_EQ(plain->GetRect(), before);
  EXPECT_EQ(plain->LeftFiller(), nullptr);
  // On a group: the members overlap and fillers reach out to the frame's edges.
  messages.texts.clear();
  r1->SetRadioGroup(r1, r2);
  r1->SetTabControlLayout(4, true, false, false);
  EXPECT_TRUE(messages.texts.empty());
  ASSERT_NE(r1->LeftFiller(), nullptr);
  EXPECT_EQ(r1->LeftFiller()->GetPosition().x, 0);
  EXPECT_FALSE(r1->LeftFiller()->IsEnabled());
  // The disabled first (the filler) counts the overlap further right: the first member touches it.
  EXPECT_EQ(r1->GetPosition().x, r1->LeftFiller()->GetRect().GetRight() + 1);
  // The overlap of 4 pulls the next member left: if r1's last pixel is 209, r2 starts at 209 - 4 +
  // 1 = 206, not at 210.
  EXPECT_EQ(r2->GetPosition().x, r1->GetRect().GetRight() - 4 + 1);
}

TEST_F(Buttons, ArrangeControlsLinesThemUpWithGaps) {
  plain->SetPosition(wxPoint(50, 40));
  check->SetPosition(wxPoint(10, 70));
  r2->Hide();
  // The controls follow the order of this list, not their old positions: 101 starts to the right
  // of 102 and ends to its left. The 0 is no control but marks a wide gap.
  const int ids[] = {101, 102, 0, 103, 104};
  plain->ArrangeControls(ids, 5, 2, 12, true);
  EXPECT_EQ(plain->GetPosition(), wxPoint(10, 40));  // from the smallest left edge, keeping y
  EXPECT_EQ(check->GetPosition(), wxPoint(10 + 60 + 2, 70));
  // The gap of 12 replaces the normal 2 rather than adding to it: 10 + 60 + 2 + 60 + 12 = 144.
  EXPECT_EQ(r1->GetPosition().x, 10 + 60 + 2 + 60 + 12);
  EXPECT_EQ(r2->GetPosition().x, 210);  // hidden: left where it was
}

}  // namespace
}  // namespace replacer::test
