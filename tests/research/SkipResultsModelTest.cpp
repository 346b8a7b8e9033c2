// The results view's numbers: pair weights, the graphs, the matrix layout and the caption.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "research/SkipResultsModel.h"
#include "research/SkipSearch.h"
#include "tests/research/ResearchTestSupport.h"

namespace {

using rtest::H;

// Checks the numbers behind the results view in two ways: pure functions get hand-built hits and
// view states, and the graphs get a real search over a sample book. Hand-built hits derive last
// and middle from first, skip and length, so Hit(10, 4, 2) ends at 14. The graph tests share a
// fixture that runs the same four-term search afresh for each test. The proximity computations
// write into that search's hits as well as into the graph columns.
SkipHit Hit(int first, int skip, int length) {
  SkipHit h;
  h.first = first;
  h.skip = skip;
  h.length = length;
  h.last = first + (length - 1) * skip;
  h.middle = first + (length / 2) * skip;
  return h;
}

// The expected products spell out the formula: 1 / distance, times ten for equal skips, divided by
// both hit counts, times lenA and the cube of lenB. Swapping A and B can therefore change the
// result. The lengths come from the arguments, not from the hits' own length.
TEST(SkipResultsModel, PairWeightFollowsDistanceSkipsCountsAndLengths) {
  struct Case {
    SkipHit a, b;
    int hitsA, hitsB, lenA, lenB;
    float expected;
  } cases[] = {
      {Hit(0, 3, 2), Hit(10, 4, 2), 1, 1, 2, 2, 1.0f / 7 * 2 * 8},            // d = 10 - 3
      {Hit(0, 3, 2), Hit(10, 3, 2), 2, 5, 2, 2, 1.0f / 7 * 10 / 2 / 5 * 16},  // same skip
      {Hit(5, 1, 1), Hit(5, 2, 1), 1, 1, 1, 3, 1.0f * 27},                    // d 0 counts as 1
      {Hit(0, 1, 2), Hit(4, 1, 2), 1, 1, 3, 1, 1.0f / 3 * 10 * 3},            // length(A) x length(B)^3
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SkipPairWeight(c.a, c.b, c.hitsA, c.hitsB, c.lenA, c.lenB), c.expected);
}

TEST(SkipResultsModel, MapRangeAndQuantityBins) {
  EXPECT_FLOAT_EQ(MapRange(0, 0, 100, 593, 7), 593);
  EXPECT_FLOAT_EQ(MapRange(100, 0, 100, 593, 7), 7);
  EXPECT_EQ(SkipGraphs::ColumnOf(50, 100, 600), 300);
  EXPECT_EQ(SkipGraphs::ColumnOf(33, 100, 600), 399);  // 593 - 193.38, truncated
}

class SkipGraphsOnGenesis : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(search.LoadBook(rtest::SampleBook("01_בראשית"), "g"));
    search.AddTerm(H("משה"), 1, 400, false, 2000, true);
    search.AddTerm(H("אב"), 1, 30, false, 2000, true);
    search.AddTerm(H("משה"), 401, 500, false, 2000, true);  // the same text as term 0
    search.AddTerm(H("ישראל"), 1, 2000, false, 2000, true);
    ASSERT_TRUE(search.Run());
    enabled.fill(1);
  }
  SkipSearch search;
  std::array<std::uint8_t, 256> enabled{};
};

TEST_F(SkipGraphsOnGenesis, TheSweepFindsThePairsOfThePlainLoop) {
  SkipGraphs sweep, plain;
  sweep.BuildSortedList(search, enabled);
  sweep.ComputeProximity(search, 600, 5000);
  // The sweep's values are copied here, in term and hit order, because the plain loop stores its
  // own results in the same proximity fields.
  std::vector<float> weights;
  for (int t = 0; t < search.TermCount(); ++t)
    for (const SkipHit& h : search.Term(t).hits) weights.push_back(h.proximity);
  plain.ComputeProximityAllPairs(search, 600, 5000);
  std::size_t k = 0;
  int pairs = 0;
  for (int t = 0; t < search.TermCount(); ++t)
    for (const SkipHit& h : search.Term(t).hits) {
      // The tolerance is relative above 1 and absolute below it, because adding floats in another
      // order rounds differently: 50 may differ by 0.005.
      EXPECT_NEAR(weights[k], h.proximity, 1e-4f * std::max(1.0f, h.proximity));
      ++k;
    }
  for (int x = 0; x < kSkipGraphColumns; ++x) {
    EXPECT_EQ(sweep.Proximity()[x].pairs, plain.Proximity()[x].pairs) << x;
    EXPECT_NEAR(sweep.Proximity()[x].sum, plain.Proximity()[x].sum, 1e-3f * std::max(1.0f, plain.Proximity()[x].sum));
    pairs += plain.Proximity()[x].pairs;
  }
  // Without at least one pair, the comparisons above could pass on zeros.
  EXPECT_GT(pairs, 0);
}

TEST_F(SkipGraphsOnGenesis, SortedListAndQuantityCountEveryHit) {
  SkipGraphs g;
  g.BuildSortedList(search, enabled);
  ASSERT_EQ(static_cast<int>(g.Sorted().size()), search.TotalHits());
  for (std::size_t i = 1; i < g.Sorted().size(); ++i) EXPECT_LE(g.Sorted()[i - 1].middle, g.Sorted()[i].middle);
  g.ComputeQuantity(search, 600);
  int counted = 0;
  for (const SkipQuantityColumn& c : g.Quantity()) counted += c.count;
  EXPECT_EQ(counted, search.TotalHits());
  const SkipSortedHit& first = g.Sorted().front();
  // ColumnOf gives a pixel and a quantity column covers two, so pixel 399 counts in column 199.
  EXPECT_GT(g.Quantity()[SkipGraphs::ColumnOf(first.middle, search.LetterCount(), 600) / 2].count, 0);
}

TEST(SkipResultsModel, TermsWithTheSameDisplayTextMakeNoPairs) {
  rtest::Scratch dir("skipsame");
  SkipSearch s;
  ASSERT_TRUE(s.LoadBook(dir.Write("b.txt", H("$ x\nאבאבאב\n")), "b"));
  s.AddTerm(H("אב"), 1, 1, false, 100, true);
  s.AddTerm(H("אב"), 1, 1, false, 100, true);
  ASSERT_TRUE(s.Run());
  SkipGraphs g;
  g.ComputeProximity(s, 600, 5000);
  for (const SkipProximityColumn& c : g.Proximity()) EXPECT_EQ(c.pairs, 0);
}

TEST(SkipResultsModel, LayoutColumnsFrameAndMarkers) {
  SkipViewState state;
  state.centre = 500;
  state.rowStride = 7;
  state.displayWidth = 30;
  SkipMatrixLayout narrow = LayoutSkipMatrix(state, 578);
  // A row wider than the stride would repeat letters of the next row, so 7 wins over the display
  // width of 30.
  EXPECT_EQ(narrow.columns, 7);
  EXPECT_TRUE(narrow.framed);
  EXPECT_EQ(narrow.leftIcon, 214);
  EXPECT_EQ(narrow.rightIcon, 214);
  EXPECT_EQ(narrow.frameRight - narrow.frameLeft, 12 * 30 + 60 + 24 - 5 + 19);
  state.rowStride = 100;
  SkipMatrixLayout wide = LayoutSkipMatrix(state, 578);
  EXPECT_EQ(wide.columns, 30);
  EXPECT_FALSE(wide.framed);
  EXPECT_EQ(wide.leftIcon, 212);
  EXPECT_EQ(wide.rightIcon, 213);
  // This is -515: the first cell may lie before the book's first letter, so a negative index is a
  // normal result.
  EXPECT_EQ(wide.firstLetter, 500 - 15 - 10 * 100);
  EXPECT_EQ(wide.x0, (578 - 420) / 2);
}

TEST(SkipResultsModel, CaptionTitleAndReopening) {
  SkipViewState state;
  state.centre = 12;
  state.rowStride = 100;
  state.displayWidth = 30;
  state.displayHeight = 21;
  EXPECT_EQ(SkipViewCaption(state, 5), H("השלמת חיפוש בדילוג           מיקום:12      הפרש בין שורות: 100      "
                                         "רוחב תצוגת תוצאה: 30       גובה תצוגת תוצאה:  21      תוצאות=5 "));
  OpenSkipViewState(state, "a");
  EXPECT_EQ(state.centre, -1);
  state.centre = 40;
  state.termEnabled[3] = 0;
  // The same key keeps the centre at 40 but switches term 3 back on; a new key also resets the
  // centre to -1.
  OpenSkipViewState(state, "a");
  EXPECT_EQ(state.centre, 40);
  EXPECT_EQ(state.termEnabled[3], 1);
  OpenSkipViewState(state, "b");
  EXPECT_EQ(state.centre, -1);

  SkipSearch big;
  rtest::Scratch dir("skiptitle");
  // One letter and 100,001 letters lie on either side of the size where the title changes from the
  // book's name to a fixed word.
  std::string letters = "$ x\n" + std::string(100001, '\xe0') + "\n";
  ASSERT_TRUE(big.LoadBook(dir.Write("big.txt", letters), "name"));
  EXPECT_EQ(SkipMatrixTitle(big), H("הכל"));
  SkipSearch small;
  ASSERT_TRUE(small.LoadBook(dir.Write("small.txt", "$ x\n\xe0\n"), "name"));
  EXPECT_EQ(SkipMatrixTitle(small), "name");
}

}  // namespace
