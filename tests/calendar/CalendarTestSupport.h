// Shared helpers of the calendar tests: settings restored around each test, messages to the
// user caught instead of printed, small date helpers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"

namespace caltest {

using cp1255::W;

// Applies the calendar settings of a test: default location unless given, no zmanim table.
inline void ApplySettings(const std::string& location = "* ", int summerMode = kSummerTimeAuto, double latitude = 32.08,
                          double longitude = -34.82, int timeZone = -2, ZmanimSource* table = nullptr,
                          int candleMinutes = 30, const std::string& haftarot = "", int community = 0,
                          int visibleSunrise = 1) {
  HebrewCalendar engine;
  engine.SetCalendarSettings(location, summerMode, latitude, longitude, timeZone, table, candleMinutes, true, 0,
                             community, 0, haftarot, visibleSunrise);
}

// Catches messages to the user and restores the default calendar settings afterwards.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return 1;
    });
    ApplySettings();
    messages.clear();
  }
  void TearDown() override {
    ApplySettings();
    SetUserMessageHandler(previous_);
  }
  std::vector<std::string> messages;

 private:
  UserMessageHandler previous_;
};

inline HebrewDate Hebrew(int day, int month, int year) {
  HebrewDate d;
  d.SetFromDate(day, month, year, true);
  return d;
}

inline HebrewDate FromGregorian(int day, int month, int year) {
  HebrewDate d;
  d.SetFromDate(day, month, year, false);
  return d;
}

// Days since 1970 of a Gregorian date, by the standard library.
inline long long ChronoDays(int day, int month, int year) {
  using namespace std::chrono;
  return sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                  std::chrono::day{static_cast<unsigned>(day)}}
      .time_since_epoch()
      .count();
}

}  // namespace caltest
