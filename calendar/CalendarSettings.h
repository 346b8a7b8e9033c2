// The calendar's settings: the zmanim table loaded on first use, the location list of the
// calendar plug-in's form, and the hand-over of the saved location and options to the engine.
//
// The calendar plug-in is "08_LuachShana" (ServiceType 8). Its definition lies in
// "<program folder>/PlugIns/08_LuachShana.cfg", its saved values in the user-data folder under
// the name of the plug-in files, and the calendar's data in "<program folder>/LuachData".
#pragma once

#include <string>
#include <vector>

class ConfigFile;
class SunZmanimSource;

// The shown name of a location that is neither in the table nor given by coordinates.
extern const char* const kUnknownCalendarLocationUtf8;  // "*** לא מוגדר ***"

// "<program folder>/LuachData/Zivtar.bin", "…/Haftarot.txt" and the calendar plug-in's
// definition, each looked up without regard to case when missing as written.
std::string ZmanimTablePath();
std::string CalendarHaftarotPath();
std::string CalendarDefinitionPath();

// The calendar plug-in's saved-values file, named from its own definition's ServiceType and
// ExecVerion ("<user-data>/PlugInsSet_h08_LuachShana_s%d_v%d.txt"), whatever definition the
// side panel holds; 8 and 1 when the definition cannot be read.
std::string CalendarValuesPath();

// The calendar settings as they are handed to the engine.
struct CalendarSettingsValues {
  std::string location;
  int summerClock = 0;
  bool timeFormat24 = false;
  int candleMinutes = 0;  // minutes before sunset; 0: the location's own
  int motsashMode = 0;
  int haftaraMode = 0;
  int tooltipMode = 0;
  int visibleSunrise = 0;
};

// One calendar setting of [Parameters] in the calendar plug-in's values: its key, its default
// (for a missing value, and for an empty one), how it is read, the field it is read into and
// what a value outside its range becomes. A setting is added with one entry of the table; the
// reading of the settings and the defaults of the plug-in's form go over it.
struct CalendarSetting {
  enum class Kind {
    kText,  // a text of at most `high` bytes
    kFlag,  // on when not 0
    kInt,   // a number, brought into [low, high] as `range` says
  };
  enum class Range {
    kAny,             // any number is kept
    kClamp,           // the nearer end
    kDefaultOutside,  // the default
  };
  const char* key;
  const char* defaultText;
  Kind kind = Kind::kInt;
  std::string CalendarSettingsValues::* text = nullptr;  // kText
  bool CalendarSettingsValues::* flag = nullptr;         // kFlag
  int CalendarSettingsValues::* number = nullptr;        // kInt
  Range range = Range::kAny;
  int low = 0;
  int high = 0;
};

// Every calendar setting, in the order the plug-in's form lists them.
const std::vector<CalendarSetting>& CalendarSettings();

// The settings of values, each with its default and range; nothing is added to values.
CalendarSettingsValues ReadCalendarSettings(ConfigFile& values);

// Loads the table into g_ZmanimTable on first use; true when a table is loaded. A failed load
// leaves it null, so that the next call tries again.
bool EnsureZmanimTableLoaded();

// Gives every input of a calendar setting whose definition has no default (or an empty one) the
// setting's own default, so that the form starts at what the calendar reads without a value.
// With a table, appends a separator and the table's locations, with the known short names
// merged in at their sorted places, to the location list ("Input_1"). All in the definition in
// memory: nothing is saved.
void PrepareCalendarServiceForm(ConfigFile* definition);

// The source of the times of a location given by coordinates (computed from the sun), which
// ApplyCalendarSettings hands to the engine for such a location.
SunZmanimSource& CoordinateZmanimSource();

// Reads the calendar settings from values (or, when null, from the calendar plug-in's saved
// values) and hands location and options to the engine. location, when given, receives the
// location text as applied (a short name completed to the table's name); a location given by
// coordinates gets the times computed for it. False when nothing was applied: no table
// ("כשלון בטעינת קובץ לוח שנה"), no saved values (silently), or a coordinate text that does not
// give two numbers (the geographic-information message).
bool ApplyCalendarSettings(ConfigFile* values, std::string* location);
