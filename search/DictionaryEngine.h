// The dictionary engine: the combined dictionary held in memory, and the lookups of the
// dictionary pane. A lookup collects matching entries into one ranked result list: exact
// matches first, then entries that contain the word or are contained in it, scored by how well
// the match fits word boundaries and how much of the text it covers. Commentary books can add
// candidates to the same list: bold headwords ("<b>" ... "</b>") of their text that match the
// word, each with a link to its place in the book.
//
// Text is Windows-1255. In keys and values two apostrophes ("''") always stand as one double
// quote. One engine (g_DictionaryEngine) serves the program; it runs on the user-interface
// thread, and the book scan borrows the shared text buffer.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Capacity of the loaded dictionary, of the candidates of one lookup and of its results.
inline constexpr int kMaxDictionarySize = 10000;

struct DictionaryEntry {
  std::string key;      // the headword
  std::string value;    // the meaning (a candidate: the text after its bold headword)
  int score = 0;        // rank in the current lookup; 0: not a result
  std::string context;  // candidates only: a link to the candidate's place in its book
  bool fromBook = false;
  std::int8_t dictionaryIndex = 0;  // the source dictionary; 0 for candidates
};

class DictionaryEngine {
 public:
  static constexpr int kExactScore = INT_MAX;
  static constexpr int kPartialBase = INT_MAX - 10000;
  static constexpr int kExactCandidateScore = 0x3FFFFFFF;
  static constexpr int kCandidateBase = 0x3FFFFFFF - 10000;

  DictionaryEngine();

  void Reset();
  // Reads a dictionary file (one "key=value" a line, an optional leading source number) into
  // the entries; without append the engine is emptied first. False when the file cannot be
  // read. Lines end in CR LF, LF or a lone CR and are read whole, however long.
  bool Load(std::string_view path, bool append, int defaultIndex);
  // The same over the bytes of a file.
  void LoadText(std::string_view text, bool append, int defaultIndex);

  // A lookup by key: the exact pass, then (contained) entries whose key holds the word, then
  // (containing) entries whose key lies inside the word. Returns the result count. keep leaves
  // the previous results in place.
  int LookupKey(std::string_view word, bool keep, bool contained, bool containing);
  // The same over the meanings, with the exact and the contained pass.
  int LookupValue(std::string_view word, bool keep, bool contained);
  // The result at the cursor, advancing it; null at the end (or before any lookup).
  const DictionaryEntry* NextResult();

  // Scans one commentary book for bold headwords that match the word and adds them as
  // candidates; returns the result count (unchanged when the book cannot be read).
  int SearchBookFile(std::string_view path, std::string_view title, std::string_view word, int bookId);
  // The scan over a book's text, prepared as SearchBookFile prepares it: text[0] is the start
  // mark 1 and 100 zero bytes follow text[size - 1]. The text is changed only for the moment.
  int SearchBookText(char* text, std::size_t size, std::string_view title, std::string_view word, int bookId);
  // Scores one bold headword (the text of the candidate runs from textPos to the end of the
  // zero-terminated text) and adds it when it matches the word.
  void AddBookCandidate(std::string_view word, std::string_view title, std::string_view headword, const char* text,
                        const char* textPos, int bookId);
  void SortResults();

  int EntryCount() const { return static_cast<int>(entries_.size()); }
  const DictionaryEntry& EntryAt(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  int ResultCount() const { return static_cast<int>(results_.size()); }
  int CandidateCount() const { return static_cast<int>(candidates_.size()); }

 private:
  int Lookup(std::string_view word, bool keep, bool contained, bool containing, bool byValue);
  void ClearResults();
  bool Full() const { return static_cast<int>(results_.size()) >= kMaxDictionarySize; }

  std::vector<DictionaryEntry> entries_;
  std::vector<DictionaryEntry> candidates_;  // capacity reserved once: results point into it
  std::vector<const DictionaryEntry*> results_;
  std::size_t cursor_ = SIZE_MAX;
  bool sorted_ = true;  // the result list is in result order (the "*" list is not)
};

extern DictionaryEngine g_DictionaryEngine;

// The score of the best occurrence of needle in haystack, 0 when there is none (or the needle
// is empty): base less the length of the haystack after the place the search started from, less
// 1,000 for each end of the match that touches a Hebrew letter or a quote mark.
int MatchScore(std::string_view haystack, std::string_view needle, int base);
// A book fragment without its markup: tags removed (a '<' before a Hebrew letter and a '>' after
// one are text), and each heading mark ('~', '@', '#') made a blank with the rest of its line
// dropped.
std::string CleanBookFragment(std::string_view text);
// The link of a candidate at position of the book text (text[0] the start mark): the nearest
// heading ('~' line) before it, with a short "{..}" marker found on the way, as a bookmark
// link labelled "(title heading)"; "(title)" when no heading stands before it.
std::string BuildCandidateContext(std::string_view title, const char* text, std::size_t position, int bookId);
// The result order: higher score first, then the lower dictionary index, then, for two
// candidates, the one added first (candidates lie in one table, in the order they were
// added). True when a goes before b.
bool CompareDictionaryResults(const DictionaryEntry* a, const DictionaryEntry* b);

// Replaces every "''" by '"'.
void TwoApostrophesToQuote(std::string& text);
// Splits text into lines at CR LF, LF or a lone CR; a last line without a line end counts, an
// empty remainder after the last line end does not.
std::vector<std::string_view> SplitDictionaryLines(std::string_view text);
