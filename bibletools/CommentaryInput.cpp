/*
 * Turns a prepared commentary text into numbered items in one walk over its tokens.
 * ProtectParenthesisText has to run first, because tokens part at blanks and a marker with blanks
 * in it would fall into pieces. ParseCommentaryInput keeps two things as it walks: the chapter in
 * force, and whether the place is one where a chapter or a range may start. A token that
 * ParseVerseMarker accepts there opens an item, and other tokens are added to the item opened
 * last.
 */
#include "bibletools/CommentaryInput.h"

#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"

namespace {

// Restore drops this byte, so a brace inside round brackets is gone for good, while a blank comes
// back from its '_'.
constexpr char kProtectedBrace = '\x01';
constexpr int kNumeralCount = 150;
// The lengths count bytes with both brackets: a lone numeral has at most three letters between
// them, and the larger limit leaves room for a range.
constexpr std::size_t kShortestMarker = 3;
constexpr std::size_t kLongestMarker = 19;
constexpr std::size_t kLongestSingleMarker = 5;
// A chapter numeral is at most three letters.
constexpr std::size_t kLongestChapterNumeral = 3;

const std::string& UntilWord() {
  static const std::string until = cp1255::W(" עד ");
  return until;
}

struct Numerals {
  std::vector<std::string> plain, bracketed;
};

Numerals MakeNumerals() {
  Numerals n;
  for (int k = 1; k <= kNumeralCount; ++k) {
    n.plain.push_back(HebrewNumber(k));
    n.bracketed.push_back("(" + n.plain.back() + ")");
  }
  return n;
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list)
    if (s == text) return true;
  return false;
}

// Undoes ProtectParenthesisText for one token.
std::string Restore(const std::string& token) {
  std::string out;
  out.reserve(token.size());
  for (char c : token) {
    if (c == kProtectedBrace) continue;
    out += c == '_' ? ' ' : c;
  }
  return out;
}

void RemoveEvery(std::string& text, std::string_view part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

void AddItem(std::vector<CommentaryItem>& items, int chapter, int number, const std::string& prefix,
             const std::string& label) {
  CommentaryItem item;
  item.chapter = static_cast<std::int16_t>(chapter);
  item.number = static_cast<std::int16_t>(number);
  if (!prefix.empty()) item.text = prefix + " ";
  item.label = label;
  items.push_back(std::move(item));
}

}  // namespace

// A bracket left open keeps the state on until the next ')' or the end of the text.
void ProtectParenthesisText(std::string& text) {
  bool inside = false;
  for (char& c : text) {
    if (c == '(') inside = true;
    else if (c == ')') inside = false;
    else if (inside) {
      if (c == ' ') c = '_';
      else if (c == '{' || c == '}') c = kProtectedBrace;
    }
  }
}

// A refused marker leaves number 0 and label empty or unset by it, so the caller can try again
// with the same variables. In "(א-ג)" the cut falls at the '-', "(א" is taken, and the word after
// the bracket gives 1.
bool ParseVerseMarker(std::string_view marker, int lowerBound, int& number, std::string& label) {
  number = 0;
  label.clear();
  if (marker.size() < kShortestMarker || marker.size() > kLongestMarker || marker.front() != '(' ||
      marker.back() != ')')
    return false;
  const std::size_t until = marker.find(UntilWord());
  const bool range = marker.find('-') != std::string_view::npos || until != std::string_view::npos;
  if (!range && marker.size() > kLongestSingleMarker) return false;
  std::string_view taken = marker;
  if (range) {
    std::size_t cut = marker.find_first_of(" -");
    if (until != std::string_view::npos && (cut == std::string_view::npos || until < cut)) cut = until;
    if (cut == std::string_view::npos) return false;
    taken = marker.substr(0, cut);
  }
  const int value = GematriaOfWord(taken.substr(1), true);
  if (value <= lowerBound) return false;
  number = value;
  if (range) label = std::string(marker);
  return true;
}

std::vector<CommentaryItem> ParseCommentaryInput(std::string_view text) {
  const Numerals numerals = MakeNumerals();
  std::vector<std::string> tokens;
  {
    // NextToken walks a zero-terminated string, which a string_view need not be.
    const std::string copy(text);
    const char* cursor = copy.c_str();
    std::string token;
    while (NextToken(cursor, token, " \t\r\n", ":", "")) tokens.push_back(token);
  }

  std::vector<CommentaryItem> items;
  int chapter = 0;
  const int itemBound = 0;  // reset at each chapter and never raised: every numbered marker counts
  bool atStart = true;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string token = Restore(tokens[i]);
    std::string prefix;
    const bool hasNext = i + 1 < tokens.size();

    // The bold tags come off a copy, so a token that proves to be no chapter keeps them in the
    // item's text. "<b>ב</b>" before "(א)" is tested as "ב".
    std::string chapterCopy = token;
    if (!token.empty() && token[0] == '<' && token.find('\'') == std::string::npos && hasNext &&
        !tokens[i + 1].empty() && tokens[i + 1][0] == '(') {
      RemoveEvery(chapterCopy, "<b>");
      RemoveEvery(chapterCopy, "</b>");
    }
    if (atStart && chapterCopy.size() <= kLongestChapterNumeral) {
      const int value = GematriaOfWord(chapterCopy, false);
      // The numeral must be spelt as HebrewNumber spells it and exceed the chapter in force;
      // otherwise the token goes on to the tests below.
      if (value > chapter && Contains(numerals.plain, chapterCopy)) {
        chapter = value;
        // atStart stays set, so a marker or a range may follow the numeral directly.
        continue;
      }
    }

    int number = 0;
    std::string label;
    // A braced token right before a marker becomes the new item's prefix, and the marker is parsed
    // again below. Without a marker after it, the braced token stays ordinary text.
    if (atStart && !token.empty() && token[0] == '{' && hasNext) {
      std::string next = Restore(tokens[i + 1]);
      if (ParseVerseMarker(next, itemBound, number, label)) {
        prefix = token;
        token = std::move(next);
        ++i;
      }
    }
    if (atStart && ParseVerseMarker(token, itemBound, number, label)) {
      AddItem(items, chapter, number, prefix, label);
      continue;
    }
    // In running text only the bracketed numerals from 1 to 150 open an item; a range such as
    // "(א-ג)" is not in the list and stays text.
    if (token.size() > 2 && token.front() == '(' && token.back() == ')' && Contains(numerals.bracketed, token) &&
        ParseVerseMarker(token, itemBound, number, label)) {
      AddItem(items, chapter, number, prefix, label);
      continue;
    }

    // "</b>" leaves the state alone, so a closing tag after a colon does not hide the numeral
    // behind it. The colon itself also joins the open item's text.
    if (token != "</b>") atStart = token == ":";
    if (items.empty()) continue;
    std::string& itemText = items.back().text;
    if (!itemText.empty()) itemText += ' ';
    itemText += token;
  }
  return items;
}
