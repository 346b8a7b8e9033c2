// The calendar settings over the fixture table: the forms of location text, the candle-lighting
// defaults, the location list of the calendar form and the path of the calendar's values.
#include <string>
#include <vector>

#include "ZmanimFixture.h"
#include "calendar/CalendarSettings.h"
#include "calendar/HaftarotFile.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/HebrewDate.h"
#include "calendar/ZmanimGenerator.h"
#include "foundation/config/ConfigFile.h"

namespace {

using namespace caltest;

class Settings : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    WriteFixture();
    WriteHaftarot();
  }
};

TEST_F(Settings, LocationTexts) {
  struct Case {
    const char* location;
    int candle;  // "HadlakatHaner", -1 for none
    bool applied;
    const char* engineName;  // null: empty (a coordinate location)
    double latitude, longitude;
    int timeZone;
    int source;  // 0 none, 1 the table, 2 computed for the coordinates
    int candleMinutes;
    bool message;
  };
  const Case cases[] = {
      {"תל אביב", -1, true, "תל אביב יפו", 0, 0, -2, 1, 20, false},
      {"באר שבע", -1, true, "באר שבע", 0, 0, -2, 1, 20, false},
      {"חיפה", -1, true, "חיפה", 0, 0, -2, 1, 30, false},
      {"ירושלים", -1, true, "ירושלים", 0, 0, -2, 1, 40, false},
      {"ירושלים", 18, true, "ירושלים", 0, 0, -2, 1, 18, false},
      {"חולון", -1, true, "אזור חולון", 0, 0, -2, 1, 30, false},
      {"יהוד", -1, true, "סביון יהוד", 0, 0, -2, 1, 30, false},
      {"מקום -34.78/32.08 TZ:-3", -1, true, nullptr, 32.08, -34.78, -3, 2, 30, false},
      {"מקום 35.2,31.7", -1, true, nullptr, 31.7, 35.2, -2, 2, 30, false},
      {"נתניה", -1, true, "*** לא מוגדר ***", 32.08, -34.82, -2, 0, 30, false},
      {"", -1, true, "*** לא מוגדר ***", 32.08, -34.82, -2, 0, 30, false},
      {"מקום 34.78", -1, false, nullptr, 0, 0, 0, 0, 0, true},
      {"תל-אביב", -1, false, nullptr, 0, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    // A known earlier state, to see that a refused text leaves it.
    ApplySettings(W("קודם"), kSummerTimeAuto, 1, 2, 3, nullptr, 7);
    messages.clear();
    ConfigFile values;
    values.SetString("Parameters", "Location", W(c.location));
    if (c.candle >= 0) values.SetInt("Parameters", "HadlakatHaner", c.candle);
    std::string out = "unchanged";
    EXPECT_EQ(ApplyCalendarSettings(&values, &out), c.applied);
    if (!c.applied) {
      EXPECT_EQ(messages, std::vector<std::string>{
                              W("חסר מידע מיקום גיאוגרפי לתצוגת לוח השנה - אנא הכנס מיקום בדפית: שונות-לוח שנה")});
      EXPECT_EQ(g_CalendarLocationName, W("קודם"));
      EXPECT_EQ(g_CandleLightingMinutes, 7);
      EXPECT_EQ(out, "unchanged");
      continue;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(g_CalendarLocationName, c.engineName ? W(c.engineName) : std::string());
    EXPECT_DOUBLE_EQ(g_CalendarLatitude, c.latitude);
    EXPECT_DOUBLE_EQ(g_CalendarLongitude, c.longitude);
    EXPECT_EQ(g_CalendarTimeZone, c.timeZone);
    ZmanimSource* const sources[] = {nullptr, g_ZmanimTable, &CoordinateZmanimSource()};
    EXPECT_EQ(g_CalendarZmanimTable, sources[c.source]);
    EXPECT_EQ(g_CandleLightingMinutes, c.candleMinutes);
    // The out text is the location text, completed only for a table name.
    EXPECT_EQ(out, c.source == 1 ? W(c.engineName) : W(c.location));
  }
}

// A place typed as coordinates shows every time the table would give, computed from the sun
// as a generated table is: Jerusalem's coordinates on 12 March 2008 (standard time).
TEST_F(Settings, APlaceGivenByCoordinatesHasEveryTime) {
  ConfigFile values;
  values.SetString("Parameters", "Location", W("בית -35.21/31.77 TZ:-2"));
  values.SetInt("Parameters", "SummerClock", 0);
  ASSERT_TRUE(ApplyCalendarSettings(&values, nullptr));
  const HebrewDate day = FromGregorian(12, 3, 2008);
  EXPECT_EQ(day.GetZmanTime(kZmanSunriseSeaLevel, false), 5 * 3600 + 53 * 60);
  EXPECT_EQ(day.GetZmanTime(kZmanSunsetSeaLevel, false), 17 * 3600 + 46 * 60);
  EXPECT_EQ(day.GetSunrise(), day.GetZmanTime(kZmanSunriseVisible, true));
  ZmanimPlace place;
  place.latitude = 31.77;
  place.longitude = -35.21;
  place.timeZone = -2;
  const ZmanimDay computed = ComputeZmanimDay(place, 2008, 3, 12);
  for (int column : kGeneratedZmanimColumns) {
    SCOPED_TRACE(column);
    const int shown = day.GetZmanTime(column, false);
    EXPECT_GT(shown, 0);
    if (column != kZmanSunriseVisible) {
      EXPECT_EQ(shown, StoredZmanimValue(computed, column).value_or(-1));
    }
  }
  EXPECT_EQ(day.GetZmanTime(kZmanCandleLighting, false), 17 * 3600 + 46 * 60 - g_CandleLightingMinutes * 60);
}

TEST_F(Settings, OptionsReachTheEngine) {
  ConfigFile values;
  values.SetString("Parameters", "Location", W("חיפה"));
  ASSERT_TRUE(ApplyCalendarSettings(&values, nullptr));
  EXPECT_EQ(g_SummerTimeMode, kSummerTimeAuto);
  EXPECT_FALSE(g_TimeFormat24);
  EXPECT_EQ(g_VisibleSunriseFlags, 1);
  EXPECT_EQ(g_MotsashMode, 0);
  values.SetInt("Parameters", "SummerClock", 0);
  values.SetInt("Parameters", "TimeFormat24", 1);
  values.SetInt("Parameters", "VisibleSunriseMode", 2);
  values.SetInt("Parameters", "MotsashMode", 3);
  values.SetInt("Parameters", "TooltipMode", 4);
  ASSERT_TRUE(ApplyCalendarSettings(&values, nullptr));
  EXPECT_EQ(g_SummerTimeMode, kSummerTimeNever);
  EXPECT_TRUE(g_TimeFormat24);
  EXPECT_EQ(g_VisibleSunriseFlags, 2);
  EXPECT_EQ(g_MotsashMode, 3);
  EXPECT_EQ(g_TooltipMode, 4);
  EXPECT_TRUE(messages.empty());
}

// Numbers the form does not offer are brought back where the engine can use them: candle
// lighting never after sunset nor so far before it that the time runs over, and a haftara
// custom the haftarot file does not have reads as the first one rather than losing every
// haftara.
TEST_F(Settings, SettingsOutsideTheirRangeAreBroughtBack) {
  struct Case {
    const char* key;
    const char* stored;
    int candleMinutes;  // as the engine gets them
    int haftarot;       // haftarot read
  };
  const Case cases[] = {
      {"HadlakatHaner", "-5", 30, 1},        {"HadlakatHaner", "50000000", 1440, 1},
      {"HadlakatHaner", "-50000000", 30, 1}, {"HadlakatHaner", "1440", 1440, 1},
      {"HaftaraMode", "4", 30, 1},           {"HaftaraMode", "-1", 30, 1},
      {"HaftaraMode", "3", 30, 0},  // a custom the file has no line of
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    ConfigFile values;
    values.SetString("Parameters", "Location", W("חיפה"));
    values.SetString("Parameters", c.key, c.stored);
    ASSERT_TRUE(ApplyCalendarSettings(&values, nullptr));
    EXPECT_EQ(g_CandleLightingMinutes, c.candleMinutes);
    EXPECT_EQ(g_HaftarotFile.GetCount(), c.haftarot);
    // The candle-lighting time is sunset less the minutes, or no time at all.
    const HebrewDate day = FromGregorian(12, 3, 2008);
    const int sunset = day.GetZmanTime(kZmanSunsetSeaLevel, true);
    ASSERT_GT(sunset, 0);
    const int candle = day.GetZmanTime(kZmanCandleLighting, true);
    if (sunset > c.candleMinutes * 60) EXPECT_EQ(candle, sunset - c.candleMinutes * 60);
    else EXPECT_LT(candle, 0);
    EXPECT_TRUE(messages.empty());
  }
}

// A form whose definition gives a calendar setting no default (or an empty one) starts it at
// the default the calendar reads for a missing or empty value, so that a first save stores
// what the calendar already showed; a default the definition gives stays.
TEST_F(ProgramFolderTest, TheCalendarFormStartsAtTheCalendarsOwnDefaults) {
  ConfigFile def;
  def.LoadFromText(
      "[Input_1]\nType=edit\nParamName=Location\n[Input_2]\nType=combo\nList=a,b,c,d\nParamName=SummerClock\n"
      "[Input_3]\nType=checkbox\nDefault=1\nParamName=TimeFormat24\n"
      "[Input_4]\nType=combo-numbers\nDefault=\nList=0,1,2,3\nParamName=VisibleSunriseMode\n"
      "[Input_5]\nType=combo\nDefault=\nList=a,b\nParamName=ShowAll\n");
  PrepareCalendarServiceForm(&def);
  EXPECT_STREQ(def.GetString("Input_1", "Default", "none"), "none");
  EXPECT_STREQ(def.GetString("Input_2", "Default", "none"), "2");
  EXPECT_STREQ(def.GetString("Input_3", "Default", "none"), "1");
  EXPECT_STREQ(def.GetString("Input_4", "Default", "none"), "1");
  EXPECT_STREQ(def.GetString("Input_5", "Default", "none"), "");
}

// ---- The location list of the calendar form ----------------------------------------------------

std::vector<std::string> ListOf(ConfigFile& def) {
  std::vector<std::string> out;
  for (int n = 1; n < 200; ++n) {
    const char* v = def.GetString("Input_1", n == 1 ? std::string("List") : "List" + std::to_string(n));
    out.push_back(v ? v : "");
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::vector<std::string> Utf8List(std::vector<const char*> items) {
  std::vector<std::string> out;
  for (const char* s : items) out.push_back(W(s));
  return out;
}

TEST_F(Settings, FormListMergesTheShortNames) {
  const std::string separator(52, '-');
  const std::vector<std::string> merged = Utf8List({"אזור חולון", "באר שבע", "חולון", "חיפה", "יהוד", "יהוד מונוסון",
                                                    "ירושלים", "סביון", "סביון יהוד", "תל אביב יפו"});
  struct Case {
    const char* what;
    const char* definition;
    std::vector<std::string> before;
  };
  const Case cases[] = {
      {"no entries", "[Input_1]\nType=combo\n", {}},
      {"two entries", "[Input_1]\nType=combo\nList=first\nList2=second\n", {"first", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir + "/PlugIns/08_LuachShana.cfg";
    ASSERT_TRUE(plat::WriteFileAtomic(path, c.definition));
    ConfigFile def;
    ASSERT_TRUE(def.Load(path));
    PrepareCalendarServiceForm(&def);
    std::vector<std::string> expected = c.before;
    expected.push_back(separator);
    expected.insert(expected.end(), merged.begin(), merged.end());
    EXPECT_EQ(ListOf(def), expected);
    std::string onDisk;
    ASSERT_TRUE(plat::ReadFile(path, onDisk));
    EXPECT_EQ(onDisk, c.definition);
  }
}

TEST_F(Settings, ShortNamesAfterTheLastTableNameAreNotListed) {
  // One location: "חולון" is contained in it but sorts after it.
  ZmanimTableLayout layout = FixtureLayout();
  layout.names = {W("אזור חולון")};
  FixtureColumnsProvider provider;
  std::vector<std::uint8_t> img;
  std::string error;
  ASSERT_TRUE(BuildZmanimTableImage(layout, provider, &img, &error)) << error;
  DropTable();
  ASSERT_TRUE(WriteImage(TablePath(), img));
  ConfigFile def;
  PrepareCalendarServiceForm(&def);
  EXPECT_EQ(ListOf(def), (std::vector<std::string>{std::string(52, '-'), W("אזור חולון")}));
}

TEST_F(ProgramFolderTest, WithoutATableTheFormStaysAsItWas) {
  ConfigFile def;
  def.SetString("Input_1", "List", "first");
  PrepareCalendarServiceForm(&def);
  EXPECT_EQ(ListOf(def), std::vector<std::string>{"first"});
}

// ---- The calendar's values -----------------------------------------------------------------------

TEST_F(Settings, ValuesPathComesFromTheCalendarDefinition) {
  EXPECT_EQ(CalendarValuesPath(), g_UserDataFolder + "/PlugInsSet_h08_LuachShana_s8_v1.txt");
  ASSERT_TRUE(
      plat::WriteFileAtomic(dir + "/PlugIns/08_LuachShana.cfg", "[Interface]\r\nServiceType=8\r\nExecVerion=3\r\n"));
  EXPECT_EQ(CalendarValuesPath(), g_UserDataFolder + "/PlugInsSet_h08_LuachShana_s8_v3.txt");
}

TEST_F(Settings, SavedValuesAreAppliedWithoutGivenValues) {
  std::string out;
  EXPECT_FALSE(ApplyCalendarSettings(nullptr, &out));  // no saved values: quietly nothing
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(
      plat::WriteFileAtomic(dir + "/PlugIns/08_LuachShana.cfg", "[Interface]\r\nServiceType=8\r\nExecVerion=3\r\n"));
  ASSERT_TRUE(plat::WriteFileAtomic(g_UserDataFolder + "/PlugInsSet_h08_LuachShana_s8_v3.txt",
                                    W("[Parameters]\r\nLocation=חיפה\r\nHadlakatHaner=25\r\n")));
  ASSERT_TRUE(ApplyCalendarSettings(nullptr, &out));
  EXPECT_EQ(out, W("חיפה"));
  EXPECT_EQ(g_CalendarLocationName, W("חיפה"));
  EXPECT_EQ(g_CandleLightingMinutes, 25);
  EXPECT_EQ(g_CalendarZmanimTable, g_ZmanimTable);
  EXPECT_TRUE(messages.empty());
}

TEST_F(CalendarTest, HebrewLeapYearOfADate) {
  EXPECT_TRUE(Hebrew(1, 1, 5784).IsLeapYear());
  EXPECT_FALSE(Hebrew(1, 1, 5785).IsLeapYear());
  EXPECT_TRUE(FromGregorian(1, 3, 2024).IsLeapYear());  // Adar I 5784
}

}  // namespace
