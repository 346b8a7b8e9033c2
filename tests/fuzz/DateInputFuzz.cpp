// The date input: any text gives a kind from 0 to 3 and a description, and a date that is
// read is a valid Hebrew date of the engine.
#include <cstdint>
#include <string>

#include "calendar/DateInput.h"
#include "calendar/HebrewCalendar.h"
#include "foundation/messages/UserMessage.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return 1; });
    return true;
  }();
  (void)quiet;
  const std::string input(reinterpret_cast<const char*>(data), size);
  HebrewCalendar engine;
  int day = 0, month = 0, year = 0;
  bool isHebrew = false;
  std::string description = "unchanged";
  const int kind = engine.ParseDateText(input, &day, &month, &year, &isHebrew, &description);
  Check(kind >= 0 && kind <= 3);
  if (kind != 0) Check(engine.IsValidHebrewDate(day, month, year) && !description.empty());
  DescribeDateInput(input);
  return 0;
}
