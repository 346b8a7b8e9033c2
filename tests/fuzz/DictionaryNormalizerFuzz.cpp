// The dictionary normaliser: any bytes are normalised without fault, with and without merging
// and folding, and without folding the normal form is a fixed point from its second round on
// (folding takes one leading headword a round).
#include <cstdint>
#include <string>

#include "search/DictionarySources.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const bool merge = size > 0 && (data[0] & 1);
  const bool fold = size > 0 && (data[0] & 2);
  const bool byKind = size > 0 && (data[0] & 4);
  std::string once, twice, thrice;
  if (NormalizeDictionaryText(text, merge, fold, byKind, once) == NormalizeResult::kTooMany) return 0;
  fuzz::Check(NormalizeDictionaryText(once, merge, fold, byKind, twice) == NormalizeResult::kWritten);
  fuzz::Check(NormalizeDictionaryText(twice, merge, fold, byKind, thrice) == NormalizeResult::kWritten);
  if (!fold) fuzz::Check(thrice == twice);
  return 0;
}
