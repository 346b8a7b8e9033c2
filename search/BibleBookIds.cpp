/*
 * Translates a Bible book's id from one numbering to another by its place in the row. The third
 * row needs a table because of its gap; the other two are plain ranges.
 */
#include "search/BibleBookIds.h"

#include <array>

namespace {

constexpr int kPointedFirst = 760;    // 760..798
constexpr int kUnpointedFirst = 721;  // 721..759

// 1424..1429, then 1431..1463: 1430 is not used.
constexpr std::array<int, kBibleBookCount> MakeThirdRow() {
  std::array<int, kBibleBookCount> row{};
  for (int i = 0; i < kBibleBookCount; ++i) row[i] = i < 6 ? 1424 + i : 1425 + i;
  return row;
}
constexpr std::array<int, kBibleBookCount> kThirdRow = MakeThirdRow();
static_assert(kThirdRow[5] == 1429 && kThirdRow[6] == 1431 && kThirdRow[38] == 1463);

int IndexInRange(int id, int first) { return id >= first && id < first + kBibleBookCount ? id - first : -1; }

}  // namespace

int MapBibleBookId(int id, bool reverse, bool keepUnknown) {
  const int unknown = keepUnknown ? id : 0;
  if (reverse) {
    for (int i = 0; i < kBibleBookCount; ++i)
      if (kThirdRow[i] == id) return kPointedFirst + i;
    return unknown;
  }
  int i = IndexInRange(id, kPointedFirst);
  if (i < 0) i = IndexInRange(id, kUnpointedFirst);
  // Ids 766 and 727 are both at place 6, so both give 1431; in reverse 1431 gives 766, never 727.
  return i < 0 ? unknown : kThirdRow[i];
}
