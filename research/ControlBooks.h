// Control books of the letter-skip research: scrambled copies of a source book written into an
// external-books folder, by shuffling the words of each line (method 1), all the letters of the
// book (method 2) or the words of each group of seven (method 3).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The program's own pseudo-random generator: a 32-bit linear congruential sequence
// (x = x * 1103515245 + 12345) whose bits 16 to 30 are the result, 0 to 32,767. The same seed
// gives the same sequence on every platform, so the same source, method and number of files
// always give the same control books.
class ControlBookRandom {
 public:
  static constexpr std::uint32_t kSeed = 0x1D17;
  explicit ControlBookRandom(std::uint32_t seed = kSeed) : state_(seed) {}
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  // Uniform in 0..n-1 (n up to 2^30), from two draws.
  std::uint32_t Below(std::uint32_t n) {
    const std::uint32_t limit = (1u << 30) - (1u << 30) % n;
    for (;;) {
      const std::uint32_t r = (static_cast<std::uint32_t>(Next()) << 15) | static_cast<std::uint32_t>(Next());
      if (r < limit) return r % n;
    }
  }

 private:
  std::uint32_t state_;
};

// A mark line: empty, or beginning with one of "&$#@!~^/".
bool IsControlMarkLine(const std::string& line);

// The methods (false when the source or the target cannot be opened).
bool ShuffleWordsInLines(const std::string& source, const std::string& target, ControlBookRandom& random);
bool ShuffleAllLetters(const std::string& source, const std::string& target, ControlBookRandom& random);
bool ShuffleSevenWordGroups(const std::string& source, const std::string& target, ControlBookRandom& random);
bool ExtractHebrewLetters(const std::string& source, const std::string& target);
bool ExtractWordsInSevens(const std::string& source, const std::string& target);

// "<name>_ערבול_<NNN>_שיטה_<method>.txt" in the folder (Windows-1255; the name is copied).
std::string ControlBookName(const std::string& folder, const std::string& name, int number, int method);
// Whether a file name marks a control book (it holds both "ערבול" and "שיטה").
bool IsControlBookName(const std::string& fileName);

// Writes count control books of a source by a method (1 to 3), seeded afresh; progress gets
// each file name. False, with the message in *error naming the file, when the source is no
// researchable book or a target cannot be written (the books before it stay).
bool CreateControlBooks(const std::string& source, const std::string& name, const std::string& folder, int method,
                        int count, std::string* error, const std::function<void(const std::string&)>& progress = {});
// Deletes the control books of a folder (not those whose names begin with '_'); returns how many.
int ClearControlBooks(const std::string& folder);
// Copies the source to "<folder>/<name>.txt" unless that file exists; false when nothing was copied.
bool CopyOriginalBook(const std::string& source, const std::string& name, const std::string& folder);
