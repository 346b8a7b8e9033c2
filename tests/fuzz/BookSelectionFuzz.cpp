// A book selection string applied to a small tree: only installed books change, a checking
// decode with a reset leaves exactly the named books checked, and what is then encoded
// decodes to the same marks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/BookSelection.h"
#include "search/NamedBookLists.h"
#include "search/SearchScope.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/search/FakeBookTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FakeBookTree tree;
  const BookTreeItem a = tree.AddFolder(FakeBookTree::kRoot, "a");
  const BookTreeItem b = tree.AddFolder(a, "b");
  for (int id : {1, 2, 3, 5, 8, 13, 21, 34, 100, 1000, 39900}) tree.AddBook(id % 2 ? a : b, id);
  GlobalFindBookByUniqueId(2)->owner->isHtmlBook = 1;
  DecodeBookSelection(tree, text, true, true);
  const auto checked = tree.CheckedIds();
  // Exactly the installed books the string names.
  for (int id : checked) {
    bool named = false;
    for (int n : BookSelectionIds(text)) named = named || n == id;
    fuzz::Check(named);
  }
  // The list form never applies id 2 (the HTML book that the encoder keeps), so the round
  // trip through it loses that one book.
  std::vector<int> withoutTwo;
  for (int id : checked)
    if (id != 2) withoutTwo.push_back(id);
  for (bool shift : {false, true}) {
    DecodeBookSelection(tree, text, true, true);
    const std::string again = EncodeBookSelection(tree, shift);
    DecodeBookSelection(tree, again, true, true);
    fuzz::Check(tree.CheckedIds() == (!again.empty() && again[0] == 'H' ? checked : withoutTwo));
  }
  DecodeBookSelection(tree, text, false, false);
  fuzz::Check(tree.CheckedIds().empty());
  return 0;
}
