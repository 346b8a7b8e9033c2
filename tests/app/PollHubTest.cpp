// The duties of the poll timer: their order, the one-shots, the slow duties, the closing and
// start-up rules, and the re-entry guards of the dispatch and the tab requests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/PollHub.h"

namespace {

struct Recorder {
  std::vector<std::string> log;
  std::function<void()> Duty(const std::string& name) {
    return [this, name] { log.push_back(name); };
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& s : log) n += s == name;
    return n;
  }
};

PollDuties AllDuties(Recorder& r) {
  PollDuties d;
  d.skinTick = r.Duty("skin");
  d.stopTimers = r.Duty("stop");
  d.checkPlacement = r.Duty("placement");
  d.dispatchCommands = r.Duty("dispatch");
  d.tabRequests = r.Duty("tabs");
  d.closeFloatingTree = r.Duty("floatingTree");
  d.focusHandOver = r.Duty("focus");
  d.pollSearch = r.Duty("search");
  d.pollDownloads = r.Duty("downloads");
  d.openStartupBookmarks = r.Duty("startupBookmarks");
  d.updateCheck = r.Duty("updateCheck");
  d.ensureNewPageTab = r.Duty("newPageTab");
  d.alarms = r.Duty("alarms");
  d.updateTitle = r.Duty("title");
  d.media = r.Duty("media");
  d.updateOffer = r.Duty("updateOffer");
  d.targumBackup = r.Duty("targum");
  d.dictionaryPoll = r.Duty("dictionary");
  d.editorMessage = r.Duty("editor");
  d.minuteElapsed = r.Duty("minute");
  return d;
}

TEST(PollHub, OneTickRunsTheDutiesInOrder) {
  Recorder r;
  PollDuties d = AllDuties(r);
  d.editingModes = [] { return true; };
  PollHub hub(d);
  EXPECT_EQ(hub.Tick(false, true, 0), PollHub::TickResult::kRan);
  const std::vector<std::string> expected = {
      "skin",        "placement", "dispatch",         "tabs",       "floatingTree", "focus",
      "search",      "downloads", "startupBookmarks", "newPageTab", "alarms",       "media",
      "updateOffer", "targum",    "dictionary",       "editor"};
  EXPECT_EQ(r.log, expected);
}

TEST(PollHub, StartUpAndClosing) {
  Recorder r;
  PollHub hub(AllDuties(r));
  // Before start-up is complete only the skin ticks (a box during start-up pumps the timer).
  EXPECT_EQ(hub.Tick(false, false, 0), PollHub::TickResult::kSkinOnly);
  EXPECT_EQ(hub.Tick(false, false, 5000), PollHub::TickResult::kSkinOnly);
  EXPECT_EQ(r.log, (std::vector<std::string>{"skin", "skin"}));
  EXPECT_EQ(hub.Ticks(), 0);
  r.log.clear();
  // Closing: the first tick stops the timers and does nothing else, later ticks nothing at all.
  EXPECT_EQ(hub.Tick(true, true, 0), PollHub::TickResult::kStopped);
  EXPECT_EQ(hub.Tick(true, true, 10), PollHub::TickResult::kStopped);
  EXPECT_EQ(r.log, std::vector<std::string>{"stop"});
}

TEST(PollHub, OneShotsAndSlowDuties) {
  Recorder r;
  bool alarm = false;
  PollDuties d = AllDuties(r);
  d.alarmActive = [&] { return alarm; };
  PollHub hub(d);
  // A fake clock: 10 ms a tick, start-up complete from 500 ms on.
  std::int64_t now = 500;
  for (int i = 0; i < 250; ++i, now += 10) hub.Tick(false, true, now);
  EXPECT_EQ(r.Count("startupBookmarks"), 1);
  // The update check once, a second after the first complete tick (the 101st tick).
  EXPECT_EQ(r.Count("updateCheck"), 1);
  EXPECT_EQ(r.Count("minute"), 2);
  EXPECT_EQ(r.Count("title"), 2);
  // The targum backup only in the editing modes (none installed: never).
  EXPECT_EQ(r.Count("targum"), 0);
  // While an alarm is shown, the title every tick.
  alarm = true;
  r.log.clear();
  for (int i = 0; i < 10; ++i, now += 10) hub.Tick(false, true, now);
  EXPECT_EQ(r.Count("title"), 10);
  EXPECT_EQ(r.Count("updateCheck"), 0);
}

TEST(PollHub, UpdateCheckWaitsASecond) {
  Recorder r;
  PollHub hub(AllDuties(r));
  hub.Tick(false, true, 100000);
  hub.Tick(false, true, 100999);
  EXPECT_EQ(r.Count("updateCheck"), 0);
  hub.Tick(false, true, 101000);
  EXPECT_EQ(r.Count("updateCheck"), 1);
  EXPECT_TRUE(hub.UpdateCheckDone());
}

TEST(PollHub, ABoxInADispatchedCommandLetsTheTimerTickButNotDispatchAgain) {
  Recorder r;
  PollDuties d = AllDuties(r);
  PollHub* self = nullptr;
  int depth = 0;
  // The command's handler shows a modal box: its loop runs three more ticks.
  d.dispatchCommands = [&] {
    r.log.push_back("dispatch");
    if (depth++ == 0) {
      EXPECT_TRUE(self->InDispatch());
      for (int i = 0; i < 3; ++i) self->Tick(false, true, 0);
    }
  };
  // The tab requests do the same.
  int tabDepth = 0;
  d.tabRequests = [&] {
    r.log.push_back("tabs");
    if (tabDepth++ == 0)
      for (int i = 0; i < 2; ++i) self->Tick(false, true, 0);
  };
  PollHub hub(d);
  self = &hub;
  hub.Tick(false, true, 0);
  // One dispatch and one tab request in all: the nested ticks left them out.
  EXPECT_EQ(r.Count("dispatch"), 1);
  EXPECT_EQ(r.Count("tabs"), 1);
  // The other duties ran in the nested ticks too (the first tick and its five nested ones).
  EXPECT_EQ(r.Count("alarms"), 6);
  // A floating tree panel asked to close goes even while a handler's box is open.
  EXPECT_EQ(r.Count("floatingTree"), 6);
  EXPECT_EQ(r.Count("startupBookmarks"), 1);
  EXPECT_FALSE(hub.InDispatch());
  EXPECT_FALSE(hub.InTabRequests());
  // The next ordinary tick dispatches again.
  hub.Tick(false, true, 0);
  EXPECT_EQ(r.Count("dispatch"), 2);
}

TEST(PollHub, MissingDutiesAreSkipped) {
  PollHub hub{PollDuties{}};
  for (int i = 0; i < 200; ++i) EXPECT_EQ(hub.Tick(false, true, i * 10), PollHub::TickResult::kRan);
  EXPECT_EQ(hub.Tick(true, true, 0), PollHub::TickResult::kStopped);
}

}  // namespace
