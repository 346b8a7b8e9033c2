/*
 * Keeps what a page is to receive once its load completes: scroll position, location mark and
 * jump, besides a command taken once. `BeginCompletion` only reads what is still fresh;
 * `EndCompletion` must follow to use it up and end the load wait.
 */
#include "foundation/browser/PageSlots.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"

std::string PageSlots::TakeCommand() {
  std::string command = std::move(m_command);
  m_command.clear();
  return command;
}

void PageSlots::SetPendingScroll(double position) {
  m_scroll = position;
  m_scrollTime = plat::WallTime();
}

void PageSlots::SetPendingLocation(std::string mark) {
  m_mark = std::move(mark);
  m_markCountdown = kMarkCompletions;
  m_markTime = plat::WallTime();
}

void PageSlots::DropPlacement() {
  m_scroll = 0.0;
  m_mark.clear();
  m_markCountdown = 0;
}

void PageSlots::StartLoadWait() {
  m_loaded = false;
  m_waitStart = plat::NowMs();
}

bool PageSlots::IsLoadDone(int timeout) const {
  if (m_loaded) return true;
  if (!m_waitStart) return false;
  // Values below 100 are seconds, others milliseconds: 30 waits 30000 ms, 100 waits 100 ms.
  std::int64_t limitMs = timeout < 100 ? static_cast<std::int64_t>(timeout) * 1000 : timeout;
  return plat::NowMs() - *m_waitStart >= limitMs;
}

PageSlots::Completion PageSlots::BeginCompletion() const {
  Completion c;
  std::time_t now = plat::WallTime();
  if (m_scroll != 0.0 && now - m_scrollTime < kScrollLifetime) {
    c.applyScroll = true;
    c.scroll = m_scroll;
  }
  if (!m_mark.empty() && now - m_markTime < kMarkLifetime) {
    c.tryMark = true;
    c.mark = m_mark;
    // True only until the first `EndCompletion` lowers the countdown, so later tries of the same
    // mark are not reported.
    c.reportMark = m_markCountdown == kMarkCompletions;
  }
  c.jump = m_jump;
  return c;
}

void PageSlots::EndCompletion() {
  m_jump.clear();
  // The mark outlives a completion until its countdown reaches 0, while scroll and jump serve only
  // one.
  if (m_markCountdown > 0 && --m_markCountdown == 0) m_mark.clear();
  m_scroll = 0.0;
  m_loaded = true;
}

std::string PageSlots::MarkMessage(int result) {
  if (result == 0) return cp1255::W("הפעולה נכשלה - המקום המבוקש לא נמצא");
  if (result == 2) return cp1255::W("בגלל שינוי גירסאות לא הצלחתי להגיע למקום המדוייק - מקום זה אינו מדויק");
  return "";
}
