// The basic letter-skip search: the running letters of one book, up to 31 terms, and the places
// where each term is written at equal letter distances (skips), forwards or backwards. Every
// letter covered by a hit carries a reference to it, so the results view finds the hits of a
// letter at once.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "research/ServiceExecutor.h"

constexpr int kSkipMaxTerms = 31;
constexpr int kSkipMaxHitsPerTerm = 10000;
constexpr int kSkipMaxSkip = 31999;
// Zero bytes after the last letter: a comparison at any allowed skip that runs past the end
// meets one and fails without leaving the array.
constexpr int kSkipLetterPad = 32000;
// A book line longer than this is read as several lines.
constexpr int kSkipLineLength = 15999;

// The highlight styles of the hits: each hit takes the current style, which then runs
// 2, 3, ..., 12 and back to 2.
constexpr int kSkipFirstHitStyle = 2;
constexpr int kSkipStyleCount = 13;
extern int g_SkipCurrentStyle;
// The current style, then the rotation advanced.
int TakeSkipStyle();

// ך→כ, ם→מ, ן→נ, ף→פ, ץ→צ in place.
void FoldFinalLetters(std::string& text);

struct SkipHitRef {
  std::uint8_t term = 0;
  std::uint16_t hit = 0;
  SkipHitRef* next = nullptr;
};

// References carved from blocks of 10,000; Reset empties the blocks for reuse, the blocks are
// freed with the pool. A pool that is full hands out nothing.
class SkipHitRefPool {
 public:
  static constexpr int kBlockSize = 10000;
  static constexpr int kMaxBlocks = 10000;
  explicit SkipHitRefPool(int maxBlocks = kMaxBlocks, int blockSize = kBlockSize)
      : maxBlocks_(maxBlocks), blockSize_(blockSize) {}
  // count references, or null (none taken) when the pool cannot hold them all.
  SkipHitRef* Take(int count);
  void Reset();
  long long Capacity() const { return static_cast<long long>(maxBlocks_) * blockSize_; }

 private:
  std::vector<std::unique_ptr<SkipHitRef[]>> blocks_;
  int maxBlocks_;
  int blockSize_;
  int used_ = 0;      // in the current block
  int current_ = -1;  // index of the current block
};

struct SkipLetterInfo {
  int book = 0;      // title lines ('$') read so far
  int chapter = 0;   // '~' lines since the title
  int verse = 0;     // '!' lines since the chapter or title
  int position = 0;  // of the letter in its word, 0 for the first
  int wordLength = 0;
  std::uint8_t wordParity = 0;  // the book's running word number modulo 2
  SkipHitRef* refs = nullptr;
};

struct SkipHit {
  int first = 0;
  int last = 0;
  int middle = 0;
  int skip = 0;
  std::uint8_t style = 0;  // bit 0x80: the view's flash mark
  std::uint8_t legendSlot = 255;
  bool reversed = false;
  bool foundAtFirstSkip = false;
  float proximity = 0.0f;
  int length = 0;  // letters of the term

  // The smallest letter distance between a letter of this hit and one of other.
  int DistanceTo(const SkipHit& other) const;
};

struct SkipTerm {
  std::string searchText;  // final letters folded
  std::string reversedText;
  std::string displayText;  // as written
  int minSkip = 0;
  int maxSkip = 0;
  int nextSkip = 0;
  int maxResults = 0;
  bool searchReversed = false;
  bool stopAtFirstSkip = false;
  bool enabled = true;  // kept by the view
  std::vector<SkipHit> hits;
};

class SkipSearch {
 public:
  // Progress: called at most once a clock second with the record.
  using ProgressFn = std::function<int(SkipProgress*, int)>;
  // Asked before each step of a term: true stops the whole run (the hits so far stay).
  using StopFn = std::function<bool()>;

  SkipSearch() = default;
  explicit SkipSearch(int poolBlocks, int poolBlockSize) : pool_(poolBlocks, poolBlockSize) {}

  // False when the file cannot be opened (no letters then).
  bool LoadBook(std::string_view path, std::string_view bookName);
  // False (ignored) when 31 terms exist or the term has no text.
  bool AddTerm(std::string_view text, int minSkip, int maxSkip, bool stopAtFirstSkip, int maxResults,
               bool searchReversed);
  // False when no book is loaded or no term was added.
  bool Run(const ProgressFn& progress = nullptr, const StopFn& stop = nullptr);
  bool StepTerm(int termIndex);
  SkipHit* GetHit(int termIndex, int hitIndex);
  void Reset();

  const std::string& BookPath() const { return bookPath_; }
  const std::string& BookName() const { return bookName_; }
  int LetterCount() const { return letterCount_; }
  // The letter at index (0 outside the letters).
  std::uint8_t Letter(int index) const {
    return index >= 0 && index < letterCount_ ? letters_[static_cast<std::size_t>(index)] : 0;
  }
  const std::uint8_t* Letters() const { return letters_.data(); }
  const SkipLetterInfo* Info(int index) const {
    return index >= 0 && index < letterCount_ ? &info_[static_cast<std::size_t>(index)] : nullptr;
  }
  int TermCount() const { return static_cast<int>(terms_.size()); }
  SkipTerm& Term(int index) { return terms_[static_cast<std::size_t>(index)]; }
  const SkipTerm& Term(int index) const { return terms_[static_cast<std::size_t>(index)]; }
  int TotalHits() const { return totalHits_; }
  SkipProgress& Progress() { return progress_; }
  // Tests fix the clock of the progress reports.
  void SetClockForTest(std::time_t (*clock)()) { clock_ = clock; }

 private:
  bool RecordHit(int termIndex, int start, int skip, bool reversed, bool firstSkip);

  std::string bookPath_;
  std::string bookName_;
  SkipProgress progress_;
  SkipHitRefPool pool_;
  std::vector<std::uint8_t> letters_;  // the letters, then kSkipLetterPad zero bytes
  int letterCount_ = 0;
  std::vector<SkipLetterInfo> info_;
  std::vector<SkipTerm> terms_;
  int totalHits_ = 0;
  // One bitmap of positions for each letter byte (0xE0..0xFA), bit i of word i / 64.
  std::vector<std::vector<std::uint64_t>> bits_;
  std::size_t bitWords_ = 0;
  std::time_t (*clock_)() = nullptr;
};
