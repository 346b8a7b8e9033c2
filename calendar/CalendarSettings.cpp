/*
 * Turns the text values of the calendar plug-in into typed settings for HebrewCalendar, and fills
 * the plug-in's form with defaults and place names. Reading and form both go over one table of
 * settings, so a new entry reaches the two alike. The place table in g_ZmanimTable is shared, and
 * both jobs make sure it is loaded before they look up a place. A location text takes one of three
 * ways: coordinates computed from the sun, a place of the table, or default coordinates with no
 * source of times. Hebrew literals are turned into Windows-1255 before they meet other texts.
 */
#include "calendar/CalendarSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "calendar/HebrewCalendar.h"
#include "calendar/ZmanimGenerator.h"
#include "calendar/ZmanimTableFile.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

const char* const kUnknownCalendarLocationUtf8 = "*** לא מוגדר ***";

namespace {

constexpr const char* kCalendarPlugInName = "08_LuachShana";
constexpr const char* kParameters = "Parameters";
constexpr int kCalendarServiceType = 8;
constexpr int kCalendarFallbackVersion = 1;
constexpr int kMaxLocationText = 255;
// Candle lighting is before sunset (a number below 0 reads as 0, the location's own minutes)
// and never more than a day before it, so that its time cannot run over.
constexpr int kMaxCandleMinutes = 24 * 60;
// The haftarot file's communities, 0 to 3.
constexpr int kLastHaftaraCommunity = 3;
// Bounds the search for the end of the list that the definition already holds; the places appended
// after it are not held to this number.
constexpr int kMaxFormListEntries = 100;
constexpr int kSeparatorLength = 52;
// The default location of a text that names no known place.
constexpr double kDefaultLatitude = 32.08;
// East counts as negative, for the longitude and for the time zone below alike: 34.82 degrees east
// is written -34.82.
constexpr double kDefaultLongitude = -34.82;
constexpr int kDefaultTimeZone = -2;

// Short names that the location list offers beside the table's names, in priority order.
constexpr const char* kLocationAliases[] = {
    "רכסים", "חולון",  "עזריאל", "הר צפיה", "מצפה נבו", "תרשיחה",       "נווה עובד",  "שכם", "יהוד",
    "סביון", "מוצקין", "ביאליק", "בת ים",   "כפר סבא",  "חצור הגלילית", "נחלת יהודה", "סתם",
};

// The keys run List, List2, List3: the first one bears no number, so a key "List1" would miss the
// first entry.
std::string ListKey(int n) { return n == 1 ? std::string("List") : "List" + std::to_string(n); }

// The literal is UTF-8 and the text Windows-1255, so without the conversion a Hebrew name would
// not match.
bool Contains(const std::string& text, const char* utf8) { return text.find(cp1255::W(utf8)) != std::string::npos; }

// Looks for the city anywhere in the text, so a longer name that contains it gets the same
// minutes. The first match wins and an unlisted place gets 30. ApplyCalendarSettings passes the
// text as given, before a short name is completed.
int DefaultCandleMinutes(const std::string& location) {
  if (Contains(location, "תל אביב") || Contains(location, "תל-אביב") || Contains(location, "באר שבע") ||
      Contains(location, "באר-שבע"))
    return 20;
  if (Contains(location, "חיפה")) return 30;
  if (Contains(location, "ירושלים")) return 40;
  return 30;
}

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p;
}

// A number at p (after blanks); the position after it, or null.
const char* ReadNumber(const char* p, const char* end, double* out) {
  p = SkipBlanks(p, end);
  // from_chars ignores the locale, so the decimal mark is a point; it takes a leading minus but no
  // plus, and the fixed format takes no exponent. It does accept "inf" and "nan", which is why the
  // result is also tested for being finite.
  auto [q, ec] = std::from_chars(p, end, *out, std::chars_format::fixed);
  if (ec != std::errc() || q == p || !std::isfinite(*out)) return nullptr;
  return q;
}

// A coordinate text: longitude, one separator, latitude from the first digit or '-'; the
// zone from "TZ:". False when two numbers cannot be read.
bool ParseCoordinates(const std::string& text, double* longitude, double* latitude, int* timeZone) {
  // Example: "-35.2,31.8 TZ:-2" gives longitude -35.2, steps over the comma, gives latitude 31.8
  // and then zone -2. Text before the first digit or minus is passed over.
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  const char* p = begin;
  while (p < end && !(*p >= '0' && *p <= '9') && *p != '-') ++p;
  if (p == end) return false;
  const char* q = ReadNumber(p, end, longitude);
  // A text that ends after the longitude stops here, which also keeps q + 1 below from passing the
  // end.
  if (!q || q == end) return false;
  // Exactly one byte is the separator and blanks may follow it: "35.2, 31.8" is read, while in
  // "35.2 , 31.8" the blank is taken as the separator and the comma then fails as a number.
  q = ReadNumber(q + 1, end, latitude);
  if (!q) return false;
  *timeZone = kDefaultTimeZone;
  // The zone is optional: without "TZ:" in capitals, or with no number after it, the default zone
  // set above stays.
  if (const char* tz = std::strstr(begin, "TZ:")) {
    const char* z = SkipBlanks(tz + 3, end);
    int value = 0;
    auto [after, ec] = std::from_chars(z, end, value);
    if (ec == std::errc() && after != z) *timeZone = value;
  }
  return true;
}

// Whether a definition section names an input ("Input_<n>", case of the word ignored).
bool IsInputSection(const std::string& name) {
  // Six characters of "Input_" and at least one digit; the test also keeps the loop below inside
  // the name.
  if (name.size() < 7) return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != "input_"[i]) return false;
  return name.find_first_not_of("0123456789", 6) == std::string::npos;
}

// The settings' inputs without a default of their own get the setting's.
void FillCalendarFormDefaults(ConfigFile* definition) {
  for (int i = 0; i < definition->SectionCount(); ++i) {
    const std::string section = definition->SectionAt(i)->name;
    if (!IsInputSection(section)) continue;
    const char* param = definition->GetString(section, "ParamName", "");
    for (const CalendarSetting& s : CalendarSettings()) {
      // A setting whose own default is empty, such as Location, has nothing to offer the form and
      // is passed over.
      if (std::strcmp(param, s.key) != 0 || !*s.defaultText) continue;
      const char* given = definition->GetString(section, "Default", "");
      if (!*given) definition->SetString(section, "Default", s.defaultText);
    }
  }
}

}  // namespace

const std::vector<CalendarSetting>& CalendarSettings() {
  using V = CalendarSettingsValues;
  using K = CalendarSetting::Kind;
  using R = CalendarSetting::Range;
  // Fields left out keep the struct's defaults: a number, any range, low 0. So HadlakatHaner -5
  // becomes 0 and 2000 becomes 1440, while HaftaraMode 7 falls back to 0. The member pointer given
  // must be the one that belongs to the kind.
  static const std::vector<CalendarSetting> kSettings = {
      {.key = "Location", .defaultText = "", .kind = K::kText, .text = &V::location, .high = kMaxLocationText},
      // Any value other than the engine's modes counts as its current rule.
      {.key = "SummerClock", .defaultText = "2", .number = &V::summerClock},
      {.key = "TimeFormat24", .defaultText = "0", .kind = K::kFlag, .flag = &V::timeFormat24},
      {.key = "HadlakatHaner",
       .defaultText = "0",
       .number = &V::candleMinutes,
       .range = R::kClamp,
       .high = kMaxCandleMinutes},
      {.key = "MotsashMode", .defaultText = "0", .number = &V::motsashMode},
      {.key = "HaftaraMode",
       .defaultText = "0",
       .number = &V::haftaraMode,
       .range = R::kDefaultOutside,
       .high = kLastHaftaraCommunity},
      {.key = "TooltipMode", .defaultText = "0", .number = &V::tooltipMode},
      {.key = "VisibleSunriseMode", .defaultText = "1", .number = &V::visibleSunrise},
  };
  return kSettings;
}

// The kind decides which member pointer is followed, with no test for null, so an entry whose kind
// and pointer disagree would break here.
CalendarSettingsValues ReadCalendarSettings(ConfigFile& values) {
  CalendarSettingsValues v;
  for (const CalendarSetting& s : CalendarSettings()) {
    switch (s.kind) {
      case CalendarSetting::Kind::kText: {
        std::string text = values.GetString(kParameters, s.key, s.defaultText);
        // The limit counts bytes; in Windows-1255 a letter is one byte, so the cut does not split
        // one.
        if (text.size() > static_cast<std::size_t>(s.high)) text.resize(static_cast<std::size_t>(s.high));
        v.*s.text = std::move(text);
        break;
      }
      case CalendarSetting::Kind::kFlag: v.*s.flag = values.GetInt(kParameters, s.key, s.defaultText) != 0; break;
      case CalendarSetting::Kind::kInt: {
        int n = values.GetInt(kParameters, s.key, s.defaultText);
        if (s.range == CalendarSetting::Range::kClamp) n = std::clamp(n, s.low, s.high);
        if (s.range == CalendarSetting::Range::kDefaultOutside && (n < s.low || n > s.high))
          n = std::atoi(s.defaultText);
        v.*s.number = n;
        break;
      }
    }
  }
  return v;
}

// One object for the whole run, so the address handed to the engine stays valid; a new place given
// by coordinates replaces the former one in it.
SunZmanimSource& CoordinateZmanimSource() {
  static SunZmanimSource source;
  return source;
}

std::string ZmanimTablePath() { return plat::ResolveCase(g_ProgramFolder + "/LuachData/Zivtar.bin"); }
std::string CalendarHaftarotPath() { return plat::ResolveCase(g_ProgramFolder + "/LuachData/Haftarot.txt"); }
std::string CalendarDefinitionPath() {
  return plat::ResolveCase(g_ProgramFolder + "/PlugIns/" + kCalendarPlugInName + ".cfg");
}

std::string CalendarValuesPath() {
  int serviceType = kCalendarServiceType, version = kCalendarFallbackVersion;
  ConfigFile definition;
  if (definition.Load(CalendarDefinitionPath())) {
    serviceType = definition.GetInt("Interface", "ServiceType", "0");
    // The key must keep this spelling, or the version would read as 0 and name another values
    // file. A definition that loads but lacks a key also gives 0; the fallback numbers stand only
    // when the load fails.
    version = definition.GetInt("Interface", "ExecVerion", "0");
  }
  char name[128];
  std::snprintf(name, sizeof name, "PlugInsSet_h%s_s%d_v%d.txt", kCalendarPlugInName, serviceType, version);
  return plat::JoinPath(g_UserDataFolder, name);
}

bool EnsureZmanimTableLoaded() {
  if (g_ZmanimTable) return true;
  // Loaded once and kept for the rest of the run.
  g_ZmanimTable = LoadZmanimTableFile(ZmanimTablePath()).release();
  return g_ZmanimTable != nullptr;
}

void PrepareCalendarServiceForm(ConfigFile* definition) {
  if (!definition) return;
  // Done before the table is asked for, so the form has its defaults even when the table cannot be
  // loaded.
  FillCalendarFormDefaults(definition);
  if (!EnsureZmanimTableLoaded()) return;
  // Finds the first free key: with List and List2 filled, n ends at 3, the separator goes there
  // and the places start at 4.
  int n = 1;
  while (n < kMaxFormListEntries) {
    const char* entry = definition->GetString("Input_1", ListKey(n));
    if (!entry || !*entry) break;
    ++n;
  }
  definition->SetString("Input_1", ListKey(n), std::string(kSeparatorLength, '-'));
  ++n;
  constexpr int kAliasCount = static_cast<int>(std::size(kLocationAliases));
  std::string aliases[kAliasCount];
  bool used[kAliasCount] = {};
  for (int a = 0; a < kAliasCount; ++a) aliases[a] = cp1255::W(kLocationAliases[a]);
  int added = 0;
  const int count = g_ZmanimTable->LocationCount();
  for (int i = 0; i < count; ++i) {
    const std::string name = g_ZmanimTable->LocationName(i);
    for (int a = 0; a < kAliasCount; ++a) {
      // An alias is placed before the first table name greater than it. It is marked as used
      // before the lookup, so one that the table does not know is dropped and not looked up again.
      if (used[a] || !(aliases[a] < name)) continue;  // byte-wise, bytes unsigned
      used[a] = true;
      if (g_ZmanimTable->FindLocation(aliases[a], true) >= 0) {
        // Each alias written pushes the later names down by one. With n = 4 and an alias before
        // the first name, the alias gets List4, that name List5 and the second name List6.
        definition->SetString("Input_1", ListKey(n + i + added), aliases[a]);
        ++added;
      }
    }
    definition->SetString("Input_1", ListKey(n + i + added), name);
  }
}

bool ApplyCalendarSettings(ConfigFile* values, std::string* locationOut) {
  if (!EnsureZmanimTableLoaded()) {
    ShowUserMessage(cp1255::W("כשלון בטעינת קובץ לוח שנה"));
    return false;
  }
  const std::string haftarotPath = CalendarHaftarotPath();
  // Declared at function level because values may point to it until the settings have been read.
  ConfigFile saved;
  if (!values) {
    if (!saved.Load(CalendarValuesPath())) return false;
    values = &saved;
  }
  const CalendarSettingsValues v = ReadCalendarSettings(*values);
  std::string location = v.location;
  // 0 means that no minutes were chosen: a text with "חיפה" then gives 30, while a saved 18 stays
  // 18 for any place.
  const int candleMinutes = v.candleMinutes != 0 ? v.candleMinutes : DefaultCandleMinutes(location);
  // The engine's settings but for the place: the location text, the coordinates, the time
  // zone and the table the times are read from.
  auto apply = [&](const std::string& name, double latitude, double longitude, int timeZone, ZmanimSource* source) {
    HebrewCalendar engine;
    engine.ApplyOptions(name, v.summerClock, latitude, longitude, timeZone, source, candleMinutes, v.timeFormat24,
                        v.motsashMode, v.haftaraMode, v.tooltipMode, haftarotPath, v.visibleSunrise);
  };
  bool coordinates = false;
  for (char c : location)
    if ((c >= '0' && c <= '9') || c == '-') coordinates = true;
  if (coordinates) {
    double longitude = 0, latitude = 0;
    int timeZone = kDefaultTimeZone;
    if (!ParseCoordinates(location, &longitude, &latitude, &timeZone)) {
      ShowUserMessage(cp1255::W("חסר מידע מיקום גיאוגרפי לתצוגת לוח השנה - אנא הכנס מיקום בדפית: שונות-לוח שנה"));
      return false;
    }
    // The times of a place given by its coordinates are computed from the sun, as the program's
    // own table is made, rather than shown as none.
    ZmanimPlace place;
    place.latitude = latitude;
    place.longitude = longitude;
    place.timeZone = timeZone;
    // The place is set before the engine receives the source, so that it cannot read the times of
    // the place before.
    CoordinateZmanimSource().SetPlace(place);
    apply("", latitude, longitude, timeZone, &CoordinateZmanimSource());
  } else {
    const int found = g_ZmanimTable->FindLocation(location, true);
    if (found >= 0) {
      // The first lookup also accepts a short name. Only when the stricter one fails is the text
      // replaced by the table's name.
      if (g_ZmanimTable->FindLocation(location, false) < 0) location = g_ZmanimTable->LocationName(found);
      apply(location, 0, 0, kDefaultTimeZone, g_ZmanimTable);
    } else {
      apply(cp1255::W(kUnknownCalendarLocationUtf8), kDefaultLatitude, kDefaultLongitude, kDefaultTimeZone, nullptr);
    }
  }
  // For an unknown place the caller gets the text as given, not the "***" name handed to the
  // engine; for coordinates it gets the coordinate text, though the engine's name is empty.
  if (locationOut) *locationOut = location;
  return true;
}
