// The letter loader and a small research over any text: the load succeeds exactly when the text
// holds letters outside heading lines and is no NUL or byte-order-marked text; the research then
// ends, with every result inside the text, and the report of two workers equals that of one.
#include <cstdint>
#include <cstdio>
#include <string>

#include "research/SkipLetterIndex.h"
#include "research/SkipResearchEngine.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string Research(const std::string& path, int threads, int minSkip, int endOffset, int* letters) {
  SkipResearchEngine e;
  e.SetThreadCount(threads);
  e.SetParameters(0, endOffset, -1, 8, minSkip, minSkip + 2, 3, 5, 10, 10, 3, 3, true, 200, 2000, 0.5, 0.9, true, 1, 14,
                  95, 1, "", 0, false, true, 1, 0, 0.0, 0.1, 4, 4);
  std::FILE* f = std::tmpfile();
  long long r = e.RunBook(path, "fuzz", false, f, 0, 0, 0, 0);
  std::string page;
  long size = std::ftell(f);
  if (size > 0) {
    page.resize(size);
    std::rewind(f);
    page.resize(std::fread(page.data(), 1, page.size(), f));
  }
  std::fclose(f);
  if (r < 0) {
    fuzz::Check(page.empty());
    *letters = 0;
    return page;
  }
  for (const SentenceResult& s : e.Sentences()) {
    fuzz::Check(s.offset >= 0 && s.endPosition < *letters);
    for (int i = s.firstSubstring; i <= s.lastSubstring; ++i) {
      const SubstringResult& x = e.Substrings()[i];
      fuzz::Check(x.occurrence >= 0 && x.occurrenceEnd <= *letters);
    }
  }
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) return 0;  // bounded time per input
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string path = fuzz::ScratchFile("skipresearch", ".txt");
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  SkipLetterIndex ix;
  bool loaded = ix.Load(path, 3, 3, true, 1, 3, true);
  int letters = SkipLetterIndex::CountBookLetters(path);
  fuzz::Check(loaded == (letters > 0));
  if (loaded) fuzz::Check(ix.LetterCount() == letters);
  int minSkip = size > 0 ? 1 + data[0] % 3 : 1;
  int a = letters, b = letters;
  std::string one = Research(path, 1, minSkip, 400, &a);
  std::string two = Research(path, 2, minSkip, 400, &b);
  fuzz::Check(one == two);
  fuzz::Check(loaded == !one.empty());
  std::remove(path.c_str());
  return 0;
}
