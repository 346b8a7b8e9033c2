// The search's view of a tree of the main window (the book tree, the favourites tree), so that
// the scope, the selection strings and the walks run without the tree control. The main window
// implements it over its wxTreeCtrl; the tests over a small tree of their own.
#pragma once

#include <cstdint>
#include <string>

#include "library/BookTreeData.h"

class TreeAccess {
 public:
  virtual ~TreeAccess() = default;
  // The first item under the tree's (hidden) root; kNoTreeItem for an empty tree.
  virtual BookTreeItem FirstRoot() const = 0;
  virtual BookTreeItem FirstChild(BookTreeItem item) const = 0;
  virtual BookTreeItem NextSibling(BookTreeItem item) const = 0;
  // The parent; the root (IsRoot) for a top item, kNoTreeItem for the root itself.
  virtual BookTreeItem Parent(BookTreeItem item) const = 0;
  virtual std::int32_t ItemData(BookTreeItem item) const = 0;
  // The image index (check state and kind); -1 for no item.
  virtual int ItemImage(BookTreeItem item) const = 0;
  // The item's text, Windows-1255.
  virtual std::string ItemText(BookTreeItem item) const = 0;
  // Whether the item is the tree's hidden root (kTreeRootItem stands for it too).
  virtual bool IsRoot(BookTreeItem item) const = 0;
};

// The book tree, whose check marks can be set.
class BookTreeAccess : public TreeAccess {
 public:
  // Sets the item and everything below it, and the partial marks of its folders; the root (or
  // kNoTreeItem) sets the whole tree. Special items keep their images.
  virtual void SetTreeCheck(bool checked, BookTreeItem item) = 0;
};

// The next item in pre-order, kNoTreeItem after the last: the first child; else the next
// sibling; else the next sibling of the nearest ancestor that has one.
BookTreeItem GetNextTreeItem(const TreeAccess& tree, BookTreeItem item);
// The item after the item's whole subtree in pre-order.
BookTreeItem GetNextTreeItemAfterSubtree(const TreeAccess& tree, BookTreeItem item);
// Bit 0 of the item's image: checked or partly checked. False for no item.
bool IsTreeItemChecked(const TreeAccess& tree, BookTreeItem item);
// The item's text, preceded by its parent's path and " - " when it has a parent.
std::string GetTreeItemPath(const TreeAccess& tree, BookTreeItem item);

// The main window's book tree for the global services (null: no main window).
void SetMainBookTree(BookTreeAccess* tree);
BookTreeAccess* MainBookTree();
