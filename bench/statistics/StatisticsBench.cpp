// The study statistics: building the "הצג הכל" page over five year files with 200 entries on
// every day, against cat of those files plus cp of the page it wrote (in the same run). Prints
// the times and the ratio.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchTiming.h"
#include "calendar/HebrewDate.h"
#include "calendar/StudyStatistics.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookInfo.h"
#include "platform/Files.h"

namespace {

// Stands in for the real book library: any id in the generated year files finds a book, made up on
// first request.
class Library : public StatisticsHost {
 public:
  void GetPanesReadingState(StatisticsPaneState&, StatisticsPaneState&) override {}
  BookInfo* FindBook(int id) override {
    // operator[] adds an empty record for a new id, and uniqueId 0 marks it as not yet filled. Map
    // nodes do not move, so the pointer returned stays valid while later ids are added.
    BookInfo& b = books[id];
    if (b.uniqueId == 0) {
      b.uniqueId = id;
      b.title = "Book number " + std::to_string(id);
    }
    return &b;
  }
  std::string BookTitle(const BookInfo* b) override { return b->title; }
  std::string BookPathFromBooks(const BookInfo* b) override {
    // Spreads the books over five sections by id: 103 % 5 = 3 gives Books/03_section/book.txt.
    return "Books/0" + std::to_string(b->uniqueId % 5) + "_section/book.txt";
  }
  std::map<int, BookInfo> books;
};

int Run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main() {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char tmpl[] = "/tmp/di7-bench-statistics-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const std::string root = tmpl;
  g_UserDataFolder = root + "/user";
  g_TempFolder = root + "/temp";
  g_ProgramFolder = root + "/program";
  for (const std::string& f : {g_UserDataFolder, g_TempFolder, g_ProgramFolder}) std::filesystem::create_directories(f);
  Library host;
  SetStatisticsHost(&host);
  const int thisYear = StatisticsToday().GetYear();
  std::string files;
  for (int year = thisYear - 4; year <= thisYear; ++year) {
    StatisticsYear y;
    y.checkWord = kStatisticsYearCheckWord;
    y.year = year;
    y.firstMonth = y.firstDay = 1;
    for (int m = 1; m <= kStatisticsMonths; ++m)
      for (int d = 1; d <= kStatisticsDaysPerMonth; ++d) {
        StatisticsDayRecord* r = y.Record(m, d);
        r->count = kStatisticsEntriesPerDay;
        // Ids step by 7 and shift with the date, while the second value falls by 10. On month 1,
        // day 1 the entries run 102/4000, 109/3990, 116/3980.
        for (int e = 0; e < kStatisticsEntriesPerDay; ++e)
          r->entries[e] = StatisticsEntry{static_cast<std::uint16_t>(100 + (e * 7 + m + d) % 3000), 4000 - e * 10};
      }
    std::string path;
    GetStatisticsYearPath(path, year);
    plat::WriteFileAtomic(path, y.ToBytes());
    files += " '" + path + "'";
  }
  g_StatisticsEnable = false;  // the page reads the files as they are
  g_StatisticsDbaseClearTime = kStatisticsPeriodAll;
  std::string page;
  const double build = Best(3, [&] {
    // The reset sits inside the timed block, so each run starts from a reset store.
    ResetStatisticsStore();
    page = BuildStudyStatisticsPage(true, -1, -1);
  });
  // Must follow the build, which sets the page path that cp reads.
  const double peer =
      Best(3, [&] { Run("cat" + files + " > /dev/null && cp '" + page + "' '" + root + "/page-copy.html'"); });
  std::printf(
      "\"all\" statistics page over 5 full years (%ju bytes written): %.4f s; cat of the year files + cp "
      "of the page: %.4f s; ratio %.2f (target <= 20)\n",
      static_cast<std::uintmax_t>(std::filesystem::file_size(page)), build, peer, build / peer);
  // The host is a local of main, so the pointer to it is cleared before it goes out of scope.
  SetStatisticsHost(nullptr);
  std::error_code ec;
  // With an error code passed, a failed removal does not throw, and the result stays 0.
  std::filesystem::remove_all(root, ec);
  return 0;
}
