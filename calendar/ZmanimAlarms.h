// Warnings before chosen times of today at the calendar location: a text ahead of the main
// window's title (g_AlarmText) and, when wanted, a sound. The alarms are set in the calendar
// plug-in's saved values; the list is built at start-up and after each change of those values,
// and the main window's timer calls CheckZmanimAlarms on every tick.
//
// Text is Windows-1255.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

struct ZmanimAlarm {
  std::string text;
  int time = -1;      // seconds after midnight of today (local clock time), -1 for none today
  int column = 0;     // the zmanim table's column
  int spareTime = 0;  // seconds before the time at which the warning starts
};

inline constexpr int kMaxZmanimAlarms = 32;
extern ZmanimAlarm g_ZmanimAlarms[kMaxZmanimAlarms];
extern int g_ZmanimAlarmCount;

// The settings read last and the timer's bookkeeping.
struct ZmanimAlarmState {
  int mode = 0;  // 0 none, 1 title text, 2 and above title text and sound
  int soundType = 0;
  int snooze = 0;  // minutes, 0 = 1,200
  bool reloadPending = false;
  bool recompute = true;
  std::time_t lastCall = 0;
  std::time_t lastEvaluation = 0;
  int lastMonthDay = 0;
  std::time_t lastPlayed[64] = {};  // by column; 0 = never
};
extern ZmanimAlarmState g_ZmanimAlarmState;

// Reads the alarm settings and rebuilds the list; after a change in the calendar form (atStart
// false) the calendar notice is shown first.
void LoadZmanimAlarms(bool atStart);
// Every alarm's time for today.
void RecomputeAlarmTimes();
// One step of the main window's timer.
void CheckZmanimAlarms();
// "%s/voice/alarms/s%d_%d.wav" of the program folder for a sound number.
std::string ZmanimAlarmSoundPath(int soundType);

// What the window side adds: the calendar notice, the minute refresh of an open
// day-information page, and raising the main window when a sound plays. Empty hooks do nothing.
struct ZmanimAlarmHooks {
  std::function<void()> showCalendarNotice;
  std::function<void()> refreshDayInfoPage;
  std::function<void()> showMainWindow;
};
void SetZmanimAlarmHooks(ZmanimAlarmHooks hooks);
