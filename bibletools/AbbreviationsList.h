// The abbreviations list: every distinct word ending in an apostrophe in a fixed set of books,
// written one "<word>=*" a line to "RasheiTevotGmara.txt" in the scratch folder, to be
// completed by hand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ToolHost;

// The books searched, by UniqueId, in their order.
const std::vector<int>& AbbreviationBookIds();

// Adds to words, in the order of first occurrence and each once, the abbreviations of a book's
// text from its first '$' on (nothing without one): at each apostrophe not followed by a
// Hebrew letter, the letters right before it with the apostrophe.
void CollectAbbreviations(std::string_view text, std::vector<std::string>& words);

// Reads the listed books that exist and open, writes the list and opens it. False when the file
// cannot be written (nothing is shown then).
bool BuildAbbreviationsList(ToolHost& host);
