// The search settings of UserConfig.txt as the search parameters take them.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "search/SearchParams.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Loads a UserConfig.txt that holds the one line, and parses a search with what it gave.
struct Loaded {
  // The three search globals as they stand after the parse: the result limit, the snippet width
  // and the largest distance, in the same order as in the expected values below.
  int limit, snippet, distance;
};

// Follows a setting the whole way: config text, settings globals, SearchInputs, and the search
// globals that the parse sets. Each call starts from a new ConfigFile, and a key the line does not
// name is loaded as its default, so one case leaves nothing behind for the next.
Loaded LoadAndParse(const std::string& line) {
  ConfigFile cfg;
  cfg.LoadFromText("[General]\r\n" + line + "\r\n");
  LoadUserSettings(cfg);
  SearchInputs in;
  // The parse needs some text to succeed, but the expected numbers do not depend on which.
  in.text = "ab";
  TakeSearchSettings(in);
  EXPECT_TRUE(ParseSearchText(in));
  // Read after the parse, since these globals hold the limits in use and not the stored settings.
  return {g_SearchResultLimit, g_SearchSnippetWidth, g_SearchMaxDistance};
}

TEST(SearchSettings, StoredValuesBecomeTheSearchLimits) {
  struct Case {
    const char* line;
    int limit, snippet, distance;
  };
  // The limit is one above the setting: 100 gives 101 and 0 gives 1. The other two are brought
  // into a range: a width of 5 becomes 20, and a distance of 100000 becomes 65000.
  const Case cases[] = {
      {"CombWidth=100000", 101, 150, 65000},
      {"FindResultWidth=5", 101, 20, 200},
      {"MaxResults=100", 101, 150, 200},
      {"MaxResults=abc", 101, 150, 200},              // not a number: the default, not a limit of 1
      {"MaxResults=99999999999", INT_MAX, 150, 200},  // the largest limit, no overflow
      {"MaxResults=0", 1, 150, 200},                  // a 0 the user typed stays 0
      {"CombWidth=x", 101, 150, 200},
      {"FindResultWidth=", 101, 150, 200},
  };
  for (const Case& c : cases) {
    const Loaded got = LoadAndParse(c.line);
    EXPECT_EQ(got.limit, c.limit) << c.line;
    EXPECT_EQ(got.snippet, c.snippet) << c.line;
    EXPECT_EQ(got.distance, c.distance) << c.line;
  }
}

TEST(SearchSettings, NumbersThatAreNotNumbersAreSavedAsTheirDefaults) {
  TempFolder temp;
  const std::string path = temp.Sub("UserConfig.txt");
  WriteBytes(path, "[General]\r\nMaxResults=x\r\nFindResultWidth=x\r\nCombWidth=x\r\nSkipDuplicateSearch=1\r\n");
  // In safe mode the save would write nothing, and the file would still hold the x values.
  g_SafeMode = false;
  g_UserConfigPath = path;
  ASSERT_TRUE(g_UserConfig.Load(path));
  LoadUserSettings(g_UserConfig);
  EXPECT_EQ(g_MaxResults, 100);
  EXPECT_EQ(g_FindResultWidth, 150);
  EXPECT_EQ(g_CombWidth, 200);
  EXPECT_TRUE(g_SkipDuplicateSearch);
  EXPECT_FALSE(g_MergeOverlappedResults);
  StartupProblems none;
  ASSERT_TRUE(SaveUserConfigFile(none));
  ConfigFile saved;
  ASSERT_TRUE(saved.Load(path));
  // The last three keys were not in the file that was loaded, so this also shows that a save
  // writes settings the file never named. The "missing" fallback makes an absent key fail the
  // comparison.
  for (auto [key, value] : {std::pair{"MaxResults", "100"},
                            {"FindResultWidth", "150"},
                            {"CombWidth", "200"},
                            {"SkipDuplicateSearch", "1"},
                            {"MergeOverlappedResults2", "0"},
                            {"PrintSearchList", "0"},
                            {"NumbersOnSearchResults", "0"}})
    EXPECT_STREQ(saved.GetString("General", key, "missing"), value) << key;
  // The settings are globals shared by the whole test program. This one was switched on by the
  // file above and would otherwise stay on for later tests.
  g_SkipDuplicateSearch = false;
}

}  // namespace
