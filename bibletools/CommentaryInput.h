// Plain commentary texts as the editors prepare them, cut into numbered items by chapter. A
// chapter is announced by a Hebrew numeral standing alone at the start or after a colon; an
// item by a verse marker in round brackets: a numeral, or a range with '-' or " עד ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CommentaryItem {
  std::int16_t chapter = 0;  // the chapter in force when the item began
  std::int16_t number = 0;   // the marker's number (the first of a range)
  std::string text;          // the item's words, blank-separated, after an optional prefix token
  std::string label;         // the whole marker when it is a range, else empty
};

// Before parsing: inside round brackets every blank becomes '_' and every brace the byte 1, so
// that a marker with blanks in it stays one token.
void ProtectParenthesisText(std::string& text);
// Reads a verse marker such as "(א)", "(א-ג)" or "(א עד ג)": true with its number (above
// lowerBound) and, for a range, the whole marker as the label.
bool ParseVerseMarker(std::string_view marker, int lowerBound, int& number, std::string& label);
// The items of a protected text, in order; words before the first marker are dropped.
std::vector<CommentaryItem> ParseCommentaryInput(std::string_view text);
