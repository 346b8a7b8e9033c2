// Presentation events: a bookmark name that carries "@@@@" followed by "tm=" (seconds), "tp="
// (type), "pa=" (panel), each ended by ';', and optionally '$' and an extra text.
#pragma once

#include <string>
#include <string_view>

struct PresentationEventInfo {
  double time = 0.0;     // seconds; -1.0 when the event has none
  std::string timeText;  // the time for display
  int type = 0;          // tp
  std::string text;      // the title (text before "@@@@")
  int panel = 0;         // pa
  std::string extra;     // the text after '$'
};

// Whether the time text shows tenths of seconds ([General] ShowPresentationTents, "0").
extern bool g_ShowPresentationTents;

// Parses a name into the record; always true. The keys are looked up in the whole parsed text,
// title included; the first occurrence of each wins. extra is set only when a '$' follows the
// marker.
bool ParsePresentationEvent(std::string_view name, PresentationEventInfo& event);
// The characters after the first occurrence of key up to the next ';' or the end; empty when
// the key does not occur.
std::string GetPresentationEventValue(std::string_view text, std::string_view key);
