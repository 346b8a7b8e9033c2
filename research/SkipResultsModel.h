// The numbers of the letter-skip results view, kept apart from its window: the view state that
// lives for the program's run, the hits sorted by place, the quantity and proximity graphs over
// the book, the matrix layout and the caption.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "research/SkipSearch.h"

// out-low + (value - in-low) / (in-high - in-low) * (out-high - out-low) in single precision.
float MapRange(float value, float inLow, float inHigh, float outLow, float outHigh);

// What the view keeps between openings (not saved).
struct SkipViewState {
  int centre = -1;
  int rowStride = 100;     // at least 3
  int displayWidth = 30;   // letters, 1 to 200
  int displayHeight = 21;  // rows, 10 to 60
  bool maximised = true;
  bool proximityShown = true;
  int graphMargin = 7;
  int barBrightness = 100;
  int quantityBinWidth = 2;
  int proximityLimit = 5000;
  int weakPercent = 5;
  bool autoWidth = true;
  bool blinkOverlapped = false;
  bool weakColours = false;
  std::array<std::uint8_t, 256> termEnabled{};
  std::string lastBookName;
};
extern SkipViewState g_SkipViewState;

// Sets the per-term flags again and, on another book than the last, forgets the centre.
void OpenSkipViewState(SkipViewState& state, const std::string& bookName);

constexpr int kSkipGraphColumns = 5000;

struct SkipSortedHit {
  int middle = 0;
  int term = 0;
  int hit = 0;
  bool enabled = true;
};

struct SkipQuantityColumn {
  std::uint16_t count = 0;
  std::array<std::uint8_t, 16> perTerm{};
};

struct SkipProximityColumn {
  float sum = 0.0f;
  std::uint16_t pairs = 0;
};

// Weight of one pair of hits of two terms: 1/d (d = 1 when 0), x 10 for the same skip,
// / hits(A), / hits(B), x length(A) x length(B)^3, in single precision.
float SkipPairWeight(const SkipHit& a, const SkipHit& b, int hitsA, int hitsB, int lengthA, int lengthB);

class SkipGraphs {
 public:
  // Asked every 10,000 pairs of the proximity graph with the percentage done: true stops it
  // (the sums so far stay).
  using StopFn = std::function<bool(int percent)>;

  // The hits of all terms sorted by middle letter.
  void BuildSortedList(const SkipSearch& search, const std::array<std::uint8_t, 256>& enabled);
  // Bins of binWidth pixels over a strip of canvasWidth columns.
  void ComputeQuantity(const SkipSearch& search, int canvasWidth);
  // Pairs of hits of two terms whose display texts differ and whose distance is within the
  // limit: every hit's proximity weight is set afresh and the columns summed. The hits are swept
  // in place order, so only pairs that can lie within the limit are looked at.
  void ComputeProximity(SkipSearch& search, int canvasWidth, int limit, const StopFn& stop = nullptr);
  // The same sums by the plain loop over every pair of hits (the reference of the tests and the
  // benchmark).
  void ComputeProximityAllPairs(SkipSearch& search, int canvasWidth, int limit);

  const std::vector<SkipSortedHit>& Sorted() const { return sorted_; }
  const std::vector<SkipQuantityColumn>& Quantity() const { return quantity_; }
  const std::vector<SkipProximityColumn>& Proximity() const { return proximity_; }
  // The column of a letter index over the strip: MapRange(index, 0, letters, width - 7, 7).
  static int ColumnOf(int index, int letters, int canvasWidth);

 private:
  std::vector<SkipSortedHit> sorted_;
  std::vector<SkipQuantityColumn> quantity_ = std::vector<SkipQuantityColumn>(kSkipGraphColumns);
  std::vector<SkipProximityColumn> proximity_ = std::vector<SkipProximityColumn>(kSkipGraphColumns);
};

// Where the matrix stands on its canvas.
struct SkipMatrixLayout {
  int columns = 0;  // min(row stride, display width)
  int rows = 0;
  int firstLetter = 0;  // of the top row's right end
  int x0 = 0;
  int textLeft = 0, textRight = 0;
  bool framed = false;  // the stride is below the display width: the #FFC8C8 frame
  int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
  // Row markers: 212 and 213 when rows are cut (stride above the width), else 214 twice.
  int leftIcon = 214, rightIcon = 214;
  static constexpr int kTop = 35, kRowHeight = 20, kCellWidth = 12, kLabelSpace = 60;
};
SkipMatrixLayout LayoutSkipMatrix(const SkipViewState& state, int canvasWidth);

// The view's caption (Windows-1255).
std::string SkipViewCaption(const SkipViewState& state, int totalHits);
// The header's book title: "הכל" for a book of more than 100,000 letters, else its name.
std::string SkipMatrixTitle(const SkipSearch& search);
