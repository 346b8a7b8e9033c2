/*
 * Measures how long books are read and keeps the seconds by Hebrew date. MinuteElapsed turns the
 * time since its last call into seconds for the books open in two panes and writes the running day
 * to current.dat about once a minute. When the date changes, SaveCurrentDayToYearFile folds the
 * old day into the file of its year and a new day begins. The day, the loaded year and the tick
 * times are globals without a lock, so the calls belong on one thread. A StatisticsHost supplies
 * the panes' state and refreshes the title.
 */
#include "calendar/StudyStatistics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "calendar/HebrewDate.h"
#include "calendar/TitleTexts.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

bool g_StatisticsEnable = false;
// Seconds without activity after which a pane stops counting.
int g_StatisticsTimeout = 60;
bool g_StatisticsShowStatusOnTitleLine = false;

// Empty until a tick loads current.dat, and again after a closing tick.
std::unique_ptr<StatisticsDay> g_StatisticsCurrentDay;
// The year last saved to or loaded, or empty. SaveCurrentDayToYearFile writes it out right after
// changing it, so dropping it needs no save first.
std::unique_ptr<StatisticsYear> g_StatisticsLoadedYear;
std::vector<StatisticsEntry> g_StatisticsSortBuffer;
std::int64_t g_StatisticsLastTickTime = 0;
std::int64_t g_StatisticsLastMinute = 0;
StatisticsPaneState g_StatisticsLastSeen[2];
int g_StatisticsIdleSeconds[2] = {0, 0};
// Whole days added both to the clock in MinuteElapsed and to the date in StatisticsToday; the two
// have to move together, or seconds would be booked on the wrong date.
int g_DebugDayOffset = 0;

namespace {

// Not owned: nothing here deletes it, so it has to stay alive until another host or null is set.
StatisticsHost* g_Host = nullptr;
std::string g_LastShownStatus;

// ---- Little-endian fields ----

void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutI32(std::string& b, std::size_t at, std::int32_t v) { PutU32(b, at, static_cast<std::uint32_t>(v)); }
void PutU16(std::string& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
std::uint32_t GetU32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  // Goes through unsigned char because, where char is signed, a byte such as 0x80 would otherwise
  // fill the higher bytes with ones.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}
std::int32_t GetI32(std::string_view b, std::size_t at) { return static_cast<std::int32_t>(GetU32(b, at)); }
std::uint16_t GetU16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Orders the days of one year by a single number. A Hebrew month has at most 30 days, so the keys
// don't overlap: month 1, day 30 gives 60 and month 2, day 1 gives 61.
int DayKey(int month, int day) { return month * 30 + day; }

// A damaged file is kept beside the new one under its own name with ".old_" and the time.
void MoveAside(const std::string& path) {
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".old_%08x", static_cast<unsigned>(plat::WallTime()));
  plat::RenameFile(path, path + suffix);
}

}  // namespace

// ---- Records ----------------------------------------------------------------------------------

StatisticsDay::StatisticsDay() : seconds(kStatisticsMaxBookId + 1, 0) {
  // A new day has today's date and zero seconds. The array is indexed by the book id itself, hence
  // one element more than the largest id.
  const HebrewDate today = StatisticsToday();
  day = today.GetDay();
  month = today.GetMonth();
  year = today.GetYear();
}

// The buffer starts as zeros, so bytes 16 to 19, which hold no field, stay zero. The seconds
// follow from byte 20, 4 bytes per id: id 10 is at byte 60.
std::string StatisticsDay::ToBytes() const {
  std::string b(kStatisticsDayFileSize, '\0');
  PutU32(b, 0, version);
  PutI32(b, 4, day);
  PutI32(b, 8, month);
  PutI32(b, 12, year);
  for (int i = 0; i <= kStatisticsMaxBookId; ++i) PutI32(b, 20 + 4 * static_cast<std::size_t>(i), seconds[i]);
  return b;
}

// A short image is refused before any member changes; a longer one is accepted and its tail
// ignored. The version is only read here, and MinuteElapsed decides on it.
bool StatisticsDay::FromBytes(std::string_view b) {
  if (b.size() < kStatisticsDayFileSize) return false;
  version = GetU32(b, 0);
  day = GetI32(b, 4);
  month = GetI32(b, 8);
  year = GetI32(b, 12);
  seconds.assign(kStatisticsMaxBookId + 1, 0);
  for (int i = 0; i <= kStatisticsMaxBookId; ++i) seconds[i] = GetI32(b, 20 + 4 * static_cast<std::size_t>(i));
  return true;
}

// Month and day count from 1. A date outside the table gives null, so the result has to be tested
// before use.
StatisticsDayRecord* StatisticsYear::Record(int month, int day) {
  if (month < 1 || month > kStatisticsMonths || day < 1 || day > kStatisticsDaysPerMonth) return nullptr;
  return &days[month - 1][day - 1];
}
const StatisticsDayRecord* StatisticsYear::Record(int month, int day) const {
  return const_cast<StatisticsYear*>(this)->Record(month, day);
}

// The text line comes first, the numbers from byte 1,024 and the day records from
// kStatisticsDaysOffset. Bytes that no step writes stay zero.
std::string StatisticsYear::ToBytes() const {
  std::string b(kStatisticsYearFileSize, '\0');
  char header[128];
  const int n =
      std::snprintf(header, sizeof header, "Zidizav browsing statistics information for %d\r\n\x1B\x1A", year);
  std::memcpy(&b[0], header, static_cast<std::size_t>(n));
  PutU32(b, 1024, checkWord);
  PutI32(b, 1028, year);
  b[1032] = static_cast<char>(leapYear);
  PutI32(b, 1036, firstMonth);
  PutI32(b, 1040, firstDay);
  PutI32(b, 1044, lastMonth);
  PutI32(b, 1048, lastDay);
  PutI32(b, 1052, daysWithEntries);
  PutI32(b, 1056, totalSeconds);
  for (int m = 0; m < kStatisticsMonths; ++m)
    for (int d = 0; d < kStatisticsDaysPerMonth; ++d) {
      const std::size_t at = kStatisticsDaysOffset + (m * kStatisticsDaysPerMonth + d) * kStatisticsDayRecordSize;
      const StatisticsDayRecord& r = days[m][d];
      // Slots past count aren't written, so they are zero on disk whatever the record holds in
      // memory.
      for (int e = 0; e < r.count; ++e) {
        PutU16(b, at + e * kStatisticsEntrySize, r.entries[e].uniqueId);
        PutI32(b, at + e * kStatisticsEntrySize + 4, r.entries[e].seconds);
      }
      b[at + 2400] = static_cast<char>(r.count);
    }
  return b;
}

// Needs the exact size, unlike a day file. checkWord is taken over without a test; LoadYearForSave
// and LoadStatisticsYear compare it afterwards.
bool StatisticsYear::FromBytes(std::string_view b) {
  if (b.size() != kStatisticsYearFileSize) return false;
  checkWord = GetU32(b, 1024);
  year = GetI32(b, 1028);
  leapYear = static_cast<std::uint8_t>(b[1032]);
  firstMonth = GetI32(b, 1036);
  firstDay = GetI32(b, 1040);
  lastMonth = GetI32(b, 1044);
  lastDay = GetI32(b, 1048);
  daysWithEntries = GetI32(b, 1052);
  totalSeconds = GetI32(b, 1056);
  for (int m = 0; m < kStatisticsMonths; ++m)
    for (int d = 0; d < kStatisticsDaysPerMonth; ++d) {
      const std::size_t at = kStatisticsDaysOffset + (m * kStatisticsDaysPerMonth + d) * kStatisticsDayRecordSize;
      StatisticsDayRecord& r = days[m][d];
      // A damaged count must not walk past the record's 200 slots.
      r.count = std::min<std::uint8_t>(static_cast<std::uint8_t>(b[at + 2400]), kStatisticsEntriesPerDay);
      for (int e = 0; e < kStatisticsEntriesPerDay; ++e) {
        r.entries[e].uniqueId = GetU16(b, at + e * kStatisticsEntrySize);
        r.entries[e].seconds = GetI32(b, at + e * kStatisticsEntrySize + 4);
      }
    }
  return true;
}

// ---- Host -------------------------------------------------------------------------------------

BookInfo* StatisticsHost::FindBook(int uniqueId) { return GlobalFindBookByUniqueId(uniqueId); }
std::string StatisticsHost::BookTitle(const BookInfo* book) { return book ? book->title : std::string(); }
std::string StatisticsHost::BookPathFromBooks(const BookInfo* book) {
  return book && book->owner ? book->owner->pathFromBooks : std::string();
}

void SetStatisticsHost(StatisticsHost* host) { g_Host = host; }
StatisticsHost* GetStatisticsHost() { return g_Host; }

// ---- Paths ------------------------------------------------------------------------------------

HebrewDate StatisticsToday() {
  HebrewDate today;
  today.AddDays(g_DebugDayOffset);
  return today;
}

// Also makes the folder, so a path built on it can be written to straight away.
std::string StatisticsFolder() {
  const std::string folder = plat::JoinPath(g_UserDataFolder, "statistics");
  plat::MakeFolder(folder);
  return folder;
}

std::string StatisticsCurrentDayPath() { return plat::JoinPath(StatisticsFolder(), "current.dat"); }

void GetStatisticsYearPath(std::string& out, int year) {
  // Year 0 stands for the current one.
  if (year == 0) year = StatisticsToday().GetYear();
  out = plat::JoinPath(StatisticsFolder(), "StatForYear" + std::to_string(year) + ".dat");
}

// Strictly greater, as std::sort requires: equal times must compare false both ways.
bool CompareEntriesBySecondsDescending(const StatisticsEntry& a, const StatisticsEntry& b) {
  return a.seconds > b.seconds;
}
bool CompareEntriesBySecondsAscending(const StatisticsEntry& a, const StatisticsEntry& b) {
  return a.seconds < b.seconds;
}

// ---- The tick ---------------------------------------------------------------------------------

namespace {

void ClearTitle() {
  // Without this test, a refresh would be asked for on every tick while there is no title to show.
  if (g_StatisticsTitle.empty()) return;
  g_StatisticsTitle.clear();
  g_LastShownStatus.clear();
  if (g_Host) g_Host->RefreshTitle();
}

// A change of book, scroll, x or y counts as activity. A new book id must be above 0, and a new x
// or y other than 0, so a fall to 0 in one of these isn't activity.
bool PaneIsActive(const StatisticsPaneState& now, const StatisticsPaneState& last) {
  return (now.bookId > 0 && now.bookId != last.bookId) || now.scroll != last.scroll ||
         (now.x != 0 && now.x != last.x) || (now.y != 0 && now.y != last.y);
}

}  // namespace

// Drops the state in memory without saving it. With the tick time and minute back at 0, the next
// counting tick reads current.dat again and checks the date at once.
void ResetStatisticsStore() {
  g_StatisticsCurrentDay.reset();
  g_StatisticsLoadedYear.reset();
  g_StatisticsSortBuffer.clear();
  g_StatisticsSortBuffer.shrink_to_fit();
  g_StatisticsLastTickTime = 0;
  g_StatisticsLastMinute = 0;
  g_StatisticsLastSeen[0] = g_StatisticsLastSeen[1] = StatisticsPaneState{};
  g_StatisticsIdleSeconds[0] = g_StatisticsIdleSeconds[1] = 0;
  g_LastShownStatus.clear();
}

// The order matters: the elapsed time is worked out, the day is loaded, rolled over and saved, and
// only then are the new seconds added, so that they fall on the new date. closeNow saves the day,
// frees the memory and leaves before the counting.
void MinuteElapsed(bool closeNow) {
  if (!g_StatisticsEnable) {
    ClearTitle();
    return;
  }
  const std::int64_t now = static_cast<std::int64_t>(plat::WallTime()) + std::int64_t{g_DebugDayOffset} * 86400;
  // Further calls within one second add nothing, but a closing call still has to save.
  if (now == g_StatisticsLastTickTime && !closeNow) return;
  // After the clock is set back the difference would be negative; this call then counts as one
  // second.
  if (now < g_StatisticsLastTickTime) g_StatisticsLastTickTime = now - 1;
  // A long gap, such as the computer asleep, is cut to the longest allowed pause. The first call,
  // with a last time of 0, is cut in the same way.
  if (now - g_StatisticsLastTickTime > kStatisticsMaxPauseSeconds)
    g_StatisticsLastTickTime = now - kStatisticsMaxPauseSeconds;
  const int elapsed = static_cast<int>(now - g_StatisticsLastTickTime);
  g_StatisticsLastTickTime = now;

  // Loaded before the date is checked, so a day left from an earlier run is recognised as old and
  // folded into its year.
  if (!g_StatisticsCurrentDay) {
    g_StatisticsCurrentDay = std::make_unique<StatisticsDay>();
    std::string bytes;
    if (plat::ReadFile(StatisticsCurrentDayPath(), bytes)) {
      if (!g_StatisticsCurrentDay->FromBytes(bytes) || g_StatisticsCurrentDay->version != 1)
        g_StatisticsCurrentDay = std::make_unique<StatisticsDay>();
    }
  }

  bool save = false;
  // The 2 delays the turn of the minute: second 121 still gives 1 and second 122 gives 2. The date
  // check and the save run when this number changes.
  const std::int64_t minute = (now - 2) / 60;
  if (minute != g_StatisticsLastMinute) {
    g_StatisticsLastMinute = minute;
    const HebrewDate today = StatisticsToday();
    StatisticsDay& cur = *g_StatisticsCurrentDay;
    if (today.GetDay() != cur.day || today.GetMonth() != cur.month || today.GetYear() != cur.year) {
      // Has to come before the next line, which destroys the old day; cur refers to that object
      // and must not be used afterwards.
      SaveCurrentDayToYearFile();
      g_StatisticsCurrentDay = std::make_unique<StatisticsDay>();
      // The new date can already have a record, for instance after the clock was set back. A later
      // save replaces that record, so its seconds are carried over first or they would be lost.
      if (g_StatisticsLoadedYear && g_StatisticsLoadedYear->year == today.GetYear())
        if (const StatisticsDayRecord* r = g_StatisticsLoadedYear->Record(today.GetMonth(), today.GetDay()))
          for (int e = 0; e < r->count; ++e) {
            const int id = r->entries[e].uniqueId;
            if (id >= 1 && id <= kStatisticsMaxBookId) g_StatisticsCurrentDay->seconds[id] = r->entries[e].seconds;
          }
    }
    save = true;
  }

  if (save || closeNow) {
    // A failed write leaves the previous file; the next minute writes it again.
    plat::WriteFileAtomic(StatisticsCurrentDayPath(), g_StatisticsCurrentDay->ToBytes());
    if (closeNow) {
      g_StatisticsCurrentDay.reset();
      g_StatisticsLoadedYear.reset();
      g_StatisticsSortBuffer.clear();
      g_StatisticsSortBuffer.shrink_to_fit();
      return;
    }
  }

  StatisticsPaneState state[2];
  if (g_Host) g_Host->GetPanesReadingState(state[0], state[1]);
  bool active[2];
  for (int p = 0; p < 2; ++p) {
    g_StatisticsIdleSeconds[p] += elapsed;
    active[p] = PaneIsActive(state[p], g_StatisticsLastSeen[p]);
    // Updated even while the window is minimized, so changes from that time aren't taken for
    // activity later.
    g_StatisticsLastSeen[p] = state[p];
  }
  // Movement of the same book in both panes is taken as one: the idle time of pane 1 runs on
  // toward the timeout and isn't reset.
  if (active[0] && active[1] && state[0].bookId == state[1].bookId) active[1] = false;

  // While minimized, no seconds are added and the idle times keep growing.
  if (!(g_Host && g_Host->IsMinimized())) {
    for (int p = 0; p < 2; ++p)
      if (active[p]) g_StatisticsIdleSeconds[p] = 0;
    for (int p = 0; p < 2; ++p) {
      const int id = state[p].bookId;
      // With a timeout of 60 and one tick a second, the active tick and the 59 after it count, 60
      // seconds in all. An id outside the range has no slot in the array.
      if (g_StatisticsIdleSeconds[p] < g_StatisticsTimeout && id >= 1 && id <= kStatisticsMaxBookId)
        g_StatisticsCurrentDay->seconds[id] += elapsed;
    }
  }

  if (g_StatisticsShowStatusOnTitleLine) {
    const int id = state[0].bookId;
    if (id >= 1 && id <= kStatisticsMaxBookId) {
      int s = g_StatisticsCurrentDay->seconds[id];
      // Rounding down to 5 seconds makes the title change less often: 3,727 becomes 3,725 and
      // shows as 1:02:05. Debug mode shows the exact value.
      if (!g_DebugMode) s -= s % 5;
      static const std::string label = cp1255::W("לימוד נוכחי"), unit = cp1255::W("שנ'");
      char buf[200];
      std::snprintf(buf, sizeof buf, "%s: %d:%02d:%02d %s ", label.c_str(), s / 3600, (s / 60) % 60, s % 60,
                    unit.c_str());
      g_StatisticsTitle = buf;
    } else {
      g_StatisticsTitle.clear();
    }
    if (g_StatisticsTitle != g_LastShownStatus) {
      g_LastShownStatus = g_StatisticsTitle;
      if (g_Host) g_Host->RefreshTitle();
    }
  } else {
    ClearTitle();
  }
}

// ---- Folding a day into its year ----------------------------------------------------------------

namespace {

// The image of the year file as it is on disk, or a fresh one; false when the file is there
// and cannot be read (the save is given up).
bool LoadYearForSave(const std::string& path, int year) {
  auto image = std::make_unique<StatisticsYear>();
  // Stays true unless a whole image with the right check word is read. A size of 0 passes both
  // branches and ends in a fresh year.
  bool fresh = true;
  const std::uint64_t size = GetFileSize(path);
  if (size != 0 && size != kStatisticsYearFileSize) {
    // Renamed first, since the caller will write the new year under the same path.
    MoveAside(path);
  } else if (size != 0) {
    std::string bytes;
    // Giving up here protects a file that is only unreadable at the moment; a fresh image would be
    // written over it.
    if (!plat::ReadFile(path, bytes)) return false;
    if (bytes.size() == size && image->FromBytes(bytes)) {
      if (image->checkWord == kStatisticsYearCheckWord) fresh = false;
      else MoveAside(path);
    }
  }
  if (fresh) {
    // Starts with a new object because FromBytes may have filled the first one from a file that
    // was then rejected.
    image = std::make_unique<StatisticsYear>();
    image->checkWord = kStatisticsYearCheckWord;
    image->year = year;
    HebrewDate d;
    d.Reset();
    d.TrySet(1, 1, year, true);
    image->leapYear = d.IsLeapYear() ? 1 : 0;
  }
  g_StatisticsLoadedYear = std::move(image);
  return true;
}

}  // namespace

// Replaces the day's record in the year instead of adding to it, so a second save of the same day
// doesn't count its seconds twice. The current day isn't cleared here; MinuteElapsed replaces it.
void SaveCurrentDayToYearFile() {
  if (!g_StatisticsCurrentDay) return;
  if (g_Host) g_Host->SetBusy(true);
  const StatisticsDay& cur = *g_StatisticsCurrentDay;
  std::string path;
  GetStatisticsYearPath(path, cur.year);
  // The loaded year can be another one, for example after LoadStatisticsYear was called for an
  // older year.
  if (g_StatisticsLoadedYear && g_StatisticsLoadedYear->year != cur.year) g_StatisticsLoadedYear.reset();
  if (!g_StatisticsLoadedYear && !LoadYearForSave(path, cur.year)) {
    // The busy state has to be taken back on this early return too.
    if (g_Host) g_Host->SetBusy(false);
    return;
  }
  StatisticsYear& y = *g_StatisticsLoadedYear;
  if (g_StatisticsSortBuffer.size() != kStatisticsMaxBookId + 1)
    g_StatisticsSortBuffer.resize(kStatisticsMaxBookId + 1);
  int n = 0;
  // Ids below kStatisticsFirstStoredId stay in current.dat and don't enter the year.
  for (int id = kStatisticsFirstStoredId; id <= kStatisticsMaxBookId; ++id)
    if (cur.seconds[id] != 0)
      g_StatisticsSortBuffer[n++] = StatisticsEntry{static_cast<std::uint16_t>(id), cur.seconds[id]};
  // Only the first n elements belong to this day; the rest can be left from earlier saves. With
  // the longest times first, the shortest are the ones dropped when there are more books than
  // slots.
  std::sort(g_StatisticsSortBuffer.begin(), g_StatisticsSortBuffer.begin() + n, CompareEntriesBySecondsDescending);

  if (StatisticsDayRecord* r = y.Record(cur.month, cur.day)) {
    // Noted before count is cleared, so that saving a day again doesn't raise daysWithEntries a
    // second time.
    const bool hadEntries = r->count > 0;
    // Only the difference goes into the year's total: a record of 300 seconds replaced by one of
    // 450 adds 150.
    std::int64_t oldTotal = 0, newTotal = 0;
    for (int e = 0; e < r->count; ++e) oldTotal += r->entries[e].seconds;
    r->count = 0;
    for (int e = 0; e < n && r->count < kStatisticsEntriesPerDay; ++e) {
      r->entries[r->count++] = g_StatisticsSortBuffer[e];
      newTotal += g_StatisticsSortBuffer[e].seconds;
    }
    // Wipes entries left over from a longer list.
    for (int e = r->count; e < kStatisticsEntriesPerDay; ++e) r->entries[e] = StatisticsEntry{};
    if (r->count > 0) {
      const int key = DayKey(cur.month, cur.day);
      // Month 0 means that no day is stored yet. It needs its own test, because its key would be
      // lower than that of a real day and the first day would never be set.
      if (y.firstMonth == 0 || key < DayKey(y.firstMonth, y.firstDay)) {
        y.firstMonth = cur.month;
        y.firstDay = cur.day;
      }
      if (y.lastMonth == 0 || key > DayKey(y.lastMonth, y.lastDay)) {
        y.lastMonth = cur.month;
        y.lastDay = cur.day;
      }
      if (!hadEntries) ++y.daysWithEntries;
      y.totalSeconds = static_cast<std::int32_t>(y.totalSeconds + (newTotal - oldTotal));
    }
  }
  // Written whole through a temporary file, so that a failed write keeps the old year.
  plat::WriteFileAtomic(path, y.ToBytes());
  if (g_Host) g_Host->SetBusy(false);
}

// Loads a year for reading: unlike LoadYearForSave, it doesn't rename a bad file or make a fresh
// year. The result is left in g_StatisticsLoadedYear, which is empty after a false, since the
// earlier year is dropped first.
bool LoadStatisticsYear(int year) {
  if (g_StatisticsLoadedYear && g_StatisticsLoadedYear->year == year) return true;
  g_StatisticsLoadedYear.reset();
  std::string path;
  GetStatisticsYearPath(path, year);
  const std::uint64_t size = GetFileSize(path);
  if (size != 0 && size != kStatisticsYearFileSize) return false;
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) return false;
  auto image = std::make_unique<StatisticsYear>();
  // A half-read or foreign image is never taken for the year.
  if (bytes.size() != size || !image->FromBytes(bytes) || image->checkWord != kStatisticsYearCheckWord) return false;
  g_StatisticsLoadedYear = std::move(image);
  return true;
}
