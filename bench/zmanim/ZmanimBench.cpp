// Loading and validating a zmanim table near the format's capacity (450 locations x 51 years x
// 17 columns, about 40 MB, written by the table writer from synthetic columns), against `cat`
// of the same file to /dev/null in the same run; then the cost of a first lookup of a new
// (location, year), which decodes 18 columns, and of a cached lookup.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/ZmanimTableFile.h"
#include "platform/Files.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kLocations = 450;
constexpr int kColumnCount = 17;

class SyntheticColumns : public ZmanimColumnProvider {
 public:
  bool GetColumn(int location, int year, int column, int yearDays, int* values, std::string*) override {
    int v = 14000 + column * 2500 + (location % 50) * 60 + (year % 7) * 60;
    for (int d = 0; d < yearDays; ++d) {
      values[d] = v;
      v += (d / 91) % 2 ? -60 : 60;  // a minute a day, up for a quarter, then down
    }
    return true;
  }
};

// Names of letters only (Windows-1255 alef 0xE0 onwards), sorted because the letters are.
std::string NameOf(int i) {
  std::string name = "\xEE\xF7\xE5\xED ";  // "place "
  name += static_cast<char>(0xE0 + i / (22 * 22) % 22);
  name += static_cast<char>(0xE0 + i / 22 % 22);
  name += static_cast<char>(0xE0 + i % 22);
  return name;
}

}  // namespace

int main() {
  const std::string path = "/tmp/di7_bench_zmanim_" + std::to_string(::getpid()) + ".bin";
  ZmanimTableLayout layout;
  layout.firstYear = 2000;
  layout.lastYear = 2050;
  for (int c = 1; c <= 18; ++c)
    if (c != 12) layout.columns.push_back(c);
  for (int i = 0; i < kLocations; ++i) layout.names.push_back(NameOf(i));
  SyntheticColumns columns;
  std::string error;
  auto t0 = Clock::now();
  if (!WriteZmanimTableFile(path, layout, columns, &error)) {
    std::fprintf(stderr, "cannot write the table: %s\n", error.c_str());
    return 1;
  }
  auto t1 = Clock::now();
  std::printf("table: %d locations x 51 years x %d columns, %llu bytes, written in %.3f s\n", kLocations, kColumnCount,
              static_cast<unsigned long long>(plat::Stat(path).size), Seconds(t0, t1));

  // Best of five of each, the file in the page cache for both.
  const std::string cat = "cat '" + path + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) return 1;
  double bestLoad = 1e9, bestCat = 1e9;
  std::unique_ptr<ZmanimTableFile> table;
  for (int i = 0; i < 5; ++i) {
    auto a = Clock::now();
    table = LoadZmanimTableFile(path);
    auto b = Clock::now();
    if (!table) {
      std::fprintf(stderr, "the table does not load\n");
      return 1;
    }
    bestLoad = std::min(bestLoad, Seconds(a, b));
    a = Clock::now();
    if (std::system(cat.c_str()) != 0) return 1;
    b = Clock::now();
    bestCat = std::min(bestCat, Seconds(a, b));
  }
  std::printf("load and validate: %.2f ms   cat: %.2f ms   ratio %.2f (target at most 2)\n", bestLoad * 1e3,
              bestCat * 1e3, bestLoad / bestCat);

  // First lookups: a new (location, year) each time.
  long long sum = 0;
  const int firstLookups = 2000;
  auto a = Clock::now();
  for (int i = 0; i < firstLookups; ++i)
    sum += table->GetTime(NameOf(i % kLocations), 2000 + (i / kLocations + i) % 51, i % 365, 13, false);
  auto b = Clock::now();
  const int cachedLookups = 10000000;
  const std::string name = NameOf(7);
  auto c = Clock::now();
  for (int i = 0; i < cachedLookups; ++i) sum += table->GetTime(name, 2024, i % 366, 1 + i % 18, false);
  auto d = Clock::now();
  std::printf("first lookup of a (location, year): %.2f us   cached lookup: %.1f ns   (check %lld)\n",
              Seconds(a, b) / firstLookups * 1e6, Seconds(c, d) / cachedLookups * 1e9, sum);
  if (!std::getenv("DI7_BENCH_KEEP")) plat::RemoveFile(path);
  return 0;
}
