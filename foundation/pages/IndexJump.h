// The table of contents of a generated page, read back from the numbered contents links that
// HtmlReport::WriteTocEntry writes ("<a href=\"#HtmpReportNum0012_L3\">caption</a>"). The
// contents jump dialog shows it as a tree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct IndexJumpEntry {
  int depth = 0;             // 0 for the top level
  int parent = -1;           // index of the parent entry, -1 for a root item
  std::string caption;       // the link text, at most 255 bytes
  std::size_t position = 0;  // where the anchor (its '#') stands in the page text
  std::string anchor;        // "#HtmpReportNum0012_L3"
};

// The entries in page order. The deepest level that occurs among 7 down to 2 becomes depth 0
// and every shallower level one more; links of deeper levels, of levels written with two
// digits, and links without "</a>" are passed over. Empty when the page has no such link
// (pages whose contents use only levels 0 and 1 have no contents tree).
std::vector<IndexJumpEntry> BuildIndexJumpTree(std::string_view page);

// The anchor that starts at position in the page: at most 255 bytes, cut at the first double
// quote. Empty when the position lies outside the page.
std::string IndexJumpAnchorAt(std::string_view page, std::size_t position);
