/*
 * Turns the checked books of a tree into a short selection text and applies such a text back to
 * the tree. Encoding collects the ids as both a comma list and a bit set; decoding skips ids
 * without a book or tree item.
 */
#include "search/BookSelection.h"

#include <vector>

#include "library/BookTable.h"
#include "search/NamedBookLists.h"
#include "search/SearchScope.h"

namespace {
// Must exceed kMaxSelectionId / 8, since ids index the bit set without a further check.
constexpr std::size_t kBitSetBytes = 5008;
constexpr std::size_t kReservedText = 10000;
}  // namespace

std::string EncodeBookSelection(const TreeAccess& tree, bool shiftHeld) {
  std::vector<unsigned char> bits(kBitSetBytes, 0);
  int largest = 0;
  std::string list;
  const int count = g_BookTable.Count();
  for (int i = 0; i < count; ++i) {
    const BookRecord& r = g_BookTable[i];
    if (!IsTreeItemChecked(tree, r.info.treeItem)) continue;
    const int id = r.info.uniqueId;
    if (id < kMinSelectionId || id > kMaxSelectionId) continue;
    if (r.isHtmlBook && id != kEncodedHtmlBookId) continue;
    if (id > largest) largest = id;
    list += std::to_string(id);
    list += ',';
    bits[static_cast<std::size_t>(id / 8)] |= static_cast<unsigned char>(1u << (id % 8));
  }
  if (shiftHeld) return list;
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(kReservedText);
  hex += 'H';
  // Enough bytes to reach the largest id's bit: 7 needs 1, 8 needs 2.
  const int bytes = (largest + 8) / 8;
  for (int k = 0; k < bytes; ++k) {
    const unsigned char b = bits[static_cast<std::size_t>(k)];
    // Low digit first, so id 8 alone gives H0010.
    hex += kDigits[b & 15];
    hex += kDigits[b >> 4];
  }
  // A tie keeps the list; with nothing selected that is the empty text, not H00.
  return hex.size() < list.size() ? hex : list;
}

void DecodeBookSelection(BookTreeAccess& tree, std::string_view selection, bool check, bool resetFirst) {
  // Without this reset, unlisted books keep their present state.
  if (resetFirst) CheckAllBooks(tree, !check);
  for (int id : BookSelectionIds(selection)) {
    BookInfo* book = GlobalFindBookByUniqueId(id);
    if (book && book->treeItem != kNoTreeItem) tree.SetTreeCheck(check, book->treeItem);
  }
}
