/*
 * Turns the hits of a letter-skip search into the numbers a results view draws. BuildSortedList
 * has to run before ComputeQuantity, which counts from the sorted list, while the proximity graph
 * reads the search directly and writes a weight back into its hits. Both graphs place letters
 * through ColumnOf, with the start of the book at the right. The matrix layout and the caption are
 * plain calculations on a view state passed in.
 */
#include "research/SkipResultsModel.h"

#include <algorithm>
#include <cstdio>

#include "platform/CodePage.h"

using cp1255::W;

SkipViewState g_SkipViewState;

float MapRange(float value, float inLow, float inHigh, float outLow, float outHigh) {
  // An empty input range would divide by zero. For a book of no letters ColumnOf therefore answers
  // canvasWidth - 7.
  if (inHigh == inLow) return outLow;
  return outLow + (value - inLow) / (inHigh - inLow) * (outHigh - outLow);
}

void OpenSkipViewState(SkipViewState& state, const std::string& bookName) {
  state.termEnabled.fill(1);
  if (bookName != state.lastBookName) {
    state.lastBookName = bookName;
    state.centre = -1;
  }
}

// The weight is not symmetric, because the length of B enters cubed and that of A once. With d =
// 4, equal skips, 2 and 5 hits and lengths 3 and 4 it is 1/4 x 10 / 2 / 5 x 12 x 16 = 48; with the
// terms exchanged it is 27. Both hit counts must be above zero.
float SkipPairWeight(const SkipHit& a, const SkipHit& b, int hitsA, int hitsB, int lengthA, int lengthB) {
  int d = a.DistanceTo(b);
  if (d == 0) d = 1;
  float w = 1.0f / static_cast<float>(d);
  if (a.skip == b.skip) w *= 10.0f;
  w /= static_cast<float>(hitsA);
  w /= static_cast<float>(hitsB);
  w *= static_cast<float>(lengthA) * static_cast<float>(lengthB);
  w *= static_cast<float>(lengthB) * static_cast<float>(lengthB);
  return w;
}

int SkipGraphs::ColumnOf(int index, int letters, int canvasWidth) {
  // The output range runs downwards and the cast drops the fraction. With 1000 letters and a width
  // of 1007, index 250 gives 1000 - 248.25 = 751.75, hence column 751.
  return static_cast<int>(MapRange(static_cast<float>(index), 0.0f, static_cast<float>(letters),
                                   static_cast<float>(canvasWidth - 7), 7.0f));
}

void SkipGraphs::BuildSortedList(const SkipSearch& search, const std::array<std::uint8_t, 256>& enabled) {
  sorted_.clear();
  for (int t = 0; t < search.TermCount(); ++t) {
    const SkipTerm& term = search.Term(t);
    for (int h = 0; h < static_cast<int>(term.hits.size()); ++h)
      sorted_.push_back(
          {term.hits[static_cast<std::size_t>(h)].middle, t, h, enabled[static_cast<std::size_t>(t)] != 0});
  }
  // Hits with the same middle letter keep the order of term, then hit number.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const SkipSortedHit& a, const SkipSortedHit& b) { return a.middle < b.middle; });
}

void SkipGraphs::ComputeQuantity(const SkipSearch& search, int canvasWidth) {
  std::fill(quantity_.begin(), quantity_.end(), SkipQuantityColumn{});
  for (const SkipSortedHit& item : sorted_) {
    int bin = ColumnOf(item.middle, search.LetterCount(), canvasWidth) / 2;
    if (bin < 0 || bin >= kSkipGraphColumns) continue;
    SkipQuantityColumn& col = quantity_[static_cast<std::size_t>(bin)];
    if (col.count < 0xFFFF) ++col.count;
    // Terms from number 15 on share the last slot, since there are 16 slots and up to 31 terms.
    std::uint8_t& slot = col.perTerm[static_cast<std::size_t>(std::min(item.term, 15))];
    if (slot < 255) ++slot;
  }
}

namespace {

// Adds one ordered pair. The caller meets the same two hits again with the terms exchanged, which
// adds the other weight. The hits gain the weight even when the column lies outside the graph.
void AddPair(SkipSearch& search, std::vector<SkipProximityColumn>& columns, SkipHit& a, SkipHit& b, int termA,
             int termB, int canvasWidth, int limit) {
  if (a.DistanceTo(b) > limit) return;
  const SkipTerm& ta = search.Term(termA);
  const SkipTerm& tb = search.Term(termB);
  const float w = SkipPairWeight(a, b, static_cast<int>(ta.hits.size()), static_cast<int>(tb.hits.size()),
                                 static_cast<int>(ta.searchText.size()), static_cast<int>(tb.searchText.size()));
  const int x = SkipGraphs::ColumnOf((a.middle + b.middle) / 2, search.LetterCount(), canvasWidth);
  if (x >= 0 && x < kSkipGraphColumns) {
    SkipProximityColumn& col = columns[static_cast<std::size_t>(x)];
    col.sum += w;
    if (col.pairs < 0xFFFF) ++col.pairs;
  }
  a.proximity += w;
  b.proximity += w;
}

void ClearWeights(SkipSearch& search) {
  for (int t = 0; t < search.TermCount(); ++t)
    for (SkipHit& h : search.Term(t).hits) h.proximity = 0.0f;
}

}  // namespace

void SkipGraphs::ComputeProximityAllPairs(SkipSearch& search, int canvasWidth, int limit) {
  std::fill(proximity_.begin(), proximity_.end(), SkipProximityColumn{});
  ClearWeights(search);
  for (int A = 0; A < search.TermCount(); ++A)
    for (int B = 0; B < search.TermCount(); ++B) {
      if (A == B || search.Term(A).displayText == search.Term(B).displayText) continue;
      for (SkipHit& a : search.Term(A).hits)
        for (SkipHit& b : search.Term(B).hits) AddPair(search, proximity_, a, b, A, B, canvasWidth, limit);
    }
}

void SkipGraphs::ComputeProximity(SkipSearch& search, int canvasWidth, int limit, const StopFn& stop) {
  std::fill(proximity_.begin(), proximity_.end(), SkipProximityColumn{});
  ClearWeights(search);
  const int terms = search.TermCount();
  // Terms with the same display text share a group and make no pairs.
  std::vector<int> group(static_cast<std::size_t>(terms));
  for (int t = 0; t < terms; ++t) {
    group[static_cast<std::size_t>(t)] = t;
    for (int u = 0; u < t; ++u)
      if (search.Term(u).displayText == search.Term(t).displayText) {
        group[static_cast<std::size_t>(t)] = group[static_cast<std::size_t>(u)];
        break;
      }
  }
  // The part of a pair's weight that depends on its terms only: / hits(A) / hits(B)
  // x length(A) x length(B)^3.
  std::vector<float> factor(static_cast<std::size_t>(terms) * static_cast<std::size_t>(std::max(terms, 1)), 0.0f);
  long long total = 0;
  for (int A = 0; A < terms; ++A)
    for (int B = 0; B < terms; ++B) {
      const SkipTerm& ta = search.Term(A);
      const SkipTerm& tb = search.Term(B);
      // A term without hits makes no pair, and its count would be a divisor of zero.
      if (ta.hits.empty() || tb.hits.empty()) continue;
      const float la = static_cast<float>(ta.searchText.size()), lb = static_cast<float>(tb.searchText.size());
      factor[static_cast<std::size_t>(A) * terms + B] =
          1.0f / static_cast<float>(ta.hits.size()) / static_cast<float>(tb.hits.size()) * (la * lb) * (lb * lb);
      if (A != B && group[static_cast<std::size_t>(A)] != group[static_cast<std::size_t>(B)])
        total += static_cast<long long>(ta.hits.size()) * static_cast<long long>(tb.hits.size());
    }
  // Hits sorted by their first letter. Two hits lie within the limit only when the later one
  // begins at most limit letters after the earlier one ends, so the sweep looks ahead from each
  // hit only that far; every pair it meets is one unordered pair, counted as the two ordered
  // pairs (A, B) and (B, A) of the plain loop.
  struct Item {
    int first, last, middle, skip, term, group;
    SkipHit* hit;
  };
  // The items point at the hits inside the terms, so the hit lists must not grow before the
  // weights are written back at the end.
  std::vector<Item> items;
  for (int t = 0; t < terms; ++t)
    for (SkipHit& h : search.Term(t).hits)
      items.push_back({h.first, h.last, h.middle, h.skip, t, group[static_cast<std::size_t>(t)], &h});
  std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) { return x.first < y.first; });
  std::vector<float> weight(items.size(), 0.0f);
  const int letters = search.LetterCount();
  long long visited = 0;
  bool stopped = false;
  for (std::size_t i = 0; i < items.size() && !stopped; ++i) {
    const Item& a = items[i];
    const long long reach = static_cast<long long>(a.last) + limit;
    const float* rowA = &factor[static_cast<std::size_t>(a.term) * terms];
    for (std::size_t j = i + 1; j < items.size() && items[j].first <= reach; ++j) {
      const Item& b = items[j];
      if (a.group == b.group) continue;
      // After the sort b never begins before a. If b begins at or after the end of a, the gap is
      // the distance; otherwise the two interlace and the nearest letters have to be searched for.
      int d = b.first >= a.last ? b.first - a.last : a.hit->DistanceTo(*b.hit);
      // Interlaced hits can still lie too far apart: 10, 30 and 20, 40 are 10 letters from each
      // other, which a limit of 5 rejects.
      if (d > limit) continue;
      if (d == 0) d = 1;
      float base = 1.0f / static_cast<float>(d);
      if (a.skip == b.skip) base *= 10.0f;
      const float wab = base * rowA[b.term];
      const float wba = base * factor[static_cast<std::size_t>(b.term) * terms + a.term];
      const int x = ColumnOf((a.middle + b.middle) / 2, letters, canvasWidth);
      if (x >= 0 && x < kSkipGraphColumns) {
        SkipProximityColumn& col = proximity_[static_cast<std::size_t>(x)];
        col.sum += wab;
        col.sum += wba;
        col.pairs = static_cast<std::uint16_t>(std::min(0xFFFF, col.pairs + 2));
      }
      weight[i] += wab + wba;
      weight[j] += wab + wba;
      // visited counts unordered pairs within the limit, total counts ordered pairs at any
      // distance, hence the 200. With two terms of 200 and 500 hits total is 200,000, and the
      // first question, at 10,000 pairs, says 10 percent. The figure can end well below 100.
      if (stop && (++visited % 10000) == 0 && total > 0 &&
          stop(static_cast<int>(std::min<long long>(100, visited * 200 / total)))) {
        stopped = true;
        break;
      }
    }
  }
  // Runs after a stop as well, so the hits get the weights of the pairs met so far instead of the
  // zeros set at the start.
  for (std::size_t i = 0; i < items.size(); ++i) items[i].hit->proximity = weight[i];
}

SkipMatrixLayout LayoutSkipMatrix(const SkipViewState& state, int canvasWidth) {
  SkipMatrixLayout L;
  const int c = std::min(state.rowStride, state.displayWidth);
  const int r = state.displayHeight;
  L.columns = c;
  L.rows = r;
  // Puts the centre letter in the middle row. With centre 5000, stride 100, 30 columns and 21 rows
  // this is 5000 - 15 - 10 x 100 = 3985. Near the start of the book it turns negative, so a reader
  // has to allow for indexes outside the letters.
  L.firstLetter = state.centre - (c + 1) / 2 - (r / 2) * state.rowStride;
  const int total = SkipMatrixLayout::kCellWidth * c + SkipMatrixLayout::kLabelSpace;
  L.x0 = total < canvasWidth - 10 ? (canvasWidth - total) / 2 : 0;
  L.textLeft = L.x0 - 18;
  L.textRight = L.x0 + total + 18;
  if (state.rowStride < state.displayWidth) {
    // Frame and text edges are measured from the full display width, so they stay put while a
    // smaller stride narrows the matrix inside them.
    const int wide = SkipMatrixLayout::kCellWidth * state.displayWidth + SkipMatrixLayout::kLabelSpace;
    const int X = wide < canvasWidth - 10 ? (canvasWidth - wide) / 2 : 0;
    L.framed = true;
    L.frameLeft = X - 19;
    L.frameTop = 39;
    L.frameRight = X - 5 + SkipMatrixLayout::kCellWidth * state.displayWidth + 60 + 24;
    L.frameBottom = SkipMatrixLayout::kTop + SkipMatrixLayout::kRowHeight * r + 3;
    L.textLeft = X - 18;
    L.textRight = X + SkipMatrixLayout::kCellWidth * state.displayWidth + 82;
  }
  if (state.rowStride > state.displayWidth) {
    L.leftIcon = 212;
    L.rightIcon = 213;
  }
  return L;
}

std::string SkipViewCaption(const SkipViewState& state, int totalHits) {
  // The fixed words are this program's own; numbers are the only formatted values.
  char numbers[5][16];
  std::snprintf(numbers[0], sizeof numbers[0], "%d", state.centre);
  std::snprintf(numbers[1], sizeof numbers[1], "%d", state.rowStride);
  std::snprintf(numbers[2], sizeof numbers[2], "%d", std::min(state.rowStride, state.displayWidth));
  std::snprintf(numbers[3], sizeof numbers[3], "%d", state.displayHeight);
  std::snprintf(numbers[4], sizeof numbers[4], "%d", totalHits);
  return W("השלמת חיפוש בדילוג") + "           " + W("מיקום") + ":" + numbers[0] + "      " + W("הפרש בין שורות") +
         ": " + numbers[1] + "      " + W("רוחב תצוגת תוצאה") + ": " + numbers[2] + "       " + W("גובה תצוגת תוצאה") +
         ":  " + numbers[3] + "      " + W("תוצאות") + "=" + numbers[4] + " ";
}

std::string SkipMatrixTitle(const SkipSearch& search) {
  // A book of exactly 100,000 letters still shows its own name.
  return search.LetterCount() > 100000 ? W("הכל") : search.BookName();
}
