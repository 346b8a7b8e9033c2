/*
 * Warns of coming times of day. LoadZmanimAlarms turns the saved settings into a list of alarms,
 * RecomputeAlarmTimes gives each its time for the day, and CheckZmanimAlarms, made to be called
 * often, compares them with the clock, writes the warning to g_AlarmText and, if set, plays a
 * sound. They share the alarm list and g_ZmanimAlarmState, through which a load tells the next
 * check to evaluate at once.
 */
#include "calendar/ZmanimAlarms.h"

#include <cstdio>

#include "calendar/CalendarSettings.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "calendar/TitleTexts.h"
#include "calendar/ZmanimTableFile.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Sound.h"

// Only the first g_ZmanimAlarmCount entries are in use; later ones may hold data of an earlier
// load.
ZmanimAlarm g_ZmanimAlarms[kMaxZmanimAlarms];
int g_ZmanimAlarmCount = 0;
ZmanimAlarmState g_ZmanimAlarmState;

namespace {

using cp1255::W;

constexpr const char* kParameters = "Parameters";
constexpr int kCandleLightingColumn = 12;
// 20 hours, used when no snooze is set: longer than the last hour in which sounds play, shorter
// than a day, so an alarm sounds once and again the next day.
constexpr int kDefaultSnoozeSeconds = 72000;
constexpr int kLastHour = 3600;
// Below this the warning window (spare time down to one minute before the time) is empty.
constexpr int kLeastSpareSeconds = 120;

struct AlarmKind {
  const char* key;
  int column;
  const char* text;  // UTF-8
};
// The list order decides which warning the title shows when several are due. A column also indexes
// lastPlayed, so it must stay below 64 for its sound to play.
constexpr AlarmKind kAlarmKinds[] = {
    {"ALARM_TMT_SOF_SHEMA_MAGEN", 5, "סוף זמן קריאת שמע לשיטת המגן אברהם"},
    {"ALARM_TMT_SOF_SHEMA_GRA", 6, "סוף זמן קריאת שמע לשיטת הגר''א"},
    {"ALARM_TMT_SOF_ZEMAN_TEFILA", 7, "סוף זמן ברכות קריאת שמע ותפילה"},
    {"ALARM_TMT_HATSOT", 8, "זמן חצות היום"},
    {"ALARM_TMT_HADLAKAT_HANER", 12, "זמן הדלקת הנר"},
    {"ALARM_TMT_SHKIYA_MISHOR", 13, "זמן שקיעת החמה"},
};

ZmanimAlarmHooks& Hooks() {
  // Created on first use, so hooks can be set during static initialization of another file.
  static ZmanimAlarmHooks hooks;
  return hooks;
}

void Call(const std::function<void()>& hook) {
  // Calling an empty std::function throws, so a hook that was not set is skipped.
  if (hook) hook();
}

bool TableInUse() { return g_CalendarZmanimTable != nullptr; }

}  // namespace

void SetZmanimAlarmHooks(ZmanimAlarmHooks hooks) { Hooks() = std::move(hooks); }

std::string ZmanimAlarmSoundPath(int soundType) {
  char name[64];
  // Sounds are numbered in groups of three: type 7 gives s2_1.wav.
  std::snprintf(name, sizeof name, "voice/alarms/s%d_%d.wav", soundType / 3, soundType % 3);
  return plat::JoinPath(g_ProgramFolder, name);
}

void LoadZmanimAlarms(bool atStart) {
  if (!atStart) Call(Hooks().showCalendarNotice);
  ConfigFile values;
  if (!values.Load(CalendarValuesPath())) {
    char name[96];
    std::snprintf(name, sizeof name, "PlugInsSet_h08_LuachShana_s%d_v%d.txt", 8, 1);
    if (!values.Load(plat::JoinPath(g_UserDataFolder, name))) {
      // No saved values: no alarms (mode 0), and nothing to hand to the engine, so that a
      // program without a calendar set up starts without a message.
      g_ZmanimAlarmState.mode = 0;
      g_ZmanimAlarmCount = 0;
      return;
    }
  }
  // If the settings cannot be applied, the earlier alarms and mode stay in force.
  if (!ApplyCalendarSettings(&values, nullptr)) return;
  ZmanimAlarmState& state = g_ZmanimAlarmState;
  state.mode = values.GetInt(kParameters, "AlarmMode", "0");
  state.soundType = values.GetInt(kParameters, "SoundType", "0");
  // Emptied before the mode test, so switching alarms off also drops the old list.
  g_ZmanimAlarmCount = 0;
  if (state.mode == 0) return;
  // Saved in minutes, kept in seconds. The snooze stays in minutes until the check converts it.
  const int spare = values.GetInt(kParameters, "SpareTime", "0") * 60;
  state.snooze = values.GetInt(kParameters, "Snooze", "0");
  // The applied settings give the times: a location of the table, or one given by coordinates
  // (computed for it); an unknown location has none.
  if (!TableInUse()) {
    ShowUserMessage(W("כשלון במנגנון ההתרעות - מיקום לא נמצא!"));
    return;
  }
  for (const AlarmKind& kind : kAlarmKinds) {
    if (values.GetInt(kParameters, kind.key, "0") == 0 || g_ZmanimAlarmCount >= kMaxZmanimAlarms) continue;
    ZmanimAlarm& alarm = g_ZmanimAlarms[g_ZmanimAlarmCount++];
    alarm.text = W(kind.text);
    alarm.column = kind.column;
    alarm.spareTime = spare;
    // A negative time means none today, and the check skips the alarm.
    alarm.time = -1;
  }
  RecomputeAlarmTimes();
  // Makes the next check pass its time limits, so new settings take effect at once.
  state.reloadPending = true;
  // With less than two minutes the warning window is empty: no alarm would ever show.
  if (!atStart && g_ZmanimAlarmCount > 0 && spare < kLeastSpareSeconds)
    ShowUserMessage(W("ההתרעות לא יופעלו: זמן ההתרעה המוקדם (SpareTime) צריך להיות לפחות 2 דקות"), {},
                    kMsgOk | kMsgRightToLeft);
}

void RecomputeAlarmTimes() {
  if (!TableInUse()) return;
  const HebrewDate today;
  for (int i = 0; i < g_ZmanimAlarmCount; ++i) {
    ZmanimAlarm& alarm = g_ZmanimAlarms[i];
    // Candle lighting applies only on some days: unless one of the day's two labels contains the
    // mark, the alarm gets no time.
    if (alarm.column == kCandleLightingColumn) {
      std::string time1, time2, label1, label2;
      const std::string mark = W("הדה''נ");
      if (!today.FormatShabbatHolidayTimes(&time1, &time2, &label1, &label2) ||
          (label1.find(mark) == std::string::npos && label2.find(mark) == std::string::npos)) {
        alarm.time = -1;
        continue;
      }
    }
    alarm.time = today.GetZmanTime(alarm.column, true);
  }
}

void CheckZmanimAlarms() {
  Call(Hooks().refreshDayInfoPage);
  ZmanimAlarmState& state = g_ZmanimAlarmState;
  if (state.mode == 0 || !TableInUse()) {
    g_AlarmText.clear();
    return;
  }
  const std::time_t now = plat::WallTime();
  // Several calls within one second do the work once.
  if (now == state.lastCall && !state.reloadPending) return;
  // A gap of over a minute in either direction means the clock was changed or the checks paused,
  // so times are computed anew. Moving lastEvaluation back 120 seconds gets past the limit below.
  if (now - state.lastCall > 60 || state.lastCall - now > 60 || state.reloadPending) {
    state.reloadPending = false;
    state.recompute = true;
    state.lastEvaluation = now - 120;
  }
  state.lastCall = now;
  // Evaluates every 30 seconds or when the minute turns: after 10:00:10, a call at 10:00:35
  // returns here, while one at 10:01:00 goes on.
  if (now - state.lastEvaluation < 30 && now / 60 == state.lastEvaluation / 60) return;
  state.lastEvaluation = now;
  const std::tm local = plat::LocalTime(now);
  const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  // The times belong to one date, so a new day needs new ones.
  if (local.tm_mday != state.lastMonthDay) state.recompute = true;
  state.lastMonthDay = local.tm_mday;
  if (state.recompute) {
    RecomputeAlarmTimes();
    state.recompute = false;
  }
  const int snooze = state.snooze == 0 ? kDefaultSnoozeSeconds : state.snooze * 60;
  bool shown = false;
  for (int i = 0; i < g_ZmanimAlarmCount; ++i) {
    const ZmanimAlarm& alarm = g_ZmanimAlarms[i];
    // The window runs from the spare time before the alarm to one minute before it. For 18:00 with
    // 20 minutes to spare, that is 17:40:00 up to, but not including, 17:59:00. More than 60
    // seconds therefore remain, and the text never says 0 minutes.
    if (alarm.time < 0 || seconds < alarm.time - alarm.spareTime || seconds >= alarm.time - 60) continue;
    const int remaining = alarm.time - seconds;
    // The first due alarm supplies the text; later ones can still sound.
    if (!shown) {
      shown = true;
      char tail[96];
      if (remaining <= kLastHour)
        std::snprintf(tail, sizeof tail, "%s  (%s %d %s)", W(" מתקרב").c_str(), W("עוד").c_str(), remaining / 60,
                      W("דקות בערך").c_str());
      else std::snprintf(tail, sizeof tail, "  %s %d %s", W("עוד").c_str(), remaining / 60, W("דקות בערך").c_str());
      g_AlarmText = alarm.text + tail;
    }
    if (state.mode >= 2 && remaining <= kLastHour && alarm.column >= 0 && alarm.column < 64) {
      // Kept by column, not list position, so a reload that reorders the alarms does not repeat a
      // sound too soon.
      std::time_t& played = state.lastPlayed[alarm.column];
      if (played == 0 || now - played >= snooze) {
        played = now;
        plat::PlaySoundFile(ZmanimAlarmSoundPath(state.soundType));
        Call(Hooks().showMainWindow);
      }
    }
  }
  if (!shown) g_AlarmText.clear();
}
