// The letters of the book under letter-skip research and the index that answers, for every
// substring the research examines, where the same letters occur forwards or backwards at a
// derived skip inside a window of the text.
//
// For each main (base) skip the index holds, per distinct derived skip, the positions just past
// every letter triple (and, with the big index, every quadruple) read at that skip, grouped by
// the letters' codes and ascending within a group. A look-up finds the group by the leading
// letters, starts at the window by a binary search, and compares only the letters after them.
// Between two Build calls the index is only read, so any number of threads may call Find.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct DerivedSkip {
  int rowLength = 0;
  int index = 0;  // index of the derived skip in the distinct list
  int skip = 0;
  bool operator==(const DerivedSkip&) const = default;
};

class SkipLetterIndex {
 public:
  static constexpr int kMaxBaseSkip = 10000;
  static constexpr int kMaxDerived = 256;
  static constexpr std::size_t kMaxLineBytes = 31999;
  static constexpr int kCodes3 = 23 * 23 * 23;

  enum class LoadError { None, Missing, Empty, NotText, NoLetters, Memory };

  // Runs body(0..count-1), possibly on several threads; returns when all are done.
  using ParallelFor = std::function<void(int count, const std::function<void(int)>& body)>;

  bool Load(std::string_view path, int maxDilugDiv, int maxDilugMul, bool enableBigMemory, int minSkip, int maxSkip,
            bool keepUnfolded, LoadError* error = nullptr);
  // The same from the bytes of a book file.
  bool LoadText(std::string_view bytes, int maxDilugDiv, int maxDilugMul, bool enableBigMemory, int minSkip,
                int maxSkip, bool keepUnfolded, LoadError* error = nullptr);
  void Clear();

  // The distinct derived skips of a base skip (the base first) and the records (row length, its
  // index, derived skip), divisors from the largest down and multipliers ascending. Both empty
  // when the product of the bounds exceeds 256.
  static void DerivedSkips(int baseSkip, int maxDilugDiv, int maxDilugMul, std::vector<int>& distinct,
                           std::vector<DerivedSkip>& records);
  static int MaxDerivedSkipCount(int maxDilugDiv, int maxDilugMul, int minSkip, int maxSkip);
  // The letters the loader would keep of a file (0 when it cannot be read).
  static int CountBookLetters(std::string_view path);

  // Builds the index of a base skip. A base skip above kMaxBaseSkip is refused (false) and leaves
  // the index as it was. When lastWindowEnd >= 0 only the positions that a look-up with a window
  // ending at or before it can return are indexed (the answers stay the same for such look-ups).
  bool Build(int baseSkip, int lastWindowEnd = -1, const ParallelFor& parallel = {});
  // Appends the start positions of the string at derived skip number derivedIndex inside
  // [windowStart, windowEnd] to out: forward matches first, then backward ones, each ascending.
  // Returns their number.
  int Find(std::string_view s, int derivedIndex, int windowStart, int windowEnd, std::vector<int>& out) const;

  bool Loaded() const { return loaded_; }
  int LetterCount() const { return count_; }
  // Folded letters; positions outside the text read as the filler byte.
  const std::uint8_t* Letters() const { return letters_.data() + kPad; }
  std::uint8_t LetterAt(long long pos) const { return pos >= 0 && pos < count_ ? letters_[kPad + pos] : kFillerByte; }
  // The letters before folding when the loader kept them, else the folded ones.
  std::uint8_t DisplayLetterAt(long long pos) const {
    if (pos < 0 || pos >= count_) return kFillerByte;
    return unfolded_.empty() ? letters_[kPad + pos] : unfolded_[pos];
  }
  bool HoldsUnfolded() const { return !unfolded_.empty(); }
  const double* Frequencies() const { return frequencies_; }
  const std::vector<DerivedSkip>& Records() const { return records_; }
  int RecordCount() const { return static_cast<int>(records_.size()); }
  int DistinctCount() const { return static_cast<int>(distinct_.size()); }
  const std::vector<int>& Distinct() const { return distinct_; }
  int BaseSkip() const { return baseSkip_; }
  bool BigMemory() const { return bigMemory_; }

  // Bytes the index holds now, and bytes written by all Build calls so far (letters read, entries
  // and group heads), for the memory figures and the benchmark's floor.
  std::size_t AllocatedBytes() const;
  std::uint64_t BuiltBytes() const { return builtBytes_; }

 private:
  static constexpr int kPad = 64;
  static constexpr std::uint8_t kFillerByte = 251;
  struct Table {
    std::vector<std::uint32_t> start3, start4;  // kCodes3 + 1 group starts each
    std::vector<std::uint32_t> e3;              // positions past a triple, by (codes, position)
    std::vector<std::uint64_t> e4;              // (fourth code << 32 | position past a quadruple)
  };
  void BuildOne(int i, long long lastWindowEnd);

  bool loaded_ = false;
  int count_ = 0;
  std::vector<std::uint8_t> letters_;  // kPad filler bytes, the letters, kPad filler bytes
  std::vector<std::uint8_t> codes_;    // code of every letter
  std::vector<std::uint8_t> unfolded_;
  double frequencies_[256] = {};
  int maxDiv_ = 1, maxMul_ = 1;
  bool bigMemory_ = true;
  int baseSkip_ = 0;
  std::vector<int> distinct_;
  std::vector<DerivedSkip> records_;
  std::vector<Table> tables_;
  std::vector<std::uint64_t> builtPerTable_;
  std::uint64_t builtBytes_ = 0;
};
