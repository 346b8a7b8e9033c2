// The rules of the presentation event editor without its window: the time fields, the spin,
// the caption, the information text and the name written back on OK.
#pragma once

#include <string>

#include "media/PresentationEvent.h"

class ConfigFile;

struct EventTimeFields {
  std::string hours;  // empty when 0
  std::string minutes;
  std::string seconds;
  std::string tenths;
};

EventTimeFields TimeFieldsOf(double seconds);
// (tenths + seconds x 10 + minutes x 600 + hours x 36,000) / 10; empty fields count 0.
double TimeFromFields(const EventTimeFields& fields);
// One step of the spin: a second up or down (a tenth with Ctrl), never below 0.
double SpinEventTime(double seconds, bool up, bool ctrl);
// The editor's caption for the event type (empty for the types without one).
std::string PresentationEditorCaption(int type);
// "Bookmrk:\t...\r\n..." of the section's keys; globalDefs: the general settings' variant.
std::string PresentationEditorInfo(ConfigFile& bookmarks, const std::string& section, bool globalDefs);

// What the editor writes on OK: the event with the edited title (stored form), the options,
// the pane and the type. refusedKey gets the sequence that would change the event when read
// back ("@@@@", "tm=", "tp=", "pa="); the result is then empty and nothing is to be written.
std::string PresentationEditorName(PresentationEventInfo event, int typeIndex, bool mainPane,
                                   const std::string& displayContent, const std::string& options,
                                   std::string* refusedKey);
