/*
 * Decides which books a search covers by reading the tree's check marks and images against
 * g_BookTable. IsRecordInScope holds the rule; counting, listing and dealing out to workers walk
 * the table through it, so they agree as long as marks, table and settings stay the same.
 * SearchedBooksList walks the tree instead and builds lines of text for display. CheckAllBooks
 * changes the marks, and AssignScopeToWorkers writes its result into the records.
 */
#include "search/SearchScope.h"

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"

namespace {

bool IsLibraryImage(int image) { return image >= 0 && image < g_BookImageCount; }

}  // namespace

BookInfo* GetPairedEdition(const BookInfo* book) {
  // Ids 721 and 759 lead to 760 and 798. Those lie outside the tested range, so a second edition
  // gets null here and a pair never loses both its editions to the duplicate test.
  if (!book || book->uniqueId < kFirstPairedEditionId || book->uniqueId > kLastPairedEditionId) return nullptr;
  return GlobalFindBookByUniqueId(book->uniqueId + kPairedEditionOffset);
}

bool IsSkippedDuplicateEdition(const TreeAccess& tree, BookTreeItem bookItem) {
  if (!g_SkipDuplicateSearch || g_SiteExportMode) return false;
  if (bookItem == kNoTreeItem || bookItem == kTreeRootItem) return false;
  BookInfo* book = GetBookFromItemData(tree.ItemData(bookItem));
  if (!book) return false;
  BookInfo* other = GetPairedEdition(book);
  if (!other || other->treeItem == kNoTreeItem) return false;
  if (TreeCheckState(tree.ItemImage(other->treeItem)) == kTreeUnchecked) return false;
  // An edition without blocks has nothing to search, so it must not displace the first one.
  if (!other->owner || other->owner->blockCount == 0) return false;
  return IsTreeItemChecked(tree, other->treeItem);
}

bool AreAllBooksChecked(const TreeAccess& tree) {
  // Special items are never checked; they do not count.
  for (BookTreeItem item = tree.FirstRoot(); item != kNoTreeItem; item = GetNextTreeItem(tree, item)) {
    const int image = tree.ItemImage(item);
    if (!IsLibraryImage(image)) continue;
    const int state = TreeCheckState(image);
    // A partly checked folder passes, since an unchecked library item below it fails on its own
    // turn. A tree without library items counts as all checked.
    if (state != kTreeChecked && state != kTreePartlyChecked) return false;
  }
  return true;
}

void CheckAllBooks(BookTreeAccess& tree, bool checked) { tree.SetTreeCheck(checked, kNoTreeItem); }

bool IsRecordInScope(const TreeAccess& tree, const BookRecord& r, bool skipDuplicates) {
  if (r.parentItem == kTreeRootItem || r.parentItem == kNoTreeItem || tree.IsRoot(r.parentItem)) return false;
  const int parentImage = tree.ItemImage(r.parentItem);
  // A partly checked folder passes here; the book's own mark, tested below, then decides.
  if (parentImage < 0 || TreeCheckState(parentImage) == kTreeUnchecked) return false;
  if (skipDuplicates && IsSkippedDuplicateEdition(tree, r.info.treeItem)) return false;
  if (parentImage >= g_BookImageCount) return false;
  if (r.blockCount == 0) return false;
  if (!IsTreeItemChecked(tree, r.info.treeItem)) return false;
  return !r.isHtmlBook;
}

int AssignScopeToWorkers(const TreeAccess& tree, int workerCount) {
  // The limits keep the modulo below from dividing by zero and the worker indexes within 0 to 63,
  // clear of the marker 255.
  if (workerCount < 1) workerCount = 1;
  if (workerCount > kMaxSearchWorkers) workerCount = kMaxSearchWorkers;
  const int count = g_BookTable.Count();
  for (int i = 0; i < count; ++i) g_BookTable[i].searchGroup = kNotInScope;
  int next = 0, inScope = 0;
  // With three workers, five records in scope get the groups 0, 1, 2, 0, 1.
  for (int i = 0; i < count; ++i) {
    BookRecord& r = g_BookTable[i];
    if (!IsRecordInScope(tree, r)) continue;
    r.searchGroup = static_cast<std::uint8_t>(next);
    next = (next + 1) % workerCount;
    ++inScope;
  }
  return inScope;
}

int CountBooksInScope(const TreeAccess& tree) {
  int n = 0;
  const int count = g_BookTable.Count();
  for (int i = 0; i < count; ++i)
    if (IsRecordInScope(tree, g_BookTable[i])) ++n;
  return n;
}

std::vector<BookInfo*> GetCheckedBookList(const TreeAccess& tree) {
  std::vector<BookInfo*> out;
  const int count = g_BookTable.Count();
  // The pointers lead into the table's own records, so they are good only while those stay in
  // place.
  for (int i = 0; i < count; ++i)
    if (IsRecordInScope(tree, g_BookTable[i])) out.push_back(&g_BookTable[i].info);
  return out;
}

std::vector<BookInfo*> GlobalGetCheckedBookList() {
  BookTreeAccess* tree = MainBookTree();
  return tree ? GetCheckedBookList(*tree) : std::vector<BookInfo*>{};
}

std::vector<std::string> SearchedBooksList(const TreeAccess& tree) {
  if (AreAllBooksChecked(tree)) return {cp1255::W("כל הספרים במאגר")};
  static const std::string all = cp1255::W("הכל");
  std::vector<std::string> lines;
  BookTreeItem item = tree.FirstRoot();
  while (item != kNoTreeItem) {
    const int image = tree.ItemImage(item);
    const int state = TreeCheckState(image);
    // A partly checked folder gives no line itself, but the walk goes on into it to find the
    // checked items below.
    if (IsSkippedDuplicateEdition(tree, item) || !IsLibraryImage(image) || state == kTreePartlyChecked ||
        state == kTreeUnchecked) {
      item = GetNextTreeItem(tree, item);
      continue;
    }
    if (TreeItemKind(image) != kTreeKindBook) {
      // A fully checked folder stands for all that lies below it.
      lines.push_back(GetTreeItemPath(tree, item) + " - " + all);
      item = GetNextTreeItemAfterSubtree(tree, item);
      continue;
    }
    lines.push_back(GetTreeItemPath(tree, item));
    item = GetNextTreeItem(tree, item);
  }
  return lines;
}
