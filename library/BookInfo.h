// The book handle. Every subsystem passes books around as BookInfo pointers; the handle lives
// inside its BookRecord in g_BookTable and stays valid until the table is rebuilt (user books:
// until the next reload of the user's own books).
#pragma once

#include <cstdint>
#include <string>

#include "library/BookTreeData.h"

struct BookRecord;

// [General] GpActive of Config.txt, on by default: scrambled books are read descrambled.
extern bool g_GpActive;

struct BookInfo {
  std::string title;        // first member: the book's title
  std::string displayName;  // may be empty
  BookTreeItem treeItem = kNoTreeItem;
  std::int32_t uniqueId = 0;  // 0 when the book has none; user books 20000 and up
  char paragraphPrefix = 0;   // a line starting with it counts as a heading line; 0 none
  std::uint8_t searchInTitles = 1;
  std::int32_t mixedDisplay = 0;     // 0-3; not 0 for a combined or mixed-display book
  std::uint8_t hiddenFromIndex = 0;  // 0 shown, 1 hidden, 2 hidden except online
  std::string cosmeticsType;         // the display options text as the book gives it
  std::int32_t vowelMode = 0;        // "#nik=" of the display options (0 absent, 2 cantillation)
  std::int32_t groupId = 0;
  BookRecord* owner = nullptr;  // the record that holds this block
  std::int32_t tableIndex = -1;
  std::int32_t blockIndex = 0;

  // A combined book: its file is a combined-book definition.
  bool IsCombined() const { return mixedDisplay != 0; }
  // True when descrambling is on (g_GpActive) and the display options hold "#orp=1".
  bool IsScrambled() const;
};
