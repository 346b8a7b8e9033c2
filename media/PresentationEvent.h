// Presentation events: a bookmark name that carries "@@@@" followed by "tm=" (seconds), "tp="
// (type), "pa=" (panel), each ended by ';', and optionally '$' and an extra text.
#pragma once

#include <string>
#include <string_view>

// Event types (tp=).
enum PresentationEventType {
  EventBookLocation = 1,      // a book place: the bookmark's book and location key
  EventTextOrPicture = 2,     // a slide: text, a picture or an HTML file
  EventGlobalSettings = 3,    // the presentation's general settings (no time)
  EventCloseSecondPanel = 4,  // closes the second pane
};

struct PresentationEventInfo {
  double time = 0.0;     // seconds; -1.0 when the event has none
  std::string timeText;  // the time for display
  int type = 0;          // tp
  std::string text;      // the title (text before "@@@@")
  int panel = 0;         // pa
  std::string extra;     // the text after '$'
};

// Whether slide pages may carry scripts ([General] EnableJavascriptOnPresentation, "1") and
// whether loading a presentation makes the main window as high as the display
// (MaximizeHeightOnPresentation, "1").
extern bool g_EnableJavascriptOnPresentation;
extern bool g_MaximizeHeightOnPresentation;
// Whether the time text shows tenths of seconds ([General] ShowPresentationTents, "0").
extern bool g_ShowPresentationTents;

// Parses a name into the record; always true. The keys are looked up in the whole parsed text,
// title included; the first occurrence of each wins. extra is set only when a '$' follows the
// marker.
bool ParsePresentationEvent(std::string_view name, PresentationEventInfo& event);
// The characters after the first occurrence of key up to the next ';' or the end; empty when
// the key does not occur.
std::string GetPresentationEventValue(std::string_view text, std::string_view key);
// "%s@@@@ tm=%1.1f; tp=%d; pa=%d;$%s" of text, time, type, panel and extra. Nothing is escaped:
// callers that take the text from the user refuse the keys first (FindPresentationKeyInText).
std::string FormatPresentationEvent(const PresentationEventInfo& event);
// toStored: every CR LF becomes ';'; otherwise every ';' becomes CR LF. Cut at the first NUL.
std::string ConvertEventTextLines(std::string_view text, bool toStored);
// The first of "@@@@", "tm=", "tp=" and "pa=" that the text contains (they would change the
// event when its name is read back), or empty.
std::string FindPresentationKeyInText(std::string_view text);
