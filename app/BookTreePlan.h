// The shape of the book tree, worked out from the book table without the tree control: the
// folder items (one per folder of the Books folder that holds books, named by its display form),
// the book items under them in table order, the root item of the user's own books, and the
// item data and images each item gets. The main window turns the plan into tree items.
//
// Check states live in the images (bits 0-1); the rules for a folder's mark follow here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/BookTable.h"
#include "library/BookTreeData.h"

struct BookTreeNode {
  int parent = -1;   // index of the parent node, -1 for a root item
  std::string text;  // Windows-1255
  std::int32_t itemData = kNotABookItemData;
  int image = kTreeKindTopFolder;
  int tableIndex = -1;  // the book's table index; -1 for a folder
};

// "הספרים שלי": the root item of the user's own books.
const std::string& MyBooksTreeTitle();

// Nodes in the order they are to be inserted (a parent always before its children).
std::vector<BookTreeNode> BuildBookTreePlan(BookTable& table);

// The check state of a folder from its children's: checked when all are checked, unchecked
// when all are unchecked, else partly checked. No children: unchecked.
int CombinedCheckState(const std::vector<int>& childStates);
// An image with its check state replaced.
inline int WithCheckState(int image, int state) { return (image & ~3) | (state & 3); }
