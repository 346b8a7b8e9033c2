// The letter-skip results window under a display, driven through the X server with xdotool as
// a user drives it: the keys that move the centre, keys that must not close it, a stride typed
// into its edit, two letters right-clicked for their distance, the buttons, and "OK" closing the
// modal window with the report's pictures. DI7_DILUG_SHOTS=<folder> saves screenshots.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <string>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "research/DilugCompletionDlg.h"
#include "research/HtmlImageSnapshot.h"
#include "research/SkipSearch.h"
#include "tests/research/ResearchTestSupport.h"
#include "tests/support/WxTestSupport.h"

namespace {

using rtest::H;

bool Xdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

void Shot(const char* name) {
  const char* folder = std::getenv("DI7_DILUG_SHOTS");
  if (!folder) return;
  (void)std::system((std::string("import -window root '") + folder + "/" + name + ".png' >/dev/null 2>&1").c_str());
}

class ResultsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return kIdOk;
    });
    g_SkipViewState = SkipViewState{};
    g_SkipViewState.maximised = false;
    ASSERT_TRUE(search.LoadBook(rtest::SampleBook("01_בראשית"), H("בראשית")));
    search.AddTerm(H("משה"), 1, 60, false, 100, true);
    search.AddTerm(H("ישראל"), 1, 60, false, 100, true);
    ASSERT_TRUE(search.Run());
    ASSERT_GT(search.TotalHits(), 0);
  }
  void TearDown() override { SetUserMessageHandler(previous); }

  // Shows the window without its modal loop, as the first tick finds it.
  void Open(DilugCompletionDlg& dlg) {
    dlg.SetSearch(&search, 600, 480);
    dlg.Move(0, 0);
    dlg.Show();
    dlg.InitDialog();
    dlg.Raise();
    ASSERT_TRUE(wxtest::WaitFor([&] { return dlg.View()->Active() && dlg.IsShownOnScreen(); }));
    wxtest::Pump(200);
    PointAt(dlg, 300, 300);
  }
  void PointAt(wxWindow& w, int x, int y) {
    const wxPoint s = w.ClientToScreen(wxPoint(x, y));
    Xdo("mousemove " + std::to_string(s.x) + " " + std::to_string(s.y));
    wxtest::Pump(60);
  }
  // A point of the window over the letter, found through the view's own hit test.
  wxPoint PointOfLetter(DilugCompletionView& view, int letter) {
    const XRect m = view.MatrixRect();
    for (int y = m.top; y < m.bottom; y += 4)
      for (int x = m.left; x < m.right; x += 3)
        if (view.LetterAt(x, y) == letter) return {x + 1, y + 2};
    return {-1, -1};
  }
  void Key(const char* name) {
    Xdo(std::string("key ") + name);
    wxtest::Pump(120);
  }

  SkipSearch search;
  std::vector<std::string> messages;
  UserMessageHandler previous;
};

TEST_F(ResultsWindow, KeysMoveTheCentreAndNeverCloseTheWindow) {
  // A top-level window is destroyed by the event loop, so it lives on the heap.
  auto* window = new DilugCompletionDlg(nullptr);
  DilugCompletionDlg& dlg = *window;
  Open(dlg);
  DilugCompletionView& view = *dlg.View();
  view.SetCentre(500, true);
  wxtest::Pump(100);
  Shot("dilug-window");
  const struct {
    const char* key;
    int centre;
  } steps[] = {{"Right", 499}, {"Left", 500}, {"Left", 501}, {"Home", 0}, {"End", search.LetterCount() - 1}};
  for (const auto& step : steps) {
    Key(step.key);
    EXPECT_EQ(view.State().centre, step.centre) << step.key;
  }
  for (const char* key : {"Escape", "Return"}) {
    Key(key);
    EXPECT_TRUE(dlg.IsShown()) << key;
  }
  dlg.Destroy();
  wxtest::Pump(50);
}

TEST_F(ResultsWindow, TypedValuesAreClampedAndShownInTheEdits) {
  // A top-level window is destroyed by the event loop, so it lives on the heap.
  auto* window = new DilugCompletionDlg(nullptr);
  DilugCompletionDlg& dlg = *window;
  Open(dlg);
  DilugCompletionView& view = *dlg.View();
  auto* stride = wxDynamicCast(dlg.FindWindow(dilug::kStrideEdit), wxTextCtrl);
  auto* centre = wxDynamicCast(dlg.FindWindow(dilug::kCentreEdit), wxTextCtrl);
  ASSERT_TRUE(stride && centre);
  const wxPoint at = stride->GetPosition() + wxPoint(stride->GetSize().x / 2, stride->GetSize().y / 2);
  PointAt(dlg, at.x, at.y);
  Xdo("click 1");
  wxtest::Pump(100);
  Key("ctrl+a");
  Key("1");
  // The stride is raised to 3; the edit keeps what is typed, as a stride of 1 may be the start
  // of 150.
  EXPECT_EQ(view.State().rowStride, 3);
  EXPECT_EQ(plat::FromWx(stride->GetValue()), "1");
  const wxPoint c = centre->GetPosition() + wxPoint(centre->GetSize().x / 2, centre->GetSize().y / 2);
  PointAt(dlg, c.x, c.y);
  Xdo("click 1");
  wxtest::Pump(100);
  Key("ctrl+a");
  Xdo("type 9999999");
  wxtest::Pump(200);
  EXPECT_EQ(view.State().centre, search.LetterCount() - 1);
  EXPECT_EQ(plat::FromWx(centre->GetValue()), std::to_string(search.LetterCount() - 1));
  dlg.Destroy();
  wxtest::Pump(50);
}

TEST_F(ResultsWindow, RightClicksOnTwoLettersMeasureTheirDistance) {
  // A top-level window is destroyed by the event loop, so it lives on the heap.
  auto* window = new DilugCompletionDlg(nullptr);
  DilugCompletionDlg& dlg = *window;
  Open(dlg);
  DilugCompletionView& view = *dlg.View();
  view.SetCentre(1000, true);
  view.SetRowStride(40, true);
  view.Redraw();
  wxtest::Pump(100);
  const wxPoint a = PointOfLetter(view, 990), b = PointOfLetter(view, 1007);
  ASSERT_GE(a.x, 0);
  ASSERT_GE(b.x, 0);
  PointAt(dlg, a.x, a.y);
  Xdo("click 3");
  wxtest::Pump(100);
  PointAt(dlg, b.x, b.y);
  Xdo("click 3");
  wxtest::Pump(100);
  EXPECT_NE(plat::FromWx(dlg.GetTitle()).find(H("הפרש=17")), std::string::npos);
  dlg.Destroy();
  wxtest::Pump(50);
}

TEST_F(ResultsWindow, ButtonsTakeSnapshotsAndOkClosesWithTheirPictures) {
  g_HtmlImageSnapshot.Configure(plat::SystemTempFolder(), 1000, "dilugui");
  DilugCompletionDlg dlg(nullptr);
  dlg.SetSearch(&search, 600, 480);
  int step = 0;
  // The buttons are pressed with the pointer once the modal loop runs.
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    auto press = [&](int id) {
      wxWindow* b = dlg.FindWindow(id);
      if (!b) return;
      const wxPoint p = b->GetScreenPosition() + wxPoint(b->GetSize().x / 2, b->GetSize().y / 2);
      Xdo("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
    };
    if (!dlg.IsShownOnScreen() || !dlg.View() || !dlg.View()->Active()) return;
    switch (step++) {
      case 0: press(dilug::kNextMeet); break;
      case 1: press(dilug::kAddToReport); break;
      case 2: press(dilug::kNextMeet); break;
      case 3:
        press(dilug::kAddToReport);
        Shot("dilug-snapshots");
        break;
      case 4: press(dilug::kOk); break;
      default: break;
    }
  });
  timer.Start(400);
  EXPECT_EQ(dlg.DoModal(), wxID_OK);
  timer.Stop();
  const std::string& text = dlg.ReportText();
  EXPECT_NE(text.find("<BR><HR><BR>"), std::string::npos);
  int pictures = 0;
  for (std::size_t at = text.find("src=\""); at != std::string::npos; at = text.find("src=\"", at + 1)) {
    ++pictures;
    const std::size_t end = text.find('"', at + 5);
    const std::string path = text.substr(at + 5, end - at - 5);
    EXPECT_TRUE(plat::FileExists(path)) << path;
    plat::RemoveFile(path);
  }
  EXPECT_EQ(pictures, 2);
  ResetHtmlImageSnapshotForTest();
}

}  // namespace
