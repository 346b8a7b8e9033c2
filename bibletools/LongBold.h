// Removing long bold: bold runs longer than a chosen length lose their bold marking, or keep
// only their first word bold. The book is rewritten through scheme B, its bytes kept as they
// are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;

// The text as runs of plain bytes and bold markers; a marker counts as one byte.
struct BoldPiece {
  enum Kind { kText, kOpen, kClose };
  Kind kind = kText;
  std::string text;  // kText only
};
std::vector<BoldPiece> SplitBoldPieces(std::string_view text);

// Whether the bold run whose opening marker is pieces[at] closes within length bytes, counted
// from the marker itself: true at a closing marker with exactly one run open.
bool BoldEndsWithin(const std::vector<BoldPiece>& pieces, std::size_t at, std::size_t length);

// The text with the long runs' markers removed (or, with leaveFirstWordBold, the first blank
// after the marker made the run's end); the markers kept come out "<B>" and "</B>", a stray
// closing one is removed.
std::string RemoveLongBoldText(std::string_view text, std::size_t maxLength, bool leaveFirstWordBold);

// The whole tool over a book file: true when the book was replaced.
bool RemoveLongBold(ToolHost& host, const std::string& bookPath, std::size_t maxLength, bool leaveFirstWordBold,
                    bool ctrlAtOk);
