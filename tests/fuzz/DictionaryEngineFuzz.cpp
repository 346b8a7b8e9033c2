// The dictionary engine's loader and lookup: any bytes load without fault into at most its
// capacity, and a lookup of words taken from the input (and of "*") gives results within the
// capacity, each a loaded entry with a score.
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/messages/UserMessage.h"
#include "search/DictionaryEngine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchFile("dictfuzz", ".txt");
  static bool quiet = (SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return 1; }), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  static DictionaryEngine engine;
  fuzz::Check(engine.Load(path, false, 0));
  std::remove(path.c_str());
  fuzz::Check(engine.EntryCount() <= kMaxDictionarySize);
  std::string words[] = {"*", text.substr(0, 2), text.substr(0, 5), text.substr(size / 2, 3)};
  for (const std::string& w : words) {
    int n = engine.LookupKey(w, false, true, true);
    fuzz::Check(n >= 0 && n <= kMaxDictionarySize);
    int seen = 0;
    while (const DictionaryEntry* r = engine.NextResult()) {
      fuzz::Check(r->score > 0 && !r->key.empty());
      ++seen;
    }
    fuzz::Check(seen == n);
    engine.LookupValue(w, false, true);
  }
  return 0;
}
