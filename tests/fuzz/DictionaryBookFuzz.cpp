// The commentary scan of the dictionary: any book text is scanned without fault, and every
// candidate it adds carries a context (a link or the title in parentheses).
#include <cstdint>
#include <cstdio>
#include <string>

#include "search/DictionaryEngine.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::ScratchFile("dictbookfuzz", ".txt");
  std::string text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  static DictionaryEngine engine;
  // The word: the first bold headword's start when there is one, else two bytes of the text.
  std::size_t b = text.find("<b>");
  std::string word = b != std::string::npos ? text.substr(b + 3, 4) : text.substr(0, 2);
  engine.LookupKey(word, false, true, true);
  int n = engine.SearchBookFile(path, "T", word, 7);
  std::remove(path.c_str());
  fuzz::Check(n >= 0 && n <= kMaxDictionarySize && n == engine.CandidateCount());
  while (const DictionaryEntry* r = engine.NextResult()) {
    fuzz::Check(r->fromBook && !r->context.empty() && r->score > 0);
  }
  return 0;
}
