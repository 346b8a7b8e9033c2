/*
 * Composes the main window's title and passes status changes to whichever handler is installed.
 * The title is rebuilt from its parts on each update and compared with the last one, so the caller
 * touches the window only after a change.
 */
#include "app/MainTitle.h"

#include <utility>

#include "calendar/HebrewDate.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace {
MainTitleHandler& Handler() {
  static MainTitleHandler handler;
  return handler;
}
}  // namespace

const std::string& ApproachingAlarmWord() {
  static const std::string word = cp1255::W("מתקרב");
  return word;
}

std::string BuildMainWindowTitle(const MainTitleParts& p, std::int64_t tickMs) {
  bool showAlarm = !p.alarm.empty();
  if (showAlarm && p.alarm.find(ApproachingAlarmWord()) != std::string::npos) {
    std::int64_t phase = tickMs % kAlarmBlinkPeriodMs;
    // The remainder of a negative tick is negative in C++: -100 becomes 500, which falls in the
    // hidden half, as does 1000 with its phase of 400.
    if (phase < 0) phase += kAlarmBlinkPeriodMs;
    showAlarm = phase < kAlarmBlinkHiddenFromMs;
  }
  if (showAlarm) return p.alarm + "  -  " + p.date + "  -  " + p.status + " " + p.suffix;
  std::string tail = p.status;
  if (!p.suffix.empty()) tail = tail.empty() ? p.suffix : tail + " " + p.suffix;
  return tail.empty() ? p.date : p.date + "  -  " + tail;
}

bool MainTitle::Update(const char* status, const std::string& alarm, const std::string& date, const std::string& suffix,
                       std::int64_t tickMs, std::string& title) {
  if (status) m_status = status;
  std::string text = BuildMainWindowTitle({alarm, date, m_status, suffix}, tickMs);
  // m_set lets the first call through even if its text is empty and so equals the initial m_title.
  // The status is already stored when this returns false.
  if (m_set && text == m_title) return false;
  m_title = text;
  m_set = true;
  title = std::move(text);
  return true;
}

std::string TitleDateText() {
  std::string text;
  HebrewDate().FormatWithOmer(&text, true);
  return text;
}

void UpdateMainWindowTitle(const char* status) {
  if (Handler()) Handler()(status);
}

MainTitleHandler SetMainWindowTitleHandler(MainTitleHandler handler) {
  MainTitleHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}
