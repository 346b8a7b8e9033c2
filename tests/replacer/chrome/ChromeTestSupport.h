// Helpers of the window-chrome tests: recording stand-ins for the windows (a split host, hosted
// windows and a button host), a message recorder, and the demonstration layout that both the
// pixel tests and the window tests build.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "replacer/chrome/EasySplitCore.h"
#include "replacer/chrome/XButtonCore.h"

namespace replacer::test {

// Collects the messages shown to the user while it lives.
class MessageRecorder {
 public:
  MessageRecorder() {
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      texts.emplace_back(text);
      return kIdOk;
    });
  }
  ~MessageRecorder() { SetUserMessageHandler(previous_); }
  std::vector<std::string> texts;

 private:
  UserMessageHandler previous_;
};

// A fake clock installed while it lives.
struct ClockScope {
  plat::FakeClock clock;
  ClockScope() {
    clock.now = 100000;
    plat::SetClock(&clock);
  }
  ~ClockScope() { plat::SetClock(nullptr); }
};

class RecordingSplitHost : public SplitHost {
 public:
  void InvalidateArea(const XRect&) override { ++invalidations; }
  void CaptureSplitMouse() override { captured = true; }
  void ReleaseSplitMouse() override { captured = false; }
  void SetCursorKind(int c) override { cursor = c; }
  void TrackMouseLeave() override { ++leaveRequests; }
  void ShowSplitTooltip(const std::string& text) override { tooltips.push_back(text); }
  void DrawTracker(const XRect* r) override {
    trackerShown = r != nullptr;
    if (r) lastTracker = *r;
    ++trackerDraws;
  }
  XRect GetPlacement() override { return placement; }
  void SetPlacement(const XRect& r) override { placement = r; }
  XSize ParentClientSize() override { return parent; }
  void SaveFocus() override {}
  void RestoreFocus() override {}

  int invalidations = 0;
  bool captured = false;
  int cursor = -1;
  int leaveRequests = 0;
  std::vector<std::string> tooltips;
  bool trackerShown = false;
  XRect lastTracker{};
  int trackerDraws = 0;
  XRect placement{0, 0, 100, 100};
  XSize parent{800, 600};
};

class RecordingWindow : public HostedWindow {
 public:
  bool IsShown() const override { return shown; }
  XRect PlacedRect() const override { return rect; }
  void Place(const XRect& r) override {
    rect = r;
    shown = true;
    ++places;
  }
  void Hide() override {
    shown = false;
    rect = XRect{-1, -1, -1, -1};
  }
  bool shown = false;
  XRect rect{-1, -1, -1, -1};
  int places = 0;
};

class RecordingButtonHost : public XButtonHost {
 public:
  void SendCommand() override { ++commands; }
  void RepaintButton() override { ++repaints; }
  void CaptureButtonMouse() override { captured = true; }
  void ReleaseButtonMouse() override { captured = false; }
  void TakeFocus() override { focused = true; }
  bool ButtonHasFocus() override { return false; }
  bool ButtonEnabled() override { return enabled; }
  void StartTimer(int ms) override { timerMs = ms; }
  void StopTimer() override { timerMs = 0; }
  void ShowButtonTooltip(const std::string& t) override { tooltips.push_back(t); }
  std::string ButtonText() override { return text; }
  void SetButtonText(const std::string& t) override { text = t; }
  XSize ButtonClientSize() override { return size; }

  int commands = 0;
  int repaints = 0;
  bool captured = false;
  bool focused = false;
  bool enabled = true;
  int timerMs = 0;
  std::vector<std::string> tooltips;
  std::string text;
  XSize size{40, 40};
};

// Ids of the demonstration layout.
enum DemoIds : int {
  kDemoTop = 1,
  kDemoLeft = 2,
  kDemoTabs = 3,
  kDemoRight = 4,
  kDemoInput = 10,
  kDemoOutput = 11,
  kDemoTools = 12,
  kDemoTabBar = 50,
  kDemoButtonBar = 60,
};

// Nested panels: a column with a tab strip (five tabs, more than fit) above a row of toggle and
// radio items, and a column with "Input" (Close and Minimize) above "Output".
inline void BuildDemoLayout(EasySplitCore& s) {
  s.SetCaptionColour(0xAA8264);
  s.SetBarColour(0xBA9A82);
  s.SetRootOrientation(true);  // the root is a column, panel 1 a row of two columns
  s.AddPanel(kDemoTop, kRootPanelId);
  s.AddPanel(kDemoLeft, kDemoTop);
  s.AddPanel(kDemoRight, kDemoTop);
  s.AddPanel(kDemoTabs, kDemoLeft);
  s.AddPanel(kDemoTools, kDemoLeft);
  s.AddPanel(kDemoInput, kDemoRight);
  s.AddPanel(kDemoOutput, kDemoRight);
  s.SetPanelSize(kDemoLeft, 260, 120, 400, 0);
  s.SetPanelSize(kDemoTabs, 150, 60, 400, 0);
  s.SetPanelSize(kDemoInput, 140, 40, 400, 0);
  s.SetPanelCaption(kDemoInput, "Input", 0, kCaptionArea | kCaptionClose | kCaptionMinimize, 1);
  s.SetPanelCaption(kDemoOutput, "Output", 0, kCaptionArea, 0);
  BarStyle style = BarStyle::Defaults(s.FaceColour());
  style.atBottom = 0;
  s.AddBar(kDemoTabs, kDemoTabBar, 0, 0, 1, nullptr, &style);
  const char* tabs[] = {"First", "Second", "Third", "Fourth", "Fifth"};
  for (int i = 0; i < 5; ++i) {
    BarItem t;
    t.label = tabs[i];
    t.size = 70;
    t.group = 1;
    t.pressed = i == 0;
    s.AddItem(kDemoTabs, kDemoTabBar, 100 + i, t);
  }
  s.AddBar(kDemoTools, kDemoButtonBar, 30, 0, 1, nullptr, nullptr);
  BarItem toggle;
  toggle.behaviour = 2;
  toggle.style = 2;
  toggle.icon = kGlyphMenu;
  toggle.size = 30;
  toggle.tooltip = "Toggle";
  s.AddItem(kDemoTools, kDemoButtonBar, 200, toggle);
  BarItem radio;
  radio.behaviour = 3;
  radio.style = 1;
  radio.group = 2;
  radio.size = 60;
  radio.label = "One";
  radio.pressed = 1;
  s.AddItem(kDemoTools, kDemoButtonBar, 201, radio);
  radio.label = "Two";
  radio.pressed = 0;
  s.AddItem(kDemoTools, kDemoButtonBar, 202, radio);
}

// The first item spot of the item with this id.
inline const ItemSpot* SpotOf(const EasySplitCore& s, int itemId, int panelId = -1) {
  for (const ItemSpot& spot : s.ItemSpots())
    if (spot.itemId == itemId && (panelId == -1 || spot.bar->owner->id == panelId)) return &spot;
  return nullptr;
}

}  // namespace replacer::test
