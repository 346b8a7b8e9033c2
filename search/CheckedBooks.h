// The check marks of the book tree as a selection of book files for the editors' tools: the
// text-conversion tool converts, or undoes the conversion of, every checked book file, and the
// book-parameter copier takes the checked books of the scope.
#pragma once

#include <string>

#include "search/BookTreeAccess.h"

struct BookInfo;

// The text-conversion tool as the checked-books walk calls it, one book file at a time.
class BookFileConverter {
 public:
  virtual ~BookFileConverter() = default;
  virtual void ConvertBookFile(const std::string& path) = 0;
  virtual void UndoBookFile(const std::string& path) = 0;
};

// A checked book file: a record with blocks whose first block's item is checked, not an HTML
// book and with no '!' in its file name.
int CountCheckedBookFiles(const TreeAccess& tree);
// The tool called with the full path of each checked book file in table order; how many calls
// were made (0 without the tool).
int ApplyTextConvertToCheckedBooks(const TreeAccess& tree, BookFileConverter* tool);
int UndoTextConvertOnCheckedBooks(const TreeAccess& tree, BookFileConverter* tool);

// The checked books of the scope in table order, the duplicate editions kept, at most max of
// them into out; returns how many.
int GetCheckedBooks(const TreeAccess& tree, BookInfo** out, int max);
// The same over the main window's tree (0 without one).
int GlobalGetCheckedBooks(BookInfo** out, int max);
