// Letter-skip search benchmark. Prints, in one run:
//  1. one term over the combined Torah letter book, skips 1 to 5,000 both ways, against a plain
//     loop (every skip, every start, forwards then backwards); both must give the same hits;
//  2. the proximity graph for 4 terms of 10,000 hits by the sweep and by the loop over every
//     pair (the same column sums up to rounding), then 31 terms of 10,000 hits by the sweep.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/SkipResultsModel.h"
#include "research/SkipSearch.h"

namespace {

struct PlainHit {
  int first, skip;
  bool reversed;
};

std::vector<PlainHit> PlainLoop(const SkipSearch& s, const std::string& fwd, int minSkip, int maxSkip, int maxHits) {
  std::string rev(fwd.rbegin(), fwd.rend());
  std::vector<PlainHit> hits;
  const std::uint8_t* L = s.Letters();
  const int n = s.LetterCount();
  for (int skip = minSkip; skip <= maxSkip && static_cast<int>(hits.size()) < maxHits; ++skip)
    for (int start = 0; start <= n && static_cast<int>(hits.size()) < maxHits; ++start) {
      auto match = [&](const std::string& t) {
        for (std::size_t k = 0; k < t.size(); ++k)
          if (L[start + k * skip] != static_cast<std::uint8_t>(t[k])) return false;
        return true;
      };
      if (match(fwd)) hits.push_back({start, skip, false});
      else if (match(rev)) hits.push_back({start, skip, true});
    }
  return hits;
}

}  // namespace

int main() {
  const std::string folder = DI7_BENCH_DIR "/torah-book";
  const std::string book = plat::JoinPath(folder, cp1255::W("תורה.txt"));
  if (!plat::FileExists(book)) {
    std::string cmd =
        "python3 '" DI7_SOURCE_DIR "/scripts/make-sample-library' --torah-book '" + folder + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0) return 1;
  }
  const std::string term = cp1255::W("ישראל");
  SkipSearch search;
  double tLoad = Best(1, [&] { search.LoadBook(book, "torah"); });
  std::printf("letters: %d (loaded in %.3f s)\n", search.LetterCount(), tLoad);
  double tSearch = Best(1, [&] {
    search.AddTerm(term, 1, 5000, false, 10000, true);
    search.Run();
  });
  std::vector<PlainHit> plain;
  double tPlain = Best(1, [&] { plain = PlainLoop(search, term, 1, 5000, 10000); });
  const SkipTerm& t = search.Term(0);
  bool same = plain.size() == t.hits.size();
  for (std::size_t i = 0; same && i < plain.size(); ++i)
    same =
        plain[i].first == t.hits[i].first && plain[i].skip == t.hits[i].skip && plain[i].reversed == t.hits[i].reversed;
  std::printf("search: %zu hits, %.3f s; plain loop: %zu hits, %.3f s; ratio %.1f; same hits: %s\n", t.hits.size(),
              tSearch, plain.size(), tPlain, tPlain / tSearch, same ? "yes" : "NO");

  // Proximity: terms of 10,000 hits each (single letters and pairs find them quickly).
  // Two-letter words: each finds its 10,000 hits over the whole book within a few skips.
  const char* words[] = {"את", "אל", "יה", "הו", "לא", "של", "ומ", "וי", "הא", "כי", "מה", "לה", "אמ", "ית", "רא", "ני",
                         "בה", "וה", "יו", "ול", "מי", "הי", "על", "אש", "יש", "הם", "תה", "בנ", "לו", "רי", "דה"};
  auto run = [&](int terms, SkipSearch& s) {
    s.LoadBook(book, "torah");
    for (int i = 0; i < terms; ++i) s.AddTerm(cp1255::W(words[i]), 1, 5000, false, 10000, true);
    s.Run();
  };
  SkipSearch four;
  run(4, four);
  SkipGraphs sweep, pairs;
  double tSweep = Best(1, [&] { sweep.ComputeProximity(four, 1200, 5000); });
  double tPairs = Best(1, [&] { pairs.ComputeProximityAllPairs(four, 1200, 5000); });
  bool sums = true;
  for (int x = 0; x < kSkipGraphColumns; ++x) {
    float a = sweep.Proximity()[x].sum, b = pairs.Proximity()[x].sum;
    if (std::fabs(a - b) > 1e-3f * std::max(1.0f, b)) sums = false;
  }
  std::printf("proximity, 4 terms of %zu hits: sweep %.3f s, pair loop %.3f s, ratio %.1f; same sums: %s\n",
              four.Term(0).hits.size(), tSweep, tPairs, tPairs / tSweep, sums ? "yes" : "NO");
  SkipSearch all;
  run(31, all);
  SkipGraphs g31;
  double t31 = Best(1, [&] { g31.ComputeProximity(all, 1200, 5000); });
  std::printf("proximity, 31 terms: sweep %.3f s (%d hits)\n", t31, all.TotalHits());
  return same && sums ? 0 : 1;
}
