// Study statistics: how long each book was read on each Hebrew day. The counters of the day
// live in a StatisticsDay ("current.dat"), written every minute; each day is folded into the
// image of its Hebrew year ("StatForYear<year>.dat"), which the "מעקב לימוד" page reads. Both
// files are fixed-size little-endian images, read and written field by field. The window side
// (what the panes show, the title line, showing the page, the period menu) is StatisticsHost.
//
// Text is Windows-1255.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct BookInfo;
class HebrewDate;

constexpr int kStatisticsMaxBookId = 32000;
constexpr int kStatisticsFirstStoredId = 10;
constexpr int kStatisticsEntriesPerDay = 200;
constexpr int kStatisticsMonths = 13;
constexpr int kStatisticsDaysPerMonth = 30;
constexpr std::size_t kStatisticsDayFileSize = 128024;
constexpr std::size_t kStatisticsYearFileSize = 944324;
constexpr std::size_t kStatisticsYearHeaderSize = 1024;
constexpr std::size_t kStatisticsDaysOffset = 2084;
constexpr std::size_t kStatisticsDayRecordSize = 2416;
constexpr std::size_t kStatisticsEntrySize = 12;
constexpr std::uint32_t kStatisticsYearCheckWord = 0x2D7FB6B6;
constexpr int kStatisticsMaxPauseSeconds = 10;
constexpr int kStatisticsPeriodAll = 9999999;
constexpr int kStatisticsCategoryCapacity = 256;

struct StatisticsEntry {
  std::uint16_t uniqueId = 0;
  std::int32_t seconds = 0;
};

struct StatisticsDayRecord {
  StatisticsEntry entries[kStatisticsEntriesPerDay];
  std::uint8_t count = 0;
};

// The counters of one Hebrew day, indexed by UniqueId (index 0 unused).
struct StatisticsDay {
  // Version 1, all counters 0, the date of today (moved by g_DebugDayOffset).
  StatisticsDay();
  std::uint32_t version = 1;
  std::int32_t day = 0, month = 0, year = 0;
  std::vector<std::int32_t> seconds;  // kStatisticsMaxBookId + 1 counters

  // The file image, exactly kStatisticsDayFileSize bytes.
  std::string ToBytes() const;
  // Reads an image over this record; false (the record untouched) when it is short.
  bool FromBytes(std::string_view bytes);
};

// The image of one Hebrew year.
struct StatisticsYear {
  std::uint32_t checkWord = 0;
  std::int32_t year = 0;
  std::uint8_t leapYear = 0;
  std::int32_t firstMonth = 0, firstDay = 0;  // earliest day with entries; month 0 = none yet
  std::int32_t lastMonth = 0, lastDay = 0;
  std::int32_t daysWithEntries = 0;
  std::int32_t totalSeconds = 0;
  StatisticsDayRecord days[kStatisticsMonths][kStatisticsDaysPerMonth];

  // The record of (month 1-13, day 1-30); null outside that range.
  StatisticsDayRecord* Record(int month, int day);
  const StatisticsDayRecord* Record(int month, int day) const;
  // The file image, exactly kStatisticsYearFileSize bytes, with its header text.
  std::string ToBytes() const;
  // Reads an image of the right size (an entry count above 200 reads as 200); false when the
  // size is wrong.
  bool FromBytes(std::string_view bytes);
};

// What one pane shows for the tick.
struct StatisticsPaneState {
  int bookId = 0;
  int scroll = 0;
  int x = 0, y = 0;
};

// The window side of the statistics.
class StatisticsHost {
 public:
  virtual ~StatisticsHost() = default;
  // The active pane's and the other pane's book, scroll position and remembered mouse point.
  virtual void GetPanesReadingState(StatisticsPaneState& active, StatisticsPaneState& other) = 0;
  virtual bool IsMinimized() { return false; }
  // Rebuilds the main window's title (g_StatisticsTitle changed).
  virtual void RefreshTitle() {}
  virtual void SetBusy(bool /*busy*/) {}
  virtual void RedrawWindow() {}
  // Writes the user's settings (a switch of the statistics changed), so that a program ended
  // before it closes keeps it.
  virtual void SaveSettings() {}
  // The library's book of a UniqueId, its title as lists show it and its path from the Books
  // folder on.
  virtual BookInfo* FindBook(int uniqueId);
  virtual std::string BookTitle(const BookInfo* book);
  virtual std::string BookPathFromBooks(const BookInfo* book);
  virtual std::string PageFontFamily() { return {}; }
  // Shows the page file in the pane (-1: the active one) and tab (-1: its current tab).
  virtual void ShowStatisticsPage(const std::string& /*path*/, const std::string& /*title*/, int /*pane*/,
                                  int /*tab*/) {}
  // A right-to-left popup menu at the mouse; the chosen index or -1.
  virtual int PickFromMenu(const std::vector<std::string>& /*items*/) { return -1; }
};

void SetStatisticsHost(StatisticsHost* host);
StatisticsHost* GetStatisticsHost();

// ---- Settings ([General] of UserConfig.txt) ----
extern bool g_StatisticsEnable;
extern int g_StatisticsTimeout;
extern bool g_StatisticsShowStatusOnTitleLine;
extern int g_StatisticsDbaseClearTime;
extern int g_StatisticsDayDisplayQuantity;
extern int g_StatisticsMinimalRelevantTime;
extern bool g_StatisticsShowEmptyDays;
extern bool g_StatisticsShowSeconds;
extern int g_StatisticsGraphMode;
extern bool g_StatisticsShowPercents;
extern int g_StatisticsShowTotalMode;
extern bool g_StatisticsHidePredefinedTotals;
extern std::string g_StatisticsAdditionalCategories;

// ---- The store ----
extern std::unique_ptr<StatisticsDay> g_StatisticsCurrentDay;
extern std::unique_ptr<StatisticsYear> g_StatisticsLoadedYear;
extern std::vector<StatisticsEntry> g_StatisticsSortBuffer;
extern std::int64_t g_StatisticsLastTickTime;
extern std::int64_t g_StatisticsLastMinute;
extern StatisticsPaneState g_StatisticsLastSeen[2];
extern int g_StatisticsIdleSeconds[2];
// Whole days added to today (and to the clock) by the whole statistics feature.
extern int g_DebugDayOffset;

// Today as the statistics see it: the local date moved by g_DebugDayOffset days.
HebrewDate StatisticsToday();
// The folder "statistics" of the user-data folder, made when missing.
std::string StatisticsFolder();
std::string StatisticsCurrentDayPath();
// The year file of a Hebrew year (0: the year of today).
void GetStatisticsYearPath(std::string& out, int year);

// The tick, about once a second; closeNow writes the day and frees the store.
void MinuteElapsed(bool closeNow);
void SaveCurrentDayToYearFile();
bool LoadStatisticsYear(int year);
// Frees the whole store and its tick state (a fresh process).
void ResetStatisticsStore();
bool CompareEntriesBySecondsDescending(const StatisticsEntry& a, const StatisticsEntry& b);
bool CompareEntriesBySecondsAscending(const StatisticsEntry& a, const StatisticsEntry& b);

// ---- The page ----
struct StatisticsCategory {
  std::string searchText;
  std::string displayName;
  int type = 0;  // 0 path, title or display name; 1 path; 999 never matched
  std::int64_t seconds = 0;
};
extern StatisticsCategory g_StatisticsCategories[kStatisticsCategoryCapacity];
extern int g_StatisticsPredefinedCount;
extern int g_StatisticsCategoryCount;
extern int g_StatisticsPeriodIndex;

const std::string& StatisticsPageTitle();
std::string StatisticsPagePath();

// Builds the page; unless buildOnly, shows it in the pane (-1: active) and tab (-1: current).
// Returns the page's path, empty when it cannot be written.
std::string BuildStudyStatisticsPage(bool buildOnly, int pane, int tab);
void LoadStatisticsCategories();
// Forgets the table so that the next page reads Config.txt again.
void ResetStatisticsCategories();
void AddBookTimeToCategories(const BookInfo* book, int seconds);
void BuildStatisticsPeriodBar(std::string& out);
void FormatStudyTimeBar(std::string& out, int seconds, int reference, const std::string& colour, int width,
                        bool padded);
// One of "enable", "disable", "prev", "next", "reset" and "period" (the page is rebuilt by the
// caller). False for another action.
bool OnStatisticsCommand(const std::string& action);
// The debug panel's step: the offset text plus or minus one (ten with Ctrl); the new text.
std::string StepDebugDayOffset(const std::string& text, bool up, bool ctrl);
