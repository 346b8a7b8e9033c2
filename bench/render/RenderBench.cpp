// bench_render: renders the largest book of the sample library (samples/Books, written by
// scripts/make-sample-library) and a generated book of 50 MB, made of the sample books' text,
// into their pages, and copies the same book files with cp in the same run. Prints MB of book
// text per second for both and the ratio of rendering time to copying time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/AppGlobals.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Best of n runs, in seconds.
template <typename F>
double Best(int n, F f) {
  double best = 1e30;
  for (int i = 0; i < n; ++i) {
    double t0 = Now();
    f();
    best = std::min(best, Now() - t0);
  }
  return best;
}

double TimeCp(const std::string& from, const std::string& to, int n) {
  std::string cmd = "cp '" + plat::ToSystemPath(from) + "' '" + plat::ToSystemPath(to) + "'";
  return Best(n, [&] {
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  });
}

double TimeRender(BookInfo* book, int n) {
  return Best(n, [&] {
    std::string shown;
    if (!RenderBook(shown, book)) std::fprintf(stderr, "rendering failed\n");
  });
}

void Report(const char* what, double bytes, double render, double copy) {
  const double mb = bytes / (1024.0 * 1024.0);
  std::printf("%-28s %8.1f MB  render %8.1f MB/s  cp %8.1f MB/s  ratio %5.2f copies\n", what, mb, mb / render,
              mb / copy, render / copy);
}

}  // namespace

int main() {
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  const std::string work = std::string(DI7_BENCH_DIR) + "/work";
  plat::MakeFolders(work + "/Temp");
  g_TempFolder = work + "/Temp";
  g_UserDataFolder = work + "/user";
  g_ProgramFolder = samples;

  if (!BookLibrary::Instance().Load({samples, work + "/user", work + "/user/MyBooks"})) {
    std::fprintf(stderr, "no sample library in %s (run scripts/make-sample-library)\n", samples.c_str());
    return 1;
  }
  BookInfo* largest = nullptr;
  std::uint64_t largestSize = 0;
  std::string all;
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    std::uint64_t size = plat::Stat(g_BookTable[i].path).size;
    if (size > largestSize) largestSize = size, largest = &g_BookTable[i].info;
  }
  if (!largest) return 1;
  {
    const double r = TimeRender(largest, 5);
    const double c = TimeCp(largest->owner->path, work + "/copy.txt", 5);
    Report("largest sample book", static_cast<double>(largestSize), r, c);
  }

  // 50 MB of the sample books' text (headers and titles left out) under one header.
  std::string big = "&UniqueId=990001&CosmeticsType=#nik=2#\r\n$ big\r\n";
  for (int round = 0; big.size() < (50u << 20); ++round) {
    for (int i = 0; i < g_BookTable.Count() && big.size() < (50u << 20); ++i) {
      std::string text;
      plat::ReadFile(g_BookTable[i].path, text);
      std::size_t body = text.find("\n", text.find('$'));
      if (body != std::string::npos) big.append(text, body + 1, std::string::npos);
    }
  }
  const std::string program = work + "/big";
  plat::MakeFolders(program + "/Books");
  plat::WriteFileAtomic(program + "/Books/big.txt", big);
  if (!BookLibrary::Instance().Load({program, work + "/user", work + "/user/MyBooks"})) return 1;
  BookInfo* book = GlobalFindBookByUniqueId(990001);
  if (!book) return 1;
  const double r = TimeRender(book, 3);
  const double c = TimeCp(program + "/Books/big.txt", work + "/copy.txt", 3);
  Report("generated book", static_cast<double>(big.size()), r, c);
  plat::RemoveFile(work + "/copy.txt");
  plat::RemoveFile(program + "/Books/big.txt");
  return 0;
}
