/*
 * Translates between a bookmark name and the event it carries, and between stored and displayed
 * line breaks. Parsing cuts off the title at the marker and the extra text at the '$', then
 * searches what is left for the keys; formatting writes the same layout back. Since the title is
 * searched too, user text has to pass the key check before it is formatted.
 */
#include "media/PresentationEvent.h"

#include <cstdio>
#include <cstdlib>

#include "platform/CodePage.h"

bool g_ShowPresentationTents = false;
bool g_EnableJavascriptOnPresentation = true;
bool g_MaximizeHeightOnPresentation = true;

std::string GetPresentationEventValue(std::string_view text, std::string_view key) {
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  std::string_view rest = text.substr(at + key.size());
  return std::string(rest.substr(0, rest.find(';')));
}

bool ParsePresentationEvent(std::string_view name, PresentationEventInfo& event) {
  std::string_view parsed = name;
  if (std::size_t marker = name.find("@@@@"); marker != std::string_view::npos) {
    event.text.assign(name.substr(0, marker));
    // The search starts at the marker, so a '$' in the title is left alone.
    if (std::size_t dollar = name.find('$', marker); dollar != std::string_view::npos) {
      event.extra.assign(name.substr(dollar + 1));
      parsed = name.substr(0, dollar);
    }
  } else {
    event.text.clear();
  }
  const std::string tp = GetPresentationEventValue(parsed, "tp=");
  event.type = tp.empty() ? 0 : std::atoi(tp.c_str());
  const std::string tm = GetPresentationEventValue(parsed, "tm=");
  // Type 3 is tested before the time, so a tm= in such a name is ignored.
  if (event.type == 3) {
    event.time = -1.0;
    static const std::string start = cp1255::W("  התחלה");
    event.timeText = start;
  } else if (!tm.empty()) {
    event.time = std::atof(tm.c_str());
    // For 3727.5 this is 37275 tenths, shown as 01:02:07, with .5 added when tenths are on.
    const long long t = static_cast<long long>(event.time * 10);
    const long long hours = t / 36000, minutes = (t % 36000) / 600, seconds = (t % 600) / 10, tenths = (t % 600) % 10;
    char buffer[64];
    if (g_ShowPresentationTents)
      std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld   .%lld", hours, minutes, seconds, tenths);
    else std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    event.timeText = buffer;
  } else {
    event.time = -1.0;
    event.timeText.clear();
  }
  const std::string pa = GetPresentationEventValue(parsed, "pa=");
  event.panel = pa.empty() ? 0 : std::atoi(pa.c_str());
  return true;
}

std::string FormatPresentationEvent(const PresentationEventInfo& event) {
  char buffer[96];
  // The time is rounded to one decimal, 12.37 to 12.4. Text and extra stay outside the buffer, so
  // their length is not limited by it.
  std::snprintf(buffer, sizeof buffer, "@@@@ tm=%1.1f; tp=%d; pa=%d;$", event.time, event.type, event.panel);
  return event.text + buffer + event.extra;
}

std::string ConvertEventTextLines(std::string_view text, bool toStored) {
  text = text.substr(0, text.find('\0'));
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone CR or LF is kept. A typed ';' is stored unchanged and so comes back as a line break:
    // "a;b" reopens as two lines.
    if (toStored && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ';';
      ++i;
    } else if (!toStored && text[i] == ';') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FindPresentationKeyInText(std::string_view text) {
  // The order of this list decides, not the place in the text: "pa=1 tm=2" reports "tm=".
  for (const char* key : {"@@@@", "tm=", "tp=", "pa="})
    if (text.find(key) != std::string_view::npos) return key;
  return {};
}
