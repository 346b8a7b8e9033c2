// The presentation's general settings: the text of the general-settings event, a run of
// entries "BookId:<id>_Par:<parameter>=<value>_END;" with nothing between them. Book 0 holds
// the presentation's own parameters ("open_both"); each book of the presentation may hold
// "panel" (its events go to the second pane when non-zero).
#pragma once

#include <string>
#include <string_view>

// The value of the book's parameter; empty when the entry or its "_END;" is missing.
std::string GetGlobalDefParam(std::string_view text, int bookId, std::string_view parameter);
// Its decimal value, or defaultValue when it is empty.
int GetGlobalDefInt(std::string_view text, int bookId, std::string_view parameter, int defaultValue);
// Replaces the value of an existing entry (one that has its "_END;") or appends a new entry.
void SetGlobalDefParam(std::string& text, int bookId, std::string_view parameter, std::string_view value);
