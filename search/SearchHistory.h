// The ring of recent searches and the saved state of the search line, as UserSearches.txt keeps
// them:
//   [General]      MaxHistorySize (the ring's capacity M, 0: no history), Size (stored entries
//                  S), FirstIndex (the slot F of the oldest entry);
//   [Data<slot>]   Text (every '"' written as "''"), SelList (a book selection string),
//                  KtivHaser and WholeWord (0/1), FindMode (0..10);
//   [CurrentState] the same five keys for the search line at the last save, Text as typed.
// The i-th oldest entry (i = 0 .. S-1) lies in the slot (F + i) mod M. The history list shows
// the entries newest first, so list index n is the entry i = S - 1 - n; an empty ring shows one
// empty text, and a list of exactly one empty text counts as empty.
//
// Values read from a damaged file are brought into range before use: M below 0 counts as 0,
// S is kept within 0..M and F is taken modulo M. A ring whose M is 0 holds no entries,
// whatever Size says. Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ConfigFile;

// The longest ring that is walked: larger than the largest capacity the settings offer (200),
// so that a damaged "MaxHistorySize" of millions cannot stall the program.
inline constexpr int kMaxSearchHistoryWalk = 1000;

// One stored search.
struct SearchHistoryEntry {
  std::string text;
  std::string selection;  // the scope as a book selection string
  bool ktivHaser = false;
  bool wholeWord = false;
  int mode = 0;
  bool operator==(const SearchHistoryEntry&) const = default;
};

// The ring's numbers, in range.
struct SearchRing {
  int capacity = 0;  // M
  int size = 0;      // S
  int first = 0;     // F
  // The slot of the i-th oldest entry.
  int Slot(int i) const { return capacity > 0 ? static_cast<int>((static_cast<long long>(first) + i) % capacity) : 0; }
};
SearchRing ReadSearchRing(ConfigFile& file);

// "Data%d".
std::string SearchHistorySection(int slot);
// Every '"' replaced by two apostrophes.
std::string QuotesToApostrophes(std::string_view text);

// When "MaxHistorySize" reads as 0 (missing or 0): "MaxHistorySize" = historySize, "Size" = 0
// and "FirstIndex" = 0, in memory only. Always true.
bool InitSearchHistory(ConfigFile& file, int historySize);

// The texts of the history list, newest first; one empty text for an empty ring.
std::vector<std::string> SearchHistoryListTexts(ConfigFile& file);
// Whether a list is the empty history (exactly one empty text).
bool IsEmptyHistoryList(const std::vector<std::string>& list);

// The entry shown at that list index of a list of listCount items; false (nothing read) when
// the ring is empty or has no capacity, or the index does not name an entry.
bool ReadSearchHistoryEntry(ConfigFile& file, int listIndex, int listCount, SearchHistoryEntry& out);

// Stores a search as the newest entry (its text as typed: the quotes are replaced here); the
// caller saves the file. historySize is the capacity InitSearchHistory gives a fresh file. False
// when nothing was stored: no history is kept (capacity 0), or the newest entry is the same
// search (a repeated search is stored once).
bool AddSearchHistoryEntry(ConfigFile& file, int historySize, const SearchHistoryEntry& typed);

// ["CurrentState"]: written with the text as typed, and read back (defaults: empty texts, 0).
void WriteSearchState(ConfigFile& file, const SearchHistoryEntry& state);
SearchHistoryEntry ReadSearchState(ConfigFile& file);

// "Size" and "FirstIndex" set to 0 and every "Data<number>" section removed, so that no past
// search stays in the file; "CurrentState" stays.
void ClearSearchHistory(ConfigFile& file);

// Copies Text, SelList, KtivHaser, WholeWord and FindMode as texts (a missing key becomes an
// empty text).
void CopySearchHistoryEntry(ConfigFile& from, std::string_view fromSection, ConfigFile& to, std::string_view toSection);

// The file rewritten for a new capacity: [General] MaxHistorySize = capacity, Size = the newer
// min(S, capacity) entries in the slots 0, 1, ... oldest first, FirstIndex 0, and CurrentState
// copied; nothing else of the old file is kept.
ConfigFile ResizeSearchHistory(ConfigFile& file, int capacity);
