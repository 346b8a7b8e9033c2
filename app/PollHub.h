// The duties of the main window's 10 ms timer, in their order within a tick, with the rules of
// when each runs: nothing but the skin's handling until start-up is complete, the timers
// stopped on the first tick after the program began to close, one-shots once, the slower
// duties every 100th tick. A handler may show a modal box, whose loop lets the timer tick
// inside the handler: the command dispatch and the tab requests never run inside themselves or
// each other, so a command is not taken twice and a tab is not opened or closed under a
// handler that works on it. The other duties go on ticking (the title's clock, the alarms).
//
// No window is touched here: the main window fills the duties in.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

inline constexpr int kSlowDutyEveryTicks = 100;
// The update check runs once this long after the first tick of a complete start-up.
inline constexpr std::int64_t kUpdateCheckDelayMs = 1000;

struct PollDuties {
  std::function<void()> skinTick;           // the skin framework's own handling (every tick)
  std::function<void()> stopTimers;         // the program is closing
  std::function<void()> checkPlacement;     // the panes' layout after moves and resizes
  std::function<void()> dispatchCommands;   // the pending in-page commands
  std::function<void()> tabRequests;        // tabs other code asked to open or close
  std::function<void()> closeFloatingTree;  // the floating tree panel, when it was asked to close
  std::function<void()> focusHandOver;
  std::function<void()> pollSearch;
  std::function<void()> pollDownloads;
  std::function<void()> openStartupBookmarks;  // once
  std::function<void()> updateCheck;           // once, kUpdateCheckDelayMs after start
  std::function<void()> ensureNewPageTab;
  std::function<void()> alarms;
  std::function<void()> updateTitle;  // every tick while alarmActive, else every 100th
  std::function<bool()> alarmActive;
  std::function<void()> media;
  std::function<void()> updateOffer;
  std::function<void()> targumBackup;  // only while developer or co-editor mode is on
  std::function<bool()> editingModes;
  std::function<void()> dictionaryPoll;
  std::function<void()> editorMessage;
  std::function<void()> minuteElapsed;  // every 100th tick
};

class PollHub {
 public:
  enum class TickResult {
    kStopped,   // closing: the timers were stopped, nothing else ran
    kSkinOnly,  // start-up not complete: only the skin's handling ran
    kRan,       // the duties ran (those guarded against re-entry may have been left out)
  };

  explicit PollHub(PollDuties duties) : m_duties(std::move(duties)) {}

  // One tick of the timer. nowMs: a steady clock in milliseconds.
  TickResult Tick(bool appClosing, bool startupComplete, std::int64_t nowMs);

  // The duties, for the parts of the window that fill theirs in after the hub was made.
  PollDuties& Duties() { return m_duties; }

  std::int64_t Ticks() const { return m_ticks; }
  bool InDispatch() const { return m_inDispatch; }
  bool InTabRequests() const { return m_inTabRequests; }
  bool StartupBookmarksOpened() const { return m_startupBookmarksDone; }
  bool UpdateCheckDone() const { return m_updateCheckDone; }

 private:
  static void Run(const std::function<void()>& duty) {
    if (duty) duty();
  }
  // Runs a duty unless it is already running further up the stack.
  static void RunGuarded(bool& flag, const std::function<void()>& duty);

  PollDuties m_duties;
  std::int64_t m_ticks = 0;
  std::int64_t m_firstTickMs = -1;
  bool m_stopped = false;
  bool m_inDispatch = false;
  bool m_inTabRequests = false;
  bool m_startupBookmarksDone = false;
  bool m_updateCheckDone = false;
};
