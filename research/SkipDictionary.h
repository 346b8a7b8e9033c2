// The word store of the letter-skip research: one growing byte buffer of entries chained in
// 65,536 buckets keyed by a word's first two bytes, and the two program-wide lists built from
// word files (the skip dictionary and the masked words), with their look-ups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SkipDictionary {
 public:
  static constexpr std::size_t kGrowStep = 1000000;
  static constexpr int kBuckets = 65536;
  static constexpr std::size_t kMaxLine = 10000;

  SkipDictionary();

  // True when the word is stored; a one-byte word always counts as stored, an empty one never.
  bool Contains(std::string_view word) const;
  // Appends the word unless it is stored already. False only when the storage cannot grow.
  bool Add(std::string_view word);
  // Forgets every word; the buffer is kept for reuse.
  void Reset();
  // Adds the words (runs of two letters or more, final forms folded) of a word file. False when
  // the file cannot be opened, or when the storage could not grow (*outOfMemory then true).
  bool LoadWordFile(std::string_view path, bool* outOfMemory = nullptr);
  // Writes every stored word, a line each, bucket by bucket and in stored order within one.
  bool WriteCompactDump(std::string_view path) const;
  int WordCount() const { return words_; }

  // The words of one text (as LoadWordFile reads a file's bytes). False when storage ran out.
  bool AddWordsOfText(std::string_view text);

 private:
  static int BucketOf(std::string_view word);
  std::vector<char> data_;  // entries: 4-byte next offset, the word's bytes, NUL
  std::size_t used_ = 1;    // the first entry starts at 1 so that 0 means "none"
  std::vector<std::uint32_t> head_, tail_;
  int words_ = 0;
};

// Every way of writing a total length L (2..15) as an ordered sum of one to six parts of 2 to 10
// letters, fewest parts first. Lengths outside 2..15 have none.
class LengthCombinations {
 public:
  static constexpr int kMaxPerLength = 360;
  static const std::vector<std::vector<int>>& Get(int length);
};

// The two program-wide lists. Their folders are "DilugDictionary" and "MaskedWordsLists" under the
// PlugInsData folder that the caller passes. On failure *message (when given) receives the text
// to show the user.
bool LoadSkipDictionary(std::string_view plugInsDataFolder, std::string* message = nullptr);
// Looks a word up forwards or reversed; with allowSplit also as consecutive stored segments (each
// forwards or reversed). Before any load the list is loaded from the last folder given.
bool IsInSkipDictionary(std::string_view word, bool allowSplit);
bool LoadMaskedWords(std::string_view plugInsDataFolder, std::string* message = nullptr);
bool IsMaskedWord(std::string_view word);
// Makes the skip dictionary exist (loading it once from the last folder given) so that later
// look-ups from several threads only read it.
void EnsureSkipDictionary();
// The word counts of the lists (for tests and reports).
int SkipDictionaryWordCount();
int MaskedWordCount();
// Forgets both lists and the remembered file times, as at program start (tests).
void ResetSkipWordLists();

inline constexpr const char* kSkipDictionaryFolder = "DilugDictionary";
inline constexpr const char* kMaskedWordsFolder = "MaskedWordsLists";
inline constexpr const char* kDictionaryDumpName = "_DictionaryCompactDump.txt";
inline constexpr int kMaxDictionaryFiles = 1000;
