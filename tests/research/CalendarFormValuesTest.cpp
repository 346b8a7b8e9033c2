// The calendar plug-in's saved values through the side panel's form: the shipped definition, a
// saved-values file with every calendar setting away from its default, the settings applied
// from that file, and the file the form writes back.
#include <gtest/gtest.h>

#include <string>

#include "calendar/CalendarSettings.h"
#include "calendar/HaftarotFile.h"
#include "calendar/HebrewCalendar.h"
#include "tests/calendar/ZmanimFixture.h"
#include "tests/research/ServiceTestSupport.h"

using namespace stest;

namespace {

class CalendarFormValues : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    savedProgram_ = g_ProgramFolder;
    g_ProgramFolder = plat::JoinPath(dir.Path(), "program");
    plat::MakeFolders(g_ProgramFolder + "/LuachData");
    plat::MakeFolders(g_ProgramFolder + "/PlugIns");
    DropTable();
    ASSERT_TRUE(caltest::WriteImage(g_ProgramFolder + "/LuachData/Zivtar.bin", caltest::FixtureImage()));
    // One portion with the haftara of two communities, to see which one is read.
    ASSERT_TRUE(plat::WriteFileAtomic(g_ProgramFolder + "/LuachData/Haftarot.txt",
                                      H("*בראשית\n[א] ישעיה מב\n[ס] ישעיה מב ה\n")));
    std::string definition;
    ASSERT_TRUE(plat::ReadFile(DI7_SOURCE_DIR "/samples/PlugIns/08_LuachShana.cfg", definition));
    definitionPath = plat::JoinPath(g_ProgramFolder, "PlugIns/08_LuachShana.cfg");
    ASSERT_TRUE(plat::WriteFileAtomic(definitionPath, definition));
  }
  void TearDown() override {
    caltest::ApplySettings();
    DropTable();
    g_ProgramFolder = savedProgram_;
    ServiceFixture::TearDown();
  }
  static void DropTable() {
    delete g_ZmanimTable;
    g_ZmanimTable = nullptr;
  }

  std::string definitionPath;

 private:
  std::string savedProgram_;
};

// The saved values of the shipped form as the form writes them, every input in its order, the
// eight calendar settings away from their defaults.
std::string SavedCalendarForm() {
  return H(
      "\r\n[Parameters]\r\n"
      "SearchedValue=5785\r\n"
      "Location=חיפה\r\n"
      "LuachType=0\r\n"
      "ShowAll=1\r\n"
      "HebrewSingleMonth=1\r\n"
      "CompactTimesInWeekLuach=0\r\n"
      "DyanmicTableWidth=0\r\n"
      "TMT_ALOT_HASACHAR=0\r\n"
      "TMT_TALIT_VETFILIN=0\r\n"
      "TMT_ZRICHA_MISHOR=0\r\n"
      "TMT_ZRICHA_VISIBLE=0\r\n"
      "TMT_SOF_SHEMA_MAGEN=0\r\n"
      "TMT_SOF_SHEMA_GRA=0\r\n"
      "TMT_SOF_ZEMAN_TEFILA=0\r\n"
      "TMT_HATSOT=0\r\n"
      "TMT_MINCHA_GEDOLA=0\r\n"
      "TMT_MINCHA_KETANA=0\r\n"
      "TMT_PELAG_HAMINCHA=0\r\n"
      "TMT_SHKIYA_MISHOR=0\r\n"
      "TMT_KOCHAVIM=0\r\n"
      "DAF_YOMI_BAVLI=0\r\n"
      "DAF_YOMI_YER=0\r\n"
      "MISHNA_YOMIT=0\r\n"
      "MISHNA_BRURA_YOMI=0\r\n"
      "SummerClock=0\r\n"
      "TimeFormat24=1\r\n"
      "HadlakatHaner=25\r\n"
      "MotsashMode=2\r\n"
      "HaftaraMode=2\r\n"
      "TooltipMode=1\r\n"
      "VisibleSunriseMode=3\r\n"
      "AlarmMode=0\r\n"
      "SoundType=0\r\n"
      "SpareTime=\r\n"
      "Snooze=0\r\n"
      "ALARM_TMT_SOF_SHEMA_MAGEN=0\r\n"
      "ALARM_TMT_SOF_SHEMA_GRA=0\r\n"
      "ALARM_TMT_SOF_ZEMAN_TEFILA=0\r\n"
      "ALARM_TMT_HATSOT=0\r\n"
      "ALARM_TMT_HADLAKAT_HANER=0\r\n"
      "ALARM_TMT_SHKIYA_MISHOR=0\r\n");
}

void ExpectTheSavedSettingsInTheEngine() {
  EXPECT_EQ(g_CalendarLocationName, H("חיפה"));
  EXPECT_EQ(g_CalendarZmanimTable, g_ZmanimTable);
  EXPECT_EQ(g_SummerTimeMode, kSummerTimeNever);
  EXPECT_TRUE(g_TimeFormat24);
  EXPECT_EQ(g_CandleLightingMinutes, 25);
  EXPECT_EQ(g_MotsashMode, 2);
  EXPECT_EQ(g_HaftarotFile.GetHaftara(H("בראשית").c_str(), false, 7, 1, false), H("ישעיה מב ה"));
  EXPECT_EQ(g_TooltipMode, 1);
  EXPECT_EQ(g_VisibleSunriseFlags, 3);
}

// Applying the calendar settings reads them and changes nothing of the values, a key no input
// knows and a section of its own included; the form keeps every value of its inputs byte for
// byte and writes only those.
TEST_F(CalendarFormValues, SavedSettingsAreAppliedAndWrittenBackAsTheyWere) {
  const std::string saved = SavedCalendarForm();
  const std::string extra = H("Unknown=7\r\n\r\n[Other]\r\nKey=שלום\r\n");
  const std::string valuesPath = CalendarValuesPath();
  ASSERT_TRUE(plat::WriteFileAtomic(valuesPath, saved + extra));

  ConfigFile values;
  ASSERT_TRUE(values.Load(valuesPath));
  ASSERT_TRUE(ApplyCalendarSettings(&values, nullptr));
  ExpectTheSavedSettingsInTheEngine();
  EXPECT_EQ(values.SaveToText(true, false, false), saved + extra);

  caltest::ApplySettings();  // the engine away from the saved settings (and without haftarot)
  messages.clear();
  bool menu = false;
  view.mainText = "5785";
  form.LoadPlugIn(definitionPath, &menu);
  ASSERT_EQ(g_PlugInValuesPath, valuesPath);
  ASSERT_TRUE(ApplyCalendarSettings(nullptr, nullptr));
  ExpectTheSavedSettingsInTheEngine();
  ASSERT_TRUE(form.SavePlugInValues());
  EXPECT_EQ(ReadAll(valuesPath), saved);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
