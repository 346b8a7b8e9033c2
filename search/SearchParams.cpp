/*
 * Turns a typed search line into the shared word table and limits that a search copies when it
 * starts. PrepareSearchText cleans the line; ParseSearchText then resets the globals, keeps the
 * text whole or splits it at blanks, and stores each word directly or through ExpandKtivHaser,
 * which adds its variants. Entries made from one line word share an origin, so a required number
 * of words can be counted in line words instead of variants. Each parse overwrites the last one's
 * globals, even when it returns false.
 */
#include "search/SearchParams.h"

#include <climits>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"

namespace {

constexpr char kVav = static_cast<char>(0xE5);
constexpr char kYod = static_cast<char>(0xE9);
constexpr char kMaqaf = static_cast<char>(0xCE);
constexpr char kPlusGuard = '\x01';

const std::string& TooManyVariantsMessage() {
  static const std::string text =
      cp1255::W("! מספר הצירופים לחיפוש כתיב חסר גדול מדי - לא יתבצע חיפוש מלא על כתיב חסר");
  return text;
}

bool IsStored(const std::string& word) {
  for (int i = 0; i < g_SearchWordCount; ++i)
    if (g_SearchWords[i] == word) return true;
  return false;
}

void Store(const std::string& word, int origin) {
  if (g_SearchWordCount >= kMaxSearchWords) return;
  g_SearchWords[g_SearchWordCount] = word;
  g_SearchWordOrigin[g_SearchWordCount] = origin;
  ++g_SearchWordCount;
}

void PlusToBlank(std::string& text) {
  for (char& c : text)
    if (c == '+') c = ' ';
}

// The wait cursor for the length of a scope.
struct BusyCursor {
  BusyCursor() { SetBusyCursor(true); }
  ~BusyCursor() { SetBusyCursor(false); }
};

}  // namespace

const std::string g_SearchModeNames[kSearchModeCount] = {
    cp1255::W("בדיוק"),         cp1255::W("אחת מהמילים"),   cp1255::W("לפחות 2 מילים"), cp1255::W("לפחות 3 מילים"),
    cp1255::W("לפחות 4 מילים"), cp1255::W("לפחות 5 מילים"), cp1255::W("לפחות 6 מילים"), cp1255::W("לפחות 7 מילים"),
    cp1255::W("לפחות 8 מילים"), cp1255::W("לפחות 9 מילים"), cp1255::W("כל המילים"),
};

std::string g_SearchWords[kMaxSearchWords];
int g_SearchWordOrigin[kMaxSearchWords] = {};
int g_SearchWordCount = 0;
int g_SearchMinWords = 0;
bool g_SearchKtivHaser = false;
bool g_SearchWholeWord = false;
int g_SearchLineWordCount = 0;
int g_SearchSnippetWidth = 150;
int g_SearchMaxDistance = 200;
int g_SearchResultLimit = 101;

std::string StripPointsKeepPlus(std::string_view text) {
  std::string guarded(text);
  for (char& c : guarded) {
    if (c == kMaqaf) c = ' ';
    else if (c == '+') c = kPlusGuard;
  }
  std::string out = StripNiqqud(guarded);
  for (char& c : out)
    if (c == kPlusGuard) c = '+';
  return out;
}

std::string JoinQuotedPhrases(std::string_view text) {
  // The added blanks let a quote at either end of the line count as a phrase's edge. For example,
  // "ab cd" ef with its quotes becomes ab+cd ef, while a quote between two letters, as in a"b,
  // stays.
  std::string s;
  s.reserve(text.size() + 2);
  s += ' ';
  s.append(text);
  s += ' ';
  // Where the last '"' stands: a blank is joined only while a quote still follows it.
  const std::size_t lastQuote = s.rfind('"');
  std::string out;
  out.reserve(s.size());
  bool inside = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      const bool edge = (i > 0 && s[i - 1] == ' ') || (i + 1 < s.size() && s[i + 1] == ' ');
      if (edge) {
        inside = !inside;
        continue;  // the phrase's own quote goes
      }
      out += c;  // a quote inside a word stays
      continue;
    }
    if (c == ' ' && inside && lastQuote != std::string::npos && lastQuote > i) out += '+';
    else out += c;
  }
  // The two blanks added around the text.
  return out.substr(1, out.size() - 2);
}

std::string PrepareSearchText(std::string_view line) {
  // The points go first because that step turns a maqaf into a blank, which joining can then make
  // a '+' inside a quoted phrase.
  std::string text = JoinQuotedPhrases(StripPointsKeepPlus(line));
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += "''";
    else if (c != '?') out += c;
  }
  // Cut last, since each '"' has just grown into two bytes.
  if (out.size() > kMaxSearchTextLength) out.resize(kMaxSearchTextLength);
  return out;
}

void TakeSearchSettings(SearchInputs& in) {
  in.maxResults = g_MaxResults;
  in.findResultWidth = g_FindResultWidth;
  in.combWidth = g_CombWidth;
  in.mergeOverlapped = g_MergeOverlappedResults;
  in.skipDuplicate = g_SkipDuplicateSearch;
}

void ExpandKtivHaser(const std::string& word) {
  if (g_SearchWordCount >= kMaxSearchWords) {
    ++g_SearchLineWordCount;
    return;
  }
  const int origin = g_SearchLineWordCount;
  // The word itself is stored without the duplicate check, so it keeps an entry under its own
  // origin even when it equals a variant of an earlier word.
  Store(word, origin);
  BusyCursor busy;
  if (word.size() < 2) {
    ++g_SearchLineWordCount;
    return;
  }
  // The positions that a variant may leave out, left to right.
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const bool inner = i != 0 && i + 1 != word.size();
    // A '*' may be left out anywhere, vav and yod only between the first and last letters.
    if (c == '*' || ((c == kVav || c == kYod) && inner)) {
      if (static_cast<int>(positions.size()) >= kMaxKtivHaserPositions) {
        ShowUserMessage(TooManyVariantsMessage());
        break;
      }
      positions.push_back(i);
    }
  }
  // Bit i of a mask leaves out position i. The masks are counted in 64 bits: positions past
  // the 64th never come into play, since the 64-word table is full long before.
  const std::size_t n = positions.size();
  // Three positions give a last mask of 7, so eight masks; none gives 0, a single pass. A shift by
  // 64 would be undefined, hence the separate case.
  const std::uint64_t lastMask = n >= 64 ? UINT64_MAX : (std::uint64_t{1} << n) - 1;
  std::vector<int> bitAt(word.size(), -1);
  for (std::size_t b = 0; b < n && b < 64; ++b) bitAt[positions[b]] = static_cast<int>(b);
  const std::int64_t start = plat::NowMs();
  std::string variant;
  variant.reserve(word.size());
  // Mask 0 is the word itself, already stored. For a*b*c, mask 1 gives ab*c, mask 2 a*bc and mask
  // 3 abc. The end is tested after the work, because no 64-bit mask could exceed a last mask of
  // UINT64_MAX.
  for (std::uint64_t mask = 0;; ++mask) {
    // Duplicates do not fill the table, so the clock is needed as well: 30 stars in a row make
    // 2^30 masks but only 31 different variants. Variants stored before the break stay in use.
    if (plat::NowMs() - start > kKtivHaserBudgetMs) {
      ShowUserMessage(TooManyVariantsMessage());
      break;
    }
    variant.clear();
    for (std::size_t i = 0; i < word.size(); ++i) {
      const int bit = bitAt[i];
      if (bit >= 0 && ((mask >> bit) & 1)) continue;
      variant += word[i];
    }
    if (!IsStored(variant)) {
      if (g_SearchWordCount >= kMaxSearchWords) {
        // Every later variant would be dropped as well.
        ShowUserMessage(TooManyVariantsMessage());
        break;
      }
      Store(variant, origin);
    }
    if (mask == lastMask) break;
  }
  // Raised once per word, after its variants, so they all carry the same origin and the next word
  // gets a new one.
  ++g_SearchLineWordCount;
}

bool ParseSearchText(SearchInputs& in) {
  // 1.
  std::string copy = in.text;
  // Only the counts are reset; array entries at or past g_SearchWordCount may still hold older
  // words.
  g_SearchWordCount = 0;
  g_SearchLineWordCount = 0;
  g_SearchMinWords = 0;
  // 2. The limit never overflows, and a negative count is no count.
  g_SearchWholeWord = in.wholeWord;
  const int maxResults = in.maxResults < 0 ? 0 : in.maxResults > INT_MAX - 1 ? INT_MAX - 1 : in.maxResults;
  g_SearchResultLimit = maxResults + 1;
  g_SearchMaxDistance = in.combWidth > kMaxSearchDistance ? kMaxSearchDistance : in.combWidth;
  // 3.
  g_SearchKtivHaser = in.ktivHaser || copy.find('*') != std::string::npos;
  // 4.
  const std::size_t minLength = g_DebugMode || g_CoEditorMode ? 1 : 2;
  bool dropped = false;
  // A mode out of range, such as -1 or 11, is treated as exact.
  if (in.mode <= kSearchModeExact || in.mode > kSearchModeAllWords) {
    // 5. The whole line is one phrase (an empty line is no word).
    g_SearchMinWords = 1;
    if (!copy.empty()) {
      if (g_SearchKtivHaser) ExpandKtivHaser(copy);
      else Store(copy, 0);
    }
  } else {
    // 6.
    const char* cursor = copy.c_str();
    std::string token;
    int index = 0;
    // Only blanks part tokens, so a phrase joined by '+' stays one word. Words left over once the
    // table is full are not read.
    while (g_SearchWordCount < kMaxSearchWords && NextToken(cursor, token, " ", "", "")) {
      if (token.size() < minLength) {
        dropped = true;
      } else if (g_SearchKtivHaser) {
        ExpandKtivHaser(token);
      } else {
        Store(token, index);
      }
      // Dropped words advance the index too; origins stored from it may have gaps but stay
      // distinct.
      ++index;
    }
    g_SearchMinWords = in.mode;
    // With variants the table holds more entries than the line has words: two words with three
    // entries each must give 2, not 6. Dropped words count in neither number.
    if (in.mode == kSearchModeAllWords)
      g_SearchMinWords = g_SearchKtivHaser ? g_SearchLineWordCount : g_SearchWordCount;
  }
  // 7.
  for (int i = 0; i < g_SearchWordCount; ++i) PlusToBlank(g_SearchWords[i]);
  PlusToBlank(in.text);
  PlusToBlank(copy);
  // 8.
  if (dropped) ShowUserMessage(cp1255::W("אורך מינימלי למילה הינו שני תוים - המילים הקצרות יותר הושמטו!"));
  // 9.
  if (g_SearchWordCount == 0) {
    ShowUserMessage(cp1255::W("מחרוזת חיפוש לא הוגדרה!"));
    return false;
  }
  // 10.
  g_SearchSnippetWidth = in.findResultWidth < kMinSearchSnippetWidth ? kMinSearchSnippetWidth : in.findResultWidth;
  // 11.
  if (copy.size() < minLength) {
    // Reached only by a one-byte line in exact mode; the word modes drop such a token and have
    // already returned on the empty table.
    ShowUserMessage(cp1255::W("אורך מחרוזת הטקסט לחיפוש צריך להיות לפחות שתי אותיות"));
    return false;
  }
  return true;
}
