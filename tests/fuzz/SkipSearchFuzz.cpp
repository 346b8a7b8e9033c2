// The skip search's letter loader and a search with terms and skips taken from the input: the
// load keeps only letters, every hit reads its term at its skip inside the letters, and every
// reference points at a hit that covers its letter.
#include <cstdint>
#include <cstdio>
#include <string>

#include "research/SkipSearch.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4 || size > 20000) return 0;  // bounded time per input
  // Byte 0: skips; byte 1: term count; then terms of up to 6 bytes; the rest is the book.
  const int minSkip = static_cast<int>(static_cast<std::int8_t>(data[0])) % 8;
  const int maxSkip = minSkip + data[0] % 40;
  const int termCount = 1 + data[1] % 4;
  std::size_t at = 2;
  std::string terms[4];
  for (int t = 0; t < termCount && at < size; ++t) {
    std::size_t n = 1 + data[at++] % 6;
    for (; n > 0 && at < size; --n) terms[t] += static_cast<char>(data[at++]);
  }
  std::string path = fuzz::ScratchFile("skipsearch", ".txt");
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + at, 1, size - at, f);
    std::fclose(f);
  }
  SkipSearch s(4, 50);  // a small reference pool, so that it fills
  fuzz::Check(s.LoadBook(path, "fuzz"));
  for (int i = 0; i < s.LetterCount(); ++i) fuzz::Check(s.Letter(i) >= 0xE0 && s.Letter(i) <= 0xFA);
  for (int t = 0; t < termCount; ++t) s.AddTerm(terms[t], minSkip, maxSkip, (data[1] & 0x10) != 0, 50, true);
  if (s.TermCount() == 0) return 0;
  fuzz::Check(s.Run());
  for (int t = 0; t < s.TermCount(); ++t) {
    const SkipTerm& term = s.Term(t);
    for (const SkipHit& h : term.hits) {
      const std::string& text = h.reversed ? term.reversedText : term.searchText;
      fuzz::Check(h.first >= 0 && h.last < s.LetterCount() && h.skip >= 0);
      for (std::size_t k = 0; k < text.size(); ++k)
        fuzz::Check(s.Letter(h.first + static_cast<int>(k) * h.skip) == static_cast<std::uint8_t>(text[k]));
    }
  }
  for (int i = 0; i < s.LetterCount(); ++i)
    for (const SkipHitRef* r = s.Info(i)->refs; r; r = r->next) {
      const SkipHit* h = s.GetHit(r->term, r->hit);
      fuzz::Check(h != nullptr);
      fuzz::Check(h && i >= h->first && i <= h->last && (h->skip == 0 || (i - h->first) % h->skip == 0));
    }
  return 0;
}
