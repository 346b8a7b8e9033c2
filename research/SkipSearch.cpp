/*
 * Reads a marked-up book into one unbroken run of folded letters and finds words whose letters
 * stand at equal distances in it. LoadBook comes first, because it clears the terms through Reset;
 * AddTerm then queues the words and Run steps through their skips. LoadBook also builds a position
 * bitmap for each letter, which StepTerm shifts and combines to test 64 starts at once. RecordHit
 * stores a match in its term and links a pool reference to each letter it covers. The highlight
 * style is one global counter shared by all searches.
 */
#include "research/SkipSearch.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/SkipLetters.h"

int g_SkipCurrentStyle = kSkipFirstHitStyle;

int TakeSkipStyle() {
  int style = g_SkipCurrentStyle;
  // After 12 the modulo gives 0, which the next line lifts to 2.
  g_SkipCurrentStyle = (g_SkipCurrentStyle + 1) % kSkipStyleCount;
  if (g_SkipCurrentStyle < kSkipFirstHitStyle) g_SkipCurrentStyle = kSkipFirstHitStyle;
  return style;
}

void FoldFinalLetters(std::string& text) {
  for (char& c : text) c = static_cast<char>(skipletters::Fold(static_cast<std::uint8_t>(c)));
}

// The references of one request lie side by side in one block. When a block has 2 left and 5 are
// asked for, those 2 stay unused and the next block begins. A refusal leaves the position as it
// was, so a shorter request may still succeed.
SkipHitRef* SkipHitRefPool::Take(int count) {
  if (count <= 0 || count > blockSize_) return nullptr;
  if (current_ < 0 || used_ + count > blockSize_) {
    if (current_ + 1 >= maxBlocks_) return nullptr;
    ++current_;
    if (current_ >= static_cast<int>(blocks_.size())) {
      try {
        blocks_.emplace_back(new SkipHitRef[static_cast<std::size_t>(blockSize_)]);
      } catch (const std::bad_alloc&) {
        --current_;
        return nullptr;
      }
    }
    used_ = 0;
  }
  SkipHitRef* refs = blocks_[static_cast<std::size_t>(current_)].get() + used_;
  used_ += count;
  return refs;
}

void SkipHitRefPool::Reset() {
  // The blocks stay allocated and are filled again from the first.
  current_ = -1;
  used_ = 0;
}

int SkipHit::DistanceTo(const SkipHit& other) const {
  // The letters of each hit run from first in steps of its skip; the nearest pair of the two
  // ascending runs is found by walking both together.
  if (last <= other.first) return other.first - last;
  if (first >= other.last) return first - other.last;
  const int nA = std::max(length, 1), nB = std::max(other.length, 1);
  int best = -1;
  int i = 0, j = 0;
  while (i < nA && j < nB) {
    const int a = first + i * skip, b = other.first + j * other.skip;
    const int d = a > b ? a - b : b - a;
    if (best < 0 || d < best) best = d;
    if (best == 0) break;
    // The run with the lower letter moves on, as moving the other could only widen the gap. For
    // 10, 20, 30 against 14, 21, 28 the walk meets the distances 4, 6, 1, 9, 2 and gives 1. This
    // needs ascending runs, so skips must not be negative.
    if (a < b) ++i;
    else ++j;
  }
  return best;
}

void SkipSearch::Reset() {
  terms_.clear();
  totalHits_ = 0;
  progress_ = SkipProgress{};
  letters_.clear();
  letters_.shrink_to_fit();
  // The letter records point into the pool's blocks, so they have to go whenever the pool is
  // emptied here.
  info_.clear();
  info_.shrink_to_fit();
  bits_.clear();
  bitWords_ = 0;
  letterCount_ = 0;
  pool_.Reset();
}

bool SkipSearch::LoadBook(std::string_view path, std::string_view bookName) {
  Reset();
  bookPath_ = std::string(path);
  bookName_ = std::string(bookName);
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  std::vector<char> line(kSkipLineLength + 2);
  int book = 0, chapter = 0, verse = 0;
  bool titleSeen = false;
  int wordNumber = -1;
  try {
    while (std::fgets(line.data(), kSkipLineLength + 1, f)) {
      std::size_t n = 0;
      while (line[n] && line[n] != '\r' && line[n] != '\n') ++n;
      // fgets stops at a NUL byte too, which no accepted line holds: the rest of such a
      // buffer is not looked at, and the line below is dropped when n is short of the read.
      const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(line.data());
      // Marker lines move the counters and are then dropped by the test below, as their first
      // character is no letter, blank or colon. Accepted lines before the first '$' still give
      // letters, with book 0.
      if (n > 0 && s[0] == '$') {
        ++book;
        titleSeen = true;
        chapter = 0;
        verse = 0;
      } else if (titleSeen && n > 0 && s[0] == '~') {
        ++chapter;
        verse = 0;
      } else if (titleSeen && n > 0 && s[0] == '!') {
        ++verse;
      }
      bool accepted = true;
      for (std::size_t i = 0; i < n && accepted; ++i)
        accepted = s[i] == ' ' || s[i] == ':' || skipletters::IsLetter(s[i]);
      if (!accepted) continue;
      // A line end ends a word as a blank does.
      for (std::size_t i = 0; i < n;) {
        if (!skipletters::IsLetter(s[i])) {
          ++i;
          continue;
        }
        std::size_t end = i;
        while (end < n && skipletters::IsLetter(s[end])) ++end;
        ++wordNumber;
        const int length = static_cast<int>(end - i);
        for (std::size_t k = i; k < end; ++k) {
          letters_.push_back(skipletters::Fold(s[k]));
          SkipLetterInfo info;
          info.book = book;
          info.chapter = chapter;
          info.verse = verse;
          info.position = static_cast<int>(k - i);
          info.wordLength = length;
          info.wordParity = static_cast<std::uint8_t>(wordNumber & 1);
          info_.push_back(info);
        }
        i = end;
      }
    }
    // Taken before the padding is added, so the count covers real letters and matches info_, which
    // has no padding.
    letterCount_ = static_cast<int>(letters_.size());
    letters_.resize(letters_.size() + kSkipLetterPad, 0);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    letters_.clear();
    info_.clear();
    letterCount_ = 0;
    return false;
  }
  std::fclose(f);
  // The extra word holds a last, partly filled group of 64 and gives an empty book one word.
  // Letter 70 is bit 6 of word 1.
  bitWords_ = static_cast<std::size_t>(letterCount_) / 64 + 1;
  bits_.assign(0xFB - 0xE0, std::vector<std::uint64_t>(bitWords_, 0));
  for (int i = 0; i < letterCount_; ++i)
    bits_[letters_[static_cast<std::size_t>(i)] - 0xE0][static_cast<std::size_t>(i) >> 6] |= std::uint64_t{1}
                                                                                             << (i & 63);
  return true;
}

bool SkipSearch::AddTerm(std::string_view text, int minSkip, int maxSkip, bool stopAtFirstSkip, int maxResults,
                         bool searchReversed) {
  if (static_cast<int>(terms_.size()) >= kSkipMaxTerms) return false;
  if (text.empty()) return false;
  SkipTerm term;
  term.displayText = std::string(text);
  term.searchText = std::string(text);
  FoldFinalLetters(term.searchText);
  term.reversedText.assign(term.searchText.rbegin(), term.searchText.rend());
  term.minSkip = std::max(minSkip, 0);  // a negative skip would read before the letters
  term.maxSkip = std::min(maxSkip, kSkipMaxSkip);
  term.nextSkip = term.minSkip;
  term.maxResults = maxResults;
  term.stopAtFirstSkip = stopAtFirstSkip;
  // A word that reads the same both ways would be found at the same places again.
  term.searchReversed = searchReversed && term.reversedText != term.searchText;
  terms_.push_back(std::move(term));
  return true;
}

bool SkipSearch::Run(const ProgressFn& progress, const StopFn& stop) {
  pool_.Reset();
  totalHits_ = 0;
  g_SkipCurrentStyle = kSkipFirstHitStyle;
  if (letterCount_ == 0 && bookPath_.empty()) return false;
  if (terms_.empty()) return false;
  std::time_t lastReport = -1;
  // One round gives each term one skip, so the terms advance together rather than one after
  // another. The run ends after a round in which no term had a skip left to try.
  for (;;) {
    bool anyProgress = false;
    for (int t = 0; t < TermCount(); ++t) {
      if (progress) {
        std::time_t now = clock_ ? clock_() : std::time(nullptr);
        if (now != lastReport) {
          lastReport = now;
          char text[64];
          std::snprintf(text, sizeof text, " = %d ...", terms_[static_cast<std::size_t>(t)].nextSkip);
          progress_.progressText = cp1255::W("דילוג") + text;
          progress_.bookName = bookName_;
          progress(&progress_, 0);
        }
      }
      if (stop && stop()) return true;
      if (StepTerm(t)) anyProgress = true;
    }
    if (!anyProgress) break;
  }
  return true;
}

bool SkipSearch::RecordHit(int termIndex, int start, int skip, bool reversed, bool firstSkip) {
  SkipTerm& term = terms_[static_cast<std::size_t>(termIndex)];
  const int length = static_cast<int>(term.searchText.size());
  if (static_cast<int>(term.hits.size()) >= kSkipMaxHitsPerTerm) return false;
  // Taken before anything is changed, so a full pool leaves no half-recorded hit.
  SkipHitRef* refs = pool_.Take(length);
  if (!refs) return false;  // the pool is full: the term records no more
  SkipHit hit;
  hit.first = start;
  hit.last = start + (length - 1) * skip;
  // The start is the lowest index for a reversed hit too. With start 100, skip 7 and 4 letters,
  // last is 121 and middle is 114, the later of the two central letters.
  hit.middle = start + (length / 2) * skip;
  hit.skip = skip;
  hit.style = static_cast<std::uint8_t>(TakeSkipStyle());
  hit.reversed = reversed;
  hit.foundAtFirstSkip = firstSkip;
  hit.length = length;
  const int hitIndex = static_cast<int>(term.hits.size());
  term.hits.push_back(hit);
  ++totalHits_;
  for (int k = 0; k < length; ++k) {
    SkipHitRef* r = refs + k;
    // A block reused after a Reset still holds old values, so all three fields are set. The hit is
    // kept by number because its address changes when the list grows.
    r->term = static_cast<std::uint8_t>(termIndex);
    r->hit = static_cast<std::uint16_t>(hitIndex);
    r->next = nullptr;
    SkipHitRef** tail = &info_[static_cast<std::size_t>(start + k * skip)].refs;
    while (*tail) tail = &(*tail)->next;
    *tail = r;
  }
  return true;
}

// True means that a skip was used up, not that something was found; Run relies on this to know
// when to end.
bool SkipSearch::StepTerm(int termIndex) {
  if (termIndex < 0 || termIndex >= TermCount()) return false;
  SkipTerm& term = terms_[static_cast<std::size_t>(termIndex)];
  if (term.nextSkip > term.maxSkip) return false;
  // Tested before a step, so the skip that brought the first hits has been searched through by
  // then.
  if (!term.hits.empty() && term.stopAtFirstSkip) return false;
  // Read before recording starts, since it would turn false after the first hit and leave the
  // other hits of the same skip unmarked.
  const bool firstSkip = term.hits.empty();
  const int skip = term.nextSkip++;
  if (letterCount_ == 0 || term.searchText.empty()) return true;
  // Candidates are found 64 starts at a time: a start matches when the bit of each term letter
  // is set at start + k * skip in that letter's position bitmap. The starts of one word come
  // out ascending, forwards before backwards at the same start, as a letter-by-letter scan
  // would give them.
  const std::size_t len = term.searchText.size();
  const std::size_t words = bitWords_;
  auto letterBits = [&](char c) -> const std::uint64_t* {
    const std::uint8_t u = static_cast<std::uint8_t>(c);
    return skipletters::IsLetter(u) ? bits_[u - 0xE0].data() : nullptr;
  };
  // The 64 bits of bitmap from bit position (64 * w + offset); beyond the letters, zero.
  auto shifted = [words](const std::uint64_t* bitmap, std::size_t w, long long offset) -> std::uint64_t {
    // For w = 0 and offset 100 the bits 100 to 163 are wanted: q = 1 and r = 36, so word 1 shifted
    // down by 36 is joined with word 2 shifted up by 28. With r = 0 that second shift would be by
    // 64, which C++ leaves undefined.
    const std::size_t q = w + static_cast<std::size_t>(offset >> 6);
    const unsigned r = static_cast<unsigned>(offset & 63);
    if (q >= words) return 0;
    std::uint64_t lo = bitmap[q] >> r;
    if (r != 0 && q + 1 < words) lo |= bitmap[q + 1] << (64 - r);
    return lo;
  };
  std::vector<const std::uint64_t*> fwdBits(len), revBits(len);
  bool fwdPossible = true, revPossible = term.searchReversed;
  for (std::size_t k = 0; k < len; ++k) {
    fwdBits[k] = letterBits(term.searchText[k]);
    revBits[k] = letterBits(term.reversedText[k]);
    // A character that is no letter has no bitmap, so a term holding one uses up its skips without
    // a match.
    fwdPossible = fwdPossible && fwdBits[k];
    revPossible = revPossible && revBits[k];
  }
  auto mask = [&](const std::vector<const std::uint64_t*>& letters, std::size_t w) -> std::uint64_t {
    std::uint64_t m = letters[0][w];
    for (std::size_t k = 1; k < len && m; ++k) m &= shifted(letters[k], w, static_cast<long long>(k) * skip);
    return m;
  };
  for (std::size_t w = 0; w < words && (fwdPossible || revPossible); ++w) {
    const std::uint64_t f = fwdPossible ? mask(fwdBits, w) : 0;
    const std::uint64_t r = revPossible ? mask(revBits, w) : 0;
    std::uint64_t any = f | r;
    while (any) {
      // Later skips are still stepped through once the limit is reached, but record nothing more.
      if (static_cast<int>(term.hits.size()) >= term.maxResults) return true;
      const int bit = __builtin_ctzll(any);
      any &= any - 1;
      const int start = static_cast<int>(w * 64) + bit;
      // A start cannot be in both masks: the same letters would have to spell the term both ways,
      // and AddTerm turns the reversed search off for such words. A bit missing from f therefore
      // comes from r.
      const bool reversed = !((f >> bit) & 1u);
      if (!RecordHit(termIndex, start, skip, reversed, firstSkip)) return true;
    }
  }
  return true;
}

SkipHit* SkipSearch::GetHit(int termIndex, int hitIndex) {
  if (termIndex < 0 || termIndex >= TermCount()) return nullptr;
  SkipTerm& term = terms_[static_cast<std::size_t>(termIndex)];
  if (hitIndex < 0 || hitIndex >= static_cast<int>(term.hits.size())) return nullptr;
  // The pointer may go stale when the term gains another hit, because the list can move its
  // elements.
  return &term.hits[static_cast<std::size_t>(hitIndex)];
}
