/*
 * Finds strings in a book whose letters stand at a constant distance, the skip, counted in letters
 * only. Load or LoadText reduces the text to folded letters and their codes; Build then makes, for
 * one base skip, a table per derived skip that groups positions by the codes of three letters;
 * Find searches one group and compares the remaining letters. The calls must come in that order,
 * and each successful Build replaces the tables of the one before.
 */
#include "research/SkipLetterIndex.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Files.h"
#include "research/SkipLetters.h"

namespace {

// Calls fn(line) for the lines of a book as a text reader with a fixed buffer of
// kMaxLineBytes + 1 sees them: CR LF read as LF, a longer line goes on as a new line.
template <class Fn>
void ForEachBookLine(std::string_view text, Fn fn) {
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    line.clear();
    while (i < text.size() && line.size() < SkipLetterIndex::kMaxLineBytes) {
      char c = text[i];
      // The CR of a CR LF pair is dropped before it can count towards the line length; a lone CR
      // stays.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
        continue;
      }
      ++i;
      line.push_back(c);
      if (c == '\n') break;
    }
    fn(std::string_view(line));
  }
}

// Pieces of an overlong line come here too, so a piece that happens to begin with one of these
// marks is left out. strchr would also match a zero byte, hence the separate test.
bool SkippedLine(std::string_view line) {
  if (line.empty() || line[0] == '\n') return true;
  return line[0] != '\0' && std::strchr("&$#@!~^/", line[0]) != nullptr;
}

// Letters are single bytes here, so text that has a zero byte or starts with a UTF-8 or UTF-16
// byte order mark is refused.
bool LooksLikeText(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  auto starts = [&](const char* bom, std::size_t n) {
    return text.size() >= n && std::memcmp(text.data(), bom, n) == 0;
  };
  return !starts("\xEF\xBB\xBF", 3) && !starts("\xFF\xFE", 2) && !starts("\xFE\xFF", 2);
}

}  // namespace

void SkipLetterIndex::Clear() {
  loaded_ = false;
  count_ = 0;
  letters_.clear();
  codes_.clear();
  unfolded_.clear();
  distinct_.clear();
  records_.clear();
  tables_.clear();
  baseSkip_ = 0;
}

// A file that cannot be read also drops the book loaded before, as the failures in LoadText do.
bool SkipLetterIndex::Load(std::string_view path, int maxDilugDiv, int maxDilugMul, bool enableBigMemory, int minSkip,
                           int maxSkip, bool keepUnfolded, LoadError* error) {
  std::string text;
  if (!plat::ReadFile(path, text)) {
    Clear();
    if (error) *error = LoadError::Missing;
    return false;
  }
  return LoadText(text, maxDilugDiv, maxDilugMul, enableBigMemory, minSkip, maxSkip, keepUnfolded, error);
}

bool SkipLetterIndex::LoadText(std::string_view text, int maxDilugDiv, int maxDilugMul, bool enableBigMemory,
                               int minSkip, int maxSkip, bool keepUnfolded, LoadError* error) {
  Clear();
  auto fail = [&](LoadError e) {
    Clear();
    if (error) *error = e;
    return false;
  };
  if (text.empty()) return fail(LoadError::Empty);
  if (!LooksLikeText(text)) return fail(LoadError::NotText);
  maxDiv_ = std::max(1, maxDilugDiv);
  maxMul_ = std::max(1, maxDilugMul);
  bigMemory_ = enableBigMemory;
  (void)minSkip;
  (void)maxSkip;  // the tables grow per base skip as Build needs them
  try {
    // The filler around the letters lets Find read position count_, just past the last letter,
    // without a bounds test.
    letters_.assign(kPad, kFillerByte);
    if (keepUnfolded) unfolded_.reserve(text.size());
    std::size_t counts[256] = {};
    ForEachBookLine(text, [&](std::string_view line) {
      if (SkippedLine(line)) return;
      for (char ch : line) {
        auto c = static_cast<std::uint8_t>(ch);
        if (!skipletters::IsLetter(c)) continue;
        std::uint8_t f = skipletters::Fold(c);
        // Positions count letters only, so spaces and line ends take up none. unfolded_ has no
        // padding: its entry p belongs to letters_[kPad + p].
        letters_.push_back(f);
        if (keepUnfolded) unfolded_.push_back(c);
        ++counts[f];
      }
    });
    count_ = static_cast<int>(letters_.size() - kPad);
    // Has to come before the frequencies, which divide by count_.
    if (count_ == 0) return fail(LoadError::NoLetters);
    letters_.insert(letters_.end(), kPad, kFillerByte);
    codes_.resize(count_);
    for (int p = 0; p < count_; ++p) codes_[p] = static_cast<std::uint8_t>(skipletters::Code(letters_[kPad + p]));
    for (int b = 0; b < 256; ++b) frequencies_[b] = static_cast<double>(counts[b]) / count_;
  } catch (const std::bad_alloc&) {
    return fail(LoadError::Memory);
  }
  loaded_ = true;
  if (error) *error = LoadError::None;
  return true;
}

// Filters lines and letters as LoadText does, so the result equals count_ for the same book; it is
// 0 for one that cannot be read or is not text.
int SkipLetterIndex::CountBookLetters(std::string_view path) {
  std::string text;
  if (!plat::ReadFile(path, text) || !LooksLikeText(text)) return 0;
  int n = 0;
  ForEachBookLine(text, [&](std::string_view line) {
    if (SkippedLine(line)) return;
    for (char c : line) n += skipletters::IsLetter(static_cast<std::uint8_t>(c)) ? 1 : 0;
  });
  return n;
}

// Lists baseSkip / d * j for each d that divides the base and each multiplier j. For base 6 with
// both limits 2, distinct becomes 6, 3, 12, and the records have skips 3, 6, 6, 12 with indexes 1,
// 0, 0, 2.
void SkipLetterIndex::DerivedSkips(int baseSkip, int maxDilugDiv, int maxDilugMul, std::vector<int>& distinct,
                                   std::vector<DerivedSkip>& records) {
  distinct.clear();
  records.clear();
  // Too many combinations, or a base below 1, leave both lists empty.
  if (maxDilugDiv * maxDilugMul > kMaxDerived || baseSkip < 1) return;
  distinct.push_back(baseSkip);
  for (int d = maxDilugDiv; d >= 1; --d) {
    if (baseSkip % d != 0) continue;
    int r = baseSkip / d;
    for (int j = 1; j <= maxDilugMul; ++j) {
      int k = r * j;
      auto it = std::find(distinct.begin(), distinct.end(), k);
      // For a new skip the index equals the present size, which is the place push_back then fills.
      int index = static_cast<int>(it - distinct.begin());
      if (it == distinct.end()) distinct.push_back(k);
      records.push_back({r, index, k});
    }
  }
}

int SkipLetterIndex::MaxDerivedSkipCount(int maxDilugDiv, int maxDilugMul, int minSkip, int maxSkip) {
  std::vector<int> distinct;
  std::vector<DerivedSkip> records;
  int best = 0;
  for (int s = minSkip; s <= maxSkip; ++s) {
    DerivedSkips(s, maxDilugDiv, maxDilugMul, distinct, records);
    best = std::max(best, static_cast<int>(distinct.size()));
  }
  return best;
}

// A negative lastWindowEnd covers the whole book. Otherwise the tables stop at what windows ending
// there need, and Find can miss matches in a later window.
bool SkipLetterIndex::Build(int baseSkip, int lastWindowEnd, const ParallelFor& parallel) {
  if (baseSkip > kMaxBaseSkip || baseSkip < 1 || !loaded_) return false;
  DerivedSkips(baseSkip, maxDiv_, maxMul_, distinct_, records_);
  baseSkip_ = baseSkip;
  int n = static_cast<int>(distinct_.size());
  // Build only adds tables, so their memory serves the next base skip. The resize has to be
  // finished before the workers start, as it may move the tables.
  if (static_cast<int>(tables_.size()) < n) tables_.resize(n);
  builtPerTable_.assign(n, 0);
  long long reach = lastWindowEnd >= 0 ? std::min<long long>(lastWindowEnd, count_ - 1) : count_ - 1;
  // Each call writes its own table and its own builtPerTable_ slot, so the calls need no lock;
  // parallel must return only after they have all finished, because the sum below reads the slots.
  if (parallel && n > 1) parallel(n, [&](int i) { BuildOne(i, reach); });
  else
    for (int i = 0; i < n; ++i) BuildOne(i, reach);
  for (std::uint64_t b : builtPerTable_) builtBytes_ += b;
  return true;
}

void SkipLetterIndex::BuildOne(int i, long long lastWindowEnd) {
  Table& t = tables_[i];
  const long long k = distinct_[i];
  const std::uint8_t* c = codes_.data();
  // A look-up in a window ending at W walks entries up to W + k + 1 (a three-letter string).
  const long long eMax = lastWindowEnd + k + 1;
  // A triple at p needs its third letter, at p + 2k, inside the book and its entry, p + 3k, within
  // eMax. In a book too short for that p3 is negative and the table holds no entries.
  long long p3 = std::min<long long>(count_ - 2 * k - 1, eMax - 3 * k);
  long long p4 = bigMemory_ ? std::min<long long>(count_ - 3 * k - 1, eMax - 4 * k) : -1;
  t.start3.assign(kCodes3 + 1, 0);
  t.e3.resize(std::max<long long>(0, p3 + 1));
  // A counting sort with the codes as digits to base 23: codes 1, 2, 3 give group 1 + 46 + 1587 =
  // 1634. Counting one slot further on makes start3[g] and start3[g + 1] the bounds of group g
  // after the running sum.
  for (long long p = 0; p <= p3; ++p) ++t.start3[c[p] + 23 * c[p + k] + 529 * c[p + 2 * k] + 1];
  for (int b = 0; b < kCodes3; ++b) t.start3[b + 1] += t.start3[b];
  {
    // The copy moves on as entries are placed, so start3 keeps the bounds. Positions are visited
    // in ascending order, which leaves each group sorted for the binary search in Find.
    std::vector<std::uint32_t> fill(t.start3.begin(), t.start3.end() - 1);
    for (long long p = 0; p <= p3; ++p)
      t.e3[fill[c[p] + 23 * c[p + k] + 529 * c[p + 2 * k]]++] = static_cast<std::uint32_t>(p + 3 * k);
  }
  std::uint64_t bytes = (p3 + 1 > 0 ? (p3 + 1) * 5 : 0) + 4ull * (kCodes3 + 1);
  if (bigMemory_) {
    t.start4.assign(kCodes3 + 1, 0);
    t.e4.resize(std::max<long long>(0, p4 + 1));
    for (long long p = 0; p <= p4; ++p) ++t.start4[c[p] + 23 * c[p + k] + 529 * c[p + 2 * k] + 1];
    for (int b = 0; b < kCodes3; ++b) t.start4[b + 1] += t.start4[b];
    std::vector<std::uint32_t> fill(t.start4.begin(), t.start4.end() - 1);
    // The fourth letter's code goes in the upper 32 bits and p + 4k in the lower, so comparing the
    // integers orders by letter, then by position.
    for (long long p = 0; p <= p4; ++p)
      t.e4[fill[c[p] + 23 * c[p + k] + 529 * c[p + 2 * k]]++] =
          (static_cast<std::uint64_t>(c[p + 3 * k]) << 32) | static_cast<std::uint32_t>(p + 4 * k);
    // Within a triple's group: by the fourth letter, then by position.
    for (int b = 0; b < kCodes3; ++b)
      if (t.start4[b + 1] - t.start4[b] > 1) std::sort(t.e4.begin() + t.start4[b], t.e4.begin() + t.start4[b + 1]);
    bytes += (p4 + 1 > 0 ? (p4 + 1) * 9 : 0) + 4ull * (kCodes3 + 1);
  } else {
    t.start4.clear();
    t.e4.clear();
  }
  builtPerTable_[i] = bytes;
}

// s must hold folded letters, since those after the lead are compared byte by byte. Positions are
// appended to out, first for the string as given, then for its reverse, where the position is that
// of the string's last letter; a palindrome is added twice. Strings under three letters give 0.
int SkipLetterIndex::Find(std::string_view s, int derivedIndex, int windowStart, int windowEnd,
                          std::vector<int>& out) const {
  const int n = static_cast<int>(s.size());
  if (n <= 2 || !loaded_ || derivedIndex < 0 || derivedIndex >= static_cast<int>(distinct_.size())) return 0;
  const long long we = std::min<long long>(windowEnd, count_ - 1);
  const long long ws = std::max(0, windowStart);
  const long long k = distinct_[derivedIndex];
  const Table& t = tables_[derivedIndex];
  const bool four = n >= 4 && bigMemory_;
  const int lead = four ? 4 : 3;
  const std::uint8_t* letters = Letters();
  std::size_t before = out.size();
  char reversed[64];
  std::string longReversed;
  for (int pass = 0; pass < 2; ++pass) {
    const char* str = s.data();
    if (pass == 1) {
      char* r = reversed;
      if (n > static_cast<int>(sizeof reversed)) {
        longReversed.assign(s.rbegin(), s.rend());
        r = longReversed.data();
      } else {
        for (int j = 0; j < n; ++j) reversed[j] = s[n - 1 - j];
      }
      str = r;
    }
    int lc[4];
    bool letters_ok = true;
    for (int j = 0; j < lead; ++j) {
      lc[j] = skipletters::Code(static_cast<std::uint8_t>(str[j]));
      letters_ok = letters_ok && lc[j] != 0;
    }
    // A non-letter in the forward lead ends the whole search; in the reversed lead it ends only
    // that pass.
    if (!letters_ok) {
      if (pass == 0) return 0;
      continue;
    }
    int group = lc[0] + 23 * lc[1] + 529 * lc[2];
    if (!four) {
      // e is the place of the fourth letter, so limit keeps the last letter, at e + (n - 4) * k,
      // no further than we + 1: with n = 5, k = 10 and we = 100 it is 91. The lower bound ws
      // applies to e, not to the first letter.
      const long long limit = we - k * (n - 4) + 1;
      auto first = t.e3.begin() + t.start3[group], last = t.e3.begin() + t.start3[group + 1];
      for (auto it = std::lower_bound(first, last, static_cast<std::uint32_t>(ws)); it != last && *it <= limit; ++it) {
        long long e = *it;
        int j = 3;
        while (j < n && letters[e + (j - 3) * k] == static_cast<std::uint8_t>(str[j])) ++j;
        if (j == n) out.push_back(static_cast<int>(e - 3 * k));
      }
    } else {
      const long long limit = we - k * (n - 5) + 1;
      // hi | ws is the smallest key with this fourth letter at or after ws; the loop ends when the
      // upper half changes or the place passes limit.
      const std::uint64_t hi = static_cast<std::uint64_t>(lc[3]) << 32;
      auto first = t.e4.begin() + t.start4[group], last = t.e4.begin() + t.start4[group + 1];
      for (auto it = std::lower_bound(first, last, hi | static_cast<std::uint64_t>(ws));
           it != last && (*it >> 32) == static_cast<std::uint64_t>(lc[3]) &&
           static_cast<long long>(*it & 0xFFFFFFFFu) <= limit;
           ++it) {
        long long e = static_cast<long long>(*it & 0xFFFFFFFFu);
        int j = 4;
        while (j < n && letters[e + (j - 4) * k] == static_cast<std::uint8_t>(str[j])) ++j;
        if (j == n) out.push_back(static_cast<int>(e - 4 * k));
      }
    }
  }
  return static_cast<int>(out.size() - before);
}

// Counts capacity, not size, so memory kept for reuse is included; distinct_ and records_ are left
// out.
std::size_t SkipLetterIndex::AllocatedBytes() const {
  std::size_t b = letters_.capacity() + codes_.capacity() + unfolded_.capacity();
  for (const Table& t : tables_)
    b += 4 * (t.start3.capacity() + t.start4.capacity() + t.e3.capacity()) + 8 * t.e4.capacity();
  return b;
}
