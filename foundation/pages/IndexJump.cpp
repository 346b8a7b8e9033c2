/*
 * Reads the numbered contents links back out of page text into a flat list whose parent indexes
 * form a tree. A first search settles which level is the top; one forward pass then parses the
 * links, while an array of the latest entry at each depth supplies the parents. Positions are byte
 * offsets, valid only for that same text.
 */
#include "foundation/pages/IndexJump.h"

#include <algorithm>

namespace {
constexpr std::string_view kLinkOpening = "<a href=\"#HtmpReportNum";
constexpr std::size_t kMaxText = 255;
// Depths run from 0 to 7: top is at most 7 and the level digit at least 0.
constexpr int kMaxDepth = 8;
}  // namespace

std::string IndexJumpAnchorAt(std::string_view page, std::size_t position) {
  if (position >= page.size()) return {};
  std::string_view a = page.substr(position, kMaxText);
  std::size_t q = a.find('"');
  if (q != std::string_view::npos) a = a.substr(0, q);
  return std::string(a);
}

std::vector<IndexJumpEntry> BuildIndexJumpTree(std::string_view page) {
  std::vector<IndexJumpEntry> out;
  int top = -1;
  for (int level = 7; level >= 2 && top < 0; --level) {
    std::string closing = "_L" + std::to_string(level) + "\">";
    if (page.find(closing) != std::string_view::npos) top = level;
  }
  if (top < 0) return out;

  int lastAt[kMaxDepth];
  std::fill(std::begin(lastAt), std::end(lastAt), -1);
  int previousDepth = -1;
  std::size_t from = 0;
  std::size_t at;
  while ((at = page.find(kLinkOpening, from)) != std::string_view::npos) {
    // Moved on before the checks, so that a rejected link is not found again.
    from = at + kLinkOpening.size();
    std::size_t anchor = at + 9;  // the '#' after <a href="
    std::string_view head = page.substr(anchor, 32);
    std::size_t l = head.find("_L");
    if (l == std::string_view::npos) continue;
    std::size_t d = anchor + l + 2;
    if (d + 1 >= page.size() || page[d] < '0' || page[d] > '9' || page[d + 1] != '"') continue;
    int depth = top - (page[d] - '0');
    if (depth < 0) continue;
    std::size_t textStart = page.find("\">", anchor);
    if (textStart == std::string_view::npos) continue;
    textStart += 2;
    std::size_t textEnd = page.find("</a>", textStart);
    if (textEnd == std::string_view::npos) continue;

    IndexJumpEntry e;
    e.depth = depth;
    e.caption = std::string(page.substr(textStart, std::min(textEnd - textStart, kMaxText)));
    e.position = anchor;
    e.anchor = IndexJumpAnchorAt(page, anchor);
    // An entry more than one level deeper than the one before hangs below that one.
    if (depth > previousDepth + 1) {
      int prev = out.empty() ? -1 : static_cast<int>(out.size()) - 1;
      // For depths 0, 1, 2, 0, 2 the last entry finds slot 1 refilled with entry 3 instead of the
      // stale entry 1. Before any entry the slots get -1, so a deep first link becomes a root
      // item.
      for (int k = previousDepth + 1; k < depth; ++k) lastAt[k] = prev;
    }
    e.parent = depth == 0 ? -1 : lastAt[depth - 1];
    lastAt[depth] = static_cast<int>(out.size());
    previousDepth = depth;
    out.push_back(std::move(e));
  }
  return out;
}
