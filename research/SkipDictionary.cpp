/*
 * Reads word files into an append-only byte buffer of chained entries and answers whether a word,
 * or a row of segments, is stored forwards or reversed. A load goes from the folder listing
 * through LoadWordFile and AddWordsOfText to Add; look-ups go through ReversedOrForwards to
 * Contains. The skip dictionary and the masked words each have a store in the one WordLists
 * object. Loads hold its mutex while look-ups read the stores without it, so the two must not
 * overlap.
 */
#include "research/SkipDictionary.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "platform/Files.h"
#include "research/SkipLetters.h"

SkipDictionary::SkipDictionary() : head_(kBuckets, 0), tail_(kBuckets, 0) {}

// The word needs at least two bytes; Contains and Add turn shorter ones away first. "ab" falls in
// bucket 97 + 256 * 98 = 25185.
int SkipDictionary::BucketOf(std::string_view word) {
  return static_cast<std::uint8_t>(word[0]) + 256 * static_cast<std::uint8_t>(word[1]);
}

bool SkipDictionary::Contains(std::string_view word) const {
  if (word.empty()) return false;
  if (word.size() == 1) return true;
  for (std::uint32_t e = head_[BucketOf(word)]; e != 0;) {
    const char* w = data_.data() + e + 4;
    // strncmp stops at the stored NUL, so a shorter entry fails before w[word.size()] is read; the
    // NUL test then rejects a longer one, such as "abc" when "ab" is sought.
    if (std::strncmp(w, word.data(), word.size()) == 0 && w[word.size()] == '\0') return true;
    std::memcpy(&e, data_.data() + e, 4);
  }
  return false;
}

bool SkipDictionary::Add(std::string_view word) {
  if (word.size() < 2 || Contains(word)) return true;
  // Six extra bytes: four for the link, one for the NUL and one left unused. A first word of two
  // letters starts at 1 and moves used_ to 9.
  std::size_t need = used_ + word.size() + 6;
  if (need > data_.size()) {
    std::size_t grown = data_.size();
    while (grown < need) grown += kGrowStep;
    if (grown > 0xFFFFFFF0u) return false;  // offsets are 32-bit
    // Nothing has been changed yet when growth fails, so the words already stored stay usable.
    try {
      data_.resize(grown);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  auto at = static_cast<std::uint32_t>(used_);
  std::uint32_t none = 0;
  std::memcpy(data_.data() + at, &none, 4);
  std::memcpy(data_.data() + at + 4, word.data(), word.size());
  data_[at + 4 + word.size()] = '\0';
  used_ += word.size() + 6;
  int b = BucketOf(word);
  // New entries go to the end of the chain, which keeps the stored order for WriteCompactDump; a
  // zero tail means the bucket is empty.
  if (tail_[b] == 0) head_[b] = at;
  else std::memcpy(data_.data() + tail_[b], &at, 4);
  tail_[b] = at;
  ++words_;
  return true;
}

// Old bytes stay in data_, but nothing links to them once the heads are zero, and Add writes new
// entries over them. used_ goes back to 1 because offset 0 means no entry.
void SkipDictionary::Reset() {
  std::fill(head_.begin(), head_.end(), 0);
  std::fill(tail_.begin(), tail_.end(), 0);
  used_ = 1;
  words_ = 0;
}

bool SkipDictionary::AddWordsOfText(std::string_view text) {
  // Lines of at most kMaxLine - 1 bytes, as a fixed line buffer reads them: a longer line goes
  // on as a new line (whose first byte is then tested too).
  std::string word;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && end - i < kMaxLine - 1 && text[end] != '\n') ++end;
    // A line of 9,999 bytes has no room for its '\n', which then forms the next line by itself.
    if (end < text.size() && text[end] == '\n' && end - i < kMaxLine - 1) ++end;  // with its '\n'
    std::string_view line = text.substr(i, end - i);
    i = end;
    // strchr also finds the terminating NUL, so a line starting with a zero byte needs the extra
    // test to be kept.
    if (!line.empty() && std::strchr("~!@#$&", line[0]) && line[0] != '\0') continue;
    word.clear();
    // The extra step past the end passes 0 to close a word that reaches the end of the line.
    for (std::size_t j = 0; j <= line.size(); ++j) {
      auto c = j < line.size() ? skipletters::Fold(static_cast<std::uint8_t>(line[j])) : 0;
      if (skipletters::IsLetter(c)) {
        word.push_back(static_cast<char>(c));
        continue;
      }
      // Single letters are dropped, as Contains accepts them without storage. Add returns true for
      // a duplicate, so false here means the buffer could not grow.
      if (word.size() >= 2 && !Add(word)) return false;
      word.clear();
    }
  }
  return true;
}

// When memory runs out the words added so far remain, so both list loaders reset the store when
// outOfMemory is set.
bool SkipDictionary::LoadWordFile(std::string_view path, bool* outOfMemory) {
  if (outOfMemory) *outOfMemory = false;
  std::string text;
  if (!plat::ReadFile(path, text)) return false;
  // Read as text: CR LF ends a line like LF.
  std::string lf;
  lf.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf.push_back(text[i]);
  if (!AddWordsOfText(lf)) {
    if (outOfMemory) *outOfMemory = true;
    return false;
  }
  return true;
}

bool SkipDictionary::WriteCompactDump(std::string_view path) const {
  std::string out;
  for (int b = 0; b < kBuckets; ++b)
    for (std::uint32_t e = head_[b]; e != 0;) {
      out += data_.data() + e + 4;
      out += '\n';
      std::memcpy(&e, data_.data() + e, 4);
    }
  return plat::WriteFileAtomic(path, out);
}

// ---- Length combinations -------------------------------------------------------------------

const std::vector<std::vector<int>>& LengthCombinations::Get(int length) {
  // Built once, on first use. Of the 11^6 tuples only those with parts of 2 or more followed by
  // zeros count, so each sum is entered once: 2,3,0,0,0,0 gives {2,3} for length 5, while
  // 2,0,3,0,0,0 is dropped.
  static const std::vector<std::vector<std::vector<int>>> table = [] {
    std::vector<std::vector<std::vector<int>>> t(16);
    int p[6];
    for (p[0] = 0; p[0] <= 10; ++p[0])
      for (p[1] = 0; p[1] <= 10; ++p[1])
        for (p[2] = 0; p[2] <= 10; ++p[2])
          for (p[3] = 0; p[3] <= 10; ++p[3])
            for (p[4] = 0; p[4] <= 10; ++p[4])
              for (p[5] = 0; p[5] <= 10; ++p[5]) {
                int n = 0, sum = 0;
                while (n < 6 && p[n] >= 2) sum += p[n++];
                bool restZero = true;
                for (int j = n; j < 6; ++j) restZero = restZero && p[j] == 0;
                if (n == 0 || !restZero || sum < 2 || sum > 15) continue;
                // Length 15 has the most sums, exactly 360, so the cap cuts nothing off; wider
                // part limits would need a larger one.
                if (static_cast<int>(t[sum].size()) < kMaxPerLength) t[sum].emplace_back(p, p + n);
              }
    for (auto& combos : t)
      std::stable_sort(combos.begin(), combos.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    return t;
  }();
  static const std::vector<std::vector<int>> none;
  return length >= 2 && length <= 15 ? table[length] : none;
}

// ---- The program-wide lists ----------------------------------------------------------------

namespace {

const char kAllocationMessage[] = "ERROR: fail to allocate dictionary memory!";

struct WordLists {
  std::mutex mutex;  // guards loading; look-ups run while no load does (a research holds the UI)
  std::unique_ptr<SkipDictionary> dictionary, masked;
  std::string dictionaryFolder, maskedFolder;  // the PlugInsData folder last given
  // The word files the dictionary was built from, by position in the sorted listing.
  std::vector<std::pair<std::string, std::int64_t>> files;
  std::string filesFolder;
  bool filesRemembered = false;
  // Set once the dictionary store exists, so that look-ups need no lock.
  std::atomic<bool> dictionaryReady{false};
};

WordLists& Lists() {
  static WordLists lists;
  return lists;
}

// Leaving out names that start with '_' keeps the dump, written into the same folder, from being
// read back as a word file.
bool IsWordFile(const plat::FolderEntry& e) { return !e.isFolder && !e.name.empty() && e.name[0] != '_'; }

bool ReversedOrForwards(const SkipDictionary& d, std::string_view word) {
  if (d.Contains(word)) return true;
  std::string rev(word.rbegin(), word.rend());
  return d.Contains(rev);
}

// The caller holds the mutex. When the folder and the names, order and times of its files match
// the last complete load, the store is kept as it is and no file is read.
bool LoadDictionaryLocked(WordLists& l, std::string_view plugInsDataFolder, std::string* message) {
  l.dictionaryFolder = std::string(plugInsDataFolder);
  if (!l.dictionary) {
    try {
      l.dictionary = std::make_unique<SkipDictionary>();
    } catch (const std::bad_alloc&) {
      if (message) *message = kAllocationMessage;
      return false;
    }
  }
  l.dictionaryReady = true;
  std::string folder = plat::JoinPath(plugInsDataFolder, kSkipDictionaryFolder);
  std::vector<plat::FolderEntry> entries = plat::ListFolder(folder);
  std::vector<std::pair<std::string, std::int64_t>> now;
  for (const auto& e : entries)
    if (IsWordFile(e) && static_cast<int>(now.size()) < kMaxDictionaryFiles) now.emplace_back(e.name, e.modifiedNs);
  if (l.filesRemembered && l.filesFolder == folder && now == l.files) return true;
  l.dictionary->Reset();
  l.files.clear();
  // Stays false until every file has been gone through, so a load that ran out of memory is done
  // afresh next time.
  l.filesRemembered = false;
  for (const auto& f : now) {
    bool outOfMemory = false;
    // A file that cannot be opened adds nothing and does not end the load; only lack of memory
    // does.
    l.dictionary->LoadWordFile(plat::JoinPath(folder, f.first), &outOfMemory);
    if (outOfMemory) {
      l.dictionary->Reset();
      if (message) *message = kAllocationMessage;
      return false;
    }
    l.files.push_back(f);
  }
  l.filesFolder = folder;
  l.filesRemembered = true;
  if (plat::FolderExists(folder)) l.dictionary->WriteCompactDump(plat::JoinPath(folder, kDictionaryDumpName));
  return true;
}

}  // namespace

bool LoadSkipDictionary(std::string_view plugInsDataFolder, std::string* message) {
  WordLists& l = Lists();
  std::lock_guard<std::mutex> lock(l.mutex);
  return LoadDictionaryLocked(l, plugInsDataFolder, message);
}

// Leaves an existing store alone without looking at the files again; LoadSkipDictionary is the
// call that notices changed files.
void EnsureSkipDictionary() {
  WordLists& l = Lists();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (!l.dictionary) LoadDictionaryLocked(l, l.dictionaryFolder, nullptr);
}

bool IsInSkipDictionary(std::string_view word, bool allowSplit) {
  if (!Lists().dictionaryReady) EnsureSkipDictionary();
  const SkipDictionary* d = Lists().dictionary.get();
  if (!d) return false;  // a store that could not be created holds nothing
  if (ReversedOrForwards(*d, word)) return true;
  if (!allowSplit) return false;
  // Each combination has parts of two letters or more, so the rule that a single letter counts as
  // stored cannot make a split succeed. A five-letter word is tried as 5, 2+3 and 3+2, and each
  // part may match in its own direction.
  for (const std::vector<int>& combo : LengthCombinations::Get(static_cast<int>(word.size()))) {
    std::size_t at = 0;
    bool all = true;
    for (int part : combo) {
      if (!ReversedOrForwards(*d, word.substr(at, part))) {
        all = false;
        break;
      }
      at += part;
    }
    if (all) return true;
  }
  return false;
}

// Unlike the skip dictionary, this list is read again on each call, with no comparison of file
// times.
bool LoadMaskedWords(std::string_view plugInsDataFolder, std::string* message) {
  WordLists& l = Lists();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.maskedFolder = std::string(plugInsDataFolder);
  if (!l.masked) {
    try {
      l.masked = std::make_unique<SkipDictionary>();
    } catch (const std::bad_alloc&) {
      if (message) *message = kAllocationMessage;
      return false;
    }
  }
  l.masked->Reset();
  std::string folder = plat::JoinPath(plugInsDataFolder, kMaskedWordsFolder);
  for (const auto& e : plat::ListFolder(folder)) {
    if (!IsWordFile(e)) continue;
    bool outOfMemory = false;
    l.masked->LoadWordFile(plat::JoinPath(folder, e.name), &outOfMemory);
    if (outOfMemory) {
      l.masked->Reset();
      if (message) *message = kAllocationMessage;
      return false;
    }
  }
  return true;
}

// The first look-up loads the list from the last folder given; the second test of masked covers a
// store that could not be created.
bool IsMaskedWord(std::string_view word) {
  WordLists& l = Lists();
  if (!l.masked) LoadMaskedWords(l.maskedFolder);
  return l.masked && ReversedOrForwards(*l.masked, word);
}

int SkipDictionaryWordCount() { return Lists().dictionary ? Lists().dictionary->WordCount() : 0; }
int MaskedWordCount() { return Lists().masked ? Lists().masked->WordCount() : 0; }

// With the flag cleared, the next skip dictionary look-up goes through EnsureSkipDictionary again.
void ResetSkipWordLists() {
  WordLists& l = Lists();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.dictionaryReady = false;
  l.dictionary.reset();
  l.masked.reset();
  l.dictionaryFolder.clear();
  l.maskedFolder.clear();
  l.files.clear();
  l.filesFolder.clear();
  l.filesRemembered = false;
}
