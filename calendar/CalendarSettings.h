// The calendar's settings: the zmanim table loaded on first use, the location list of the
// calendar plug-in's form, and the hand-over of the saved location and options to the engine.
//
// The calendar plug-in is "08_LuachShana" (ServiceType 8). Its definition lies in
// "<program folder>/PlugIns/08_LuachShana.cfg", its saved values in the user-data folder under
// the name of the plug-in files, and the calendar's data in "<program folder>/LuachData".
#pragma once

#include <string>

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

// Loads the table into g_ZmanimTable on first use; true when a table is loaded. A failed load
// leaves it null, so that the next call tries again.
bool EnsureZmanimTableLoaded();

// Appends a separator and the table's locations, with the known short names merged in at their
// sorted places, to the location list ("Input_1") of the calendar plug-in's definition in
// memory. Nothing is saved; without a table the definition stays as it is.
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
