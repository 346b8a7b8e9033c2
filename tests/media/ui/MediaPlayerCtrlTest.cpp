// The media control over GStreamer with the fake audio sink: states, positions kept before the
// media is ready or while it is stopped, the duration, and sources that do not open.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cmath>
#include <memory>

#include "media/MediaPlayerCtrl.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/media/ui/MediaTestSupport.h"
#include "tests/support/WxTestSupport.h"

namespace {

const bool kFakeSink = mediatest::UseFakeAudioSink();

using wxtest::Pump;
using wxtest::WaitFor;

class MediaCtrl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kFakeSink);
    lesson = mediatest::WriteLesson(dir.Path());
    frame = new wxFrame(nullptr, wxID_ANY, "media", wxPoint(0, 0), wxSize(400, 300));
    ctrl = new MediaPlayerCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(380, 45));
    frame->Show();
    ASSERT_TRUE(ctrl->IsUsable());
  }
  void TearDown() override {
    ctrl->SetURL("");
    frame->Destroy();
    Pump(50);
  }
  TempFolder dir;
  std::string lesson;
  wxFrame* frame = nullptr;
  MediaPlayerCtrl* ctrl = nullptr;
};

TEST_F(MediaCtrl, PlaysPausesAndStops) {
  EXPECT_EQ(ctrl->GetPlayState(), 0);
  ctrl->SetURL(lesson);
  ctrl->Play();
  ASSERT_TRUE(WaitFor([&] { return ctrl->GetPlayState() == 3; }, 5000));
  ASSERT_TRUE(WaitFor([&] { return ctrl->GetCurrentPosition() > 0.1; }, 5000));
  const double first = ctrl->GetCurrentPosition();
  Pump(1000);
  EXPECT_GT(ctrl->GetCurrentPosition(), first);
  EXPECT_NEAR(ctrl->GetDuration(), 4.0, 0.1);
  ctrl->Pause();
  ASSERT_TRUE(WaitFor([&] { return ctrl->GetPlayState() == 2; }, 5000));
  Pump(200);
  const double paused = ctrl->GetCurrentPosition();
  Pump(500);
  EXPECT_NEAR(ctrl->GetCurrentPosition(), paused, 0.05);
  ctrl->Stop();
  EXPECT_EQ(ctrl->GetPlayState(), 1);
  EXPECT_EQ(ctrl->GetCurrentPosition(), 0.0);
}

TEST_F(MediaCtrl, APositionPutBeforeTheMediaIsReadyIsKeptAndPlayedFrom) {
  ctrl->SetURL(lesson);
  ctrl->SetCurrentPosition(2.0);
  EXPECT_EQ(ctrl->GetCurrentPosition(), 2.0);
  EXPECT_EQ(ctrl->GetPlayState(), 9);
  ctrl->Play();
  ASSERT_TRUE(WaitFor([&] { return ctrl->GetPlayState() == 3; }, 5000));
  Pump(200);
  EXPECT_GE(ctrl->GetCurrentPosition(), 2.0);
}

TEST_F(MediaCtrl, AfterStopThePositionPutBeforePlayIsWherePlayingStarts) {
  ctrl->SetURL(lesson);
  ctrl->Play();
  ASSERT_TRUE(WaitFor([&] { return ctrl->GetPlayState() == 3 && ctrl->GetDuration() > 0; }, 5000));
  const double duration = ctrl->GetDuration();
  ctrl->Stop();
  ctrl->SetCurrentPosition(duration - 1);
  EXPECT_NEAR(ctrl->GetCurrentPosition(), duration - 1, 1e-9);
  ctrl->Play();
  ASSERT_TRUE(WaitFor([&] { return ctrl->GetPlayState() == 3; }, 5000));
  Pump(200);
  EXPECT_GE(ctrl->GetCurrentPosition(), 3.0);
}

// Play and then pause while the media still opens: once open, the player is paused (not
// stopped) at the start or at the place put before, and stays there.
TEST_F(MediaCtrl, APauseAfterAPlayWhileTheMediaOpensLeavesItPaused) {
  int polls = 0;
  auto countPolls = [&](wxTimerEvent& event) {
    ++polls;
    event.Skip();
  };
  ctrl->Bind(wxEVT_TIMER, countPolls);
  for (const double place : {-1.0, 1.0}) {
    ctrl->SetURL(lesson);
    if (place >= 0) ctrl->SetCurrentPosition(place);
    ctrl->Play();
    ctrl->Pause();
    EXPECT_EQ(ctrl->GetPlayState(), 9) << place;
    EXPECT_TRUE(WaitFor([&] { return ctrl->GetPlayState() == 2; }, 5000)) << place << " " << ctrl->GetPlayState();
    const double expected = place >= 0 ? place : 0.0;
    EXPECT_TRUE(WaitFor([&] { return std::abs(ctrl->GetCurrentPosition() - expected) < 0.05; }, 5000))
        << place << " " << ctrl->GetCurrentPosition();
    // Held there over the control's next polls (where a wanted play or seek would be applied).
    polls = 0;
    EXPECT_TRUE(WaitFor([&] { return polls >= 4; }, 5000));
    EXPECT_EQ(ctrl->GetPlayState(), 2) << place;
    EXPECT_NEAR(ctrl->GetCurrentPosition(), expected, 0.05) << place;
    // Played from there.
    ctrl->Play();
    EXPECT_TRUE(WaitFor([&] { return ctrl->GetPlayState() == 3 && ctrl->GetCurrentPosition() > expected + 0.1; }, 5000))
        << place << " " << ctrl->GetCurrentPosition();
  }
  ctrl->Unbind(wxEVT_TIMER, countPolls);
}

TEST_F(MediaCtrl, NoSourceOrAMissingFileReadsZero) {
  ctrl->SetURL("");
  EXPECT_EQ(ctrl->GetPlayState(), 0);
  ctrl->SetURL(dir.Path() + "/missing.wav");
  ctrl->Play();
  Pump(300);
  EXPECT_EQ(ctrl->GetPlayState(), 0);
  EXPECT_EQ(ctrl->GetDuration(), 0.0);
  ctrl->SetCurrentPosition(100);  // beyond anything: no crash
  EXPECT_EQ(ctrl->GetCurrentPosition(), 0.0);
}

}  // namespace
