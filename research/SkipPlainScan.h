// The letter-skip look-up done the plain way: every start position whose letters could lie in
// the window is read at the derived skip and compared, with the same edge rule as the index (a
// match may begin up to 3k, or 4k with the big index, before the window and end one letter past
// it). Slow; it is the reference that the index is checked against and the benchmark's peer.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "research/SkipLetterIndex.h"
#include "research/SkipLetters.h"

inline int PlainScanFind(const SkipLetterIndex& ix, std::string_view s, int derivedIndex, int windowStart,
                         int windowEnd, std::vector<int>& out) {
  const long long n = static_cast<long long>(s.size());
  if (n <= 2 || !ix.Loaded() || derivedIndex < 0 || derivedIndex >= ix.DistinctCount()) return 0;
  const long long letters = ix.LetterCount();
  const long long we = std::min<long long>(windowEnd, letters - 1);
  const long long k = ix.Distinct()[derivedIndex];
  const long long lead = n >= 4 && ix.BigMemory() ? 4 : 3;
  const long long limit = we - k * (n - lead - 1) + 1;
  const long long lastStart = letters - (lead - 1) * k - 1;  // the lead letters lie in the text
  std::size_t before = out.size();
  for (int pass = 0; pass < 2; ++pass) {
    std::string str(s);
    if (pass == 1) std::reverse(str.begin(), str.end());
    bool lettersLead = true;
    for (long long j = 0; j < lead; ++j)
      lettersLead = lettersLead && skipletters::Code(static_cast<std::uint8_t>(str[j])) != 0;
    if (!lettersLead) {
      if (pass == 0) return 0;
      continue;
    }
    const long long from = std::max<long long>(0, windowStart - lead * k);
    for (long long start = from; start <= lastStart && start + lead * k <= limit; ++start) {
      long long e = start + lead * k;
      if (e < windowStart) continue;
      bool match = true;
      for (long long j = 0; j < lead && match; ++j)
        match = skipletters::Code(ix.LetterAt(start + j * k)) == skipletters::Code(static_cast<std::uint8_t>(str[j]));
      for (long long j = lead; j < n && match; ++j)
        match = ix.LetterAt(start + j * k) == static_cast<std::uint8_t>(str[j]);
      if (match) out.push_back(static_cast<int>(start));
    }
  }
  return static_cast<int>(out.size() - before);
}
