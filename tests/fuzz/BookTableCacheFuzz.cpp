// The reader of the book table's cache file, over any bytes: each input is tried as it is and
// with its last eight bytes replaced by the right hash, so that the fuzzer gets past the hash
// into the entries. A file it takes must hold entries that decode, are found by their own path
// and times (when not too recent), and write back to the very same bytes.
#include <cstdint>
#include <string>

#include "library/BookTableCache.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using fuzz::Check;

void Try(const std::string& data) {
  BookTableCache cache;
  // A file time far ahead, so that entries written before 2200 count as trusted.
  constexpr std::int64_t kFileTime = 7'258'118'400'000'000'000LL;
  if (!cache.Parse(data, kFileTime)) {
    Check(cache.Count() == 0);
    return;
  }
  Check(static_cast<std::size_t>(cache.Count()) <= data.size() / 29);
  BookTableCacheWriter decoded(cache.ScanStartSeconds()), copied(cache.ScanStartSeconds());
  for (int i = 0; i < cache.Count(); ++i) {
    CachedBookFile f = cache.Entry(i);
    Check(!f.relativePath.empty());
    Check(f.relativePath.size() <= BookTableCache::kMaxTextBytes);
    int found = cache.FindCurrent(f.relativePath, f.size, f.modifiedNs, f.changedNs);
    Check(found == -1 || (found >= 0 && found <= i));
    decoded.Add(f);
    copied.AddEntryOf(cache, i);
  }
  Check(decoded.Bytes() == data);
  Check(copied.Bytes() == data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string data(reinterpret_cast<const char*>(bytes), size);
  Try(data);
  if (size >= 8) {
    std::uint64_t h = BookTableCacheChecksum(std::string_view(data).substr(0, size - 8));
    for (int i = 0; i < 8; ++i) data[size - 8 + i] = static_cast<char>((h >> (8 * i)) & 0xFF);
    Try(data);
  }
  return 0;
}
