// Where in the book the reported results of a research lie: counts of offsets in equal bins,
// written as one row (or, for a list of books, one row per book) of an HTML table.
#pragma once

#include <cstdio>
#include <string_view>

class OffsetHistogram {
 public:
  static constexpr int kMaxBins = 64;
  // Parts of Write, as a bit set.
  static constexpr int kOpen = 1, kHeader = 2, kCounts = 4, kClose = 8;

  OffsetHistogram() { Reset(); }
  void Reset();
  // Counts a value; the first counted value fixes the range and the number of bins.
  void Count(long long value, long long range, int bins);
  // A largest bin or largest total below 0 stands for this histogram's own value.
  void Write(std::FILE* out, std::string_view label, int parts, int largestBin = -1, int largestTotal = -1) const;

  int Total() const { return total_; }
  int LargestBin() const { return largest_; }
  long long Range() const { return range_; }
  int Bin(int i) const { return bins_[i]; }

 private:
  int bins_[kMaxBins];
  int binsInUse_ = 16;
  long long range_ = -1;
  int largest_ = 0;
  int total_ = 0;
};

// Colour c (0xRRGGBB) blended towards black by percent p (clamped to 0..100).
unsigned BlendTowardsBlack(unsigned c, long long p);
