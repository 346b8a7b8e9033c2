// bench_daily: daily learning's two heavy steps.
//   - the builder: the daily file of a 20 MB rendered page (the renderer's page of the largest
//     sample book, its body repeated), against one pass of grep -c for the heading marker over
//     the same page (target: at most 15 times; the durable write of the file is shown apart), and
//     against its durable peer: that grep followed by the daily file's bytes written and flushed
//     by dd (conv=fsync), the program's own file being flushed to the disk too;
//   - the page: the daily-learning page of 10 enabled books with 2 MB daily files, against cat
//     of those files (target: at most 5 times).
// The best of a few runs of each is printed with the ratios.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "../BenchTiming.h"
#include "calendar/DailyLearningFiles.h"
#include "calendar/DailyLearningPage.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookInfo.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"

namespace {

constexpr std::size_t kPageBytes = 20u << 20;
constexpr std::size_t kDailyBytes = 2u << 20;
constexpr int kBooks = 10;
constexpr int kRounds = 3;

// A page: its head and body start, the body repeated to the size, its end.
std::string Enlarged(const std::string& page, std::size_t size) {
  const std::size_t start = page.find('\n', page.find("<!--BODY_START-->")) + 1;
  const std::size_t end = page.find("<!--BODY_END-->");
  const std::string body = page.substr(start, end - start);
  std::string out = page.substr(0, start);
  while (out.size() < size) out += body;
  out += page.substr(end);
  return out;
}

}  // namespace

int main() {
  const std::string dir = DI7_BENCH_DIR "/daily-run";
  plat::MakeFolders(dir + "/Temp");
  const std::string samples = DI7_SOURCE_DIR "/samples";
  if (!BookLibrary::Instance().Load({samples, dir, dir + "/MyBooks"})) {
    std::fprintf(stderr, "bench_daily: the sample library (samples/Books) could not be read\n");
    return 1;
  }
  g_TempFolder = dir + "/Temp";
  g_UserDataFolder = dir;
  g_ProgramFolder = samples;
  BookInfo* largest = nullptr;
  std::uint64_t largestSize = 0;
  for (int i = 0; i < g_BookCount; ++i) {
    const std::uint64_t size = plat::Stat(g_BookTable[i].path).size;
    if (g_BookTable[i].info.uniqueId > 9 && size > largestSize) {
      largestSize = size;
      largest = &g_BookTable[i].info;
    }
  }
  std::string shown, rendered;
  if (!largest || !RenderBook(shown, largest, nullptr, -1, -1, 0) || !plat::ReadFile(shown, rendered)) {
    std::fprintf(stderr, "bench_daily: the largest sample book could not be rendered\n");
    return 1;
  }

  // The builder against grep.
  const std::string base = dir + "/Base_00001.html";
  const std::string daily = dir + "/DailyBook_00001.txt";
  const std::string page = Enlarged(rendered, kPageBytes);
  plat::WriteFileAtomic(base, page);
  DailyBuildSettings settings;
  settings.bookTitle = largest->title;
  settings.uniqueId = 1;
  settings.linkColorText = "blue";
  const double build = Best(kRounds, [&] { BuildDailyFileCore(base, daily, settings); });
  // The daily file is written durably (a temporary file flushed to disk, then renamed): that
  // write alone, for the file's size. The builder writes its file in pieces while it makes the
  // next, so that the disk's part overlaps the building; the line without it is an estimate.
  std::string built;
  plat::ReadFile(daily, built);
  const double write = Best(kRounds, [&] { plat::WriteFileAtomic(dir + "/write-only.txt", built); });
  const std::string grep = "grep -c '<!--\\$' '" + base + "' > /dev/null";
  const double grepTime = Best(kRounds, [&] {
    if (std::system(grep.c_str()) != 0) std::fprintf(stderr, "grep failed\n");
  });
  const std::string durable =
      grep + " && dd if='" + daily + "' of='" + dir + "/peer-copy.txt' bs=1M conv=fsync status=none";
  bool peerFailed = false;
  const double durableTime = Best(kRounds, [&] {
    if (std::system(durable.c_str()) != 0) peerFailed = true;
  });

  // The page of 10 books against cat.
  const std::string smallBase = dir + "/Base_small.html";
  plat::WriteFileAtomic(smallBase, Enlarged(rendered, kDailyBytes));
  std::map<int, BookInfo> books;
  ConfigFile config;
  std::string enabled, files;
  for (int id = 1; id <= kBooks; ++id) {
    books[id].title = largest->title;
    books[id].uniqueId = id;
    settings.uniqueId = id;
    BuildDailyFileCore(smallBase, DailyFilePath(dir, id), settings);
    enabled += std::to_string(id) + ",";
    files += " '" + DailyFilePath(dir, id) + "'";
    config.SetInt("book_" + std::to_string(id), "Quantity", 2);
  }
  config.SetString("General", "EnabledBooks", enabled);
  const DailyBookLookup lookup = [&](int id) -> BookInfo* { return books.count(id) ? &books[id] : nullptr; };
  const std::string pagePath = dir + "/DailyLearning.htm";
  // A place in the middle of each file: the page reads the whole file and looks it up.
  std::string middle;
  {
    std::string text;
    plat::ReadFile(DailyFilePath(dir, 1), text);
    const std::size_t p = text.find("\n#", text.size() / 2);
    if (p != std::string::npos) middle = text.substr(p + 2, text.find("^^", p) - p - 2);
  }
  for (int id = 1; id <= kBooks; ++id) config.SetString("book_" + std::to_string(id), "StartDay", middle);
  const double pageTime =
      Best(kRounds, [&] { WriteDailyLearningPage(pagePath, config, dir, DailyPageLook{}, lookup); });
  const std::string cat = "cat" + files + " > /dev/null";
  const double catTime = Best(kRounds, [&] {
    if (std::system(cat.c_str()) != 0) std::fprintf(stderr, "cat failed\n");
  });

  std::printf("daily file of a %zu MB page (%s):   %.1f ms\n", page.size() >> 20,
              largest->title.empty() ? "?" : "largest book", build * 1e3);
  std::printf("grep -c of the heading marker:          %.1f ms   ratio %.2f (target <= 15: %s)\n", grepTime * 1e3,
              build / grepTime, build / grepTime <= 15 ? "met" : "missed");
  std::printf("  the durable write of %zu MB alone:     %.1f ms (%.2f times grep); the build less it ratio %.2f\n",
              built.size() >> 20, write * 1e3, write / grepTime, (build - write) / grepTime);
  std::printf("grep -c, then dd conv=fsync of the file: %.1f ms   ratio %.2f (durable peer, target <= 15: %s)\n",
              durableTime * 1e3, build / durableTime, build / durableTime <= 15 ? "met" : "missed");
  std::printf("daily-learning page of %d books (2 MB):  %.1f ms\n", kBooks, pageTime * 1e3);
  std::printf("cat of the daily files:                 %.1f ms   ratio %.2f (target <= 5: %s)\n", catTime * 1e3,
              pageTime / catTime, pageTime / catTime <= 5 ? "met" : "missed");
  if (peerFailed) {
    std::fprintf(stderr, "bench_daily: the durable peer (grep, dd) failed\n");
    return 1;
  }
  return 0;
}
