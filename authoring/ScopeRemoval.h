// Scope removal: every stretch of a book between a begin text and the nearest end text after
// it, when the two lie a chosen distance apart, is deleted (with or without the two texts).
//
// Text is Windows-1255.
#pragma once

#include <string>

class ToolHost;
struct BookRecord;

struct ScopeRemovalOptions {
  std::string begin, end;  // searched as typed
  long long smallest = 0, largest = 2147483547;
  bool withMarkers = false;  // the begin and end texts go too
};

// The largest distance field as a number: 2,147,483,547 when it is empty or blank.
long long ParseLargestDistance(const std::string& field);
// What is wrong with the values, or empty: "Invalid distance range", "Empty begin or end not
// avaliable!".
std::string CheckScopeRemovalOptions(const ScopeRemovalOptions& options);

// The removal over one text. The search starts at the first line end followed by "$ " (the
// title line), or at the start when there is none; the distance runs from the start of the
// begin text to the start of the end text; the search goes on after each end text. Every byte
// 0x01 of the text goes too (the removal marks its bytes with it).
std::string RemoveScopes(std::string text, const ScopeRemovalOptions& options);

// The tool over the book through "RemoveScopyContents.tmp.txt" in the temporary folder, then
// scheme A. True only when the book was replaced.
bool RemoveScopeContentsOfBook(ToolHost& host, const BookRecord& book, const ScopeRemovalOptions& options,
                               bool updateSourceFile);
