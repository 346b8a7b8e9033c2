// Filters the renderer applies to book text, offered to the search and the tools as well:
// the six-symbol cantillation code, macro calls, the descrambler of protected books, and the
// name helpers for anchors and exported page names.
#pragma once

#include "foundation/text/utils.h"

#include <string>
#include <string_view>

// Forward: 25..55 give value + 1400 and 1..10 give value + 1470 (the Unicode accents and the
// upper and lower dots); reverse: 1425..1455 give value - 1400 and 1471..1480 value - 1470.
// Anything else gives 0.
int TaamCodeToUnicode(int value, bool reverse);
// The writing side: a mark number as its six symbols ('+' for a 1 bit, '\' for a 0 bit, lowest
// bit first; nothing for 0), and the six symbols of a code point (of its mark number by the
// reverse mapping; nothing for a code point without one).
std::string TaamCodeToSymbols(int code);
std::string CodePointToTaamSymbols(int codePoint);

// A cantillation mark is written after its letter (or the letter's points) as six symbols,
// '+' for a 1 bit and '\' for a 0 bit, lowest bit first. A run of such symbols after a letter
// or point whose length is a multiple of six is a sequence of marks; any other run is text.
// DecodeTaamimCodes turns each mark into its numeric character reference ("&#1425;"; a code
// with no mark is dropped); StripTaamimCodes removes the marks.
std::string DecodeTaamimCodes(std::string_view text);
std::string StripTaamimCodes(std::string_view text);
// "<TF>" and "</TF>" become a span in the cantillation font, or (with an empty font) vanish.
std::string ApplyTaamimFontMarks(std::string_view text, std::string_view fontName);

// Removes macro calls: '@', a name of ASCII letters, digits and '_' (not starting with a digit)
// directly followed by '(' and the argument list up to its matching ')'. An '@' not followed by
// such a call, and a call whose list is never closed, stay.
std::string StripMacroCalls(std::string_view text);

// The same filters appending their result to out, for the renderer's line loop (no result
// string per line). The font tags are made once per page.
void AppendDecodedTaamimCodes(std::string& out, std::string_view text);
struct TaamimFontTags {
  explicit TaamimFontTags(std::string_view fontName);
  std::string open, close;
};
void AppendTaamimFontMarks(std::string& out, std::string_view text, const TaamimFontTags& tags);
void AppendWithoutMacroCalls(std::string& out, std::string_view text);

// Rewrites the lines of a book text in place with ScrambleText (unscramble = flag), keeping
// the line ends and leaving a header line ("&key=value...") as it is.
void UnscrambleBookText(std::string& text, bool unscramble = true);

// A page name for the site export: Hebrew letters become Latin letter groups, points vanish,
// ASCII letters become lower case, '*', apostrophes, '"', ':' and '?' are dropped, blanks, '-',
// '(' and ')' become '_' and runs of '_' collapse to one.
void TransliterateToLatinName(std::string& text);
