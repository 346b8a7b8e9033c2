#include "search/SearchWordMatcher.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// How often each byte stands in the library's text, roughly (per mille of the letters):
// the anchor is the word's rarest letter, so that memchr stops seldom.
int ByteWeight(unsigned char c) {
  static const int kHebrew[27] = {
      // א  ב  ג  ד  ה  ו  ז  ח  ט  י   ך  כ  ל  ם  מ  ן  נ  ס  ע  ף  פ  ץ  צ  ק  ר  ש  ת
      60, 50, 9, 27, 90, 100, 9, 22, 6, 110, 6, 30, 70, 20, 50, 12, 38, 6, 33, 3, 13, 2, 11, 14, 50, 42, 48};
  if (c >= 0xE0 && c <= 0xFA) return kHebrew[c - 0xE0];
  if (c >= 'a' && c <= 'z') return 40;
  if (c >= 'A' && c <= 'Z') return 20;
  if (c < 0x20) return 30;
  return 25;
}

// The same for the pair looked for without points stepped over, where every byte of the word
// counts: in pointed text the points and the blank stand more often than most letters.
int PairByteWeight(unsigned char c) {
  if (c == ' ') return 150;
  if (c >= 0xC0 && c <= 0xD3) return 80;
  return ByteWeight(c);
}

}  // namespace

SearchWordMatcher::SearchWordMatcher(std::string word, bool skipPoints)
    : word_(std::move(word)), skipPoints_(skipPoints) {
  hasWildcard_ = word_.find(kWildcard) != std::string::npos;
  usable_ = !word_.empty() && !(hasWildcard_ && word_.size() > 256);
  if (!usable_) return;
  // With points skipped, a point-class byte in the word changes how the points between letters
  // are taken; such words are matched position by position, as FindWordInText does.
  if (skipPoints_)
    for (char c : word_)
      if (IsSearchPoint(static_cast<unsigned char>(c)) || (hasWildcard_ && c == kWildcard)) return;
  int best = -1, bestWeight = 1 << 30;
  for (std::size_t k = 0; k < word_.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(word_[k]);
    if (c == ' ' || (hasWildcard_ && c == kWildcard)) continue;
    const int w = ByteWeight(c);
    if (w < bestWeight) {
      bestWeight = w;
      best = static_cast<int>(k);
    }
  }
  anchor_ = best;
  if (skipPoints_ || hasWildcard_ || word_.size() < 2) return;
  // The two rarest bytes of the word, at different places; the first of them is the anchor.
  // A blank is never one of them: it matches a maqaf as well.
  int first = -1, second = -1;
  for (std::size_t k = 0; k < word_.size(); ++k) {
    if (word_[k] == ' ') continue;
    const int w = PairByteWeight(static_cast<unsigned char>(word_[k]));
    if (first < 0 || w < PairByteWeight(static_cast<unsigned char>(word_[static_cast<std::size_t>(first)]))) {
      second = first;
      first = static_cast<int>(k);
    } else if (second < 0 || w < PairByteWeight(static_cast<unsigned char>(word_[static_cast<std::size_t>(second)]))) {
      second = static_cast<int>(k);
    }
  }
  if (second < 0) return;
  anchor_ = first;
  pair_ = second;
}

bool SearchWordMatcher::MatchAt(std::string_view text, std::size_t s, std::size_t* length) const {
  const std::size_t n = text.size(), m = word_.size();
  if (s + m > n || !Allowed(0, static_cast<unsigned char>(text[s]))) return false;
  std::size_t i = s + 1;
  for (std::size_t k = 1; k < m; ++k, ++i) {
    if (skipPoints_)
      while (i < n && IsSearchPoint(static_cast<unsigned char>(text[i])) && word_[k] != text[i]) ++i;
    if (i >= n || !Allowed(k, static_cast<unsigned char>(text[i]))) return false;
  }
  *length = i - s;
  return true;
}

std::size_t SearchWordMatcher::FindByTrying(std::string_view text, std::size_t from, std::size_t* length) const {
  const std::size_t m = word_.size();
  const bool literalFirst = !(hasWildcard_ && word_[0] == kWildcard) && word_[0] != ' ';
  for (std::size_t s = from; s + m <= text.size(); ++s) {
    if (literalFirst) {
      const void* p = std::memchr(text.data() + s, word_[0], text.size() - m + 1 - s);
      if (!p) return std::string_view::npos;
      s = static_cast<std::size_t>(static_cast<const char*>(p) - text.data());
    }
    if (MatchAt(text, s, length)) return s;
  }
  return std::string_view::npos;
}

std::size_t SearchWordMatcher::FindByAnchor(std::string_view text, std::size_t from, std::size_t* length) const {
  const std::size_t k = static_cast<std::size_t>(anchor_), m = word_.size(), n = text.size();
  const char a = word_[k];
  const char* base = text.data();
  std::size_t at = from + k;
  while (at < n) {
    const void* p = std::memchr(base + at, a, n - at);
    if (!p) return std::string_view::npos;
    const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(p) - base);
    at = pos + 1;
    // Where the word would start: back over its letters, and over the points between them.
    std::size_t s;
    if (!skipPoints_) {
      if (pos < k) continue;
      s = pos - k;
    } else {
      std::size_t i = pos;
      bool ok = true;
      for (std::size_t j = k; j-- > 0;) {
        if (i == 0) {
          ok = false;
          break;
        }
        --i;
        while (i > 0 && IsSearchPoint(static_cast<unsigned char>(base[i]))) --i;
        if (!Allowed(j, static_cast<unsigned char>(base[i]))) {
          ok = false;
          break;
        }
      }
      if (!ok) continue;
      s = i;
    }
    if (s < from || s + m > n) continue;
    if (MatchAt(text, s, length)) return s;
  }
  return std::string_view::npos;
}

namespace {

// The first s in [s, end) where text[s + i1] is b1 and text[s + i2] is b2 (the bytes read stay
// below end + the larger index), or end.
std::size_t NextPairScalar(const char* t, std::size_t s, std::size_t end, std::size_t i1, std::size_t i2,
                           unsigned char b1, unsigned char b2) {
  for (; s < end; ++s)
    if (static_cast<unsigned char>(t[s + i1]) == b1 && static_cast<unsigned char>(t[s + i2]) == b2) return s;
  return end;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define DI7_PAIR_AVX2 1
__attribute__((target("avx2"))) std::size_t NextPairAvx2(const char* t, std::size_t s, std::size_t end, std::size_t i1,
                                                         std::size_t i2, unsigned char b1, unsigned char b2) {
  const __m256i v1 = _mm256_set1_epi8(static_cast<char>(b1)), v2 = _mm256_set1_epi8(static_cast<char>(b2));
  // Sixty-four positions a step while nothing is found (one test for both halves), then the
  // rest thirty-two at a time.
  for (; s + 64 <= end; s += 64) {
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + s + i1));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + s + i2));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + s + 32 + i1));
    const __m256i b1v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + s + 32 + i2));
    const __m256i m0 = _mm256_and_si256(_mm256_cmpeq_epi8(a0, v1), _mm256_cmpeq_epi8(b0, v2));
    const __m256i m1 = _mm256_and_si256(_mm256_cmpeq_epi8(a1, v1), _mm256_cmpeq_epi8(b1v, v2));
    const __m256i any = _mm256_or_si256(m0, m1);
    if (_mm256_testz_si256(any, any)) continue;
    const unsigned lo = static_cast<unsigned>(_mm256_movemask_epi8(m0));
    if (lo) return s + static_cast<std::size_t>(__builtin_ctz(lo));
    return s + 32 + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(_mm256_movemask_epi8(m1))));
  }
  for (; s + 32 <= end; s += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + s + i1));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + s + i2));
    const unsigned mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, v1), _mm256_cmpeq_epi8(b, v2))));
    if (mask) return s + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  return NextPairScalar(t, s, end, i1, i2, b1, b2);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

std::size_t NextPair(const char* t, std::size_t s, std::size_t end, std::size_t i1, std::size_t i2, unsigned char b1,
                     unsigned char b2) {
#if defined(DI7_PAIR_AVX2)
  if (HasAvx2()) return NextPairAvx2(t, s, end, i1, i2, b1, b2);
#endif
#if defined(__SSE2__)
  const __m128i v1 = _mm_set1_epi8(static_cast<char>(b1)), v2 = _mm_set1_epi8(static_cast<char>(b2));
  for (; s + 16 <= end; s += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + s + i1));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + s + i2));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, v1), _mm_cmpeq_epi8(b, v2))));
    if (mask) return s + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  return NextPairScalar(t, s, end, i1, i2, b1, b2);
}

}  // namespace

std::size_t SearchWordMatcher::FindByPair(std::string_view text, std::size_t from, std::size_t* length) const {
  const std::size_t m = word_.size(), n = text.size();
  const std::size_t i1 = static_cast<std::size_t>(anchor_), i2 = static_cast<std::size_t>(pair_);
  const unsigned char b1 = static_cast<unsigned char>(word_[i1]), b2 = static_cast<unsigned char>(word_[i2]);
  // Start positions in [from, end): the word ends inside the text.
  const std::size_t end = n - m + 1;
  for (std::size_t s = from; s < end; ++s) {
    s = NextPair(text.data(), s, end, i1, i2, b1, b2);
    if (s >= end) break;
    if (MatchAt(text, s, length)) return s;
  }
  return std::string_view::npos;
}

std::size_t SearchWordMatcher::Find(std::string_view text, std::size_t from, std::size_t* length) const {
  *length = 0;
  if (!usable_ || text.data() == nullptr || from >= text.size() || word_.size() > text.size() - from)
    return std::string_view::npos;
  if (pair_ >= 0) return FindByPair(text, from, length);
  if (anchor_ >= 0) return FindByAnchor(text, from, length);
  return FindByTrying(text, from, length);
}
