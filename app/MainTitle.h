// The main window's title: today's Hebrew date (with the omer count), a status text that other
// parts of the program set (the update check's state), and the study-time text of the
// statistics; while a calendar alarm is on, the alarm leads, and an alarm that is coming near
// blinks. The window sets its title only when the text changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The word of an alarm that is coming near ("מתקרב", Windows-1255): such an alarm blinks.
const std::string& ApproachingAlarmWord();
// The blink: an approaching alarm is left out for the second half of every 600 ms.
inline constexpr std::int64_t kAlarmBlinkPeriodMs = 600;
inline constexpr std::int64_t kAlarmBlinkHiddenFromMs = 300;

struct MainTitleParts {
  std::string alarm;   // g_AlarmText
  std::string date;    // the date text
  std::string status;  // the last status text
  std::string suffix;  // g_StatisticsTitle
};

// The title text. With an alarm shown: "alarm  -  date  -  status suffix". Without one (or
// while an approaching alarm blinks off): the date, then "  -  " and the status and suffix
// joined by a blank when either is there.
std::string BuildMainWindowTitle(const MainTitleParts& parts, std::int64_t tickMs);

// The title's state between refreshes: the last status and the last title set.
class MainTitle {
 public:
  // Builds the title with the status (null: keep the last one). True, with the text in title,
  // when it differs from the one set last; the caller then sets it.
  bool Update(const char* status, const std::string& alarm, const std::string& date, const std::string& suffix,
              std::int64_t tickMs, std::string& title);
  const std::string& Status() const { return m_status; }
  const std::string& Title() const { return m_title; }

 private:
  std::string m_status;
  std::string m_title;
  bool m_set = false;
};

// Today's date for the title, from the program's clock (weekday, date and the omer count).
std::string TitleDateText();

// Rebuilds the main window's title with the status text (null: keep the last). Other parts of
// the program call this; it does nothing until the main window installs its handler.
void UpdateMainWindowTitle(const char* status);
using MainTitleHandler = std::function<void(const char* status)>;
// Installs the handler (an empty function removes it); returns the previous one.
MainTitleHandler SetMainWindowTitleHandler(MainTitleHandler handler);
