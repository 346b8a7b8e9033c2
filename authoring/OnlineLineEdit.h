// The line editor's text operations, on Windows-1255 text (one byte a character, so byte
// positions are the edit's character positions): wrapping the selection in a prefix and a
// suffix, and inserting a vowel point or mark after the selection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace onlineedit {

inline constexpr std::size_t kMaxHalf = 65000;  // each side of a point insertion

struct EditResult {
  std::string text;
  long selStart = 0;
  long selEnd = 0;      // selStart == selEnd: the caret, nothing selected
  std::string wrapped;  // what EXEC put in place of the selection (the clipboard's text)
};

// EXEC: the selection [selStart, selEnd) (the whole text with effectAll) becomes prefix,
// selection, suffix; the caret stands after it. With nothing selected the prefix and the
// suffix go in at the caret.
EditResult Exec(std::string_view text, long selStart, long selEnd, std::string_view prefix, std::string_view suffix,
                bool effectAll);

// A point byte inserted at the selection's end; the selection is dropped and the caret stands
// after the byte.
EditResult InsertPoint(std::string_view text, long selEnd, char point);

// The point buttons: their ids and bytes (C0 to D2 without CA), in their row's order.
struct PointButton {
  int id;
  int icon;
  unsigned char byte;
};
inline constexpr PointButton kPointButtons[18] = {
    {1001, 223, 0xC0}, {1011, 224, 0xC1}, {1012, 225, 0xC2}, {1013, 226, 0xC3}, {1014, 227, 0xC4}, {1015, 228, 0xC5},
    {1016, 229, 0xC6}, {1017, 233, 0xC7}, {1018, 234, 0xC8}, {1019, 236, 0xC9}, {1020, 141, 0xCB}, {1021, 160, 0xCC},
    {1022, 167, 0xCD}, {1023, 144, 0xCE}, {1025, 145, 0xCF}, {1026, 146, 0xD0}, {1027, 161, 0xD1}, {1028, 168, 0xD2},
};

// The prefix buttons: id, prefix (its label too) and suffix.
struct PrefixButton {
  int id;
  const char* prefix;
  const char* suffix;
};
inline constexpr PrefixButton kPrefixButtons[10] = {
    {1076, "<b>", "</b>"}, {1002, "[[", "]]"},     {1003, "[[[", "]]]"}, {1004, "[[[[", "]]]]"}, {1005, "((", "))"},
    {1006, "(((", ")))"},  {1007, "((((", "))))"}, {1008, "{{", "}}"},   {1009, "{{{", "}}}"},   {1010, "{{{{", "}}}}"},
};

}  // namespace onlineedit
