// What a search is asked to do: the words, how many of them a result must hold, the options and
// the limits. The main window's search panel fills a SearchInputs value; ParseSearchText turns
// it into the shared search parameters below, which every search copies when it starts.
//
// Conventions of the search text (Windows-1255): a '+' inside a word stands for a blank (two
// words joined by '+' are one phrase); a '*' stands for one letter that may be any letter or
// missing, and switches defective spelling on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Capacities.
inline constexpr int kMaxSearchWords = 64;
inline constexpr int kSearchModeCount = 11;
inline constexpr std::size_t kMaxSearchTextLength = 250;  // bytes: a Windows-1255 character is one
inline constexpr int kMaxKtivHaserPositions = 1024;
inline constexpr std::int64_t kKtivHaserBudgetMs = 5000;
inline constexpr int kMaxSearchDistance = 65000;
inline constexpr int kMinSearchSnippetWidth = 20;

// The search modes: 0 the whole line as one phrase, 1 any one word, 2-9 at least that many
// different words, 10 all the words.
inline constexpr int kSearchModeExact = 0;
inline constexpr int kSearchModeAllWords = 10;

// The modes' names (Windows-1255), the mode button's caption.
extern const std::string g_SearchModeNames[kSearchModeCount];

// The search panel's values as the parser and the searches read them.
struct SearchInputs {
  std::string text;  // the prepared search text (the hidden edit), at most 250 characters
  int mode = kSearchModeExact;
  bool wholeWord = false;        // "Whole\nworld"
  bool ktivHaser = false;        // "Ktiv\nHaser": defective-spelling variants
  bool mergeOverlapped = false;  // MergeOverlappedResults2: close results are merged
  bool skipDuplicate = false;    // SkipDuplicateSearch: a book checked in both editions is searched once
  // The numeric settings as numbers (a stored text that is no number was given its default at
  // load time; a 0 stays 0).
  int maxResults = 100;
  int findResultWidth = 150;
  int combWidth = 200;
};

// ---- The shared search parameters (the last parse's; a search copies them when it starts)
extern std::string g_SearchWords[kMaxSearchWords];  // a word may hold blanks (a phrase) and '*'
extern int g_SearchWordOrigin[kMaxSearchWords];     // the search-line word each one stems from
extern int g_SearchWordCount;                       // used entries of the two arrays
extern int g_SearchMinWords;                        // how many different origins a multi-word result must hold
extern bool g_SearchKtivHaser;                      // defective-spelling variants were added
extern bool g_SearchWholeWord;                      // a hit must not touch a Hebrew letter on either side
extern int g_SearchLineWordCount;                   // search-line words expanded into variants
extern int g_SearchSnippetWidth;                    // context characters on each side of a result, at least 20
extern int g_SearchMaxDistance;                     // first to last hit of one result, at most 65,000
extern int g_SearchResultLimit;                     // MaxResults + 1: the count of results at which a search stops

// The text without vowel points, accents and backslashes, every '+' kept; a maqaf becomes a
// blank first, since it parts two words.
std::string StripPointsKeepPlus(std::string_view text);
// The blanks of each quoted phrase turned into '+', the phrase's quote marks removed; a quote
// inside a word (an abbreviation) stays, and a phrase without its closing quote keeps its blanks.
std::string JoinQuotedPhrases(std::string_view text);
// The search line made into the search text: cut to 250 characters, points stripped, quoted
// phrases joined, every remaining '"' made "''" and every '?' removed.
std::string PrepareSearchText(std::string_view line);

// Copies the search settings (MaxResults, FindResultWidth, CombWidth, MergeOverlappedResults2,
// SkipDuplicateSearch) from their globals into the inputs.
void TakeSearchSettings(SearchInputs& inputs);

// Fills the shared parameters from the inputs; true when a search may run. Shows its own
// messages and returns false otherwise. The '+' of inputs.text become blanks.
bool ParseSearchText(SearchInputs& inputs);
// Appends the word and its defective-spelling variants to g_SearchWords (the caller leaves a
// free slot). Bounded by the 64 words, 1,024 positions and 5,000 ms of the clock.
void ExpandKtivHaser(const std::string& word);
