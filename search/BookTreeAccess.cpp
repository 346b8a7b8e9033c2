/*
 * Walks the tree in pre-order without a stack: one step goes down to the first child, and a step
 * past a subtree climbs the parents until one has a next sibling. The climb ends at the root,
 * given either as kNoTreeItem or by IsRoot, and a path stops collecting names there too. The main
 * tree pointer is kept as given and is not owned.
 */
#include "search/BookTreeAccess.h"

namespace {
BookTreeAccess* g_MainBookTree = nullptr;

bool IsTop(const TreeAccess& tree, BookTreeItem item) { return item == kNoTreeItem || tree.IsRoot(item); }
}  // namespace

BookTreeItem GetNextTreeItemAfterSubtree(const TreeAccess& tree, BookTreeItem item) {
  for (BookTreeItem at = item; !IsTop(tree, at); at = tree.Parent(at)) {
    BookTreeItem next = tree.NextSibling(at);
    if (next != kNoTreeItem) return next;
  }
  return kNoTreeItem;
}

BookTreeItem GetNextTreeItem(const TreeAccess& tree, BookTreeItem item) {
  if (item == kNoTreeItem) return kNoTreeItem;
  BookTreeItem child = tree.FirstChild(item);
  if (child != kNoTreeItem) return child;
  return GetNextTreeItemAfterSubtree(tree, item);
}

bool IsTreeItemChecked(const TreeAccess& tree, BookTreeItem item) {
  if (item == kNoTreeItem || item == kTreeRootItem) return false;
  const int image = tree.ItemImage(item);
  // A negative image has to be ruled out first: -1 has bit 0 set and would count as checked.
  return image >= 0 && (image & 1) != 0;
}

std::string GetTreeItemPath(const TreeAccess& tree, BookTreeItem item) {
  if (IsTop(tree, item)) return {};
  std::string path = tree.ItemText(item);
  for (BookTreeItem p = tree.Parent(item); !IsTop(tree, p); p = tree.Parent(p)) path = tree.ItemText(p) + " - " + path;
  return path;
}

void SetMainBookTree(BookTreeAccess* tree) { g_MainBookTree = tree; }
BookTreeAccess* MainBookTree() { return g_MainBookTree; }
