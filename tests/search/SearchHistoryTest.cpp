// The ring of recent searches and the saved state in UserSearches.txt: the ring's arithmetic
// when it fills and when its capacity changes, repeated searches, the quotes of the stored text,
// clearing (which removes the past searches from the file) and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "platform/CodePage.h"
#include "search/SearchHistory.h"

namespace {

SearchHistoryEntry Search(const std::string& text, int mode = 0, const std::string& selection = "12,") {
  SearchHistoryEntry e;
  e.text = text;
  e.selection = selection;
  e.mode = mode;
  return e;
}

std::string Get(ConfigFile& f, const char* section, const char* key) {
  const char* v = f.GetString(section, key);
  return v ? v : "<missing>";
}

int Int(ConfigFile& f, const char* key) { return f.GetInt("General", key, "-99"); }

bool HasSection(ConfigFile& f, const std::string& name) { return f.SectionIndex(name) >= 0; }

}  // namespace

TEST(SearchHistory, AFreshFileTakesTheSettingsCapacity) {
  ConfigFile f;
  EXPECT_TRUE(InitSearchHistory(f, 100));
  EXPECT_EQ(Int(f, "MaxHistorySize"), 100);
  EXPECT_EQ(Int(f, "Size"), 0);
  EXPECT_EQ(Int(f, "FirstIndex"), 0);
  EXPECT_EQ(SearchHistoryListTexts(f), std::vector<std::string>{""});
  EXPECT_TRUE(IsEmptyHistoryList(SearchHistoryListTexts(f)));
  // A file that has a capacity keeps it.
  InitSearchHistory(f, 5);
  EXPECT_EQ(Int(f, "MaxHistorySize"), 100);
}

TEST(SearchHistory, AFullRingDropsItsOldestEntry) {
  ConfigFile f;
  InitSearchHistory(f, 3);
  for (const char* text : {"a1", "a2", "a3", "a4"}) EXPECT_TRUE(AddSearchHistoryEntry(f, 3, Search(text)));
  EXPECT_EQ(SearchHistoryListTexts(f), (std::vector<std::string>{"a4", "a3", "a2"}));
  EXPECT_EQ(Get(f, "Data0", "Text"), "a4");
  EXPECT_EQ(Int(f, "FirstIndex"), 1);
  EXPECT_EQ(Int(f, "Size"), 3);
  SearchHistoryEntry e;
  ASSERT_TRUE(ReadSearchHistoryEntry(f, 2, 3, e));
  EXPECT_EQ(e.text, "a2");
  // List indices that name no entry read nothing.
  for (int index : {-1, 3}) EXPECT_FALSE(ReadSearchHistoryEntry(f, index, 3, e)) << index;
  EXPECT_FALSE(ReadSearchHistoryEntry(f, 0, 4, e));  // a list longer than the ring
}

TEST(SearchHistory, ARepeatedSearchIsStoredOnceAndAnyChangeMakesANewEntry) {
  ConfigFile f;
  ASSERT_TRUE(AddSearchHistoryEntry(f, 100, Search("x")));
  EXPECT_FALSE(AddSearchHistoryEntry(f, 100, Search("x")));
  EXPECT_EQ(Int(f, "Size"), 1);
  SearchHistoryEntry ktiv = Search("x");
  ktiv.ktivHaser = true;
  SearchHistoryEntry whole = Search("x");
  whole.wholeWord = true;
  const SearchHistoryEntry changes[] = {Search("x", 3), Search("x", 0, "H0e"), Search("y"), ktiv, whole};
  int size = 1;
  for (const SearchHistoryEntry& changed : changes) {
    EXPECT_TRUE(AddSearchHistoryEntry(f, 100, changed)) << changed.text << " " << changed.mode;
    EXPECT_EQ(Int(f, "Size"), ++size);
  }
  // Only the newest entry is compared: an older repeat is stored again.
  EXPECT_TRUE(AddSearchHistoryEntry(f, 100, Search("y")));
}

TEST(SearchHistory, QuotesAreStoredAsTwoApostrophesInTheRingButAsTypedInTheState) {
  ConfigFile f;
  const std::string typed = cp1255::W("רמב\"ם");
  ASSERT_TRUE(AddSearchHistoryEntry(f, 100, Search(typed)));
  EXPECT_EQ(Get(f, "Data0", "Text"), cp1255::W("רמב''ם"));
  // The same search typed again is the same entry.
  EXPECT_FALSE(AddSearchHistoryEntry(f, 100, Search(typed)));
  WriteSearchState(f, Search(typed, 4));
  EXPECT_EQ(Get(f, "CurrentState", "Text"), typed);
  // And it survives the file's text.
  ConfigFile again;
  again.LoadFromText(f.SaveToText());
  EXPECT_EQ(ReadSearchState(again), Search(typed, 4));
}

TEST(SearchHistory, ANewCapacityKeepsTheNewestEntriesOldestFirst) {
  ConfigFile f;
  for (int i = 0; i < 10; ++i) AddSearchHistoryEntry(f, 100, Search("s" + std::to_string(i)));
  WriteSearchState(f, Search("now", 2));
  f.SetString("Other", "Key", "x");
  ConfigFile r = ResizeSearchHistory(f, 5);
  EXPECT_EQ(Int(r, "MaxHistorySize"), 5);
  EXPECT_EQ(Int(r, "Size"), 5);
  EXPECT_EQ(Int(r, "FirstIndex"), 0);
  for (int d = 0; d < 5; ++d)
    EXPECT_EQ(Get(r, ("Data" + std::to_string(d)).c_str(), "Text"), "s" + std::to_string(d + 5));
  EXPECT_FALSE(HasSection(r, "Data5"));
  EXPECT_FALSE(HasSection(r, "Other"));
  EXPECT_EQ(ReadSearchState(r), Search("now", 2));
  EXPECT_EQ(SearchHistoryListTexts(r).front(), "s9");

  // From a ring that has wrapped round: capacity 3 holding a5, a6, a7 from slot 1 on.
  ConfigFile w;
  for (const char* text : {"a1", "a2", "a3", "a4", "a5", "a6", "a7"}) AddSearchHistoryEntry(w, 3, Search(text));
  ConfigFile grown = ResizeSearchHistory(w, 10);
  EXPECT_EQ(SearchHistoryListTexts(grown), (std::vector<std::string>{"a7", "a6", "a5"}));
  EXPECT_EQ(Get(grown, "Data0", "Text"), "a5");
  EXPECT_TRUE(AddSearchHistoryEntry(grown, 100, Search("a8")));
  EXPECT_EQ(Get(grown, "Data3", "Text"), "a8");
}

TEST(SearchHistory, CapacityZeroKeepsNoHistory) {
  ConfigFile f;
  for (int i = 0; i < 4; ++i) AddSearchHistoryEntry(f, 100, Search("s" + std::to_string(i)));
  ConfigFile none = ResizeSearchHistory(f, 0);
  EXPECT_EQ(SearchHistoryListTexts(none), std::vector<std::string>{""});
  // The settings' capacity is 0 too: the fresh ring stays without room.
  EXPECT_FALSE(AddSearchHistoryEntry(none, 0, Search("later")));
  EXPECT_EQ(SearchHistoryListTexts(none), std::vector<std::string>{""});
  // A ring without capacity holds nothing, whatever its size says.
  ConfigFile zero;
  zero.LoadFromText("[General]\r\nMaxHistorySize=0\r\nSize=7\r\nFirstIndex=0\r\n[Data0]\r\nText=old\r\n");
  EXPECT_EQ(SearchHistoryListTexts(zero), std::vector<std::string>{""});
  SearchHistoryEntry e;
  EXPECT_FALSE(ReadSearchHistoryEntry(zero, 0, 1, e));
}

TEST(SearchHistory, ClearingRemovesEveryPastSearchFromTheFile) {
  ConfigFile f;
  for (const char* text : {"one", "two", "three"}) AddSearchHistoryEntry(f, 100, Search(text));
  WriteSearchState(f, Search("kept"));
  // An unreachable section of an older, longer ring goes too.
  f.SetString("Data57", "Text", "older");
  ClearSearchHistory(f);
  EXPECT_EQ(Int(f, "Size"), 0);
  EXPECT_EQ(Int(f, "FirstIndex"), 0);
  EXPECT_EQ(Int(f, "MaxHistorySize"), 100);
  const std::string text = f.SaveToText();
  EXPECT_EQ(text.find("[Data"), std::string::npos) << text;
  EXPECT_EQ(text.find("older"), std::string::npos);
  EXPECT_EQ(ReadSearchState(f).text, "kept");
  EXPECT_EQ(SearchHistoryListTexts(f), std::vector<std::string>{""});
}

TEST(SearchHistory, ADamagedFileIsReadWithinItsRing) {
  ConfigFile f;
  f.LoadFromText(
      "[General]\r\nMaxHistorySize=3\r\nSize=500\r\nFirstIndex=-4\r\n"
      "[Data0]\r\nText=zero\r\nFindMode=99\r\n[Data2]\r\nText=two\r\n");
  const SearchRing r = ReadSearchRing(f);
  EXPECT_EQ(r.size, 3);
  EXPECT_EQ(r.first, 2);  // -4 taken modulo 3
  // Oldest first: slot 2, 0, 1 (missing: an empty text); the list shows the newest first.
  EXPECT_EQ(SearchHistoryListTexts(f), (std::vector<std::string>{"", "zero", "two"}));
  SearchHistoryEntry e;
  ASSERT_TRUE(ReadSearchHistoryEntry(f, 1, 3, e));
  EXPECT_EQ(e.mode, 99);
  // A new search goes into the oldest slot and the ring moves on.
  EXPECT_TRUE(AddSearchHistoryEntry(f, 100, Search("new")));
  EXPECT_EQ(Get(f, "Data2", "Text"), "new");
  EXPECT_EQ(Int(f, "FirstIndex"), 0);
  // A capacity of millions is walked no further than the bound.
  ConfigFile huge;
  huge.LoadFromText("[General]\r\nMaxHistorySize=2000000000\r\nSize=2000000000\r\nFirstIndex=1999999999\r\n");
  EXPECT_EQ(SearchHistoryListTexts(huge).size(), static_cast<std::size_t>(kMaxSearchHistoryWalk));
}

TEST(SearchHistory, CopyingAnEntryMakesMissingKeysEmpty) {
  ConfigFile from, to;
  from.SetString("Data4", "Text", "t");
  from.SetString("Data4", "FindMode", "3");
  CopySearchHistoryEntry(from, "Data4", to, "Data0");
  EXPECT_EQ(Get(to, "Data0", "Text"), "t");
  EXPECT_EQ(Get(to, "Data0", "FindMode"), "3");
  for (const char* key : {"SelList", "KtivHaser", "WholeWord"}) EXPECT_EQ(Get(to, "Data0", key), "") << key;
}
