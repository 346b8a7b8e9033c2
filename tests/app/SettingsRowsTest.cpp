// The rows of the main window's settings list: labels, keys and values, a change made through
// a row reaching its global, its consequence and the saved UserConfig.txt, the list brought up
// to date from the globals, safe mode, and the limits applied when the settings are read.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/SettingsRows.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/lists/GridModel.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using cp1255::W;

// Nearly every check below looks at the value column; the label column is read in the first test
// alone.
constexpr int kValue = SettingsList::kValueColumn;

// An absent key is loaded as its default, so loading an empty config puts the settings globals
// back to their starting values.
void ResetSettingsToDefaults() {
  ConfigFile empty;
  LoadUserSettings(empty);
}

// A list in a plain grid, with hooks that record what was asked and save for real.
class SettingsRowsFixture : public ::testing::Test {
 protected:
  // The order matters. Safe mode goes off first so that saves reach the disk, the folder is made
  // before a save needs it, and the list is built last, when the globals already hold the defaults
  // that the tests expect to see.
  void SetUp() override {
    g_SafeMode = false;
    ResetSettingsToDefaults();
    user_ = temp_.Sub("ZidizavUserData");
    plat::MakeFolders(user_);
    g_UserConfigPath = plat::JoinPath(user_, "UserConfig.txt");
    // Drops keys that an earlier test may have left in the shared config, so that they cannot turn
    // up in this test's saved file.
    g_UserConfig = ConfigFile();
    LoadUserSettings(g_UserConfig);
    SettingsListHooks hooks;
    hooks.setSearchHistorySize = [this](int n) { calls_.push_back("SetSearchHistorySize(" + std::to_string(n) + ")"); };
    // The flag is written into the recorded call as 1 or 0, so a test can check the argument as
    // well as the call.
    hooks.applyPlayerSettings = [this](bool relayout) {
      calls_.push_back(std::string("ApplyPlayerSettings(") + (relayout ? "1" : "0") + ")");
    };
    hooks.refreshActivePage = [this] { calls_.push_back("RefreshActivePage"); };
    // Stands in for the font dialog. An empty fontAnswer_ plays the user cancelling: the hook
    // returns false and the row has to keep its font.
    hooks.pickFont = [this](const std::string& title, const std::string& current, std::string& chosen) {
      calls_.push_back("PickFont(" + title + "," + current + ")");
      chosen = fontAnswer_;
      return !fontAnswer_.empty();
    };
    // The count goes up before the save is tried, so it counts requests to save and not files
    // written. The safe mode test depends on this difference.
    hooks.saveUserConfig = [this] {
      ++saves_;
      StartupProblems none;
      return SaveUserConfigFile(none);
    };
    list_ = std::make_unique<SettingsList>(std::move(hooks));
    list_->Build(grid_);
  }
  // Tests change process-wide globals, and one of them leaves safe mode on, so everything is put
  // back here even when a test has failed.
  void TearDown() override {
    g_SafeMode = false;
    ResetSettingsToDefaults();
    g_UserConfig = ConfigFile();
  }

  // A key without a row is reported as a failure, but the test goes on with row -1, because EXPECT
  // does not stop it.
  static int Row(const char* key) {
    int row = SettingsList::RowOfKey(key);
    EXPECT_GE(row, 0) << key;
    return row;
  }
  // The value of a key in UserConfig.txt as it is on disk now.
  std::string Saved(const char* key) {
    // Reads the file again on each call and does not look at g_UserConfig, so a value that was
    // changed in memory but never written is noticed. The two markers tell a file that is absent
    // or cannot be loaded from a key that is not in it.
    ConfigFile saved;
    if (!plat::PathExists(g_UserConfigPath) || !saved.Load(g_UserConfigPath)) return "<no file>";
    const char* v = saved.GetString("General", key, nullptr);
    return v ? v : "<missing>";
  }

  TempFolder temp_;
  std::string user_;
  GridModel grid_;
  // Declared after grid_, so it is destroyed before the grid it was built into.
  std::unique_ptr<SettingsList> list_;
  std::vector<std::string> calls_;
  int saves_ = 0;
  std::string fontAnswer_;
};

// Goes through the rows in their display order. A row that is added, removed or moved has to be
// changed in this table too, because the position in the table is the expected row number.
TEST_F(SettingsRowsFixture, EveryRowHasItsLabelKeyEditorAndValues) {
  struct Expected {
    const char* key;
    const char* label;  // "" where the label is the list's own
    int editor;
    // Left empty where the options are not compared in the loop. PrivateContentsSize is an option
    // list too, but its 30 entries are checked at the end of the test.
    std::vector<int> numbers;  // option lists
  };
  const std::vector<Expected> expected = {
      {"HistorySize", "גודל היסטורית חיפוש", kGridEditOptionList, {0, 5, 10, 15, 20, 30, 40, 50, 75, 100, 150, 200}},
      {"MaxResults", "מספר תוצאות מקסימלי", kGridEditText, {}},
      {"FindResultWidth", "גודל תוצאה", kGridEditText, {}},
      {"CombWidth", "מרחק באותיות", kGridEditText, {}},
      {"NewFindInterface2", "ממשק חיפוש מובנה", kGridEditCheckBox, {}},
      {"DictionaryEnableNikudExample", "הצגת ניקוד מילים במילון", kGridEditCheckBox, {}},
      {"ContentsPageOrder", "", kGridEditOptionList, {0, 1, 2, 3}},
      {"PrimaryContents", "", kGridEditCheckBox, {}},
      {"PrivateContentsSize", "", kGridEditOptionList, {}},
      {"CreateContentsOnNewPages2", "", kGridEditCheckBox, {}},
      {"EnableWarningLuachShana", "", kGridEditCheckBox, {}},
      {"DailyAdvance", "קדם תוכן לימוד יומי באופן אוטומטי", kGridEditCheckBox, {}},
      {"UseOldMixedDisplay", "תצוגה משולבת ישנה", kGridEditCheckBox, {}},
      {"ExtendedEscapeMode", "מצב נגישות לקוראי מסך", kGridEditCheckBox, {}},
      {"GlobalMediaPlayerEnableButton", "", kGridEditCheckBox, {}},
      {"GlobalMediaPlayerHeightMode", "", kGridEditOptionList, {0, 1, 2}},
      {"GlobalMediaPlayerMyBooksAction", "", kGridEditOptionList, {0, 1, 2}},
      {"MediaPlayerPresentaionEditor", "", kGridEditCheckBox, {}},
      {"MediaPlayerAutoStartStop", "", kGridEditCheckBox, {}},
      {"MediaPlayerAutoSaveLocation", "", kGridEditCheckBox, {}},
      {"FontName", "", kGridEditByOwner, {}},
      {"TaamimFontName", "", kGridEditByOwner, {}},
      {"BkColor", "", kGridEditColor, {}},
      {"TextColor1", "", kGridEditColor, {}},
      {"Zoom", "הגדלת הדפים (באחוזים)", kGridEditText, {}},
  };
  // Both sizes are asserted before the loop, which uses the table's index as the row number in the
  // grid.
  ASSERT_EQ(grid_.GetItemCount(), static_cast<int>(expected.size()));
  ASSERT_EQ(SettingsRows().size(), expected.size());
  // Collected once so that the loop can check that each row's key is also a user setting. Without
  // such an entry a row could be edited but its value would not be kept.
  std::set<std::string> defaults;
  for (const UserSetting& d : UserSettings()) defaults.insert(d.key);
  std::set<std::string> labels;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const int row = static_cast<int>(i);
    SCOPED_TRACE(e.key);
    EXPECT_EQ(SettingsList::RowOfKey(e.key), row);
    // A label left empty in the table is not compared with a text. It still has to be non-empty
    // and different from the others.
    if (*e.label) {
      EXPECT_EQ(grid_.GetText(SettingsList::kLabelColumn, row), W(e.label));
    }
    EXPECT_FALSE(grid_.GetText(SettingsList::kLabelColumn, row).empty());
    // A set keeps equal labels once, so its size falls below the number of rows as soon as two
    // rows share a label.
    labels.insert(grid_.GetText(SettingsList::kLabelColumn, row));
    const MyListCtrlCell* cell = grid_.FindCell(kValue, row);
    // Stops the test here, since the next lines read through the pointer.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->editorKind, e.editor);
    EXPECT_NE(cell->boundVariable, nullptr);
    if (!e.numbers.empty()) {
      std::vector<int> numbers;
      for (const GridOption& o : GridParseOptions(cell->options)) numbers.push_back(o.number);
      EXPECT_EQ(numbers, e.numbers);
    }
    // Every row's key is read at start-up and written on save.
    EXPECT_TRUE(defaults.count(e.key)) << "not a user setting with a default";
  }
  EXPECT_EQ(labels.size(), expected.size()) << "two rows share a label";
  EXPECT_EQ(SettingsList::RowOfKey("NoSuchKey"), -1);

  // The option names the user picks from.
  const MyListCtrlCell* history = grid_.FindCell(kValue, Row("HistorySize"));
  // The first entry shows words for the number 0, while the last shows its own number. The user
  // sees the name, and the setting stores the number.
  std::vector<GridOption> options = GridParseOptions(history->options);
  EXPECT_EQ(options.front().name, W("ללא היסטורית חיפוש"));
  EXPECT_EQ(options.back().name, "200");
  const MyListCtrlCell* order = grid_.FindCell(kValue, Row("ContentsPageOrder"));
  EXPECT_EQ(GridParseOptions(order->options)[2].name, W("תוכן אישי בלבד"));
  std::vector<GridOption> sizes = GridParseOptions(grid_.FindCell(kValue, Row("PrivateContentsSize"))->options);
  // Asserted first because front and back may not be called on an empty vector.
  ASSERT_EQ(sizes.size(), 30u);
  EXPECT_EQ(sizes.front().number, 1);
  EXPECT_EQ(sizes.back().number, 30);
}

TEST_F(SettingsRowsFixture, TheListShowsTheSettingsAsStarted) {
  EXPECT_EQ(grid_.GetText(kValue, Row("HistorySize")), "100");
  // The cell holds a number beside its text. For an option list they can differ, as in the
  // contents order, where the text is a name and the stored value is 0.
  EXPECT_EQ(grid_.GetCellValue(kValue, Row("HistorySize")), 100);
  EXPECT_EQ(grid_.GetText(kValue, Row("MaxResults")), "100");
  EXPECT_EQ(grid_.GetText(kValue, Row("ContentsPageOrder")), W("תוכן אישי ותוכן קבוע"));
  EXPECT_EQ(grid_.GetText(kValue, Row("PrivateContentsSize")), "1");
  EXPECT_EQ(grid_.GetText(kValue, Row("FontName")), "David");
  // A colour cell's text is the colour as one decimal number, here 16777215 for white. The saved
  // file uses another form, three parts with commas.
  EXPECT_EQ(grid_.GetText(kValue, Row("BkColor")), std::to_string(RGB(255, 255, 255)));
  EXPECT_FALSE(grid_.IsCheckBoxChecked(kValue, Row("NewFindInterface2")));
  EXPECT_TRUE(grid_.IsCheckBoxChecked(kValue, Row("CreateContentsOnNewPages2")));
  EXPECT_TRUE(grid_.IsCheckBoxChecked(kValue, Row("EnableWarningLuachShana")));
  EXPECT_TRUE(grid_.IsCheckBoxChecked(kValue, Row("GlobalMediaPlayerEnableButton")));
  // Showing the values asked nothing of the window and saved nothing.
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(saves_, 0);
}

TEST_F(SettingsRowsFixture, ChoosingASearchHistorySizeResizesTheHistoryAndSaves) {
  const int row = Row("HistorySize");
  // What the drop-down list commits when the user picks an entry.
  grid_.CommitCellValue(kValue, row, "15", 15);
  // One commit has to reach three places: the global, the hook that resizes the history, and the
  // file.
  EXPECT_EQ(g_HistorySize, 15);
  EXPECT_EQ(calls_, std::vector<std::string>{"SetSearchHistorySize(15)"});
  EXPECT_EQ(Saved("HistorySize"), "15");
  // "No search history" is 0, and stays 0 when the settings are read again.
  grid_.CommitCellValue(kValue, row, W("ללא היסטורית חיפוש"), 0);
  EXPECT_EQ(g_HistorySize, 0);
  EXPECT_EQ(calls_.back(), "SetSearchHistorySize(0)");
  EXPECT_EQ(Saved("HistorySize"), "0");
  ConfigFile again;
  ASSERT_TRUE(again.Load(g_UserConfigPath));
  // A value that is neither the default nor the saved one, so the 0 found afterwards can only have
  // come from loading the file.
  g_HistorySize = 77;
  LoadUserSettings(again);
  EXPECT_EQ(g_HistorySize, 0);
  // The same choice twice is one change.
  const std::size_t before = calls_.size();
  grid_.CommitCellValue(kValue, row, W("ללא היסטורית חיפוש"), 0);
  EXPECT_EQ(calls_.size(), before);
}

// One test for all kinds of rows, in steps that build on each other. calls_ is cleared before the
// colour and zoom steps so that each compares just its own calls.
TEST_F(SettingsRowsFixture, EachKindOfRowReachesItsGlobalItsConsequenceAndTheFile) {
  // A check box clicked.
  EXPECT_EQ(grid_.ClickMark(kValue, Row("NewFindInterface2"), false), GridMarkAction::kToggled);
  EXPECT_TRUE(g_NewFindInterface);
  EXPECT_EQ(Saved("NewFindInterface2"), "1");
  // This setting starts switched on, so one click turns it off and a 0 is saved. The interface row
  // above starts off, and its click saves a 1.
  grid_.ClickMark(kValue, Row("CreateContentsOnNewPages2"), false);
  EXPECT_FALSE(g_CreateContentsOnNewPages);
  EXPECT_EQ(Saved("CreateContentsOnNewPages2"), "0");
  grid_.ClickMark(kValue, Row("EnableWarningLuachShana"), false);
  EXPECT_FALSE(g_EnableWarningLuachShana);
  EXPECT_EQ(Saved("EnableWarningLuachShana"), "0");
  EXPECT_TRUE(calls_.empty()) << "these rows ask nothing else";

  // A number typed.
  grid_.CommitCellValue(kValue, Row("MaxResults"), "250", 250);
  EXPECT_EQ(g_MaxResults, 250);
  EXPECT_EQ(Saved("MaxResults"), "250");

  // Named values.
  grid_.CommitCellValue(kValue, Row("ContentsPageOrder"), W("תוכן קבוע בלבד"), 3);
  // The option's number is what is stored and saved; the Hebrew name is for display.
  EXPECT_EQ(g_ContentsPageOrder, 3);
  EXPECT_EQ(Saved("ContentsPageOrder"), "3");
  grid_.CommitCellValue(kValue, Row("PrivateContentsSize"), "12", 12);
  EXPECT_EQ(g_PrivateContentsSize, 12);
  EXPECT_EQ(Saved("PrivateContentsSize"), "12");

  // The player's rows apply the player settings again.
  grid_.ClickMark(kValue, Row("GlobalMediaPlayerEnableButton"), false);
  EXPECT_EQ(g_MediaPlayerEnabled, 0);
  EXPECT_EQ(Saved("GlobalMediaPlayerEnableButton"), "0");
  grid_.CommitCellValue(kValue, Row("GlobalMediaPlayerHeightMode"), W("תמיד וידאו"), 2);
  EXPECT_EQ(g_GlobalMediaPlayerHeightMode, 2);
  EXPECT_EQ(Saved("GlobalMediaPlayerHeightMode"), "2");
  // Two changes, two calls, both with the relayout flag set: hiding the player's button and
  // changing its height mode each ask for a new layout.
  EXPECT_EQ(calls_, (std::vector<std::string>{"ApplyPlayerSettings(1)", "ApplyPlayerSettings(1)"}));

  // A colour picked: the page is drawn again in it.
  calls_.clear();
  grid_.ApplyPickedColor(kValue, Row("BkColor"), RGB(10, 20, 30), false);
  EXPECT_EQ(g_BkColor, RGB(10, 20, 30));
  // The saved form is red, green, blue in decimal, unlike the single number that the cell shows.
  EXPECT_EQ(Saved("BkColor"), "10,20,30");
  EXPECT_EQ(calls_, std::vector<std::string>{"RefreshActivePage"});

  // The zoom typed: the page is shown again at it; a zoom out of its range is brought into it.
  calls_.clear();
  grid_.CommitCellValue(kValue, Row("Zoom"), "150", 150);
  EXPECT_EQ(g_Zoom, 150);
  EXPECT_EQ(Saved("Zoom"), "150");
  grid_.CommitCellValue(kValue, Row("Zoom"), "5000", 5000);
  EXPECT_EQ(g_Zoom, 1000);
  // The zoom of 5000 was cut to 1000 and still counts as a change from 150, so the page is
  // refreshed a second time.
  EXPECT_EQ(calls_, (std::vector<std::string>{"RefreshActivePage", "RefreshActivePage"}));
}

// A number typed into its cell: the cell shows what was stored, and a value outside the row's
// range is brought into it (a text that is no number counts as 0).
TEST_F(SettingsRowsFixture, ATypedNumberShowsWhatWasStored) {
  const int row = Row("MaxResults");
  // The upper end is one below INT_MAX. A search uses the setting plus one as its limit, so the
  // largest value that can be stored still does not overflow there.
  const struct {
    const char* typed;
    int stored;
  } cases[] = {
      {"99999999999", 2147483646}, {"-5", 0}, {"abc", 0}, {" 42", 42}, {"2147483647", 2147483646}, {"7", 7},
  };
  for (const auto& c : cases) {
    // The number passed is 0 in each case, so the stored value has to come from the typed text:
    // "7" with the number 0 stores 7.
    grid_.CommitCellValue(kValue, row, c.typed, 0);
    EXPECT_EQ(g_MaxResults, c.stored) << c.typed;
    // The cell has to show the corrected value and not what was typed, so after "-5" it reads 0.
    EXPECT_EQ(grid_.GetText(kValue, row), std::to_string(c.stored)) << c.typed;
    EXPECT_EQ(Saved("MaxResults"), std::to_string(c.stored)) << c.typed;
  }
}

// Every number row keeps a typed number within the values its setting can take.
TEST_F(SettingsRowsFixture, EveryNumberRowKeepsATypedNumber) {
  // The lower ends differ by row: a width may go down to 0, while a zoom of 5 is raised to 10.
  // Together with the 5000 cut to 1000 above, this gives a zoom range of 10 to 1000.
  const struct {
    const char* key;
    const char* typed;
    int stored;
  } cases[] = {
      {"FindResultWidth", "90", 90},
      {"FindResultWidth", "-3", 0},
      {"CombWidth", "75", 75},
      {"CombWidth", "4000", 4000},
      {"Zoom", "5", 10},
      {"Zoom", "250", 250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed);
    const int row = Row(c.key);
    grid_.CommitCellValue(kValue, row, c.typed, 0);
    EXPECT_EQ(grid_.GetText(kValue, row), std::to_string(c.stored));
    EXPECT_EQ(Saved(c.key), std::to_string(c.stored));
  }
}

TEST_F(SettingsRowsFixture, TheFontPickerChoosesTheFontAndCancelChangesNothing) {
  const int row = Row("FontName");
  fontAnswer_ = "Frank Ruehl CLM";
  // Runs the row's own editor, which calls the pickFont hook with the current font and stores the
  // answer.
  grid_.EditByCallback(kValue, row);
  EXPECT_EQ(g_PageFontFamily, "Frank Ruehl CLM");
  EXPECT_EQ(grid_.GetText(kValue, row), "Frank Ruehl CLM");
  // The picker is given the old font, David, and the refresh comes after the choice, so the page
  // is drawn with the new one.
  EXPECT_EQ(calls_, (std::vector<std::string>{"PickFont(" + W("גופן ראשי") + ",David)", "RefreshActivePage"}));
  EXPECT_EQ(Saved("FontName"), "Frank Ruehl CLM");
  // Taken after the first choice has been saved, so the comparison below concerns the cancelled
  // one alone.
  const int savesBefore = saves_;
  fontAnswer_.clear();  // the user cancels
  grid_.EditByCallback(kValue, row);
  EXPECT_EQ(g_PageFontFamily, "Frank Ruehl CLM");
  EXPECT_EQ(saves_, savesBefore);
  // The picker call is the last one recorded, so no refresh followed the cancel. It was given the
  // font chosen before, which shows that the row reads the current value each time.
  EXPECT_EQ(calls_.back(), "PickFont(" + W("גופן ראשי") + ",Frank Ruehl CLM)");
}

TEST_F(SettingsRowsFixture, RefreshBringsTheListUpToDateWithoutReportingAChange) {
  // Changed elsewhere (the contents page's own links, the calendar notice's check box).
  g_PrivateContentsSize = 7;
  g_CreateContentsOnNewPages = false;
  g_HistorySize = 50;
  g_PageFontFamily = "Miriam CLM";
  // Copies the globals into the cells, the opposite direction to an edit. If this counted as a
  // change, each refresh would save the file and call the hooks again.
  list_->Refresh();
  EXPECT_EQ(grid_.GetText(kValue, Row("PrivateContentsSize")), "7");
  EXPECT_FALSE(grid_.IsCheckBoxChecked(kValue, Row("CreateContentsOnNewPages2")));
  EXPECT_EQ(grid_.GetText(kValue, Row("HistorySize")), "50");
  EXPECT_EQ(grid_.GetText(kValue, Row("FontName")), "Miriam CLM");
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(saves_, 0);
  // A value that no entry names shows as unknown rather than as another entry.
  g_HistorySize = 7;
  list_->Refresh();
  EXPECT_EQ(grid_.GetText(kValue, Row("HistorySize")), "????");
}

TEST_F(SettingsRowsFixture, SafeModeChangesTheSettingButWritesNothing) {
  g_SafeMode = true;
  // The edit itself works as usual. Safe mode takes effect later, inside SaveUserConfigFile.
  grid_.CommitCellValue(kValue, Row("HistorySize"), "20", 20);
  grid_.ClickMark(kValue, Row("DictionaryEnableNikudExample"), false);
  EXPECT_EQ(g_HistorySize, 20);
  EXPECT_TRUE(g_DictionaryEnableNikudExample);
  // Both rows asked for a save. Together with the absent file this shows that the save itself
  // holds back the writing, and not the rows.
  EXPECT_EQ(saves_, 2);
  // SetUp makes the folder but no file, so a file found here could only have come from one of the
  // two edits.
  EXPECT_FALSE(plat::PathExists(g_UserConfigPath));
}

TEST(SettingsRowsLoading, SettingsOutsideTheirRangeAreReadAsTheNearestSoundValue) {
  struct Case {
    const char* text;
    int history, order, contents, height;
  };
  // Most values move to the nearest end: a contents size of 99 becomes 30, and a height mode of 9
  // becomes 2. The contents order does not: 7 and -1 both become 0, the default. A history size
  // that is no number is read as 0, not as the default of 100.
  const Case cases[] = {
      {"", 100, 0, 1, 0},
      {"HistorySize=0\r\nContentsPageOrder=3\r\nPrivateContentsSize=30\r\nGlobalMediaPlayerHeightMode=2\r\n", 0, 3, 30,
       2},
      {"HistorySize=-4\r\nContentsPageOrder=7\r\nPrivateContentsSize=0\r\nGlobalMediaPlayerHeightMode=9\r\n", 0, 0, 1,
       2},
      {"HistorySize=abc\r\nContentsPageOrder=-1\r\nPrivateContentsSize=99\r\nGlobalMediaPlayerHeightMode=-3\r\n", 0, 0,
       30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new config for each case, so a key set in one case cannot be seen in the next.
    ConfigFile cfg;
    cfg.LoadFromText(std::string("[General]\r\n") + c.text);
    LoadUserSettings(cfg);
    EXPECT_EQ(g_HistorySize, c.history);
    EXPECT_EQ(g_ContentsPageOrder, c.order);
    EXPECT_EQ(g_PrivateContentsSize, c.contents);
    EXPECT_EQ(g_GlobalMediaPlayerHeightMode, c.height);
  }
  // This test has no fixture to clean up after it, and the last case leaves a history size of 0
  // and a contents size of 30 in the globals.
  ResetSettingsToDefaults();
}

}  // namespace
