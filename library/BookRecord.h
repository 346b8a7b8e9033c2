// One record of the book table: a book file and what the library knows of it.
#pragma once

#include <cstdint>
#include <string>

#include "library/BookInfo.h"
#include "library/BookTreeData.h"

// What kind of file a record stands for.
enum class BookFileKind : std::uint8_t {
  kText,              // a book text file (or a combined-book definition)
  kHtml,              // an HTML book
  kShellLink,         // a shortcut to another file
  kInternetShortcut,  // a shortcut to an address
};

struct BookRecord {
  // First member: the full path of the book file. Readers take it from the record every time,
  // since the site export points it at a temporary copy for one rendering.
  std::string path;
  // The part of the full path from its last folder named "books" (letter case ignored) on:
  // "Books/01_x/y.txt". The full path for books outside that folder (the user's own books).
  std::string pathFromBooks;
  // The file name with its extension, without folders.
  std::string fileName;
  // The first (and only) block.
  BookInfo info;
  std::int32_t blockCount = 1;
  // The folder item the book hangs under in the tree; kTreeRootItem when none.
  BookTreeItem parentItem = kTreeRootItem;
  std::uint8_t isTextBook = 0;     // a text file the search and the renderer read as book text
  std::uint8_t isHtmlBook = 0;     // ".htm" in the file name
  std::uint8_t isPlainFile = 0;    // not HTML and no '!' in the file name
  std::uint8_t isUsable = 0;       // holds a usable book (one block, not a dangling shortcut)
  std::uint8_t isAvailable = 0;    // the file exists
  std::uint8_t searchGroup = 255;  // written by the search: 255 not in scope, 0..63 the worker
  std::uint8_t scratchMark = 0;    // set and cleared by the contents page
  std::uint8_t isUserBook = 0;     // from the user's own books folder
  BookFileKind kind = BookFileKind::kText;
};
