// The book selection string: the scope of a search as a short text (the form is described in
// search/NamedBookLists.h). Encoding reads the check marks of the book tree against the book
// table; decoding sets the marks of the books the string names.
#pragma once

#include <string>
#include <string_view>

#include "search/BookTreeAccess.h"

// Only these ids take part in a selection string.
inline constexpr int kMinSelectionId = 1;
inline constexpr int kMaxSelectionId = 39900;
// The id of the one HTML book that is encoded.
inline constexpr int kEncodedHtmlBookId = 2;

// The string of the current check marks, in table order: the shorter of the two forms (the list
// form on equal length), the list form always while Shift is held.
std::string EncodeBookSelection(const TreeAccess& tree, bool shiftHeld);
// Checks (or with check false clears) every installed book the string names. resetFirst first
// sets the whole tree to the opposite state. Malformed text decodes as far as it goes.
void DecodeBookSelection(BookTreeAccess& tree, std::string_view selection, bool check, bool resetFirst);
