/*
 * Turns the check marks of the tree into book-table records, taken in table order. Counting,
 * converting and undoing share one walk and one test, so the count equals the number of tool calls
 * while marks and table stay the same. GetCheckedBooks asks IsRecordInScope instead, so its
 * selection need not agree with theirs.
 */
#include "search/CheckedBooks.h"

#include "library/BookTable.h"
#include "search/SearchScope.h"

namespace {

bool IsCheckedBookFile(const TreeAccess& tree, const BookRecord& r) {
  return r.blockCount >= 1 && IsTreeItemChecked(tree, r.info.treeItem) && !r.isHtmlBook && r.isPlainFile;
}

enum class ConvertStep { kCount, kConvert, kUndo };

int WalkCheckedBookFiles(const TreeAccess& tree, BookFileConverter* tool, ConvertStep step) {
  int n = 0;
  const int count = g_BookTable.Count();
  for (int i = 0; i < count; ++i) {
    const BookRecord& r = g_BookTable[i];
    if (!IsCheckedBookFile(tree, r)) continue;
    ++n;
    if (step == ConvertStep::kConvert) tool->ConvertBookFile(r.path);
    else if (step == ConvertStep::kUndo) tool->UndoBookFile(r.path);
  }
  return n;
}

}  // namespace

// The null tool is never used, because the kCount step makes no call on it.
int CountCheckedBookFiles(const TreeAccess& tree) { return WalkCheckedBookFiles(tree, nullptr, ConvertStep::kCount); }

int ApplyTextConvertToCheckedBooks(const TreeAccess& tree, BookFileConverter* tool) {
  return tool ? WalkCheckedBookFiles(tree, tool, ConvertStep::kConvert) : 0;
}

int UndoTextConvertOnCheckedBooks(const TreeAccess& tree, BookFileConverter* tool) {
  return tool ? WalkCheckedBookFiles(tree, tool, ConvertStep::kUndo) : 0;
}

int GetCheckedBooks(const TreeAccess& tree, BookInfo** out, int max) {
  if (!out || max <= 0) return 0;
  int n = 0;
  const int count = g_BookTable.Count();
  for (int i = 0; i < count && n < max; ++i) {
    BookRecord& r = g_BookTable[i];
    // The pointers lead into the records of g_BookTable, so they hold only while those records
    // stay in place.
    if (IsRecordInScope(tree, r, false)) out[n++] = &r.info;
  }
  return n;
}

int GlobalGetCheckedBooks(BookInfo** out, int max) {
  BookTreeAccess* tree = MainBookTree();
  return tree ? GetCheckedBooks(*tree, out, max) : 0;
}
