// Letter-skip research benchmark. Prints, in one run:
//  1. the default request on every core and on one worker: both times, the speed-up, the
//     speed-up per core and the evaluations per second; the two reports must be equal;
//  2. on a slice both can finish, the engine (one worker and every core) against a plain scan
//     that reads the window's letters at each derived skip instead of asking the index;
//  3. the floor: the bytes the run's index builds wrote, streamed once from memory on every
//     core, against the engine's time; and the share of the run that Build takes;
//  4. the largest number of bytes the run held, against the estimate it announces.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "research/ControlBooks.h"
#include "research/SkipPlainScan.h"
#include "research/SkipResearchEngine.h"

// ---- Live heap bytes, for the memory figure -------------------------------------------------
// Each block carries its size in 16 bytes before the address handed out (the compiler cannot see
// that and warns about the access before it).
#pragma GCC diagnostic ignored "-Warray-bounds"
namespace {
std::atomic<long long> g_live{0}, g_peak{0};
}
void* operator new(std::size_t n) {
  auto* p = static_cast<std::size_t*>(std::malloc(n + 16));
  if (!p) throw std::bad_alloc();
  *p = n;
  long long live = g_live += static_cast<long long>(n);
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return reinterpret_cast<char*>(p) + 16;
}
void operator delete(void* q) noexcept {
  if (!q) return;
  auto* p = reinterpret_cast<std::size_t*>(static_cast<char*>(q) - 16);
  g_live -= static_cast<long long>(*p);
  std::free(p);
}
void operator delete(void* q, std::size_t) noexcept { operator delete(q); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* q) noexcept { operator delete(q); }
void operator delete[](void* q, std::size_t) noexcept { operator delete(q); }

namespace {

double Seconds(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

struct Outcome {
  std::string page;
  double seconds = 0;
  long long evaluations = 0, peakBytes = 0, estimate = 0, buildMs = 0, offsets = 0;
  bool overflow = false;
  int lastSkip = 0;
  unsigned long long builtBytes = 0;
};

Outcome RunRequest(const std::string& book, int minSkip, int maxSkip, int endOffset, int threads, bool plain) {
  SkipResearchEngine e;
  e.SetThreadCount(threads);
  e.SetParameters(0, endOffset, -1, 20, minSkip, maxSkip, 3, 7, 50, 50, 12, 12, true, 50000, 500000, 0.5, 0.5, true, 1,
                  14, 95, 0, "", 0, false, true, 1, 0, 0.0, 0.1, 4, 4);
  if (plain) e.FindOverride = PlainScanFind;
  Outcome o;
  o.estimate = e.EstimateMemory(book, 12, 12, true, endOffset + 1, minSkip, maxSkip, 50000, 500000);
  std::FILE* f = std::tmpfile();
  long long before = g_live;
  g_peak = before;
  auto t0 = std::chrono::steady_clock::now();
  e.RunBooks(1, {book}, {"torah"}, false, f, 0, 0, 0, 0, false);
  o.seconds = Seconds(t0);
  o.peakBytes = g_peak - before;
  o.evaluations = e.EvaluationCounter();
  o.offsets = e.ProgressCounter;
  o.overflow = e.Overflow;
  o.lastSkip = e.CurrentSkip;
  o.builtBytes = e.BuiltIndexBytes();
  o.buildMs = e.BuildMilliseconds();
  long size = std::ftell(f);
  o.page.resize(size);
  std::rewind(f);
  o.page.resize(std::fread(o.page.data(), 1, o.page.size(), f));
  std::fclose(f);
  return o;
}

// Reads `bytes` bytes of memory once, split over every core; returns seconds.
double StreamFloor(unsigned long long bytes, int cores) {
  const std::size_t bufferBytes = std::min<unsigned long long>(bytes, 512ull << 20);
  std::vector<std::uint64_t> buffer(bufferBytes / 8 + 1, 1);
  std::atomic<std::uint64_t> sink{0};
  auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < cores; ++c)
    threads.emplace_back([&, c] {
      unsigned long long share = bytes / cores / 8, done = 0;
      std::size_t words = buffer.size(), at = (words / cores) * c;
      std::uint64_t sum = 0;
      while (done < share) {
        std::size_t n = std::min<unsigned long long>(share - done, words - at);
        for (std::size_t i = 0; i < n; ++i) sum += buffer[at + i];
        done += n;
        at = 0;
      }
      sink += sum;
    });
  for (auto& t : threads) t.join();
  return Seconds(t0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::string folder = DI7_BENCH_DIR "/torah-book";
  const std::string book = plat::JoinPath(folder, cp1255::W("תורה.txt"));
  if (!plat::FileExists(book)) {
    const plat::ProcessResult made = plat::RunProcess(
        {"python3", DI7_SOURCE_DIR "/scripts/make-sample-library", "--torah-book", folder}, false, plat::kWaitForever);
    if (made.state != plat::ProcessState::Ended || made.exitCode != 0 || !plat::FileExists(book)) {
      std::fprintf(stderr, "bench_research: could not write the combined Torah letter book\n");
      return 1;
    }
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int maxSkip = quick ? 60 : 500;
  std::printf("combined Torah letter book: %d letters; %d cores; request: skips 2..%d, EndOffset 10000\n",
              SkipLetterIndex::CountBookLetters(book), cores, maxSkip);

  Outcome all = RunRequest(book, 2, maxSkip, 10000, 0, false);
  Outcome one = RunRequest(book, 2, maxSkip, 10000, 1, false);
  if (all.page != one.page) {
    std::fprintf(stderr, "FAIL: the report of every core differs from the report of one worker\n");
    return 1;
  }
  double speedup = one.seconds / all.seconds;
  std::printf("every core   %8.2f s   one worker %8.2f s   speed-up %.2f   per core %.2f (target 0.70)\n", all.seconds,
              one.seconds, speedup, speedup / cores);
  if (all.overflow)
    std::printf(
        "the request's capacities ran out at skip %d: the run ended there, after %lld main offsets "
        "(the report says so)\n",
        all.lastSkip, all.offsets);
  std::printf("evaluations  %lld   per second: every core %.3g, one worker %.3g\n", all.evaluations,
              all.evaluations / all.seconds, one.evaluations / one.seconds);
  std::printf("memory       estimate %lld bytes, held at most %lld bytes (%.0f %% of the estimate)\n", all.estimate,
              all.peakBytes, 100.0 * all.peakBytes / all.estimate);

  double floor = StreamFloor(all.builtBytes, cores);
  std::printf(
      "floor        index bytes built %llu, streamed on every core in %.3f s; engine / floor %.1f; "
      "Build takes %.1f %% of the run (%.2f s)\n",
      all.builtBytes, floor, all.seconds / floor, 100.0 * all.buildMs / 1000.0 / all.seconds, all.buildMs / 1000.0);

  Outcome sliceAll = RunRequest(book, 2, 12, 1000, 0, false);
  Outcome sliceOne = RunRequest(book, 2, 12, 1000, 1, false);
  Outcome scan = RunRequest(book, 2, 12, 1000, 1, true);
  if (scan.page != sliceOne.page || sliceAll.page != sliceOne.page) {
    std::fprintf(stderr, "FAIL: the plain scan's report differs from the engine's\n");
    return 1;
  }
  std::printf(
      "plain scan   slice skips 2..12, EndOffset 1000: scan %.2f s, engine one worker %.3f s (%.1f x, target 10), "
      "every core %.3f s (%.1f x, target %.1f)\n",
      scan.seconds, sliceOne.seconds, scan.seconds / sliceOne.seconds, sliceAll.seconds,
      scan.seconds / sliceAll.seconds, 10 * 0.7 * cores);
  // A control book by the letter shuffle against a plain copy of the same book.
  {
    const std::string mixed = plat::JoinPath(folder, "control.txt");
    const std::string copied = plat::JoinPath(folder, "copy.txt");
    auto t0 = std::chrono::steady_clock::now();
    ControlBookRandom random;
    if (!ShuffleAllLetters(book, mixed, random)) {
      std::fprintf(stderr, "FAIL: the control book could not be written\n");
      return 1;
    }
    const double shuffle = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    // cp gets the paths as arguments (converted to the system's form by the process call), not
    // through a shell line.
    const plat::ProcessResult cp = plat::RunProcess({"cp", book, copied}, false, plat::kWaitForever);
    if (cp.state != plat::ProcessState::Ended || cp.exitCode != 0) {
      std::fprintf(stderr, "FAIL: cp of the book failed\n");
      return 1;
    }
    const double copy = std::max(Seconds(t0), 1e-6);
    std::printf("control book method 2 %.3f s, cp %.3f s: %.1f x the copy (target at most 5)\n", shuffle, copy,
                shuffle / copy);
    plat::RemoveFile(mixed);
    plat::RemoveFile(copied);
  }
  return 0;
}
