// The study statistics: the two file images, folding a day into its year, the tick over fake
// panes and a fake clock, and the "מעקב לימוד" page with its commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "calendar/HebrewDate.h"
#include "calendar/StudyStatistics.h"
#include "calendar/TitleTexts.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/support/ScopedGlobal.h"

using caltest::W;

namespace {

// Builds a local time half a minute past noon, so ticks of a few minutes stay within the same day.
// The tm fields count years from 1900 and months from 0, so 2025, 1, 15 is stored as 125, 0, 15.
// tm_isdst = -1 lets mktime work out daylight saving itself.
std::time_t LocalNoon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_min = 0;
  t.tm_sec = 30;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Reads four bytes with the lowest first, so B6 B6 7F 2D gives 0x2D7FB6B6. The cast through
// unsigned char keeps bytes of 0x80 and above from being sign-extended over the higher bits. The
// caller must make sure that at + 4 lies within the string.
std::uint32_t U32At(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Stands in for the program window: tests set the pane states, books and menu choice directly, and
// read back what the statistics code asked for.
class FakeStatisticsHost : public StatisticsHost {
 public:
  // Hands out copies, so a change a test makes to panes is noticed at the next tick, not before.
  void GetPanesReadingState(StatisticsPaneState& a, StatisticsPaneState& o) override {
    a = panes[0];
    o = panes[1];
  }
  bool IsMinimized() override { return minimized; }
  void RefreshTitle() override { ++titleRefreshes; }
  void SaveSettings() override { ++settingsSaves; }
  // The pointer leads into the map, whose nodes stay in place when more books are added. An id
  // that was not added gives nullptr.
  BookInfo* FindBook(int id) override {
    auto it = books.find(id);
    return it == books.end() ? nullptr : &it->second;
  }
  std::string BookTitle(const BookInfo* b) override { return b->title; }
  std::string BookPathFromBooks(const BookInfo* b) override { return paths[b->uniqueId]; }
  void ShowStatisticsPage(const std::string& path, const std::string& title, int pane, int tab) override {
    shown.push_back(path);
    shownTitle = title;
    (void)pane;
    (void)tab;
  }
  // Records the items offered and answers with the prepared choice. The default of -1 stands for a
  // menu closed without choosing.
  int PickFromMenu(const std::vector<std::string>& items) override {
    menus.push_back(items);
    return menuChoice;
  }
  // Sets uniqueId as well as the map key, because BookPathFromBooks looks the path up by the id
  // stored in the book. Adding an id twice overwrites its title and path.
  BookInfo& AddBook(int id, const std::string& title, const std::string& path) {
    BookInfo& b = books[id];
    b.uniqueId = id;
    b.title = title;
    paths[id] = path;
    return b;
  }

  StatisticsPaneState panes[2];
  bool minimized = false;
  int titleRefreshes = 0;
  int settingsSaves = 0;
  std::map<int, BookInfo> books;
  std::map<int, std::string> paths;
  std::vector<std::string> shown;
  std::string shownTitle;
  std::vector<std::vector<std::string>> menus;
  int menuChoice = -1;
};

// Gives each test its own folders, clock, host and settings. The statistics code works on globals,
// so SetUp brings them to a known state and TearDown puts them back.
class StatisticsTest : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    caltest::CalendarTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array
    // rather than a pointer to a literal.
    char tmpl[] = "/tmp/di7-statistics-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    globals_.Set(g_UserDataFolder, root + "/user");
    globals_.Set(g_TempFolder, root + "/temp");
    globals_.Set(g_ProgramFolder, root + "/program");
    for (const std::string& f : {g_UserDataFolder, g_TempFolder, g_ProgramFolder})
      std::filesystem::create_directories(f);
    // The expected dates in the tests follow from this day: month 4, day 15 of 5785 in the file
    // images.
    clock.wall = LocalNoon(2025, 1, 15);  // 15 Tevet 5785
    plat::SetClock(&clock);
    ResetStatisticsStore();
    ResetStatisticsCategories();
    g_ProgramConfig.LoadFromText("");
    globals_.Set(g_StatisticsEnable, true);
    // The idle tests run 70 one-second ticks to get past this limit.
    globals_.Set(g_StatisticsTimeout, 60);
    globals_.Set(g_StatisticsShowStatusOnTitleLine, false);
    globals_.Set(g_StatisticsDbaseClearTime, kStatisticsPeriodAll);
    // The limit that ADayListsAtMostItsDisplayQuantity checks with 40 books.
    globals_.Set(g_StatisticsDayDisplayQuantity, 30);
    globals_.Set(g_StatisticsMinimalRelevantTime, 1);
    globals_.Set(g_StatisticsShowEmptyDays, false);
    globals_.Set(g_StatisticsShowSeconds, true);
    globals_.Set(g_StatisticsGraphMode, 1);
    globals_.Set(g_StatisticsShowPercents, true);
    globals_.Set(g_StatisticsShowTotalMode, 1);
    globals_.Set(g_StatisticsHidePredefinedTotals, false);
    globals_.Set(g_StatisticsAdditionalCategories, "");
    globals_.Set(g_StatisticsPeriodIndex, 0);
    globals_.Set(g_DebugDayOffset, 0);
    globals_.Set(g_DebugMode, false);
    globals_.Set(g_StatisticsTitle, "");
    SetStatisticsHost(&host);
  }
  // The host and the clock are members of the fixture, so the globals pointing at them are cleared
  // before it is destroyed. The folder is removed by root, which still works after the folder
  // globals have been restored, and the error_code form does not throw if removal fails.
  void TearDown() override {
    SetStatisticsHost(nullptr);
    ResetStatisticsStore();
    ResetStatisticsCategories();
    g_ProgramConfig.LoadFromText("");
    plat::SetClock(nullptr);
    globals_.Restore();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    caltest::CalendarTest::TearDown();
  }

  // Moves the clock once and ticks once, whatever the number of seconds. Tick(300) is therefore
  // one tick after a five-minute gap, while a loop of Tick() is steady running.
  void Tick(int seconds = 1) {
    clock.Advance(seconds * 1000);
    MinuteElapsed(false);
  }
  // Reading one book in the active pane: the tick that starts the store, then a scroll.
  void StartReading(int id) {
    // The clock does not move here, yet the first tick on an empty store credits the book with 10
    // seconds. Counters in the tests therefore start from 10, not 0.
    host.panes[0].bookId = id;
    MinuteElapsed(false);
  }
  // Returns -1 when no day is held, which keeps a missing store apart from a book with no time.
  int Counter(int id) const { return g_StatisticsCurrentDay ? g_StatisticsCurrentDay->seconds[id] : -1; }
  std::string YearPath(int year) {
    std::string p;
    GetStatisticsYearPath(p, year);
    return p;
  }
  std::string Read(const std::string& path) {
    std::string s;
    plat::ReadFile(path, s);
    return s;
  }
  // A year file holding the given (month, day) -> entries.
  void WriteYear(int year, const std::map<std::pair<int, int>, std::vector<StatisticsEntry>>& days) {
    // Appends entries without checking the limit, so a caller may give a day at most 200.
    // daysWithEntries and totalSeconds are not filled in here.
    auto y = std::make_unique<StatisticsYear>();
    y->checkWord = kStatisticsYearCheckWord;
    y->year = year;
    for (const auto& [md, entries] : days) {
      StatisticsDayRecord* r = y->Record(md.first, md.second);
      for (const StatisticsEntry& e : entries) r->entries[r->count++] = e;
      // Months have at most 30 days, so month * 30 + day sorts dates correctly: 4/30 gives 150 and
      // 5/1 gives 151. A firstMonth of 0 means that no date has been set yet.
      if (y->firstMonth == 0 || md.first * 30 + md.second < y->firstMonth * 30 + y->firstDay) {
        y->firstMonth = md.first;
        y->firstDay = md.second;
      }
    }
    // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs on.
    ASSERT_TRUE(plat::WriteFileAtomic(YearPath(year), y->ToBytes()));
  }
  // The builder returns the path of the page it wrote, and the tests search the text of that file.
  std::string BuildPage() {
    const std::string path = BuildStudyStatisticsPage(true, -1, -1);
    return Read(path);
  }

  // Parent of the user, temp and program folders, and the one path TearDown deletes.
  std::string root;
  plat::FakeClock clock;
  FakeStatisticsHost host;

 private:
  testsupport::SavedGlobals globals_;
};

// ---- File images --------------------------------------------------------------------------------

TEST_F(StatisticsTest, CurrentDayFileHasTheFixedLayout) {
  StartReading(100);
  Tick();
  ASSERT_TRUE(g_StatisticsCurrentDay);
  EXPECT_EQ(g_StatisticsCurrentDay->day, 15);
  // The closing tick writes the day file and then drops the day and year held in memory, so the
  // contents are checked from disk.
  MinuteElapsed(true);
  const std::string b = Read(StatisticsCurrentDayPath());
  // The counters begin at byte 20, and 128024 - 20 = 128004 bytes leave room for 32001 four-byte
  // values, ids 0 to 32000.
  ASSERT_EQ(b.size(), 128024u);
  EXPECT_EQ(U32At(b, 0), 1u);
  EXPECT_EQ(U32At(b, 4), 15u);  // 15
  EXPECT_EQ(U32At(b, 8), 4u);   // Tevet
  EXPECT_EQ(U32At(b, 12), 5785u);
  EXPECT_EQ(U32At(b, 20 + 4 * 100), 11u);  // 10 s of the first tick, 1 s of the second
  EXPECT_FALSE(g_StatisticsCurrentDay);    // the closing tick frees the store
  EXPECT_FALSE(g_StatisticsLoadedYear);
}

TEST_F(StatisticsTest, YearFileHasTheFixedLayoutAndRecordOffsets) {
  // Uses a day in the middle of the year and the last possible record, so a wrong month or day
  // stride shows up in at least one of them.
  WriteYear(5785, {{{4, 15}, {{123, 77}}}, {{13, 30}, {{456, 9}}}});
  const std::string b = Read(YearPath(5785));
  // 2084 bytes before the records plus 13 months of 72480 bytes, each month being 30 records of
  // 2416 bytes.
  ASSERT_EQ(b.size(), 944324u);
  EXPECT_EQ(b.substr(0, 48), "Zidizav browsing statistics information for 5785");
  EXPECT_EQ(b.substr(48, 4), std::string("\r\n\x1B\x1A", 4));
  EXPECT_EQ(U32At(b, 1024), 0x2D7FB6B6u);
  EXPECT_EQ(U32At(b, 1028), 5785u);
  for (auto [m, d, id, s] : {std::tuple{4, 15, 123u, 77u}, std::tuple{13, 30, 456u, 9u}}) {
    // Month and day count from 1 but the records from 0. For 4/15 this is 2084 + 3 * 72480 + 14 *
    // 2416 = 253348; for 13/30 it is 941908, whose record ends exactly at the file size of 944324.
    const std::size_t at = 2084 + (m - 1) * 72480 + (d - 1) * 2416;
    // The id takes the low 16 bits, so the other two bytes of the word are masked off.
    EXPECT_EQ(U32At(b, at) & 0xFFFF, id);
    EXPECT_EQ(U32At(b, at + 4), s);
    // The number of entries is a single byte, 2400 bytes into the record.
    EXPECT_EQ(static_cast<unsigned char>(b[at + 2400]), 1);
  }
}

TEST_F(StatisticsTest, DamagedImagesAreClampedOrSetAside) {
  // A count byte of 250 reads as 200.
  WriteYear(5785, {{{4, 15}, {{123, 77}}}});
  std::string b = Read(YearPath(5785));
  // Overwrites the count byte of 4/15, found with the same offsets as in the layout test. 200 is
  // the capacity of a record, so a larger count would send loops over the entries past its end.
  b[2084 + 3 * 72480 + 14 * 2416 + 2400] = static_cast<char>(250);
  StatisticsYear y;
  ASSERT_TRUE(y.FromBytes(b));
  EXPECT_EQ(y.Record(4, 15)->count, 200);

  // One byte short: moved aside at the next day save, and a whole new file written.
  ASSERT_TRUE(plat::WriteFileAtomic(YearPath(5785), std::string(944323, 'x')));
  StartReading(100);
  // Saving needs the year image, finds the damaged file and renames it before writing, so the old
  // bytes are not lost.
  SaveCurrentDayToYearFile();
  EXPECT_EQ(Read(YearPath(5785)).size(), 944324u);
  EXPECT_EQ(U32At(Read(YearPath(5785)), 1024), 0x2D7FB6B6u);
  int moved = 0;
  for (const auto& e : std::filesystem::directory_iterator(StatisticsFolder())) {
    const std::string name = e.path().filename().string();
    // rfind with position 0 tests for a prefix. The rest of the name is a suffix of eight
    // characters.
    if (name.rfind("StatForYear5785.dat.old_", 0) == 0) {
      EXPECT_EQ(name.size(), std::string("StatForYear5785.dat.old_").size() + 8);
      // The odd size proves that this is the damaged file itself, not a copy of the new one.
      EXPECT_EQ(std::filesystem::file_size(e.path()), 944323u);
      ++moved;
    }
  }
  EXPECT_EQ(moved, 1);
}

TEST_F(StatisticsTest, BadFilesReadAsEmptyAndAreReplacedWhole) {
  // A fixed seed repeats the same noise on each run with the same library.
  std::srand(7);
  std::string noise(1000, '\0');
  for (char& c : noise) c = static_cast<char>(std::rand());
  ASSERT_TRUE(plat::WriteFileAtomic(StatisticsCurrentDayPath(), noise));
  // The length is right here, so the size test alone would accept it; the contents have to cause
  // the rejection.
  ASSERT_TRUE(plat::WriteFileAtomic(YearPath(5785), std::string(944324, '\xFF')));
  StartReading(100);
  // The counter of book 100 lies at byte 420, inside the 1000 bytes of noise, so accepting the
  // file would have changed it. The 10 seconds come from the first tick.
  EXPECT_EQ(Counter(100), 10);  // no counters came from the noise
  EXPECT_FALSE(LoadStatisticsYear(5785));
  EXPECT_FALSE(g_StatisticsLoadedYear);  // no half-read image is kept
  SaveCurrentDayToYearFile();
  StatisticsYear y;
  ASSERT_TRUE(y.FromBytes(Read(YearPath(5785))));
  EXPECT_EQ(y.checkWord, kStatisticsYearCheckWord);
  // The single entry is today's book; nothing from the rejected image was carried over.
  EXPECT_EQ(y.Record(4, 15)->count, 1);
  MinuteElapsed(true);
  EXPECT_EQ(Read(StatisticsCurrentDayPath()).size(), 128024u);
}

// ---- Folding a day into its year ---------------------------------------------------------------

TEST_F(StatisticsTest, FoldingKeepsTheTopTwoHundredAndCountsEachDayOnce) {
  StartReading(100);
  // Ids 1000 to 1249 get 1 to 250 seconds, which is 50 books more than a day record can hold.
  for (int i = 0; i < 250; ++i) g_StatisticsCurrentDay->seconds[1000 + i] = i + 1;
  g_StatisticsCurrentDay->seconds[5] = 999999;  // ids below 10 stay out of the year
  g_StatisticsCurrentDay->seconds[100] = 0;
  SaveCurrentDayToYearFile();
  ASSERT_TRUE(LoadStatisticsYear(5785));
  const StatisticsDayRecord* r = g_StatisticsLoadedYear->Record(4, 15);
  ASSERT_EQ(r->count, 200);
  // Entries run from the longest time down: id 1249 with 250 seconds comes first, and the 200th
  // place goes to 250 - 199 = 51 seconds.
  EXPECT_EQ(r->entries[0].uniqueId, 1249);
  EXPECT_EQ(r->entries[199].seconds, 51);
  for (int e = 0; e < r->count; ++e) EXPECT_NE(r->entries[e].uniqueId, 5);
  EXPECT_EQ(g_StatisticsLoadedYear->daysWithEntries, 1);
  EXPECT_EQ(g_StatisticsLoadedYear->firstMonth, 4);
  EXPECT_EQ(g_StatisticsLoadedYear->firstDay, 15);
  // Saving the same day again must replace its record and not add to the totals, since a day may
  // be folded more than once.
  SaveCurrentDayToYearFile();
  // Dropping the image makes the next load read the file rather than reuse memory.
  g_StatisticsLoadedYear.reset();
  ASSERT_TRUE(LoadStatisticsYear(5785));
  EXPECT_EQ(g_StatisticsLoadedYear->daysWithEntries, 1);
  std::int64_t sum = 0;
  // Adds 51 to 250, which is 30100. The year total covers the entries that were kept, not the 50
  // dropped books or id 5.
  for (int i = 50; i < 250; ++i) sum += i + 1;
  EXPECT_EQ(g_StatisticsLoadedYear->totalSeconds, sum);
  MinuteElapsed(true);
  // The filter on low ids applies to folding only; the day file still holds the full counter of id
  // 5.
  EXPECT_EQ(U32At(Read(StatisticsCurrentDayPath()), 20 + 4 * 5), 999999u);
}

// ---- The tick -----------------------------------------------------------------------------------

TEST_F(StatisticsTest, IdlePanesStopCountingAndActivityRestartsThem) {
  StartReading(100);
  host.panes[1].bookId = 200;
  Tick();
  // 70 seconds without any change exceeds the timeout of 60, so both panes are idle before the
  // counters are noted.
  for (int i = 0; i < 70; ++i) Tick();
  const int before100 = Counter(100), before200 = Counter(200);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(Counter(100), before100);  // both idle beyond the timeout
  EXPECT_EQ(Counter(200), before200);

  struct Case {
    const char* what;
    void (*change)(StatisticsPaneState&);
  };
  const Case cases[] = {
      {"scroll", [](StatisticsPaneState& p) { p.scroll += 40; }},
      {"other book", [](StatisticsPaneState& p) { p.bookId += 1; }},
      {"mouse move", [](StatisticsPaneState& p) { p.x = p.x ? p.x + 5 : 30; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lets the pane go idle again before each case; otherwise the counter would rise without the
    // change under test.
    for (int i = 0; i < 70; ++i) Tick();
    c.change(host.panes[0]);
    // Read after the change, because the "other book" case moves on to the next id.
    const int id = host.panes[0].bookId;
    const int before = Counter(id);
    Tick();
    // Just the one second is added: the idle time before the activity is not credited afterwards.
    EXPECT_EQ(Counter(id), before + 1);
    EXPECT_EQ(g_StatisticsIdleSeconds[0], 0);
  }
}

TEST_F(StatisticsTest, APauseCountsAtMostTenSeconds) {
  StartReading(100);
  const int before = Counter(100);
  host.panes[0].scroll = 10;  // active after the pause
  // One tick after 300 seconds, for instance when the computer slept. The pane is active, yet the
  // gap adds 10 seconds instead of 300.
  Tick(300);
  EXPECT_EQ(Counter(100), before + 10);
}

TEST_F(StatisticsTest, MinimisedCountsNothingButStillWritesEachMinute) {
  StartReading(100);
  host.minimized = true;
  const int before = Counter(100);
  // With the file gone, finding it again at the end proves that a write took place while
  // minimised.
  std::filesystem::remove(StatisticsCurrentDayPath());
  // 61 seconds are sure to cross a minute boundary. The scroll keeps changing, so being minimised
  // is what stops the counting, not idleness.
  for (int i = 0; i < 61; ++i) {
    host.panes[0].scroll = i;
    Tick();
  }
  EXPECT_EQ(Counter(100), before);
  EXPECT_TRUE(plat::FileExists(StatisticsCurrentDayPath()));
}

TEST_F(StatisticsTest, ADayOffsetClosesTheDayAtTheNextMinute) {
  StartReading(100);
  Tick();
  // Shifts the calendar day while the clock stays on the same date; the tick that follows has to
  // notice the new day.
  g_DebugDayOffset = 1;
  Tick();
  ASSERT_TRUE(g_StatisticsCurrentDay);
  EXPECT_EQ(g_StatisticsCurrentDay->day, 16);
  ASSERT_TRUE(LoadStatisticsYear(5785));
  // The finished day was folded into the year before the store moved on to the 16th.
  EXPECT_EQ(g_StatisticsLoadedYear->Record(4, 15)->count, 1);
  EXPECT_EQ(g_StatisticsLoadedYear->Record(4, 15)->entries[0].uniqueId, 100);
}

TEST_F(StatisticsTest, TheTitleShowsTheBooksTimeRoundedOutsideDeveloperMode) {
  g_StatisticsShowStatusOnTitleLine = true;
  for (bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    ResetStatisticsStore();
    // The first pass may have left a saved day, and reading it back would start the second pass
    // above zero.
    std::filesystem::remove_all(StatisticsFolder());
    g_DebugMode = developer;
    StartReading(100);  // 10 s
    for (int i = 0; i < 57; ++i) {
      host.panes[0].scroll = i + 1;
      Tick();
    }
    // 10 seconds from the first tick plus 57 single ones.
    ASSERT_EQ(Counter(100), 67);
    // 67 seconds show as 1:05 for ordinary users, a multiple of five, and exactly as 1:07 in
    // developer mode.
    EXPECT_EQ(g_StatisticsTitle, W(developer ? "לימוד נוכחי: 0:01:07 שנ' " : "לימוד נוכחי: 0:01:05 שנ' "));
  }
  EXPECT_GT(host.titleRefreshes, 0);
}

TEST_F(StatisticsTest, SwitchedOffTouchesNoFile) {
  g_StatisticsEnable = false;
  g_StatisticsTitle = "x";
  host.panes[0].bookId = 100;
  // Two minutes are enough to pass the regular write of each minute, and the closing tick below
  // must not write either.
  for (int i = 0; i < 120; ++i) Tick();
  EXPECT_FALSE(g_StatisticsCurrentDay);
  EXPECT_TRUE(g_StatisticsTitle.empty());
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(g_UserDataFolder, "statistics/current.dat")));
  MinuteElapsed(true);
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(g_UserDataFolder, "statistics/current.dat")));
}

// ---- The page -----------------------------------------------------------------------------------

TEST_F(StatisticsTest, ThePeriodBarAndItsCommands) {
  g_StatisticsDbaseClearTime = 7;
  std::string bar;
  BuildStatisticsPeriodBar(bar);
  // A period of 7 days includes both ends, so it begins 6 days before today.
  HebrewDate from = caltest::FromGregorian(15, 1, 2025).Minus(6);
  std::string fromText;
  from.Format(&fromText, true, true, true, true);
  // The bar leaves out the word for "day", so it is cut from the expected text. If the word were
  // missing, replace would throw and the test would fail.
  fromText.replace(fromText.find(W("יום ")), W("יום ").size(), "");
  EXPECT_NE(bar.find("<b>" + fromText + "</b>  --> <b>" + W("היום") + "</b>"), std::string::npos) << bar;
  EXPECT_NE(bar.find("<small><b></b></small>"), std::string::npos);  // the reset link has no text
  EXPECT_NE(bar.find("'#statistics_prev!' style='color:white; '><small></small>"), std::string::npos);
  EXPECT_EQ(bar.find("(1-)"), std::string::npos);

  // "prev" moves towards today and stops at index 0, but is still reported as handled. "next" goes
  // back by one period, which the bar marks with (1-).
  EXPECT_TRUE(OnStatisticsCommand("prev"));
  EXPECT_EQ(g_StatisticsPeriodIndex, 0);
  EXPECT_TRUE(OnStatisticsCommand("next"));
  BuildStatisticsPeriodBar(bar);
  EXPECT_NE(bar.find("(1-)"), std::string::npos);
  std::string toText;
  caltest::FromGregorian(15, 1, 2025).Minus(7).Format(&toText, true, true, true, true);
  // The earlier period no longer ends today, so the word for today disappears.
  EXPECT_EQ(bar.find(W("היום")), std::string::npos);
  EXPECT_NE(bar.find(W("קדימה")), std::string::npos);

  host.menuChoice = 7;
  EXPECT_TRUE(OnStatisticsCommand("period"));
  ASSERT_EQ(host.menus.size(), 1u);
  EXPECT_EQ(host.menus[0][1], W("הצג שבוע"));
  EXPECT_EQ(g_StatisticsDbaseClearTime, kStatisticsPeriodAll);
  BuildStatisticsPeriodBar(bar);
  // The whole range is a single period, so the index falls back from 1 to 0 and the bar offers no
  // further step.
  EXPECT_EQ(g_StatisticsPeriodIndex, 0);
  EXPECT_EQ(bar.find("statistics_next"), std::string::npos);
  EXPECT_NE(bar.find(W("התחלה")), std::string::npos);
  // A closed menu keeps the chosen period and saves nothing.
  host.menuChoice = -1;
  EXPECT_TRUE(OnStatisticsCommand("period"));
  EXPECT_EQ(g_StatisticsDbaseClearTime, kStatisticsPeriodAll);
  EXPECT_FALSE(OnStatisticsCommand("other"));
  // Only the chosen period is a setting to save at once.
  EXPECT_EQ(host.settingsSaves, 1);
}

// The switch is saved the moment it changes: a program ended before it closes keeps it.
TEST_F(StatisticsTest, TheSwitchIsSavedWhenItChanges) {
  // SetUp already turned the switch on, so this shows that the command saves even when the value
  // stays the same.
  EXPECT_TRUE(OnStatisticsCommand("enable"));
  EXPECT_TRUE(g_StatisticsEnable);
  EXPECT_EQ(host.settingsSaves, 1);
  EXPECT_TRUE(OnStatisticsCommand("disable"));
  EXPECT_FALSE(g_StatisticsEnable);
  EXPECT_EQ(host.settingsSaves, 2);
}

TEST_F(StatisticsTest, ThePageListsDaysBackToTheFirstYearWithoutAFile) {
  host.AddBook(100, W("ספר היום"), "Books/01_תנך/a.txt");
  host.AddBook(101, W("ספר הקודם"), "Books/01_תנך/b.txt");
  host.AddBook(102, W("ספר ישן"), "Books/01_תנך/c.txt");
  host.AddBook(103, W("ספר עתיק"), "Books/01_תנך/d.txt");
  WriteYear(5784, {{{12, 1}, {{102, 50}}}});
  WriteYear(5782, {{{12, 1}, {{103, 50}}}});  // 5783 has no file: never reached
  WriteYear(5785, {{{4, 10}, {{101, 30}}}});
  StartReading(100);
  const std::string page = BuildPage();
  EXPECT_NE(page.find(W("ספר היום")), std::string::npos);
  EXPECT_NE(page.find(W("ספר הקודם")), std::string::npos);
  EXPECT_NE(page.find(W("ספר ישן")), std::string::npos);
  EXPECT_EQ(page.find(W("ספר עתיק")), std::string::npos);
  EXPECT_NE(page.find("<title>" + W("מעקב לימוד") + "</title>"), std::string::npos);
  EXPECT_NE(BuildStudyStatisticsPage(true, -1, -1), MakeTempHtmlPath());  // its own file

  // A day whose entries all lie below the minimal time is left out, unless empty days show.
  g_StatisticsMinimalRelevantTime = 60;
  // The earlier book has 30 seconds, below the new minimum of 60.
  std::string p = BuildPage();
  EXPECT_EQ(p.find(W("ספר הקודם")), std::string::npos);
  EXPECT_EQ(Count(p, W("לא קיים מידע עבור יום זה")), 0);
  g_StatisticsShowEmptyDays = true;
  g_StatisticsDbaseClearTime = 7;
  p = BuildPage();
  // 15 to 10 Tevet; the 9th lies before the year's first day with entries.
  EXPECT_EQ(Count(p, W("לא קיים מידע עבור יום זה")), 6);
}

TEST_F(StatisticsTest, ADayListsAtMostItsDisplayQuantity) {
  std::vector<StatisticsEntry> entries;
  for (int i = 0; i < 40; ++i) {
    // The closing # ends the title, so a search cannot match a longer number that starts with the
    // same digits.
    host.AddBook(500 + i, "Book" + std::to_string(500 + i) + "#", "Books/01_x/b.txt");
    entries.push_back({static_cast<std::uint16_t>(500 + i), 100 - i});
  }
  WriteYear(5785, {{{4, 14}, entries}});
  // With counting off the page is still built, and today adds no entries of its own.
  g_StatisticsEnable = false;
  const std::string page = BuildPage();
  int books = 0;
  for (int i = 0; i < 40; ++i) books += Count(page, "Book" + std::to_string(500 + i) + "#");
  EXPECT_EQ(books, 30);
}

TEST_F(StatisticsTest, TheSummaryMergesCategoriesOfOneName) {
  // The second category searches for two words and shows them under one name; each word becomes a
  // category with its own seconds.
  g_ProgramConfig.LoadFromText(
      W("[StatisticsCategories]\r\nsize=2\r\nDispName0=הכל\r\nSrchText1=תנך, משנה\r\n"
        "DispName1=מקרא ומשנה\r\nType1=1\r\n"));
  g_StatisticsAdditionalCategories = "Zohar";
  host.AddBook(100, "A", W("Books/01_תנך/a.txt"));
  host.AddBook(101, "B", W("Books/02_משנה/b.txt"));
  // Matches the user's extra category by its title, as its path contains neither of the two words.
  host.AddBook(102, "Zohar C", W("Books/03_x/c.txt"));
  WriteYear(5785, {{{4, 14}, {{100, 60}, {101, 30}, {102, 10}}}});
  g_StatisticsEnable = false;
  const std::string page = BuildPage();
  EXPECT_EQ(Count(page, W("מקרא ומשנה")), 1);
  ASSERT_EQ(g_StatisticsPredefinedCount, 4);  // total, two tokens, the rest
  // 60 seconds for book A and 30 for book B stay in separate categories; they are joined when the
  // page is written.
  EXPECT_EQ(g_StatisticsCategories[1].seconds + g_StatisticsCategories[2].seconds, 90);
  EXPECT_NE(page.find("00:01:30"), std::string::npos);  // the merged line holds both sums
  EXPECT_NE(page.find(W("(לבקשת המשתמש)")), std::string::npos);
  // The total covers all three books: 60 + 30 + 10 = 100 seconds.
  EXPECT_NE(page.find(W("סיכום כללי") + " &nbsp;<small>(0:01:40)</small>"), std::string::npos);
  // Mode 1 puts the summary above the days.
  EXPECT_LT(page.find(W("סיכום כללי")), page.find(W("מקרא ומשנה")) + 1);
}

TEST_F(StatisticsTest, TimeBars) {
  std::string out;
  // A large mode value is the length of a full bar in seconds. 90 minutes exceed the hour, so the
  // bar stops at 20 dots and 100% and turns red.
  g_StatisticsGraphMode = 3600;
  FormatStudyTimeBar(out, 90 * 60, 0, "RGB(0,110,203)", 20, false);
  EXPECT_NE(out.find("background-color:red; color:red;'>" + std::string(20, '.') + "<"), std::string::npos) << out;
  EXPECT_NE(out.find("<b>100%</b>"), std::string::npos);
  // In mode 1 the third argument is the full length: 30 of 60 seconds is 50%, drawn as nine
  // coloured dots with white ones after them.
  g_StatisticsGraphMode = 1;
  FormatStudyTimeBar(out, 30, 60, "c", 20, false);
  EXPECT_NE(out.find("'>" + std::string(9, '.') + "</span><span style='color:RGB(255,255,255)"), std::string::npos);
  EXPECT_NE(out.find("<b>50%</b>"), std::string::npos);
  g_StatisticsShowSeconds = false;
  // Without seconds the time is rounded to the nearest minute, so 89 seconds give 0:01 and 90 give
  // 0:02.
  for (auto [seconds, text] : {std::pair{89, " 0:01&nbsp "}, std::pair{90, " 0:02&nbsp "}}) {
    FormatStudyTimeBar(out, seconds, 100, "c", 20, false);
    EXPECT_EQ(out.rfind(text, 0), 0u) << out;
  }
  g_StatisticsGraphMode = 0;
  g_StatisticsShowPercents = false;
  // With no graph and no percentage, the last argument yields the bare time, here with two digits
  // for the hour.
  FormatStudyTimeBar(out, 90, 100, "c", 20, true);
  EXPECT_EQ(out, "00:02");
}

TEST_F(StatisticsTest, TheDebugStepMovesTheDayOffset) {
  // The first flag chooses up or down and the second a step of ten instead of one, so 1 becomes 1
  // - 10 = -9. The result is returned as text and also stored in the global offset.
  EXPECT_EQ(StepDebugDayOffset("0", true, false), "1");
  EXPECT_EQ(StepDebugDayOffset("1", false, true), "-9");
  EXPECT_EQ(g_DebugDayOffset, -9);
}

}  // namespace
