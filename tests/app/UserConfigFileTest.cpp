// UserConfig.txt read into the settings and written back: a file that holds every setting (each
// with a value other than its default), keys the program does not know, comments and other
// sections comes back byte for byte; a new file gets every setting in its fixed order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramSettings.h"
#include "platform/CodePage.h"
#include "render/RenderGlobals.h"

namespace {

using cp1255::W;

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// Every [General] setting in the order a new file lists them, each with a value other than its
// default (the values within the ranges they are read in, so that they are kept as written).
std::vector<std::string> EverySettingChanged() {
  return {
      "BkColor=250,240,230",
      "HrLineColor=1,2,3",
      "HrLineOpacity=55",
      "LimitBookWidth=900",
      "Zoom=150",
      "TextColor1=10,20,30",
      "TextColor2=40,50,60",
      "BaseFontSize=22",
      "ExtraZoomNikud=140",
      "GlobalHearaPrefix=" + W("הערה:"),
      "LinkColorV4=0,128,255",
      "ActiveLinkColor=200,0,100",
      "FontName=Frank Ruehl",
      "TaamimFontName=Taamey David",
      "ShowCancelButtons=0",
      "EnableAutoNewTab=1",
      "CurrentPath=/home/reader/Books/",
      "HistorySize=30",
      "MaxResults=2500",
      "FindResultWidth=90",
      "CombWidth=75",
      "MergeOverlappedResults2=1",
      "SkipDuplicateSearch=1",
      "PrintSearchList=1",
      "NumbersOnSearchResults=1",
      "NewFindInterface2=1",
      "DebugTranslateSearchedTextAlsoOnFactory=1",
      "DictionaryEnableNikudExample=1",
      "FastGotoBookmarks=0",
      "DailyAutoLoad=0",
      "ContentsPageOrder=2",
      "PrimaryContents=1",
      "PrivateContentsSize=12",
      "CreateContentsOnNewPages2=0",
      "OpenTextEditorOnTheOtherTab=0",
      "OpenTextEditorOnNewPage=0",
      "TextEditorDefaultCursor=1",
      "TextEditorEnableControlZ=1",
      "TextEditorPastedTextColor=5",
      "TextEditorPastedTextSize=2",
      "TextEditorPastedTextBold=1",
      "TextEditorPastedTextItalic=0",
      "TextEditorPastedTextUnderline=1",
      "TextEditorLoadLastBookAtStart=0",
      "TextEditorBackupSize=250",
      "DailyAdvance=0",
      "UseOldMixedDisplay=1",
      "EnableWarningLuachShana=0",
      "ExtendedEscapeMode=1",
      "EnableJavascriptOnPresentation=0",
      "ShowPresentationTents=1",
      "MaximizeHeightOnPresentation=0",
      "GlobalMediaPlayerEnableButton=0",
      "GlobalMediaPlayerHeightMode=2",
      "GlobalMediaPlayerMyBooksAction=0",
      "MediaPlayerPresentaionEditor=1",
      "MediaPlayerAutoStartStop=1",
      "MediaPlayerAutoSaveLocation=0",
      "EnableWarningPresentationSyncLost=0",
      "CurrentExtentionFile=PlugIns/Extra.cfg",
      "AutoUpgrade=0",
      "SplitScreen=0",
      "WindowPlacement=10,20,800,600,1",
      "StatisticsEnable=1",
      "StatisticsTimeout=120",
      "StatisticsShowStatusOnTitleLine=1",
      "StatisticsDbaseClearTime=365",
      "StatisticsDayDisplayQuantity=14",
      "StatisticsMinimalRelevantTime=5",
      "StatisticsShowEmptyDays=1",
      "StatisticsShowSeconds=0",
      "StatisticsGraphMode=2",
      "StatisticsShowPercents=0",
      "StatisticsShowTotalMode=0",
      "StatisticsHidePredefinedTotals=1",
      "StatisticsAdditionalCategories=" + W("תנך,משנה"),
  };
}

void ResetSettings() {
  ConfigFile empty;
  LoadUserSettings(empty);
}

TEST(UserConfigFile, AFileWithEverySettingChangedIsWrittenBackByteForByte) {
  std::vector<std::string> general = EverySettingChanged();
  // What a file may hold besides: keys of other versions, comment lines, an entry's comment,
  // a quoted value, the protected form, and the settings in another order than a new file's.
  // (Entry comments are written after two tabs, and a blank line goes before each section.)
  for (std::string& line : general)
    if (line.rfind("FontName=", 0) == 0) line = "FontName=\"Frank Ruehl\"\t\t// the page font";
  std::swap(general[0], general[20]);
  general.insert(general.begin() + 3, "// the reader's own note");
  general.insert(general.begin() + 7, "OldKeyOfAnotherVersion=7");
  general.insert(general.begin() + 30, "Quoted=\"\"a \"quoted\" value\"\"");
  general.push_back("AddedByAPlugIn=yes");
  std::vector<std::string> lines = {"", "[General] trailer kept"};
  lines.insert(lines.end(), general.begin(), general.end());
  for (const std::string& l : std::vector<std::string>{"", "[Favorites]", "Item1=Books/A.txt", "Item2=Books/B.txt", "",
                                                       "[Window]", "Left=5\t\t// the window's edge"})
    lines.push_back(l);
  const std::string text = Lines(lines);

  ConfigFile cfg;
  cfg.LoadFromText(text);
  LoadUserSettings(cfg);
  EXPECT_EQ(g_Zoom, 150);
  EXPECT_EQ(g_PageFontFamily, "Frank Ruehl");
  EXPECT_EQ(g_LinkColorText, "RGB(0,128,255)");
  StoreUserSettings(cfg);
  EXPECT_EQ(cfg.SaveToText(), text);
  ResetSettings();
}

TEST(UserConfigFile, TheSettingsReadAreWhatANewFileIsWrittenWith) {
  ConfigFile full;
  full.LoadFromText("[General]\r\n" + Lines(EverySettingChanged()));
  LoadUserSettings(full);
  // A new file: every setting in its order; the bound ones with the values read, the ones read
  // where they are used (and the two link colours, which are only read) with their defaults.
  ConfigFile fresh;
  StoreUserSettings(fresh);
  std::vector<std::string> expected = EverySettingChanged();
  for (std::string& line : expected) {
    const std::string key = line.substr(0, line.find('='));
    for (const UserSetting& d : UserSettings())
      if (key == d.key &&
          (key == "LinkColorV4" || key == "ActiveLinkColor" || key == "CurrentPath" ||
           key == "DebugTranslateSearchedTextAlsoOnFactory" || key == "FastGotoBookmarks" || key == "DailyAutoLoad" ||
           key.rfind("TextEditor", 0) == 0 || key.rfind("OpenTextEditor", 0) == 0))
        line = key + "=" + d.value;
  }
  EXPECT_EQ(fresh.SaveToText(), "\r\n[General]\r\n" + Lines(expected));
  ResetSettings();
}

// Each entry of the settings table binds the global its kind needs, keys are not repeated, and
// the list's places run from 1 without a gap (a setting added with a place shows in the list).
TEST(UserConfigFile, EachSettingBindsWhatItsKindNeeds) {
  std::set<std::string> keys;
  std::set<int> places;
  for (const UserSetting& s : UserSettings()) {
    SCOPED_TRACE(s.key);
    EXPECT_TRUE(keys.insert(s.key).second) << "key repeated";
    ASSERT_NE(s.value, nullptr);
    switch (s.kind) {
      case UserSettingKind::kInFile: EXPECT_EQ(s.listPosition, 0); break;
      case UserSettingKind::kBool: EXPECT_NE(s.boolValue, nullptr); break;
      case UserSettingKind::kFlag:
      case UserSettingKind::kInt:
      case UserSettingKind::kNumber: EXPECT_NE(s.intValue, nullptr); break;
      case UserSettingKind::kColor: EXPECT_NE(s.colorValue, nullptr); break;
      case UserSettingKind::kStyleColor: EXPECT_EQ(s.listPosition, 0); [[fallthrough]];
      case UserSettingKind::kText: EXPECT_NE(s.textValue, nullptr); break;
    }
    if (s.listPosition > 0) {
      EXPECT_TRUE(places.insert(s.listPosition).second) << "place taken twice";
      EXPECT_NE(s.listLabel, nullptr);
    }
  }
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(*places.begin(), 1);
  EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()));
}

}  // namespace
