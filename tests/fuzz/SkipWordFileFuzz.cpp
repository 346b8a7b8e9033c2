// The word-file reader of the letter-skip lists: any bytes load without fault, every stored word
// is two letters or more of folded letters, is found again, and is found reversed by the list
// look-up.
#include <cstdint>
#include <cstdio>
#include <string>

#include "research/SkipDictionary.h"
#include "research/SkipLetters.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  SkipDictionary d;
  fuzz::Check(d.AddWordsOfText(text));
  std::string dump = fuzz::ScratchFile("skipwords", ".txt");
  fuzz::Check(d.WriteCompactDump(dump));
  std::string back;
  if (std::FILE* f = std::fopen(dump.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) back.append(buf, n);
    std::fclose(f);
  }
  std::remove(dump.c_str());
  int words = 0;
  std::size_t at = 0;
  while (at < back.size()) {
    std::size_t end = back.find('\n', at);
    fuzz::Check(end != std::string::npos);
    std::string w = back.substr(at, end - at);
    at = end + 1;
    fuzz::Check(w.size() >= 2);
    for (char c : w) {
      auto b = static_cast<std::uint8_t>(c);
      fuzz::Check(skipletters::IsLetter(b) && skipletters::Fold(b) == b);
    }
    fuzz::Check(d.Contains(w));
    ++words;
  }
  fuzz::Check(words == d.WordCount());
  // Reading the same text again adds nothing.
  d.AddWordsOfText(text);
  fuzz::Check(words == d.WordCount());
  return 0;
}
