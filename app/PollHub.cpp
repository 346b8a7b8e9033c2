#include "app/PollHub.h"

void PollHub::RunGuarded(bool& flag, const std::function<void()>& duty) {
  if (flag || !duty) return;
  flag = true;
  duty();
  flag = false;
}

PollHub::TickResult PollHub::Tick(bool appClosing, bool startupComplete, std::int64_t nowMs) {
  const PollDuties& d = m_duties;
  if (appClosing) {
    if (!m_stopped) {
      m_stopped = true;
      Run(d.stopTimers);
    }
    return TickResult::kStopped;
  }
  Run(d.skinTick);
  if (!startupComplete) return TickResult::kSkinOnly;
  const std::int64_t tick = ++m_ticks;
  if (m_firstTickMs < 0) m_firstTickMs = nowMs;

  Run(d.checkPlacement);
  // Neither runs inside the other: a command's handler works on its tab, and a tab request
  // must not close that tab under it (nor a command run while a tab is being opened).
  if (!m_inDispatch && !m_inTabRequests) {
    RunGuarded(m_inDispatch, d.dispatchCommands);
    RunGuarded(m_inTabRequests, d.tabRequests);
  }
  Run(d.closeFloatingTree);
  Run(d.focusHandOver);
  Run(d.pollSearch);
  Run(d.pollDownloads);
  // The one-shots count as done before they run: a box they show lets the timer tick again.
  if (!m_startupBookmarksDone) {
    m_startupBookmarksDone = true;
    Run(d.openStartupBookmarks);
  }
  if (!m_updateCheckDone && nowMs - m_firstTickMs >= kUpdateCheckDelayMs) {
    m_updateCheckDone = true;
    Run(d.updateCheck);
  }
  Run(d.ensureNewPageTab);
  Run(d.alarms);
  const bool slowTick = tick % kSlowDutyEveryTicks == 0;
  if (slowTick || (d.alarmActive && d.alarmActive())) Run(d.updateTitle);
  Run(d.media);
  Run(d.updateOffer);
  if (d.editingModes && d.editingModes()) Run(d.targumBackup);
  Run(d.dictionaryPoll);
  Run(d.editorMessage);
  if (slowTick) Run(d.minuteElapsed);
  return TickResult::kRan;
}
