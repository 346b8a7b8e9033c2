/*
 * Holds the calculations and text building of the event editor, free of any window. Times travel
 * as seconds and are split into fields or joined from them by counting in tenths. The name for OK
 * is built by converting the content to stored form, checking it for reserved sequences and
 * formatting the event.
 */
#include "media/PresentationEditorRules.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/config/ConfigFile.h"
#include "platform/CodePage.h"

EventTimeFields TimeFieldsOf(double seconds) {
  if (seconds < 0) seconds = 0;
  // Counts in whole tenths, cutting off the rest: 3727.5 gives 37275, so hours "1", minutes "02",
  // seconds "07" and tenths "5".
  const long long t = static_cast<long long>(seconds * 10);
  char buffer[32];
  EventTimeFields f;
  if (t / 36000 != 0) f.hours = std::to_string(t / 36000);
  std::snprintf(buffer, sizeof buffer, "%02lld", (t % 36000) / 600);
  f.minutes = buffer;
  std::snprintf(buffer, sizeof buffer, "%02lld", (t % 600) / 10);
  f.seconds = buffer;
  f.tenths = std::to_string(t % 10);
  return f;
}

double TimeFromFields(const EventTimeFields& f) {
  const auto n = [](const std::string& s) { return static_cast<double>(std::atoi(s.c_str())); };
  // Fields are not limited to 59: 90 in the seconds gives 900 / 10 = 90.0, which is shown as 01
  // and 30 when next filled.
  return (n(f.tenths) + n(f.seconds) * 10 + n(f.minutes) * 600 + n(f.hours) * 36000) / 10;
}

double SpinEventTime(double seconds, bool up, bool ctrl) {
  const double step = ctrl ? 0.1 : 1.0;
  seconds += up ? step : -step;
  return seconds < 0 ? 0.0 : seconds;
}

std::string PresentationEditorCaption(int type) {
  switch (type) {
    case EventBookLocation: return cp1255::W("עורך מצגת - סימניה למיקום בספר");
    case EventTextOrPicture: return cp1255::W("עורך מצגת - טקסט או תמונה");
    case EventCloseSecondPanel: return cp1255::W("סגור פנל משני");
    default: return {};
  }
}

std::string PresentationEditorInfo(ConfigFile& bookmarks, const std::string& section, bool globalDefs) {
  const auto key = [&](const char* k) {
    const char* v = bookmarks.GetString(section, k, "");
    return std::string(v ? v : "");
  };
  return "Bookmrk:\t" + key("bookmark") + "\r\nBookNm:\t" + key("book") + "\r\nBookId:\t" + key("BookUniqueId") +
         (globalDefs ? "\r\nParams:\t" : "\r\nTitle:\t") + key("keta") + "\r\nExact:\t" + key("ExactText") +
         "\r\nUnique:\t" + key("UniqueText") + "\r\nName:\t" + key("name") + "\r\n";
}

std::string PresentationEditorName(PresentationEventInfo event, int typeIndex, bool mainPane,
                                   const std::string& displayContent, const std::string& options,
                                   std::string* refusedKey) {
  const std::string content = ConvertEventTextLines(displayContent, true);
  // The options are not checked: they are written after the '$', where the parser does not look
  // for keys.
  const std::string refused = FindPresentationKeyInText(content);
  if (refusedKey) *refusedKey = refused;
  if (!refused.empty()) return {};
  event.panel = mainPane ? 0 : 1;
  // The book type can be neither left nor entered here: type 1 with index 2 stays 1, type 2 with
  // index 1 stays 2, but type 2 with index 4 becomes 4.
  if (event.type != EventBookLocation && typeIndex != EventBookLocation) event.type = typeIndex;
  event.text = content;
  event.extra = options;
  if (event.time < 0) event.time = 0;
  return FormatPresentationEvent(event);
}
